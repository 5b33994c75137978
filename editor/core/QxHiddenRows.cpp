// Collapsing and expanding fold regions, and the row mapping over the lines
// they hide.

#include "editor/core/QxHiddenRows.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"

#include <algorithm>
#include <future>

namespace qx {

namespace {

enum TKind { kFold = 1, kRegion = 2 };

int RegionEndOf(const TAttribute &a, TKind kind)
{
    return kind == kFold ? a.FoldEnd() : a.RegionEnd();
}

bool StartsRegion(const TAttribute &a, int line, TKind kind)
{
    return kind == kFold ? (a.FoldStart() == line && a.FoldEnd() > line)
                         : (a.RegionStart() == line && a.RegionEnd() > line);
}

bool CollapsedFlag(const TAttribute &a, TKind kind)
{
    return kind == kFold ? a.FoldCollapsed : a.RegionCollapsed;
}

void SetCollapsedFlag(TAttribute &a, TKind kind, bool value)
{
    if (kind == kFold)
        a.FoldCollapsed = value;
    else
        a.RegionCollapsed = value;
}

} // namespace

// Sets the region of kind at line collapsed or expanded without any refresh:
// the lines after the start up to its end are hidden or shown and lose their
// own collapsed flags (inner regions open up with the outer one).
static bool SetCollapsed(TQxMemoCore &m, int line, TKind kind, bool collapsed)
{
    auto &lineRecords = m.Document().Records();
    auto &hiddenRows = m.EditView().HiddenRows();
    TAttribute *a = lineRecords.Attribute(line);
    if (!a || !StartsRegion(*a, line, kind))
        return false;
    SetCollapsedFlag(*a, kind, collapsed);
    hiddenRows.CollapsedAny = hiddenRows.CollapsedAny || collapsed;
    const int end = std::min(RegionEndOf(*a, kind), int(lineRecords.Attributes.size()) - 1);
    // How far the collapsed regions that open up here hid lines: one that
    // starts on this region's last line ("} else {") reaches past its end.
    int reach = end;
    for (int k = line + 1; k <= end; ++k) {
        hiddenRows.SetLineHidden(k, collapsed);
        TAttribute &b = lineRecords.Attributes[size_t(k)];
        if (b.FoldCollapsed && b.FoldStart() == k)
            reach = std::max(reach, b.FoldEnd());
        if (b.RegionCollapsed && b.RegionStart() == k)
            reach = std::max(reach, b.RegionEnd());
        b.FoldCollapsed = false;
        b.RegionCollapsed = false;
    }
    // Lines past the end, or a start hidden in another collapsed region:
    // the hidden flags are taken afresh from the collapsed regions.
    if (reach > end || hiddenRows.IsLineHidden(line))
        hiddenRows.SyncHiddenLines();
    return true;
}

// After lines were hidden: the top line and the caret stand on visible lines.
// A selection with an end on a hidden line goes: the commands that act on
// it (Tab indenting the block, say) would put the caret on that end.
static void KeepVisible(TQxMemoCore &m, int regionStart)
{
    auto &hiddenRows = m.EditView().HiddenRows();
    auto visibleAncestor = [&hiddenRows](int line) {
        while (line > 0 && hiddenRows.IsLineHidden(line))
            line = hiddenRows.PrevVisibleLine(line);
        return std::max(line, 0);
    };
    if (hiddenRows.IsLineHidden(m.EditView().Metrics().TopLine))
        m.EditView().Metrics().TopLine = visibleAncestor(m.EditView().Metrics().TopLine);
    const bool selected = m.EditView().HasSelection();
    const bool endHidden = selected &&
                           (hiddenRows.IsLineHidden(m.EditView().Selection().SelStartLine) ||
                            hiddenRows.IsLineHidden(m.EditView().Selection().SelEndLine));
    if (hiddenRows.IsLineHidden(m.EditView().Selection().CaretLine)) {
        const int target = regionStart >= 0 && !hiddenRows.IsLineHidden(regionStart)
                               ? regionStart
                               : visibleAncestor(m.EditView().Selection().CaretLine);
        m.EditView().SetCaretLine(target);
        // An empty selection stands where the caret does: left behind on the
        // hidden line, the next block command or shift move would start there.
        if (!selected)
            m.EditView().ClearSelection(false);
    }
    if (endHidden)
        m.EditView().ClearSelection(true);
}

bool TQxHiddenRows::IsCollapsedRegionStart(int line) const
{
    const TAttribute *a = FMemo.Document().Records().Attribute(line);
    return FMemo.Folding().FoldingInForce() && a && StartsRegion(*a, line, kFold) && a->FoldCollapsed;
}

bool TQxHiddenRows::IsCollapsedRegion2Start(int line) const
{
    const TAttribute *a = FMemo.Document().Records().Attribute(line);
    return FMemo.Folding().FoldingInForce() && a && StartsRegion(*a, line, kRegion) && a->RegionCollapsed;
}

static void CollapseRegionOf(TQxMemoCore &m, int line, bool expand, TKind kind)
{
    if (!m.Folding().FoldingInForce())
        return;
    // (A hidden start is shown first, as ToggleRegionOf does.)
    const TAttribute *a = m.Document().Records().Attribute(line);
    if (!expand && a && StartsRegion(*a, line, kind) && a->Hidden)
        m.EditView().HiddenRows().RevealLines(line, line);
    if (!SetCollapsed(m, line, kind, !expand))
        return;
    m.EditView().ClearSelection(true);
    if (!expand)
        KeepVisible(m, line);
    m.EditView().LayoutScrollBars(true);
}

void TQxHiddenRows::CollapseRegion(int line, bool expand)
{
    CollapseRegionOf(FMemo, line, expand, kFold);
}

void TQxHiddenRows::CollapseRegion2(int line, bool expand)
{
    CollapseRegionOf(FMemo, line, expand, kRegion);
}

static void ToggleRegionOf(TQxMemoCore &m, int line, bool noRefresh, TKind kind)
{
    auto &hiddenRows = m.EditView().HiddenRows();
    if (!m.Folding().FoldingInForce())
        return;
    TAttribute *a = m.Document().Records().Attribute(line);
    if (!a || !StartsRegion(*a, line, kind))
        return;
    const bool collapse = !CollapsedFlag(*a, kind);
    // A start another collapsed region hides is shown first: collapsed
    // there, the region would hide nothing (only a shown start hides).
    if (collapse && hiddenRows.IsLineHidden(line))
        hiddenRows.RevealLines(line, line);
    SetCollapsed(m, line, kind, collapse);
    if (noRefresh)
        return;
    m.EditView().ClearSelection(true);
    if (!collapse && hiddenRows.KeepInnerCollapsed) {
        if (kind == kFold)
            hiddenRows.CollapseNestedRegions(line);
        else
            hiddenRows.CollapseNestedRegions2(line);
    }
    m.EditView().SetCaretLine(line);
    m.EditView().SetCaretCol(0);
    // The empty selection comes along to the head: left where the caret
    // was, inside the region now hidden, a block command would start there.
    m.EditView().ClearSelection(false);
    KeepVisible(m, line);
    m.EditView().LayoutScrollBars(true);
}

void TQxHiddenRows::ToggleRegion(int line, bool noRefresh)
{
    ToggleRegionOf(FMemo, line, noRefresh, kFold);
}

void TQxHiddenRows::ToggleRegion2(int line, bool noRefresh)
{
    ToggleRegionOf(FMemo, line, noRefresh, kRegion);
}

bool TQxHiddenRows::ToggleRegionAtLine(int line)
{
    const TAttribute *a = FMemo.Document().Records().Attribute(line);
    if (!FMemo.Folding().FoldingInForce() || !a)
        return false;
    if (StartsRegion(*a, line, kFold)) {
        ToggleRegion(line, false);
        return true;
    }
    if (StartsRegion(*a, line, kRegion)) {
        ToggleRegion2(line, false);
        return true;
    }
    return false;
}

bool TQxHiddenRows::ExpandCollapsedAt(int line)
{
    if (!FMemo.Folding().FoldingInForce())
        return false;
    bool any = false;
    if (IsCollapsedRegionStart(line))
        any = SetCollapsed(FMemo, line, kFold, false);
    if (IsCollapsedRegion2Start(line))
        any = SetCollapsed(FMemo, line, kRegion, false) || any;
    if (any) {
        FView.LayoutScrollBars(true);
        FMemo.RepaintAll();
    }
    return any;
}

static void CollapseNestedOf(TQxMemoCore &m, int line, TKind kind)
{
    auto &lineRecords = m.Document().Records();
    m.Folding().CompleteFoldData();
    const TAttribute *a = lineRecords.Attribute(line);
    if (!m.Folding().FoldingInForce() || !a || !StartsRegion(*a, line, kind))
        return;
    const int level = kind == kFold ? a->FoldLevel() : a->RegionLevel();
    const int end = std::min(RegionEndOf(*a, kind), int(lineRecords.Attributes.size()) - 1);
    for (int i = line + 1; i < end;) {
        TAttribute &b = lineRecords.Attributes[size_t(i)];
        const int bLevel = kind == kFold ? b.FoldLevel() : b.RegionLevel();
        // (Not where a collapsed region hides the start: see CollapseWalk.)
        if (StartsRegion(b, i, kind) && !CollapsedFlag(b, kind) && bLevel > level && !b.Hidden) {
            SetCollapsed(m, i, kind, true);
            i = RegionEndOf(b, kind) + 1;
        } else {
            ++i;
        }
    }
    KeepVisible(m, line);
    m.LinesChanged(false);
}

void TQxHiddenRows::CollapseNestedRegions(int line)
{
    CollapseNestedOf(FMemo, line, kFold);
}

void TQxHiddenRows::CollapseNestedRegions2(int line)
{
    CollapseNestedOf(FMemo, line, kRegion);
}

static void CollapseChildOf(TQxMemoCore &m, TKind kind)
{
    auto &lineRecords = m.Document().Records();
    const TAttribute *a = lineRecords.Attribute(m.EditView().Selection().CaretLine);
    if (!m.Folding().FoldingInForce() || !a)
        return;
    int s = kind == kFold ? a->FoldStart() : a->RegionStart();
    // Up through the enclosing regions to the outermost one.
    while (s >= 0) {
        const TAttribute &r = lineRecords.Attributes[size_t(s)];
        const int level = kind == kFold ? r.FoldLevel() : r.RegionLevel();
        if (level <= 1 || s == 0)
            break;
        const TAttribute *above = lineRecords.Attribute(s - 1);
        const int up = above ? (kind == kFold ? above->FoldStart() : above->RegionStart()) : -1;
        if (up < 0 || up >= s)
            break;
        s = up;
    }
    if (s >= 0)
        CollapseNestedOf(m, s, kind);
}

void TQxHiddenRows::CollapseChildRegions()
{
    CollapseChildOf(FMemo, kFold);
}

void TQxHiddenRows::CollapseChildRegions2()
{
    CollapseChildOf(FMemo, kRegion);
}

// CollapseAll and CollapseInnerRegions: minLevel 1 and 2.
static void CollapseWalk(TQxMemoCore &m, int minLevel)
{
    auto &lineRecords = m.Document().Records();
    if (!m.Folding().FoldingInForce())
        return;
    m.Folding().CompleteFoldData();
    const int count = std::min(m.EditView().Rows().Count(), int(lineRecords.Attributes.size()));
    for (int i = 0; i < count;) {
        TAttribute &a = lineRecords.Attributes[size_t(i)];
        // A region that starts on a line a collapsed one hides is left as
        // it is: collapsed there, it would hide lines past the end of the
        // one shown ("}{" ends one region and starts the next).
        if (a.Hidden) {
            ++i;
            continue;
        }
        if (StartsRegion(a, i, kFold) && !a.FoldCollapsed && a.FoldLevel() >= minLevel) {
            SetCollapsed(m, i, kFold, true);
            i = a.FoldEnd() + 1;
        } else if (StartsRegion(a, i, kRegion) && !a.RegionCollapsed && a.RegionLevel() >= minLevel) {
            SetCollapsed(m, i, kRegion, true);
            i = a.RegionEnd() + 1;
        } else {
            ++i;
        }
    }
    KeepVisible(m, -1);
    m.LinesChanged(false);
}

void TQxHiddenRows::CollapseAll()
{
    CollapseWalk(FMemo, 1);
}

void TQxHiddenRows::CollapseInnerRegions()
{
    CollapseWalk(FMemo, 2);
}

void TQxHiddenRows::ExpandAll()
{
    auto &lineRecords = FMemo.Document().Records();
    if (!FMemo.Folding().FoldingInForce())
        return;
    const int count = std::min(FView.Rows().Count(), int(lineRecords.Attributes.size()));
    // Nothing collapsed and nothing hidden: nothing to walk.
    if (!CollapsedAny && VisibleCount == FView.Rows().Count())
        return;
    for (int i = 0; i < count;) {
        TAttribute &a = lineRecords.Attributes[size_t(i)];
        if (StartsRegion(a, i, kFold) && a.FoldCollapsed) {
            SetCollapsed(FMemo, i, kFold, false);
            i = a.FoldEnd() + 1;
        } else if (StartsRegion(a, i, kRegion) && a.RegionCollapsed) {
            SetCollapsed(FMemo, i, kRegion, false);
            i = a.RegionEnd() + 1;
        } else {
            ++i;
        }
    }
    FMemo.LinesChanged(false);
}

void TQxHiddenRows::CollapseRegionAtCaret()
{
    auto &lineRecords = FMemo.Document().Records();
    const TAttribute *a = lineRecords.Attribute(FView.Selection().CaretLine);
    if (FMemo.Folding().FoldingInForce() && a && a->FoldStart() >= 0 &&
        !lineRecords.Attributes[size_t(a->FoldStart())].FoldCollapsed)
        ToggleRegion(a->FoldStart(), false);
}

void TQxHiddenRows::ExpandRegionAtCaret()
{
    auto &lineRecords = FMemo.Document().Records();
    const TAttribute *a = lineRecords.Attribute(FView.Selection().CaretLine);
    if (FMemo.Folding().FoldingInForce() && a && a->FoldStart() >= 0 &&
        lineRecords.Attributes[size_t(a->FoldStart())].FoldCollapsed)
        ToggleRegion(a->FoldStart(), false);
}

void TQxHiddenRows::CollapseRegion2AtCaret()
{
    auto &lineRecords = FMemo.Document().Records();
    const TAttribute *a = lineRecords.Attribute(FView.Selection().CaretLine);
    if (FMemo.Folding().FoldingInForce() && a && a->RegionStart() >= 0 &&
        !lineRecords.Attributes[size_t(a->RegionStart())].RegionCollapsed)
        ToggleRegion2(a->RegionStart(), false);
}

void TQxHiddenRows::ExpandRegion2AtCaret()
{
    auto &lineRecords = FMemo.Document().Records();
    const TAttribute *a = lineRecords.Attribute(FView.Selection().CaretLine);
    if (FMemo.Folding().FoldingInForce() && a && a->RegionStart() >= 0 &&
        lineRecords.Attributes[size_t(a->RegionStart())].RegionCollapsed)
        ToggleRegion2(a->RegionStart(), false);
}

void TQxHiddenRows::ShiftFoldLines(int from, int delta)
{
    auto &lineRecords = FMemo.Document().Records();
    if (!FMemo.Folding().FoldingInForce() || delta == 0 || from < 0)
        return;
    const int size = int(lineRecords.Attributes.size());
    auto move = [from, delta, size](int &v) {
        if (v < from)
            return;
        if (delta < 0 && v < from - delta)
            v = from;
        else
            v += delta;
        if (v >= size)
            v = size - 1;
    };
    // Every record is changed alike, whatever its line: straight passes
    // over the storage, shared out between threads in a big document (the
    // pass is bound by memory, which several cores read faster than one).
    auto shift = [&](TAttribute &a) {
        if (a.Folds.ShiftInPlace(from, delta, size))
            return;
        TQxFoldLine f = a.Fold();
        const TQxFoldLine was = f;
        move(f.FoldStart);
        move(f.FoldOpenLine);
        move(f.FoldEnd);
        move(f.RegionStart);
        move(f.RegionEnd);
        if (!(f == was))
            a.SetFold(f);
    };
    // Lines behind the last that may carry fold data have none to move.
    const int end = FMemo.Folding().FoldDataEnd;
    if (delta > 0 && end > from)
        FMemo.Folding().FoldDataEnd = end + delta;
    const std::size_t slotCount = lineRecords.Attributes.SlotsBefore(std::size_t(std::max(end, 0)));
    constexpr std::size_t kShareMin = 1 << 18;
    const std::size_t threads = std::min<std::size_t>(4, std::max<std::size_t>(1, slotCount / kShareMin));
    if (threads == 1) {
        lineRecords.Attributes.ForEachSlotIn(0, slotCount, shift);
        return;
    }
    const std::size_t share = (slotCount + threads - 1) / threads;
    std::vector<std::future<void>> others;
    for (std::size_t t = 1; t < threads; ++t)
        others.push_back(std::async(std::launch::async, [&, t] {
            lineRecords.Attributes.ForEachSlotIn(t * share, std::min((t + 1) * share, slotCount),
                                                 shift);
        }));
    lineRecords.Attributes.ForEachSlotIn(0, std::min(share, slotCount), shift);
    for (std::future<void> &f : others)
        f.get();
}

void TQxHiddenRows::SyncHiddenLines()
{
    auto &lineRecords = FMemo.Document().Records();
    if (!FMemo.Folding().FoldingInForce())
        return;
    const int count = std::min(FView.Rows().Count(), int(lineRecords.Attributes.size()));
    // Nothing collapsed and nothing hidden: nothing to walk.
    if (!CollapsedAny && VisibleCount == FView.Rows().Count())
        return;
    bool collapsed = false;
    // A rebuild of some lines' fold data shows them again, also those that
    // a region starting above still hides while it stays collapsed.
    int hideTo = -1;
    int visible = 0;
    for (int i = 0; i < count; ++i) {
        TAttribute &a = lineRecords.Attributes[size_t(i)];
        a.Hidden = i <= hideTo;
        visible += a.Hidden ? 0 : 1;
        collapsed = collapsed || a.FoldCollapsed || a.RegionCollapsed;
        // Only a shown start hides lines: the rows go from it to the line
        // after its region's end, whatever a region starting on a hidden
        // line says.
        if (a.Hidden)
            continue;
        if (a.FoldCollapsed && a.FoldStart() == i && a.FoldEnd() > i)
            hideTo = std::max(hideTo, a.FoldEnd());
        if (a.RegionCollapsed && a.RegionStart() == i && a.RegionEnd() > i)
            hideTo = std::max(hideTo, a.RegionEnd());
    }
    CollapsedAny = collapsed;
    MayHideLines = visible < count;
    // The count is taken afresh too: line inserts and deletes count the
    // lines they move as shown.
    VisibleCount = visible + std::max(0, FView.Rows().Count() - count);
    // A record that replays may stand on a line it is about to show.
    if (FView.Selection().CaretTracking && !FMemo.UndoList().Replaying())
        KeepVisible(FMemo, -1);
}

void TQxHiddenRows::RevealLines(int first, int last)
{
    if (!FMemo.Folding().FoldingInForce())
        return;
    const int count =
        std::min(FView.Rows().Count(), int(FMemo.Document().Records().Attributes.size()));
    first = std::max(0, first);
    last = std::min(last, count - 1);
    for (int line = first; line <= last; ++line) {
        // Each step opens the region that starts at the nearest shown line
        // above; the count of regions bounds the loop.
        for (int guard = 0; IsLineHidden(line) && guard < count; ++guard) {
            const int start = PrevVisibleLine(line);
            if (start < 0 || !ExpandCollapsedAt(start))
                break;
        }
    }
}

// ---- hidden flags ---------------------------------------------------------------

bool TQxHiddenRows::IsLineHidden(int line) const
{
    const TAttribute *a = FMemo.Document().Records().Attribute(line);
    return a && a->Hidden;
}

void TQxHiddenRows::SetLineHidden(int line, bool hidden)
{
    TAttribute *a = FMemo.Document().Records().Attribute(line);
    if (!a || a->Hidden == hidden)
        return;
    a->Hidden = hidden;
    MayHideLines = MayHideLines || hidden;
    VisibleCount += hidden ? -1 : 1;
}

// ---- row mapping over hidden lines ----------------------------------------------

int TQxHiddenRows::NextVisibleLine(int line) const
{
    auto &lineRecords = FMemo.Document().Records();
    const int count = FView.Rows().Count();
    const int size = int(lineRecords.Attributes.size());
    if (line < 0)
        return 0;
    if (line >= count || line >= size)
        return line + 1;
    const TAttribute &a = lineRecords.Attributes[size_t(line)];
    int next = line + 1;
    if (a.FoldCollapsed && a.FoldStart() == line && a.FoldEnd() > line)
        next = a.FoldEnd() + 1;
    else if (a.RegionCollapsed && a.RegionStart() == line && a.RegionEnd() > line)
        next = a.RegionEnd() + 1;
    // Lines hidden by anything else are stepped over one by one.
    while (next < count && next < size && lineRecords.Attributes[size_t(next)].Hidden)
        ++next;
    return std::min(next, count);
}

int TQxHiddenRows::PrevVisibleLine(int line) const
{
    auto &lineRecords = FMemo.Document().Records();
    const int size = int(lineRecords.Attributes.size());
    int p = std::min(line, size) - 1;
    while (p >= 0 && lineRecords.Attributes[size_t(p)].Hidden) {
        const TAttribute &a = lineRecords.Attributes[size_t(p)];
        // The nearest region start above is where the hiding began. A line
        // that starts a region itself does not tell where the one around it
        // starts: a jump to the start of the other kind could pass the shown
        // line whose region hides it.
        int up = -1;
        if (a.FoldStart() == p || a.RegionStart() == p)
            up = p - 1;
        if (a.FoldStart() >= 0 && a.FoldStart() < p)
            up = std::max(up, a.FoldStart());
        if (a.RegionStart() >= 0 && a.RegionStart() < p)
            up = std::max(up, a.RegionStart());
        p = up >= 0 ? up : p - 1;
    }
    return p;
}

// The visible line that shows line: itself, or the start of the collapsed
// region that hides it.
static int ShownAt(const TQxMemoCore &m, int line)
{
    if (!m.EditView().HiddenRows().IsLineHidden(line))
        return line;
    return std::max(0, m.EditView().HiddenRows().PrevVisibleLine(line));
}

// Visible lines from a up to b (a <= b, both shown).
static int CountVisible(const TQxMemoCore &m, int a, int b)
{
    if (!m.EditView().HiddenRows().MayHideLines)
        return std::max(0, b - a);
    int n = 0;
    for (int line = a; line < b; line = m.EditView().HiddenRows().NextVisibleLine(line))
        ++n;
    return n;
}

int TQxHiddenRows::MaxTopLine() const
{
    const int base = FView.Rows().Count() - FView.VisibleRows() + 1;
    if (!FMemo.Folding().FoldingInForce())
        return base;
    if (base <= 0)
        return 0;
    return LineAbove(FView.Rows().Count(), base);
}

int TQxHiddenRows::RowToLine(int row) const
{
    auto &metrics = FView.Metrics();
    if (!FMemo.Folding().FoldingInForce())
        return row + metrics.TopLine;
    if (!MayHideLines)
        return metrics.TopLine + row;
    const int count = FView.Rows().Count();
    const int last = count - 1;
    int line = metrics.TopLine;
    if (row >= 0) {
        for (int r = 0; r < row; ++r) {
            const int next = NextVisibleLine(line);
            if (next > last)
                return std::max(line, last) + (row - r);
            line = next;
        }
        return line;
    }
    for (int r = 0; r > row; --r) {
        const int prev = PrevVisibleLine(line);
        if (prev < 0)
            return line + (row - r);
        line = prev;
    }
    return line;
}

int TQxHiddenRows::LineBelow(int from, int target) const
{
    const int last = FView.Rows().Count() - 1;
    if (!FMemo.Folding().FoldingInForce())
        return std::max(0, std::min(target, last));
    if (target <= from)
        return std::max(0, std::min(target, last));
    if (!MayHideLines)
        return std::max(0, std::min(std::max(from, 0) + (target - from), last));
    int line = std::max(from, 0);
    for (int k = target - from; k > 0; --k) {
        const int next = NextVisibleLine(line);
        if (next > last)
            break;
        line = next;
    }
    return std::min(line, last);
}

int TQxHiddenRows::LineAbove(int from, int target) const
{
    if (!FMemo.Folding().FoldingInForce())
        return std::max(0, target);
    if (target >= from)
        return target;
    if (!MayHideLines)
        return std::max(target, 0);
    int line = from;
    for (int k = from - target; k > 0; --k) {
        const int prev = PrevVisibleLine(line);
        if (prev < 0)
            break;
        line = prev;
    }
    return std::max(line, 0);
}

int TQxHiddenRows::LineToRow(int line) const
{
    auto &lineRecords = FMemo.Document().Records();
    auto &metrics = FView.Metrics();
    if (!FMemo.Folding().FoldingInForce())
        return std::min(line, int(lineRecords.Attributes.size()) - 1) - metrics.TopLine;
    if (line >= int(lineRecords.Attributes.size()) || line >= FView.Rows().Count())
        return line - metrics.TopLine;
    const int shown = ShownAt(FMemo, line);
    const int top = ShownAt(FMemo, metrics.TopLine);
    if (shown >= top)
        return CountVisible(FMemo, top, shown);
    return -CountVisible(FMemo, shown, top);
}

int TQxHiddenRows::VisibleLinesBetween(int a, int b) const
{
    const int last = FView.Rows().Count() - 1;
    if (!FMemo.Folding().FoldingInForce()) {
        const int lo = std::min(a, b);
        const int hi = std::min(std::max(a, b), last);
        return std::abs(hi - lo);
    }
    const int lo = ShownAt(FMemo, std::clamp(std::min(a, b), 0, std::max(last, 0)));
    const int hi = ShownAt(FMemo, std::clamp(std::max(a, b), 0, std::max(last, 0)));
    return CountVisible(FMemo, lo, hi);
}

int TQxHiddenRows::RowDistance(int from, int to) const
{
    if (!FMemo.Folding().FoldingInForce())
        return to - from;
    const int last = std::max(0, FView.Rows().Count() - 1);
    const int f = ShownAt(FMemo, std::clamp(from, 0, last));
    const int t = ShownAt(FMemo, std::clamp(to, 0, last));
    return t >= f ? CountVisible(FMemo, f, t) : -CountVisible(FMemo, t, f);
}

int TQxHiddenRows::VisibleLineCount() const
{
    if (FMemo.Folding().FoldingAvailable && FMemo.Folding().AllowFolding)
        return VisibleCount;
    return FView.Rows().Count();
}

} // namespace qx
