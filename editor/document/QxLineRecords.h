#pragma once

#include "text/QxGapVector.h"

#include <QByteArray>

#include <cstdint>
#include <utility>

namespace qx {

// The brackets of one line in the order met, in one word: a run of the six
// bracket characters takes three bits a character, so up to nineteen sit
// in the word; longer runs, runs with other bytes, and any run read as a
// QByteArray live on the heap. Scanning fills one for every line, so most
// lines never allocate.
class TQxLineBytes
{
public:
    TQxLineBytes() = default;
    TQxLineBytes(const TQxLineBytes &other) { *this = other; }
    TQxLineBytes(TQxLineBytes &&other) noexcept : FBits(other.FBits) { other.FBits = 0; }
    ~TQxLineBytes() { clear(); }
    TQxLineBytes &operator=(TQxLineBytes &&other) noexcept
    {
        if (this != &other) {
            clear();
            FBits = other.FBits;
            other.FBits = 0;
        }
        return *this;
    }
    TQxLineBytes &operator=(const TQxLineBytes &other)
    {
        if (this != &other) {
            clear();
            if (other.Heap())
                FBits = reinterpret_cast<std::uintptr_t>(new QByteArray(*other.Heap()));
            else
                FBits = other.FBits;
        }
        return *this;
    }
    TQxLineBytes &operator=(const QByteArray &bytes)
    {
        clear();
        for (char c : bytes)
            append(c);
        return *this;
    }
    const QByteArray &Bytes() const;
    operator const QByteArray &() const { return Bytes(); }
    void append(char c);
    void clear()
    {
        delete Heap();
        FBits = 0;
    }
    bool isEmpty() const { return size() == 0; }
    qsizetype size() const { return Heap() ? Heap()->size() : qsizetype((FBits >> 1) & 0x1F); }
    char at(qsizetype i) const
    {
        return Heap() ? Heap()->at(i) : kCodes[(FBits >> (kFirstShift + 3 * i)) & 7];
    }
    // The bytes that are one of the two given (a bracket kind's pair), in order.
    QByteArray Only(char a, char b) const;
    friend bool operator==(const TQxLineBytes &a, const QByteArray &b)
    {
        return a.Equals(b.constData(), b.size());
    }
    friend bool operator==(const TQxLineBytes &a, const TQxLineBytes &b)
    {
        if (b.Heap())
            return a == *b.Heap();
        char bytes[kInline];
        for (qsizetype i = 0; i < b.size(); ++i)
            bytes[i] = b.at(i);
        return a.Equals(bytes, b.size());
    }

private:
    static constexpr int kInline = 19;
    static constexpr int kFirstShift = 6;
    // Code 0 is unused so that a wrong read shows; 1-6 the bracket characters.
    static constexpr char kCodes[8] = {0, '(', ')', '{', '}', '[', ']', 0};
    static int Code(char c);
    static const QByteArray &Empty();
    // Low bit set: inline, the length in bits 1-5, three bits a character
    // from bit 6 on. Clear: a heap array or nothing.
    QByteArray *Heap() const
    {
        return (FBits & 1) ? nullptr : reinterpret_cast<QByteArray *>(FBits);
    }
    bool Equals(const char *data, qsizetype size) const;
    mutable std::uintptr_t FBits = 0;
    static_assert(sizeof(std::uintptr_t) == 8, "nineteen codes and a length in one word");
};

// The fold and region line numbers of one line (-1 when unset; line 0 is a
// real start).
struct TQxFoldLine
{
    int FoldStart = -1;
    int FoldOpenLine = -1;
    int FoldEnd = -1;
    int FoldLevel = -1;
    int RegionStart = -1;
    int RegionEnd = -1;
    int RegionLevel = -1;
    bool operator==(const TQxFoldLine &) const = default;
};

// The per-line records are packed to 4-byte alignment: a record is then 12
// bytes, not 16, and a fold scan of a big text writes a quarter fewer fresh
// pages (x86 reads the word at any address).
#pragma pack(push, 4)

// A line's TQxFoldLine in one word. Most lines have none, and most lines
// that have one lie inside one region (a start and a level) or start one
// (its end and begin word close behind): those sit in the word; the rest
// go on the heap.
class TQxFoldWord
{
public:
    TQxFoldWord() = default;
    TQxFoldWord(const TQxFoldWord &other) { *this = other; }
    TQxFoldWord(TQxFoldWord &&other) noexcept : FBits(other.FBits) { other.FBits = 0; }
    ~TQxFoldWord() { clear(); }
    TQxFoldWord &operator=(TQxFoldWord &&other) noexcept
    {
        if (this != &other) {
            clear();
            FBits = other.FBits;
            other.FBits = 0;
        }
        return *this;
    }
    TQxFoldWord &operator=(const TQxFoldWord &other)
    {
        if (this != &other)
            Set(other.Get());
        return *this;
    }
    TQxFoldLine Get() const;
    void Set(const TQxFoldLine &line);
    void clear()
    {
        delete Heap();
        FBits = 0;
    }
    bool isEmpty() const { return FBits == 0; }
    // Single fields without unpacking the rest.
    int FoldStart() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->FoldStart : -1;
        const std::uint64_t form = FBits & kFormMask;
        return form == kFoldInside ? Bits(3, 31) - 1 : form == kFoldStart ? Bits(3, 30) - 1 : -1;
    }
    int FoldLevel() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->FoldLevel : -1;
        const std::uint64_t form = FBits & kFormMask;
        return form == kFoldInside ? Bits(34, 30) - 1 : form == kFoldStart ? Bits(56, 8) - 1 : -1;
    }
    int FoldEnd() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->FoldEnd : -1;
        return (FBits & kFormMask) == kFoldStart ? Bits(3, 30) - 1 + Bits(33, 20) : -1;
    }
    int FoldOpenLine() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->FoldOpenLine : -1;
        if ((FBits & kFormMask) != kFoldStart || Bits(53, 3) == 0)
            return -1;
        return Bits(3, 30) - 1 + Bits(53, 3) - 1;
    }
    int RegionStart() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->RegionStart : -1;
        return (FBits & kFormMask) == kRegionInside ? Bits(3, 31) - 1 : -1;
    }
    int RegionLevel() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->RegionLevel : -1;
        return (FBits & kFormMask) == kRegionInside ? Bits(34, 30) - 1 : -1;
    }
    int RegionEnd() const { return Heap() && FBits ? Heap()->RegionEnd : -1; }
    // Lines from `from` on moved by delta (lines inserted or removed there),
    // done in place where the word holds it: true when the word needs no
    // change or was moved whole (every line it names lies behind the lines
    // removed, none past size - 1); false leaves it to the caller.
    Q_ALWAYS_INLINE bool ShiftInPlace(int from, int delta, int size)
    {
        if (!(FBits & 1))
            return FBits == 0;
        const bool start = (FBits & kFormMask) == kFoldStart;
        const int first = start ? Bits(3, 30) - 1 : Bits(3, 31) - 1;
        const int last = start ? first + Bits(33, 20) : first;
        if (last < from)
            return true;
        if (first < from || first < from - delta || std::int64_t(last) + delta > size - 1 ||
            std::int64_t(first) + delta + 1 >= (std::int64_t(1) << (start ? 30 : 31)))
            return false;
        // The start sits in the low field; ends and begin words are held as
        // distances from it.
        FBits = std::uintptr_t(std::int64_t(FBits) + (std::int64_t(delta) << 3));
        return true;
    }

