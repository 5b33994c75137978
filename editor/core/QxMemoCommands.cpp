// Editing commands of the control core: case changes, sorting, comments,
// indenting, aligning, reflowing, hard wrap, joining lines, line and
// column-block commands, and the navigation moves of the command table.

#include "editor/core/QxMemoCommands.h"
#include "editor/core/QxMacroSteps.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "editor/core/QxMemo_p.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace qx {

using namespace memo_p;
using namespace commands;

namespace {

// Rewrites the document's lines for the editing commands and moves the caret for the navigation
// ones. An edit checks that the text may change, takes its range from the view's selection and
// builds the new lines with helpers. It then stores them by one of two paths: ReplaceRange, where
// SetSelText makes the undo record, or direct store writes followed by the command's own record.
// On the second path the order matters: note the old place, change lines, set caret and selection,
// push the record. Navigation commands work through the view, and many also record a macro step.
const QLatin1String kCrLf("\r\n");

// A count of zero or less gives an empty string, so callers can pass a difference of columns
// without testing its sign first.
QString Spaces(qsizetype n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

// Rows: an editing command runs while the view shows lines, so they are
// the document's lines there; a caret move goes by the rows shown.
int Count(const TQxMemoCore &m)
{
    return m.EditView().Rows().Count();
}

QString LineOf(const TQxMemoCore &m, int line)
{
    // A copy: callers keep lines across changes (undo records, clipboard).
    const QString text = m.EditView().Rows().Text(line);
    // Building from pointer and length makes a deep copy. A plain QString copy would share the
    // buffer, and the text kept by a caller would then depend on what the view does with its own.
    return QString(text.constData(), text.size());
}

int LenOf(const TQxMemoCore &m, int line)
{
    // The length is in UTF-16 units, as QString counts them, so a surrogate pair counts as 2.
    // Columns in this code index the same units.
    return int(LineOf(m, line).size());
}

// The selection in document order, lines clamped to the text.
struct TRange
{
    // Lines and columns count from 0. L2 is included but C2 is not: C1 = 2, C2 = 5 on one line
    // covers the characters at 2, 3 and 4.
    int C1, L1, C2, L2;
    bool Empty() const { return C1 == C2 && L1 == L2; }
};

// First() and Last() put the two ends in order, so it doesn't matter which way the selection was
// made. Columns are held only to 0 or more here, so they may still lie past the end of a line; use
// NormalisedInText when the characters themselves are changed.
TRange Normalised(const TQxMemoCore &m)
{
    const TQxSelRange sel = m.EditView().Selection().SelRange();
    TRange r{sel.First().Col, sel.First().Line, sel.Last().Col, sel.Last().Line};
    // With no lines at all this is 0 rather than -1, because std::clamp needs an upper bound that
    // is not below the lower one.
    const int last = std::max(0, Count(m) - 1);
    r.L1 = std::clamp(r.L1, 0, last);
    r.L2 = std::clamp(r.L2, 0, last);
    r.C1 = std::max(0, r.C1);
    r.C2 = std::max(0, r.C2);
    return r;
}

// The same, its columns held to the text: free space beyond a line end has
// no characters to change, and replacing it would leave blanks behind.
TRange NormalisedInText(const TQxMemoCore &m)
{
    TRange r = Normalised(m);
    // On the line "abc" a start column of 7 becomes 3. When both ends lie in the free space of one
    // line they meet at its end, and the range comes out empty.
    r.C1 = std::min(r.C1, LenOf(m, r.L1));
    r.C2 = std::min(r.C2, LenOf(m, r.L2));
    return r;
}

// Compares the raw ends, whatever the column mode. It is also true for a selection lying wholly in
// free space, which is why commands that change characters test the range again after
// NormalisedInText.
bool HasStreamSelection(const TQxMemoCore &m)
{
    return m.EditView().Selection().SelStartCol != m.EditView().Selection().SelEndCol ||
           m.EditView().Selection().SelStartLine != m.EditView().Selection().SelEndLine;
}

// The last line a block command changes: a selection that ends at column 0
// of a later line leaves that line out.
int LastBlockLine(const TRange &r)
{
    return r.C2 == 0 && r.L2 > r.L1 ? r.L2 - 1 : r.L2;
}

// Replaces the stream range with `text` through SetSelText (one replace
// record, or a paste record when the range is empty).
void ReplaceRange(TQxMemoCore &m, int c1, int l1, int c2, int l2, const QString &text)
{
    // Column mode is off just for this call, since SetSelText should see a run of text and not a
    // rectangle. The guard puts the mode back on return, but the selection itself is overwritten
    // and not restored.
    QScopedValueRollback<bool> mode(m.EditView().Selection().ColumnMode, false);
    m.EditView().Selection().SelStartCol = c1;
    m.EditView().Selection().SelStartLine = l1;
    m.EditView().Selection().SelEndCol = c2;
    m.EditView().Selection().SelEndLine = l2;
    // The caret and track fields go to the end of the range, so that they agree with the selection
    // set above before the text is replaced.
    m.EditView().Selection().TrackCol = m.EditView().Selection().CaretCol = c2;
    m.EditView().Selection().TrackLine = m.EditView().Selection().CaretLine = l2;
    TQxEditOps::SetSelText(m, text);
}

QString RangeText(TQxMemoCore &m, int c1, int l1, int c2, int l2)
{
    // Lends the selection to GetSelText for the asked range. The guards put mode and all four ends
    // back on return, so the user's selection survives, unlike in ReplaceRange. Callers split the
    // result at kCrLf and rely on that being the break between lines.
    QScopedValueRollback<bool> mode(m.EditView().Selection().ColumnMode, false);
    QScopedValueRollback<int> a(m.EditView().Selection().SelStartCol, c1),
        b(m.EditView().Selection().SelStartLine, l1), c(m.EditView().Selection().SelEndCol, c2),
        d(m.EditView().Selection().SelEndLine, l2);
    return m.EditView().GetSelText();
}

// Stops at the end of the text, so the list can be shorter than asked for, and it is empty when
// last is below first. Callers that need a matching count must hold the range to the text first.
QStringList LinesOf(const TQxMemoCore &m, int first, int last)
{
    QStringList out;
    for (int i = first; i <= last && i < Count(m); ++i)
        out << LineOf(m, i);
    return out;
}

// Stores lines first.. with the same count; changed lines are marked.
void PutLines(TQxMemoCore &m, int first, const QStringList &lines)
{
    TQxMemoStrings *s = m.CurrentLines();
    {
        // These writes go straight to the store. The callers push one record for the whole run
        // afterwards, so this function makes none.
        TTrackingOff off(&m);
        for (int i = 0; i < int(lines.size()); ++i) {
            const int line = first + i;
            if (line >= StoreCount(s))
                break;
            // Lines that come out the same are neither stored nor marked as modified; a sweep over
            // many lines touches just those that differ.
            if (StoreCopy(s, line) != lines.at(i)) {
                s->Put(line, lines.at(i));
                m.LineModified(line);
            }
        }
    }
    if (m.Folding().FoldingInForce())
        m.Folding().UpdateFolding(first, true);
}

// R is the record type to make, and text is its extra data: the comment marker, the indent given,
// or a list of the amounts removed. Take `before` ahead of the first change, and call this only
// once the lines are stored and the caret and selection are in place, because After and End are
// read from the control here.
template <class R>
void PushRun(TQxMemoCore &m, int first, const QStringList &oldLines, const QStringList &newLines,
             const QString &text, int columnMode, const TLineRunUndo::TPlace &before)
{
    auto record = std::make_unique<R>(first, oldLines, newLines, text, columnMode);
    record->Before = before;
    record->After = TLineRunUndo::PlaceOf(m);
    // The commands run on unwrapped rows only: their rows are the lines.
    record->Start = {before.SelStartLine, before.SelStartCol};
    record->End = {m.EditView().Selection().CaretLine, m.EditView().Selection().CaretCol};
    m.PushUndo(std::move(record));
    // After the record: a line grown past the long-line limit switches wrap,
    // which clears the records (the new one with them).
    m.LinesChanged(false);
}

// The first line-comment marker wins and the second is used only when the first is empty. With no
// styles, or with neither marker set, the result is empty, and the comment commands take that as a
// sign to do nothing.
QString CommentMarker(const TQxMemoCore &m)
{
    auto &syntax = m.Document().Syntax();
    if (!syntax.Styles)
        return QString();
    return !syntax.Styles->LineCommentA.isEmpty() ? syntax.Styles->LineCommentA
                                                  : syntax.Styles->LineCommentB;
}

// Blanks are the characters up to code 32, so spaces, tabs and control characters count as blank
// while a no-break space (160) counts as text. An empty line is blank.
bool IsBlankLine(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 33)
            return false;
    return true;
}

// Leading blanks of a line shown with its tabs expanded.
int LeadingShown(const TQxMemoCore &m, int line)
{
    // With a tab size of 4, a tab followed by one space gives 5. The size is held to at least 1,
    // as in the callers, which also divide by it.
    const QString shown = ExpandTabs(LineOf(m, line), std::max(1, m.EditOptions().TabSize));
    int n = 0;
    while (n < shown.size() && shown.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

// Caret and selection after a block command: the caret on the end line (at
// column 0 when that line was left out, else at its end), the selection
// from column 0 of the start line to the caret. Called with the command's
// edit depth raised: blanks the caret leaves behind on the changed lines
// wait for the command's record (its redo puts the new lines back and cuts
// them again), not for the record before.
void PlaceAfterBlock(TQxMemoCore &m, const TRange &r, int last)
{
    const int col = last < r.L2 ? 0 : LenOf(m, r.L2);
    m.EditView().SetCaretLine(r.L2);
    m.EditView().SetCaretCol(col);
    m.EditView().Selection().SelStartCol = 0;
    m.EditView().Selection().SelStartLine = r.L1;
    // Taken from the caret after it has moved, not from col and r, so that selection, track
    // position and caret agree on the same spot.
    m.EditView().Selection().SelEndCol = m.EditView().Selection().CaretCol;
    m.EditView().Selection().SelEndLine = m.EditView().Selection().CaretLine;
    m.EditView().Selection().TrackCol = m.EditView().Selection().CaretCol;
    m.EditView().Selection().TrackLine = m.EditView().Selection().CaretLine;
    m.DoSelectionChange();
    if (m.EditView().Window())
        m.EditView().Window()->InvalidateAll();
}

} // namespace

// ---- case changes ------------------------------------------------------------------

static void ChangeCaseStream(TQxMemoCore &m, TCaseKind kind)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.SyncState().SyncEditActive || !HasStreamSelection(m))
        return;
    // Only characters that exist change, so the record spans real text.
    const TRange r = NormalisedInText(m);
    // A selection that lies only in free space has shrunk to nothing by now, so there are no
    // characters to change and no record is wanted.
    if (r.L1 == r.L2 && r.C1 >= r.C2)
        return;
    // Kept raw, not normalised: the user gets back the same selection, with its direction and any
    // column past a line end.
    const int saved[4] = {m.EditView().Selection().SelStartCol,
                          m.EditView().Selection().SelStartLine, m.EditView().Selection().SelEndCol,
                          m.EditView().Selection().SelEndLine};
    auto map = [&m, kind](const QString &piece) {
        switch (kind) {
        case ckUpper:
            return UpperSimple(piece);
        case ckLower:
            return LowerSimple(piece);
        default:
            return CapitalizeSimple(piece, [&m](QChar c) { return m.IsDelimiter(c); });
        }
    };
    QString old;
    QStringList changed;
    for (int line = r.L1; line <= r.L2; ++line) {
        const QString text = LineOf(m, line);
        const int a = line == r.L1 ? r.C1 : 0;
        const int b = line == r.L2 ? r.C2 : int(text.size());
        const QString piece = text.mid(a, std::max(0, b - a));
        if (line > r.L1)
            old += kCrLf;
        old += piece;
        changed << text.left(a) + map(piece) + text.mid(b);
    }
    PutLines(m, r.L1, changed);
    m.EditView().Selection().SelStartCol = saved[0];
    m.EditView().Selection().SelStartLine = saved[1];
    m.EditView().Selection().SelEndCol = saved[2];
    m.EditView().Selection().SelEndLine = saved[3];
    // The record keeps the old text and the span it came from, and that span is now filled by the
    // changed text. The case mapping must therefore keep the length of each piece; otherwise the
    // end position would not match what is in the document.
    const TQxPos start = m.EditView().Rows().FilePos({r.L1, r.C1});
    const TQxPos end = m.EditView().Rows().FilePos({r.L2, r.C2});
    auto record = std::make_unique<TReplaceUndo>(start, end, old, 0);
    record->SetSelection(start, end);
    m.PushUndo(std::move(record));
    if (m.EditView().Window())
        m.EditView().Window()->InvalidateAll();
}

