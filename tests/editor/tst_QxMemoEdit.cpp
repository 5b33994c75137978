// Text insertion and deletion primitives of the control core.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "tests/editor/MemoTestFixture.h"

#include <QTest>

using namespace qx;

using TFixture = test::TMemoFixture;
using test::LoneSurrogate;

namespace {
// One code point outside the Basic Multilingual Plane, so two UTF-16 units. Columns in these tests
// count units: in "a" + kSmile + "b" the pair takes columns 1 and 2 and the b stands at column 3,
// while column 2 lies inside the pair.
const QString kSmile = QStringLiteral("\U0001F600");
} // namespace

// Drives the TQxEditOps primitives on a small in-memory document and checks the text, the caret
// and the undo record an edit leaves. A typical test builds a fixture from lines plus a caret
// given as column then line, sets options, runs one primitive, compares, then undoes and sometimes
// redoes. Qt Test pairs a slot with the _data slot of the same name and runs it once per row, so
// each row starts from a new fixture. SetCaretPos takes the line or row first, the reverse of the
// fixture's order.
class tst_QxMemoEdit : public QObject
{
    Q_OBJECT

private slots:
    void insertChar_data();
    void insertChar();
    void typingReplacesSelection();
    void typingOverSelectionBeyondEndUndoes();
    void notepadCaretSwitchBringsCaretIntoLines();
    void smartTab_data();
    void smartTab();
    void enterSplitsWithAutoIndent_data();
    void enterSplitsWithAutoIndent();
    void enterInOverwriteModeOnlyMovesCaret();
    void enterLeavesNoSelection_data();
    void enterLeavesNoSelection();
    void overwriteChar_data();
    void overwriteChar();
    void backspaceAndDeleteJoinLines_data();
    void backspaceAndDeleteJoinLines();
    void smartBackspaceUnindents();
    void smartPaste_data();
    void smartPaste();
    void setSelTextMultiLine();
    void insertBeyondLineEnd_data();
    void insertBeyondLineEnd();
    void insertIndentedText();
    void snippetCaretLandsOnMarker_data();
    void snippetCaretLandsOnMarker();
    void deleteSelectionAcrossLines();
    void deleteSelectionBeyondTextResets();
    void deleteColumnBlockSkipsShortLines();
    void deleteCurrentLine_data();
    void deleteCurrentLine();
    void readOnlyBlocksTyping();
    void eachPrimitivePushesOneRecord();
    void surrogatePairsStayWhole_data();
    void surrogatePairsStayWhole();
    void wrapKeepsPairs();
    void insertionSplitsEveryBreak_data();
    void insertionSplitsEveryBreak();
    void columnBackspaceOnZeroWidthBlock();
    void columnBackspaceAfterPairs_data();
    void columnBackspaceAfterPairs();
    void columnKeysAfterTheLineWraps_data();
    void columnKeysAfterTheLineWraps();
    void pasteCuttingTheLongLineEndsLongLineWrap();
    void deleteOnBoundStoreIsUndoable();
    void verticalBarFollowsRowCount_data();
    void verticalBarFollowsRowCount();
};

void tst_QxMemoEdit::insertChar_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("tabAsSpaces");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("plain char in the middle") << "abcd" << 2 << true << int('x') << "abxcd" << 3;
    // The blanks fill up to the next tab stop and are not a fixed number: from column 5 the next
    // stop is 8, so three go in and the caret ends at 8.
    QTest::newRow("[abcde|] tab as spaces at 5 -> 3 spaces")
        << "abcde" << 5 << true << int('\t') << "abcde   " << 8;
    // Code 26 stands in for a tab that must survive TabAsSpaces: the option is on here, yet one
    // tab character goes in and the caret moves by one unit, from 5 to 6.
    QTest::newRow("code 26 puts a real tab") << "abcde" << 5 << true << 26 << "abcde\t" << 6;
    QTest::newRow("tab kept when not as spaces") << "ab" << 1 << false << int('\t') << "a\tb" << 2;
    // A caret at column 5 on a two-unit line needs three blanks first, so that the x lands at
    // column 5, where the caret was, and the caret ends at 6.
    QTest::newRow("beyond the end pads") << "ab" << 5 << true << int('x') << "ab   x" << 6;
}

// The character travels as an int so that the tab and code 26 fit the same column as the letters;
// it becomes a QChar just at the call. The option must be set before the key, since it decides
// what a tab turns into.
void tst_QxMemoEdit::insertChar()
{
    QFETCH(QString, line);
    QFETCH(int, col);
    QFETCH(bool, tabAsSpaces);
    QFETCH(int, ch);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    TFixture f({line}, col, 0);
    f.memo.EditOptions().TabAsSpaces = tabAsSpaces;
    TQxEditOps::InsertChar(f.memo, QChar(ch));
    QCOMPARE(f.Lines(), QStringList{expected});
    QCOMPARE(f.memo.EditView().Selection().CaretCol, caret);
    QVERIFY(f.memo.GetModified());
}

// Typing over a selection is one step for the user: the removal and the new character share a
// single record, so one Undo brings "hello" back and takes the J out. Two records would leave "
// world" in between.
void tst_QxMemoEdit::typingReplacesSelection()
{
    TFixture f({"hello world"});
    TQxSelection &selState = f.memo.EditView().Selection();
    selState.SelStartCol = 0;
    selState.SelEndCol = 5;
    TQxEditOps::InsertChar(f.memo, QLatin1Char('J'));
    QCOMPARE(f.Lines(), QStringList{"J world"});
    QCOMPARE(f.memo.UndoList().Count(), 1);
    // Index 0 is the newest record, not the first one pushed; the tests with several edits rely on
    // this when they check the class of the last one.
    QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->ClassName(), "TReplaceUndo");
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{"hello world"});
}

