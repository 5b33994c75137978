// Soft word wrap of the control core.

#include "editor/core/QxEditView.h"
#include "editor/core/QxLogicalLines.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemoUndo.h"
#include "editor/core/QxRowMap.h"
#include "text/QxMemoStrings.h"
#include "text/QxUniUtils.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

// A string of its own: the row map may hand out a row in place, valid only
// until the store next changes.
QString OwnCopy(const QString &text)
{
    // Building from a pointer and a size makes QString allocate and copy the characters. Plain
    // assignment would share the data, and for a row handed out in place the shared pointer would
    // dangle after the next edit.
    return QString(text.constData(), text.size());
}

// The text of every row the view shows.
QStringList RowTexts(const TQxMemoCore &memo)
{
    const TQxRowMap &rows = memo.EditView().Rows();
    QStringList out;
    for (int i = 0; i < rows.Count(); ++i)
        out << OwnCopy(rows.Text(i));
    return out;
}

// A headless window whose wrap width is `width` columns (visible columns
// less one; the view of n columns shows n - 1).
struct TFixture
{
    // The view is declared before the memo because members are built in declaration order and the
    // memo takes the view's address. Destruction runs the other way, so the memo goes first while
    // its view still exists.
    TQxHeadlessView view;
    TQxMemoCore memo{&view};

    // Worked back from the wrap width: for 39 the view gets 41 columns, shows 40 and wraps at 39.
    // A row must stay below that width, so it holds at most 38 plain characters.
    TFixture(const QStringList &lines, int width) : view(8, 16, width + 2, 25)
    {
        // The undo list is cleared after the load, so a test that counts records sees just those
        // of its own edits.
        memo.SetLines(lines);
        memo.UndoList().Clear();
    }
    // What the view shows: its rows, and the document's lines they show.
    const TQxRowMap &RowMap() const { return memo.EditView().Rows(); }
    QStringList Rows() const { return RowTexts(memo); }
    QStringList Logical() const
    {
        QStringList out;
        for (int line = 0; line < RowMap().LineCount(); ++line)
            out << OwnCopy(RowMap().LineText(line));
        return out;
    }
    // Compares character counts, not screen columns, so it suits text without tabs or wide
    // characters. QVERIFY2 returns from this helper alone: a failure is recorded, but the calling
    // test goes on to its next line.
    void CheckRowsFit(int width) const
    {
        for (const QString &row : Rows())
            QVERIFY2(row.size() < width, qPrintable(row));
    }
};

// Counts the long-line wrap switches; a runaway switch stops after a few.
struct TSwitchCounter : TQxMemoCore
{
    using TQxMemoCore::TQxMemoCore;
    // Tests set this back to 0 to count the switches of a later change by themselves, which also
    // gives them the full allowance below again.
    int Switches = 0;
    void LongLineWrapChanged(bool on) override
    {
        // The first seven switches reach the base class. From the eighth on they are counted but
        // not carried out, so a switch that triggers itself ends in a failed comparison rather
        // than in endless recursion.
        if (++Switches < 8)
            TQxMemoCore::LongLineWrapChanged(on);
    }
};

// Each word with its blank takes 6 characters, the blank after the last one included, so Words(12)
// has 72 characters and 71 once trimmed. The row lengths expected by the tests below follow from
// this.
QString Words(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QStringLiteral("word%1 ").arg(i % 10);
    return s;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here and pairs a test with its
// table by name alone: name() is run once for each row that name_data() adds. A data slot may
// therefore stand apart from its test, as the one for the wide characters does.
class tst_QxMemoWrap : public QObject
{
    Q_OBJECT

private slots:
    void wrapsAfterBreakCharacters();
    void savesAndSelectsUnwrappedText();
    void backspaceEmptyingRowKeepsLineBreak();
    void narrowWindowDropsEmptiedRows();
    void typingMovesLastWordDown();
    void deletingPullsTextBack();
    void enterMakesHardBreakInsideRow();
    void switchingKeepsModifiedAndClearsUndo();
    void bookmarksStayOnTheirText();
    void longLineWrapsByItself();
    void longLineSwitchesOncePerChange_data();
    void longLineSwitchesOncePerChange();
    void narrowWindows_data();
    void narrowWindows();
    void resizeReflowsAndKeepsCaret();
    void wordWithoutBreaksIsCut();
    void wideCharactersTakeTwoColumns_data();
    void shiftMovesExtendAcrossSwitches_data();
    void shiftMovesExtendAcrossSwitches();
    void wideCharactersTakeTwoColumns();
    void undoWhileWrappedUsesOffsets();
    void filePlacesAreTheLogicalLines_data();
    void filePlacesAreTheLogicalLines();
    void recordsReplayAfterTheRowsChange_data();
    void recordsReplayAfterTheRowsChange();
    void pasteManyLinesWhileWrapped();
    void overwriteUndoReflowsRows();
    void reflowMatchesWrapOfEachLine_data();
    void reflowMatchesWrapOfEachLine();
    void slicesKeepTextAndRows_data();
    void slicesKeepTextAndRows();
    void bigDocumentWrapsThroughEventLoop_data();
    void bigDocumentWrapsThroughEventLoop();
};

void tst_QxMemoWrap::wrapsAfterBreakCharacters()
{
    // The line has 14 * 6 = 84 characters. At most 38 fit in a row and six words take 36, so the
    // rows hold 36, 36 and 12 characters.
    const QString line = QString(Words(14)).left(100);
    TFixture f({line}, 39);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    QVERIFY(f.RowMap().Count() > 2);
    const QStringList rows = f.Rows();
    for (int i = 0; i < rows.size(); ++i) {
        QVERIFY(rows.at(i).size() < 39);
        // The last row is left out because it ends where the line ends, not at a chosen break.
        if (i + 1 < rows.size())
            QVERIFY2(rows.at(i).endsWith(QLatin1Char(' ')), qPrintable(rows.at(i)));
        QCOMPARE(f.RowMap().Continues(i), i > 0);
    }
    QCOMPARE(f.Logical(), QStringList{line});
}

// Backspace at the start of a continuation row it has emptied takes the
// character before the soft break, never the line break after it.
// Narrower than 16 columns the rows stay as they are, and a row may be
// emptied: Backspace at its start takes the character before the soft
// break, never the line break after the row.
void tst_QxMemoWrap::backspaceEmptyingRowKeepsLineBreak()
{
    // The first 19 characters, up to and including the bracket, just fit a width of 20, and the
    // break falls behind the bracket. That leaves "tu" as a short continuation row which two
    // Backspaces can empty.
    const QStringList start{"abcdefghijklmnopqr)tu", "next"};
    TFixture f(start, 20);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    QCOMPARE(f.Rows(), (QStringList{"abcdefghijklmnopqr)", "tu", "next"}));
    // Ten columns give a wrap width of 8, which is below the 16 needed for a reflow. At a normal
    // width the rows would be joined again as soon as the text fitted, and no row could become
    // empty.
    f.view.SetTextSize(10, 25);
    // The caret stands behind "tu". The first two Backspaces take "u" and "t", and the third has
    // to reach over the soft break and take the bracket. Had it taken the line break instead,
    // "next" would be joined to this line.
    f.memo.EditView().SetCaretPos({1, 2});
    for (int i = 0; i < 3; ++i)
        TQxEditOps::Backspace(f.memo);
    QCOMPARE(f.Logical(), (QStringList{"abcdefghijklmnopqr", "next"}));
    // Undoing until nothing is left keeps the test independent of how many records the three
    // Backspaces were gathered into.
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    QCOMPARE(f.Logical(), start);
}

// A window too narrow to wrap in keeps the rows a wider one made, but not
// a row an edit emptied: Backspace behind it takes the character before.
void tst_QxMemoWrap::narrowWindowDropsEmptiedRows()
{
    // Cut for a width of 20: 19 characters up to the first bracket, 19 more up to the second, and
    // "k" alone in a third row.
    const QStringList start{"abcdefghijklmnopqr)stuvwxyzabcdefghij)k", "next"};
    TFixture f(start, 20);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    QCOMPARE(f.Rows(), (QStringList{"abcdefghijklmnopqr)", "stuvwxyzabcdefghij)", "k", "next"}));
    f.view.SetTextSize(10, 25);
    // The caret is at the end of the middle row, so 19 Backspaces take exactly that row's text.
    // The emptied row must vanish while the rows around it stay unjoined, although they belong to
    // one line.
    f.memo.EditView().SetCaretPos({1, 19});
    for (int i = 0; i < 19; ++i)
        TQxEditOps::Backspace(f.memo);
    QCOMPARE(f.Rows(), (QStringList{"abcdefghijklmnopqr)", "k", "next"}));
    // With the middle row gone, "k" is row 1. The first Backspace empties it and the second takes
    // the bracket at the end of row 0.
    f.memo.EditView().SetCaretPos({1, 1});
    TQxEditOps::Backspace(f.memo);
    TQxEditOps::Backspace(f.memo);
    QCOMPARE(f.Rows(), (QStringList{"abcdefghijklmnopqr", "next"}));
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    QCOMPARE(f.Logical(), start);
}

void tst_QxMemoWrap::savesAndSelectsUnwrappedText()
{
    const QString line = Words(20).trimmed();
    TFixture f({"head", line, "tail"}, 39);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    f.memo.EditView().SelectAll();
    // Only the document's own line breaks appear as CR LF; the soft breaks inside the long line
    // add nothing. A selection of everything also ends without a line break, unlike the saved text
    // below, which closes the last line too.
    QCOMPARE(f.memo.EditView().GetSelText(), QStringLiteral("head\r\n") + line + QStringLiteral("\r\ntail"));

    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    f.memo.SaveToStream(saved);
    QCOMPARE(QString::fromLatin1(saved.data()),
             QStringLiteral("head\r\n") + line + QStringLiteral("\r\ntail\r\n"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    f.memo.SaveToFile(file);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Both ways of saving must give the same bytes. The file is opened without text mode, so that
    // the platform does not translate its line ends before the comparison.
    QCOMPARE(in.readAll(), saved.data());

    // The rows are still wrapped; the text is the document's lines.
    QCOMPARE(f.memo.GetAllText(), QStringLiteral("head\r\n") + line + QStringLiteral("\r\ntail\r\n"));
    // There are three lines in the document, so more than three rows shows that saving did not
    // unwrap the view. The long line alone takes four: 119 characters in rows of 36, 36, 36 and
    // 11.
    QVERIFY(f.RowMap().Count() > 3);
}

void tst_QxMemoWrap::typingMovesLastWordDown()
{
    // The line has 37 characters and 38 still fit. The first typed "h" fills the row, and the
    // second makes 39 and pushes the whole last word down, not just the new character.
    TFixture f({"aaaa bbbb cccc dddd eeee ffff gggg hh"}, 39);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    QCOMPARE(f.RowMap().Count(), 1);
    f.memo.EditView().SetCaretPos({0, 37});
    for (QChar c : QStringLiteral("hh"))
        TQxEditOps::InsertChar(f.memo, c);
    QCOMPARE(f.Rows(), (QStringList{"aaaa bbbb cccc dddd eeee ffff gggg ", "hhhh"}));
    // The caret has to follow the character it was typing behind: offset 39 of the line is now
    // column 4 of row 1, since row 0 keeps 35 characters.
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 1);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 4);
    f.CheckRowsFit(39);
}

void tst_QxMemoWrap::deletingPullsTextBack()
{
    // At 39 characters the line is one too long for a single row. Deleting "aaaa " leaves 34, so
    // the last word must come back up and the second row must go.
    TFixture f({"aaaa bbbb cccc dddd eeee ffff gggg hhhh"}, 39);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    QCOMPARE(f.RowMap().Count(), 2);
    f.memo.EditView().SetCaretPos({0, 0});
    for (int i = 0; i < 5; ++i)
        TQxEditOps::DeleteChar(f.memo, {0, -1});
    QCOMPARE(f.Rows(), QStringList{"bbbb cccc dddd eeee ffff gggg hhhh"});
    // The five deletions are gathered into one record, which is why a single Undo is enough to
    // bring back the whole word.
    QCOMPARE(f.memo.UndoList().Count(), 1);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Logical(), QStringList{"aaaa bbbb cccc dddd eeee ffff gggg hhhh"});
}

