#pragma once

// Picture sizes read from the file headers without decoding the picture.
// Every reader stops at the end of the file: a short, empty or damaged file
// gives no size (or 0 x 0), never a read past the end.

#include <QSize>
#include <QString>

#include <optional>

class QIODevice;

namespace qx {

// Two bytes, first byte high; 0 when fewer than two arrive.
quint16 ReadWordBE(QIODevice &stream);

// Width and height of the IHDR chunk (32-bit values); no value when the file
// cannot be read, lacks the PNG signature or ends before the IHDR size.
std::optional<QSize> GetPngSize(const QString &fileName);
// Size of the first image of a GIF file, found by walking its blocks
// (extension sub-blocks are skipped); 0 x 0 when there is none.
QSize GetGifSize(const QString &fileName);
// Size from the first start-of-frame marker of a JPEG file; no value when
// the file is not a JPEG or ends before one.
std::optional<QSize> GetJpegSize(const QString &fileName);

// The picker's reading by extension (lower-cased): ".gif", ".png", ".jpg",
// ".jpeg" by the readers above, ".bmp" and ".ico" by the picture loader,
// ".emf" and ".wmf" fail. No value for any other extension (the fields keep
// their text). `error` receives why a picture could not be read.
struct TPictureSize
{
    bool Handled = false; // the extension is a picture's
    QSize Size;           // 0 x 0 when it could not be read
    QString Error;        // why it could not be read, empty otherwise
};
TPictureSize ReadPictureSize(const QString &fileName);

} // namespace qx
