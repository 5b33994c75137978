/*
 * Turns parsed server entries into the rows the panels show. RemoteRows drops the dot entries,
 * settles each row's kind and lets DescribeRow fill in the texts and picture, for plain files by
 * way of the extension table. MachineListTimes works apart from that: the session looks up its
 * result by name and overwrites the dates of plain files afterwards. Nothing here talks to the
 * server or keeps state between calls.
 */
#include "remote/RemoteListing.h"

#include <QFileInfo>
#include <QHash>
#include <QTimeZone>

#include <algorithm>

namespace qx {

namespace {

// Extensions are compared exactly, so they must be written in lower case with the dot. The first
// matching row wins.
struct TFileType
{
    const char *Text;
    int Image;
    std::initializer_list<const char *> Extensions;
};

const TFileType FileTypes[] = {
    {"Picture", 6, {".bmp", ".jpg", ".jpeg", ".gif", ".png", ".tiff"}},
    {"Program", 8, {".exe", ".dll"}},
    {"Archive", 9, {".zip", ".rar", ".arj", ".lha", ".ace", ".arc", ".gz", ".tar", ".tgz", ".z"}},
    {"Web document", 10, {".htm", ".html", ".xhtml", ".asp", ".php"}},
    {"Sound file", 11, {".wav", ".mp3", ".wma", ".aiff", ".au"}},
    {"Video file", 12, {".mpg", ".mpeg", ".avi", ".wmv", ".vob", ".asf", ".m2v", ".qt", ".rm"}},
    {"pdf document", 13, {".pdf"}},
    {"CD image", 14, {".iso", ".bin"}},
};

// Only the last extension counts: "a.tar.gz" gives ".gz". A dot in first place starts a hidden
// name, not an extension, so ".profile" gives an empty text and ends up as "Text document".
QString LowerExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot).toLower() : QString();
}

} // namespace

QString FileTypeInfo(const QString &lowerExtension, int *image)
{
    for (const TFileType &type : FileTypes)
        for (const char *ext : type.Extensions)
            if (lowerExtension == QLatin1String(ext)) {
                if (image)
                    *image = type.Image;
                return QString::fromLatin1(type.Text);
            }
    if (image)
        *image = 3;
    return QStringLiteral("Text document");
}

void DescribeRow(TRemoteRow &row)
{
    switch (row.Kind) {
    case RemoteFolder:
        row.TypeText = QStringLiteral("Folder");
        row.Image = 4;
        row.SizeText.clear();
        break;
    case RemoteFolderLink:
        row.TypeText = QStringLiteral("Folder link");
        row.Image = 7;
        row.SizeText.clear();
        break;
    case RemoteFileLink:
        row.TypeText = QStringLiteral("File link");
        row.Image = 5;
        row.SizeText.clear();
        break;
    default:
        row.TypeText = FileTypeInfo(LowerExtension(row.Name), &row.Image);
        row.SizeText = QString::number(row.Size) + QStringLiteral(" byte");
        break;
    }
}

QHash<QString, QDateTime> MachineListTimes(const QByteArray &listing, bool utf8)
{
    QHash<QString, QDateTime> times;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // The first "; " ends the facts, so a name that itself contains "; " stays whole. Lines
        // without it are skipped.
        const qsizetype gap = line.indexOf("; ");
        if (gap < 0)
            continue;
        const QString name = DecodeServerText(line.mid(gap + 2), utf8);
        for (const QByteArray &fact : line.left(gap).split(';')) {
            if (!fact.toLower().startsWith("modify="))
                continue;
            // Skips the 7 characters of "modify=" and takes the 14 digits after them; a fraction
            // of a second is dropped.
            QDateTime time = QDateTime::fromString(QString::fromLatin1(fact.mid(7, 14)), QStringLiteral("yyyyMMddHHmmss"));
            if (time.isValid()) {
                // The digits were parsed as local time but are UTC; setTimeZone keeps the clock
                // reading and changes only the zone.
                time.setTimeZone(QTimeZone::utc());
                times.insert(name, time);
            }
        }
    }
    return times;
}

QList<TRemoteRow> RemoteRows(const QList<TFtpListEntry> &entries, const QList<bool> &linkIsFolder)
{
    QList<TRemoteRow> folders, files;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TFtpListEntry &entry = entries[i];
        if (entry.Name == QLatin1String(".") || entry.Name == QLatin1String(".."))
            continue;
        TRemoteRow row;
        row.Name = entry.Name;
        row.Size = entry.Size;
        row.Permissions = entry.Permissions;
        row.Modified = entry.Modified;
        switch (entry.Kind) {
        case TFtpEntryKind::Folder: row.Kind = RemoteFolder; break;
        case TFtpEntryKind::Link:
            // `linkIsFolder` runs parallel to `entries`, dot entries included, hence the index
            // loop. A link beyond its end counts as a file link.
            row.Kind = i < linkIsFolder.size() && linkIsFolder[i] ? RemoteFolderLink : RemoteFileLink;
            break;
        default: row.Kind = RemoteFile; break;
        }
        DescribeRow(row);
        (row.Kind == RemoteFolder || row.Kind == RemoteFolderLink ? folders : files).append(row);
    }
    const auto byName = [](const TRemoteRow &a, const TRemoteRow &b) {
        const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
        // Names equal but for case are ordered by exact comparison, "A.txt" before "a.txt", so the
        // order does not hang on the server's.
        return c != 0 ? c < 0 : a.Name < b.Name;
    };
    std::stable_sort(folders.begin(), folders.end(), byName);
    std::stable_sort(files.begin(), files.end(), byName);
    return folders + files;
}

} // namespace qx
