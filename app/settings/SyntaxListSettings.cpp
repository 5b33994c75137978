/*
 * Keeps an ordered list of names as one joined string and a count, the same form the INI holds,
 * and splits it only when asked.
 */
#include "app/settings/SyntaxListSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"
#include "app/settings/Settings.h"

namespace qx {

void TSyntaxListSettings::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini);
    List = r.String(keys::syntaxList::List);
    Count = r.Integer(keys::syntaxList::Count);
}

void TSyntaxListSettings::Save(TSettingsIni &ini) const
{
    TSettingWriter out(ini);
    out.String(keys::syntaxList::List, List);
    out.Integer(keys::syntaxList::Count, Count);
}

QStringList TSyntaxListSettings::Names() const
{
    // Splitting an empty string would give one empty name, hence the check.
    QStringList names = List.isEmpty() ? QStringList() : List.split(QLatin1Char('|'));
    // Count can only shorten the list: "A|B|C" with 2 gives A and B, with 5 all three, with -1
    // none.
    if (Count < names.size())
        names.resize(qMax(Count, 0));
    return names;
}

void TSyntaxListSettings::SetNames(const QStringList &names)
{
    List = names.join(QLatin1Char('|'));
    Count = int(names.size());
}

QString SyntaxOfExtension(const TSettingsIni &ini, const QString &extension)
{
    return ini.ReadString(QString::fromLatin1(keys::fileExt::Section), extension, QString());
}

} // namespace qx
