#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace qx::platform {

// A file time at the file system's own resolution.
struct TFileTime
{
    qint64 Seconds = 0;     // since the epoch, UTC
    qint32 Nanoseconds = 0; // 0 to 999999999

    bool operator==(const TFileTime &) const = default;
    // The time to the millisecond (what a QDateTime holds), in UTC.
    QDateTime ToDateTime() const;
    static TFileTime FromDateTime(const QDateTime &time);
};

// The attributes of one local item as a file dialog shows them. Linux has
// only some of the usual ones: "read-only" is having none of the write
// permission bits, "hidden" is a name that starts with ".", and the
// created time is the birth time where the file system keeps one. The item
// itself is read, never what a link at it points to.
struct TFileAttributes
{
    bool Exists = false;
    QString Error; // why it could not be read
    bool IsFolder = false;
    bool IsLink = false;
    unsigned Mode = 0; // permission bits (07777)
    bool ReadOnly = false;
    bool Hidden = false;
    std::optional<TFileTime> Created;
    TFileTime Modified;
    TFileTime Accessed;
};

TFileAttributes ReadFileAttributes(const QString &path);

// The permission bits `mode` takes for the read-only state `readOnly`:
// read-only clears every write bit; leaving it gives the owner write
// permission back. A mode already in that state stays as it is.
unsigned ModeForReadOnly(unsigned mode, bool readOnly);
bool IsReadOnlyMode(unsigned mode);

// What to change; an empty member is left as it is.
struct TAttributeChange
{
    std::optional<bool> ReadOnly;
    std::optional<TFileTime> Modified;
    std::optional<TFileTime> Accessed;
};

struct TAttributeFailure
{
    QString Path;
    QString Error;
};

struct TAttributeReport
{
    qint64 Done = 0; // entries changed (or already as asked)
    QList<TAttributeFailure> Failures;
};

// Applies `change` to `path` and, with `tree`, to every entry below a
// folder at any depth. Links are never followed: a link gets its own times
// and keeps its (meaningless) mode. A folder's times are set after its
// contents, since reading a folder may touch its access time. One entry
// that fails does not stop the others. `done` (when given) counts the
// entries as they go, for a progress line on another thread.
TAttributeReport ApplyFileAttributes(const QString &path, const TAttributeChange &change, bool tree,
                                     std::atomic<qint64> *done = nullptr);

} // namespace qx::platform
