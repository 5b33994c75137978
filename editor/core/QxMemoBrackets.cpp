// Bracket and quote matching, the jump to the partner, and closing-tag
// completion.

#include "editor/core/QxMemoBrackets.h"
#include "editor/core/QxHiddenRows.h"
#include "editor/core/QxMacroSteps.h"
#include "editor/core/QxLineStates.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "editor/core/QxWrapRows.h"
#include "syntax/QxScanner.h"
#include "text/QxMemoStrings.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qx {

namespace {

const char kOpen[4] = {0, '(', '{', '['};
const char kClose[4] = {0, ')', '}', ']'};

int OpenKind(QChar c)
{
    switch (c.unicode()) {
    case '(': return 1;
    case '{': return 2;
    case '[': return 3;
    default: return 0;
    }
}

int CloseKind(QChar c)
{
    switch (c.unicode()) {
    case ')': return 1;
    case '}': return 2;
    case ']': return 3;
    default: return 0;
    }
}


// A quote that ends or starts a string: not escaped by a backslash. The
// backslashes right in front of it pair up first (two are one escaped
// backslash), so only an odd run escapes it.
bool Unescaped(const QString &text, qsizetype i)
{
    qsizetype run = 0;
    while (i - run > 0 && text[i - run - 1] == QLatin1Char('\\'))
        ++run;
    return run % 2 == 0;
}

} // namespace

void TQxMemoCore::CollectBrackets(QChar c, int line)
{
    const char16_t u = c.unicode();
    if (u != '(' && u != ')' && u != '{' && u != '}' && u != '[' && u != ']')
        return;  // most token starts: no record looked up
    if (TQxLineBytes *b = FDocument->Records().BracketsOf(line))
        b->append(char(u));
}

bool TQxMemoBrackets::BracketCounts(const TQxMemoCore &memo, const TStyle &state, int kind)
{
    auto &syntax = memo.Document().Syntax();
    if (!syntax.Styles || kind < 1 || kind > 3)
        return false;
    const TQxCustomMemoStyles &S = *syntax.Styles;
    if (syntax.TagMode && !state.InScript)
        return false;
    const QString open{QLatin1Char(kOpen[kind])};
    const QString close{QLatin1Char(kClose[kind])};
    const bool noString = state.StringKind < 0;
    if (S.CommentStartA != open && S.CommentStartB != open && S.CommentEndA != close
        && S.CommentEndB != close) {
        // A bracket inside a block comment does not count either.
        return noString && !state.InLineComment && !state.InComment
            && state.BlockState.Block <= 0;
    }
    for (const TBlock &b : S.Blocks)
        if (b.BlockStart == open || b.BlockEnd == close)
            return !state.InComment && noString && !state.InLineComment;
    if (S.Symbols.contains(open) && S.Symbols.contains(close))
        return !state.InComment && noString && !state.InLineComment
            && !state.BlockState.BlockAsString;
    return false;
}

namespace {

// The lexer state in front of column col (0-based) of line.
TStyle StateBefore(TQxLineScanner &scanner, int line, int col)
{
    TStyle s;
    scanner.GetColourStyle(line - 1, s);
    if (col > 0)
        scanner.ScanLineState(line, 1, s, col);
    return s;
}

// Which brackets of one kind on a line count, from one scan of the line:
// the state in front of each token start decides; a bracket that no token
// starts at stands inside a comment, a literal or a block painted whole.
struct TLineBrackets final : IQxTokenObserver
{
    const TQxMemoCore &M;
    const QString &Text;
    int Kind;
    std::vector<std::int8_t> Counts;  // per column: 1 counts, 0 not, -1 not seen

    TLineBrackets(const TQxMemoCore &m, const QString &text, int kind)
        : M(m), Text(text), Kind(kind), Counts(std::size_t(text.size()), -1)
    {
    }

    void StateAt(qsizetype from, qsizetype to, const TStyle &state) override
    {
        const QChar open = QLatin1Char(kOpen[Kind]), close = QLatin1Char(kClose[Kind]);
        to = std::min<qsizetype>(to, Text.size());
        std::int8_t counts = -1;  // decided once for the span
        for (qsizetype i = std::max<qsizetype>(from, 0); i < to; ++i) {
            if (Text[i] != open && Text[i] != close)
                continue;
            if (counts < 0)
                counts = TQxMemoBrackets::BracketCounts(M, state, Kind) ? 1 : 0;
            Counts[std::size_t(i)] = counts;
        }
    }
};

struct TMatcher
{
    TQxMemoCore &M;
    TQxLineScanner &Sc;
    int Kind;

