// Undo and redo of the control core: records, merging, the list, change
// marks, and a seeded random edit sequence undone and redone as a whole.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "tests/editor/MemoTestFixture.h"

#include <QBuffer>
#include <QTest>

#include <functional>
#include <map>
#include <random>

using namespace qx;

using TFixture = test::TMemoFixture;
using test::HiddenLinesDisagree;
using test::LogicalLines;
using test::LoneSurrogate;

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
    void overwriteEnterBeyondLineEndRedoesAsAMove();
    void pairTypedAsTwoHalves_data();
    void pairTypedAsTwoHalves();
    void pairTypedAcrossLongLineLimit_data();
    void pairTypedAcrossLongLineLimit();
    void pairTypedAsTwoHalvesInColumnBlock_data();
    void pairTypedAsTwoHalvesInColumnBlock();
    void mergedKeystrokeFiresNoEvent();
    void limitDropsOldest();
    void undoLimitClamps_data();
    void undoLimitClamps();
    void changeMarksGoWithUndo();
    void trimmedBlanksDoNotBreakUndo();
    void blanksTrimmedAfterAnUndoComeBack();
    void replacingIntoFreeSpaceUndoesToTheText_data();
    void replacingIntoFreeSpaceUndoesToTheText();
    void selectionFromFreeSpaceUndoesItsBlanks_data();
    void selectionFromFreeSpaceUndoesItsBlanks();
    void typingBeyondLineEndUndoesItsBlanks_data();
    void typingBeyondLineEndUndoesItsBlanks();
    void textOverColumnSelectionUndoes();
    void columnPasteKeepsTheBlanksItCutToItself();
    void lineBreakWithFreeCaretUndoes_data();
    void lineBreakWithFreeCaretUndoes();
    void replayChecksBounds();
    void longLineWrapSwitchKeepsUndo_data();
    void longLineWrapSwitchKeepsUndo();
    void longLineWrapAtTheLimitFollowsTheText_data();
    void longLineWrapAtTheLimitFollowsTheText();
    void wholeTextChangesClearUndo();
    void replayIgnoresLeftSelection_data();
    void replayIgnoresLeftSelection();
    void replayIgnoresUserSelection_data();
    void replayIgnoresUserSelection();
    void randomEditsUndoAndRedo_data();
    void randomEditsUndoAndRedo();
};

void tst_QxMemoUndo::typingRunIsOneRecord()
{
    TFixture f({"ab"}, 1, 0);
    f.Type(QStringLiteral("xyz"));
    QCOMPARE(f.Lines(), QStringList{"axyzb"});
    QCOMPARE(f.memo.UndoList().Count(), 1);
    QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->Text, QStringLiteral("xyz"));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{"ab"});
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 1);
    QVERIFY(f.memo.UndoList().CanRedo());
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), QStringList{"axyzb"});
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 4);
}

void tst_QxMemoUndo::typingElsewhereStartsAnotherRecord()
{
    TFixture f({"abc"}, 0, 0);
    f.Type(QStringLiteral("12"));
    f.memo.EditView().SetCaretPos({0, 5});
    f.Type(QStringLiteral("3"));
    QCOMPARE(f.memo.UndoList().Count(), 2);
    f.memo.UndoList().Undo();
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{"abc"});
}

void tst_QxMemoUndo::backspaceRunKeepsDocumentOrder()
{
    TFixture f({"abcdef"}, 5, 0);
    for (int i = 0; i < 3; ++i)
        TQxEditOps::Backspace(f.memo);
    QCOMPARE(f.Lines(), QStringList{"abf"});
    QCOMPARE(f.memo.UndoList().Count(), 1);
    QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->Text, QStringLiteral("cde"));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{"abcdef"});
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 5);
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), QStringList{"abf"});
}

void tst_QxMemoUndo::deleteAndBackspaceNeverMerge()
{
    TFixture f({"abcdef"}, 3, 0);
    TQxEditOps::DeleteChar(f.memo, {0, -1});
    TQxEditOps::DeleteChar(f.memo, {0, -1});
    TQxEditOps::Backspace(f.memo);
    QCOMPARE(f.Lines(), QStringList{"abf"});
    QCOMPARE(f.memo.UndoList().Count(), 2);
    QCOMPARE(UndoRecord(f.memo.UndoList(), 1)->Text, QStringLiteral("de"));
    f.memo.UndoList().Undo();
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{"abcdef"});
}

void tst_QxMemoUndo::typingAfterUndoDropsRedo()
{
    TFixture f({""});
    f.Type(QStringLiteral("ab"));
    f.memo.UndoList().Undo();
    QVERIFY(f.memo.UndoList().CanRedo());
    f.Type(QStringLiteral("c"));
    QVERIFY(!f.memo.UndoList().CanRedo());
    QCOMPARE(f.memo.UndoList().Count(), 1);
    QCOMPARE(f.Lines(), QStringList{"c"});
}

void tst_QxMemoUndo::overwriteRecordsEachCharacter()
{
    TFixture f({QStringLiteral("a\u0416c")}, 0, 0);
    f.memo.SetOverwrite(true);
    for (QChar c : QStringLiteral("xyz"))
        TQxEditOps::OverwriteChar(f.memo, c);
    QCOMPARE(f.Lines(), QStringList{"xyz"});
    QCOMPARE(f.memo.UndoList().Count(), 3);
    for (int i = 0; i < 3; ++i)
        f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("a\u0416c")});
    for (int i = 0; i < 3; ++i)
        f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), QStringList{"xyz"});
    f.memo.UndoList().Undo();
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("x\u0416c")});
}

// Enter in overwrite mode only moves to the next line: with the free caret
// beyond the line end, its redo brings no blanks to the line it leaves.
void tst_QxMemoUndo::overwriteEnterBeyondLineEndRedoesAsAMove()
{
    const QStringList start{"", "next"};
    TFixture f(start);
    f.memo.SetNotepadCursor(false);
    f.memo.SetOverwrite(true);
    f.memo.EditView().SetCaretPos({0, 6});
    TQxEditOps::InsertLineBreak(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 1);
    f.memo.UndoList().Undo();
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), start);
    QCOMPARE(
        QPoint(f.memo.EditView().Selection().CaretCol, f.memo.EditView().Selection().CaretLine),
        QPoint(0, 1));
}

