#pragma once

// The lexer rules both line walks share: the line-state scanner (the state
// at the end of a line, and the fold and bracket events on its way) and the
// painter's tokeniser (the coloured tokens). A rule reads and writes the
// open constructs of a state (any type with the fields of TStyle's open
// part: InComment, InLineComment, CommentPair, InScript, InTag, StringKind,
// StringOnLineOpen) and tells a sink each piece of text it takes, so a
// rule is written once and the scanner, whose sink does nothing, pays
// nothing for the tokens.

#include "editor/QxScanner.h"

#include <QStringView>

namespace qx {

enum class TQxRuleStep {
    None,      // the rule did not apply; nothing was taken
    Consumed,  // text was taken; the walk goes on from the new position
    Stop,      // the rest of the line is taken
};

// A sink that wants no pieces.
struct TQxNoPieces
{
    void operator()(qsizetype /*from*/, qsizetype /*length*/) const {}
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

inline bool RuleStartsAt(QStringView text, qsizetype pos, qsizetype end, const QString &s)
{
    return !s.isEmpty() && end - pos >= s.size() && text[pos] == s.front()
        && (s.size() == 1 || text.mid(pos, s.size()) == s);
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
    if ((tagMode && !st.InScript) || st.InComment || st.StringKind >= 0)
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

} // namespace qx
