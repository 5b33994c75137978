/*
 * Builds remote paths and report texts from listed names, and checks local paths for symbolic
 * links before something is written or deleted there. The functions keep no state, and an empty
 * result carries meaning: refused for RemoteChildPath, nothing in the way for LocalLinkOnTheWay.
 */
#include "remote/RemotePaths.h"

#include "remote/FtpListParser.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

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
        // Padded to two hex digits: a line feed becomes "\x0a".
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

QString LocalLinkOnTheWay(const QString &root, const QString &path)
{
    QString base = root;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    struct stat info
    {
    };
    // Without a folder to keep to, only the entry itself is looked at.
    if (base.isEmpty())
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode) ? path : QString();
    // The closing slash keeps "/a/bc" from counting as below "/a/b".
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    if (path == base || path + u'/' == prefix)
        return {};
    if (!path.startsWith(prefix))
        return path;
    QString at = base;
    for (const QString &part : path.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts)) {
        // The prefix test compares text only, so a ".." further on could still climb out of the
        // root.
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return path;
        at = at.endsWith(u'/') ? at + part : at + u'/' + part;
        // lstat looks at the link itself, where stat would follow it. For root "/r" and path
        // "/r/a/b" it checks "/r/a", then "/r/a/b".
        if (::lstat(QFile::encodeName(at).constData(), &info) != 0)
            return {}; // nothing further down exists yet
        if (S_ISLNK(info.st_mode))
            return at;
    }
    return {};
}

QString LocalLinkText(const QString &link)
{
    return QStringLiteral("Not followed, a local link: %1").arg(link);
}

} // namespace qx
