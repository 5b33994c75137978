// The document's lines read from the rows of a soft-wrapped control: the
// lines, the row and position mapping, and the HTML export built from them,
// against the same text in a control that is not wrapped, with some rows
// still waiting for their reflow; the wrapped control is left untouched.

#include "editor/core/QxEditView.h"
#include "editor/core/QxLogicalLines.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "editor/core/QxWrapRows.h"
#include "text/QxMemoStrings.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace qx;

namespace {

std::shared_ptr<TQxCustomMemoStyles> Styles()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("T");
    s->LineCommentA = QStringLiteral("//");
    s->CommentStartA = QStringLiteral("/*");
    s->CommentEndA = QStringLiteral("*/");
    auto g = std::make_unique<TKeyWord>();
    g->Words.Add(QStringLiteral("key"));
    g->Color = 0x0000FF;
    s->KeyWords.push_back(std::move(g));
    return s;
}

struct TControl
{
    TQxHeadlessView view;
    TQxMemoCore memo{&view};

    TControl(const QStringList &lines, int width) : view(8, 16, width + 2, 25)
    {
        memo.SetStyles(Styles());
        memo.SetLines(lines);
        memo.UndoList().Clear();
    }
};

// Random lines: empty ones, words with keywords and comment marks, tabs,
// long runs without a break (where a row may end inside a comment mark),
// and surrogate pairs packed so that wrap points fall beside them. At most about 700 units, below the long-line wrap.
QStringList RandomText(QRandomGenerator &rng, int count, int longPercent)
{
    static const QString pieces[] = {QStringLiteral("key"), QStringLiteral("word"), QStringLiteral("/*"),
                                     QStringLiteral("*/"), QStringLiteral("//"), QStringLiteral("\t"),
                                     QStringLiteral("a<b&c"), QStringLiteral(" "), QStringLiteral(", "),
                                     QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600\U0001F601"),
                                     QStringLiteral("x")};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const int kind = int(rng.bounded(100));
        QString line;
        if (kind < 15) {
            lines << line;
            continue;
        }
        const bool isLong = int(rng.bounded(100)) < longPercent;
        const int target = isLong ? 80 + int(rng.bounded(600)) : int(rng.bounded(40));
        const bool noBreaks = isLong && rng.bounded(4) == 0;
        const bool pairs = rng.bounded(4) == 0;
        while (line.size() < target) {
            if (pairs)
                line += QStringLiteral("\U0001F600");
            else if (noBreaks)
                line += rng.bounded(3) == 0 ? QStringLiteral("/*") : QStringLiteral("z*/z");  // a mark may be cut
            else
                line += pieces[rng.bounded(int(std::size(pieces)))];
            if (!pairs && !noBreaks && rng.bounded(3) == 0)
                line += QLatin1Char(' ');
        }
        lines << line;
    }
    return lines;
}

// A string of its own: the row map may hand out a row in place.
QString OwnCopy(const QString &text)
{
    return QString(text.constData(), text.size());
}

// The line of each row as the rows that continue a line say, counted
// independently.
QList<int> LineOfEachRow(const TQxMemoCore &memo)
{
    const TQxRowMap &rows = memo.EditView().Rows();
    QList<int> out;
    int line = -1;
    for (int row = 0; row < rows.Count(); ++row) {
        if (row == 0 || !rows.Continues(row))
            ++line;
        out << line;
    }
    return out;
}

// A position as (column, line), which a failed comparison prints.
QPoint At(TQxPos pos)
{
    return {pos.Col, pos.Line};
}

// The text of every row the view shows.
QStringList RowTexts(const TQxMemoCore &memo)
{
    const TQxRowMap &rows = memo.EditView().Rows();
    QStringList out;
    for (int row = 0; row < rows.Count(); ++row)
        out << OwnCopy(rows.Text(row));
    return out;
}

struct TSnapshot
{
    QStringList Lines;
    QStringList Rows;
    QList<bool> Continues;
    int Revision = 0;
    bool Modified = false;
    int UndoCount = 0;
    bool Pending = false;
    int CaretCol = 0, CaretLine = 0, SelStartLine = 0, SelEndLine = 0;

