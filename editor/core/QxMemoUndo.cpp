// The undo records of the editor control and its undo list.

#include "editor/core/QxMemoUndo.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "text/QxMemoStrings.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>
#include <vector>

namespace qx {

namespace {

QString UndoLineOf(const TQxMemoCore &m, int line)
{
    return m.CurrentLines()->Get(line);
}

int LineCount(const TQxMemoCore &m)
{
    return m.CurrentLines()->Count();
}

// Appends spaces up to `col` to a shorter line and stores it. Replay relies
// on this: trailing blanks vanish without a record when the caret leaves a
// line, so a recorded column may lie beyond the line end.
void PadLine(TQxMemoCore &m, int line, int col)
{
    if (line < 0 || line >= LineCount(m))
        return;
    const QString text = UndoLineOf(m, line);
    if (text.size() < col) {
        m.CurrentLines()->Put(line, text + QString(col - text.size(), QLatin1Char(' ')));
        m.EditView().UpdateMaxLineWidth(false);
    }
}

// Takes out the `count` blanks an edit put in front of `col` (it began in
// the free space beyond the line's end), when they are still there.
void TakeOutBlanks(TQxMemoCore &m, int line, int col, int count)
{
    if (count <= 0 || m.EditView().WrapRows().IsWrapped() || line < 0 || line >= LineCount(m))
        return;
    const QString text = UndoLineOf(m, line);
    const int from = col - count;
    if (from < 0 || col > text.size() || QStringView(text).mid(from, count) != QString(count, QLatin1Char(' ')))
        return;
    m.CurrentLines()->Put(line, text.left(from) + text.mid(col));
    m.EditView().UpdateMaxLineWidth(false);
    m.LineModified(line);
}

// `text` holds a surrogate pair whose low half is at `i`.
bool PairEndsAt(const QString &text, qsizetype i)
{
    return i >= 1 && i < text.size() && text.at(i).isLowSurrogate() &&
           text.at(i - 1).isHighSurrogate();
}

// UTF-16 units of the character at `i`: 2 for a surrogate pair.
qsizetype CharLength(const QString &text, qsizetype i)
{
    return PairEndsAt(text, i + 1) ? 2 : 1;
}

// `newer` types the low half of a surrogate pair at `at`, behind the high
// half `older` typed: an input method sends such a character as two key
// presses, and they are one change.
bool TypesLowHalfAt(const TUndo &older, const TUndo &newer, TQxPos at)
{
    const auto *n = dynamic_cast<const TInsertCharUndo *>(&newer);
    return n && n->Text.size() == 1 && n->Text.at(0).isLowSurrogate() && older.Trims.isEmpty() &&
           n->Start == at;
}

void PlaceCaret(TQxMemoCore &m, int col, int line)
{
    m.EditView().SetCaretLine(line);
    m.EditView().SetCaretCol(col);
}

void SelectRange(TQxMemoCore &m, int c1, int l1, int c2, int l2)
{
    const int last = std::max(0, LineCount(m) - 1);
    m.EditView().Selection().SelStartCol = std::max(0, c1);
    m.EditView().Selection().SelStartLine = std::clamp(l1, 0, last);
    m.EditView().Selection().SelEndCol = std::max(0, c2);
    m.EditView().Selection().SelEndLine = std::clamp(l2, 0, last);
    m.EditView().Selection().TrackCol = m.EditView().Selection().CaretCol;
    m.EditView().Selection().TrackLine = m.EditView().Selection().CaretLine;
}

} // namespace

// ---- TUndo -------------------------------------------------------------------

TUndo::TUndo(TQxPos start, TQxPos end, const QString &text, int columnMode)
    : Start(start), End(end), Text(text), ColumnMode(quint8(columnMode))
{
}

bool TUndo::Merge(const TUndo &)
{
    return false;
}

TQxPos TUndo::RowOf(TQxPos filePos) const
{
    return Memo->EditView().Rows().RowPos(filePos);
}

void TUndo::RestoreTrims()
{
    TQxMemoStrings *s = Memo->CurrentLines();
    for (qsizetype i = Trims.size() - 1; i >= 0; --i) {
        const TTrim &t = Trims.at(i);
        const TQxPos at = RowOf({t.Line, t.Col});
        if (at.Line < 0 || at.Line >= s->Count() || s->At(at.Line).size() != at.Col)
            continue;
        s->Put(at.Line, s->At(at.Line) + t.Blanks);
        Memo->EditView().UpdateMaxLineWidth(false);
    }
}

void TUndo::ApplyTrims()
{
    TQxMemoStrings *s = Memo->CurrentLines();
    for (const TTrim &t : std::as_const(Trims)) {
        const TQxPos at = RowOf({t.Line, t.Col});
        if (at.Line < 0 || at.Line >= s->Count())
            continue;
        const QString &text = s->At(at.Line);
        if (text.size() != at.Col + t.Blanks.size() || !text.endsWith(t.Blanks))
            continue;
        s->Put(at.Line, text.left(at.Col));
        Memo->EditView().UpdateMaxLineWidth(false);
    }
}

void TUndo::Undo()
{
    if (!Memo)
        return;
    TQxMemoCore &m = *Memo;
    RestoreTrims();
    RowEnd = RowOf(End);
    RowStart = RowOf(Start);
    PlaceCaret(m, RowEnd.Col, RowEnd.Line);
    {
        QScopedValueRollback<bool> mode(m.EditView().Selection().ColumnMode, ColumnMode != 0);
        DoUndo();
    }
    RowStart = RowOf(Start);
    PlaceCaret(m, RowStart.Col, RowStart.Line);
    m.EditView().ClearSelection(true);
}

void TUndo::Redo()
{
    if (!Memo)
        return;
    TQxMemoCore &m = *Memo;
    RowStart = RowOf(Start);
    RowEnd = RowOf(End);
    PlaceCaret(m, RowStart.Col, RowStart.Line);
    {
        QScopedValueRollback<bool> mode(m.EditView().Selection().ColumnMode, ColumnMode != 0);
        DoRedo();
    }
    RowEnd = RowOf(End);
    PlaceCaret(m, RowEnd.Col, RowEnd.Line);
    m.EditView().ClearSelection(true);
    ApplyTrims();
}

// ---- typing --------------------------------------------------------------------

bool TInsertCharUndo::Merge(const TUndo &newer)
{
    const auto *n = dynamic_cast<const TInsertCharUndo *>(&newer);
    // Blanks cut after this record must be cut again at its end on redo.
    if (!n || !Trims.isEmpty() || n->Start != End)
        return false;
    Text += n->Text;
    End = n->End;
    return true;
}

void TInsertCharUndo::DoUndo()
{
    TQxMemoCore &m = *Memo;
    QScopedValueRollback<bool> undoing(m.UndoList().Undoing, true);
    QScopedValueRollback<bool> smart(m.EditOptions().SmartBackspace, false);
    const bool wrapped = m.EditView().WrapRows().IsWrapped();
    for (qsizetype i = Text.size() - 1; i >= 0; --i) {
        // Backspace takes a surrogate pair as one character.
        const qsizetype n = PairEndsAt(Text, i) ? 2 : 1;
        i -= n - 1;
        const int col = m.EditView().Selection().CaretCol;
        // Read in place: a long line is not copied for the units before the caret.
        const TQxLineChars line = m.EditView().Rows().Chars(m.EditView().Selection().CaretLine);
        bool match = wrapped || (col >= n && col <= line.Size);
        for (qsizetype k = 0; !wrapped && match && k < n; ++k)
            match = line.At(col - n + k) == Text.at(i + k).unicode();
        if (match)
            TQxEditOps::Backspace(m);
        else if (col > 0)
            m.EditView().SetCaretCol(col - 1); // gone already (a trimmed blank): pass over it
    }
}

void TInsertCharUndo::DoRedo()
{
    TQxMemoCore &m = *Memo;
    QScopedValueRollback<bool> overwrite(m.EditOptions().Overwrite, false);
    PlaceCaret(m, RowStart.Col, RowStart.Line);
    for (QChar c : std::as_const(Text))
        TQxEditOps::InsertChar(m, c == QLatin1Char('\t') ? QChar(26) : c);
}

bool TOverwriteCharUndo::Merge(const TUndo &newer)
{
    // Undo and redo take the pair at RowStart.Col as one character.
    return TypesLowHalfAt(*this, newer, {Start.Line, Start.Col + 1});
}

void TOverwriteCharUndo::DoUndo()
{
    TQxMemoCore &m = *Memo;
    QScopedValueRollback<bool> undoing(m.UndoList().Undoing, true);
    m.EditView().SetCaretCol(RowEnd.Col);
    const int line = m.EditView().Selection().CaretLine;
    QString text = UndoLineOf(m, line);
    if (RowEnd.Col >= 0 && RowEnd.Col < text.size() && !Text.isEmpty()) {
        const QString typed = text.mid(RowEnd.Col, CharLength(text, RowEnd.Col));
        text.replace(RowEnd.Col, typed.size(), Text);
        Text = typed;
        m.CurrentLines()->Put(line, text);
        m.EditView().UpdateMaxLineWidth(false);
        m.LineModified(line);
        m.Folding().UpdateFolding(line, false);
        // Another character may move the row's split, as typing it did.
        m.EditView().WrapRows().Rewrap(line, true, false);
    }
    m.EditView().SetCaretCol(std::max(0, RowEnd.Col - 1));
    m.RepaintLine(line);
}

void TOverwriteCharUndo::DoRedo()
{
    TQxMemoCore &m = *Memo;
    // The character typed over may have been a line's trailing blank, cut
    // since the undo as the caret left the line: it goes back first, or the
    // redo would type nothing and leave the caret one column on.
    if (!m.EditView().WrapRows().IsWrapped())
        PadLine(m, m.EditView().Selection().CaretLine, RowStart.Col + 1);
    m.EditView().SetCaretCol(RowStart.Col);
    const int line = m.EditView().Selection().CaretLine;
    QString text = UndoLineOf(m, line);
    if (RowStart.Col >= 0 && RowStart.Col < text.size() && !Text.isEmpty()) {
        const QString old = text.mid(RowStart.Col, CharLength(text, RowStart.Col));
        text.replace(RowStart.Col, old.size(), Text);
        Text = old;
        m.CurrentLines()->Put(line, text);
        m.EditView().UpdateMaxLineWidth(false);
        m.LineModified(line);
        m.Folding().UpdateFolding(line, false);
        m.EditView().WrapRows().Rewrap(line, true, false);
    }
    m.EditView().SetCaretCol(RowStart.Col + 1);
    m.RepaintLine(line);
}

// ---- deleting characters ----------------------------------------------------------

bool TDeleteCharUndo::Merge(const TUndo &newer)
{
    const auto *n = dynamic_cast<const TDeleteCharUndo *>(&newer);
    if (!n || !Trims.isEmpty() || n->Padded > 0 || n->Start != End || n->Backward != Backward)
        return false;
    Text = Backward ? n->Text + Text : Text + n->Text;
    End = n->End;
    return true;
}

void TDeleteCharUndo::DoUndo()
{
    TQxMemoCore &m = *Memo;
    QScopedValueRollback<bool> undoing(m.UndoList().Undoing, true);
    QScopedValueRollback<bool> overwrite(m.EditOptions().Overwrite, false);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == QLatin1Char('\r')) {
            TQxEditOps::InsertLineBreak(m);
            // The records behind this one count every character of the
            // text as it was: the blanks the join put in go again.
            if (i == 0)
                TakeOutBlanks(m, RowStart.Line, RowStart.Col, Padded);
        } else if (c == QLatin1Char('\t')) {
            TQxEditOps::InsertChar(m, QChar(26));
        } else {
            TQxEditOps::InsertChar(m, c);
        }
    }
}

