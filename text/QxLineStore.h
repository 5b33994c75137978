#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qx {

// Copies size UTF-16 units as bytes; false when one is above 0xFF (the bytes
// written are then of no use).
bool NarrowCopy(char *to, const char16_t *from, qsizetype size);
// Copies size bytes as UTF-16 units.
void WidenBytes(char16_t *to, const char *from, qsizetype size);
// The units above 0xFF.
qsizetype CountWide(const char16_t *text, qsizetype size);

// A line as the store holds it, read in place: Latin-1 bytes or UTF-16
// units. Valid until the store changes.
struct TQxLineChars
{
    const char *Bytes = nullptr;     // a byte line's characters
    const char16_t *Units = nullptr; // a UTF-16 line's units
    qsizetype Size = 0;

    bool IsWide() const { return Units != nullptr; }
    char16_t At(qsizetype i) const { return Units ? Units[i] : char16_t(static_cast<unsigned char>(Bytes[i])); }
    bool Contains(char16_t c) const
    {
        if (Units)
            return std::char_traits<char16_t>::find(Units, size_t(Size), c) != nullptr;
        return c <= 0xFF && Size && std::memchr(Bytes, int(c), size_t(Size)) != nullptr;
    }
    // Calls f with a pointer to the characters (const char * or const
    // char16_t *, each read as an unsigned code) and the size: one loop
    // body serves both forms.
    template <typename F>
    decltype(auto) Visit(F &&f) const
    {
        if (Units)
            return f(Units, Size);
        return f(reinterpret_cast<const unsigned char *>(Bytes), Size);
    }
};

// Appends the line's text to a string, widening bytes on the way.
inline void AppendTo(QString &text, const TQxLineChars &line)
{
    if (line.Units)
        text.append(QStringView(line.Units, line.Size));
    else
        text.append(QLatin1StringView(line.Bytes, line.Size));
}

// The lines of a document in blocks: each block is one buffer holding a few
// hundred lines back to back, with the end offset of each line. A line
// costs its text and four bytes, not a heap string of its own. A block
// whose characters all fit in 8 bits (Latin-1, ASCII above all) holds one
// byte a character; a character above U+00FF anywhere in it makes it
// UTF-16, and it turns back to bytes once the last such character is gone.
// Readers always see UTF-16: a byte block is widened into a copy of its
// own when a line of it is viewed; the copies go with a change of their
// block, and all of them at a change once they hold much. An edit touches one block (split when it grows too big,
// merged with a neighbour when it gets small); inserting or removing many
// lines at one place moves whole blocks, linear in what moves. Finding a
// line's block is a binary search over block start lines that are brought
// up to date lazily from the first block an edit touched.
//
// A view returned by View is valid until the next change of the store.
// Reading may widen a block: readers must be on one thread.
class TQxLineStore
{
    struct TBlock
    {
        void *Data = nullptr;     // char16_t units when Wide, else Latin-1 bytes
        qsizetype Size = 0;       // units (characters of a byte block)
        qsizetype Capacity = 0;   // units
        qsizetype WideUnits = 0;  // units above 0xFF: the block is Wide while any
        bool Wide = false;
        std::vector<std::uint32_t> Ends; // end offset of each line
        // A byte block's UTF-16 copy for views.
        mutable char16_t *Widened = nullptr;

        TBlock() = default;
        ~TBlock();
        TBlock(TBlock &&other) noexcept;
        TBlock &operator=(TBlock &&other) noexcept;
        TBlock(const TBlock &) = delete;
        TBlock &operator=(const TBlock &) = delete;

        int Lines() const { return int(Ends.size()); }
        qsizetype Start(int k) const { return k ? qsizetype(Ends[size_t(k - 1)]) : 0; }
        char16_t *Units() const { return static_cast<char16_t *>(Data); }
        char *Bytes() const { return static_cast<char *>(Data); }
        qsizetype UnitBytes() const { return Wide ? 2 : 1; }
        void Reserve(qsizetype units, bool exact = false);
        void Shrink();
        // Replaces the units [from, to) by text (which must not point here).
        void Splice(qsizetype from, qsizetype to, const char16_t *text, qsizetype size);
        // Appends units [from, from + size) of another block.
        void AppendFrom(const TBlock &other, qsizetype from, qsizetype size);
        // Storage changes between bytes and UTF-16; the text stays.
        void MakeWide();
        void MakeNarrowIfAllFit();
        void DropWidened() const;
        bool Holds(const char16_t *p) const
        {
            const auto *d = static_cast<const char *>(Data);
            const auto *c = reinterpret_cast<const char *>(p);
            return (c >= d && c < d + Capacity * UnitBytes())
                || (Widened && p >= Widened && p < Widened + Size);
        }
    };

public:
    // Blocks are built up to this many UTF-16 units and lines; a block is
    // split beyond twice that, and merged with a neighbour below a quarter.
    static constexpr qsizetype kBlockUnits = 16384;
    static constexpr int kBlockLines = 1024;
    // Beyond this many units in widened copies, a change of the store drops
    // them all.
    static constexpr qsizetype kWidenedUnits = qsizetype(1) << 21;