    explicit TSnapshot(const TQxMemoCore &m)
        : Lines(m.Lines()->ToStringList()), Rows(RowTexts(m)),
          Revision(m.EditView().Caches().Revision), Modified(m.FileState().Modified),
          UndoCount(m.UndoList().Count()), Pending(m.EditView().WrapRows().WrapPending()),
          CaretCol(m.EditView().Selection().CaretCol),
          CaretLine(m.EditView().Selection().CaretLine),
          SelStartLine(m.EditView().Selection().SelStartLine),
          SelEndLine(m.EditView().Selection().SelEndLine)
    {
        for (int row = 0; row < m.EditView().Rows().Count(); ++row)
            Continues << m.EditView().Rows().Continues(row);
    }
    bool operator==(const TSnapshot &o) const
    {
        return Lines == o.Lines && Rows == o.Rows && Continues == o.Continues &&
               Revision == o.Revision && Modified == o.Modified && UndoCount == o.UndoCount &&
               Pending == o.Pending && CaretCol == o.CaretCol && CaretLine == o.CaretLine &&
               SelStartLine == o.SelStartLine && SelEndLine == o.SelEndLine;
    }
};

} // namespace

class tst_QxLogicalLines : public QObject
{
    Q_OBJECT

private slots:
    void emptyAndUnwrappedDocuments();
    void wordWrappedRowsReadAsTheDocumentLines();
    void linesAndExportMatchUnwrappedText_data();
    void linesAndExportMatchUnwrappedText();
    void longLineWrapJoinsRowsToo();
};

void tst_QxLogicalLines::emptyAndUnwrappedDocuments()
{
    // An empty control has one empty line.
    TControl empty({}, 40);
    const TQxLogicalLines none(empty.memo);
    QCOMPARE(none.Count(), empty.memo.Lines()->Count());
    QCOMPARE(none.LineOfRow(0), 0);

    // Without wrap every row is a line.
    const QStringList text{QStringLiteral("one"), QString(), QStringLiteral("three")};
    TControl plain(text, 40);
    const TQxLogicalLines lines(plain.memo);
    QVERIFY(!lines.Joined());
    QCOMPARE(lines.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines.Text(i), text[i]);
        QCOMPARE(lines.LineOfRow(i), i);
        QCOMPARE(lines.FirstRow(i), i);
    }
    const TQxPos linePos = lines.LinePos({2, 2});
    QCOMPARE(linePos.Line, 2);
    QCOMPARE(linePos.Col, 2);
    const TQxPos rowPos = lines.RowPos({2, 4});
    QCOMPARE(rowPos.Line, 2);
    QCOMPARE(rowPos.Col, 4);
    QCOMPARE(lines.RowPos({5, 0}).Line, 5);
}

// The lines of a word-wrapped control are its document's lines, and each
// row maps to the line the view lays it out from.
void tst_QxLogicalLines::wordWrappedRowsReadAsTheDocumentLines()
{
    const QString words = QStringLiteral("one two three four five six seven eight nine ten");
    const QStringList text{QStringLiteral("first"), words, QStringLiteral("last")};
    TControl control(text, 20);
    control.memo.EditView().WrapRows().SetWordWrap(true);
    const TQxRowMap &rows = control.memo.EditView().Rows();
    QVERIFY(rows.RowsOf(1) > 1);
    const TQxLogicalLines lines(control.memo);
    QVERIFY(lines.Joined());
    QCOMPARE(lines.RowCount(), rows.Count());
    QCOMPARE(lines.Count(), text.size());
    for (int i = 0; i < text.size(); ++i) {
        QCOMPARE(lines.Text(i), text[i]);
        QCOMPARE(lines.FirstRow(i), rows.FirstRowOf(i));
    }
    for (int row = 0; row < rows.Count(); ++row)
        QCOMPARE(lines.LineOfRow(row), rows.LineOf(row));
    // The second row of the long line starts where its first row ends.
    const int second = rows.FirstRowOf(1) + 1;
    const int cut = rows.Length(second - 1);
    QCOMPARE(At(lines.LinePos({second, 0})), QPoint(cut, 1));
    QCOMPARE(At(lines.RowPos({1, cut})), QPoint(0, second));
}

