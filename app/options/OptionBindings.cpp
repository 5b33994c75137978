#include "app/options/OptionBindings.h"

namespace qx {

namespace {

using K = TOptionKind;
using D = TOptionDialog;
using S = StylesRecord;

constexpr TOptionBinding Style(const char *section, const char *key, StylesRecord D::*set, quint32 S::*colour)
{
    return {section, key, K::Colour, nullptr, nullptr, set, colour};
}

constexpr TOptionBinding Colour(const char *section, const char *key, quint32 D::*field)
{
    return {section, key, K::Colour, nullptr, field};
}

const TOptionBinding kBindings[] = {
    // [Text]
    {"Text", "Font", K::Text, "TextFont"},
    {"Text", "FontSize", K::Text, "TextSize"},
    {"Text", "FontEx", K::NumberText, "TextFontEx"},
    {"Text", "TabSize", K::Text, "TextTabSize"},
    Style("Text", "BkColor", &D::TextColors, &S::BkColor),
    Style("Text", "Color", &D::TextColors, &S::Color),
    Style("Text", "SelBkColor", &D::TextColors, &S::SelBkColor),
    Style("Text", "SelColor", &D::TextColors, &S::SelColor),
    Style("Text", "HypBkColor", &D::TextColors, &S::HypBkColor),
    Style("Text", "HypColor", &D::TextColors, &S::HypColor),
    Style("Text", "LineHighlightColor", &D::TextColors, &S::LineHighlightColor),

    // [Text Gutter]
    Colour("Text Gutter", "GutterBkColor", &D::GutterBkColor),
    Colour("Text Gutter", "GutterColor", &D::GutterColor),
    {"Text Gutter", "TextLines", K::Check, "TextLines"},
    {"Text Gutter", "TerminalLines", K::Check, "TerminalLines"},
    {"Text Gutter", "SyntaxLines", K::Check, "SyntaxLines"},
    {"Text Gutter", "Gradient", K::Check, "chEdGradientGutter"},
    {"Text Gutter", "Preset", K::IndexOrZero, "cbEdMarginPresets"},
    Colour("Text Gutter", "LineColor", &D::GutterLineColor),
    {"Text Gutter", "LineType", K::Choice, "rbLineNone=0|rbLineDotted=1|rbLineSolid=2*"},

    // [Terminal]
    Style("Terminal", "BkColor", &D::AsciiColors, &S::BkColor),
    Style("Terminal", "Color", &D::AsciiColors, &S::Color),
    Style("Terminal", "SelBkColor", &D::AsciiColors, &S::SelBkColor),
    Style("Terminal", "SelColor", &D::AsciiColors, &S::SelColor),
    Style("Terminal", "HypBkColor", &D::AsciiColors, &S::HypBkColor),
    Style("Terminal", "HypColor", &D::AsciiColors, &S::HypColor),
    {"Terminal", "Font", K::Text, "cboAsciiFont"},
    {"Terminal", "FontSize", K::Text, "TerminalFontSize"},
    {"Terminal", "TabSize", K::Text, "TermTabSize"},
    {"Terminal", "FontEx", K::NumberText, "txtAsciiLineSpace"},
    Style("Terminal", "LineHighlightColor", &D::AsciiColors, &S::LineHighlightColor),

    // [Syntax General]
    {"Syntax General", "Font", K::Text, "SyntaxFont"},
    {"Syntax General", "FontSize", K::Text, "SyntaxSize"},
    {"Syntax General", "FontEx", K::NumberText, "SyntaxFontEx"},
    {"Syntax General", "TabSize", K::Text, "SynTabSize"},

    // [AutoSave]
    {"AutoSave", "Enable", K::Check, "cbEnableAutoSave"},
    {"AutoSave", "PromptNew", K::Check, "cbAutoSavePromptNew"},
    {"AutoSave", "Reset", K::Check, "cbAutoSaveReset"},
    {"AutoSave", "OnlyActive", K::Check, "cbAutoSaveActive"},
    {"AutoSave", "Interval", K::NumberText, "txtAutoSaveIntervall"},

    // [EditorMisc]
    {"EditorMisc", "Wordwrap", K::Check, "cbEdMiscWrap"},
    {"EditorMisc", "Syscolors", K::Check, "cbEdMiscSystemColors"},
    {"EditorMisc", "Disdrag", K::Check, "cbEdMiscDisDrag"},
    {"EditorMisc", "Distance", K::Number, "txtEdMiscScrollDistance"},
    {"EditorMisc", "RMargin", K::Number, "txtEdMiscRightMargin"},
    {"EditorMisc", "AllowFolding", K::Check, "cbEdMiscAllowFolding"},
    {"EditorMisc", "HighlightLine", K::Check, "cbEdMiscHighlight"},
    {"EditorMisc", "HighlightLineBorder", K::Check, "cbEdMiscHighlightBorder"},
    {"EditorMisc", "HighlightBraces", K::Check, "cbEdMiscBraceHighlight"},
    {"EditorMisc", "Indent", K::Check, "cbEdMiscAutoIndent"},
    {"EditorMisc", "SmartBackspace", K::Check, "cbEdMiscSmartBackspace"},
    {"EditorMisc", "SmartPaste", K::Check, "cbEdMiscSmartPaste"},
    {"EditorMisc", "SmartTab", K::Check, "cbEdMiscSmartTab"},
    {"EditorMisc", "ShowRuler", K::Check, "cbEdMiscShowRuler"},
    {"EditorMisc", "NotepadCursor", K::Check, "cbEdMiscNotepadCursor"},
    {"EditorMisc", "ReopenLastDoc", K::Check, "cbReopenLastDoc"},
    {"EditorMisc", "ResetUndo", K::Check, "cbResetUndo"},
    {"EditorMisc", "DefaultExt", K::Text, "txtDefaultExt"},
    {"EditorMisc", "TabAsSpaces", K::Check, "cbTabAsSpaces"},
    {"EditorMisc", "PreserveTabs", K::Check, "cbPreserveTabs"},
    {"EditorMisc", "ShowTabs", K::Check, "cbShowTabs"},
    {"EditorMisc", "ShowLineBreak", K::Check, "cbShowLineBreak"},
    {"EditorMisc", "WarnChange", K::Check, "cbEdWarnChange"},
    {"EditorMisc", "AutoCompleteDelay", K::Index, "cboAutoDelay"},
    {"EditorMisc", "DefaultEncoding", K::Index, "cboDefaultEncoding"},
    {"EditorMisc", "Fold1", K::Check, "cbFold1"},
    {"EditorMisc", "Fold2", K::Check, "cbFold2"}, // unchecks Fold1: the two exclude each other
    {"EditorMisc", "Fold3", K::Check, "cbFold3"},

    // [Hex General], [Hex Gutter]
    {"Hex General", "Font", K::Text, "HexFont"},
    {"Hex General", "FontSize", K::Text, "HexFontSize"},
    Colour("Hex General", "BkColor", &D::HexBkColor),
    Colour("Hex General", "Color1", &D::HexColor1),
    Colour("Hex General", "Color2", &D::HexColor2),
    Colour("Hex Gutter", "Color", &D::HexGutterColor),
    Colour("Hex Gutter", "BkColor", &D::HexGutterBkColor),
    Colour("Hex Gutter", "SelColor", &D::HexGutterSelColor),
    Colour("Hex Gutter", "SelBkColor", &D::HexGutterSelBkColor),

    // [Printing]
    {"Printing", "MarginLeft", K::Number, "txtMLeft"},
    {"Printing", "MarginTop", K::Number, "txtMTop"},
    {"Printing", "MarginRight", K::Number, "txtMRight"},
    {"Printing", "MarginBottom", K::Number, "txtMBottom"},
    {"Printing", "EnableHeader", K::Check, "cbEnablePageHeader"},
    {"Printing", "EnableFooter", K::Check, "cbEnablePageFooter"},
    {"Printing", "HeaderLine", K::Check, "cbPageHeaderLine"},
    {"Printing", "FooterLine", K::Check, "cbPageFooterLine"},
    {"Printing", "HeaderLeft", K::Text, "txtPageHLeft"},
    {"Printing", "HeaderCenter", K::Text, "txtPageHCenter"},
    {"Printing", "HeaderRight", K::Text, "txtPageHRight"},
    {"Printing", "FooterLeft", K::Text, "txtPageFLeft"},
    {"Printing", "FooterCenter", K::Text, "txtPageFCenter"},
    {"Printing", "FooterRight", K::Text, "txtPageFRight"},
    {"Printing", "LineNumbers", K::Check, "cbPrintLineNumbers"},

    // [Customize]
    {"Customize", "MenuStyle", K::Choice, "MenuStyle1=1|MenuStyle2=2*|MenuStyle3=3"},
    {"Customize", "Font", K::Text, "cboMenuFont"},
    {"Customize", "FontSize", K::Text, "cboMenuFontSize"},
    {"Customize", "SystemFont", K::Check, "cbxSystemFonts"},
    {"Customize", "BlankAtStartup", K::Check, "TntCheckBox1"},
    {"Customize", "SaveMain", K::Check, "TntCheckBox2"},
    {"Customize", "DoNotShowStart", K::Check, "TntCheckBox3"},
    {"Customize", "DoNotShowPreview", K::Check, "TntCheckBox4"},
    {"Customize", "DoNotShowFirefoxPreview", K::Check, "TntCheckBox7"},
    {"Customize", "DoNotShowPublish", K::Check, "TntCheckBox5"},
    {"Customize", "SaveDictionary", K::Check, "cbLastDic"},
    {"Customize", "ShowMessageTabs", K::Check, "cbShowMessageTabs"},
    {"Customize", "LoadInTab", K::Check, "TntCheckBox6"},
    {"Customize", "RecentNr", K::Number, "txtRecentNr"},
    {"Customize", "SkinEnabled", K::Check, "cbSkin"},
    {"Customize", "DontSkinCaption", K::Check, "cbSkinCaption"},
    {"Customize", "Localhost", K::Check, "cbMiscLocalhost"},
    {"Customize", "LocalhostPath", K::Text, "txtMiscLocalhost"},
    {"Customize", "Browser1", K::Text, "txtIE"},
    {"Customize", "Browser2", K::Text, "txtFirefox"},
    {"Customize", "Browser3", K::Text, "txtOpera"},
    {"Customize", "Browser4", K::Text, "txtOther"},
    {"Customize", "Browser4Name", K::Text, "txtOtherName"},
    {"Customize", "CssEditor", K::Text, "txtCssEditor"},
};

} // namespace

std::span<const TOptionBinding> OptionBindings()
{
    return kBindings;
}

} // namespace qx