void tst_QxMemoWrap::enterMakesHardBreakInsideRow()
{
    const QString line = Words(12).trimmed();
    // The line's 71 characters stand in rows of 24, 24 and 23. Row 1, column 3 is therefore
    // character 27 of the line, in the middle of "word4".
    TFixture f({line}, 30);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    f.memo.EditView().SetCaretPos({1, 3});
    // Set before the break is made, so that the break adds no indent. The comparison of the joined
    // halves and the caret column 0 below both depend on that.
    f.memo.EditOptions().AutoIndent = false;
    TQxEditOps::InsertLineBreak(f.memo);
    const QStringList logical = f.Logical();
    QCOMPARE(logical.size(), 2);
    // Joined without a separator the two lines must give the old one, which shows that the break
    // neither took nor added a character.
    QCOMPARE(logical.join(QString()), line);
    // The caret's row must start a line of its own. A break that showed only in the rows would
    // leave it marked as a continuation.
    QVERIFY(!f.RowMap().Continues(f.memo.EditView().Selection().CaretLine));
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 0);
    f.CheckRowsFit(30);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Logical(), QStringList{line});
}

void tst_QxMemoWrap::switchingKeepsModifiedAndClearsUndo()
{
    TFixture f({Words(20)}, 40);
    // Two rounds switch the wrap on and then off again. The modified flag is false in the first
    // round and true in the second, so the switch can neither set nor clear it unnoticed.
    for (const bool modified : {false, true}) {
        TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
        // Set after the edit, because the flag has to hold a known value just before the switch,
        // whatever the insertion did to it. The inserted character also gives the undo list
        // something to lose.
        f.memo.SetModified(modified);
        QVERIFY(f.memo.UndoList().CanUndo());
        f.memo.EditView().WrapRows().SetWordWrap(!f.memo.EditView().WrapState().WordWrap);
        QCOMPARE(f.memo.GetModified(), modified);
        QVERIFY(!f.memo.UndoList().CanUndo());
    }
    QVERIFY(!f.memo.EditView().WrapState().WordWrap);
    QCOMPARE(f.RowMap().Count(), 1);
}

void tst_QxMemoWrap::bookmarksStayOnTheirText()
{
    TFixture f({Words(20), "second", Words(12)}, 40);
    // The arguments are the bookmark's number and its row. Nothing is wrapped yet, so row and line
    // numbers are still the same here.
    f.memo.BookmarkList().Set(1, 1);
    f.memo.BookmarkList().Set(2, 2);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    // The first line now takes four rows of 36, 36, 36 and 12 characters, so "second" has moved
    // from row 1 to row 4. A bookmark that kept its old number would point into the first line.
    QCOMPARE(f.RowMap().Text(f.memo.BookmarkList().Get(1)), QStringLiteral("second"));
    QVERIFY(f.RowMap().Text(f.memo.BookmarkList().Get(2)).startsWith(QLatin1String("word0")));
    QVERIFY(!f.RowMap().Continues(f.memo.BookmarkList().Get(2)));
    // Set on a continuation row: kept on the first row of its line.
    f.memo.BookmarkList().Set(3, 1);
    QCOMPARE(f.memo.BookmarkList().Get(3), 0);
    f.memo.EditView().WrapRows().SetWordWrap(false);
    QCOMPARE(f.memo.BookmarkList().Get(1), 1);
    QCOMPARE(f.memo.BookmarkList().Get(2), 2);
    QCOMPARE(f.memo.BookmarkList().Get(3), 0);
}

