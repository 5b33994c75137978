#pragma once

#include "remote/FtpListParser.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace qx {

// Kinds of a row of a remote folder listing.
enum TRemoteKind : int
{
    RemoteFile = 0,
    RemoteFolder = 1,
    RemoteFileLink = 2,
    RemoteFolderLink = 3,
};

// One row of a remote folder as the panels show it.
struct TRemoteRow
{
    QString Name;
    int Kind = RemoteFile;
    qint64 Size = 0;
    QString Permissions;
    QDateTime Modified; // UTC; invalid when the server gave none
    QString SizeText;
    QString TypeText;
    int Image = 3;
};

// The type text and picture of a file by its extension (lower case, with
// the dot; empty for none): "Picture", "Program", ..., "Text document".
QString FileTypeInfo(const QString &lowerExtension, int *image = nullptr);

// The rows of `entries` in the panels' order: folders and folder links
// first, then everything else, each part sorted by name without regard to
// case. A link is a folder link when `linkIsFolder` says so. Dates come
// from the entries (the caller may fill better ones in afterwards).
QList<TRemoteRow> RemoteRows(const QList<TFtpListEntry> &entries, const QList<bool> &linkIsFolder);

// The "modify" times (UTC) of an MLSD answer by entry name.
QHash<QString, QDateTime> MachineListTimes(const QByteArray &listing, bool utf8 = true);

// The text of a row's Type column and its picture.
void DescribeRow(TRemoteRow &row);

} // namespace qx
