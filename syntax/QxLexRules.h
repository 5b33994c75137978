#pragma once

// The lexer rules both line walks share: the line-state scanner (the state
// at the end of a line, and the fold and bracket events on its way) and the
// painter's tokeniser (the coloured tokens). A rule reads and writes the
// open constructs of a state (any type with the fields of TStyle's open
// part: InComment, InLineComment, CommentPair, InScript, InTag, StringKind,
// StringOnLineOpen, GroupIndex, and a block part like TBlockStyle) and
// tells a sink each piece of text it takes, so a rule is written once and
// the scanner, whose sink does nothing, pays nothing for the tokens. Both
// walks try the rules in one order: an open string block, block comments,
// line comments, tags, blocks, literals.

#include "text/QxLinks.h"
#include "syntax/QxScanner.h"

#include <QStringView>

#include <algorithm>

namespace qx {

enum class TQxRuleStep {
    None,      // the rule did not apply; nothing was taken
    Consumed,  // text was taken; the walk goes on from the new position
    Stop,      // the rest of the line is taken
};

// What a piece of text is to a rule that tells apart more than one kind.
enum class TQxPiece {
    Text,     // the construct's text, coloured by the state
    TagName,  // "<" and the name of a tag
    TagEnd,   // the ">" that closes a tag
};

// A sink that wants no pieces.
struct TQxNoPieces
{
    void operator()(qsizetype /*from*/, qsizetype /*length*/, TQxPiece /*kind*/ = TQxPiece::Text) const {}
};

// What a walk of one line remembers between rule calls, so that no search
// runs over the same text twice.
struct TQxLineMemo
{
    // The closer of the open block comment: the next one as last found, or
    // known to be absent from [NoCloserFrom, NoCloserTo) of the line.
    qsizetype CloserAt = -1;
    qsizetype NoCloserFrom = -1;
    qsizetype NoCloserTo = -1;

    // A block comment opened: its closer is still to be looked for.
    void CommentOpened()
    {
        CloserAt = -1;
        NoCloserFrom = -1;
    }

    // The first closer of the open comment in text[pos, end), -1 when none.
    qsizetype FindCloser(QStringView text, qsizetype pos, qsizetype end, const QString &closer)
    {
        if (CloserAt >= pos && CloserAt + closer.size() <= end)
            return CloserAt;
        if (NoCloserFrom >= 0 && pos >= NoCloserFrom && end <= NoCloserTo)
            return -1;
        const qsizetype i = text.first(end).indexOf(closer, pos);
        if (i >= 0) {
            CloserAt = i;
        } else {
            NoCloserFrom = pos;
            NoCloserTo = end;
        }
        return i;
    }
    // The next tag that ends a script region at or after the last position
    // asked for; -1 unknown, -2 none left on the line.
    qsizetype NextScriptEnd = -1;

    // The "<" of the first tag at or after from that ends the script region
    // (a name of NoTagsEnd), -1 when there is none.
    qsizetype ScriptEndTag(const TQxSyntaxIndex &ix, QStringView text, qsizetype from)
    {
        if (NextScriptEnd == -2)
            return -1;
        if (NextScriptEnd < from)
            NextScriptEnd = FindScriptEndTag(ix, text, from);
        if (NextScriptEnd < 0) {
            NextScriptEnd = -2;
            return -1;
        }
        return NextScriptEnd;
    }
};

// The first text of the line that is not blank is a link: the line then
// opens and closes no comment (BlockCommentRule's lineIsUrl).
inline bool LineStartsWithLink(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() < 33)
        ++i;
    return StartsWithLink(text.mid(i));
}