void tst_QxMemoWrap::longLineWrapsByItself()
{
    TFixture f({"top", QString(3000, QLatin1Char('x')), "end"}, 80);
    // Word wrap was not asked for: loading a line of more than 2048 columns turns on a wrap of its
    // own, with rows of fewer than 512 characters whatever the width of the view.
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    QVERIFY(f.RowMap().Count() > 3);
    f.CheckRowsFit(512);
    QCOMPARE(f.Logical().at(1).size(), 3000);
    // Removing the long line unwraps the text.
    f.memo.EditView().SetCaretPos({1, 0});
    TQxEditOps::DeleteCurrentLine(f.memo);
    QVERIFY(!f.memo.EditView().WrapState().LongLineWrap);
    QCOMPARE(f.Rows(), (QStringList{"top", "end"}));
    // Text loaded while the wrap is on has its long lines wrapped afresh.
    f.memo.SetLines({QString(3000, QLatin1Char('x'))});
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    const QStringList again{"top", QString(2500, QLatin1Char('y')), "end"};
    f.memo.SetLines(again);
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    QCOMPARE(f.Logical(), again);
    QVERIFY(f.RowMap().Count() > 3);
    f.CheckRowsFit(512);
    // Loading text whose lines are all short must also turn this wrap off, as deleting the long
    // line did above.
    f.memo.SetLines({"short"});
    QVERIFY(!f.memo.EditView().WrapState().LongLineWrap);
    QCOMPARE(f.Rows(), QStringList{"short"});
}

// The head changes how many characters stand before the tab but not the test: the lines are padded
// to exactly 2048 columns in the test itself.
void tst_QxMemoWrap::longLineSwitchesOncePerChange_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<int>("before");
    // Lines of 2048 columns: one more character at the end takes them over
    // the limit. Their tab stands in a continuation row, which starts off a
    // tab stop, so the rows' own widths add up to less than the line's.
    QTest::newRow("tab in the third row") << QString() << 1024;
    // Take rows of 511 columns. The tab at column 1024 of the line stands in column 2 of the third
    // row, where it would reach column 4 and seem two columns wide. In the line it runs from 1024
    // to 1028 and is four wide, so adding up the rows would give two columns too few.
    QTest::newRow("tab behind a wide character") << QStringLiteral("\u4E2D") << 1022;
    QTest::newRow("tab behind an emoji and a wide character")
        << QStringLiteral("\U0001F600\u4E2D") << 1020;
}

void tst_QxMemoWrap::longLineSwitchesOncePerChange()
{
    QFETCH(QString, head);
    QFETCH(int, before);
    QString line = head + QString(before, QLatin1Char('x')) + QLatin1Char('\t');
    // Measures a whole line as if it were never wrapped. A tab goes to the next multiple of 4, so
    // from column 1024 it leads to 1028 and from 1025 to 1028 as well. The 4 has to match the
    // SetTabSize call below.
    auto columns = [](const QString &text) {
        int col = 0;
        for (QChar c : text)
            col = c == QLatin1Char('\t') ? (col / 4 + 1) * 4 : col + CellsOf(c);
        return col;
    };
    // Each "x" adds one column, so the loop stops at 2048 and cannot step over it.
    while (columns(line) < 2048)
        line += QLatin1Char('x');
    QCOMPARE(columns(line), 2048);
    const QString longer = line + QLatin1Char('y');

    TQxHeadlessView view(8, 16, 82, 25);
    TSwitchCounter memo(&view);
    // The tab size is set before the text, so that the line is measured with it when it is loaded.
    memo.SetTabSize(4);
    memo.SetLines({line});
    // A line of exactly 2048 columns is still allowed; the wrap needs 2049 to come on.
    QCOMPARE(memo.Switches, 0);
    QVERIFY(!memo.EditView().WrapState().LongLineWrap);
    // Typing one character switches once; so do its undo and redo.
    memo.EditView().SetCaretPos({0, int(line.size())});
    TQxEditOps::InsertChar(memo, QLatin1Char('y'));
    QCOMPARE(memo.Switches, 1);
    QVERIFY(memo.EditView().WrapState().LongLineWrap);
    QVERIFY(memo.EditView().Rows().Count() > 1);
    // All rows belong to one line, so joining them with nothing between gives its text back.
    QCOMPARE(RowTexts(memo).join(QString()), longer);
    // Its undo brings the line back to the limit exactly, which changes
    // nothing; one character less then switches once, and its undo, back
    // at the limit, changes nothing again.
    memo.UndoList().Undo();
    // At the limit the wrap stays as it is. It comes on above 2048 columns and goes off below
    // 2048, so an edit that moves to and from the limit itself does not switch back and forth.
    QCOMPARE(memo.Switches, 1);
    QVERIFY(memo.EditView().WrapState().LongLineWrap);
    QCOMPARE(RowTexts(memo).join(QString()), line);
    // The wrap is still on after the Undo, so the end of the line is not in row 0. RowPos turns
    // the place in the line into the row and column that the caret needs.
    memo.EditView().SetCaretPos(memo.EditView().Rows().RowPos({0, int(line.size())}));
    TQxEditOps::Backspace(memo);
    QCOMPARE(memo.Switches, 2);
    QVERIFY(!memo.EditView().WrapState().LongLineWrap);
    QCOMPARE(RowTexts(memo), QStringList{line.chopped(1)});
    memo.UndoList().Undo();
    QCOMPARE(memo.Switches, 2);
    QVERIFY(!memo.EditView().WrapState().LongLineWrap);
    QCOMPARE(RowTexts(memo), QStringList{line});
    memo.UndoList().Redo();
    QCOMPARE(memo.Switches, 2);
    QCOMPARE(RowTexts(memo), QStringList{line.chopped(1)});
    // Two characters more take it past the limit: one switch.
    memo.EditView().SetCaretPos({0, int(line.size()) - 1});
    // The line starts from 2047 columns with the wrap off. The first character brings it to 2048,
    // which changes nothing, and the second to 2049, which switches.
    TQxEditOps::InsertChar(memo, QLatin1Char('y'));
    TQxEditOps::InsertChar(memo, QLatin1Char('y'));
    QCOMPARE(memo.Switches, 3);
    QVERIFY(memo.EditView().WrapState().LongLineWrap);
    // Loading the long line itself.
    memo.SetLines({QStringLiteral("short")});
    // Loading the short text may itself have switched the wrap off, so the count starts again here
    // and covers the next load alone.
    memo.Switches = 0;
    memo.SetLines({longer});
    QCOMPARE(memo.Switches, 1);
    QVERIFY(memo.EditView().WrapState().LongLineWrap);
    QCOMPARE(RowTexts(memo).join(QString()), longer);
    // An edit that keeps the line over the limit switches nothing.
    memo.Switches = 0;
    memo.EditView().SetCaretPos({0, 3});
    TQxEditOps::InsertChar(memo, QLatin1Char('z'));
    QCOMPARE(memo.Switches, 0);
    QVERIFY(memo.EditView().WrapState().LongLineWrap);
}

void tst_QxMemoWrap::narrowWindows_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("wraps");
    // These are the columns the view shows, not the wrap width the fixture takes: the test passes
    // one more to the view. 16 is the narrowest view that reflows.
    QTest::newRow("16 columns wrap at 16") << 16 << true;
    QTest::newRow("15 columns do not reflow") << 15 << false;
}

