/*
 * Keeps a list of text lines in a line store and moves whole texts between that list and streams
 * or files. A load decodes the bytes and hands the text to SetTextStr, where TTextSplitter cuts it
 * into lines that then go in one by one through Add, so sorting and tab expansion apply to them
 * too. Changes end in Changed, which calls OnChange unless an update is open; BeginUpdate and
 * EndUpdate nest and must be paired. TQxWideStringList adds tab expansion and remembers the
 * encoding it loaded, which its saves use again.
 */
#include "text/QxWideStrings.h"

#include "text/QxUniUtils.h"

#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qx {

namespace {

// Reads what is left of the stream; throws when its position lies beyond its end.
QByteArray ReadRest(QIODevice &stream)
{
    // A sequential device has no position to subtract from its size, so it is simply read out.
    if (stream.isSequential())
        return stream.readAll();
    const qint64 size = stream.size() - stream.pos();
    if (size < 0)
        throw EQxStringsError(QString::fromLatin1(kInvalidStreamHeader));
    if (size == 0)
        return QByteArray();
    QByteArray data(size, Qt::Uninitialized);
    qint64 got = stream.read(data.data(), size);
    // The array was created uninitialized, so whatever read did not fill must be cut off. A failed
    // read gives an empty array.
    data.truncate(got < 0 ? 0 : got);
    return data;
}

void WriteAll(QIODevice &stream, const QByteArray &bytes)
{
    // A partial write counts as a failure too.
    if (stream.write(bytes) != bytes.size())
        throw EQxStringsError(stream.errorString());
}

// Throws instead of returning null, so callers can use the page without a test.
std::shared_ptr<const platform::TCodePage> AnsiPage(unsigned number)
{
    auto page = platform::TCodePage::Get(number);
    if (!page)
        throw EQxStringsError(QStringLiteral("Code page %1 is not available").arg(number));
    return page;
}

} // namespace

// ---------------------------------------------------------------- TWideStrings

TWideStrings::~TWideStrings() = default;

QString TWideStrings::Get(int index) const
{
    if (index < 0 || index >= Count())
        return QString();
    // The store hands out a line either as UTF-16 units or, when Units is null, as Latin-1 bytes
    // that are widened here.
    const TQxLineChars c = FLines.Chars(index);
    return c.Units ? QString(reinterpret_cast<const QChar *>(c.Units), c.Size) : QString::fromLatin1(c.Bytes, c.Size);
}

QList<QString> TWideStrings::Lines() const
{
    QList<QString> out;
    out.reserve(Count());
    FLines.ForEach([&](QStringView line) { out.append(line.toString()); });
    return out;
}

// An unsorted list appends. A sorted one inserts where Find points, which for a duplicate that is
// let in is before its equals. An ignored duplicate returns the index of the line already there
// and reports no change.
int TWideStrings::Add(const QString &s)
{
    int index = Count();
    if (FSorted) {
        if (Find(s, index)) {
            if (FDuplicates == dupIgnore)
                return index;
            if (FDuplicates == dupError)
                throw EQxStringsError(QStringLiteral("String list does not allow duplicates"));
        }
    }
    FLines.Insert(index, s);
    Changed();
    return index;
}

void TWideStrings::Insert(int index, const QString &s)
{
    // A position chosen by the caller could break the order that Find's binary search depends on.
    if (FSorted)
        throw EQxStringsError(QStringLiteral("Operation not allowed on sorted list"));
    index = std::clamp(index, 0, Count());
    FLines.Insert(index, s);
    Changed();
}

void TWideStrings::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FLines.Erase(index, 1);
    Changed();
}

void TWideStrings::Put(int index, const QString &s)
{
    if (index < 0 || index >= Count())
        return;
    FLines.Put(index, s);
    Changed();
}

void TWideStrings::Clear()
{
    if (FLines.IsEmpty())
        return;
    FLines.Clear();
    Changed();
}

void TWideStrings::AddStrings(const TWideStrings &source)
{
    // Copies first: the source may be this list.
    const QList<QString> lines = source.Lines();
    BeginUpdate();
    for (const QString &s : lines)
        Add(s);
    EndUpdate();
}

void TWideStrings::AddStrings(const QStringList &source)
{
    BeginUpdate();
    for (const QString &s : source)
        Add(s);
    EndUpdate();
}

void TWideStrings::Assign(const TWideStrings &source)
{
    if (&source == this)
        return;
    // The updates nest: Clear and AddStrings run inside this one, so OnChange is called once, at
    // the outermost EndUpdate.
    BeginUpdate();
    Clear();
    AddStrings(source);
    EndUpdate();
}