void TDeleteCharUndo::DoRedo()
{
    TQxMemoCore &m = *Memo;
    QScopedValueRollback<bool> smart(m.EditOptions().SmartBackspace, false);
    // Delete with the free caret beyond a line end joins the next line
    // behind blanks up to the caret; the notepad caret (on since, maybe)
    // stops at the end, so the blanks go in first.
    const bool lines = !m.EditView().WrapRows().IsWrapped();
    if (!Backward && lines && Text.startsWith(QLatin1Char('\r')) &&
        m.EditView().Selection().CaretLine == RowStart.Line &&
        m.EditView().Selection().CaretCol < RowStart.Col) {
        PadLine(m, RowStart.Line, RowStart.Col);
        m.EditView().SetCaretCol(RowStart.Col);
    }
    // Blanks it deleted at a line end may have been cut since the undo, as
    // the caret left the line: they go back first, or the redo would delete
    // the line break behind them.
    if (!Backward && lines && m.EditView().Selection().CaretLine == RowStart.Line) {
        qsizetype blanks = 0;
        while (blanks < Text.size() && Text.at(blanks) == QLatin1Char(' '))
            ++blanks;
        PadLine(m, RowStart.Line, RowStart.Col + int(blanks));
    }
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // A surrogate pair goes in one deletion.
        if (PairEndsAt(Text, i + 1))
            ++i;
        if (Backward)
            TQxEditOps::Backspace(m);
        else
            TQxEditOps::DeleteChar(m, {0, -1});
    }
}

