// Synchronised editing: every whole-word occurrence in the range follows the
// edit, and the whole edit is undone in one step.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"

#include <QTest>

using namespace qx;

namespace {

// "foo" three times on line 0, once counted on line 1 (foo2 and xfoo are
// other words), once on line 2: five occurrences.
const QStringList kText = {"foo(foo, foo);", "bar = foo + foo2 + xfoo;", "return foo;",
                           "foo outside;"};

// Owns a headless view and a control core and drives synchronised editing on them. A test calls
// Start to select the range and switch the mode on, edits through TQxEditOps, compares Text with
// the expected lines, and calls Stop where the session must be closed before undo is checked.
struct TFixture
{
    // The view is declared before the core because the core is built with its address; members are
    // destroyed in reverse order, so the view also outlives the core.
    TQxHeadlessView view{8, 16, 80, 25};
    TQxMemoCore memo{&view};

    explicit TFixture(const QStringList &lines = kText)
    {
        memo.SetLines(lines);
    }
    // The range from (c1, l1) to (c2, l2), then the caret moved to (col, line).
    void Start(int c1, int l1, int c2, int l2, int col, int line)
    {
        TQxSelection &selState = memo.EditView().Selection();
        selState.SelStartCol = c1;
        selState.SelStartLine = l1;
        selState.SelEndCol = c2;
        selState.SelEndLine = l2;
        memo.SetSyncEditActive(true);
        {
            TQxSelection &selState = memo.EditView().Selection();
            selState.CaretCol = col - 1;
            selState.CaretLine = line;
        }
        memo.EditView().MoveCaret(1, 0, 0);
    }
    void Stop() { memo.SetSyncEditActive(false); }
    QStringList Text() const
    {
        QStringList out;
        for (int i = 0; i < memo.Lines()->Count(); ++i)
            out << memo.Lines()->Get(i);
        return out;
    }
};

} // namespace

// Each test builds its own TFixture, so no text, undo record or mode carries over from one to the
// next.
class tst_QxMemoSyncEdit : public QObject
{
    Q_OBJECT

private slots:
    void fiveOccurrencesUndoneInOneStep();
    void occurrencesCollected_data();
    void occurrencesCollected();
    void breaksAndNoWordInsertNothing();
    void deletingShrinksEveryOccurrence();
    void caretLeavingTheRangeEndsTheMode();
    void bulkEditsRefusedWhileActive();
};

void tst_QxMemoSyncEdit::fiveOccurrencesUndoneInOneStep()
{
    TFixture f;
    // Taken before the mode starts, so that the later check counts what the whole session adds,
    // both keystrokes together.
    const int records = f.memo.UndoList().Count();
    f.Start(0, 0, 11, 2, 5, 0); // caret inside the second foo of line 0
    QCOMPARE(f.memo.SyncState().SyncWord, QStringLiteral("foo"));
    TQxSelection &selState = f.memo.EditView().Selection();
    selState.CaretCol = 6; // between "fo" and "o"
    TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
    QCOMPARE(f.Text(), (QStringList{"foxo(foxo, foxo);", "bar = foxo + foo2 + xfoo;",
                                    "return foxo;", "foo outside;"}));
    // Two occurrences start at or before the caret on its line: it moves by two.
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 8);
    TQxEditOps::InsertChar(f.memo, QLatin1Char('y'));
    QCOMPARE(f.memo.Lines()->Get(0), QStringLiteral("foxyo(foxyo, foxyo);"));
    QCOMPARE(f.memo.SyncState().SyncEndCol, 13);
    f.Stop();
    QVERIFY(!f.memo.SyncState().SyncEditActive);
    QCOMPARE(f.memo.UndoList().Count(), records + 1);
    QCOMPARE(f.memo.Lines()->Get(2), QStringLiteral("return foxyo;"));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Text(), kText);
    f.memo.UndoList().Redo();
    QCOMPARE(f.memo.Lines()->Get(0), QStringLiteral("foxyo(foxyo, foxyo);"));
    QCOMPARE(f.memo.Lines()->Get(2), QStringLiteral("return foxyo;"));
}

// Qt Test finds this table by its _data name and runs occurrencesCollected once for each row.
void tst_QxMemoSyncEdit::occurrencesCollected_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("range");  // c1, l1, c2, l2
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("rows");      // line:columns;...
    QTest::newRow("five") << kText << QList<int>{0, 0, 11, 2} << QPoint(1, 0) << "foo"
                          << "0:1,5,10;1:7;2:8;";
    // The first foo covers columns 0 to 3 and the range starts at 1, so the word under the caret
    // is not wholly inside: no word, and no occurrences.
    QTest::newRow("word crossing the first column") << kText << QList<int>{1, 0, 11, 2}
                                                    << QPoint(1, 0) << "" << "";
    QTest::newRow("word crossing the last column") << kText << QList<int>{0, 0, 9, 2}
                                                   << QPoint(8, 2) << "" << "";
    // Same range as the first crossing case, but the caret is in the second foo: the cut first foo
    // is merely left out of the list.
    QTest::newRow("range starting inside a word") << kText << QList<int>{1, 0, 11, 2}
                                                  << QPoint(5, 0) << "foo" << "0:5,10;1:7;2:8;";
    QTest::newRow("part of a longer word left out")
        << QStringList{"ab abc cab ab"} << QList<int>{0, 0, 13, 0} << QPoint(1, 0) << "ab"
        << "0:1,12;";
}

