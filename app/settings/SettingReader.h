#pragma once

#include "app/settings/SettingKey.h"

#include <QString>
#include <QStringList>

namespace qx {

class TSettingsIni;

// Reads keys of the key table (SettingDefaults()) with the table's defaults:
// the typed settings read through it, so a key's section, name and default
// are written in the table and its constant alone. A key the table lacks is a
// mistake in the code: it reads as empty, 0 or false and a warning names it.
class TSettingReader
{
public:
    explicit TSettingReader(const TSettingsIni &ini);

    QString String(TSettingKey key) const;
    int Integer(TSettingKey key) const;
    bool Bool(TSettingKey key) const;
    quint32 Colour(TSettingKey key) const;
    int NumberText(TSettingKey key) const;
    QStringList List(TSettingKey key) const;
    // True when the file holds the key (for readers whose default depends on
    // what else is stored).
    bool Stored(TSettingKey key) const;

private:
    const TSettingsIni &FIni;
};

// Writes keys of the key table in the forms the reader takes back: the typed
// settings save through it, so a key's writer and reader name one constant.
class TSettingWriter
{
public:
    explicit TSettingWriter(TSettingsIni &ini);

    void String(TSettingKey key, const QString &value);
    void Integer(TSettingKey key, int value);
    void Bool(TSettingKey key, bool value);
    void List(TSettingKey key, const QStringList &items);

private:
    TSettingsIni &FIni;
};

} // namespace qx