void tst_QxMemoEdit::typingOverSelectionBeyondEndUndoes()
{
    // The selected text is only free space: undo still takes the typed
    // character out.
    TFixture f({""});
    TQxSelection &selState = f.memo.EditView().Selection();
    // Columns 0 to 3 of an empty line hold no text, so there is nothing to remove and the x goes
    // in at column 0, without three blanks in front of it.
    selState.SelStartCol = 0;
    selState.SelEndCol = 3;
    TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
    QCOMPARE(f.Lines(), QStringList{"x"});
    f.memo.UndoList().Undo();
    // Trailing blanks are trimmed before the comparison, so the test asks that the x is gone and
    // leaves open whether undo brings the free space back as blanks.
    QCOMPARE(TrimTrailingSpaces(f.Lines().first()), QString());
}

// Switched to the notepad caret, the control has no free space beyond the
// line ends: the caret and both ends of a selection come into their lines,
// the selection still ending at the caret.
void tst_QxMemoEdit::notepadCaretSwitchBringsCaretIntoLines()
{
    // The selection runs from column 5 of "abc" to column 4 of the empty line. Brought into their
    // lines, the start becomes 3, the length of "abc", and the end becomes 0.
    TFixture f({"abc", "", "de"});
    f.Select(5, 0, 4, 1);
    // Proves that the caret really stood in free space before the switch; had it been clamped
    // already, the checks below would pass without SetNotepadCursor doing anything.
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 4);
    f.memo.SetNotepadCursor(true);
    QVERIFY(f.memo.EditOptions().NotepadCursor);
    QCOMPARE(
        QPoint(f.memo.EditView().Selection().CaretCol, f.memo.EditView().Selection().CaretLine),
        QPoint(0, 1));
    QCOMPARE(QPoint(f.memo.EditView().Selection().SelStartCol,
                    f.memo.EditView().Selection().SelStartLine),
             QPoint(3, 0));
    QCOMPARE(
        QPoint(f.memo.EditView().Selection().SelEndCol, f.memo.EditView().Selection().SelEndLine),
        QPoint(0, 1));
    // The tracked position has to follow the caret as well; left at column 4 it would disagree
    // with the caret and the end of the selection.
    QCOMPARE(
        QPoint(f.memo.EditView().Selection().TrackCol, f.memo.EditView().Selection().TrackLine),
        QPoint(0, 1));
    f.memo.SetNotepadCursor(false);
    QVERIFY(!f.memo.EditOptions().NotepadCursor);
}

void tst_QxMemoEdit::smartTab_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("expected");
    QTest::newRow("column 0 under 8 spaces: 8 spaces") << 0 << "        ab";
    QTest::newRow("column 2: a normal tab") << 2 << "ab\t";
}

// Smart tab takes its width from the line above: at column 0 it fills up to the x at column 8. At
// column 2 the line above has just blanks up to that x, and the key falls back to a normal tab.
void tst_QxMemoEdit::smartTab()
{
    QFETCH(int, col);
    QFETCH(QString, expected);
    TFixture f({"        x", "ab"}, col, 1);
    f.memo.EditOptions().SmartTab = true;
    // With TabAsSpaces off the two outcomes can be told apart: the smart tab still puts in blanks,
    // while the normal tab is a real tab character.
    f.memo.EditOptions().TabAsSpaces = false;
    TQxEditOps::TabKey(f.memo);
    QCOMPARE(f.Lines().at(1), expected);
}

void tst_QxMemoEdit::enterSplitsWithAutoIndent_data()
{
    QTest::addColumn<bool>("autoIndent");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("caret");
    // The caret at 8 stands in front of "bar", behind the blank at column 7. That blank goes with
    // the split, so the first line is "    foo". With auto-indent the new line takes over the four
    // blanks and the caret stops behind them, at 4.
    QTest::newRow("auto-indent on") << true << QStringList{"    foo", "    bar"} << 4;
    QTest::newRow("auto-indent off") << false << QStringList{"    foo", "bar"} << 0;
}

void tst_QxMemoEdit::enterSplitsWithAutoIndent()
{
    QFETCH(bool, autoIndent);
    QFETCH(QStringList, expected);
    QFETCH(int, caret);
    TFixture f({"    foo bar"}, 8, 0);
    f.memo.EditOptions().AutoIndent = autoIndent;
    TQxEditOps::InsertLineBreak(f.memo);
    QCOMPARE(f.Lines(), expected);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 1);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, caret);
    QCOMPARE(f.memo.UndoList().Count(), 1);
    QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->ClassName(), "TPasteUndo");
    // A single Undo has to join the lines, drop the added indent and put back the blank lost at
    // column 7; otherwise the text would read "    foobar" or the caret would miss column 8.
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{"    foo bar"});
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 8);
}

// Enter in overwrite mode changes no text: the caret goes to the next line, at column 2, which is
// the indent of the line it left.
void tst_QxMemoEdit::enterInOverwriteModeOnlyMovesCaret()
{
    TFixture f({"  ab", "cd"}, 3, 0);
    f.memo.SetOverwrite(true);
    TQxEditOps::InsertLineBreak(f.memo);
    QCOMPARE(f.Lines(), (QStringList{"  ab", "cd"}));
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 1);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 2);
    // A record is pushed even though no text changed, and its text is empty. UndoRecord would have
    // nothing to return here if the caret move were not recorded.
    QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->Text, QString());
}

void tst_QxMemoEdit::enterLeavesNoSelection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QStringList>("expected");
    const QString e = kSmile;
    // In "ab", pair, "c" the pair takes columns 2 and 3. The selection from 1 to 4 holds "b" and
    // the pair; both stay, the break goes in at 4, and the X lands in front of the c.
    QTest::newRow("selection ending in a pair, caret at its end")
        << 1 << 4 << false << QStringList{"ab" + e, "Xc", "next"};
    // The same range with the caret at the other end: the break goes in at column 1, which shows
    // that the caret decides and not the larger or later end of the selection.
    QTest::newRow("selection ending in a pair, caret at its start")
        << 4 << 1 << false << QStringList{"a", "Xb" + e + "c", "next"};
    // No break goes in here, so the first line stays whole and the X lands at column 0 of the line
    // below.
    QTest::newRow("overwrite mode") << 1 << 4 << true << QStringList{"ab" + e + "c", "Xnext"};
}

