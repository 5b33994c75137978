#pragma once

#include <zip.h>

#include <QString>

#include <memory>
#include <string>

namespace qx {

class TDeflateAheadPool;

// Deflates the files an archive is about to take on worker threads, ahead
// of libzip, which writes entries one after the other and would otherwise
// compress each in turn. Each file becomes a source of already deflated
// data that libzip copies as it is (and encrypts, when asked). Only files up
// to SmallFileBytes go this way, and only a few finished files wait at a
// time, so memory stays small; libzip compresses larger files itself.
class TDeflateAhead
{
public:
    static constexpr qint64 SmallFileBytes = 4 * 1024 * 1024;

    explicit TDeflateAhead(int level);
    ~TDeflateAhead();
    TDeflateAhead(const TDeflateAhead &) = delete;
    TDeflateAhead &operator=(const TDeflateAhead &) = delete;

    // A source for the file `path` (read when its turn comes), or null when
    // libzip cannot make one. Sources are deflated in the order they were
    // made; a source libzip asks for out of turn is deflated on the spot.
    zip_source_t *Source(const std::string &path, const QString &shownName, zip_error_t *error);
    // Starts deflating; call once all sources are made, before zip_close.
    void Start();
    // The file whose reading failed while the archive was written, and why.
    QString Failure() const;

private:
    std::unique_ptr<TDeflateAheadPool> FPool;
};

} // namespace qx
