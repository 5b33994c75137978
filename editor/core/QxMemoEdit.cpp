// The primitive text changes of the control core: typing, inserting text,
// line breaks, tabs, snippets, and deleting characters, selections, column
// blocks and lines. Each pushes one undo record.

#include "editor/core/QxMemoCommands.h"
#include "editor/core/QxMacroSteps.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "editor/core/QxRowMap.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace qx {

using namespace memo_p;

TQxMemoCore::TEditGuard::TEditGuard(TQxMemoCore *memo)
    : M(memo), Shown(memo->EditView().HiddenRows().VisibleCount)
{
    ++M->FEditDepth;
    // The edit works on the document's lines: meanwhile the view shows
    // lines, and the caret and selection are places in them.
    M->EditView().WrapRows().BeginLineEdit();
}

TQxMemoCore::TLineEdit::TLineEdit(TQxMemoCore &memo) : M(memo)
{
    M.EditView().WrapRows().BeginLineEdit();
}

TQxMemoCore::TLineEdit::~TLineEdit()
{
    M.EditView().WrapRows().EndLineEdit();
}

TQxMemoCore::TEditGuard::~TEditGuard()
{
    M->EditView().WrapRows().EndLineEdit();
    if (--M->FEditDepth != 0)
        return;
    for (const TUndo::TTrim &t : std::as_const(M->FPendingTrims))
        KeepTrim(M->UndoList(), {t.Line, t.Col}, t.Blanks);
    M->FPendingTrims.clear();
    // Line inserts and deletes move the hidden flags with the records;
    // they follow the collapsed regions again once the edit is done.
    M->EditView().HiddenRows().SyncHiddenLines();
    // Rows added or taken inside another primitive (with caret tracking
    // off), and lines the edit showed or hid (its regions went or came),
    // went unreported: the bars and the caches follow them now.
    // A long line edited may have come under the long-line limit.
    const bool longLine = std::exchange(M->FLongLineEdited, false);
    if (M->EditView().Selection().CaretTracking &&
        (StoreCount(M->CurrentLines()) != M->EditView().WrapRows().ReportedRows ||
         M->EditView().HiddenRows().VisibleCount != Shown || longLine))
        M->LinesChanged(false);
    if (M->EditView().WrapRows().LongWrapPending)
        M->EditView().WrapRows().ApplyLongLineWrap();
}