// Enter puts the line break at the caret and drops the selection: the
// next paste goes in at the caret and replaces nothing.
void tst_QxMemoEdit::enterLeavesNoSelection()
{
    QFETCH(int, from);
    QFETCH(int, caret);
    QFETCH(bool, overwrite);
    QFETCH(QStringList, expected);
    const QStringList start{"ab" + kSmile + "c", "next"};
    TFixture f(start, caret, 0);
    f.memo.SetOverwrite(overwrite);
    f.Select(from, 0, caret, 0);
    TQxEditOps::InsertLineBreak(f.memo);
    QVERIFY(!f.memo.EditView().HasSelection());
    TQxEditOps::SetSelText(f.memo, QStringLiteral("X"));
    QCOMPARE(f.Lines(), expected);
    QVERIFY(LoneSurrogate(f.memo).isEmpty());
    // Undone until nothing is left, so the test does not depend on how many records the line break
    // and the paste push between them.
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), start);
}

void tst_QxMemoEdit::overwriteChar_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("recordClass");
    // The record class shows which path was taken. At column 1 there is a b to replace, so the old
    // character has to be kept for undo; at column 3, the end of "abc", there is none and the key
    // is a plain insertion. A tab put in with code 26 never overwrites: the b moves right.
    QTest::newRow("replaces the character") << 1 << int('X') << "aXc" << "TOverwriteCharUndo";
    QTest::newRow("at the end inserts") << 3 << int('X') << "abcX" << "TInsertCharUndo";
    QTest::newRow("a kept tab inserts") << 1 << 26 << "a\tbc" << "TInsertCharUndo";
}

void tst_QxMemoEdit::overwriteChar()
{
    QFETCH(int, col);
    QFETCH(int, ch);
    QFETCH(QString, expected);
    QFETCH(QString, recordClass);
    TFixture f({"abc"}, col, 0);
    // Called directly, without switching the control to overwrite mode, so the test covers the
    // primitive and not the choice between inserting and overwriting.
    TQxEditOps::OverwriteChar(f.memo, QChar(ch));
    QCOMPARE(f.Lines(), QStringList{expected});
    QCOMPARE(QString::fromLatin1(UndoRecord(f.memo.UndoList(), 0)->ClassName()), recordClass);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{"abc"});
}

void tst_QxMemoEdit::backspaceAndDeleteJoinLines_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("backspace");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("caretCol");
    const QStringList joined{"one", "twothree"};
    QTest::newRow("Backspace at column 0 of line 3") << 0 << 2 << true << joined << 3;
    QTest::newRow("Delete at the end of line 2") << 3 << 1 << false << joined << 3;
    // The join happens at the caret and not at the end of the text: "two" is filled from 3 to 6
    // first, so "three" starts at column 6 and the caret stays there.
    QTest::newRow("Delete 3 beyond the end pads") << 6 << 1 << false
                                                  << QStringList{"one", "two   three"} << 6;
    // In free space there is no character to take, so the caret goes from 6 to 5 and the lines
    // stay apart.
    QTest::newRow("Backspace beyond the end only moves")
        << 6 << 1 << true << QStringList{"one", "two", "three"} << 5;
}

void tst_QxMemoEdit::backspaceAndDeleteJoinLines()
{
    QFETCH(int, col);
    QFETCH(int, line);
    QFETCH(bool, backspace);
    QFETCH(QStringList, expected);
    QFETCH(int, caretCol);
    TFixture f({"one", "two", "three"}, col, line);
    if (backspace)
        TQxEditOps::Backspace(f.memo);
    else
        TQxEditOps::DeleteChar(f.memo, {0, -1});
    QCOMPARE(f.Lines(), expected);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, caretCol);
    // The row that just moves the caret leaves nothing to undo. The three that join lines record
    // the break as a single CR, whichever key removed it and even where blanks were filled in.
    if (f.memo.UndoList().CanUndo()) {
        QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->Text, QStringLiteral("\r"));
        f.memo.UndoList().Undo();
        // Padding blanks go when the caret leaves the line.
        f.memo.EditView().SetCaretPos({0, 0});
        QCOMPARE(f.Lines(), (QStringList{"one", "two", "three"}));
    }
}

// One Backspace takes four blanks: the caret at column 8 goes back to column 4, the indent of the
// line above. The four go into one undo step, so one Undo restores the full indent.
void tst_QxMemoEdit::smartBackspaceUnindents()
{
    TFixture f({"    if", "        x"}, 8, 1);
    f.memo.EditOptions().SmartBackspace = true;
    TQxEditOps::Backspace(f.memo);
    QCOMPARE(f.Lines(), (QStringList{"    if", "    x"}));
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 4);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"    if", "        x"}));
}

void tst_QxMemoEdit::smartPaste_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("paste");
    QTest::addColumn<QStringList>("expected");
    const QString three = QStringLiteral("a\r\n  b\r\n    c");
    // Lines after the first keep their indents relative to one another, shifted by I - N. Here 5 -
    // 3 = 2, so b goes from two blanks to four and c from four to six; the first piece joins the
    // text at the caret without a shift.
    QTest::newRow("after x (I 5, N 3)") << QStringList{"    x"} << 5 << three
                                        << QStringList{"    xa", "    b", "      c"};
    // The shift is 4 - 3 = 1, so b gets three blanks and c five. The x behind the caret moves to
    // the end of the last piece, giving "     cx".
    QTest::newRow("after the spaces (I 4)") << QStringList{"    x"} << 4 << three
                                            << QStringList{"    a", "   b", "     cx"};
    // 1 - 1 = 0: unindented text pasted at the start of an empty line goes in unchanged.
    QTest::newRow("empty line, column 0 (I 1, N 1)")
        << QStringList{""} << 0 << QStringLiteral("foo\r\nbar") << QStringList{"foo", "bar"};
}

