// The editor's scroll bar over a very long document: the thumb stays big
// enough to find and grab, and still runs the whole length of the bar.

#include "editor/widget/QxMemo.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace qx;

class tst_EditorScrollBar : public QObject
{
    Q_OBJECT

private slots:
    void thumbKeepsItsSizeOnMillionsOfLines();
};

namespace {

// The thumb's place in the bar, as the bar's style lays it out.
QRect Thumb(const QScrollBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.subControls = QStyle::SC_All;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
}

} // namespace

void tst_EditorScrollBar::thumbKeepsItsSizeOnMillionsOfLines()
{
    TQxMemo memo;
    memo.resize(500, 400);
    QStringList lines;
    lines.reserve(2'000'000);
    for (int i = 0; i < 2'000'000; ++i)
        lines << QStringLiteral("line");
    memo.Core().SetLines(lines);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QScrollBar *bar = memo.verticalScrollBar();
    QTRY_VERIFY(bar->isVisible() && bar->maximum() > 1'000'000);
    const QRect top = Thumb(*bar);
    QVERIFY2(top.height() >= 2 * bar->width(),
             qPrintable(QStringLiteral("thumb %1 px in a bar %2 px wide").arg(top.height()).arg(bar->width())));
    // At the end of the text the thumb is at the far end, still whole.
    bar->setValue(bar->maximum());
    const QRect bottom = Thumb(*bar);
    QCOMPARE(bottom.height(), top.height());
    QVERIFY(bottom.top() > top.top());
    QVERIFY(bottom.bottom() < bar->height());
}

QTEST_MAIN(tst_EditorScrollBar)
#include "tst_EditorScrollBar.moc"
