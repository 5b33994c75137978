/*
 * Cuts a display line into coloured tokens, or into runs of one colour, by walking it from a start
 * lexer state that is updated in place as it goes. TokeniseLine and ColourRuns share one walk,
 * Tokenise, which drives a segment walker and hands its pieces to a sink: one sink keeps full
 * token records, the other merges neighbours of equal colour. The walker leaves comments, tags,
 * blocks and literals to shared rule functions and takes symbols, words and numbers itself; a
 * piece is coloured from the state and token flags at the moment it is given. Columns are those of
 * the display line, so tabs are expanded beforehand. Small helpers for selections, backgrounds and
 * text dumps complete it.
 */
#include "syntax/QxLineTokens.h"
#include "syntax/QxLexRules.h"
#include "text/QxLinks.h"

#include "text/QxUniUtils.h"

#include <algorithm>
#include <limits>

namespace qx {

// These names are written into the text dumps, so changing one changes dump output. A value
// outside the enumerators ends at the "?" behind the switch.
const char *TokenRoleName(TQxTokenRole role)
{
    switch (role) {
    case TQxTokenRole::Plain: return "plain";
    case TQxTokenRole::Comment: return "comment";
    case TQxTokenRole::AsStringBlock: return "block-string";
    case TQxTokenRole::AttributeValue: return "attr-value";
    case TQxTokenRole::CharLiteral: return "char";
    case TQxTokenRole::StringLiteral: return "string";
    case TQxTokenRole::Block: return "block";
    case TQxTokenRole::Number: return "number";
    case TQxTokenRole::AttributeName: return "attr-name";
    case TQxTokenRole::Symbol: return "symbol";
    case TQxTokenRole::TagName: return "tag";
    case TQxTokenRole::Keyword: return "keyword";
    case TQxTokenRole::Url: return "url";
    case TQxTokenRole::Mark: return "mark";
    }
    return "?";
}

// Simple case mapping, one unit in and one unit out, so lengths and positions in upper-cased text
// stay those of the source. ASCII is answered without a table lookup.
static inline char16_t UpperChar(char16_t c)
{
    if (c < 128)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    return QChar::toUpper(c);
}

// An empty s never matches; otherwise an opener or escape that is not set would match at every
// position. The length test comes before text[i], so i may be the end of the text.
static inline bool StartsAt(QStringView text, qsizetype i, const QString &s)
{
    return !s.isEmpty() && text.size() - i >= s.size() && text[i] == s.at(0)
        && (s.size() == 1 || text.mid(i, s.size()) == s);
}

// Decides whether text has to be drawn as one shaped piece instead of character by character. One
// such character is enough, and characters below U+0300 leave the loop at the first test.
bool IsComplexText(QStringView text)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x0300)
            continue;
        // Either half of a surrogate pair counts, so a single emoji makes the text complex.
        if (ch.isSurrogate())
            return true;
        // The direction marks (200E, 200F, 202A to 202E, 2066 to 2069) have to be listed here:
        // they are format characters, which the category test below does not catch.
        if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x0590 && c <= 0x0DFF) || (c >= 0x0E00 && c <= 0x109F)
            || (c >= 0x1780 && c <= 0x18AF) || (c >= 0x1A00 && c <= 0x1CFF) || (c >= 0x1DC0 && c <= 0x1DFF)
            || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
            || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xA800 && c <= 0xABFF) || (c >= 0xFB1D && c <= 0xFDFF)
            || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
        // Catches combining marks outside the ranges above, such as U+3099, the Japanese voicing
        // mark.
        const QChar::Category cat = ch.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            return true;
    }
    return false;
}

// Replaces each tab by as many columns as reach the next tab stop. With tabSize 4, "ab<tab>c" has
// 2 cells before the tab, so n = 4 - 2 = 2 and the result is "ab", two blanks, "c". A tab already
// on a stop takes a full tabSize.
QString ExpandTabs(QStringView line, int tabSize, bool showTabs)
{
    if (!line.contains(QLatin1Char('\t')))
        return line.toString();
    // Zero or a negative size would break the modulo below; it counts as 1.
    tabSize = std::max(1, tabSize);
    QString out;
    out.reserve(line.size() + 16);
    int cells = 0; // a wide character takes two
    for (QChar c : line) {
        if (c != QLatin1Char('\t')) {
            out.append(c);
            cells += CellsOf(c);
            continue;
        }
        const int n = tabSize - cells % tabSize;
        cells += n;
        // A shown tab stays as a tab character and is followed by n - 1 blanks, so the line has
        // the same number of columns with showTabs on or off, and Tokenise can find the tab to
        // mark it.
        out.append(showTabs ? QChar(u'\t') : QChar(u' '));
        out.append(QString(n - 1, QLatin1Char(' ')));
    }
    return out;
}

