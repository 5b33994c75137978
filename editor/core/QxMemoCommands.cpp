// Editing commands of the control core: case changes, sorting, comments,
// indenting, aligning, reflowing, hard wrap, joining lines, line and
// column-block commands, and the navigation moves of the command table.

#include "editor/core/QxMemoCommands.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace qx {

using namespace memo_p;
using namespace commands;

namespace {

const QLatin1String kCrLf("\r\n");

QString Spaces(qsizetype n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

int Count(const TQxMemoCore &m)
{
    return StoreCount(m.CurrentLines());
}

QString LineOf(const TQxMemoCore &m, int line)
{
    const TQxMemoStrings *s = m.CurrentLines();
    // A copy: callers keep lines across changes (undo records, clipboard).
    return line >= 0 && line < StoreCount(s) ? s->Get(line) : QString();
}

int LenOf(const TQxMemoCore &m, int line)
{
    return int(LineOf(m, line).size());
}

// The selection in document order, lines clamped to the text.
struct TRange
{
    int C1, L1, C2, L2;
    bool Empty() const { return C1 == C2 && L1 == L2; }
};

TRange Normalised(const TQxMemoCore &m)
{
    const TQxSelRange sel = m.Selection().SelRange();
    TRange r{sel.First().Col, sel.First().Line, sel.Last().Col, sel.Last().Line};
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
    r.C1 = std::min(r.C1, LenOf(m, r.L1));
    r.C2 = std::min(r.C2, LenOf(m, r.L2));
    return r;
}

bool HasStreamSelection(const TQxMemoCore &m)
{
    return m.Selection().SelStartCol != m.Selection().SelEndCol ||
           m.Selection().SelStartLine != m.Selection().SelEndLine;
}

// Under soft wrap a line range grows to whole logical lines.
void ToLogical(const TQxMemoCore &m, int &l1, int &l2)
{
    if (!m.IsWrapped())
        return;
    while (l1 > 0 && m.IsWrapJoin(l1))
        --l1;
    while (l2 + 1 < Count(m) && m.IsWrapJoin(l2 + 1))
        ++l2;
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
    QScopedValueRollback<bool> mode(memo_p::TState::Selection(m).ColumnMode, false);
    memo_p::TState::Selection(m).SelStartCol = c1;
    memo_p::TState::Selection(m).SelStartLine = l1;
    memo_p::TState::Selection(m).SelEndCol = c2;
    memo_p::TState::Selection(m).SelEndLine = l2;
    memo_p::TState::Selection(m).TrackCol = memo_p::TState::Selection(m).CaretCol = c2;
    memo_p::TState::Selection(m).TrackLine = memo_p::TState::Selection(m).CaretLine = l2;
    m.SetSelText(text);
}

QString RangeText(TQxMemoCore &m, int c1, int l1, int c2, int l2)
{
    QScopedValueRollback<bool> mode(memo_p::TState::Selection(m).ColumnMode, false);
    QScopedValueRollback<int> a(memo_p::TState::Selection(m).SelStartCol, c1),
        b(memo_p::TState::Selection(m).SelStartLine, l1),
        c(memo_p::TState::Selection(m).SelEndCol, c2),
        d(memo_p::TState::Selection(m).SelEndLine, l2);
    return m.GetSelText();
}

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
        TTrackingOff off(&m);
        for (int i = 0; i < int(lines.size()); ++i) {
            const int line = first + i;
            if (line >= StoreCount(s))
                break;
            if (StoreCopy(s, line) != lines.at(i)) {
                s->Put(line, lines.at(i));
                m.LineModified(line);
            }
        }
    }
    if (m.FoldingInForce())
        m.UpdateFolding(first, true);
}

template <class R>
void PushRun(TQxMemoCore &m, int first, const QStringList &oldLines, const QStringList &newLines,
             const QString &text, int columnMode, const TLineRunUndo::TPlace &before)
{
    auto record = std::make_unique<R>(first, oldLines, newLines, text, columnMode);
    record->Before = before;
    record->After = TLineRunUndo::PlaceOf(m);
    record->StartCol = before.SelStartCol;
    record->StartLine = before.SelStartLine;
    record->EndCol = m.Selection().CaretCol;
    record->EndLine = m.Selection().CaretLine;
    m.PushUndo(std::move(record));
    // After the record: a line grown past the long-line limit switches wrap,
    // which clears the records (the new one with them).
    m.LinesChanged(false);
}

