#pragma once

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

namespace qx::platform {

// Per-user key/value settings (recent files, class registrations, speller
// entries) in one INI file in the user configuration folder, one section per
// key, named with the key's full path ("HKEY_CURRENT_USER\SOFTWARE\Qx Scrivo\MRU\Recent Files").
// Reads and writes go to memory; Flush() writes the file atomically.
class TRegistryStore
{
public:
    // $QX_REGISTRY_FILE when set, else UserConfigFolder() + "/Qx Registry.ini".
    static QString DefaultFileName();

    // Loads the store; a missing or unreadable file gives an empty store.
    explicit TRegistryStore(const QString &fileName = DefaultFileName());

    QString FileName() const { return FIni.FileName(); }
    QString LastError() const { return FIni.LastError(); }

    bool KeyExists(const QString &key) const;
    QStringList ValueNames(const QString &key) const;
    QString ReadString(const QString &key, const QString &name, const QString &def = {}) const;
    int ReadInteger(const QString &key, const QString &name, int def) const;
    void WriteString(const QString &key, const QString &name, const QString &value);
    void WriteInteger(const QString &key, const QString &name, int value);
    void DeleteValue(const QString &key, const QString &name);
    void DeleteKey(const QString &key);

    // An ordered list of strings kept under `key` as the values "1" to "n"
    // (empty strings are skipped on reading). WriteList replaces the key.
    QStringList ReadList(const QString &key) const;
    void WriteList(const QString &key, const QStringList &items);

    // Writes the store to its file. Returns an empty string or why it failed.
    QString Flush();

private:
    TMemIniFile FIni;
};

// Where the main window's recent-files list lives.
inline constexpr char RecentFilesKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\Qx Scrivo\\MRU\\Recent Files";

} // namespace qx::platform
