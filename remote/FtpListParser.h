#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qx {

enum class TFtpEntryKind
{
    File,
    Folder,
    Link,
    Other
};

// One line of a folder listing.
struct TFtpListEntry
{
    QString Name;
    TFtpEntryKind Kind = TFtpEntryKind::File;
    qint64 Size = 0;
    QString Permissions; // as listed ("drwxr-x---"); "<DIR>" style listings give ""
    QString LinkTarget;  // for links: the text after " -> "
    QDateTime Modified;  // UTC; invalid when the line has no usable date
    QString Unique;      // the server's identity of the entry (MLSD "unique"), else ""
};

// Parses the answer of LIST: Unix "ls -l" lines (time or year, owner with or
// without group, device numbers, "name -> target" links, names with leading
// and inner blanks) and DOS lines ("12-14-24  03:04PM  <DIR>  name"). Lines
// that fit neither form ("total 12", junk), and the entries "." and "..",
// are skipped. Names are decoded as UTF-8, or in the system ANSI code page
// when they are not valid UTF-8; with `utf8` false always in the ANSI code
// page. `now` (UTC) places dates listed without a year: within the last year,
// allowing a day of clock skew.
// `dotNames` is set when a listed name (also "." or "..") starts with a dot.
QList<TFtpListEntry> ParseFtpList(const QByteArray &listing,
                                  const QDateTime &now = QDateTime::currentDateTimeUtc(),
                                  bool utf8 = true, bool *dotNames = nullptr);

// Parses the answer of MLSD (RFC 3659 facts): type (file, dir, links as
// "OS.unix=symlink" or "OS.unix=slink:target"), size, modify (UTC),
// UNIX.mode (as "-rwxr-xr-x") and unique. The "cdir" and "pdir" entries are
// skipped; `folderIdentity` gets the listed folder's own unique fact.
QList<TFtpListEntry> ParseMachineList(const QByteArray &listing, bool utf8 = true,
                                      QString *folderIdentity = nullptr);

// A single line; false when it is no entry.
bool ParseFtpListLine(const QByteArray &line, const QDateTime &now, TFtpListEntry &entry);

// True for a name that can be used as one component of a local path: not
// empty, not "." or "..", and without "/", "\" or control characters (NUL,
// TAB, ESC and the rest of C0, DEL, C1). Names from a server must pass this
// before they reach the disk.
bool IsPlainEntryName(const QString &name);

// Bytes from the server as text: UTF-8 when valid (and `utf8`), else the
// system ANSI code page.
QString DecodeServerText(const QByteArray &bytes, bool utf8 = true);

} // namespace qx