    bool Counts(int line, int col) const
    {
        return TQxMemoBrackets::BracketCounts(M, StateBefore(Sc, line, col), Kind);
    }

    // A bracket inside a block painted whole may still count when a comment
    // delimiter is this bracket and a block starts or ends with it; only
    // then is the state in front of an unseen bracket worked out alone.
    bool UnseenMayCount() const
    {
        const QString open{QLatin1Char(kOpen[Kind])}, close{QLatin1Char(kClose[Kind])};
        for (const TBlock &b : M.Document().Syntax().Styles->Blocks)
            if (b.BlockStart == open || b.BlockEnd == close)
                return true;
        return false;
    }

    // The brackets of line that count, from one scan from its start state.
    std::vector<std::int8_t> LineCounts(int line, const QString &text) const
    {
        TLineBrackets seen(M, text, Kind);
        TStyle s;
        Sc.GetColourStyle(line - 1, s);
        Sc.ScanLineObserved(line, s, seen);
        if (UnseenMayCount()) {
            const QChar open = QLatin1Char(kOpen[Kind]), close = QLatin1Char(kClose[Kind]);
            for (int i = 0; i < int(text.size()); ++i)
                if (seen.Counts[std::size_t(i)] < 0 && (text[i] == open || text[i] == close))
                    seen.Counts[std::size_t(i)] = Counts(line, i) ? 1 : 0;
        }
        return std::move(seen.Counts);
    }

    // Forward walk of line from col; depth in and out. The column of the
    // closing bracket at depth 0, else -1.
    int WalkForward(const QString &text, int line, int col, int &depth) const
    {
        const QChar open = QLatin1Char(kOpen[Kind]), close = QLatin1Char(kClose[Kind]);
        std::vector<std::int8_t> counts;
        for (int i = col; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != open && c != close)
                continue;
            if (counts.empty())
                counts = LineCounts(line, text);
            if (counts[std::size_t(i)] <= 0)
                continue;
            if (c == close) {
                if (depth == 0)
                    return i;
                --depth;
            } else {
                ++depth;
            }
        }
        return -1;
    }

    int WalkBackward(const QString &text, int line, int col, int &depth) const
    {
        const QChar open = QLatin1Char(kOpen[Kind]), close = QLatin1Char(kClose[Kind]);
        std::vector<std::int8_t> counts;
        for (int i = std::min<int>(col, int(text.size()) - 1); i >= 0; --i) {
            const QChar c = text[i];
            if (c != open && c != close)
                continue;
            if (counts.empty())
                counts = LineCounts(line, text);
            if (counts[std::size_t(i)] <= 0)
                continue;
            if (c == open) {
                if (depth == 0)
                    return i;
                --depth;
            } else {
                ++depth;
            }
        }
        return -1;
    }

    // The brackets of line brought up to date (null past the records).
    const TQxLineBytes *Scanned(int line) const
    {
        // A line scanned for its colours only has its brackets collected
        // too.
        if (!Sc.Cache().IsValid(line) && !(Sc.ColourStatesApart() && Sc.ColourCache().IsValid(line))) {
            TStyle s;
            Sc.GetColourStyle(line, s);
        }
        return M.Document().Records().Attribute(line) ? &M.Document().Records().LineBrackets(line)
                                                      : nullptr;
    }

    QPoint FindClosing(int line, int col) const
    {
        const TQxMemoStrings &lines = *M.Lines();
        const int count = lines.Count();
        int depth = 0;
        int hit = WalkForward(lines.At(line), line, col + 1, depth);
        if (hit >= 0)
            return QPoint(hit + 1, line);
        for (int l = line + 1; l < count; ++l) {
            const TQxLineBytes *brackets = Scanned(l);
            if (!brackets)
                break;
            const TQxLineBytes &str = *brackets;
            int d = depth;
            bool here = false;
            for (qsizetype i = 0, n = str.size(); i < n; ++i) {
                const char c = str.at(i);
                if (c != kOpen[Kind] && c != kClose[Kind])
                    continue;
                if (c == kClose[Kind]) {
                    if (d == 0) {
                        here = true;
                        break;
                    }
                    --d;
                } else {
                    ++d;
                }
            }
            if (here) {
                int dd = depth;
                hit = WalkForward(lines.At(l), l, 0, dd);
                return hit >= 0 ? QPoint(hit + 1, l) : QPoint(-1, -1);
            }
            depth = d;
        }
        return QPoint(-1, -1);
    }

