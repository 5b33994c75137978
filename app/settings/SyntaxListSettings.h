#pragma once

#include <QString>
#include <QStringList>

namespace qx {

class TSettingsIni;

// [Syntaxlist]: the syntaxes the menus offer, in order; [FileExt]: the
// syntax of each file extension.
struct TSyntaxListSettings
{
    QString List; // the names joined by "|"
    int Count = 0;

    void Load(const TSettingsIni &ini);
    void Save(TSettingsIni &ini) const;
    // The first Count names of List.
    QStringList Names() const;
    // Sets List and Count to `names`.
    void SetNames(const QStringList &names);
};

// The syntax [FileExt] gives `extension` (".htm"), empty when none.
QString SyntaxOfExtension(const TSettingsIni &ini, const QString &extension);

} // namespace qx
