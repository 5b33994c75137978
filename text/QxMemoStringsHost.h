#pragma once

#include "platform/TextCodec.h"

namespace qx {

// What a line store (TQxMemoStrings) reads and calls on the editor control it
// is bound to. The control implements this; a store without a host is a plain
// line list with the encoding logic. Lines and columns are 0-based.
//
// Rules the store follows:
// - InsertLine/InsertRaw call HostShiftAttributesDown right after the line is
//   in the store (InsertRawLines the batch form). Add/AddRaw append without
//   a call; the control's line-change rebuild covers appended lines.
// - DeleteRaw/DeleteRawLines ask HostIsLineHidden for the removed lines
//   first, then remove them, then call HostAttributesDeleted.
// - Whole-text replacements (Clear, SetTextStr, SetTextRaw, Assign,
//   AssignLines, a load) call HostLinesReplaced once: every per-line
//   attribute is void then, none is shifted line by line.
// - TQxMemoStrings::Delete moves the caret to the line and calls
//   HostDeleteLineUndoable; the control removes the line itself through
//   DeleteRaw/DeleteRawLines (never Delete, which would recurse), and those
//   report HostAttributesDeleted; the store does no second removal.
// - A load decodes first; only when that succeeds are selection, undo and
//   caret reset and the lines replaced, so a failed load changes nothing.
class IQxMemoStringsHost
{
public:
    virtual ~IQxMemoStringsHost() = default;

    // The document's file format: set by loading, read by saving.
    virtual platform::TTextFormat HostFormat() const = 0;
    virtual void HostSetFormat(const platform::TTextFormat &format) = 0;
    // False while no encoding was chosen or read (an empty file opened with
    // detection): a load then detects instead of forcing the format's.
    virtual bool HostEncodingKnown() const { return true; }
    // The majority break of text set as a whole (SetTextStr).
    virtual void HostSetLineBreak(platform::TLineBreak lineBreak) = 0;

    // Tab handling of added and typed lines.
    virtual bool HostPreserveTabs() const = 0;
    virtual int HostTabSize() const = 0;

    // Caret; the setters clamp and announce as the control's own setters do.
    virtual int HostCaretCol() const = 0;
    virtual int HostCaretLine() const = 0;
    virtual void HostSetCaretCol(int col) = 0;
    virtual void HostSetCaretLine(int line) = 0;

    // The longest-line length (longest line + 100, at least 500) after a split.
    virtual void HostSetMaxLineWidth(int width) = 0;
    // Recompute the longest-line length from the lines (after Assign/AssignLines).
    virtual void HostRecomputeMaxLineWidth() {}

    // Per-line attributes: make room for a line inserted at `line`.
    virtual void HostShiftAttributesDown(int line) = 0;
    // Batch form for `count` lines inserted at `line`.
    virtual void HostShiftAttributesDownBy(int line, int count)
    {
        for (int i = 0; i < count; ++i)
            HostShiftAttributesDown(line);
    }
    // `count` lines at `line` were removed by a raw deletion; drop their attributes.
    virtual void HostAttributesDeleted(int line, int count)
    {
        (void)line;
        (void)count;
    }

    // The lines were replaced as a whole; attributes restart for Count() lines.
    virtual void HostLinesReplaced() {}

    // Visible-count upkeep while folding: is the line hidden inside a
    // collapsed fold, and the row distance from line 0 to the last line.
    virtual bool HostIsLineHidden(int line) const = 0;
    virtual int HostRowDistanceToEnd() const = 0;

    // The control's undoable deletion of one whole line (caret already there).
    virtual void HostDeleteLineUndoable(int line) = 0;

    // Collapse the selection (with notification), clear the undo list.
    virtual void HostClearSelection() = 0;
    virtual void HostClearUndo() = 0;
    // Caret notifications off (true) during a load, on again (false) after.
    virtual void HostSuspendCaretTracking(bool suspend) = 0;

    // A load found count tab characters, the first on the 1-based line
    // firstLine (0 when none).
    virtual void HostTabsLoaded(int count, int firstLine)
    {
        (void)count;
        (void)firstLine;
    }

    // The line-change rebuild after the lines were replaced.
    virtual void HostLinesChanged() = 0;
    // With folding active the fold scan of all lines, else the line-state
    // scan up to the last line.
    virtual void HostRebuild() = 0;
    // Repaint the control.
    virtual void HostRefresh() = 0;

    // Soft wrap, for the pilcrow of display lines: is wrapping on, and is
    // `line` a continuation of the line above it.
    virtual bool HostWordWrap() const { return false; }
    virtual bool HostIsWrapContinuation(int line) const
    {
        (void)line;
        return false;
    }
};

} // namespace qx