void tst_QxMemoUndo::pairTypedAsTwoHalves_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("from"); // selection start, or -1 for none
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("wrapped");
    const QString cat = QStringLiteral("\U0001F431");
    const QString smile = QStringLiteral("\U0001F600");
    QTest::newRow("inserted") << "abc" << -1 << 1 << false << "a" + smile + "bc" << false;
    QTest::newRow("over a selection") << "xabcx" << 1 << 4 << false << "x" + smile + "x" << false;
    QTest::newRow("over a selection ending in a pair")
        << "xa" + cat + "x" << 1 << 4 << false << "x" + smile + "x" << false;
    QTest::newRow("over a selection made backwards") << "xabcx" << 4 << 1 << false << "x" + smile + "x" << false;
    QTest::newRow("overwriting a letter") << "abc" << -1 << 0 << true << smile + "bc" << false;
    QTest::newRow("overwriting a pair") << cat + "bc" << -1 << 0 << true << smile + "bc" << false;
    QTest::newRow("overwriting before a pair") << "a" + cat << -1 << 0 << true << smile + cat << false;
    QTest::newRow("overwriting at the line end") << "ab" << -1 << 2 << true << "ab" + smile << false;
    QTest::newRow("over a selection, soft wrap on") << "xabcx" << 1 << 4 << false << "x" + smile + "x" << true;
    QTest::newRow("overwriting a letter, soft wrap on") << "abc" << -1 << 0 << true << smile + "bc" << true;
}

// An input method may send a character outside the BMP as two key presses,
// one UTF-16 half each: the halves make one character, typed and undone as one.
void tst_QxMemoUndo::pairTypedAsTwoHalves()
{
    QFETCH(QString, line);
    QFETCH(int, from);
    QFETCH(int, caret);
    QFETCH(bool, overwrite);
    QFETCH(QString, expected);
    QFETCH(bool, wrapped);
    TFixture f({line}, caret, 0);
    if (wrapped) {
        f.memo.EditView().WrapRows().SetWordWrap(true);
        f.memo.EditView().SetCaretPos({0, caret});
    }
    if (from >= 0)
        f.Select(from, 0, caret, 0);
    f.memo.SetOverwrite(overwrite);
    const QString smile = QStringLiteral("\U0001F600");
    for (QChar half : smile) {
        if (overwrite)
            TQxEditOps::OverwriteChar(f.memo, half);
        else
            TQxEditOps::InsertChar(f.memo, half);
    }
    QCOMPARE(f.Lines(), QStringList{expected});
    const int typedEnd = int(expected.indexOf(smile)) + 2;
    QCOMPARE(f.memo.EditView().Selection().CaretCol, typedEnd);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{line});
    QVERIFY(!f.memo.UndoList().CanUndo());
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), QStringList{expected});
    QVERIFY(LoneSurrogate(f.memo).isEmpty());
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{line});
}

void tst_QxMemoUndo::pairTypedAcrossLongLineLimit_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("over"); // typed over the whole text, else at its end
    QTest::newRow("at the end of a line at the limit") << QString(2048, QLatin1Char('a')) << false;
    QTest::newRow("over a long line") << QString(2100, QLatin1Char('a')) << true;
}

// The high half takes its line across the long-line limit (or a long line
// under it), and the long-line wrap switches between the two halves: they
// still make one character, undone as one.
void tst_QxMemoUndo::pairTypedAcrossLongLineLimit()
{
    QFETCH(QString, line);
    QFETCH(bool, over);
    TFixture f({line});
    const bool wrappedBefore = f.memo.EditView().WrapState().LongLineWrap;
    if (over)
        f.memo.EditView().SelectAll();
    else
        TQxEditCommands::GotoDocumentEnd(f.memo);
    const QString smile = QStringLiteral("\U0001F600");
    for (QChar half : smile)
        TQxEditOps::InsertChar(f.memo, half);
    const QStringList typed{over ? smile : line + smile};
    QCOMPARE(LogicalLines(f.memo), typed);
    QCOMPARE(f.memo.EditView().WrapState().LongLineWrap, !wrappedBefore);
    f.memo.UndoList().Undo();
    QCOMPARE(LogicalLines(f.memo), QStringList{line});
    QVERIFY(!f.memo.UndoList().CanUndo());
    f.memo.UndoList().Redo();
    QCOMPARE(LogicalLines(f.memo), typed);
    QVERIFY(LoneSurrogate(f.memo).isEmpty());
}

void tst_QxMemoUndo::pairTypedAsTwoHalvesInColumnBlock_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("from"); // the block's columns
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");
    const QString smile = QStringLiteral("\U0001F600");
    const QString cat = QStringLiteral("\U0001F431");
    QTest::newRow("empty block") << QStringList{"ab", "cd"} << 1 << 1 << QStringList{"a" + smile + "b", "c" + smile + "d"};
    QTest::newRow("over letters") << QStringList{"abc", "def"} << 1 << 2
                                  << QStringList{"a" + smile + "c", "d" + smile + "f"};
    QTest::newRow("before pairs") << QStringList{cat + "b", cat + "d"} << 0 << 0
                                  << QStringList{smile + cat + "b", smile + cat + "d"};
    QTest::newRow("past a short line") << QStringList{"abc", "d"} << 2 << 2
                                       << QStringList{"ab" + smile + "c", "d " + smile};
}

// The halves typed into a column block make one character on every line,
// typed and undone as one.
void tst_QxMemoUndo::pairTypedAsTwoHalvesInColumnBlock()
{
    QFETCH(QStringList, lines);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);
    TFixture f(lines);
    f.Select(from, 0, to, 1, true);
    for (QChar half : QStringLiteral("\U0001F600"))
        TQxEditOps::InsertChar(f.memo, half);
    QCOMPARE(f.Lines(), expected);
    QVERIFY(LoneSurrogate(f.memo).isEmpty());
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), lines);
    QVERIFY(!f.memo.UndoList().CanUndo());
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), expected);
}

