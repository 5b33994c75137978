// The fold regions of the control's lines: the scanner hooks that write them
// during a scan, and the refreshes that rebuild them after an edit.

#include "editor/core/QxFolding.h"
#include "editor/core/QxMemoFold.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxMemo_p.h"
#include "editor/core/QxRowMap.h"
#include "text/QxLineStore.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <tuple>
#include <type_traits>

namespace qx {

using namespace memo_p;

namespace {

// A header search climbs at most this far over blank or unbalanced lines:
// an edit then rescans the lines whose search may reach it, and a search
// with no bound would let an edit far above change a region unseen.
constexpr int kHeaderWindow = 64;

inline bool IsLow(QChar c) { return c.unicode() < 33; }

QStringView TrimLow(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsLow(s[b]))
        ++b;
    while (e > b && IsLow(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

bool SameWord(QStringView a, QStringView b, bool exact)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    if (exact)
        return a == b;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (LowerUnit(a[i].unicode()) != LowerUnit(b[i].unicode()))
            return false;
    return true;
}

// A word of step 6: one symbol character other than "<", or the run up to a
// blank or a fold separator, trimmed. end receives where the run stopped.
QStringView TakeWord(const TQxFoldData &d, QStringView t, qsizetype from, qsizetype &end)
{
    if (from >= t.size()) {
        end = t.size();
        return QStringView();
    }
    const QChar c = t[from];
    if (c != QLatin1Char('<') && d.Symbols.Has(c)) {
        end = from + 1;
        return t.mid(from, 1);
    }
    qsizetype e = from;
    while (e < t.size() && !IsLow(t[e]) && !d.Separators.Has(t[e]))
        ++e;
    end = e;
    return TrimLow(t.mid(from, e - from));
}

// Whether word is a fold word by itself, or the first of a two-word one
// (IsFoldWord is false for any word this is false for).
bool MayStartFoldWord(const TQxFoldData &d, QStringView word)
{
    const TQxCustomMemoStyles *s = d.WordsFor;
    if (s && s->FoldAllTags && word.size() >= 2 && word[0] == QLatin1Char('<'))
        return true;
    return d.Words.Find(word) >= 0 || d.PairFirst.Find(word) >= 0;
}

// The tag name after "<" or "</" at from: up to a blank or a separator.
QStringView TagName(const TQxCustomMemoStyles &s, QStringView t, qsizetype from)
{
    qsizetype e = from;
    while (e < t.size() && !IsLow(t[e]) && !s.FoldSeparators.contains(t[e]))
        ++e;
    return t.mid(from, e - from);
}

} // namespace

// ---- TQxFoldData -------------------------------------------------------------

TQxFoldData::TQxFoldData(TQxMemoCore *memo) : Memo(memo) {}

void TQxFoldData::BeginLineScan(int line)
{
    // The once-per-line guards start afresh with every whole-line scan, so
    // a line scanned again (after an edit, or by the painter) is handled
    // again rather than skipped.
    Memo->Folding().FoldEventLine = -1;
    Memo->Folding().SkipNextFoldWord = false;
    SelfCloseLine = -1;
    WordLine = -1;
    Memo->Document().Records().ClearLineBrackets(line);
}

bool TQxFoldData::UpdateFoldNodes(QStringView rest, int line, TStyle &state)
{
    return Memo->Folding().UpdateFoldNodes(rest, line, state);
}

void TQxFoldData::CollectBrackets(QChar c, int line)
{
    Memo->CollectBrackets(c, line);
}

const std::uint8_t *TQxFoldData::BracketChars() const
{
    static const auto table = [] {
        std::array<std::uint8_t, 256> t{};
        for (char c : {'(', ')', '{', '}', '[', ']'})
            t[std::size_t(c)] = 1;
        return t;
    }();
    return table.data();
}

void TQxFoldData::TCharSet::Set(const QString &chars)
{
    // Asked once per fold word: the styles' own string, still shared with
    // the copy kept, is the same text without comparing it.
    if ((chars.constData() == Source.constData() && chars.size() == Source.size()) || chars == Source)
        return;
    Source = chars;
    Latin.fill(0);
    Other = false;
    for (QChar c : chars) {
        if (c.unicode() < 256)
            Latin[c.unicode()] = 1;
        else
            Other = true;
    }
}

void TQxFoldData::PrepareWordsAnew(const TQxCustomMemoStyles *styles)
{
    if (styles) {
        // Compared every time: the styles may change in place.
        Separators.Set(styles->FoldSeparators);
        Symbols.Set(styles->Symbols);
    }
    // A model at the address of a freed one must not inherit its words: the
    // count is compared too.
    if (styles == WordsFor && styles && WordsCase == styles->FoldCase
        && WordsCount == styles->FoldWords.Count())
        return;
    FirstChars.fill(1);  // until prepared for the new words
    FirstReady = false;
    WordsFor = styles;
    WordsCount = styles ? styles->FoldWords.Count() : -1;
    Words.Clear();
    PairFirst.Clear();
    OneSymbol.fill(0);
    if (!styles)
        return;
    WordsCase = styles->FoldCase;
    Words.SetCaseSensitive(WordsCase);
    PairFirst.SetCaseSensitive(WordsCase);
    for (int i = 0; i < styles->FoldWords.Count(); ++i) {
        const QString w = styles->FoldWords.Get(i);
        if (w.isEmpty())
            continue;
        Words.Add(w, i);
        if (w.size() == 1 && w[0].unicode() < 128 && !w[0].isLetterOrNumber())
            OneSymbol[w[0].unicode()] = 1;
        const qsizetype blank = w.indexOf(QLatin1Char(' '));
        if (blank > 0)
            PairFirst.Add(w.left(blank), i);
    }
}

void TQxFoldData::PrepareFirstCharsAnew(const TQxCustomMemoStyles *styles)
{
    FirstReady = true;
    FirstAllTags = styles->FoldAllTags;
    FirstRegion = styles->RegionCommentStart;
    FirstChars.fill(0);
    for (int c = 128; c < 256; ++c)
        FirstChars[std::size_t(c)] = 1;
    auto mark = [this](char16_t c) {
        if (c < 256)
            FirstChars[c] = 1;
    };
    for (int i = 0; i < styles->FoldWords.Count(); ++i) {
        const QString w = styles->FoldWords.Get(i);
        if (w.isEmpty())
            continue;
        const char16_t first = w.at(0).unicode();
        mark(first);
        if (!WordsCase) {
            // Without case a word is found from any unit that folds as its
            // first one does: within ASCII the two letter cases.
            const char16_t folded = TQxWordIndex::FoldUnit(first);
            mark(folded);
            if (folded >= 'A' && folded <= 'Z')
                mark(char16_t(folded + 32));
        }
    }
    if (FirstAllTags)
        mark(u'<');
    if (!FirstRegion.isEmpty())
        mark(FirstRegion.at(0).unicode());
}

const std::uint8_t *TQxFoldData::FoldChars()
{
    return Memo->Folding().FoldCharTable();
}

void TQxFoldData::FoldReach(int line)
{
    Memo->Folding().NoteFoldReach(line);
}

// ---- the control's fold operations ---------------------------------------------

TQxFolding::TQxFolding(TQxMemoCore &memo) : FMemo(memo) {}

TQxFolding::~TQxFolding() = default;

TQxFoldData &TQxFolding::FoldData() const
{
    if (!FFold)
        FFold = std::make_shared<TQxFoldData>(&FMemo);
    return *FFold;
}

void TQxFolding::SetFoldScanner(TQxLineScanner *scanner)
{
    FoldData().External = scanner;
}

TQxLineScanner &TQxFolding::FoldScanner()
{
    // A scanner handed in serves while it scans with this control's model and
    // folding switch (its owner may bring it up to date only when it
    // paints); otherwise the core's own scanner, which follows the control
    // itself.
    TQxFoldData &d = FoldData();
    if (d.External && d.External->Index().Styles() == FMemo.Document().Syntax().Styles.get() &&
        d.External->Index().Settings().Folding == FoldingInForce() &&
        d.External->Index().Settings().TagMode == FMemo.Document().Syntax().TagMode)
        return *d.External;
    return FMemo.States().LineScanner();
}

IQxScanHooks &TQxFolding::FoldHooks()
{
    return FoldData();
}

bool TQxFolding::FoldingInForce() const
{
    return AllowFolding && FoldingAvailable && !FMemo.Document().Records().Attributes.empty();
}

static bool StylesFold(const TQxCustomMemoStyles *s)
{
    return s && (!s->Nodes.empty() || s->FoldAllTags);
}

void TQxFolding::SetFoldingAvailable(bool value)
{
    FoldingAvailable = value && StylesFold(FMemo.Document().Syntax().Styles.get());
    SwitchesChanged();
}

bool TQxFolding::UpdateFoldingAvailable()
{
    FoldingAvailable = AllowFolding && StylesFold(FMemo.Document().Syntax().Styles.get());
    SwitchesChanged();
    return FoldingAvailable;
}

void TQxFolding::SwitchesChanged()
{
    FMemo.Document().Syntax().Folding = FoldingInForce();
}

void TQxFolding::SetAllowFolding(bool value)
{
    auto &lineRecords = FMemo.Document().Records();
    auto &hiddenRows = FMemo.EditView().HiddenRows();
    const bool was = FoldingInForce();
    AllowFolding = value;
    UpdateFoldingAvailable();
    if (was && !FoldingInForce()) {
        // Folding goes away: every line shows again, the fold data is dropped.
        for (int i = 0; i < int(lineRecords.Attributes.size()); ++i) {
            TAttribute &a = lineRecords.Attributes[size_t(i)];
            if (a.Hidden)
                hiddenRows.SetLineHidden(i, false);
            a.ClearFold();
        }
        hiddenRows.MayHideLines = false;
        FoldDataEnd = 0;
        if (FMemo.Lines())
            hiddenRows.VisibleCount = StoreCount(FMemo.Lines());
        FMemo.EditView().LayoutScrollBars(true);
    } else if (!was && FoldingInForce() && StoreCount(FMemo.CurrentLines()) > 0) {
        ResetFolding(0, StoreCount(FMemo.CurrentLines()) - 1);
    }
}

bool TQxFolding::FoldWordsMatch(QStringView pattern, QStringView word1, QStringView word2)
{
    if (pattern.isEmpty() || word1.isEmpty() || !FMemo.Document().Syntax().Styles)
        return false;
    const bool exact = FMemo.Document().Syntax().Styles->FoldCase;
    // Most words of a fold rule are one character (braces), asked for every
    // rule at every fold word: no search for a blank.
    if (pattern.size() == 1 && pattern[0] != QLatin1Char(' ')) {
        const char16_t p = pattern[0].unicode();
        return word1.size() == 1 && (exact ? p == word1[0].unicode() : LowerUnit(p) == LowerUnit(word1[0].unicode()));
    }
    const qsizetype blank = pattern.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return SameWord(pattern, word1, exact);
    if (word2.isEmpty())
        return false;
    if (SameWord(TrimLow(pattern.left(blank)), word1, exact)
        && SameWord(TrimLow(pattern.mid(blank + 1)), word2, exact)) {
        SkipNextFoldWord = true;
        return true;
    }
    return false;
}

bool TQxFolding::IsFoldWord(QStringView word1, QStringView word2) const
{
    auto &syntax = FMemo.Document().Syntax();
    if (!syntax.Styles)
        return false;
    if (syntax.Styles->FoldAllTags && word1.size() >= 2 && word1[0] == QLatin1Char('<'))
        return true;
    TQxFoldData &d = FoldData();
    d.PrepareWords(syntax.Styles.get());
    if (d.Words.Find(word1) >= 0)
        return true;
    if (!word1.isEmpty() && !word2.isEmpty() && d.PairFirst.Find(word1) >= 0) {
        QString both;
        both.reserve(word1.size() + 1 + word2.size());
        both.append(word1).append(QLatin1Char(' ')).append(word2);
        return d.Words.Find(both) >= 0;
    }
    return false;
}

bool TQxFolding::RangeTouchesFold(int first, int last) const
{
    auto &lineRecords = FMemo.Document().Records();
    if (!FoldingInForce() || first > last || first < 0)
        return false;
    last = std::min(last, int(lineRecords.Attributes.size()) - 1);
    for (int i = first; i <= last; ++i) {
        const TAttribute &a = lineRecords.Attributes[size_t(i)];
        // The open and end lines carry marks rather than their own number.
        if (a.FoldStart() == i || a.FoldOpenLine() == i || a.FoldEnd() == i || a.RegionStart() == i
            || a.RegionEnd() == i || a.FoldOpenMark || a.FoldEndMark || a.RegionStartMark
            || a.RegionEndMark)
            return true;
    }
    return false;
}

namespace {

// Where the writer of the region starting at `start` goes on from `from`
// (a line below the start, `to` the last one it writes): it jumps over the
// inner regions it meets, so a line past `from` may lie in one that started
// above. Such a line says so by its start unless a region with the same
// start line closed on it since; then the walk from the start tells.
int ResumeAt(const TQxGapVector<TAttribute> &A, int start, int from, int to)
{
    if (from <= start + 1)
        return start + 1;
    to = std::min(to, int(A.size()) - 1);
    bool sameStart = false;
    for (int i = from; i <= to && !sameStart; ++i)
        sameStart = A[size_t(i)].FoldStart() == start;
    if (!sameStart)
        return from;
    int i = start + 1;
    while (i < from) {
        const TAttribute &a = A[size_t(i)];
        i = a.FoldStart() > start && a.FoldStart() == i && a.FoldEnd() > i ? a.FoldEnd() + 1 : i + 1;
    }
    return i;
}

// The regions of a node stack: writers of the per-line fields.
struct TFoldWriter
{
    TQxGapVector<TAttribute> &A;
    TQxFoldData &D;

