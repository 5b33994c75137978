#pragma once

#include "syntax/QxLineState.h"
#include "syntax/QxMemoStyles.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace qx {

// The control's switches that change how a text is scanned and coloured.
struct TQxScanSettings
{
    bool TagMode = false;
    bool CaseSensitive = false;      // keywords
    bool TagsCaseSensitive = false;  // tag names and the no-tags lists
    bool UrlAware = false;
    bool Folding = false;            // FoldingAvailable and AllowFolding

    bool operator==(const TQxScanSettings &) const = default;
};

// What a line source that follows a control reports before each scan.
struct TQxFollowState
{
    const TQxCustomMemoStyles *Styles = nullptr;
    TQxScanSettings Settings;
    bool StatesDirty = false; // the control's flag: scan and store every line asked for
};

// Lines as the scanner sees them: the control's current line store, or a
// plain list in tools and tests.
class IQxLineSource
{
public:
    virtual ~IQxLineSource() = default;
    virtual int LineCount() const = 0;
    virtual QString LineText(int line) const = 0;
    // The text of line where the source holds it as a string that lives
    // until the next change (the scanner then reads it without a copy);
    // nullptr otherwise.
    virtual const QString *LineRef(int /*line*/) const { return nullptr; }
    // The line's text for one scan, without a copy where the source can
    // help it: a held string, else the source's text, which may widen into
    // `buffer`. Valid until the source changes or buffer is used again.
    virtual QStringView LineView(int line, QString &buffer) const
    {
        if (const QString *ref = LineRef(line))
            return *ref;
        buffer = LineText(line);
        return buffer;
    }
    // A source that follows a control fills state with the control's current
    // styles and switches and returns true; the scanner compares them before
    // every scan it is asked for and starts over when they changed. The
    // source may bring the cache up to date with its store meanwhile.
    virtual bool Follow(TQxFollowState & /*state*/) const { return false; }
    // The styles Follow reported, shared (asked only when they changed).
    virtual std::shared_ptr<const TQxCustomMemoStyles> FollowedStyles() const { return nullptr; }
};

class TQxStringListSource : public IQxLineSource
{
public:
    explicit TQxStringListSource(const QStringList *lines = nullptr) : Lines(lines) {}
    int LineCount() const override { return Lines ? int(Lines->size()) : 0; }
    QString LineText(int line) const override { return Lines->at(line); }
    const QString *LineRef(int line) const override { return &Lines->at(line); }
    const QStringList *Lines;
};

// The control's fold and bracket code, driven by whole-line scans.
class IQxScanHooks
{
public:
    virtual ~IQxScanHooks() = default;
    // A whole-line scan of line starts: reset its fold fields and bracket strings.
    virtual void BeginLineScan(int /*line*/) {}
    // True ends the scan of the line.
    virtual bool UpdateFoldNodes(QStringView /*rest*/, int /*line*/, TStyle & /*state*/) { return false; }
    // Off: UpdateFoldNodes still follows the regions in the state but
    // writes no fold data (a scan of one line that only looks).
    virtual void FoldWrites(bool /*on*/) {}
    virtual void CollectBrackets(QChar /*c*/, int /*line*/) {}
    // The characters CollectBrackets wants, as 256 flags over Latin-1: the
    // scanner may leave the call out for any other one. nullptr: all.
    virtual const std::uint8_t *BracketChars() const { return nullptr; }
    // The characters at which UpdateFoldNodes may act, as 256 flags over
    // Latin-1 (any character beyond may): handed a rest whose first
    // character above U+0020 is none of them, it would do nothing but what
    // FoldReach does, so the scanner may call that instead. nullptr: every
    // call counts (it may change after a call of UpdateFoldNodes).
    virtual const std::uint8_t *FoldChars() { return nullptr; }
    virtual void FoldReach(int /*line*/) {}
};

// Told the running state of a line scan at its token starts: the columns
// from..to - 1 are in front of the same state that a scan of the line up to
// each of them would leave. Only the open-construct fields of the state are
// current (comments, literals, tags, script, block).
class IQxTokenObserver
{
public:
    virtual ~IQxTokenObserver() = default;
    virtual void StateAt(qsizetype from, qsizetype to, const TStyle &state) = 0;
};

// Word lookup prepared once per model and case switch: UTF-16 words hashed
// with an optional simple case fold, so a lookup never allocates.
class TQxWordIndex
{
public:
    void Clear();
    // Adds word with value; the first value added for a word wins.
    void Add(const QString &word, int value);
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    // The value of word, -1 when absent.
    int Find(QStringView word) const;
    bool IsEmpty() const { return FCount == 0; }
    // The unit a lookup without case compares in place of c.
    static char16_t FoldUnit(char16_t c);

private:
    struct TEntry
    {
        QString Word;
        int Value = -1;
        std::uint32_t Hash = 0;
    };
    std::uint32_t HashOf(QStringView word) const;
    bool Equal(QStringView a, QStringView b) const;
    void Grow();

    bool FCaseSensitive = true;
    int FCount = 0;
    std::vector<TEntry> FSlots;
};

