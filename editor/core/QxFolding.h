#pragma once

#include "editor/core/QxPosition.h"
#include "syntax/QxMemoStyles.h"

#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>

namespace qx {

class TQxMemoCore;
class TQxLineScanner;
class IQxScanHooks;
struct TQxFoldData;

// Folding switches and what the fold code keeps between its runs (the
// lines collapsed folds hide: TQxHiddenState).
struct TQxFoldState
{
    bool AllowFolding = false;
    bool FoldingAvailable = false;
    bool SavedAllowFolding = false;
    bool SkipNextFoldWord = false;
    int FoldEventLine = -1;
    // No line at or after this one carries fold data (an upper bound, moved
    // with inserted lines): line shifts need not look behind it.
    int FoldDataEnd = 0;
};

// The fold regions of the control's lines and what builds them: the
// switches, the fold words, and the scans that write each line's fold and
// region fields into its record. The control holds one
// (TQxMemoCore::Folding()); the records and the scanner it writes and reads
// are the control's. Collapsing the regions is TQxHiddenRows'.
class TQxFolding : public TQxFoldState
{
public:
    explicit TQxFolding(TQxMemoCore &memo);
    ~TQxFolding();
    TQxFolding(const TQxFolding &) = delete;
    TQxFolding &operator=(const TQxFolding &) = delete;

    // Folding is in force with AllowFolding, FoldingAvailable and the records.
    bool FoldingInForce() const;
    void SetAllowFolding(bool value);
    void SetFoldingAvailable(bool value);
    bool UpdateFoldingAvailable();
    // AllowFolding or FoldingAvailable written in place: the document's scans
    // build fold data while folding is in force.
    void SwitchesChanged();
    // The scanner whose whole-line scans build the fold data and the bracket
    // strings. The owner of a scanner hands it in and sets its hooks to
    // FoldHooks(); without one the core's own LineScanner() is used.
    void SetFoldScanner(TQxLineScanner *scanner);
    TQxLineScanner &FoldScanner();
    IQxScanHooks &FoldHooks();
    bool FoldWordsMatch(QStringView pattern, QStringView word1, QStringView word2);
    bool IsFoldWord(QStringView word1, QStringView word2) const;
    // The scanner's fold hook: text is the rest of line from a token start.
    bool UpdateFoldNodes(QStringView text, int line, TStyle &state);
    // The hook's IQxScanHooks::FoldChars and FoldReach.
    const std::uint8_t *FoldCharTable();
    void NoteFoldReach(int line);
    bool RangeTouchesFold(int first, int last) const;
    // After an edit of line (its cached state still the old one).
    void UpdateFolding(int line, bool force);
    // Drops the fold data from the first region an edit at line may touch,
    // to be built again by the scan (see QxFolding.cpp); false where the
    // rescan serves better.
    bool DropFoldsFrom(int edit);
    void ResetFolding(int first, int last);
    // Builds the fold data of every line that the scans have not brought up
    // to date yet (painting builds it only as far as it scanned), keeping
    // the collapsed regions that still start where they did, and sets the
    // hidden lines from them. Commands that walk the regions of the whole
    // text call it first.
    void CompleteFoldData();
    void ClearFoldData(int first, int last);
    // word: where the begin word stands (the part of its line before counts).
    int FindAutoIdLine(TQxPos word) const;
    // FindAutoIdLine that also tells the topmost line it looked at; with
    // word's column -1 its line counts whole, depth is the count carried in.
    int AutoIdSearch(TQxPos word, int *top, int depth) const;
    // True when a header search from a line below may reach line.
    bool AutoIdReachesUp(int line) const;
    // Rebuilds the fold data from first (or the start of a region open
    // there) on, through last and the lines edited since the last rebuild,
    // until the scan meets the old states again.
    void RefreshFolds(int first, int last);
    // The parts on lines from..to of the regions state leaves open, whose
    // ends oldEnd(start line, marked region, level, begin line out) tells.
    bool ReapplyOpenRegions(const TStyle &state, int from, int to,
                            const std::function<int(int, bool, int, int *)> &oldEnd);

private:
    TQxMemoCore &FMemo;
    // The fold words, made on first use.
    TQxFoldData &FoldData() const;
    // A fold word stands in code: no comment, literal or (in tag mode) tag
    // is open in front of it.
    bool InFoldCode(const TStyle &state) const;
    // Fold words, the private scanner and its line source (made on first
    // use).
    mutable std::shared_ptr<TQxFoldData> FFold;
};

} // namespace qx