static void ChangeCaseColumn(TQxMemoCore &m, TCaseKind kind)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.SyncState().SyncEditActive ||
        m.EditView().WrapRows().IsWrapped())
        return;
    // The block may have been drawn from any corner, so the smaller column becomes the left edge
    // and the larger the right one.
    const int c1 = std::max(
        0, std::min(m.EditView().Selection().SelStartCol, m.EditView().Selection().SelEndCol));
    const int c2 =
        std::max(m.EditView().Selection().SelStartCol, m.EditView().Selection().SelEndCol);
    // The columns are left unclamped here. A rectangle may reach past short lines, and cutting its
    // edges to the length of one line would narrow it for all the others.
    const TRange r = Normalised(m);
    if (c1 == c2)
        return;
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(m);
    const QStringList oldLines = LinesOf(m, r.L1, r.L2);
    QStringList newLines;
    QStringList pieces;
    for (const QString &text : oldLines) {
        if (text.size() > c1) {
            // mid() stops at the line end, so the tail must start after the piece actually taken,
            // not at c2. With c1 = 2 and c2 = 5, "abcd" gives the piece "cd" and a tail starting
            // at 4, which is empty.
            const QString piece = text.mid(c1, c2 - c1);
            pieces << piece;
            QString changed =
                kind == ckUpper ? UpperSimple(piece)
                : kind == ckLower
                    ? LowerSimple(piece)
                    : CapitalizeSimple(piece, [&m](QChar c) { return m.IsDelimiter(c); });
            newLines << text.left(c1) + changed + text.mid(c1 + piece.size());
        } else {
            // A line that ends before the block stays as it is but still adds an empty piece, so
            // that the saved text has one row for each line of the block.
            pieces << QString();
            newLines << text;
        }
    }
    PutLines(m, r.L1, newLines);
    // Made here and not by PushRun because Start and End must hold the corners of the block, while
    // PushRun takes them from the selection start and the caret.
    auto record =
        std::make_unique<TColReplaceUndo>(r.L1, oldLines, newLines, pieces.join(kCrLf), 1);
    record->Before = before;
    record->After = TLineRunUndo::PlaceOf(m);
    record->Start = {r.L1, c1};
    record->End = {r.L2, c2};
    m.PushUndo(std::move(record));
    if (m.EditView().Window())
        m.EditView().Window()->InvalidateAll();
}