// Everything of a style model the scanner and the tokeniser look up per
// character, prepared once.
class TQxSyntaxIndex
{
public:
    TQxSyntaxIndex() = default;
    TQxSyntaxIndex(std::shared_ptr<const TQxCustomMemoStyles> styles, const TQxScanSettings &settings);

    // A model with a name is set: scanning and colouring are on.
    bool Active() const { return FActive; }
    const TQxCustomMemoStyles *Styles() const { return FStyles.get(); }
    const TQxScanSettings &Settings() const { return FSettings; }

    // Both comment pairs usable: pair A complete, pair B complete or empty.
    bool BlockCommentsOn() const { return FBlockComments; }
    bool PairBOn() const { return FPairB; }

    int KeywordGroup(QStringView word) const { return FKeywords.Find(word); }
    int TagGroup(QStringView name) const { return FTags.Find(name); }
    bool IsNoTagsStart(QStringView name) const { return FNoTagsStart.Find(name) >= 0; }
    bool IsNoTagsEnd(QStringView name) const { return FNoTagsEnd.Find(name) >= 0; }
    bool IsSymbol(QChar c) const
    {
        const char16_t u = c.unicode();
        return u < 256 ? FSymbolLatin[u] != 0 : FSymbolsOther.contains(c);
    }
    // A character that may begin a word cut (comment opener, block start or
    // end, symbol, delimiter, escape); quick pre-test of the word rule.
    bool MayCutWord(QChar c) const
    {
        const char16_t u = c.unicode();
        return u < 256 ? FCutLatin[u] != 0 : FCutOther;
    }
    // A character that may begin a comment (block or line), a block or a
    // literal outside tag mode; any other one is stepped over plainly by the
    // line scanner while nothing is open.
    bool MayOpen(char16_t c) const { return c >= 256 || FOpenLatin[c] & 1; }
    // A character that may begin a block's opener.
    bool MayOpenBlock(char16_t c) const { return c >= 256 || FOpenLatin[c] & 2; }
    // A character that may begin a block's end.
    bool MayCloseBlock(char16_t c) const { return c >= 256 || FOpenLatin[c] & 4; }

private:
    std::shared_ptr<const TQxCustomMemoStyles> FStyles;
    TQxScanSettings FSettings;
    bool FActive = false;
    bool FBlockComments = false;
    bool FPairB = false;
    TQxWordIndex FKeywords;
    TQxWordIndex FTags;
    TQxWordIndex FNoTagsStart;
    TQxWordIndex FNoTagsEnd;
    std::uint8_t FSymbolLatin[256] = {};  // looked up per character
    QString FSymbolsOther;                // symbols beyond Latin-1
    std::uint8_t FCutLatin[256] = {};
    std::uint8_t FOpenLatin[256] = {};  // bit 1: any opener, bit 2: a block's, bit 4: a block's end
    bool FCutOther = false;
};

// The "<" of the first tag in text at or after from whose name ends a
// script region (NoTagsEnd, such as "/script"); -1 when there is none.
qsizetype FindScriptEndTag(const TQxSyntaxIndex &ix, QStringView text, qsizetype from);

// Case-folded prefix test of the scanner and the painter ("http://").
bool StartsWithLower(QStringView text, QLatin1StringView lowerPrefix);

// The line-state scanner: the lexer state at every line boundary, computed
// lazily and cached.
class TQxLineScanner
{
public:
    TQxLineScanner() = default;

    void SetSyntax(std::shared_ptr<const TQxCustomMemoStyles> styles, const TQxScanSettings &settings);
    const TQxSyntaxIndex &Index() const { return FIndex; }
    void SetSource(const IQxLineSource *source) { FSource = source; }
    const IQxLineSource *Source() const { return FSource; }
    void SetHooks(IQxScanHooks *hooks) { FHooks = hooks; }

    TQxLineStateCache &Cache() { return FCache; }
    const TQxLineStateCache &Cache() const { return FCache; }

    // Advances state over line (start 1-based, count characters; start 0 and
    // count -1 is the whole line with its hooks; count 0 changes nothing).
    void ScanLineState(int line, int start, TStyle &state, int count);
    // One scan of line from state (no hooks, nothing closed at the end)
    // that tells observer the state in front of every token start.
    void ScanLineObserved(int line, TStyle &state, IQxTokenObserver &observer);
    // Advances state over text, a piece of a line (a row of it), without
    // the source or the hooks: endsLine, the piece is the last of its line
    // and the line's end closes what ends with it (a line comment, a
    // string or block open on the line); otherwise the line goes on behind
    // it and everything open stays open.
    void ScanPiece(QStringView text, TStyle &state, bool endsLine);
    // Takes over the followed control's syntax and store (see
    // IQxLineSource::Follow); the entry points do it themselves.
    void Follow();
    // The state after line (-1: the reset state); scans and stores what it needs.
    void GetLineStyle(int line, TStyle &state);
    bool GetCachedStyle(int line, TStyle &state) const { return FCache.GetCachedStyle(line, state); }
    void StoreStyle(int line, const TStyle &state);
    void InvalidateAllStyles()
    {
        ++FStatesGeneration;
        FCache.InvalidateAllStyles();
        FColour.InvalidateAllStyles();
        FoldStatesTrusted = false;
    }
    void InvalidateStylesFrom(int line)
    {
        FCache.InvalidateStylesFrom(line);
        FColour.InvalidateStylesFrom(line);
    }

