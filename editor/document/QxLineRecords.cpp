// A document's per-line records: each line's record and brackets, the
// packed fold words and the count of soft-wrap joins.

#include "editor/document/QxLineRecords.h"

#include <algorithm>

namespace qx {

TAttribute *TQxLineRecords::Attribute(int line)
{
    // The bound is the array's size, spares included, so a non-null result does not prove that the
    // text has such a line.
    if (line < 0 || line >= int(Attributes.size()))
        return nullptr;
    return &Attributes[size_t(line)];
}

const TAttribute *TQxLineRecords::Attribute(int line) const
{
    if (line < 0 || line >= int(Attributes.size()))
        return nullptr;
    return &Attributes[size_t(line)];
}

const TQxLineBytes &TQxLineRecords::LineBrackets(int line) const
{
    // Callers get a reference even where there is nothing to read. One shared empty object serves
    // them all, and reading it through Bytes leaves it unchanged.
    static const TQxLineBytes none;
    // Lines never given any are not read: their pages stay untouched.
    if (line < 0 || line >= int(Brackets.size()) || Brackets.IsFresh(size_t(line)))
        return none;
    return Brackets[size_t(line)];
}

TQxLineBytes *TQxLineRecords::BracketsOf(int line)
{
    if (line < 0 || line >= int(Brackets.size()))
        return nullptr;
    return &Brackets[size_t(line)];
}

void TQxLineRecords::ClearLineBrackets(int line)
{
    // Only lines that hold some are written.
    if (line >= 0 && line < int(Brackets.size()) && !Brackets.IsFresh(size_t(line))) {
        TQxLineBytes &b = Brackets[size_t(line)];
        if (!b.isEmpty())
            b.clear();
    }
}

void TQxLineRecords::Resize(size_t count)
{
    // Both tables take the same count, so one index names a line's record and its brackets.
    Attributes.resize(count);
    Brackets.resize(count);
}

void TQxLineRecords::Ensure(int lineCount)
{
    // Grows only, and in steps: 200 lines in 209 records become 300, and the next growth comes at
    // 291 lines.
    if (int(Attributes.size()) < lineCount + 10)
        Resize(size_t(lineCount) + 100);
}

void TQxLineRecords::Insert(size_t line, size_t count)
{
    // A line past the end is clamped, so the fresh entries are appended there.
    Attributes.insert(std::min(line, Attributes.size()), count, TAttribute());
    Brackets.insert(std::min(line, Brackets.size()), count, TQxLineBytes());
}

void TQxLineRecords::Erase(size_t first, size_t last)
{
    // The half-open range is passed on unclamped, unlike in Insert.
    Attributes.erase(first, last);
    Brackets.erase(first, last);
}

void TQxLineRecords::MarkSaved()
{
    for (TAttribute &a : Attributes)
        if (a.Modified)
            a.Saved = true;
}

const QByteArray &TQxLineBytes::Empty()
{
    static const QByteArray empty;
    return empty;
}

// The codes must match the positions in kCodes, through which at() turns them back. 0 means the
// byte has no code and sends append to the heap.
int TQxLineBytes::Code(char c)
{
    switch (c) {
    case '(':
        return 1;
    case ')':
        return 2;
    case '{':
        return 3;
    case '}':
        return 4;
    case '[':
        return 5;
    case ']':
        return 6;
    default:
        return 0;
    }
}

const QByteArray &TQxLineBytes::Bytes() const
{
    if (FBits == 0)
        return Empty();
    if (!Heap()) {
        // Read as an array: the bytes move to the heap for good.
        auto *array = new QByteArray;
        for (qsizetype i = 0; i < size(); ++i)
            array->append(at(i));
        // Stored only after the loop, since size() and at() still read the inline codes from this
        // word. The array stays until the next clear or assignment, which also ends the returned
        // reference.
        FBits = reinterpret_cast<std::uintptr_t>(array);
    }
    return *Heap();
}

QByteArray TQxLineBytes::Only(char a, char b) const
{
    // Reads through at(), so an inline run stays inline, where Bytes() would move it to the heap.
    QByteArray out;
    const qsizetype n = size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = at(i);
        if (c == a || c == b)
            out.append(c);
    }
    return out;
}

