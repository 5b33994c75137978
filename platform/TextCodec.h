#pragma once

// The one text codec: the encodings a text file is read and written in, the
// line breaks between its lines, and the conversions between bytes and
// UTF-16. Integer codes exist only where a setting or a file stores them,
// and they are converted here.

#include "platform/Utf8.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace qx::platform {

class TCodePage;

// How the characters of a text file are stored. ANSI is the code page the
// caller names (the system ANSI code page unless said otherwise).
enum class TTextEncoding : quint8
{
    Ansi,
    Utf8,
    Utf16LE,
    Utf16BE,
};

// The break written after each line.
enum class TLineBreak : quint8
{
    CrLf,
    Lf,
    Cr,
};

unsigned SystemAnsiCodePage(); // platform/CodePages.h

// How a text file is stored: its encoding, with or without its byte-order
// mark (ANSI has none to write), the code page of ANSI text and the break
// after each line.
struct TTextFormat
{
    TTextEncoding Encoding = TTextEncoding::Ansi;
    bool Bom = false;
    unsigned CodePage = SystemAnsiCodePage();
    TLineBreak LineBreak = TLineBreak::CrLf;
    bool operator==(const TTextFormat &) const = default;
};

// ---- stored codes
// Encoding codes as settings, documents and macro files store them:
// 1 ANSI, 2 UTF-8, 3 UTF-16 LE, 4 UTF-16 BE. Any other code (0 means
// "detect on load") is no encoding.
int EncodingCode(TTextEncoding encoding);
std::optional<TTextEncoding> EncodingOfCode(int code);
// Line-break codes: 0 CR LF, 1 LF, 2 CR; any other code reads as CR LF.
int LineBreakCode(TLineBreak lineBreak);
TLineBreak LineBreakOfCode(int code);

inline bool IsUtf16(TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE;
}
inline bool IsUnicode(TTextEncoding encoding)
{
    return encoding != TTextEncoding::Ansi;
}

QLatin1StringView LineBreakText(TLineBreak lineBreak);
// The break most lines end with: CR or LF when it outnumbers both others,
// else CR LF (ties and texts without breaks included).
TLineBreak MajorityLineBreak(qint64 cr, qint64 lf, qint64 crLf);

// ---- detection
// The byte-order mark that `bytes` start with: FF FE (UTF-16 LE), FE FF
// (UTF-16 BE) or EF BB BF (UTF-8). `markLength` gets its size (0: none).
std::optional<TTextEncoding> EncodingOfMark(QByteArrayView bytes, qsizetype *markLength = nullptr);
// The mark of an encoding; empty for ANSI.
QByteArrayView MarkOf(TTextEncoding encoding);

// Guesses whether unmarked bytes are UTF-8: judged in 128-byte blocks from
// the start, a byte pair of a lead and a continuation byte counts for it and
// a pair of an ASCII and a continuation byte against it. Fed in pieces of
// any size; pairs never span two blocks.
class TUtf8Guess
{
public:
    void Feed(QByteArrayView bytes);
    // Judges what was fed, the part of a block still open included.
    bool LooksLikeUtf8() const;

private:
    void Block(const unsigned char *p, qsizetype n, qint64 &lead, qint64 &ascii) const;

    qint64 FLeadPairs = 0;
    qint64 FAsciiPairs = 0;
    unsigned char FOpen[128];
    qsizetype FOpenSize = 0;
};

// ---- decoding
// Turns bytes in one encoding into UTF-16 units, fed in pieces of any size:
// a UTF-8 sequence or UTF-16 unit cut by a piece's end waits for the next.
// ANSI goes through a code page (multi-byte pages are decoded whole at the
// end); UTF-8 stops at the first illegal sequence in Reporting mode. No
// byte-order mark is skipped: the caller passes the bytes after it.
class TTextDecoder
{
public:
    using TSink = std::function<void(const char16_t *units, qsizetype count)>;

    // `page` is needed for ANSI only; `glyphs` shows an OEM page's control glyphs.
    TTextDecoder(TTextEncoding encoding, std::shared_ptr<const TCodePage> page = {},
                 bool glyphs = false, TUtf8Mode mode = TUtf8Mode::Reporting);
    ~TTextDecoder();

    // False once an illegal UTF-8 sequence was met (nothing after it is given).
    bool Feed(QByteArrayView bytes, const TSink &sink);
    // Ends the text: a UTF-8 sequence cut off by the end is dropped; an odd
    // last byte of UTF-16 is kept in Tail().
    bool Finish(const TSink &sink);
    QByteArray Tail() const { return FCarry; }
    // UTF-16 units given to the sink so far.
    qint64 Produced() const { return FProduced; }

private:
    void Emit(const char16_t *units, qsizetype count, const TSink &sink);
    bool FeedUtf8(const char *p, qsizetype n, bool last, const TSink &sink);

    TTextEncoding FEncoding;
    std::shared_ptr<const TCodePage> FPage;
    bool FGlyphs;
    TUtf8Mode FMode;
    bool FFailed = false;
    bool FAsciiSame = false;
    QByteArray FCarry;   // bytes of a cut sequence or unit; all bytes of a multi-byte page
    qint64 FProduced = 0;
    std::unique_ptr<char16_t[]> FUnits;
};

// A whole text decoded in one call (the mark, if any, already dropped).
// False on an illegal UTF-8 sequence in Reporting mode, with the text before
// it; an odd last byte of UTF-16 goes to `tail` when given.
bool DecodeText(QByteArrayView bytes, TTextEncoding encoding, std::shared_ptr<const TCodePage> page,
                QString &out, TUtf8Mode mode = TUtf8Mode::Reporting, QByteArray *tail = nullptr);

// A whole file's bytes as a load that forces no encoding reads them: the
// mark decides; unmarked bytes are UTF-8 when TUtf8Guess says so and they
// are legal UTF-8, else ANSI through `ansiPage`.
struct TDecodedText
{
    QString Text;
    TTextFormat Format;
    QByteArray Tail; // an odd last byte of UTF-16, kept to write back
};
enum class TDecodeFault
{
    None,
    IllegalUtf8, // after a UTF-8 mark: the text before the fault is in Text
    NoCodePage,  // ANSI text and no page to read it with
};
TDecodeFault DecodeDetected(QByteArrayView bytes, const std::shared_ptr<const TCodePage> &ansiPage,
                            TDecodedText &out);

// ---- encoding
// Appends the bytes of `text` in an encoding, without a mark. UTF-8 writes a
// lone surrogate as U+FFFD; ANSI writes "?" for a character the code page
// lacks and sets `lossy` (left alone otherwise).
void AppendEncoded(QStringView text, TTextEncoding encoding, const TCodePage *page, QByteArray &out,
                   bool *lossy = nullptr);
// The mark when `format` asks for one, then the text.
QByteArray EncodeText(QStringView text, TTextFormat format, const TCodePage *page,
                      bool *lossy = nullptr);
// Swaps the bytes of UTF-16 units in place (little- to big-endian and back).
void SwapUtf16Bytes(char16_t *units, qsizetype count);

} // namespace qx::platform