// Prepares what the walk would otherwise work out again for each token: upper-case copies of the
// number sets, a lookup for characters below 256 and the three commonest colours. They reflect the
// styles as they are now. Without styles both number sets stay empty and NumberLength returns 0.
TQxLineTokenizer::TQxLineTokenizer(const TQxSyntaxIndex &index, const TQxColourSettings &colours)
    : FIx(index), FColours(colours)
{
    if (const TQxCustomMemoStyles *s = FIx.Styles()) {
        for (QChar c : s->Numbers)
            FNumbersUpper.append(QChar(UpperChar(c.unicode())));
        for (QChar c : s->HexIdentifier)
            FHexUpper.append(QChar(UpperChar(c.unicode())));
    }
    // Slots 0, 1 and 2 are plain text, comment and symbol. The walker's Put picks them by these
    // numbers, so the order here and there must agree.
    TStyle st;
    st.BlockState.Block = -1;
    ColourInto(FFrequent.Token[0], st, false);
    st.InComment = true;
    ColourInto(FFrequent.Token[1], st, false);
    // Has to be cleared before the symbol is coloured, since ColourInto lets a comment win over a
    // symbol.
    st.InComment = false;
    st.IsSymbol = true;
    ColourInto(FFrequent.Token[2], st, false);
    for (int k = 0; k < 3; ++k)
        FFrequent.Key[k] = ColourKey(FFrequent.Token[k]);
    // The bits are OR-ed in, so a character that is in both sets, as "0" may be, ends up with 3
    // and answers both questions.
    FNumberLatin.fill(0);
    for (QChar c : FNumbersUpper)
        if (c.unicode() < 256)
            FNumberLatin[c.unicode()] |= 1;
    for (QChar c : FHexUpper)
        if (c.unicode() < 256)
            FNumberLatin[c.unicode()] |= 2;
}

// FNumbersUpper.contains(c) (bit 1) or FHexUpper.contains(c) (bit 2), c upper case.
inline bool TQxLineTokenizer::NumberChar(char16_t c, int bit) const
{
    if (c < 256)
        return FNumberLatin[c] & bit;
    return (bit == 1 ? FNumbersUpper : FHexUpper).contains(QChar(c));
}

// Length of the number at the start of text, 0 when there is none. With digits and "." as number
// characters and "0x" as the hex prefix, "0x1F;" gives 4 and "x5" gives 0: its "x" passes the
// first test as a prefix character, but the prefix does not match and "X" is no number character.
int TQxLineTokenizer::NumberLength(QStringView text) const
{
    if (FNumbersUpper.isEmpty() || text.isEmpty())
        return 0;
    const char16_t first = UpperChar(text[0].unicode());
    if (!NumberChar(first, 1) && !NumberChar(first, 2))
        return 0;
    // Both sides are upper case, so the prefix matches in either case. A text shorter than the
    // prefix is ruled out first, which keeps text[i] in range.
    bool hex = !FHexUpper.isEmpty() && text.size() >= FHexUpper.size();
    for (qsizetype i = 0; hex && i < FHexUpper.size(); ++i)
        hex = UpperChar(text[i].unicode()) == FHexUpper[i].unicode();
    qsizetype i = hex ? FHexUpper.size() : 0;
    qsizetype firstDot = -1;
    for (; i < text.size(); ++i) {
        const QChar c(UpperChar(text[i].unicode()));
        // "E" and "_" are accepted once a number has begun, but A to F only behind a hex prefix.
        // The first test above still keeps a word that merely begins with "E" from being a number,
        // unless a set lists that letter.
        const bool allowed = NumberChar(c.unicode(), 1) || c == QLatin1Char('E') || c == QLatin1Char('_')
            || (hex && c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!allowed)
            break;
        // A second dot takes the number back to before the first one, so that a range such as
        // "1..5" gives 1 and leaves both dots to the other rules. "1.2.3" gives 1 as well.
        if (c == QLatin1Char('.')) {
            if (firstDot >= 0)
                return int(firstDot);
            firstDot = i;
        }
    }
    return int(i);
}

// Length of the word at the start of text: up to the first blank, symbol, string or character
// delimiter, escape or opener. 0 means that the first character itself ends a word, and the caller
// must then advance by other means. Styles() is dereferenced, so there have to be styles; the
// walker comes here only while the index is active.
int TQxLineTokenizer::WordLength(QStringView text) const
{
    const TQxCustomMemoStyles &s = *FIx.Styles();
    // The word ends at the first blank; found while walking, so that a long
    // line without blanks is not searched again for every token.
    const qsizetype end = text.size();
    auto openerAt = [&](qsizetype i) -> qsizetype {
        // Inside a word only an opener that begins with no word character.
        if (i > 0 && IsWordChar(text[i].unicode()) && IsWordChar(text[i - 1].unicode()))
            return 0;
        // The first match counts, not the longest: blocks in list order, the start of each before
        // its end, then line comments, then comment starts.
        for (const TBlock &b : s.Blocks) {
            if (StartsAt(text, i, b.BlockStart))
                return b.BlockStart.size();
            if (StartsAt(text, i, b.BlockEnd))
                return b.BlockEnd.size();
        }
        for (const QString *p : {&s.LineCommentA, &s.LineCommentB, &s.CommentStartA, &s.CommentStartB})
            if (StartsAt(text, i, *p))
                return p->size();
        return 0;
    };
    // An escape at the start keeps the opener right behind it in the word.
    qsizetype from = 0;
    // With the escape "\" and a block start "(*", the text "\(*a" gives from = 1 + 2 = 3, so the
    // search for a word end begins at "a". Only the first escape that matches is used.
    for (const QString *esc : {&s.BlockEscape, &s.CommentEscape}) {
        if (StartsAt(text, 0, *esc)) {
            from = esc->size();
            from += openerAt(from);
            break;
        }
    }
    // The part jumped over may hold a blank of its own, and a blank still ends the word.
    for (qsizetype i = 0; i < from && i < end; ++i)
        if (text[i] == QLatin1Char(' '))
            return int(i);
    for (qsizetype i = from; i < end; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' '))
            return int(i);
        // A cheap filter before the string comparisons. A new kind of word end tested below also
        // has to be known to MayCutWord, or it is never reached.
        if (!FIx.MayCutWord(c))
            continue;
        // At position 0 the escape belongs to this word. Further on it ends the word, so that it
        // begins the next one and can keep the opener behind it from opening.
        if (i > 0 && (StartsAt(text, i, s.BlockEscape) || StartsAt(text, i, s.CommentEscape)))
            return int(i);
        // A delimiter that is not set is a null character; without the isNull tests a U+0000 in
        // the text would match it.
        if (FIx.IsSymbol(c) || (!s.StringDelimiter.isNull() && c == s.StringDelimiter)
            || (!s.CharDelimiter.isNull() && c == s.CharDelimiter))
            return int(i);
        if (openerAt(i) > 0)
            return int(i);
    }
    return int(end);
}