void TQxEditCommands::UpperCaseStream(TQxMemoCore &m)
{
    ChangeCaseStream(m, ckUpper);
}
void TQxEditCommands::LowerCaseStream(TQxMemoCore &m)
{
    ChangeCaseStream(m, ckLower);
}
void TQxEditCommands::CapitalizeStream(TQxMemoCore &m)
{
    ChangeCaseStream(m, ckCapitalize);
}
void TQxEditCommands::UpperCaseColumn(TQxMemoCore &m)
{
    ChangeCaseColumn(m, ckUpper);
}
void TQxEditCommands::LowerCaseColumn(TQxMemoCore &m)
{
    ChangeCaseColumn(m, ckLower);
}
void TQxEditCommands::CapitalizeColumn(TQxMemoCore &m)
{
    ChangeCaseColumn(m, ckCapitalize);
}

void TQxEditCommands::UpperCaseCommand(TQxMemoCore &m)
{
    // The same selection fields mean a rectangle in column mode and a run of text otherwise, so
    // the mode picks the routine that reads them rightly.
    m.EditView().Selection().ColumnMode ? UpperCaseColumn(m) : UpperCaseStream(m);
}

void TQxEditCommands::LowerCaseCommand(TQxMemoCore &m)
{
    m.EditView().Selection().ColumnMode ? LowerCaseColumn(m) : LowerCaseStream(m);
}

void TQxEditCommands::CapitalizeSelection(TQxMemoCore &m)
{
    m.EditView().Selection().ColumnMode ? CapitalizeColumn(m) : CapitalizeStream(m);
}

// ---- sorting, tags -------------------------------------------------------------------

static void Sort(TQxMemoCore &m, bool descending)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.SyncState().SyncEditActive)
        return;
    TRange r = Normalised(m);
    // A single line has nothing to be ordered against, so the text and the undo list are left
    // alone.
    if (r.L2 <= r.L1)
        return;
    // Whole lines are sorted even when the selection starts or ends inside one. The range stops
    // before the break of the last line, so joining without a final break keeps the number of
    // lines.
    const int c2 = LenOf(m, r.L2);
    const QStringList lines = RangeText(m, 0, r.L1, c2, r.L2).split(kCrLf);
    ReplaceRange(m, 0, r.L1, c2, r.L2, SortedLines(lines, descending).join(kCrLf));
}

void TQxEditCommands::SortLines(TQxMemoCore &m)
{
    Sort(m, false);
}
void TQxEditCommands::SortLinesDescending(TQxMemoCore &m)
{
    Sort(m, true);
}

void TQxEditCommands::StripTags(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.FSyncEdit.SyncEditActive ||
        !HasStreamSelection(m))
        return;
    const TRange r = NormalisedInText(m);
    if (r.Empty())
        return;
    const QString text = RangeText(m, r.C1, r.L1, r.C2, r.L2);
    // Lives outside the loop and goes into each call, so that a tag opened on one line and closed
    // on a later one is followed across the break.
    bool inTag = false;
    QStringList out;
    for (const QString &line : SplitListLines(text))
        out << StripTagsFromLine(line, inTag);
    QString result = out.join(kCrLf);
    // A selection that took a line break along keeps it.
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        result += kCrLf;
    ReplaceRange(m, r.C1, r.L1, r.C2, r.L2, result);
}

void TQxEditCommands::AppendBrToLines(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.FSyncEdit.SyncEditActive)
        return;
    TRange r = Normalised(m);
    // A selection that ends at column 0 of a later line gives that line no tag. An empty range
    // still covers its own line, so the command also works without a selection.
    r.L2 = LastBlockLine(r);
    const int c2 = LenOf(m, r.L2);
    QStringList lines = RangeText(m, 0, r.L1, c2, r.L2).split(kCrLf);
    for (QString &line : lines)
        line += QLatin1String("<br />");
    ReplaceRange(m, 0, r.L1, c2, r.L2, lines.join(kCrLf));
}

// ---- comments ------------------------------------------------------------------------

void TQxEditCommands::BlockComment(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.EditView().WrapRows().IsWrapped() ||
        m.FSyncEdit.SyncEditActive)
        return;
    const QString marker = CommentMarker(m);
    if (marker.isEmpty())
        return;
    // With nothing selected, the marker is put in as ordinary text at column 0 of the caret line.
    // SetSelText makes the record for it, so no block record is pushed on this way out.
    if (!HasStreamSelection(m)) {
        m.EditView().ClearSelection(false);
        m.EditView().SetCaretCol(0);
        QScopedValueRollback<bool> mode(m.EditView().Selection().ColumnMode, false);
        TQxEditOps::SetSelText(m, marker);
        return;
    }
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(m);
    const TRange r = Normalised(m);
    const int last = LastBlockLine(r);
    const QStringList oldLines = LinesOf(m, r.L1, last);
    QStringList newLines;
    // Every line of the block gets the marker at column 0, empty lines and already commented ones
    // included. That makes the step reversible: BlockUncomment takes off one marker from each.
    for (const QString &line : oldLines)
        newLines << marker + line;
    PutLines(m, r.L1, newLines);
    {
        // (Blanks the caret leaves on the changed lines wait for this record.)
        QScopedValueRollback<int> edit(m.FEditDepth, m.FEditDepth + 1);
        PlaceAfterBlock(m, r, last);
    }
    PushRun<TBlockCommentUndo>(m, r.L1, oldLines, newLines, marker, 0, before);
}

