/*
 * Turns settings sections into the look and behaviour of one editor control, or of a bare style
 * model with no editor behind it. ConfigureEditorForFile is the widest path: options first, then
 * ChooseSyntaxForExt, which clears the old styles, lets LoadSyntaxByName fill new ones and colours
 * them through ApplySyntaxColors or ApplyTextColors. Loading has to come before colouring, because
 * the numbered colour entries are counted off against the groups the loaded syntax contains. The
 * editor's core holds the shared state, so a later call overrides what an earlier one set there.
 */
#include "app/configure/EditorConfig.h"

#include "app/settings/EditorFontSettings.h"
#include "app/settings/GutterSettings.h"
#include "app/settings/Settings.h"
#include "app/settings/TextLookSettings.h"
#include "syntax/QxLineTokens.h"
#include "editor/core/QxMemoCompletion.h"
#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QFileInfo>

namespace qx {

// Only the part after the last dot counts, so "a.tar.GZ" gives ".gz". A name ending in a bare dot
// has an empty suffix and gives an empty string, not ".".
QString LowerExtension(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

// The comparison is case-sensitive, so callers pass an extension already in lower case, as
// LowerExtension returns it.
bool IsOemExtension(const QString &extension)
{
    return extension == QLatin1String(".nfo") || extension == QLatin1String(".diz");
}

namespace {

// Red goes in the lowest byte and blue in the third, the reverse of the usual web notation:
// Rgb(150, 150, 190) gives 0xBE9696. Hex colours written directly in this code follow the same
// layout.
TColor Rgb(int r, int g, int b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// Qt rejects point sizes of zero or less, so such a setting becomes 10. The monospace hint and
// fixed pitch steer Qt to a similar font when the named family is not installed.
QFont EditorFont(const QString &family, int pointSize)
{
    QFont font(family);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(pointSize > 0 ? pointSize : 10);
    return font;
}

// The tab size is raised to at least 1, so a zero or negative setting never reaches the core.
void ApplyEditorFont(TQxCustomMemo &memo, const TEditorFontSettings &font)
{
    memo.Core().SetFont(EditorFont(font.Font, font.FontSize));
    memo.Core().Look().SetExtraLineSpacing(font.FontEx);
    memo.Core().SetTabSize(qMax(1, font.TabSize));
}

// Default colour and styles of one numbered entry of a syntax section.
struct TEntryDefault
{
    TColor Color;
    TFontStyles Style;
};

// These apply where a section lacks the key. With red in the lowest byte, 0xFF0000 is blue and
// 0x0000FF is red.
constexpr TEntryDefault CharLiteralDefault{0x008000, fsItalic};
constexpr TEntryDefault StringDefault{0xFF00FF, fsBold};
constexpr TEntryDefault SymbolDefault{0xFF00FF, fsBold};
constexpr TEntryDefault GroupDefault{0xFF0000, 0};
constexpr TEntryDefault CommentDefault{0x008000, fsItalic};
constexpr TEntryDefault NumberDefault{0xFF00FF, fsBold};
constexpr TEntryDefault TextDefault{0x000000, 0};
constexpr TEntryDefault UrlDefault{0xFF0000, 0};
constexpr TEntryDefault AttributeNameDefault{0x0000FF, fsBold};
constexpr TEntryDefault AttributeValueDefault{0xFF0000, fsBold};

// Entry n of section: Color<n>, Bold<n>, Italic<n>, Underline<n>.
TEntryDefault ReadEntry(const TSettingsIni &ini, const QString &section, int n, TEntryDefault def)
{
    // Each key falls back on its own. For entry 2 with StringDefault, a section holding only
    // Color2 changes the colour and stays bold, while Bold2 set to false removes the bold and
    // keeps the default colour.
    const QString suffix = QString::number(n);
    TEntryDefault entry;
    entry.Color = ini.ReadColour(section, QStringLiteral("Color") + suffix, def.Color);
    entry.Style = 0;
    if (ini.ReadBool(section, QStringLiteral("Bold") + suffix, def.Style & fsBold))
        entry.Style |= fsBold;
    if (ini.ReadBool(section, QStringLiteral("Italic") + suffix, def.Style & fsItalic))
        entry.Style |= fsItalic;
    if (ini.ReadBool(section, QStringLiteral("Underline") + suffix, def.Style & fsUnderline))
        entry.Style |= fsUnderline;
    return entry;
}

// Entries carry no background of their own, so the caller hands in the one background that all
// slots of the syntax share.
void SetSlot(TCharStyle &slot, TEntryDefault entry, TColor background)
{
    slot.TextColor = entry.Color;
    slot.Style = entry.Style;
    slot.BkColor = background;
}

// Scanning and colouring follow the styles' name: the words are indexed anew.
void Reindex(TQxCustomMemo &memo)
{
    memo.Core().SetStyles(memo.Core().Document().Syntax().Styles);
}

} // namespace

// The ".syx" test comes first, so a [FileExt] entry for that extension has no effect.
QString SyntaxNameForExt(const TSettingsIni &ini, const QString &extension)
{
    if (extension == QLatin1String(".syx"))
        return QStringLiteral("SynFile");
    return ini.ReadString(QStringLiteral("FileExt"), extension, QString());
}

bool IsOemDocument(const TQxCustomMemo &memo, bool oemOpen)
{
    return memo.Core().EditOptions().Oem || oemOpen ||
           IsOemExtension(LowerExtension(memo.Core().FileState().FileName));
}

// This also sets HighlightBraces, which ApplyTextColors switches off. Whichever of the two runs
// last decides, so the order in which a caller applies options and colours matters.
void ApplyEditorOptions(TQxCustomMemo &memo, const TEditorOptions &options)
{
    auto &core = memo.Core();
    core.EditOptions().SysColors = options.SysColors;
    core.EditView().MouseState().DragDropEnabled = !options.DisableDrag;
    core.Look().Style().HScrollMargin = options.ScrollMargin;
    core.Look().SetRightMargin(options.RightMargin);
    core.Folding().SetAllowFolding(options.AllowFolding);
    core.Look().SetHighlightLine(options.HighlightLine);
    core.Look().Style().HighlightLineBorder = options.HighlightLineBorder;
    core.Look().Style().HighlightBraces = options.HighlightBraces;
    core.EditOptions().AutoIndent = options.AutoIndent;
    core.EditOptions().SmartBackspace = options.SmartBackspace;
    core.EditOptions().SmartPaste = options.SmartPaste;
    core.EditOptions().SmartTab = options.SmartTab;
    core.Look().SetShowRuler(options.ShowRuler);
    core.SetNotepadCursor(options.NotepadCursor);
    core.UndoList().SetClearOnSave(options.ResetUndo);
    core.SetTabOptions(options.PreserveTabs, options.TabAsSpaces);
    core.Look().Style().ShowTabs = options.ShowTabs;
    core.Look().Style().ShowLineBreak = options.ShowLineBreak;
    // The setting is an index into this table, not a delay: 2 selects 1000. An index outside 0 to
    // 3 leaves the editor's present delay alone, and the range check also keeps the array access
    // in bounds.
    static const int delays[] = {5, 500, 1000, 1500};
    const int delay = options.AutoCompleteDelay;
    if (delay >= 0 && delay <= 3)
        core.Completion().SetDelay(delays[delay]);
    memo.viewport()->update();
}

// Loads the options anew on each call. A caller with many editors can load them once and use the
// other overload.
void ApplyEditorOptions(TQxCustomMemo &memo, const TSettingsIni &ini)
{
    TEditorOptions options;
    options.Load(ini);
    ApplyEditorOptions(memo, options);
}

void ApplyFoldOptions(TQxCustomMemo &memo, const TEditorOptions &options)
{
    auto &core = memo.Core();
    auto &hiddenRows = core.EditView().HiddenRows();
    // Collapsing everything takes precedence, so when both settings are on the inner-only one is
    // ignored.
    const bool all = options.CollapseAll;
    const bool inner = !all && options.CollapseInner;
    // Fold data is otherwise built as lines are scanned for painting; only
    // collapsing on open needs the regions of the whole text now.
    if ((all || inner) && core.Lines()->Count() > 0 && core.Folding().FoldingInForce())
        core.Folding().ResetFolding(0, core.Lines()->Count() - 1);
    // This must follow the ResetFolding call above, since regions that have not been built yet
    // could not be collapsed. The Count check there avoids a range of 0 to -1 on an empty text.
    if (all)
        hiddenRows.CollapseAll();
    else if (inner)
        hiddenRows.CollapseInnerRegions();
    hiddenRows.SetKeepInnerCollapsed(options.KeepInnerCollapsed);
}

void ApplyFoldOptions(TQxCustomMemo &memo, const TSettingsIni &ini)
{
    TEditorOptions options;
    options.Load(ini);
    ApplyFoldOptions(memo, options);
}

// Both callers store the background colour in the editor before calling this, and the order
// matters: the custom preset with a gradient fades into that background. Preset 1 has no case of
// its own and takes the default branch, as does any unknown number.
void ApplyGutterPreset(int preset, TQxCustomMemo &memo, const TGutterSettings &gutter)
{
    auto &core = memo.Core();
    switch (preset) {
    case 0: {
        core.Look().SetGutterColor(gutter.BkColor);
        core.Look().SetGutterColorTo(gutter.Gradient ? core.Look().ViewStyle().BkColor : clNone);
        core.Look().Style().Gutter.TextColor = gutter.TextColor;
        core.Look().Style().GutterLineColor = gutter.LineColor;
        core.Look().SetLineNumbers(gutter.SyntaxLines);
        // Without a stored line type the style is 2, and a stored value other than 0 or 1 becomes
        // 2 as well, so a stored 3 ends as 2.
        const int type = gutter.LineTypeStored ? gutter.LineType : 2;
        core.Look().Style().GutterLineStyle = (type == 0 || type == 1) ? type : 2;
        break;
    }
    case 2:
        core.Look().SetGutterColor(Rgb(250, 250, 250));
        core.Look().Style().Gutter.TextColor = Rgb(150, 150, 190);
        core.Look().Style().GutterLineColor = 0x808080;
        core.Look().SetLineNumbers(true);
        core.Look().Style().GutterLineStyle = 2;
        break;
    case 3:
        core.Look().SetGutterColor(0xFFFFFF);
        core.Look().Style().Gutter.TextColor = 0x808000;
        core.Look().Style().GutterLineColor = 0x808000;
        core.Look().SetLineNumbers(true);
        core.Look().Style().GutterLineStyle = 1;
        break;
    case 4:
        core.Look().SetGutterColor(0xFFFFFF);
        core.Look().Style().Gutter.TextColor = 0x808080;
        core.Look().Style().GutterLineColor = 0x808080;
        core.Look().SetLineNumbers(true);
        core.Look().Style().GutterLineStyle = 2;
        break;
    default:
        core.Look().SetGutterColor(core.Look().ViewStyle().FaceColor);
        core.Look().SetGutterColorTo(0xFFFFFF);
        core.Look().Style().Gutter.TextColor = 0x000000;
        core.Look().Style().GutterLineColor = 0x808080;
        core.Look().SetLineNumbers(true);
        core.Look().Style().GutterLineStyle = 1;
        break;
    }
}

// The start font is set on the class, not on one editor. It goes through the same EditorFont
// fallback as ApplyEditorFont, so both produce the same font from the same settings.
void SetEditorsStartFont(const TSettingsIni &ini)
{
    TEditorFontSettings font;
    font.Load(ini, TEditorFontSettings::SyntaxKeys);
    TQxMemoCore::SetStartFont(EditorFont(font.Font, font.FontSize));
}

// The oem flag selects which text settings are loaded and which line-number switch of the gutter
// settings counts.
void ApplyTextColors(TQxCustomMemo &memo, const TSettingsIni &ini, bool oem)
{
    auto &core = memo.Core();
    TTextLookSettings look;
    look.Load(ini, oem);
    core.Look().Style().FontColor = look.Color;
    core.Look().Style().FontStyle = 0;
    // Index 0 is the background, 1 the selected text and 2 the selection's background.
    // ApplySyntaxColors fills the same three slots.
    core.Look().SetIndexedColor(0, look.BkColor);
    core.Look().SetIndexedColor(1, look.SelColor);
    core.Look().SetIndexedColor(2, look.SelBkColor);
    // Working on a copy of the present link style keeps its font style, as only the two colours
    // are replaced.
    TCharStyle url = core.Look().ViewStyle().UrlStyle;
    url.TextColor = look.HypColor;
    url.BkColor = look.HypBkColor;
    core.Look().Style().UrlStyle = url;
    core.Look().Style().LineHighlightColor = look.LineHighlightColor;
    ApplyEditorFont(memo, look.Font);

    TGutterSettings gutter;
    gutter.Load(ini);
    ApplyGutterPreset(gutter.Preset, memo, gutter);
    // These lines must come after the preset, which sets line numbers and line style itself. With
    // preset 3, numbers are on and the style is 1; a false TextLines then turns the numbers off
    // for plain text, a LineType of 2 changes the style to 2, and a LineType of 7 is out of range
    // and leaves it at 1.
    core.Look().SetLineNumbers(oem ? gutter.TerminalLines : gutter.TextLines);
    core.Look().Style().HighlightBraces = false;
    const int type = gutter.LineType;
    if (type >= 0 && type <= 3)
        core.Look().Style().GutterLineStyle = type;
    memo.viewport()->update();
}

// The entry number n is purely positional, so the order of the reads below is part of the settings
// format: moving, adding or dropping one shifts every later entry onto another's colours. With one
// tag group, two keyword groups and one block, entries 1 to 3 are the character slots, 4 the tag
// group, 5 and 6 the keywords, 7 comment, 8 number, 9 text, 10 link, 11 and 12 the attributes and
// 13 the block.
TSyntaxEntryColours ApplySyntaxEntries(const QString &syntaxName, TQxCustomMemoStyles &styles,
                                       const TSettingsIni &ini, TColor background)
{
    const QString &s = syntaxName;
    const int tags = int(styles.Tags.size());
    TSyntaxEntryColours result;
    int n = 1;
    SetSlot(styles.CharLiteralStyle, ReadEntry(ini, s, n++, CharLiteralDefault), background);
    SetSlot(styles.StringStyle, ReadEntry(ini, s, n++, StringDefault), background);
    SetSlot(styles.SymbolStyle, ReadEntry(ini, s, n++, SymbolDefault), background);
    for (auto &group : styles.Tags) {
        const TEntryDefault entry = ReadEntry(ini, s, n++, GroupDefault);
        group->Color = entry.Color;
        group->Style = entry.Style;
    }
    for (auto &group : styles.KeyWords) {
        const TEntryDefault entry = ReadEntry(ini, s, n++, GroupDefault);
        group->Color = entry.Color;
        group->Style = entry.Style;
    }
    SetSlot(styles.CommentStyle, ReadEntry(ini, s, n++, CommentDefault), background);
    SetSlot(styles.NumberStyle, ReadEntry(ini, s, n++, NumberDefault), background);
    const TEntryDefault text = ReadEntry(ini, s, n++, TextDefault);
    result.FontColor = text.Color;
    result.FontStyle = text.Style;
    // SynFile has no link entry, so its number is not used up and later entries move down by one.
    // Its link style is then this default on the given background.
    result.Url = TCharStyle{UrlDefault.Color, background, UrlDefault.Style};
    if (syntaxName != QLatin1String("SynFile")) {
        const TEntryDefault link = ReadEntry(ini, s, n++, UrlDefault);
        result.Url.TextColor = link.Color;
        result.Url.Style = link.Style;
    }
    // Attribute entries exist only for a syntax with tag groups. Without any, the blocks follow
    // directly after the link entry.
    if (tags > 0) {
        SetSlot(styles.AttributeNameStyle, ReadEntry(ini, s, n++, AttributeNameDefault), background);
        SetSlot(styles.AttributeValueStyle, ReadEntry(ini, s, n++, AttributeValueDefault), background);
    }
    for (TBlock &block : styles.Blocks) {
        const TEntryDefault entry = ReadEntry(ini, s, n++, GroupDefault);
        block.Color = entry.Color;
        block.Style = entry.Style;
    }
    return result;
}

void ApplySyntaxColors(const QString &syntaxName, TQxCustomMemo &memo, const TSettingsIni &ini, bool oemOpen)
{
    auto &core = memo.Core();
    // A section can be named and still leave the editor without styles, for instance when it lists
    // no file, and there is then no model to colour.
    if (!core.Document().Syntax().Styles) {
        ApplyTextColors(memo, ini, IsOemDocument(memo, oemOpen));
        return;
    }
    TQxCustomMemoStyles &styles = *core.Document().Syntax().Styles;
    const QString &s = syntaxName;
    styles.SyntaxName = syntaxName;

    const TColor background = ini.ReadColour(s, QStringLiteral("BkColor"), 0xFFFFFF);
    core.Look().SetIndexedColor(0, background);
    core.Look().SetIndexedColor(1, ini.ReadColour(s, QStringLiteral("SelColor"), 0xFFFFFF));
    core.Look().SetIndexedColor(2, ini.ReadColour(s, QStringLiteral("SelBkColor"), 0xF0CAA6));
    core.Look().Style().LineHighlightColor =
        ini.ReadColour(s, QStringLiteral("LineHighlightColor"), 0xF0FBFF);
    core.Look().Style().BraceHighlightColor =
        ini.ReadColour(s, QStringLiteral("BraceHighlightColor"), 0xC0DCC0);
    TGutterSettings gutter;
    gutter.Load(ini);
    ApplyGutterPreset(gutter.Preset, memo, gutter);
    // LoadSyntaxByName stores the number of tag groups under this key, and here it is read as a
    // flag. The count must therefore be written before the colours are applied; a missing key
    // means no tag mode.
    core.SetTagMode(ini.ReadBool(s, QStringLiteral("Tags"), false));

    styles.CommentStyle.BkColor = background;
    styles.NumberStyle.BkColor = background;
    TCharStyle url = core.Look().ViewStyle().UrlStyle;
    url.BkColor = background;

    TEditorFontSettings font;
    font.Load(ini, TEditorFontSettings::SyntaxKeys);
    ApplyEditorFont(memo, font);

    const TSyntaxEntryColours entries = ApplySyntaxEntries(syntaxName, styles, ini, background);
    core.Look().Style().FontColor = entries.FontColor;
    core.Look().Style().FontStyle = entries.FontStyle;
    // For SynFile the link keeps the text colour and font style the editor already had, and only
    // its background changes.
    if (syntaxName != QLatin1String("SynFile")) {
        url.TextColor = entries.Url.TextColor;
        url.Style = entries.Url.Style;
    }
    core.Look().Style().UrlStyle = url;
    // Comes after SyntaxName and all entries are set, so the index is built from the finished
    // model.
    Reindex(memo);
    memo.viewport()->update();
}

bool LoadSyntaxByName(TQxSyntax &reader, TQxCustomMemo &memo, TSettingsIni &ini,
                      const QString &dataFolder, const QString &syntaxName, QString *error)
{
    const QString file = ini.ReadString(syntaxName, QStringLiteral("File"), QString());
    if (file.isEmpty())
        return true;
    bool ok = true;
    try {
        reader.LoadSyntax(memo.Core(),
                          platform::DataPath(dataFolder, QStringLiteral("Syntax/") + file),
                          syntaxName);
    } catch (const std::exception &e) {
        ok = false;
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    }
    // The counts are written after a failed load too, from whatever group names the reader holds
    // at that point. ApplySyntaxColors reads Tags back.
    ini.WriteInteger(syntaxName, QStringLiteral("Keys"), int(reader.KeywordGroupNames.size()));
    ini.WriteInteger(syntaxName, QStringLiteral("Tags"), int(reader.TagGroupNames.size()));
    ini.WriteInteger(syntaxName, QStringLiteral("Blocks"), int(reader.BlockNames.size()));
    return ok;
}

TSyntaxChoice ChooseSyntaxForExt(TQxSyntax &reader, TQxCustomMemo &memo, TSettingsIni &ini,
                                 const QString &dataFolder, const QString &extension, bool oemOpen)
{
    auto &core = memo.Core();
    TSyntaxChoice choice;
    core.SetStyles(nullptr);
    core.SetTagMode(false);
    core.SetCaseSensitive(false);
    // OEM text is decided before any [FileExt] lookup, so a syntax mapped to .nfo or .diz is not
    // loaded.
    if (oemOpen || IsOemExtension(extension)) {
        // Empty styles: nothing to colour, but links still show.
        core.SetStyles(std::make_shared<TQxCustomMemoStyles>());
        core.SetUrlAware(true);
        ApplyTextColors(memo, ini, true);
        choice.Kind = TSyntaxKind::Ascii;
        return choice;
    }
    if (extension == QLatin1String(".syx")) {
        reader.ApplySynFileStyles(memo.Core());
        ApplySyntaxColors(QStringLiteral("SynFile"), memo, ini, oemOpen);
        choice.Kind = TSyntaxKind::SynFile;
        choice.SyntaxName = QStringLiteral("SynFile");
        return choice;
    }
    QString name;
    // An extension of one character would be a lone dot, which cannot name a type, so it is
    // treated like an empty one and ends as plain text.
    if (extension.size() > 1) {
        name = SyntaxNameForExt(ini, extension);
        if (!name.isEmpty())
            choice.LoadFailed = !LoadSyntaxByName(reader, memo, ini, dataFolder, name, &choice.Error);
    }
    if (!name.isEmpty()) {
        ApplySyntaxColors(name, memo, ini, oemOpen);
        // The kind depends on whether styles are present, not on LoadFailed. A section without a
        // File entry loads nothing and reports no failure, yet gives Plain with SyntaxName filled
        // in.
        choice.Kind = core.Document().Syntax().Styles ? TSyntaxKind::Named : TSyntaxKind::Plain;
        choice.SyntaxName = name;
    } else {
        core.SetStyles(nullptr);
        core.SetUrlAware(true);
        ApplyTextColors(memo, ini, IsOemDocument(memo, oemOpen));
        choice.Kind = TSyntaxKind::Plain;
    }
    return choice;
}

TSyntaxChoice ConfigureEditorForFile(TQxSyntax &reader, TQxCustomMemo &memo, TSettingsIni &ini,
                                     const QString &dataFolder, const QString &fileName)
{
    ApplyEditorOptions(memo, ini);
    // A name the editor already has is kept. IsOemDocument looks at the editor's own file name,
    // while the extension for the syntax comes from the fileName argument.
    if (memo.Core().FileState().FileName.isEmpty())
        memo.Core().Document().File().FileName = fileName;
    return ChooseSyntaxForExt(reader, memo, ini, dataFolder, LowerExtension(fileName));
}

QString SyntaxNameForFile(const TSettingsIni &ini, const QString &syntaxFile)
{
    // Only the bare file name is compared, ignoring case and folder, and the first extension whose
    // section matches wins. With no match, "my.lang.syx" yields "my.lang".
    const QString file = QFileInfo(syntaxFile).fileName();
    for (const QString &extension : ini.ReadSection(QStringLiteral("FileExt"))) {
        const QString name = ini.ReadString(QStringLiteral("FileExt"), extension, QString());
        if (ini.ReadString(name, QStringLiteral("File"), QString()).compare(file, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QFileInfo(syntaxFile).completeBaseName();
}

void ApplyShippedSyntaxColors(TQxCustomMemo &memo, const QString &syntaxFile)
{
    TSettingsIni ini;
    ShippedConfiguration(ini);
    const QString name = SyntaxNameForFile(ini, syntaxFile);
    // What the main window's reading of the file would have noted.
    if (memo.Core().Document().Syntax().Styles)
        ini.WriteInteger(name, QStringLiteral("Tags"),
                         int(memo.Core().Document().Syntax().Styles->Tags.size()));
    ApplySyntaxColors(name, memo, ini);
}

// With no editor at hand, selection colours, gutter and font are left out. Entry colours go into
// the model, while background, text and link colours are returned for the caller to use.
TQxColourSettings ApplyShippedSyntaxColors(TQxCustomMemoStyles &styles, const QString &syntaxFile)
{
    TSettingsIni ini;
    ShippedConfiguration(ini);
    const QString name = SyntaxNameForFile(ini, syntaxFile);
    TQxColourSettings colours;
    colours.BkColor = ini.ReadColour(name, QStringLiteral("BkColor"), 0xFFFFFF);
    styles.CommentStyle.BkColor = colours.BkColor;
    styles.NumberStyle.BkColor = colours.BkColor;
    const TSyntaxEntryColours entries = ApplySyntaxEntries(name, styles, ini, colours.BkColor);
    colours.FontColor = entries.FontColor;
    colours.FontStyle = entries.FontStyle;
    colours.UrlStyle = entries.Url;
    return colours;
}

// On success the caller's ini is replaced as a whole, so anything set in it earlier is lost. When
// no folder is found it stays untouched, and the empty DataFolder is the only sign of that.
TShippedConfiguration ShippedConfiguration(TSettingsIni &ini)
{
    TShippedConfiguration result;
    result.DataFolder = platform::ShippedDataFolder();
    if (result.DataFolder.isEmpty())
        return result;
    ini = TSettingsIni(SettingsFilePath(result.DataFolder));
    return result;
}

} // namespace qx