TQxToken TQxLineTokenizer::Colour(const TStyle &st, bool url) const
{
    TQxToken t;
    ColourInto(t, st, url);
    return t;
}

// Fills in colour, style and backgrounds by precedence: comment, string block, attribute value,
// literal, then the rest. Role and Group are written only where a rule applies, so t has to be a
// fresh token. Start, Length and Complex are left to the caller.
void TQxLineTokenizer::ColourInto(TQxToken &t, const TStyle &st, bool url) const
{
    t.Color = FColours.FontColor;
    t.Style = FColours.FontStyle;
    t.Background = FColours.BkColor;
    t.ExportBackground = FColours.BkColor;
    // A style's own background goes only into ExportBackground; Background stays that of the
    // control.
    auto take = [&](TQxTokenRole role, const TCharStyle &cs) {
        t.Role = role;
        t.Color = cs.TextColor;
        t.Style = cs.Style;
        t.ExportBackground = cs.BkColor;
    };
    // As take, but for blocks, tags and keywords, which export the control's background.
    auto takeControlBk = [&](TQxTokenRole role, TColor color, TFontStyles style) {
        t.Role = role;
        t.Color = color;
        t.Style = style;
        t.ExportBackground = FColours.BkColor;
    };
    const TQxCustomMemoStyles *s = FIx.Styles();
    // With no active syntax only links have a colour of their own.
    if (!FIx.Active()) {
        if (url)
            take(TQxTokenRole::Url, FColours.UrlStyle);
        return;
    }
    const bool tagMode = FIx.Settings().TagMode;
    const int block = st.BlockState.Block;
    // Block counts from 1, so block 1 is Blocks[0]. 0, negative numbers and numbers past the list
    // give no block instead of reading outside it.
    const TBlock *open = (block >= 1 && block <= int(s->Blocks.size())) ? &s->Blocks[std::size_t(block - 1)] : nullptr;
    // A link in a comment skips this branch and normally ends as Url at the bottom. A link in a
    // string block or literal has no such exception and keeps the colour around it.
    if (st.InComment && !url) {
        take(TQxTokenRole::Comment, s->CommentStyle);
    } else if (open && st.BlockState.BlockAsString) {
        takeControlBk(TQxTokenRole::AsStringBlock, open->Color, open->Style);
        t.Group = block;
    } else if (st.StringKind >= 0 && tagMode && st.InTag && !st.IsKeyWord) {
        take(TQxTokenRole::AttributeValue, s->AttributeValueStyle);
    } else if (st.StringKind >= 0) {
        if (st.StringKind == 0)
            take(TQxTokenRole::CharLiteral, s->CharLiteralStyle);
        else
            take(TQxTokenRole::StringLiteral, s->StringStyle);
        t.Group = st.StringKind;
    } else {
        // From here the tests are no alternatives: each later match overwrites the one before, so
        // a keyword wins over a number and a link over both. Group is not reset by take, so a
        // number inside block 2 has the role Number and still the group 2.
        if (open) {
            takeControlBk(TQxTokenRole::Block, open->Color, open->Style);
            t.Group = block;
        }
        if (st.IsNumber)
            take(TQxTokenRole::Number, s->NumberStyle);
        if (tagMode && st.InTag && !st.IsKeyWord)
            take(TQxTokenRole::AttributeName, s->AttributeNameStyle);
        if (st.IsSymbol)
            take(TQxTokenRole::Symbol, s->SymbolStyle);
        // GroupIndex is shared by tags, keywords, symbols and literals, so it is checked against
        // the list it is used for here.
        if (st.IsTagWord && st.GroupIndex >= 0 && st.GroupIndex < int(s->Tags.size())) {
            const TKeyWord &g = *s->Tags[std::size_t(st.GroupIndex)];
            takeControlBk(TQxTokenRole::TagName, g.Color, g.Style);
            t.Group = st.GroupIndex;
        }
        if (st.IsKeyWord && st.GroupIndex >= 0 && st.GroupIndex < int(s->KeyWords.size())) {
            const TKeyWord &g = *s->KeyWords[std::size_t(st.GroupIndex)];
            takeControlBk(TQxTokenRole::Keyword, g.Color, g.Style);
            t.Group = st.GroupIndex;
        }
        if (url)
            take(TQxTokenRole::Url, FColours.UrlStyle);
    }
}

// Ends what may not reach past the line end: a line comment, a literal bound to its line and a
// block bound to its line. Tokenise does not call it, so a caller that carries the state on to the
// next line has to do so in between.
void TQxLineTokenizer::CloseOnLineConstructs(TStyle &state, const TQxCustomMemoStyles *styles)
{
    if (state.InLineComment) {
        state.InLineComment = false;
        state.InComment = false;
        state.CommentPair = 0;
    }
    // StringKind -1 means no literal. A literal that may span lines keeps its kind; the flag below
    // is cleared in both cases.
    if (state.StringKind >= 0 && state.StringOnLineOpen)
        state.StringKind = -1;
    state.StringOnLineOpen = false;
    TBlockStyle &b = state.BlockState;
    if (b.Block > 0 && b.BlockOnLine) {
        static const TQxCustomMemoStyles none;
        CloseBlock(styles ? *styles : none, b);
    }
}