void tst_QxMemoUndo::mergedKeystrokeFiresNoEvent()
{
    TFixture f({""});
    int events = 0;
    f.memo.Events().OnUndoChange = [&](TQxMemoCore *, bool, bool) { ++events; };
    f.Type(QStringLiteral("abc"));
    QCOMPARE(events, 1);
}

void tst_QxMemoUndo::limitDropsOldest()
{
    TFixture f({"", ""});
    for (int i = 0; i < 101; ++i) {
        f.memo.EditView().SetCaretPos({i % 2, 0});
        TQxEditOps::InsertChar(f.memo, QChar('a' + i % 26));
    }
    QCOMPARE(f.memo.UndoList().Count(), 100);
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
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
    f.memo.UndoList().SetLimit(value);
    QCOMPARE(f.memo.UndoList().Limit(), stored);
    TQxEditOps::InsertChar(f.memo, QLatin1Char('a'));
    f.memo.UndoList().SetLimit(f.memo.UndoList().Limit());
    QCOMPARE(f.memo.UndoList().Count(), 1);
}

void tst_QxMemoUndo::changeMarksGoWithUndo()
{
    TFixture f({"abc", "def"}, 0, 1);
    f.Type(QStringLiteral("x"));
    const TAttribute *a = f.memo.Document().Records().Attribute(1);
    QVERIFY(a->Modified);
    QCOMPARE(a->ChangeCount, 1);
    f.memo.UndoList().Undo();
    QVERIFY(!a->Modified);
    QCOMPARE(a->ChangeCount, 0);
    f.memo.UndoList().Redo();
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
    f.memo.EditView().SetCaretPos({1, 0});
    QCOMPARE(f.Lines().at(0), QStringLiteral("abx"));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"ab", "cd"}));
}

// A blank typed over a character is the line's end once the typing behind
// it is undone; the caret leaving the line keeps it while the undone typing
// waits to be redone (its redo finds the text it was undone from), and undo
// gives the character back all the same. Once nothing waits, leaving the
// line cuts it.
void tst_QxMemoUndo::blanksTrimmedAfterAnUndoComeBack()
{
    TFixture f({"x", "y"});
    f.memo.SetNotepadCursor(false);
    f.memo.SetOverwrite(true);
    f.memo.EditView().SetCaretPos({0, 0});
    TQxEditOps::OverwriteChar(f.memo, QLatin1Char(' '));
    TQxEditOps::OverwriteChar(f.memo, QLatin1Char('a'));
    QCOMPARE(f.Lines().at(0), QStringLiteral(" a"));
    f.memo.UndoList().Undo();
    f.memo.EditView().SetCaretPos({1, 0});
    QCOMPARE(f.Lines().at(0), QStringLiteral(" "));
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"x", "y"}));
    while (f.memo.UndoList().CanRedo())
        f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), (QStringList{" a", "y"}));
    f.memo.UndoList().Undo();
    f.memo.SetOverwrite(false);
    f.memo.EditView().SetCaretPos({1, 1});
    TQxEditOps::InsertChar(f.memo, QLatin1Char('z'));
    f.memo.EditView().SetCaretPos({0, 1});
    f.memo.EditView().SetCaretPos({1, 0});
    QCOMPARE(f.Lines(), (QStringList{"", "yz"}));
}

void tst_QxMemoUndo::replacingIntoFreeSpaceUndoesToTheText_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");  // beyond its line's end
    QTest::addColumn<bool>("typed");  // else pasted
    QTest::newRow("one line") << QPoint(0, 0) << QPoint(6, 0) << false;
    QTest::newRow("two lines") << QPoint(1, 0) << QPoint(5, 1) << false;
    QTest::newRow("two lines, typed over") << QPoint(1, 0) << QPoint(5, 1) << true;
}

// With the free caret a selection may end beyond its line's end; replaced,
// only the characters in it go, and undo brings back just those: no blanks
// the text never had (records older than this one count on its length).
void tst_QxMemoUndo::replacingIntoFreeSpaceUndoesToTheText()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, typed);
    const QStringList start{"ab", "cd", "ef"};
    TFixture f(start);
    f.memo.SetNotepadCursor(false);
    f.Select(from.x(), from.y(), to.x(), to.y());
    if (typed)
        TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
    else
        TQxEditOps::SetSelText(f.memo, QStringLiteral("x"));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
    f.memo.UndoList().Redo();
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
}

void tst_QxMemoUndo::selectionFromFreeSpaceUndoesItsBlanks_data()
{
    QTest::addColumn<QString>("how");  // replaced, typed over or deleted
    QTest::addColumn<bool>("notepad"); // the notepad caret on before undo and redo
    QTest::newRow("replaced") << "replace" << false;
    QTest::newRow("typed over") << "type" << false;
    QTest::newRow("deleted") << "delete" << false;
    QTest::newRow("replaced, then the notepad caret") << "replace" << true;
    QTest::newRow("deleted, then the notepad caret") << "delete" << true;
}

// A selection that starts beyond its line's end keeps its column: the
// blanks up to it come in with the edit, go again with its undo and come
// back with its redo, whichever caret is on by then.
void tst_QxMemoUndo::selectionFromFreeSpaceUndoesItsBlanks()
{
    QFETCH(QString, how);
    QFETCH(bool, notepad);
    const bool replace = how != QLatin1String("delete");
    const QStringList start{"try", "ab", "cd"};
    TFixture f(start);
    f.memo.SetNotepadCursor(false);
    f.Select(5, 0, 1, 1);
    if (how == QLatin1String("replace"))
        TQxEditOps::SetSelText(f.memo, QStringLiteral("e"));
    else if (how == QLatin1String("type"))
        TQxEditOps::InsertChar(f.memo, QLatin1Char('e'));
    else
        TQxEditOps::DeleteSelection(f.memo, true, true, true);
    QCOMPARE(f.Lines().at(0), replace ? QStringLiteral("try  eb") : QStringLiteral("try  b"));
    if (notepad)
        f.memo.SetNotepadCursor(true);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines().at(0), replace ? QStringLiteral("try  eb") : QStringLiteral("try  b"));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
}

