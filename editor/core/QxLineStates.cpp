// The line states of the control (TQxLineStates): the scanner's line source
// over the current store, its hooks into the fold and bracket code, the cache
// following the document store's changes, and the states a paint could not
// reach yet.
#include "editor/core/QxLineStates.h"
#include "syntax/QxLineTokens.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "syntax/QxScanner.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>

namespace qx {

using namespace memo_p;

struct TQxMemoScanData final : public IQxLineSource, public IQxScanHooks
{
    explicit TQxMemoScanData(TQxMemoCore *memo) : Memo(memo)
    {
        Scanner.SetSource(this);
        Scanner.SetHooks(this);
    }

    // ---- the line source: the current store --------------------------------
    int LineCount() const override { return StoreCount(Memo->CurrentLines()); }
    QString LineText(int line) const override { return StoreLine(Memo->CurrentLines(), line); }
    // The scanner reads every line: a byte line is widened into its buffer,
    // never into a copy the store would keep.
    QStringView LineView(int line, QString &buffer) const override
    {
        return StoreRead(Memo->CurrentLines(), line, buffer);
    }
    bool WrapJoin(int line) const override { return Memo->Document().Records().IsWrapJoin(line); }
    bool Follow(TQxFollowState &state) const override;
    std::shared_ptr<const TQxCustomMemoStyles> FollowedStyles() const override { return Memo->Syntax().Styles; }

    // ---- the hooks: the control's fold and bracket code -----------------------
    void BeginLineScan(int line) override { Memo->Folding().FoldHooks().BeginLineScan(line); }
    // Straight to the control too: the fold hooks pass it on unchanged.
    bool UpdateFoldNodes(QStringView rest, int line, TStyle &state) override
    {
        return Memo->Folding().UpdateFoldNodes(rest, line, state);
    }
    void FoldWrites(bool on) override { Memo->Folding().FoldHooks().FoldWrites(on); }
    const std::uint8_t *FoldChars() override { return Memo->Folding().FoldCharTable(); }
    void FoldReach(int line) override { Memo->Folding().NoteFoldReach(line); }
    // Straight to the control (the fold hooks pass it on unchanged): it is
    // called at every token start.
    void CollectBrackets(QChar c, int line) override { Memo->CollectBrackets(c, line); }
    const std::uint8_t *BracketChars() const override
    {
        static const auto table = [] {
            std::array<std::uint8_t, 256> t{};
            for (char c : {'(', ')', '{', '}', '[', ']'})
                t[std::size_t(c)] = 1;
            return t;
        }();
        return table.data();
    }