namespace {

// The colour of a token that needs the whole colour table, worked out only
// where a sink asks for it.
struct TQxTokenizerColour
{
    // Refers to the live state, so the colour is the one at the moment Into runs. A sink has to
    // call it at once, before the walker clears the token flags.
    const TQxLineTokenizer &T;
    const TStyle &St;
    void Into(TQxToken &t, bool url) const { T.ColourInto(t, St, url); }
};

// Tokens as the painter keeps them: one record each, colour included.
struct TTokenListSink
{
    // Tokens are appended and nothing is cleared, so a caller that reuses the vector empties it
    // first. A sink for the walker needs Add, AddComputed and Mark.
    std::vector<TQxToken> &Out;

    void Add(const TQxLineTokenizer::TFrequent &frequent, int k, qsizetype start, qsizetype length, bool complex)
    {
        // Built in place: a copy of a token just written stalls on its stores.
        TQxToken &t = Out.emplace_back();
        t = frequent.Token[k];
        t.Start = int(start);
        t.Length = int(length);
        t.Complex = complex;
    }
    void AddComputed(const TQxTokenizerColour &colour, qsizetype start, qsizetype length, bool url, bool complex)
    {
        TQxToken &t = Out.emplace_back();
        colour.Into(t, url);
        t.Start = int(start);
        t.Length = int(length);
        t.Complex = complex;
    }
    void Mark(const TQxToken &mark) { Out.push_back(mark); }
};

// Neighbouring tokens of one colour as one run; a link stays a run of its own.
struct TColourRunSink
{
    std::vector<TQxColourRun> &Out;
    bool Any = false;  // the line has a run (the runs before are earlier lines')

    Q_ALWAYS_INLINE void Put(std::uint64_t key, qsizetype start, qsizetype length, bool url)
    {
        // A piece is merged only when it has the same key, starts exactly where the last run ends
        // and neither is a link. Pieces [0, 3) and [3, 5) of one key become one run of length 5; a
        // gap starts a new run. Any keeps the first piece of a line from joining the last run of
        // the line before.
        if (!url && Any) {
            TQxColourRun &last = Out.back();
            if (last.Key == key && !last.Url && last.Start + last.Length == start) {
                last.Length += int(length);
                return;
            }
        }
        Out.push_back(TQxColourRun{int(start), int(length), key, url});
        Any = true;
    }
    void Add(const TQxLineTokenizer::TFrequent &frequent, int k, qsizetype start, qsizetype length, bool /*complex*/)
    {
        Put(frequent.Key[k], start, length, false);
    }
    void AddComputed(const TQxTokenizerColour &colour, qsizetype start, qsizetype length, bool url, bool)
    {
        // The role decides, not url. A link in a plain comment comes out as Url and stays a run of
        // its own; one in a string literal comes out as StringLiteral and may merge with its
        // neighbours.
        TQxToken t;
        colour.Into(t, url);
        // A link inside a literal or comment takes the literal's colour and
        // is no link.
        Put(ColourKey(t), start, length, t.Role == TQxTokenRole::Url);
    }
    void Mark(const TQxToken &) {}
};

// Walks the segments of one line with St as the working state. The rules move pos forward, change
// St and pass their pieces to Emit, which splits them around links, has Put send them to the sink
// and then clears the flags that describe a single token.
template <typename TSink>
struct TSegmentTokenizer
{
    const TQxLineTokenizer &T;
    const TQxSyntaxIndex &Ix;
    const TQxCustomMemoStyles &S;
    QStringView Text;  // the whole display line
    TStyle &St;
    TSink Out;  // small: a reference to the output and a flag
    // ColourInto's result for plain text, a comment and a symbol, with
    // their colour keys.
    const TQxLineTokenizer::TFrequent &Frequent;
    bool LineIsUrl = false;
    int StopColumn = -1;
    TQxLineMemo Memo;
    // Up to here the text is in a complex-script token already given.
    qsizetype Shaped = -1;
    // The next link not yet given, [LinkAt, LinkTo) (LinkAt past every
    // column when none is left), links being looked for in [0, LinkLimit).
    // Up to Covered the text is in a link token already given: the rules
    // still walk it, so that a link leaves the state the scanner finds.
    qsizetype LinkAt = std::numeric_limits<qsizetype>::max();
    qsizetype LinkTo = -1;
    qsizetype LinkLimit = 0;
    qsizetype Covered = -1;

    bool TagMode() const { return Ix.Settings().TagMode; }

    // These flags describe one token only, while the rest of the state lives on. GroupIndex is not
    // among them, so it keeps its value until a rule sets it again.
    void ClearTokenFlags()
    {
        St.IsNumber = false;
        St.IsKeyWord = false;
        St.IsTagWord = false;
        St.IsSymbol = false;
        St.IsUrl = false;
    }

    // Finds the first link at or after from.
    void NextLink(qsizetype from)
    {
        // The maximum makes the comparison in Emit fail for each later piece, so a line without
        // links costs one test per piece. LinkLimit is 0 unless links are wanted, and then nothing
        // is searched.
        LinkAt = std::numeric_limits<qsizetype>::max();
        const qsizetype u = from < LinkLimit ? FindLinkStart(Text, from, LinkLimit) : -1;
        if (u >= 0) {
            LinkAt = u;
            LinkTo = LinkEnd(Text, u, LinkLimit);
        }
    }