void TQxEditCommands::BlockUncomment(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.EditView().WrapRows().IsWrapped() ||
        m.FSyncEdit.SyncEditActive)
        return;
    const QString marker = CommentMarker(m);
    if (marker.isEmpty())
        return;
    if (!HasStreamSelection(m)) {
        // The marker counts only at column 0. A line with blanks before its marker is left alone,
        // here and in the block case below.
        if (!LineOf(m, selection.CaretLine).startsWith(marker))
            return;
        QScopedValueRollback<bool> mode(selection.ColumnMode, false);
        // Selects exactly the marker and deletes that selection, which leaves the rest of the line
        // untouched.
        selection.SelStartCol = 0;
        selection.SelStartLine = selection.SelEndLine = selection.CaretLine;
        selection.SelEndCol = int(marker.size());
        TQxEditOps::DeleteSelection(m, true, true, false);
        return;
    }
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(m);
    const TRange r = Normalised(m);
    const int last = LastBlockLine(r);
    const QStringList oldLines = LinesOf(m, r.L1, last);
    QStringList newLines;
    // Lines without the marker go into the list unchanged, because PutLines and the record match
    // old and new lines by their position.
    for (const QString &line : oldLines)
        newLines << (line.startsWith(marker) ? line.mid(marker.size()) : line);
    PutLines(m, r.L1, newLines);
    {
        // (Blanks the caret leaves on the changed lines wait for this record.)
        QScopedValueRollback<int> edit(m.FEditDepth, m.FEditDepth + 1);
        PlaceAfterBlock(m, r, last);
    }
    PushRun<TBlockUnCommentUndo>(m, r.L1, oldLines, newLines, marker, 0, before);
}

void TQxEditCommands::ToggleComment(TQxMemoCore &m)
{
    if (m.EditView().WrapRows().IsWrapped())
        return;
    const QString marker = CommentMarker(m);
    if (marker.isEmpty())
        return;
    // The first line decides for the whole block. With "//a" and "b" and the marker "//", the
    // first toggle gives "a" and "b", and the next gives "//a" and "//b".
    const int first = HasStreamSelection(m) ? Normalised(m).L1 : m.EditView().Selection().CaretLine;
    if (LineOf(m, first).startsWith(marker))
        BlockUncomment(m);
    else
        BlockComment(m);
}

// ---- indenting -----------------------------------------------------------------------

void TQxEditCommands::IndentCommand(TQxMemoCore &m)
{
    // In column mode the tab goes in at the block's left edge on each of its rows. Otherwise whole
    // lines are shifted.
    if (m.EditView().Selection().ColumnMode)
        InsertColumnBlock(m, QStringLiteral("\t"), true);
    else
        BlockIndent(m);
}

void TQxEditCommands::UnindentCommand(TQxMemoCore &m)
{
    if (m.EditView().Selection().ColumnMode)
        m.EditView().MoveWordLeft();
    else
        BlockUnindent(m);
}

void TQxEditCommands::BlockIndent(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &options = m.EditOptions();
    if (!m.CanEdit() || options.ReadOnly || m.EditView().WrapRows().IsWrapped() ||
        m.FSyncEdit.SyncEditActive)
        return;
    // Without a selection this is the same as typing a tab, and InsertChar takes care of the
    // change.
    if (!HasStreamSelection(m)) {
        TQxEditOps::InsertChar(m, QLatin1Char('\t'));
        return;
    }
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(m);
    const TRange r = Normalised(m);
    const int last = LastBlockLine(r);
    const int tab = std::max(1, options.TabSize);
    const int lead = LeadingShown(m, r.L1);
    // Brings the first line to its next tab stop, and the other lines move by the same amount, so
    // their indents relative to each other stay. With a tab size of 4, a first line at 6 gives 2
    // and one at 8 gives 4.
    const int spaces = tab - lead % tab;
    const QString indent = options.TabAsSpaces ? Spaces(spaces) : QStringLiteral("\t");
    const QStringList oldLines = LinesOf(m, r.L1, last);
    QStringList newLines;
    // Empty lines stay empty, so that indenting doesn't fill them with trailing blanks.
    for (const QString &line : oldLines)
        newLines << (line.isEmpty() ? line : indent + line);
    PutLines(m, r.L1, newLines);
    {
        // (Blanks the caret leaves on the changed lines wait for this record.)
        QScopedValueRollback<int> edit(m.FEditDepth, m.FEditDepth + 1);
        PlaceAfterBlock(m, r, last);
    }
    // The record's text tells what was put in front of the lines: the number of spaces, or "$" for
    // one tab.
    PushRun<TBlockIndentUndo>(m, r.L1, oldLines, newLines,
                              options.TabAsSpaces ? QString::number(spaces) : QStringLiteral("$"),
                              0, before);
}

void TQxEditCommands::BlockUnindent(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.EditView().WrapRows().IsWrapped() ||
        m.FSyncEdit.SyncEditActive)
        return;
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(m);
    const TRange r = Normalised(m);
    const int last = LastBlockLine(r);
    const int tab = std::max(1, m.EditOptions().TabSize);
    // Takes the first line back to the tab stop before it. With a tab size of 4, an indent of 6
    // gives 2; an indent of 8 leaves no remainder, so a full 4 is taken.
    int amount = LeadingShown(m, r.L1) % tab;
    if (amount <= 0)
        amount = tab;
    const QStringList oldLines = LinesOf(m, r.L1, last);
    QStringList newLines;
    QString entries;
    // Each line gives up at most `amount` spaces, or one tab when it starts with a tab. What was
    // removed can differ by line, so it is noted for each: with amount 4, lines starting with two
    // spaces, with a tab and with text give "2;$;0;".
    for (const QString &line : oldLines) {
        int k = 0;
        while (k < amount && k < line.size() && line.at(k) == QLatin1Char(' '))
            ++k;
        if (k > 0) {
            newLines << line.mid(k);
            entries += QString::number(k) + QLatin1Char(';');
        } else if (line.startsWith(QLatin1Char('\t'))) {
            newLines << line.mid(1);
            entries += QLatin1String("$;");
        } else {
            newLines << line;
            entries += QLatin1String("0;");
        }
    }
    PutLines(m, r.L1, newLines);
    {
        // (Blanks the caret leaves on the changed lines wait for this record.)
        QScopedValueRollback<int> edit(m.FEditDepth, m.FEditDepth + 1);
        PlaceAfterBlock(m, r, last);
    }
    PushRun<TBlockUnIndentUndo>(m, r.L1, oldLines, newLines, entries, 0, before);
}

// ---- aligning and reflowing ----------------------------------------------------------

// The selection (all of the text when nothing is selected) as whole lines,
// a selection that ends at column 0 leaving that line out.
static TRange WholeLines(TQxMemoCore &m, bool selectAllWhenEmpty)
{
    TRange r = Normalised(m);
    // Nothing selected means all lines. If the text ends in an empty line, C2 is 0 there and
    // LastBlockLine below leaves that line out.
    if (selectAllWhenEmpty && r.Empty()) {
        r.L1 = 0;
        r.L2 = std::max(0, Count(m) - 1);
        r.C2 = LenOf(m, r.L2);
    }
    r.C1 = 0;
    r.L2 = LastBlockLine(r);
    r.C2 = LenOf(m, r.L2);
    return r;
}

