/*
 * Ties keys of the settings file to the controls and colour fields of the options dialog, one row
 * per key, so that reading and writing follow the same description. A row holds a key, a kind, and
 * either a control's object name, a list of radio buttons or pointers to colour members. The
 * dialog gets the rows through OptionBindings() and walks them from first to last, once to fill
 * its controls and once on OK to store them. The kind decides which conversion each direction
 * uses. Nothing here touches a control or the settings, so the table holds no state and needs no
 * setup call.
 */
#include "app/options/OptionBindings.h"

#include "app/settings/SettingKeys.h"

namespace qx {

namespace {

using K = TOptionKind;
using D = TOptionDialog;
using S = StylesRecord;

// Builds a row for a colour inside one of the dialog's style sets. Two member pointers are needed:
// `set` picks the StylesRecord within the dialog and `colour` picks the field within that record.
// TextColors and AsciiColors can therefore share the same S:: fields: &S::BkColor with
// &D::TextColors is the text background, and with &D::AsciiColors the terminal one.
constexpr TOptionBinding Style(TSettingKey key, StylesRecord D::*set, quint32 S::*colour)
{
    // The two nulls are the widget name and the direct colour field. Styles is what
    // TOptionDialog::ColourField tests first, so a set Styles pointer must come with a
    // StyleColour.
    return {key, K::Colour, nullptr, nullptr, set, colour};
}

// Builds a row for a colour that is a plain quint32 member of the dialog. Styles and StyleColour
// keep their null defaults, which makes ColourField go through the Colour pointer instead.
constexpr TOptionBinding Colour(TSettingKey key, quint32 D::*field)
{
    return {key, K::Colour, nullptr, field};
}

// Row order matters in both directions: it is the order in which keys are written, and on loading
// a later row can change an earlier control, as Fold2 does with Fold1. Control names must match
// the names the dialog registers its controls under. Number rows must name a spin box, Index and
// IndexOrZero rows a combo box, since these are used without a null check. In a Choice row the
// star marks the button for unknown values: with "rbLineNone=0|rbLineDotted=1|rbLineSolid=2*" a
// stored 1 checks rbLineDotted and a stored 7 checks rbLineSolid.
const TOptionBinding kBindings[] = {
    // [Text]
    {keys::text::Font, K::Text, "TextFont"},
    {keys::text::FontSize, K::Text, "TextSize"},
    {keys::text::FontEx, K::NumberText, "TextFontEx"},
    {keys::text::TabSize, K::Text, "TextTabSize"},
    Style(keys::text::BkColor, &D::TextColors, &S::BkColor),
    Style(keys::text::Color, &D::TextColors, &S::Color),
    Style(keys::text::SelBkColor, &D::TextColors, &S::SelBkColor),
    Style(keys::text::SelColor, &D::TextColors, &S::SelColor),
    Style(keys::text::HypBkColor, &D::TextColors, &S::HypBkColor),
    Style(keys::text::HypColor, &D::TextColors, &S::HypColor),
    Style(keys::text::LineHighlightColor, &D::TextColors, &S::LineHighlightColor),

    // [Text Gutter]
    Colour(keys::textGutter::GutterBkColor, &D::GutterBkColor),
    Colour(keys::textGutter::GutterColor, &D::GutterColor),
    {keys::textGutter::TextLines, K::Check, "TextLines"},
    {keys::textGutter::TerminalLines, K::Check, "TerminalLines"},
    {keys::textGutter::SyntaxLines, K::Check, "SyntaxLines"},
    {keys::textGutter::Gradient, K::Check, "chEdGradientGutter"},
    {keys::textGutter::Preset, K::IndexOrZero, "cbEdMarginPresets"},
    Colour(keys::textGutter::LineColor, &D::GutterLineColor),
    {keys::textGutter::LineType, K::Choice, "rbLineNone=0|rbLineDotted=1|rbLineSolid=2*"},

    // [Terminal]
    Style(keys::terminal::BkColor, &D::AsciiColors, &S::BkColor),
    Style(keys::terminal::Color, &D::AsciiColors, &S::Color),
    Style(keys::terminal::SelBkColor, &D::AsciiColors, &S::SelBkColor),
    Style(keys::terminal::SelColor, &D::AsciiColors, &S::SelColor),
    Style(keys::terminal::HypBkColor, &D::AsciiColors, &S::HypBkColor),
    Style(keys::terminal::HypColor, &D::AsciiColors, &S::HypColor),
    {keys::terminal::Font, K::Text, "cboAsciiFont"},
    {keys::terminal::FontSize, K::Text, "TerminalFontSize"},
    {keys::terminal::TabSize, K::Text, "TermTabSize"},
    {keys::terminal::FontEx, K::NumberText, "txtAsciiLineSpace"},
    Style(keys::terminal::LineHighlightColor, &D::AsciiColors, &S::LineHighlightColor),

    // [Syntax General]
    {keys::syntaxGeneral::Font, K::Text, "SyntaxFont"},
    {keys::syntaxGeneral::FontSize, K::Text, "SyntaxSize"},
    {keys::syntaxGeneral::FontEx, K::NumberText, "SyntaxFontEx"},
    {keys::syntaxGeneral::TabSize, K::Text, "SynTabSize"},

    // [AutoSave]
    {keys::autoSave::Enable, K::Check, "cbEnableAutoSave"},
    {keys::autoSave::PromptNew, K::Check, "cbAutoSavePromptNew"},
    {keys::autoSave::Reset, K::Check, "cbAutoSaveReset"},
    {keys::autoSave::OnlyActive, K::Check, "cbAutoSaveActive"},
    {keys::autoSave::Interval, K::NumberText, "txtAutoSaveIntervall"},

    // [EditorMisc]
    {keys::editorMisc::Wordwrap, K::Check, "cbEdMiscWrap"},
    {keys::editorMisc::Syscolors, K::Check, "cbEdMiscSystemColors"},
    {keys::editorMisc::Disdrag, K::Check, "cbEdMiscDisDrag"},
    {keys::editorMisc::Distance, K::Number, "txtEdMiscScrollDistance"},
    {keys::editorMisc::RMargin, K::Number, "txtEdMiscRightMargin"},
    {keys::editorMisc::AllowFolding, K::Check, "cbEdMiscAllowFolding"},
    {keys::editorMisc::HighlightLine, K::Check, "cbEdMiscHighlight"},
    {keys::editorMisc::HighlightLineBorder, K::Check, "cbEdMiscHighlightBorder"},
    {keys::editorMisc::HighlightBraces, K::Check, "cbEdMiscBraceHighlight"},
    {keys::editorMisc::Indent, K::Check, "cbEdMiscAutoIndent"},
    {keys::editorMisc::SmartBackspace, K::Check, "cbEdMiscSmartBackspace"},
    {keys::editorMisc::SmartPaste, K::Check, "cbEdMiscSmartPaste"},
    {keys::editorMisc::SmartTab, K::Check, "cbEdMiscSmartTab"},
    {keys::editorMisc::ShowRuler, K::Check, "cbEdMiscShowRuler"},
    {keys::editorMisc::NotepadCursor, K::Check, "cbEdMiscNotepadCursor"},
    {keys::editorMisc::ReopenLastDoc, K::Check, "cbReopenLastDoc"},
    {keys::editorMisc::ResetUndo, K::Check, "cbResetUndo"},
    {keys::editorMisc::DefaultExt, K::Text, "txtDefaultExt"},
    {keys::editorMisc::TabAsSpaces, K::Check, "cbTabAsSpaces"},
    {keys::editorMisc::PreserveTabs, K::Check, "cbPreserveTabs"},
    {keys::editorMisc::ShowTabs, K::Check, "cbShowTabs"},
    {keys::editorMisc::ShowLineBreak, K::Check, "cbShowLineBreak"},
    {keys::editorMisc::WarnChange, K::Check, "cbEdWarnChange"},
    {keys::editorMisc::AutoCompleteDelay, K::Index, "cboAutoDelay"},
    {keys::editorMisc::DefaultEncoding, K::Index, "cboDefaultEncoding"},
    {keys::editorMisc::Fold1, K::Check, "cbFold1"},
    {keys::editorMisc::Fold2, K::Check, "cbFold2"}, // unchecks Fold1: the two exclude each other
    {keys::editorMisc::Fold3, K::Check, "cbFold3"},

    // [Hex General], [Hex Gutter]
    {keys::hexGeneral::Font, K::Text, "HexFont"},
    {keys::hexGeneral::FontSize, K::Text, "HexFontSize"},
    Colour(keys::hexGeneral::BkColor, &D::HexBkColor),
    Colour(keys::hexGeneral::Color1, &D::HexColor1),
    Colour(keys::hexGeneral::Color2, &D::HexColor2),
    Colour(keys::hexGutter::Color, &D::HexGutterColor),
    Colour(keys::hexGutter::BkColor, &D::HexGutterBkColor),
    Colour(keys::hexGutter::SelColor, &D::HexGutterSelColor),
    Colour(keys::hexGutter::SelBkColor, &D::HexGutterSelBkColor),

    // [Printing]
    {keys::printing::MarginLeft, K::Number, "txtMLeft"},
    {keys::printing::MarginTop, K::Number, "txtMTop"},
    {keys::printing::MarginRight, K::Number, "txtMRight"},
    {keys::printing::MarginBottom, K::Number, "txtMBottom"},
    {keys::printing::EnableHeader, K::Check, "cbEnablePageHeader"},
    {keys::printing::EnableFooter, K::Check, "cbEnablePageFooter"},
    {keys::printing::HeaderLine, K::Check, "cbPageHeaderLine"},
    {keys::printing::FooterLine, K::Check, "cbPageFooterLine"},
    {keys::printing::HeaderLeft, K::Text, "txtPageHLeft"},
    {keys::printing::HeaderCenter, K::Text, "txtPageHCenter"},
    {keys::printing::HeaderRight, K::Text, "txtPageHRight"},
    {keys::printing::FooterLeft, K::Text, "txtPageFLeft"},
    {keys::printing::FooterCenter, K::Text, "txtPageFCenter"},
    {keys::printing::FooterRight, K::Text, "txtPageFRight"},
    {keys::printing::LineNumbers, K::Check, "cbPrintLineNumbers"},

    // [Customize]
    {keys::customize::MenuStyle, K::Choice, "MenuStyle1=1|MenuStyle2=2*|MenuStyle3=3"},
    {keys::customize::Font, K::Text, "cboMenuFont"},
    {keys::customize::FontSize, K::Text, "cboMenuFontSize"},
    {keys::customize::SystemFont, K::Check, "cbxSystemFonts"},
    {keys::customize::BlankAtStartup, K::Check, "TntCheckBox1"},
    {keys::customize::SaveMain, K::Check, "TntCheckBox2"},
    {keys::customize::DoNotShowStart, K::Check, "TntCheckBox3"},
    {keys::customize::DoNotShowPreview, K::Check, "TntCheckBox4"},
    {keys::customize::DoNotShowFirefoxPreview, K::Check, "TntCheckBox7"},
    {keys::customize::DoNotShowPublish, K::Check, "TntCheckBox5"},
    {keys::customize::SaveDictionary, K::Check, "cbLastDic"},
    {keys::customize::ShowMessageTabs, K::Check, "cbShowMessageTabs"},
    {keys::customize::LoadInTab, K::Check, "TntCheckBox6"},
    {keys::customize::RecentNr, K::Number, "txtRecentNr"},
    {keys::customize::SkinEnabled, K::Check, "cbSkin"},
    {keys::customize::DontSkinCaption, K::Check, "cbSkinCaption"},
    {keys::customize::Localhost, K::Check, "cbMiscLocalhost"},
    {keys::customize::LocalhostPath, K::Text, "txtMiscLocalhost"},
    {keys::customize::Browser1, K::Text, "txtIE"},
    {keys::customize::Browser2, K::Text, "txtFirefox"},
    {keys::customize::Browser3, K::Text, "txtOpera"},
    {keys::customize::Browser4, K::Text, "txtOther"},
    {keys::customize::Browser4Name, K::Text, "txtOtherName"},
    {keys::customize::CssEditor, K::Text, "txtCssEditor"},
};

} // namespace

// Hands out a view of the table without copying it. The array has static storage, so the span and
// references to its rows stay valid for the rest of the program. A new option needs only a row
// above and its control or colour field in the dialog; loading and saving then pick it up by
// themselves.
std::span<const TOptionBinding> OptionBindings()
{
    return kBindings;
}

} // namespace qx