// A character of a word as the rules see one: an opener or closer that
// begins with one counts only where no such character stands before it
// ("rem" opens a comment in "a rem" and "a;rem", not in "lorem").
inline bool IsWordChar(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The rest of RuleStartsAt, once the first character matched: kept out of
// the callers, which rarely get this far.
Q_NEVER_INLINE inline bool RuleRestMatches(QStringView text, qsizetype pos, const QString &s)
{
    return (s.size() == 1 || text.mid(pos, s.size()) == s)
        && !(pos > 0 && IsWordChar(s.front().unicode()) && IsWordChar(text[pos - 1].unicode()));
}

Q_ALWAYS_INLINE bool RuleStartsAt(QStringView text, qsizetype pos, qsizetype end, const QString &s)
{
    return !s.isEmpty() && end - pos >= s.size() && text[pos] == s.front() && RuleRestMatches(text, pos, s);
}

// Block comments of pair A and pair B at pos in text[0, end): opens one
// (the opener is one piece), or walks the open one to its closer (the text
// before it and the closer are a piece each), to the end of the script
// region it lies in (pair B), or to the end. A pair A comment inside a
// script region, and with walkOn a pair B comment outside one, take
// nothing when their closer is missing: the walk goes on with the comment
// open (the script rule ends the former; the fold hook still wants the
// rest of the line for the latter).
template <typename TState, typename TPieces>
TQxRuleStep BlockCommentRule(const TQxSyntaxIndex &ix, QStringView text, qsizetype &pos, qsizetype end,
                             TState &st, TQxLineMemo &memo, bool lineIsUrl, bool walkOn, TPieces &&pieces)
{
    const bool tagMode = ix.Settings().TagMode;
    if (!ix.BlockCommentsOn() || st.InLineComment || st.StringKind >= 0 || (tagMode && st.InTag))
        return TQxRuleStep::None;
    const TQxCustomMemoStyles &s = *ix.Styles();
    // A line that starts with a link opens and closes no comment; only
    // the end of a script region still ends one.
    if (lineIsUrl && !(st.InComment && st.CommentPair == 2 && tagMode && st.InScript))
        return TQxRuleStep::None;
    if (!st.InComment) {
        const QString *opener = nullptr;
        if (!st.InScript && RuleStartsAt(text, pos, end, s.CommentStartA)) {
            opener = &s.CommentStartA;
            st.CommentPair = 1;
        } else if (ix.PairBOn() && (!tagMode || st.InScript) && RuleStartsAt(text, pos, end, s.CommentStartB)) {
            opener = &s.CommentStartB;
            st.CommentPair = 2;
        } else {
            return TQxRuleStep::None;
        }
        st.InComment = true;
        memo.CommentOpened();
        pieces(pos, opener->size());
        pos += opener->size();
        return TQxRuleStep::Consumed;
    }
    const bool pairB = st.CommentPair == 2;
    if (pairB && !(ix.PairBOn() && (!tagMode || st.InScript)))
        return TQxRuleStep::None;
    if (st.CommentPair != 1 && !pairB)
        return TQxRuleStep::None;
    const QString &closer = pairB ? s.CommentEndB : s.CommentEndA;
    const qsizetype found = memo.FindCloser(text, pos, end, closer);
    if (pairB && tagMode) {
        // The script ends inside the comment: so does the comment.
        const qsizetype tag = memo.ScriptEndTag(ix, text, pos);
        if (tag >= 0 && tag < end && (found < 0 || tag < found)) {
            pieces(pos, tag - pos);
            pos = tag;
            st.InComment = false;
            st.CommentPair = 0;
            return TQxRuleStep::Consumed;
        }
    }
    if (lineIsUrl)
        return TQxRuleStep::None;
    if (found >= 0) {
        pieces(pos, found - pos);
        pieces(found, closer.size());
        pos = found + closer.size();
        st.InComment = false;
        st.CommentPair = 0;
        return TQxRuleStep::Consumed;
    }
    if (pairB ? (!st.InScript && walkOn) : st.InScript)
        return TQxRuleStep::None;
    pieces(pos, end - pos);
    pos = end;
    return TQxRuleStep::Stop;
}

// Line comments at pos in text[0, end): outside a comment and a literal
// (in tag mode only inside a script region) either opener makes the rest of
// the line a comment, one piece. In a script region the comment ends at the
// tag that ends the script: the text before that tag is the piece, the
// comment is closed again and the walk goes on at the tag. commentToo marks
// a line comment in InComment as well (a walk that colours by InComment).
template <typename TState, typename TPieces>
TQxRuleStep LineCommentRule(const TQxSyntaxIndex &ix, QStringView text, qsizetype &pos, qsizetype end,
                            TState &st, TQxLineMemo &memo, bool commentToo, TPieces &&pieces)
{
    const bool tagMode = ix.Settings().TagMode;
    if ((tagMode && (!st.InScript || st.InTag)) || st.InComment || st.StringKind >= 0)
        return TQxRuleStep::None;
    const TQxCustomMemoStyles &s = *ix.Styles();
    if (!RuleStartsAt(text, pos, end, s.LineCommentA) && !RuleStartsAt(text, pos, end, s.LineCommentB))
        return TQxRuleStep::None;
    st.InLineComment = true;
    st.InComment = commentToo;
    if (tagMode) {
        const qsizetype tag = memo.ScriptEndTag(ix, text, pos);
        if (tag >= 0 && tag < end) {
            pieces(pos, tag - pos);
            pos = tag;
            st.InLineComment = false;
            st.InComment = false;
            st.CommentPair = 0;
            return TQxRuleStep::Consumed;
        }
    }
    pieces(pos, end - pos);
    pos = end;
    return TQxRuleStep::Stop;
}

// What a comment in a script region leaves behind before the next rule:
// a line comment carried over from the row above (a wrapped line) ends at
// the tag that ends the region, as it would on one row (the text before the
// tag is a piece); a comment of pair A whose closer is not on the line does
// not outlive the step that opened it. True when the walk goes on at the tag.
template <typename TState, typename TPieces>
bool ScriptCommentEndRule(const TQxSyntaxIndex &ix, QStringView text, qsizetype &pos, qsizetype end,
                          TState &st, TQxLineMemo &memo, TPieces &&pieces)
{
    if (!ix.Settings().TagMode || !st.InScript)
        return false;
    if (st.InLineComment) {
        const qsizetype tag = memo.ScriptEndTag(ix, text, pos);
        if (tag < 0 || tag >= end)
            return false;
        pieces(pos, tag - pos);
        pos = tag;
        st.InComment = false;
        st.InLineComment = false;
        st.CommentPair = 0;
        return true;
    }
    if (st.InComment && st.CommentPair != 2) {
        st.InComment = false;
        st.CommentPair = 0;
    }
    return false;
}

// The name of the tag whose "<" is at pos in text[0, end): up to a blank,
// "<" or ">", without blanks at either end; rawLength is the length behind
// the "<" that the name's piece takes.
inline QStringView TagNameAt(QStringView text, qsizetype pos, qsizetype end, qsizetype &rawLength)
{
    qsizetype e = pos + 1;
    while (e < end) {
        const char16_t c = text[e].unicode();
        if (c == ' ' || c == '\t' || c == '<' || c == '>')
            break;
        ++e;
    }
    rawLength = e - pos - 1;
    QStringView name = text.mid(pos + 1, rawLength);
    while (!name.isEmpty() && name.front().unicode() <= 32)
        name = name.mid(1);
    while (!name.isEmpty() && name.back().unicode() <= 32)
        name.chop(1);
    return name;
}

// Tags in tag mode at pos in text[0, end), outside comments and literals.
// A "<" opens a tag when its name is one of the tag groups' or of the
// no-tags lists; inside a script region only the name that ends the region
// does. The "<" and the name are one piece (TagName); a no-tags start name
// opens a script region, any other tag closes one. Inside a tag the
// attribute text up to the next '"' (a literal's, taken by the literal
// rule) or ">" is a piece, and the ">" (TagEnd) closes the tag.
template <typename TState, typename TPieces>
Q_ALWAYS_INLINE TQxRuleStep TagRule(const TQxSyntaxIndex &ix, QStringView text, qsizetype &pos, qsizetype end,
                                    TState &st, TPieces &&pieces)
{
    if (!ix.Settings().TagMode || st.InComment || st.InLineComment || st.StringKind >= 0)
        return TQxRuleStep::None;
    if (st.InTag) {
        // Each search stops where the next step takes over, so a tag with
        // many quoted values is still walked once.
        const char16_t *d = text.utf16();
        qsizetype e = pos;
        while (e < end && d[e] != u'"' && d[e] != u'>')
            ++e;
        if (e < end && d[e] == u'>') {
            pieces(pos, e - pos);
            pieces(e, 1, TQxPiece::TagEnd);
            pos = e + 1;
            st.InTag = false;
            return TQxRuleStep::Consumed;
        }
        if (e == pos)
            return TQxRuleStep::None;
        pieces(pos, e - pos);
        pos = e;
        return e < end ? TQxRuleStep::Consumed : TQxRuleStep::Stop;
    }
    if (text[pos] != QLatin1Char('<'))
        return TQxRuleStep::None;
    qsizetype rawLength = 0;
    const QStringView name = TagNameAt(text, pos, end, rawLength);
    if (name.isEmpty())
        return TQxRuleStep::None;
    const bool scriptStart = ix.IsNoTagsStart(name);
    int group = ix.TagGroup(name);
    if (st.InScript ? !(ix.IsNoTagsEnd(name) && name.front() == QLatin1Char('/'))
                    : !(group >= 0 || scriptStart || ix.IsNoTagsEnd(name)))
        return TQxRuleStep::None;
    st.InTag = true;
    st.GroupIndex = std::max(group, 0);
    pieces(pos, 1 + rawLength, TQxPiece::TagName);
    pos += 1 + rawLength;
    st.InScript = scriptStart;
    return TQxRuleStep::Consumed;
}

// The literal kind a delimiter opens: 0 the character delimiter, 1 the
// string delimiter, -1 none.
inline int LiteralKindOf(const TQxCustomMemoStyles &s, QChar c)
{
    if (!s.CharDelimiter.isNull() && c == s.CharDelimiter)
        return 0;
    if (!s.StringDelimiter.isNull() && c == s.StringDelimiter)
        return 1;
    return -1;
}

// Walks the open literal from pos in text[0, end) to its closing delimiter:
// a delimiter right behind the escape character (unless that escape is
// itself escaped) does not close it. The pieces are the text up to and
// including each such escaped delimiter, the text before the closer and
// the closer. True when the literal closed.
template <typename TState, typename TPieces>
bool LiteralBodyRule(const TQxCustomMemoStyles &s, QStringView text, qsizetype &pos, qsizetype end, TState &st,
                     TPieces &&pieces)
{
    const QChar delim = st.StringKind == 0 ? s.CharDelimiter : s.StringDelimiter;
    const QChar esc = s.Escape.isEmpty() ? QChar() : s.Escape.at(0);
    if (!delim.isNull()) {
        for (qsizetype i = pos; i < end; ++i) {
            if (text[i] != delim)
                continue;
            if (!esc.isNull() && i > 0 && text[i - 1] == esc && !(i > 1 && text[i - 2] == esc)) {
                pieces(pos, i + 1 - pos);
                pos = i + 1;
                continue;
            }
            pieces(pos, i - pos);
            pieces(i, 1);
            pos = i + 1;
            st.StringKind = -1;
            st.StringOnLineOpen = false;
            return true;
        }
    }
    pieces(pos, end - pos);
    pos = end;
    return false;
}

// Where a literal or string block open at pos in a script region ends at
// the latest: the tag that ends the region, when it lies in text[pos, end);
// -1 outside a region or when the tag is not there.
template <typename TState>
qsizetype ScriptEndBefore(const TQxSyntaxIndex &ix, QStringView text, qsizetype pos, qsizetype end,
                          const TState &st, TQxLineMemo &memo)
{
    if (!ix.Settings().TagMode || !st.InScript || st.InTag)
        return -1;
    const qsizetype tag = memo.ScriptEndTag(ix, text, pos);
    return tag >= 0 && tag < end ? tag : -1;
}

// Literals at pos in text[0, end), outside comments: a delimiter opens one
// (the delimiter is a piece; StringOnLine makes it end with the line), and
// the open literal is walked to its closer, or in a script region to the
// tag that ends the region, as a browser ends it. Consumed when it closed,
// Stop when the text ends inside it.
template <typename TState, typename TPieces>
Q_ALWAYS_INLINE TQxRuleStep LiteralRule(const TQxSyntaxIndex &ix, QStringView text, qsizetype &pos, qsizetype end,
                                        TState &st, TQxLineMemo &memo, TPieces &&pieces)
{
    if (st.InComment || st.InLineComment || pos >= end)
        return TQxRuleStep::None;
    const TQxCustomMemoStyles &s = *ix.Styles();
    if (st.StringKind < 0) {
        st.StringKind = LiteralKindOf(s, text[pos]);
        if (st.StringKind < 0)
            return TQxRuleStep::None;
        st.StringOnLineOpen = s.StringOnLine;
        pieces(pos, 1);
        ++pos;
    }
    const qsizetype tag = ScriptEndBefore(ix, text, pos, end, st, memo);
    if (LiteralBodyRule(s, text, pos, tag >= 0 ? tag : end, st, pieces))
        return TQxRuleStep::Consumed;
    if (tag < 0)
        return TQxRuleStep::Stop;
    st.StringKind = -1;
    st.StringOnLineOpen = false;
    return TQxRuleStep::Consumed;
}

// Closes the open block of b (a state's block part: Block, BlockAsString,
// BlockOnLine, OuterBlocks): the block around it, if any, is open again
// with its line rule (a block with others inside is never an AsString one).
template <typename TBlocks>
void CloseBlock(const TQxCustomMemoStyles &s, TBlocks &b)
{
    b.BlockAsString = false;
    b.BlockOnLine = false;
    if (b.OuterBlocks.isEmpty()) {
        b.Block = -1;
    } else {
        b.Block = b.OuterBlocks.takeLast();
        if (b.Block >= 1 && b.Block <= int(s.Blocks.size()))
            b.BlockOnLine = s.Blocks[std::size_t(b.Block - 1)].OnLine;
    }
}

// A character of the identifier a block without an end covers.
inline bool IsBlockWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Blocks at pos in text[0, end), outside comments and literals, with b the
// state's block part. An open block that takes its text as a string takes
// everything up to and including its end (one piece), or the rest of the
// line; in a script region it ends with the region at the latest, like a
// literal. Otherwise the end of the open block closes it, and with mayOpen
// a block opens there, inside the open one: the opener is a piece; a string
// block then takes its text and end at once (a piece each), one without an
// end the identifier behind the opener.
template <typename TState, typename TBlocks, typename TPieces>
Q_ALWAYS_INLINE TQxRuleStep BlockRule(const TQxSyntaxIndex &ix, QStringView text, qsizetype &pos, qsizetype end,
                                      const TState &st, TQxLineMemo &memo, TBlocks &b, bool mayOpen,
                                      TPieces &&pieces)
{
    const TQxCustomMemoStyles &s = *ix.Styles();
    if (s.Blocks.empty() || st.InComment || st.InLineComment || st.StringKind >= 0)
        return TQxRuleStep::None;
    const TBlock *open =
        (b.Block >= 1 && b.Block <= int(s.Blocks.size())) ? &s.Blocks[std::size_t(b.Block - 1)] : nullptr;
    // Takes the string block's text from pos.
    auto stringBody = [&](const TBlock &block, bool onePiece) {
        if (block.BlockEnd.isEmpty()) {
            qsizetype e = pos;
            while (e < end && IsBlockWordChar(text[e]))
                ++e;
            pieces(pos, e - pos);
            const bool took = e > pos;
            pos = e;
            CloseBlock(s, b);
            return took ? TQxRuleStep::Consumed : TQxRuleStep::None;
        }
        const qsizetype tag = ScriptEndBefore(ix, text, pos, end, st, memo);
        const qsizetype i = text.first(tag >= 0 ? tag : end).indexOf(block.BlockEnd, pos);
        if (i < 0 && tag >= 0) {
            // The region ends inside the block: so do the block and those
            // around it.
            pieces(pos, tag - pos);
            pos = tag;
            b.OuterBlocks.clear();
            CloseBlock(s, b);
            return TQxRuleStep::Consumed;
        }
        if (i < 0) {
            pieces(pos, end - pos);
            pos = end;
            return TQxRuleStep::Stop;
        }
        const qsizetype after = i + block.BlockEnd.size();
        if (onePiece) {
            pieces(pos, after - pos);
        } else {
            pieces(pos, i - pos);
            pieces(i, block.BlockEnd.size());
        }
        pos = after;
        CloseBlock(s, b);
        return TQxRuleStep::Consumed;
    };
    if (open && b.BlockAsString)
        return stringBody(*open, true);
    if (open && RuleStartsAt(text, pos, end, open->BlockEnd)) {
        pieces(pos, open->BlockEnd.size());
        pos += open->BlockEnd.size();
        CloseBlock(s, b);
        return TQxRuleStep::Consumed;
    }
    if (!mayOpen)
        return TQxRuleStep::None;
    for (std::size_t i = 0; i < s.Blocks.size(); ++i) {
        const TBlock &block = s.Blocks[i];
        if (!RuleStartsAt(text, pos, end, block.BlockStart))
            continue;
        if (open)
            b.OuterBlocks.append(b.Block);
        b.Block = int(i) + 1;
        b.BlockAsString = block.AsString || block.BlockEnd.isEmpty();
        b.BlockOnLine = block.OnLine;
        pieces(pos, block.BlockStart.size());
        pos += block.BlockStart.size();
        if (b.BlockAsString && stringBody(block, false) == TQxRuleStep::Stop)
            return TQxRuleStep::Stop;
        return TQxRuleStep::Consumed;
    }
    return TQxRuleStep::None;
}

} // namespace qx