    // Gives the piece [start, start + length) of the walk a token, coloured
    // by the state and the flags of the rule that took it.
    void Emit(qsizetype start, qsizetype length, bool complex = false)
    {
        // An empty piece gives no token and leaves the flags set for the piece that follows.
        if (length <= 0)
            return;
        // True when the piece reaches into the next link or starts inside one already given. With
        // a link at [4, 20), the piece [0, 4) goes straight to Put, [4, 8) gives the whole link,
        // and [8, 12) starts before Covered = 20 and gives nothing.
        if (start + length > LinkAt || start < Covered)
            EmitAroundLinks(start, length, complex);
        else
            Put(start, length, false, complex);
        ClearTokenFlags();
    }

    // A piece that reaches into a link: the link is one token of its own,
    // coloured by the state where it starts; the parts of the pieces inside
    // it are given no token.
    Q_NEVER_INLINE void EmitAroundLinks(qsizetype start, qsizetype length, bool complex)
    {
        // A piece [0, 30) over a link [4, 20) becomes three tokens: [0, 4), the link, and [20,
        // 30). The loop continues because one piece may hold several links.
        const qsizetype end = start + length;
        start = std::max(start, Covered);
        while (start < end) {
            if (start >= LinkAt) {
                // A link that starts at or behind the stop column is not given, but it is still
                // passed over so that the loop ends.
                if (StopColumn < 0 || LinkAt < StopColumn)
                    Put(LinkAt, LinkTo - LinkAt, true, false);
                Covered = LinkTo;
                start = std::max(start, LinkTo);
                NextLink(LinkTo);
                continue;
            }
            const qsizetype to = std::min(end, LinkAt);
            Put(start, to - start, false, complex);
            start = to;
        }
    }

    Q_ALWAYS_INLINE void Put(qsizetype start, qsizetype length, bool url, bool complex)
    {
        if (start < Shaped)
            return;  // inside the complex-script token already given
        // Outside blocks, literals and tags a comment, a symbol or plain text
        // takes a colour worked out once.
        if (!url && St.StringKind < 0 && St.BlockState.Block < 1 && !St.InTag && !St.IsNumber && !St.IsTagWord
            && !St.IsKeyWord)
        {
            // This must agree with ColourInto, where a comment also wins over a symbol. A new
            // state field that changes a colour there has to be ruled out in the condition above,
            // or these pieces keep the colour prepared in advance.
            const int k = St.InComment ? 1 : St.IsSymbol ? 2 : 0;
            Out.Add(Frequent, k, start, length, complex);
        }
        else
            Out.AddComputed(TQxTokenizerColour{T, St}, start, length, url, complex);
    }

    // Marks go to the sink directly, past Emit and Put, so neither links nor the state affect them
    // and the token flags stay as they are.
    void EmitMark(qsizetype start)
    {
        TQxToken t;
        t.Start = int(start);
        t.Length = 1;
        t.Role = TQxTokenRole::Mark;
        t.Color = 0x808080;  // clGray
        t.Style = 0;
        t.Background = T.Colour(TStyle(), false).Background;
        t.ExportBackground = t.Background;
        Out.Mark(t);
    }

    // The sink of the rules: each piece a token.
    auto Pieces()
    {
        return [this](qsizetype start, qsizetype length) { Emit(start, length); };
    }

    // A piece of the tag rule: the name and the ">" take the tag's colour.
    void TagPiece(qsizetype start, qsizetype length, TQxPiece kind)
    {
        // The group is remembered in TagGroup because attributes in between may change GroupIndex;
        // the closing ">" takes it back and so gets the colour of its tag name. GroupIndex is
        // reset only after that piece is given.
        if (kind == TQxPiece::TagName) {
            St.IsTagWord = true;
            St.TagGroup = St.GroupIndex;
        } else if (kind == TQxPiece::TagEnd) {
            St.IsTagWord = true;
            St.GroupIndex = St.TagGroup;
        }
        Emit(start, length);
        if (kind == TQxPiece::TagEnd)
            St.GroupIndex = -1;
    }

    // Returns true when text was taken.
    bool Tags(qsizetype &pos, qsizetype end)
    {
        // Used in tag mode only. False leaves the text at pos to the rules for scripts, literals
        // and comments.
        if (!TagMode())
            return false;
        if (St.InTag || Text[pos] == QLatin1Char('<')) {
            const TQxRuleStep r = TagRule(Ix, Text, pos, end, St,
                                          [this](qsizetype a, qsizetype n, TQxPiece k = TQxPiece::Text) {
                                              TagPiece(a, n, k);
                                          });
            if (r != TQxRuleStep::None)
                return true;
        }
        if (St.InTag || St.InScript || St.StringKind >= 0 || St.InComment || St.InLineComment)
            return false;
        // Text between tags: up to the next "<" or ">" (a piece of its own),
        // and a "<" that opens no tag alone.
        qsizetype e = pos + 1;
        // From "ab cd<b>" the piece is "ab cd", blanks included. When the character at pos is
        // itself "<" or ">", the loop is skipped and e stays pos + 1, so the walk still advances.
        if (Text[pos] != QLatin1Char('<') && Text[pos] != QLatin1Char('>'))
            while (e < end && Text[e] != QLatin1Char('<') && Text[e] != QLatin1Char('>'))
                ++e;
        Emit(pos, e - pos);
        pos = e;
        return true;
    }

    // Worth a call: a block is open or may open at pos.
    bool MayBlock(qsizetype pos) const
    {
        return St.BlockState.Block > 0 || Ix.MayOpenBlock(Text[pos].unicode());
    }

