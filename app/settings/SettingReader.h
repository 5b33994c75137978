#pragma once

#include <QString>

namespace qx {

class TSettingsIni;

// Reads the keys of one section of the key table (SettingDefaults()) with the
// table's defaults: the typed settings read through it, so a key's section,
// name and default are written in the table alone. A key the table lacks is a
// mistake in the code: it reads as empty, 0 or false and a warning names it.
class TSettingReader
{
public:
    TSettingReader(const TSettingsIni &ini, const char *section);

    QString String(const QString &key) const;
    int Integer(const QString &key) const;
    bool Bool(const QString &key) const;
    quint32 Colour(const QString &key) const;
    int NumberText(const QString &key) const;
    // True when the file holds the key (for readers whose default depends on
    // what else is stored).
    bool Stored(const QString &key) const;

private:
    const QString &Listed(const QString &key) const;

    const TSettingsIni &FIni;
    QString FSection;
};

} // namespace qx
