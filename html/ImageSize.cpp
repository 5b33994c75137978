/*
 * Finds a picture's width and height from its header without decoding the image. ReadPictureSize
 * picks a method by the file's extension: PNG, GIF and JPEG are parsed here byte by byte, while
 * BMP, ICO, EMF and WMF go to Qt's image reader. The small readers at the top report a short read
 * by their result, and the parsers give up at the first sign of a damaged file.
 */
#include "html/ImageSize.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

namespace qx {

namespace {

// Reads exactly n bytes; false when the file ends first.
bool ReadExact(QIODevice &stream, char *buffer, qint64 n)
{
    return stream.read(buffer, n) == n;
}

// Gives 0 to 255, or -1 when no byte is left. As -1 equals no marker value, callers can compare
// the result directly.
int ReadByte(QIODevice &stream)
{
    char c;
    if (!stream.getChar(&c))
        return -1;
    return static_cast<unsigned char>(c);
}

// Each byte is made unsigned first, or values from 0x80 up would spread their sign over the higher
// bits. The bytes 00 00 03 20 give 800.
quint32 BigEndian32(const char *p)
{
    auto b = [p](int i) { return static_cast<quint32>(static_cast<unsigned char>(p[i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The low byte comes first: 40 01 gives 320.
int LittleEndian16(const char *p)
{
    return static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8;
}

// A size from 32-bit values; values beyond int range (lying headers) give none.
std::optional<QSize> SizeOf(quint32 width, quint32 height)
{
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return std::nullopt;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

} // namespace

// A short read gives 0, the same as a real zero word. GetJpegSize can live with that, as it
// refuses lengths below 2 anyway.
quint16 ReadWordBE(QIODevice &stream)
{
    char b[2];
    if (!ReadExact(stream, b, 2))
        return 0;
    return static_cast<quint16>(static_cast<unsigned char>(b[0]) << 8 | static_cast<unsigned char>(b[1]));
}

std::optional<QSize> GetPngSize(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Signature (8), IHDR length (4) and type (4), then width and height.
    char head[24];
    if (!ReadExact(file, head, sizeof head))
        return std::nullopt;
    static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (memcmp(head, signature, 8) != 0)
        return std::nullopt;
    // The header chunk comes first in a PNG, so width and height stand at the fixed offsets 16 and
    // 20.
    return SizeOf(BigEndian32(head + 16), BigEndian32(head + 20));
}

// Gives the size of the first image in the file, not that of the logical screen in the header. Any
// failure gives 0 by 0.
QSize GetGifSize(const QString &fileName)
{
    if (fileName.isEmpty())
        return {0, 0};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0};
    char head[13];
    if (!ReadExact(file, head, sizeof head) || memcmp(head, "GIF", 3) != 0)
        return {0, 0};
    const int packed = static_cast<unsigned char>(head[10]);
    qint64 pos = 13;
    // The top bit says that a global colour table follows, and the low three bits give its size as
    // 2^(n+1) entries of three bytes. With n = 7 that is 256 entries or 768 bytes, so the blocks
    // start at 781.
    if (packed & 0x80)
        pos += 3 * (qint64(1) << ((packed & 7) + 1));
    if (!file.seek(pos))
        return {0, 0};
    for (;;) {
        const int block = ReadByte(file);
        if (block == 0x2C) {
            // Image descriptor: left, top, width, height (little-endian), flags.
            char descriptor[9];
            if (!ReadExact(file, descriptor, sizeof descriptor))
                return {0, 0};
            return {LittleEndian16(descriptor + 4), LittleEndian16(descriptor + 6)};
        }
        if (block != 0x21)
            return {0, 0}; // trailer, end of file or a damaged stream
        if (ReadByte(file) < 0) // the extension's label
            return {0, 0};
        // Data sub-blocks up to the zero-length terminator.
        for (;;) {
            const int length = ReadByte(file);
            if (length < 0)
                return {0, 0};
            if (length == 0)
                break;
            // The end is checked against the file size because seeking beyond the end of a file
            // can succeed.
            const qint64 next = file.pos() + length;
            if (next > file.size() || !file.seek(next))
                return {0, 0};
        }
    }
}

// Walks the segments from marker to marker until a frame header turns up, skipping the others by
// their length.
std::optional<QSize> GetJpegSize(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (ReadByte(file) != 0xFF || ReadByte(file) != 0xD8)
        return std::nullopt;
    for (;;) {
        int marker = ReadByte(file);
        if (marker != 0xFF)
            return std::nullopt;
        while (marker == 0xFF) // fill bytes
            marker = ReadByte(file);
        if (marker < 0 || marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // end of image or scan data before a frame
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        const quint16 length = ReadWordBE(file);
        // The length counts its own two bytes, so a smaller value is invalid and would move the
        // position backwards.
        if (length < 2)
            return std::nullopt;
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame: C4 and
        // CC define coding tables and C8 is reserved.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            char sof[5]; // precision, height, width
            // Seven is the two length bytes plus the five read here. Height comes before width: 01
            // E0 02 80 after the precision byte means 480 high and 640 wide.
            if (length < 7 || !ReadExact(file, sof, sizeof sof))
                return std::nullopt;
            const int height = static_cast<unsigned char>(sof[1]) << 8 | static_cast<unsigned char>(sof[2]);
            const int width = static_cast<unsigned char>(sof[3]) << 8 | static_cast<unsigned char>(sof[4]);
            return QSize(width, height);
        }
        // The two length bytes are already read, so a length of 16 skips 14 more.
        const qint64 next = file.pos() + length - 2;
        if (next > file.size() || !file.seek(next))
            return std::nullopt;
    }
}

// Goes by the extension in lower case, not by the contents. Handled stays unset for other
// extensions, which tells the caller that the size means nothing.
TPictureSize ReadPictureSize(const QString &fileName)
{
    TPictureSize result;
    const QString ext = QFileInfo(fileName).suffix().toLower();
    result.Size = QSize(0, 0);
    if (ext == QLatin1String("gif")) {
        result.Handled = true;
        // A GIF that cannot be read sets no error; the caller gets 0 by 0.
        result.Size = GetGifSize(fileName);
    } else if (ext == QLatin1String("png")) {
        result.Handled = true;
        if (!QFile::exists(fileName))
            result.Error = QStringLiteral("Cannot open file \"%1\".").arg(fileName);
        else if (auto size = GetPngSize(fileName))
            result.Size = *size;
    } else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
        result.Handled = true;
        if (auto size = GetJpegSize(fileName))
            result.Size = *size;
        else
            result.Error = QStringLiteral("Cannot read the picture \"%1\".").arg(fileName);
    } else if (ext == QLatin1String("bmp") || ext == QLatin1String("ico") || ext == QLatin1String("emf")
               || ext == QLatin1String("wmf")) {
        result.Handled = true;
        // What can be read here depends on the image formats the Qt installation supports; an
        // unsupported one ends in the error with the reader's own reason.
        QImageReader reader(fileName);
        const QSize size = reader.canRead() ? reader.size() : QSize();
        if (size.isValid())
            result.Size = size;
        else
            result.Error = QStringLiteral("Cannot read the picture \"%1\": %2").arg(fileName, reader.errorString());
    }
    return result;
}

} // namespace qx