// Calls rebuild once for each whole line and puts the results back in one replace. The function
// must return a single line: a break inside its result would add lines to the document.
template <class F> static void RebuildLines(TQxMemoCore &m, F rebuild)
{
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.SyncState().SyncEditActive)
        return;
    const TRange r = WholeLines(m, true);
    QStringList lines = RangeText(m, 0, r.L1, r.C2, r.L2).split(kCrLf);
    for (QString &line : lines)
        line = rebuild(line);
    ReplaceRange(m, 0, r.L1, r.C2, r.L2, lines.join(kCrLf));
}

void TQxEditCommands::CenterLines(TQxMemoCore &m, int indent, int width)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    (void)indent;
    RebuildLines(m, [width](const QString &l) { return CenterLine(l, width); });
}

void TQxEditCommands::AlignLinesLeft(TQxMemoCore &m, int indent, int width)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    (void)width;
    RebuildLines(m, [indent](const QString &l) { return AlignLineLeft(l, indent); });
}

void TQxEditCommands::AlignLinesRight(TQxMemoCore &m, int indent, int width)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    (void)indent;
    RebuildLines(m, [width](const QString &l) { return AlignLineRight(l, width); });
}

void TQxEditCommands::FormatParagraph(TQxMemoCore &m, int indent, int width)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.FSyncEdit.SyncEditActive)
        return;
    // The paragraph is looked up from the line where the selection starts. That line must be read
    // before ClearSelection, which drops the selection.
    const int line = Normalised(m).L1;
    m.EditView().ClearSelection(false);
    if (IsBlankLine(LineOf(m, line)))
        return;
    int first = line, last = line;
    // Grows in both directions until a blank line or an end of the text. On a blank starting line
    // the command has already stopped, so the range holds at least one line with text.
    while (first > 0 && !IsBlankLine(LineOf(m, first - 1)))
        --first;
    while (last + 1 < Count(m) && !IsBlankLine(LineOf(m, last + 1)))
        ++last;
    // ReflowSelection takes its range from the selection, so the paragraph is selected first. It
    // has visible text, so the selection is not empty and the test there lets it through.
    selection.SelStartCol = 0;
    selection.SelStartLine = first;
    selection.SelEndCol = LenOf(m, last);
    selection.SelEndLine = last;
    ReflowSelection(m, indent, width);
}

void TQxEditCommands::FormatSelectedLines(TQxMemoCore &m, int indent, int width, bool keepFirstIndent)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.FSyncEdit.SyncEditActive ||
        !HasStreamSelection(m))
        return;
    const TRange r = WholeLines(m, false);
    // The indent passed in is replaced by the count of leading spaces and tabs of the first line,
    // each counting as one character.
    if (keepFirstIndent) {
        const QString first = LineOf(m, r.L1);
        indent = 0;
        while (indent < first.size() &&
               (first.at(indent) == QLatin1Char(' ') || first.at(indent) == QLatin1Char('\t')))
            ++indent;
    }
    // Widens the selection to whole lines, because ReflowSelection works on just the characters
    // that are selected.
    selection.SelStartCol = 0;
    selection.SelStartLine = r.L1;
    selection.SelEndCol = r.C2;
    selection.SelEndLine = r.L2;
    ReflowSelection(m, indent, width);
}

void TQxEditCommands::ReflowSelection(TQxMemoCore &m, int indent, int width)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.FSyncEdit.SyncEditActive ||
        !HasStreamSelection(m))
        return;
    const TRange r = NormalisedInText(m);
    if (r.Empty())
        return;
    const QString text = RangeText(m, r.C1, r.L1, r.C2, r.L2);
    // The text is handed over in one piece since words can move from line to line. The number of
    // lines may change, which is why this goes through ReplaceRange and not PutLines, which needs
    // the same count.
    ReplaceRange(m, r.C1, r.L1, r.C2, r.L2, ReflowText(text, indent, width).join(kCrLf));
}

// ---- whole-text rewrites ---------------------------------------------------------------

static QStringList LogicalLines(const TQxMemoCore &m)
{
    // Reads the store and not the view's rows, so the result is the document's real lines even
    // while long ones are shown wrapped.
    QStringList out;
    const TQxMemoStrings *s = m.CurrentLines();
    for (int i = 0; i < StoreCount(s); ++i)
        out << s->Get(i);
    return out;
}

// Swaps the whole text but makes no undo record. The caller must deal with the undo list
// afterwards, as HardWrap does by clearing it and RemoveLineBreaks by pushing its own record.
void TQxEditCommands::ReplaceLogicalText(TQxMemoCore &m, const QStringList &lines)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    TQxMemoStrings *s = m.CurrentLines();
    {
        TTrackingOff off(&m);
        s->Clear();
        // The text keeps at least one line: an empty list is stored as a single empty line.
        s->InsertRawLines(0, lines.isEmpty() ? QStringList{QString()} : lines);
        // The old positions may lie past the end of the new text, so caret, selection and track
        // position all go back to the start before anything below uses them.
        selection.SelStartCol = selection.SelEndCol = selection.TrackCol = selection.CaretCol = 0;
        selection.SelStartLine = selection.SelEndLine = selection.TrackLine = selection.CaretLine =
            0;
    }
    m.SetModified(true);
    m.LinesChanged(false);
    if (m.EditView().WrapRows().IsWrapped())
        m.EditView().WrapRows().WrapAll();
    if (m.Folding().FoldingInForce())
        m.Folding().UpdateFolding(0, true);
    m.DoSelectionChange();
    m.RepaintAll();
}

void TQxEditCommands::HardWrap(TQxMemoCore &m, int width)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (Count(m) == 0 || !m.CanEdit() || m.EditOptions().ReadOnly || m.FSyncEdit.SyncEditActive)
        return;
    const QStringList lines = LogicalLines(m);
    const QStringList wrapped = HardWrapLines(lines, width);
    // The breaks are now real lines, so soft wrapping is turned off before the new text goes in.
    if (m.EditView().WrapState().WordWrap)
        m.EditView().WrapRows().SetWordWrap(false);
    ReplaceLogicalText(m, wrapped);
    // A whole new layout: no record fits it any more.
    m.UndoList().Clear();
}

void TQxEditCommands::ReinterpretCodePage(TQxMemoCore &m, unsigned codePage)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    TQxMemoStrings *s = m.CurrentLines();
    if (!s || m.FSyncEdit.SyncEditActive)
        return;
    platform::TTextFormat &format = m.Document().File().Format;
    // Unicode text has no code page of its own, so the new one is entered first. `from` below then
    // equals codePage, and both conversions of a line use the same page.
    if (platform::IsUnicode(format.Encoding)) {
        format.CodePage = codePage;
        format.Encoding = platform::TTextEncoding::Ansi;
    }
    // Must be read before format.CodePage is overwritten at the end. Each line is turned back into
    // bytes with this page and read again with the new one: byte E9 is é in page 1252 and й in
    // page 1251.
    const unsigned from = format.CodePage;
    {
        TTrackingOff off(&m);
        for (int i = 0; i < StoreCount(s); ++i) {
            const QString line = StoreCopy(s, i);
            if (line.isEmpty())
                continue;
            const QByteArray bytes = WideToAnsiCP(line, from);
            // A page that is not available converts nothing: the line stays.
            if (bytes.isEmpty())
                continue;
            const QString again = AnsiToWideCP(bytes, codePage);
            // An empty result leaves the line as it was, so a failed conversion can't wipe out
            // text. Lines that read the same are not stored again.
            if (!again.isEmpty() && again != line)
                s->Put(i, again);
        }
    }
    format.CodePage = codePage;
    m.LinesChanged(false);
    if (m.EditView().WrapRows().IsWrapped())
        m.EditView().WrapRows().WrapAll();
    // Earlier records hold text as it was read with the old page and would bring back those
    // characters, so they are dropped.
    m.UndoList().Clear();
    m.RepaintAll();
}