QString CommentMarker(const TQxMemoCore &m)
{
    if (!m.Syntax().Styles)
        return QString();
    return !m.Syntax().Styles->LineCommentA.isEmpty() ? m.Syntax().Styles->LineCommentA : m.Syntax().Styles->LineCommentB;
}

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
    const QString shown = ExpandTabs(LineOf(m, line), std::max(1, m.EditOptions().TabSize));
    int n = 0;
    while (n < shown.size() && shown.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

// Caret and selection after a block command: the caret on the end line (at
// column 0 when that line was left out, else at its end), the selection
// from column 0 of the start line to the caret.
void PlaceAfterBlock(TQxMemoCore &m, const TRange &r, int last)
{
    const int col = last < r.L2 ? 0 : LenOf(m, r.L2);
    m.SetCaretLine(r.L2);
    m.SetCaretCol(col);
    memo_p::TState::Selection(m).SelStartCol = 0;
    memo_p::TState::Selection(m).SelStartLine = r.L1;
    memo_p::TState::Selection(m).SelEndCol = m.Selection().CaretCol;
    memo_p::TState::Selection(m).SelEndLine = m.Selection().CaretLine;
    memo_p::TState::Selection(m).TrackCol = m.Selection().CaretCol;
    memo_p::TState::Selection(m).TrackLine = m.Selection().CaretLine;
    m.DoSelectionChange();
    if (m.View())
        m.View()->InvalidateAll();
}

} // namespace

// ---- case changes ------------------------------------------------------------------

static void ChangeCaseStream(TQxMemoCore &m, TCaseKind kind)
{
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.SyncState().SyncEditActive || !HasStreamSelection(m))
        return;
    // Only characters that exist change, so the record spans real text.
    const TRange r = NormalisedInText(m);
    if (r.L1 == r.L2 && r.C1 >= r.C2)
        return;
    const int saved[4] = {m.Selection().SelStartCol, m.Selection().SelStartLine,
                          m.Selection().SelEndCol, m.Selection().SelEndLine};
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
        if (line > r.L1 && !m.IsWrapJoin(line))
            old += kCrLf;
        old += piece;
        changed << text.left(a) + map(piece) + text.mid(b);
    }
    PutLines(m, r.L1, changed);
    memo_p::TState::Selection(m).SelStartCol = saved[0];
    memo_p::TState::Selection(m).SelStartLine = saved[1];
    memo_p::TState::Selection(m).SelEndCol = saved[2];
    memo_p::TState::Selection(m).SelEndLine = saved[3];
    const bool wrapped = m.IsWrapped();
    const qint64 o1 = wrapped ? m.PosToOffset({r.L1, r.C1}) : 0;
    const qint64 o2 = wrapped ? m.PosToOffset({r.L2, r.C2}) : 0;
    auto record =
        std::make_unique<TReplaceUndo>(o1, o2, TQxPos{r.L1, r.C1}, TQxPos{r.L2, r.C2}, old, 0);
    record->SetSelection({r.L1, r.C1}, {r.L2, r.C2}, o1, o2);
    m.PushUndo(std::move(record));
    if (m.View())
        m.View()->InvalidateAll();
}

static void ChangeCaseColumn(TQxMemoCore &m, TCaseKind kind)
{
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.SyncState().SyncEditActive || m.IsWrapped())
        return;
    const int c1 = std::max(0, std::min(m.Selection().SelStartCol, m.Selection().SelEndCol));
    const int c2 = std::max(m.Selection().SelStartCol, m.Selection().SelEndCol);
    const TRange r = Normalised(m);
    if (c1 == c2)
        return;
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(m);
    const QStringList oldLines = LinesOf(m, r.L1, r.L2);
    QStringList newLines;
    QStringList pieces;
    for (const QString &text : oldLines) {
        if (text.size() > c1) {
            const QString piece = text.mid(c1, c2 - c1);
            pieces << piece;
            QString changed =
                kind == ckUpper ? UpperSimple(piece)
                : kind == ckLower
                    ? LowerSimple(piece)
                    : CapitalizeSimple(piece, [&m](QChar c) { return m.IsDelimiter(c); });
            newLines << text.left(c1) + changed + text.mid(c1 + piece.size());
        } else {
            pieces << QString();
            newLines << text;
        }
    }
    PutLines(m, r.L1, newLines);
    auto record =
        std::make_unique<TColReplaceUndo>(r.L1, oldLines, newLines, pieces.join(kCrLf), 1);
    record->Before = before;
    record->After = TLineRunUndo::PlaceOf(m);
    record->StartCol = c1;
    record->StartLine = r.L1;
    record->EndCol = c2;
    record->EndLine = r.L2;
    m.PushUndo(std::move(record));
    if (m.View())
        m.View()->InvalidateAll();
}