    TQxLineStore();
    ~TQxLineStore();
    TQxLineStore(TQxLineStore &&other) noexcept;
    TQxLineStore &operator=(TQxLineStore &&other) noexcept;
    TQxLineStore(const TQxLineStore &) = delete;
    TQxLineStore &operator=(const TQxLineStore &) = delete;

    int Count() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }
    // The UTF-16 units of all lines together (line ends not counted).
    qint64 TotalUnits() const { return FUnits; }
    // The units of the lines before `line` together (0 <= line <= Count()):
    // a walk over the blocks, not the lines.
    qint64 UnitsBefore(int line) const;
    int BlockCount() const { return int(FBlocks.size()); }
    // The line is held one byte a character (its block holds nothing above
    // U+00FF).
    bool IsNarrow(int line) const;
    // The bytes the lines' text takes in the blocks (widened copies not
    // counted).
    qint64 TextBytes() const;

    // Unchecked: 0 <= line < Count(). Never a null view: an empty line is
    // an empty string, not a null one.
    QStringView View(int line) const
    {
        // Walks go line by line: the block found last answers most calls.
        const int b = FLast;
        if (b < FValid) {
            const TBlock &block = FBlocks[size_t(b)];
            const int k = line - FStarts[size_t(b)];
            if (k >= 0 && k < block.Lines()) {
                const qsizetype s = block.Start(k);
                const qsizetype e = block.Ends[size_t(k)];
                if (s == e)
                    return QStringView(u"", 0);
                if (block.Wide)
                    return QStringView(block.Units() + s, e - s);
                if (block.Widened)
                    return QStringView(block.Widened + s, e - s);
            }
        }
        return ViewSlow(line);
    }

    // The line in place, whichever form its block has; nothing is widened.
    TQxLineChars Chars(int line) const
    {
        int k;
        const TBlock &block = FBlocks[size_t(Locate(line, k))];
        const qsizetype s = block.Start(k);
        TQxLineChars c;
        c.Size = qsizetype(block.Ends[size_t(k)]) - s;
        if (block.Wide)
            c.Units = block.Units() + s;
        else
            c.Bytes = c.Size ? block.Bytes() + s : "";
        return c;
    }

    // The line as UTF-16 without leaving a copy in the store: a UTF-16
    // line's own units, a byte line widened into `buffer`, which is reused
    // (no allocation once it has grown to the longest line read). Valid
    // until the store changes or the buffer is used again.
    QStringView Read(int line, QString &buffer) const
    {
        const TQxLineChars c = Chars(line);
        if (c.Units)
            return QStringView(c.Units, c.Size);
        return WidenInto(c, buffer);
    }
    static QStringView WidenInto(const TQxLineChars &chars, QString &buffer);

    // The line's length in UTF-16 units, without reading its text.
    qsizetype Length(int line) const
    {
        int k;
        const TBlock &block = FBlocks[size_t(Locate(line, k))];
        return qsizetype(block.Ends[size_t(k)]) - block.Start(k);
    }

    // Any text may come from this store itself: it is copied before the
    // store changes.
    void Insert(int line, QStringView text);
    void Put(int line, QStringView text);
    // Replaces `count` units at `col` of the line by text, inside the
    // line's block: only the units behind the range move, and the block's
    // buffer grows (geometrically) only when it lacks room, so an edit of a
    // long line does not cost a copy of it. The range is cut to the line as
    // ClampRange says; a line out of range changes nothing.
    void Replace(int line, qsizetype col, qsizetype count, QStringView text);
    // The range [col, col + count) of the line cut to it: col into
    // [0, length], count into [0, length - col]. False, with col and count
    // left alone, when the line is out of range.
    bool ClampRange(int line, qsizetype &col, qsizetype &count) const;
    // `count` lines at `line`, in one pass over the blocks concerned.
    void InsertLines(int line, const QString *lines, qsizetype count);
    void Erase(int line, int count);
    void Clear();
    void Append(QStringView text) { Insert(FCount, text); }
    // The lines of other after the last line, taken over block by block
    // (no text is copied); other is left empty.
    void AppendLines(TQxLineStore &&other);
    // The same text cut into `count` lines of the given lengths (in UTF-16
    // units), in place: each block keeps its buffer, and only the text of a
    // line that now runs across a block boundary moves. False, with nothing
    // changed, when the lengths do not add up to the text.
    bool Rebreak(const std::uint32_t *lengths, qsizetype count);

    // Calls f(QStringView) for the lines first..last-1 in order.
    template <typename F>
    void ForEach(int first, int last, F &&f) const;
    template <typename F>
    void ForEach(F &&f) const
    {
        ForEach(0, FCount, f);
    }

    // The structure holds together (block sizes, offsets, counts, starts);
    // for tests.
    bool CheckInvariants() const;

    // Builds a store line by line without a string per line: text is
    // appended to an open line, EndLine closes it.
    class TBuilder
    {
    public:
        TBuilder();
        ~TBuilder();
        TBuilder(const TBuilder &) = delete;
        TBuilder &operator=(const TBuilder &) = delete;

        void Append(const char16_t *text, qsizetype size)
        {
            if (FCur.Capacity && FCur.Size + size <= FCur.Capacity) {
                if (!FOpen) {
                    FOpen = true;
                    FLineStart = FCur.Size;
                }
                if (FCur.Wide)
                    std::memcpy(FCur.Units() + FCur.Size, text, size_t(size) * sizeof(char16_t));
                else if (!NarrowCopy(FCur.Bytes() + FCur.Size, text, size))
                    WidenAndAppend(text, size);
                FCur.Size += size;
                FUnits += size;
                return;
            }
            AppendSlow(text, size);
        }
        void Append(QStringView text)
        {
            Append(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
        }
        // Closes the open line (an empty one when nothing was appended).
        void EndLine()
        {
            if (FCur.Capacity && FCur.Ends.size() < FCur.Ends.capacity()) {
                FCur.Ends.push_back(std::uint32_t(FCur.Size));
                FOpen = false;
                ++FLines;
                if (FCur.Lines() >= kBlockLines || FCur.Size >= kBlockUnits)
                    CloseBlock();
                return;
            }
            EndLineSlow();
        }
        void AddLine(const char16_t *text, qsizetype size)
        {
            Append(text, size);
            EndLine();
        }
        bool LineOpen() const { return FOpen; }
        // The open line so far, valid until the next call.
        QStringView OpenLine() const;
        // Replaces the open line's text so far.
        void ReplaceOpenLine(QStringView text);
        qint64 LineCount() const { return FLines; }
        // Forgets everything appended.
        void Reset();
        // Closes an open line and hands the lines over; the builder is empty
        // afterwards.
        TQxLineStore Finish();

    private:
        friend class TQxLineStore;
        void AppendSlow(const char16_t *text, qsizetype size);
        void WidenAndAppend(const char16_t *text, qsizetype size);
        void EndLineSlow();
        void CloseBlock();
        std::vector<TBlock> FBlocks;
        TBlock FCur;
        qsizetype FLineStart = 0;
        bool FOpen = false;
        size_t FLinesHint = 256; // lines of the block closed last
        qint64 FLines = 0;
        qint64 FUnits = 0;
        mutable QString FOpenCopy; // the open line of a byte block, widened
    };

private:
    // The block holding `line` (< Count()) and the line's index in it.
    int Locate(int line, int &local) const;
    QStringView ViewSlow(int line) const;
    // Replaces `count` units at `col` of line k of block b by text; the
    // range lies within the line.
    void SpliceLine(int b, int k, qsizetype col, qsizetype count, QStringView text);
    // The block's text as UTF-16: its own units, or its widened copy (made
    // now when missing).
    const char16_t *WideText(const TBlock &block) const;
    // After a change: the widened copies go when they hold much.
    void ReleaseWidened();
    void Invalidate(int block)
    {
        if (FValid > block)
            FValid = block;
    }
    // Lines k.. of the block move to a new block behind it.
    void SplitAt(int block, int k);
    void SplitIfBig(int block);
    // Drops the block when it is empty, else merges it when small.
    void Tidy(int block);
    void MergeIfSmall(int block);
    void MergeInto(int block);
    void RemoveLinesOf(int block, int from, int to);

    std::vector<TBlock> FBlocks;
    // FStarts[b] is the first line of block b for b < FValid.
    mutable std::vector<int> FStarts;
    mutable int FValid = 0;
    mutable int FLast = 0;
    int FCount = 0;
    qint64 FUnits = 0;
    // The units of widened copies made since the last drop (an upper bound).
    mutable qsizetype FWidenedUnits = 0;
};

template <typename F>
void TQxLineStore::ForEach(int first, int last, F &&f) const
{
    if (first >= last)
        return;
    int k = 0;
    int b = Locate(first, k);
    std::u16string scratch;
    for (int line = first; line < last; ++b, k = 0) {
        const TBlock &block = FBlocks[size_t(b)];
        const int n = std::min(block.Lines(), k + (last - line));
        qsizetype s = block.Start(k);
        // The lines of a byte block walked here are widened together, into
        // a buffer of the walk's own when the block has no copy.
        const char16_t *text = block.Wide ? block.Units() : block.Widened;
        qsizetype base = 0; // the block offset text starts at
        if (!text) {
            const qsizetype from = s;
            const qsizetype to = block.Ends[size_t(n - 1)];
            if (scratch.size() < size_t(to - from))
                scratch.resize(size_t(to - from));
            WidenBytes(scratch.data(), block.Bytes() + from, to - from);
            text = scratch.data();
            base = from;
        }
        for (; k < n; ++k, ++line) {
            const qsizetype e = block.Ends[size_t(k)];
            f(QStringView(text + (s - base), e - s));
            s = e;
        }
    }
}

} // namespace qx