    bool In(int line) const { return line >= 0 && line < int(A.size()); }

    // Line i holds the begin word's mark of a region that starts above
    // first (a header search) and closes after last: in a scan from the top
    // that region is written later and sets the mark again, so a scan again
    // over standing fold data leaves it. The start line's level may be
    // lower than its begin word's.
    bool MarkOfLaterOuter(int i, int first, int last) const
    {
        const TAttribute &a = A[size_t(i)];
        if (!a.FoldOpenMark)
            return false;
        for (int h = first - 1; h >= 0 && h > i - kHeaderWindow; --h) {
            if (!In(h))
                return false;
            const TAttribute &s = A[size_t(h)];
            if (s.FoldStart() == h && s.FoldOpenLine() == i && s.FoldEnd() > last)
                return true;
        }
        return false;
    }

    // Line (first < line <= last) lies inside a region that starts between
    // first and line and closes after last (its start line found by a
    // header search above its begin word): written after the region
    // first..last in a scan from the top, it owns the line.
    bool Crossed(int first, int line, int last) const
    {
        if (line <= first || line > last || !In(line))
            return false;
        const int cross = A[size_t(line)].FoldStart();
        return cross > first && cross < line && A[size_t(cross)].FoldStart() == cross
            && A[size_t(cross)].FoldEnd() > last;
    }

    // A last line that starts a region of its own names that region, not
    // the one around it: a region starting between first and last that
    // closes later still holds the line, and written after this one it
    // took the end mark away.
    bool CrossedUnderOwnStart(int first, int last) const
    {
        if (!In(last) || A[size_t(last)].FoldStart() != last)
            return false;
        // Every line is asked: a region closing before last may hold the
        // start of one that crosses it (its start found by a header search).
        for (int k = first + 1; k < last; ++k) {
            const TAttribute &a = A[size_t(k)];
            if (a.FoldStart() == k && a.FoldEnd() > last)
                return true;
        }
        return false;
    }

    // A last line that starts a later region of its own and has no end mark
    // in the fold data that stands, inside a region from above that closes
    // later: in a scan from the top that region was written after this one,
    // passed over the line and took the mark away. The line's start names
    // its own region now, not that one, which starts within the header
    // window (its start came from a header search of a begin word on or
    // below the line).
    bool HeldAboveUnderOwnStart(int first, int last) const
    {
        const TAttribute &e = A[size_t(last)];
        if (e.FoldEndMark || e.FoldStart() != last || e.FoldEnd() <= last)
            return false;
        for (int h = first - 1; h >= 0 && h > last - kHeaderWindow; --h) {
            const TAttribute &s = A[size_t(h)];
            if (s.FoldStart() == h && s.FoldEnd() > last)
                return true;
        }
        return false;
    }