void tst_QxMemoSyncEdit::occurrencesCollected()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, range);
    QFETCH(QPoint, caret);
    QFETCH(QString, word);
    QFETCH(QString, rows);
    TFixture f(lines);
    f.Start(range[0], range[1], range[2], range[3], caret.x(), caret.y());
    QCOMPARE(f.memo.SyncState().SyncWord, word);
    QString got;
    for (const TSyncRow &r : f.memo.SyncState().SyncRows) {
        // Rows without occurrences are skipped, so the expected strings do not depend on whether
        // such lines are stored.
        if (r.Columns.isEmpty())
            continue;
        got += QString::number(r.Line) + QLatin1Char(':');
        for (int i = 0; i < r.Columns.size(); ++i)
            got += (i ? QStringLiteral(",") : QString()) + QString::number(r.Columns[i]);
        got += QLatin1Char(';');
    }
    QCOMPARE(got, rows);
}

void tst_QxMemoSyncEdit::breaksAndNoWordInsertNothing()
{
    TFixture f;
    f.Start(0, 0, 11, 2, 1, 0);
    // A blank or a dot would split the word, so neither is inserted at any occurrence.
    TQxEditOps::InsertChar(f.memo, QLatin1Char(' '));
    TQxEditOps::InsertChar(f.memo, QLatin1Char('.'));
    QCOMPARE(f.Text(), kText);
    // Between "," and " ": on no word, nothing typed.
    TQxSelection &selState = f.memo.EditView().Selection();
    selState.CaretCol = 7;
    // The move from 7 to 8 takes the caret off the word; the checks below expect SyncWord to be
    // empty afterwards.
    f.memo.EditView().MoveCaret(1, 0, 0);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 8);
    QVERIFY(f.memo.SyncState().SyncWord.isEmpty());
    TQxEditOps::InsertChar(f.memo, QLatin1Char('z'));
    QCOMPARE(f.Text(), kText);
    f.Stop();
    // A session that changed nothing must leave no undo record when it closes.
    QVERIFY(!f.memo.UndoList().CanUndo());
}

void tst_QxMemoSyncEdit::deletingShrinksEveryOccurrence()
{
    TFixture f;
    f.Start(0, 0, 11, 2, 9, 0); // in the third foo of line 0, before its second o
    {
        TQxSelection &selState = f.memo.EditView().Selection();
        selState.CaretCol = 10; // before the first "o" of the third foo
    }
    // The caret was written directly and not moved, so the occurrences are collected again by hand
    // for its new place.
    f.memo.SyncState().CollectOccurrences(f.memo);
    QCOMPARE(f.memo.SyncState().SyncWord, QStringLiteral("foo"));
    // The caret stands one character into the word, so the first "o" goes from each of the five
    // occurrences.
    TQxEditOps::DeleteChar(f.memo, {0, -1});
    QCOMPARE(f.Text(), (QStringList{"fo(fo, fo);", "bar = fo + foo2 + xfoo;", "return fo;",
                                    "foo outside;"}));
    // The two occurrences wholly left of the caret moved it two left.
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 8);
    QCOMPARE(f.memo.SyncState().SyncEndCol, 10);
    f.Stop();
    f.memo.UndoList().Undo();
    QCOMPARE(f.Text(), kText);
}

void tst_QxMemoSyncEdit::caretLeavingTheRangeEndsTheMode()
{
    TFixture f;
    f.Start(0, 1, 11, 2, 7, 1);
    QCOMPARE(f.memo.SyncState().SyncWord, QStringLiteral("foo"));
    TQxEditOps::InsertChar(f.memo, QLatin1Char('d'));
    QCOMPARE(f.memo.Lines()->Get(2), QStringLiteral("return fdoo;"));
    f.memo.EditView().MoveCaret(0, -1, 0);
    QVERIFY(!f.memo.SyncState().SyncEditActive);
    QVERIFY(f.memo.SyncState().SyncOriginalText.isEmpty());
    QVERIFY(f.memo.UndoList().CanUndo());
    f.memo.UndoList().Undo();
    QCOMPARE(f.Text(), kText);
}

void tst_QxMemoSyncEdit::bulkEditsRefusedWhileActive()
{
    TFixture f;
    f.Start(0, 0, 11, 2, 1, 0);
    // Both calls must leave the text as it is: neither a line break nor a replaced selection is
    // carried out while the mode is on.
    TQxEditOps::InsertLineBreak(f.memo);
    TQxEditOps::SetSelText(f.memo, QStringLiteral("zzz"));
    QCOMPARE(f.Text(), kText);
}

QTEST_GUILESS_MAIN(tst_QxMemoSyncEdit)
#include "tst_QxMemoSyncEdit.moc"
