/*
 * Keeps a registry-like store in one INI file: each key is a section, and each named value is a
 * line in it. Reads and writes go straight to the in-memory image FIni, which the constructor
 * loads, so changes reach the disk only through Flush. Lists are stored as values named by number,
 * which WriteList creates and ReadList puts back in order.
 */
#include "platform/Registry.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace qx::platform {

QString TRegistryStore::DefaultFileName()
{
    const QString fromEnv = qEnvironmentVariable("QX_REGISTRY_FILE");
    // A variable that is set but empty counts as unset.
    if (!fromEnv.isEmpty())
        return fromEnv;
    return UserConfigFolder() + QStringLiteral("/Qx Registry.ini");
}

TRegistryStore::TRegistryStore(const QString &fileName)
    : FIni(fileName)
{
}

bool TRegistryStore::KeyExists(const QString &key) const
{
    return FIni.SectionExists(key);
}

QStringList TRegistryStore::ValueNames(const QString &key) const
{
    return FIni.ReadSection(key);
}

QString TRegistryStore::ReadString(const QString &key, const QString &name, const QString &def) const
{
    return FIni.ReadString(key, name, def);
}

int TRegistryStore::ReadInteger(const QString &key, const QString &name, int def) const
{
    return FIni.ReadInteger(key, name, def);
}

void TRegistryStore::WriteString(const QString &key, const QString &name, const QString &value)
{
    FIni.WriteString(key, name, value);
}

void TRegistryStore::WriteInteger(const QString &key, const QString &name, int value)
{
    FIni.WriteInteger(key, name, value);
}

void TRegistryStore::DeleteValue(const QString &key, const QString &name)
{
    FIni.DeleteKey(key, name);
}

void TRegistryStore::DeleteKey(const QString &key)
{
    // Matches the whole section name, so keys whose names merely begin with this one stay.
    FIni.EraseSection(key);
}

QStringList TRegistryStore::ReadList(const QString &key) const
{
    // Values "1".."n" in number order, whatever order the file holds them in.
    QList<std::pair<int, QString>> numbered;
    for (const QString &name : FIni.ReadSection(key)) {
        bool ok = false;
        const int n = name.toInt(&ok);
        // Other values may share the key; names such as "x" or "0" are no list items.
        if (!ok || n < 1)
            continue;
        const QString value = FIni.ReadString(key, name, {});
        if (!value.isEmpty())
            numbered.append({n, value});
    }
    // Sorts by number, so "10" follows "2"; "1" and "01" tie and keep file order.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList items;
    for (const auto &[n, value] : numbered)
        items.append(value);
    return items;
}

void TRegistryStore::WriteList(const QString &key, const QStringList &items)
{
    // Without this, a shorter list would leave old higher numbers behind; it also drops the key's
    // other values.
    FIni.EraseSection(key);
    int n = 0;
    for (const QString &item : items) {
        // Numbers advance only for items written: "a", "", "b" become 1=a and 2=b.
        if (!item.isEmpty())
            FIni.WriteString(key, QString::number(++n), item);
    }
}

QString TRegistryStore::Flush()
{
    // UpdateFile writes beside the target, so the folder has to exist first.
    QDir().mkpath(QFileInfo(FIni.FileName()).absolutePath());
    return FIni.UpdateFile();
}

} // namespace qx::platform