    TQxRuleStep Blocks(qsizetype &pos, qsizetype end)
    {
        return BlockRule(Ix, Text, pos, end, St, Memo, St.BlockState, !TagMode() || St.InScript, Pieces());
    }

    // Each turn tries the rules in a fixed order at pos. Consumed starts again at the new pos,
    // Stop ends the segment, and None passes on to the next rule. The order is part of the result:
    // moving a rule changes which construct wins where two could start. Whatever no rule takes
    // ends at the default token, which advances by at least one character.
    void Segment(qsizetype pos, qsizetype end)
    {
        // A state may come in with only the line comment flag set, while the colouring looks at
        // InComment.
        if (!St.InComment && St.InLineComment)
            St.InComment = true;
        ScriptCommentEndRule(Ix, Text, pos, end, St, Memo, Pieces());
        while (pos < end) {
            // Tested between pieces only, so the last piece may reach past the stop column. The
            // state is then the one where the walk stopped, not that of the line end.
            if (StopColumn >= 0 && pos >= StopColumn)
                return;
            // 1. Blanks.
            qsizetype e = pos;
            // Blanks are taken first even inside comments and literals; the open state still
            // colours them.
            while (e < end && Text[e] == QLatin1Char(' '))
                ++e;
            if (e > pos) {
                Emit(pos, e - pos);
                pos = e;
                continue;
            }
            // Inside a tag no comment, block or line comment opens: the tag
            // rule goes first.
            if (St.InTag && Tags(pos, end))
                continue;
            // Outside tag mode with nothing open, a character that opens
            // nothing (no comment, block or literal starts with it) goes
            // straight to the word rules.
            const bool opensNothing = !TagMode() && !St.InComment && St.StringKind < 0
                && St.BlockState.Block < 1 && !Ix.MayOpen(Text[pos].unicode());
            if (!opensNothing) {
                // 2. An open string block takes its text before any other rule.
                const TBlockStyle &open = St.BlockState;
                // Otherwise a comment start inside the block's text would open a comment.
                if (open.Block > 0 && open.BlockAsString && (!TagMode() || St.InScript)) {
                    const TQxRuleStep rb = Blocks(pos, end);
                    if (rb == TQxRuleStep::Consumed)
                        continue;
                    if (rb == TQxRuleStep::Stop)
                        return;
                }
                // 3. Block comments (one in a script ends with the script).
                const TQxRuleStep rc = BlockCommentRule(Ix, Text, pos, end, St, Memo, LineIsUrl, false, Pieces());
                if (rc == TQxRuleStep::Consumed)
                    continue;
                if (rc == TQxRuleStep::Stop)
                    return;
                if (St.InScript && St.InComment)
                    ScriptCommentEndRule(Ix, Text, pos, end, St, Memo, Pieces());
                // 4. Line comments.
                const TQxRuleStep rl = LineCommentRule(Ix, Text, pos, end, St, Memo, true, Pieces());
                if (rl == TQxRuleStep::Consumed)
                    continue;
                if (rl == TQxRuleStep::Stop)
                    return;
                // 5. Tags (inside one the rule went first).
                if (TagMode() && !St.InTag && Tags(pos, end))
                    continue;
                // 6. Blocks, then literals.
                if ((!TagMode() || St.InScript) && MayBlock(pos)) {
                    const TQxRuleStep rb = Blocks(pos, end);
                    if (rb == TQxRuleStep::Consumed)
                        continue;
                    if (rb == TQxRuleStep::Stop)
                        return;
                }
                // Both are noted beforehand, since LiteralRule moves pos and changes StringKind.
                // Only a literal that opens here sets GroupIndex from its delimiter; one carried
                // on from before leaves it alone.
                const qsizetype at = pos;
                const bool opening = St.StringKind < 0;
                const TQxRuleStep rs = LiteralRule(Ix, Text, pos, end, St, Memo, Pieces());
                if (rs != TQxRuleStep::None) {
                    if (opening)
                        St.GroupIndex = LiteralKindOf(S, Text[at]);
                    if (rs == TQxRuleStep::Stop)
                        return;
                    continue;
                }
            }
            // 7. Symbols, keywords, numbers.
            QStringView rest = Text.mid(pos, end - pos);
            // In tag mode only script text has symbols, keywords and numbers; other text there
            // goes on to the default token.
            const bool code = !TagMode() || St.InScript;
            if (code && Ix.IsSymbol(rest[0])) {
                St.IsSymbol = true;
                St.GroupIndex = 2;
                Emit(pos, 1);
                ++pos;
                continue;
            }
            int word = T.WordLength(rest);
            if (TagMode()) {
                // A word never hides a tag behind it.
                const qsizetype lt = rest.first(word).indexOf(QLatin1Char('<'), 1);
                // The search starts at 1, since a cut at 0 would leave no word. "ab<b" is cut from
                // 4 to 2.
                if (lt > 0)
                    word = int(lt);
            }
            if (code) {
                // The whole word has to match, so a keyword inside a longer word is not found.
                // Keywords come before numbers, so one that begins with a digit wins.
                if (word > 0 && !(St.BlockState.Block > 0 && St.BlockState.BlockAsString)) {
                    const int g = Ix.KeywordGroup(rest.left(word));
                    if (g >= 0) {
                        St.IsKeyWord = true;
                        St.GroupIndex = g;
                        Emit(pos, word);
                        pos += word;
                        continue;
                    }
                }
                // Measured on rest, not on the word: where "." is both a symbol and a number
                // character, "1.5" has a word length of 1 but a number length of 3.
                const int n = T.NumberLength(rest);
                if (n > 0) {
                    St.IsNumber = true;
                    Emit(pos, n);
                    pos += n;
                    continue;
                }
            }
            // 8. Default token.
            qsizetype len = word;
            // The word is empty when the first character could end a word but no rule took it. A
            // run of letters, digits and "_" is taken then, else a single character, or two for a
            // surrogate pair so that it is not split.
            if (len == 0) {
                while (len < rest.size() && (rest[len].isLetterOrNumber() || rest[len] == QLatin1Char('_')))
                    ++len;
            }
            if (len == 0)
                len = (rest[0].isHighSurrogate() && rest.size() > 1) ? 2 : 1;
            if (IsComplexText(rest.left(len)) && pos >= Shaped) {
                // The rest of the segment is shaped as one token; the rules
                // still walk it, so that the state after the line is the
                // one the scanner finds.
                Emit(pos, end - pos, true);
                // Set only after Emit, because Put drops what starts before Shaped and would drop
                // this token too. In a segment ending at 20 with complex text at 5, the token is
                // [5, 20) and the pieces walked after it give none.
                Shaped = end;
                pos += len;
                continue;
            }
            Emit(pos, len);
            pos += len;
        }
    }
};

} // namespace