void tst_QxMemoUndo::typingBeyondLineEndUndoesItsBlanks_data()
{
    QTest::addColumn<QString>("how"); // type, overwrite or paste
    QTest::addColumn<bool>("longLine"); // a long line taken out before the typing
    QTest::newRow("inserting") << "type" << false;
    QTest::newRow("overwriting") << "overwrite" << false;
    QTest::newRow("pasting") << "paste" << false;
    QTest::newRow("after a long line went") << "type" << true;
}

// With the free caret a character typed beyond the line end brings the
// blanks up to it; undo takes them back too, so records older than the
// typing (kept by text offsets on long-line-wrapped rows) meet the text
// they were made on.
void tst_QxMemoUndo::typingBeyondLineEndUndoesItsBlanks()
{
    QFETCH(QString, how);
    QFETCH(bool, longLine);
    QStringList start{"ab", "cd"};
    if (longLine)
        start << QString(3000, QLatin1Char('w')) << "end";
    TFixture f(start);
    f.memo.SetNotepadCursor(false);
    f.memo.SetOverwrite(how == QLatin1String("overwrite"));
    if (longLine) {
        QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
        f.memo.EditView().SetCaretPos({2, 0});
        TQxEditOps::DeleteCurrentLine(f.memo);
        QVERIFY(!f.memo.EditView().WrapState().LongLineWrap);
    }
    f.memo.EditView().SetCaretPos({0, 4});
    const QString typed = QStringLiteral("x\U0001F600");
    if (how == QLatin1String("paste"))
        TQxEditOps::SetSelText(f.memo, typed);
    for (QChar c : how == QLatin1String("paste") ? QString() : typed)
        how == QLatin1String("overwrite") ? TQxEditOps::OverwriteChar(f.memo, c)
                                          : TQxEditOps::InsertChar(f.memo, c);
    QCOMPARE(f.Lines().at(0), "ab  " + typed);
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    QCOMPARE(LogicalLines(f.memo), start);
    while (f.memo.UndoList().CanRedo())
        f.memo.UndoList().Redo();
    QCOMPARE(f.Lines().at(0), "ab  " + typed);
}

// Text set over a selection made in column mode (a Replace All spans it as
// a range of the text) replaces that range; undo gives the range back.
void tst_QxMemoUndo::textOverColumnSelectionUndoes()
{
    const QStringList start{"#endregion", "#endregion"};
    TFixture f(start);
    f.Select(0, 0, 1, 1, true);
    TQxEditOps::SetSelText(f.memo, QStringLiteral(" endregion\r\n "));
    QCOMPARE(f.Lines(), (QStringList{" endregion", " endregion"}));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), (QStringList{" endregion", " endregion"}));
}

// With the free caret, a column paste that ends a line in blanks and goes
// on below leaves them behind, cut: that belongs to the paste, and the
// record before it (typing here) undoes to the text it was made on.
void tst_QxMemoUndo::columnPasteKeepsTheBlanksItCutToItself()
{
    const QStringList start{"x", "ab"};
    TFixture f(start, 2, 1);
    f.memo.SetNotepadCursor(false);
    f.Type(QStringLiteral("Q"));
    f.Select(1, 0, 1, 0, true);
    TQxEditCommands::InsertColumnBlock(f.memo, QStringLiteral(" \r\nZ"), false);
    QCOMPARE(f.Lines(), (QStringList{"x", "aZbQ"}));
    f.memo.UndoList().Undo();
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
    f.memo.UndoList().Redo();
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), (QStringList{"x", "aZbQ"}));
}

void tst_QxMemoUndo::lineBreakWithFreeCaretUndoes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("broken");
    QTest::addColumn<bool>("undoneWaits"); // an undone edit waits to be redone
    QTest::newRow("beyond the line end") << "ab" << 6 << QStringList{"ab", "", "end"} << false;
    QTest::newRow("before blanks at the end") << "ab  cd  " << 4 << QStringList{"ab", "cd", "end"}
                                              << false;
    QTest::newRow("blanks on both sides, an undone edit waiting")
        << "ab  cd  " << 4 << QStringList{"ab", "cd", "end"} << true;
    QTest::newRow("after the only blank, an undone edit waiting")
        << " }" << 1 << QStringList{"", " }", "end"} << true;
}

// Enter with the free caret: the blanks beyond the caret's line end are
// never text, and the ones at the end of the moved part are cut, as are
// those the caret leaves behind it, even while an undone edit waits (the
// break drops it): the same keys give the same text whatever the undo list
// holds. Undo gives back exactly the line it broke.
void tst_QxMemoUndo::lineBreakWithFreeCaretUndoes()
{
    QFETCH(QString, line);
    QFETCH(int, caret);
    QFETCH(QStringList, broken);
    QFETCH(bool, undoneWaits);
    const QStringList start{line, "end"};
    // The undone edit is made where the caret starts, on the line it
    // breaks: a move off that line would cut its blanks before any record.
    TFixture f(start);
    f.memo.SetNotepadCursor(false);
    if (undoneWaits) {
        f.Type(QStringLiteral("x"));
        f.memo.UndoList().Undo();
    }
    f.memo.EditView().SetCaretPos({0, caret});
    TQxEditOps::InsertLineBreak(f.memo);
    QCOMPARE(f.Lines(), broken);
    QVERIFY(!f.memo.UndoList().CanRedo());
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), broken);
}

void tst_QxMemoUndo::replayChecksBounds()
{
    TFixture f({"hello", "world"}, 5, 1);
    f.Type(QStringLiteral("!!"));
    f.memo.EditView().SetCaretPos({0, 3});
    TQxEditOps::InsertLineBreak(f.memo);
    TQxSelection &selState = f.memo.EditView().Selection();
    selState.SelStartCol = 0;
    selState.SelStartLine = 0;
    selState.SelEndCol = 2;
    selState.SelEndLine = 2;
    TQxEditOps::DeleteSelection(f.memo, true, true, false);
    // Someone rewrites the text behind the list's back.
    f.memo.Lines()->Clear();
    f.memo.Lines()->Add(QStringLiteral("x"));
    for (int i = 0; i < 5; ++i)
        f.memo.UndoList().Undo();
    for (int i = 0; i < 5; ++i)
        f.memo.UndoList().Redo();
    QVERIFY(f.memo.Lines()->Count() >= 1);
}

