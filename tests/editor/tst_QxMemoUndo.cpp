// Undo and redo of the control core: records, merging, the list, change
// marks, and a seeded random edit sequence undone and redone as a whole.

#include "editor/QxMemoCore.h"
#include "editor/QxMemoStrings.h"

#include <QBuffer>
#include <QtTest>

#include <random>

using namespace qx;

namespace {

struct TFixture
{
    TQxHeadlessView view{8, 16, 80, 25};
    TQxMemoCore memo{&view};

    explicit TFixture(const QStringList &lines, int col = 0, int line = 0)
    {
        memo.SetLines(lines);
        memo.SetCaretPos(col, line);
        memo.ClearUndo();
    }
    QStringList Lines() const { return memo.Lines->ToStringList(); }
    void Type(const QString &text)
    {
        for (QChar c : text)
            memo.InsertChar(c);
    }
};

// The document as its logical lines: continuation rows joined. With
// `trimBlanks` the blanks at line ends are dropped: with a free caret they
// are the free space beyond the end, which goes without a record when the
// caret leaves the line.
QStringList LogicalLines(const TQxMemoCore &memo, bool trimBlanks = false)
{
    QStringList out;
    const TQxMemoStrings *s = memo.Lines;
    for (int i = 0; i < s->Count(); ++i) {
        if (i > 0 && memo.IsWrapJoin(i))
            out.last() += s->At(i);
        else
            out << s->At(i);
    }
    if (trimBlanks)
        for (QString &line : out)
            line = TrimTrailingSpaces(line);
    return out;
}

} // namespace

class tst_QxMemoUndo : public QObject
{
    Q_OBJECT

private slots:
    void typingRunIsOneRecord();
    void typingElsewhereStartsAnotherRecord();
    void backspaceRunKeepsDocumentOrder();
    void deleteAndBackspaceNeverMerge();
    void typingAfterUndoDropsRedo();
    void overwriteRecordsEachCharacter();
    void mergedKeystrokeFiresNoEvent();
    void limitDropsOldest();
    void undoLimitClamps_data();
    void undoLimitClamps();
    void changeMarksGoWithUndo();
    void trimmedBlanksDoNotBreakUndo();
    void replayChecksBounds();
    void longLineWrapSwitchClearsUndo();
    void wholeTextChangesClearUndo();
    void randomEditsUndoAndRedo_data();
    void randomEditsUndoAndRedo();
};

void tst_QxMemoUndo::typingRunIsOneRecord()
{
    TFixture f({"ab"}, 1, 0);
    f.Type(QStringLiteral("xyz"));
    QCOMPARE(f.Lines(), QStringList{"axyzb"});
    QCOMPARE(f.memo.UndoList.Count(), 1);
    QCOMPARE(f.memo.UndoList.GetItem(0)->Text, QStringLiteral("xyz"));
    f.memo.Undo();
    QCOMPARE(f.Lines(), QStringList{"ab"});
    QCOMPARE(f.memo.CaretCol, 1);
    QVERIFY(f.memo.CanRedo());
    f.memo.Redo();
    QCOMPARE(f.Lines(), QStringList{"axyzb"});
    QCOMPARE(f.memo.CaretCol, 4);
}

void tst_QxMemoUndo::typingElsewhereStartsAnotherRecord()
{
    TFixture f({"abc"}, 0, 0);
    f.Type(QStringLiteral("12"));
    f.memo.SetCaretPos(5, 0);
    f.Type(QStringLiteral("3"));
    QCOMPARE(f.memo.UndoList.Count(), 2);
    f.memo.Undo();
    f.memo.Undo();
    QCOMPARE(f.Lines(), QStringList{"abc"});
}

void tst_QxMemoUndo::backspaceRunKeepsDocumentOrder()
{
    TFixture f({"abcdef"}, 5, 0);
    for (int i = 0; i < 3; ++i)
        f.memo.Backspace();
    QCOMPARE(f.Lines(), QStringList{"abf"});
    QCOMPARE(f.memo.UndoList.Count(), 1);
    QCOMPARE(f.memo.UndoList.GetItem(0)->Text, QStringLiteral("cde"));
    f.memo.Undo();
    QCOMPARE(f.Lines(), QStringList{"abcdef"});
    QCOMPARE(f.memo.CaretCol, 5);
    f.memo.Redo();
    QCOMPARE(f.Lines(), QStringList{"abf"});
}

