/*
 * Holds the table of setting defaults and the typed access to the settings in memory. A read
 * without a caller's default fetches the key's text through DefaultText, which goes by way of
 * FindSettingDefault and a hash index to the table, and supplies it as the default, converted to a
 * number where the type needs one. Writes change the memory image, which reaches the disk when
 * UpdateFile is called. The colour functions convert between stored decimal text, 32-bit colour
 * numbers and QColor, and InstallValue can consult a second ini file.
 */
#include "app/settings/Settings.h"

#include "app/settings/SettingKeys.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <cmath>

namespace qx {

namespace {

using T = TSettingType;

// A row of the table: the key's constant with its type and defaults.
TSettingDefault Row(TSettingKey key, TSettingType type, const char *def, const char *dialogDefault = nullptr)
{
    // The row keeps the pointers and copies no text, so the strings passed in must live as long as
    // the table, as string literals do. Defaults are given as text for each type, and the readers
    // convert them in the same way as stored values. A null dialogDefault means that the dialog
    // has no default of its own.
    return {key.Section, key.Name, type, def, dialogDefault};
}

// Colours below are $00BBGGRR values as signed decimal text:
// 0 black, 128 maroon, 8388608 navy, 8421504 grey, 12632256 silver,
// 12639424 light green, 15780518 light sky blue, 15793151 light cream,
// 16711680 blue, 16777215 white, -16777201 the system button-face colour.
const std::vector<TSettingDefault> Defaults = {
    // [Window]: main-window layout
    Row(keys::window::Left, T::Integer, "0"),
    Row(keys::window::Top, T::Integer, "0"),
    Row(keys::window::Width, T::Integer, "800"),
    Row(keys::window::Height, T::Integer, "580"),
    Row(keys::window::LeftWidth, T::Integer, "200"),
    Row(keys::window::MessageHeight, T::Integer, "150"),
    Row(keys::window::Maximized, T::Bool, "0"),
    Row(keys::window::Minimized, T::Bool, "0"),
    Row(keys::window::Sidebar, T::Bool, "1"),
    Row(keys::window::CodeMenuHeight, T::String, ""),
    Row(keys::window::OpenFiles, T::List, ""),
    // The explorer paths default to the desktop folder, which the readers pass.
    Row(keys::window::ExplPath1, T::String, ""),
    Row(keys::window::ExplPath2, T::String, ""),
    Row(keys::window::ExplPathLeft, T::String, ""),
    Row(keys::window::ExplPathRight, T::String, ""),
    Row(keys::window::ExplorerBarGroup1, T::Bool, "0"),
    Row(keys::window::ExplorerBarGroup2, T::Bool, "0"),
    Row(keys::window::ExplorerBarGroup3, T::Bool, "0"),
    Row(keys::window::ExplorerBarGroup4, T::Bool, "1"),

    // [Customize]: program-wide choices
    Row(keys::customize::LoadInTab, T::Bool, "1"),
    Row(keys::customize::Language, T::String, "eng.ini", ""),
    Row(keys::customize::Font, T::String, "Tahoma", "MS Sans Serif"),
    Row(keys::customize::FontSize, T::NumberText, "8"),
    Row(keys::customize::SystemFont, T::Bool, "1"),
    Row(keys::customize::MenuStyle, T::Integer, "2"),
    Row(keys::customize::SkinEnabled, T::Bool, "1"),
    Row(keys::customize::DontSkinCaption, T::Bool, "0"),
    Row(keys::customize::Skin, T::String, "Skin blue (default).skn", ".\\Skins\\Skin blue (default).skn"),
    Row(keys::customize::Localhost, T::Bool, "0"),
    Row(keys::customize::LocalhostPath, T::String, ""),
    Row(keys::customize::Browser1, T::String, ""),
    Row(keys::customize::Browser2, T::String, ""),
    Row(keys::customize::Browser3, T::String, ""),
    Row(keys::customize::Browser4, T::String, ""),
    Row(keys::customize::Browser4Name, T::String, ""),
    // The outside CSS editor: a program the user names; none by default.
    Row(keys::customize::CssEditor, T::String, ""),
    Row(keys::customize::RecentNr, T::Integer, "4"),
    Row(keys::customize::SaveDictionary, T::Bool, "1"),
    Row(keys::customize::Dictionary, T::String, ""),
    Row(keys::customize::ShowMessageTabs, T::Bool, "0"),
    Row(keys::customize::BlankAtStartup, T::Bool, "0"),
    Row(keys::customize::SaveMain, T::Bool, "1"),
    Row(keys::customize::DoNotShowStart, T::Bool, "0"),
    Row(keys::customize::DoNotShowPreview, T::Bool, "0"),
    Row(keys::customize::DoNotShowFirefoxPreview, T::Bool, "0"),
    Row(keys::customize::DoNotShowPublish, T::Bool, "0"),
    Row(keys::customize::ViewExp1, T::Bool, "1"),
    Row(keys::customize::ViewExp2, T::Bool, "1"),
    Row(keys::customize::ViewFavorites, T::Bool, "1"),
    Row(keys::customize::ViewFTP, T::Bool, "1"),
    Row(keys::customize::ViewUser, T::Bool, "1"),
    Row(keys::customize::ViewProject, T::Bool, "1"),
    Row(keys::customize::ViewQuickHtml, T::Bool, "1"),
    Row(keys::customize::ViewQuickCSS, T::Bool, "1"),
    Row(keys::customize::ViewQuickScript, T::Bool, "1"),
    Row(keys::customize::ViewQuickPHP, T::Bool, "1"),
    Row(keys::customize::ViewQuickXSLT, T::Bool, "1"),

    // [EditorMisc]: editor behaviour
    Row(keys::editorMisc::Wordwrap, T::Bool, "0"),
    Row(keys::editorMisc::Syscolors, T::Bool, "0"),
    Row(keys::editorMisc::Disdrag, T::Bool, "0"),
    Row(keys::editorMisc::Distance, T::Integer, "10"),
    Row(keys::editorMisc::RMargin, T::Integer, "80"),
    Row(keys::editorMisc::AllowFolding, T::Bool, "1"),
    Row(keys::editorMisc::HighlightLine, T::Bool, "1"),
    Row(keys::editorMisc::HighlightLineBorder, T::Bool, "1"),
    Row(keys::editorMisc::HighlightBraces, T::Bool, "1"),
    Row(keys::editorMisc::Indent, T::Bool, "1"),
    Row(keys::editorMisc::SmartTab, T::Bool, "0"),
    Row(keys::editorMisc::SmartBackspace, T::Bool, "1"),
    Row(keys::editorMisc::SmartPaste, T::Bool, "0"),
    Row(keys::editorMisc::ShowRuler, T::Bool, "0"),
    Row(keys::editorMisc::NotepadCursor, T::Bool, "0"),
    Row(keys::editorMisc::ReopenLastDoc, T::Bool, "0"),
    Row(keys::editorMisc::ResetUndo, T::Bool, "0"),
    Row(keys::editorMisc::DefaultExt, T::String, ".txt"),
    Row(keys::editorMisc::TabAsSpaces, T::Bool, "1"),
    Row(keys::editorMisc::PreserveTabs, T::Bool, "1"),
    Row(keys::editorMisc::ShowTabs, T::Bool, "0"),
    Row(keys::editorMisc::ShowLineBreak, T::Bool, "0"),
    Row(keys::editorMisc::WarnChange, T::Bool, "0"),
    Row(keys::editorMisc::AutoCompleteDelay, T::Integer, "2"),
    Row(keys::editorMisc::DefaultEncoding, T::Integer, "2"), // DefaultEncodingIndex: UTF-8 without mark
    Row(keys::editorMisc::Fold1, T::Bool, "0"),
    Row(keys::editorMisc::Fold2, T::Bool, "0"),
    Row(keys::editorMisc::Fold3, T::Bool, "0"),
    Row(keys::editorMisc::NoTabsWarning, T::Bool, "0"),

    // [AutoSave]
    Row(keys::autoSave::Enable, T::Bool, "0"),
    Row(keys::autoSave::Interval, T::NumberText, "10"),
    Row(keys::autoSave::OnlyActive, T::Bool, "1"),
    Row(keys::autoSave::PromptNew, T::Bool, "0"),
    Row(keys::autoSave::Reset, T::Bool, "0"),

    // [Text]: plain-text documents
    Row(keys::text::Font, T::String, "Courier New"),
    Row(keys::text::FontSize, T::NumberText, "10"),
    Row(keys::text::FontEx, T::NumberText, "2"),
    Row(keys::text::TabSize, T::NumberText, "4"),
    Row(keys::text::Color, T::Colour, "0"),
    Row(keys::text::BkColor, T::Colour, "16777215"),
    Row(keys::text::SelColor, T::Colour, "16777215"),
    Row(keys::text::SelBkColor, T::Colour, "8388608"),
    Row(keys::text::HypColor, T::Colour, "16711680"),
    Row(keys::text::HypBkColor, T::Colour, "16777215"),
    Row(keys::text::LineHighlightColor, T::Colour, "15793151"),

    // [Terminal]: ASCII documents
    Row(keys::terminal::Font, T::String, "Courier New"),
    Row(keys::terminal::FontSize, T::NumberText, "10"),
    Row(keys::terminal::FontEx, T::NumberText, "0"),
    Row(keys::terminal::TabSize, T::NumberText, "4"),
    Row(keys::terminal::Color, T::Colour, "16777215"),
    Row(keys::terminal::BkColor, T::Colour, "0"),
    Row(keys::terminal::SelColor, T::Colour, "8388608"),
    Row(keys::terminal::SelBkColor, T::Colour, "16777215"),
    Row(keys::terminal::HypColor, T::Colour, "16711680", "15780518"),
    Row(keys::terminal::HypBkColor, T::Colour, "0"),
    Row(keys::terminal::LineHighlightColor, T::Colour, "128"),

    // [Syntax General]: documents with a syntax
    Row(keys::syntaxGeneral::Font, T::String, "Courier New"),
    Row(keys::syntaxGeneral::FontSize, T::NumberText, "10"),
    Row(keys::syntaxGeneral::FontEx, T::NumberText, "2"),
    Row(keys::syntaxGeneral::TabSize, T::NumberText, "2"),

    // [Text Gutter]; LineType is 2 for documents with a syntax, which that reader passes.
    Row(keys::textGutter::Preset, T::Integer, "1"),
    Row(keys::textGutter::GutterBkColor, T::Colour, "-16777201"),
    Row(keys::textGutter::GutterColor, T::Colour, "0"),
    Row(keys::textGutter::Gradient, T::Bool, "1"),
    Row(keys::textGutter::LineColor, T::Colour, "8421504"),
    Row(keys::textGutter::LineType, T::Integer, "3"),
    Row(keys::textGutter::TextLines, T::Bool, "1", "0"),
    Row(keys::textGutter::TerminalLines, T::Bool, "1", "0"),
    Row(keys::textGutter::SyntaxLines, T::Bool, "0"),

    // [Hex General], [Hex Gutter]
    Row(keys::hexGeneral::Font, T::String, "Courier New"),
    Row(keys::hexGeneral::FontSize, T::NumberText, "10"),
    Row(keys::hexGeneral::BkColor, T::Colour, "16777215"),
    Row(keys::hexGeneral::Color1, T::Colour, "128", "16711680"),
    Row(keys::hexGeneral::Color2, T::Colour, "8388608"),
    Row(keys::hexGutter::Color, T::Colour, "0"),
    Row(keys::hexGutter::BkColor, T::Colour, "12639424"),
    Row(keys::hexGutter::SelColor, T::Colour, "12632256"),
    Row(keys::hexGutter::SelBkColor, T::Colour, "8421504"),

    // [Printing]
    Row(keys::printing::MarginLeft, T::Integer, "10"),
    Row(keys::printing::MarginTop, T::Integer, "10"),
    Row(keys::printing::MarginRight, T::Integer, "10"),
    Row(keys::printing::MarginBottom, T::Integer, "10"),
    Row(keys::printing::EnableHeader, T::Bool, "1"),
    Row(keys::printing::HeaderLine, T::Bool, "1"),
    Row(keys::printing::HeaderLeft, T::String, "$(FileName)"),
    Row(keys::printing::HeaderCenter, T::String, ""),
    Row(keys::printing::HeaderRight, T::String, "$(CurrDate)"),
    Row(keys::printing::EnableFooter, T::Bool, "1"),
    Row(keys::printing::FooterLine, T::Bool, "1"),
    Row(keys::printing::FooterLeft, T::String, ""),
    Row(keys::printing::FooterCenter, T::String, "$(PageNumber)"),
    Row(keys::printing::FooterRight, T::String, ""),
    Row(keys::printing::LineNumbers, T::Bool, "1"),

    // [Syntaxlist]
    Row(keys::syntaxList::List, T::List, ""),
    Row(keys::syntaxList::Count, T::Integer, "0"),

    // [ExtSearch]: the advanced find and replace dialog
    Row(keys::extSearch::Case, T::Bool, "0"),
    Row(keys::extSearch::MatchWord, T::Bool, "0"),
    Row(keys::extSearch::RegExp, T::Bool, "0"),
    Row(keys::extSearch::SkipTags, T::Bool, "0"),
    Row(keys::extSearch::Backup, T::Bool, "0"),
    Row(keys::extSearch::BackupSame, T::Bool, "0"),
    Row(keys::extSearch::BackupFolder, T::Bool, "0"),
    Row(keys::extSearch::Current, T::Bool, "1"),
    Row(keys::extSearch::Open, T::Bool, "0"),
    Row(keys::extSearch::Folder, T::Bool, "0"),
    Row(keys::extSearch::Project, T::Bool, "0"),
    Row(keys::extSearch::SubFolders, T::Bool, "0"),
    Row(keys::extSearch::Ext, T::String, "*.*"),
    Row(keys::extSearch::szFolder, T::String, ""),
};

// Builds the hash key of the index. Both parts are case-folded, so "[window] LEFT" finds the row
// of "[Window] Left"; the index and the lookup must both use this function for that to hold. The
// line break keeps the parts apart: without it, section "ab" with key "c" and section "a" with key
// "bc" would give the same text.
QString DefaultKey(const QString &section, const QString &key)
{
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

// The index is built on the first call and kept for the rest of the run. Its values point into
// Defaults, which stays valid because that vector is const and cannot reallocate. The first call
// must not come from a static initialiser in another source file, which may run before Defaults
// has been filled.
const QHash<QString, const TSettingDefault *> &DefaultIndex()
{
    static const QHash<QString, const TSettingDefault *> index = [] {
        QHash<QString, const TSettingDefault *> h;
        // insert() replaces an existing entry, so if two rows had the same section and key apart
        // from case, the later row would be the one found.
        for (const TSettingDefault &d : Defaults)
            h.insert(DefaultKey(QString::fromLatin1(d.Section), QString::fromLatin1(d.Key)), &d);
        return h;
    }();
    return index;
}

// An unlisted key gives an empty text rather than an error, and the number readers below turn that
// into 0 with value_or(0). The table's texts are taken as Latin-1, so a default with characters
// outside that set would need another conversion.
QString DefaultText(const QString &section, const QString &key)
{
    const TSettingDefault *d = FindSettingDefault(section, key);
    return d ? QString::fromLatin1(d->Default) : QString();
}

} // namespace

const std::vector<TSettingDefault> &SettingDefaults()
{
    return Defaults;
}

const TSettingDefault *FindSettingDefault(const QString &section, const QString &key)
{
    // The caller gets a pointer into the table itself, so it must not delete it and may keep it
    // while the program runs.
    return DefaultIndex().value(DefaultKey(section, key), nullptr);
}

QString ColourToText(quint32 colour)
{
    // The cast to a signed type gives system colours their negative form: $FF00000F becomes
    // -16777201, while white, $00FFFFFF, stays 16777215.
    return QString::number(static_cast<qint32>(colour));
}

// The reverse of ColourToText. The text is read as a signed number and the cast restores the same
// 32 bits, so "-16777201" gives $FF00000F again. Text that does not convert gives nullopt and not
// 0, because 0 is a valid colour, black.
std::optional<quint32> TextToColour(const QString &text)
{
    const std::optional<int> value = platform::StrToIntStrict(text);
    if (!value)
        return std::nullopt;
    return static_cast<quint32>(*value);
}

namespace {

// Ties a system colour index to a fixed colour and, where there is a counterpart, to a role in the
// application palette. ColourToQColor searches the rows by Index, so their order does not matter
// and the numbers may have gaps.
struct TSystemColour
{
    int Index;
    // Written as 0xRRGGBB, the opposite byte order to the settings' $00BBGGRR values: in 0x99B4D1
    // the red part is $99.
    QRgb Classic;
    QPalette::ColorRole Role; // NoRole: the classic value is used always
};

// System colour indices with their classic values and the palette role that
// plays the same part here.
constexpr TSystemColour SystemColours[] = {
    {0, 0xC8C8C8, QPalette::NoRole},          // scroll bar
    {1, 0x000000, QPalette::NoRole},          // desktop
    {2, 0x99B4D1, QPalette::NoRole},          // active caption
    {3, 0xBFCDDB, QPalette::NoRole},          // inactive caption
    {4, 0xF0F0F0, QPalette::Window},          // menu
    {5, 0xFFFFFF, QPalette::Base},            // window
    {6, 0x646464, QPalette::NoRole},          // window frame
    {7, 0x000000, QPalette::WindowText},      // menu text
    {8, 0x000000, QPalette::Text},            // window text
    {9, 0x000000, QPalette::NoRole},          // caption text
    {10, 0xB4B4B4, QPalette::NoRole},         // active border
    {11, 0xF4F7FC, QPalette::NoRole},         // inactive border
    {12, 0xABABAB, QPalette::NoRole},         // application workspace
    {13, 0x3399FF, QPalette::Highlight},      // highlight
    {14, 0xFFFFFF, QPalette::HighlightedText},// highlighted text
    {15, 0xF0F0F0, QPalette::Button},         // button face
    {16, 0xA0A0A0, QPalette::Dark},           // button shadow
    {17, 0x6D6D6D, QPalette::PlaceholderText},// grey text
    {18, 0x000000, QPalette::ButtonText},     // button text
    {19, 0x434E54, QPalette::NoRole},         // inactive caption text
    {20, 0xFFFFFF, QPalette::Light},          // button highlight
    {21, 0x696969, QPalette::Shadow},         // 3D dark shadow
    {22, 0xE3E3E3, QPalette::Midlight},       // 3D light
    {23, 0x000000, QPalette::ToolTipText},    // info text
    {24, 0xFFFFE1, QPalette::ToolTipBase},    // info background
    {26, 0x0066CC, QPalette::Link},           // hot light
    {27, 0xB9D1EA, QPalette::NoRole},         // gradient active caption
    {28, 0xD7E4F2, QPalette::NoRole},         // gradient inactive caption
    {29, 0x3399FF, QPalette::Highlight},      // menu highlight
    {30, 0xF0F0F0, QPalette::Window},         // menu bar
};

} // namespace

QColor ColourToQColor(quint32 colour)
{
    // Only a top byte of exactly $FF selects a system colour. With another value there, the top
    // byte is ignored and the lower three are read as a plain colour.
    if ((colour >> 24) == 0xFF) {
        const int index = int(colour & 0xFF);
        for (const TSystemColour &s : SystemColours) {
            if (s.Index != index)
                continue;
            // The palette belongs to QGuiApplication. With a plain QCoreApplication, or before an
            // application object exists, the cast gives null and the classic colour is used
            // instead. $FF00000F has index 15, so it gives the palette's Button colour in a
            // running GUI and 0xF0F0F0 without one. The Active group is named so that the result
            // does not depend on which window has the focus.
            if (s.Role != QPalette::NoRole && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
                return QGuiApplication::palette().color(QPalette::Active, s.Role);
            // The classic values have no alpha byte; fromRgb() ignores alpha and makes the colour
            // opaque.
            return QColor::fromRgb(s.Classic);
        }
        // Reached when no row has the index, for instance 25, which the table leaves out.
        return QColor(Qt::black);
    }
    // Red comes from the low byte. For example 15780518 is $00F0CAA6, which gives red 166, green
    // 202 and blue 240.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Packs red into the low byte, so QColor(166, 202, 240) gives 15780518. The top byte is 0 in the
// result, so a system colour taken through ColourToQColor and back becomes a fixed colour and no
// longer follows the palette. Code that wants to keep the system colour must keep the original
// number.
quint32 QColorToColour(const QColor &colour)
{
    // Colours held in another model, such as HSV, are converted to RGB before their channels are
    // read.
    const QColor rgb = colour.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

std::optional<double> StrToFloatAnySeparator(const QString &text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The folder must not be empty, since the result would then be a path at the root of the file
// system.
QString SettingsFilePath(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/Scrivo.ini");
}

TSettingsIni::TSettingsIni(const QString &fileName)
{
    // A failed load does not stop the construction. The message is kept for LoadError(), and the
    // object can be used with default values.
    FLoadError = FIni.Load(fileName);
}

QString TSettingsIni::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return FIni.ReadString(section, key, def);
}

int TSettingsIni::ReadInteger(const QString &section, const QString &key, int def) const
{
    return FIni.ReadInteger(section, key, def);
}

bool TSettingsIni::ReadBool(const QString &section, const QString &key, bool def) const
{
    return FIni.ReadBool(section, key, def);
}

quint32 TSettingsIni::ReadColour(const QString &section, const QString &key, quint32 def) const
{
    // The ini object knows only signed integers, so the default goes in as qint32 and the result
    // comes back as quint32. Both casts keep the 32 bits, so a default of $FF00000F comes back
    // unchanged.
    return static_cast<quint32>(FIni.ReadInteger(section, key, static_cast<qint32>(def)));
}

// Unlike the other readers, this one has no overload with a caller's default; the fallback is the
// table's text, split in the same way as a stored list.
QStringList TSettingsIni::ReadList(const QString &section, const QString &key) const
{
    const QString text = FIni.ReadString(section, key, DefaultText(section, key));
    // Splitting an empty text would give a list with one empty string, so it is handled first and
    // gives a list without items.
    if (text.isEmpty())
        return {};
    // Empty parts between separators are kept, so "a||b" gives three items and positions in the
    // list do not shift.
    return text.split(u'|');
}

int TSettingsIni::ReadNumberText(const QString &section, const QString &key, const QString &def) const
{
    // Text that is no number falls back to the default instead of stopping
    // whatever was applying the settings.
    if (auto value = platform::StrToIntStrict(FIni.ReadString(section, key, def)))
        return *value;
    // Reached when the stored text could not be converted. With "big" stored and "10" as the
    // default the result is 10; if the default is no number either, it is 0.
    return platform::StrToIntStrict(def).value_or(0);
}

QString TSettingsIni::ReadString(const QString &section, const QString &key) const
{
    // The third argument selects the overload that takes a default. Without it this method would
    // call itself without end.
    return ReadString(section, key, DefaultText(section, key));
}

int TSettingsIni::ReadInteger(const QString &section, const QString &key) const
{
    // The table holds defaults as text, so the default is converted before the read. For
    // [Customize] RecentNr the text "4" becomes 4, which is returned when the key is not stored.
    return ReadInteger(section, key, platform::StrToIntStrict(DefaultText(section, key)).value_or(0));
}

bool TSettingsIni::ReadBool(const QString &section, const QString &key) const
{
    // Goes through ReadInteger because the table writes true and false as "1" and "0", and that
    // method already converts such a default. The overload with a caller's default would need a
    // bool first.
    return ReadInteger(section, key) != 0;
}

quint32 TSettingsIni::ReadColour(const QString &section, const QString &key) const
{
    // Colour defaults are signed decimals in the table, so the integer reader handles both them
    // and stored values. The gutter's background default "-16777201" is read as a negative int and
    // becomes $FF00000F here.
    return static_cast<quint32>(ReadInteger(section, key));
}

int TSettingsIni::ReadNumberText(const QString &section, const QString &key) const
{
    // The default is passed on as text and not as a number, since the overload converts it itself
    // if the stored text fails.
    return ReadNumberText(section, key, DefaultText(section, key));
}

void TSettingsIni::WriteString(const QString &section, const QString &key, const QString &value)
{
    FIni.WriteString(section, key, value);
}

void TSettingsIni::WriteInteger(const QString &section, const QString &key, int value)
{
    FIni.WriteInteger(section, key, value);
}

void TSettingsIni::WriteBool(const QString &section, const QString &key, bool value)
{
    FIni.WriteBool(section, key, value);
}

void TSettingsIni::WriteColour(const QString &section, const QString &key, quint32 value)
{
    // Stored in signed form because ReadColour reads the value back through an int. The unsigned
    // form of $FF00000F, 4278190095, would not fit into one.
    FIni.WriteString(section, key, ColourToText(value));
}

// Joins the items for ReadList to split again. The separator is not escaped, so items must not
// contain "|": "a|b" would come back as two items. A list holding a single empty string is stored
// as an empty text and comes back without items.
void TSettingsIni::WriteList(const QString &section, const QString &key, const QStringList &items)
{
    FIni.WriteString(section, key, items.join(u'|'));
}

void TSettingsIni::DeleteKey(const QString &section, const QString &key)
{
    // Once the key is gone, readers fall back to their default again, which differs from storing
    // an empty text.
    FIni.DeleteKey(section, key);
}

void TSettingsIni::EraseSection(const QString &section)
{
    FIni.EraseSection(section);
}

bool TSettingsIni::SectionExists(const QString &section) const
{
    return FIni.SectionExists(section);
}

bool TSettingsIni::ValueExists(const QString &section, const QString &key) const
{
    // Asks the memory image alone, without the default table. Callers can thus tell a stored value
    // from a default that happens to be equal.
    return FIni.ValueExists(section, key);
}

QStringList TSettingsIni::ReadSections() const
{
    return FIni.ReadSections();
}

QStringList TSettingsIni::ReadSection(const QString &section) const
{
    return FIni.ReadSection(section);
}

// Saves the memory image, creating the folder first because the file is written into it. An object
// without a file name has no folder to create, so that step is skipped. mkpath() also succeeds
// when the folder is already there, so the step can run before each save.
QString TSettingsIni::UpdateFile()
{
    // The data folder may not exist yet on a first run that could not seed it.
    if (!FIni.FileName().isEmpty())
        QDir().mkpath(QFileInfo(FIni.FileName()).absolutePath());
    return FIni.UpdateFile();
}

void TSettingsIni::Reload()
{
    // Writes that were not saved with UpdateFile() are lost here. The load message is replaced as
    // well, so LoadError() describes the latest load and not the first one.
    FLoadError = FIni.Load(FIni.FileName());
}

QString TSettingsIni::InstallValue(const QString &key, const QString &shippedDefaults) const
{
    const QString own = FIni.ReadString(QLatin1String(install::Section), key, {});
    // An empty value counts as not set, so a key that is present without a value in the user's
    // settings still falls through to the shipped file.
    if (!own.isEmpty())
        return own;
    QString path = shippedDefaults;
    if (path.isEmpty()) {
        const QString shipped = platform::ShippedDataFolder();
        // Without a shipped data folder there is no second place to look. Leaving here also avoids
        // building a path from an empty folder name.
        if (shipped.isEmpty())
            return {};
        path = SettingsFilePath(shipped);
    }
    // When the settings file is itself the shipped one, its value was already found empty above,
    // so reading it again would bring nothing new. Absolute paths are compared so that a relative
    // and an absolute spelling of the same file match.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(FIni.FileName()).absoluteFilePath())
        return {};
    // A temporary ini object serves this one lookup. The shipped value is returned without being
    // copied into the settings, so a later UpdateFile() does not write it into the user's file,
    // and a changed shipped value can still take effect.
    return platform::TMemIniFile(path).ReadString(QLatin1String(install::Section), key, {});
}

} // namespace qx
