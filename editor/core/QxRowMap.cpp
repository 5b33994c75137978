// The view's rows of the document's lines.

#include "editor/core/QxRowMap.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "editor/document/QxDocument.h"
#include "text/QxLineStore.h"
#include "text/QxMemoStrings.h"
#include "text/QxWideStrings.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

namespace {

// The rows while wrapped, or none (rows are lines).
const TQxRowLayout *LaidOut(const TQxEditView &view)
{
    // Null stands for "rows are lines": the methods below then take a row number as a line number
    // of the store, and otherwise translate it through the layout.
    return view.WrapRows().RowsLaidOut() ? &view.WrapRows().Layout() : nullptr;
}

} // namespace

TQxLineChars TQxRowMap::Chars(int row) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    const TQxRowLayout *layout = LaidOut(FView);
    if (!layout)
        return row >= 0 && row < StoreCount(s) ? StoreChars(s, row) : TQxLineChars();
    if (row < 0 || row >= layout->RowCount())
        return TQxLineChars();
    // A piece of its line, read in place.
    TQxLineChars chars = StoreChars(s, layout->LineOf(row));
    const int start = layout->RowStart(row);
    // The row ends where the next one starts, but only if that one continues the same line; a
    // start of 0 belongs to the next line, so the row then runs to its line's end. A line of 50
    // units with starts 0, 19 and 38 gives the pieces 0 to 19, 19 to 38 and 38 to 50.
    const int end = row + 1 < layout->RowCount() && layout->RowStart(row + 1) > 0
                        ? layout->RowStart(row + 1)
                        : int(chars.Size);
    // The same offset serves both forms, as each byte widens to one UTF-16 unit.
    if (chars.Units)
        chars.Units += start;
    else
        chars.Bytes += start;
    chars.Size = end - start;
    return chars;
}

int TQxRowMap::Count() const
{
    if (const TQxRowLayout *layout = LaidOut(FView))
        return layout->RowCount();
    return StoreCount(FMemo.CurrentLines());
}

QString TQxRowMap::Text(int row) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    if (const TQxRowLayout *layout = LaidOut(FView)) {
        if (row < 0 || row >= layout->RowCount())
            return QString();
        const int line = layout->LineOf(row);
        if (layout->RowsOf(line) == 1)
            return StoreLine(s, line);
        // The buffer is local and the view may point into it, so the piece is copied out before
        // returning.
        QString buffer;
        return Read(row, buffer).toString();
    }
    return row >= 0 && row < StoreCount(s) ? StoreLine(s, row) : QString();
}

QStringView TQxRowMap::Read(int row, QString &buffer) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    if (LaidOut(FView)) {
        // The row's piece read in place: a long line is never widened whole
        // for one of its rows.
        const TQxLineChars chars = Chars(row);
        if (chars.Units)
            return QStringView(chars.Units, chars.Size);
        // Only a byte row uses the caller's buffer; the view returned here lasts until that buffer
        // is changed or reused.
        buffer.resize(chars.Size);
        WidenBytes(reinterpret_cast<char16_t *>(buffer.data()), chars.Bytes, chars.Size);
        return buffer;
    }
    return row >= 0 && row < StoreCount(s) ? StoreRead(s, row, buffer) : QStringView();
}

int TQxRowMap::Length(int row) const
{
    if (LaidOut(FView))
        return int(Chars(row).Size);
    const TQxMemoStrings *s = FMemo.CurrentLines();
    return row >= 0 && row < StoreCount(s) ? int(s->Length(row)) : 0;
}

void TQxRowMap::DisplayText(int row, bool tabMark, QString &dest, bool lineBreakMark) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    if (!LaidOut(FView)) {
        if (row >= 0 && row < StoreCount(s))
            s->GetDisplayLine(row, tabMark, dest, lineBreakMark);
        else
            dest.clear();
        return;
    }
    if (row < 0 || row >= Count()) {
        dest.clear();
        return;
    }
    // A row's tabs reach the stops of the row, as the layout counts them.
    dest = ExpandTabs(Text(row), std::max(1, FMemo.EditOptions().TabSize), tabMark);
    // While wrapped the last line ends without a break, as it is saved.
    if (lineBreakMark && row + 1 < Count() && !Continues(row + 1))
        dest += QChar(0x00B6);
}

bool TQxRowMap::Continues(int row) const
{
    const TQxRowLayout *layout = LaidOut(FView);
    // A row start of 0 marks the first row of a line, so only a start above 0 tells of a
    // continuation.
    return layout && row > 0 && row < layout->RowCount() && layout->RowStart(row) > 0;
}

bool TQxRowMap::RowsAreLines() const
{
    const TQxRowLayout *layout = LaidOut(FView);
    // Also true while wrapped, as long as no line takes more than one row.
    return !layout || layout->AllSingle();
}

int TQxRowMap::LineCount() const
{
    if (const TQxRowLayout *layout = LaidOut(FView))
        return layout->LineCount();
    return StoreCount(FMemo.CurrentLines());
}

int TQxRowMap::LineOf(int row) const
{
    const TQxRowLayout *layout = LaidOut(FView);
    if (!layout || row < 0)
        return row;
    return layout->FilePos({row, 0}).Line;
}

int TQxRowMap::FirstRowOf(int line) const
{
    const TQxRowLayout *layout = LaidOut(FView);
    if (!layout || line < 0)
        return line;
    // Column 0 lands on the line's first row, since its later rows start above 0. A line past the
    // end is carried as far past the last row.
    return layout->RowPos({line, 0}).Line;
}

int TQxRowMap::RowsOf(int line) const
{
    const TQxRowLayout *layout = LaidOut(FView);
    // Lines outside the layout count as one row each, matching how FilePos and RowPos step past
    // the end.
    if (!layout || line < 0 || line >= layout->LineCount())
        return 1;
    return layout->RowsOf(line);
}

QString TQxRowMap::LineText(int line) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    return line >= 0 && line < StoreCount(s) ? StoreLine(s, line) : QString();
}

TQxPos TQxRowMap::FilePos(TQxPos rowPos) const
{
    const TQxRowLayout *layout = LaidOut(FView);
    // With a line's rows starting at 0 and 19, column 5 of its second row becomes column 24 of the
    // line.
    return layout ? layout->FilePos(rowPos) : rowPos;
}

TQxPos TQxRowMap::RowPos(TQxPos filePos) const
{
    const TQxRowLayout *layout = LaidOut(FView);
    // In that same line, column 19 becomes column 0 of the second row, not the end of the first.
    return layout ? layout->RowPos(filePos) : filePos;
}

} // namespace qx