void tst_QxMemoUndo::longLineWrapSwitchKeepsUndo_data()
{
    QTest::addColumn<bool>("paste");
    QTest::newRow("pasting a 3000-column line") << true;
    QTest::newRow("typing the 2049th character") << false;
}

void tst_QxMemoUndo::longLineWrapSwitchKeepsUndo()
{
    // The long-line wrap is view state: the records made before it switched
    // on, on the wrapped rows and after it switched off again all replay.
    QFETCH(bool, paste);
    const QStringList start{"short", QString(paste ? 10 : 2046, QLatin1Char('a')), "end"};
    TFixture f(start, 5, 0);
    f.Type(QStringLiteral("bc"));
    f.memo.EditView().SetCaretPos({1, int(start.at(1).size())});
    if (paste)
        TQxEditOps::SetSelText(f.memo, QString(3000, QLatin1Char('w')));
    else
        f.Type(QStringLiteral("xyz"));
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    QVERIFY(f.memo.EditView().Rows().Count() > 3);
    f.memo.EditView().SetCaretPos({2, 2});
    f.Type(QStringLiteral("zz"));
    f.memo.EditView().SetCaretPos({0, 1});
    TQxEditOps::DeleteChar(f.memo, {0, -1});
    const QStringList after = LogicalLines(f.memo);
    const int records = f.memo.UndoList().Count();
    QVERIFY(records >= 4);
    for (int i = 0; i < records; ++i)
        f.memo.UndoList().Undo();
    QCOMPARE(LogicalLines(f.memo), start);
    QCOMPARE(f.memo.EditView().WrapState().LongLineWrap, false);
    for (int i = 0; i < records; ++i)
        f.memo.UndoList().Redo();
    QCOMPARE(LogicalLines(f.memo), after);
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    // Taking the long line out again switches the wrap off; undo brings
    // the line back on the wrapped rows.
    f.memo.EditView().SetCaretPos({1, 0});
    TQxEditOps::DeleteCurrentLine(f.memo);
    QVERIFY(!f.memo.EditView().WrapState().LongLineWrap);
    const int more = f.memo.UndoList().Count();
    for (int i = 0; i < more; ++i)
        f.memo.UndoList().Undo();
    QCOMPARE(LogicalLines(f.memo), start);
}

void tst_QxMemoUndo::longLineWrapAtTheLimitFollowsTheText_data()
{
    // The last line's lengths, one edit each, from a line past the limit.
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("brought to the limit exactly") << QList<int>{2048} << true;
    QTest::newRow("brought under it") << QList<int>{2047} << false;
    QTest::newRow("brought to it, then one shorter") << QList<int>{2048, 2047} << false;
    QTest::newRow("brought under it, then back to it") << QList<int>{2047, 2048} << false;
    QTest::newRow("brought to it, then past it") << QList<int>{2048, 2049} << true;
}

void tst_QxMemoUndo::longLineWrapAtTheLimitFollowsTheText()
{
    // A line at the limit exactly leaves the long-line wrap as it was; the
    // edits, their undo and their redo all weigh the switch alike, so the
    // rows after a redo are those after the edits.
    QFETCH(QList<int>, lengths);
    QFETCH(bool, wrapped);
    const QStringList start{"short", QString(2100, QLatin1Char('a'))};
    TFixture f(start, 0, 0);
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    for (int length : lengths) {
        const int size = int(f.memo.Lines()->At(1).size());
        f.memo.EditView().SetCaretPos(f.memo.EditView().Rows().RowPos({1, size}));
        if (length < size) {
            for (int i = length; i < size; ++i)
                TQxEditOps::Backspace(f.memo);
        } else {
            f.Type(QString(length - size, QLatin1Char('b')));
        }
        QCOMPARE(int(f.memo.Lines()->At(1).size()), length);
    }
    QCOMPARE(f.memo.EditView().WrapState().LongLineWrap, wrapped);
    const QStringList rows = f.Rows();
    const int records = f.memo.UndoList().Count();
    for (int i = 0; i < records; ++i)
        f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    for (int i = 0; i < records; ++i)
        f.memo.UndoList().Redo();
    QCOMPARE(f.memo.EditView().WrapState().LongLineWrap, wrapped);
    QCOMPARE(f.Rows(), rows);
}

void tst_QxMemoUndo::wholeTextChangesClearUndo()
{
    // A new whole text has no record of its own: the old ones would replay
    // at the wrong places, so they go.
    TFixture f({"abc"}, 3, 0);
    f.Type(QStringLiteral("def"));
    TQxEditOps::AssignText(f.memo, QStringLiteral("one\r\ntwo\nthree"));
    QVERIFY(!f.memo.UndoList().CanUndo());
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"one", "two", "three"}));
}

namespace {

using TScenario = std::function<void(TFixture &)>;

// Commands that leave a selection behind, each followed by ordinary edits.
const std::map<QString, TScenario> &LeftSelectionScenarios()
{
    static const std::map<QString, TScenario> scenarios = {
        {"block indent, typing",
         [](TFixture &f) {
             f.Select(0, 0, 0, 2);
             TQxEditCommands::BlockIndent(f.memo);
             f.memo.EditView().SetCaretPos({3, 2});
             f.Type(QStringLiteral("x"));
         }},
        {"block comment, Backspace",
         [](TFixture &f) {
             f.Select(0, 1, 2, 2);
             TQxEditCommands::BlockComment(f.memo);
             f.memo.EditView().SetCaretPos({3, 3});
             TQxEditOps::Backspace(f.memo);
         }},
        {"upper case, Delete",
         [](TFixture &f) {
             f.Select(1, 0, 2, 2);
             TQxEditCommands::UpperCaseCommand(f.memo);
             f.memo.EditView().SetCaretPos({3, 0});
             TQxEditOps::DeleteChar(f.memo, {0, -1});
         }},
        {"column typing, typing, Enter",
         [](TFixture &f) {
             f.Select(1, 0, 1, 2, true);
             f.Type(QStringLiteral("ab"));
             f.memo.EditView().Selection().ColumnMode = false;
             f.memo.EditView().SetCaretPos({3, 1});
             f.Type(QStringLiteral("z"));
             TQxEditOps::InsertLineBreak(f.memo);
         }},
        {"block unindent, block indent, typing",
         [](TFixture &f) {
             f.Select(0, 0, 0, 3);
             TQxEditCommands::BlockIndent(f.memo);
             TQxEditCommands::BlockIndent(f.memo);
             f.Select(0, 1, 0, 2);
             TQxEditCommands::BlockUnindent(f.memo);
             f.memo.EditView().SetCaretPos({0, 0});
             f.Type(QStringLiteral("q"));
         }},
    };
    return scenarios;
}

} // namespace

