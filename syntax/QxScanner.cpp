#include "syntax/QxScanner.h"
#include "syntax/QxLexRules.h"
#include "text/QxLinks.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qx {

// ---------------------------------------------------------------------------
// TQxWordIndex

template <typename F>
static void ForEachGroupWord(const TKeyWord &group, F &&f)
{
    const int n = group.Words.Count();
    for (int i = 0; i < n; ++i)
        f(group.Words.Get(i));
}

static inline char16_t FoldChar(char16_t c)
{
    if (c < 128)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    return QChar::toUpper(c);
}

char16_t TQxWordIndex::FoldUnit(char16_t c)
{
    return FoldChar(c);
}

void TQxWordIndex::Clear()
{
    FSlots.clear();
    FCount = 0;
}

std::uint32_t TQxWordIndex::HashOf(QStringView word) const
{
    std::uint32_t h = 2166136261u;
    for (QChar ch : word) {
        const char16_t c = FCaseSensitive ? ch.unicode() : FoldChar(ch.unicode());
        h = (h ^ c) * 16777619u;
    }
    return h;
}

bool TQxWordIndex::Equal(QStringView a, QStringView b) const
{
    if (a.size() != b.size())
        return false;
    if (FCaseSensitive)
        return a == b;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldChar(a[i].unicode()) != FoldChar(b[i].unicode()))
            return false;
    return true;
}

void TQxWordIndex::Grow()
{
    std::vector<TEntry> old = std::move(FSlots);
    FSlots.assign(old.empty() ? 64 : old.size() * 2, TEntry());
    const std::size_t mask = FSlots.size() - 1;
    for (TEntry &e : old) {
        if (e.Value < 0)
            continue;
        std::size_t i = e.Hash & mask;
        while (FSlots[i].Value >= 0)
            i = (i + 1) & mask;
        FSlots[i] = std::move(e);
    }
}

void TQxWordIndex::Add(const QString &word, int value)
{
    if (word.isEmpty() || value < 0)
        return;
    if (std::size_t(FCount + 1) * 2 > FSlots.size())
        Grow();
    const std::uint32_t h = HashOf(word);
    const std::size_t mask = FSlots.size() - 1;
    std::size_t i = h & mask;
    while (FSlots[i].Value >= 0) {
        if (FSlots[i].Hash == h && Equal(FSlots[i].Word, word))
            return;  // first value wins
        i = (i + 1) & mask;
    }
    FSlots[i].Word = word;
    FSlots[i].Value = value;
    FSlots[i].Hash = h;
    ++FCount;
}

int TQxWordIndex::Find(QStringView word) const
{
    if (FCount == 0 || word.isEmpty())
        return -1;
    const std::uint32_t h = HashOf(word);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = h & mask; FSlots[i].Value >= 0; i = (i + 1) & mask)
        if (FSlots[i].Hash == h && Equal(FSlots[i].Word, word))
            return FSlots[i].Value;
    return -1;
}

// ---------------------------------------------------------------------------
// TQxSyntaxIndex

static void MarkCut(std::uint8_t *latin, bool &other, const QString &s)
{
    if (s.isEmpty())
        return;
    const char16_t c = s.at(0).unicode();
    if (c < 256)
        latin[c] = 1;
    else
        other = true;
}