void TQxMemoCore::UpperCaseStream()
{
    ChangeCaseStream(*this, ckUpper);
}
void TQxMemoCore::LowerCaseStream()
{
    ChangeCaseStream(*this, ckLower);
}
void TQxMemoCore::CapitalizeStream()
{
    ChangeCaseStream(*this, ckCapitalize);
}
void TQxMemoCore::UpperCaseColumn()
{
    ChangeCaseColumn(*this, ckUpper);
}
void TQxMemoCore::LowerCaseColumn()
{
    ChangeCaseColumn(*this, ckLower);
}
void TQxMemoCore::CapitalizeColumn()
{
    ChangeCaseColumn(*this, ckCapitalize);
}

void TQxMemoCore::UpperCaseCommand()
{
    ColumnMode ? UpperCaseColumn() : UpperCaseStream();
}

void TQxMemoCore::LowerCaseCommand()
{
    ColumnMode ? LowerCaseColumn() : LowerCaseStream();
}

void TQxMemoCore::CapitalizeSelection()
{
    ColumnMode ? CapitalizeColumn() : CapitalizeStream();
}

// ---- sorting, tags -------------------------------------------------------------------

static void Sort(TQxMemoCore &m, bool descending)
{
    if (!m.CanEdit() || m.EditOptions().ReadOnly || m.SyncState().SyncEditActive)
        return;
    TRange r = Normalised(m);
    if (r.L2 <= r.L1)
        return;
    ToLogical(m, r.L1, r.L2);
    const int c2 = LenOf(m, r.L2);
    const QStringList lines = RangeText(m, 0, r.L1, c2, r.L2).split(kCrLf);
    ReplaceRange(m, 0, r.L1, c2, r.L2, SortedLines(lines, descending).join(kCrLf));
}

void TQxMemoCore::SortLines()
{
    Sort(*this, false);
}
void TQxMemoCore::SortLinesDescending()
{
    Sort(*this, true);
}

void TQxMemoCore::StripTags()
{
    if (!CanEdit() || ReadOnly || SyncEditActive || !HasStreamSelection(*this))
        return;
    const TRange r = NormalisedInText(*this);
    if (r.Empty())
        return;
    const QString text = RangeText(*this, r.C1, r.L1, r.C2, r.L2);
    bool inTag = false;
    QStringList out;
    for (const QString &line : SplitListLines(text))
        out << StripTagsFromLine(line, inTag);
    QString result = out.join(kCrLf);
    // A selection that took a line break along keeps it.
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        result += kCrLf;
    ReplaceRange(*this, r.C1, r.L1, r.C2, r.L2, result);
}

void TQxMemoCore::AppendBrToLines()
{
    if (!CanEdit() || ReadOnly || SyncEditActive)
        return;
    TRange r = Normalised(*this);
    r.L2 = LastBlockLine(r);
    ToLogical(*this, r.L1, r.L2);
    const int c2 = LenOf(*this, r.L2);
    QStringList lines = RangeText(*this, 0, r.L1, c2, r.L2).split(kCrLf);
    for (QString &line : lines)
        line += QLatin1String("<br />");
    ReplaceRange(*this, 0, r.L1, c2, r.L2, lines.join(kCrLf));
}

// ---- comments ------------------------------------------------------------------------

void TQxMemoCore::BlockComment()
{
    if (!CanEdit() || ReadOnly || IsWrapped() || SyncEditActive)
        return;
    const QString marker = CommentMarker(*this);
    if (marker.isEmpty())
        return;
    if (!HasStreamSelection(*this)) {
        ClearSelection(false);
        SetCaretCol(0);
        QScopedValueRollback<bool> mode(ColumnMode, false);
        SetSelText(marker);
        return;
    }
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(*this);
    const TRange r = Normalised(*this);
    const int last = LastBlockLine(r);
    const QStringList oldLines = LinesOf(*this, r.L1, last);
    QStringList newLines;
    for (const QString &line : oldLines)
        newLines << marker + line;
    PutLines(*this, r.L1, newLines);
    PlaceAfterBlock(*this, r, last);
    PushRun<TBlockCommentUndo>(*this, r.L1, oldLines, newLines, marker, 0, before);
}

