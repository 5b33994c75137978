#pragma once

#include "platform/IniFile.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qx {

// How a key's value is written in Scrivo.ini.
enum class TSettingType {
    String,
    Integer,
    Bool,       // "1" / "0"; read as an integer, any non-zero value is true
    Colour,     // signed decimal of $00BBGGRR, system colours $FF0000nn
    List,       // strings joined by "|"
    NumberText, // a number stored and read as text
};

// One key of a fixed section of Scrivo.ini with its default. Where the options
// dialog passes a different default, DialogDefault holds it (else nullptr).
// Defaults are the text a reader would find in the file ("1" for true,
// "-16777201" for the button-face colour).
struct TSettingDefault
{
    const char *Section;
    const char *Key;
    TSettingType Type;
    const char *Default;
    const char *DialogDefault = nullptr;
};

// Every key of the fixed sections, in the file's order of sections.
// The per-syntax sections and [FileExt] have variable key names and are not listed.
const std::vector<TSettingDefault> &SettingDefaults();
// The entry for `section`/`key` (compared without regard to case), or nullptr.
const TSettingDefault *FindSettingDefault(const QString &section, const QString &key);

// Installation configuration kept in the settings (never in code): the values
// ship in data/Scrivo.ini, section [Installation].
namespace install {
inline constexpr char Section[] = "Installation";
inline constexpr char UpdateServer[] = "UpdateServer";       // host of the update check
inline constexpr char SupportAddress[] = "SupportAddress";   // mail address of the report mail
inline constexpr char WebPage[] = "WebPage";                 // the About box's web link
inline constexpr char ProfilePassPhrase[] = "ProfilePassPhrase"; // key of stored FTP passwords
} // namespace install

// Colour values as the settings hold them: the 32-bit value as a signed decimal.
QString ColourToText(quint32 colour);
std::optional<quint32> TextToColour(const QString &text);

// The one conversion between the settings' colour values and QColor. Plain
// colours are $00BBGGRR (red in the low byte); a value with $FF in the top
// byte names a system colour by its index in the low byte ($FF00000F is the
// button face), taken from the application palette where one exists, else
// from the classic system colours. Unknown system indices give black.
QColor ColourToQColor(quint32 colour);
// A QColor as a plain $00BBGGRR value (alpha dropped).
quint32 QColorToColour(const QColor &colour);

// Floating-point value of a text whatever its decimal separator ("0,3" and
// "0.3" both read as 0.3); nullopt for text that is no number.
std::optional<double> StrToFloatAnySeparator(const QString &text);

// The settings object over Scrivo.ini. Reads and writes go to memory; only
// UpdateFile() writes the file. Readers that pass no default get the key's
// entry of SettingDefaults() (the program's default, not the dialog's).
// A value that is no number never throws: it reads as the default.
class TSettingsIni
{
public:
    // An object not tied to a file (tests, or before the data folder is known).
    TSettingsIni() = default;
    // Loads `fileName`. A missing, unreadable, oversized or garbled file gives
    // default values; LoadError() says why when the file could not be read.
    explicit TSettingsIni(const QString &fileName);

    QString FileName() const { return FIni.FileName(); }
    QString LoadError() const { return FLoadError; }

    // With the caller's default.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    quint32 ReadColour(const QString &section, const QString &key, quint32 def) const;
    QStringList ReadList(const QString &section, const QString &key) const;
    // A number-as-text key: the text converted to an integer; text that is no
    // number gives `def` converted the same way (and 0 if that fails too).
    int ReadNumberText(const QString &section, const QString &key, const QString &def) const;

    // With the default from SettingDefaults() (empty / 0 / false for a key
    // that is not listed).
    QString ReadString(const QString &section, const QString &key) const;
    int ReadInteger(const QString &section, const QString &key) const;
    bool ReadBool(const QString &section, const QString &key) const;
    quint32 ReadColour(const QString &section, const QString &key) const;
    int ReadNumberText(const QString &section, const QString &key) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteColour(const QString &section, const QString &key, quint32 value);
    void WriteList(const QString &section, const QString &key, const QStringList &items);

    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;

    // Writes the memory image to the file beside the old one and renames it.
    // Returns an empty string, or the message to show (memory stays as it is).
    QString UpdateFile();

    // Drops the memory image and reads the file again.
    void Reload();
    // A copy of the memory image, and putting one back: the options dialog's
    // Cancel restores what it found instead of re-reading the file, so values
    // other code wrote meanwhile are kept.
    platform::TMemIniFile Snapshot() const { return FIni; }
    void Restore(const platform::TMemIniFile &snapshot) { FIni = snapshot; }

    // An installation value (install:: keys): the settings' own value, else
    // the one in the shipped defaults file `shippedDefaults` (data/Scrivo.ini;
    // when empty, ShippedDataFolder() + "/Scrivo.ini"). Empty when neither has it.
    QString InstallValue(const QString &key, const QString &shippedDefaults = {}) const;

    platform::TMemIniFile &Ini() { return FIni; }
    const platform::TMemIniFile &Ini() const { return FIni; }

private:
    platform::TMemIniFile FIni;
    QString FLoadError;
};

// Path of the settings file in a data folder: dataFolder + "/Scrivo.ini".
QString SettingsFilePath(const QString &dataFolder);

} // namespace qx
