// Line states a paint cannot reach cheaply: a far jump paints at once from a
// guess, stores nothing it guessed, and the states catch up on the event
// loop in slices, after which the view shows them.

#include "editor/core/QxEditOps.h"
#include "editor/core/QxRowMap.h"
#include "syntax/QxLineState.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "tests/common/TestPaths.h"

#include <QTemporaryFile>
#include <QTest>

using namespace qx;

namespace {

// A block comment opened on line 1 and closed near the end: every line in
// between is inside it, which only a scan from the top can know.
QStringList CommentedLines(int inside)
{
    QStringList lines{QStringLiteral("int a;"), QStringLiteral("/* open")};
    for (int i = 0; i < inside; ++i)
        lines << QStringLiteral("text %1 { ( [").arg(i);
    lines << QStringLiteral("still */ int b;") << QStringLiteral("int c;");
    return lines;
}

// One long line of code whose strings and comments run across soft breaks.
QString LongCodeLine(int repeats)
{
    QString s;
    for (int i = 0; i < repeats; ++i)
        s += QStringLiteral("int v%1 = f(\"a string of words %1\"); /* a comment of words %1 */ ").arg(i);
    return s;
}

std::unique_ptr<TQxMemo> MakeMemo(const QStringList &lines, bool folding = false)
{
    auto memo = std::make_unique<TQxMemo>();
    TQxSyntax reader;
    reader.LoadSyntax(memo->Core(),
                      (qx::test::SourceDir() + QStringLiteral("/data/Syntax/CPP.syx")),
                      QStringLiteral("CPP"));
    if (folding) {
        // Opened from a file, as a document is: no fold scan up front.
        memo->Core().Folding().SetAllowFolding(true);
        QTemporaryFile file;
        if (!file.open())
            return nullptr;
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
        file.close();
        memo->Core().Lines()->LoadFromFile(file.fileName());
    } else {
        memo->Core().SetLines(lines);
    }
    memo->resize(600, 400);
    memo->setAttribute(Qt::WA_DontShowOnScreen);
    memo->show();
    memo->viewport()->repaint();
    return memo;
}

// Functions with nested blocks, for fold data.
QStringList Functions(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("void f%1()").arg(i) << QStringLiteral("{") << QStringLiteral("  if (x) {")
              << QStringLiteral("    y(); /* { */") << QStringLiteral("  }") << QStringLiteral("}");
    return lines;
}

// The fold data of every line against a control given the same text whose
// fold data came from one scan of the whole text; empty when they agree.
QString FoldsDisagree(TQxMemo &memo)
{
    QStringList lines;
    for (int i = 0; i < memo.Core().Lines()->Count(); ++i)
        lines << memo.Core().Lines()->Get(i);
    auto fresh = MakeMemo(lines, true);
    if (!fresh)
        return QStringLiteral("no temporary file");
    fresh->Core().Folding().ResetFolding(0, int(lines.size()) - 1);
    for (int i = 0; i < int(lines.size()); ++i) {
        const TAttribute &a = memo.Core().Document().Records().Attributes[size_t(i)],
                         &b = fresh->Core().Document().Records().Attributes[size_t(i)];
        if (!(a.Fold() == b.Fold()) || a.FoldOpenMark != b.FoldOpenMark || a.FoldEndMark != b.FoldEndMark)
            return QStringLiteral("line %1: start %2 end %3, a whole scan gives start %4 end %5")
                .arg(i).arg(a.FoldStart()).arg(a.FoldEnd()).arg(b.FoldStart()).arg(b.FoldEnd());
    }
    return QString();
}

} // namespace

class tst_QxMemoLazyStates : public QObject
{
    Q_OBJECT

private slots:
    void farJumpPaintsFirstAndCatchesUp_data();
    void farJumpPaintsFirstAndCatchesUp();
    void nearJumpScansInThePaint();
    void foldingColoursFirstThenFolds();
    void paintOfWrappedRowsKeepsTheDocumentsStates();
    void deepRowOfALongLinePaintsAsAFreshControl_data();
    void deepRowOfALongLinePaintsAsAFreshControl();
};

void tst_QxMemoLazyStates::farJumpPaintsFirstAndCatchesUp_data()
{
    QTest::addColumn<int>("inside");
    QTest::newRow("just past the limit") << TQxLineStates::kPaintScanLimit + 200;
    QTest::newRow("far past it") << 3 * TQxLineStates::kPaintScanLimit;
}

