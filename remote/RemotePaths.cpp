#include "remote/RemotePaths.h"

#include "remote/FtpListParser.h"

namespace qx {

QString RemoteChildPath(const QString &folder, const QString &name)
{
    if (!IsPlainEntryName(name))
        return {};
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString ShownRemoteName(const QString &name)
{
    QString shown;
    for (QChar c : name) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString RefusedRemoteNameText(const QString &name, const QString &folder)
{
    return QStringLiteral("Refused the name \"%1\" in %2: it is no plain file name.")
        .arg(ShownRemoteName(name), folder.isEmpty() ? QStringLiteral("/") : folder);
}

} // namespace qx