void tst_QxMemoEdit::smartPaste()
{
    QFETCH(QStringList, lines);
    QFETCH(int, col);
    QFETCH(QString, paste);
    QFETCH(QStringList, expected);
    TFixture f(lines, col, 0);
    f.memo.EditOptions().SmartPaste = true;
    TQxEditOps::PasteText(f.memo, paste);
    QCOMPARE(f.Lines(), expected);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), lines);
}

void tst_QxMemoEdit::setSelTextMultiLine()
{
    TFixture f({"abcdef", "ghi"}, 2, 0);
    TQxEditOps::SetSelText(f.memo, QStringLiteral("X\r\nY\r\nZ"));
    QCOMPARE(f.Lines(), (QStringList{"abX", "Y", "Zcdef", "ghi"}));
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 2);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 1);
    QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->ClassName(), "TPasteUndo");
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"abcdef", "ghi"}));
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), (QStringList{"abX", "Y", "Zcdef", "ghi"}));
    // A trailing break gives a final empty piece.
    f.memo.EditView().SetCaretPos({3, 0});
    TQxEditOps::SetSelText(f.memo, QStringLiteral("new\r\n"));
    QCOMPARE(f.Lines().mid(3), (QStringList{"new", "ghi"}));
}

// The first piece follows the two blanks already in the line; the line after it gets the same two
// blanks in front, so the closing brace lines up with the "if".
void tst_QxMemoEdit::insertIndentedText()
{
    TFixture f({"  "}, 2, 0);
    TQxEditOps::InsertIndentedText(f.memo, QStringLiteral("if {\r\n}"));
    QCOMPARE(f.Lines(), (QStringList{"  if {", "  }"}));
}

void tst_QxMemoEdit::snippetCaretLandsOnMarker_data()
{
    QTest::addColumn<bool>("preserveTabs");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("caretCol");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<QStringList>("expected");
    // The offset counts units of the snippet as passed in, before tabs are expanded: a, tab and b
    // make 3. The bar in the text just shows the place and is inserted like any other character.
    QTest::newRow("tabs kept: marker after a\\tb") << true << "" << 0 << "a\tb|c" << 3 << 3 << 0
                                                  << QStringList{"a\tb|c"};
    // The same offset must be carried over to the expanded text: the tab becomes three blanks up
    // to column 4, b takes column 4, and the caret belongs at 5 and not at 3.
    QTest::newRow("tabs expanded at a stop: after b") << false << "" << 0 << "a\tb|c" << 3 << 5 << 0
                                                      << QStringList{"a   b|c"};
    // A tab's width depends on where the snippet goes in. From column 2 it is two blanks, so b
    // stands at 4 and the caret at 5; expanded as if from column 0 it would be four.
    QTest::newRow("tab not at a stop after xy") << false << "xy" << 2 << "\tb" << 2 << 5 << 0
                                                << QStringList{"xy  b"};
    // CR LF counts as two units of the offset: "<p>" is 3, the break brings it to 5 and the tab to
    // 6, which is column 1 of the second line.
    QTest::newRow("marker on the second line") << true << "" << 0 << "<p>\r\n\t\r\n</p>" << 6
                                               << 1 << 1 << QStringList{"<p>", "\t", "</p>"};
}

void tst_QxMemoEdit::snippetCaretLandsOnMarker()
{
    QFETCH(bool, preserveTabs);
    QFETCH(QString, line);
    QFETCH(int, col);
    QFETCH(QString, snippet);
    QFETCH(int, offset);
    QFETCH(int, caretCol);
    QFETCH(int, caretLine);
    QFETCH(QStringList, expected);
    TFixture f({line}, col, 0);
    f.memo.SetTabOptions(preserveTabs, true);
    TQxEditOps::InsertSnippet(f.memo, snippet, offset, 11);
    QCOMPARE(f.Lines(), expected);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, caretLine);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, caretCol);
}

// The selection runs from column 1 of "one" to column 2 of "three": "o" and "ree" remain and are
// joined. The record keeps the removed text with CR LF between lines, from which Undo can rebuild
// the three lines.
void tst_QxMemoEdit::deleteSelectionAcrossLines()
{
    TFixture f({"one", "two", "three"});
    TQxSelection &selState = f.memo.EditView().Selection();
    selState.SelStartCol = 1;
    selState.SelStartLine = 0;
    selState.SelEndCol = 2;
    selState.SelEndLine = 2;
    TQxEditOps::DeleteSelection(f.memo, true, true, false);
    QCOMPARE(f.Lines(), QStringList{"oree"});
    QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->Text, QStringLiteral("ne\r\ntwo\r\nth"));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"one", "two", "three"}));
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), QStringList{"oree"});
}

void tst_QxMemoEdit::deleteSelectionBeyondTextResets()
{
    TFixture f({"one", "two"});
    TQxSelection &selState = f.memo.EditView().Selection();
    selState.SelStartCol = 1;
    selState.SelEndLine = 7;
    TQxEditOps::DeleteSelection(f.memo, true, true, false);
    QCOMPARE(f.Lines(), (QStringList{"one", "two"}));
    QVERIFY(!f.memo.EditView().HasSelection());
    QVERIFY(!f.memo.UndoList().CanUndo());
}