void tst_QxMemoLazyStates::farJumpPaintsFirstAndCatchesUp()
{
    QFETCH(int, inside);
    auto memo = MakeMemo(CommentedLines(inside));
    const int last = memo->Core().Lines()->Count() - 1;
    memo->Core().EditView().GotoLineCol({last, 0});
    memo->viewport()->repaint();
    const TQxLineStateCache &cache = memo->Core().States().LineScanner().Cache();
    // Painted from a guess: nothing near the end holds a stored state.
    QVERIFY(memo->Core().States().StatesPending());
    QVERIFY(!memo->Core().EditView().PaintState().PaintGuessing);
    for (int line = memo->Core().EditView().Metrics().TopLine; line <= last; ++line)
        QVERIFY2(!cache.IsValid(line), qPrintable(QString::number(line)));

    QTRY_VERIFY_WITH_TIMEOUT(!memo->Core().States().StatesPending(), 20000);
    memo->viewport()->repaint();
    // The states are the true ones, in the comment up to its end.
    QVERIFY(memo->Core().States().LineStartState(last - 1).InComment);
    QVERIFY(!memo->Core().States().LineStartState(last).InComment);
    QVERIFY(cache.IsValid(last - 2));
    TStyle state;
    QVERIFY(cache.GetCachedStyle(last - 2, state));
    QVERIFY(state.InComment);
}

void tst_QxMemoLazyStates::nearJumpScansInThePaint()
{
    auto memo = MakeMemo(CommentedLines(2000));
    const int last = memo->Core().Lines()->Count() - 1;
    memo->Core().EditView().GotoLineCol({last, 0});
    memo->viewport()->repaint();
    QVERIFY(!memo->Core().States().StatesPending());
    QVERIFY(memo->Core().States().LineScanner().Cache().IsValid(last - 2));
    QVERIFY(memo->Core().States().LineStartState(last - 1).InComment);
}

// With folding on, a far jump is coloured from states scanned without the
// fold data; the full states, and the fold data with them, follow in
// slices, also across an edit made meanwhile, and end as a scan of the
// whole text would leave them, trusted for the edits after.
void tst_QxMemoLazyStates::foldingColoursFirstThenFolds()
{
    QStringList lines = Functions(10) + CommentedLines(2 * TQxLineStates::kPaintScanLimit) + Functions(40);
    auto memo = MakeMemo(lines, true);
    QVERIFY(memo);
    TQxLineScanner &scanner = memo->Core().States().LineScanner();
    const int last = memo->Core().Lines()->Count() - 1;
    memo->Core().EditView().GotoLineCol({last, 0});
    memo->viewport()->repaint();
    QVERIFY(memo->Core().States().StatesPending());
    // The colour states reach the screen (driven here, not on the event
    // loop, which would go on with the full states); the full ones do not.
    QVERIFY(memo->Core().States().CatchUpStates(60000));
    QVERIFY(memo->Core().States().FullStatesPending());
    const int closer = 10 * 6 + 2 * TQxLineStates::kPaintScanLimit + 2;  // "still */"
    QVERIFY(!scanner.Cache().IsValid(closer + 10));
    QVERIFY(scanner.ColourCache().IsValid(closer + 10));
    TStyle state;
    scanner.GetColourStyle(closer - 1, state);
    QVERIFY(state.InComment);
    QVERIFY(state.FoldNodes.isEmpty());
    scanner.GetColourStyle(closer, state);
    QVERIFY(!state.InComment);

    // An edit near the top while the fold data is on its way: the part
    // built so far is dropped from the edit on, not scanned again.
    while (scanner.Cache().KnownEnd() < 12000)
        QVERIFY(!memo->Core().States().CatchUpFullStates(1));
    memo->Core().EditView().GotoLineCol({1, 0});
    scanner.ScannedLines = 0;
    QTest::keyClick(memo.get(), Qt::Key_Return);
    QVERIFY2(scanner.ScannedLines < 3000, qPrintable(QString::number(scanner.ScannedLines)));
    QVERIFY(memo->Core().States().FullStatesPending());

    // An edit near the end before the fold data got there.
    memo->Core().EditView().GotoLineCol({last - 3, 0});
    QTest::keyClicks(memo.get(), QStringLiteral("{ "));
    QTRY_VERIFY_WITH_TIMEOUT(!memo->Core().States().FullStatesPending() &&
                                 !memo->Core().EditView().PaintState().CatchUpQueued,
                             20000);
    // The Return above added a line: the text now ends one below `last`.
    // Trust comes with the state of the text's end line, which the repaint
    // after the catch-up may not have reached yet.
    scanner.GetLineStyle(memo->Core().Lines()->Count() - 1, state);
    QVERIFY(scanner.FoldStatesTrusted);
    QString disagree = FoldsDisagree(*memo);
    QVERIFY2(disagree.isEmpty(), qPrintable(disagree));

    // Trusted: an edit at the top is followed only as far as it reaches.
    memo->Core().EditView().GotoLineCol({2, 0});
    scanner.ScannedLines = 0;
    QTest::keyClick(memo.get(), Qt::Key_Return);
    QVERIFY2(scanner.ScannedLines < 200, qPrintable(QString::number(scanner.ScannedLines)));
    disagree = FoldsDisagree(*memo);
    QVERIFY2(disagree.isEmpty(), qPrintable(disagree));
}