    // Regions are written as they close, inner ones first; an outer region
    // written later wins on the lines it touches. A scan of the inner
    // region's last line again (after an edit, or by the painter) must not
    // undo that: a start line with a lower level was touched by an outer
    // region since, either because it starts there too (then it owns the
    // whole inner region) or because its begin word stands there. A region
    // that starts on the same line and closes later owns it whatever its
    // level: one whose start a header search found may sit deeper on the
    // stack than the region it holds, and its start line keeps the lower
    // level of the begin word there.
    void Kind1(int first, int open, int last, int level)
    {
        if (!D.WritesOn || !In(first) || !In(last))
            return;
        D.NoteWrite(first, last, false, level);
        TAttribute &s = A[size_t(first)];
        // The lines from `from` on take this region's part.
        int from = first;
        if (s.FoldLevel() >= 1 && s.FoldStart() == first && s.FoldEnd() > last) {
            // A refresh below the start line cleared the lines it scans
            // again: they take this region's part, and the later region
            // writes over it as it did, from its own end or as one still
            // open there. Anything else is a scan again over lines whose
            // fold data stands.
            if (D.AboveLimit <= first)
                return;
            from = D.AboveLimit;
        }
        const bool outer = s.FoldLevel() >= 1 && s.FoldLevel() < level;
        const int outerLevel = outer && s.FoldOpenMark ? s.FoldLevel() : -1;
        // The last line may have been written since by a region that closes
        // later: one starting there, or one whose begin word stands there.
        const TAttribute &was = A[size_t(last)];
        const bool laterStart = last != first && was.FoldStart() == last && was.FoldEnd() > last;
        const bool laterOpen = open != last && was.FoldOpenMark;
        // The begin word's line likewise, by a region starting there.
        const bool openStartsLater = open != first && In(open) && A[size_t(open)].FoldStart() == open
            && A[size_t(open)].FoldEnd() > last;
        // Or by a region around this one that closes on the same line: "}}"
        // closes the inner region first, so a lower level there was
        // written since.
        const bool laterEnd = was.FoldEndMark && was.FoldLevel() >= 1 && was.FoldLevel() < level
            && was.FoldStart() >= 0 && was.FoldStart() != first;
        // Or inside a region that starts between and closes later: it owns
        // the line, end mark and all.
        const bool crossed = Crossed(first, last, last) || CrossedUnderOwnStart(first, last);
        // Or, in a scan again over fold data that stands, inside a region
        // from above that closes later: a region sharing its start line
        // closed here after this one and gave the line to it. That region
        // is not written again (its start line's outer region owns it), so
        // nothing would give the line back. A line that starts a later
        // region names that one instead: the region from above is looked
        // for.
        const int outerStart = was.FoldStart();
        const bool heldAbove = (!was.FoldEndMark && outerStart >= 0 && outerStart < first
                                && A[size_t(outerStart)].FoldStart() == outerStart
                                && A[size_t(outerStart)].FoldEnd() > last)
            || HeldAboveUnderOwnStart(first, last);
        if (from == first)
            s.SetFoldFields(first, open, last, level);
        for (int i = ResumeAt(A, first, from, last - 1); i < last;) {
            TAttribute &a = A[size_t(i)];
            // Claimed by an inner region: jump over it when this is its
            // start. A line left over from a rescan that stopped early may
            // name a start line that no longer starts anything.
            const int inner = a.FoldStart();
            if (inner > first && inner <= i && A[size_t(inner)].FoldStart() == inner) {
                const int end = inner == i ? a.FoldEnd() : -1;
                i = end > i ? end + 1 : i + 1;
                continue;
            }
            // The begin word of a region around this one, written after it.
            if (a.FoldLevel() >= 1 && a.FoldLevel() < level && MarkOfLaterOuter(i, first, last)) {
                ++i;
                continue;
            }
            a.SetFoldFields(first, -1, -1, level);
            a.FoldOpenMark = false;
            a.FoldEndMark = false;
            ++i;
        }
        // A begin word's line that starts a later region keeps its mark as
        // the writes after this region left it: an outer region closing on
        // the same line wrote over the mark before the later region
        // started there, and passes that line by now.
        if (In(open) && open >= from && !Crossed(first, open, last) && !openStartsLater) {
            A[size_t(open)].FoldOpenMark = true;
            A[size_t(open)].SetFoldLevel(level);
        }
        TAttribute &e = A[size_t(last)];
        e.FoldEndMark = e.FoldEndMark || (!crossed && !heldAbove);
        if (!laterStart && !laterEnd && !crossed && !heldAbove) {
            e.SetFoldStart(first);
            if (!laterOpen)
                e.SetFoldLevel(level);
        }
        if (outerLevel >= 1 && from == first) {
            s.FoldOpenMark = true;
            s.SetFoldLevel(outerLevel);
        }
    }