void tst_QxMemoEdit::deleteColumnBlockSkipsShortLines()
{
    TFixture f({"abcdef", "ab", "abcdef"});
    f.memo.EditView().Selection().ColumnMode = true;
    TQxSelection &selState = f.memo.EditView().Selection();
    selState.SelStartCol = 2;
    selState.SelStartLine = 0;
    selState.SelEndCol = 4;
    selState.SelEndLine = 2;
    TQxEditOps::DeleteColumnBlock(f.memo, true, true, false, false);
    QCOMPARE(f.Lines(), (QStringList{"abef", "ab", "abef"}));
    // Two line feeds follow the piece of each line, including the empty piece of "ab". That keeps
    // the pieces in step with the lines: without the empty one, Undo could put the second "cd"
    // into "ab".
    QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->Text, QStringLiteral("cd\n\n\n\ncd\n\n"));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"abcdef", "ab", "abcdef"}));
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), (QStringList{"abef", "ab", "abef"}));
}

void tst_QxMemoEdit::deleteCurrentLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("middle") << QStringList{"a", "b", "c"} << 1 << QStringList{"a", "c"};
    QTest::newRow("last line") << QStringList{"a", "b", "c"} << 2 << QStringList{"a", "b"};
    // The text never falls below one line, so deleting the only one leaves an empty line behind.
    QTest::newRow("only line") << QStringList{"solo"} << 0 << QStringList{""};
    // This ends in the same single empty line as the row above, yet Undo must give two lines here
    // and one there, so the result alone cannot tell Undo what to do.
    QTest::newRow("first of two, the other empty") << QStringList{"a", ""} << 0 << QStringList{""};
}

void tst_QxMemoEdit::deleteCurrentLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(QStringList, expected);
    TFixture f(lines, 1, line);
    TQxEditOps::DeleteCurrentLine(f.memo);
    QCOMPARE(f.Lines(), expected);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), lines);
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), expected);
}

// The caret stands inside "abc", where each of the three keys would otherwise change the text.
// Nothing may be recorded either, or an Undo could act on an edit that never happened.
void tst_QxMemoEdit::readOnlyBlocksTyping()
{
    TFixture f({"abc"}, 1, 0);
    f.memo.EditOptions().ReadOnly = true;
    TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
    TQxEditOps::Backspace(f.memo);
    TQxEditOps::DeleteChar(f.memo, {0, -1});
    QCOMPARE(f.Lines(), QStringList{"abc"});
    QVERIFY(!f.memo.UndoList().CanUndo());
}

void tst_QxMemoEdit::eachPrimitivePushesOneRecord()
{
    TFixture f({"alpha beta", "gamma", "delta"}, 2, 0);
    int events = 0;
    f.memo.Events().OnUndoChange = [&](TQxMemoCore *, bool, bool) { ++events; };
    const auto step = [&](const std::function<void()> &edit, const char *cls) {
        const int before = f.memo.UndoList().Count();
        edit();
        // Compared with the count before the edit, so the check also fails if an edit merges into
        // the record before it. A failing QCOMPARE returns from the lambda alone; the later steps
        // still run.
        QCOMPARE(f.memo.UndoList().Count(), before + 1);
        QCOMPARE(UndoRecord(f.memo.UndoList(), 0)->ClassName(), cls);
    };
    step([&] { TQxEditOps::InsertChar(f.memo, QLatin1Char('x')); }, "TInsertCharUndo");
    step([&] { TQxEditOps::InsertLineBreak(f.memo); }, "TPasteUndo");
    step([&] { TQxEditOps::Backspace(f.memo); }, "TDeleteCharUndo");
    step([&] { TQxEditOps::SetSelText(f.memo, QStringLiteral("p\r\nq")); }, "TPasteUndo");
    step([&] { TQxEditOps::DeleteCurrentLine(f.memo); }, "TDeleteLineUndo");
    step(
        [&] {
            TQxSelection &selState = f.memo.EditView().Selection();
            selState.SelStartCol = 0;
            selState.SelStartLine = 1;
            selState.SelEndCol = 2;
            selState.SelEndLine = 1;
            TQxEditOps::DeleteSelection(f.memo, true, true, false);
        },
        "TDeleteBufUndo");
    // Six edits, six notifications: the handler has to be called once per record, not once per
    // internal change of the text.
    QCOMPARE(events, 6);
}

namespace {

// No half of a surrogate pair stands alone in any line.
bool PairsWhole(const QStringList &lines)
{
    for (const QString &line : lines)
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            // A high half at the end of a line counts as broken. The size test comes first, so
            // at(i + 1) is not reached there. A pair cut between two lines fails at this check in
            // the upper one.
            if (c.isHighSurrogate() && (i + 1 >= line.size() || !line.at(i + 1).isLowSurrogate()))
                return false;
            // The mirror case for a low half: i == 0 is tested first, so at(i - 1) does not reach
            // in front of the line.
            if (c.isLowSurrogate() && (i == 0 || !line.at(i - 1).isHighSurrogate()))
                return false;
        }
    return true;
}

} // namespace

void tst_QxMemoEdit::surrogatePairsStayWhole_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    const QString e = kSmile;
    QTest::newRow("Right over a pair, then typing")
        << QStringList{"a" + e + "b"} << 1 << 0 << "right" << QStringList{"a" + e + "xb"};
    QTest::newRow("Left over a pair, then typing")
        << QStringList{"a" + e + "b"} << 3 << 0 << "left" << QStringList{"ax" + e + "b"};
    // Column 1 on the second line would be inside the first pair. The caret goes to the pair's
    // start at 0, so the x lands in front of both pairs and not between two halves.
    QTest::newRow("Down into the middle of a pair, then typing")
        << QStringList{"abc", e + e} << 1 << 0 << "down" << QStringList{"abc", "x" + e + e};
    // In "a", pair, pair, "b" column 5 is right behind the second pair. One key takes both of its
    // units, and the first pair stays.
    QTest::newRow("Backspace after a pair")
        << QStringList{"a" + e + e + "b"} << 5 << 0 << "backspace" << QStringList{"a" + e + "b"};
    QTest::newRow("Backspace twice over two pairs")
        << QStringList{"a" + e + e + "b"} << 5 << 0 << "backspace2" << QStringList{"ab"};
    QTest::newRow("Delete before a pair")
        << QStringList{"a" + e + e + "b"} << 1 << 0 << "delete" << QStringList{"a" + e + "b"};
    QTest::newRow("Delete twice before two pairs")
        << QStringList{"a" + e + e + "b"} << 1 << 0 << "delete2" << QStringList{"ab"};
}