void tst_QxMemoWrap::narrowWindows()
{
    QFETCH(int, columns);
    QFETCH(bool, wraps);
    TQxHeadlessView view(8, 16, columns + 1, 25);
    TQxMemoCore memo(&view);
    auto &wrapRows = memo.EditView().WrapRows();
    memo.SetLines({Words(8)});
    wrapRows.SetWordWrap(true);
    // The text has 48 characters, too many for either view, so a single row means that no reflow
    // took place and not that the text fitted.
    QCOMPARE(memo.EditView().Rows().Count() > 1, wraps);
    if (wraps)
        for (int i = 0; i < memo.EditView().Rows().Count(); ++i)
            QVERIFY(memo.EditView().Rows().Text(i).size() < 16);
    // The long-line wrap keeps its own width, whatever the window's.
    const QString line(3000, QLatin1Char('x'));
    wrapRows.SetWordWrap(false);
    memo.SetLines({line});
    QVERIFY(memo.EditView().WrapState().LongLineWrap);
    // 3000 characters cut into rows of 511 make five full rows and one of 445, and this count is
    // the same for both window widths.
    QCOMPARE(memo.EditView().Rows().Count(), 6);
    // Word wrap on and off again must hand the line back to the long-line wrap with its own row
    // width, rather than leave it whole or in the word wrap's rows.
    wrapRows.SetWordWrap(true);
    wrapRows.SetWordWrap(false);
    QVERIFY(memo.EditView().WrapState().LongLineWrap);
    QCOMPARE(memo.EditView().Rows().Count(), 6);
    QCOMPARE(RowTexts(memo).join(QString()), line);
}

void tst_QxMemoWrap::resizeReflowsAndKeepsCaret()
{
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << Words(15);
    TFixture f(lines, 60);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    f.memo.EditView().SetCaretPos({25, 7});
    const qint64 caret = f.memo.EditView().PosToOffset(
        {f.memo.EditView().Selection().CaretLine, f.memo.EditView().Selection().CaretCol});
    const int rows = f.RowMap().Count();
    f.view.SetTextSize(32, 25);
    f.memo.EditView().WrapRows().ReflowAfterResize();
    QVERIFY(f.RowMap().Count() > rows);
    f.CheckRowsFit(30);
    QCOMPARE(f.memo.EditView().PosToOffset(
                 {f.memo.EditView().Selection().CaretLine, f.memo.EditView().Selection().CaretCol}),
             caret);
    QCOMPARE(f.Logical(), lines);
}

void tst_QxMemoWrap::wordWithoutBreaksIsCut()
{
    TFixture f({QString(70, QLatin1Char('a'))}, 30);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    // Without a blank or other break the text is cut at the last column that fits: 29 + 29 + 12 =
    // 70.
    QCOMPARE(f.Rows(), (QStringList{QString(29, 'a'), QString(29, 'a'), QString(12, 'a')}));
}

void tst_QxMemoWrap::wideCharactersTakeTwoColumns_data()
{
    QTest::addColumn<QStringList>("lines");
    const QString plain = Words(12);
    // Each repeat has 3 characters but 5 columns. Seven repeats, 35 columns, fit below a width of
    // 39. A wrap that counted characters would put twelve in a row, which is 60 columns.
    const QString wide = QStringLiteral("\u6f22\u5b57 ").repeated(14);
    QTest::newRow("wide first, plain after") << QStringList{wide, plain};
    QTest::newRow("plain first, wide after") << QStringList{plain, wide};
    QTest::newRow("mixed with tabs") << QStringList{QStringLiteral("\t\u6f22x ").repeated(9), plain};
    QTest::newRow("wide inside a plain line") << QStringList{plain.left(20) + wide + plain};
}

// Every row fits the width counted in cells (a wide character takes two),
// and each logical line has the rows it has on its own: the width does not
// depend on which rows a wrap starts from.
void tst_QxMemoWrap::wideCharactersTakeTwoColumns()
{
    QFETCH(QStringList, lines);
    TFixture f(lines, 39);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    const QStringList rows = f.Rows();
    for (int i = 0; i < rows.size(); ++i)
        QVERIFY2(f.memo.CharsToColumn({i, int(rows.at(i).size())}) < 39, qPrintable(rows.at(i)));
    QCOMPARE(f.Logical(), lines);
    for (const QString &line : lines) {
        TFixture alone({line}, 39);
        alone.memo.EditView().WrapRows().SetWordWrap(true);
        // The separator keeps the row ends visible in the joined text, so the line's own rows must
        // appear there one after another with the same breaks.
        QVERIFY2(rows.join(QLatin1Char('|')).contains(alone.Rows().join(QLatin1Char('|'))), qPrintable(line));
    }
    // A reflow of one line after an edit keeps the same rows.
    f.memo.EditView().SetCaretPos({0, 0});
    TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
    TQxEditOps::Backspace(f.memo);
    // The edit makes the first line reflow by itself, and taking it back must lead to exactly the
    // rows that the first wrap of the whole text gave.
    QCOMPARE(f.Rows(), rows);
}

void tst_QxMemoWrap::shiftMovesExtendAcrossSwitches_data()
{
    QTest::addColumn<bool>("wrapFirst");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("resize");
    QTest::newRow("wrap on, to the right") << false << 1 << false;
    QTest::newRow("wrap on, to the left") << false << -1 << false;
    QTest::newRow("wrap off, to the right") << true << 1 << false;
    QTest::newRow("wrap off, to the left") << true << -1 << false;
    QTest::newRow("narrower, to the right") << true << 1 << true;
    QTest::newRow("narrower, to the left") << true << -1 << true;
}

// A selection made with Shift moves goes on growing with the next Shift
// move after the rows changed under it (soft wrap switched, the window
// narrower), in either direction.
void tst_QxMemoWrap::shiftMovesExtendAcrossSwitches()
{
    QFETCH(bool, wrapFirst);
    QFETCH(int, direction);
    QFETCH(bool, resize);
    const QString line = Words(20);
    TFixture f({"head", line}, 39);
    if (wrapFirst)
        f.memo.EditView().WrapRows().SetWordWrap(true);
    // "head" and its CR LF take 6 characters, so this puts the caret at character 50 of the long
    // line whether or not the text is wrapped yet.
    f.memo.EditView().SetCaretPos(f.memo.EditView().OffsetToPos(6 + 50));
    f.memo.EditView().ClearSelection(false);
    // Three moves before the rows change and one after it make a selection of four characters. A
    // switch that lost the fixed end or the direction would leave just the last move, or shrink
    // the selection.
    for (int i = 0; i < 3; ++i)
        f.memo.EditView().MoveCaret(direction, 0, mfExtend);
    if (resize) {
        // The wrap width becomes 23 and the rows hold 18 characters. Going right, the selection
        // then ends at character 54 = 3 * 18, right on a soft break.
        f.view.SetTextSize(25, 25);
        f.memo.EditView().WrapRows().ReflowAfterResize();
    } else {
        f.memo.EditView().WrapRows().SetWordWrap(!wrapFirst);
    }
    f.memo.EditView().MoveCaret(direction, 0, mfExtend);
    // Starting at character 50, four moves to the right cover 50 to 53 and four to the left cover
    // 46 to 49.
    QCOMPARE(f.memo.EditView().GetSelText(), direction > 0 ? line.mid(50, 4) : line.mid(46, 4));
    // The tracked end of the selection has to be the caret again, in column and in row, since it
    // is the end that the next Shift move takes further.
    QCOMPARE(f.memo.EditView().Selection().TrackCol, f.memo.EditView().Selection().CaretCol);
    QCOMPARE(f.memo.EditView().Selection().TrackLine, f.memo.EditView().Selection().CaretLine);
}