    void Kind2(int first, int last, int level)
    {
        if (!D.WritesOn || !In(first) || !In(last))
            return;
        D.NoteWrite(first, last, true, level);
        TAttribute &s = A[size_t(first)];
        // An outer region starting on the same line, written since, owns it.
        if (s.RegionLevel() >= 1 && s.RegionLevel() < level && s.RegionStart() == first && s.RegionEnd() > last)
            return;
        s.SetRegionFields(first, last, level);
        s.RegionStartMark = true;
        for (int i = first + 1; i < last;) {
            TAttribute &a = A[size_t(i)];
            // An inner region closed before this one and was written whole:
            // its start line says so. A line left over from before a rescan
            // may name a start line that no longer starts anything.
            const int inner = a.RegionStart();
            if (inner > first && inner <= i && A[size_t(inner)].RegionStart() == inner) {
                const int end = a.RegionStart() == i ? a.RegionEnd() : -1;
                i = end > i ? end + 1 : i + 1;
                continue;
            }
            a.SetRegionFields(first, -1, level);
            a.RegionStartMark = false;
            a.RegionEndMark = false;
            ++i;
        }
        TAttribute &e = A[size_t(last)];
        e.RegionEndMark = true;
        e.SetRegionFields(first, e.RegionEnd(), level);
    }
};

bool BelongsTo(const TNodeStyle &n, int rule)
{
    return n.TagName.isEmpty() && n.NodeIndex == rule;
}

// Finished regions wait on the stack until a later line drops them; a word
// that acts on the stack first drops those at the top, so that a region
// closed earlier on the same line neither takes the next end word nor
// counts as a parent ("}}", "} else {").
void DropFinished(TStyle &state)
{
    QList<TNodeStyle> &nodes = state.FoldNodes;
    qsizetype n = nodes.size();
    while (n > 0 && nodes.at(n - 1).LastLine >= 0)
        --n;
    // A list shared with a stored state is not copied just to be emptied.
    if (n == 0 && !nodes.isEmpty())
        nodes = QList<TNodeStyle>();
    else if (n < nodes.size())
        nodes.resize(n);
}

} // namespace

bool TQxFolding::InFoldCode(const TStyle &state) const
{
    // The scanner hands over its running state: what is open in front of
    // the word, comments and literals opened earlier on the line included.
    return !(state.InComment || state.InLineComment || state.StringKind >= 0 ||
             (FMemo.Document().Syntax().TagMode && state.InTag));
}

const std::uint8_t *TQxFolding::FoldCharTable()
{
    // A word after a pair of words is skipped whatever it is: every call
    // counts until it was.
    if (!FMemo.Document().Syntax().Styles || SkipNextFoldWord)
        return nullptr;
    TQxFoldData &d = FoldData();
    d.PrepareFirstChars(FMemo.Document().Syntax().Styles.get());
    return d.FirstChars.data();
}

void TQxFolding::NoteFoldReach(int line)
{
    // What UpdateFoldNodes does with a rest it turns away.
    if (!FMemo.Document().Syntax().Styles || !FoldingInForce() || FoldEventLine == line)
        return;
    FoldDataEnd = std::max(FoldDataEnd, line + 1);
}

bool TQxFolding::UpdateFoldNodes(QStringView text, int line, TStyle &state)
{
    auto &lineRecords = FMemo.Document().Records();
    auto &syntax = FMemo.Document().Syntax();
    // 1. (The comment, string and tag tests of steps 1 and 3 are made
    // against the state in front of the word, once it is a fold word.)
    if (!syntax.Styles || !FoldingInForce() || FoldEventLine == line)
        return false;
    // A fold scan writes fold data on the lines up to the one it is on.
    FoldDataEnd = std::max(FoldDataEnd, line + 1);
    // 2.
    FoldEventLine = -1;
    // Asked once a token: the wrap's switch spares unwrapped rows the call.
    if (FMemo.EditView().WrapRows().RowsWrapped() && FMemo.EditView().Rows().Continues(line)) {
        FoldEventLine = line;
        return false;
    }
    TQxFoldData &words = FoldData();
    // The text behind a run's blank and, if more blanks follow, the text
    // from the word behind them hold the same word.
    qsizetype lead = 0;
    while (lead < text.size() && IsLow(text[lead]))
        ++lead;
    if (lead < text.size()) {
        const qsizetype rest = text.size() - lead;
        if (words.WordLine == line && words.WordRest == rest)
            return false;
        words.WordLine = line;
        words.WordRest = rest;
    }
    if (SkipNextFoldWord) {
        SkipNextFoldWord = false;
        return false;
    }
    words.PrepareFirstChars(syntax.Styles.get());
    // Most token starts begin no fold word, tag or region marker: turned
    // away before any word is taken (an empty rest still drops the closed
    // regions).
    if (!text.isEmpty() && words.BeginsNoFoldWord(text))
        return false;
    // 4. Closed regions are dropped.
    // The lists are mostly shared with a stored line state: the kept part
    // is copied once, and nothing is copied when none is kept.
    auto dropClosed = [&] {
        auto keep = [&](auto &list) {
            qsizetype n = list.size();
            while (n > 0 && list.at(n - 1).LastLine >= 0 && list.at(n - 1).LastLine < line)
                --n;
            if (n == list.size())
                return;
            if (n == 0)
                list = std::remove_reference_t<decltype(list)>();
            else
                list.resize(n);
        };
        keep(state.FoldNodes);
        keep(state.Regions);
    };
    // 5.
    if (text.isEmpty()) {
        if (InFoldCode(state))
            dropClosed();
        return false;
    }
    const TQxCustomMemoStyles &S = *syntax.Styles;
    QStringView t = TrimLow(text);
    bool regionComment = false;
    if (!S.RegionCommentStart.isEmpty() && t.startsWith(S.RegionCommentStart)) {
        regionComment = true;
        t = t.mid(S.RegionCommentStart.size());
    }
    // 6.
    qsizetype end1 = 0, end2 = 0;
    const QStringView word1 = TakeWord(words, t, 0, end1);
    // 7. Most token starts begin no fold word, nor the first of a pair: the
    // second word is taken only behind one that may. A fold word by itself
    // is one whatever follows it (the braces of most languages): looked up
    // once.
    if (word1.isEmpty())
        return false;
    const bool single = words.IsOneSymbolWord(word1) || words.Words.Find(word1) >= 0;
    if (!single && !MayStartFoldWord(words, word1))
        return false;
    const QStringView word2 = TakeWord(words, t, end1 + 1, end2);
    if (!single && !IsFoldWord(word1, word2))
        return false;
    // 1, 3.
    if (!InFoldCode(state))
        return false;
    dropClosed();
    // 8.
    if (!regionComment && !S.FoldSections.isEmpty()) {
        for (int i = 0; i < S.FoldSections.size(); ++i) {
            if (i != state.FoldSectionIndex && FoldWordsMatch(S.FoldSections[i], word1, word2)) {
                state.FoldSectionIndex = i;
                break;
            }
        }
    }
    TFoldWriter writer{lineRecords.Attributes, words};
    // 9.
    if (FoldWordsMatch(S.RegionStart, word1, word2)) {
        state.Regions.append(TRegionLines{line, -1});
        FoldEventLine = line;
        return true;
    }
    // 10.
    if (FoldWordsMatch(S.RegionEnd, word1, word2)) {
        FoldEventLine = line;
        if (!state.Regions.isEmpty()) {
            TRegionLines &top = state.Regions.last();
            if (top.FirstLine < 0) {
                state.Regions.removeLast();
            } else {
                top.LastLine = line;
                writer.Kind2(top.FirstLine, line, int(state.Regions.size()));
            }
        }
        return true;
    }
    if (regionComment)
        return false;

    // The closing rule of an end word or a close tag, Depth already lowered.
    auto close = [&]() {
        TNodeStyle &top = state.FoldNodes.last();
        if (top.Depth > 0)
            return;
        if (top.Depth < 0 || (top.OpenLine == line && top.Depth == 0)) {
            state.FoldNodes.removeLast();
            return;
        }
        if (top.OpenLine < 0)
            return;
        top.LastLine = line;
        writer.Kind1(top.FirstLine, top.OpenLine, line, int(state.FoldNodes.size()));
    };

    // 11. Tags.
    if (S.FoldAllTags && word1.size() >= 2 && word1[0] == QLatin1Char('<')) {
        if (word1[1] != QLatin1Char('/')) {
            const qsizetype p = text.indexOf(QLatin1Char('<'));
            // "/>" anywhere behind the "<" on the line: the last one on the
            // line, found once per line, tells (a search per tag would make
            // a line of many tags quadratic).
            TQxFoldData &d = FoldData();
            if (d.SelfCloseLine != line) {
                d.SelfCloseLine = line;
                const TQxMemoStrings *store = FMemo.CurrentLines();
                TQxLineChars full;
                if (line >= 0 && line < StoreCount(store))
                    full = StoreChars(store, line);
                d.LineLength = full.Size;
                d.LastSelfClose = LastIndexOf(full, "/>");
            }
            const qsizetype offset = d.LineLength - text.size();
            const bool selfClose = offset >= 0
                ? d.LastSelfClose >= offset + std::max<qsizetype>(p, 0)
                : text.indexOf(QLatin1String("/>"), std::max<qsizetype>(p, 0)) >= 0;
            if (p >= 0 && !selfClose) {
                const QStringView name = TagName(S, text, p + 1);
                if (!name.isEmpty()) {
                    DropFinished(state);
                    if (state.FoldNodes.isEmpty() || state.FoldNodes.constLast().FirstLine != line) {
                        TNodeStyle n;
                        n.NodeIndex = 0;
                        n.FirstLine = line;
                        n.OpenLine = line;
                        n.LastLine = -1;
                        n.Depth = 1;
                        n.TagName = name.toString();
                        state.FoldNodes.append(n);
                    }
                    return false;
                }
            }
        } else {
            const qsizetype p = text.indexOf(QLatin1String("</"));
            const QStringView name = p >= 0 ? TagName(S, text, p + 2) : QStringView();
            DropFinished(state);
            QList<TNodeStyle> &nodes = state.FoldNodes;
            if (!nodes.isEmpty() && !name.isEmpty()) {
                // Inner tags left open are dropped when an outer one closes
                // (any number of them: list items often stay open).
                if (nodes.size() >= 2 && name != nodes.last().TagName) {
                    qsizetype k = nodes.size() - 2;
                    while (k >= 0 && nodes[k].TagName != name)
                        --k;
                    if (k >= 0)
                        nodes.resize(k + 1);
                }
                if (name == nodes.last().TagName) {
                    --nodes.last().Depth;
                    close();
                    return false;
                }
            }
        }
    }

    // 12. Fold rules.
    const int ruleCount = int(S.Nodes.size());
    auto applies = [&](const TNodes &r) {
        const int sec = r.FoldSection.isEmpty() ? -1 : int(S.FoldSections.indexOf(r.FoldSection));
        return sec < 0 || state.FoldSectionIndex == -1 || sec == state.FoldSectionIndex;
    };
    auto openNode = [&](int rule) {
        DropFinished(state);
        QList<TNodeStyle> &nodes = state.FoldNodes;
        if (!nodes.isEmpty() && nodes.constLast().FirstLine == line)
            return;
        TNodeStyle n;
        n.NodeIndex = rule;
        n.FirstLine = line;
        if (!nodes.isEmpty() && S.Nodes[size_t(rule)].NoParentOfId && BelongsTo(nodes.constLast(), rule))
            nodes.last() = n;
        else
            nodes.append(n);
    };
    // The begin word's position in its line, for the upward header search.
    auto textStart = [&] {
        const TQxMemoStrings *s = FMemo.CurrentLines();
        const int lineLen = line >= 0 && line < StoreCount(s) ? int(s->Length(line)) : int(text.size());
        return std::max(0, lineLen - int(text.size()));
    };
    auto begin = [&](int rule) -> bool {
        DropFinished(state);
        QList<TNodeStyle> &nodes = state.FoldNodes;
        if (S.Nodes[size_t(rule)].Name.isEmpty()) {
            const int first = FindAutoIdLine({line, textStart()});
            if (first >= 0) {
                TNodeStyle n;
                n.NodeIndex = rule;
                n.FirstLine = first;
                n.OpenLine = line;
                n.LastLine = -1;
                n.Depth = 1;
                nodes.append(n);
                return true;
            }
        }
        if (nodes.isEmpty() || !BelongsTo(nodes.constLast(), rule))
            return false;
        TNodeStyle &top = nodes.last();
        if (top.OpenLine < 0)
            top.OpenLine = line;
        ++top.Depth;
        return true;
    };
    auto endNode = [&](int rule) -> bool {
        DropFinished(state);
        QList<TNodeStyle> &nodes = state.FoldNodes;
        if (nodes.isEmpty())
            return false;
        if (nodes.size() >= 2 && !BelongsTo(nodes.constLast(), rule)
            && BelongsTo(nodes.at(nodes.size() - 2), rule))
            nodes.removeLast();
        if (!BelongsTo(nodes.constLast(), rule))
            return false;
        --nodes.last().Depth;
        close();
        return true;
    };

    for (int i = 0; i < ruleCount; ++i) {
        const TNodes &r = S.Nodes[size_t(i)];
        if (!applies(r))
            continue;
        // a.
        if (FoldWordsMatch(r.Name, word1, word2)) {
            openNode(i);
            if (r.FoldBegin.isEmpty() || r.FoldBegin == r.Name)
                begin(i);
            break;
        }
        // b.
        if (FoldWordsMatch(r.FoldBegin, word1, word2) && begin(i))
            break;
        // c.
        if (FoldWordsMatch(r.FoldEnd, word1, word2)) {
            int target = i;
            if (!state.FoldNodes.isEmpty() && state.FoldNodes.constLast().TagName.isEmpty()) {
                const int topRule = state.FoldNodes.constLast().NodeIndex;
                if (topRule >= 0 && topRule < ruleCount && topRule != i
                    && FoldWordsMatch(S.Nodes[size_t(topRule)].FoldEnd, word1, word2))
                    target = topRule;
            }
            if (endNode(target))
                break;
        }
        // d.
        if (!state.FoldNodes.isEmpty() && BelongsTo(state.FoldNodes.constLast(), i)) {
            for (const QString &w : S.FoldAsBegin) {
                if (FoldWordsMatch(w, word1, word2)) {
                    ++state.FoldNodes.last().Depth;
                    break;
                }
            }
        }
    }
    return false;
}

int TQxFolding::FindAutoIdLine(TQxPos word) const
{
    return AutoIdSearch(word, nullptr, 0);
}

int TQxFolding::AutoIdSearch(TQxPos word, int *top, int depth) const
{
    auto &syntax = FMemo.Document().Syntax();
    const auto [line, textStart] = word;
    if (!syntax.Styles)
        return -1;
    const TQxCustomMemoStyles &S = *syntax.Styles;
    const TQxMemoStrings *store = FMemo.CurrentLines();
    const int count = StoreCount(store);
    if (line < 0 || line >= count)
        return -1;
    // A begin word of every function asks: the lines are read in place, and
    // only a header that exclude words may reject is widened, into one
    // buffer kept for it rather than a fresh string each time, its
    // separators looked up in the prepared set.
    TQxFoldData &fold = FoldData();
    fold.PrepareWords(syntax.Styles.get());
    const TQxFoldData::TCharSet &separators = fold.Separators;
    QString &buffer = fold.AutoIdBuffer;
    for (int n = line; n >= 0 && n > line - kHeaderWindow; --n) {
        if (top)
            *top = n;
        const TQxLineChars chars = StoreChars(store, n);
        // The part of the line in front of the word, without low characters
        // at either end, and the opening "(" of a group it ends with.
        qsizetype b = 0;
        qsizetype end = n == line && textStart >= 0 ? std::min<qsizetype>(textStart, chars.Size) : chars.Size;
        qsizetype group = -1;
        chars.Visit([&](const auto *d, qsizetype) {
            while (b < end && d[b] < 33)
                ++b;
            while (end > b && d[end - 1] < 33)
                --end;
            for (qsizetype i = end - 1; i >= b; --i) {
                if (d[i] == u')') {
                    --depth;
                } else if (d[i] == u'(') {
                    if (depth == -1) {
                        depth = 0;
                        group = i - b;
                        break;
                    }
                    ++depth;
                }
            }
        });
        if (b == end || depth != 0)
            continue;
        if (S.FoldAutoIdExcludes.isEmpty())
            return n;
        const QStringView part = StoreRead(store, n, buffer).mid(b, end - b);
        const QStringView header = group > 0 ? part.left(group) : part;
        // Any word of the header that is an exclude word rejects it.
        qsizetype i = 0;
        while (i < header.size()) {
            while (i < header.size() && (IsLow(header[i]) || separators.Has(header[i])))
                ++i;
            qsizetype e = i;
            while (e < header.size() && !IsLow(header[e]) && !separators.Has(header[e]))
                ++e;
            if (e > i) {
                const QStringView w = header.mid(i, e - i);
                for (const QString &x : S.FoldAutoIdExcludes)
                    if (SameWord(TrimLow(x), w, S.FoldCase))
                        return -1;
            }
            i = e;
        }
        return n;
    }
    return -1;
}

void TQxFolding::ClearFoldData(int first, int last)
{
    auto &lineRecords = FMemo.Document().Records();
    first = std::max(first, 0);
    last = std::min(last, int(lineRecords.Attributes.size()) - 1);
    for (int i = first; i <= last; ++i) {
        TAttribute &a = lineRecords.Attributes[size_t(i)];
        if (a.FoldCollapsed || a.RegionCollapsed) {
            // Expanded first, so that no line stays hidden under a region
            // that is about to be rebuilt.
            const int end = std::min(int(lineRecords.Attributes.size()) - 1,
                                     std::max(a.FoldCollapsed ? a.FoldEnd() : -1,
                                              a.RegionCollapsed ? a.RegionEnd() : -1));
            for (int k = i + 1; k <= end; ++k)
                FMemo.EditView().HiddenRows().SetLineHidden(k, false);
        }
        a.ClearFold();
        FMemo.EditView().HiddenRows().SetLineHidden(i, false);
    }
}

namespace {

bool HasUnfinished(const TStyle &s)
{
    for (const TNodeStyle &n : s.FoldNodes)
        if (n.LastLine < 0)
            return true;
    for (const TRegionLines &r : s.Regions)
        if (r.LastLine < 0)
            return true;
    return false;
}

// The scan of the lines behind a line depends on what the line leaves
// open, not on the regions already finished on the stack (they are dropped
// before the next word acts): with nothing unfinished on either side and
// the same open constructs, the old scan of the rest still holds.
bool FoldsSettled(const TStyle &now, const TStyle &old)
{
    return now.FoldSectionIndex == old.FoldSectionIndex && now.InComment == old.InComment
        && now.InLineComment == old.InLineComment && now.InTag == old.InTag
        && now.InScript == old.InScript && now.StringOnLineOpen == old.StringOnLineOpen
        && now.StringKind == old.StringKind && now.GroupIndex == old.GroupIndex
        && now.TagGroup == old.TagGroup && now.CommentPair == old.CommentPair
        && now.BlockState == old.BlockState && !HasUnfinished(now) && !HasUnfinished(old);
}

// Where the lines end that a scan without trusted states has reached: those
// it scanned, and those that still carry fold data of an earlier scan (the
// states were dropped, the records kept). A scan reaching a line writes only
// the regions that close, so an edit scans those again.
int ScannedEnd(const TQxMemoCore &m, const TQxLineScanner &scanner, int count)
{
    return std::max(scanner.Cache().KnownEnd(), std::min(m.FoldState().FoldDataEnd, count));
}

// The earliest line a region of state starts that is still open behind it.
int EarliestOpenStart(const TStyle &s, int line)
{
    for (const TNodeStyle &n : s.FoldNodes)
        if (n.LastLine < 0 && n.FirstLine >= 0)
            line = std::min(line, n.FirstLine);
    for (const TRegionLines &r : s.Regions)
        if (r.LastLine < 0 && r.FirstLine >= 0)
            line = std::min(line, r.FirstLine);
    return line;
}

} // namespace

bool TQxFolding::AutoIdReachesUp(int line) const
{
    // A begin word without an id word takes its region's start from the
    // lines above it: a line below may depend on line through that search.
    if (!FMemo.Document().Syntax().Styles)
        return false;
    const TQxCustomMemoStyles &S = *FMemo.Document().Syntax().Styles;
    const TQxMemoStrings *store = FMemo.CurrentLines();
    const int count = StoreCount(store);
    const int window = kHeaderWindow;
    std::vector<std::uint8_t> opened;
    for (const TNodes &r : S.Nodes) {
        if (!r.Name.isEmpty() || r.FoldBegin.isEmpty())
            continue;
        const Qt::CaseSensitivity cs = S.FoldCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        QString buffer;
        for (int j = line + 1; j < count && j <= line + window; ++j) {
            const QStringView text = StoreRead(store, j, buffer);
            qsizetype pos = text.indexOf(r.FoldBegin, 0, cs);
            if (pos < 0)
                continue;
            // One walk over the line answers for every begin word on it. The
            // search from a word at p reads the line right to left from p and
            // stays on the line when it meets a "(" that closes a group, that
            // is, one with balance(k + 1) = balance(p) + 1, where balance(i)
            // counts "(" minus ")" in front of i; else it climbs with the
            // balance as its count (or with 0 when nothing stands before p).
            const qsizetype len = text.size();
            opened.assign(std::size_t(2 * len + 3), 0);
            auto slot = [len](qsizetype v) { return std::size_t(v + len + 1); };
            qsizetype balance = 0;
            bool anything = false;
            std::vector<int> climbed;  // counts already followed upward
            for (qsizetype i = 0; i < len && pos >= 0; ++i) {
                if (i == pos) {
                    const bool stays = anything && opened[slot(balance + 1)];
                    const int carried = anything ? int(balance) : 0;
                    // With a count of 0 behind a part, the part is the header.
                    const bool climbs = !stays && (!anything || carried != 0);
                    if (climbs && std::find(climbed.begin(), climbed.end(), carried) == climbed.end()) {
                        climbed.push_back(carried);
                        if (j - 1 <= line)
                            return true;
                        int top = j;
                        AutoIdSearch({j - 1, -1}, &top, carried);
                        if (top <= line)
                            return true;
                    }
                    pos = text.indexOf(r.FoldBegin, pos + 1, cs);
                }
                const QChar c = text[i];
                if (c.unicode() >= 33)
                    anything = true;
                if (c == QLatin1Char('(')) {
                    ++balance;
                    opened[slot(balance)] = 1;
                } else if (c == QLatin1Char(')')) {
                    --balance;
                }
            }
        }
    }
    return false;
}

namespace {

// The fold fields of one record, kept while a rescan overwrites them.
struct TFoldFields
{
    TQxFoldLine F;
    bool FoldEndMark, FoldCollapsed, RegionEndMark, RegionCollapsed;

