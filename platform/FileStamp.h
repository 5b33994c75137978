#pragma once

// What a program can tell of a file's content without keeping it: its size
// and modification time, and a hash of its bytes. Paths are taken by their
// bytes (EncodeFileName), so a name outside UTF-8 is the file it names.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qx::platform {

struct TFileStamp
{
    bool Exists = false;
    qint64 Size = 0;
    qint64 ModifiedNs = 0; // nanoseconds since the epoch

    // The same size and modification time (both missing counts as the same).
    bool SameAs(const TFileStamp &other) const
    {
        return Exists == other.Exists && (!Exists || (Size == other.Size && ModifiedNs == other.ModifiedNs));
    }
};

// The file's size and time now; Exists false when it is no regular file or
// cannot be looked at.
TFileStamp FileStampOf(const QString &path);
// The modification time of whatever `path` names (a folder too).
std::optional<qint64> ModifiedNsOf(const QString &path);
// A hash of the file's bytes (SHA-256); nothing when it cannot be read.
std::optional<QByteArray> HashOfFile(const QString &path);

} // namespace qx::platform
