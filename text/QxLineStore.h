#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qx {

// The lines of a document in blocks: each block is one UTF-16 buffer holding
// a few hundred lines back to back, with the end offset of each line. A line
// costs its text and four bytes, not a heap string of its own. An edit
// touches one block (split when it grows too big, merged with a neighbour
// when it gets small); inserting or removing many lines at one place moves
// whole blocks, linear in what moves. Finding a line's block is a binary
// search over block start lines that are brought up to date lazily from the
// first block an edit touched.
//
// A view returned by View is valid until the next change of the store.
// Concurrent readers are safe only while the store is not changed and once
// one read has run after the last change.
class TQxLineStore
{
    struct TBlock
    {
        char16_t *Text = nullptr;
        qsizetype Size = 0;
        qsizetype Capacity = 0;
        std::vector<std::uint32_t> Ends; // end offset of each line

        TBlock() = default;
        ~TBlock();
        TBlock(TBlock &&other) noexcept;
        TBlock &operator=(TBlock &&other) noexcept;
        TBlock(const TBlock &) = delete;
        TBlock &operator=(const TBlock &) = delete;

        int Lines() const { return int(Ends.size()); }
        qsizetype Start(int k) const { return k ? qsizetype(Ends[size_t(k - 1)]) : 0; }
        QStringView Line(int k) const
        {
            const qsizetype s = Start(k);
            return QStringView(Text + s, qsizetype(Ends[size_t(k)]) - s);
        }
        void Reserve(qsizetype units, bool exact = false);
        void Shrink();
        // Replaces the units [from, to) by text (which must not point here).
        void Splice(qsizetype from, qsizetype to, const char16_t *text, qsizetype size);
        bool Holds(const char16_t *p) const { return p >= Text && p < Text + Capacity; }
    };

public:
    // Blocks are built up to this many UTF-16 units and lines; a block is
    // split beyond twice that, and merged with a neighbour below a quarter.
    static constexpr qsizetype kBlockUnits = 16384;
    static constexpr int kBlockLines = 1024;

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
    int BlockCount() const { return int(FBlocks.size()); }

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
                return s == e ? QStringView(u"", 0) : QStringView(block.Text + s, e - s);
            }
        }
        return ViewSlow(line);
    }

    // Any text may come from this store itself: it is copied before the
    // store changes.
    void Insert(int line, QStringView text);
    void Put(int line, QStringView text);
    // `count` lines at `line`, in one pass over the blocks concerned.
    void InsertLines(int line, const QString *lines, qsizetype count);
    void Erase(int line, int count);
    void Clear();
    void Append(QStringView text) { Insert(FCount, text); }
    // The lines of other after the last line, taken over block by block
    // (no text is copied); other is left empty.
    void AppendLines(TQxLineStore &&other);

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
                if (size)
                    std::memcpy(FCur.Text + FCur.Size, text, size_t(size) * sizeof(char16_t));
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
        void EndLineSlow();
        void CloseBlock();
        std::vector<TBlock> FBlocks;
        TBlock FCur;
        qsizetype FLineStart = 0;
        bool FOpen = false;
        size_t FLinesHint = 256; // lines of the block closed last
        qint64 FLines = 0;
        qint64 FUnits = 0;
    };

private:
    // The block holding `line` (< Count()) and the line's index in it.
    int Locate(int line, int &local) const;
    QStringView ViewSlow(int line) const;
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
};

template <typename F>
void TQxLineStore::ForEach(int first, int last, F &&f) const
{
    if (first >= last)
        return;
    int k = 0;
    int b = Locate(first, k);
    for (int line = first; line < last; ++b, k = 0) {
        const TBlock &block = FBlocks[size_t(b)];
        const int n = std::min(block.Lines(), k + (last - line));
        qsizetype s = block.Start(k);
        for (; k < n; ++k, ++line) {
            const qsizetype e = block.Ends[size_t(k)];
            f(QStringView(block.Text + s, e - s));
            s = e;
        }
    }
}

} // namespace qx
