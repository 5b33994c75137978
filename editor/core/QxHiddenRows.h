#pragma once

namespace qx {

class TQxMemoCore;
class TQxEditView;

// Which lines collapsed folds hide.
struct TQxHiddenState
{
    bool KeepInnerCollapsed = false;
    // Some region was collapsed since the last sync found none.
    bool CollapsedAny = false;
    // Some line may be hidden: set whenever one is hidden, cleared where a
    // walk finds none. While clear, rows and lines map one to one and the
    // row mapping is arithmetic, not a walk over the lines.
    bool MayHideLines = false;
    // Lines of the document no collapsed fold hides, kept in step with the
    // store's changes.
    int VisibleCount = 0;
};

// The rows folding leaves: collapsing and expanding fold regions hides and
// shows the lines inside them (a flag in each line's record), and rows on
// screen map to the lines shown. Without folding a row is a line. The
// view holds one (TQxEditView::HiddenRows()) and keeps its caret and top
// line there; the records it reads and flags are the control's.
class TQxHiddenRows : public TQxHiddenState
{
public:
    TQxHiddenRows(TQxMemoCore &memo, TQxEditView &view) : FMemo(memo), FView(view) {}
    TQxHiddenRows(const TQxHiddenRows &) = delete;
    TQxHiddenRows &operator=(const TQxHiddenRows &) = delete;

    void SetKeepInnerCollapsed(bool value) { KeepInnerCollapsed = value; }
    bool IsLineHidden(int line) const;
    void SetLineHidden(int line, bool hidden);

    bool IsCollapsedRegionStart(int line) const;
    bool IsCollapsedRegion2Start(int line) const;
    void ToggleRegion(int line, bool noRefresh);
    void ToggleRegion2(int line, bool noRefresh);
    void CollapseRegion(int line, bool expand);
    void CollapseRegion2(int line, bool expand);
    void CollapseAll();
    void CollapseInnerRegions();
    void ExpandAll();
    void CollapseRegionAtCaret();
    void CollapseRegion2AtCaret();
    void ExpandRegionAtCaret();
    void ExpandRegion2AtCaret();
    void CollapseChildRegions();
    void CollapseChildRegions2();
    void CollapseNestedRegions(int line);
    void CollapseNestedRegions2(int line);
    // The gutter's fold glyph on line: the region starting there (kind 1
    // first) flips. False when none starts there.
    bool ToggleRegionAtLine(int line);
    // Editing primitives call this before they change line: a collapsed
    // region starting there is expanded first. True when one was.
    bool ExpandCollapsedAt(int line);
    // Records moved (delta lines inserted at from, or -delta removed there):
    // the fold and region line numbers follow, until the fold refresh
    // rebuilds them; a number that named a removed line names from.
    void ShiftFoldLines(int from, int delta);
    // Sets every line's hidden flag from the collapsed region starts (after
    // the fold data of some lines was rebuilt) and keeps the top line and
    // the caret on visible lines.
    void SyncHiddenLines();
    // Opens the collapsed regions that hide any of the lines first..last.
    void RevealLines(int first, int last);

    // Next/PrevVisibleLine step over collapsed regions (past the ends:
    // count and -1).
    int NextVisibleLine(int line) const;
    int PrevVisibleLine(int line) const;
    // Rows count from the top line; lines past the text count one row each.
    int MaxTopLine() const;
    int RowToLine(int row) const;
    int LineToRow(int line) const;
    // The line `target - from` shown lines below (above) from, within the text.
    int LineBelow(int from, int target) const;
    int LineAbove(int from, int target) const;
    int VisibleLinesBetween(int a, int b) const;
    int RowDistance(int from, int to) const;
    int VisibleLineCount() const;

private:
    TQxMemoCore &FMemo;
    TQxEditView &FView;
};

} // namespace qx