namespace {

QString SpaceRun(qsizetype n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

// UTF-16 units of the character at `i` (a surrogate pair is one character).
int CharUnits(const QString &text, int i)
{
    return i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()
               ? 2
               : 1;
}

// UTF-16 units of the character that ends before `i`.
int LeadingSpaces(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

int LeadingSpaces(const TQxLineChars &text)
{
    int n = 0;
    while (n < text.Size && text.At(n) == u' ')
        ++n;
    return n;
}

// Typing and pasting go to the column block only on unwrapped rows. A key
// that takes a line past the long-line limit wraps the rows while column
// mode is on (the window switches it off only when it next updates its
// actions): the keys after it are typed as in stream mode, not dropped.
bool ColumnBlockApplies(const TQxMemoCore &m)
{
    return m.EditView().Selection().ColumnMode && !m.EditView().WrapRows().IsWrapped();
}

} // namespace

// ---- shared helpers -----------------------------------------------------------------

void TQxEditOps::ClampCaretLine(TQxMemoCore &m)
{
    auto &selection = m.EditView().Selection();
    TQxMemoStrings *s = m.CurrentLines();
    if (StoreCount(s) == 0) {
        TTrackingOff off(&m);
        StoreAddRaw(s, QString());
    }
    // Rows while the view shows them (a wrapped line takes several), the
    // store's lines inside an edit.
    selection.CaretLine = std::clamp(selection.CaretLine, 0, std::max(1, m.EditView().Rows().Count()) - 1);
    selection.CaretCol = std::max(0, selection.CaretCol);
}

void TQxMemoCore::PutLine(TQxMemoStrings *store, int line, const QString &text)
{
    store->Put(line, text);
    // Right after a single-line replacement the cached extent is brought up
    // to date from that line on, which stops at once when it did not move.
    FEditView.UpdateMaxLineWidth(false);
}

void TQxMemoCore::ShiftTextCaches(int line, int count, int startsFrom)
{
    auto &caches = EditView().Caches();
    ++FEditView.Caches().Revision;
    FEditView.Caches().RowsShifted = true;
    const TQxMemoStrings *s = CurrentLines();
    const int oldCount = StoreCount(s) - count;
    line = std::max(0, line);
    // The line starts before the change stand; the table keeps its size so
    // that only the part behind them is measured again.
    const bool startsWhole = caches.StartsStore == s && caches.StartsValid == oldCount + 1;
    caches.StartsValid = std::min(caches.StartsValid, std::max(0, std::min(startsFrom, line)));
    caches.StartsAnchor = -1;
    if (caches.StartsStore == s && caches.LineStarts.size() == size_t(oldCount) + 1 &&
        line <= oldCount && (count > 0 || line - count <= oldCount)) {
        const size_t at = size_t(line) + 1;
        if (count > 0)
            caches.LineStarts.Insert(at, size_t(count));
        else
            caches.LineStarts.Erase(at, at + size_t(-count));
        // The starts behind the changed lines all move by the same amount.
        if (startsWhole)
            caches.StartsAnchor = line + 1 + std::max(count, 0);
    }
    const bool whole = caches.ExtentStore == s &&
                       caches.ExtentBefore.size() == size_t(oldCount) + 1 &&
                       caches.ExtentValid == oldCount + 1 && line <= oldCount &&
                       (count > 0 || line - count <= oldCount);
    if (!whole) {
        caches.ExtentValid = std::min(caches.ExtentValid, std::max(1, line));
        caches.ExtentTailValid = false;
        return;
    }
    // Entry i is the extent of the lines before line i: entries up to
    // `line` stand, the ones behind it keep their values for the tail check.
    const size_t at = size_t(line) + 1;
    if (count > 0)
        caches.ExtentBefore.insert(at, size_t(count), -1);
    else
        caches.ExtentBefore.erase(at, at + size_t(-count));
    caches.ExtentValid = line + 1;
    caches.ExtentTailValid = true;
}

void TQxEditOps::CheckLongLine(TQxMemoCore &m, int line)
{
    // Single-line edits skip the whole-text LinesChanged; a line that grew
    // past the long-line limit (2048 columns) still switches long-line wrap.
    if (!m.EditView().WrapRows().LongLineWrap && !m.EditView().WrapRows().WordWrap &&
        m.LongLineIn(line, line))
        m.LinesChanged(false);
}

TQxPos TQxEditOps::FilePos(const TQxMemoCore &m, TQxPos rowPos)
{
    return m.EditView().Rows().FilePos(rowPos);
}

int TQxMemoCore::PushUndo(std::unique_ptr<TUndo> record)
{
    if (record)
        record->Memo = this;
    const bool replaying = UndoList().Replaying();
    const int result = UndoList().Push(std::move(record));
    // The record just pushed (or the one it merged into) is the newest.
    if (!replaying && UndoList().UndoneCount() == 0)
        if (TUndo *newest = UndoRecord(UndoList(), 0))
            newest->Trims += FPendingTrims;
    FPendingTrims.clear();
    return result;
}

void TQxMemoCore::NoteTrim(TQxPos rowPos, const QString &blanks)
{
    const TQxPos at = FEditView.Rows().FilePos(rowPos);
    if (FEditDepth > 0)
        FPendingTrims.append(TUndo::TTrim{at.Line, at.Col, blanks});
    else
        KeepTrim(UndoList(), at, blanks);
}

QString TQxEditOps::GetAutoIndent(const TQxMemoCore &m)
{
    if (!m.EditOptions().AutoIndent)
        return QString();
    const QString text = m.LineText(m.EditView().Selection().CaretLine);
    int i = 0;
    while (i < text.size() && i < m.EditView().Selection().CaretCol &&
           (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    // A copy of its own: the line text reads the store in place, and left()
    // of all of it would be that same string, gone with the next edit.
    return QString(text.constData(), i);
}

int TQxEditOps::PrevIndent(const TQxMemoCore &m, TQxPos from)
{
    const auto [line, col] = from;
    for (int i = std::min(line, StoreCount(m.CurrentLines()) - 1); i >= 0; --i) {
        const QString text = m.LineText(i);
        if (text.isEmpty())
            continue;
        const int n = LeadingSpaces(text);
        if (n < col)
            return m.EditView().ColumnToCharIndex(m.EditView().Selection().CaretLine, n);
    }
    return 0;
}

int TQxEditOps::IndentAbove(const TQxMemoCore &m, TQxPos from)
{
    const auto [line, col] = from;
    for (int i = std::min(line, StoreCount(m.CurrentLines()) - 1); i >= 0; --i) {
        const QString text = m.LineText(i);
        if (text.isEmpty())
            continue;
        const int n = LeadingSpaces(text);
        return n > col ? m.EditView().ColumnToCharIndex(m.EditView().Selection().CaretLine, n) : 0;
    }
    return 0;
}

// ---- inserting text --------------------------------------------------------------------

void TQxEditOps::SetSelText(TQxMemoCore &m, const QString &given)
{
    auto &wrapRows = m.EditView().WrapRows();
    auto &selection = m.EditView().Selection();
    auto &options = m.EditOptions();
    if (m.FSyncEdit.SyncEditActive)
        return;
    const QString text = commands::CrLfBreaks(given);
    TQxMemoCore::TEditGuard edit(&m);
    ClampCaretLine(m);
    TQxMemoStrings *s = m.CurrentLines();
    const bool wrapped = wrapRows.IsWrapped();
    m.EditView().ClampSelectionToRows();
    const bool hadSel = m.EditView().HasSelection();
    int c1 = selection.CaretCol, l1 = selection.CaretLine, c2 = selection.CaretCol,
        l2 = selection.CaretLine;
    if (hadSel) {
        const TQxPos first = m.EditView().Selection().SelRange().First(),
                     end = m.EditView().Selection().SelRange().Last();
        const int last = StoreCount(s) - 1;
        l1 = std::clamp(first.Line, 0, last);
        l2 = std::clamp(end.Line, 0, last);
        c1 = std::max(0, first.Col);
        c2 = end.Col;
        // An end in the free space beyond the last line's end takes no
        // blanks with it: only what the text holds goes, and comes back.
        c2 = std::min(c2, std::max(l1 == l2 ? c1 : 0, m.LineLength(l2)));
        selection.SelStartCol = c1;
        selection.SelStartLine = l1;
        selection.SelEndCol = c2;
        selection.SelEndLine = l2;
    }
    // The range goes as a stream even in column mode: its record keeps the
    // text that goes, not the column block.
    const QString oldText = hadSel ? m.EditView().StreamSelText() : QString();
    // The deletion joins the rest at a start in the free space: the blanks
    // up to it come in with the edit.
    const int selPadded = hadSel && !wrapped ? std::max(0, c1 - m.LineLength(l1)) : 0;
    if (wrapped && m.LineLength(l1) < c1) {
        c1 = m.LineLength(l1);
        if (!hadSel)
            selection.CaretCol = c1;
    }
    const TQxPos start = FilePos(m, {l1, c1});
    const TQxPos selEnd = FilePos(m, {l2, c2});

    const int expand = options.PreserveTabs ? 0 : std::max(1, options.TabSize);
    auto expanded = [expand](const QString &t) { return expand ? ExpandTabs(t, expand) : t; };
    const QStringList pieces = text.split(QStringLiteral("\r\n"));
    int endLine = l1;
    int endCol = c1;
    int padded = 0;
    {
        TTrackingOff off(&m);
        if (hadSel) {
            selection.SelStartCol = c1;
            selection.SelStartLine = l1;
            selection.SelEndCol = c2;
            selection.SelEndLine = l2;
            DeleteSelection(m, false, false, false);
        }
        const TQxLineChars chars = StoreChars(s, l1);
        // Text without tabs into a line without tabs (or with tabs kept) goes
        // in place: the line's other tabs stay as they are, and a long line
        // is not copied.
        const bool inPlace = pieces.size() == 1 && int(chars.Size) >= c1 &&
                             (!expand || (!text.contains(QLatin1Char('\t')) && !chars.Contains(u'\t')));
        QString line = inPlace ? QString() : StoreCopy(s, l1);
        if (!inPlace && !wrapped && !options.NotepadCursor && c1 > 0 && line.size() < c1) {
            padded = c1 - int(line.size());
            line += SpaceRun(padded);
        }
        const QString head = line.left(c1);
        const QString rest = line.mid(c1);
        if (inPlace) {
            s->ReplaceIn(l1, c1, 0, text);
            m.EditView().UpdateMaxLineWidth(false);
            m.LineModified(l1);
            endCol = c1 + int(text.size());
        } else if (pieces.size() == 1) {
            const QString before = expanded(head + text);
            m.PutLine(s, l1, expanded(head + text + rest));
            m.LineModified(l1);
            endCol = int(before.size());
        } else {
            m.PutLine(s, l1, expanded(head + pieces.first()));
            QList<QString> added;
            added.reserve(pieces.size() - 1);
            for (qsizetype i = 1; i + 1 < pieces.size(); ++i)
                added << expanded(pieces.at(i));
            added << expanded(pieces.last() + rest);
            s->InsertRawLines(l1 + 1, added);
            m.EditView().UpdateMaxLineWidth(false);
            for (int i = l1; i <= l1 + int(added.size()); ++i)
                m.LineModified(i);
            endLine = l1 + int(added.size());
            endCol = int(expanded(pieces.last()).size());
        }
    }
    if (!wrapped && pieces.size() > 1)
        m.LinesChanged(false);
    else if (!wrapped)
        CheckLongLine(m, l1);
    if (!wrapped)
        m.Folding().UpdateFolding(l1, pieces.size() > 1);
    if (selection.CaretTracking) {
        QScopedValueRollback<bool> update(m.EditView().PaintState().InTextUpdate, true);
        m.EditView().SetCaretLine(endLine);
        m.EditView().SetCaretCol(endCol);
    } else {
        selection.CaretLine = endLine;
        selection.CaretCol = endCol;
    }
    const TQxPos end = FilePos(m, {endLine, endCol});
    if (hadSel) {
        auto record = std::make_unique<TReplaceUndo>(start, end, oldText, 0);
        record->SetSelection(start, selEnd);
        record->Padded = selPadded;
        m.PushUndo(std::move(record));
    } else {
        // The blanks up to the caret go with the text, as with typing.
        m.PushUndo(std::make_unique<TPasteUndo>(TQxPos{start.Line, start.Col - padded}, end,
                                                SpaceRun(padded) + text, 0));
    }
    if (!m.EditView().MouseState().Dragging) {
        selection.SelStartCol = selection.SelEndCol = selection.TrackCol = selection.CaretCol;
        selection.SelStartLine = selection.SelEndLine = selection.TrackLine = selection.CaretLine;
    }
    if (!wrapped && selection.CaretTracking)
        m.RepaintAll();
}

void TQxEditOps::PasteText(TQxMemoCore &m, const QString &given)
{
    auto &selection = m.EditView().Selection();
    const QLatin1String crlf("\r\n");
    const QString text = commands::CrLfBreaks(given);
    if (ColumnBlockApplies(m)) {
        TQxEditCommands::InsertColumnBlock(m, text,
                                           m.EditOptions().SmartPaste && !text.contains(crlf));
        return;
    }
    if (!m.EditOptions().SmartPaste) {
        SetSelText(m, text);
        return;
    }
    // The indent is the caret's line's, not its row's.
    TQxMemoCore::TLineEdit onLines(m);
    ClampCaretLine(m);
    const QString line = m.LineText(selection.CaretLine);
    int indent;
    if (line.isEmpty()) {
        indent = std::max(1, selection.CaretCol);
    } else {
        const int visual = m.CharsToColumn({selection.CaretLine, selection.CaretCol});
        const int expandedLength = m.DisplayLength(selection.CaretLine);
        indent = std::max(1, std::min({1 + LeadingSpaces(line), visual, expandedLength}));
    }
    QStringList pieces = text.split(crlf);
    int least = -1;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString &p = pieces.at(i);
        if (p.isEmpty())
            continue;
        const int n = std::min(1 + LeadingSpaces(p), int(p.size()));
        least = least < 0 ? n : std::min(least, n);
    }
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        QString &p = pieces[i];
        if (indent < least)
            p.remove(0, std::min<qsizetype>(least - indent, p.size()));
        else
            p.prepend(SpaceRun(indent - least));
    }
    SetSelText(m, pieces.join(crlf));
}

void TQxEditOps::InsertIndentedText(TQxMemoCore &m, const QString &given)
{
    const QLatin1String crlf("\r\n");
    const QString text = commands::CrLfBreaks(given);
    if (!text.contains(crlf)) {
        SetSelText(m, text);
        return;
    }
    QStringList pieces = text.split(crlf);
    for (qsizetype i = 1; i < pieces.size(); ++i)
        pieces[i].prepend(SpaceRun(m.EditView().Selection().CaretCol));
    SetSelText(m, pieces.join(crlf));
}

void TQxEditOps::InsertSnippet(TQxMemoCore &m, const QString &given, int caretOffset, int macroCode)
{
    auto &wrapRows = m.EditView().WrapRows();
    // The caret offset counts in the text as given; its breaks become CR LF.
    const QString text = commands::CrLfBreaks(given);
    if (text.size() != given.size())
        caretOffset = int(commands::CrLfBreaks(given.left(std::max(0, caretOffset))).size());
    // A snippet step replays the snippet itself; the main window's dialog
    // steps replay the dialog.
    if (macroCode == msSnippet)
        m.RecordMacroStep(msSnippet, caretOffset, text);
    else if (macroCode >= 0)
        m.RecordMacroStep(macroCode, 0);
    // The caret's place after the snippet is counted in the store's lines.
    TQxMemoCore::TLineEdit onLines(m);
    ClampCaretLine(m);
    int pCol = m.EditView().Selection().CaretCol, pLine = m.EditView().Selection().CaretLine;
    if (m.EditView().HasSelection()) {
        const TQxPos first = m.EditView().Selection().SelRange().First();
        pCol = first.Col;
        pLine = std::clamp(first.Line, 0, StoreCount(m.CurrentLines()) - 1);
    }
    if (wrapRows.IsWrapped())
        pCol = std::min(pCol, m.LineLength(pLine));
    // The caret goes where the marker is in the text as it was stored: tabs
    // may have been expanded, and only to the next tab stop.
    QString head = m.LineText(pLine).left(pCol);
    if (!wrapRows.IsWrapped() && head.size() < pCol)
        head += SpaceRun(pCol - head.size());
    const qint64 startOffset = m.EditView().PosToOffset({pLine, pCol});
    SetSelText(m, text);

    const QString prefix = text.left(std::clamp(caretOffset, 0, int(text.size())));
    const QStringList pieces = prefix.split(QStringLiteral("\r\n"));
    const int expand = m.EditOptions().PreserveTabs ? 0 : std::max(1, m.EditOptions().TabSize);
    auto stored = [expand](const QString &t) { return expand ? ExpandTabs(t, expand) : t; };
    int col;
    int line = pLine + int(pieces.size()) - 1;
    qint64 storedLength = 0;
    if (pieces.size() == 1) {
        col = int(stored(head + pieces.first()).size());
        storedLength = col - head.size();
    } else {
        storedLength = stored(head + pieces.first()).size() - head.size();
        for (qsizetype i = 1; i < pieces.size(); ++i)
            storedLength += 2 + stored(pieces.at(i)).size();
        col = int(stored(pieces.last()).size());
    }
    if (wrapRows.IsWrapped()) {
        const TQxPos end = m.EditView().OffsetToPos(startOffset + storedLength);
        col = end.Col;
        line = end.Line;
    }
    m.EditView().ClearSelection(false);
    m.EditView().SetCaretLine(line);
    m.EditView().SetCaretCol(col);
    m.EditView().ClearSelection(true);
}

void TQxEditOps::InsertChar(TQxMemoCore &m, QChar ch)
{
    auto &selection = m.EditView().Selection();
    auto &options = m.EditOptions();
    if (!m.CanEdit() || options.ReadOnly)
        return;
    if (m.FSyncEdit.SyncEditActive) {
        m.FSyncEdit.InsertChar(m, ch);
        return;
    }
    if (ColumnBlockApplies(m)) {
        TQxEditCommands::InsertColumnBlock(m, QString(ch), true);
        return;
    }
    TQxMemoCore::TEditGuard edit(&m);
    ClampCaretLine(m);
    TQxMemoStrings *s = m.CurrentLines();
    const bool wrapped = m.EditView().WrapRows().IsWrapped();
    m.EditView().ClampSelectionToRows();
    const bool hadSel = m.EditView().HasSelection();
    QString oldText;
    int c1 = selection.CaretCol, l1 = selection.CaretLine, c2 = selection.CaretCol,
        l2 = selection.CaretLine;
    if (hadSel) {
        const TQxPos first = m.EditView().Selection().SelRange().First(),
                     end = m.EditView().Selection().SelRange().Last();
        const int last = StoreCount(s) - 1;
        l1 = std::clamp(first.Line, 0, last);
        l2 = std::clamp(end.Line, 0, last);
        c1 = std::max(0, first.Col);
        c2 = end.Col;
        // As with a paste over it: no blanks from the free space beyond
        // the last line's end go, and those up to a start there come in.
        c2 = std::min(c2, std::max(l1 == l2 ? c1 : 0, m.LineLength(l2)));
        selection.SelStartCol = c1;
        selection.SelStartLine = l1;
        selection.SelEndCol = c2;
        selection.SelEndLine = l2;
        oldText = m.EditView().StreamSelText();
    }
    const int selPadded = hadSel && !wrapped ? std::max(0, c1 - m.LineLength(l1)) : 0;
    int b = c1;
    const int line = l1;
    if (wrapped)
        b = std::min(b, m.LineLength(line));
    const TQxPos start = FilePos(m, {line, b});
    const TQxPos selStart = FilePos(m, {l1, c1});
    const TQxPos selEnd = FilePos(m, {l2, c2});

    QString insertion;
    int padded = 0;
    {
        TTrackingOff off(&m);
        if (hadSel) {
            selection.SelStartCol = c1;
            selection.SelStartLine = l1;
            selection.SelEndCol = c2;
            selection.SelEndLine = l2;
            DeleteSelection(m, false, false, false);
        }
        // The key goes into the line in place: a long line is not copied.
        const int length = int(s->Length(line));
        // Text typed beyond the line end lands where the caret shows it.
        if (!wrapped && length < b)
            padded = b - length;
        const int tab = std::max(1, options.TabSize);
        if (options.TabAsSpaces && ch == QLatin1Char('\t'))
            insertion = SpaceRun(tab - b % tab);
        else
            insertion = ch == QChar(26) ? QStringLiteral("\t") : QString(ch);
        s->ReplaceIn(line, std::min(b, length), 0, SpaceRun(padded) + insertion);
        m.EditView().UpdateMaxLineWidth(false);
    }
    selection.CaretLine = line;
    m.EditView().SetCaretCol(b + int(insertion.size()));
    m.LineModified(line);
    m.EditView().ClearSelection(true);
    m.Folding().UpdateFolding(line, hadSel && l2 > l1);
    const TQxPos end{start.Line, start.Col + int(insertion.size())};
    if (wrapped)
        m.EditView().WrapRows().RewrapRows(line, line, true);

    if (hadSel) {
        auto record = std::make_unique<TReplaceUndo>(start, end, oldText, 0);
        record->SetSelection(selStart, selEnd);
        record->Padded = selPadded;
        m.PushUndo(std::move(record));
    } else {
        // The blanks up to the caret are part of the typing: undo takes
        // them back with it and leaves the line as it was.
        m.PushUndo(std::make_unique<TInsertCharUndo>(TQxPos{start.Line, start.Col - padded}, end,
                                                     SpaceRun(padded) + insertion, 0));
    }
    if (!wrapped) {
        m.RepaintLine(line);
        CheckLongLine(m, line);
    }
}

void TQxEditOps::OverwriteChar(TQxMemoCore &m, QChar ch)
{
    auto &selection = m.EditView().Selection();
    auto &options = m.EditOptions();
    if (!m.CanEdit() || options.ReadOnly)
        return;
    TQxMemoCore::TEditGuard edit(&m);
    ClampCaretLine(m);
    TQxMemoStrings *s = m.CurrentLines();
    const bool wrapped = m.EditView().WrapRows().IsWrapped();
    if (wrapped)
        selection.CaretCol = std::min(selection.CaretCol, m.LineLength(selection.CaretLine));
    const int line = selection.CaretLine;
    const int col = selection.CaretCol;
    const TQxPos at = FilePos(m, {line, col});
    const bool realTab = ch == QChar(26);
    if (realTab)
        ch = QLatin1Char('\t');
    if (options.TabAsSpaces && ch == QLatin1Char('\t') && !realTab) {
        const int tab = std::max(1, options.TabSize);
        if (col < m.LineLength(line))
            m.EditView().SetCaretCol(std::min((col / tab + 1) * tab, m.LineLength(line)));
        return;
    }
    QString text = StoreCopy(s, line);
    const int padded = !wrapped && text.size() < col ? col - int(text.size()) : 0;
    text += SpaceRun(padded);
    // The low half of a pair whose high half was typed just before (two key
    // presses from an input method) completes it instead of replacing the
    // next character.
    const bool completesPair = ch.isLowSurrogate() && col > 0 && text.at(col - 1).isHighSurrogate();
    const bool inserted = col >= text.size() || ch == QLatin1Char('\t') || completesPair;
    QString replaced;
    if (inserted) {
        text.insert(col, ch);
    } else {
        // A surrogate pair is replaced whole.
        replaced = text.mid(col, CharUnits(text, col));
        text.replace(col, replaced.size(), ch);
    }
    {
        TTrackingOff off(&m);
        m.PutLine(s, line, text);
    }
    m.EditView().SetCaretCol(col + 1);
    m.LineModified(line);
    m.EditView().ClearSelection(true);
    m.Folding().UpdateFolding(line, false);
    if (wrapped)
        m.EditView().WrapRows().RewrapRows(line, line, true);
    else
        m.RepaintLine(line);
    if (inserted)
        m.PushUndo(std::make_unique<TInsertCharUndo>(TQxPos{at.Line, at.Col - padded},
                                                     TQxPos{at.Line, at.Col + 1},
                                                     SpaceRun(padded) + ch, 0));
    else
        m.PushUndo(std::make_unique<TOverwriteCharUndo>(at, at, replaced, 0));
    // Typing at or past the end, or a tab, lengthens the line: past the
    // long-line limit it switches long-line wrap, as in insert mode.
    if (!wrapped)
        CheckLongLine(m, line);
}

void TQxEditOps::InsertLineBreak(TQxMemoCore &m)
{
    auto &selection = m.EditView().Selection();
    auto &options = m.EditOptions();
    if (!m.CanEdit() || m.FSyncEdit.SyncEditActive ||
        (selection.ColumnMode && selection.SelStartLine != selection.SelEndLine))
        return;
    TQxMemoCore::TEditGuard edit(&m);
    QScopedValueRollback<bool> update(m.EditView().PaintState().InTextUpdate, true);
    m.EditView().ShowCaret(false);
    ClampCaretLine(m);
    TQxMemoStrings *s = m.CurrentLines();
    const bool wrapped = m.EditView().WrapRows().IsWrapped();
    if (wrapped)
        selection.CaretCol = std::min(selection.CaretCol, m.LineLength(selection.CaretLine));
    // A collapsed region starting on the line opens before it is split.
    if (!wrapped)
        m.EditView().HiddenRows().ExpandCollapsedAt(selection.CaretLine);
    const int line = selection.CaretLine;
    const int col = selection.CaretCol;
    // The break goes in at the line end when the caret stands beyond it:
    // the blanks up to the caret are no text.
    const int breakCol = wrapped || options.Overwrite ? col : std::min(col, m.LineLength(line));
    const QString indent = GetAutoIndent(m);
    const TQxPos start = FilePos(m, {line, breakCol});
    {
        QScopedValueRollback<bool> tracking(selection.CaretTracking, false);
        if (!options.Overwrite) {
            const QString text = StoreCopy(s, line);
            QString rest = col < text.size() ? text.mid(col) : QString();
            // The blanks cut from the moved part's end are noted: undo puts
            // them back before it joins the lines again (replay gives back
            // exactly what it took and cuts nothing).
            if (!wrapped && !options.NotepadCursor && !m.UndoList().Replaying()) {
                const QString trimmed = TrimTrailingSpaces(rest);
                if (trimmed.size() < rest.size())
                    m.NoteTrim({line + 1, int(indent.size() + trimmed.size())},
                               rest.mid(trimmed.size()));
                rest = trimmed;
            }
            // The line the caret leaves loses its trailing blanks here, not
            // in the caret move: the move keeps them while undone records
            // wait, but this break's record drops those, and the same keys
            // must give the same text (a macro replays them on a fresh load).
            QString kept = text.left(col);
            if (!wrapped && !options.NotepadCursor && !m.UndoList().Replaying()) {
                const QString trimmed = TrimTrailingSpaces(kept);
                if (trimmed.size() < kept.size())
                    m.NoteTrim({line, int(trimmed.size())}, kept.mid(trimmed.size()));
                kept = trimmed;
            }
            m.PutLine(s, line, kept);
            s->InsertRaw(line + 1, indent + rest);
            m.EditView().UpdateMaxLineWidth(false);
            m.LineModified(line);
            m.LineModified(line + 1);
            m.Folding().UpdateFolding(line, false);
            m.EditView().SetCaretLine(m.EditView().HiddenRows().LineBelow(line, line + 1));
        } else {
            m.EditView().SetCaretLine(line + 1 < StoreCount(s) ? line + 1 : line);
        }
        m.EditView().SetCaretCol(int(indent.size()));
        m.EditView().Metrics().LeftCol = 0;
    }
    // The break goes in at the caret, not over the selection; a selection
    // left standing would make the next paste replace text the break moved.
    m.EditView().ClearSelection(true);
    const int endLine = selection.CaretLine;
    const int endCol = selection.CaretCol;
    const TQxPos end = FilePos(m, {endLine, endCol});
    if (!options.Overwrite) {
        m.LinesChanged(false);
        m.EditView().EnsureCaretVisible(true, true);
    }
    if (wrapped && !options.Overwrite)
        m.EditView().WrapRows().RewrapRows(line, line + 1, true);
    m.PushUndo(std::make_unique<TPasteUndo>(
        start, end, options.Overwrite ? QString() : QStringLiteral("\r\n") + indent, 0));
    m.EditView().ShowCaret(true);
}

void TQxEditOps::TabKey(TQxMemoCore &m)
{
    if (m.EditOptions().SmartTab && m.EditView().Selection().CaretCol == 0) {
        const int c = IndentAbove(m, {m.EditView().Selection().CaretLine - 1, 0});
        if (c >= 1) {
            SetSelText(m, SpaceRun(c));
            return;
        }
    }
    InsertChar(m, QLatin1Char('\t'));
}

// ---- deleting ----------------------------------------------------------------------------

void TQxEditOps::DeleteSelection(TQxMemoCore &m, bool redraw, bool addUndo, bool keepCaret)
{
    auto &selection = m.EditView().Selection();
    if (!m.CanEdit() || m.FSyncEdit.SyncEditActive)
        return;
    m.EditView().ClampSelectionToRows();
    if (!m.EditView().HasSelection())
        return;
    TQxMemoCore::TEditGuard edit(&m);
    TQxMemoStrings *s = m.CurrentLines();
    const int count = StoreCount(s);
    auto [l1, c1] = m.EditView().Selection().SelRange().First();
    auto [l2, c2] = m.EditView().Selection().SelRange().Last();
    if (count == 0 || l1 < 0 || l2 >= count) {
        selection.SelStartCol = selection.SelStartLine = selection.SelEndCol =
            selection.SelEndLine = 0;
        return;
    }
    c1 = std::max(0, c1);
    c2 = std::max(0, c2);
    const bool wrapped = m.EditView().WrapRows().IsWrapped();
    const int oldCol = selection.CaretCol, oldLine = selection.CaretLine;
    const TQxPos caret = FilePos(m, {oldLine, oldCol});
    const TQxPos selStart = FilePos(m, {l1, c1});
    const TQxPos selEnd = FilePos(m, {l2, c2});
    const bool touchesFold = m.Folding().RangeTouchesFold(l1, l2);

    QString deleted;
    int padded = 0;
    const TQxLineChars firstChars = StoreChars(s, l1);
    if (l1 == l2 && c1 <= firstChars.Size) {
        // Inside one line: the range goes from it in place (a long line is
        // not copied).
        TTrackingOff off(&m);
        const int end = int(std::min<qsizetype>(c2, firstChars.Size));
        deleted.reserve(std::max(0, end - c1));
        for (int i = c1; i < end; ++i)
            deleted += QChar(firstChars.At(i));
        s->ReplaceIn(l1, c1, std::max(0, end - c1), QString());
        m.EditView().UpdateMaxLineWidth(false);
    } else {
        TTrackingOff off(&m);
        QString first = StoreCopy(s, l1);
        // A selection that starts in the free space beyond the line end
        // keeps its column: the rest joins there, as its undo puts it back.
        if (!wrapped && first.size() < c1) {
            padded = c1 - int(first.size());
            first += SpaceRun(padded);
        }
        const QString &last = StoreCopy(s, l2);
        if (l1 == l2) {
            deleted = first.mid(c1, std::max<qsizetype>(0, std::min<qsizetype>(c2, first.size()) - c1));
        } else {
            deleted = first.mid(c1);
            for (int line = l1 + 1; line <= l2; ++line) {
                deleted += QLatin1String("\r\n");
                const QString &text = StoreCopy(s, line);
                deleted += line < l2 ? text : text.left(c2);
            }
        }
        const QString joined =
            first.left(c1) + (l1 == l2 ? first.mid(c2) : last.mid(std::min<qsizetype>(c2, last.size())));
        m.PutLine(s, l1, joined);
        if (l2 > l1) {
            s->DeleteRawLines(l1 + 1, l2 - l1);
            m.EditView().UpdateMaxLineWidth(false);
        }
    }
    {
        TTrackingOff off(&m);
        m.LineModified(l1);
        if (!keepCaret) {
            selection.CaretCol = c1;
            selection.CaretLine = l1;
        }
        m.EditView().ClearSelection(redraw);
    }
    m.Folding().UpdateFolding(selection.CaretLine, touchesFold);
    m.DoSelectionChange();
    if (wrapped && redraw)
        m.EditView().WrapRows().RewrapRows(l1, l1, true);
    if (addUndo) {
        auto record = std::make_unique<TDeleteBufUndo>(
            caret, FilePos(m, {selection.CaretLine, selection.CaretCol}), deleted, 0);
        record->SetSelection(selStart, selEnd);
        record->Padded = padded;
        m.PushUndo(std::move(record));
    }
    if (redraw) {
        m.Document().Syntax().StatesDirty = true;
        m.RepaintAll();
        m.Document().Syntax().StatesDirty = false;
    }
    if (l2 > l1)
        m.LinesChanged(false);
    // Only a deletion of its own is a step; inside another primitive the
    // caller's step covers it.
    if (m.FEditDepth == 1 && !m.UndoList().Replaying())
        m.RecordMacroStep(msDeleteSelection, 0);
}

void TQxEditOps::DeleteColumnBlock(TQxMemoCore &m, bool redraw, bool addUndo, bool backward,
                                   bool oneColumn)
{
    auto &selection = m.EditView().Selection();
    if (!m.CanEdit() || m.EditView().WrapRows().IsWrapped() || m.FSyncEdit.SyncEditActive)
        return;
    int c1 = std::min(selection.SelStartCol, selection.SelEndCol),
        c2 = std::max(selection.SelStartCol, selection.SelEndCol);
    const int l1 = std::min(selection.SelStartLine, selection.SelEndLine),
              l2 = std::max(selection.SelStartLine, selection.SelEndLine);
    if ((c1 == c2 && !oneColumn) || (backward && selection.CaretCol <= 0))
        return;
    TQxMemoStrings *s = m.CurrentLines();
    if (l1 < 0 || l2 >= StoreCount(s)) {
        m.EditView().ClearSelection(true);
        return;
    }
    if (oneColumn) {
        if (backward) {
            c2 = c1;
            c1 = c1 - 1;
        } else {
            c2 = c1 + 1;
        }
    }
    if (c1 < 0)
        return;
    TQxMemoCore::TEditGuard edit(&m);
    const int oldCol = selection.CaretCol, oldLine = selection.CaretLine;
    selection.CaretCol = c1;
    selection.CaretLine = l2;
    m.EditView().ClearSelection(true);
    QString recorded;
    QStringList oldLines;
    // The caret stays in front of what went on its line: before a surrogate
    // pair that went whole, not between its halves.
    int caretCol = c1;
    {
        TTrackingOff off(&m);
        for (int line = l1; line <= l2; ++line) {
            QString text = StoreCopy(s, line);
            oldLines << text;
            if (text.size() >= c1 + 1) {
                // A surrogate pair the block cuts into goes whole.
                int from = c1, to = c2;
                commands::WidenOverPairs(text, from, to);
                if (line == l2)
                    caretCol = from;
                recorded += text.mid(from, to - from);
                text.remove(from, to - from);
                m.PutLine(s, line, text);
                m.LineModified(line);
            }
            recorded += QLatin1String("\n\n");
        }
    }
    m.Folding().UpdateFolding(l1, false);
    m.DoSelectionChange();
    if (redraw) {
        m.RepaintAll();
    }
    m.EditView().SetCaretCol(caretCol);
    selection.SelStartCol = selection.SelEndCol = caretCol;
    selection.SelStartLine = l1;
    selection.SelEndLine = l2;
    if (addUndo) {
        // Column blocks are cut on unwrapped rows only: the rows are the
        // lines.
        auto record = std::make_unique<TColDeleteBufUndo>(TQxPos{oldLine, oldCol},
                                                          TQxPos{l2, caretCol}, recorded, 1);
        record->SetSelection({l1, c1}, {l2, c2});
        record->OldLines = oldLines;
        m.PushUndo(std::move(record));
    }
}

void TQxEditOps::DeleteChar(TQxMemoCore &m, TQxPos from)
{
    auto &selection = m.EditView().Selection();
    if (!m.CanEdit() || m.EditOptions().ReadOnly)
        return;
    const bool backward = from.Col >= 0;
    if (m.FSyncEdit.SyncEditActive) {
        m.FSyncEdit.DeleteChar(m);
        return;
    }
    if (selection.ColumnMode && selection.SelStartLine != selection.SelEndLine) {
        DeleteColumnBlock(m, true, true, backward, true);
        return;
    }
    TQxMemoCore::TEditGuard edit(&m);
    ClampCaretLine(m);
    TQxMemoStrings *s = m.CurrentLines();
    const bool wrapped = m.EditView().WrapRows().IsWrapped();
    const int startCol = backward ? from.Col : selection.CaretCol;
    const int startLine = backward ? from.Line : selection.CaretLine;
    const TQxPos start = FilePos(m, {startLine, startCol});
    const int row = selection.CaretLine;
    QString removed;
    bool structure = false;
    int padded = 0;
    {
        TTrackingOff off(&m);
        m.EditView().ClearSelection(false);
        const int c = selection.CaretCol;
        const TQxLineChars chars = StoreChars(s, row);
        if (c < chars.Size) {
            // The character goes from the line in place.
            const bool pair = c + 1 < chars.Size && QChar::isHighSurrogate(chars.At(c)) &&
                              QChar::isLowSurrogate(chars.At(c + 1));
            removed = QChar(chars.At(c));
            if (pair)
                removed += QChar(chars.At(c + 1));
            s->ReplaceIn(row, c, int(removed.size()), QString());
            m.EditView().UpdateMaxLineWidth(false);
            m.LineModified(row);
        } else if ((!backward || from.Col == 0) && row + 1 < StoreCount(s)) {
            QString text = StoreCopy(s, row);
            if (text.size() < c) {
                padded = c - int(text.size());
                text += SpaceRun(padded);
            }
            const int joint = int(text.size());
            m.PutLine(s, row, text + StoreCopy(s, row + 1));
            s->DeleteRaw(row + 1);
            m.EditView().UpdateMaxLineWidth(false);
            m.LineModified(row);
            structure = true;
            removed = QStringLiteral("\r");
            selection.CaretCol = joint;
        }
    }
    if (structure)
        m.LinesChanged(false);
    // Where the deletion left the caret is where its undo puts the text
    // back: a collapsed region that grows over this line moves the caret
    // off it, but not the place of the deletion.
    const int editLine = selection.CaretLine;
    const int editCol = selection.CaretCol;
    m.Folding().UpdateFolding(row, structure);
    m.EditView().SetCaretCol(selection.CaretCol);
    const bool moved = selection.CaretLine != editLine;
    const TQxPos end = FilePos(m, moved ? TQxPos{editLine, editCol}
                                        : TQxPos{selection.CaretLine, selection.CaretCol});
    if (wrapped)
        m.EditView().WrapRows().RewrapRows(std::max(0, row - 1), row + 1, true);
    else if (!structure)
        m.RepaintLine(row);
    else
        m.RepaintAll();
    if (!removed.isEmpty()) {
        auto record = std::make_unique<TDeleteCharUndo>(start, end, removed, 0);
        record->Backward = backward ? 1 : 0;
        record->Padded = padded;
        m.PushUndo(std::move(record));
    }
}

void TQxEditOps::Backspace(TQxMemoCore &m)
{
    auto &selection = m.EditView().Selection();
    auto &options = m.EditOptions();
    if (!m.CanEdit() || options.ReadOnly)
        return;
    // The move left and the deletion are one edit, on the document's lines.
    TQxMemoCore::TLineEdit onLines(m);
    ClampCaretLine(m);
    // A column block over several lines loses the column left of it on
    // every line; moving the caret first would drop the block.
    if (selection.ColumnMode && selection.SelStartLine != selection.SelEndLine &&
        !m.FSyncEdit.SyncEditActive) {
        DeleteChar(m, {selection.CaretLine, selection.CaretCol});
        return;
    }
    const int spaces = LeadingSpaces(m.EditView().Rows().Chars(selection.CaretLine));
    if (options.SmartBackspace && spaces >= 1 && selection.CaretCol == spaces &&
        m.CharsToColumn({selection.CaretLine, selection.CaretCol}) == spaces) {
        const int from = PrevIndent(m, {selection.CaretLine - 1, spaces});
        selection.SelStartCol = from;
        selection.SelEndCol = selection.CaretCol;
        selection.SelStartLine = selection.SelEndLine = selection.CaretLine;
        // Redrawn, so that soft-wrapped rows reflow as well.
        DeleteSelection(m, true, true, false);
        m.RepaintLine(selection.CaretLine);
        return;
    }
    // The break before the caret may end a line a collapsed region hides:
    // the region opens first, or the move up would land on its start line
    // and join that with the hidden line below it instead.
    if (selection.CaretCol == 0 && selection.CaretLine > 0 &&
        m.EditView().HiddenRows().IsLineHidden(selection.CaretLine - 1))
        m.EditView().HiddenRows().RevealLines(selection.CaretLine - 1, selection.CaretLine - 1);
    const int oldCol = selection.CaretCol, oldLine = selection.CaretLine;
    options.BackspaceMove = true;
    m.EditView().MoveCaret(-1, 0, 0);
    options.BackspaceMove = false;
    if (selection.CaretCol != oldCol || selection.CaretLine != oldLine)
        DeleteChar(m, {oldLine, oldCol});
    m.EditView().ClearSelection(false);
}

void TQxEditOps::DeleteCurrentLine(TQxMemoCore &m)
{
    auto &selection = m.EditView().Selection();
    if (!m.CanEdit() || m.FSyncEdit.SyncEditActive)
        return;
    TQxMemoCore::TEditGuard edit(&m);
    ClampCaretLine(m);
    TQxMemoStrings *s = m.CurrentLines();
    const bool wrapped = m.EditView().WrapRows().IsWrapped();
    const int startCol = selection.CaretCol, startLine = selection.CaretLine;
    const TQxPos start = FilePos(m, {startLine, startCol});
    // The whole line goes (while wrapped, all of its rows).
    const int first = selection.CaretLine, last = selection.CaretLine;
    QString text;
    for (int i = first; i <= last; ++i)
        text += StoreCopy(s, i);
    // A collapsed region starting on the line opens before the line goes,
    // so that no line stays hidden under a start that is gone.
    if (!wrapped)
        m.EditView().HiddenRows().ExpandCollapsedAt(first);
    quint8 place = 0;
    {
        TTrackingOff off(&m);
        const int count = StoreCount(s);
        if (first == 0 && last == count - 1) {
            place = 2;
            if (last > 0)
                s->DeleteRawLines(1, last);
            m.EditView().UpdateMaxLineWidth(false);
            m.PutLine(s, 0, QString());
            selection.CaretLine = 0;
        } else if (last == count - 1) {
            place = 1;
            s->DeleteRawLines(first, last - first + 1);
            m.EditView().UpdateMaxLineWidth(false);
            selection.CaretLine = first - 1;
        } else {
            s->DeleteRawLines(first, last - first + 1);
            m.EditView().UpdateMaxLineWidth(false);
            selection.CaretLine = first;
        }
        selection.CaretCol = 0;
        m.SetModified(true);
    }
    m.EditView().ClearSelection(true);
    m.LinesChanged(false);
    // Where the undo puts the line back. The caret may not stay there: a
    // collapsed region whose end the deletion moved down hides that line.
    int at = selection.CaretLine;
    if (!wrapped) {
        m.Folding().UpdateFolding(std::max(0, selection.CaretLine), true);
        m.EditView().HiddenRows().SyncHiddenLines();
    }
    m.EditView().SetCaretLine(selection.CaretLine);
    m.EditView().SetCaretCol(0);
    auto record = std::make_unique<TDeleteLineUndo>(start, FilePos(m, {at, 0}), text, 0);
    record->Place = place;
    m.PushUndo(std::move(record));
    if (!wrapped)
        m.RepaintAll();
}

void TQxEditOps::AssignText(TQxMemoCore &m, const QString &text)
{
    TQxMemoCore::TEditGuard edit(&m);
    {
        TTrackingOff off(&m);
        m.CurrentLines()->SetTextRaw(text);
        if (StoreCount(m.CurrentLines()) == 0)
            StoreAddRaw(m.CurrentLines(), QString());
    }
    m.SetModified(true);
    ClampCaretLine(m);
    // A whole new text: no record fits it any more.
    if (!m.UndoList().Replaying())
        m.UndoList().Clear();
    m.LinesChanged(false);
    if (m.EditView().WrapRows().IsWrapped())
        m.EditView().WrapRows().WrapAll();
}

} // namespace qx