void tst_QxMemoEdit::surrogatePairsStayWhole()
{
    QFETCH(QStringList, lines);
    QFETCH(int, col);
    QFETCH(int, line);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    TFixture f(lines, col, line);
    if (action == "right" || action == "left" || action == "down") {
        f.memo.EditView().MoveCaret(action == "right" ? 1 : action == "left" ? -1 : 0,
                         action == "down" ? 1 : 0, 0);
        TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
    } else {
        // A trailing 2 in the action name means the key is pressed twice; the second press starts
        // from the caret the first one left, which must again be at the edge of a pair.
        const int times = action.endsWith('2') ? 2 : 1;
        for (int i = 0; i < times; ++i) {
            if (action.startsWith("backspace"))
                TQxEditOps::Backspace(f.memo);
            else
                TQxEditOps::DeleteChar(f.memo, {0, -1});
        }
    }
    QCOMPARE(f.Lines(), expected);
    // Undo runs back to the start and Redo to the end, however many records the keys made, so a
    // pair must also be put back and taken out again as a whole.
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), lines);
    while (f.memo.UndoList().CanRedo())
        f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), expected);
}

void tst_QxMemoEdit::wrapKeepsPairs()
{
    const QString emoji = kSmile.repeated(30);
    // The x shifts the pairs of the second line by one unit: they start at odd columns there and
    // at even ones in the first line. A cut after 16 units falls between pairs in the first and
    // inside a pair, columns 15 and 16, in the second.
    TFixture f({emoji, "x" + emoji});
    TQxEditCommands::HardWrap(f.memo, 16);
    const QStringList wrapped = f.Lines();
    QVERIFY(wrapped.size() > 4);
    QVERIFY(PairsWhole(wrapped));
    // Joined without a separator, the pieces give the old text again: the hard wrap put in breaks
    // and neither lost nor added a unit.
    QCOMPARE(wrapped.join(QString()), emoji + "x" + emoji);

    // Soft wrap, and typing and Backspace on the wrapped rows.
    TQxHeadlessView view(8, 16, 17, 25);
    TQxMemoCore memo(&view);
    memo.SetLines({emoji, "x" + emoji});
    memo.EditView().WrapRows().SetWordWrap(true);
    QVERIFY(memo.EditView().Rows().Count() > 4);
    QVERIFY(PairsWhole(test::ViewRows(memo)));
    // Column 3 is odd, so the caret is set where a row made of pairs alone has the middle of a
    // pair; moving, typing and deleting then start from that place.
    memo.EditView().SetCaretPos({1, 3});
    memo.EditView().MoveCaret(1, 0, 0);
    TQxEditOps::InsertChar(memo, QLatin1Char('y'));
    TQxEditOps::Backspace(memo);
    TQxEditOps::Backspace(memo);
    QVERIFY(PairsWhole(test::ViewRows(memo)));
    // The text starts with 60 + 61 = 121 units. The first Backspace takes the y, the second a
    // whole pair, which leaves 119, or 2 * 60 - 1. An even result would mean that half a pair was
    // taken.
    QCOMPARE(test::LogicalLines(memo).join(QString()).size(), 2 * emoji.size() - 1);
    // Three keys were pressed, but two Undo calls must bring back the text from before them. The
    // logical lines are compared here, since the rows of a soft wrap are pieces of lines.
    memo.UndoList().Undo();
    memo.UndoList().Undo();
    QCOMPARE(test::LogicalLines(memo), (QStringList{emoji, "x" + emoji}));
}

void tst_QxMemoEdit::insertionSplitsEveryBreak_data()
{
    QTest::addColumn<int>("path");
    // The number picks the branch of the switch in the test. 1 and 2 share a branch and differ in
    // the SmartPaste option; 5 takes the default branch.
    QTest::newRow("InsertText") << 0;
    QTest::newRow("PasteText") << 1;
    QTest::newRow("smart paste") << 2;
    QTest::newRow("InsertIndentedText") << 3;
    QTest::newRow("InsertSnippet") << 4;
    QTest::newRow("column paste") << 5;
}

void tst_QxMemoEdit::insertionSplitsEveryBreak()
{
    // LF alone, CR alone and CR LF each end a line, whichever way the text
    // comes in.
    QFETCH(int, path);
    const QString text = QStringLiteral("a\nb\rc\r\nd");
    TFixture f({""});
    switch (path) {
    case 0:
        TQxEditOps::SetSelText(f.memo, text);
        break;
    case 1:
    case 2:
        f.memo.EditOptions().SmartPaste = path == 2;
        TQxEditOps::PasteText(f.memo, text);
        break;
    case 3:
        TQxEditOps::InsertIndentedText(f.memo, text);
        break;
    case 4:
        TQxEditOps::InsertSnippet(f.memo, text, 3, -1);
        QCOMPARE(f.memo.EditView().Selection().CaretLine, 1);
        QCOMPARE(f.memo.EditView().Selection().CaretCol, 1);
        break;
    default:
        // A column paste puts its pieces on successive lines. The document has one empty line, so
        // lines for b, c and d have to be added, and the single Undo below must take them away
        // again.
        f.memo.EditView().Selection().ColumnMode = true;
        f.memo.EditOptions().SmartPaste = false;
        TQxEditOps::PasteText(f.memo, text);
        f.memo.EditView().Selection().ColumnMode = false;
        break;
    }
    QCOMPARE(f.Lines(), (QStringList{"a", "b", "c", "d"}));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{""});
}