void TQxMemoCore::BlockUncomment()
{
    if (!CanEdit() || ReadOnly || IsWrapped() || SyncEditActive)
        return;
    const QString marker = CommentMarker(*this);
    if (marker.isEmpty())
        return;
    if (!HasStreamSelection(*this)) {
        if (!LineOf(*this, CaretLine).startsWith(marker))
            return;
        QScopedValueRollback<bool> mode(ColumnMode, false);
        SelStartCol = 0;
        SelStartLine = SelEndLine = CaretLine;
        SelEndCol = int(marker.size());
        DeleteSelection(true, true, false);
        return;
    }
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(*this);
    const TRange r = Normalised(*this);
    const int last = LastBlockLine(r);
    const QStringList oldLines = LinesOf(*this, r.L1, last);
    QStringList newLines;
    for (const QString &line : oldLines)
        newLines << (line.startsWith(marker) ? line.mid(marker.size()) : line);
    PutLines(*this, r.L1, newLines);
    PlaceAfterBlock(*this, r, last);
    PushRun<TBlockUnCommentUndo>(*this, r.L1, oldLines, newLines, marker, 0, before);
}

void TQxMemoCore::ToggleComment()
{
    if (IsWrapped())
        return;
    const QString marker = CommentMarker(*this);
    if (marker.isEmpty())
        return;
    const int first = HasStreamSelection(*this) ? Normalised(*this).L1 : CaretLine;
    if (LineOf(*this, first).startsWith(marker))
        BlockUncomment();
    else
        BlockComment();
}

// ---- indenting -----------------------------------------------------------------------

void TQxMemoCore::IndentCommand()
{
    if (ColumnMode)
        InsertColumnBlock(QStringLiteral("\t"), true);
    else
        BlockIndent();
}

void TQxMemoCore::UnindentCommand()
{
    if (ColumnMode)
        MoveWordLeft();
    else
        BlockUnindent();
}

void TQxMemoCore::BlockIndent()
{
    if (!CanEdit() || ReadOnly || IsWrapped() || SyncEditActive)
        return;
    if (!HasStreamSelection(*this)) {
        InsertChar(QLatin1Char('\t'));
        return;
    }
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(*this);
    const TRange r = Normalised(*this);
    const int last = LastBlockLine(r);
    const int tab = std::max(1, TabSize);
    const int lead = LeadingShown(*this, r.L1);
    const int spaces = tab - lead % tab;
    const QString indent = TabAsSpaces ? Spaces(spaces) : QStringLiteral("\t");
    const QStringList oldLines = LinesOf(*this, r.L1, last);
    QStringList newLines;
    for (const QString &line : oldLines)
        newLines << (line.isEmpty() ? line : indent + line);
    PutLines(*this, r.L1, newLines);
    PlaceAfterBlock(*this, r, last);
    PushRun<TBlockIndentUndo>(*this, r.L1, oldLines, newLines,
                              TabAsSpaces ? QString::number(spaces) : QStringLiteral("$"), 0,
                              before);
}

void TQxMemoCore::BlockUnindent()
{
    if (!CanEdit() || ReadOnly || IsWrapped() || SyncEditActive)
        return;
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(*this);
    const TRange r = Normalised(*this);
    const int last = LastBlockLine(r);
    const int tab = std::max(1, TabSize);
    int amount = LeadingShown(*this, r.L1) % tab;
    if (amount <= 0)
        amount = tab;
    const QStringList oldLines = LinesOf(*this, r.L1, last);
    QStringList newLines;
    QString entries;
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
    PutLines(*this, r.L1, newLines);
    PlaceAfterBlock(*this, r, last);
    PushRun<TBlockUnIndentUndo>(*this, r.L1, oldLines, newLines, entries, 0, before);
}

// ---- aligning and reflowing ----------------------------------------------------------

// The selection (all of the text when nothing is selected) as whole lines,
// a selection that ends at column 0 leaving that line out.
static TRange WholeLines(TQxMemoCore &m, bool selectAllWhenEmpty)
{
    TRange r = Normalised(m);
    if (selectAllWhenEmpty && r.Empty()) {
        r.L1 = 0;
        r.L2 = std::max(0, Count(m) - 1);
        r.C2 = LenOf(m, r.L2);
    }
    r.C1 = 0;
    r.L2 = LastBlockLine(r);
    ToLogical(m, r.L1, r.L2);
    r.C2 = LenOf(m, r.L2);
    return r;
}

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

void TQxMemoCore::CenterLines(int indent, int width)
{
    (void)indent;
    RebuildLines(*this, [width](const QString &l) { return CenterLine(l, width); });
}

void TQxMemoCore::AlignLinesLeft(int indent, int width)
{
    (void)width;
    RebuildLines(*this, [indent](const QString &l) { return AlignLineLeft(l, indent); });
}

void TQxMemoCore::AlignLinesRight(int indent, int width)
{
    (void)indent;
    RebuildLines(*this, [width](const QString &l) { return AlignLineRight(l, width); });
}