// ---- lines -------------------------------------------------------------------------

void TDeleteLineUndo::DoUndo()
{
    TQxMemoCore &m = *Memo;
    auto &wrapRows = m.EditView().WrapRows();
    QScopedValueRollback<bool> undoing(m.UndoList().Undoing, true);
    m.EditView().ClearSelection(false);
    TQxMemoStrings *s = m.CurrentLines();
    if (Place == 2 && s->Count() > 0) {
        s->Put(0, Text);
        m.LineModified(0);
        m.Folding().UpdateFolding(0, true);
        if (wrapRows.IsWrapped())
            wrapRows.Rewrap(0, false, false);
    } else if (Place == 1) {
        const bool tracking = m.EditView().Selection().CaretTracking;
        m.EditView().Selection().CaretTracking = false;
        s->InsertRaw(s->Count(), Text);
        m.EditView().Selection().CaretTracking = tracking;
        m.LineModified(s->Count() - 1);
        m.LinesChanged(false);
        m.Folding().UpdateFolding(s->Count() - 1, true);
        if (wrapRows.IsWrapped())
            wrapRows.Rewrap(s->Count() - 1, false, false);
    } else {
        PlaceCaret(m, 0, std::clamp(RowEnd.Line, 0, std::max(0, s->Count() - 1)));
        TQxEditOps::SetSelText(m, Text + QStringLiteral("\r\n"));
    }
}