    QPoint FindOpening(int line, int col) const
    {
        const TQxMemoStrings &lines = *M.Lines();
        int depth = 0;
        int hit = col > 0 ? WalkBackward(lines.At(line), line, col - 1, depth) : -1;
        if (hit >= 0)
            return QPoint(hit + 1, line);
        for (int l = line - 1; l >= 0; --l) {
            const TQxLineBytes *brackets = Scanned(l);
            if (!brackets)
                break;
            const TQxLineBytes &str = *brackets;
            int d = depth;
            bool here = false;
            for (qsizetype i = str.size() - 1; i >= 0; --i) {
                const char c = str.at(i);
                if (c != kOpen[Kind] && c != kClose[Kind])
                    continue;
                if (c == kOpen[Kind]) {
                    if (d == 0) {
                        here = true;
                        break;
                    }
                    --d;
                } else {
                    ++d;
                }
            }
            if (here) {
                int dd = depth;
                const QString &text = lines.At(l);
                hit = WalkBackward(text, l, int(text.size()) - 1, dd);
                return hit >= 0 ? QPoint(hit + 1, l) : QPoint(-1, -1);
            }
            depth = d;
        }
        return QPoint(-1, -1);
    }
};

} // namespace

bool TQxMemoBrackets::MatchBracketPair(TQxMemoCore &memo)
{
    auto &selection = memo.EditView().Selection();
    auto &paint = memo.EditView().PaintState();
    if (!memo.Document().Syntax().Styles)
        return false;
    // While an edit shows whole lines the pair waits for the edit's end
    // (TQxWrapRows::EndLineEdit): a long line would be read whole at every
    // step of the caret.
    const TQxWrapRows &wrap = memo.EditView().WrapRows();
    if (wrap.LayoutActive() && wrap.InLineEdit())
        return false;
    const QPoint old1 = paint.BracePos1, old2 = paint.BracePos2;
    paint.BracePos1 = paint.BracePos2 = QPoint(-1, -1);
    const TQxRowMap &rows = memo.EditView().Rows();
    if (!memo.Look().Style().HighlightBraces || selection.CaretLine < 0 ||
        selection.CaretLine >= rows.Count())
        return false;
    // The pair is looked for in the document's lines (their states and
    // brackets are the scanner's), and marked on the rows.
    const TQxPos caret = rows.FilePos({selection.CaretLine, selection.CaretCol});
    QPoint first(-1, -1), second(-1, -1);
    TQxPaintState::TBraceMatch &last = paint.LastBraceMatch;
    const TQxLineScanner &scanner = memo.Folding().FoldScanner();
    const std::uint64_t text = memo.EditView().TextRevision(), states = scanner.StatesGeneration();
    const void *styles = memo.Document().Syntax().Styles.get();
    TMatch match;
    if (last.Valid && last.Text == text && last.States == states && last.Styles == styles && last.At == caret) {
        first = last.First;
        second = last.Second;
        match = TMatch(last.Match);
    } else {
        match = MatchOnLines(memo, caret, first, second);
        last = {match != TMatch::Pending, text, states, styles, caret, first, second, int(match)};
    }
    auto toRows = [&rows](QPoint p) {
        if (p.x() < 0 || p.y() < 0)
            return p;
        const TQxPos at = rows.RowPos({p.y(), p.x() - 1});
        return QPoint(at.Col + 1, at.Line);
    };
    paint.BracePos1 = toRows(first);
    paint.BracePos2 = toRows(second);
    if (match == TMatch::Pending)
        memo.States().BracketsPending = true;
    // Only a bracket or quote at the caret reports a change (a pair only
    // cleared is the caller's to repaint).
    return match != TMatch::None && (paint.BracePos1 != old1 || paint.BracePos2 != old2);
}

