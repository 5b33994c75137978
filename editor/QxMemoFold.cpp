/*
 * Builds the fold structure of the text while its lines are scanned. BeginLineScan resets the
 * per-line guards; UpdateFoldNodes then takes the line's text from one word onwards and opens or
 * closes entries on the stacks carried in TStyle, and TFoldWriter copies an entry into Attributes
 * once it is closed. Open entries live only in the scan state, so folding is rebuilt by clearing
 * the attributes, invalidating the cached states and scanning again. ResetFolding does that for a
 * range, and UpdateFolding picks the range after a change to one line. Lines count from 0, and -1
 * stands for none.
 */
#include "editor/QxMemoFold.h"
#include "editor/QxMemo_p.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

namespace {

// Blank means the space and every control character below it, so tabs and line breaks count, while
// a no-break space does not.
inline bool IsLow(QChar c) { return c.unicode() < 33; }

// Returns a view into the same characters, so the result lives no longer than s does. A text of
// blanks only gives an empty view, because the second loop stops at b.
QStringView TrimLow(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsLow(s[b]))
        ++b;
    while (e > b && IsLow(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// An empty word matches nothing, not even another empty one, so a pattern left unset in the model
// never fires. The size test also keeps b[i] in range below.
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
QStringView TakeWord(const TQxCustomMemoStyles &s, QStringView t, qsizetype from, qsizetype &end)
{
    // A start past the end is legal: the second word is asked for at end1 + 1, which may lie one
    // beyond the text.
    if (from >= t.size()) {
        end = t.size();
        return QStringView();
    }
    const QChar c = t[from];
    // "<" is kept out of the symbol case so that it stays in front of its tag name and the word
    // comes out as "<ul". The symbol test looks at the first character only; inside a run just
    // blanks and fold separators stop.
    if (c != QLatin1Char('<') && s.Symbols.contains(c)) {
        end = from + 1;
        return t.mid(from, 1);
    }
    qsizetype e = from;
    while (e < t.size() && !IsLow(t[e]) && !s.FoldSeparators.contains(t[e]))
        ++e;
    end = e;
    return TrimLow(t.mid(from, e - from));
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
    Memo->FoldEventLine = -1;
    Memo->SkipNextFoldWord = false;
    if (TAttribute *a = Memo->Attribute(line)) {
        // Emptied before the scan reports brackets through CollectBrackets, so that entries from
        // an earlier text of the line do not linger.
        a->RoundBrackets.clear();
        a->CurlyBrackets.clear();
        a->SquareBrackets.clear();
    }
}

// The work is done in the control, which owns the model and the attributes. The result is true
// only for a region start or end word; state is changed in place.
bool TQxFoldData::UpdateFoldNodes(QStringView rest, int line, TStyle &state)
{
    return Memo->UpdateFoldNodes(rest, line, state);
}

void TQxFoldData::CollectBrackets(QChar c, int line)
{
    Memo->CollectBrackets(c, line);
}

// Has to run before Words or PairFirst is read. Both are rebuilt when the model's address, its
// case rule or its number of words differs from the last call. A word such as "end if" goes into
// Words whole and into PairFirst as "end", which lets IsFoldWord skip joining two words when the
// first cannot begin a pair.
void TQxFoldData::PrepareWords(const TQxCustomMemoStyles *styles)
{
    // A model at the address of a freed one must not inherit its words: the
    // count is compared too.
    if (styles == WordsFor && styles && WordsCase == styles->FoldCase
        && WordsCount == styles->FoldWords.Count())
        return;
    WordsFor = styles;
    WordsCount = styles ? styles->FoldWords.Count() : -1;
    Words.Clear();
    PairFirst.Clear();
    if (!styles)
        return;
    WordsCase = styles->FoldCase;
    // The case rule is set while both lists are empty, so every word is entered under the rule it
    // is later looked up with.
    Words.SetCaseSensitive(WordsCase);
    PairFirst.SetCaseSensitive(WordsCase);
    for (int i = 0; i < styles->FoldWords.Count(); ++i) {
        const QString w = styles->FoldWords.At(i);
        if (w.isEmpty())
            continue;
        Words.Add(w, i);
        const qsizetype blank = w.indexOf(QLatin1Char(' '));
        if (blank > 0)
            PairFirst.Add(w.left(blank), i);
    }
}

// ---- the control's fold operations ---------------------------------------------

TQxFoldData &TQxMemoCore::FoldData() const
{
    // Created on first use. The casts are needed because const methods such as IsFoldWord come
    // here for their word lists, while the fold data keeps a non-const pointer back to the
    // control.
    if (!FFold)
        const_cast<TQxMemoCore *>(this)->FFold = std::make_shared<TQxFoldData>(const_cast<TQxMemoCore *>(this));
    return *FFold;
}

void TQxMemoCore::SetFoldScanner(TQxLineScanner *scanner)
{
    // Null puts the core's own scanner back in use, since FoldScanner tests the pointer on each
    // call.
    FoldData().External = scanner;
}

TQxLineScanner &TQxMemoCore::FoldScanner()
{
    // A scanner handed in serves while it scans with this control's model and
    // folding switch (its owner may bring it up to date only when it
    // paints); otherwise the core's own scanner, which follows the control
    // itself.
    TQxFoldData &d = FoldData();
    // Decided afresh on each call, with the tag mode compared as well. ResetFolding and
    // UpdateFolding therefore ask once and work with that scanner for their whole run.
    if (d.External && d.External->Index().Styles() == Styles.get()
        && d.External->Index().Settings().Folding == FoldingInForce()
        && d.External->Index().Settings().TagMode == TagMode)
        return *d.External;
    return LineScanner();
}

IQxScanHooks &TQxMemoCore::FoldHooks()
{
    return FoldData();
}

// Needs the user's switch, a model that can fold and at least one attribute record. A control
// without records counts as not folding, whatever the switch says.
bool TQxMemoCore::FoldingInForce() const
{
    return AllowFolding && FoldingAvailable && !Attributes.empty();
}

// Fold rules or folding of all tags make a model foldable; a model that has only region words does
// not qualify.
static bool StylesFold(const TQxCustomMemoStyles *s)
{
    return s && (!s->Nodes.empty() || s->FoldAllTags);
}

void TQxMemoCore::SetFoldingAvailable(bool value)
{
    // A true value is granted only when the model can fold. AllowFolding plays no part here,
    // unlike in UpdateFoldingAvailable.
    FoldingAvailable = value && StylesFold(Styles.get());
}

bool TQxMemoCore::UpdateFoldingAvailable()
{
    FoldingAvailable = AllowFolding && StylesFold(Styles.get());
    return FoldingAvailable;
}

void TQxMemoCore::SetAllowFolding(bool value)
{
    // Taken before the switch changes, because only a real transition does any work: off drops the
    // fold data, on scans the whole text. Setting the switch while there are no attribute records
    // causes neither.
    const bool was = FoldingInForce();
    AllowFolding = value;
    UpdateFoldingAvailable();
    if (was && !FoldingInForce()) {
        // Folding goes away: every line shows again, the fold data is dropped.
        for (int i = 0; i < int(Attributes.size()); ++i) {
            TAttribute &a = Attributes[size_t(i)];
            if (a.Hidden)
                SetLineHidden(i, false);
            a.FoldStart = a.FoldOpenLine = a.FoldEnd = a.FoldLevel = -1;
            a.RegionStart = a.RegionEnd = a.RegionLevel = -1;
            a.FoldOpenMark = a.FoldEndMark = a.FoldCollapsed = false;
            a.RegionStartMark = a.RegionEndMark = a.RegionCollapsed = false;
        }
        // No line is hidden any more, so the visible count is the full count again, and the scroll
        // bars are laid out from that.
        if (Lines)
            Lines->VisibleCount = StoreCount(Lines);
        LayoutScrollBars(true);
    } else if (!was && FoldingInForce() && StoreCount(CurrentLines()) > 0) {
        ResetFolding(0, StoreCount(CurrentLines()) - 1);
    }
}

// A pattern is one word, or two words split at its first blank. A single-word pattern looks at
// word1 alone; "end if" needs word1 "end" and word2 "if". A pair that matches also sets
// SkipNextFoldWord, so this is more than a test and the order in which patterns are tried matters.
bool TQxMemoCore::FoldWordsMatch(QStringView pattern, QStringView word1, QStringView word2)
{
    if (pattern.isEmpty() || word1.isEmpty() || !Styles)
        return false;
    const bool exact = Styles->FoldCase;
    const qsizetype blank = pattern.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return SameWord(pattern, word1, exact);
    if (word2.isEmpty())
        return false;
    if (SameWord(TrimLow(pattern.left(blank)), word1, exact)
        && SameWord(TrimLow(pattern.mid(blank + 1)), word2, exact)) {
        // The second word is used up by this match; the flag makes the next call of
        // UpdateFoldNodes return without treating it as a word of its own.
        SkipNextFoldWord = true;
        return true;
    }
    return false;
}

// A quick filter in front of the rule search. It asks whether the word occurs in the model at all,
// and unlike FoldWordsMatch it leaves SkipNextFoldWord alone.
bool TQxMemoCore::IsFoldWord(QStringView word1, QStringView word2) const
{
    if (!Styles)
        return false;
    // With all tags folding, any "<" followed by at least one character passes, because tag names
    // are not in the word lists.
    if (Styles->FoldAllTags && word1.size() >= 2 && word1[0] == QLatin1Char('<'))
        return true;
    TQxFoldData &d = FoldData();
    d.PrepareWords(Styles.get());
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

bool TQxMemoCore::RangeTouchesFold(int first, int last) const
{
    if (!FoldingInForce() || first > last || first < 0)
        return false;
    last = std::min(last, int(Attributes.size()) - 1);
    for (int i = first; i <= last; ++i) {
        const TAttribute &a = Attributes[size_t(i)];
        // The open and end lines carry marks rather than their own number.
        if (a.FoldStart == i || a.FoldOpenLine == i || a.FoldEnd == i || a.RegionStart == i
            || a.RegionEnd == i || a.FoldOpenMark || a.FoldEndMark || a.RegionStartMark
            || a.RegionEndMark)
            return true;
    }
    return false;
}

namespace {

// The regions of a node stack: writers of the per-line fields.
struct TFoldWriter
{
    TQxGapVector<TAttribute> &A;

    // Also turns away -1, so an unknown line can be passed in without a test by the caller.
    bool In(int line) const { return line >= 0 && line < int(A.size()); }

    void Kind1(int first, int open, int last, int level)
    {
        if (!In(first) || !In(last))
            return;
        TAttribute &s = A[size_t(first)];
        s.FoldStart = first;
        s.FoldOpenLine = open;
        s.FoldEnd = last;
        s.FoldLevel = level;
        for (int i = first + 1; i < last;) {
            TAttribute &a = A[size_t(i)];
            // A start after first and not after i belongs to an inner fold. A start below line i
            // cannot contain the line, so it is overwritten.
            if (a.FoldStart > first && a.FoldStart <= i) {
                // Claimed by an inner region: jump over it when this is its start.
                const int end = a.FoldStart == i ? a.FoldEnd : -1;
                // With an inner fold from 3 to 5 the walk goes from 3 straight to 6. Without a
                // usable end it moves on by one line, so the loop always advances.
                i = end > i ? end + 1 : i + 1;
                continue;
            }
            a.FoldStart = first;
            a.FoldOpenLine = -1;
            a.FoldEnd = -1;
            a.FoldLevel = level;
            a.FoldOpenMark = false;
            a.FoldEndMark = false;
            ++i;
        }
        // Comes after the walk, which clears the open mark on the lines it claims; set earlier,
        // the mark would be lost whenever open lies below first.
        if (In(open)) {
            A[size_t(open)].FoldOpenMark = true;
            A[size_t(open)].FoldLevel = level;
        }
        // FoldEnd and FoldOpenLine stay untouched here. If another fold starts on this same line
        // and closes later, it replaces FoldStart with the line's own number, and the end mark
        // remains.
        TAttribute &e = A[size_t(last)];
        e.FoldEndMark = true;
        e.FoldLevel = level;
        e.FoldStart = first;
    }

    // The same walk as Kind1 for regions set by start and end words. It uses its own set of
    // fields, so folds and regions may overlap without overwriting each other, and the start line
    // carries a mark because there is no separate open line.
    void Kind2(int first, int last, int level)
    {
        if (!In(first) || !In(last))
            return;
        TAttribute &s = A[size_t(first)];
        s.RegionStart = first;
        s.RegionEnd = last;
        s.RegionLevel = level;
        s.RegionStartMark = true;
        for (int i = first + 1; i < last;) {
            TAttribute &a = A[size_t(i)];
            if (a.RegionStart > first && a.RegionStart <= i) {
                const int end = a.RegionStart == i ? a.RegionEnd : -1;
                i = end > i ? end + 1 : i + 1;
                continue;
            }
            a.RegionStart = first;
            a.RegionEnd = -1;
            a.RegionLevel = level;
            a.RegionStartMark = false;
            a.RegionEndMark = false;
            ++i;
        }
        TAttribute &e = A[size_t(last)];
        e.RegionEndMark = true;
        e.RegionStart = first;
        e.RegionLevel = level;
    }
};

// Tag nodes are stored with NodeIndex 0, which would pass for the first rule; the empty tag name
// tells rule nodes apart from them.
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
    while (!state.FoldNodes.isEmpty() && state.FoldNodes.last().LastLine >= 0)
        state.FoldNodes.removeLast();
}

} // namespace

bool TQxMemoCore::CodeAt(int line, QStringView text, const TStyle &state)
{
    // The state the scanner hands over tells the comments, strings and tags
    // open at the start of the line, not in front of the word: a comment
    // may open or close earlier on the line. The state in front of the word
    // is scanned from the stored start of its line when that is known.
    auto code = [this](const TStyle &s) {
        // Being inside a tag blocks fold words in tag mode only.
        return !(s.InComment || s.InLineComment || s.StringKind >= 0 || (TagMode && s.InTag));
    };
    const TQxMemoStrings *store = CurrentLines();
    if (line < 0 || line >= StoreCount(store))
        return code(state);
    // text is the tail of the line, so the difference in length is the position of the word: a
    // line of 20 characters with 8 left gives 12. At 0 the word stands at the line start, where
    // the state handed in is already the right one.
    const int prefix = int(StoreLine(store, line).size() - text.size());
    if (prefix <= 0)
        return code(state);
    TQxLineScanner &scanner = FoldScanner();
    TStyle s;
    // The start state of a line is the end state of the line above, and index -1 gives the state
    // before the first line. If the entry above is not valid, the state handed in decides.
    if (line == 0)
        scanner.GetLineStyle(-1, s);
    else if (line - 1 < scanner.Cache().Count() && scanner.Cache().IsValid(line - 1))
        s = scanner.Cache().Entry(line - 1);
    else
        return code(state);
    scanner.ScanLineState(line, 1, s, prefix);
    return code(s);
}

// Handles one word per call, with text running from that word to the end of the line. True is
// returned only for region words; opening or closing a node gives false and shows in state and
// Attributes alone. The cheap word tests come before CodeAt, which may have to scan the front of
// the line.
bool TQxMemoCore::UpdateFoldNodes(QStringView text, int line, TStyle &state)
{
    // 1. (The comment, string and tag tests of steps 1 and 3 are made
    // against the state in front of the word, once it is a fold word.)
    if (!Styles || !FoldingInForce() || FoldEventLine == line)
        return false;
    // 2.
    FoldEventLine = -1;
    // Words on such a line open and close nothing. Recording the line makes its later words leave
    // at the first test.
    if (IsWrapJoin(line)) {
        FoldEventLine = line;
        return false;
    }
    // This word was the second half of a pair that matched in the call before.
    if (SkipNextFoldWord) {
        SkipNextFoldWord = false;
        return false;
    }
    // 4. Closed regions are dropped.
    auto dropClosed = [&] {
        while (!state.FoldNodes.isEmpty() && state.FoldNodes.last().LastLine >= 0
               && state.FoldNodes.last().LastLine < line)
            state.FoldNodes.removeLast();
        while (!state.Regions.isEmpty() && state.Regions.last().LastLine >= 0
               && state.Regions.last().LastLine < line)
            state.Regions.removeLast();
    };
    // 5.
    if (text.isEmpty()) {
        if (CodeAt(line, text, state))
            dropClosed();
        return false;
    }
    const TQxCustomMemoStyles &S = *Styles;
    QStringView t = TrimLow(text);
    bool regionComment = false;
    // Only region words count behind this prefix. The rest is not trimmed again, so the region
    // word has to follow the prefix directly.
    if (!S.RegionCommentStart.isEmpty() && t.startsWith(S.RegionCommentStart)) {
        regionComment = true;
        t = t.mid(S.RegionCommentStart.size());
    }
    // 6.
    qsizetype end1 = 0, end2 = 0;
    const QStringView word1 = TakeWord(S, t, 0, end1);
    // Exactly one character is skipped between the words. In "end if" word1 stops at 3 and word2
    // is read from 4; with two blanks word2 is empty and no pair can match.
    const QStringView word2 = TakeWord(S, t, end1 + 1, end2);
    // 7.
    if (word1.isEmpty() || !IsFoldWord(word1, word2))
        return false;
    // 1, 3.
    if (!CodeAt(line, text, state))
        return false;
    dropClosed();
    // 8.
    if (!regionComment && !S.FoldSections.isEmpty()) {
        for (int i = 0; i < S.FoldSections.size(); ++i) {
            // A section word switches the current section for the lines that follow, since the
            // index travels in state. The word is not used up: it still goes through the rules
            // below.
            if (i != state.FoldSectionIndex && FoldWordsMatch(S.FoldSections[i], word1, word2)) {
                state.FoldSectionIndex = i;
                break;
            }
        }
    }
    TFoldWriter writer{Attributes};
    // 9.
    if (FoldWordsMatch(S.RegionStart, word1, word2)) {
        state.Regions.append(TRegionLines{line, -1});
        // The rest of the line is ignored after a region word, so a line holds at most one region
        // start or end.
        FoldEventLine = line;
        return true;
    }
    // 10.
    if (FoldWordsMatch(S.RegionEnd, word1, word2)) {
        FoldEventLine = line;
        // An end word with no open region still counts as the event of its line but writes
        // nothing. The level passed on is the stack size, so an outermost region has level 1.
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
    // The text behind the prefix is a comment, so tags and fold rules must not see it.
    if (regionComment)
        return false;

    // The closing rule of an end word or a close tag, Depth already lowered.
    auto close = [&]() {
        TNodeStyle &top = state.FoldNodes.last();
        if (top.Depth > 0)
            return;
        // More ends than begins, or begin and end on one line, leave nothing to fold, so the node
        // goes without a record.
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
            // A "/>" behind the "<" marks a tag that has no body, so no node is opened for it.
            const qsizetype selfClose = text.indexOf(QLatin1String("/>"), std::max<qsizetype>(p, 0));
            if (p >= 0 && selfClose < 0) {
                const QStringView name = TagName(S, text, p + 1);
                if (!name.isEmpty()) {
                    DropFinished(state);
                    // At most one tag node starts on a line: of "<ul><li>" only ul is put on the
                    // stack.
                    if (state.FoldNodes.isEmpty() || state.FoldNodes.last().FirstLine != line) {
                        TNodeStyle n;
                        n.NodeIndex = 0;
                        n.FirstLine = line;
                        n.OpenLine = line;
                        n.LastLine = -1;
                        n.Depth = 1;
                        // Copied, because name is a view into the line while the node travels on
                        // in the state of later lines.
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
                    // With ul, li, li on the stack, closing ul finds k = 0 and cuts the stack to
                    // one entry. When no entry has the name, k ends at -1 and the stack stays as
                    // it is.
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
    // A rule without a section, or with one missing from the list, applies everywhere. While no
    // section word has been met, every rule applies.
    auto applies = [&](const TNodes &r) {
        const int sec = r.FoldSection.isEmpty() ? -1 : int(S.FoldSections.indexOf(r.FoldSection));
        return sec < 0 || state.FoldSectionIndex == -1 || sec == state.FoldSectionIndex;
    };
    // Puts a header on the stack that waits for its begin word: OpenLine is not set here, and
    // begin fills it in.
    auto openNode = [&](int rule) {
        DropFinished(state);
        QList<TNodeStyle> &nodes = state.FoldNodes;
        if (!nodes.isEmpty() && nodes.last().FirstLine == line)
            return;
        TNodeStyle n;
        n.NodeIndex = rule;
        n.FirstLine = line;
        // A second header of such a rule replaces the first instead of nesting in it, as when a
        // header had no body.
        if (!nodes.isEmpty() && S.Nodes[size_t(rule)].NoParentOfId && BelongsTo(nodes.last(), rule))
            nodes.last() = n;
        else
            nodes.append(n);
    };
    // The begin word's position in its line, for the upward header search.
    const int lineLen = [&] {
        const TQxMemoStrings *s = CurrentLines();
        return line >= 0 && line < StoreCount(s) ? int(StoreLine(s, line).size()) : int(text.size());
    }();
    const int textStart = std::max(0, lineLen - int(text.size()));
    // A rule without a name looks for its header above the begin word and pushes a node for each
    // begin, so nesting shows in the stack. A named rule needs its header on top and counts nested
    // begins in Depth. If the header search finds none or rejects it, the begin word can still
    // deepen an open node of the same rule, which keeps its end word balanced. False lets the
    // caller try further.
    auto begin = [&](int rule) -> bool {
        DropFinished(state);
        QList<TNodeStyle> &nodes = state.FoldNodes;
        if (S.Nodes[size_t(rule)].Name.isEmpty()) {
            const int first = FindAutoIdLine(line, textStart);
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
        if (nodes.isEmpty() || !BelongsTo(nodes.last(), rule))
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
        // A node of another rule that lies on top was left unfinished; it is dropped when the node
        // right below belongs to the rule being ended. Only this one level is looked through.
        if (nodes.size() >= 2 && !BelongsTo(nodes.last(), rule)
            && BelongsTo(nodes[nodes.size() - 2], rule))
            nodes.removeLast();
        if (!BelongsTo(nodes.last(), rule))
            return false;
        --nodes.last().Depth;
        close();
        return true;
    };

    // Rules are tried in their order in the model, and the first that handles the word ends the
    // search. A begin or end word that finds no fitting node does not, so a later rule with the
    // same word gets its turn.
    for (int i = 0; i < ruleCount; ++i) {
        const TNodes &r = S.Nodes[size_t(i)];
        if (!applies(r))
            continue;
        // a.
        if (FoldWordsMatch(r.Name, word1, word2)) {
            openNode(i);
            // Without a begin word of its own, the name opens the body as well.
            if (r.FoldBegin.isEmpty() || r.FoldBegin == r.Name)
                begin(i);
            break;
        }
        // b.
        if (FoldWordsMatch(r.FoldBegin, word1, word2) && begin(i))
            break;
        // c.
        if (FoldWordsMatch(r.FoldEnd, word1, word2)) {
            // Several rules may share an end word, and the innermost open node has to take it. If
            // rules 0 and 1 both end with "end" and rule 1 is on top, i = 0 is redirected to 1;
            // otherwise endNode could drop the inner node and close the outer one.
            int target = i;
            if (!state.FoldNodes.isEmpty() && state.FoldNodes.last().TagName.isEmpty()) {
                const int topRule = state.FoldNodes.last().NodeIndex;
                if (topRule >= 0 && topRule < ruleCount && topRule != i
                    && FoldWordsMatch(S.Nodes[size_t(topRule)].FoldEnd, word1, word2))
                    target = topRule;
            }
            if (endNode(target))
                break;
        }
        // d.
        if (!state.FoldNodes.isEmpty() && BelongsTo(state.FoldNodes.last(), i)) {
            // These words have an end word of their own. Raising Depth from 1 to 2 makes that end
            // bring it back to 1 instead of closing the node.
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

int TQxMemoCore::FindAutoIdLine(int line, int textStart) const
{
    if (!Styles)
        return -1;
    const TQxCustomMemoStyles &S = *Styles;
    const TQxMemoStrings *store = CurrentLines();
    const int count = StoreCount(store);
    if (line < 0 || line >= count)
        return -1;
    // Kept from line to line: a parameter list spread over several lines stays negative until its
    // opening parenthesis is found.
    int depth = 0;
    for (int n = line; n >= 0; --n) {
        const QString &full = StoreLine(store, n);
        QStringView part = n == line ? QStringView(full).left(std::min<qsizetype>(textStart, full.size()))
                                     : QStringView(full);
        part = TrimLow(part);
        if (part.isEmpty())
            continue;
        qsizetype group = -1;
        for (qsizetype i = part.size() - 1; i >= 0; --i) {
            const QChar c = part[i];
            if (c == QLatin1Char(')')) {
                --depth;
            } else if (c == QLatin1Char('(')) {
                // This parenthesis opens the last group, so only what stands before it is searched
                // for exclude words.
                if (depth == -1) {
                    depth = 0;
                    group = i;
                    break;
                }
                ++depth;
            }
        }
        if (depth != 0)
            continue;
        // "while (x)" leaves "while" as header. A line that begins with the group has nothing in
        // front, so the whole part is taken.
        const QStringView header = group > 0 ? part.left(group) : part;
        // Any word of the header that is an exclude word rejects it.
        qsizetype i = 0;
        while (i < header.size()) {
            while (i < header.size() && (IsLow(header[i]) || S.FoldSeparators.contains(header[i])))
                ++i;
            qsizetype e = i;
            while (e < header.size() && !IsLow(header[e]) && !S.FoldSeparators.contains(header[e]))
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

void TQxMemoCore::ClearFoldData(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, int(Attributes.size()) - 1);
    for (int i = first; i <= last; ++i) {
        TAttribute &a = Attributes[size_t(i)];
        if (a.FoldCollapsed || a.RegionCollapsed) {
            // Expanded first, so that no line stays hidden under a region
            // that is about to be rebuilt.
            const int end = std::min(int(Attributes.size()) - 1,
                                     std::max(a.FoldCollapsed ? a.FoldEnd : -1,
                                              a.RegionCollapsed ? a.RegionEnd : -1));
            for (int k = i + 1; k <= end; ++k)
                SetLineHidden(k, false);
        }
        a.FoldStart = a.FoldOpenLine = a.FoldEnd = a.FoldLevel = -1;
        a.RegionStart = a.RegionEnd = a.RegionLevel = -1;
        a.FoldOpenMark = a.FoldEndMark = a.FoldCollapsed = false;
        a.RegionStartMark = a.RegionEndMark = a.RegionCollapsed = false;
        // The line itself may be hidden by a region that starts above first.
        SetLineHidden(i, false);
    }
}

// Rebuilds the fold data of a range. Both ends are clamped to the text, and a last below first
// gives the single line first.
void TQxMemoCore::ResetFolding(int first, int last)
{
    SetFoldingAvailable(true);
    FoldEventLine = -1;
    const int count = StoreCount(CurrentLines());
    if (count == 0)
        return;
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);
    TQxLineScanner &scanner = FoldScanner();
    // The order matters: cached states must be invalid or the lines would not be scanned again,
    // and the attributes must be cleared before the scan writes into them.
    scanner.InvalidateStylesFrom(first);
    ClearFoldData(first, last);
    TStyle state;
    // The state is not used; asking for it makes the lines up to last be scanned, and that scan
    // fills Attributes through the fold hooks.
    scanner.GetLineStyle(last, state);
}

// Compares the stored end state of the line with a fresh one and rebuilds only as far as the
// difference reaches: 1 for fold nodes, 2 for the section, 3 for regions. With force the
// comparison is left out and kind 1 is taken. When nothing differs it returns before any layout or
// repaint.
void TQxMemoCore::UpdateFolding(int line, bool force)
{
    if (!FoldingInForce() || !Styles)
        return;
    const int count = StoreCount(CurrentLines());
    if (line < 0 || line >= count)
        return;
    TQxLineScanner &scanner = FoldScanner();
    int kind = 1;
    if (!force) {
        // Copied before anything is scanned, so the comparison has the state from before this
        // call.
        const TStyle old = scanner.Cache().Entry(line);
        TStyle now;
        scanner.GetLineStyle(line - 1, now);
        scanner.ScanLineState(line, 0, now, -1);
        if (old.FoldSectionIndex != now.FoldSectionIndex) {
            kind = 2;
        } else if (old.FoldNodes.size() != now.FoldNodes.size()
                   || (!now.FoldNodes.isEmpty()
                       && (old.FoldNodes.last().FirstLine != now.FoldNodes.last().FirstLine
                           || old.FoldNodes.last().TagName != now.FoldNodes.last().TagName
                           || old.FoldNodes.last().OpenLine != now.FoldNodes.last().OpenLine
                           || old.FoldNodes.last().LastLine != now.FoldNodes.last().LastLine))) {
            // The full comparison goes first: two empty lists are equal, so last() is never called
            // on an empty one.
            kind = 1;
        } else if (old.Regions != now.Regions
                   && (old.Regions.size() != now.Regions.size()
                       || old.Regions.last() != now.Regions.last())) {
            kind = 3;
        } else {
            return;
        }
    }
    const int lastLine = count - 1;
    if (kind == 1) {
        if (IsCollapsedRegionStart(line))
            ToggleRegion(line, true);
        // One level further out than the line, at least 1: level 3 gives 2, while 1 and -1 both
        // give 1.
        const int level = std::max(1, Attributes[size_t(line)].FoldLevel - 1);
        auto refreshStart = [&](int from) {
            for (int i = std::min(from, lastLine); i >= 0; --i) {
                const TAttribute &a = Attributes[size_t(i)];
                // A line found at 10 gives 12 when from is 20, but never more than from itself.
                if (a.FoldStart >= 0 && a.FoldLevel == level)
                    return std::min(i + 2, from);
            }
            return 0;
        };
        auto refreshEnd = [&](int from) {
            for (int i = std::max(from, 0); i <= lastLine; ++i) {
                const TAttribute &a = Attributes[size_t(i)];
                const int s = a.FoldStart;
                if (s < 0 || s >= int(Attributes.size()) || a.FoldLevel > level)
                    continue;
                // Stops at the first line, not nested deeper than level, whose fold reaches from
                // or starts after it. The line before it ends the range; if there is none, count
                // is returned and ResetFolding clamps it.
                if (Attributes[size_t(s)].FoldEnd >= from || s > from)
                    return i - 1;
            }
            return count;
        };
        int first = 0, last = lastLine;
        const TAttribute &a = Attributes[size_t(line)];
        if (line > 0) {
            if (a.FoldStart < 0 || a.FoldStart == 0) {
                first = refreshStart(line - 1);
                last = refreshEnd(line);
            } else {
                const int s = a.FoldStart;
                last = refreshEnd(Attributes[size_t(s)].FoldEnd + 1);
                first = refreshStart(s - 1);
            }
        }
        ResetFolding(std::max(0, first), std::max(last, line));
    } else if (kind == 2) {
        int first = 0;
        const int level = std::max(1, Attributes[size_t(line)].FoldLevel - 1);
        for (int i = line - 1; i >= 0; --i) {
            const TAttribute &a = Attributes[size_t(i)];
            if (a.FoldStart >= 0 && a.FoldLevel == level) {
                first = std::min(i + 2, line - 1);
                break;
            }
        }
        // The section decides which rules apply on all following lines, so the range runs to the
        // end of the text.
        ResetFolding(std::max(0, first), lastLine);
    } else {
        if (IsCollapsedRegion2Start(line))
            ToggleRegion2(line, true);
        ResetFolding(line, line);
    }
    // Hidden lines are matched to the rebuilt data first, since layout and painting depend on
    // them.
    SyncHiddenLines();
    LayoutScrollBars(true);
    RepaintAll();
}

} // namespace qx