void TQxEditCommands::RemoveLineBreaks(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.FSyncEdit.SyncEditActive)
        return;
    const QStringList lines = LogicalLines(m);
    // With fewer than two lines there is no break to remove.
    if (lines.size() < 2)
        return;
    QString positions;
    qint64 at = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // Notes where each break stood, counting from 1 in the text with two-character breaks. For
        // "ab", "cd" and "e" the first break is at 3; then 2 + 2 + 2 = 6 characters lie before the
        // second, giving "3|7|".
        at += lines.at(i).size();
        positions += QString::number(at + 1) + QLatin1Char('|');
        at += 2;
    }
    // One space takes the place of each break. The joined line can't tell these from spaces that
    // were there before, so the record also gets the original lines and the positions.
    const QString joined = lines.join(QLatin1Char(' '));
    ReplaceLogicalText(m, QStringList{joined});
    m.PushUndo(std::make_unique<TRemoveLineBreaksUndo>(lines, joined, positions));
}

// ---- lines ------------------------------------------------------------------------------

void TQxEditCommands::InsertLine(TQxMemoCore &m, int index, const QString &text)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.FSyncEdit.SyncEditActive)
        return;
    TQxMemoStrings *s = m.CurrentLines();
    // An index equal to the line count is allowed and adds the line at the end.
    index = std::clamp(index, 0, StoreCount(s));
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(m);
    {
        TTrackingOff off(&m);
        s->InsertRaw(index, text);
        m.LineModified(index);
    }
    // The caret goes down one line wherever the new line went in. After DuplicateLine, which
    // inserts just below the caret, it therefore stands on the copy. This happens before PushRun,
    // so that the record's After holds the new place.
    m.EditView().SetCaretLine(selection.CaretLine + 1);
    m.EditView().ClearSelection(true);
    PushRun<TInsertLineUndo>(m, index, QStringList(), QStringList{text}, text, 0, before);
    if (m.Folding().FoldingInForce())
        m.Folding().UpdateFolding(index, true);
    m.RepaintAll();
}

void TQxEditCommands::DuplicateLine(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    // The head of a collapsed region is left alone: a copy put at the next line would land between
    // the head and the lines hidden under it.
    if (m.FSyncEdit.SyncEditActive || selection.CaretLine < 0 || selection.CaretLine >= Count(m) ||
        m.EditView().HiddenRows().IsCollapsedRegionStart(selection.CaretLine) ||
        m.EditView().HiddenRows().IsCollapsedRegion2Start(selection.CaretLine))
        return;
    m.RecordMacroStep(msDuplicateLine, 0);
    InsertLine(m, selection.CaretLine + 1, LineOf(m, selection.CaretLine));
}

void TQxEditCommands::DeleteLine(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    if (m.FSyncEdit.SyncEditActive || selection.CaretLine < 0 || selection.CaretLine >= Count(m) ||
        m.EditView().HiddenRows().IsCollapsedRegionStart(selection.CaretLine) ||
        m.EditView().HiddenRows().IsCollapsedRegion2Start(selection.CaretLine))
        return;
    m.RecordMacroStep(msDeleteLine, 0);
    TQxEditOps::DeleteCurrentLine(m);
}

// ---- column blocks ------------------------------------------------------------------------

