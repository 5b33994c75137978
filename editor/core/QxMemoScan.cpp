// The control core's line-state scanner: its line source over the current
// store, its hooks into the fold and bracket code, and the cache following
// the document store's changes.
#include "syntax/QxLineTokens.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "syntax/QxScanner.h"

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
    bool WrapJoin(int line) const override { return Memo->IsWrapJoin(line); }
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
    state.Styles = Memo->Syntax().Styles.get();
    state.Settings.TagMode = Memo->Syntax().TagMode;
    state.Settings.CaseSensitive = Memo->Syntax().CaseSensitive;
    state.Settings.TagsCaseSensitive = Memo->Syntax().TagsCaseSensitive;
    state.Settings.UrlAware = Memo->Syntax().UrlAware;
    state.Settings.Folding = Memo->Folding().FoldingInForce();
    state.StatesDirty = Memo->Syntax().StatesDirty;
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

TQxMemoScanData &TQxMemoCore::ScanData()
{
    if (!FScan) {
        FScan = std::make_shared<TQxMemoScanData>(this);
        // The fold code scans with this scanner too: one cache for both.
        FFolding.SetFoldScanner(&FScan->Scanner);
    }
    return *FScan;
}

TQxLineScanner &TQxMemoCore::LineScanner()
{
    TQxLineScanner &scanner = ScanData().Scanner;
    scanner.Follow();
    return scanner;
}

TStyle TQxMemoCore::LineStartState(int line)
{
    TStyle state;
    if (line > 0)
        LineScanner().GetLineStyle(line - 1, state);
    return state;
}

void TQxMemoCore::LineTokens(int line, std::vector<TQxToken> &tokens, QString *display, TStyle *endState)
{
    tokens.clear();
    QString text;
    const TQxMemoStrings *store = CurrentLines();
    TStyle state;
    if (line >= 0 && line < StoreCount(store)) {
        store->GetDisplayLine(line, ShowTabs, text, ShowLineBreak);
        state = LineStartState(line);
        TQxColourSettings colours;
        colours.FontColor = FontColor;
        colours.FontStyle = FontStyle;
        colours.BkColor = BkColor;
        colours.UrlStyle = UrlStyle;
        TQxTokenOptions options;
        options.ShowTabs = ShowTabs;
        options.ShowLineBreak = ShowLineBreak;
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

void TQxMemoCore::ScanLineEdited(const TQxMemoStrings *store, int line)
{
    if (!FScan)
        return;  // nothing cached yet
    if (store != Lines())
        return;  // the export buffer
    // Typing: the line is scanned again, the entries behind it come back
    // without a scan when its end state is the same as before.
    for (TQxLineStateCache *cache : {&FScan->Scanner.Cache(), &FScan->Scanner.ColourCache()})
        if (line >= 0 && line < cache->Count())
            cache->LinesEdited(line, line);
    FScan->Scanner.NoteLinesEdited(line, line);
}

void TQxMemoCore::ScanLinesInserted(int line, int count, int recordsFrom)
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

void TQxMemoCore::ScanLinesRemoved(int line, int count)
{
    if (!FScan)
        return;
    FScan->Scanner.Cache().LinesRemoved(line, count);
    if (FScan->Scanner.ColourCache().Count() > 0)
        FScan->Scanner.ColourCache().LinesRemoved(line, count);
    FScan->Scanner.NoteLinesRemoved(line, count);
}

void TQxMemoCore::ScanTextReplaced()
{
    if (!FScan)
        return;
    FScan->Scanner.InvalidateAllStyles();
    FScan->Scanner.LinesChanged();
}

void TQxMemoCore::ScanInvalidateFrom(int line)
{
    if (!FScan)
        return;
    FScan->Scanner.InvalidateStylesFrom(line);
    FScan->Scanner.NoteLinesEdited(line, line + 1);
}

void TQxMemoCore::ScanSyntaxChanged()
{
    // Styles set again may have changed in place: the words are indexed anew.
    if (FScan)
        FScan->Scanner.SetSyntax(nullptr, TQxScanSettings());
}

} // namespace qx