// Splits the line at shown tabs and a trailing line break mark and walks the text between them in
// order. The same state and walker serve all segments, so a comment opened before a tab is still
// open behind it.
template <typename TSink>
void TQxLineTokenizer::Tokenise(QStringView display, TStyle &state, const TQxTokenOptions &options,
                                TSink out) const
{
    static const TQxCustomMemoStyles empty;
    // Filled in by position, so this list has to follow the order of the walker's fields. The
    // fields after Shaped keep their defaults.
    TSegmentTokenizer<TSink> seg{*this, FIx, FIx.Styles() ? *FIx.Styles() : empty, display, state, out, FFrequent,
                                 false, -1, TQxLineMemo(), -1};
    seg.StopColumn = options.StopColumn;
    const bool active = FIx.Active();
    if (active && FIx.Settings().UrlAware)
        seg.LineIsUrl = LineStartsWithLink(display);
    const bool marks = options.ShowTabs || options.ShowLineBreak;
    qsizetype end = display.size();
    bool pilcrow = false;
    // The mark is taken off the end so that the rules and the link search do not see it as text;
    // it is given as a token of its own at the end.
    if (options.ShowLineBreak && end > 0 && display[end - 1] == QChar(0x00B6)) {
        pilcrow = true;
        --end;
    }

    auto plainSegment = [&](qsizetype a, qsizetype b) {
        if (a >= b)
            return;
        // A line selected as a whole, or one without active syntax, is given unparsed in the
        // colour of its start state. The state is then not advanced and says nothing about the
        // line end.
        if (!active || options.WholeLineSelected)
            seg.Emit(a, b - a);
        else
            seg.Segment(a, b);
    };
    if (FIx.Settings().UrlAware) {
        // NextLink reads LinkLimit, so it has to be set first. Links are searched over the whole
        // line, not segment by segment.
        seg.LinkLimit = end;
        seg.NextLink(0);
    }

    qsizetype a = 0;
    if (marks && options.ShowTabs) {
        // Only the tab character becomes a mark; the blanks ExpandTabs put behind it belong to the
        // next segment. "a", tab, two blanks, "b" gives [0, 1), a mark at 1 and [2, 5).
        for (qsizetype i = 0; i < end; ++i) {
            if (display[i] != QLatin1Char('\t'))
                continue;
            plainSegment(a, i);
            seg.EmitMark(i);
            a = i + 1;
        }
    }
    plainSegment(a, end);
    if (pilcrow)
        seg.EmitMark(end);
}

void TQxLineTokenizer::TokeniseLine(QStringView display, TStyle &state, const TQxTokenOptions &options,
                                    std::vector<TQxToken> &out) const
{
    Tokenise(display, state, options, TTokenListSink{out});
}

// Runs are appended, so one vector can hold those of many lines. Each call has a new sink, which
// keeps runs from merging across lines.
void TQxLineTokenizer::ColourRuns(QStringView display, TStyle &state, std::vector<TQxColourRun> &out) const
{
    Tokenise(display, state, TQxTokenOptions(), TColourRunSink{out});
}

TColor LineBackground(const TQxPaintColours &paint, TColor bkColor, bool caretLine, bool hasSelection)
{
    return (paint.HighlightLine && caretLine && !hasSelection) ? paint.LineHighlightColor : bkColor;
}

TQxSelectionSpan SelectionOnLine(int line, int startCol, int startLine, int endCol, int endLine,
                                 bool columnMode, int lineDisplayLength)
{
    TQxSelectionSpan span;
    // Equal start and end mean no selection, except in column mode, where a span without width is
    // still returned.
    if (line < startLine || line > endLine || (startLine == endLine && startCol == endCol && !columnMode))
        return span;
    if (columnMode) {
        // In column mode the start column may lie to the right of the end column.
        span.First = std::min(startCol, endCol);
        span.Last = std::max(startCol, endCol);
        return span;
    }
    span.WholeLine = line > startLine && line < endLine;
    // The start may lie beyond the text. With 4 columns and a start at 9, Last becomes 9 + 1 = 10,
    // so it never falls before First.
    span.First = line == startLine ? startCol : 0;
    // Whole lines in between, and the first line to its end, include the line break.
    span.Last = line == endLine ? endCol : std::max(lineDisplayLength, span.First) + 1;
    return span;
}