    // With the fold hook on, the full states build the fold data as they
    // go, which costs several times the scan itself. Lines the full states
    // do not reach yet are coloured from states of their own, scanned
    // without the fold hook (brackets are still collected), so a paint far
    // down a big file needs no fold scan on the way; the full states follow
    // in slices. Without the fold hook both are the full states.
    bool ColourStatesApart() const;
    // The state after line for colouring: the full state where it is known,
    // else from the colour-only states.
    void GetColourStyle(int line, TStyle &state);
    // The same from the colour-only states even near the full ones (a walk
    // in steps towards a far line).
    void GetColourOnlyStyle(int line, TStyle &state);
    // The nearest line at or before line whose colour state is known, -1 none.
    int ColourKnownAtOrBefore(int line) const;
    // The state after a painted line, from the state it started with (after
    // line - 1): scanned, and stored when store is set, as a full state
    // where the line above has one, else as a colour-only state.
    void PaintedLineEnd(int line, TStyle &state, bool store);
    TQxLineStateCache &ColourCache() { return FColour; }
    // The full states are extended by a paint or an edit at most this many
    // lines; farther, the colour-only states serve meanwhile.
    static constexpr int kFullStatesReach = 20000;
    // With colour states apart, line is more than kFullStatesReach lines
    // past the last known full state.
    bool FullStatesFar(int line) const;
    // The line store changed its count: the cache follows.
    void LinesChanged();

    // The edit decision of RepaintLine: scans line from the state after the
    // line above, hands back that start state for painting, and returns true
    // when the change reaches the following lines (the cache is then
    // invalidated from the line before, and the whole view must be repainted).
    bool EditReachesFollowingLines(int line, TStyle &paintStart);

    // The painter scans every painted line and stores it while set.
    bool StatesDirty = false;

    // Lines walked by ScanLineState since the last reset (benchmarks, tests).
    std::int64_t ScannedLines = 0;
    // Pieces scanned by ScanPiece since the last reset (tests).
    std::int64_t ScannedPieces = 0;
    // Counts the times every state was dropped (a new syntax or switches, a
    // whole new text): states kept elsewhere from these are stale once it
    // moves.
    std::uint64_t StatesGeneration() const { return FStatesGeneration; }

    // Text changes since the fold data was last brought up to date, in
    // today's line numbers. First..Last covers every changed line; the
    // cache entries from Last on (Last itself for an in-place edit) belong
    // to the same text lines as before the changes.
    struct TPendingEdits
    {
        int First = -1;
        int Last = -1;
        bool Structural = false;  // lines were inserted or removed
        // One insertion (Shift > 0) or removal (Shift < 0) at ShiftFrom;
        // ShiftKnown false after more than one.
        int ShiftFrom = -1;
        int Shift = 0;
        bool ShiftKnown = true;
        bool Any() const { return First >= 0; }
        // Today's number of a line number held in a state from before the
        // edits; -2 for a removed line, -3 when unknown.
        int Map(int line) const
        {
            if (!ShiftKnown)
                return -3;
            if (line < 0 || ShiftFrom < 0 || line < ShiftFrom)
                return line;
            if (Shift < 0 && line < ShiftFrom - Shift)
                return -2;
            return line + Shift;
        }
    };
    void NoteLinesEdited(int first, int last);
    void NoteLinesInserted(int line, int count);
    void NoteLinesRemoved(int line, int count);
    const TPendingEdits &PendingEdits() const { return FPending; }
    TPendingEdits TakePendingEdits();

    // Every cache entry, valid or not, holds the state its line had when it
    // was last scanned with the text above unchanged since: the fold refresh
    // may then stop where a new state meets the old one. Cleared whenever
    // the entries stop meaning that (new syntax or switches, a whole new
    // text); set again by a fold scan of the whole text.
    bool FoldStatesTrusted = false;

private:
    void ScanLine(int line, int start, TStyle &state, int count, IQxTokenObserver *observer = nullptr);

    TQxSyntaxIndex FIndex;
    const IQxLineSource *FSource = nullptr;
    IQxScanHooks *FHooks = nullptr;
    TQxLineStateCache FCache;
    TQxLineStateCache FColour;  // colour-only states (see ColourStatesApart)
    bool FNoFold = false;       // scans leave the fold hook out
    std::uint64_t FStatesGeneration = 0;
    TPendingEdits FPending;
    // The line being scanned when the source widens it; a scan started from
    // a hook inside another takes a buffer of its own.
    QString FLineBuffer;
    int FScanDepth = 0;
    // All full states known with no edit waiting for the fold data: the
    // scans that built them built the fold data of the whole text.
    void NoteWholeScan();
    void FitColour(int lineCount);
    void NoteShift(int line, int delta);
};

// The number of blanks (U+0020) at the start of text.
int LeadingBlankCount(QStringView text);

} // namespace qx
