#include "workspace/SearchInFiles.h"

#include "text/QxMemoStrings.h" // the illegal UTF-8 message
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/EncryptedSignature.h"
#include "platform/FileNames.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"
#include "workspace/FileWalker.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <new>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

bool IsAscii(const char *data, qsizetype size)
{
    quint64 high = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixty-four bytes a step in four lanes; a non-ASCII byte ends the walk
    // within the kilobyte it stands in.
    auto at = [data](qsizetype k) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k)); };
    while (i + 64 <= size) {
        __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
        for (const qsizetype stop = std::min(size - 63, i + 1024); i < stop; i += 64) {
            a = _mm_or_si128(a, at(i));
            b = _mm_or_si128(b, at(i + 16));
            c = _mm_or_si128(c, at(i + 32));
            d = _mm_or_si128(d, at(i + 48));
        }
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0)
            return false;
    }
#endif
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        high |= word;
    }
    for (; i < size; ++i)
        high |= quint64(uchar(data[i]));
    return (high & 0x8080808080808080ULL) == 0;
}

// The system code page, when it reads ASCII bytes as ASCII one to one.
std::shared_ptr<const platform::TCodePage> AsciiAnsiPage()
{
    auto page = platform::TCodePage::Get(platform::SystemAnsiCodePage());
    if (!page || !page->IsSingleByte())
        return nullptr;
    const char16_t *table = page->Table(false);
    for (int i = 0; i < 0x80; ++i)
        if (table[i] != char16_t(i))
            return nullptr;
    return page;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The LFs in `data` from `from` up to `to`, with the place of the last.
qsizetype CountLfs(const char *data, qsizetype from, qsizetype to, qsizetype &last)
{
    qsizetype count = 0;
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    qsizetype lastBlock = -1;
    unsigned lastFound = 0;
    while (i + 16 <= to) {
        // Each byte of `sums` counts the LFs in its lane, for up to 255 blocks.
        __m128i sums = zero;
        const qsizetype stop = std::min(to - 15, i + 255 * 16);
        for (; i < stop; i += 16) {
            const __m128i lfs = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i)), lf);
            sums = _mm_sub_epi8(sums, lfs);
            if (const auto found = unsigned(_mm_movemask_epi8(lfs))) {
                lastBlock = i;
                lastFound = found;
            }
        }
        const __m128i total = _mm_sad_epu8(sums, zero);
        count += _mm_cvtsi128_si32(total) + _mm_extract_epi16(total, 4);
    }
    if (lastBlock >= 0)
        last = lastBlock + 31 - std::countl_zero(lastFound);
#endif
    for (; i < to; ++i)
        if (data[i] == '\n') {
            ++count;
            last = i;
        }
    return count;
}

// How common a byte is in text and code, in rough rank (higher is more
// common): the find text is first looked for at its two rarest bytes.
int ByteCommonness(uchar c)
{
    static constexpr char letters[] = "etaoinsrhldcumfpgwybvkxjqz";
    if (c == ' ')
        return 255;
    if (c >= 'A' && c <= 'Z')
        return 120 - int(std::strchr(letters, c + 32) - letters);
    if (c >= 'a' && c <= 'z')
        return 250 - int(std::strchr(letters, c) - letters);
    if (c >= '0' && c <= '9')
        return 140;
    if (c == '\n' || c == '\t')
        return 190;
    if (c && std::strchr("()[]{};,.=\"'<>/-:", c))
        return 160;
    return c >= 0x21 && c < 0x7F ? 100 : 10;
}

// The line of each of a rising series of places in ASCII bytes: its number
// and where it starts. A line ends at LF, CR or CR LF. Bytes are looked
// through only up to the last place asked for: most files hold no CR, and
// until one is met the lines are counted by their LFs alone.
class TAsciiLines
{
public:
    TAsciiLines(const char *data, qsizetype size) : FData(data), FSize(size) {}

    // Moves to the line that holds `at`, at or after the place before.
    void MoveTo(qsizetype at)
    {
        if (!FCrs && std::memchr(FData + FCounted, '\r', size_t(at - FCounted))) {
            // The bytes before FCounted hold no CR: the line found so far is
            // right, and is followed from here on with CRs.
            FCrs = true;
            FEnd = FindEnd(FStart);
        }
        if (!FCrs) {
            // Only LFs: the breaks before the place are counted, each byte once.
            qsizetype last = -1;
            FNumber += int(CountLfs(FData, FCounted, at, last));
            FCounted = at;
            if (last >= 0) {
                FStart = last + 1;
                FEnd = -1;
            }
            return;
        }
        // CR LF is one break; a place on its LF is still on the line before.
        while (FEnd < at) {
            qsizetype next = FEnd + 1;
            if (FData[FEnd] == '\r' && next < FSize && FData[next] == '\n') {
                if (next == at)
                    break;
                ++next;
            }
            FStart = next;
            ++FNumber;
            FEnd = FindEnd(FStart);
        }
    }
    int Number() const { return FNumber; }
    qsizetype Start() const { return FStart; }
    // Where the line ends: its first CR or LF, or the end of the bytes.
    qsizetype End()
    {
        if (FEnd < 0)
            FEnd = FindEnd(FStart);
        return FEnd;
    }

private:
    qsizetype FindEnd(qsizetype from) const
    {
        const void *lf = std::memchr(FData + from, '\n', size_t(FSize - from));
        qsizetype end = lf ? static_cast<const char *>(lf) - FData : FSize;
        if (const void *cr = std::memchr(FData + from, '\r', size_t(end - from)))
            end = static_cast<const char *>(cr) - FData;
        return end;
    }

    const char *FData;
    qsizetype FSize;
    bool FCrs = false; // a CR was met: lines are followed break by break
    qsizetype FStart = 0;
    qsizetype FEnd = -1; // -1 until asked for
    qsizetype FCounted = 0;
    int FNumber = 0;
};

// Whether bytes are ASCII from their start up to a place, learned from what
// finds read of them on their way; the bytes they skipped are checked here.
class TAsciiSoFar
{
public:
    explicit TAsciiSoFar(const char *data) : FData(data) {}