void TQxMemoCore::FormatParagraph(int indent, int width)
{
    if (!CanEdit() || ReadOnly || SyncEditActive)
        return;
    const int line = Normalised(*this).L1;
    ClearSelection(false);
    if (IsBlankLine(LineOf(*this, line)))
        return;
    int first = line, last = line;
    while (first > 0 && !IsBlankLine(LineOf(*this, first - 1)))
        --first;
    while (last + 1 < Count(*this) && !IsBlankLine(LineOf(*this, last + 1)))
        ++last;
    ToLogical(*this, first, last);
    SelStartCol = 0;
    SelStartLine = first;
    SelEndCol = LenOf(*this, last);
    SelEndLine = last;
    ReflowSelection(indent, width);
}

void TQxMemoCore::FormatSelectedLines(int indent, int width, bool keepFirstIndent)
{
    if (!CanEdit() || ReadOnly || SyncEditActive || !HasStreamSelection(*this))
        return;
    const TRange r = WholeLines(*this, false);
    if (keepFirstIndent) {
        const QString first = LineOf(*this, r.L1);
        indent = 0;
        while (indent < first.size() &&
               (first.at(indent) == QLatin1Char(' ') || first.at(indent) == QLatin1Char('\t')))
            ++indent;
    }
    SelStartCol = 0;
    SelStartLine = r.L1;
    SelEndCol = r.C2;
    SelEndLine = r.L2;
    ReflowSelection(indent, width);
}

void TQxMemoCore::ReflowSelection(int indent, int width)
{
    if (!CanEdit() || ReadOnly || SyncEditActive || !HasStreamSelection(*this))
        return;
    const TRange r = NormalisedInText(*this);
    if (r.Empty())
        return;
    const QString text = RangeText(*this, r.C1, r.L1, r.C2, r.L2);
    ReplaceRange(*this, r.C1, r.L1, r.C2, r.L2, ReflowText(text, indent, width).join(kCrLf));
}

// ---- whole-text rewrites ---------------------------------------------------------------

static QStringList LogicalLines(const TQxMemoCore &m)
{
    QStringList out;
    const TQxMemoStrings *s = m.CurrentLines();
    for (int i = 0; i < StoreCount(s); ++i) {
        if (i > 0 && m.IsWrapJoin(i))
            out.last() += StoreCopy(s, i);
        else
            out << s->Get(i);
    }
    return out;
}

void TQxMemoCore::ReplaceLogicalText(const QStringList &lines)
{
    TQxMemoStrings *s = CurrentLines();
    {
        TTrackingOff off(this);
        s->Clear();
        s->InsertRawLines(0, lines.isEmpty() ? QStringList{QString()} : lines);
        SelStartCol = SelEndCol = TrackCol = CaretCol = 0;
        SelStartLine = SelEndLine = TrackLine = CaretLine = 0;
    }
    SetModified(true);
    LinesChanged(false);
    if (IsWrapped())
        WrapAll();
    if (FoldingInForce())
        UpdateFolding(0, true);
    DoSelectionChange();
    RepaintAll();
}

void TQxMemoCore::HardWrap(int width)
{
    if (Count(*this) == 0 || !CanEdit() || ReadOnly || SyncEditActive)
        return;
    const QStringList lines = LogicalLines(*this);
    const QStringList wrapped = HardWrapLines(lines, width);
    if (WordWrap)
        SetWordWrap(false);
    ReplaceLogicalText(wrapped);
    // A whole new layout: no record fits it any more.
    UndoList.Clear();
}

void TQxMemoCore::ReinterpretCodePage(unsigned codePage)
{
    TQxMemoStrings *s = CurrentLines();
    if (!s || SyncEditActive)
        return;
    platform::TTextFormat &format = Document().File().Format;
    if (platform::IsUnicode(format.Encoding)) {
        format.CodePage = codePage;
        format.Encoding = platform::TTextEncoding::Ansi;
    }
    const unsigned from = format.CodePage;
    {
        TTrackingOff off(this);
        for (int i = 0; i < StoreCount(s); ++i) {
            const QString line = StoreCopy(s, i);
            if (line.isEmpty())
                continue;
            const QByteArray bytes = WideToAnsiCP(line, from);
            // A page that is not available converts nothing: the line stays.
            if (bytes.isEmpty())
                continue;
            const QString again = AnsiToWideCP(bytes, codePage);
            if (!again.isEmpty() && again != line)
                s->Put(i, again);
        }
    }
    format.CodePage = codePage;
    LinesChanged(false);
    if (IsWrapped())
        WrapAll();
    UndoList.Clear();
    RepaintAll();
}