void tst_QxMemoWrap::undoWhileWrappedUsesOffsets()
{
    const QString line = Words(10).trimmed();
    TFixture f({line, "next"}, 30);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    f.memo.EditView().SetCaretPos({0, 2});
    // The typing run crosses a row end and still makes one record.
    for (QChar c : QStringLiteral("XYZ XYZ XYZ XYZ XYZ "))
        TQxEditOps::InsertChar(f.memo, c);
    QCOMPARE(f.memo.UndoList().Count(), 1);
    f.memo.EditView().SetCaretPos({2, 0});
    TQxEditOps::Backspace(f.memo);
    TQxEditOps::Backspace(f.memo);
    // Row 2 continues the line: Backspace takes characters across the soft
    // break, never the break itself.
    QVERIFY(f.RowMap().Continues(2));
    const QStringList edited = f.Logical();
    QCOMPARE(edited.size(), 2);
    // All 20 typed characters less the two taken by Backspace. A soft break counted as a character
    // would make this length wrong.
    QCOMPARE(edited.first().size(), line.size() + 20 - 2);
    // Two Undos are enough: one record for the typing and one for both Backspaces.
    f.memo.UndoList().Undo();
    f.memo.UndoList().Undo();
    QCOMPARE(f.Logical(), (QStringList{line, "next"}));
    f.memo.UndoList().Redo();
    f.memo.UndoList().Redo();
    QCOMPARE(f.Logical(), edited);
    f.CheckRowsFit(30);
}

void tst_QxMemoWrap::filePlacesAreTheLogicalLines_data()
{
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QStringList>("lines");
    const QString pair = QStringLiteral("\U0001F600");
    // The empty lines and the line that ends the text must each keep one row of their own. The 75
    // letters are cut into rows of 29, 29 and 17.
    QTest::newRow("word wrap, empty lines and a cut word")
        << true
        << QStringList{Words(12), QString(), QString(75, QLatin1Char('a')), "short", Words(3),
                       QString()};
    // Each emoji is a surrogate pair of two QChars, so positions inside a pair and cuts beside one
    // are tried as well.
    QTest::newRow("word wrap, pairs at the row ends")
        << true << QStringList{QString(40, QLatin1Char('b')) + pair.repeated(20), "x" + pair};
    QTest::newRow("long-line wrap among short lines")
        << false
        << QStringList{"one", Words(400), "two", QString(3000, QLatin1Char('c')), "three"};
    QTest::newRow("unwrapped") << false << QStringList{"one", Words(5), QString(), "three"};
}

void tst_QxMemoWrap::filePlacesAreTheLogicalLines()
{
    QFETCH(bool, wordWrap);
    QFETCH(QStringList, lines);
    TFixture f(lines, 30);
    if (wordWrap)
        f.memo.EditView().WrapRows().SetWordWrap(true);
    QCOMPARE(f.Logical(), lines);
    const TQxRowMap &view = f.RowMap();
    // Two separate ways of turning rows into lines, checked against each other place by place. The
    // rows must not change while both are in use.
    const TQxLogicalLines logical(f.memo);
    const int rows = f.RowMap().Count();
    // Makes sure that the cases meant to be wrapped really are, since with one row for each line
    // the mapping below would hold trivially.
    QCOMPARE(rows > lines.size(), QByteArray(QTest::currentDataTag()) != "unwrapped");
    // Every place in every row and a few columns past each row's end: the
    // places the records of an edit take and give back.
    for (int row = 0; row < rows; ++row) {
        const int length = int(f.RowMap().Length(row));
        for (int col = 0; col <= length + 3; ++col) {
            const TQxPos place = view.FilePos({row, col});
            QCOMPARE(place, logical.LinePos({row, col}));
            QVERIFY(place.Line < lines.size());
            QCOMPARE(view.RowPos(place), logical.RowPos(place));
            // Inside the text, the way back ends where it began, but for a
            // column at a row's end, which opens the next row of the line.
            if (col < length || (col == length && (row + 1 == rows ||
                                                   !f.RowMap().Continues(row + 1))))
                QCOMPARE(view.RowPos(place), (TQxPos{row, col}));
        }
    }
    // Rows past the last stand for as many lines past the last line.
    QCOMPARE(view.FilePos({rows + 1, 4}), (TQxPos{int(lines.size()) + 1, 4}));
    QCOMPARE(view.RowPos({int(lines.size()) + 1, 4}), (TQxPos{rows + 1, 4}));
}

void tst_QxMemoWrap::recordsReplayAfterTheRowsChange_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("widthAfter");
    QTest::newRow("typing in a third row, then narrower") << "type" << 17;
    QTest::newRow("typing in a third row, then wider") << "type" << 55;
    QTest::newRow("a break inside a row, then narrower") << "enter" << 17;
    QTest::newRow("lines pasted into a row, then wider") << "paste" << 55;
    QTest::newRow("a selection over a soft break deleted, then narrower") << "delete" << 17;
    QTest::newRow("backspace across a soft break, then wider") << "backspace" << 55;
}

void tst_QxMemoWrap::recordsReplayAfterTheRowsChange()
{
    QFETCH(QString, edit);
    QFETCH(int, widthAfter);
    const QStringList lines{"top", Words(12).trimmed(), "end"};
    TFixture f(lines, 30);
    auto &view = f.memo.EditView();
    view.WrapRows().SetWordWrap(true);
    // Row 3 continues line 1 behind rows 1 and 2.
    QVERIFY(f.RowMap().Continues(3));
    const int rowOne = int(f.RowMap().Length(1));
    const int before = rowOne + int(f.RowMap().Length(2));
    view.SetCaretPos({3, 4});
    if (edit == QLatin1String("type")) {
        for (QChar c : QStringLiteral("XY Z"))
            TQxEditOps::InsertChar(f.memo, c);
    } else if (edit == QLatin1String("enter")) {
        TQxEditOps::InsertLineBreak(f.memo);
    } else if (edit == QLatin1String("paste")) {
        TQxEditOps::SetSelText(f.memo, QStringLiteral("p1\r\np2\r\n"));
    } else if (edit == QLatin1String("delete")) {
        auto &sel = view.Selection();
        sel.SelStartLine = 2;
        sel.SelStartCol = 3;
        sel.SelEndLine = 3;
        sel.SelEndCol = 4;
        TQxEditOps::DeleteSelection(f.memo, true, true, false);
    } else {
        // With the caret at the start of a continuation row, both Backspaces take characters that
        // stand in the row above.
        view.SetCaretPos({3, 0});
        TQxEditOps::Backspace(f.memo);
        TQxEditOps::Backspace(f.memo);
    }
    // Each of the edits has to be one record, the runs of typed characters and of Backspaces
    // included, as the single Undo below relies on it.
    QCOMPARE(f.memo.UndoList().Count(), 1);
    const QStringList edited = f.Logical();
    QVERIFY(edited != lines);
    // The record holds places in the document's lines, not rows.
    const TUndo *record = UndoRecord(f.memo.UndoList(), 0);
    if (edit == QLatin1String("type"))
        QCOMPARE(record->Start, (TQxPos{1, before + 4}));
    else if (edit == QLatin1String("backspace"))
        QCOMPARE(record->Start, (TQxPos{1, before}));
    else if (edit == QLatin1String("delete"))
        QCOMPARE(QString::number(static_cast<const TSelUndo *>(record)->SelStart.Line) + ":" +
                     QString::number(static_cast<const TSelUndo *>(record)->SelStart.Col),
                 QString::number(1) + ":" + QString::number(rowOne + 3));
    else
        QCOMPARE(record->Start.Line, 1);

    // The rows reflow at another width; undo and redo find their text.
    f.view.SetTextSize(widthAfter + 2, 25);
    // At 17 the untouched line takes rows of 12 characters and at 55 rows of 54 and 17, so the row
    // numbers from the time of the edit no longer lead to the same text.
    view.WrapRows().ReflowAfterResize();
    f.CheckRowsFit(widthAfter);
    QCOMPARE(f.Logical(), edited);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Logical(), lines);
    f.CheckRowsFit(widthAfter);
    f.memo.UndoList().Redo();
    QCOMPARE(f.Logical(), edited);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Logical(), lines);
}