void TQxLineBytes::append(char c)
{
    if (QByteArray *heap = Heap(); heap && FBits) {
        heap->append(c);
        return;
    }
    const qsizetype n = size();
    const int code = Code(c);
    if (n < kInline && code) {
        // The mask drops the old flag and length and keeps the codes. Appending '(' to an empty
        // run gives 3 + (1 << 6) = 67; a '{' after it gives 64 + 5 + (3 << 9) = 1605.
        FBits = (FBits & ~std::uintptr_t(0x3F)) | (std::uintptr_t(n + 1) << 1) | 1;
        FBits |= std::uintptr_t(code) << (kFirstShift + 3 * n);
        return;
    }
    // Reached by a twentieth bracket or a byte without a code. The inline characters are copied
    // first, so the order holds.
    auto *array = new QByteArray;
    array->reserve(32);
    for (qsizetype i = 0; i < n; ++i)
        array->append(at(i));
    array->append(c);
    FBits = reinterpret_cast<std::uintptr_t>(array);
}

bool TQxLineBytes::Equals(const char *data, qsizetype count) const
{
    if (size() != count)
        return false;
    for (qsizetype i = 0; i < count; ++i)
        if (at(i) != data[i])
            return false;
    return true;
}

TQxFoldLine TQxFoldWord::Get() const
{
    // Fields the packed form does not hold keep their -1, as does every field when the word is
    // zero.
    TQxFoldLine f;
    if (FBits & 1) {
        switch (FBits & kFormMask) {
        case kFoldInside:
            f.FoldStart = FoldStart();
            f.FoldLevel = FoldLevel();
            break;
        case kRegionInside:
            f.RegionStart = RegionStart();
            f.RegionLevel = RegionLevel();
            break;
        default:
            f.FoldStart = FoldStart();
            f.FoldOpenLine = FoldOpenLine();
            f.FoldEnd = FoldEnd();
            f.FoldLevel = FoldLevel();
        }
    } else if (FBits) {
        f = *Heap();
    }
    return f;
}

void TQxFoldWord::Set(const TQxFoldLine &f)
{
    // Tells whether v + 1 fits the field, -1 being stored as 0. Eight bits take levels up to 254.
    // The sum is done in 64 bits so that the largest int cannot overflow.
    auto below = [](int v, int bits) {
        return v >= -1 && std::int64_t(v) + 1 < (std::int64_t(1) << bits);
    };
    const bool noRegion = f.RegionStart == -1 && f.RegionEnd == -1 && f.RegionLevel == -1;
    const bool noFold =
        f.FoldStart == -1 && f.FoldOpenLine == -1 && f.FoldEnd == -1 && f.FoldLevel == -1;
    auto inside = [&](std::uint64_t form, int start, int level) {
        return 1 | form | std::uint64_t(start + 1) << 3 | std::uint64_t(level + 1) << 34;
    };
    std::uint64_t bits = 0;
    bool packed = false;
    if (noRegion && noFold) {
        // With nothing set, bits stays 0, the same word as a fresh record's, so isEmpty() holds
        // again.
        packed = true;
    } else if (noRegion && f.FoldOpenLine == -1 && f.FoldEnd == -1 && below(f.FoldStart, 31) &&
               below(f.FoldLevel, 30)) {
        packed = true;
        bits = inside(kFoldInside, f.FoldStart, f.FoldLevel);
    } else if (noFold && f.RegionEnd == -1 && below(f.RegionStart, 31) &&
               below(f.RegionLevel, 30)) {
        packed = true;
        bits = inside(kRegionInside, f.RegionStart, f.RegionLevel);
    } else if (noRegion && f.FoldStart >= 0 && below(f.FoldStart, 30) && f.FoldEnd >= f.FoldStart &&
               f.FoldEnd - f.FoldStart < (1 << 20) && below(f.FoldLevel, 8) &&
               (f.FoldOpenLine == -1 ||
                (f.FoldOpenLine >= f.FoldStart && f.FoldOpenLine - f.FoldStart < 7))) {
        packed = true;
        // Stored one higher so that 0 can mean none. Start 100, begin word 101, end 140 and level
        // 2 are stored as 101, 2, 40 and 3.
        const int open = f.FoldOpenLine == -1 ? 0 : f.FoldOpenLine - f.FoldStart + 1;
        bits = 1 | kFoldStart | std::uint64_t(f.FoldStart + 1) << 3 |
               std::uint64_t(f.FoldEnd - f.FoldStart) << 33 | std::uint64_t(open) << 53 |
               std::uint64_t(f.FoldLevel + 1) << 56;
    }
    if (packed) {
        // Frees a heap record left from an earlier value before the word is overwritten.
        clear();
        FBits = bits;
    } else if (TQxFoldLine *heap = Heap(); heap && FBits) {
        *heap = f;
    } else {
        // Here the word is inline or zero, so there is nothing to free; an existing heap record
        // was reused above.
        FBits = reinterpret_cast<std::uintptr_t>(new TQxFoldLine(f));
    }
}

} // namespace qx