void tst_QxMemoEdit::columnBackspaceOnZeroWidthBlock()
{
    // Backspace and Delete on a zero-width block act on every line of it.
    for (bool backspace : {true, false}) {
        TFixture f({"abc", "def", "ghi"});
        f.Select(2, 0, 2, 2, true);
        if (backspace)
            TQxEditOps::Backspace(f.memo);
        else
            TQxEditOps::DeleteChar(f.memo, {0, -1});
        QCOMPARE(f.Lines(), backspace ? (QStringList{"ac", "df", "gi"})
                                      : (QStringList{"ab", "de", "gh"}));
        // Column mode is off while Undo and Redo run, so they have to restore the block edit from
        // the record and not from the current mode.
        f.memo.EditView().Selection().ColumnMode = false;
        f.memo.UndoList().Undo();
        QCOMPARE(f.Lines(), (QStringList{"abc", "def", "ghi"}));
        f.memo.UndoList().Redo();
        QCOMPARE(f.Lines(), backspace ? (QStringList{"ac", "df", "gi"})
                                      : (QStringList{"ab", "de", "gh"}));
    }
}

void tst_QxMemoEdit::insertBeyondLineEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // The line ends at 2 and the caret stands at 5, so three blanks go in before the text. In the
    // two-line case just the first piece is moved out by them; Y starts at column 0.
    QTest::newRow("one line") << "XY" << QStringList{"ab   XY", "cd"};
    QTest::newRow("two lines") << "X\r\nY" << QStringList{"ab   X", "Y", "cd"};
}

// With the free caret, text put in beyond the line end lands where the
// caret shows it: the line is filled up to there, and no blanks follow.
void tst_QxMemoEdit::insertBeyondLineEnd()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TFixture f({"ab", "cd"}, 5, 0);
    TQxEditOps::SetSelText(f.memo, text);
    QCOMPARE(f.Lines(), expected);
    f.memo.UndoList().Undo();
    // The second line is checked first: after the two-line insertion it is "cd" again only if the
    // added line has gone. The filled-in blanks may stay behind, so the first line is compared
    // trimmed.
    QCOMPARE(f.Lines().at(1), QStringLiteral("cd"));
    QCOMPARE(TrimTrailingSpaces(f.Lines().at(0)), QStringLiteral("ab"));
}

void tst_QxMemoEdit::columnBackspaceAfterPairs_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("caret");
    const QString pair = QStringLiteral("\U0001F600");
    QTest::newRow("pair on every line") << QStringList{"a" + pair + "b", "c" + pair + "d"} << 3
                                        << QStringList{"ab", "cd"} << 1;
    // The lines lose different numbers of units: one for the c of "abcd", two for the pair. The
    // caret is on the second line and moves by what that line lost, from 3 to 1.
    QTest::newRow("pair on the caret line") << QStringList{"abcd", "c" + pair + "d"} << 3
                                            << QStringList{"abd", "cd"} << 1;
    QTest::newRow("between pairs") << QStringList{pair + pair + pair, pair + pair + pair} << 4
                                   << QStringList{pair + pair, pair + pair} << 2;
    // The reverse case: the first line loses the pair, the caret's line just the e, so the caret
    // goes to 2. Moving it by the widest removal would put it at 1.
    QTest::newRow("pair on the other line") << QStringList{"a" + pair + "b", "cdef"} << 3
                                            << QStringList{"ab", "cdf"} << 2;
}

// Backspace on a zero-width block right of a surrogate pair takes the pair
// whole and leaves the caret and the block in front of where it stood.
void tst_QxMemoEdit::columnBackspaceAfterPairs()
{
    QFETCH(QStringList, lines);
    QFETCH(int, col);
    QFETCH(QStringList, expected);
    QFETCH(int, caret);
    TFixture f(lines);
    f.Select(col, 0, col, 1, true);
    TQxEditOps::Backspace(f.memo);
    QCOMPARE(f.Lines(), expected);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 1);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, caret);
    // Start and end of the block must move along with the caret. The block then still has no
    // width, and a further Backspace would work at the new column.
    QCOMPARE(f.memo.EditView().Selection().SelStartCol, caret);
    QCOMPARE(f.memo.EditView().Selection().SelEndCol, caret);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), lines);
}

// In column mode, a key that takes a line past the long-line limit wraps
// the rows, where no column block can be; the keys after it still land
// (the two halves of a pair an input method sends as two keys among them).
void tst_QxMemoEdit::columnKeysAfterTheLineWraps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    // Between the two keys the text holds a lone high half, and by then the line may already be
    // laid out in rows. The second half must land right behind it, or the pair would never come
    // together.
    QTest::newRow("a pair as its two halves") << kSmile << QString();
    QTest::newRow("two characters") << QStringLiteral("ab") << QString();
    QTest::newRow("a character, then a paste") << QStringLiteral("a") << QStringLiteral("pq");
}

void tst_QxMemoEdit::columnKeysAfterTheLineWraps()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    // The caret stands at the end of 2048 units, so the keys typed there take the line over the
    // limit in the middle of the test and not before it.
    const QString line(2048, QLatin1Char('x'));
    TFixture f({line, "b"}, 2048, 0);
    f.memo.EditView().Selection().ColumnMode = true;
    f.Type(typed);
    if (!pasted.isEmpty())
        TQxEditOps::PasteText(f.memo, pasted);
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    // Compared by document line, because the long line now shows as several rows. The units must
    // follow each other at its end, and "b" must stay untouched.
    QCOMPARE(test::LogicalLines(f.memo), (QStringList{line + typed + pasted, "b"}));
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    QCOMPARE(test::LogicalLines(f.memo), (QStringList{line, "b"}));
}