void tst_QxMemoWrap::pasteManyLinesWhileWrapped()
{
    // The first line has 60 characters and takes rows 0 to 2 at a width of 30, which is why the
    // bookmark below is set on row 3.
    QStringList lines{"first " + Words(9), "bookmarked", "last " + Words(7)};
    TFixture f(lines, 30);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    f.memo.BookmarkList().Set(4, 3);
    const int bookmarkedRow = f.memo.BookmarkList().Get(4);
    QCOMPARE(f.RowMap().Text(bookmarkedRow), QStringLiteral("bookmarked"));
    QStringList pasted;
    for (int i = 0; i < 20; ++i)
        pasted << QStringLiteral("%1 ").arg(i) + Words(i % 9);
    // Row 1 continues the first line: the paste lands inside it.
    QVERIFY(f.RowMap().Continues(1));
    f.memo.EditView().SetCaretPos({1, 4});
    const int at = int(f.memo.EditView().PosToOffset({1, 4}));
    TQxEditOps::SetSelText(f.memo, pasted.join(QStringLiteral("\r\n")));
    QStringList expected = lines;
    expected[0].insert(at, pasted.join(QStringLiteral("\r\n")));
    // Joining and splitting again turns the breaks inside the changed first line into list
    // entries. Twenty pasted lines have 19 breaks between them, so 3 lines become 22.
    expected = expected.join(QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
    QCOMPARE(f.Logical(), expected);
    f.CheckRowsFit(30);
    QCOMPARE(f.RowMap().Text(f.memo.BookmarkList().Get(4)), QStringLiteral("bookmarked"));
    f.memo.UndoList().Undo();
    QCOMPARE(f.Logical(), lines);
    // Undo has to bring the bookmark back to its old row as well as restore the text.
    QCOMPARE(f.memo.BookmarkList().Get(4), bookmarkedRow);
    f.memo.UndoList().Redo();
    QCOMPARE(f.Logical(), expected);
}

namespace {

// The rows one logical line wraps to on its own at width.
QStringList RowsAlone(const QString &line, int width)
{
    static QHash<QPair<QString, int>, QStringList> known;
    const auto key = qMakePair(line, width);
    if (!known.contains(key)) {
        TFixture alone({line}, width);
        alone.memo.EditView().WrapRows().SetWordWrap(true);
        known.insert(key, alone.Rows());
    }
    return known.value(key);
}

// Random lines: mostly short, some longer than any width used, some with tabs.
QStringList RandomLines(quint32 seed, int count, int longPercent)
{
    QRandomGenerator rng(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        // A long line has 10 to 39 words and a short one 0 to 4. A word with its separator is at
        // most 11 characters, so even the longest line, 429 characters, stays far from the
        // 2048-column limit and the long-line wrap does not mix in.
        const int words = int(rng.bounded(100)) < longPercent ? 10 + int(rng.bounded(30)) : int(rng.bounded(5));
        for (int w = 0; w < words; ++w) {
            line += QString(1 + int(rng.bounded(9)), QChar(u'a' + rng.bounded(26)));
            line += rng.bounded(8) == 0 ? QStringLiteral("\t") : rng.bounded(6) == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
        }
        // (Trailing blanks are the store's to keep or drop; not tried here.)
        while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\t')))
            line.chop(1);
        lines << line;
    }
    return lines;
}

} // namespace

void tst_QxMemoWrap::reflowMatchesWrapOfEachLine_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("longPercent");
    // Few long lines: only their rows are rebuilt; many: all rows are.
    QTest::newRow("few long, seed 1") << 1u << 400 << 3;
    QTest::newRow("few long, seed 2") << 2u << 400 << 10;
    QTest::newRow("many long, seed 3") << 3u << 400 << 90;
    QTest::newRow("thousands long, seed 4") << 4u << 3000 << 80;
}

void tst_QxMemoWrap::reflowMatchesWrapOfEachLine()
{
    QFETCH(quint32, seed);
    QFETCH(int, lines);
    QFETCH(int, longPercent);
    const QStringList text = RandomLines(seed, lines, longPercent);
    TFixture f(text, 70);
    QRandomGenerator rng(seed * 7 + 1);
    QList<int> marked;
    // Draws until five different lines are found. Bookmark number b goes with marked.at(b),
    // because the number is taken from the list's size just before the line is added.
    while (marked.size() < 5) {
        const int line = int(rng.bounded(quint32(lines)));
        if (marked.contains(line))
            continue;  // one bookmark a line
        f.memo.BookmarkList().Set(int(marked.size()), line);
        marked << line;
    }
    const int caretLine = int(rng.bounded(quint32(lines)));
    f.memo.EditView().SetCaretPos({caretLine, int(text.at(caretLine).size() / 2)});
    const qint64 caret = f.memo.EditView().PosToOffset(
        {f.memo.EditView().Selection().CaretLine, f.memo.EditView().Selection().CaretCol});
    bool on = false;
    // The widths go down, up and down again, so that rows are both split further and joined. 40 is
    // reached once from 70 and once from 90 and has to give the same rows.
    for (int width : {70, 40, 25, 90, 40}) {
        f.view.SetTextSize(width + 2, 25);
        if (!on) {
            f.memo.EditView().WrapRows().SetWordWrap(true);
            on = true;
        } else {
            f.memo.EditView().WrapRows().ReflowAfterResize();
        }
        QCOMPARE(f.Logical(), text);
        // Every logical line has exactly the rows it has wrapped alone.
        const QStringList rows = f.Rows();
        int row = 0;
        for (const QString &line : text) {
            const QStringList expected = RowsAlone(line, width);
            QCOMPARE(rows.mid(row, expected.size()), expected);
            row += int(expected.size());
        }
        // The slices compared above must use up all the rows; otherwise extra rows at the end
        // would go unnoticed.
        QCOMPARE(row, f.RowMap().Count());
        QCOMPARE(f.memo.EditView().PosToOffset({f.memo.EditView().Selection().CaretLine,
                                                f.memo.EditView().Selection().CaretCol}),
                 caret);
        for (int b = 0; b < 5; ++b) {
            const int at = f.memo.BookmarkList().Get(b);
            QVERIFY(!f.RowMap().Continues(at));
            qint64 offset = 0;
            for (int i = 0; i < marked.at(b); ++i)
                offset += text.at(i).size() + 2;
            // The offset of a line is the length of the lines before it plus 2 for each CR LF.
            // Behind lines of 4 and 7 characters the third starts at 4 + 2 + 7 + 2 = 15.
            QCOMPARE(f.memo.EditView().PosToOffset({at, 0}), offset);
        }
    }
    f.memo.EditView().WrapRows().SetWordWrap(false);
    QCOMPARE(f.Rows(), text);
}

namespace {

// The rows a fresh wrap of `logical` gives at width: each line's own rows.
QStringList FreshRows(const QStringList &logical, int width)
{
    QStringList rows;
    for (const QString &line : logical)
        rows += RowsAlone(line, width);
    return rows;
}

// Where a random edit may start or end: never between CR and LF.
qint64 EditPoint(const QString &text, qint64 at)
{
    // In "ab", CR, LF, "cd" the place 3 lies between CR and LF and becomes 2. The bounds are
    // tested first, so the start and the end of the text come back unchanged and neither at()
    // reads outside it.
    if (at > 0 && at < text.size() && text.at(at - 1) == QLatin1Char('\r') && text.at(at) == QLatin1Char('\n'))
        --at;
    return at;
}

} // namespace