    TQxMemoCore *Memo;
    // Mutable: the source brings the cache up to date when the scanner asks.
    mutable TQxLineScanner Scanner;
};

bool TQxMemoScanData::Follow(TQxFollowState &state) const
{
    auto &syntax = Memo->Syntax();
    state.Styles = syntax.Styles.get();
    state.Settings.TagMode = syntax.TagMode;
    state.Settings.CaseSensitive = syntax.CaseSensitive;
    state.Settings.TagsCaseSensitive = syntax.TagsCaseSensitive;
    state.Settings.UrlAware = syntax.UrlAware;
    state.Settings.Folding = Memo->Folding().FoldingInForce();
    state.StatesDirty = syntax.StatesDirty;
    TQxLineStateCache &cache = Scanner.Cache();
    const int count = LineCount();
    // Lines appended without a report only add entries; lines lost without
    // one leave nothing certain.
    if (cache.Count() > count) {
        cache.Resize(count);
        Scanner.InvalidateAllStyles();
    } else if (cache.Count() < count) {
        Scanner.NoteLinesEdited(cache.Count() - 1, count);
        cache.Resize(count);
    }
    return true;
}

TQxLineStates::TQxLineStates(TQxMemoCore &memo) : FMemo(memo) {}

TQxLineStates::~TQxLineStates() = default;

TQxMemoScanData &TQxLineStates::ScanData()
{
    if (!FScan) {
        FScan = std::make_shared<TQxMemoScanData>(&FMemo);
        // The fold code scans with this scanner too: one cache for both.
        FMemo.Folding().SetFoldScanner(&FScan->Scanner);
    }
    return *FScan;
}

TQxLineScanner &TQxLineStates::LineScanner()
{
    TQxLineScanner &scanner = ScanData().Scanner;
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

void TQxLineStates::LineTokens(int line, std::vector<TQxToken> &tokens, QString *display, TStyle *endState)
{
    auto &style = FMemo.Look().Style();
    tokens.clear();
    QString text;
    const TQxMemoStrings *store = FMemo.CurrentLines();
    TStyle state;
    if (line >= 0 && line < StoreCount(store)) {
        store->GetDisplayLine(line, style.ShowTabs, text, style.ShowLineBreak);
        state = LineStartState(line);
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

// ---- the cache follows the document store --------------------------------------
//
// The document store reports its changes through its binding; the export
// buffer's changes are not the document's.

void TQxLineStates::ScanLineEdited(const TQxMemoStrings *store, int line)
{
    if (!FScan)
        return;  // nothing cached yet
    if (store != FMemo.Lines())
        return;  // the export buffer
    // Typing: the line is scanned again, the entries behind it come back
    // without a scan when its end state is the same as before.
    for (TQxLineStateCache *cache : {&FScan->Scanner.Cache(), &FScan->Scanner.ColourCache()})
        if (line >= 0 && line < cache->Count())
            cache->LinesEdited(line, line);
    FScan->Scanner.NoteLinesEdited(line, line);
}

void TQxLineStates::ScanLinesInserted(int line, int count, int recordsFrom)
{
    if (!FScan)
        return;
    FScan->Scanner.Cache().LinesInserted(line, count);
    if (FScan->Scanner.ColourCache().Count() > 0)
        FScan->Scanner.ColourCache().LinesInserted(line, count);
    // The line numbers the states hold move as the records' do (from the
    // line in front when it went down whole), or a fold refresh would stop
    // on states that only look alike.
    FScan->Scanner.NoteLinesInserted(std::clamp(recordsFrom, 0, line), count);
}

void TQxLineStates::ScanLinesRemoved(int line, int count)
{
    if (!FScan)
        return;
    FScan->Scanner.Cache().LinesRemoved(line, count);
    if (FScan->Scanner.ColourCache().Count() > 0)
        FScan->Scanner.ColourCache().LinesRemoved(line, count);
    FScan->Scanner.NoteLinesRemoved(line, count);
}

void TQxLineStates::ScanTextReplaced()
{
    if (!FScan)
        return;
    FScan->Scanner.InvalidateAllStyles();
    FScan->Scanner.LinesChanged();
}

void TQxLineStates::ScanInvalidateFrom(int line)
{
    if (!FScan)
        return;
    FScan->Scanner.InvalidateStylesFrom(line);
    FScan->Scanner.NoteLinesEdited(line, line + 1);
}

void TQxLineStates::ScanSyntaxChanged()
{
    // Styles set again may have changed in place: the words are indexed anew.
    if (FScan)
        FScan->Scanner.SetSyntax(nullptr, TQxScanSettings());
}

// ---- the states a paint could not reach ---------------------------------------

bool TQxLineStates::PaintStartState(int line, TStyle &state)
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
    if (FStatesPendingLine < 0)
        return true;
    TQxLineScanner &scanner = LineScanner();
    const int target = std::min(FStatesPendingLine, StoreCount(FMemo.CurrentLines()) - 1);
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
    if (FMemo.FBracketsPending) {
        FMemo.FBracketsPending = false;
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
    const int target = std::min(FFullStatesPendingLine, StoreCount(FMemo.CurrentLines()) - 1);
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
