// Pictures of the control: the demo tool renders the shipped syntax samples
// offscreen, and the colours of keywords, strings, comments, the selection
// and the gutter are checked at places computed from the control's metrics.

#include "editor/core/QxEditCommands.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "tests/common/TestPaths.h"

#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

const QString kSize = QStringLiteral("900x700");
// 1-based, as the demo takes it: lines 3 and 4 whole, line 5 up to column 10.
const QString kSelect = QStringLiteral("3:1-5:10");

QString SyntaxFile(const QString &name)
{
    return (qx::test::SourceDir() + QStringLiteral("/data/Syntax/")) + name;
}

// A control set up as the demo sets it up for the same arguments.
std::unique_ptr<TQxMemo> MakeMemo(const QString &syntax)
{
    auto memo = std::make_unique<TQxMemo>();
    TQxSyntax reader;
    QStringList sample, info;
    reader.LoadSyntaxForOptions(memo->Core(), syntax, QFileInfo(syntax).completeBaseName(), sample,
                                info);
    memo->Core().SetLines(sample);
    TQxViewStyle viewStyle = memo->Core().Look().ViewStyle();
    viewStyle.LineNumbers = true;
    memo->Core().Look().Style() = viewStyle;
    memo->resize(900, 700);
    memo->Core().EditView().SetCaretLine(4);
    memo->Core().EditView().SetCaretCol(9);
    TQxSelection &selState = memo->Core().EditView().Selection();
    selState.SelStartLine = 2;
    selState.SelStartCol = 0;
    selState.SelEndLine = selState.TrackLine = 4;
    selState.SelEndCol = selState.TrackCol = 9;
    memo->setAttribute(Qt::WA_DontShowOnScreen);
    memo->show();
    QCoreApplication::processEvents();
    return memo;
}

struct TPlace
{
    QRect Box;
    QColor Color;
    QString Text;
};

// Pixels of the box in this colour (give or take tolerance per channel:
// glyph edges are smoothed).
int CountColor(const QImage &image, const QRect &box, const QColor &color, int tolerance = 0)
{
    int n = 0;
    const QRect r = box.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance
                && std::abs(c.blue() - color.blue()) <= tolerance)
                ++n;
        }
    return n;
}

} // namespace

class TestQxMemoRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists((qx::test::BinaryDir() + QStringLiteral("/bin/qxmemo-demo"))), "qxmemo-demo is built before this test");
    }

    void sampleColours_data()
    {
        QTest::addColumn<QString>("syntax");
        QTest::addColumn<QList<int>>("roles");
        const QList<int> cpp{int(TQxTokenRole::Keyword), int(TQxTokenRole::StringLiteral),
                             int(TQxTokenRole::Comment), int(TQxTokenRole::Number)};
        const QList<int> html{int(TQxTokenRole::TagName), int(TQxTokenRole::AttributeValue),
                              int(TQxTokenRole::Comment), int(TQxTokenRole::AttributeName)};
        QTest::newRow("C++") << QStringLiteral("CPP.syx") << cpp;
        QTest::newRow("HTML") << QStringLiteral("HTML.syx") << html;
    }

    void sampleColours()
    {
        QFETCH(QString, syntax);
        QFETCH(QList<int>, roles);
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("out.png"));
        QProcess demo;
        demo.start((qx::test::BinaryDir() + QStringLiteral("/bin/qxmemo-demo")),
                   {QStringLiteral("--syntax"), SyntaxFile(syntax), QStringLiteral("--sample"), QStringLiteral("--render"),
                    png, QStringLiteral("--size"), kSize, QStringLiteral("--select"), kSelect,
                    QStringLiteral("--line-numbers"), QStringLiteral("--file-colours")});
        QVERIFY(demo.waitForFinished(60000));
        QCOMPARE(demo.exitCode(), 0);
        const QImage image(png);
        QVERIFY(!image.isNull());

        auto memo = MakeMemo(SyntaxFile(syntax));
        QCOMPARE(image.size(), memo->size());
        QVERIFY(memo->Core().EditView().Metrics().CharWidth > 0 &&
                memo->Core().EditView().Metrics().LineHeight > 0);
        const QRect text = memo->ComputeTextRect();
        const int cw = memo->Core().EditView().Metrics().CharWidth;
        const int lh = memo->Core().EditView().Metrics().LineHeight;
        const int rows = text.height() / lh;

        // The first token of each role outside the selection, as the painter
        // cuts them.
        TQxColourSettings colours;
        colours.BkColor = memo->Core().Look().ViewStyle().BkColor;
        colours.UrlStyle = memo->Core().Look().ViewStyle().UrlStyle;
        TQxLineTokenizer tokenizer(memo->Scanner().Index(), colours);
        QHash<int, TPlace> found;
        for (int line = 5; line < std::min(rows, memo->Core().Lines()->Count()); ++line) {
            TStyle state;
            memo->Scanner().GetLineStyle(line - 1, state);
            const QString display =
                ExpandTabs(memo->Core().Lines()->At(line), memo->Core().EditOptions().TabSize);
            std::vector<TQxToken> tokens;
            tokenizer.TokeniseLine(display, state, TQxTokenOptions(), tokens);
            for (const TQxToken &t : tokens) {
                const QString s = display.mid(t.Start, t.Length).trimmed();
                // The longest token of each role: the most glyph pixels.
                if (!roles.contains(int(t.Role)) || s.size() < 2
                    || (found.contains(int(t.Role)) && found[int(t.Role)].Text.size() >= s.size()))
                    continue;
                const QRect box(text.left() + t.Start * cw, text.top() + line * lh + 1, t.Length * cw, lh);
                found.insert(int(t.Role), TPlace{box, ToQColor(t.Color), s});
            }
        }
        for (int role : roles) {
            QVERIFY2(found.contains(role), TokenRoleName(TQxTokenRole(role)));
            const TPlace &p = found[role];
            QVERIFY2(CountColor(image, p.Box, p.Color, 12) > 0,
                     qPrintable(QStringLiteral("%1 \"%2\" lacks %3").arg(QLatin1String(TokenRoleName(TQxTokenRole(role))),
                                                                        p.Text, p.Color.name())));
        }
        // The colours of the roles differ from plain black text, so the check
        // above cannot pass by accident.
        for (int role : roles)
            QVERIFY(found[role].Color != QColor(Qt::black) || role == int(TQxTokenRole::Plain));

        // Selection: line 3 fully, line 5 up to column 9, in the selection
        // colour; nothing behind the selection end.
        const QRect sel3(text.left(), text.top() + 2 * lh + 1, 3 * cw, lh);
        QVERIFY(CountColor(image, sel3, ToQColor(memo->Core().Look().ViewStyle().SelBkColor)) >
                cw * lh);
        const QRect sel5(text.left() + 8 * cw, text.top() + 4 * lh + 1, cw, lh);
        QVERIFY(CountColor(image, sel5, ToQColor(memo->Core().Look().ViewStyle().SelBkColor)) > 0);
        const QRect after5(text.left() + 9 * cw + 1, text.top() + 4 * lh + 2, cw - 2, lh - 2);
        QCOMPARE(CountColor(image, after5, ToQColor(memo->Core().Look().ViewStyle().SelBkColor)),
                 0);

        // Gutter: its colour at the left edge, the gradient's end colour
        // (white) in the rightmost band, and the line number "1" in the
        // gutter text colour.
        const QRect g = memo->GutterRect();
        QCOMPARE(QColor(image.pixel(g.left(), text.top() + lh / 2)).rgb(),
                 ToQColor(memo->Core().Look().ViewStyle().Gutter.Color).rgb());
        QCOMPARE(QColor(image.pixel(g.left() + g.width() - 3, text.top() + lh / 2)).rgb(), QColor(Qt::white).rgb());
        const QRect number(g.left() + 6, text.top() + 1, cw * 2, lh);
        QVERIFY(CountColor(image, number,
                           ToQColor(memo->Core().Look().ViewStyle().Gutter.TextColor), 0x50) > 0);

        // Right margin at column 80 when it fits.
        const int mx = text.left() + 80 * QFontMetrics(memo->Core().EditView().Metrics().Font)
                                              .horizontalAdvance(QLatin1Char('w'));
        if (mx < text.right())
            QCOMPARE(QColor(image.pixel(mx, text.bottom() - 2)).rgb(),
                     ToQColor(memo->Core().Look().ViewStyle().RightMarginColor).rgb());
    }

    void markedAndBookmarkedRender()
    {
        // Marks, change bars and bookmark flags, in process.
        TQxMemo memo;
        memo.Core().SetLines(
            {QStringLiteral("\tint a;"), QStringLiteral("b"), QStringLiteral("c")});
        memo.Core().Look().Style().ShowTabs = true;
        memo.Core().Look().Style().ShowLineBreak = true;
        memo.resize(500, 200);
        memo.Core().Document().Records().Attribute(1)->Modified = true;
        memo.Core().Document().Records().Attribute(2)->Saved = true;
        memo.Core().BookmarkList().Set(3, 0);
        memo.setAttribute(Qt::WA_DontShowOnScreen);
        memo.show();
        QCoreApplication::processEvents();
        const QImage image = memo.RenderToImage();
        const QRect text = memo.ComputeTextRect();
        const QRect g = memo.GutterRect();
        const int lh = memo.Core().EditView().Metrics().LineHeight;
        const int cw = memo.Core().EditView().Metrics().CharWidth;
        const int right = g.left() + g.width();
        // Change bars: yellow on a modified line, lime on a saved one.
        QCOMPARE(QColor(image.pixel(right - 13, text.top() + lh + lh / 2)).rgb(), QColor(255, 255, 0).rgb());
        QCOMPARE(QColor(image.pixel(right - 13, text.top() + 2 * lh + lh / 2)).rgb(), QColor(0, 255, 0).rgb());
        // The bookmark flag of line 0.
        const QRect flag(right - 26, text.top() + 1, 10, lh - 2);
        QVERIFY(CountColor(image, flag, QColor(0, 0x80, 0)) > 4);
        // Grey tab mark at column 0 and pilcrow after "b".
        const QRect tabMark(text.left(), text.top() + 1, cw, lh);
        QVERIFY(CountColor(image, tabMark, QColor(0x80, 0x80, 0x80)) > 0);
        const QRect pilcrow(text.left() + cw, text.top() + lh + 1, cw, lh);
        QVERIFY(CountColor(image, pilcrow, QColor(0x80, 0x80, 0x80)) > 0);
    }

    void currentLineAndRuler()
    {
        TQxMemo memo;
        memo.Core().SetLines(
            {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        memo.resize(400, 200);
        memo.Core().Look().SetShowRuler(true);
        memo.setAttribute(Qt::WA_DontShowOnScreen);
        memo.show();
        QCoreApplication::processEvents();
        memo.Core().EditView().SetCaretLine(1);
        QImage image = memo.RenderToImage();
        const QRect text = memo.ComputeTextRect();
        const int lh = memo.Core().EditView().Metrics().LineHeight;
        // The text starts below the ruler.
        QVERIFY(text.top() >= memo.Core().Look().ViewStyle().RulerHeight);
        // The caret line without a selection takes the current-line colour.
        const QPoint inRow(text.right() - 20, text.top() + lh + lh / 2);
        QCOMPARE(QColor(image.pixel(inRow)).rgb(),
                 ToQColor(memo.Core().Look().ViewStyle().LineHighlightColor).rgb());
        QCOMPARE(QColor(image.pixel(text.right() - 20, text.top() + lh / 2)).rgb(),
                 ToQColor(memo.Core().Look().ViewStyle().BkColor).rgb());
        // With a selection it does not.
        TQxSelection &selState = memo.Core().EditView().Selection();
        selState.SelStartCol = 0;
        selState.SelEndCol = selState.TrackCol = 2;
        selState.SelStartLine = selState.SelEndLine = selState.TrackLine = 0;
        image = memo.RenderToImage();
        QCOMPARE(QColor(image.pixel(inRow)).rgb(),
                 ToQColor(memo.Core().Look().ViewStyle().BkColor).rgb());
        // The ruler's top edge in the face colour, fading to white.
        const QRect r = memo.RulerRect();
        QCOMPARE(QColor(image.pixel(r.left() + 30, r.top())).rgb(),
                 ToQColor(memo.Core().Look().ViewStyle().FaceColor).rgb());
        QCOMPARE(QColor(image.pixel(r.left() + 30, r.top() + 9)).rgb(), QColor(Qt::white).rgb());
    }

    void rowsPaintedAloneMatchTheWholeView_data()
    {
        QTest::addColumn<QString>("syntax");
        QTest::addColumn<bool>("marks");
        QTest::newRow("C++") << QStringLiteral("CPP.syx") << false;
        QTest::newRow("C++ marks") << QStringLiteral("CPP.syx") << true;
        QTest::newRow("HTML marks") << QStringLiteral("HTML.syx") << true;
    }

    void rowsPaintedAloneMatchTheWholeView()
    {
        // A keystroke repaints one row; a scroll, the whole view in one
        // paint, whose rows share what the paint works out once. Both give
        // the same pixels: nothing of one row leaks into the next.
        QFETCH(QString, syntax);
        QFETCH(bool, marks);
        auto memo = MakeMemo(SyntaxFile(syntax));
        memo->Core().Look().Style().ShowTabs = marks;
        memo->Core().Look().Style().ShowLineBreak = marks;
        memo->Core().Lines()->Add(QStringLiteral("\t\u65E5\u672C /* wide */ x\t= \"s\"; // end"));
        QCoreApplication::processEvents();
        const QSize size = memo->viewport()->size();
        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::magenta);
        {
            QPainter p(&whole);
            memo->Paint(p, whole.rect());
        }
        QImage rows(size, QImage::Format_ARGB32_Premultiplied);
        rows.fill(Qt::magenta);
        const QRect text = memo->ComputeTextRect();
        const int lh = memo->Core().EditView().Metrics().LineHeight;
        QVERIFY(lh > 0);
        int painted = 0;
        for (int y = text.top() + 1; y <= text.bottom(); y += lh) {
            const QRect row(0, y, size.width(), std::min(lh, text.bottom() + 1 - y));
            QPainter p(&rows);
            p.setClipRect(row);
            memo->Paint(p, row);
            ++painted;
        }
        QVERIFY(painted > 20);
        const QRect area(text.left(), text.top() + 1, text.width(), text.height() - 1);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (whole.pixel(x, y) != rows.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
    }

    void screenFollowsScrollsEditsAndCaret_data()
    {
        QTest::addColumn<bool>("ruler");
        QTest::addColumn<int>("seed");
        QTest::newRow("plain") << false << 20261214;
        QTest::newRow("ruler") << true << 7;
    }

    void screenFollowsScrollsEditsAndCaret()
    {
        QFETCH(bool, ruler);
        QFETCH(int, seed);
        // What the window shows, painted as the event loop paints it (rows
        // that stay in view moved, only what changed drawn, the caret on),
        // equals the view painted afresh after any mix of scrolls, edits and
        // caret moves, some of them before the previous paint was done.
        TQxMemo memo;
        TQxSyntax reader;
        reader.LoadSyntax(memo.Core(), SyntaxFile(QStringLiteral("CPP.syx")),
                          QStringLiteral("CPP"));
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines << QStringLiteral("int v%1 = %1; /* note */ // %2").arg(i).arg(QString(i % 13, QLatin1Char('w')));
        lines[30] = QStringLiteral("/* a comment");
        lines[45] = QStringLiteral("ends here */ \"text\"\tx;");
        memo.Core().SetLines(lines);
        {
            TQxViewStyle viewStyle = memo.Core().Look().ViewStyle();
            viewStyle.LineNumbers = true;
            memo.Core().Look().Style() = viewStyle;
        }
        memo.Core().Look().SetShowRuler(ruler);
        memo.resize(520, 330);
        memo.show();
        memo.activateWindow();
        memo.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QCoreApplication::processEvents();
        QVERIFY(memo.hasFocus()); // the caret is drawn
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QRandomGenerator rng{quint32(seed)};
        int compared = 0;
        for (int step = 0; step < 160; ++step) {
            switch (rng.bounded(8)) {
            case 0:
            case 1:
                memo.Core().EditView().ScrollBy(sbVertical, int(rng.bounded(13)) - 6);
                break;
            case 2:
                QTest::keyClick(&memo, rng.bounded(2) ? Qt::Key_Down : Qt::Key_Up);
                break;
            case 3:
                QTest::keyClick(&memo, Qt::Key_X, Qt::NoModifier);
                break;
            case 4:
                QTest::keyClick(&memo, Qt::Key_Return);
                break;
            case 5:
                QTest::keyClick(&memo, Qt::Key_Backspace);
                break;
            case 6:
                memo.Core().EditView().MovePage(rng.bounded(2) ? 1 : -1, 0);
                break;
            case 7:
                memo.Core().EditView().GotoLineCol(
                    {int(rng.bounded(memo.Core().Lines()->Count())), int(rng.bounded(20))});
                break;
            }
            // Now and then the next step comes before this one is painted.
            if (rng.bounded(3) == 0)
                continue;
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const QImage shown = screen->grabWindow(memo.winId()).toImage();
            // The scroll bars come and go with the text.
            const QPoint origin = memo.viewport()->mapTo(&memo, QPoint(0, 0));
            const QSize size = memo.viewport()->size();
            QImage fresh(size, QImage::Format_ARGB32_Premultiplied);
            fresh.fill(Qt::magenta);
            {
                QPainter p(&fresh);
                memo.Paint(p, fresh.rect());
            }
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    if (QColor(shown.pixel(origin.x() + x, origin.y() + y)).rgb() != QColor(fresh.pixel(x, y)).rgb())
                        QFAIL(qPrintable(
                            QStringLiteral(
                                "step %1: pixel %2,%3 differs (top line %4, caret line %5)")
                                .arg(step)
                                .arg(x)
                                .arg(y)
                                .arg(memo.Core().EditView().Metrics().TopLine)
                                .arg(memo.Core().EditView().Selection().CaretLine)));
                }
            ++compared;
        }
        QVERIFY(compared > 60);
    }

    void gutterSeparatorDownTheWholeGutter_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("banded");
        for (const bool banded : {true, false})
            for (int style = 0; style <= 3; ++style)
                QTest::addRow("style %d%s", style, banded ? " banded" : "") << style << banded;
    }

    void gutterSeparatorDownTheWholeGutter()
    {
        // The gutter's background and separator are drawn once and repeated
        // down the gutter: every row of a tall view, wherever the repeats
        // meet, shows the same pattern in phase, and a change of style or
        // colour is drawn anew.
        QFETCH(int, style);
        QFETCH(bool, banded);
        TQxMemo memo;
        memo.Core().SetLines({QStringLiteral("a")});
        memo.resize(400, 700);
        {
            TQxViewStyle viewStyle = memo.Core().Look().ViewStyle();
            viewStyle.Gutter.Color = 0x00C0FF;
            viewStyle.Gutter.ColorTo = banded ? clWhite : clNone;
            memo.Core().Look().Style() = viewStyle;
        }
        memo.Core().Look().Style().GutterLineColor = 0x0000FF;
        memo.Core().Look().Style().GutterLineStyle = (style + 1) % 4;
        memo.setAttribute(Qt::WA_DontShowOnScreen);
        memo.show();
        QCoreApplication::processEvents();
        (void)memo.RenderToImage();
        memo.Core().Look().Style().GutterLineStyle = style;
        const QImage image = memo.RenderToImage();
        const QRect text = memo.ComputeTextRect();
        const QRect g = memo.GutterRect();
        const int sx = g.left() + g.width() - 5;
        const int top = memo.Core().Look().ViewStyle().ShowRuler
                            ? memo.Core().Look().ViewStyle().RulerHeight + 1
                            : 1;
        const QRgb from = ToQColor(memo.Core().Look().ViewStyle().Gutter.Color).rgb();
        const QRgb line = ToQColor(memo.Core().Look().ViewStyle().GutterLineColor).rgb();
        const QRgb bk = ToQColor(memo.Core().Look().ViewStyle().BkColor).rgb();
        const QRgb behind = banded ? QColor(Qt::white).rgb() : from;
        int checked = 0;
        // Below the first line's cell, where only background and separator show.
        for (int y = text.top() + memo.Core().EditView().Metrics().LineHeight + 2;
             y <= text.bottom(); ++y) {
            QRgb expected = behind;
            if (style == 1)
                expected = (y - top) % 2 == 0 ? line : bk;
            else if (style == 2)
                expected = line;
            else if (style == 3)
                expected = ToQColor(clGray).rgb();
            QCOMPARE(QColor(image.pixel(sx, y)).rgb(), expected);
            if (style == 3)
                QCOMPARE(QColor(image.pixel(sx - 1, y)).rgb(), QColor(Qt::white).rgb());
            QCOMPARE(QColor(image.pixel(g.left(), y)).rgb(), from);
            ++checked;
        }
        QVERIFY(checked > 600);
    }

    void currentLineEdgesAsStroked()
    {
        // The dotted edges of the current line match a dotted pen drawn
        // along the row, also after the view got wider.
        TQxMemo memo;
        memo.Core().SetLines({QStringLiteral("one"), QStringLiteral("two")});
        {
            TQxViewStyle viewStyle = memo.Core().Look().ViewStyle();
            viewStyle.HighlightLine = true;
            memo.Core().Look().Style() = viewStyle;
        }
        memo.Core().Look().Style().HighlightLineBorder = true;
        memo.resize(300, 150);
        memo.setAttribute(Qt::WA_DontShowOnScreen);
        memo.show();
        QCoreApplication::processEvents();
        memo.Core().EditView().SetCaretLine(1);
        (void)memo.RenderToImage();
        memo.resize(520, 150);
        QCoreApplication::processEvents();
        const QImage image = memo.RenderToImage();
        const QRect text = memo.ComputeTextRect();
        const int lh = memo.Core().EditView().Metrics().LineHeight;
        const QRect row(text.left(), text.top() + lh + 1, text.width(), lh);
        QImage stroked(row.width(), 1, QImage::Format_ARGB32);
        stroked.fill(ToQColor(memo.Core().Look().ViewStyle().LineHighlightColor));
        {
            QPainter p(&stroked);
            p.setPen(QPen(ToQColor(clGray), 1, Qt::DotLine));
            p.drawLine(0, 0, row.width() - 1, 0);
        }
        int gray = 0;
        // The caret's own cell and the frame at the far right stay out.
        for (int x = memo.Core().EditView().Metrics().CharWidth * 4; x < row.width() - 4; ++x) {
            const QRgb want = stroked.pixel(x, 0);
            QCOMPARE(QColor(image.pixel(row.left() + x, row.top())).rgb(), QColor(want).rgb());
            QCOMPARE(QColor(image.pixel(row.left() + x, row.bottom())).rgb(), QColor(want).rgb());
            gray += want == ToQColor(clGray).rgb();
        }
        QVERIFY(gray > row.width() / 4);
    }

    void softWrappedTypingShowsAsPaintedAfresh_data()
    {
        QTest::addColumn<bool>("highlight");
        QTest::addColumn<QString>("syntax");
        QTest::newRow("plain") << false << QString();
        QTest::newRow("current line") << true << QString();
        QTest::newRow("C++, current line") << true << QStringLiteral("CPP");
    }

    void softWrappedTypingShowsAsPaintedAfresh()
    {
        QFETCH(bool, highlight);
        QFETCH(QString, syntax);
        // A line longer than the window, soft wrap on, the caret at its end:
        // what the window shows after each key, an undo and a redo (only
        // what changed painted) equals the view painted afresh: no glyph of
        // the row before the change left under the new ones, no gutter
        // number left bold on a row the caret went from.
        TQxMemo memo;
        if (!syntax.isEmpty()) {
            TQxSyntax reader;
            reader.LoadSyntax(memo.Core(), SyntaxFile(syntax + QStringLiteral(".syx")), syntax);
        }
        {
            TQxViewStyle viewStyle = memo.Core().Look().ViewStyle();
            viewStyle.LineNumbers = true;
            viewStyle.HighlightLine = highlight;
            memo.Core().Look().Style() = viewStyle;
        }
        // Fewer rows shown than the line takes: the end is scrolled to.
        memo.resize(360, 110);
        memo.show();
        memo.activateWindow();
        memo.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.Core().SetLines({QStringLiteral("lorem ipsum dolor sit amet ").repeated(8)});
        memo.Core().EditView().WrapRows().SetWordWrap(true);
        QCoreApplication::processEvents();
        QVERIFY(memo.Core().EditView().Rows().Count() > 2);
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const auto compare = [&](const QString &what) -> QString {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const QImage shown = screen->grabWindow(memo.winId()).toImage();
            const QPoint origin = memo.viewport()->mapTo(&memo, QPoint(0, 0));
            const QSize size = memo.viewport()->size();
            QImage fresh(size, QImage::Format_ARGB32_Premultiplied);
            fresh.fill(Qt::magenta);
            {
                QPainter p(&fresh);
                memo.Paint(p, fresh.rect());
            }
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (QColor(shown.pixel(origin.x() + x, origin.y() + y)).rgb() !=
                        QColor(fresh.pixel(x, y)).rgb())
                        return QStringLiteral("%1: pixel %2,%3 differs (caret %4:%5, %6 rows)")
                            .arg(what)
                            .arg(x)
                            .arg(y)
                            .arg(memo.Core().EditView().Selection().CaretLine)
                            .arg(memo.Core().EditView().Selection().CaretCol)
                            .arg(memo.Core().EditView().Rows().Count());
            return QString();
        };
        QString fault = compare(QStringLiteral("wrapped"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Ctrl+End, as the window's command runs it.
        TQxEditCommands::GotoDocumentEnd(memo.Core());
        QVERIFY(memo.Core().EditView().Selection().CaretLine > 0);
        fault = compare(QStringLiteral("Ctrl+End"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        for (const char c : QByteArray("quick brown fox jumps over")) {
            QTest::keyClick(&memo, c);
            fault = compare(QStringLiteral("typed '%1'").arg(QLatin1Char(c)));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        memo.Core().UndoList().Undo();
        fault = compare(QStringLiteral("undo"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        memo.Core().UndoList().Redo();
        fault = compare(QStringLiteral("redo"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // An undo and a redo that take the caret to another row: the bold
        // number goes with it.
        memo.Core().EditView().GotoLineCol({1, 3});
        QTest::keyClick(&memo, 'z');
        TQxEditCommands::GotoDocumentEnd(memo.Core());
        fault = compare(QStringLiteral("typed on row 1, Ctrl+End"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        memo.Core().UndoList().Undo();
        fault = compare(QStringLiteral("undo to row 1"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        TQxEditCommands::GotoDocumentEnd(memo.Core());
        memo.Core().UndoList().Redo();
        fault = compare(QStringLiteral("redo on row 1"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void wrappedRowsShowWrapBars()
    {
        TQxMemo memo;
        memo.resize(300, 200);
        memo.setAttribute(Qt::WA_DontShowOnScreen);
        memo.show();
        QCoreApplication::processEvents();
        memo.Core().SetLines({QStringLiteral("word ").repeated(40), QStringLiteral("short")});
        memo.Core().EditView().WrapRows().SetWordWrap(true);
        QCoreApplication::processEvents();
        QVERIFY(memo.Core().EditView().Rows().Count() > 2);
        const QImage image = memo.RenderToImage();
        const QRect text = memo.ComputeTextRect();
        const QRect g = memo.GutterRect();
        const int lh = memo.Core().EditView().Metrics().LineHeight;
        const int right = g.left() + g.width();
        // Blue bars beside the rows of the wrapped line, not beside "short".
        QCOMPARE(QColor(image.pixel(right - 13, text.top() + lh + lh / 2)).rgb(), QColor(0, 0, 255).rgb());
        const int shortRow = memo.Core().EditView().Rows().Count() - 1;
        QVERIFY(QColor(image.pixel(right - 13, text.top() + shortRow * lh + lh / 2)).rgb() != QColor(0, 0, 255).rgb());
    }
};

QTEST_MAIN(TestQxMemoRender)
#include "tst_QxMemoRender.moc"