void TQxMemoCore::RemoveLineBreaks()
{
    if (!CanEdit() || ReadOnly || SyncEditActive)
        return;
    const QStringList lines = LogicalLines(*this);
    if (lines.size() < 2)
        return;
    QString positions;
    qint64 at = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        at += lines.at(i).size();
        positions += QString::number(at + 1) + QLatin1Char('|');
        at += 2;
    }
    const QString joined = lines.join(QLatin1Char(' '));
    ReplaceLogicalText(QStringList{joined});
    PushUndo(std::make_unique<TRemoveLineBreaksUndo>(lines, joined, positions));
}

// ---- lines ------------------------------------------------------------------------------

void TQxMemoCore::InsertLine(int index, const QString &text)
{
    if (!CanEdit() || ReadOnly || SyncEditActive)
        return;
    TQxMemoStrings *s = CurrentLines();
    index = std::clamp(index, 0, StoreCount(s));
    if (IsWrapped()) {
        // Rows are not lines here: a line break goes in at a logical line's
        // start (or after the last line), which its record replays by offset.
        QScopedValueRollback<bool> mode(ColumnMode, false);
        int line = index;
        while (line > 0 && line < StoreCount(s) && IsWrapJoin(line))
            ++line;
        const int oldCol = CaretCol;
        if (line >= StoreCount(s)) {
            const int last = StoreCount(s) - 1;
            ReplaceRange(*this, LenOf(*this, last), last, LenOf(*this, last), last, kCrLf + text);
        } else {
            ReplaceRange(*this, 0, line, 0, line, text + kCrLf);
        }
        SetCaretCol(oldCol);
        ClearSelection(true);
        return;
    }
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(*this);
    {
        TTrackingOff off(this);
        s->InsertRaw(index, text);
        SetWrapJoin(index, false);
        LineModified(index);
    }
    SetCaretLine(CaretLine + 1);
    ClearSelection(true);
    PushRun<TInsertLineUndo>(*this, index, QStringList(), QStringList{text}, text, 0, before);
    if (FoldingInForce())
        UpdateFolding(index, true);
    RepaintAll();
}

void TQxMemoCore::DuplicateLine()
{
    if (SyncEditActive || CaretLine < 0 || CaretLine >= Count(*this) ||
        IsCollapsedRegionStart(CaretLine) || IsCollapsedRegion2Start(CaretLine))
        return;
    RecordMacroStep(9, 0);
    if (!IsWrapped()) {
        InsertLine(CaretLine + 1, LineOf(*this, CaretLine));
        return;
    }
    int first = CaretLine, last = CaretLine;
    ToLogical(*this, first, last);
    QString text;
    for (int i = first; i <= last; ++i)
        text += LineOf(*this, i);
    const int oldCol = CaretCol;
    const int rowInLine = CaretLine - first;
    const int end = LenOf(*this, last);
    ReplaceRange(*this, end, last, end, last, kCrLf + text);
    // The copy's rows follow the original's, laid out the same way.
    SetCaretLine(std::min(last + 1 + rowInLine, Count(*this) - 1));
    SetCaretCol(oldCol);
    ClearSelection(true);
}

void TQxMemoCore::DeleteLine()
{
    if (SyncEditActive || CaretLine < 0 || CaretLine >= Count(*this) ||
        IsCollapsedRegionStart(CaretLine) || IsCollapsedRegion2Start(CaretLine))
        return;
    RecordMacroStep(10, 0);
    DeleteCurrentLine();
}

// ---- column blocks ------------------------------------------------------------------------