// Undo and redo of characters typed over others reflow the rows as the
// typing did: a break character put back (or taken away) moves the split.
void tst_QxMemoWrap::overwriteUndoReflowsRows()
{
    TFixture f({"alpha beta gamma zeta,delta epsilon"}, 24);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    const QStringList start = f.Rows();
    // The six characters go over " zeta,", so the blank in column 16 and the comma in column 21
    // are both lost. The first row can then reach only as far as "alpha beta ", as
    // "gammaXYZXYZdelta " no longer fits behind it.
    f.memo.EditView().SetCaretPos({0, 16});
    for (QChar c : QStringLiteral("XYZXYZ"))
        TQxEditOps::OverwriteChar(f.memo, c);
    const QStringList typed = f.Rows();
    QCOMPARE(typed, FreshRows(f.Logical(), 24));
    QVERIFY(typed != start);
    // Undone records stay in the list and are counted by UndoneCount, so the loop ends when that
    // number reaches Count. The redo loop below runs until it is 0 again.
    while (f.memo.UndoList().UndoneCount() < f.memo.UndoList().Count())
        f.memo.UndoList().Undo();
    QCOMPARE(f.Logical(), QStringList{"alpha beta gamma zeta,delta epsilon"});
    QCOMPARE(f.Rows(), start);
    while (f.memo.UndoList().UndoneCount() > 0)
        f.memo.UndoList().Redo();
    QCOMPARE(f.Rows(), typed);
}

void tst_QxMemoWrap::slicesKeepTextAndRows_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("longPercent");
    QTest::addColumn<int>("stepRows");
    // Few lines change: the rows are reflowed in place; many: built aside
    // and put in at once.
    QTest::newRow("few long, seed 11") << 11u << 5 << 7;
    QTest::newRow("many long, seed 12") << 12u << 80 << 5;
    QTest::newRow("many long, long steps, seed 13") << 13u << 60 << 40;
    QTest::newRow("mixed, seed 14") << 14u << 30 << 3;
}

void tst_QxMemoWrap::slicesKeepTextAndRows()
{
    QFETCH(quint32, seed);
    QFETCH(int, longPercent);
    QFETCH(int, stepRows);
    const QStringList text = RandomLines(seed, 300, longPercent);
    int width = 50;
    TFixture f(text, width);
    // With a limit of 0 rows no document is small enough to be wrapped at once, so even these 300
    // lines go through the slices.
    f.memo.EditView().WrapRows().SetWrapAtOnceRows(0);
    f.memo.EditView().WrapRows().SetWrapStepRows(stepRows);
    // Set high enough for all the steps below, so that no record is dropped and the last loops can
    // undo back to undoBase.
    f.memo.UndoList().SetLimit(100000);
    // A plain string goes through the same edits as the memo and is the reference for its text.
    // Wrapping, resizing and scrolling must leave it equal without any change to the model.
    QString model = text.join(QStringLiteral("\r\n"));
    QString undoBase = model;
    auto logical = [&f] { return f.Logical().join(QStringLiteral("\r\n")); };
    f.memo.EditView().WrapRows().SetWordWrap(true);
    QVERIFY(f.memo.EditView().WrapRows().WrapPending());
    QRandomGenerator rng(seed);
    for (int step = 0; step < 500; ++step) {
        // Of 100 draws, 30 run a slice, 25 insert, 13 delete, 10 resize, 3 switch the wrap, 7 undo
        // and redo, and 12 scroll.
        const int op = int(rng.bounded(100));
        const QString what = QStringLiteral("step %1 op %2").arg(step).arg(op);
        if (op < 30) {
            // One step of the slices: caret, top row and bookmark stay on their text.
            f.memo.BookmarkList().Set(0, int(rng.bounded(quint32(f.RowMap().Count()))));
            // The places are kept as offsets, since the slice changes the row numbers. The caret's
            // offset is read before a selection may be set below, so its check also demands that
            // setting the selection leaves the caret alone.
            const qint64 caret = f.memo.EditView().PosToOffset(
                {f.memo.EditView().Selection().CaretLine, f.memo.EditView().Selection().CaretCol});
            const qint64 top =
                f.memo.EditView().PosToOffset({f.memo.EditView().Metrics().TopLine, 0});
            const qint64 mark = f.memo.EditView().PosToOffset({f.memo.BookmarkList().Get(0), 0});
            qint64 selStart = 0, selLength = 0;
            if (rng.bounded(2) == 0) {
                // bounded() leaves out its upper end, so one is added to let the end of the text
                // be drawn too.
                selStart = EditPoint(model, qint64(rng.bounded(quint32(model.size() + 1))));
                selLength = EditPoint(model, std::min<qint64>(model.size(), selStart + rng.bounded(300))) - selStart;
                f.memo.EditView().SetSelStart(selStart);
                f.memo.EditView().SetSelLength(selLength);
            }
            const QString selected = f.memo.EditView().GetSelText();
            f.memo.EditView().WrapRows().RunWrapSlice(-1);
            QVERIFY2(f.memo.EditView().GetSelText() == selected, qPrintable(what));
            QVERIFY2(f.memo.EditView().PosToOffset({f.memo.EditView().Selection().CaretLine,
                                                    f.memo.EditView().Selection().CaretCol}) ==
                         caret,
                     qPrintable(what));
            if (selLength > 0) {
                QVERIFY2(f.memo.EditView().GetSelStart() == selStart, qPrintable(what));
                QVERIFY2(f.memo.EditView().GetSelLength() == selLength, qPrintable(what));
            }
            const int t = f.memo.EditView().Metrics().TopLine;
            // The new top row must still hold the character that began the old one. Row 0 and the
            // last 30 rows are not checked.
            if (t + 30 < f.RowMap().Count() && t > 0)
                QVERIFY2(f.memo.EditView().PosToOffset({t, 0}) <= top && top < f.memo.EditView().PosToOffset({t + 1, 0}), qPrintable(what));
            const int b = f.memo.BookmarkList().Get(0);
            QVERIFY2(f.memo.EditView().PosToOffset({b, 0}) <= mark && mark <= f.memo.EditView().PosToOffset({b + 1, 0}), qPrintable(what));
        } else if (op < 55) {
            // Typing or pasting at a random place; breaks only after text.
            const qint64 at = EditPoint(model, qint64(rng.bounded(quint32(model.size() + 1))));
            QString piece = QStringLiteral("ins%1").arg(step);
            // A break put in behind a blank or tab would leave a line with a trailing blank, which
            // RandomLines avoids as well because the store may keep or drop it.
            const bool afterBlank = at > 0 && (model.at(at - 1) == QLatin1Char(' ') || model.at(at - 1) == QLatin1Char('\t'));
            if (rng.bounded(4) == 0 && !afterBlank)
                piece += QStringLiteral("\r\nnew%1").arg(step);
            else if (rng.bounded(3) == 0)
                piece = QString(40 + int(rng.bounded(60)), QLatin1Char('w'));
            f.memo.EditView().SetCaretPos(f.memo.EditView().OffsetToPos(at));
            QVERIFY2(f.memo.EditView().PosToOffset({f.memo.EditView().Selection().CaretLine,
                                                    f.memo.EditView().Selection().CaretCol}) == at,
                     qPrintable(what));
            TQxEditOps::SetSelText(f.memo, piece);
            model.insert(at, piece);
        } else if (op < 68) {
            const qint64 a = EditPoint(model, qint64(rng.bounded(quint32(model.size() + 1))));
            const qint64 b = EditPoint(model, std::min<qint64>(model.size(), a + 1 + rng.bounded(60)));
            // Nothing is left to delete when a is the end of the text, or when b fell between CR
            // and LF and was moved back onto a. The jump also skips the checks at the end of this
            // step.
            if (b <= a)
                continue;
            f.memo.EditView().SetSelStart(a);
            f.memo.EditView().SetSelLength(b - a);
            TQxEditOps::DeleteSelection(f.memo, true, true, false);
            model.remove(a, b - a);
        } else if (op < 78) {
            static const int widths[] = {30, 45, 50, 64, 90};
            // The width is kept even while the wrap is off, because FreshRows needs the last one
            // set as soon as the wrap is on again.
            width = widths[rng.bounded(5)];
            f.view.SetTextSize(width + 2, 25);
            f.memo.EditView().WrapRows().ReflowAfterResize();
        } else if (op < 81) {
            // The switch starts a new undo history.
            f.memo.EditView().WrapRows().SetWordWrap(!f.memo.EditView().WrapState().WordWrap);
            // The loop that undoes everything at the end can go back only as far as the last
            // switch, so that text becomes its target.
            undoBase = model;
        } else if (op < 88) {
            if (f.memo.UndoList().CanUndo()) {
                // Both together leave the text as it was, so the model stays untouched. The record
                // may be older than several slices and resizes, and has to find its text in rows
                // it was not made with.
                f.memo.UndoList().Undo();
                f.memo.UndoList().Redo();
            }
        } else {
            // Scrolling onto rows still waiting: the next slice takes them first.
            f.memo.EditView().SetTopLine(int(rng.bounded(quint32(f.RowMap().Count()))));
            f.memo.EditView().SetCaretPos({f.memo.EditView().Metrics().TopLine, 0});
        }
        QVERIFY2(logical() == model, qPrintable(what));
        if (step % 25 == 24) {
            // Saved as the lines they are, however far the slices got.
            QBuffer saved;
            saved.open(QIODevice::WriteOnly);
            f.memo.SaveToStream(saved);
            QVERIFY2(QString::fromLatin1(saved.data()) == model + QStringLiteral("\r\n"), qPrintable(what));
            // The rest of the slices at once keeps the selection on its text.
            const qint64 a = EditPoint(model, qint64(rng.bounded(quint32(model.size() + 1))));
            const qint64 b = EditPoint(model, std::min<qint64>(model.size(), a + 1 + rng.bounded(300)));
            f.memo.EditView().SetSelStart(a);
            f.memo.EditView().SetSelLength(b - a);
            // From here on no slices are waiting, which makes the rows comparable: halfway
            // through, some lines are still in their old rows and only the text can be checked.
            f.memo.EditView().WrapRows().FinishWrap();
            QVERIFY2(f.memo.EditView().GetSelStart() == a && f.memo.EditView().GetSelLength() == b - a, qPrintable(what));
            QVERIFY(!f.memo.EditView().WrapRows().WrapPending());
            QVERIFY2(logical() == model, qPrintable(what));
            if (f.memo.EditView().WrapState().WordWrap)
                QVERIFY2(f.Rows() == FreshRows(f.Logical(), width), qPrintable(what));
            else
                QVERIFY2(f.Rows() == f.Logical(), qPrintable(what));
        }
    }
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    // Undoes all the edits since the last switch in one go, and the redo below must arrive at the
    // model again. The rows are compared once more afterwards, because the replay reflows them
    // too.
    QCOMPARE(logical(), undoBase);
    while (f.memo.UndoList().CanRedo())
        f.memo.UndoList().Redo();
    QCOMPARE(logical(), model);
    f.memo.EditView().WrapRows().FinishWrap();
    if (f.memo.EditView().WrapState().WordWrap)
        QCOMPARE(f.Rows(), FreshRows(f.Logical(), width));
}

