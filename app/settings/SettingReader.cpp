/*
 * Carries typed reads and writes from a key constant to the settings object. A call first turns
 * its constant into a TListedKey, which looks the key up in the default table and warns when it is
 * missing, then hands section and name to the TSettingsIni method of the same type. The check does
 * not stop the access, so an unlisted key is still read or written. Reader and writer keep only a
 * reference, so the TSettingsIni must outlive them.
 */
#include "app/settings/SettingReader.h"

#include "app/settings/Settings.h"

namespace qx {

namespace {

// The key's section and name, after a warning when the table lacks the key.
struct TListedKey
{
    explicit TListedKey(TSettingKey key) : Section(key.SectionText()), Name(key.NameText())
    {
        // Section and Name are already initialised when this body runs, so the lookup can use
        // them.
        if (!FindSettingDefault(Section, Name))
            qWarning("Scrivo: [%s] %s is not in the key table", key.Section, key.Name);
    }

    QString Section;
    QString Name;
};

} // namespace

TSettingReader::TSettingReader(const TSettingsIni &ini) : FIni(ini)
{
}

QString TSettingReader::String(TSettingKey key) const
{
    const TListedKey k(key);
    return FIni.ReadString(k.Section, k.Name);
}

int TSettingReader::Integer(TSettingKey key) const
{
    const TListedKey k(key);
    return FIni.ReadInteger(k.Section, k.Name);
}

bool TSettingReader::Bool(TSettingKey key) const
{
    const TListedKey k(key);
    return FIni.ReadBool(k.Section, k.Name);
}

quint32 TSettingReader::Colour(TSettingKey key) const
{
    const TListedKey k(key);
    return FIni.ReadColour(k.Section, k.Name);
}

int TSettingReader::NumberText(TSettingKey key) const
{
    const TListedKey k(key);
    return FIni.ReadNumberText(k.Section, k.Name);
}

QStringList TSettingReader::List(TSettingKey key) const
{
    const TListedKey k(key);
    return FIni.ReadList(k.Section, k.Name);
}

bool TSettingReader::Stored(TSettingKey key) const
{
    const TListedKey k(key);
    // Table defaults do not count here: a listed key that was not stored gives false.
    return FIni.ValueExists(k.Section, k.Name);
}

TSettingWriter::TSettingWriter(TSettingsIni &ini) : FIni(ini)
{
}

void TSettingWriter::String(TSettingKey key, const QString &value)
{
    const TListedKey k(key);
    FIni.WriteString(k.Section, k.Name, value);
}

void TSettingWriter::Integer(TSettingKey key, int value)
{
    const TListedKey k(key);
    FIni.WriteInteger(k.Section, k.Name, value);
}

void TSettingWriter::Bool(TSettingKey key, bool value)
{
    const TListedKey k(key);
    FIni.WriteBool(k.Section, k.Name, value);
}

void TSettingWriter::List(TSettingKey key, const QStringList &items)
{
    const TListedKey k(key);
    FIni.WriteList(k.Section, k.Name, items);
}

} // namespace qx