private:
    // Low bit set: inline, bits 1-2 the form. Inside a region (fold or
    // marked): the start plus one in 31 bits from bit 3, the level plus one
    // in 30 bits from bit 34. A fold start line: the start plus one in 30
    // bits from bit 3, the end's distance in 20 bits from bit 33, the begin
    // word's distance plus one in 3 bits from bit 53 (0: none), the level
    // plus one in 8 bits from bit 56. Low bit clear: a heap record or nothing.
    static constexpr std::uint64_t kFormMask = 6;
    static constexpr std::uint64_t kFoldInside = 0, kRegionInside = 2, kFoldStart = 4;
    int Bits(int from, int count) const
    {
        return int((FBits >> from) & ((std::uint64_t(1) << count) - 1));
    }
    TQxFoldLine *Heap() const
    {
        return (FBits & 1) ? nullptr : reinterpret_cast<TQxFoldLine *>(FBits);
    }
    std::uintptr_t FBits = 0;
};

// Per-line record of a document. Records move with their lines. The flags
// share one word with ChangeCount; the fold and region fields, which most
// lines never set, sit in a TQxFoldWord and are read through the accessors
// of the same names and written with SetFold (or the setters). A line's
// brackets live beside the records (TQxLineRecords::Brackets), so that a
// colouring pass, which collects them for every line, never touches the
// records' pages.
struct TAttribute
{
    TQxFoldWord Folds;
    bool Bookmarked : 1 = false;
    bool Hidden : 1 = false;
    bool Modified : 1 = false;
    bool Saved : 1 = false;
    bool FoldOpenMark : 1 = false;
    bool FoldEndMark : 1 = false;
    bool FoldCollapsed : 1 = false;
    bool RegionCollapsed : 1 = false;
    bool RegionStartMark : 1 = false;
    bool RegionEndMark : 1 = false;
    // Changes to the line not undone yet; kept within kMaxChangeCount.
    int ChangeCount : 21 = 0;
    static constexpr int kMaxChangeCount = (1 << 20) - 1;