TQxMemoBrackets::TMatch TQxMemoBrackets::MatchOnLines(TQxMemoCore &memo, TQxPos caret, QPoint &first,
                                                      QPoint &second)
{
    const TQxMemoStrings &lines = *memo.Lines();
    const int count = lines.Count();
    const int line = caret.Line, col = caret.Col;
    if (line < 0 || line >= count)
        return TMatch::None;
    // Read in place: a long line is widened only when the caret is at a
    // bracket or a quote.
    const TQxLineChars chars = lines.Chars(line);
    if (col < 0 || col >= chars.Size)
        return TMatch::None;
    const QChar ch(chars.At(col));
    const TQxCustomMemoStyles &S = *memo.Document().Syntax().Styles;
    const bool quote = !ch.isNull() && (ch == S.CharDelimiter || ch == S.StringDelimiter);
    if (!quote && !OpenKind(ch) && !CloseKind(ch))
        return TMatch::None;
    TQxLineScanner &scanner = memo.Folding().FoldScanner();
    // Far from any known line state (just after a jump to the end of a big
    // file) the pair is looked for once the states have caught up with the
    // screen, rather than scanning there now with the window frozen.
    if (scanner.Index().Active() &&
        line - 1 - scanner.ColourKnownAtOrBefore(line - 1) > TQxLineStates::kPaintScanLimit)
        return TMatch::Pending;

    // Quotes.
    if (quote) {
        // Whether Ch opens or closes a string: the state in front of it, then
        // the step over Ch alone (a scan over both ends of a short string
        // reports both).
        TStyle s = StateBefore(scanner, line, col);
        const bool inString = s.StringKind >= 0;
        scanner.ScanLineState(line, col + 1, s, 1);
        const bool opened = !inString && s.StringOpened;
        const bool closed = inString && s.StringClosed;
        if (opened) {
            first = QPoint(col + 1, line);
            qsizetype from = col + 1;
            for (int l = line; l < count; ++l, from = 0) {
                const QString &t = lines.At(l);
                for (qsizetype i = t.indexOf(ch, from); i >= 0; i = t.indexOf(ch, i + 1)) {
                    if (Unescaped(t, i)) {
                        second = QPoint(int(i) + 1, l);
                        return TMatch::Found;
                    }
                }
            }
        } else if (closed) {
            second = QPoint(col + 1, line);
            for (int l = line; l >= 0; --l) {
                const QString &t = lines.At(l);
                qsizetype from = l == line ? col - 1 : t.size() - 1;
                for (qsizetype i = from >= 0 ? t.lastIndexOf(ch, from) : -1; i >= 0;
                     i = i > 0 ? t.lastIndexOf(ch, i - 1) : -1) {
                    if (Unescaped(t, i)) {
                        first = QPoint(int(i) + 1, l);
                        return TMatch::Found;
                    }
                }
            }
        }
        return TMatch::Found;
    }

    if (const int kind = OpenKind(ch)) {
        TMatcher m{memo, scanner, kind};
        if (m.Counts(line, col)) {
            first = QPoint(col + 1, line);
            second = m.FindClosing(line, col);
        }
        return TMatch::Found;
    }
    if (const int kind = CloseKind(ch)) {
        TMatcher m{memo, scanner, kind};
        if (m.Counts(line, col)) {
            second = QPoint(col + 1, line);
            first = m.FindOpening(line, col);
        }
        return TMatch::Found;
    }
    return TMatch::None;
}

void TQxMemoBrackets::UpdateBracketPair(TQxMemoCore &memo, int oldLine, int newLine,
                                        bool textChanged)
{
    auto &paint = memo.EditView().PaintState();
    auto refresh = [&](int line) {
        if (textChanged)
            memo.RepaintLine(line);
        else
            memo.RedrawLine(line);
    };
    const QPoint old1 = paint.BracePos1, old2 = paint.BracePos2;
    paint.BracePos1.setX(-1);
    paint.BracePos2.setX(-1);
    if (memo.Look().Style().HighlightBraces) {
        if (old1.y() >= 0 && old1.y() != oldLine && old1.y() != newLine)
            refresh(old1.y());
        else if (old2.y() >= 0 && old2.y() != oldLine && old2.y() != newLine)
            refresh(old2.y());
    }
    // The comparison is with the pair as it was, not the cleared columns.
    paint.BracePos1 = old1;
    paint.BracePos2 = old2;
    if (memo.MatchBracket()) {
        const int line = paint.BracePos1.y() >= 0 ? paint.BracePos1.y() : paint.BracePos2.y();
        if (line >= 0 && line != oldLine && line != newLine)
            refresh(line);
    }
    if (oldLine == newLine && paint.BracePos1.x() == old1.x() && paint.BracePos2.x() == old2.x()) {
        if (textChanged)
            memo.RepaintLine(newLine);
        else if (memo.HasCaret())
            memo.EditView().ShowCaret(true);
        return;
    }
    if (oldLine != newLine)
        refresh(oldLine);
    refresh(newLine);
}

