// Where soft wrap breaks a line into rows, and that the rows a wrapped
// control shows are exactly that layout of each of its lines.

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowBreaks.h"
#include "editor/core/QxRowMap.h"

#include <QTest>

#include <vector>

using namespace qx;

// Tests the soft-wrap line breaker in two ways. RowStarts is first checked alone, against row
// starts worked out by hand and around surrogate pairs. Then a memo core on a headless view is
// wrapped, and its rows must equal what RowStarts gives for each of its lines. Row starts are
// indexes into the line's QString, not columns. The memo test takes RowStarts as its measure, so a
// wrong break rule would show only in the first tests.
class tst_QxRowBreaks : public QObject
{
    Q_OBJECT

private slots:
    void rowStarts_data();
    void rowStarts();
    void surrogatePairsStayWhole();
    void wrappedRowsAreTheLayoutOfTheirLines_data();
    void wrappedRowsAreTheLayoutOfTheirLines();
};

void tst_QxRowBreaks::rowStarts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<std::vector<int>>("starts");

    // An empty line still has one row, starting at 0.
    QTest::newRow("empty") << QString() << 16 << std::vector<int>{0};
    QTest::newRow("fits in width - 1 columns") << QString(15, u'x') << 16 << std::vector<int>{0};
    // Width 16 leaves 15 columns for text, so the sixteenth x opens a second row at index 15.
    QTest::newRow("one column over: cut at width - 1") << QString(16, u'x') << 16
                                                      << std::vector<int>{0, 15};
    QTest::newRow("no break character: every width - 1") << QString(40, u'x') << 16
                                                         << std::vector<int>{0, 15, 30};
    QTest::newRow("after the last break in reach") << QStringLiteral("aaaa bbbb cccc dddd eeee")
                                                   << 16 << std::vector<int>{0, 15};
    // The comma is at index 9, so the next row starts at 10; no break follows within 15 columns of
    // that, which forces the cut at 25.
    QTest::newRow("after a comma, not the space before it")
        << QStringLiteral("f(aaaaaaa,bbbbbbbbbbbbbbbbb)") << 16 << std::vector<int>{0, 10, 25};
    // With tab size 4 the tab takes four columns and 11 letters fill the rest of the 15, so the
    // next row starts at index 12.
    QTest::newRow("a tab reaches its stop") << QStringLiteral("\tabcdefghijklmnop") << 16
                                            << std::vector<int>{0, 12};
    // Seven characters take 14 cells; an eighth would need 16, one more than the 15 available.
    QTest::newRow("wide characters take two cells") << QString(10, QChar(0x6F22)) << 16
                                                    << std::vector<int>{0, 7};
}

void tst_QxRowBreaks::rowStarts()
{
    QFETCH(QString, line);
    QFETCH(int, width);
    QFETCH(std::vector<int>, starts);
    QCOMPARE(RowStarts(line, width, 4), starts);
}

void tst_QxRowBreaks::surrogatePairsStayWhole()
{
    // A pair at every place around the cut, in plain and in wide text.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // Both fills are one UTF-16 unit long, so the pair starts exactly at index `before`.
    for (const QString &fill : {QStringLiteral("x"), QString(QChar(0x6F22))}) {
        // The range spans the cut at 15 in plain text and the second cut, at 14, in wide text.
        for (int before = 10; before <= 18; ++before) {
            QString line;
            while (line.size() < before)
                line += fill;
            line += pair + QStringLiteral("yyyyyyyyyyyyyyyy");
            for (int start : RowStarts(line, 16, 4))
                QVERIFY2(start == 0 || !line.at(start).isLowSurrogate(),
                         qPrintable(QStringLiteral("%1 before, cut at %2").arg(before).arg(start)));
        }
    }
}

void tst_QxRowBreaks::wrappedRowsAreTheLayoutOfTheirLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("columns");

    const QString words = QStringLiteral("lorem ipsum dolor sit amet, consectetur adipiscing elit");
    QTest::newRow("prose") << QStringList{words, QString(), words + words, QStringLiteral("short")} << 30;
    QTest::newRow("code with tabs") << QStringList{QStringLiteral("\tif (a) {\t\tb = f(x, y, z); // see below"),
                                                   QStringLiteral("\t}"), QString(90, u'=')}
                                    << 24;
    QTest::newRow("wide text") << QStringList{QString(50, QChar(0x6F22)), QStringLiteral("a") + QString(9, QChar(0x3042))}
                               << 20;
}

void tst_QxRowBreaks::wrappedRowsAreTheLayoutOfTheirLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, columns);
    TQxHeadlessView window(8, 16, columns, 25);
    TQxMemoCore memo(&window);
    memo.SetLines(lines);
    memo.EditView().WrapRows().SetWordWrap(true);
    memo.EditView().WrapRows().FinishWrap();
    const TQxRowMap &rows = memo.EditView().Rows();
    // The width comes from the control, not from `columns`, because the expected rows must be laid
    // out with the very width it wrapped at.
    const int width = memo.EditView().WrapRows().WrapWidth(0);
    QCOMPARE(rows.LineCount(), lines.size());
    for (int line = 0; line < lines.size(); ++line) {
        QCOMPARE(rows.LineText(line), lines.at(line));
        const std::vector<int> starts = RowStarts(lines.at(line), width, memo.EditOptions().TabSize);
        QCOMPARE(rows.RowsOf(line), int(starts.size()));
        for (size_t k = 0; k < starts.size(); ++k) {
            // The last row has no next start and runs to the end of the line; for an empty line
            // that gives one empty row.
            const int end = k + 1 < starts.size() ? starts[k + 1] : int(lines.at(line).size());
            QCOMPARE(rows.Text(rows.FirstRowOf(line) + int(k)), lines.at(line).mid(starts[k], end - starts[k]));
        }
    }
}

QTEST_GUILESS_MAIN(tst_QxRowBreaks)
#include "tst_QxRowBreaks.moc"
