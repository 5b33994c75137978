// The rows soft wrap lays whole lines out in, kept through edits: after any
// run of line insertions, removals, layouts and edits inside a line, every
// line's rows must be the layout of its whole text.

#include "editor/core/QxRowBreaks.h"
#include "editor/core/QxRowLayout.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace qx;

// Tests TQxRowLayout, which keeps the row starts of many lines, by changing it side by side with a
// plain model: a vector of line texts and a vector of flags telling which lines are laid out.
// Every change goes to both, and Mismatch then recomputes the expected rows from the model with
// RowStarts and compares them with the kept ones. The layout holds no text of its own in these
// calls, so each layout or edit call is handed the line as it now reads. One test uses fixed
// steps, one a single huge line, and one seeded random operations.
class tst_QxRowLayout : public QObject
{
    Q_OBJECT

private slots:
    void linesInAndOutKeepTheirRows();
    void anEditInsideALongLineLaysOutOnlyAroundIt();
    void randomEditsKeepEveryLineItsLayout_data();
    void randomEditsKeepEveryLineItsLayout();
};

namespace {

// Shared by the layout calls and by RowStarts in Mismatch; the two sides agree only if they use
// the same tab size.
constexpr int kTab = 4;

// Empty when every line's rows are its layout at `width` (or one row for a
// line marked not laid out), and rows and lines map both ways; else what
// differs.
QString Mismatch(const TQxRowLayout &layout, const std::vector<QString> &lines,
                 const std::vector<bool> &laidOut, int width)
{
    // Checked first because the loop below asks the layout about each line by index. `laidOut`
    // must have one flag per line.
    if (layout.LineCount() != int(lines.size()))
        return QStringLiteral("%1 lines, %2 kept").arg(lines.size()).arg(layout.LineCount());
    // Counts the expected rows across all lines, so it is the first row of the line at hand when a
    // line begins and the total at the end.
    int row = 0;
    for (int line = 0; line < int(lines.size()); ++line) {
        const std::vector<int> want =
            laidOut[std::size_t(line)] ? RowStarts(lines[std::size_t(line)], width, kTab) : std::vector<int>{0};
        if (layout.FirstRowOf(line) != row)
            return QStringLiteral("line %1 starts at row %2, not %3").arg(line).arg(layout.FirstRowOf(line)).arg(row);
        const std::vector<int> kept = layout.StartsOf(line);
        if (kept != want) {
            // Finds the first row that differs; if one list is the start of the other, this is the
            // length of the shorter.
            std::size_t k = 0;
            while (k < kept.size() && k < want.size() && kept[k] == want[k])
                ++k;
            return QStringLiteral("line %1: %2 rows kept, %3 laid out, row %4 of it apart")
                .arg(line).arg(kept.size()).arg(want.size()).arg(k);
        }
        for (std::size_t k = 0; k < want.size(); ++k, ++row) {
            if (layout.LineOf(row) != line)
                return QStringLiteral("row %1 is on line %2, not %3").arg(row).arg(layout.LineOf(row)).arg(line);
            if (layout.RowStart(row) != want[k])
                return QStringLiteral("row %1 starts at %2, not %3").arg(row).arg(layout.RowStart(row)).arg(want[k]);
        }
    }
    if (layout.RowCount() != row)
        return QStringLiteral("%1 rows counted, %2 kept").arg(row).arg(layout.RowCount());
    return QString();
}

// Adds whole pieces until `length` UTF-16 units are reached, so the result can run over by up to
// nine units, as when "longerword" is added one short of the goal. A length of 0 gives an empty
// string. The pieces mix spaces, punctuation, tabs, wide characters and a surrogate pair.
QString Words(QRandomGenerator &random, int length)
{
    static const QString pieces[] = {QStringLiteral("word "), QStringLiteral("a,"), QStringLiteral("longerword"),
                                     QStringLiteral("\t"), QString(QChar(0x6F22)), QStringLiteral("x=y;"),
                                     QString::fromUcs4(U"\U0001F600"), QStringLiteral(" ")};
    QString text;
    while (text.size() < length)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

} // namespace

void tst_QxRowLayout::linesInAndOutKeepTheirRows()
{
    const int width = 16;
    std::vector<QString> lines{QString(40, u'x'), QStringLiteral("short"), QString(70, u'y')};
    std::vector<bool> laidOut{true, true, true};
    TQxRowLayout layout;
    layout.Reset(3);
    for (int i = 0; i < 3; ++i)
        layout.LayOut(i, lines[std::size_t(i)], width, kTab);
    QCOMPARE(Mismatch(layout, lines, laidOut, width), QString());
    // At 15 columns a row, 40 characters start rows at 0, 15 and 30, "short" takes one row, and 70
    // characters start rows at 0, 15, 30, 45 and 60.
    QCOMPARE(layout.RowCount(), 3 + 1 + 5);

    // Two lines in before the long last one, not laid out yet: one row each.
    layout.Insert(2, 2);
    lines.insert(lines.begin() + 2, {QString(50, u'z'), QString()});
    laidOut.insert(laidOut.begin() + 2, {false, false});
    QCOMPARE(Mismatch(layout, lines, laidOut, width), QString());
    // The 50 characters go from one row to four, which moves the first row of the last line from 6
    // to 9.
    layout.LayOut(2, lines[2], width, kTab);
    laidOut[2] = true;
    QCOMPARE(Mismatch(layout, lines, laidOut, width), QString());

    // The first two lines out: the rows behind them move up.
    layout.Remove(0, 2);
    lines.erase(lines.begin(), lines.begin() + 2);
    laidOut.erase(laidOut.begin(), laidOut.begin() + 2);
    QCOMPARE(Mismatch(layout, lines, laidOut, width), QString());

    // Flattening takes the first line from four rows back to one, so the last line now starts at
    // row 2 instead of 5.
    layout.Flatten(0);
    laidOut[0] = false;
    QCOMPARE(Mismatch(layout, lines, laidOut, width), QString());
}

void tst_QxRowLayout::anEditInsideALongLineLaysOutOnlyAroundIt()
{
    // A character typed in the middle of a line of 100,000 rows: the rows
    // before the edit stay and the rows behind it move along by one.
    const int width = 80;
    QString line;
    for (int i = 0; i < 100000; ++i)
        line += QStringLiteral("%1 words in a row of a long line, again and again and on").arg(i % 10);
    std::vector<QString> lines{line};
    TQxRowLayout layout;
    layout.Reset(1);
    layout.LayOut(0, line, width, kTab);
    const int rows = layout.RowCount();
    // Start, middle, before the last character, and the very end, where the space is appended. The
    // columns come from `line`, which stays unchanged while `lines[0]` is edited.
    for (int col : {0, int(line.size()) / 2, int(line.size()) - 1, int(line.size())}) {
        lines[0].insert(col, QStringLiteral(" "));
        // Edited gets the text as it is after the change, then the column and the counts removed
        // and inserted: 0 and 1 here, 1 and 0 when the space is taken out again.
        layout.Edited(0, lines[0], col, 0, 1, width, kTab);
        QCOMPARE(Mismatch(layout, lines, {true}, width), QString());
        lines[0].remove(col, 1);
        layout.Edited(0, lines[0], col, 1, 0, width, kTab);
        QCOMPARE(Mismatch(layout, lines, {true}, width), QString());
    }
    // Each insertion was undone, so the row count must be back where it began.
    QCOMPARE(layout.RowCount(), rows);
}

void tst_QxRowLayout::randomEditsKeepEveryLineItsLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("seed");
    // Each width runs with each seed, twelve runs in all; the seeds are fixed and named in the
    // row, so a failing run can be repeated.
    for (int width : {16, 17, 40, 512})
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("width %d, seed %u", width, seed) << width << seed;
}