void tst_QxMemoUndo::deleteAndBackspaceNeverMerge()
{
    TFixture f({"abcdef"}, 3, 0);
    f.memo.DeleteChar(-1, 0);
    f.memo.DeleteChar(-1, 0);
    f.memo.Backspace();
    QCOMPARE(f.Lines(), QStringList{"abf"});
    QCOMPARE(f.memo.UndoList.Count(), 2);
    QCOMPARE(f.memo.UndoList.GetItem(1)->Text, QStringLiteral("de"));
    f.memo.Undo();
    f.memo.Undo();
    QCOMPARE(f.Lines(), QStringList{"abcdef"});
}

void tst_QxMemoUndo::typingAfterUndoDropsRedo()
{
    TFixture f({""});
    f.Type(QStringLiteral("ab"));
    f.memo.Undo();
    QVERIFY(f.memo.CanRedo());
    f.Type(QStringLiteral("c"));
    QVERIFY(!f.memo.CanRedo());
    QCOMPARE(f.memo.UndoList.Count(), 1);
    QCOMPARE(f.Lines(), QStringList{"c"});
}

void tst_QxMemoUndo::overwriteRecordsEachCharacter()
{
    TFixture f({QStringLiteral("a\u0416c")}, 0, 0);
    f.memo.SetOverwrite(true);
    for (QChar c : QStringLiteral("xyz"))
        f.memo.OverwriteChar(c);
    QCOMPARE(f.Lines(), QStringList{"xyz"});
    QCOMPARE(f.memo.UndoList.Count(), 3);
    for (int i = 0; i < 3; ++i)
        f.memo.Undo();
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("a\u0416c")});
    for (int i = 0; i < 3; ++i)
        f.memo.Redo();
    QCOMPARE(f.Lines(), QStringList{"xyz"});
    f.memo.Undo();
    f.memo.Undo();
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("x\u0416c")});
}

void tst_QxMemoUndo::mergedKeystrokeFiresNoEvent()
{
    TFixture f({""});
    int events = 0;
    f.memo.OnUndoChange = [&](TQxMemoCore *, bool, bool) { ++events; };
    f.Type(QStringLiteral("abc"));
    QCOMPARE(events, 1);
}

void tst_QxMemoUndo::limitDropsOldest()
{
    TFixture f({"", ""});
    for (int i = 0; i < 101; ++i) {
        f.memo.SetCaretPos(0, i % 2);
        f.memo.InsertChar(QChar('a' + i % 26));
    }
    QCOMPARE(f.memo.UndoList.Count(), 100);
    while (f.memo.CanUndo())
        f.memo.Undo();
    // The first keystroke stays: its record was dropped.
    QCOMPARE(f.Lines(), (QStringList{"a", ""}));
}

void tst_QxMemoUndo::undoLimitClamps_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("256 stores 100") << 256 << 100;
    QTest::newRow("0 stores 1") << 0 << 1;
}

void tst_QxMemoUndo::undoLimitClamps()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    TFixture f({"x"});
    f.memo.SetUndoLimit(value);
    QCOMPARE(f.memo.UndoLimit, stored);
    f.memo.InsertChar(QLatin1Char('a'));
    f.memo.UndoList.SetLimit(f.memo.UndoList.Limit());
    QCOMPARE(f.memo.UndoList.Count(), 1);
}

void tst_QxMemoUndo::changeMarksGoWithUndo()
{
    TFixture f({"abc", "def"}, 0, 1);
    f.Type(QStringLiteral("x"));
    const TAttribute *a = f.memo.Attribute(1);
    QVERIFY(a->Modified);
    QCOMPARE(a->ChangeCount, 1);
    f.memo.Undo();
    QVERIFY(!a->Modified);
    QCOMPARE(a->ChangeCount, 0);
    f.memo.Redo();
    QVERIFY(a->Modified);
    f.memo.MarkLinesSaved();
    QVERIFY(a->Saved);
}

void tst_QxMemoUndo::trimmedBlanksDoNotBreakUndo()
{
    // The blanks typed at the end go when the caret leaves the line; undo
    // still takes back exactly what was typed.
    TFixture f({"ab", "cd"}, 2, 0);
    f.Type(QStringLiteral("x  "));
    f.memo.SetCaretPos(0, 1);
    QCOMPARE(f.Lines().at(0), QStringLiteral("abx"));
    f.memo.Undo();
    QCOMPARE(f.Lines(), (QStringList{"ab", "cd"}));
}