void TQxEditCommands::InsertColumnBlock(TQxMemoCore &m, const QString &given, bool fillRows)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    auto &options = m.EditOptions();
    // The rows are split at kCrLf further down, so other kinds of line break have to be turned
    // into that form first.
    const QString text = commands::CrLfBreaks(given);
    if (!m.CanEdit() || options.ReadOnly || m.FSyncEdit.SyncEditActive ||
        m.EditView().WrapRows().IsWrapped())
        return;
    TQxMemoStrings *s = m.CurrentLines();
    // An empty store gets one empty line, so that countBefore is at least 1 and the clamps below
    // have a valid upper bound.
    if (StoreCount(s) == 0) {
        TTrackingOff off(&m);
        StoreAddRaw(s, QString());
    }
    const int countBefore = StoreCount(s);
    int c1, c2, l1, l2;
    // Without a selection the block has no width and sits at the caret, on one line.
    if (selection.SelStartLine == selection.SelEndLine &&
        selection.SelStartCol == selection.SelEndCol) {
        c1 = c2 = std::max(0, selection.CaretCol);
        l1 = l2 = std::clamp(selection.CaretLine, 0, countBefore - 1);
    } else {
        c1 = std::max(0, std::min(selection.SelStartCol, selection.SelEndCol));
        c2 = std::max(0, std::max(selection.SelStartCol, selection.SelEndCol));
        l1 = std::clamp(std::min(selection.SelStartLine, selection.SelEndLine), 0, countBefore - 1);
        l2 = std::clamp(std::max(selection.SelStartLine, selection.SelEndLine), 0, countBefore - 1);
    }
    QString old;
    if (c2 > c1) {
        QStringList pieces;
        for (int line = l1; line <= l2; ++line)
            pieces << LineOf(m, line).mid(c1, c2 - c1);
        old = pieces.join(kCrLf);
    }
    QStringList rows;
    // With fillRows each line of the block gets the first row of the text. Otherwise the text
    // keeps its own rows from l1 down, so one row over a four-line block lands only on the first
    // line, though the block is cut out of all four.
    if (text.contains(kCrLf) || l2 > l1) {
        if (fillRows) {
            const QString firstRow =
                text.left(text.indexOf(kCrLf) < 0 ? text.size() : text.indexOf(kCrLf));
            for (int line = l1; line <= l2; ++line)
                rows << firstRow;
        } else {
            rows = text.split(kCrLf);
        }
    } else {
        rows << text;
    }
    // The larger of the block's height and the text's rows is affected, but only part of it may
    // exist yet. With 10 lines, l1 = 8 and 4 rows, touched is 4 and existing is 2; the loop below
    // then adds the 2 missing lines.
    const int touched = std::max(int(rows.size()), l2 - l1 + 1);
    const int existing = std::min(touched, countBefore - l1);
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(m);
    const QStringList oldLines = LinesOf(m, l1, l1 + existing - 1);
    // Zero means tabs are kept. Otherwise every line that receives a row has all its tabs
    // expanded, not just those in the inserted text.
    const int expand = options.PreserveTabs ? 0 : std::max(1, options.TabSize);
    int added = 0;
    {
        TTrackingOff off(&m);
        // Where the block's edges cut into a surrogate pair, the pair goes
        // with the block, and an insert goes in before it (so that a pair
        // typed as its two halves meets again on every line).
        if (c2 > c1) {
            for (int line = l1; line <= l2; ++line) {
                QString t = StoreCopy(s, line);
                if (t.size() > c1) {
                    int from = c1, to = c2;
                    commands::WidenOverPairs(t, from, to);
                    t.remove(from, to - from);
                    s->Put(line, t);
                }
            }
        }
        for (int i = 0; i < int(rows.size()); ++i) {
            const int line = l1 + i;
            if (line >= StoreCount(s)) {
                StoreAddRaw(s, QString());
                ++added;
            }
            QString t = StoreCopy(s, line);
            // A line that ends left of the block is filled with spaces up to c1, so that its row
            // starts in the same column as the others.
            if (t.size() < c1)
                t += Spaces(c1 - t.size());
            int at = c1, end = c1;
            commands::WidenOverPairs(t, at, end);
            t.insert(at, rows.at(i));
            if (expand)
                t = ExpandTabs(t, expand);
            s->Put(line, t);
        }
        // Marks lines that differ from their saved text, and those past the end of oldLines, which
        // were just added.
        for (int line = l1; line < l1 + existing + added; ++line)
            if (line - l1 >= int(oldLines.size()) || StoreCopy(s, line) != oldLines.at(line - l1))
                m.LineModified(line);
    }
    const int caretLine = l1 + int(rows.size()) - 1;
    const int caretCol = c1 + int(rows.last().size());
    {
        // Blanks the caret leaves behind on its way down the block are this
        // insert's doing: they wait for its record, not the one before.
        QScopedValueRollback<int> edit(m.FEditDepth, m.FEditDepth + 1);
        m.EditView().SetCaretLine(caretLine);
        m.EditView().SetCaretCol(caretCol);
    }
    if (fillRows && !m.EditView().MouseState().Dragging) {
        // A zero-width block right of the insert: the next fill or indent
        // goes on the same rows.
        const int col = caretCol + (text.isEmpty() ? 1 : 0);
        selection.SelStartCol = selection.SelEndCol = col;
        selection.SelStartLine = l1;
        selection.SelEndLine = l2;
    } else {
        selection.SelStartCol = selection.SelEndCol = selection.CaretCol;
        selection.SelStartLine = selection.SelEndLine = selection.CaretLine;
    }
    selection.TrackCol = selection.CaretCol;
    selection.TrackLine = selection.CaretLine;
    // Read only after the caret has moved, so that the record holds the lines as they stand once
    // the caret has left them.
    const QStringList newLines = LinesOf(m, l1, l1 + existing + added - 1);
    std::unique_ptr<TLineRunUndo> record;
    // Over several lines `old` has breaks in it even where all the lines are too short to have
    // text in the block, so this is still a replace. On one such line `old` is empty and the
    // insert counts as a paste.
    if (!old.isEmpty())
        record = std::make_unique<TColReplaceUndo>(l1, oldLines, newLines, old, 1);
    else
        record = std::make_unique<TColPasteUndo>(l1, oldLines, newLines, text, 1);
    record->Before = before;
    record->After = TLineRunUndo::PlaceOf(m);
    record->Start = {l1, c1};
    record->End = {caretLine, caretCol};
    // Lines appended to the text have no entry in oldLines, so their number is kept for the
    // record.
    record->AddedLines = added;
    record->FillRows = fillRows ? 1 : 0;
    m.PushUndo(std::move(record));
    // After the record, so that it is made in the layout it saw.
    m.LinesChanged(false);
    if (m.Folding().FoldingInForce())
        m.Folding().UpdateFolding(l1, true);
    m.DoSelectionChange();
    m.RepaintAll();
}

void TQxEditCommands::FillColumnBlock(TQxMemoCore &m, const QString &text)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    if (!selection.ColumnMode)
        return;
    const int rows = std::abs(selection.SelEndLine - selection.SelStartLine) + 1;
    QStringList lines;
    for (int i = 0; i < rows; ++i)
        lines << text;
    // With fillRows only the part up to the first break goes on each row, so a text that has a
    // break of its own is cut there.
    InsertColumnBlock(m, lines.join(kCrLf), true);
}

void TQxEditCommands::ClearColumnBlock(TQxMemoCore &m)
{
    // Works on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    auto &selection = m.EditView().Selection();
    if (!selection.ColumnMode)
        return;
    const int width = std::abs(selection.SelEndCol - selection.SelStartCol);
    // Overwrites the block with as many spaces as it is wide, so that text to the right keeps its
    // column. A block without width has nothing to clear.
    if (width > 0)
        FillColumnBlock(m, Spaces(width));
}

QChar TQxEditCommands::CharTwoLeftOfCaret(const TQxMemoCore &m)
{
    auto &selection = m.EditView().Selection();
    const int count = Count(m);
    if (count == 0)
        return QChar(0);
    const QString text = LineOf(m, std::min(selection.CaretLine, count - 1));
    // In "abcd" a caret at column 3 gives the character at 1, "b". With fewer than two characters
    // to its left, or a caret past the line end, there is no such character and the null one is
    // returned.
    if (selection.CaretCol < 2 || selection.CaretCol > text.size())
        return QChar(0);
    return text.at(selection.CaretCol - 2);
}

// ---- navigation -----------------------------------------------------------------------------