TQxSyntaxIndex::TQxSyntaxIndex(std::shared_ptr<const TQxCustomMemoStyles> styles,
                               const TQxScanSettings &settings)
    : FStyles(std::move(styles)), FSettings(settings)
{
    if (!FStyles || FStyles->SyntaxName.isEmpty())
        return;
    const TQxCustomMemoStyles &s = *FStyles;
    FActive = true;
    const bool pairA = !s.CommentStartA.isEmpty() && !s.CommentEndA.isEmpty();
    const bool pairBFull = !s.CommentStartB.isEmpty() && !s.CommentEndB.isEmpty();
    const bool pairBEmpty = s.CommentStartB.isEmpty() && s.CommentEndB.isEmpty();
    FBlockComments = pairA && (pairBFull || pairBEmpty);
    FPairB = FBlockComments && pairBFull;

    FKeywords.SetCaseSensitive(settings.CaseSensitive);
    for (std::size_t g = 0; g < s.KeyWords.size(); ++g)
        ForEachGroupWord(*s.KeyWords[g], [&](const QString &w) { FKeywords.Add(w, int(g)); });
    FTags.SetCaseSensitive(settings.TagsCaseSensitive);
    for (std::size_t g = 0; g < s.Tags.size(); ++g)
        ForEachGroupWord(*s.Tags[g], [&](const QString &w) { FTags.Add(w, int(g)); });
    FNoTagsStart.SetCaseSensitive(settings.TagsCaseSensitive);
    FNoTagsEnd.SetCaseSensitive(settings.TagsCaseSensitive);
    for (const QString &w : s.NoTagsStart.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        FNoTagsStart.Add(w, 0);
    for (const QString &w : s.NoTagsEnd.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        FNoTagsEnd.Add(w, 0);

    for (QChar c : s.Symbols) {
        if (c.unicode() < 256)
            FSymbolLatin[c.unicode()] = 1;
        else
            FSymbolsOther.append(c);
    }
    for (const QString *p : {&s.BlockEscape, &s.CommentEscape, &s.LineCommentA, &s.LineCommentB,
                             &s.CommentStartA, &s.CommentStartB})
        MarkCut(FCutLatin, FCutOther, *p);
    for (const TBlock &b : s.Blocks) {
        MarkCut(FCutLatin, FCutOther, b.BlockStart);
        MarkCut(FCutLatin, FCutOther, b.BlockEnd);
    }
    for (QChar c : {s.StringDelimiter, s.CharDelimiter})
        if (!c.isNull())
            MarkCut(FCutLatin, FCutOther, QString(c));
    for (QChar c : s.Symbols)
        MarkCut(FCutLatin, FCutOther, QString(c));

    auto markOpen = [this](const QString &t, std::uint8_t bits) {
        if (!t.isEmpty() && t.at(0).unicode() < 256)
            FOpenLatin[t.at(0).unicode()] |= bits;
    };
    for (const QString *p : {&s.LineCommentA, &s.LineCommentB, &s.CommentStartA, &s.CommentStartB})
        markOpen(*p, 1);
    for (const TBlock &b : s.Blocks) {
        markOpen(b.BlockStart, 3);
        markOpen(b.BlockEnd, 4);
    }
    for (QChar c : {s.StringDelimiter, s.CharDelimiter})
        if (!c.isNull())
            markOpen(QString(c), 1);
}

qsizetype FindScriptEndTag(const TQxSyntaxIndex &ix, QStringView text, qsizetype from)
{
    for (qsizetype i = text.indexOf(QLatin1String("</"), from); i >= 0;
         i = text.indexOf(QLatin1String("</"), i + 2)) {
        qsizetype e = i + 1;
        while (e < text.size() && text[e] != QLatin1Char(' ') && text[e] != QLatin1Char('\t')
               && text[e] != QLatin1Char('<') && text[e] != QLatin1Char('>'))
            ++e;
        if (ix.IsNoTagsEnd(text.mid(i + 1, e - i - 1)))
            return i;
    }
    return -1;
}

bool StartsWithLower(QStringView text, QLatin1StringView lowerPrefix)
{
    if (text.size() < lowerPrefix.size())
        return false;
    for (qsizetype i = 0; i < lowerPrefix.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c + 32);
        if (c != lowerPrefix[i].unicode())
            return false;
    }
    return true;
}

int LeadingBlankCount(QStringView text)
{
    int n = 0;
    while (n < text.size() && text[n] == QLatin1Char(' '))
        ++n;
    return n;
}

// ---------------------------------------------------------------------------
// One line scan. The rest of the line is an index into the text, never a
// copy, so a scan stays linear in the line length.

namespace {

// The characters of a run by a table: a word character (kWordChar) or a
// blank inside a run (' ', '\t'). The word loops of a fold scan ask it for
// every character: one load and compare instead of up to eight compares of
// the ranges.
constexpr std::uint8_t kWordChar = 1, kRunBlank = 2;
constexpr std::array<std::uint8_t, 128> kRunChars = [] {
    std::array<std::uint8_t, 128> t{};
    for (int c = 0; c < 128; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            t[std::size_t(c)] = kWordChar;
        else if (c == ' ' || c == '\t')
            t[std::size_t(c)] = kRunBlank;
    }
    return t;
}();

inline bool IsRunChar(char16_t u)
{
    return u < 128 && kRunChars[u] != 0;
}

inline bool IsRunChar(QChar c)
{
    return IsRunChar(c.unicode());
}

inline bool IsWordChar(char16_t u)
{
    return u < 128 && kRunChars[u] == kWordChar;
}

struct TLineScan
{
    const TQxSyntaxIndex &Ix;
    const TQxCustomMemoStyles &S;
    QStringView Text;
    qsizetype Pos = 0;
    int Line = 0;
    bool Whole = false;
    bool LineIsUrl = false;
    bool NoFold = false;  // the fold hook is left out
    TStyle &State;
    IQxScanHooks *Hooks = nullptr;
    IQxTokenObserver *Observer = nullptr;
    TStyle Observed;  // the running state handed to the observer

    // Working copies of the open constructs.
    bool InComment, InLineComment, InTag, InScript, StringOnLineOpen, BlockAsString, BlockOnLine;
    int StringKind, CommentPair, Block, GroupIndex;
    TQxLineMemo Memo;

    TLineScan(const TQxSyntaxIndex &ix, QStringView text, TStyle &state)
        : Ix(ix), S(*ix.Styles()), Text(text), State(state)
    {
        InComment = state.InComment;
        InLineComment = state.InLineComment;
        InTag = state.InTag;
        InScript = state.InScript;
        StringKind = state.StringKind;
        StringOnLineOpen = state.StringOnLineOpen;
        CommentPair = state.CommentPair;
        Block = state.BlockState.Block;
        BlockAsString = state.BlockState.BlockAsString;
        BlockOnLine = state.BlockState.BlockOnLine;
        GroupIndex = state.GroupIndex;
    }

    bool TagMode() const { return Ix.Settings().TagMode; }

    // The fold hook judges a word by the state in front of it: the working
    // copies go into State first (they are written back at the line end
    // anyway).
    bool FoldHook()
    {
        State.InComment = InComment;
        State.InLineComment = InLineComment;
        State.InTag = InTag;
        State.InScript = InScript;
        State.StringKind = StringKind;
        State.StringOnLineOpen = StringOnLineOpen;
        State.CommentPair = CommentPair;
        State.GroupIndex = GroupIndex;
        State.BlockState.Block = Block;
        State.BlockState.BlockAsString = BlockAsString;
        State.BlockState.BlockOnLine = BlockOnLine;
        return Hooks->UpdateFoldNodes(Rest(), Line, State);
    }

    void Observe(qsizetype from, qsizetype to)
    {
        Observed.InComment = InComment;
        Observed.InLineComment = InLineComment;
        Observed.InTag = InTag;
        Observed.InScript = InScript;
        Observed.StringKind = StringKind;
        Observed.CommentPair = CommentPair;
        Observed.GroupIndex = GroupIndex;
        Observed.BlockState.Block = Block;
        Observed.BlockState.BlockAsString = BlockAsString;
        Observed.BlockState.BlockOnLine = BlockOnLine;
        Observer->StateAt(from, to, Observed);
    }

    QStringView Rest() const { return Text.mid(Pos); }

    // Rounds while nothing is open, outside tag mode, with no fold hook or
    // observer, from Pos (the first character of such a round, not blank)
    // up to the first character that may open something (a full round then)
    // or the line end. Such a round can only step over a run or one
    // character, handing its first character to the bracket hook.
    void PlainRounds()
    {
        static const auto runChars = [] {
            std::array<std::uint8_t, 256> t{};
            for (int c = 0; c < 256; ++c)
                t[std::size_t(c)] = IsRunChar(QChar(c)) ? 1 : 0;
            return t;
        }();
        State.StringOpened = false;
        State.StringClosed = false;
        const char16_t *d = Text.utf16();
        const qsizetype n = Text.size();
        IQxScanHooks *hooks = Whole ? Hooks : nullptr;
        const std::uint8_t *wanted = hooks ? hooks->BracketChars() : nullptr;
        qsizetype p = Pos;
        // The end of the run that goes on at r (Run's steps): a word behind
        // a blank that may open something starts a round of its own.
        const auto runEnd = [&](qsizetype r) {
            while (r < n && d[r] < 256 && runChars[d[r]]) {
                if (d[r] < 33 && r + 1 < n && d[r + 1] >= 33 && d[r + 1] < 256 && runChars[d[r + 1]]
                    && Ix.MayOpen(d[r + 1]))
                    return r + 1;
                ++r;
            }
            return r;
        };
        if (!hooks || wanted) {
            // Every character the hook wants starts a round of its own (it is
            // not a run character, and only blanks are skipped in front of a
            // round), and so does any other character that may open
            // something, unless it is a run character inside a run: the rest
            // only need stepping over.
            qsizetype roundStart = p;  // a known start of a round
            for (;;) {
                while (p < n && !Ix.MayOpen(d[p]) && !(wanted && wanted[d[p]]))
                    ++p;
                if (p >= n)
                    break;
                const char16_t c = d[p];
                if (c < 33) {
                    ++p;  // skipped in front of a round, or inside a run
                    continue;
                }
                if (c < 256 && runChars[c]) {
                    // The rounds from the last known start show whether a
                    // run goes on across it.
                    qsizetype r = roundStart;
                    for (;;) {
                        while (r < p && d[r] < 33)
                            ++r;
                        if (r >= p)
                            break;
                        const char16_t rc = d[r++];
                        if (rc < 256 && runChars[rc])
                            r = runEnd(r);
                        if (r > p)
                            break;
                        roundStart = r;
                    }
                    if (r > p) {
                        p = r;  // inside a run: stepped over with it
                        roundStart = r;
                        continue;
                    }
                    break;
                }
                if (Ix.MayOpen(c))
                    break;
                Pos = p;
                hooks->CollectBrackets(QChar(c), Line);
                roundStart = ++p;
            }
            Pos = p;
            return;
        }
        for (;;) {
            while (p < n && d[p] < 33)
                ++p;
            if (p >= n)
                break;
            const char16_t c = d[p];
            if (Ix.MayOpen(c))
                break;
            Pos = p;
            hooks->CollectBrackets(QChar(c), Line);
            ++p;
            if (runChars[c])
                p = runEnd(p);
        }
        Pos = p;
    }

    // The same with the fold hook on: a run then ends at its first blank,
    // handing the hook the text behind, and every round hands it the text
    // from its start. Rounds whose calls all see a first character outside
    // foldChars (IQxScanHooks::FoldChars) are stepped over here, the hook
    // told only that the line was reached. A fold character that opens
    // nothing and is no run character (a brace) is a round of its own that
    // only hands it to the bracket hook and the text from it to the fold
    // hook: done here too, as is the hand-over behind a run's blank, both
    // guarded by lastFold as in the full rounds, unless region markers are
    // on (their hook call comes first and may end the line: a run whose
    // blank is followed by a fold character is then left to the full round,
    // Pos at its start). The fold characters are asked again after every
    // call of the hook, and the full rounds take over once they are not
    // known. Returns false when not even the first round could be stepped
    // over.
    bool PlainFoldRounds(const std::uint8_t *foldChars, qsizetype &lastFold)
    {
        const char16_t *d = Text.utf16();
        const qsizetype n = Text.size();
        const std::uint8_t *wanted = Hooks->BracketChars();
        const bool markers = !S.RegionCommentStart.isEmpty();
        const auto stops = [&](char16_t c) { return c >= 256 || foldChars[c] || Ix.MayOpen(c); };
        const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
        // The fold hook handed the text from at; false when the fold
        // characters are no longer known.
        const auto hand = [&](qsizetype at) {
            if (lastFold == n - at)
                return true;
            lastFold = n - at;
            Pos = at;
            FoldHook();
            foldChars = Hooks->FoldChars();
            return foldChars != nullptr;
        };
        const qsizetype start = Pos;
        qsizetype p = Pos;
        for (;;) {
            while (p < n && d[p] < 33)
                ++p;
            if (p >= n)
                break;
            const char16_t c = d[p];
            if (stops(c)) {
                if (markers || c >= 256 || Ix.MayOpen(c) || IsRunChar(c))
                    break;
                if (!wanted || wanted[c]) {
                    Pos = p;
                    Hooks->CollectBrackets(QChar(c), Line);
                }
                const bool known = hand(p);
                ++p;
                if (!known)
                    break;
                continue;
            }
            qsizetype next = p + 1;
            bool handBehind = false;
            if (IsRunChar(c)) {
                while (next < n && IsWordChar(d[next]))
                    ++next;
                if (next < n && blank(d[next])) {
                    qsizetype r = next + 1;
                    while (r < n && d[r] < 33)
                        ++r;
                    handBehind = r < n && (d[r] >= 256 || foldChars[d[r]]);
                    if (handBehind && markers)
                        break;
                    ++next;
                }
            }
            if (!wanted || wanted[c]) {
                Pos = p;
                Hooks->CollectBrackets(QChar(c), Line);
            }
            p = next;
            if (handBehind && !hand(p))
                break;
        }
        Pos = p;
        if (p == start)
            return false;
        State.StringOpened = false;
        State.StringClosed = false;
        Hooks->FoldReach(Line);
        return true;
    }

    void SkipLow()
    {
        while (Pos < Text.size() && Text[Pos].unicode() < 33)
            ++Pos;
    }

    // Kept out of the round loop, which stays small.
    Q_NEVER_INLINE TQxRuleStep BlockComments(bool folding)
    {
        return BlockCommentRule(Ix, Text, Pos, Text.size(), *this, Memo, LineIsUrl, folding, TQxNoPieces());
    }

    // A line comment in a script region that ends on this line lets the
    // round go on at the closing tag, which the tag step reads next. Kept
    // out of the round loop, like the block comment rule.
    Q_NEVER_INLINE bool LineComment()
    {
        return LineCommentRule(Ix, Text, Pos, Text.size(), *this, Memo, false, TQxNoPieces()) == TQxRuleStep::Stop;
    }

    // Returns true when the step took text.
    bool Tags()
    {
        const TQxRuleStep r = TagRule(Ix, Text, Pos, Text.size(), *this, TQxNoPieces());
        State.InTag = InTag;
        return r != TQxRuleStep::None;
    }

    // The block part of the working state.
    struct TBlockRefs
    {
        int &Block;
        bool &BlockAsString;
        bool &BlockOnLine;
        QList<int> &OuterBlocks;
    };
    TBlockRefs BlockPart() { return {Block, BlockAsString, BlockOnLine, State.BlockState.OuterBlocks}; }

    void CloseBlock()
    {
        TBlockRefs b = BlockPart();
        qx::CloseBlock(S, b);
    }

    TQxRuleStep Blocks()
    {
        if (S.Blocks.empty() || InLineComment || InComment || StringKind >= 0
            || (Block <= 0 && !Ix.MayOpenBlock(Text[Pos].unicode())))
            return TQxRuleStep::None;
        return BlockStep();
    }

    // Kept out of the round loop, like the comment rules.
    Q_NEVER_INLINE TQxRuleStep BlockStep()
    {
        TBlockRefs b = BlockPart();
        return BlockRule(Ix, Text, Pos, Text.size(), *this, Memo, b, !TagMode() || InScript, TQxNoPieces());
    }

    void Literals()
    {
        const bool opening = StringKind < 0;
        const TQxRuleStep r = LiteralRule(Ix, Text, Pos, Text.size(), *this, Memo, TQxNoPieces());
        if (r == TQxRuleStep::None)
            return;
        if (opening)
            State.StringOpened = true;
        if (r == TQxRuleStep::Consumed)
            State.StringClosed = true;
    }

    // Steps over one run. lastFold is the rest length the fold hook last saw:
    // a blank inside the run hands it the text behind, and the next round must
    // not hand it the same text again. Returns true when the line ends here: a
    // region-marker hook said so for that text (the marker step, which would
    // have asked it next, honours the answer).
    bool Run(qsizetype &lastFold)
    {
        const bool foldSplit = !TagMode() && Ix.Settings().Folding && Hooks && Whole && !NoFold;
        if (Pos < Text.size() && IsRunChar(Text[Pos])) {
            while (Pos < Text.size() && IsRunChar(Text[Pos])) {
                const char16_t c = Text[Pos].unicode();
                ++Pos;
                if (c > ' ')
                    continue;  // the run's blanks are ' ' and '\t'
                if (foldSplit) {
                    if (lastFold != Text.size() - Pos) {
                        lastFold = Text.size() - Pos;
                        if (FoldHook() && !S.RegionCommentStart.isEmpty())
                            return true;
                    }
                    break;
                }
                // A word behind a blank that may open or close something
                // starts a round.
                if (Pos < Text.size() && Text[Pos].unicode() >= 33 && IsRunChar(Text[Pos])
                    && (Ix.MayOpen(Text[Pos].unicode()) || (Block > 0 && Ix.MayCloseBlock(Text[Pos].unicode()))))
                    break;
            }
        } else {
            ++Pos;
        }
        return false;
    }

    void Scan()
    {
        // The row continues a wrapped line inside a line comment, which
        // ends with the row unless a script region ends on it.
        if (InLineComment && !ScriptCommentEndRule(Ix, Text, Pos, Text.size(), *this, Memo, TQxNoPieces())) {
            Pos = Text.size();
            return;
        }
        const bool folding = Ix.Settings().Folding && Hooks && Whole && !NoFold;
        // One guard for every call of the fold hook (region markers, fold
        // words and blanks inside a run): it never sees the same rest twice.
        qsizetype lastFold = -1, lastBrackets = -1, lastComments = -1, lastLineComment = -1,
                  lastTags = -1, lastBlocks = -1, lastLiterals = -1;
        // Rounds that only step over a run or one character, while nothing is
        // open and nothing watches the rounds but the bracket hook, go the
        // short way: the full round would test every rule to no effect.
        const bool plainRounds = !TagMode() && !folding && !Observer;
        const bool plainFoldRounds = !TagMode() && folding && !Observer;
        while (Pos < Text.size()) {
            SkipLow();
            if (Pos >= Text.size())
                break;
            if ((plainRounds || plainFoldRounds) && !InComment && StringKind < 0 && Block <= 0 && !InLineComment
                && !Ix.MayOpen(Text[Pos].unicode())) {
                if (plainRounds) {
                    PlainRounds();
                    continue;
                }
                if (const std::uint8_t *foldChars = Hooks->FoldChars()) {
                    if (PlainFoldRounds(foldChars, lastFold))
                        continue;
                }
            }
            State.StringOpened = false;
            State.StringClosed = false;
            // 1. Between tags only "<" matters (inside a comment its closer does).
            if (TagMode() && !InTag && !InScript && StringKind < 0 && !InComment && Text[Pos] != QLatin1Char('<')) {
                const qsizetype lt = Text.indexOf(QLatin1Char('<'), Pos);
                if (lt >= 0) {
                    if (Observer)
                        Observe(Pos, lt);
                    Pos = lt;
                }
            }
            if (Observer)
                Observe(Pos, Pos + 1);
            const qsizetype len = Text.size() - Pos;
            // 2. Region markers.
            if (folding && !S.RegionCommentStart.isEmpty() && lastFold != len) {
                lastFold = len;
                if (FoldHook())
                    break;
            }
            // 3. Brackets.
            if (!InComment && StringKind < 0 && Whole && Hooks && lastBrackets != len) {
                lastBrackets = len;
                Hooks->CollectBrackets(Text[Pos], Line);
            }
            // 4. An open string block takes its text before any other rule.
            if (Block > 0 && BlockAsString && (!TagMode() || InScript)) {
                const TQxRuleStep r = Blocks();
                if (r == TQxRuleStep::Consumed)
                    continue;
                if (r == TQxRuleStep::Stop)
                    break;
            }
            // 5. Block comments.
            if (lastComments != len) {
                lastComments = len;
                const TQxRuleStep r = BlockComments(folding);
                if (r == TQxRuleStep::Consumed)
                    continue;
                if (r == TQxRuleStep::Stop)
                    break;
            }
            // 6. A comment inside a script region does not outlive it.
            if (TagMode() && InScript && InComment
                && ScriptCommentEndRule(Ix, Text, Pos, Text.size(), *this, Memo, TQxNoPieces()))
                continue;
            // 7. Line comments.
            if (lastLineComment != Text.size() - Pos) {
                lastLineComment = Text.size() - Pos;
                if (LineComment())
                    break;
            }
            // 8. Fold words.
            if (folding && S.RegionCommentStart.isEmpty() && lastFold != Text.size() - Pos) {
                lastFold = Text.size() - Pos;
                FoldHook();
            }
            // 9. Tags.
            bool tagStep = false;
            if (lastTags != Text.size() - Pos) {
                lastTags = Text.size() - Pos;
                tagStep = Tags();
            }
            // 10. A tag step that took text ends the round, so that the ">"
            // right behind a tag name is still seen by the next one.
            if (tagStep || Pos >= Text.size())
                continue;
            if (!TagMode() || Text[Pos] == QLatin1Char('<') || InScript || InTag || StringKind >= 0) {
                const qsizetype before = Pos;
                // 11. Blocks (in tag mode inside a script region only); a
                // block that took text ends the round.
                if ((!TagMode() || InScript) && lastBlocks != Text.size() - Pos) {
                    lastBlocks = Text.size() - Pos;
                    const TQxRuleStep r = Blocks();
                    if (r == TQxRuleStep::Consumed)
                        continue;
                    if (r == TQxRuleStep::Stop)
                        break;
                }
                // 12. Literals, then one run.
                if (Pos < Text.size() && lastLiterals != Text.size() - Pos) {
                    lastLiterals = Text.size() - Pos;
                    Literals();
                }
                // Step over one run only when nothing was taken, so that an
                // opener right behind a literal or block is still seen.
                if (Pos == before && Pos < Text.size() && Run(lastFold))
                    break;
            } else {
                const qsizetype lt = Text.indexOf(QLatin1Char('<'), Pos + 1);
                if (Observer)
                    Observe(Pos, lt < 0 ? Text.size() : lt);
                if (lt < 0)
                    break;
                Pos = lt;
            }
        }
    }
};

} // namespace

// ---------------------------------------------------------------------------
// TQxLineScanner

void TQxLineScanner::SetSyntax(std::shared_ptr<const TQxCustomMemoStyles> styles, const TQxScanSettings &settings)
{
    FIndex = TQxSyntaxIndex(std::move(styles), settings);
    InvalidateAllStyles();
}

void TQxLineScanner::NoteLinesEdited(int first, int last)
{
    first = std::max(0, first);
    last = std::max(first, last);
    FPending.First = FPending.Any() ? std::min(FPending.First, first) : first;
    FPending.Last = std::max(FPending.Last, last);
}

void TQxLineScanner::NoteLinesInserted(int line, int count)
{
    if (count <= 0)
        return;
    line = std::max(0, line);
    if (FPending.Any() && FPending.Last >= line)
        FPending.Last += count;
    // The line before may have been split; the entries from the first line
    // behind the new ones on are the old ones.
    NoteLinesEdited(line - 1, line + count);
    NoteShift(line, count);
}

void TQxLineScanner::NoteLinesRemoved(int line, int count)
{
    if (count <= 0)
        return;
    line = std::max(0, line);
    if (FPending.Any()) {
        if (FPending.Last >= line + count)
            FPending.Last -= count;
        else if (FPending.Last >= line)
            FPending.Last = line;
        if (FPending.First > line)
            FPending.First = line;
    }
    NoteLinesEdited(line - 1, line);
    NoteShift(line, -count);
}

void TQxLineScanner::NoteShift(int line, int delta)
{
    if (FPending.Structural) {
        FPending.ShiftKnown = false;
    } else {
        FPending.ShiftFrom = line;
        FPending.Shift = delta;
    }
    FPending.Structural = true;
}

TQxLineScanner::TPendingEdits TQxLineScanner::TakePendingEdits()
{
    const TPendingEdits p = FPending;
    FPending = TPendingEdits();
    return p;
}

void TQxLineScanner::LinesChanged()
{
    FCache.Resize(FSource ? FSource->LineCount() : 0);
}

void TQxLineScanner::Follow()
{
    TQxFollowState f;
    if (!FSource || !FSource->Follow(f))
        return;
    StatesDirty = f.StatesDirty;
    if (f.Styles != FIndex.Styles() || !(f.Settings == FIndex.Settings())) {
        SetSyntax(FSource->FollowedStyles(), f.Settings);
        LinesChanged();
    }
}

void TQxLineScanner::ScanLineState(int line, int start, TStyle &state, int count)
{
    Follow();
    ScanLine(line, start, state, count);
}

void TQxLineScanner::ScanLineObserved(int line, TStyle &state, IQxTokenObserver &observer)
{
    Follow();
    ScanLine(line, 1, state, -1, &observer);
}

// The scan's open constructs written back into state; at the end of a line
// what lives only on the line is closed first.
// A text that starts with a link is a link to its end (where links are
// marked).
static void MarkLink(bool urlAware, TLineScan &scan, TStyle &state, QStringView text)
{
    if (urlAware) {
        scan.LineIsUrl = LineStartsWithLink(text);
        state.IsUrl = scan.LineIsUrl;
    } else {
        state.IsUrl = false;
    }
}

static void EndScan(TLineScan &scan, TStyle &state, bool lineEnds)
{
    state.InComment = scan.InComment;
    if (lineEnds) {
        scan.InLineComment = false;
        if (scan.StringOnLineOpen && scan.StringKind >= 0)
            scan.StringKind = -1;
        scan.StringOnLineOpen = false;
        if (scan.BlockOnLine && scan.Block > 0)
            scan.CloseBlock();
        scan.BlockOnLine = false;
    }
    state.InLineComment = scan.InLineComment;
    state.BlockState.BlockOnLine = scan.BlockOnLine;
    state.StringOnLineOpen = scan.StringOnLineOpen;
    state.InScript = scan.InScript;
    state.CommentPair = scan.CommentPair;
    state.StringKind = scan.StringKind;
    state.BlockState.BlockAsString = scan.BlockAsString;
    state.BlockState.Block = scan.Block;
    state.InTag = scan.InTag;
    state.GroupIndex = scan.GroupIndex;
    if (scan.InTag)
        state.TagGroup = scan.GroupIndex;
}

void TQxLineScanner::ScanLine(int line, int start, TStyle &state, int count, IQxTokenObserver *observer)
{
    if (!FIndex.Active() || !FSource)
        return;
    const int lineCount = FSource->LineCount();
    if (lineCount == 0 || line < 0 || line >= lineCount)
        return;
    QString own;
    QString &buffer = FScanDepth ? own : FLineBuffer;
    struct TDepth
    {
        int &Depth;
        explicit TDepth(int &d) : Depth(d) { ++Depth; }
        ~TDepth() { --Depth; }
    } depth(FScanDepth);
    const QStringView full = FSource->LineView(line, buffer);
    const int length = int(full.size());
    const bool whole = start == 0 && (count < 0 || count >= length);
    QStringView text(full);
    if (!whole) {
        if (count == 0)
            return;
        const int from = std::max(start, 1) - 1;
        if (from >= length)
            text = QStringView();
        else if (count < 0 || qsizetype(from) + count > length)
            text = text.mid(from);
        else
            text = text.mid(from, count);
    }
    ++ScannedLines;

    TLineScan scan(FIndex, text, state);
    scan.Line = line;
    scan.Whole = whole;
    // A scan for the colours only leaves the bracket strings of a line whose
    // full state stands or may come back without a scan: they are fold data,
    // and without the fold hook a region marker's brackets would differ.
    const bool hooks = !observer && !(FNoFold && FCache.IsKnown(line));
    scan.Hooks = hooks ? FHooks : nullptr;
    scan.Observer = observer;
    scan.NoFold = FNoFold;
    state.StringOpened = false;
    state.StringClosed = false;
    scan.SkipLow();
    if (whole && hooks && FHooks) {
        FHooks->BeginLineScan(line);
        if (scan.Pos >= text.size() && !FNoFold)
            FHooks->UpdateFoldNodes(QStringView(), line, state);
    }
    MarkLink(FIndex.Settings().UrlAware, scan, state, text);
    scan.Scan();

    EndScan(scan, state, whole);
}

void TQxLineScanner::ScanPiece(QStringView text, TStyle &state, bool endsLine)
{
    Follow();
    if (!FIndex.Active())
        return;
    ++ScannedPieces;
    TLineScan scan(FIndex, text, state);
    scan.Line = -1;
    state.StringOpened = false;
    state.StringClosed = false;
    scan.SkipLow();
    MarkLink(FIndex.Settings().UrlAware, scan, state, text);
    scan.Scan();
    EndScan(scan, state, endsLine);
}

void TQxLineScanner::GetLineStyle(int line, TStyle &state)
{
    Follow();
    state = TStyle();
    if (!FIndex.Active() || !FSource || FSource->LineCount() == 0 || line < 0)
        return;
    const int lineCount = FSource->LineCount();
    line = std::min(line, lineCount - 1);
    int next = 0;
    if (FCache.Count() < lineCount)
        FCache.Resize(lineCount);
    const int k = FCache.LastValidAtOrBefore(line);
    if (k == line) {
        state = FCache.Entry(line);
        state.Valid = true;
        return;
    }
    if (k >= 0) {
        state = FCache.Entry(k);
        next = k + 1;
    }
    for (int n = next; n <= line; ++n) {
        // A store may have made the entries behind valid again: the last
        // of their run up to line is taken.
        if (!StatesDirty && FCache.IsValid(n)) {
            n = std::min(FCache.ValidRunEnd(n), line + 1) - 1;
            state = FCache.Entry(n);
            continue;
        }
        ScanLine(n, 0, state, -1);
        // Held states have Valid set: the store takes the state as it is.
        state.Valid = true;
        if (StatesDirty || !FCache.IsValid(n))
            FCache.StoreStyle(n, state, lineCount);
    }
    state.Valid = true;
    if (line == lineCount - 1)
        NoteWholeScan();
}

void TQxLineScanner::StoreStyle(int line, const TStyle &state)
{
    const int count = FSource ? FSource->LineCount() : 0;
    FCache.StoreStyle(line, state, count);
    if (line == count - 1)
        NoteWholeScan();
}

void TQxLineScanner::NoteWholeScan()
{
    // Every full state was scanned with the text above it as it is now
    // (an edit invalidates what follows it, and the fold refresh has taken
    // every edit), so the fold data they built is that of a whole scan.
    if (FHooks && FIndex.Settings().Folding && !FPending.Any() && FCache.AllValid())
        FoldStatesTrusted = true;
}

namespace {

// The fields only the fold data reads: a colour-only state leaves them at
// their defaults, so that lines share their states.
void DropFoldFields(TStyle &state)
{
    state.FoldSectionIndex = -1;
    state.FoldNodes.clear();
    state.Regions.clear();
}

} // namespace

bool TQxLineScanner::ColourStatesApart() const
{
    return FHooks && FIndex.Settings().Folding;
}

int TQxLineScanner::ColourKnownAtOrBefore(int line) const
{
    const int full = FCache.LastValidAtOrBefore(line);
    if (!ColourStatesApart())
        return full;
    return std::max(full, FColour.LastValidAtOrBefore(line));
}

void TQxLineScanner::GetColourStyle(int line, TStyle &state)
{
    Follow();
    // Near the full states they are extended, fold data and all; not while
    // edits wait for the fold refresh: that scan would write fold data over
    // lines the refresh has not cleared yet, and store over the old states
    // the refresh compares with.
    if (!ColourStatesApart() || line < 0 || (!FullStatesFar(line) && !FPending.Any())) {
        GetLineStyle(line, state);
        return;
    }
    GetColourOnlyStyle(line, state);
}

void TQxLineScanner::GetColourOnlyStyle(int line, TStyle &state)
{
    Follow();
    if (!ColourStatesApart() || line < 0) {
        GetLineStyle(line, state);
        return;
    }
    state = TStyle();
    if (!FIndex.Active() || !FSource || FSource->LineCount() == 0)
        return;
    const int lineCount = FSource->LineCount();
    line = std::min(line, lineCount - 1);
    if (FCache.Count() < lineCount)
        FCache.Resize(lineCount);
    FitColour(lineCount);
    const int full = FCache.LastValidAtOrBefore(line);
    if (full == line) {
        state = FCache.Entry(line);
        state.Valid = true;
        return;
    }
    const int colour = FColour.LastValidAtOrBefore(line);
    int next = 0;
    if (colour > full) {
        state = FColour.Entry(colour);
        next = colour + 1;
    } else if (full >= 0) {
        state = FCache.Entry(full);
        DropFoldFields(state);
        next = full + 1;
    }
    FNoFold = true;
    for (int n = next; n <= line; ++n) {
        if (FColour.IsValid(n)) {
            n = std::min(FColour.ValidRunEnd(n), line + 1) - 1;
            state = FColour.Entry(n);
            continue;
        }
        ScanLine(n, 0, state, -1);
        state.Valid = true;
        FColour.StoreStyle(n, state, lineCount);
    }
    FNoFold = false;
    state.Valid = true;
}

void TQxLineScanner::FitColour(int lineCount)
{
    // The colour-only states follow every edit the full ones are told of;
    // a count that differs all the same leaves nothing certain behind the
    // old end.
    if (FColour.Count() > lineCount) {
        FColour.Resize(lineCount);
        FColour.InvalidateAllStyles();
    } else if (FColour.Count() < lineCount) {
        FColour.InvalidateStylesFrom(FColour.Count() - 1);
        FColour.Resize(lineCount);
    }
}

void TQxLineScanner::PaintedLineEnd(int line, TStyle &state, bool store)
{
    Follow();
    const bool full = !ColourStatesApart() || line == 0 || FCache.IsValid(line - 1);
    if (full) {
        ScanLine(line, 0, state, -1);
        if (store)
            StoreStyle(line, state);
        return;
    }
    DropFoldFields(state);
    FNoFold = true;
    ScanLine(line, 0, state, -1);
    FNoFold = false;
    if (!store)
        return;
    const int count = FSource ? FSource->LineCount() : 0;
    FitColour(count);
    FColour.StoreStyle(line, state, count);
}

bool TQxLineScanner::FullStatesFar(int line) const
{
    return ColourStatesApart() && line - FCache.LastValidAtOrBefore(line) > kFullStatesReach;
}

bool TQxLineScanner::EditReachesFollowingLines(int line, TStyle &paintStart)
{
    Follow();
    // Far behind the full states (typing at the end of a big file just
    // opened) the colour-only states decide; the fold data is built when
    // the full states get there.
    const bool colourOnly = line > 0 && FullStatesFar(line - 1);
    TQxLineStateCache &cache = colourOnly ? FColour : FCache;
    TStyle s;
    if (colourOnly)
        GetColourStyle(line - 1, s);
    else
        GetLineStyle(line - 1, s);
    paintStart = s;
    // The state the line ended with before the edit: the cache entry, stale
    // or not (an in-place edit leaves the old value behind).
    TStyle old;
    if (line >= 0 && line < cache.Count())
        old = cache.Entry(line);
    else
        GetLineStyle(line, old);
    // The fold data is the fold refresh's: the scan of this one line would
    // write the regions it closes over those that later lines wrote.
    FNoFold = colourOnly;
    if (FHooks)
        FHooks->FoldWrites(false);
    ScanLine(line, 0, s, -1);
    if (FHooks)
        FHooks->FoldWrites(true);
    FNoFold = false;
    // Any difference in what is open reaches the lines below, not only the
    // comment, literal, tag and block fields (a script region or a comment
    // pair that changed would otherwise leave them coloured wrongly).
    const bool reaches = !SameOpenState(s, old);
    if (reaches) {
        StatesDirty = true;
        InvalidateStylesFrom(line - 1);
        StatesDirty = false;
    }
    return reaches;
}

} // namespace qx