void TQxMemoBrackets::GotoMatchingBracket(TQxMemoCore &memo)
{
    auto &paint = memo.EditView().PaintState();
    auto &selection = memo.EditView().Selection();
    QPoint target;
    if (selection.CaretCol + 1 == paint.BracePos1.x() && selection.CaretLine == paint.BracePos1.y())
        target = paint.BracePos2;
    else if (selection.CaretCol + 1 == paint.BracePos2.x() &&
             selection.CaretLine == paint.BracePos2.y())
        target = paint.BracePos1;
    else
        return;
    if (target.x() < 0 || target.y() < 0)
        return;
    // The pair may stand inside a collapsed region: it opens, so the caret
    // lands on a line that shows.
    auto &hiddenRows = memo.EditView().HiddenRows();
    if (hiddenRows.IsLineHidden(target.y()))
        hiddenRows.RevealLines(target.y(), target.y());
    memo.EditView().ShowCaret(false);
    memo.EditView().SetCaretLine(target.y());
    memo.EditView().SetCaretCol(target.x() - 1);
    if (memo.HasCaret())
        memo.EditView().ShowCaret(true);
}

void TQxMemoBrackets::AutoCloseTag(TQxMemoCore &memo)
{
    auto &selection = memo.EditView().Selection();
    auto &syntax = memo.Document().Syntax();
    if (!syntax.Styles)
        return;
    // The tag, its states and the text put in are of the document's lines.
    TQxMemoCore::TLineEdit onLines(memo);
    const TQxRowMap &rows = memo.EditView().Rows();
    if (selection.CaretLine < 0 || selection.CaretLine >= rows.Count())
        return;
    const QString &text = rows.Text(selection.CaretLine);
    // The ">" just typed stands left of the caret; the tag is judged by the
    // state in front of it.
    const int gt = selection.CaretCol - 1;
    if (gt < 0 || gt >= text.size() || text[gt] != QLatin1Char('>'))
        return;
    const TStyle s = StateBefore(memo.Folding().FoldScanner(), selection.CaretLine, gt);
    bool acts = syntax.TagMode && s.InTag && s.StringKind != 1;
    if (!acts && s.BlockState.Block > 0) {
        for (const TBlock &b : syntax.Styles->Blocks)
            if (b.BlockStart == QLatin1String("<") && b.BlockEnd == QLatin1String(">"))
                acts = true;
    }
    if (!acts)
        return;
    if (gt >= 1 && text[gt - 1] == QLatin1Char('/'))
        return;
    if (gt >= 2 && text[gt - 1] == QLatin1Char(' ') && text[gt - 2] == QLatin1Char('/'))
        return;
    // The nearest "<" to the left, up through the lines above.
    for (int l = selection.CaretLine; l >= 0; --l) {
        const QString &t = rows.Text(l);
        const qsizetype from = l == selection.CaretLine ? gt - 1 : t.size() - 1;
        const qsizetype lt = from >= 0 ? t.lastIndexOf(QLatin1Char('<'), from) : -1;
        if (lt < 0)
            continue;
        if (lt + 1 < t.size() && t[lt + 1] == QLatin1Char('/'))
            return;
        // Only an element has a closing tag: its name starts with a letter,
        // which leaves out declarations ("<!"), processing instructions
        // ("<?") and comments.
        if (lt + 1 >= t.size() || !(t[lt + 1].isLetter() || t[lt + 1] == QLatin1Char('_')))
            return;
        // The name ends at the first white space or ">" after it, whichever
        // comes first (text behind the tag may hold blanks of its own).
        qsizetype end = t.size();
        for (qsizetype i = lt + 1; i < t.size(); ++i) {
            if (t[i].isSpace() || t[i] == QLatin1Char('>')) {
                end = i;
                break;
            }
        }
        const QString name = t.mid(lt + 1, end - lt - 1);
        TQxEditOps::InsertSnippet(memo, QStringLiteral("</") + name + QStringLiteral(">"), 0, msSnippet);
        return;
    }
}

} // namespace qx
