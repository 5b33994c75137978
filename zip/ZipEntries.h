#pragma once

#include "zip/ZipArchive.h"

#include <QList>
#include <QString>

namespace qx {

// What any unpacking accepts at most: the whole of an archive's contents
// (declared and actual bytes alike) and its number of entries.
struct TZipLimits
{
    static constexpr qint64 DefaultMaxBytes = qint64(512) * 1024 * 1024;
    static constexpr int MaxEntries = 20000;
};

// True when `raw` holds a control character (ESC, LF, NUL, DEL, C1 ...).
bool HasControlCharacter(const QString &raw);

// `raw` with each control character written as "\xNN", for messages.
QString PrintableName(const QString &raw);

// The entry's name as a relative path below the target, or empty when it
// would leave it ("..", an absolute or drive name) or holds a control
// character. `folder` is set
// for folder entries; "\" counts as "/" and "." parts are dropped.
QString SafeRelativeName(const QString &raw, bool &folder);

// True when some existing part of `relative` below `target` is a link:
// writing through it would land elsewhere.
bool PassesThroughLink(const QString &target, const QString &relative);

// One entry of an archive as its directory describes it.
struct TZipEntryFacts
{
    zip_uint64_t Index = 0;
    QString Raw;  // the name as stored
    QString Name; // SafeRelativeName of it; empty when unsafe (or only "./")
    bool Folder = false;
    bool Link = false;      // a Unix symbolic link
    bool Encrypted = false; // needs a password
    zip_uint64_t Size = 0;  // declared size
    time_t Modified = 0;
    quint32 Mode = 0; // Unix permission bits when stored, else 0
};

// True for an entry whose name is only the target itself ("./"): nothing
// to write, and nothing to refuse.
bool NamesTargetItself(const TZipEntryFacts &entry);

// Reads the directory of `zip`: every entry's facts, or an error for the
// archive as a whole ("name: too many entries", a damaged entry, declared
// contents over `maxBytes`), in which case nothing should be unpacked.
QString ScanZipEntries(zip_t *zip, const QString &archiveName, qint64 maxBytes, QList<TZipEntryFacts> &entries);

// The process's umask, read without changing it (other threads may be
// creating files).
quint32 ProcessUmask();

// "name: the contents are larger than N MB; nothing was unpacked"
QString OverCapText(const QString &archiveName, qint64 maxBytes);

// Why copying one entry to a file stopped.
enum class TEntryCopyFault { None, Open, WrongPassword, Create, Read, TooLarge, Write };

struct TEntryCopy
{
    TEntryCopyFault Fault = TEntryCopyFault::None;
    QString Detail; // libzip's or the file system's words
    qint64 Bytes = 0;
};

// Copies entry `entry` to `path` through a file beside it that replaces
// `path` only when whole. `budget` is what the archive may still write: the
// actual bytes count, since directory sizes may lie, and an entry yielding
// more than it declares is damaged. A null `password` reads unencrypted
// entries only.
TEntryCopy CopyZipEntry(zip_t *zip, const TZipEntryFacts &entry, const QString &path, qint64 budget,
                        const char *password = nullptr);

// Removes the temporaries (".unzip-XXXXXX") in `folder` that an unpacking
// killed while writing left behind; one a live unpacking holds is kept.
// Returns how many went.
int RemoveAbandonedUnzipTemporaries(const QString &folder);

} // namespace qx