void TQxMemoCore::InsertColumnBlock(const QString &given, bool fillRows)
{
    const QString text = commands::CrLfBreaks(given);
    if (!CanEdit() || ReadOnly || SyncEditActive || IsWrapped())
        return;
    TQxMemoStrings *s = CurrentLines();
    if (StoreCount(s) == 0) {
        TTrackingOff off(this);
        StoreAddRaw(s, QString());
    }
    const int countBefore = StoreCount(s);
    int c1, c2, l1, l2;
    if (SelStartLine == SelEndLine && SelStartCol == SelEndCol) {
        c1 = c2 = std::max(0, CaretCol);
        l1 = l2 = std::clamp(CaretLine, 0, countBefore - 1);
    } else {
        c1 = std::max(0, std::min(SelStartCol, SelEndCol));
        c2 = std::max(0, std::max(SelStartCol, SelEndCol));
        l1 = std::clamp(std::min(SelStartLine, SelEndLine), 0, countBefore - 1);
        l2 = std::clamp(std::max(SelStartLine, SelEndLine), 0, countBefore - 1);
    }
    QString old;
    if (c2 > c1) {
        QStringList pieces;
        for (int line = l1; line <= l2; ++line)
            pieces << LineOf(*this, line).mid(c1, c2 - c1);
        old = pieces.join(kCrLf);
    }
    QStringList rows;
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
    const int touched = std::max(int(rows.size()), l2 - l1 + 1);
    const int existing = std::min(touched, countBefore - l1);
    const TLineRunUndo::TPlace before = TLineRunUndo::PlaceOf(*this);
    const QStringList oldLines = LinesOf(*this, l1, l1 + existing - 1);
    const int expand = PreserveTabs ? 0 : std::max(1, TabSize);
    int added = 0;
    {
        TTrackingOff off(this);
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
                SetWrapJoin(line, false);
                ++added;
            }
            QString t = StoreCopy(s, line);
            if (t.size() < c1)
                t += Spaces(c1 - t.size());
            int at = c1, end = c1;
            commands::WidenOverPairs(t, at, end);
            t.insert(at, rows.at(i));
            if (expand)
                t = ExpandTabs(t, expand);
            s->Put(line, t);
        }
        for (int line = l1; line < l1 + existing + added; ++line)
            if (line - l1 >= int(oldLines.size()) || StoreCopy(s, line) != oldLines.at(line - l1))
                LineModified(line);
    }
    const int caretLine = l1 + int(rows.size()) - 1;
    const int caretCol = c1 + int(rows.last().size());
    {
        // Blanks the caret leaves behind on its way down the block are this
        // insert's doing: they wait for its record, not the one before.
        QScopedValueRollback<int> edit(FEditDepth, FEditDepth + 1);
        SetCaretLine(caretLine);
        SetCaretCol(caretCol);
    }
    if (fillRows && !Dragging) {
        // A zero-width block right of the insert: the next fill or indent
        // goes on the same rows.
        const int col = caretCol + (text.isEmpty() ? 1 : 0);
        SelStartCol = SelEndCol = col;
        SelStartLine = l1;
        SelEndLine = l2;
    } else {
        SelStartCol = SelEndCol = CaretCol;
        SelStartLine = SelEndLine = CaretLine;
    }
    TrackCol = CaretCol;
    TrackLine = CaretLine;
    const QStringList newLines = LinesOf(*this, l1, l1 + existing + added - 1);
    std::unique_ptr<TLineRunUndo> record;
    if (!old.isEmpty())
        record = std::make_unique<TColReplaceUndo>(l1, oldLines, newLines, old, 1);
    else
        record = std::make_unique<TColPasteUndo>(l1, oldLines, newLines, text, 1);
    record->Before = before;
    record->After = TLineRunUndo::PlaceOf(*this);
    record->StartCol = c1;
    record->StartLine = l1;
    record->EndCol = caretCol;
    record->EndLine = caretLine;
    record->AddedLines = added;
    record->FillRows = fillRows ? 1 : 0;
    PushUndo(std::move(record));
    // After the record, so that it is made in the layout it saw.
    LinesChanged(false);
    if (FoldingInForce())
        UpdateFolding(l1, true);
    DoSelectionChange();
    RepaintAll();
}

void TQxMemoCore::FillColumnBlock(const QString &text)
{
    if (!ColumnMode)
        return;
    const int rows = std::abs(SelEndLine - SelStartLine) + 1;
    QStringList lines;
    for (int i = 0; i < rows; ++i)
        lines << text;
    InsertColumnBlock(lines.join(kCrLf), true);
}

void TQxMemoCore::ClearColumnBlock()
{
    if (!ColumnMode)
        return;
    const int width = std::abs(SelEndCol - SelStartCol);
    if (width > 0)
        FillColumnBlock(Spaces(width));
}

QChar TQxMemoCore::CharTwoLeftOfCaret() const
{
    const int count = Count(*this);
    if (count == 0)
        return QChar(0);
    const QString text = LineOf(*this, std::min(CaretLine, count - 1));
    if (CaretCol < 2 || CaretCol > text.size())
        return QChar(0);
    return text.at(CaretCol - 2);
}

// ---- navigation -----------------------------------------------------------------------------