void tst_QxMemoUndo::replayIgnoresLeftSelection_data()
{
    QTest::addColumn<QString>("scenario");
    for (const auto &entry : LeftSelectionScenarios())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

void tst_QxMemoUndo::replayIgnoresLeftSelection()
{
    // Undo and redo step by step: the selection a command's record leaves
    // after its replay is never what the next record acts on.
    QFETCH(QString, scenario);
    const QStringList start{"one", "two", "three", "four"};
    TFixture f(start);
    auto styles = std::make_shared<TQxCustomMemoStyles>();
    styles->LineCommentA = QStringLiteral("//");
    f.memo.SetStyles(styles);
    LeftSelectionScenarios().at(scenario)(f);
    const QStringList after = f.Lines();
    const int records = f.memo.UndoList().Count();
    QVERIFY(records >= 2);
    for (int i = 0; i < records; ++i)
        f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
    for (int i = 0; i < records; ++i)
        f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), after);
    for (int i = 0; i < records; ++i)
        f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
}

void tst_QxMemoUndo::replayIgnoresUserSelection_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("selection");
    QTest::addColumn<bool>("wrapped");
    const char *edits[] = {"typing", "Backspace", "Delete", "Enter", "paste"};
    const char *selections[] = {"Shift+Left", "two lines", "column block"};
    for (int wrapped = 0; wrapped < 2; ++wrapped)
        for (int e = 0; e < 5; ++e)
            for (int sel = 0; sel < 3; ++sel) {
                if (wrapped && sel == 2)
                    continue;
                QTest::addRow("%s, %s%s", edits[e], selections[sel], wrapped ? ", wrapped" : "")
                    << e << sel << bool(wrapped);
            }
}

void tst_QxMemoUndo::replayIgnoresUserSelection()
{
    // Whatever the user has selected when Undo or Redo runs stays out of the
    // replay: the record acts on its own positions.
    QFETCH(int, edit);
    QFETCH(int, selection);
    QFETCH(bool, wrapped);
    const QStringList start{"hello world and some more words to wrap", "second line here",
                            "third"};
    TQxHeadlessView view(8, 16, wrapped ? 14 : 80, 25);
    TQxMemoCore memo(&view);
    memo.SetLines(start);
    if (wrapped)
        memo.EditView().WrapRows().SetWordWrap(true);
    memo.EditView().SetCaretPos({0, 8});
    memo.UndoList().Clear();
    switch (edit) {
    case 0:
        for (QChar c : QStringLiteral("xy"))
            TQxEditOps::InsertChar(memo, c);
        break;
    case 1:
        TQxEditOps::Backspace(memo);
        TQxEditOps::Backspace(memo);
        break;
    case 2:
        TQxEditOps::DeleteChar(memo, {0, -1});
        break;
    case 3:
        TQxEditOps::InsertLineBreak(memo);
        break;
    default:
        TQxEditOps::SetSelText(memo, QStringLiteral("p\r\nq"));
        break;
    }
    const QStringList after = LogicalLines(memo);
    QVERIFY(after != start);
    auto select = [&] {
        switch (selection) {
        case 0:
            if (memo.EditView().Selection().CaretCol == 0) {
                memo.EditView().SetCaretPos({memo.EditView().Selection().CaretLine, 3});
                memo.EditView().ClearSelection(false);
            }
            TQxEditCommands::SelectCharLeft(memo);
            break;
        case 1: {
            memo.EditView().SetCaretPos({0, 2});
            TQxSelection &selState = memo.EditView().Selection();
            selState.SelStartCol = 2;
            selState.SelStartLine = 0;
            selState.SelEndCol = 3;
            selState.SelEndLine = 2;
            break;
        }
        default:
            memo.EditView().Selection().ColumnMode = true;
            {
                TQxSelection &selState = memo.EditView().Selection();
                selState.SelStartCol = 1;
                selState.SelStartLine = 0;
                selState.SelEndCol = 4;
                selState.SelEndLine = 2;
            }
            break;
        }
        QVERIFY(memo.EditView().HasSelection());
    };
    select();
    memo.UndoList().Undo();
    QCOMPARE(LogicalLines(memo), start);
    memo.EditView().Selection().ColumnMode = false;
    select();
    memo.UndoList().Redo();
    QCOMPARE(LogicalLines(memo), after);
}

namespace {

// Braces and "#region" lines fold, "//" comments.
std::shared_ptr<TQxCustomMemoStyles> FoldingStyles()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("CLike");
    s->Symbols = QStringLiteral("!%&()*+,-./:;<=>?[]^{|}~");
    s->FoldSeparators = QStringLiteral("();,:");
    s->LineCommentA = QStringLiteral("//");
    TNodes n;
    n.FoldBegin = QStringLiteral("{");
    n.FoldEnd = QStringLiteral("}");
    s->Nodes.push_back(n);
    s->RegionStart = QStringLiteral("#region");
    s->RegionEnd = QStringLiteral("#endregion");
    for (const char *w : {"{", "}", "#region", "#endregion"})
        s->FoldWords.Add(QLatin1String(w));
    return s;
}

} // namespace

void tst_QxMemoUndo::randomEditsUndoAndRedo_data()
{
    QTest::addColumn<int>("wrapWidth");
    QTest::addColumn<bool>("freeCaret");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("unwrapped, free caret") << 0 << true << 20261214u;
    QTest::newRow("unwrapped, caret inside the text") << 0 << false << 777u;
    QTest::newRow("unwrapped, caret inside the text, other seed") << 0 << false << 31337u;
    QTest::newRow("wrapped at 30") << 30 << false << 4242u;
    QTest::newRow("wrapped at 22, free caret") << 22 << true << 99u;
}