void TWideStrings::Assign(const QStringList &source)
{
    BeginUpdate();
    Clear();
    AddStrings(source);
    EndUpdate();
}

void TWideStrings::Exchange(int a, int b)
{
    if (a < 0 || b < 0 || a >= Count() || b >= Count())
        return;
    // Both lines are copied out before the first Put overwrites one of them.
    const QString first = Get(a);
    const QString second = Get(b);
    FLines.Put(a, second);
    FLines.Put(b, first);
    Changed();
}

// The target index counts in the list without the moved line: in A B C D, moving 0 to 2 gives B C
// A D. The last index therefore appends.
void TWideStrings::Move(int from, int to)
{
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to)
        return;
    const QString item = Get(from);
    FLines.Erase(from, 1);
    FLines.Insert(to, item);
    Changed();
}

// Each line gets a CR LF, the last one included, and an empty list gives an empty text. SetTextStr
// opens no extra line after a final break, so the line count survives a round trip. The reserved
// size is the exact length.
QString TWideStrings::GetTextStr() const
{
    QString text;
    text.reserve(FLines.TotalUnits() + 2 * qsizetype(Count()));
    FLines.ForEach([&](QStringView s) {
        text += s;
        text += QLatin1String("\r\n");
    });
    return text;
}

void TWideStrings::SetTextStr(const QString &text)
{
    TQxLineStore::TBuilder builder;
    TTextSplitter splitter(builder, false, 0);
    splitter.Feed(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    splitter.Finish();
    const TQxLineStore lines = builder.Finish();
    BeginUpdate();
    Clear();
    // Through Add: sorted lists place each line, derived lists adapt it.
    lines.ForEach([this](QStringView s) { Add(s.toString()); });
    EndUpdate();
}

void TWideStrings::BeginUpdate()
{
    if (FUpdateNesting == 0)
        SetUpdateState(true);
    ++FUpdateNesting;
}

void TWideStrings::EndUpdate()
{
    if (FUpdateNesting == 0)
        return;
    // The count drops before the call, so that Changed finds it at zero and can call OnChange.
    // This happens at the end of an outermost update even when no line changed.
    if (--FUpdateNesting == 0)
        SetUpdateState(false);
}

void TWideStrings::SetUpdateState(bool updating)
{
    if (!updating)
        Changed();
}

void TWideStrings::Changed()
{
    if (FUpdateNesting == 0 && OnChange)
        OnChange();
}

void TWideStrings::SetSorted(bool value)
{
    if (FSorted == value)
        return;
    // Sorting comes before the flag is set, because Add and IndexOf rely on sorted lines once it
    // is on. Switching it off leaves the lines in their present order.
    if (value)
        Sort();
    FSorted = value;
}

void TWideStrings::SetCaseSensitive(bool value)
{
    if (FCaseSensitive == value)
        return;
    FCaseSensitive = value;
    // The order depends on the case rule, and Find would miss lines still sorted by the old one.
    if (FSorted)
        Sort();
}

int TWideStrings::CompareStrings(const QString &a, const QString &b) const
{
    return a.compare(b, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Rebuilds the store from a sorted copy, without going through Add: duplicates stay, whatever
// FDuplicates says. The sort is stable, so lines that differ only in case keep their order when
// case is ignored.
void TWideStrings::Sort()
{
    QList<QString> lines = Lines();
    std::stable_sort(lines.begin(), lines.end(), [this](const QString &a, const QString &b) {
        return CompareStrings(a, b) < 0;
    });
    TQxLineStore::TBuilder builder;
    for (const QString &s : lines)
        builder.AddLine(reinterpret_cast<const char16_t *>(s.constData()), s.size());
    FLines = builder.Finish();
    Changed();
}

// Binary search for the first line not less than s; it needs sorted lines. The index is set even
// when nothing matches, as the place to insert: looking for "d" in "a", "c", "e" gives index 2 and
// false.
bool TWideStrings::Find(const QString &s, int &index) const
{
    int lo = 0;
    int hi = Count();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (CompareStrings(At(mid), s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && CompareStrings(At(lo), s) == 0;
}

int TWideStrings::IndexOf(const QString &s) const
{
    if (FSorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (CompareStrings(At(i), s) == 0)
            return i;
    }
    return -1;
}

// A line without the separator has no name and is passed over. The first separator splits the
// line: if it is '=', "a=b=c" has the name "a" and the value "b=c".
int TWideStrings::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QStringView line = View(i);
        const qsizetype p = line.indexOf(FNameValueSeparator);
        if (p >= 0 && CompareStrings(line.left(p).toString(), name) == 0)
            return i;
    }
    return -1;
}

QString TWideStrings::Names(int index) const
{
    const QString line = Get(index);
    const qsizetype p = line.indexOf(FNameValueSeparator);
    return p >= 0 ? line.left(p) : QString();
}

// A missing name and an empty value both come back as an empty string; IndexOfName tells them
// apart.
QString TWideStrings::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

QString TWideStrings::ValueFromIndex(int index) const
{
    const QString line = Get(index);
    const qsizetype p = line.indexOf(FNameValueSeparator);
    return p >= 0 ? line.mid(p + 1) : QString();
}

void TWideStrings::LoadFromStream(QIODevice &stream)
{
    const QByteArray data = ReadRest(stream);
    // UTF-16 by its mark, else UTF-8 (malformed sequences become U+FFFD).
    qsizetype mark = 0;
    auto encoding = platform::EncodingOfMark(data, &mark).value_or(platform::TTextEncoding::Utf8);
    QString text;
    platform::DecodeText(QByteArrayView(data).sliced(mark), encoding, nullptr, text, platform::TUtf8Mode::Lenient);
    SetTextStr(text);
}

// Writes UTF-8 without a mark, whatever encoding a load has found.
void TWideStrings::SaveToStream(QIODevice &stream)
{
    WriteAll(stream, platform::Utf16ToUtf8(GetTextStr()));
}

void TWideStrings::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EQxStringsError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // Reached only with an open file, so a file that cannot be opened leaves the list as it was.
    LoadFromStream(file);
}

void TWideStrings::SaveToFile(const QString &fileName)
{
    // Encode in memory, then write beside the file and rename over it.
    QByteArray bytes;
    {
        // The buffer's scope ends before the bytes are written out. An exception while encoding
        // also comes before the file is touched.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        SaveToStream(buffer);
    }
    const QString error = platform::WriteFileAtomically(fileName, bytes);
    if (!error.isEmpty())
        throw EQxStringsError(error);
}

// ---------------------------------------------------------------- helpers

QString ExpandTabs(const QString &s, int tabSize, bool tabMark)
{
    // Keeps the remainder below from dividing by zero.
    if (tabSize < 1)
        tabSize = 1;
    const qsizetype first = s.indexOf(QLatin1Char('\t'));
    if (first < 0)
        return s;
    QString out;
    out.reserve(s.size() + 4 * tabSize);
    out.append(QStringView(s).left(first));
    // The tab's column counts cells: a wide character takes two.
    int cells = CellsBefore(out, int(out.size()));
    for (qsizetype i = first; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c != QLatin1Char('\t')) {
            out.append(c);
            cells += CellsOf(c);
            continue;
        }
        // The distance to the next tab stop, from 1 to tabSize: with tabSize 4, a tab at cell 2
        // takes 2 cells, and one at cell 4 takes 4. With tabMark the first of these cells keeps
        // the tab character, and the length is the same either way.
        const int spaces = tabSize - cells % tabSize;
        cells += spaces;
        out.append(tabMark ? QLatin1Char('\t') : QLatin1Char(' '));
        out.append(QString(spaces - 1, QLatin1Char(' ')));
    }
    return out;
}

TTextSplitter::TTextSplitter(TQxLineStore::TBuilder &out, bool unicodeSeparators, int tabSize)
    : FOut(&out), FUnicode(unicodeSeparators), FTabSize(tabSize)
{
}

// Without a builder the splitter only counts lines, breaks and tabs and measures the longest line.
TTextSplitter::TTextSplitter(bool unicodeSeparators) : FUnicode(unicodeSeparators), FTabSize(0) {}

void TTextSplitter::Measure(qsizetype withBreak)
{
    if (withBreak > LongestLine)
        LongestLine = withBreak;
}

// Closes the builder's open line; a line with a tab has them expanded first
// when asked to.
void TTextSplitter::EndLine(bool tab)
{
    ++LineCount;
    if (!FOut)
        return;
    // Expansion waits until the line is complete, because tab stops count from the start of the
    // line, which may have arrived in an earlier chunk.
    if (tab && FTabSize > 0)
        FOut->ReplaceOpenLine(ExpandTabs(FOut->OpenLine().toString(), FTabSize));
    FOut->EndLine();
}

// Takes the text in chunks cut at any unit; the lines and counts come out as for one piece. A line
// still open at the end of a chunk is carried in FOpenLine, FCarryLength and FCarryTab, and a CR
// in the last unit in FPendingCr. Finish must follow the last chunk.
void TTextSplitter::Feed(const char16_t *p, qsizetype n)
{
    if (n <= 0)
        return;
    qsizetype i = 0;
    // The line itself was closed when its CR was met; what is left is to tell which break it was.
    // An LF here belongs to that CR and is skipped, so "a\r" followed by "\nb" makes two lines,
    // not three.
    if (FPendingCr) {
        FPendingCr = false;
        if (p[0] == u'\n') {
            ++CrLfEnds;
            Measure(FPendingLength + 2);
            i = 1;
        } else {
            ++CrEnds;
            Measure(FPendingLength + 1);
        }
    }
    qsizetype start = i;
    bool tab = false;
    while (i < n) {
        // Skip units in groups while none is below 0Eh (breaks, tabs) or a
        // Unicode separator; a group with one goes straight to it.
        bool atHit = false;
#ifdef __SSE2__
        {
            const __m128i thirteen = _mm_set1_epi16(0x0D);
            const __m128i one = _mm_set1_epi16(1);
            const __m128i separator = _mm_set1_epi16(0x2029);
            const __m128i zero = _mm_setzero_si128();
            while (i + 8 <= n) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
                // The saturating subtraction gives zero exactly for units up to 0Dh. For the
                // separators, setting the lowest bit turns 2028h into 2029h, so one comparison
                // finds both.
                __m128i hit = _mm_cmpeq_epi16(_mm_subs_epu16(v, thirteen), zero);
                if (FUnicode)
                    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_or_si128(v, one), separator));
                if (const int mask = _mm_movemask_epi8(hit)) {
                    // The mask has two bits for each unit: a hit in unit 3 sets bits 6 and 7, and
                    // 6 / 2 leads back to unit 3.
                    i += __builtin_ctz(unsigned(mask)) / 2;
                    atHit = true;
                    break;
                }
                i += 8;
            }
        }