void tst_QxMemoUndo::replayChecksBounds()
{
    TFixture f({"hello", "world"}, 5, 1);
    f.Type(QStringLiteral("!!"));
    f.memo.SetCaretPos(3, 0);
    f.memo.InsertLineBreak();
    f.memo.SelStartCol = 0;
    f.memo.SelStartLine = 0;
    f.memo.SelEndCol = 2;
    f.memo.SelEndLine = 2;
    f.memo.DeleteSelection(true, true, false);
    // Someone rewrites the text behind the list's back.
    f.memo.Lines->Clear();
    f.memo.Lines->Add(QStringLiteral("x"));
    for (int i = 0; i < 5; ++i)
        f.memo.Undo();
    for (int i = 0; i < 5; ++i)
        f.memo.Redo();
    QVERIFY(f.memo.Lines->Count() >= 1);
}

void tst_QxMemoUndo::longLineWrapSwitchClearsUndo()
{
    TFixture f({"short"}, 5, 0);
    f.Type(QStringLiteral("abc"));
    QVERIFY(f.memo.CanUndo());
    f.memo.InsertText(QString(3000, QLatin1Char('w')));
    QVERIFY(f.memo.LongLineWrap);
    QVERIFY(f.memo.Lines->Count() > 1);
    QVERIFY(!f.memo.CanUndo());
    QCOMPARE(LogicalLines(f.memo).first().size(), 3008);
}

void tst_QxMemoUndo::wholeTextChangesClearUndo()
{
    // A new whole text has no record of its own: the old ones would replay
    // at the wrong places, so they go.
    TFixture f({"abc"}, 3, 0);
    f.Type(QStringLiteral("def"));
    f.memo.AssignText(QStringLiteral("one\r\ntwo\nthree"));
    QVERIFY(!f.memo.CanUndo());
    f.memo.Undo();
    QCOMPARE(f.Lines(), (QStringList{"one", "two", "three"}));

    // Records made after the long-line wrap switched on replay on the
    // wrapped rows.
    TFixture g({"x"}, 1, 0);
    g.memo.InsertText(QString(2100, QLatin1Char('y')));
    QVERIFY(g.memo.LongLineWrap);
    QVERIFY(!g.memo.CanUndo());
    g.memo.SetCaretPos(3, 2);
    g.Type(QStringLiteral("zz"));
    g.memo.Undo();
    QVERIFY(!g.memo.CanUndo());
    QStringList joined;
    for (int i = 0; i < g.memo.Lines->Count(); ++i)
        joined << g.memo.Lines->At(i);
    QCOMPARE(joined.join(QString()), QStringLiteral("x") + QString(2100, QLatin1Char('y')));
}

void tst_QxMemoUndo::randomEditsUndoAndRedo_data()
{
    QTest::addColumn<int>("wrapWidth");
    QTest::addColumn<bool>("freeCaret");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("unwrapped, free caret") << 0 << true << 20261214u;
    QTest::newRow("unwrapped, caret inside the text") << 0 << false << 777u;
    QTest::newRow("wrapped at 30") << 30 << false << 4242u;
}

