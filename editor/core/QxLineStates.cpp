// The line states of the control (TQxLineStates): the document's scanner
// brought up to date, the start states of rows that continue a line, the
// painter's tokens, and the states a paint could not reach yet.
#include "editor/core/QxLineStates.h"
#include "syntax/QxLineTokens.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxRowMap.h"
#include "editor/document/QxDocument.h"
#include "syntax/QxLineState.h"
#include "syntax/QxScanner.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>

namespace qx {

TQxLineStates::TQxLineStates(TQxMemoCore &memo) : FMemo(memo) {}

TQxLineStates::~TQxLineStates() = default;

TQxLineScanner &TQxLineStates::LineScanner()
{
    TQxLineScanner &scanner = FMemo.Document().Scan().Scanner();
    scanner.Follow();
    return scanner;
}

TStyle TQxLineStates::LineStartState(int line)
{
    TStyle state;
    if (line > 0)
        LineScanner().GetLineStyle(line - 1, state);
    return state;
}

TStyle TQxLineStates::RowStartState(int row)
{
    TStyle state;
    if (!FMemo.EditView().Rows().Continues(row))
        return LineStartState(DocumentLineOf(row));
    ContinuedRowState(row, state, false);
    return state;
}

bool TQxLineStates::StoreHoldsRows() const
{
    const IQxLineSource *source = FMemo.Document().Scan().Scanner().Source();
    return !source || source->LineCount() == FMemo.EditView().Rows().Count();
}

int TQxLineStates::DocumentLineOf(int row) const
{
    return StoreHoldsRows() ? row : FMemo.EditView().Rows().LineOf(row);
}

void TQxLineStates::LineTokens(int row, std::vector<TQxToken> &tokens, QString *display, TStyle *endState)
{
    auto &style = FMemo.Look().Style();
    tokens.clear();
    QString text;
    const TQxRowMap &rows = FMemo.EditView().Rows();
    TStyle state;
    if (row >= 0 && row < rows.Count()) {
        rows.DisplayText(row, style.ShowTabs, text, style.ShowLineBreak);
        state = RowStartState(row);
        TQxColourSettings colours;
        colours.FontColor = style.FontColor;
        colours.FontStyle = style.FontStyle;
        colours.BkColor = style.BkColor;
        colours.UrlStyle = style.UrlStyle;
        TQxTokenOptions options;
        options.ShowTabs = style.ShowTabs;
        options.ShowLineBreak = style.ShowLineBreak;
        TQxLineTokenizer(LineScanner().Index(), colours).TokeniseLine(text, state, options, tokens);
    }
    if (display)
        *display = text;
    if (endState)
        *endState = state;
}

// ---- row start states ------------------------------------------------------------

bool TQxLineStates::ContinuedRowState(int row, TStyle &state, bool paint)
{
    state = TStyle();
    TQxLineScanner &scanner = LineScanner();
    if (!scanner.Index().Active())
        return true;
    CheckRowTable(scanner);
    const TQxRowMap &rows = FMemo.EditView().Rows();
    if (FReuseFrom >= 0 && row > FReuseFrom)
        CheckReuse();
    const TStyle *known = nullptr;
    int from = NearestKnownRow(row, known);
    TStyle s;
    if (known) {
        s = *known;
    } else if (!paint) {
        s = LineStartState(DocumentLineOf(from));
    } else if (!LineStartForPaint(DocumentLineOf(from), s)) {
        FRowsPending = row;
        return false;
    }
    if (paint && row - from > kPaintScanLimit) {
        FRowsPending = row;
        return false;
    }
    QString buffer;
    for (int r = from; r < row; ++r) {
        scanner.ScanPiece(rows.Read(r, buffer), s, false);
        if (KeepRow(r + 1, s) && r + 1 < row) {
            // The rows behind an edit start as they did before it: on from
            // the nearest known one.
            const int next = NearestKnownRow(row, known);
            if (known && next > r + 1) {
                s = *known;
                r = next - 1;
            }
        }
    }
    if (FRowsPending >= 0 && FRowsPending <= row && paint)
        FRowsPending = -1;
    state = s;
    return true;
}

void TQxLineStates::PaintedRowEnd(int row, const TStyle &start, TStyle &state, bool store)
{
    TQxLineScanner &scanner = LineScanner();
    const TQxRowMap &rows = FMemo.EditView().Rows();
    const bool goesOn = rows.Continues(row + 1);
    const bool whole = StoreHoldsRows() || (!goesOn && !rows.Continues(row));
    if (goesOn && !whole) {
        // A piece of a line the document holds whole: the row below starts
        // with its end state.
        TStyle s = start;
        QString buffer;
        scanner.ScanPiece(rows.Read(row, buffer), s, false);
        if (store) {
            CheckRowTable(scanner);
            KeepRow(row + 1, s);
        }
        state = s;
        return;
    }
    // The document's state after the line: from the cache while it holds,
    // else the whole line scanned and stored as the edits expect to find it.
    // The last piece's end state is never stored: a delimiter split by a
    // row's end (a "/" ending one row, a "*" starting the next) is one token
    // only in the whole line.
    const int line = DocumentLineOf(row);
    if (!FMemo.Document().Syntax().StatesDirty && scanner.Cache().IsValid(line)) {
        state = scanner.Cache().Entry(line);
        state.Valid = true;
    } else if (whole) {
        // Stored only from the document's own state of the line above (not
        // from the piece a very long line above ended with).
        TStyle s = start;
        scanner.PaintedLineEnd(line, s, store && StateKnownAfter(scanner, line - 1));
        state = s;
    } else if (TStyle s; store && memo_p::StoreChars(FMemo.Lines(), line).Size < kWholeScanLimit && LineStartForPaint(line, s)) {
        scanner.PaintedLineEnd(line, s, true);
        state = s;
    } else {
        // A paint that guesses, or the end of a line too long to scan whole
        // at every key: the piece's end shows the rows below, and the
        // document's state waits for what asks for it.
        TStyle piece = start;
        QString buffer;
        scanner.ScanPiece(rows.Read(row, buffer), piece, true);
        state = piece;
    }
    if (goesOn && store) {
        CheckRowTable(scanner);
        KeepRow(row + 1, state);
    }
}

bool TQxLineStates::StateKnownAfter(TQxLineScanner &scanner, int line)
{
    return line < 0 || scanner.Cache().IsValid(line) || scanner.ColourCache().IsValid(line);
}

int TQxLineStates::NearestKnownRow(int row, const TStyle *&known) const
{
    const TQxRowMap &rows = FMemo.EditView().Rows();
    known = KeptRow(row);
    while (!known && row > 0 && rows.Continues(row)) {
        --row;
        if (rows.Continues(row))
            known = KeptRow(row);
    }
    return row;
}

const TStyle *TQxLineStates::KeptRow(int row) const
{
    if (row < 0 || row >= int(FRowIds.size()) || FRowIds[size_t(row)] == 0)
        return nullptr;
    if (FReuseFrom >= 0 && row >= FReuseFrom)
        return nullptr;
    return &FRowKept[FRowIds[size_t(row)] - 1];
}

// What tells states apart cheaply; equal states hash alike.
static std::size_t RowStateHash(const TStyle &s)
{
    std::size_t h = std::size_t(s.StringKind + 2);
    for (const int v : {int(s.InComment), int(s.InLineComment), int(s.InTag), int(s.InScript),
                        int(s.StringOnLineOpen), int(s.IsUrl), s.GroupIndex, s.TagGroup, s.CommentPair,
                        s.BlockState.Block, int(s.BlockState.BlockOnLine), int(s.BlockState.BlockAsString),
                        int(s.BlockState.OuterBlocks.size())})
        h = h * 1000003u ^ std::size_t(unsigned(v));
    return h;
}

bool TQxLineStates::KeepRow(int row, const TStyle &state)
{
    if (row <= 0 || (FReuseFrom >= 0 && row > FReuseFrom))
        return false;
    if (row == FReuseFrom) {
        // The row below an edit: the same start as before it, and every
        // kept state behind holds again.
        TStyle old = FRowKept[FRowIds[size_t(row)] - 1];
        old.Valid = state.Valid;
        FReuseFrom = -1;
        if (old == state)
            return true;
        DropRowsFrom(row + 1);
    }
    // A table that keeps too many distinct states starts over.
    constexpr std::size_t kMaxKept = 1 << 16;
    if (FRowKept.size() >= kMaxKept)
        RowsLaidOut();
    const std::size_t hash = RowStateHash(state);
    std::uint32_t id = 0;
    const auto [first, last] = FRowIndex.equal_range(hash);
    for (auto it = first; it != last && !id; ++it)
        if (FRowKept[it->second - 1] == state)
            id = it->second;
    if (!id) {
        FRowKept.push_back(state);
        id = std::uint32_t(FRowKept.size());
        FRowIndex.emplace(hash, id);
    }
    if (row >= int(FRowIds.size()))
        FRowIds.resize(size_t(row) + 1, 0);
    FRowIds[size_t(row)] = id;
    return false;
}

void TQxLineStates::CheckRowTable(const TQxLineScanner &scanner)
{
    if (scanner.StatesGeneration() != FRowGeneration) {
        RowsLaidOut();
        FRowGeneration = scanner.StatesGeneration();
    }
}

void TQxLineStates::RowsChangedFrom(int row)
{
    DropRowsFrom(std::max(0, row));
}

void TQxLineStates::RowsRelaidInPlace(int firstChanged, int resync, int delta)
{
    firstChanged = std::max(1, firstChanged);
    const int oldResync = resync - delta;
    // A second edit before the first was checked, or no state kept where
    // the old rows come back: dropped from the edit on.
    if (FReuseFrom >= 0 || oldResync < firstChanged || oldResync >= int(FRowIds.size()) ||
        FRowIds[size_t(oldResync)] == 0) {
        DropRowsFrom(std::min(FReuseFrom >= 0 ? FReuseFrom : firstChanged, firstChanged));
        return;
    }
    const auto at = FRowIds.begin() + oldResync;
    if (delta > 0)
        FRowIds.insert(at, size_t(delta), 0);
    else if (delta < 0)
        FRowIds.erase(at + delta, at);
    std::fill(FRowIds.begin() + firstChanged, FRowIds.begin() + resync, 0);
    FReuseFrom = resync;
}

void TQxLineStates::CheckReuse()
{
    const int at = FReuseFrom;
    if (!FMemo.EditView().Rows().Continues(at)) {
        DropRowsFrom(at);
        return;
    }
    TStyle state;
    ContinuedRowState(at, state, false);
}

void TQxLineStates::DropRowsFrom(int row)
{
    if (row < int(FRowIds.size()))
        FRowIds.resize(size_t(row));
    if (FReuseFrom >= row)
        FReuseFrom = -1;
    if (FRowIds.empty())
        RowsLaidOut();
}

void TQxLineStates::RowsLaidOut()
{
    std::vector<std::uint32_t>().swap(FRowIds);
    std::vector<TStyle>().swap(FRowKept);
    FRowIndex.clear();
    FReuseFrom = -1;
}

int TQxLineStates::KeptRowStates() const
{
    return int(std::count_if(FRowIds.begin(), FRowIds.end(), [](std::uint32_t id) { return id != 0; }));
}

// ---- the states a paint could not reach ---------------------------------------

bool TQxLineStates::PaintStartState(int row, TStyle &state)
{
    if (!FMemo.EditView().Rows().Continues(row))
        return LineStartForPaint(DocumentLineOf(row), state);
    return ContinuedRowState(row, state, true);
}

bool TQxLineStates::LineStartForPaint(int line, TStyle &state)
{
    TQxLineScanner &scanner = LineScanner();
    if (line <= 0 || !scanner.Index().Active()) {
        scanner.GetLineStyle(line - 1, state);
        return true;
    }
    const int known = scanner.ColourKnownAtOrBefore(line - 1);
    if (line - 1 - known <= kPaintScanLimit) {
        if (scanner.FullStatesFar(line - 1)) {
            // Coloured from the colour-only states; the full states, and
            // the fold data with them, follow in slices.
            scanner.GetColourStyle(line - 1, state);
            FullStatesPendingUpTo(line - 1);
        } else {
            scanner.GetLineStyle(line - 1, state);
        }
        if (FStatesPendingLine >= 0 && FStatesPendingLine <= line - 1)
            FStatesPendingLine = -1;
        return true;
    }
    state = TStyle();
    FStatesPendingLine = line - 1;
    return false;
}

bool TQxLineStates::CatchUpStates(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    if (!CatchUpLines(budgetMs))
        return false;
    return CatchUpRows(std::max(1, budgetMs - int(clock.elapsed())));
}

bool TQxLineStates::CatchUpRows(int budgetMs)
{
    if (FRowsPending < 0)
        return true;
    TQxLineScanner &scanner = LineScanner();
    const TQxRowMap &rows = FMemo.EditView().Rows();
    const int target = FRowsPending;
    if (!scanner.Index().Active() || target >= rows.Count() || !rows.Continues(target)) {
        FRowsPending = -1;
        return true;
    }
    CheckRowTable(scanner);
    if (FReuseFrom >= 0 && target > FReuseFrom)
        CheckReuse();
    QElapsedTimer clock;
    clock.start();
    const TStyle *known = nullptr;
    const int from = NearestKnownRow(target, known);
    TStyle s = known ? *known : LineStartState(DocumentLineOf(from));
    // Steps short enough that the clock is read often; every row scanned
    // is kept, so the next slice goes on from there.
    constexpr int kStep = 256;
    QString buffer;
    for (int r = from; r < target; ++r) {
        if ((r - from) % kStep == kStep - 1 && clock.elapsed() >= budgetMs)
            return false;
        scanner.ScanPiece(rows.Read(r, buffer), s, false);
        KeepRow(r + 1, s);
    }
    FRowsPending = -1;
    return true;
}

bool TQxLineStates::CatchUpLines(int budgetMs)
{
    if (FStatesPendingLine < 0)
        return true;
    TQxLineScanner &scanner = LineScanner();
    const int target = std::min(FStatesPendingLine, FMemo.EditView().Rows().Count() - 1);
    if (target < 0 || !scanner.Index().Active()) {
        FStatesPendingLine = -1;
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    // Steps short enough that the clock is read often; each scan starts
    // from the step before, which is valid.
    constexpr int kStep = 2048;
    const bool colourOnly = scanner.FullStatesFar(target);
    int reached = scanner.ColourKnownAtOrBefore(target);
    TStyle state;
    while (reached < target) {
        if (clock.elapsed() >= budgetMs)
            return false;
        reached = std::min(target, reached + kStep);
        if (colourOnly)
            scanner.GetColourOnlyStyle(reached, state);
        else
            scanner.GetLineStyle(reached, state);
    }
    if (colourOnly)
        FullStatesPendingUpTo(target);
    FStatesPendingLine = -1;
    if (BracketsPending) {
        BracketsPending = false;
        TQxMemoBrackets::UpdateBracketPair(FMemo, FMemo.EditView().Selection().CaretLine,
                                           FMemo.EditView().Selection().CaretLine, false);
    }
    return true;
}

bool TQxLineStates::CatchUpFullStates(int budgetMs)
{
    if (FFullStatesPendingLine < 0)
        return true;
    TQxLineScanner &scanner = LineScanner();
    const int target = std::min(FFullStatesPendingLine, FMemo.EditView().Rows().Count() - 1);
    if (target < 0 || !scanner.ColourStatesApart()) {
        FFullStatesPendingLine = -1;
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    constexpr int kStep = 512;
    int reached = scanner.Cache().LastValidAtOrBefore(target);
    TStyle state;
    while (reached < target) {
        if (clock.elapsed() >= budgetMs)
            return false;
        reached = std::min(target, reached + kStep);
        scanner.GetLineStyle(reached, state);
    }
    FFullStatesPendingLine = -1;
    return true;
}

} // namespace qx