    // Takes what a find read: false once a byte beyond ASCII is known.
    bool Take(const TQxRawPrefilter::TSeen &seen)
    {
        if (seen.BeyondAscii)
            return false;
        if (seen.To <= seen.From)
            return true; // it read nothing
        if (seen.From > FChecked && !IsAscii(FData + FChecked, seen.From - FChecked))
            return false;
        FChecked = std::max(FChecked, seen.To);
        return true;
    }
    // Whether all of the first `end` bytes are ASCII.
    bool UpTo(qsizetype end)
    {
        if (FChecked < end && !IsAscii(FData + FChecked, end - FChecked))
            return false;
        FChecked = std::max(FChecked, end);
        return true;
    }

private:
    const char *FData;
    qsizetype FChecked = 0; // the bytes before it are ASCII
};

QString NoteText(const char *text)
{
    return QString::fromLatin1(text);
}

QString SystemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Opens a file for reading. -1 with the reason, an empty one when the file
// does not exist.
int OpenFile(const QString &fileName, QString &failure)
{
    // Not blocking: a named pipe must not hold the search up.
    const int fd =
        ::open(platform::EncodeFileName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno != ENOENT)
        failure = SystemErrorText(errno);
    return fd;
}

// The size of an open file, when it is a regular one; false with the reason.
bool RegularFileSize(int fd, qint64 &size, QString &failure)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        failure = SystemErrorText(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A named pipe would never end; a folder or device is no text.
        failure = NoteText("not a regular file");
        return false;
    }
    size = qint64(st.st_size);
    return true;
}

// Opens a regular file for reading, with its size. -1 with the reason, an
// empty one when the file does not exist.
int OpenRegularFile(const QString &fileName, qint64 &size, QString &failure)
{
    const int fd = OpenFile(fileName, failure);
    if (fd >= 0 && !RegularFileSize(fd, size, failure)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

enum class TFirstRead { Whole, Larger, Failed };

// Reads a file the folder walk listed as regular into the room `buffer`
// has kept, at least `least` bytes, without first asking its size: most
// files fit, and are read whole with a single call. A file that fills the
// room, or cannot be read, is looked at: Larger gives its size.
TFirstRead ReadListedFile(int fd, qsizetype least, QByteArray &buffer, qint64 &size, QString &failure)
{
    buffer.resize(std::max(buffer.capacity(), least));
    ssize_t got;
    do
        got = ::pread(fd, buffer.data(), size_t(buffer.size()), 0);
    while (got < 0 && errno == EINTR);
    const int error = errno;
    if (got >= 0 && got < buffer.size()) {
        // A regular file reads short only at its end.
        buffer.resize(got);
        return TFirstRead::Whole;
    }
    if (!RegularFileSize(fd, size, failure))
        return TFirstRead::Failed;
    if (got < 0) {
        failure = SystemErrorText(error);
        return TFirstRead::Failed;
    }
    return TFirstRead::Larger;
}

// Reads a regular file into `buffer`, whose room is kept from file to file,
// after the first `held` bytes, which it holds already; `expected` is its
// size when it was opened.
bool ReadWholeFile(int fd, qint64 expected, QByteArray &buffer, QString &failure, qsizetype held)
{
    qsizetype size = held;
    bool ok = true;
    buffer.resize(std::max(qsizetype(expected), held) + 1);
    for (;;) {
        if (size == buffer.size())
            buffer.resize(size * 2 + 4096); // grown since it was measured
        const ssize_t got = ::pread(fd, buffer.data() + size, size_t(buffer.size() - size), off_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure = SystemErrorText(errno);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        size += got;
        // A regular file reads short only at its end: no call to be told so.
        if (size < buffer.size())
            break;
    }
    buffer.resize(ok ? size : 0);
    return ok;
}

} // namespace

// ---------------------------------------------------------------- decoding

bool DecodeFileText(const QByteArray &bytes, platform::TDecodedText &out, QString &error)
{
    out = platform::TDecodedText();
    if (bytes.isEmpty())
        return true;
    const unsigned codePage = platform::SystemAnsiCodePage();
    const auto page = platform::TCodePage::Get(codePage);
    bool found = false;
    // Plain ASCII without a mark is read as ANSI text by the document load too;
    // most files of a tree are such, so they skip the UTF-8 guess.
    if (!platform::EncodingOfMark(bytes) && IsAscii(bytes.constData(), bytes.size()) && page) {
        out.Text = page->Decode(bytes);
        found = true;
    }
    switch (found ? platform::TDecodeFault::None : platform::DecodeDetected(bytes, page, out)) {
    case platform::TDecodeFault::None:
        return true;
    case platform::TDecodeFault::IllegalUtf8:
        error = QString::fromLatin1(kIllegalUtf8Message);
        return false;
    case platform::TDecodeFault::NoCodePage:
        break;
    }
    error = QStringLiteral("Code page %1 is not available").arg(codePage);
    return false;
}

bool EncodeFileText(const platform::TDecodedText &format, QStringView text, QByteArray &out)
{
    out.clear();
    std::shared_ptr<const platform::TCodePage> page;
    if (format.Format.Encoding == platform::TTextEncoding::Ansi) {
        page = platform::TCodePage::Get(platform::SystemAnsiCodePage());
        if (!page)
            return false;
    }
    bool lossy = false;
    out = platform::EncodeText(text, format.Format, page.get(), &lossy);
    out += format.Tail;
    return !lossy;
}

// ---------------------------------------------------------------- prefilter

TQxRawPrefilter::TQxRawPrefilter(const TQxSearchQuery &query)
{
    if (query.Regex || query.Text.isEmpty() || !AsciiAnsiPage())
        return;
    for (QChar c : query.Text)
        if (c.unicode() >= 0x80)
            return;
    FActive = true;
    FCaseless = !query.MatchCase;
    FNeedle = query.Text.toLatin1();
    if (FCaseless) {
        for (char &c : FNeedle)
            c = AsciiLower(c);
        FFoldsBeyondAscii = FNeedle.contains('k') || FNeedle.contains('s');
    }
    auto rank = [this](qsizetype i) { return ByteCommonness(uchar(FNeedle[i])); };
    for (qsizetype i = 1; i < FNeedle.size(); ++i)
        if (rank(i) < rank(FRare1))
            FRare1 = i;
    FRare2 = FRare1 == 0 ? FNeedle.size() - 1 : 0;
    for (qsizetype i = 0; i < FNeedle.size(); ++i)
        if (i != FRare1 && rank(i) < rank(FRare2))
            FRare2 = i;
}

bool TQxRawPrefilter::MayMatch(const QByteArray &bytes) const
{
    if (!FActive)
        return true;
    const auto marked = platform::EncodingOfMark(bytes);
    if (marked && platform::IsUtf16(*marked))
        return MayMatch16(bytes.constData() + 2, bytes.size() - 2, *marked == platform::TTextEncoding::Utf16BE);
    return MayMatchBytes(bytes.constData(), bytes.size());
}

bool TQxRawPrefilter::MayMatchBytes(const char *data, qsizetype size) const
{
    if (FoldsBeyondAscii() && !IsAscii(data, size))
        return true;
    return FindAscii(data, size, 0) >= 0;
}

qsizetype TQxRawPrefilter::FindAscii(const char *data, qsizetype size, qsizetype from) const
{
    return Find<false>(data, size, from, nullptr);
}

qsizetype TQxRawPrefilter::FindAscii(const char *data, qsizetype size, qsizetype from, TSeen &seen) const
{
    return Find<true>(data, size, from, &seen);
}

template <bool Watch>
qsizetype TQxRawPrefilter::Find(const char *data, qsizetype size, qsizetype from, TSeen *seen) const
{
    const qsizetype n = FNeedle.size();
    if constexpr (Watch)
        *seen = TSeen{from + FRare1, from + FRare1, false};
    if (from + n > size)
        return -1;
    const char *needle = FNeedle.constData();
    quint64 head = 0; // the first eight bytes of a longer find text
    if (n >= 8)
        std::memcpy(&head, needle, 8);
    auto matches = [&](qsizetype at) {
        if (!FCaseless) {
            if (n < 8)
                return std::memcmp(data + at, needle, size_t(n)) == 0;
            // Most places that get this far differ in the first eight bytes.
            quint64 bytes;
            std::memcpy(&bytes, data + at, 8);
            return bytes == head && std::memcmp(data + at + 8, needle + 8, size_t(n - 8)) == 0;
        }
        for (qsizetype k = 0; k < n; ++k)
            if (AsciiLower(data[at + k]) != needle[k])
                return false;
        return true;
    };
    const qsizetype last = size - n; // the last place a hit may start
    qsizetype i = from;
#if defined(__SSE2__)
    // Sixteen places at a time are tried on the two rarest bytes of the find
    // text, which together rule out nearly every place; the rest are
    // compared whole. Caseless, a letter is compared with its case bit set:
    // only its two cases give that byte.
    auto caseBit = [&](char c) { return char(FCaseless && c >= 'a' && c <= 'z' ? 0x20 : 0); };
    const char rare1 = needle[FRare1], rare2 = needle[FRare2];
    const __m128i byte1 = _mm_set1_epi8(rare1), bit1 = _mm_set1_epi8(caseBit(rare1));
    const __m128i byte2 = _mm_set1_epi8(rare2), bit2 = _mm_set1_epi8(caseBit(rare2));
    // The high bits of the bytes read at the first rare byte's place: with a
    // watch, whether the bytes are ASCII comes with the same loads.
    __m128i high = _mm_setzero_si128();
    auto tell = [&](qsizetype readTo) {
        if constexpr (Watch) {
            seen->To = readTo;
            seen->BeyondAscii = _mm_movemask_epi8(high) != 0;
        }
    };
    for (; i + 15 <= last; i += 16) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + FRare1)), bit1);
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + FRare2)), bit2);
        if constexpr (Watch)
            high = _mm_or_si128(high, a);
        auto candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, byte1), _mm_cmpeq_epi8(b, byte2))));
        while (candidates) {
            const qsizetype at = i + std::countr_zero(candidates);
            if (matches(at)) {
                tell(i + 16 + FRare1);
                return at;
            }
            candidates &= candidates - 1;
        }
    }
    tell(i + FRare1);