    explicit TFoldFields(const TAttribute &a)
        : F(a.Fold()), FoldEndMark(a.FoldEndMark), FoldCollapsed(a.FoldCollapsed),
          RegionEndMark(a.RegionEndMark), RegionCollapsed(a.RegionCollapsed)
    {
    }
    int FoldStart() const { return F.FoldStart; }
    int FoldOpenLine() const { return F.FoldOpenLine; }
    int FoldEnd() const { return F.FoldEnd; }
    int FoldLevel() const { return F.FoldLevel; }
    int RegionStart() const { return F.RegionStart; }
    int RegionEnd() const { return F.RegionEnd; }
    int RegionLevel() const { return F.RegionLevel; }
};

// Where the stale states that may count lines from before an earlier
// insertion or removal begin, in today's lines: the pending edits move that
// line as they move the records (to the first edited line when their shift
// is not known).
int StaleFromToday(int from, const TQxLineScanner::TPendingEdits &edits)
{
    if (from == INT_MAX || !edits.Structural || from < edits.First)
        return from;
    const int mapped = edits.Map(from);
    if (mapped == -2)
        return edits.ShiftFrom;
    return mapped >= 0 ? mapped : edits.First;
}

// The state a line ends with now against the one it ended with before the
// edits, whose line numbers are mapped to today's.
bool SameMapped(const TStyle &now, const TStyle &old, const TQxLineScanner::TPendingEdits &edits)
{
    if (!(now.FoldSectionIndex == old.FoldSectionIndex && now.InComment == old.InComment
          && now.InLineComment == old.InLineComment && now.InTag == old.InTag
          && now.InScript == old.InScript && now.StringOnLineOpen == old.StringOnLineOpen
          && now.StringKind == old.StringKind && now.GroupIndex == old.GroupIndex
          && now.TagGroup == old.TagGroup && now.CommentPair == old.CommentPair
          && now.BlockState == old.BlockState && now.FoldNodes.size() == old.FoldNodes.size()
          && now.Regions.size() == old.Regions.size()))
        return false;
    for (qsizetype i = 0; i < now.FoldNodes.size(); ++i) {
        const TNodeStyle &a = now.FoldNodes[i], &b = old.FoldNodes[i];
        if (a.NodeIndex != b.NodeIndex || a.Depth != b.Depth || a.TagName != b.TagName
            || a.FirstLine != edits.Map(b.FirstLine) || a.OpenLine != edits.Map(b.OpenLine)
            || a.LastLine != edits.Map(b.LastLine))
            return false;
    }
    for (qsizetype i = 0; i < now.Regions.size(); ++i) {
        const TRegionLines &a = now.Regions[i], &b = old.Regions[i];
        if (a.FirstLine != edits.Map(b.FirstLine) || a.LastLine != edits.Map(b.LastLine))
            return false;
    }
    return true;
}

} // namespace

bool TQxFolding::ReapplyOpenRegions(const TStyle &state, int from, int to,
                                     const std::function<int(int, bool, int, int *)> &oldEnd)
{
    auto &lineRecords = FMemo.Document().Records();
    // The regions still open behind `to` close later exactly as before the
    // edit; lines from..to were cleared and scanned again, so the parts of
    // those regions on them are written again, innermost first as they
    // would close. False (nothing written) when the old start lines do not
    // tell their ends for sure.
    struct TOpen
    {
        int Start, End, Open, Level;
        bool Marked;
    };
    // Open regions nest in the lines too: each starts below the one
    // around it (a header search can start an inner one higher up).
    int below = -1;
    for (const TNodeStyle &u : state.FoldNodes) {
        if (u.LastLine >= 0)
            continue;
        if (u.FirstLine <= below)
            return false;
        below = u.FirstLine;
    }
    std::vector<TOpen> open;
    for (qsizetype k = state.FoldNodes.size() - 1; k >= 0; --k) {
        const TNodeStyle &u = state.FoldNodes[k];
        if (u.LastLine >= 0 || u.FirstLine < 0)
            continue;
        int openLine = u.OpenLine;  // its begin word may come later
        const int end = oldEnd(u.FirstLine, false, int(k) + 1, &openLine);
        if (end == -2 || (u.OpenLine >= 0 && end > to && openLine != u.OpenLine))
            return false;
        if (end > to)  // else it never closes: nothing was written for it
            open.push_back({u.FirstLine, end, openLine, int(k) + 1, false});
    }
    for (qsizetype k = state.Regions.size() - 1; k >= 0; --k) {
        const TRegionLines &r = state.Regions[k];
        if (r.LastLine >= 0 || r.FirstLine < 0)
            continue;
        const int end = oldEnd(r.FirstLine, true, int(k) + 1, nullptr);
        if (end == -2)
            return false;
        if (end > to)
            open.push_back({r.FirstLine, end, -1, int(k) + 1, true});
    }
    const int size = int(lineRecords.Attributes.size());
    for (const TOpen &o : open) {
        const int s = o.Start;
        if (!o.Marked) {
            if (s >= from && s <= to && s < size) {
                TAttribute &a = lineRecords.Attributes[size_t(s)];
                a.SetFoldFields(s, o.Open, o.End, o.Level);
            }
            for (int i = ResumeAt(lineRecords.Attributes, s, from, to); i <= to && i < size;) {
                TAttribute &a = lineRecords.Attributes[size_t(i)];
                if (a.FoldStart() > s && a.FoldStart() <= i) {
                    const int e = a.FoldStart() == i ? a.FoldEnd() : -1;
                    i = e > i ? e + 1 : i + 1;
                    continue;
                }
                a.SetFoldFields(s, -1, -1, o.Level);
                a.FoldOpenMark = false;
                a.FoldEndMark = false;
                ++i;
            }
            // The begin word's mark even above from: a region from above
            // closed again there may have written over it.
            if (o.Open >= 0 && o.Open <= to && o.Open < size) {
                lineRecords.Attributes[size_t(o.Open)].FoldOpenMark = true;
                lineRecords.Attributes[size_t(o.Open)].SetFoldLevel(o.Level);
            }
            continue;
        }
        if (s >= from && s <= to && s < size) {
            TAttribute &a = lineRecords.Attributes[size_t(s)];
            a.SetRegionFields(s, o.End, o.Level);
            a.RegionStartMark = true;
        }
        for (int i = std::max(from, s + 1); i <= to && i < size;) {
            TAttribute &a = lineRecords.Attributes[size_t(i)];
            if (a.RegionStart() > s && a.RegionStart() <= i) {
                const int e = a.RegionStart() == i ? a.RegionEnd() : -1;
                i = e > i ? e + 1 : i + 1;
                continue;
            }
            a.SetRegionFields(s, -1, o.Level);
            a.RegionStartMark = false;
            a.RegionEndMark = false;
            ++i;
        }
    }
    return true;
}

void TQxFolding::RefreshFolds(int first, int last)
{
    auto &lineRecords = FMemo.Document().Records();
    const int count = StoreCount(FMemo.CurrentLines());
    if (count == 0)
        return;
    TQxLineScanner &scanner = FoldScanner();
    const TQxLineScanner::TPendingEdits pending = scanner.TakePendingEdits();
    // Collapsed regions that start outside first..last are collapsed again
    // when they still start where they did.
    const int keepFrom = first, keepTo = last;
    if (pending.Any()) {
        first = std::min(first, pending.First);
        last = std::max(last, pending.Last);
    }
    const bool trusted = scanner.FoldStatesTrusted;
    // Without trust the fold data stands only where lines were scanned (for
    // painting, say); the rest is built as the scan reaches it, so the
    // rescan stops where the scanned part ended.
    const int knownEnd = trusted ? count : ScannedEnd(FMemo, scanner, count);
    if (!trusted)
        first = 0;
    first = std::clamp(first, 0, count - 1);
    // A last line beyond the text (lines removed at its end) leaves nothing
    // to compare: the scan runs to the end.
    last = std::clamp(last, first, count);
    FoldEventLine = -1;
    TQxFoldData &fold = FoldData();
    const int staleFrom = StaleFromToday(fold.StaleStatesFrom, pending);

    // What the scans overwrite, kept: the old states from `last` on and the
    // old fold fields from `first` on.
    std::vector<TStyle> old;
    std::vector<TFoldFields> fields;
    std::vector<std::pair<int, bool>> collapsed;  // line, marked region
    auto oldFields = [&](int n) -> TFoldFields {
        if (n >= first && std::size_t(n - first) < fields.size())
            return fields[std::size_t(n - first)];
        return TFoldFields(lineRecords.Attributes[size_t(n)]);
    };
    // Clears line n for its scan again, keeping what it held.
    auto take = [&](int n) {
        if (n >= first && std::size_t(n - first) == fields.size())
            fields.emplace_back(lineRecords.Attributes[size_t(n)]);
        const TFoldFields a = oldFields(n);
        if ((n < keepFrom || n > keepTo) && a.FoldCollapsed && a.FoldStart() == n)
            collapsed.emplace_back(n, false);
        if ((n < keepFrom || n > keepTo) && a.RegionCollapsed && a.RegionStart() == n)
            collapsed.emplace_back(n, true);
        if (n >= last && std::size_t(n - last) == old.size())
            old.push_back(scanner.Cache().Entry(n));
        ClearFoldData(n, n);
    };
    lineRecords.Ensure(count);

    int n = first;
    TStyle state;
    bool done = false;
    if (trusted && pending.ShiftKnown) {
        // Only the edited lines and what follows them until the scan meets
        // the old states again, open regions and all: regions open across
        // the edit that neither close nor closed on the way keep what they
        // wrote above it.
        scanner.GetLineStyle(first - 1, state);
        // Start lines above the edit whose regions may reach into it: those
        // open in front of it and those a header search gave their start.
        std::vector<int> above;
        for (const TNodeStyle &u : state.FoldNodes)
            if (u.LastLine < 0 && u.FirstLine >= 0 && u.FirstLine < first)
                above.push_back(u.FirstLine);
        for (const TRegionLines &r : state.Regions)
            if (r.LastLine < 0 && r.FirstLine >= 0 && r.FirstLine < first)
                above.push_back(r.FirstLine);
        for (int h = std::max(0, first - kHeaderWindow); h < first; ++h)
            above.push_back(h);
        // What those start lines held before the edit: the scan below
        // writes over them when it closes a region starting there, and a
        // region it gives a new start above would then look as old.
        std::vector<TFoldFields> aboveWas;
        aboveWas.reserve(above.size());
        for (int h : above)
            aboveWas.emplace_back(oldFields(h));
        // Regions from above that ended on first..to before the edit, as
        // (start, end, marked): their start lines tell, and so do their end
        // lines (seen as the scan passes them).
        std::vector<TQxFoldData::TWrite> oldAbove;
        auto closedBefore = [&](int to) {
            for (std::size_t k = 0; k < above.size(); ++k) {
                const int h = above[k];
                const TFoldFields &f = aboveWas[k];
                if (f.FoldStart() == h && f.FoldEnd() >= first && f.FoldEnd() <= to)
                    oldAbove.push_back({h, f.FoldEnd(), false, f.FoldLevel()});
                if (f.RegionStart() == h && f.RegionEnd() >= first && f.RegionEnd() <= to)
                    oldAbove.push_back({h, f.RegionEnd(), true, f.RegionLevel()});
            }
            // An end on the line split by an inserted line break, or on the
            // lines inserted there, counts as one place: the records of the
            // split line may have moved with either part.
            auto normal = [&](std::vector<TQxFoldData::TWrite> w) {
                if (pending.Structural && pending.Shift > 0) {
                    for (TQxFoldData::TWrite &x : w)
                        if (x.Last >= pending.ShiftFrom - 1 && x.Last < pending.ShiftFrom + pending.Shift)
                            x.Last = pending.ShiftFrom - 1;
                }
                std::sort(w.begin(), w.end());
                w.erase(std::unique(w.begin(), w.end()), w.end());
                return w;
            };
            return normal(fold.Above) != normal(oldAbove);
        };
        scanner.InvalidateStylesFrom(first);
        fold.Above.clear();
        fold.AboveLimit = first;
        for (n = first; n < count; ++n) {
            const TFoldFields a = oldFields(n);
            if (a.FoldEndMark && a.FoldStart() >= 0 && a.FoldStart() < first)
                oldAbove.push_back({a.FoldStart(), n, false, a.FoldLevel()});
            if (a.RegionEndMark && a.RegionStart() >= 0 && a.RegionStart() < first)
                oldAbove.push_back({a.RegionStart(), n, true, a.RegionLevel()});
            take(n);
            scanner.ScanLineState(n, 0, state, -1);
            scanner.StoreStyle(n, state);
            // An old state counting lines from before an earlier shift says
            // nothing here: the rebuild below settles where nothing is open.
            if (n >= last && n >= staleFrom)
                break;
            if (n >= last && SameMapped(state, old[std::size_t(n - last)], pending)
                && !AutoIdReachesUp(n)) {
                if (closedBefore(n))
                    break;  // a region from above ends elsewhere now
                // A region from above closed here again is written over by
                // the regions still open only where they hold it whole: none
                // of them may start inside it.
                bool nested = true;
                for (const TQxFoldData::TWrite &w : fold.Above) {
                    for (const TNodeStyle &u : state.FoldNodes)
                        if (!w.Marked && u.LastLine < 0 && u.FirstLine > w.First && u.FirstLine <= w.Last)
                            nested = false;
                    for (const TRegionLines &r : state.Regions)
                        if (w.Marked && r.LastLine < 0 && r.FirstLine > w.First && r.FirstLine <= w.Last)
                            nested = false;
                }
                if (!nested)
                    break;
                // The end an old start line gives a region of this level:
                // -1 none (it never closed), -2 when the line belongs to
                // another region starting there.
                auto oldEnd = [&](int s, bool marked, int level, int *openLine) {
                    const TFoldFields f = oldFields(s);
                    if (marked) {
                        if (f.RegionStart() != s)
                            return -1;
                        return f.RegionLevel() == level ? f.RegionEnd() : -2;
                    }
                    if (f.FoldStart() != s)
                        return -1;
                    if (f.FoldLevel() != level || f.FoldEnd() <= n)
                        return -2;
                    if (openLine)
                        *openLine = f.FoldOpenLine();
                    return f.FoldEnd();
                };
                done = ReapplyOpenRegions(state, first, n, oldEnd);
                break;
            }
        }
        fold.AboveLimit = -1;
    }

    // Lines the attempt above cleared hold only part of their regions: the
    // rebuild below runs at least past them.
    const int settleFrom = done ? last : std::max(last, std::min(n, count - 1));
    int from = first;
    bool restart = !done;
    while (restart) {
        restart = false;
        // Regions open in front of from are rebuilt whole: their start lines
        // carry where they end.
        for (;;) {
            scanner.GetLineStyle(from - 1, state);
            int earliest = EarliestOpenStart(state, from);
            // A region whose begin word stands below from may take its start
            // line from above (a header search): its start line tells.
            for (int h = from - 1; h >= 0 && h >= from - kHeaderWindow; --h) {
                const TFoldFields a = oldFields(h);
                if ((a.FoldStart() == h && a.FoldEnd() >= from) || (a.RegionStart() == h && a.RegionEnd() >= from))
                    earliest = std::min(earliest, h);
            }
            if (earliest >= from)
                break;
            from = earliest;
        }
        scanner.InvalidateStylesFrom(from);
        for (n = from; n < count; ++n) {
            // An old region that starts above from and reaches here (a begin
            // word whose header stands higher up) is rebuilt too.
            const TFoldFields a = oldFields(n);
            int above = from;
            if (a.FoldStart() >= 0 && a.FoldStart() < above)
                above = a.FoldStart();
            if (a.RegionStart() >= 0 && a.RegionStart() < above)
                above = a.RegionStart();
            if (above < from) {
                from = above;
                restart = true;
                break;
            }
            take(n);
            scanner.ScanLineState(n, 0, state, -1);
            scanner.StoreStyle(n, state);
            if (trusted && n >= settleFrom && FoldsSettled(state, old[std::size_t(n - last)])
                && !AutoIdReachesUp(n))
                break;
            if (!trusted && n >= settleFrom && n + 1 >= knownEnd) {
                ++n;
                break;
            }
        }
    }
    if (!done && n >= count && from == 0)
        scanner.FoldStatesTrusted = true;
    // The states up to n are today's now; those behind keep the lines of
    // before this edit when it inserted or removed lines.
    if (n >= count)
        fold.StaleStatesFrom = INT_MAX;
    else if (pending.Structural)
        fold.StaleStatesFrom = n + 1;
    else if (staleFrom != INT_MAX)
        fold.StaleStatesFrom = std::max(staleFrom, n + 1);

    for (const auto &[line, marked] : collapsed) {
        TAttribute *a = lineRecords.Attribute(line);
        if (!a)
            continue;
        const int end = marked ? (a->RegionStart() == line ? a->RegionEnd() : -1)
                               : (a->FoldStart() == line ? a->FoldEnd() : -1);
        if (end <= line || a->Hidden)
            continue;
        if (marked)
            a->RegionCollapsed = true;
        else
            a->FoldCollapsed = true;
        for (int k = line + 1; k <= end && k < count; ++k)
            FMemo.EditView().HiddenRows().SetLineHidden(k, true);
    }
}

void TQxFolding::ResetFolding(int first, int last)
{
    SetFoldingAvailable(true);
    if (!FoldingInForce())
        return;
    RefreshFolds(first, last);
}

void TQxFolding::CompleteFoldData()
{
    if (!FoldingInForce() || !FMemo.Document().Syntax().Styles)
        return;
    const int count = StoreCount(FMemo.CurrentLines());
    TQxLineScanner &scanner = FoldScanner();
    if (count == 0 || (scanner.FoldStatesTrusted && !scanner.PendingEdits().Any()))
        return;
    // A part scan writes a region only once it closes: a line above the
    // scanned end may hold an inner region that shares its start line with
    // an outer one still open there. Every line counts as outside the
    // rebuilt range, so that collapsed regions stay collapsed.
    RefreshFolds(count, count);
    FMemo.EditView().HiddenRows().SyncHiddenLines();
}

bool TQxFolding::DropFoldsFrom(int edit)
{
    auto &lineRecords = FMemo.Document().Records();
    // Without trusted states an edit is followed by a rescan from the top to
    // the end of the scanned part. Far inside a big scanned part (the fold
    // data catching up after a jump to the end) the fold data is dropped
    // instead from the first region the edit may touch, and built again as
    // the scan gets there; collapsed regions, which a drop would open, keep
    // the rescan.
    constexpr int kRescanLimit = 4096;
    TQxLineScanner &scanner = FoldScanner();
    const int known = ScannedEnd(FMemo, scanner, StoreCount(FMemo.CurrentLines()));
    if (known - edit <= kRescanLimit || FMemo.EditView().HiddenRows().MayHideLines ||
        FMemo.EditView().HiddenRows().CollapsedAny)
        return false;
    int from = std::max(edit, 0);
    for (;;) {
        TStyle state;
        scanner.GetLineStyle(from - 1, state);
        int earliest = EarliestOpenStart(state, from);
        // A region whose begin word stands below may take its start line
        // from above (a header search).
        for (int h = std::max(0, from - kHeaderWindow); h < from; ++h) {
            const TAttribute &a = lineRecords.Attributes[size_t(h)];
            if ((a.FoldStart() == h && a.FoldEnd() >= from) || (a.RegionStart() == h && a.RegionEnd() >= from))
                earliest = std::min(earliest, h);
        }
        if (earliest >= from)
            break;
        from = earliest;
    }
    scanner.TakePendingEdits();
    scanner.InvalidateStylesFrom(from);
    ClearFoldData(from, std::min(known, int(lineRecords.Attributes.size())) - 1);
    FMemo.States().FullStatesPendingUpTo(known - 1);
    FMemo.RepaintAll();
    return true;
}

void TQxFolding::UpdateFolding(int line, bool force)
{
    if (!FoldingInForce() || !FMemo.Document().Syntax().Styles)
        return;
    const int count = StoreCount(FMemo.CurrentLines());
    // Lines removed at the end leave `line` past it: the folds above that
    // reached into them end on the last line now.
    line = std::min(line, count - 1);
    if (line < 0)
        return;
    TQxLineScanner &scanner = FoldScanner();
    const TQxLineScanner::TPendingEdits &pending = scanner.PendingEdits();
    if (!force && scanner.FoldStatesTrusted && !pending.Structural
        && (!pending.Any() || (pending.First == line && pending.Last == line))) {
        // Typing on one line that neither starts, opens nor ends a region,
        // before or after: nothing to rebuild while the line ends as it did
        // and no header search below reaches it.
        const TStyle old = scanner.Cache().Entry(line);
        if (!RangeTouchesFold(line, line) && line < FoldData().StaleStatesFrom) {
            TStyle now;
            scanner.GetLineStyle(line - 1, now);
            scanner.ScanLineState(line, 0, now, -1);
            if (SameOpenState(old, now) && !RangeTouchesFold(line, line) && !AutoIdReachesUp(line)) {
                scanner.StoreStyle(line, now);
                scanner.TakePendingEdits();
                return;
            }
        }
    }
    if (!scanner.FoldStatesTrusted) {
        // Edits wholly past the scanned part touch no fold data yet: it is
        // built when the scan gets there. The edit itself has made its first
        // line unknown: on the last line scanned it may end regions above.
        const int edit = std::min(line, pending.Any() ? pending.First : line);
        if (edit > ScannedEnd(FMemo, scanner, count)) {
            scanner.TakePendingEdits();
            return;
        }
        if (DropFoldsFrom(edit))
            return;
    }
    RefreshFolds(line, line);
    FMemo.EditView().HiddenRows().SyncHiddenLines();
    FMemo.EditView().LayoutScrollBars(true);
    FMemo.RepaintAll();
}

} // namespace qx