void TQxEditCommands::GotoLineHome(TQxMemoCore &m)
{
    // Navigation goes by the rows shown, with no line-edit scope as in the editing commands. The
    // step is recorded after the move and under its own code.
    m.EditView().MoveHome(0);
    m.RecordMacroStep(msLineHome, 0);
}
void TQxEditCommands::GotoLineEnd(TQxMemoCore &m)
{
    m.EditView().MoveEnd(0);
    m.RecordMacroStep(msLineEnd, 0);
}
void TQxEditCommands::SelectLineUp(TQxMemoCore &m)
{
    // With mfExtend the selection grows or shrinks with the caret, so unlike the plain moves these
    // must not clear it afterwards.
    m.EditView().MoveCaret(0, -1, mfExtend);
    m.RecordMacroStep(msSelectLineUp, 0);
}
void TQxEditCommands::SelectLineDown(TQxMemoCore &m)
{
    m.EditView().MoveCaret(0, 1, mfExtend);
    m.RecordMacroStep(msSelectLineDown, 0);
}
void TQxEditCommands::SelectCharLeft(TQxMemoCore &m)
{
    m.EditView().MoveCaret(-1, 0, mfExtend);
    m.RecordMacroStep(msSelectCharLeft, 0);
}
void TQxEditCommands::SelectCharRight(TQxMemoCore &m)
{
    m.EditView().MoveCaret(1, 0, mfExtend);
    m.RecordMacroStep(msSelectCharRight, 0);
}
void TQxEditCommands::SelectWordLeft(TQxMemoCore &m)
{
    m.EditView().MoveCaret(-1, 0, mfExtend | mfWord);
    m.RecordMacroStep(msSelectWordLeft, 0);
}
void TQxEditCommands::SelectWordRight(TQxMemoCore &m)
{
    m.EditView().MoveCaret(1, 0, mfExtend | mfWord);
    m.RecordMacroStep(msSelectWordRight, 0);
}
void TQxEditCommands::SelectToDocumentStart(TQxMemoCore &m)
{
    // The word flag widens the move from the line to the whole document; SelectToLineHome makes
    // the same call without it.
    m.EditView().MoveHome(mfExtend | mfWord);
    m.RecordMacroStep(msSelectToDocumentStart, 0);
}
void TQxEditCommands::SelectToDocumentEnd(TQxMemoCore &m)
{
    m.EditView().MoveEnd(mfExtend | mfWord);
    m.RecordMacroStep(msSelectToDocumentEnd, 0);
}
void TQxEditCommands::SelectToLineHome(TQxMemoCore &m)
{
    m.EditView().MoveHome(mfExtend);
    m.RecordMacroStep(msSelectToLineHome, 0);
}
void TQxEditCommands::SelectToLineEnd(TQxMemoCore &m)
{
    m.EditView().MoveEnd(mfExtend);
    m.RecordMacroStep(msSelectToLineEnd, 0);
}
void TQxEditCommands::WordRight(TQxMemoCore &m)
{
    m.EditView().MoveCaret(1, 0, mfWord);
    // A plain word move drops the selection, where SelectWordRight keeps and extends it.
    m.EditView().ClearSelection(true);
    m.RecordMacroStep(msWordRight, 0);
}
void TQxEditCommands::WordLeft(TQxMemoCore &m)
{
    m.EditView().MoveCaret(-1, 0, mfWord);
    m.EditView().ClearSelection(true);
    m.RecordMacroStep(msWordLeft, 0);
}
void TQxEditCommands::PageDown(TQxMemoCore &m)
{
    m.EditView().MovePage(1, 0);
}
void TQxEditCommands::PageUp(TQxMemoCore &m)
{
    m.EditView().MovePage(-1, 0);
}
void TQxEditCommands::ScrollLineDown(TQxMemoCore &m)
{
    m.EditView().ScrollBy(sbVertical, 1);
}
void TQxEditCommands::ScrollLineUp(TQxMemoCore &m)
{
    m.EditView().ScrollBy(sbVertical, -1);
}

void TQxEditCommands::SelectPageUp(TQxMemoCore &m)
{
    m.EditView().MovePage(-1, mfExtend);
    // On the first page the view can't scroll further, and the caret may stop short of the first
    // line. It is then taken there, and the selection has to be extended by hand because this step
    // is outside MovePage.
    if (m.EditView().Metrics().TopLine == 0 && m.EditView().Selection().CaretLine != 0) {
        m.EditView().SetCaretLine(0);
        // The column the line change kept may lie past a shorter line.
        m.EditView().SetCaretCol(m.EditView().Selection().CaretCol);
        m.EditView().ExtendSelectionToCaret();
        m.DoSelectionChange();
    }
    m.RecordMacroStep(msSelectPageUp, 0);
}

void TQxEditCommands::SelectPageDown(TQxMemoCore &m)
{
    m.EditView().MovePage(1, mfExtend);
    // The last line shown: a collapsed region at the end hides the lines
    // after its head.
    const int count = Count(m);
    const int last = m.EditView().HiddenRows().LineAbove(count, count - 1);
    // Acts only when the view is already scrolled as far down as it goes. `last` is tested as
    // well, since an empty text has no line to move to.
    if (m.EditView().Metrics().TopLine >= m.EditView().HiddenRows().MaxTopLine() &&
        m.EditView().Selection().CaretLine != last && last >= 0) {
        m.EditView().SetCaretLine(last);
        m.EditView().SetCaretCol(m.EditView().Selection().CaretCol);
        m.EditView().ExtendSelectionToCaret();
        m.DoSelectionChange();
    }
    m.RecordMacroStep(msSelectPageDown, 0);
}

void TQxEditCommands::GotoDocumentStart(TQxMemoCore &m)
{
    m.EditView().SetCaretLine(0);
    m.EditView().SetCaretCol(0);
    m.EditView().ClearSelection(true);
    m.RecordMacroStep(msDocumentStart, 0);
}

void TQxEditCommands::GotoDocumentEnd(TQxMemoCore &m)
{
    // A collapsed region that reaches the last line ends the document at
    // its start line.
    int last = std::max(0, Count(m) - 1);
    if (m.EditView().HiddenRows().IsLineHidden(last))
        last = std::max(0, m.EditView().HiddenRows().PrevVisibleLine(last));
    m.EditView().SetCaretLine(last);
    // The length is taken from the line finally chosen, so after a collapsed region the caret
    // stands at the end of its head and not at a column of the hidden last line.
    m.EditView().SetCaretCol(LenOf(m, last));
    m.EditView().ClearSelection(true);
    m.RecordMacroStep(msDocumentEnd, 0);
}

void TQxEditCommands::GotoViewTop(TQxMemoCore &m)
{
    // Only the line is set, so the command itself asks for no new column.
    m.EditView().SetCaretLine(m.EditView().Metrics().TopLine);
    m.EditView().ClearSelection(true);
}

void TQxEditCommands::GotoViewBottom(TQxMemoCore &m)
{
    auto &hiddenRows = m.EditView().HiddenRows();
    const int rows = std::max(1, m.EditView().VisibleRows());
    // Counts in rows and then turns the result back into a line, because collapsed regions make
    // rows and lines differ. Adding the row count to TopLine directly would stop too early when
    // lines are hidden in between.
    const int bottom =
        hiddenRows.RowToLine(hiddenRows.LineToRow(m.EditView().Metrics().TopLine) + rows - 1);
    // Goes for the line above the bottom row. The lower bound matters when the view is one row
    // high: that line would lie above the view, and TopLine is used in its place.
    int line = std::max(m.EditView().Metrics().TopLine, hiddenRows.LineAbove(bottom, bottom - 1));
    // Rows past the text's end stand for the last line shown, never for
    // one a collapsed region hides.
    const int last = Count(m) - 1;
    if (line >= last)
        line = hiddenRows.IsLineHidden(last) ? std::max(0, hiddenRows.PrevVisibleLine(last)) : last;
    m.EditView().SetCaretLine(line);
    m.EditView().ClearSelection(true);
}

void TQxEditCommands::GotoLine(TQxMemoCore &m, int number)
{
    if (number >= 1 && number <= Count(m)) {
        m.EditView().SetCaretLine(number - 1);
        m.EditView().SetCaretCol(0);
    }
    m.EditView().ClearSelection(true);
}

void TQxEditCommands::ToggleOverwrite(TQxMemoCore &m)
{
    // Starts as true so that the mode switches when no handler is set. A handler is given this
    // variable and the switch depends on its value afterwards.
    bool allow = true;
    if (m.Events().OnOverwriteToggle)
        m.Events().OnOverwriteToggle(&m, allow);
    if (allow)
        m.SetOverwrite(!m.EditOptions().Overwrite);
}

} // namespace qx
