// The words and tokens at a position of the control's text.

#include "editor/core/QxMemoWords.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "editor/core/QxMemo_p.h"

#include <algorithm>
#include <optional>

namespace qx {

using namespace memo_p;

namespace {

// The run around position col of characters for which `inside` holds: left
// from col - 1, right from col.
template <typename Pred>
QString RunAround(const QString &text, int col, Pred inside, int *start = nullptr)
{
    int a = col;
    while (a > 0 && inside(text.at(a - 1)))
        --a;
    int b = col;
    while (b < text.size() && inside(text.at(b)))
        ++b;
    if (start)
        *start = a + 1;
    return text.mid(a, b - a);
}

// The text of pos's row when pos lies on a row and within
// or at the end of its text.
std::optional<QString> LineTextAt(const TQxMemoCore &memo, TQxPos pos)
{
    if (pos.Line < 0 || pos.Line >= memo.EditView().Rows().Count())
        return std::nullopt;
    QString text = memo.EditView().Rows().Text(pos.Line);
    if (pos.Col < 0 || pos.Col > text.size())
        return std::nullopt;
    return text;
}

// The caret's line text (the last line when the caret stands below it) when
// the caret's column lies within or at the end of it.
std::optional<QString> CaretLineText(const TQxMemoCore &memo)
{
    const int count = memo.EditView().Rows().Count();
    if (count == 0)
        return std::nullopt;
    const TQxSelection &sel = memo.EditView().Selection();
    const int line = std::min(sel.CaretLine, count - 1);
    QString text = line >= 0 ? memo.EditView().Rows().Text(line) : QString();
    if (sel.CaretCol < 0 || sel.CaretCol > text.size())
        return std::nullopt;
    return text;
}

} // namespace

QString TQxMemoWords::WordAt(const TQxMemoCore &memo, TQxPos pos)
{
    const std::optional<QString> text = LineTextAt(memo, pos);
    if (!text)
        return QString();
    return RunAround(*text, pos.Col, [&memo](QChar c) { return !memo.IsBlank(c); });
}

QString TQxMemoWords::TokenAt(const TQxMemoCore &memo, TQxPos pos)
{
    const std::optional<QString> text = LineTextAt(memo, pos);
    if (!text)
        return QString();
    return RunAround(*text, pos.Col, [&memo](QChar c) { return !memo.IsDelimiter(c); });
}

QString TQxMemoWords::TokenBefore(const TQxMemoCore &memo, TQxPos pos)
{
    const std::optional<QString> text = LineTextAt(memo, pos);
    if (!text)
        return QString();
    int a = pos.Col;
    while (a > 0 && !memo.IsDelimiter(text->at(a - 1)))
        --a;
    return text->mid(a, pos.Col - a);
}

QString TQxMemoWords::WordAroundCaret(const TQxMemoCore &memo, int &start)
{
    start = 0;
    const std::optional<QString> text = CaretLineText(memo);
    if (!text)
        return QString();
    const int col = memo.EditView().Selection().CaretCol;
    if (memo.SyncState().SyncEditActive)
        return RunAround(
            *text, col, [&memo](QChar c) { return !memo.IsWordBreak(c); }, &start);
    return RunAround(
        *text, col, [&memo](QChar c) { return !memo.IsBlank(c); }, &start);
}

QString TQxMemoWords::WordAtCaret(const TQxMemoCore &memo)
{
    int start = 0;
    return WordAroundCaret(memo, start);
}

QString TQxMemoWords::BlankWordBeforeCaret(const TQxMemoCore &memo)
{
    const std::optional<QString> line = CaretLineText(memo);
    if (!line)
        return QString();
    const QString &text = *line;
    const int col = memo.EditView().Selection().CaretCol;
    int a = col;
    while (a > 0 && text.at(a - 1) != QLatin1Char(' ') && text.at(a - 1) != QLatin1Char('\t'))
        --a;
    return text.mid(a, col - a);
}

QString TQxMemoWords::TagTokenAtCaret(const TQxMemoCore &memo)
{
    const std::optional<QString> line = CaretLineText(memo);
    if (!line)
        return QString();
    const QString &text = *line;
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    const int col = memo.EditView().Selection().CaretCol;
    int a = col;
    while (a > 0 && !blank(text.at(a - 1)) && text.at(a - 1) != QLatin1Char('>'))
        --a;
    int b = col;
    while (b < text.size() && !blank(text.at(b)) && text.at(b) != QLatin1Char('<'))
        ++b;
    return text.mid(a, b - a);
}

} // namespace qx