#endif
        // Four units at a time, for the tail the wider loop left or for the whole text without
        // SSE2.
        while (!atHit && i + 4 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            constexpr std::uint64_t ones = 0x0001000100010001ULL;
            constexpr std::uint64_t highs = 0x8000800080008000ULL;
            std::uint64_t hit = (w - ones * 0x0E) & ~w & highs;
            if (FUnicode) {
                const std::uint64_t x = (w | ones) ^ (ones * 0x2029);
                hit |= (x - ones) & ~x & highs;
            }
            // A borrow may also mark units above a true hit, so the mask tells only that the group
            // holds one. The code below then looks at the unit at i and moves on from there.
            if (hit)
                break;
            i += 4;
        }
        if (i >= n)
            break;
        const char16_t c = p[i];
        if (c > 0x0D) {
            if (!FUnicode || (c != 0x2028 && c != 0x2029)) {
                ++i;
                continue;
            }
        } else if (c != u'\n' && c != u'\r') {
            if (c == u'\t') {
                tab = true;
                // The current line is not in LineCount yet, hence the added one for a 1-based
                // number.
                if (Tabs++ == 0)
                    FirstTabLine = LineCount + 1;
            }
            // Tabs and the other control units below 0Eh that are not CR or LF stay in the line as
            // text.
            ++i;
            continue;
        }
        // A break at i ends the line [start, i) plus whatever was carried.
        const qsizetype lineLength = (FOpenLine ? FCarryLength : 0) + (i - start);
        if (FOut)
            FOut->Append(p + start, i - start);
        EndLine(tab || FCarryTab);
        FCarryLength = 0;
        FCarryTab = false;
        FOpenLine = false;
        tab = false;

        if (c == u'\n') {
            ++LfEnds;
            Measure(lineLength + 1);
            ++i;
        } else if (c == u'\r') {
            if (i + 1 < n) {
                if (p[i + 1] == u'\n') {
                    ++CrLfEnds;
                    Measure(lineLength + 2);
                    i += 2;
                } else {
                    ++CrEnds;
                    Measure(lineLength + 1);
                    ++i;
                }
            } else {
                // Whether an LF follows is known with the next chunk.
                FPendingCr = true;
                // The carried length has just been cleared, so the line's length is kept here
                // until its break is known to have one unit or two.
                FPendingLength = lineLength;
                ++i;
            }
        } else {
            Measure(lineLength + 1);
            // A paragraph separator also puts an empty line behind the one it ends: "a", U+2029,
            // "b" gives three lines. Neither separator enters the CR and LF counts.
            if (c == 0x2029)
                EndLine(false);
            ++i;
        }
        start = i;
    }
    // The rest has no break yet. It goes into the builder's open line, and its length and tab are
    // added to what earlier chunks carried.
    if (start < n) {
        if (FOut)
            FOut->Append(p + start, n - start);
        FCarryLength += n - start;
        FCarryTab = FCarryTab || tab;
        FOpenLine = true;
    }
}