// Rows of a wrapped line painted from the top keep the state each starts
// in, so that painting them again (a letter typed on one repaints it alone)
// scans no row before it.
void tst_QxMemoLazyStates::paintOfWrappedRowsKeepsTheDocumentsStates()
{
    auto memo = MakeMemo({LongCodeLine(200)});
    memo->Core().EditView().WrapRows().SetWordWrap(true);
    memo->Core().EditView().WrapRows().FinishWrap();
    memo->Core().EditView().GotoLineCol({0, 0});
    memo->viewport()->repaint();
    TQxLineScanner &scanner = memo->Core().States().LineScanner();
    QVERIFY(memo->Core().EditView().Rows().Continues(1));
    scanner.ScannedPieces = 0;
    for (int row = 1; row < 10; ++row)
        memo->Core().States().RowStartState(row);
    QCOMPARE(scanner.ScannedPieces, std::int64_t(0));
}

void tst_QxMemoLazyStates::deepRowOfALongLinePaintsAsAFreshControl_data()
{
    QTest::addColumn<int>("repeats");
    // Painted from a guess first: the row is past the paint's reach from
    // the last row the edit laid out anew (whose state is scanned then).
    QTest::addColumn<bool>("guessed");
    QTest::addColumn<QString>("typed");
    const QString flips = QStringLiteral("\"/*");
    QTest::newRow("rows within the paint's reach") << 3000 << false << flips;
    QTest::newRow("rows past the edit's reach, within that of the rows it laid out") << 22000 << false << flips;
    QTest::newRow("rows past both") << 44000 << true << flips;
    // A letter changes no state: the rows behind the ones laid out anew
    // keep theirs, however deep.
    QTest::newRow("a letter typed, rows past both") << 44000 << false << QStringLiteral("x");
}

// A row near the end of a long wrapped line, painted right after an edit
// near the line's start (one that flips what is a string and what a
// comment behind it, or a letter that changes no state), shows what a fresh
// control with the edited text shows.
void tst_QxMemoLazyStates::deepRowOfALongLinePaintsAsAFreshControl()
{
    QFETCH(int, repeats);
    QFETCH(bool, guessed);
    QFETCH(QString, typed);
    const QStringList text{QStringLiteral("int head;"), LongCodeLine(repeats), QStringLiteral("int tail;")};
    auto memo = MakeMemo(text);
    memo->Core().EditView().WrapRows().SetWordWrap(true);
    memo->Core().EditView().WrapRows().FinishWrap();
    const auto deep = [](TQxMemo &m) { return m.Core().EditView().Rows().Count() - 3; };
    // Painted down there once: the states on the way are known.
    memo->Core().EditView().GotoLineCol({deep(*memo), 0});
    memo->viewport()->repaint();
    QTRY_VERIFY_WITH_TIMEOUT(!memo->Core().States().StatesPending(), 60000);
    memo->Core().EditView().GotoLineCol({1, 4});
    TQxEditOps::SetSelText(memo->Core(), typed);
    memo->Core().EditView().WrapRows().FinishWrap();
    memo->viewport()->repaint();
    memo->Core().EditView().GotoLineCol({deep(*memo), 0});
    memo->viewport()->repaint();
    // Past the paint's reach the rows are painted from a guess first.
    QCOMPARE(memo->Core().States().StatesPending(), guessed);
    QTRY_VERIFY_WITH_TIMEOUT(!memo->Core().States().StatesPending(), 60000);
    memo->viewport()->repaint();

    QStringList edited = text;
    edited[1].insert(4, typed);
    auto fresh = MakeMemo(edited);
    fresh->Core().EditView().WrapRows().SetWordWrap(true);
    fresh->Core().EditView().WrapRows().FinishWrap();
    fresh->Core().EditView().GotoLineCol({deep(*fresh), 0});
    fresh->viewport()->repaint();
    QTRY_VERIFY_WITH_TIMEOUT(!fresh->Core().States().StatesPending(), 60000);
    fresh->viewport()->repaint();
    QCOMPARE(memo->Core().EditView().Rows().Count(), fresh->Core().EditView().Rows().Count());
    QCOMPARE(memo->Core().EditView().Metrics().TopLine, fresh->Core().EditView().Metrics().TopLine);
    QVERIFY(memo->Core().EditView().Rows().Continues(memo->Core().EditView().Metrics().TopLine));
    QVERIFY(memo->RenderToImage() == fresh->RenderToImage());
}

QTEST_MAIN(tst_QxMemoLazyStates)
#include "tst_QxMemoLazyStates.moc"
