// The parameter hint window.

#include "editor/widget/QxHintWindow.h"

#include "editor/core/QxMemoCompletion.h"
#include "editor/widget/QxCompletionPopup.h"
#include "editor/widget/QxMemo.h"

#include <QPainter>

namespace qx {

// Shows a call's parameters in a small window at the caret line, with the current part in bold and
// further signatures in rows below. ShowHint copies the text, mode and font from the completion
// logic, then sizes, places and shows the window; painting works from those copies. HintSize and
// paintEvent share the same row arithmetic and must be changed together, or rows are cut off.
// HintEntryText shortens a signature for both of them.
QString HintEntryText(const QString &entry)
{
    // For "Foo(a: int): bool" the text behind the bracket is "a: int): bool", the first ")" is at
    // 6, and cutting to 7 characters leaves "a: int)". Without a "(" the index is -1 and the text
    // is taken from its start; without a ")" it runs to its end.
    const qsizetype open = entry.indexOf(QLatin1Char('('));
    QString s = entry.mid(open + 1);
    const qsizetype close = s.indexOf(QLatin1Char(')'));
    if (close >= 0)
        s.truncate(close + 1);
    return s;
}

TQxHintWindow::TQxHintWindow(TQxCustomMemo *memo)
    : QWidget(memo, Qt::ToolTip | Qt::FramelessWindowHint), FMemo(memo)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(memo->Core().Look().ViewStyle().ThemeDark));
    setPalette(pal);
    FHeader = new TQxPopupHeader(this);
    FHeader->SetCaption(QStringLiteral("( ... )"));
    hide();
}

int TQxHintWindow::HeaderHeight() const
{
    return QFontMetrics(font()).height() + 8;
}

QSize TQxHintWindow::HintSize() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(font());
    const QFontMetrics bm(bold);
    const QString parts[3] = {Prefix, Current, Suffix};
    int w = 0;
    // Measures each part in the font it is painted with, as bold text is usually wider. Mode
    // counts from 1, so 0 matches no part.
    for (int i = 0; i < 3; ++i)
        w += (Mode == i + 1) ? bm.horizontalAdvance(parts[i]) : fm.horizontalAdvance(parts[i]);
    // Just the entry that the logic names as longest is measured; an index outside the list is
    // skipped.
    if (LongestEntry >= 0 && LongestEntry < Entries.size())
        w = std::max(w, fm.horizontalAdvance(HintEntryText(Entries.at(LongestEntry))));
    w = std::max(w, fm.horizontalAdvance(FHeader->Caption()));
    w += 12;
    const int h = fm.height();
    const int rows = std::max(1, int(Entries.size()));
    // With a font height of 15 and 3 entries this is 23 + 3 * 19 + 5 = 85. An empty list still
    // gets one row, for the three parts.
    return QSize(w, HeaderHeight() + rows * (h + 4) + 5);
}

void TQxHintWindow::ShowHint()
{
    const TQxCompletion &logic = FMemo->Core().Completion();
    Prefix = logic.Prefix;
    Current = logic.Current;
    Suffix = logic.Suffix;
    Entries = logic.Entries;
    Mode = logic.Mode;
    LongestEntry = logic.LongestEntry;
    TextColor = FMemo->Core().Document().Syntax().Styles
                    ? ToQColor(FMemo->Core().Document().Syntax().Styles->HintParameter.TextColor)
                    : QColor(Qt::black);
    // The font must be set before HintSize and HeaderHeight, which both measure with font().
    setFont(logic.Font);
    FHeader->setFont(logic.Font);
    FHeader->SetColors(ToQColor(FMemo->Core().Look().ViewStyle().ThemeLight),
                       ToQColor(FMemo->Core().Look().ViewStyle().ThemeDark));
    const QSize size = HintSize();
    resize(size);
    // There is no layout, so the header is placed by hand. The 1 pixel left free around it shows
    // the window background as a frame.
    FHeader->setGeometry(1, 1, size.width() - 2, HeaderHeight());

    // At the column where the hint first showed; under the caret line, or
    // ending above it.
    const int anchor =
        logic.AnchorCol >= 0 ? logic.AnchorCol : FMemo->Core().EditView().Selection().CaretCol;
    const QRect r = FMemo->Core().EditView().PosToRect(
        {FMemo->Core().EditView().Selection().CaretLine, anchor});
    QPoint local(r.left(), r.top() + FMemo->Core().EditView().Metrics().LineHeight);
    // Needs the final height: with the line's top at 200 and a height of 85 the window starts at
    // 115 and ends where the line begins.
    if (FMemo->Core().EditView().PopupState().AutoHintParameterPosition == hpAboveCode)
        local.setY(r.top() - size.height());
    move(FMemo->viewport()->mapToGlobal(local));
    show();
    raise();
    update();
}

void TQxHintWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int top = HeaderHeight() + 1;
    p.fillRect(QRect(1, top, width() - 2, height() - top - 1), Qt::white);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(font());
    const int h = fm.height();
    int y = top + 2;
    int x = 4;
    const QString parts[3] = {Prefix, Current, Suffix};
    p.setPen(TextColor);
    for (int i = 0; i < 3; ++i) {
        const QFont &f = Mode == i + 1 ? bold : font();
        p.setFont(f);
        p.drawText(QRect(x, y, width() - x, h), Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
        // Advances by the width in the part's own font, so the next part follows without a gap or
        // overlap.
        x += QFontMetrics(f).horizontalAdvance(parts[i]);
    }
    p.setFont(font());
    // Starts at 1 because the first row has been drawn from the three parts and stands for entry
    // 0.
    for (int i = 1; i < Entries.size(); ++i) {
        y += h + 4;
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawLine(1, y - 2, width() - 2, y - 2);
        p.setPen(TextColor);
        p.drawText(QRect(4, y, width() - 6, h), Qt::AlignLeft | Qt::AlignVCenter,
                   HintEntryText(Entries.at(i)));
    }
}

void TQxHintWindow::mousePressEvent(QMouseEvent *)
{
    // The control keeps the keyboard.
    FMemo->setFocus();
    FMemo->viewport()->update();
}

} // namespace qx
