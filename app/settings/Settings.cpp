#include "app/settings/Settings.h"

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

// Colours below are $00BBGGRR values as signed decimal text:
// 0 black, 128 maroon, 8388608 navy, 8421504 grey, 12632256 silver,
// 12639424 light green, 15780518 light sky blue, 15793151 light cream,
// 16711680 blue, 16777215 white, -16777201 the system button-face colour.
const std::vector<TSettingDefault> Defaults = {
    // [Window]: main-window layout
    {"Window", "Left", T::Integer, "0"},
    {"Window", "Top", T::Integer, "0"},
    {"Window", "Width", T::Integer, "800"},
    {"Window", "Height", T::Integer, "580"},
    {"Window", "LeftWidth", T::Integer, "200"},
    {"Window", "MessageHeight", T::Integer, "150"},
    {"Window", "Maximized", T::Bool, "0"},
    {"Window", "Minimized", T::Bool, "0"},
    {"Window", "Sidebar", T::Bool, "1"},
    {"Window", "CodeMenuHeight", T::String, ""},
    {"Window", "OpenFiles", T::List, ""},
    // The explorer paths default to the desktop folder, which the readers pass.
    {"Window", "ExplPath1", T::String, ""},
    {"Window", "ExplPath2", T::String, ""},
    {"Window", "ExplPathLeft", T::String, ""},
    {"Window", "ExplPathRight", T::String, ""},
    {"Window", "ExplorerBarGroup1", T::Bool, "0"},
    {"Window", "ExplorerBarGroup2", T::Bool, "0"},
    {"Window", "ExplorerBarGroup3", T::Bool, "0"},
    {"Window", "ExplorerBarGroup4", T::Bool, "1"},

    // [Customize]: program-wide choices
    {"Customize", "LoadInTab", T::Bool, "1"},
    {"Customize", "Language", T::String, "eng.ini", ""},
    {"Customize", "Font", T::String, "Tahoma", "MS Sans Serif"},
    {"Customize", "FontSize", T::NumberText, "8"},
    {"Customize", "SystemFont", T::Bool, "1"},
    {"Customize", "MenuStyle", T::Integer, "2"},
    {"Customize", "SkinEnabled", T::Bool, "1"},
    {"Customize", "DontSkinCaption", T::Bool, "0"},
    {"Customize", "Skin", T::String, "Skin blue (default).skn", ".\\Skins\\Skin blue (default).skn"},
    {"Customize", "Localhost", T::Bool, "0"},
    {"Customize", "LocalhostPath", T::String, ""},
    {"Customize", "Browser1", T::String, ""},
    {"Customize", "Browser2", T::String, ""},
    {"Customize", "Browser3", T::String, ""},
    {"Customize", "Browser4", T::String, ""},
    {"Customize", "Browser4Name", T::String, ""},
    // The outside CSS editor: a program the user names; none by default.
    {"Customize", "CssEditor", T::String, ""},
    {"Customize", "RecentNr", T::Integer, "4"},
    {"Customize", "SaveDictionary", T::Bool, "1"},
    {"Customize", "Dictionary", T::String, ""},
    {"Customize", "ShowMessageTabs", T::Bool, "0"},
    {"Customize", "BlankAtStartup", T::Bool, "0"},
    {"Customize", "SaveMain", T::Bool, "1"},
    {"Customize", "DoNotShowStart", T::Bool, "0"},
    {"Customize", "DoNotShowPreview", T::Bool, "0"},
    {"Customize", "DoNotShowFirefoxPreview", T::Bool, "0"},
    {"Customize", "DoNotShowPublish", T::Bool, "0"},
    {"Customize", "ViewExp1", T::Bool, "1"},
    {"Customize", "ViewExp2", T::Bool, "1"},
    {"Customize", "ViewFavorites", T::Bool, "1"},
    {"Customize", "ViewFTP", T::Bool, "1"},
    {"Customize", "ViewUser", T::Bool, "1"},
    {"Customize", "ViewProject", T::Bool, "1"},
    {"Customize", "ViewQuickHtml", T::Bool, "1"},
    {"Customize", "ViewQuickCSS", T::Bool, "1"},
    {"Customize", "ViewQuickScript", T::Bool, "1"},
    {"Customize", "ViewQuickPHP", T::Bool, "1"},
    {"Customize", "ViewQuickXSLT", T::Bool, "1"},

    // [EditorMisc]: editor behaviour
    {"EditorMisc", "Wordwrap", T::Bool, "0"},
    {"EditorMisc", "Syscolors", T::Bool, "0"},
    {"EditorMisc", "Disdrag", T::Bool, "0"},
    {"EditorMisc", "Distance", T::Integer, "10"},
    {"EditorMisc", "RMargin", T::Integer, "80"},
    {"EditorMisc", "AllowFolding", T::Bool, "1"},
    {"EditorMisc", "HighlightLine", T::Bool, "1"},
    {"EditorMisc", "HighlightLineBorder", T::Bool, "1"},
    {"EditorMisc", "HighlightBraces", T::Bool, "1"},
    {"EditorMisc", "Indent", T::Bool, "1"},
    {"EditorMisc", "SmartTab", T::Bool, "0"},
    {"EditorMisc", "SmartBackspace", T::Bool, "1"},
    {"EditorMisc", "SmartPaste", T::Bool, "0"},
    {"EditorMisc", "ShowRuler", T::Bool, "0"},
    {"EditorMisc", "NotepadCursor", T::Bool, "0"},
    {"EditorMisc", "ReopenLastDoc", T::Bool, "0"},
    {"EditorMisc", "ResetUndo", T::Bool, "0"},
    {"EditorMisc", "DefaultExt", T::String, ".txt"},
    {"EditorMisc", "TabAsSpaces", T::Bool, "1"},
    {"EditorMisc", "PreserveTabs", T::Bool, "1"},
    {"EditorMisc", "ShowTabs", T::Bool, "0"},
    {"EditorMisc", "ShowLineBreak", T::Bool, "0"},
    {"EditorMisc", "WarnChange", T::Bool, "0"},
    {"EditorMisc", "AutoCompleteDelay", T::Integer, "2"},
    {"EditorMisc", "DefaultEncoding", T::Integer, "2"}, // DefaultEncodingIndex: UTF-8 without mark
    {"EditorMisc", "Fold1", T::Bool, "0"},
    {"EditorMisc", "Fold2", T::Bool, "0"},
    {"EditorMisc", "Fold3", T::Bool, "0"},
    {"EditorMisc", "NoTabsWarning", T::Bool, "0"},

    // [AutoSave]
    {"AutoSave", "Enable", T::Bool, "0"},
    {"AutoSave", "Interval", T::NumberText, "10"},
    {"AutoSave", "OnlyActive", T::Bool, "1"},
    {"AutoSave", "PromptNew", T::Bool, "0"},
    {"AutoSave", "Reset", T::Bool, "0"},

    // [Text]: plain-text documents
    {"Text", "Font", T::String, "Courier New"},
    {"Text", "FontSize", T::NumberText, "10"},
    {"Text", "FontEx", T::NumberText, "2"},
    {"Text", "TabSize", T::NumberText, "4"},
    {"Text", "Color", T::Colour, "0"},
    {"Text", "BkColor", T::Colour, "16777215"},
    {"Text", "SelColor", T::Colour, "16777215"},
    {"Text", "SelBkColor", T::Colour, "8388608"},
    {"Text", "HypColor", T::Colour, "16711680"},
    {"Text", "HypBkColor", T::Colour, "16777215"},
    {"Text", "LineHighlightColor", T::Colour, "15793151"},

    // [Terminal]: ASCII documents
    {"Terminal", "Font", T::String, "Courier New"},
    {"Terminal", "FontSize", T::NumberText, "10"},
    {"Terminal", "FontEx", T::NumberText, "0"},
    {"Terminal", "TabSize", T::NumberText, "4"},
    {"Terminal", "Color", T::Colour, "16777215"},
    {"Terminal", "BkColor", T::Colour, "0"},
    {"Terminal", "SelColor", T::Colour, "8388608"},
    {"Terminal", "SelBkColor", T::Colour, "16777215"},
    {"Terminal", "HypColor", T::Colour, "16711680", "15780518"},
    {"Terminal", "HypBkColor", T::Colour, "0"},
    {"Terminal", "LineHighlightColor", T::Colour, "128"},

    // [Syntax General]: documents with a syntax
    {"Syntax General", "Font", T::String, "Courier New"},
    {"Syntax General", "FontSize", T::NumberText, "10"},
    {"Syntax General", "FontEx", T::NumberText, "2"},
    {"Syntax General", "TabSize", T::NumberText, "2"},

    // [Text Gutter]; LineType is 2 for documents with a syntax, which that reader passes.
    {"Text Gutter", "Preset", T::Integer, "1"},
    {"Text Gutter", "GutterBkColor", T::Colour, "-16777201"},
    {"Text Gutter", "GutterColor", T::Colour, "0"},
    {"Text Gutter", "Gradient", T::Bool, "1"},
    {"Text Gutter", "LineColor", T::Colour, "8421504"},
    {"Text Gutter", "LineType", T::Integer, "3"},
    {"Text Gutter", "TextLines", T::Bool, "1", "0"},
    {"Text Gutter", "TerminalLines", T::Bool, "1", "0"},
    {"Text Gutter", "SyntaxLines", T::Bool, "0"},

    // [Hex General], [Hex Gutter]
    {"Hex General", "Font", T::String, "Courier New"},
    {"Hex General", "FontSize", T::NumberText, "10"},
    {"Hex General", "BkColor", T::Colour, "16777215"},
    {"Hex General", "Color1", T::Colour, "128", "16711680"},
    {"Hex General", "Color2", T::Colour, "8388608"},
    {"Hex Gutter", "Color", T::Colour, "0"},
    {"Hex Gutter", "BkColor", T::Colour, "12639424"},
    {"Hex Gutter", "SelColor", T::Colour, "12632256"},
    {"Hex Gutter", "SelBkColor", T::Colour, "8421504"},

    // [Printing]
    {"Printing", "MarginLeft", T::Integer, "10"},
    {"Printing", "MarginTop", T::Integer, "10"},
    {"Printing", "MarginRight", T::Integer, "10"},
    {"Printing", "MarginBottom", T::Integer, "10"},
    {"Printing", "EnableHeader", T::Bool, "1"},
    {"Printing", "HeaderLine", T::Bool, "1"},
    {"Printing", "HeaderLeft", T::String, "$(FileName)"},
    {"Printing", "HeaderCenter", T::String, ""},
    {"Printing", "HeaderRight", T::String, "$(CurrDate)"},
    {"Printing", "EnableFooter", T::Bool, "1"},
    {"Printing", "FooterLine", T::Bool, "1"},
    {"Printing", "FooterLeft", T::String, ""},
    {"Printing", "FooterCenter", T::String, "$(PageNumber)"},
    {"Printing", "FooterRight", T::String, ""},
    {"Printing", "LineNumbers", T::Bool, "1"},

    // [Syntaxlist]
    {"Syntaxlist", "List", T::List, ""},
    {"Syntaxlist", "Count", T::Integer, "0"},

    // [ExtSearch]: the advanced find and replace dialog
    {"ExtSearch", "Case", T::Bool, "0"},
    {"ExtSearch", "MatchWord", T::Bool, "0"},
    {"ExtSearch", "RegExp", T::Bool, "0"},
    {"ExtSearch", "SkipTags", T::Bool, "0"},
    {"ExtSearch", "Backup", T::Bool, "0"},
    {"ExtSearch", "BackupSame", T::Bool, "0"},
    {"ExtSearch", "BackupFolder", T::Bool, "0"},
    {"ExtSearch", "Current", T::Bool, "1"},
    {"ExtSearch", "Open", T::Bool, "0"},
    {"ExtSearch", "Folder", T::Bool, "0"},
    {"ExtSearch", "Project", T::Bool, "0"},
    {"ExtSearch", "SubFolders", T::Bool, "0"},
    {"ExtSearch", "Ext", T::String, "*.*"},
    {"ExtSearch", "szFolder", T::String, ""},
};