void tst_QxLogicalLines::linesAndExportMatchUnwrappedText_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("longPercent");
    // Few long lines keep the index of continuation rows, most long lines
    // the index of first rows.
    QTest::newRow("few long, seed 3") << 3u << 10;
    QTest::newRow("most long, seed 4") << 4u << 90;
    QTest::newRow("half long, seed 5") << 5u << 50;
    QTest::newRow("half long, seed 6") << 6u << 50;
}

void tst_QxLogicalLines::linesAndExportMatchUnwrappedText()
{
    QFETCH(quint32, seed);
    QFETCH(int, longPercent);
    QRandomGenerator rng(seed);
    for (int round = 0; round < 12; ++round) {
        const QString what = QStringLiteral("round %1").arg(round);
        QStringList text = RandomText(rng, 1 + int(rng.bounded(80)), longPercent);
        const int width = 16 + int(rng.bounded(70));
        TControl wrapped(text, width);
        // Some documents wrap a few rows at a time, so that some stay waiting.
        if (rng.bounded(3) > 0) {
            wrapped.memo.EditView().WrapRows().SetWrapAtOnceRows(0);
            wrapped.memo.EditView().WrapRows().SetWrapStepRows(1 + int(rng.bounded(6)));
        }
        wrapped.memo.EditView().WrapRows().SetWordWrap(true);
        for (int k = int(rng.bounded(6)); k > 0; --k)
            wrapped.memo.EditView().WrapRows().RunWrapSlice(-1);
        // An edit leaves an undo record and the modified flag.
        wrapped.memo.EditView().SetCaretPos({0, 0});
        TQxEditOps::SetSelText(wrapped.memo, QStringLiteral("key "));
        text[0].prepend(QStringLiteral("key "));
        const int rows = wrapped.memo.EditView().Rows().Count();

        const TQxLogicalLines lines(wrapped.memo);
        QVERIFY2(lines.Count() == text.size(), qPrintable(what));
        QCOMPARE(lines.RowCount(), rows);
        for (int i = 0; i < text.size(); ++i)
            QVERIFY2(lines.Text(i) == text[i], qPrintable(what + QStringLiteral(" line %1").arg(i)));
        const QList<int> lineOf = LineOfEachRow(wrapped.memo);
        for (int row = 0; row < rows; ++row) {
            const int line = lines.LineOfRow(row);
            QVERIFY2(line == lineOf[row], qPrintable(what + QStringLiteral(" row %1").arg(row)));
            QVERIFY(lines.FirstRow(line) <= row && row < lines.EndRow(line));
            // A position in the row is the same character of the line.
            const QString rowText = OwnCopy(wrapped.memo.EditView().Rows().Text(row));
            const int col = int(rng.bounded(quint32(rowText.size() + 1)));
            const auto [at, lineCol] = lines.LinePos({row, col});
            QCOMPARE(at, line);
            QVERIFY2(text[line].mid(lineCol, rowText.size() - col) == rowText.mid(col),
                     qPrintable(what + QStringLiteral(" row %1 col %2").arg(row).arg(col)));
            // And back to the same place in rows.
            const auto [backRow, backCol] = lines.RowPos({line, lineCol});
            QVERIFY2(wrapped.memo.EditView().PosToOffset({backRow, backCol}) == wrapped.memo.EditView().PosToOffset({row, col}),
                     qPrintable(what + QStringLiteral(" back from line %1 col %2").arg(line).arg(lineCol)));
            QVERIFY(backCol <= wrapped.memo.EditView().Rows().Length(backRow));
        }

        // Pages and fragments as the same text unwrapped gives them.
        const TSnapshot before(wrapped.memo);
        TControl reference(text, width);
        QStringList page, expected;
        TQxMemoExport::ExportHtml(wrapped.memo, page);
        TQxMemoExport::ExportHtml(reference.memo, expected);
        QVERIFY2(page == expected, qPrintable(what));
        TQxMemoExport::ExportPlainHtml(wrapped.memo, page);
        TQxMemoExport::ExportPlainHtml(reference.memo, expected);
        QVERIFY2(page == expected, qPrintable(what));
        const int a = int(rng.bounded(quint32(rows)));
        const int b = std::min(rows - 1, a + int(rng.bounded(8)));
        TQxSelection &selState = wrapped.memo.EditView().Selection();
        selState.SelStartCol = 0;
        selState.SelStartLine = a;
        selState.SelEndCol = 1;
        selState.SelEndLine = b;
        {
            TQxSelection &selState = reference.memo.EditView().Selection();
            selState.SelStartCol = 0;
            selState.SelStartLine = lineOf[a];
            selState.SelEndCol = 1;
            selState.SelEndLine = lineOf[b];
        }
        const TSnapshot selected(wrapped.memo);
        QVERIFY2(TQxMemoExport::HtmlFragment(wrapped.memo, true) ==
                     TQxMemoExport::HtmlFragment(reference.memo, true),
                 qPrintable(what));
        QVERIFY2(TQxMemoExport::HtmlFragment(wrapped.memo, false) ==
                     TQxMemoExport::HtmlFragment(reference.memo, false),
                 qPrintable(what));
        QVERIFY2(TSnapshot(wrapped.memo) == selected, qPrintable(what));
        {
            TQxSelection &selState = wrapped.memo.EditView().Selection();
            selState.SelStartLine = before.SelStartLine;
            selState.SelEndLine = before.SelEndLine;
            selState.SelStartCol = selState.SelEndCol = 0;
        }

        // Start states of the lines as a scan of the unwrapped text has them.
        TQxLogicalStates states(wrapped.memo);
        for (int i = 0; i < text.size(); ++i) {
            const TStyle got = states.StartOf(i);
            const TStyle want = reference.memo.States().LineStartState(i);
            QVERIFY2(got.InComment == want.InComment && got.CommentPair == want.CommentPair
                         && got.InLineComment == want.InLineComment,
                     qPrintable(what + QStringLiteral(" state of line %1").arg(i)));
        }
        QVERIFY2(TSnapshot(wrapped.memo).Rows == before.Rows, qPrintable(what));
        QVERIFY2(TSnapshot(wrapped.memo).Lines == before.Lines, qPrintable(what));
        QVERIFY2(TSnapshot(wrapped.memo).Revision == before.Revision, qPrintable(what));
        QVERIFY2(TSnapshot(wrapped.memo).Modified && TSnapshot(wrapped.memo).UndoCount == before.UndoCount,
                 qPrintable(what));
        QVERIFY2(wrapped.memo.EditView().WrapRows().WrapPending() == before.Pending,
                 qPrintable(what));
        // The undo record still fits the rows it was made on.
        wrapped.memo.UndoList().Undo();
        text[0].remove(0, 4);
        QVERIFY2(TQxLogicalLines(wrapped.memo).Text(0) == text[0], qPrintable(what));
    }
}

// Rows of a line beyond the long-line limit are joined without the user's
// wrap; the lines read from them are the document's.
void tst_QxLogicalLines::longLineWrapJoinsRowsToo()
{
    QString huge;
    while (huge.size() < 5000)
        huge += QStringLiteral("key \U0001F600 word, ");
    const QStringList text{QStringLiteral("first"), huge, QString(), huge.left(3000)};
    TControl control(text, 60);
    QVERIFY(control.memo.EditView().WrapState().LongLineWrap);
    const int rows = control.memo.EditView().Rows().Count();
    QVERIFY(rows > text.size());
    const TQxLogicalLines lines(control.memo);
    QVERIFY(lines.Joined());
    QCOMPARE(lines.Count(), text.size());
    for (int i = 0; i < text.size(); ++i)
        QCOMPARE(lines.Text(i), text[i]);
    QCOMPARE(lines.RowCount(), rows);
    QCOMPARE(lines.LineOfRow(rows - 1), 3);
}

QTEST_GUILESS_MAIN(tst_QxLogicalLines)
#include "tst_QxLogicalLines.moc"
