#pragma once

#include "platform/IniFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace qx {

// The language object's class: the in-memory INI file, nothing added.
class TMemIniFileW : public platform::TMemIniFile
{
public:
    using platform::TMemIniFile::TMemIniFile;
};

// The process's language object. Created empty; loaded by LoadLanguageFile().
TMemIniFileW &LangIni();

// Decodes UTF-8 up to the first malformed or truncated sequence and keeps
// what came before it; code points above U+FFFF become surrogate pairs.
QString DecodeUtf8Prefix(const QByteArray &bytes);

// Text lookup: the value of `key` in `section`, decoded as UTF-8 (cut at the
// first bad sequence). A missing key, or a key with an empty value, gives
// `def`. Keys are looked up exactly as written ("011" is not "11"); section
// and key names compare without regard to case. Never fails.
QString LangText(const TMemIniFileW &ini, const QString &section, const QString &key,
                 const QString &def = {});
// The same with the lookup's result: true when the text came from the file.
bool LangText(const TMemIniFileW &ini, const QString &section, const QString &key,
              const QString &def, QString &text);
// LangText on LangIni().
QString LangText(const QString &section, const QString &key, const QString &def = {});

// The folder of the language files in a data folder: dataFolder + "/Language".
QString LanguageFolder(const QString &dataFolder);

enum class TLanguageLoad {
    Unchanged, // the same name as last time: nothing done
    Missing,   // no such file: the name is remembered, the texts stay
    Loaded,    // `ini` now holds the file
    Unreadable, // the file exists but could not be read: as Missing, `error` says why
};

// The file part of TMainForm.LoadLanguage: `name` is [Customize] Language;
// `languageFile` is FLanguageFile (the name last asked for). When `name`
// differs from it (exact comparison) it is remembered; when the file exists
// in the language folder, `ini` is emptied and loaded from it.
TLanguageLoad LoadLanguageFile(TMemIniFileW &ini, QString &languageFile,
                               const QString &dataFolder, const QString &name,
                               QString *error = nullptr);

// One text of the main window's caption pass, in the order it is applied:
// the component (objectName) whose caption, or hint, gets [Section] Key.
// Format, when set, places the text: "%1 (F3)", " %1". The pass uses empty
// defaults, so a key missing from the file blanks its caption. The caption of
// the recent-files section ([Home] "001", default "Recently opened documents")
// follows the Actions hints and is not in this table.
struct TCaptionEntry
{
    const char *Section;
    const char *Key;
    const char *Component;
    bool Hint;
    const char *Format;
};
// The texts of the window's controls: menus, tabs, buttons, labels. The
// commands' texts are in the command table (app/shell/CommandTable.h).
const std::vector<TCaptionEntry> &ControlCaptionTable();

} // namespace qx
