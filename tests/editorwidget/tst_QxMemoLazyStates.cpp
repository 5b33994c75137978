// Line states a paint cannot reach cheaply: a far jump paints at once from a
// guess, stores nothing it guessed, and the states catch up on the event
// loop in slices, after which the view shows them.

#include "editor/QxLineState.h"
#include "editor/QxMemoStrings.h"
#include "editor/QxScanner.h"
#include "editor/QxSyntax.h"
#include "editor/widget/QxMemo.h"

#include <QtTest>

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

std::unique_ptr<TQxMemo> MakeMemo(const QStringList &lines)
{
    auto memo = std::make_unique<TQxMemo>();
    TQxSyntax reader;
    reader.LoadSyntax(*memo, QStringLiteral(QX_SOURCE_DIR "/data/Syntax/CPP.syx"), QStringLiteral("CPP"));
    memo->SetLines(lines);
    memo->resize(600, 400);
    memo->setAttribute(Qt::WA_DontShowOnScreen);
    memo->show();
    memo->viewport()->repaint();
    return memo;
}

} // namespace

class tst_QxMemoLazyStates : public QObject
{
    Q_OBJECT

private slots:
    void farJumpPaintsFirstAndCatchesUp_data();
    void farJumpPaintsFirstAndCatchesUp();
    void nearJumpScansInThePaint();
};

void tst_QxMemoLazyStates::farJumpPaintsFirstAndCatchesUp_data()
{
    QTest::addColumn<int>("inside");
    QTest::newRow("just past the limit") << TQxMemoCore::kPaintScanLimit + 200;
    QTest::newRow("far past it") << 3 * TQxMemoCore::kPaintScanLimit;
}

void tst_QxMemoLazyStates::farJumpPaintsFirstAndCatchesUp()
{
    QFETCH(int, inside);
    auto memo = MakeMemo(CommentedLines(inside));
    const int last = memo->Lines->Count() - 1;
    memo->GotoLineCol(last, 0);
    memo->viewport()->repaint();
    const TQxLineStateCache &cache = memo->LineScanner().Cache();
    // Painted from a guess: nothing near the end holds a stored state.
    QVERIFY(memo->StatesPending());
    QVERIFY(!memo->PaintGuessing);
    for (int line = memo->TopLine; line <= last; ++line)
        QVERIFY2(!cache.IsValid(line), qPrintable(QString::number(line)));

    QTRY_VERIFY_WITH_TIMEOUT(!memo->StatesPending(), 20000);
    memo->viewport()->repaint();
    // The states are the true ones, in the comment up to its end.
    QVERIFY(memo->LineStartState(last - 1).InComment);
    QVERIFY(!memo->LineStartState(last).InComment);
    QVERIFY(cache.IsValid(last - 2));
    TStyle state;
    QVERIFY(cache.GetCachedStyle(last - 2, state));
    QVERIFY(state.InComment);
}

void tst_QxMemoLazyStates::nearJumpScansInThePaint()
{
    auto memo = MakeMemo(CommentedLines(2000));
    const int last = memo->Lines->Count() - 1;
    memo->GotoLineCol(last, 0);
    memo->viewport()->repaint();
    QVERIFY(!memo->StatesPending());
    QVERIFY(memo->LineScanner().Cache().IsValid(last - 2));
    QVERIFY(memo->LineStartState(last - 1).InComment);
}

QTEST_MAIN(tst_QxMemoLazyStates)
#include "tst_QxMemoLazyStates.moc"