void tst_QxMemoUndo::randomEditsUndoAndRedo()
{
    QFETCH(int, wrapWidth);
    QFETCH(bool, freeCaret);
    QFETCH(unsigned, seed);
    // QX_UNDO_SEED_OFFSET=n runs the same mix from other seeds.
    seed += unsigned(qEnvironmentVariableIntValue("QX_UNDO_SEED_OFFSET"));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(std::max(1, n))); };
    const QStringList words{"alpha", "be", "gamma,", "d", "(eps)", "zeta;", "eta", "theta."};
    auto phrase = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i) {
            if (i)
                s += QLatin1Char(' ');
            s += words.at(pick(int(words.size())));
        }
        return s;
    };
    QStringList start;
    for (int i = 0; i < 30; ++i)
        start << QString(pick(3) * 2, QLatin1Char(' ')) + phrase(1 + pick(12));

    // Wrap width W is the visible columns - 1; a headless view of n columns
    // shows n - 1 of them.
    TQxHeadlessView view(8, 16, wrapWidth ? wrapWidth + 2 : 80, 25);
    TQxMemoCore memo(&view);
    memo.SetLines(start);
    if (wrapWidth)
        memo.SetWordWrap(true);
    memo.SmartBackspace = true;
    memo.NotepadCursor = !freeCaret;
    const auto logical = [&] { return LogicalLines(memo, freeCaret); };

    // QX_UNDO_TRACE=1: undo and redo every step on its own and report the
    // first one that does not give its text back.
    const bool trace = qEnvironmentVariableIsSet("QX_UNDO_TRACE");
    int primitives = 0;
    for (int round = 0; round < 60; ++round) {
        memo.ClearUndo();
        const QStringList before = logical();
        const int steps = 20 + pick(40);
        for (int step = 0; step < steps && memo.UndoList.Count() < 95; ++step, ++primitives) {
            const int rows = memo.Lines->Count();
            const int line = pick(rows);
            const int col = pick(memo.Lines->At(line).size() + 3);
            memo.SetCaretPos(col, line);
            memo.AutoIndent = pick(2) == 0;
            const QStringList stepBefore = trace ? logical() : QStringList();
            const int recordsBefore = memo.UndoList.Count();
            const int op = pick(11);
            switch (op) {
            case 0:
            case 1:
                for (QChar c : phrase(1 + pick(2)))
                    memo.InsertChar(c);
                break;
            case 2:
                memo.InsertText(phrase(1 + pick(3)) + QStringLiteral("\r\n  ") + phrase(2) +
                                QStringLiteral("\r\n") + phrase(1));
                break;
            case 3:
                memo.InsertLineBreak();
                break;
            case 4:
                memo.Backspace();
                break;
            case 5:
                memo.DeleteChar(-1, 0);
                break;
            case 6: {
                const int l2 = std::min(rows - 1, line + pick(4));
                memo.SelStartCol = col;
                memo.SelStartLine = line;
                memo.SelEndCol = pick(memo.Lines->At(l2).size() + 1);
                memo.SelEndLine = l2;
                if (pick(2))
                    memo.DeleteSelection(true, true, false);
                else
                    memo.InsertChar(QLatin1Char('#'));
                break;
            }
            case 7:
                if (!memo.IsWrapped()) {
                    memo.ColumnMode = true;
                    memo.SelStartCol = col;
                    memo.SelEndCol = col + 1 + pick(4);
                    memo.SelStartLine = line;
                    memo.SelEndLine = std::min(rows - 1, line + pick(5));
                    memo.DeleteColumnBlock(true, true, false, false);
                    memo.ColumnMode = false;
                    memo.ClearSelection(false);
                } else {
                    memo.DeleteCurrentLine();
                }
                break;
            case 8:
                memo.SetOverwrite(true);
                memo.OverwriteChar(QLatin1Char('o'));
                memo.SetOverwrite(false);
                break;
            case 9:
                memo.SmartPaste = pick(2) == 0;
                memo.PasteText(QStringLiteral("p1\r\n   p2\r\n p3"));
                break;
            default:
                memo.DeleteCurrentLine();
                break;
            }
            memo.ClearSelection(false);
            if (trace && memo.UndoList.Count() > recordsBefore) {
                const QStringList stepAfter = logical();
                memo.Undo();
                if (logical() != stepBefore)
                    qWarning() << "undo of op" << op << "at" << col << line << "round" << round
                               << "step" << step << memo.UndoList.GetItem(0)->ClassName()
                               << memo.UndoList.GetItem(0)->Text << "\nbefore" << stepBefore
                               << "\nafter" << stepAfter << "\nundone" << LogicalLines(memo);
                memo.Redo();
                if (logical() != stepAfter)
                    qWarning() << "redo of op" << op << "at" << col << line << "round" << round
                               << "step" << step << "\nbefore" << stepBefore << "\nafter" << stepAfter << "\nredone"
                               << logical();
                QVERIFY(logical() == stepAfter);
            }
        }
        const QStringList after = logical();
        const int records = memo.UndoList.Count();
        for (int i = 0; i < records; ++i)
            memo.Undo();
        QVERIFY(!memo.CanUndo());
        QCOMPARE(logical(), before);
        for (int i = 0; i < records; ++i)
            memo.Redo();
        // With the free caret, blanks beyond a line end are free space that
        // goes without a record when the caret leaves the line, so redo can
        // meet other blanks than the first run did; only undo is exact there.
        if (!freeCaret)
            QCOMPARE(logical(), after);
        if (wrapWidth) {
            QBuffer saved;
            saved.open(QIODevice::WriteOnly);
            memo.SaveToStream(saved);
            QCOMPARE(QString::fromLatin1(saved.data()),
                     after.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
            for (int i = 0; i < memo.Lines->Count(); ++i)
                QVERIFY(memo.Lines->At(i).size() < wrapWidth || memo.Lines->At(i).contains('\t'));
        }
    }
    QVERIFY(primitives > 2000);
}

QTEST_GUILESS_MAIN(tst_QxMemoUndo)
#include "tst_QxMemoUndo.moc"