void tst_QxRowLayout::randomEditsKeepEveryLineItsLayout()
{
    QFETCH(int, width);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    std::vector<QString> lines;
    std::vector<bool> laidOut;
    TQxRowLayout layout;
    // The lines start as not laid out, matching Reset, after which Mismatch expects one row per
    // line.
    for (int i = 0; i < 12; ++i) {
        lines.push_back(Words(random, random.bounded(width * 4)));
        laidOut.push_back(false);
    }
    layout.Reset(int(lines.size()));
    for (int step = 0; step < 3000; ++step) {
        const int count = int(lines.size());
        // Removal can empty the list, hence the guard; `line` is then 0, where an insertion can
        // still go.
        const int line = count ? random.bounded(count) : 0;
        QString what;
        // Of six equally likely draws, three fall to the default, so about half the steps are
        // edits inside a line.
        switch (random.bounded(6)) {
        case 0: {
            const int n = 1 + random.bounded(3);
            layout.Insert(line, n);
            // Each new line goes in at the same index, so they end up in reverse order; this does
            // not matter, as none is laid out yet.
            for (int i = 0; i < n; ++i) {
                lines.insert(lines.begin() + line, Words(random, random.bounded(width * 3)));
                laidOut.insert(laidOut.begin() + line, false);
            }
            what = QStringLiteral("insert %1 at %2").arg(n).arg(line);
            break;
        }
        case 1: {
            if (count < 2)
                continue;
            // Capped at the lines left from `line` on: with 5 lines and `line` 4, only one can go.
            const int n = 1 + random.bounded(std::min(3, count - line));
            layout.Remove(line, n);
            lines.erase(lines.begin() + line, lines.begin() + line + n);
            laidOut.erase(laidOut.begin() + line, laidOut.begin() + line + n);
            what = QStringLiteral("remove %1 at %2").arg(n).arg(line);
            break;
        }
        case 2:
            if (!count)
                continue;
            if (random.bounded(2)) {
                // A run of lines laid out at once.
                const int end = line + 1 + random.bounded(std::min(4, count - line));
                // The range is half open and covers one to four lines, some of which may be laid
                // out already. The callback returns views into `lines`, which must not change
                // during the call.
                layout.LayOutRange(line, end, [&lines](int k, QString &) { return QStringView(lines[std::size_t(k)]); },
                                   width, kTab);
                for (int k = line; k < end; ++k)
                    laidOut[std::size_t(k)] = true;
                what = QStringLiteral("lay out %1..%2").arg(line).arg(end);
                break;
            }
            layout.Flatten(line);
            laidOut[std::size_t(line)] = false;
            what = QStringLiteral("flatten %1").arg(line);
            break;
        default: {
            if (!count)
                continue;
            // An edit inside the line, laid out from where it can change.
            QString &text = lines[std::size_t(line)];
            // The column may be the end of the line, and nothing keeps it from falling between the
            // halves of a surrogate pair.
            const int col = random.bounded(int(text.size()) + 1);
            // Removes up to 30 units but no more than remain; at the end of the line the bound is
            // 1, which gives 0.
            const int removed = random.bounded(std::min<int>(int(text.size()) - col, 30) + 1);
            const QString inserted = Words(random, random.bounded(30));
            text.replace(col, removed, inserted);
            // Edited is used only on a line that already has its rows; a line not laid out gets a
            // full layout instead.
            if (laidOut[std::size_t(line)])
                layout.Edited(line, text, col, removed, int(inserted.size()), width, kTab);
            else
                layout.LayOut(line, text, width, kTab);
            laidOut[std::size_t(line)] = true;
            what = QStringLiteral("edit line %1 at %2: -%3 +%4").arg(line).arg(col).arg(removed).arg(inserted.size());
            break;
        }
        }
        // Comparing after each change makes a failure name the first step that went wrong and what
        // it did.
        const QString mismatch = Mismatch(layout, lines, laidOut, width);
        if (!mismatch.isEmpty())
            QFAIL(qPrintable(QStringLiteral("step %1 (%2): %3").arg(step).arg(what, mismatch)));
    }
}

QTEST_APPLESS_MAIN(tst_QxRowLayout)
#include "tst_QxRowLayout.moc"