    int FoldStart() const { return Folds.FoldStart(); }
    int FoldOpenLine() const { return Folds.FoldOpenLine(); }
    int FoldEnd() const { return Folds.FoldEnd(); }
    int FoldLevel() const { return Folds.FoldLevel(); }
    int RegionStart() const { return Folds.RegionStart(); }
    int RegionEnd() const { return Folds.RegionEnd(); }
    int RegionLevel() const { return Folds.RegionLevel(); }
    TQxFoldLine Fold() const { return Folds.Get(); }
    void SetFold(const TQxFoldLine &fold) { Folds.Set(fold); }
    void SetFoldStart(int v) { SetOne(&TQxFoldLine::FoldStart, v); }
    void SetFoldOpenLine(int v) { SetOne(&TQxFoldLine::FoldOpenLine, v); }
    void SetFoldEnd(int v) { SetOne(&TQxFoldLine::FoldEnd, v); }
    void SetFoldLevel(int v) { SetOne(&TQxFoldLine::FoldLevel, v); }
    void SetRegionStart(int v) { SetOne(&TQxFoldLine::RegionStart, v); }
    void SetRegionEnd(int v) { SetOne(&TQxFoldLine::RegionEnd, v); }
    void SetRegionLevel(int v) { SetOne(&TQxFoldLine::RegionLevel, v); }
    void SetFoldFields(int start, int open, int end, int level)
    {
        TQxFoldLine f = Folds.Get();
        f.FoldStart = start;
        f.FoldOpenLine = open;
        f.FoldEnd = end;
        f.FoldLevel = level;
        Folds.Set(f);
    }
    void SetRegionFields(int start, int end, int level)
    {
        TQxFoldLine f = Folds.Get();
        f.RegionStart = start;
        f.RegionEnd = end;
        f.RegionLevel = level;
        Folds.Set(f);
    }
    // Every fold and region field and mark back to unset (Hidden stays).
    void ClearFold()
    {
        Folds.clear();
        FoldOpenMark = FoldEndMark = FoldCollapsed = false;
        RegionStartMark = RegionEndMark = RegionCollapsed = false;
    }

private:
    void SetOne(int TQxFoldLine::*field, int v)
    {
        TQxFoldLine f = Folds.Get();
        f.*field = v;
        Folds.Set(f);
    }
};
#pragma pack(pop)
static_assert(sizeof(TAttribute) == 12);

// Every field of a fresh record is zero: the records of a new text come
// from zeroed memory and cost no page until a line sets one.
template <> struct TQxZeroDefault<TAttribute> : std::true_type
{
};
// The same for a line's brackets: lines without any never touch a page.
template <> struct TQxZeroDefault<TQxLineBytes> : std::true_type
{
};

} // namespace qx
// Moved bytewise by the per-line tables.
Q_DECLARE_TYPEINFO(qx::TAttribute, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qx::TQxLineBytes, Q_RELOCATABLE_TYPE);
namespace qx {

// A document's per-line records and each line's brackets beside them,
// always of one size (spares behind the text); the editor that shows the
// document keeps them in step with the lines it changes.
struct TQxLineRecords
{
    TQxGapVector<TAttribute> Attributes;
    // Each line's brackets, moved with the records; read through
    // LineBrackets.
    TQxGapVector<TQxLineBytes> Brackets;

    // The record of a line, or nullptr outside the array.
    TAttribute *Attribute(int line);
    const TAttribute *Attribute(int line) const;
    // The brackets of all three kinds on a line, in the order met (empty
    // past the records).
    const TQxLineBytes &LineBrackets(int line) const;
    // A line's brackets to write (null past the records).
    TQxLineBytes *BracketsOf(int line);
    // Empties them, as a new scan of the line starts.
    void ClearLineBrackets(int line);
    void Resize(size_t count);
    // Room for `lineCount` lines and the spares behind them.
    void Ensure(int lineCount);
    // `count` fresh records at `line`; the records first..last - 1 gone.
    void Insert(size_t line, size_t count);
    void Erase(size_t first, size_t last);
    // Every line changed since the last save shows as saved.
    void MarkSaved();

    // ---- change marks -----------------------------------------------------
    // Some record may carry a change mark: set by the one write of a mark,
    // cleared only where every record's marks are.
    bool ChangeMarksMaybe = false;

};

} // namespace qx