void TTextSplitter::Reset()
{
    CrEnds = LfEnds = CrLfEnds = 0;
    // A floor as well as a start: Measure only raises it, so shorter lines leave it at 400.
    LongestLine = 400;
    Tabs = FirstTabLine = 0;
    LineCount = 0;
    if (FOut)
        FOut->Reset();
    FCarryLength = 0;
    FCarryTab = FOpenLine = FPendingCr = false;
    FPendingLength = 0;
}

// Settles what the last chunk left open: a CR at the very end was a lone one, and text after the
// last break becomes a line, measured without a break. "a\nb" gives two lines, "a\n" one. The
// builder must be finished after this, not before.
void TTextSplitter::Finish()
{
    if (FPendingCr) {
        FPendingCr = false;
        ++CrEnds;
        Measure(FPendingLength + 1);
    }
    if (FOpenLine) {
        Measure(FCarryLength);
        EndLine(FCarryTab);
        FCarryLength = 0;
        FCarryTab = false;
        FOpenLine = false;
    }
}

// ---------------------------------------------------------------- TQxWideStringList

int TQxWideStringList::Add(const QString &s)
{
    if (!KeepTabs && s.contains(QLatin1Char('\t')))
        return TWideStrings::Add(ExpandTabs(s, TabWidth));
    return TWideStrings::Add(s);
}