void TDeleteLineUndo::DoRedo()
{
    TQxEditOps::DeleteCurrentLine(*Memo);
}

// ---- inserted text -----------------------------------------------------------------

void TPasteUndo::DoUndo()
{
    TQxMemoCore &m = *Memo;
    QScopedValueRollback<bool> undoing(m.UndoList().Undoing, true);
    if (Text.isEmpty()) {
        PlaceCaret(m, RowStart.Col, RowStart.Line);
        return;
    }
    PadLine(m, RowStart.Line, RowStart.Col);
    SelectRange(m, RowStart.Col, RowStart.Line, RowEnd.Col, RowEnd.Line);
    TQxEditOps::DeleteSelection(m, true, false, false);
}

void TPasteUndo::DoRedo()
{
    // No text: a caret move (Enter in overwrite mode), which Redo makes.
    if (Text.isEmpty())
        return;
    TQxMemoCore &m = *Memo;
    m.EditView().ClearSelection(false);
    // Blanks in front of the paste may have been cut since the undo, as the
    // caret left the line (and the notepad caret, on since, stops at the
    // end): they go back first, so the text lands where it did.
    if (!m.EditView().WrapRows().IsWrapped() && !ColumnMode &&
        m.EditView().Selection().CaretLine == RowStart.Line &&
        m.EditView().Selection().CaretCol < RowStart.Col) {
        PadLine(m, RowStart.Line, RowStart.Col);
        m.EditView().SetCaretCol(RowStart.Col);
    }
    TQxEditOps::SetSelText(m, Text);
}

// ---- selections ---------------------------------------------------------------------

