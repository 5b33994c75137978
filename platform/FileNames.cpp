#include "platform/FileNames.h"

#include "platform/Utf8.h"

namespace qx::platform {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + the byte, 0x80..0xFF

bool IsEscapedByte(QStringView name, qsizetype i)
{
    const char16_t c = name[i].unicode();
    // Not the low half of a pair: that is a character of its own.
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
           (i == 0 || !name[i - 1].isHighSurrogate());
}

} // namespace

QString DecodeFileName(QByteArrayView name)
{
    QString out(name.size(), Qt::Uninitialized);
    auto *o = reinterpret_cast<char16_t *>(out.data());
    qsizetype pos = 0, written = 0;
    while (pos < name.size()) {
        // Stops at a byte outside UTF-8, or before a sequence the name cuts short.
        const TUtf8DecodeResult r = Utf8Decode(name.data() + pos, name.size() - pos, o + written,
                                               TUtf8Mode::Reporting, false);
        written += r.Written;
        pos += r.Consumed;
        if (pos < name.size())
            o[written++] = char16_t(kEscapeBase + uchar(name[pos++]));
    }
    out.truncate(written);
    return out;
}

QByteArray EncodeFileName(QStringView name)
{
    QByteArray out;
    out.reserve(name.size());
    qsizetype run = 0; // start of the text not yet written
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsEscapedByte(name, i))
            continue;
        AppendUtf16AsUtf8(name.mid(run, i - run), out);
        out.append(char(name[i].unicode() - kEscapeBase));
        run = i + 1;
    }
    AppendUtf16AsUtf8(name.mid(run), out);
    return out;
}

} // namespace qx::platform