void tst_QxMemoUndo::randomEditsUndoAndRedo()
{
    // Seeded random runs of every editing command; after each run undo-all
    // gives the start text and redo-all the end text. After every step no
    // surrogate half stands alone, and (unwrapped, where regions fold and
    // collapse) the hidden lines agree with the collapsed regions.
    QFETCH(int, wrapWidth);
    QFETCH(bool, freeCaret);
    QFETCH(unsigned, seed);
    // QX_UNDO_SEED_OFFSET=n runs the same mix from other seeds.
    seed += unsigned(qEnvironmentVariableIntValue("QX_UNDO_SEED_OFFSET"));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(std::max(1, n))); };
    const QStringList words{"alpha", "be", "gamma,", "d", "(eps)", "zeta;", "eta", "theta.",
                            "{", "}", "\U0001F600x", "<b>", "\U0001F431\U0001F431"};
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
    auto &hiddenRows = memo.EditView().HiddenRows();
    auto &wrapRows = memo.EditView().WrapRows();
    memo.SetStyles(FoldingStyles());
    memo.SetLines(start);
    memo.Folding().SetAllowFolding(true);
    if (wrapWidth)
        wrapRows.SetWordWrap(true);
    memo.EditOptions().SmartBackspace = true;
    memo.SetNotepadCursor(!freeCaret);
    const auto logical = [&] { return LogicalLines(memo, freeCaret); };

    // QX_UNDO_TRACE=1: undo and redo every step on its own and report the
    // first one that does not give its text back.
    const bool trace = qEnvironmentVariableIsSet("QX_UNDO_TRACE");
    int primitives = 0;
    for (int round = 0; round < 60; ++round) {
        memo.UndoList().Clear();
        const QStringList before = logical();
        const int steps = 20 + pick(40);
        for (int step = 0; step < steps && memo.UndoList().Count() < 95; ++step, ++primitives) {
            const int rows = memo.EditView().Rows().Count();
            int line = pick(rows);
            if (hiddenRows.IsLineHidden(line))
                line = std::max(0, hiddenRows.PrevVisibleLine(line));
            // Columns as the caret moves leave them: never inside a pair.
            const int col = memo.EditView().PairBoundary({line, pick(memo.EditView().Rows().Length(line) + 3)}, false);
            memo.EditView().SetCaretPos({line, col});
            memo.EditOptions().AutoIndent = pick(2) == 0;
            const QStringList stepBefore = trace ? logical() : QStringList();
            const int recordsBefore = memo.UndoList().Count();
            // A stream selection from the caret over up to four lines, with
            // the caret at its end as a Shift move leaves it.
            const auto selectStream = [&] {
                const int l2 = std::min(rows - 1, line + pick(4));
                const int c2 = memo.EditView().PairBoundary({l2, pick(memo.EditView().Rows().Length(l2) + 1)}, false);
                memo.EditView().SetCaretPos({l2, c2});
                TQxSelection &selState = memo.EditView().Selection();
                selState.SelStartCol = col;
                selState.SelStartLine = line;
                selState.SelEndCol = c2;
                selState.SelEndLine = l2;
                selState.TrackCol = c2;
                selState.TrackLine = l2;
            };
            // A column block, zero-width or not, over up to five lines.
            const auto selectColumn = [&](bool zeroWidth) {
                const int l2 = std::min(rows - 1, line + pick(5));
                const int c2 = zeroWidth ? col : col + 1 + pick(4);
                memo.EditView().Selection().ColumnMode = true;
                memo.EditView().SetCaretPos({l2, c2});
                {
                    TQxSelection &selState = memo.EditView().Selection();
                    selState.SelStartCol = col;
                    selState.SelStartLine = line;
                    selState.SelEndCol = c2;
                    selState.SelEndLine = l2;
                    selState.TrackCol = c2;
                    selState.TrackLine = l2;
                }
            };
            const auto selectSome = [&] {
                if (pick(3) == 0)
                    return;
                if (!wrapRows.IsWrapped() && pick(3) == 0)
                    selectColumn(false);
                else
                    selectStream();
            };
            const int op = pick(26);
            switch (op) {
            case 0:
            case 1:
                for (QChar c : phrase(1 + pick(2)))
                    TQxEditOps::InsertChar(memo, c);
                break;
            case 2:
                TQxEditOps::SetSelText(
                    memo, phrase(1 + pick(3)) + QStringLiteral("\r\n  ") + phrase(2) +
                              (pick(2) ? QStringLiteral("\n") : QStringLiteral("\r")) + phrase(1));
                break;
            case 3:
                TQxEditOps::InsertLineBreak(memo);
                break;
            case 4:
                TQxEditOps::Backspace(memo);
                break;
            case 5:
                TQxEditOps::DeleteChar(memo, {0, -1});
                break;
            case 6:
                selectStream();
                if (pick(2))
                    TQxEditOps::DeleteSelection(memo, true, true, false);
                else
                    TQxEditOps::InsertChar(memo, QLatin1Char('#'));
                break;
            case 7:
                if (!wrapRows.IsWrapped()) {
                    selectColumn(false);
                    TQxEditOps::DeleteColumnBlock(memo, true, true, false, false);
                } else {
                    TQxEditOps::DeleteCurrentLine(memo);
                }
                break;
            case 8:
                memo.SetOverwrite(true);
                TQxEditOps::OverwriteChar(memo, QLatin1Char('o'));
                memo.SetOverwrite(false);
                break;
            case 9:
                memo.EditOptions().SmartPaste = pick(2) == 0;
                TQxEditOps::PasteText(memo, QStringLiteral("p1\r\n   p2\r\n p3"));
                break;
            case 10:
                TQxEditOps::DeleteCurrentLine(memo);
                break;
            case 11:
                selectSome();
                if (pick(2))
                    TQxEditCommands::BlockIndent(memo);
                else
                    TQxEditCommands::BlockUnindent(memo);
                break;
            case 12: {
                selectSome();
                const int which = pick(3);
                if (which == 0)
                    TQxEditCommands::BlockComment(memo);
                else if (which == 1)
                    TQxEditCommands::BlockUncomment(memo);
                else
                    TQxEditCommands::ToggleComment(memo);
                break;
            }
            case 13: {
                selectSome();
                const int which = pick(3);
                if (which == 0)
                    TQxEditCommands::UpperCaseCommand(memo);
                else if (which == 1)
                    TQxEditCommands::LowerCaseCommand(memo);
                else
                    TQxEditCommands::CapitalizeSelection(memo);
                break;
            }
            case 14:
                selectStream();
                if (pick(2))
                    TQxEditCommands::SortLines(memo);
                else
                    TQxEditCommands::SortLinesDescending(memo);
                break;
            case 15:
                if (!wrapRows.IsWrapped())
                    selectColumn(pick(2) == 0);
                TQxEditCommands::InsertColumnBlock(
                    memo, pick(2) ? QStringLiteral("ab") : QStringLiteral("c1\r\nc2\r\nc3"),
                    pick(2) == 0);
                break;
            case 16:
                if (!wrapRows.IsWrapped())
                    selectColumn(pick(2) == 0);
                TQxEditCommands::FillColumnBlock(memo, QStringLiteral("f"));
                break;
            case 17:
                if (!wrapRows.IsWrapped())
                    selectColumn(false);
                TQxEditCommands::ClearColumnBlock(memo);
                break;
            case 18:
                // Typing into a column block, with Backspace and Delete there.
                if (!wrapRows.IsWrapped())
                    selectColumn(pick(2) == 0);
                for (QChar c : phrase(1))
                    TQxEditOps::InsertChar(memo, c);
                if (pick(2))
                    TQxEditOps::Backspace(memo);
                if (pick(3) == 0)
                    TQxEditOps::DeleteChar(memo, {0, -1});
                break;
            case 19:
                TQxEditCommands::InsertLine(memo, pick(rows + 1), phrase(2));
                break;
            case 20:
                TQxEditCommands::DuplicateLine(memo);
                break;
            case 21:
                TQxEditCommands::DeleteLine(memo);
                break;
            case 22:
                selectStream();
                if (pick(2))
                    TQxEditCommands::StripTags(memo);
                else
                    TQxEditCommands::AppendBrToLines(memo);
                break;
            case 23: {
                selectStream();
                const int which = pick(4);
                if (which == 0)
                    TQxEditCommands::CenterLines(memo, 2, 40);
                else if (which == 1)
                    TQxEditCommands::AlignLinesLeft(memo, 2, 40);
                else if (which == 2)
                    TQxEditCommands::AlignLinesRight(memo, 2, 40);
                else
                    TQxEditCommands::FormatSelectedLines(memo, 2, 30, pick(2) == 0);
                break;
            }
            case 24:
                TQxEditOps::TabKey(memo);
                break;
            default:
                // Collapsing and expanding changes no text and has no record.
                if (pick(2))
                    hiddenRows.ToggleRegion(pick(rows), false);
                else
                    hiddenRows.ToggleRegion2(pick(rows), false);
                break;
            }
            memo.EditView().Selection().ColumnMode = false;
            memo.EditView().ClearSelection(false);
            const QString lone = LoneSurrogate(memo);
            QVERIFY2(lone.isEmpty(), qPrintable(QStringLiteral("op %1: %2").arg(op).arg(lone)));
            const QString hidden = HiddenLinesDisagree(memo);
            QVERIFY2(hidden.isEmpty(), qPrintable(QStringLiteral("op %1: %2").arg(op).arg(hidden)));
            if (trace && memo.UndoList().Count() > recordsBefore) {
                const QStringList stepAfter = logical();
                const int added = memo.UndoList().Count() - recordsBefore;
                for (int i = 0; i < added; ++i)
                    memo.UndoList().Undo();
                if (logical() != stepBefore)
                    qWarning() << "undo of op" << op << "at" << col << line << "round" << round
                               << "step" << step << UndoRecord(memo.UndoList(), 0)->ClassName()
                               << UndoRecord(memo.UndoList(), 0)->Text << "\nbefore" << stepBefore
                               << "\nafter" << stepAfter << "\nundone" << LogicalLines(memo);
                for (int i = 0; i < added; ++i)
                    memo.UndoList().Redo();
                if (logical() != stepAfter)
                    qWarning() << "redo of op" << op << "at" << col << line << "round" << round
                               << "step" << step << "\nbefore" << stepBefore << "\nafter" << stepAfter << "\nredone"
                               << logical();
                QVERIFY(logical() == stepAfter);
            }
        }
        const QStringList after = logical();
        const int records = memo.UndoList().Count();
        for (int i = 0; i < records; ++i)
            memo.UndoList().Undo();
        QVERIFY(!memo.UndoList().CanUndo());
        QCOMPARE(logical(), before);
        for (int i = 0; i < records; ++i)
            memo.UndoList().Redo();
        // With the free caret, blanks beyond a line end are free space that
        // goes without a record when the caret leaves the line, so redo can
        // meet other blanks than the first run did; only undo is exact there.
        if (!freeCaret)
            QCOMPARE(logical(), after);
        QVERIFY(LoneSurrogate(memo).isEmpty());
        if (wrapWidth && !freeCaret) {
            QBuffer saved;
            saved.open(QIODevice::WriteOnly);
            memo.SaveToStream(saved);
            // Saved as ANSI text: a character outside the code page is "?".
            QString expected = after.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            for (qsizetype i = expected.size() - 1; i > 0; --i)
                if (expected.at(i).isLowSurrogate() && expected.at(i - 1).isHighSurrogate())
                    expected.replace(--i, 2, QLatin1Char('?'));
            QCOMPARE(QString::fromLatin1(saved.data()), expected);
            const TQxRowMap &shown = memo.EditView().Rows();
            for (int i = 0; i < shown.Count(); ++i)
                QVERIFY(shown.Length(i) < wrapWidth || shown.Text(i).contains('\t'));
        }
    }
    QVERIFY(primitives > 2000);
}

QTEST_GUILESS_MAIN(tst_QxMemoUndo)
#include "tst_QxMemoUndo.moc"
