#include "app/settings/SettingReader.h"

#include "app/settings/Settings.h"

namespace qx {

TSettingReader::TSettingReader(const TSettingsIni &ini, const char *section)
    : FIni(ini), FSection(QString::fromLatin1(section))
{
}

const QString &TSettingReader::Listed(const QString &key) const
{
    if (!FindSettingDefault(FSection, key))
        qWarning("Scrivo: [%s] %s is not in the key table", qPrintable(FSection), qPrintable(key));
    return key;
}

QString TSettingReader::String(const QString &key) const
{
    return FIni.ReadString(FSection, Listed(key));
}

int TSettingReader::Integer(const QString &key) const
{
    return FIni.ReadInteger(FSection, Listed(key));
}

bool TSettingReader::Bool(const QString &key) const
{
    return FIni.ReadBool(FSection, Listed(key));
}

quint32 TSettingReader::Colour(const QString &key) const
{
    return FIni.ReadColour(FSection, Listed(key));
}

int TSettingReader::NumberText(const QString &key) const
{
    return FIni.ReadNumberText(FSection, Listed(key));
}

bool TSettingReader::Stored(const QString &key) const
{
    return FIni.ValueExists(FSection, Listed(key));
}

} // namespace qx