QString DefaultKey(const QString &section, const QString &key)
{
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

const QHash<QString, const TSettingDefault *> &DefaultIndex()
{
    static const QHash<QString, const TSettingDefault *> index = [] {
        QHash<QString, const TSettingDefault *> h;
        for (const TSettingDefault &d : Defaults)
            h.insert(DefaultKey(QString::fromLatin1(d.Section), QString::fromLatin1(d.Key)), &d);
        return h;
    }();
    return index;
}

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
    return DefaultIndex().value(DefaultKey(section, key), nullptr);
}

QString ColourToText(quint32 colour)
{
    return QString::number(static_cast<qint32>(colour));
}

std::optional<quint32> TextToColour(const QString &text)
{
    const std::optional<int> value = platform::StrToIntStrict(text);
    if (!value)
        return std::nullopt;
    return static_cast<quint32>(*value);
}

namespace {

struct TSystemColour
{
    int Index;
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
    if ((colour >> 24) == 0xFF) {
        const int index = int(colour & 0xFF);
        for (const TSystemColour &s : SystemColours) {
            if (s.Index != index)
                continue;
            if (s.Role != QPalette::NoRole && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
                return QGuiApplication::palette().color(QPalette::Active, s.Role);
            return QColor::fromRgb(s.Classic);
        }
        return QColor(Qt::black);
    }
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

quint32 QColorToColour(const QColor &colour)
{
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

QString SettingsFilePath(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/Scrivo.ini");
}

TSettingsIni::TSettingsIni(const QString &fileName)
{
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
    return static_cast<quint32>(FIni.ReadInteger(section, key, static_cast<qint32>(def)));
}

QStringList TSettingsIni::ReadList(const QString &section, const QString &key) const
{
    const QString text = FIni.ReadString(section, key, DefaultText(section, key));
    if (text.isEmpty())
        return {};
    return text.split(u'|');
}

int TSettingsIni::ReadNumberText(const QString &section, const QString &key, const QString &def) const
{
    // Text that is no number falls back to the default instead of stopping
    // whatever was applying the settings.
    if (auto value = platform::StrToIntStrict(FIni.ReadString(section, key, def)))
        return *value;
    return platform::StrToIntStrict(def).value_or(0);
}

QString TSettingsIni::ReadString(const QString &section, const QString &key) const
{
    return ReadString(section, key, DefaultText(section, key));
}

int TSettingsIni::ReadInteger(const QString &section, const QString &key) const
{
    return ReadInteger(section, key, platform::StrToIntStrict(DefaultText(section, key)).value_or(0));
}

bool TSettingsIni::ReadBool(const QString &section, const QString &key) const
{
    return ReadInteger(section, key) != 0;
}

quint32 TSettingsIni::ReadColour(const QString &section, const QString &key) const
{
    return static_cast<quint32>(ReadInteger(section, key));
}

int TSettingsIni::ReadNumberText(const QString &section, const QString &key) const
{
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
    FIni.WriteString(section, key, ColourToText(value));
}

void TSettingsIni::WriteList(const QString &section, const QString &key, const QStringList &items)
{
    FIni.WriteString(section, key, items.join(u'|'));
}

void TSettingsIni::DeleteKey(const QString &section, const QString &key)
{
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

QString TSettingsIni::UpdateFile()
{
    // The data folder may not exist yet on a first run that could not seed it.
    if (!FIni.FileName().isEmpty())
        QDir().mkpath(QFileInfo(FIni.FileName()).absolutePath());
    return FIni.UpdateFile();
}

void TSettingsIni::Reload()
{
    FLoadError = FIni.Load(FIni.FileName());
}

QString TSettingsIni::InstallValue(const QString &key, const QString &shippedDefaults) const
{
    const QString own = FIni.ReadString(QLatin1String(install::Section), key, {});
    if (!own.isEmpty())
        return own;
    QString path = shippedDefaults;
    if (path.isEmpty()) {
        const QString shipped = platform::ShippedDataFolder();
        if (shipped.isEmpty())
            return {};
        path = SettingsFilePath(shipped);
    }
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(FIni.FileName()).absoluteFilePath())
        return {};
    return platform::TMemIniFile(path).ReadString(QLatin1String(install::Section), key, {});
}

} // namespace qx