void TQxWideStringList::SetTextStr(const QString &text)
{
    TWideStrings::SetTextStr(text);
}

void TQxWideStringList::LoadFromStream(QIODevice &stream)
{
    BeginUpdate();
    // Closes the update on each way out, including the early return for empty data and the
    // exceptions from ReadRest and AnsiPage. The list is already cleared by then, so a failed load
    // leaves it empty.
    struct TEnd
    {
        TWideStrings *List;
        ~TEnd() { List->EndUpdate(); }
    } end{this};
    Clear();
    const QByteArray data = ReadRest(stream);
    if (data.isEmpty())
        return;
    qsizetype mark = 0;
    // Text without a mark is read in the system's ANSI code page here, where the base class takes
    // UTF-8.
    const auto encoding = platform::EncodingOfMark(data, &mark).value_or(platform::TTextEncoding::Ansi);
    QString text;
    // Malformed UTF-8 becomes U+FFFD and everything around it stays; an odd
    // last byte of UTF-16 is ignored.
    platform::DecodeText(QByteArrayView(data).sliced(mark), encoding,
                         encoding == platform::TTextEncoding::Ansi ? AnsiPage(platform::SystemAnsiCodePage())
                                                                   : nullptr,
                         text, platform::TUtf8Mode::Lenient);
    // Drops further marks, in either byte order, left at the start of UTF-16 text, so they do not
    // end up in the first line.
    qsizetype skip = 0;
    if (platform::IsUtf16(encoding)) {
        while (skip < text.size() &&
               (text.at(skip).unicode() == 0xFEFF || text.at(skip).unicode() == 0xFFFE))
            ++skip;
    }
    SetTextStr(skip ? text.mid(skip) : text);
    // Set last, so a load that throws leaves the former encoding in place for saving.
    FileFormat.Encoding = encoding;
}

QByteArray TQxWideStringList::Encoded() const
{
    const QString text = GetTextStr();
    const platform::TTextEncoding encoding = FileFormat.Encoding;
    QByteArray out;
    if (encoding == platform::TTextEncoding::Ansi) {
        // The page returned by AnsiPage lives until the end of this statement, which keeps the raw
        // pointer valid during the call. ANSI text then returns without a mark.
        platform::AppendEncoded(text, encoding, AnsiPage(platform::SystemAnsiCodePage()).get(), out);
        return out;
    }
    platform::AppendEncoded(text, encoding, nullptr, out);
    // UTF-8 text that begins with its mark, or none at all, gets no other.
    const QByteArrayView mark = platform::MarkOf(encoding);
    const bool utf8 = encoding == platform::TTextEncoding::Utf8;
    // UTF-16 gets its mark even when there is no text, unlike UTF-8.
    if (FileFormat.Bom && !(utf8 && (out.isEmpty() || out.startsWith(mark))))
        out.prepend(mark);
    return out;
}

void TQxWideStringList::SaveToStream(QIODevice &stream)
{
    WriteAll(stream, Encoded());
}

void TQxWideStringList::SaveToFile(const QString &fileName)
{
    // Encoding is done before the write begins, so a code page that is not available throws with
    // the old file untouched.
    const QString error = platform::WriteFileAtomically(fileName, Encoded());
    if (!error.isEmpty())
        throw EQxStringsError(error);
}

} // namespace qx