void tst_QxMemoWrap::bigDocumentWrapsThroughEventLoop_data()
{
    QTest::addColumn<int>("longPercent");
    QTest::newRow("few long lines") << 2;
    QTest::newRow("every line long") << 100;
}

void tst_QxMemoWrap::bigDocumentWrapsThroughEventLoop()
{
    QFETCH(int, longPercent);
    QStringList text = RandomLines(21, 30000, longPercent);
    TFixture f(text, 60);
    // The document must be over the default limit for wrapping at once; otherwise the switch would
    // finish at once and the test would say nothing about the event loop.
    QVERIFY(f.RowMap().Count() > f.memo.EditView().WrapState().WrapAtOnceRows);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    // The switch returns with the rows on screen wrapped and the rest waiting.
    QVERIFY(f.memo.EditView().WrapRows().WrapPending());
    // The view is 25 rows high, so this covers the rows on screen and one more.
    for (int row = 0; row < 26; ++row)
        QVERIFY(f.RowMap().Text(row).size() < 60);
    // The same text wrapped in one pass.
    auto fresh = [](const QStringList &lines) {
        TFixture all(lines, 60);
        // The highest possible limit makes the switch wrap everything before it returns, which
        // gives the expected rows without any slices.
        all.memo.EditView().WrapRows().SetWrapAtOnceRows(INT_MAX);
        all.memo.EditView().WrapRows().SetWordWrap(true);
        return all.Rows();
    };
    // Fewer rows than the finished wrap has means that some long lines are still whole.
    QVERIFY(f.RowMap().Count() < fresh(text).size());
    QCOMPARE(f.Logical(), text);

    // Edits meanwhile, below the slices and on the rows they have done.
    f.memo.EditView().WrapRows().RunWrapSlice(-1);
    f.memo.EditView().WrapRows().RunWrapSlice(-1);
    // Starts near the end, which the slices have not reached, and goes back to the first row of a
    // line, so that the inserted text goes in front of the whole line.
    int far = f.RowMap().Count() - 5;
    while (f.RowMap().Continues(far))
        --far;
    f.memo.EditView().SetCaretPos({far, 0});
    TQxEditOps::SetSelText(f.memo, QStringLiteral("far "));
    f.memo.EditView().SetCaretPos({0, 0});
    TQxEditOps::SetSelText(f.memo, QStringLiteral("top "));
    // Counts the rows that begin a line after row 0, which gives the line's index. The row number
    // cannot be used for it, as wrapped lines above take more than one row.
    int farLine = 0;
    for (int row = 1; row <= far; ++row)
        farLine += f.RowMap().Continues(row) ? 0 : 1;
    text[farLine].prepend(QStringLiteral("far "));
    text[0].prepend(QStringLiteral("top "));
    QCOMPARE(f.Logical(), text);
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    f.memo.SaveToStream(saved);
    QCOMPARE(QString::fromLatin1(saved.data()), text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Neither the edits nor the saving may force the rest of the wrap to be done.
    QVERIFY(f.memo.EditView().WrapRows().WrapPending());

    // The macro keeps running the event loop while it waits, and the waiting slices are carried
    // out from there, since no code here calls them. It fails after 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!f.memo.EditView().WrapRows().WrapPending(), 60000);
    QCOMPARE(f.Logical(), text);
    QCOMPARE(f.Rows(), fresh(text));
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 0);
    // Column 4 is right behind the inserted "top ", so the caret has stayed there while all the
    // rows below it were replaced.
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 4);
    // Both records were made while slices were still waiting and are undone in the finished rows,
    // the newer "top " first. Each prefix has 4 characters, which the expected text loses below.
    f.memo.UndoList().Undo();
    f.memo.UndoList().Undo();
    text[farLine].remove(0, 4);
    text[0].remove(0, 4);
    QCOMPARE(f.Logical(), text);
}

// Runs with a QCoreApplication, so no window system is needed, but there is an event loop for the
// slices. The moc output is included below because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_GUILESS_MAIN(tst_QxMemoWrap)
#include "tst_QxMemoWrap.moc"