#endif
    for (; i <= last; ++i)
        if (matches(i))
            return i;
    return -1;
}

bool TQxRawPrefilter::MayMatch16(const char *data, qsizetype size, bool bigEndian) const
{
    const qsizetype units = size / 2;
    const qsizetype n = FNeedle.size();
    auto unit = [&](qsizetype i) {
        const auto a = uchar(data[2 * i]), b = uchar(data[2 * i + 1]);
        return bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
    };
    for (qsizetype i = 0; i + n <= units; ++i) {
        qsizetype k = 0;
        for (; k < n; ++k) {
            char16_t c = unit(i + k);
            if (c >= 0x80) {
                if (FFoldsBeyondAscii)
                    return true;
                break;
            }
            if ((FCaseless ? AsciiLower(char(c)) : char(c)) != FNeedle[k])
                break;
        }
        if (k == n)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- the search

namespace {

// A larger file is looked through in pieces this size for the find text
// before it is read whole; they stay in the cache while they are.
constexpr qsizetype LargeFilePiece = 128 * 1024;

TQxSearchQuery QueryOf(const TAdvSearchOptions &o)
{
    TQxSearchQuery q;
    q.Text = o.FindText;
    q.Regex = o.RegExp;
    q.MatchCase = o.Case;
    q.WholeWord = o.MatchWord;
    q.SkipTags = o.SkipTags;
    return q;
}

} // namespace

TQxFileSearch::TQxFileSearch(const TAdvSearchOptions &options, const std::atomic<bool> &abort)
    : FOptions(options), FAbort(abort), FSearcher(QueryOf(options)), FPrefilter(QueryOf(options))
{
    FFindInBytes = FPrefilter.Active() && !options.Replace;
}

QString TQxFileSearch::BackupTarget(const QString &fileName) const
{
    if (FOptions.BackupSame)
        return fileName + QStringLiteral(".bak");
    const QFileInfo info(fileName);
    return info.path() + QStringLiteral("/_Backup/") + info.fileName();
}

void TQxFileSearch::Run(const QStringList &files, IQxFileSearchSink &sink)
{
    if (FOptions.FindText.isEmpty())
        return;
    for (const QString &file : files) {
        if (Aborted())
            break;
        SearchOne(file, sink);
    }
}

void TQxFileSearch::SearchOne(const QString &file, IQxFileSearchSink &sink)
{
    if (FBackups.contains(file))
        return; // written by this run
    sink.FileStarted(file);
    try {
        SearchFile(file, sink);
    } catch (const EQxRegexError &e) {
        sink.FileSkipped({file, e.Message()});
    } catch (const std::bad_alloc &) {
        FBuffer = QByteArray(); // give the room back before going on
        sink.FileSkipped({file, NoteText("too large to search in memory")});
    }
}

void TQxFileSearch::RunDocuments(const std::vector<TQxDocumentText> &documents, IQxFileSearchSink &sink)
{
    if (FOptions.FindText.isEmpty())
        return;
    for (const TQxDocumentText &document : documents) {
        if (Aborted())
            break;
        sink.FileStarted(document.FileName);
        try {
            Report(document.FileName, document.Text, FSearcher.FindAll(document.Text), false, nullptr, sink);
        } catch (const EQxRegexError &e) {
            sink.FileSkipped({document.FileName, e.Message()});
        }
    }
}

void TQxFileSearch::SearchFile(const QString &fileName, IQxFileSearchSink &sink)
{
    QString failure;
    qint64 size = 0;
    const int fd = FListedRegular ? OpenFile(fileName, failure) : OpenRegularFile(fileName, size, failure);
    if (fd < 0) {
        // Also a file gone since the folder was listed.
        sink.FileSkipped({fileName, failure.isEmpty() ? NoteText("not found") : failure});
        return;
    }
    const TFirstRead first =
        FListedRegular ? ReadListedFile(fd, LargeFilePiece, FBuffer, size, failure) : TFirstRead::Larger;
    // The first bytes of a larger file are read once: what the first read
    // took stays for the pieces and the whole read, which go on behind it.
    qsizetype held = first == TFirstRead::Larger && FListedRegular ? FBuffer.size() : 0;
    const bool missing = first == TFirstRead::Larger && FindTextMissing(fd, size, held);
    const bool read = first == TFirstRead::Whole
                      || (first == TFirstRead::Larger && (missing || ReadWholeFile(fd, size, FBuffer, failure, held)));
    ::close(fd);
    if (missing)
        return;
    if (!read) {
        sink.FileSkipped({fileName, failure});
        return;
    }
    const QByteArray &bytes = FBuffer;
    // Cipher text: a hit in it means nothing, and a replacement would ruin it.
    if (platform::HasEncryptedSignature(bytes)) {
        sink.FileSkipped({fileName, NoteText("an encrypted document: not searched")});
        return;
    }
    if (FFindInBytes && !platform::EncodingOfMark(bytes)) {
        if (FindInAsciiBytes(fileName, bytes, sink))
            return;
    } else if (!FPrefilter.MayMatch(bytes)) {
        return;
    }
    platform::TDecodedText text;
    QString error;
    if (!DecodeFileText(bytes, text, error)) {
        sink.FileSkipped({fileName, error});
        return;
    }
    if (!FOptions.Replace) {
        Report(fileName, text.Text, FSearcher.FindAll(text.Text), false, &text.Format, sink);
        return;
    }
    std::vector<TQxSearchHit> hits;
    const QString changed = FSearcher.ReplaceAll(text.Text, FOptions.ReplaceText, &hits);
    if (hits.empty())
        return; // nothing to change: the file is not touched
    if (text.Text.contains(QChar(0))) {
        sink.FileSkipped({fileName, NoteText("holds NUL bytes (a binary file): not changed")});
        return;
    }
    // Only a file whose bytes come back unchanged from its text may be written.
    QByteArray check;
    if (!EncodeFileText(text, text.Text, check) || check != bytes) {
        sink.FileSkipped({fileName, NoteText("cannot be written back as it was read: not changed")});
        return;
    }
    QByteArray out;
    if (!EncodeFileText(text, changed, out)) {
        sink.FileSkipped({fileName, NoteText("the replacement has characters its code page lacks: not changed")});
        return;
    }
    if (Aborted())
        return; // the file being worked on stays as it was
    if (FOptions.Backup && !MakeBackup(fileName, bytes, sink))
        return;
    failure = platform::WriteFileAtomically(fileName, out);
    if (!failure.isEmpty()) {
        sink.FileSkipped({fileName, failure});
        return;
    }
    ++FFilesWritten;
    Report(fileName, changed, hits, true, &text.Format, sink);
}

bool TQxFileSearch::FindTextMissing(int fd, qint64 size, qsizetype &held)
{
    constexpr qsizetype piece = LargeFilePiece;
    if (!FPrefilter.Active() || size <= piece)
        return false;
    auto readAt = [fd](char *into, qsizetype bytes, qint64 offset) {
        ssize_t got;
        do
            got = ::pread(fd, into, size_t(bytes), off_t(offset));
        while (got < 0 && errno == EINTR);
        return got;
    };
    if (held == 0) {
        FBuffer.resize(piece);
        const ssize_t got = readAt(FBuffer.data(), piece, 0);
        if (got < 0)
            return false; // the whole read says why
        held = got;
    }
    // A text that needs more than its bytes to be looked at is read whole;
    // so is one whose first bytes may hold the find text, from behind them.
    const QByteArrayView head(FBuffer.constData(), held);
    const auto marked = platform::EncodingOfMark(head);
    if (held < 64 || platform::HasEncryptedSignature(head) || (marked && platform::IsUtf16(*marked))
        || FPrefilter.MayMatchBytes(FBuffer.constData(), held))
        return false;
    // The last bytes of a piece may begin a hit that ends in the next.
    const qsizetype carry = FPrefilter.NeedleSize() - 1;
    qint64 offset = held;
    qsizetype kept = std::min(carry, held);
    std::memmove(FBuffer.data(), FBuffer.constData() + held - kept, size_t(kept));
    held = 0; // the pieces move on past the file's start
    FBuffer.resize(piece + carry);
    for (;;) {
        const ssize_t got = readAt(FBuffer.data() + kept, piece, offset);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        offset += got;
        const qsizetype filled = kept + got;
        if (FPrefilter.MayMatchBytes(FBuffer.constData(), filled))
            return false;
        kept = std::min(carry, filled);
        std::memmove(FBuffer.data(), FBuffer.constData() + filled - kept, size_t(kept));
    }
}

bool TQxFileSearch::FindInAsciiBytes(const QString &fileName, const QByteArray &bytes, IQxFileSearchSink &sink)
{
    // Unmarked ASCII is read through the ANSI code page, which keeps ASCII
    // as it is (the prefilter is active only then): each byte is a character,
    // and a plain ASCII find text, caseless or not, matches the bytes just as
    // it would match the text.
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    TAsciiSoFar ascii(data);
    TQxRawPrefilter::TSeen seen;
    auto find = [&](qsizetype from) {
        const qsizetype at = FPrefilter.FindAscii(data, size, from, seen);
        return ascii.Take(seen) ? at : -2;
    };
    // Most files hold no hit: their bytes are looked through once, for it alone.
    qsizetype hitAt = FPrefilter.FindAscii(data, size, 0);
    if (hitAt < 0) // only a caseless k or s may match beyond ASCII
        return !FPrefilter.FoldsBeyondAscii() || ascii.UpTo(size);
    const qsizetype n = FOptions.FindText.size();
    // The checks the text searcher makes of a plain match, on the bytes.
    auto separator = [data](qsizetype i) { return IsSearchSeparator(QChar(uchar(data[i]))); };
    auto accepted = [&](qsizetype at) {
        if (FOptions.SkipTags) {
            for (qsizetype i = at; i >= 0; --i)
                if (separator(i)) {
                    if (data[i] == '<')
                        return false;
                    break;
                }
        }
        if (FOptions.MatchWord) {
            if (at > 0 && !separator(at - 1))
                return false;
            if (at + n < size && !separator(at + n))
                return false;
        }
        return true;
    };
    const bool places = sink.TakesPlaces();
    std::vector<TQxFileHit> out;
    FSpots.clear();
    TAsciiLines lines(data, size);
    qsizetype shownStart = -1;
    QString shown;
    while (hitAt >= 0) {
        if (!accepted(hitAt)) {
            hitAt = find(hitAt + 1);
            continue;
        }
        lines.MoveTo(hitAt);
        const qsizetype lineStart = lines.Start();
        if (places) {
            TQxHitSpot spot;
            spot.Where = lineStart;
            spot.Line = lines.Number();
            spot.Column = int(hitAt - lineStart);
            spot.Length = int(n);
            FSpots.push_back(spot);
        } else {
            if (shownStart != lineStart) {
                shown = QString::fromLatin1(data + lineStart, lines.End() - lineStart);
                shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
                shownStart = lineStart;
            }
            TQxFileHit hit;
            hit.FileName = fileName;
            hit.LineText = shown;
            hit.Length = int(n);
            hit.Column = int(hitAt - lineStart);
            hit.Line = lines.Number();
            out.push_back(std::move(hit));
        }
        if (Aborted())
            break;
        hitAt = find(hitAt + n);
    }
    if (hitAt == -2 || !ascii.UpTo(size))
        return false; // the text decides
    if (places) {
        if (!FSpots.empty()) {
            TQxFileHits spots;
            spots.FileName = fileName;
            spots.Encoding = platform::TTextEncoding::Ansi;
            spots.Spots = FStore.Keep(FSpots);
            sink.FileHitsFound(std::move(spots));
        }
    } else if (!out.empty()) {
        sink.HitsFound(std::move(out));
    }
    return true;
}

bool TQxFileSearch::MakeBackup(const QString &fileName, const QByteArray &bytes, IQxFileSearchSink &sink)
{
    const QString target = BackupTarget(fileName);
    if (FBackups.contains(target))
        return true; // made earlier in this run: it holds the file as it was first found
    if (!FOptions.BackupSame) // one folder level; a failure shows when the backup is written
        ::mkdir(platform::EncodeFileName(QFileInfo(target).path()).constData(), 0777);
    const QString failure = platform::WriteFileAtomically(target, bytes);
    if (!failure.isEmpty()) {
        sink.FileSkipped({fileName, QStringLiteral("no backup (%1): not changed").arg(failure)});
        return false;
    }
    FBackups.insert(target);
    return true;
}

namespace {

// The byte offsets in a file of places in its text, asked for in rising
// order: for the encodings whose lines decode on their own and whose offsets
// follow from the text (not a multi-byte ANSI code page).
class TQxByteOffsets
{
public:
    TQxByteOffsets(QStringView text, const platform::TTextFormat *format) : FText(text)
    {
        if (!format)
            return;
        switch (format->Encoding) {
        case platform::TTextEncoding::Ansi: {
            const auto page = platform::TCodePage::Get(platform::SystemAnsiCodePage());
            FUnitBytes = page && page->IsSingleByte() ? 1 : 0;
            break;
        }
        case platform::TTextEncoding::Utf8:
            FUnitBytes = -1;
            FBytes = format->Bom ? 3 : 0;
            break;
        case platform::TTextEncoding::Utf16LE:
        case platform::TTextEncoding::Utf16BE:
            FUnitBytes = 2;
            FBytes = format->Bom ? 2 : 0;
            break;
        }
    }
    bool Known() const { return FUnitBytes != 0; }
    qint64 At(qsizetype pos)
    {
        if (FUnitBytes > 0)
            return FBytes + qint64(pos) * FUnitBytes;
        FBytes += platform::Utf8Length(FText.mid(FPos, pos - FPos));
        FPos = pos;
        return FBytes;
    }

private:
    QStringView FText;
    int FUnitBytes = 0; // -1 for UTF-8
    qint64 FBytes = 0;  // the mark, or the bytes before FPos
    qsizetype FPos = 0;
};

} // namespace

void TQxFileSearch::Report(const QString &fileName, QStringView text, const std::vector<TQxSearchHit> &hits,
                           bool replaced, const platform::TTextFormat *format, IQxFileSearchSink &sink)
{
    if (hits.empty())
        return;
    // One pass over the text; hits on one line share that line's text, so a
    // long minified line with many hits is held once. A sink taking places
    // gets the line's byte offset instead where the file can give it back.
    const bool places = sink.TakesPlaces();
    TQxByteOffsets offsets(text, format);
    std::vector<TQxFileHit> out;
    TQxFileHits spots;
    if (places) {
        spots.FileName = fileName;
        spots.Encoding = format && offsets.Known() ? format->Encoding : platform::TTextEncoding::Ansi;
        FSpots.clear();
    } else {
        out.reserve(hits.size());
    }
    const QChar *t = text.data();
    const qsizetype size = text.size();
    qsizetype pos = 0, lineStart = 0, textStart = -1;
    int line = 0;
    QString lineText;
    // The line text of the hit at hand, made once per line.
    auto textOfLine = [&] {
        if (textStart != lineStart) {
            qsizetype end = lineStart;
            while (end < size && t[end] != QLatin1Char('\r') && t[end] != QLatin1Char('\n'))
                ++end;
            lineText = text.mid(lineStart, end - lineStart).toString();
            lineText.replace(QLatin1Char('\t'), QLatin1Char(' '));
            textStart = lineStart;
            if (places)
                spots.Texts.push_back(lineText);
        }
    };
    for (const TQxSearchHit &h : hits) {
        TQxFileHit hit;
        TQxHitSpot spot;
        spot.Replaced = replaced;
        spot.Length = int(h.Length);
        if (h.Offset < size) {
            while (pos < h.Offset) {
                const QChar c = t[pos];
                if (c == QLatin1Char('\r') && pos + 1 < size && t[pos + 1] == QLatin1Char('\n')) {
                    if (pos + 1 >= h.Offset)
                        break; // on the pair's LF: still this line
                    pos += 2;
                } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                    ++pos;
                } else {
                    ++pos;
                    continue;
                }
                ++line;
                lineStart = pos;
            }
            spot.Line = line;
            spot.Column = int(h.Offset - lineStart);
            if (places && offsets.Known()) {
                spot.Where = offsets.At(lineStart);
            } else {
                textOfLine();
                spot.Where = -qint64(spots.Texts.size());
            }
        } else if (places) {
            // Beyond the text: line 0, column 0 and no text.
            spots.Texts.emplace_back();
            spot.Where = -qint64(spots.Texts.size());
            textStart = -1;
        }
        if (places) {
            FSpots.push_back(spot);
        } else {
            hit.FileName = fileName;
            hit.Replaced = replaced;
            hit.Length = int(h.Length);
            hit.Line = spot.Line;
            hit.Column = spot.Column;
            if (h.Offset < size)
                hit.LineText = lineText;
            out.push_back(std::move(hit));
        }
        if (Aborted())
            break;
    }
    if (places) {
        spots.Spots = FStore.Keep(FSpots);
        sink.FileHitsFound(std::move(spots));
    } else {
        sink.HitsFound(std::move(out));
    }
}

QStringList SearchInFilesList(const TAdvSearchOptions &options, const QStringList &projectFiles,
                              const std::atomic<bool> *abort)
{
    if (!options.Folder)
        return projectFiles; // no file-type filter for the project
    QStringList files;
    SearchInFilesList(options, projectFiles, abort, [&files](QString &&file) { files << std::move(file); });
    return files;
}

void SearchInFilesList(const TAdvSearchOptions &options, const QStringList &projectFiles,
                       const std::atomic<bool> *abort, const std::function<void(QString &&file)> &found)
{
    if (options.Folder) {
        TQxFileWalkOptions walk;
        walk.SubFolders = options.SubFolders;
        walk.FileTypes = options.Ext;
        ListFolderFiles(options.szFolder, walk, abort, found);
        return;
    }
    for (const QString &file : projectFiles)
        found(QString(file));
}

bool SearchReadsFile(const TAdvSearchOptions &options, const QStringList &projectFiles, const QString &fileName)
{
    if (fileName.isEmpty() || fileName.startsWith(QLatin1Char('*')))
        return false;
    const QString file = QDir::cleanPath(fileName);
    if (options.Project) {
        for (const QString &path : projectFiles)
            if (QDir::cleanPath(path) == file)
                return true;
        return false;
    }
    if (!options.Folder || options.szFolder.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(options.szFolder);
    const QString parent = QFileInfo(file).path();
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const bool inFolder = parent == folder || (options.SubFolders && parent.startsWith(prefix));
    return inFolder && FileTypeQualifies(QFileInfo(file).fileName(), options.Ext);
}

// ---------------------------------------------------------------- the worker

TAdvSearchThread::TAdvSearchThread(const TAdvSearchOptions &options, const QStringList &projectFiles,
                                   std::vector<TQxDocumentText> documents, QObject *parent)
    : QThread(parent), FOptions(options), FProjectFiles(projectFiles), FDocuments(std::move(documents))
{
}

TAdvSearchThread::~TAdvSearchThread()
{
    Abort();
    wait();
}

void TAdvSearchThread::run()
{
    try {
        TQxFileSearch search(FOptions, FSearchAbort);
        if (FOptions.Current || FOptions.Open) {
            search.RunDocuments(FDocuments, *this);
            return;
        }
        // A find in a folder searches the files while the walk still lists them.
        if (FOptions.Folder && !FOptions.Replace && !FOptions.FindText.isEmpty()) {
            SearchInParallel({}, &search);
            return;
        }
        const QStringList files = SearchInFilesList(FOptions, FProjectFiles, &FSearchAbort);
        // A replace writes files and makes backups in order: one file at a time.
        if (FOptions.Replace || files.size() < 2 || FOptions.FindText.isEmpty()) {
            search.Run(files, *this);
            return;
        }
        // The first file at once, while the pool would still be starting: its
        // hits show without waiting on the machine to give threads their turns.
        search.SearchOne(files.front(), *this);
        if (!Aborting())
            SearchInParallel(files.mid(1), nullptr);
    } catch (const EQxRegexError &e) {
        FileSkipped({QString(), e.Message()});
    } catch (const std::exception &e) {
        FileSkipped({QString(), QString::fromUtf8(e.what())});
    }
}

namespace {

// A run of consecutive files of the list searched by one thread, and what
// their search left, kept until the files before them are reported. Files
// go out in runs so that the threads meet once per run, not once per file.
struct TFileBatch
{
    size_t Begin = 0;
    size_t End = 0;
    std::vector<TQxFileHits> Hits;
    std::vector<TQxFileNote> Notes;
    bool Done = false;
};

// True when a run at the front of `batches`, done, has hits or notes to show.
bool DoneRunsHaveResults(const std::deque<TFileBatch> &batches)
{
    for (const TFileBatch &batch : batches) {
        if (!batch.Done)
            return false;
        if (!batch.Hits.empty() || !batch.Notes.empty())
            return true;
    }
    return false;
}

class TBatchSink : public IQxFileSearchSink
{
public:
    TFileBatch *Into = nullptr;
    void HitsFound(std::vector<TQxFileHit> &&) override {}
    bool TakesPlaces() const override { return true; }
    void FileHitsFound(TQxFileHits &&hits) override { Into->Hits.push_back(std::move(hits)); }
    void FileSkipped(const TQxFileNote &note) override { Into->Notes.push_back(note); }
};

} // namespace

void TAdvSearchThread::SearchInParallel(const QStringList &known, TQxFileSearch *walkFirst)
{
    if (known.isEmpty() && !walkFirst)
        return;
    // A searcher per core: the window and this thread mostly wait, and
    // take their turns when hits come. A folder walk keeps a core of its
    // own: the searchers can go no faster than it names the files.
    const int cores = QThread::idealThreadCount();
    size_t threads = size_t(std::clamp(walkFirst ? cores - 1 : cores, 1, 16));
    if (!walkFirst)
        threads = std::min(threads, size_t(known.size()));
    // A thread takes at most this many files at once: few enough that the
    // threads share the files evenly and hits reach the window steadily.
    constexpr size_t maxBatch = 32;
    // Searchers run at most this many files ahead of the report. Files are
    // reported in order, so a long file holds the report up while the others
    // go on past it: the room ahead lets them, and costs only the places of
    // the hits found there, which the tree takes in the end all the same.
    const size_t window = 32 * maxBatch * threads;
    std::mutex lock;
    // Searchers wait on `work` for names or room; the report waits on `done`.
    // A wake-up goes to one searcher, which passes it on while work is left:
    // waking them all each time names come would wake most for nothing.
    std::condition_variable work, done;
    std::deque<QString> files(known.begin(), known.end()); // listed so far
    std::deque<TFileBatch> batches;                         // taken, in list order
    bool listed = !walkFirst;
    size_t next = 0, reported = 0, idle = 0;
    size_t heldByWindow = 0; // of the idle: those with names waiting beyond the window
    // Waits are short: an abort is seen without anyone waking the waiter.
    constexpr auto poll = std::chrono::milliseconds(20);

    std::thread walker;
    if (walkFirst) {
        walkFirst->NamesListedAsRegular();
        walker = std::thread([&] {
            // Names are handed over a few at a time, the first at once.
            constexpr size_t namesPerHandOver = 64;
            std::vector<QString> found;
            bool first = true;
            auto handOver = [&] {
                bool wake;
                {
                    std::lock_guard<std::mutex> held(lock);
                    for (QString &file : found)
                        files.push_back(std::move(file));
                    wake = idle > 0;
                }
                found.clear();
                if (wake)
                    work.notify_one();
                if (first)
                    done.notify_one(); // the first file waits on its name
                first = false;
            };
            try {
                SearchInFilesList(FOptions, FProjectFiles, &FSearchAbort, [&](QString &&file) {
                    found.push_back(std::move(file));
                    if (first || found.size() >= namesPerHandOver)
                        handOver();
                });
            } catch (const std::exception &) {
                // Out of room for names: what was listed is searched.
            }
            handOver();
            {
                std::lock_guard<std::mutex> held(lock);
                listed = true;
            }
            work.notify_all();
            done.notify_one();
        });
        // The first file at once, here, while the pool would still be
        // starting: its hits show without waiting on the machine to give
        // threads their turns.
        std::unique_lock<std::mutex> held(lock);
        while (!Aborting() && files.empty() && !listed)
            done.wait_for(held, poll);
        if (!files.empty() && !Aborting()) {
            const QString first = files.front();
            next = reported = 1;
            held.unlock();
            try {
                walkFirst->SearchOne(first, *this);
            } catch (const std::exception &e) {
                FileSkipped({first, QString::fromUtf8(e.what())}); // the walk goes on all the same
            }
        }
    }

    auto searcher = [&] {
        TQxFileSearch search(FOptions, FSearchAbort);
        if (walkFirst)
            search.NamesListedAsRegular();
        TBatchSink sink;
        for (;;) {
            TFileBatch *batch;
            std::vector<QString> names;
            bool passOn;
            {
                std::unique_lock<std::mutex> held(lock);
                while (!Aborting() && !(next < files.size() && next < reported + window)
                       && !(listed && next >= files.size())) {
                    const bool forRoom = next < files.size();
                    ++idle;
                    heldByWindow += forRoom;
                    // The run that holds the window up may be done already,
                    // its end told to no one (it had nothing to show and no
                    // searcher waited then): the report is woken to make room.
                    if (forRoom && batches.front().Done)
                        done.notify_one();
                    work.wait_for(held, poll);
                    heldByWindow -= forRoom;
                    --idle;
                }
                if (Aborting() || next >= files.size()) {
                    held.unlock();
                    work.notify_one(); // the next sees the end too
                    return;
                }
                // An even share of what waits, so no thread sits idle
                // while another works through a long run.
                const size_t waiting = std::min(files.size(), reported + window) - next;
                const size_t take = std::clamp(waiting / threads, size_t(1), maxBatch);
                batches.push_back({next, next + take, {}, {}, false});
                batch = &batches.back(); // a deque keeps its elements in place
                names.assign(files.begin() + qsizetype(next), files.begin() + qsizetype(next + take));
                next += take;
                passOn = idle > 0 && next < std::min(files.size(), reported + window);
            }
            if (passOn)
                work.notify_one();
            sink.Into = batch;
            for (const QString &file : names) {
                if (Aborting())
                    break;
                try {
                    search.SearchOne(file, sink);
                } catch (const std::exception &e) {
                    batch->Notes.push_back({file, QString::fromUtf8(e.what())});
                }
            }
            bool wake;
            {
                std::lock_guard<std::mutex> held(lock);
                batch->Done = true;
                // The report is woken when it has something to show, room to
                // make or the end to see; runs without hits wait for its poll.
                wake = batch == &batches.front()
                       && (heldByWindow > 0 || (listed && next >= files.size()) || DoneRunsHaveResults(batches));
            }
            if (wake)
                done.notify_one();
        }
    };
    std::vector<std::thread> pool;
    // Searchers start as files wait for them: a small tree needs few, and
    // each costs the machine a thread and room of its own.
    auto grow = [&] {
        while (pool.size() < threads) {
            {
                std::lock_guard<std::mutex> held(lock);
                const size_t waiting = files.size() - std::min(next, files.size());
                if (Aborting() || (!pool.empty() && waiting <= pool.size() * maxBatch))
                    return;
            }
            pool.emplace_back(searcher);
        }
    };
    for (;;) {
        grow();
        TFileBatch batch;
        QString last;
        bool wake;
        {
            std::unique_lock<std::mutex> held(lock);
            if (!Aborting() && !(!batches.empty() && batches.front().Done) && !(listed && reported >= files.size())) {
                done.wait_for(held, poll);
                continue; // and looks again for more searchers
            }
            if (batches.empty() || !batches.front().Done)
                break; // all reported, or aborted
            batch = std::move(batches.front());
            batches.pop_front();
            reported = batch.End;
            last = files[batch.End - 1];
            // Only searchers the window held back have new work now.
            wake = heldByWindow > 0;
        }
        if (wake)
            work.notify_one();
        FilesDone(batch.End - batch.Begin, last, batch.Hits, batch.Notes);
    }
    for (std::thread &t : pool)
        t.join();
    if (walker.joinable())
        walker.join();
}

void TAdvSearchThread::FilesDone(size_t count, const QString &lastFile, std::vector<TQxFileHits> &hits,
                                 std::vector<TQxFileNote> &notes)
{
    FFilesSearched.fetch_add(int(count), std::memory_order_relaxed);
    {
        // The run goes in under one lock: the window is told once, not per file.
        QMutexLocker lock(&FLock);
        FCurrentFile = lastFile;
        for (TQxFileHits &file : hits) {
            if (file.Spots.empty())
                continue;
            if (file.Spots.front().Replaced)
                FFilesWritten.fetch_add(1, std::memory_order_relaxed);
            FFiles.push_back(std::move(file));
        }
        FNotes.insert(FNotes.end(), notes.begin(), notes.end());
        if (FNotified || (hits.empty() && notes.empty()))
            return;
        FNotified = true;
    }
    emit ResultsReady();
}

void TAdvSearchThread::FileStarted(const QString &fileName)
{
    FFilesSearched.fetch_add(1, std::memory_order_relaxed);
    QMutexLocker lock(&FLock);
    FCurrentFile = fileName;
}

void TAdvSearchThread::HitsFound(std::vector<TQxFileHit> &&hits)
{
    // Not asked for (the thread takes places); kept whole should a caller give texts.
    if (hits.empty())
        return;
    TQxFileHits file;
    file.FileName = hits.front().FileName;
    for (const TQxFileHit &hit : hits) {
        file.Texts.push_back(hit.LineText);
        TQxHitSpot spot;
        spot.Where = -qint64(file.Texts.size());
        spot.Line = hit.Line;
        spot.Column = hit.Column;
        spot.Length = hit.Length;
        spot.Replaced = hit.Replaced;
        file.Spots.push_back(spot);
    }
    FileHitsFound(std::move(file));
}

void TAdvSearchThread::FileHitsFound(TQxFileHits &&hits)
{
    if (hits.Spots.empty())
        return;
    if (hits.Spots.front().Replaced)
        FFilesWritten.fetch_add(1, std::memory_order_relaxed);
    {
        QMutexLocker lock(&FLock);
        FFiles.push_back(std::move(hits));
    }
    Notify();
}

void TAdvSearchThread::FileSkipped(const TQxFileNote &note)
{
    {
        QMutexLocker lock(&FLock);
        FNotes.push_back(note);
    }
    Notify();
}

void TAdvSearchThread::Notify()
{
    {
        QMutexLocker lock(&FLock);
        if (FNotified)
            return;
        FNotified = true;
    }
    emit ResultsReady();
}

bool TAdvSearchThread::TakeResults(std::vector<TQxFileHits> &files, std::vector<TQxFileNote> &notes,
                                   QString &currentFile, size_t maxHits)
{
    QMutexLocker lock(&FLock);
    files.clear();
    size_t taken = 0;
    while (!FFiles.empty() && (files.empty() || taken < maxHits)) {
        taken += FFiles.front().Spots.size();
        files.push_back(std::move(FFiles.front()));
        FFiles.pop_front();
    }
    notes = std::move(FNotes);
    FNotes.clear();
    currentFile = FCurrentFile;
    const bool more = !FFiles.empty();
    FNotified = more;
    return more;
}

} // namespace qx