void TSelUndo::SetSelection(TQxPos start, TQxPos end)
{
    SelStart = start;
    SelEnd = end;
}

void TSelUndo::SelectionRows()
{
    RowSelStart = RowOf(SelStart);
    RowSelEnd = RowOf(SelEnd);
}

void TSelUndo::PutBackPadding()
{
    TQxMemoCore &m = *Memo;
    if (Padded > 0 && !m.EditView().WrapRows().IsWrapped())
        PadLine(m, RowSelStart.Line, RowSelStart.Col);
}

void TSelUndo::TakeOutPadding()
{
    TakeOutBlanks(*Memo, RowSelStart.Line, RowSelStart.Col, Padded);
}

void TDeleteBufUndo::DoUndo()
{
    TQxMemoCore &m = *Memo;
    QScopedValueRollback<bool> undoing(m.UndoList().Undoing, true);
    m.EditView().ClearSelection(false);
    SelectionRows();
    PlaceCaret(m, RowSelStart.Col, RowSelStart.Line);
    m.EditView().ClearSelection(false);
    if (!m.EditView().WrapRows().IsWrapped())
        PadLine(m, RowSelStart.Line, RowSelStart.Col);
    TQxEditOps::SetSelText(m, Text);
    TakeOutPadding();
}

void TDeleteBufUndo::DoRedo()
{
    TQxMemoCore &m = *Memo;
    SelectionRows();
    PutBackPadding();
    SelectRange(m, RowSelStart.Col, RowSelStart.Line, RowSelEnd.Col, RowSelEnd.Line);
    TQxEditOps::DeleteSelection(m, true, false, false);
}

void TColDeleteBufUndo::DoUndo()
{
    TQxMemoCore &m = *Memo;
    QScopedValueRollback<bool> undoing(m.UndoList().Undoing, true);
    SelectionRows();
    PlaceCaret(m, RowSelStart.Col, RowSelStart.Line);
    m.EditView().ClearSelection(false);
    RestoreColumns(m);
    // The fold data follows the lines given back, as after the delete.
    if (m.Folding().FoldingInForce())
        m.Folding().UpdateFolding(RowSelStart.Line, true);
}

void TColDeleteBufUndo::RestoreColumns(TQxMemoCore &m)
{
    TQxMemoStrings *s = m.CurrentLines();
    if (OldLines.size() == RowSelEnd.Line - RowSelStart.Line + 1 && RowSelEnd.Line < s->Count()) {
        for (int line = RowSelStart.Line; line <= RowSelEnd.Line; ++line) {
            const QString &old = OldLines.at(line - RowSelStart.Line);
            if (s->Get(line) == old)
                continue;
            s->Put(line, old);
            m.EditView().UpdateMaxLineWidth(false);
            m.LineModified(line);
            m.RepaintLine(line);
        }
        return;
    }
    const QLatin1String separator("\n\n");
    qsizetype from = 0;
    for (int line = RowSelStart.Line; line <= RowSelEnd.Line && line < s->Count(); ++line) {
        if (from > Text.size())
            break;
        qsizetype to = Text.indexOf(separator, from);
        if (to < 0)
            to = Text.size();
        const QString piece = Text.mid(from, to - from);
        from = to + 2;
        if (piece.isEmpty())
            continue;
        QString text = s->Get(line);
        if (text.size() < RowSelStart.Col)
            text += QString(RowSelStart.Col - text.size(), QLatin1Char(' '));
        text.insert(RowSelStart.Col, piece);
        s->Put(line, text);
        m.EditView().UpdateMaxLineWidth(false);
        m.LineModified(line);
        m.RepaintLine(line);
    }
}

void TColDeleteBufUndo::DoRedo()
{
    TQxMemoCore &m = *Memo;
    SelectionRows();
    SelectRange(m, RowSelStart.Col, RowSelStart.Line, RowSelEnd.Col, RowSelEnd.Line);
    TQxEditOps::DeleteColumnBlock(m, true, false, false, false);
}

bool TReplaceUndo::Merge(const TUndo &newer)
{
    if (!TypesLowHalfAt(*this, newer, End))
        return false;
    End = newer.End;
    return true;
}

