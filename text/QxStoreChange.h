#pragma once

#include "platform/TextCodec.h"

#include <QtGlobal>

namespace qx {

// How a document's file is stored, as its line stores read it. The
// document owns it and changes it on its stores' Format reports.
struct TQxStoredFormat
{
    platform::TTextFormat Format; // read and written by loads and saves
    // Opened with detection and found empty: no encoding is known yet, so
    // the next load detects one and the status bar names none.
    bool EncodingUnknown = false;
};

// One change of a line store (TQxMemoStrings), as it tells its watchers.
// Lines are 0-based.
struct TQxStoreChange
{
    enum class TKind {
        // Removed lines at First went, then Inserted lines came in there.
        Text,
        // The line at First was replaced in place (Removed and Inserted 1):
        // no line moved, so what follows the lines stays where it is.
        Line,
        // The whole text was replaced: First 0, Removed the old count,
        // Inserted the new one.
        Reload,
        // A load or a text set found how the text is stored (Format).
        Format,
    };

    TKind Kind = TKind::Text;
    int First = 0;
    int Removed = 0;
    int Inserted = 0;

    // Line, when only a range of the line changed (an in-line edit): the
    // ColumnRemoved units at Column (0-based UTF-16 units) gave way to
    // ColumnInserted units, and the rest of the line stayed as it was.
    // Column is -1 for every other change, a whole line put included.
    int Column = -1;
    int ColumnRemoved = 0;
    int ColumnInserted = 0;

    // Text: the lines came in behind the last one; no line moved.
    bool Appended = false;
    // Reload: the text of a file, read anew: nothing known of the old text
    // (positions, history) holds for it.
    bool FromFile = false;

    // Format: what was found. A text set finds the line break only; a load
    // reads the encoding too (EncodingRead).
    platform::TTextFormat Format;
    bool EncodingRead = false;

    // Reload, once complete (IQxStoreWatcher::StoreReloaded): the length
    // of the longest line as the text was cut into lines (-1: not measured),
    qint64 Longest = -1;
    // or the lines came in as they were and their widths are unknown;
    bool WidthsUnknown = false;
    // after a load, the tab characters read and the 1-based line of the
    // first (0: none).
    bool TabsCounted = false;
    qint64 Tabs = 0;
    qint64 FirstTabLine = 0;
};

// Who hears of a store's changes: the document's editor and its view, which
// keep their per-line records, caret and rows in step with the lines.
class IQxStoreWatcher
{
public:
    virtual ~IQxStoreWatcher() = default;

    // Before the change: lines about to go (Text with Removed), a line about
    // to be replaced (Line), or a file's text about to replace the lines
    // (Reload with FromFile).
    virtual void StoreChanging(const TQxStoreChange &change) { (void)change; }
    // The lines changed (or the format was found); the store's own change
    // event (OnChange) follows.
    virtual void StoreChanged(const TQxStoreChange &change) = 0;
    // A whole-text replacement is complete, after its change event.
    virtual void StoreReloaded(const TQxStoreChange &change) { (void)change; }
};

} // namespace qx