// The three parts add up to the token's length. A token over [4, 10) and a selection [6, 8) give 2
// before, 2 selected and 2 after.
TQxTokenParts SplitBySelection(const TQxToken &token, const TQxSelectionSpan &span)
{
    TQxTokenParts p;
    const int a = token.Start;
    const int b = token.Start + token.Length;
    // Last is exclusive, so a selection that only touches the token at either end selects nothing
    // of it.
    if (span.First < 0 || span.Last <= a || span.First >= b) {
        p.Before = token.Length;
        return p;
    }
    const int s = std::max(a, span.First);
    const int e = std::min(b, span.Last);
    p.Before = s - a;
    p.Selected = e - s;
    p.After = b - e;
    return p;
}

TColor BracketBackground(const TQxPaintColours &paint, bool partnerKnown)
{
    return partnerKnown ? paint.BraceHighlightColor : TColor(0x00AABEFF);
}

} // namespace qx

namespace qx {

// Lists only what differs from a fresh state, "-" when nothing does. Fold nodes and regions appear
// as counts and the per-token flags other than IsUrl not at all, so equal dumps do not prove equal
// states.
QString DumpStyle(const TStyle &s)
{
    QStringList f;
    const TStyle r;
    if (s.FoldSectionIndex != r.FoldSectionIndex)
        f << QStringLiteral("section=%1").arg(s.FoldSectionIndex);
    if (s.InComment)
        f << QStringLiteral("comment");
    if (s.InLineComment)
        f << QStringLiteral("linecomment");
    if (s.InTag)
        f << QStringLiteral("tag");
    if (s.InScript)
        f << QStringLiteral("script");
    if (s.StringOnLineOpen)
        f << QStringLiteral("stringonline");
    if (s.IsUrl)
        f << QStringLiteral("url");
    if (s.StringKind != r.StringKind)
        f << QStringLiteral("string=%1").arg(s.StringKind);
    if (s.GroupIndex != r.GroupIndex)
        f << QStringLiteral("group=%1").arg(s.GroupIndex);
    if (s.TagGroup != r.TagGroup)
        f << QStringLiteral("taggroup=%1").arg(s.TagGroup);
    if (s.CommentPair != r.CommentPair)
        f << QStringLiteral("pair=%1").arg(s.CommentPair);
    if (s.BlockState.Block > 0) {
        // The open block comes first, then the outer ones in stored order: block 3 with the outer
        // block 1, taken as a string, reads "block=3<1,asstring".
        QString b = QStringLiteral("block=%1").arg(s.BlockState.Block);
        for (int o : s.BlockState.OuterBlocks)
            b += QStringLiteral("<%1").arg(o);
        if (s.BlockState.BlockAsString)
            b += QStringLiteral(",asstring");
        if (s.BlockState.BlockOnLine)
            b += QStringLiteral(",online");
        f << b;
    }
    if (!s.FoldNodes.isEmpty())
        f << QStringLiteral("foldnodes=%1").arg(s.FoldNodes.size());
    if (!s.Regions.isEmpty())
        f << QStringLiteral("regions=%1").arg(s.Regions.size());
    return f.isEmpty() ? QStringLiteral("-") : f.join(QLatin1Char(' '));
}

// Hexadecimal in upper case, padded to six digits: 255 gives 0000FF.
static QString ColourText(TColor c)
{
    return QStringLiteral("%1").arg(c, 6, 16, QLatin1Char('0')).toUpper();
}

// For each line, writes its text, its tokens and the state the scanner reports after it. Without a
// source the result is empty.
QString DumpScanAndTokens(TQxLineScanner &scanner, const TQxColourSettings &colours, int tabSize)
{
    QString out;
    const IQxLineSource *src = scanner.Source();
    if (!src)
        return out;
    TQxLineTokenizer tokenizer(scanner.Index(), colours);
    std::vector<TQxToken> tokens;
    for (int n = 0; n < src->LineCount(); ++n) {
        TStyle start;
        // Line -1 asks for the state in front of the first line.
        scanner.GetLineStyle(n - 1, start);
        const QString display = ExpandTabs(src->LineText(n), tabSize);
        tokens.clear();
        // The tokenizer changes the state it is given, so it works on a copy. The closing line of
        // each entry shows the scanner's state, not this one.
        TStyle painted = start;
        tokenizer.TokeniseLine(display, painted, TQxTokenOptions(), tokens);
        TStyle after;
        scanner.GetLineStyle(n, after);
        // The text is inserted last, so a "%1" inside it is not taken for a place to fill.
        out += QStringLiteral("%1 |%2|\n").arg(n + 1, 4, 10, QLatin1Char('0')).arg(display);
        for (const TQxToken &t : tokens) {
            // Only plain blanks are left out; blanks inside a comment or literal are listed, as
            // they show how far it reaches.
            if (t.Role == TQxTokenRole::Plain && display.mid(t.Start, t.Length).trimmed().isEmpty())
                continue;  // blanks in the font colour say nothing
            out += QStringLiteral("  %1 %2").arg(t.Start).arg(QLatin1StringView(TokenRoleName(t.Role)));
            if (t.Group >= 0)
                out += QStringLiteral("#%1").arg(t.Group);
            out += QStringLiteral(" %1").arg(ColourText(t.Color));
            if (t.Style)
                out += QStringLiteral("/%1").arg(int(t.Style));
            out += QStringLiteral(" \"%1\"\n").arg(display.mid(t.Start, t.Length));
        }
        out += QStringLiteral("  = %1\n").arg(DumpStyle(after));
    }
    return out;
}

} // namespace qx