void TReplaceUndo::DoUndo()
{
    TQxMemoCore &m = *Memo;
    QScopedValueRollback<bool> undoing(m.UndoList().Undoing, true);
    // An empty old text (a selection in the free space beyond a line end)
    // still takes the new text out again.
    SelectionRows();
    PadLine(m, RowStart.Line, RowStart.Col);
    SelectRange(m, RowStart.Col, RowStart.Line, RowEnd.Col, RowEnd.Line);
    const QString current = m.EditView().GetSelText();
    TQxEditOps::SetSelText(m, Text);
    Text = current;
    TakeOutPadding();
}

void TReplaceUndo::DoRedo()
{
    TQxMemoCore &m = *Memo;
    SelectionRows();
    m.EditView().ClearSelection(false);
    PutBackPadding();
    SelectRange(m, RowSelStart.Col, RowSelStart.Line, RowSelEnd.Col, RowSelEnd.Line);
    const QString current = m.EditView().GetSelText();
    TQxEditOps::SetSelText(m, Text);
    Text = current;
}

// ---- replay ------------------------------------------------------------------------

bool TUndo::Absorb(const TQxUndoRecord &newer)
{
    const auto *undo = dynamic_cast<const TUndo *>(&newer);
    return undo && Merge(*undo);
}

void TQxUndoReplay::ApplyUndo(TQxUndoRecord &undoRecord, bool undo)
{
    auto &record = static_cast<TUndo &>(undoRecord);
    TQxMemoCore *memo = FMemo;
    // A record holds places in the document's lines and replays on them:
    // the view shows lines until it is done, whatever rows it was made on.
    TQxMemoCore::TLineEdit onLines(*memo);
    QScopedValueRollback<bool> autoIndent(memo->EditOptions().AutoIndent, false);
    // A record acts on its own positions only: a selection the user
    // made, or one left by the replay of another record, would be
    // replaced or deleted by the primitives the record calls.
    memo->EditView().ClearSelection(false);
    // The lines the record changes are shown first: collapsing has
    // no record, so they may lie in a region collapsed since.
    const TQxEditView &view = memo->EditView();
    std::vector<TQxPos> places{record.Start, record.End};
    if (const auto *sel = dynamic_cast<const TSelUndo *>(&record)) {
        places.push_back(sel->SelStart);
        places.push_back(sel->SelEnd);
    }
    const auto [low, high] = std::minmax_element(places.begin(), places.end());
    memo->EditView().HiddenRows().RevealLines(low->Line, high->Line);
    // A long line the change shortens may have been the one that kept the
    // long-line wrap on.
    const bool longWrap = view.WrapState().LongLineWrap && !view.WrapState().WordWrap;
    const bool wasLong = longWrap && memo->LongWrapLineIn(low->Line, high->Line);
    if (undo)
        record.Undo();
    else
        record.Redo();
    if (wasLong && view.WrapState().LongLineWrap && !memo->LongWrapLineIn(low->Line, high->Line))
        memo->LongLineShortened();
    // The caret and the selection the record puts back are shown as well:
    // a block command's record puts back the selection it started from,
    // whose lines it may not have changed.
    const TQxSelection &sel = memo->EditView().Selection();
    auto &hiddenRows = memo->EditView().HiddenRows();
    for (const int line : {sel.CaretLine, sel.SelStartLine, sel.SelEndLine})
        if (hiddenRows.IsLineHidden(line))
            hiddenRows.RevealLines(line, line);
}

TUndo *UndoRecord(const TQxUndoList &list, int index)
{
    return static_cast<TUndo *>(list.GetItem(index));
}

void KeepTrim(TQxUndoList &list, TQxPos at, const QString &blanks)
{
    // The newest record still done keeps them: its undo puts them back
    // before it takes its change back (undone records behind it replay on
    // the text without them, as the user would meet it).
    if (list.Replaying() || blanks.isEmpty())
        return;
    if (auto *record = static_cast<TUndo *>(list.NewestDone()))
        record->Trims.append(TUndo::TTrim{at.Line, at.Col, blanks});
}

} // namespace qx