void TQxMemoCore::GotoLineHome()
{
    MoveHome(0);
    RecordMacroStep(7, 0);
}
void TQxMemoCore::GotoLineEnd()
{
    MoveEnd(0);
    RecordMacroStep(8, 0);
}
void TQxMemoCore::SelectLineUp()
{
    MoveCaret(0, -1, mfExtend);
    RecordMacroStep(27, 0);
}
void TQxMemoCore::SelectLineDown()
{
    MoveCaret(0, 1, mfExtend);
    RecordMacroStep(28, 0);
}
void TQxMemoCore::SelectCharLeft()
{
    MoveCaret(-1, 0, mfExtend);
    RecordMacroStep(29, 0);
}
void TQxMemoCore::SelectCharRight()
{
    MoveCaret(1, 0, mfExtend);
    RecordMacroStep(30, 0);
}
void TQxMemoCore::SelectWordLeft()
{
    MoveCaret(-1, 0, mfExtend | mfWord);
    RecordMacroStep(31, 0);
}
void TQxMemoCore::SelectWordRight()
{
    MoveCaret(1, 0, mfExtend | mfWord);
    RecordMacroStep(32, 0);
}
void TQxMemoCore::SelectToDocumentStart()
{
    MoveHome(mfExtend | mfWord);
    RecordMacroStep(35, 0);
}
void TQxMemoCore::SelectToDocumentEnd()
{
    MoveEnd(mfExtend | mfWord);
    RecordMacroStep(36, 0);
}
void TQxMemoCore::SelectToLineHome()
{
    MoveHome(mfExtend);
    RecordMacroStep(37, 0);
}
void TQxMemoCore::SelectToLineEnd()
{
    MoveEnd(mfExtend);
    RecordMacroStep(38, 0);
}
void TQxMemoCore::WordRight()
{
    MoveCaret(1, 0, mfWord);
    ClearSelection(true);
    RecordMacroStep(42, 0);
}
void TQxMemoCore::WordLeft()
{
    MoveCaret(-1, 0, mfWord);
    ClearSelection(true);
    RecordMacroStep(43, 0);
}
void TQxMemoCore::PageDown()
{
    MovePage(1, 0);
}
void TQxMemoCore::PageUp()
{
    MovePage(-1, 0);
}
void TQxMemoCore::ScrollLineDown()
{
    ScrollBy(sbVertical, 1);
}
void TQxMemoCore::ScrollLineUp()
{
    ScrollBy(sbVertical, -1);
}

void TQxMemoCore::SelectPageUp()
{
    MovePage(-1, mfExtend);
    if (TopLine == 0 && CaretLine != 0) {
        SetCaretLine(0);
        // The column the line change kept may lie past a shorter line.
        SetCaretCol(CaretCol);
        ExtendSelectionToCaret();
        DoSelectionChange();
    }
    RecordMacroStep(33, 0);
}

void TQxMemoCore::SelectPageDown()
{
    MovePage(1, mfExtend);
    // The last line shown: a collapsed region at the end hides the lines
    // after its head.
    const int count = Count(*this);
    const int last = LineAbove(count, count - 1);
    if (TopLine >= MaxTopLine() && CaretLine != last && last >= 0) {
        SetCaretLine(last);
        SetCaretCol(CaretCol);
        ExtendSelectionToCaret();
        DoSelectionChange();
    }
    RecordMacroStep(34, 0);
}

void TQxMemoCore::GotoDocumentStart()
{
    SetCaretLine(0);
    SetCaretCol(0);
    ClearSelection(true);
    RecordMacroStep(40, 0);
}

void TQxMemoCore::GotoDocumentEnd()
{
    // A collapsed region that reaches the last line ends the document at
    // its start line.
    int last = std::max(0, Count(*this) - 1);
    if (IsLineHidden(last))
        last = std::max(0, PrevVisibleLine(last));
    SetCaretLine(last);
    SetCaretCol(LenOf(*this, last));
    ClearSelection(true);
    RecordMacroStep(41, 0);
}

void TQxMemoCore::GotoViewTop()
{
    SetCaretLine(TopLine);
    ClearSelection(true);
}

void TQxMemoCore::GotoViewBottom()
{
    const int rows = std::max(1, VisibleRows());
    const int bottom = RowToLine(LineToRow(TopLine) + rows - 1);
    int line = std::max(TopLine, LineAbove(bottom, bottom - 1));
    // Rows past the text's end stand for the last line shown, never for
    // one a collapsed region hides.
    const int last = Count(*this) - 1;
    if (line >= last)
        line = IsLineHidden(last) ? std::max(0, PrevVisibleLine(last)) : last;
    SetCaretLine(line);
    ClearSelection(true);
}

void TQxMemoCore::GotoLine(int number)
{
    if (number >= 1 && number <= Count(*this)) {
        SetCaretLine(number - 1);
        SetCaretCol(0);
    }
    ClearSelection(true);
}

void TQxMemoCore::ToggleOverwrite()
{
    bool allow = true;
    if (OnOverwriteToggle)
        OnOverwriteToggle(this, allow);
    if (allow)
        SetOverwrite(!Overwrite);
}

} // namespace qx