// A paste with line breaks over the rows of the long line cuts it into
// short lines and leaves as many rows as there were: long-line wrap ends, as
// a fresh load of the text would have it.
void tst_QxMemoEdit::pasteCuttingTheLongLineEndsLongLineWrap()
{
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words << QStringLiteral("word%1").arg(i);
    // 400 words with blanks between them give 3089 units, enough for long-line wrap to start as
    // soon as the fixture loads the text. The blanks give the wrap places to break.
    const QString line = words.join(QLatin1Char(' '));
    TFixture f({"a", line, "b"});
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    const int rows = f.memo.EditView().Rows().Count();
    // Row 0 shows "a" and the last row, rows - 1, shows "b", so the long line fills rows 1 to rows
    // - 2. The selection starts in the first of them and ends in the last.
    const int lastRow = rows - 2;
    QVERIFY(lastRow > 2);
    TQxSelection &sel = f.memo.EditView().Selection();
    sel.SelStartLine = 1;
    sel.SelStartCol = 100;
    sel.SelEndLine = sel.CaretLine = lastRow;
    sel.SelEndCol = sel.CaretCol = 10;
    // Taken before the edit, while this row still shows the end of the long line; the replacement
    // lays the rows out anew. These units stay behind the selection and must end up behind the
    // last piece.
    const QString tail = test::OwnCopy(f.memo.EditView().Rows().Text(lastRow).mid(10));
    // One line break for each row the selection takes away.
    QStringList pieces(lastRow - 1, QStringLiteral("m"));
    // With lastRow = 5 the selection touches rows 1 to 5, and the pieces are q, m, m, m, r: five
    // lines for five rows. The equal count is the point, since a check that looks just for a
    // changed number of rows would miss that the long line is gone.
    pieces.first() = QStringLiteral("q");
    pieces << QStringLiteral("r");
    TQxEditOps::SetSelText(f.memo, pieces.join(QStringLiteral("\r\n")));
    QCOMPARE(f.memo.EditView().Rows().Count(), rows);
    QStringList expected = pieces;
    expected.first() = line.left(100) + expected.first();
    expected.last() += tail;
    expected.prepend(QStringLiteral("a"));
    expected << QStringLiteral("b");
    QCOMPARE(test::LogicalLines(f.memo), expected);
    QVERIFY(!f.memo.EditView().WrapState().LongLineWrap);
    f.memo.UndoList().Undo();
    QCOMPARE(test::LogicalLines(f.memo), (QStringList{"a", line, "b"}));
    // Undo brings the long line back, and the wrap has to start again with it, just as it ended
    // with the paste.
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
}

void tst_QxMemoEdit::deleteOnBoundStoreIsUndoable()
{
    // A line deleted through the control's store is an edit like any other:
    // it is recorded, and the records around it replay on the right lines.
    TFixture f({"one", "two", "three"}, 5, 2);
    TQxEditOps::InsertChar(f.memo, QLatin1Char('!'));
    // The typed "!" was recorded while its line had index 2; this deletion moves the line to index
    // 1. The older record still fits because Undo puts the deleted line back before it gets there.
    f.memo.Lines()->Delete(0);
    QCOMPARE(f.Lines(), (QStringList{"two", "three!"}));
    f.memo.EditView().SetCaretPos({0, 0});
    TQxEditOps::InsertChar(f.memo, QLatin1Char('>'));
    // One record for each character and one for the store's deletion. If the deletion were missing
    // here, the "!" would be looked for on a line that has moved.
    QCOMPARE(f.memo.UndoList().Count(), 3);
    f.memo.UndoList().Undo();
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"one", "two", "three!"}));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"one", "two", "three"}));
    f.memo.UndoList().Redo();
    f.memo.UndoList().Redo();
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), (QStringList{">two", "three!"}));
}

void tst_QxMemoEdit::verticalBarFollowsRowCount_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("edit");
    // Both wrap settings are combined with the four edits, eight rows in all. The prefix keeps the
    // row names distinct, and the edit name picks the branch in the test.
    for (bool wrap : {false, true}) {
        const char *mode = wrap ? "soft wrap: " : "";
        QTest::addRow("%styping over lines", mode) << wrap << "type";
        QTest::addRow("%sa word over lines", mode) << wrap << "word";
        QTest::addRow("%slines pasted", mode) << wrap << "lines";
        QTest::addRow("%sundo of typing over lines", mode) << wrap << "undo";
    }
}

// The vertical bar shows exactly when the rows fill the window, after edits
// that add or take rows whichever way they go in.
void tst_QxMemoEdit::verticalBarFollowsRowCount()
{
    QFETCH(bool, wrap);
    QFETCH(QString, edit);
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    TFixture f(edit == QLatin1String("lines") ? lines.mid(0, 10) : lines);
    f.memo.EditView().WrapRows().SetWordWrap(wrap);
    f.Select(2, 2, 2, 25);
    if (edit == QLatin1String("type") || edit == QLatin1String("undo"))
        TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
    else if (edit == QLatin1String("word"))
        TQxEditOps::SetSelText(f.memo, QStringLiteral("word"));
    else
        TQxEditOps::SetSelText(f.memo, lines.join(QStringLiteral("\r\n")));
    if (edit == QLatin1String("undo"))
        f.memo.UndoList().Undo();
    const int rows = f.memo.EditView().HiddenRows().VisibleLineCount();
    // The comparison includes equality: the bar is already there when the rows exactly fill the
    // window. Both sides are read after the edit, so a bar left from before it would show up as a
    // mismatch.
    QCOMPARE(f.memo.EditView().Metrics().VertScrollBar.Visible,
             rows >= f.memo.EditView().VisibleMetric(1));
}

// Starts the tests with a QCoreApplication and no GUI, so nothing in them may need a window
// system. The moc output is included below because the Q_OBJECT class is declared in this .cpp and
// not in a header.
QTEST_GUILESS_MAIN(tst_QxMemoEdit)
#include "tst_QxMemoEdit.moc"
