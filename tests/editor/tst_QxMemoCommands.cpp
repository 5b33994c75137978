// Editing commands of the control core: each command on stream and column
// selections and on none, then Undo (the text exactly as before) and Redo
// (the result again).

#include "editor/core/MacroHolder.h"
#include "editor/core/QxMacroRecorder.h"
#include "editor/core/QxMemoCommands.h"
#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "tests/editor/MemoTestFixture.h"

#include <QTest>

#include <functional>
#include <map>

using namespace qx;
using test::LogicalLines;

namespace {

// Line comments are "//".
struct TFixture : test::TMemoFixture
{
    // Builds on the shared memo fixture and adds styles that know one thing, the line comment
    // marker.
    explicit TFixture(const QStringList &lines) : TMemoFixture(lines)
    {
        // A new object per fixture, so the guard rows can clear the marker without touching other
        // tests.
        auto styles = std::make_shared<TQxCustomMemoStyles>();
        styles->LineCommentA = QStringLiteral("//");
        memo.SetStyles(styles);
        // Starts from an empty undo list, because tests compare its count with exact numbers.
        memo.UndoList().Clear();
    }
};

using TCommand = std::function<void(TQxMemoCore &)>;

// Maps a name to the call it stands for, so a data row can carry a plain string. The map is built
// once, on first use. Tests look names up with at(), which throws on an unknown name instead of
// adding an empty entry.
const std::map<QString, TCommand> &Commands()
{
    static const std::map<QString, TCommand> commands = {
        {"upper", [](TQxMemoCore &m) { TQxEditCommands::UpperCaseCommand(m); }},
        {"lower", [](TQxMemoCore &m) { TQxEditCommands::LowerCaseCommand(m); }},
        {"capitalize", [](TQxMemoCore &m) { TQxEditCommands::CapitalizeSelection(m); }},
        {"sort", [](TQxMemoCore &m) { TQxEditCommands::SortLines(m); }},
        {"sortDesc", [](TQxMemoCore &m) { TQxEditCommands::SortLinesDescending(m); }},
        {"comment", [](TQxMemoCore &m) { TQxEditCommands::BlockComment(m); }},
        {"uncomment", [](TQxMemoCore &m) { TQxEditCommands::BlockUncomment(m); }},
        {"toggle", [](TQxMemoCore &m) { TQxEditCommands::ToggleComment(m); }},
        {"stripTags", [](TQxMemoCore &m) { TQxEditCommands::StripTags(m); }},
        {"br", [](TQxMemoCore &m) { TQxEditCommands::AppendBrToLines(m); }},
        {"indent", [](TQxMemoCore &m) { TQxEditCommands::IndentCommand(m); }},
        {"unindent", [](TQxMemoCore &m) { TQxEditCommands::UnindentCommand(m); }},
        {"indentTab",
         [](TQxMemoCore &m) {
             // The option stays changed on this core after the command, which does no harm as each
             // row has its own fixture.
             m.EditOptions().TabAsSpaces = false;
             TQxEditCommands::BlockIndent(m);
         }},
        {"center80", [](TQxMemoCore &m) { TQxEditCommands::CenterLines(m, 0, 80); }},
        {"left2", [](TQxMemoCore &m) { TQxEditCommands::AlignLinesLeft(m, 2, 80); }},
        {"right10", [](TQxMemoCore &m) { TQxEditCommands::AlignLinesRight(m, 0, 10); }},
        {"reflow8", [](TQxMemoCore &m) { TQxEditCommands::ReflowSelection(m, 0, 8); }},
        {"reflow5", [](TQxMemoCore &m) { TQxEditCommands::ReflowSelection(m, 0, 5); }},
        {"paragraph10", [](TQxMemoCore &m) { TQxEditCommands::FormatParagraph(m, 0, 10); }},
        {"selectedKeep12",
         [](TQxMemoCore &m) { TQxEditCommands::FormatSelectedLines(m, 0, 12, true); }},
        {"removeBreaks", [](TQxMemoCore &m) { TQxEditCommands::RemoveLineBreaks(m); }},
        {"duplicate", [](TQxMemoCore &m) { TQxEditCommands::DuplicateLine(m); }},
        {"deleteLine", [](TQxMemoCore &m) { TQxEditCommands::DeleteLine(m); }},
        {"insertLine1",
         [](TQxMemoCore &m) { TQxEditCommands::InsertLine(m, 1, QStringLiteral("new")); }},
        {"fillX", [](TQxMemoCore &m) { TQxEditCommands::FillColumnBlock(m, QStringLiteral("X")); }},
        {"clearBlock", [](TQxMemoCore &m) { TQxEditCommands::ClearColumnBlock(m); }},
        {"insertRows",
         [](TQxMemoCore &m) {
             // Three rows of text, so a block of one row has to grow downwards.
             TQxEditCommands::InsertColumnBlock(m, QStringLiteral("X\r\nY\r\nZ"), false);
         }},
        {"replaceBlock",
         [](TQxMemoCore &m) {
             // Two rows of two characters, matching the 2 by 2 block in the data row that uses it.
             TQxEditCommands::InsertColumnBlock(m, QStringLiteral("XY\r\nZW"), false);
         }},
    };
    return commands;
}

} // namespace

// Qt Test runs the private slots; those ending in _data fill the rows for the test with the same
// name.
class tst_QxMemoCommands : public QObject
{
    Q_OBJECT

private slots:
    void selectPageKeepsCaretInTheLine_data();
    void selectPageKeepsCaretInTheLine();
    void undoUnderNotepadCaretKeepsSelectionInLines();
    void commandUndoRedo_data();
    void commandUndoRedo();
    void guardsDoNothing_data();
    void guardsDoNothing();
    void caseMappingKeepsLengths();
    void sortIsStable();
    void reflowText_data();
    void reflowText();
    void hardWrapClearsUndo();
    void hardWrapLines();
    void fillLeavesZeroWidthBlock();
    void blockCommandsPlaceSelection();
    void removeLineBreaksRecordsPositions();
    void unindentCommandInColumnModeOnlyMoves();
    void reinterpretCodePage();
    void charTwoLeftOfCaret();
    void underSoftWrap_data();
    void underSoftWrap();
    void caseChangeUnderSoftWrap();
    void sortUnderSoftWrap();
    void navigation();
    void commandsRecordMacroSteps();
    void foldedText();
    void oddSelectionsAreSafe_data();
    void oddSelectionsAreSafe();
    void commandThatMakesALongLine();
};

// The selection is given as column, line, column, line, in the order the user made it, so the
// start may lie behind the end. Every row has to leave exactly one undo record, because the test
// undoes once and then expects an empty list.
void tst_QxMemoCommands::commandUndoRedo_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QList<int>>("sel"); // c1, l1, c2, l2
    QTest::addColumn<bool>("column");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("after");

    using L = QStringList;
    using S = QList<int>;
    // Case changes.
    QTest::newRow("upper stream across lines")
        << L{"abc def", "ghi", "jkl mno"} << S{4, 0, 3, 2} << false << "upper"
        << L{"abc DEF", "GHI", "JKL mno"};
    QTest::newRow("upper stream selected backwards")
        << L{"abc def", "ghi"} << S{2, 1, 4, 0} << false << "upper" << L{"abc DEF", "GHi"};
    // Column 6 is past the two characters of the last line; the line is changed up to its end and
    // not padded.
    QTest::newRow("upper stream end beyond line end")
        << L{"ab", "cd"} << S{1, 0, 6, 1} << false << "upper" << L{"aB", "CD"};
    // The sharp s has no single-character capital in the simple mapping, so it stays and the
    // length is kept.
    QTest::newRow("upper keeps sharp s")
        << L{"straße"} << S{0, 0, 6, 0} << false << "upper" << L{"STRAßE"};
    QTest::newRow("lower stream") << L{"ABC", "DEF"} << S{1, 0, 2, 1} << false << "lower"
                                  << L{"Abc", "deF"};
    // A hyphen starts a new word just as a blank does.
    QTest::newRow("capitalize stream") << L{"hello world-foo bar"} << S{0, 0, 19, 0} << false
                                       << "capitalize" << L{"Hello World-Foo Bar"};
    // The first letter of the selected piece counts as a word start, even inside a word: column 2
    // becomes a capital.
    QTest::newRow("capitalize piece start mid-word")
        << L{"hello world"} << S{2, 0, 11, 0} << false << "capitalize" << L{"heLlo World"};
    // The middle line ends where the block begins, so it has nothing to change and gets no blanks.
    QTest::newRow("upper column") << L{"abcdef", "ab", "abcdef"} << S{2, 0, 4, 2} << true << "upper"
                                  << L{"abCDef", "ab", "abCDef"};
    // Corners given from bottom right to top left; the block is still columns 1 to 4 on both
    // lines.
    QTest::newRow("lower column right to left")
        << L{"ABCDEF", "ABCDEF"} << S{4, 1, 1, 0} << true << "lower" << L{"AbcdEF", "AbcdEF"};
    // Each row of the block is capitalized by itself, starting at column 1.
    QTest::newRow("capitalize column")
        << L{"xa bc", "xd ef"} << S{1, 0, 5, 1} << true << "capitalize" << L{"xA Bc", "xD Ef"};
    // Sorting.
    QTest::newRow("sort") << L{"b", "A", "c"} << S{0, 0, 1, 2} << false << "sort"
                          << L{"A", "b", "c"};
    // Case is ignored, so the capital comes before the small b. The line below the selection takes
    // no part.
    QTest::newRow("sort keeps lines below")
        << L{"b", "A", "c", "z"} << S{0, 0, 1, 2} << false << "sort" << L{"A", "b", "c", "z"};
    QTest::newRow("sort descending")
        << L{"b", "A", "c"} << S{0, 0, 1, 2} << false << "sortDesc" << L{"c", "b", "A"};
    // A one-column block would give nothing sensible to sort by itself, so whole lines move as in
    // stream mode.
    QTest::newRow("sort in column mode sorts lines")
        << L{"b", "A", "c"} << S{0, 0, 1, 2} << true << "sort" << L{"A", "b", "c"};
    // Comments.
    QTest::newRow("comment ends at column 0") << L{"a", "b", "c", "d"} << S{0, 0, 0, 3} << false
                                              << "comment" << L{"//a", "//b", "//c", "d"};
    QTest::newRow("comment mid-line")
        << L{"a", "b", "c"} << S{0, 0, 1, 1} << false << "comment" << L{"//a", "//b", "c"};
    // With no selection the caret's line is taken, and the marker goes to its start wherever the
    // caret is.
    QTest::newRow("comment without selection")
        << L{"a", "bcd"} << S{2, 1, 2, 1} << false << "comment" << L{"a", "//bcd"};
    // A line without the marker in between is passed over and doesn't stop the command.
    QTest::newRow("uncomment") << L{"//a", "b", "//c"} << S{1, 0, 1, 2} << false << "uncomment"
                               << L{"a", "b", "c"};
    QTest::newRow("uncomment without selection")
        << L{"//x", "y"} << S{3, 0, 3, 0} << false << "uncomment" << L{"x", "y"};
    // The outcome follows the first line: it has a marker, so markers are removed and the bare
    // second line stays as it is.
    QTest::newRow("toggle uncomments")
        << L{"//a", "b"} << S{0, 0, 1, 1} << false << "toggle" << L{"a", "b"};
    // Here the first line has no marker, so both lines get one, including the one already
    // commented. Toggling again then gives back the original text.
    QTest::newRow("toggle comments")
        << L{"a", "//b"} << S{0, 0, 1, 1} << false << "toggle" << L{"//a", "////b"};
    // Tags.
    QTest::newRow("strip tags across lines") << L{"a<b>c</b>d", "x<i", "y>z"} << S{0, 0, 3, 2}
                                             << false << "stripTags" << L{"acd", "x", "z"};
    // The selection takes in the line break, which must survive when the tag before it is removed.
    QTest::newRow("strip tags keeps selected break")
        << L{"<p>a", "b"} << S{0, 0, 0, 1} << false << "stripTags" << L{"a", "b"};
    QTest::newRow("append br") << L{"a", "b", "c"} << S{0, 0, 0, 2} << false << "br"
                               << L{"a<br />", "b<br />", "c"};
    QTest::newRow("append br without selection")
        << L{"a", "b"} << S{0, 1, 0, 1} << false << "br" << L{"a", "b<br />"};
    // Indenting.
    QTest::newRow("indent to next stop") << L{"      a", "", "  b"} << S{0, 0, 1, 2} << false
                                         << "indent" << L{"        a", "", "    b"};
    // With tabs allowed, each line gets one tab instead of blanks up to the next stop.
    QTest::newRow("indent by tab")
        << L{"a", "b"} << S{0, 0, 1, 1} << false << "indentTab" << L{"\ta", "\tb"};
    // The caret is at column 1 and the next stop at 4, so three blanks are typed.
    QTest::newRow("indent without selection types a tab")
        << L{"ab"} << S{1, 0, 1, 0} << false << "indent" << L{"a   b"};
    // A zero-width block gets a real tab at its column in both rows, not blanks.
    QTest::newRow("indent in column mode")
        << L{"abc", "abc"} << S{1, 0, 1, 1} << true << "indent" << L{"a\tbc", "a\tbc"};
    // Six blanks go back to the stop at 4, which takes 2. The second line loses 2 of its 3, and
    // the third has none to lose.
    QTest::newRow("unindent 6 spaces") << L{"      a", "   b", "c"} << S{0, 0, 1, 2} << false
                                       << "unindent" << L{"    a", " b", "c"};
    // Eight blanks go back to 4, which takes 4. The second line has just 2 and loses those, but no
    // text.
    QTest::newRow("unindent 8 spaces")
        << L{"        a", "  b"} << S{0, 0, 1, 1} << false << "unindent" << L{"    a", "b"};
    // A leading tab goes as one character.
    QTest::newRow("unindent tabs")
        << L{"\ta", "\tb"} << S{0, 0, 2, 1} << false << "unindent" << L{"a", "b"};
    QTest::newRow("unindent caret line")
        << L{"    a"} << S{0, 0, 0, 0} << false << "unindent" << L{"a"};
    // Aligning.
    QTest::newRow("center 10 chars in 80") << L{"0123456789"} << S{0, 0, 10, 0} << false
                                           << "center80" << L{QString(35, ' ') + "0123456789"};
    // Old blanks are stripped first. Two characters in 80 leave 78, so 39 go in front; one
    // character leaves 79, and half of that is rounded down to 39. With no selection the whole
    // text is centred.
    QTest::newRow("center everything without selection")
        << L{"  ab  ", "c"} << S{0, 0, 0, 0} << false << "center80"
        << L{QString(39, ' ') + "ab", QString(39, ' ') + "c"};
    // A leading tab or run of blanks is replaced by the two blanks of the margin. The line at
    // which the selection ends in column 0 is left out.
    QTest::newRow("align left") << L{"   a", "\tb", "c"} << S{0, 0, 0, 2} << false << "left2"
                                << L{"  a", "  b", "c"};
    // Three characters in a width of 10 get seven blanks. The second line has 11 and stays, since
    // it is never cut.
    QTest::newRow("align right") << L{"\tabc", "toolongline"} << S{0, 0, 3, 1} << false << "right10"
                                 << L{"       abc", "toolongline"};
    // Reflowing. A line that ends in its break blank loses the blank when
    // the caret leaves it, as any line does, so the results show none.
    QTest::newRow("reflow breaks after comma")
        << L{"aaa bbb,ccc ddd"} << S{0, 0, 15, 0} << false << "reflow8" << L{"aaa bbb,", "ccc ddd"};
    // The break and the tab both become one blank. The joined text has exactly 8 characters and
    // still fits a width of 8.
    QTest::newRow("reflow joins lines")
        << L{"aa", "bb\tcc"} << S{0, 0, 5, 1} << false << "reflow8" << L{"aa bb cc"};
    // A word longer than the width isn't cut; the line breaks at the first blank after it.
    QTest::newRow("reflow long word")
        << L{"abcdefghij klm"} << S{0, 0, 14, 0} << false << "reflow5" << L{"abcdefghij", "klm"};
    // The paragraph already fits: its first line can't take another word within 10. The text comes
    // out the same, yet the command still makes its record.
    QTest::newRow("format paragraph")
        << L{"x", "", "para one", "two three", "", "other"} << S{1, 3, 1, 3} << false
        << "paragraph10" << L{"x", "", "para one", "two three", "", "other"};
    // The first line's indent of 2 is used for the following line too. Adding the next word to the
    // first line would make 13 characters, one more than 12 allows. The last line lies outside the
    // selection.
    QTest::newRow("format selected keeps first indent")
        << L{"  aa bb", "cc dd ee", "z"} << S{0, 0, 0, 2} << false << "selectedKeep12"
        << L{"  aa bb cc", "  dd ee", "z"};
    // Lines.
    QTest::newRow("remove line breaks")
        << L{"a", "b", "c"} << S{0, 1, 0, 1} << false << "removeBreaks" << L{"a b c"};
    QTest::newRow("duplicate line")
        << L{"a", "b"} << S{1, 0, 1, 0} << false << "duplicate" << L{"a", "a", "b"};
    // An empty line is duplicated like any other and isn't taken for nothing to copy.
    QTest::newRow("duplicate empty line")
        << L{"", "b"} << S{0, 0, 0, 0} << false << "duplicate" << L{"", "", "b"};
    // The copy becomes the new last line.
    QTest::newRow("duplicate last line")
        << L{"a", "b"} << S{0, 1, 0, 1} << false << "duplicate" << L{"a", "b", "b"};
    // The whole line goes, with its break, so the neighbours end up next to each other.
    QTest::newRow("delete line") << L{"a", "b", "c"} << S{0, 1, 0, 1} << false << "deleteLine"
                                 << L{"a", "c"};
    // The line number is 0-based: 1 puts the new line before the second one.
    QTest::newRow("insert line") << L{"a", "b"} << S{0, 0, 0, 0} << false << "insertLine1"
                                 << L{"a", "new", "b"};
    // Column blocks.
    QTest::newRow("fill zero-width block")
        << L{"abc", "abc", "abc", "abc", "abc"} << S{1, 0, 1, 4} << true << "fillX"
        << L{"aXbc", "aXbc", "aXbc", "aXbc", "aXbc"};
    // The middle line has one character, so three blanks bring it to column 4 before the fill goes
    // in.
    QTest::newRow("fill pads short lines to the column")
        << L{"abcdef", "a", "abcdef"} << S{4, 0, 4, 2} << true << "fillX"
        << L{"abcdXef", "a   X", "abcdXef"};
    // Columns 1 and 2 are replaced by one character per row, so the lines get shorter.
    QTest::newRow("fill replaces block")
        << L{"abcd", "efgh"} << S{1, 0, 3, 1} << true << "fillX" << L{"aXd", "eXh"};
    // Clearing puts blanks in place of the block, and the text to its right keeps its column.
    QTest::newRow("clear block") << L{"abcd", "efgh"} << S{1, 0, 3, 1} << true << "clearBlock"
                                 << L{"a  d", "e  h"};
    // The text has one line and three rows go in. Two lines are added, each padded by one blank to
    // reach column 1.
    QTest::newRow("insert rows past the end")
        << L{"ab"} << S{1, 0, 1, 0} << true << "insertRows" << L{"aXb", " Y", " Z"};
    // Each row of the inserted text replaces the same row of the block.
    QTest::newRow("replace block by rows")
        << L{"abcd", "efgh"} << S{1, 0, 3, 1} << true << "replaceBlock" << L{"aXYd", "eZWh"};
}

// Runs the named command and checks the text after it, after undo and after redo. The lines are
// compared as a whole, so a change outside the selection fails too.
void tst_QxMemoCommands::commandUndoRedo()
{
    QFETCH(QStringList, before);
    QFETCH(QList<int>, sel);
    QFETCH(bool, column);
    QFETCH(QString, command);
    QFETCH(QStringList, after);

    TFixture f(before);
    f.Select(sel[0], sel[1], sel[2], sel[3], column);
    Commands().at(command)(f.memo);
    QCOMPARE(f.Lines(), after);
    // One command is one record; otherwise a single undo would take back just part of it.
    QCOMPARE(f.memo.UndoList().Count(), 1);

    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), before);
    // Nothing may be left behind the command's own record, such as one from loading the text.
    QVERIFY(!f.memo.UndoList().CanUndo());
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), after);
    // And back once more: records swap their text on each replay.
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), before);
    f.memo.UndoList().Redo();
    QCOMPARE(f.Lines(), after);
}

// Cases in which a command has nothing to work on or must refuse. They have to leave both the text
// and the undo list alone, so the user doesn't get an undo step that changes nothing.
void tst_QxMemoCommands::guardsDoNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("sel");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("noMarker");

    using S = QList<int>;
    // The selection stays within one line, so there is no order to change.
    QTest::newRow("sort one line") << "sort" << S{0, 0, 2, 0} << false << false;
    // Without a line comment marker in the syntax there is nothing to put in front of the lines.
    QTest::newRow("comment without marker") << "comment" << S{0, 0, 1, 1} << false << true;
    QTest::newRow("toggle without marker") << "toggle" << S{0, 0, 1, 1} << false << true;
    // Commands that work on whole line starts refuse while the rows on screen aren't the lines of
    // the text.
    QTest::newRow("comment under soft wrap") << "comment" << S{0, 0, 1, 1} << true << false;
    QTest::newRow("indent under soft wrap") << "indent" << S{0, 0, 1, 1} << true << false;
    QTest::newRow("unindent under soft wrap") << "unindent" << S{0, 0, 1, 1} << true << false;
    // The second line has no marker, and an uncomment that finds none makes no record.
    QTest::newRow("uncomment line without marker")
        << "uncomment" << S{1, 1, 1, 1} << false << false;
    QTest::newRow("strip tags without selection") << "stripTags" << S{1, 0, 1, 0} << false << false;
    // The selection is a stream one, and filling needs a column block.
    QTest::newRow("fill outside column mode") << "fillX" << S{1, 0, 1, 1} << false << false;
    // The caret is on the line of blanks, which belongs to no paragraph.
    QTest::newRow("paragraph on blank line") << "paragraph10" << S{0, 2, 0, 2} << false << false;
    // The text is a single line here, so there is no break to remove.
    QTest::newRow("remove breaks of one line") << "removeBreaks" << S{0, 0, 0, 0} << false << false;
}

void tst_QxMemoCommands::guardsDoNothing()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, sel);
    QFETCH(bool, wrap);
    QFETCH(bool, noMarker);

    // Removing breaks works on the whole text when nothing is selected, so that row needs a text
    // with one line; three lines would really be joined.
    const QStringList before =
        command == "removeBreaks" ? QStringList{"only"} : QStringList{"ab", "cd", "  "};
    TFixture f(before);
    if (noMarker)
        f.memo.Document().Syntax().Styles->LineCommentA.clear();
    if (wrap) {
        f.memo.EditView().WrapRows().SetWordWrap(true);
        // Cleared again after wrapping is switched on, so the count below is about the command
        // alone.
        f.memo.UndoList().Clear();
    }
    f.Select(sel[0], sel[1], sel[2], sel[3]);
    Commands().at(command)(f.memo);
    // The full text has a line break after its last line too, hence the extra one after the join.
    QCOMPARE(f.memo.GetAllText(), before.join("\r\n") + "\r\n");
    QCOMPARE(f.memo.UndoList().Count(), 0);
}

void tst_QxMemoCommands::caseMappingKeepsLengths()
{
    using namespace commands;
    // Full mappings would grow these (ß -> SS, ŉ -> ʼN, ﬁ -> FI).
    const QString text = QStringLiteral("straße ŉ ﬁ İ ǅ 𐐨x");
    // Sizes count UTF-16 units. The case commands write back over the same columns, so a result of
    // another length would shift the rest of the line.
    QCOMPARE(UpperSimple(text).size(), text.size());
    QCOMPARE(LowerSimple(text).size(), text.size());
    QCOMPARE(UpperSimple(QStringLiteral("𐐨")), QStringLiteral("𐐀")); // a pair stays a pair
    QCOMPARE(LowerSimple(QStringLiteral("ÀÉ")), QStringLiteral("àé"));
    QCOMPARE(UpperSimple(QStringLiteral("ß")), QStringLiteral("ß"));
    // A lone surrogate is left alone.
    const QString lone(QChar(0xD801));
    // Half a pair has no character to map, and must come back unchanged instead of being replaced.
    QCOMPARE(UpperSimple(lone), lone);
}

// Lines that differ in case alone compare as equal, and equal lines keep the order they had.
void tst_QxMemoCommands::sortIsStable()
{
    using namespace commands;
    // The three forms of b stay in the order small, capital, small, behind the a.
    QCOMPARE(SortedLines({"b", "B", "a", "b"}, false), (QStringList{"a", "b", "B", "b"}));
    // Descending turns the order of unequal lines round, while the equal ones still stand as they
    // came.
    QCOMPARE(SortedLines({"b", "B", "a", "b"}, true), (QStringList{"b", "B", "b", "a"}));
    // Empty lines come first, and both are kept.
    QCOMPARE(SortedLines({"", "a", ""}, false), (QStringList{"", "", "a"}));
}

// The width includes the indent, so the room for text is width less indent.
void tst_QxMemoCommands::reflowText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    // The break blank stays at the end of the first piece and counts towards its 8 characters.
    QTest::newRow("blank break") << "one two three" << 0 << 8 << QStringList{"one two ", "three"};
    // With no blank in the text the break goes after a closing bracket: four characters, then the
    // remaining five.
    QTest::newRow("bracket break") << "f(a)+g(b)" << 0 << 6 << QStringList{"f(a)", "+g(b)"};
    // An indent of 2 in a width of 7 leaves 5. The last blank within five characters is the one
    // after the first word; the other two words take exactly 5.
    QTest::newRow("indent") << "aa bb cc" << 2 << 7 << QStringList{"  aa ", "  bb cc"};
    // Blanks, tabs and line breaks in a row become one blank, and those at the start are dropped.
    QTest::newRow("blank runs shrink") << "  a   \t b\r\n c" << 0 << 80 << QStringList{"a b c"};
    // Width less indent is 0, so no word fits. Each still gets a line of its own, and the loop
    // must come to an end.
    QTest::newRow("limit 0 still shrinks")
        << "ab cd" << 5 << 5 << QStringList{"     ab ", "     cd"};
    // With no place to break, the text stays in one piece although it is wider than the limit.
    QTest::newRow("no break at all") << "abcdefgh" << 0 << 3 << QStringList{"abcdefgh"};
    // Empty text gives no lines at all, not one empty line.
    QTest::newRow("empty") << "" << 0 << 10 << QStringList{};
}

void tst_QxMemoCommands::reflowText()
{
    QFETCH(QString, text);
    QFETCH(int, indent);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(commands::ReflowText(text, indent, width), lines);
}

// A hard wrap changes the text for good: it writes real line breaks, drops the undo records and
// marks the document as changed.
void tst_QxMemoCommands::hardWrapClearsUndo()
{
    TFixture f({QString(40, 'x'), "short"});
    f.Select(0, 0, 0, 0);
    // Makes a record first, so the check that the list is empty afterwards means something.
    TQxEditOps::InsertChar(f.memo, 'y');
    QVERIFY(f.memo.UndoList().CanUndo());
    TQxEditCommands::HardWrap(f.memo, 10);
    // The first line has 41 characters and is cut into 15, 15 and 11. A width of 10 still gives
    // pieces of 15, so such a small width isn't used as it stands.
    QCOMPARE(f.Lines(),
             (QStringList{"y" + QString(14, 'x'), QString(15, 'x'), QString(11, 'x'), "short"}));
    // A whole new layout: the old records would replay at the wrong lines.
    QVERIFY(!f.memo.UndoList().CanUndo());
    // The caret goes back to the start, since its old position may now be on another line.
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 0);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 0);
    QVERIFY(f.memo.GetModified());

    // Under soft wrap the logical lines are cut, and soft wrap goes off.
    TFixture g({QString("abc ").repeated(40)});
    g.memo.EditView().WrapRows().SetWordWrap(true);
    QVERIFY(g.memo.EditView().Rows().Count() > 1);
    // The line has 160 characters and a piece may have at most 99. The last blank within that ends
    // 24 groups of four, 96 characters, which leaves 16 groups.
    TQxEditCommands::HardWrap(g.memo, 100);
    QVERIFY(!g.memo.EditView().WrapState().WordWrap);
    QCOMPARE(g.Lines(), (QStringList{QString("abc ").repeated(24), QString("abc ").repeated(16)}));
}

// The same cutting on a plain list of lines, without a core.
void tst_QxMemoCommands::hardWrapLines()
{
    using namespace commands;
    // No break character in the line, so it is cut hard after every 15 characters.
    QCOMPARE(HardWrapLines({QString(40, 'a')}, 10),
             (QStringList{QString(15, 'a'), QString(15, 'a'), QString(10, 'a')}));
    // The cut goes after the last break character from width - 1 down.
    QCOMPARE(HardWrapLines({"aaaa bbbb cccc dddd eeee"}, 16),
             (QStringList{"aaaa bbbb cccc ", "dddd eeee"}));
    // An empty line must come through as an empty line and not vanish.
    QCOMPARE(HardWrapLines({"", "x"}, 16), (QStringList{"", "x"}));
    // Exactly width characters is split; one less is not.
    QCOMPARE(HardWrapLines({QString(16, 'a')}, 16).size(), 2);
    // Pieces are at most width - 1 long, so 15 characters fit a width of 16 as they are.
    QCOMPARE(HardWrapLines({QString(15, 'a')}, 16).size(), 1);
}

void tst_QxMemoCommands::fillLeavesZeroWidthBlock()
{
    TFixture f({"abc", "abc", "abc", "abc", "abc"});
    f.Select(1, 0, 1, 4, true);
    TQxEditCommands::FillColumnBlock(f.memo, "X");
    // One character went in at column 1, so the empty block moves on to column 2 and stays on rows
    // 0 to 4, ready for the next fill.
    QCOMPARE(f.memo.EditView().Selection().SelStartCol, 2);
    QCOMPARE(f.memo.EditView().Selection().SelEndCol, 2);
    QCOMPARE(f.memo.EditView().Selection().SelStartLine, 0);
    QCOMPARE(f.memo.EditView().Selection().SelEndLine, 4);
    // The next fill goes on the same rows.
    TQxEditCommands::FillColumnBlock(f.memo, "Y");
    // The second fill lands behind the first one, in the same five rows.
    QCOMPARE(f.Lines(), (QStringList(5, "aXYbc")));
    QCOMPARE(f.memo.UndoList().Count(), 2);
    auto *record = UndoRecord(f.memo.UndoList(), 0);
    // The record has to know that it was a column edit and that one text was repeated over the
    // rows, or redo could not fill them again.
    QCOMPARE(record->ClassName(), "TColPasteUndo");
    QCOMPARE(record->ColumnMode, quint8(1));
    QCOMPARE(record->FillRows, quint8(1));
    f.memo.UndoList().Undo();
    // Undo gives the block back, so a fill after it lands where it did.
    QCOMPARE(f.memo.EditView().Selection().SelStartCol, 2);
    QCOMPARE(f.memo.EditView().Selection().SelEndLine, 4);
    f.memo.UndoList().Undo();
    // After both undos the lines are as they were at the start.
    QCOMPARE(f.Lines(), (QStringList(5, "abc")));

    TFixture g({"ab"});
    g.Select(1, 0, 1, 0, true);
    TQxEditCommands::InsertColumnBlock(g.memo, "X\r\nY\r\nZ", false);
    // One line was there and three rows went in, so two lines were added below it. The record
    // keeps that number.
    QCOMPARE(UndoRecord(g.memo.UndoList(), 0)->AddedLines, 2);
}

// Besides the text, block commands decide where the selection and the caret end up and what the
// record holds.
void tst_QxMemoCommands::blockCommandsPlaceSelection()
{
    TFixture f({"a", "b", "c", "d"});
    f.Select(0, 0, 0, 3);
    TQxEditCommands::BlockComment(f.memo);
    // The left-out end line keeps the caret at its column 0.
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 3);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 0);
    QCOMPARE(f.memo.EditView().Selection().SelStartCol, 0);
    QCOMPARE(f.memo.EditView().Selection().SelStartLine, 0);
    auto *record = UndoRecord(f.memo.UndoList(), 0);
    QCOMPARE(record->ClassName(), "TBlockCommentUndo");
    // The record keeps the marker itself as its text.
    QCOMPARE(record->Text, QStringLiteral("//"));

    TFixture g({"      a", "  b", "\tc"});
    g.Select(0, 0, 2, 2);
    TQxEditCommands::BlockUnindent(g.memo);
    // One entry per line: two blanks from the six, two from the second line, and a dollar sign
    // where a tab was removed.
    QCOMPARE(UndoRecord(g.memo.UndoList(), 0)->Text, QStringLiteral("2;2;$;"));
    // The last line is included here, so the caret goes to its end, measured after the unindent.
    QCOMPARE(g.memo.EditView().Selection().CaretCol, g.memo.Lines()->At(2).size());
    g.memo.UndoList().Undo();
    QCOMPARE(g.Lines(), (QStringList{"      a", "  b", "\tc"}));
    // Undo gives the old selection back.
    QCOMPARE(g.memo.EditView().Selection().SelStartLine, 0);
    QCOMPARE(g.memo.EditView().Selection().SelEndCol, 2);
    QCOMPARE(g.memo.EditView().Selection().SelEndLine, 2);

    TFixture h({"      a"});
    h.Select(0, 0, 3, 0);
    TQxEditCommands::BlockIndent(h.memo);
    // Six blanks are followed by the stop at 8, so the record holds the 2 blanks added.
    QCOMPARE(UndoRecord(h.memo.UndoList(), 0)->Text, QStringLiteral("2"));
}

// With nothing selected the whole text becomes one line, with a blank for each break.
void tst_QxMemoCommands::removeLineBreaksRecordsPositions()
{
    TFixture f({"ab", "", "c"});
    TQxEditCommands::RemoveLineBreaks(f.memo);
    // Two blanks in a row, because the empty line in the middle adds nothing between its two
    // breaks.
    QCOMPARE(f.Lines(), (QStringList{"ab  c"}));
    auto *record = UndoRecord(f.memo.UndoList(), 0);
    QCOMPARE(record->ClassName(), "TRemoveLineBreaksUndo");
    QCOMPARE(record->Text, QStringLiteral("3|5|"));
    f.memo.UndoList().Undo();
    // The empty line comes back as well, though in the joined text it shows up just as a second
    // blank.
    QCOMPARE(f.Lines(), (QStringList{"ab", "", "c"}));
}

// In column mode the command moves the caret from column 5 back to the stop at 4. The text stays,
// and there is nothing to undo.
void tst_QxMemoCommands::unindentCommandInColumnModeOnlyMoves()
{
    TFixture f({"abc def"});
    f.Select(5, 0, 5, 0, true);
    TQxEditCommands::UnindentCommand(f.memo);
    QCOMPARE(f.Lines(), (QStringList{"abc def"}));
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 4);
    QCOMPARE(f.memo.UndoList().Count(), 0);
}

void tst_QxMemoCommands::reinterpretCodePage()
{
    // In code page 1252 this character is the single byte C0, which code page 1251 reads as
    // U+0410.
    TFixture f({QString(QChar(0xC0)) + "b", "plain"});
    f.memo.Document().File().Format.CodePage = 1252;
    f.Select(0, 0, 0, 0);
    // Makes an undo record, so the check at the end can see that reinterpreting drops it.
    TQxEditOps::InsertChar(f.memo, 'x');
    TQxEditCommands::ReinterpretCodePage(f.memo, 1251);
    // The text is turned back into bytes with the old page and read again with the new one. ASCII
    // has the same bytes in both, so the typed letter and the second line don't change.
    QCOMPARE(f.Lines(), (QStringList{QString("x") + QChar(0x0410) + "b", "plain"}));
    QCOMPARE(f.memo.FileState().Format.CodePage, 1251u);
    // Older records hold text read with the old page and would bring it back.
    QVERIFY(!f.memo.UndoList().CanUndo());

    // A Unicode document becomes an ANSI one in the new page.
    TFixture g({"abc"});
    g.memo.Document().SetEncoding(platform::TTextEncoding::Utf8);
    TQxEditCommands::ReinterpretCodePage(g.memo, 1251);
    QCOMPARE(g.memo.FileState().Format.Encoding, platform::TTextEncoding::Ansi);
    QCOMPARE(g.Lines(), (QStringList{"abc"}));
}

// Looks two columns to the left of the caret and gives a null character when there is none.
void tst_QxMemoCommands::charTwoLeftOfCaret()
{
    TFixture f({"abcd"});
    f.memo.EditView().SetCaretPos({0, 3});
    // The caret is at column 3, so the character is the one at column 1.
    QCOMPARE(TQxEditCommands::CharTwoLeftOfCaret(f.memo), QChar('b'));
    f.memo.EditView().SetCaretPos({0, 1});
    // From column 1 there is nothing two columns to the left.
    QCOMPARE(TQxEditCommands::CharTwoLeftOfCaret(f.memo), QChar(0));
    TQxSelection &selState = f.memo.EditView().Selection();
    // Set directly because the position lies in the free space past the line end; column 7 has no
    // character.
    selState.CaretCol = 9;
    QCOMPARE(TQxEditCommands::CharTwoLeftOfCaret(f.memo), QChar(0));
    {
        TQxSelection &selState = f.memo.EditView().Selection();
        selState.CaretCol = 4;
        // A line past the end is taken as the last line, so column 4 gives the character at column
        // 2.
        selState.CaretLine = 7;
    }
    QCOMPARE(TQxEditCommands::CharTwoLeftOfCaret(f.memo), QChar('c'));
}

void tst_QxMemoCommands::underSoftWrap_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("caretLine"); // logical line; the caret on its second row
    QTest::addColumn<QStringList>("after");

    // The text is 153 characters long and has to equal the one the test builds, since the rows
    // compare against it.
    const QString w = QString("word ").repeated(30) + "end";
    using L = QStringList;
    QTest::newRow("duplicate") << "duplicate" << 1 << L{"b", w, w, "a"};
    QTest::newRow("delete line") << "deleteLine" << 1 << L{"b", "a"};
    QTest::newRow("insert line") << "insertLine1" << 0 << L{"b", "new", w, "a"};
    // With no selection all three lines are joined, with blanks between them.
    QTest::newRow("remove breaks") << "removeBreaks" << 1 << L{"b " + w + " a"};
}

// Commands that run under soft wrap work on logical lines; undo and redo
// give the same logical text back.
void tst_QxMemoCommands::underSoftWrap()
{
    QFETCH(QString, command);
    QFETCH(int, caretLine);
    QFETCH(QStringList, after);

    const QString w = QString("word ").repeated(30) + "end";
    const QStringList before{"b", w, "a"};
    TFixture f(before);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    f.memo.UndoList().Clear();
    // One row each for the short lines and at least two for the long one; otherwise row 2 below
    // would not be a continuation row.
    QVERIFY(f.memo.EditView().Rows().Count() > 3);
    const int row = caretLine == 1 ? 2 : caretLine; // row 2 continues line 1
    f.Select(3, row, 3, row);
    Commands().at(command)(f.memo);
    // Compares the text without the wrapping, since the rows depend on the view's width.
    QCOMPARE(LogicalLines(f.memo), after);
    QVERIFY(f.memo.UndoList().CanUndo());
    f.memo.UndoList().Undo();
    QCOMPARE(LogicalLines(f.memo), before);
    f.memo.UndoList().Redo();
    QCOMPARE(LogicalLines(f.memo), after);
    // A second undo after the redo shows that the record can be replayed in both directions more
    // than once.
    f.memo.UndoList().Undo();
    QCOMPARE(LogicalLines(f.memo), before);
}

// The selection is given in rows and the change is made in the logical text, so the positions have
// to be converted on the way.
void tst_QxMemoCommands::caseChangeUnderSoftWrap()
{
    const QString longLine = QString("word ").repeated(40);
    TFixture f({"first", longLine, "last"});
    f.memo.EditView().WrapRows().SetWordWrap(true);
    f.memo.UndoList().Clear();
    QVERIFY(f.memo.EditView().Rows().Count() > 3);
    const QString before = f.memo.GetAllText();
    // From the middle of the first line into the wrapped rows.
    f.Select(2, 0, 3, 3);
    TQxEditCommands::UpperCaseStream(f.memo);
    QVERIFY(f.memo.GetAllText() != before);
    // The first line changes from column 2 on, and the long line from its start.
    QVERIFY(f.memo.GetAllText().startsWith("fiRST\r\nWORD WORD"));
    const QString after = f.memo.GetAllText();
    f.memo.UndoList().Undo();
    QCOMPARE(f.memo.GetAllText(), before);
    f.memo.UndoList().Redo();
    QCOMPARE(f.memo.GetAllText(), after);
}

void tst_QxMemoCommands::sortUnderSoftWrap()
{
    // Begins with a z, so the long line has to move from the top to the bottom.
    const QString longLine = "z " + QString("word ").repeated(40);
    TFixture f({longLine, "b", "a"});
    f.memo.EditView().WrapRows().SetWordWrap(true);
    f.memo.UndoList().Clear();
    // Taken before the sort, to place the end of the selection on the last row.
    const int rows = f.memo.EditView().Rows().Count();
    f.Select(0, 1, 1, rows - 1); // from a continuation row: whole lines
    TQxEditCommands::SortLines(f.memo);
    // With wrapping off the rows are the lines again and can be compared directly.
    f.memo.EditView().WrapRows().SetWordWrap(false);
    QCOMPARE(f.Lines(), (QStringList{"a", "b", longLine}));
}

void tst_QxMemoCommands::navigation()
{
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QString("line %1").arg(i);
    TFixture f(lines);
    f.memo.EditView().SetCaretPos({50, 3});
    f.memo.EditView().ClearSelection(false);
    TQxEditCommands::GotoDocumentStart(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 0);
    QVERIFY(!f.memo.EditView().HasSelection());
    TQxEditCommands::GotoDocumentEnd(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 99);
    // The last line has seven characters, and the caret goes behind the last of them.
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 7);
    TQxEditCommands::GotoLine(f.memo, 10);
    // GotoLine counts from 1, so 10 means line index 9.
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 9);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 0);
    TQxEditCommands::GotoLine(f.memo, 1000); // no such line: the caret stays
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 9);
    TQxEditCommands::SelectLineDown(f.memo);
    TQxEditCommands::SelectCharRight(f.memo);
    QCOMPARE(f.memo.EditView().Selection().SelEndLine, 10);
    QCOMPARE(f.memo.EditView().Selection().SelEndCol, 1);
    QCOMPARE(f.memo.EditView().Selection().SelStartLine, 9);
    TQxEditCommands::SelectToLineEnd(f.memo);
    QCOMPARE(f.memo.EditView().Selection().SelEndCol, 7);
    TQxEditCommands::GotoLineHome(f.memo);
    // A move without selecting drops the selection that the steps above built up.
    QVERIFY(!f.memo.EditView().HasSelection());
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 0);
    // A page up from near the top ends on line 0.
    TQxEditCommands::GotoLine(f.memo, 5);
    TQxEditCommands::SelectPageUp(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 0);
    QCOMPARE(f.memo.EditView().Selection().SelStartLine, 4);
    TQxEditCommands::SelectToDocumentEnd(f.memo);
    QCOMPARE(f.memo.EditView().Selection().SelEndLine, 99);
    QCOMPARE(f.memo.EditView().Selection().SelStartLine, 4);

    // Near the end a page down selects to the last line.
    TQxEditCommands::GotoLine(f.memo, 90);
    // Fewer than a page of lines is left below, so the move stops on the last one.
    TQxEditCommands::SelectPageDown(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 99);
    QCOMPARE(f.memo.EditView().Selection().SelStartLine, 89);
    TQxEditCommands::GotoLine(f.memo, 1);
    TQxEditCommands::PageDown(f.memo);
    // A loose limit, because the exact step depends on how many rows the view shows.
    QVERIFY(f.memo.EditView().Selection().CaretLine > 10);
    QVERIFY(!f.memo.EditView().HasSelection());
    TQxEditCommands::GotoViewTop(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, f.memo.EditView().Metrics().TopLine);
    const int top = f.memo.EditView().Metrics().TopLine;
    TQxEditCommands::ScrollLineDown(f.memo);
    // Scrolling moves the view by one line; the caret is not checked here.
    QCOMPARE(f.memo.EditView().Metrics().TopLine, top + 1);
    TQxEditCommands::GotoViewBottom(f.memo);
    // Goes to the last line in view, so the caret has to lie well below the top line but within
    // the height of the view.
    QVERIFY(f.memo.EditView().Selection().CaretLine > f.memo.EditView().Metrics().TopLine + 10);
    QVERIFY(f.memo.EditView().Selection().CaretLine < f.memo.EditView().Metrics().TopLine + 25);

    bool asked = false;
    // The handler gets the answer by reference; setting it to false keeps the mode as it is.
    f.memo.Events().OnOverwriteToggle = [&asked](TQxMemoCore *, bool &allow) {
        asked = true;
        allow = false;
    };
    TQxEditCommands::ToggleOverwrite(f.memo);
    QVERIFY(asked);
    QVERIFY(!f.memo.EditOptions().Overwrite);
    // Without a handler nobody objects and the mode changes. It also drops the lambda, which
    // refers to a local variable.
    f.memo.Events().OnOverwriteToggle = nullptr;
    TQxEditCommands::ToggleOverwrite(f.memo);
    QVERIFY(f.memo.EditOptions().Overwrite);
}

// Commands called while recording is on leave steps in the macro, and replaying these on the same
// text has to give the same lines and caret.
void tst_QxMemoCommands::commandsRecordMacroSteps()
{
    // Macro files go in a folder that is removed when the test ends.
    QTemporaryDir folder;
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QString("line %1").arg(i);
    TFixture f(lines);
    f.memo.SetMacroFolder(folder.path() + "/");
    // Done before recording starts, so it isn't a step; the replay below has to go to this line by
    // itself.
    TQxEditCommands::GotoLine(f.memo, 60);
    f.memo.EditOptions().MacroRecording = true;
    TQxEditCommands::SelectPageUp(f.memo);
    TQxEditCommands::SelectWordRight(f.memo);
    TQxEditCommands::GotoLineEnd(f.memo);
    TQxEditCommands::DuplicateLine(f.memo);
    TQxEditCommands::GotoDocumentStart(f.memo);
    TQxEditCommands::DeleteLine(f.memo);
    // Saved before the page down, which moves the caret without a step and so can't be repeated by
    // the replay.
    const QPoint caret(f.memo.EditView().Selection().CaretCol,
                       f.memo.EditView().Selection().CaretLine);
    TQxEditCommands::PageDown(f.memo); // records nothing
    f.memo.EditOptions().MacroRecording = false;

    QList<int> codes;
    for (int i = 0; i < f.memo.Macros().GetCount(); ++i) {
        int code = 0;
        std::int32_t value = 0;
        QString text;
        f.memo.Macros().GetStep(i, code, value, text);
        codes << code;
    }
    // Six codes for the six commands before the page down, in the order they were called.
    QCOMPARE(codes, (QList<int>{33, 32, 8, 9, 40, 10}));

    // Replayed from the same place, the page step selects a page, not a line.
    TFixture g(lines);
    TQxEditCommands::GotoLine(g.memo, 60);
    TQxEditCommands::SelectPageUp(g.memo);
    const int pageLine = g.memo.EditView().Selection().CaretLine;
    QVERIFY(pageLine < 58);
    TFixture h(lines);
    TQxEditCommands::GotoLine(h.memo, 60);
    // Plays the steps recorded on the first fixture into a new one with the same text and starting
    // line.
    QVERIFY(TQxMacroPlayer::Replay(h.memo, f.memo.Macros()));
    QCOMPARE(h.Lines(), f.Lines());
    QCOMPARE(
        QPoint(h.memo.EditView().Selection().CaretCol, h.memo.EditView().Selection().CaretLine),
        caret);
}

// Uses its own core, because folding needs styles with fold nodes and fold words, which the
// fixture lacks.
void tst_QxMemoCommands::foldedText()
{
    auto styles = std::make_shared<TQxCustomMemoStyles>();
    styles->SyntaxName = QStringLiteral("CLike");
    styles->Symbols = QStringLiteral("!%&()*+,-./:;<=>?[]^{|}~");
    styles->CommentStartA = QStringLiteral("/*");
    styles->CommentEndA = QStringLiteral("*/");
    styles->StringDelimiter = QLatin1Char('"');
    styles->CharDelimiter = QLatin1Char('\'');
    styles->FoldSeparators = QStringLiteral("();,:");
    styles->LineCommentA = QStringLiteral("//");
    TNodes n;
    // A region runs from an opening to a closing brace, and both are also listed as fold words
    // below.
    n.FoldBegin = QStringLiteral("{");
    n.FoldEnd = QStringLiteral("}");
    styles->Nodes.push_back(n);
    styles->FoldWords.Add(QStringLiteral("{"));
    styles->FoldWords.Add(QStringLiteral("}"));
    const QStringList text{"void f()", "{", "  a();", "}", "int c;"};
    TQxHeadlessView view{8, 16, 80, 10};
    TQxMemoCore memo{&view};
    memo.SetStyles(styles);
    memo.SetLines(text);
    memo.Folding().SetAllowFolding(true);
    memo.EditView().HiddenRows().CollapseRegion(0, false);
    QVERIFY(memo.EditView().HiddenRows().IsCollapsedRegionStart(0));
    memo.UndoList().Clear();

    // A collapsed region's start line is neither duplicated nor deleted.
    memo.EditView().SetCaretPos({0, 0});
    TQxEditCommands::DuplicateLine(memo);
    TQxEditCommands::DeleteLine(memo);
    // Both commands refuse here: acting on the one visible line would leave the hidden ones behind
    // it without their head.
    QCOMPARE(memo.Lines()->ToStringList(), text);
    QVERIFY(!memo.UndoList().CanUndo());

    // Block commands over fold words keep the fold data in step.
    memo.EditView().HiddenRows().ExpandAll();
    memo.EditView().SetCaretPos({4, 0});
    TQxSelection &selState = memo.EditView().Selection();
    selState.SelStartCol = 0;
    selState.SelStartLine = 0;
    selState.SelEndCol = 0;
    selState.SelEndLine = 4;
    TQxEditCommands::BlockComment(memo);
    QCOMPARE(memo.Lines()->ToStringList(),
             (QStringList{"//void f()", "//{", "//  a();", "//}", "int c;"}));
    QVERIFY(!memo.EditView().HiddenRows().IsCollapsedRegionStart(0));
    QCOMPARE(memo.Document().Records().Attributes[0].FoldEnd(), -1);
    memo.UndoList().Undo();
    QCOMPARE(memo.Lines()->ToStringList(), text);
    QCOMPARE(memo.Document().Records().Attributes[0].FoldEnd(), 3);
    // Collapsing works again after undo, so the fold data and the text agree.
    memo.EditView().HiddenRows().CollapseRegion(0, false);
    QVERIFY(memo.EditView().HiddenRows().IsCollapsedRegionStart(0));
}

void tst_QxMemoCommands::oddSelectionsAreSafe_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("column");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("wrap");
    // Goes over the whole command map, so a command added there is tested here without a new row.
    // Each gets six rows: stream and column mode, on three kinds of text.
    for (const auto &entry : Commands()) {
        for (bool column : {false, true}) {
            for (int kind = 0; kind < 3; ++kind) {
                const bool empty = kind == 1;
                const bool wrap = kind == 2;
                const QByteArray tag = entry.first.toLatin1() + (column ? " column" : " stream") +
                                       (empty  ? " empty text"
                                        : wrap ? " wrapped"
                                               : " beyond the text");
                QTest::newRow(tag.constData()) << entry.first << column << empty << wrap;
            }
        }
    }
}

// Every command on an empty document, and on a selection that reaches past
// the last line and line ends: no crash, and undo gives the text back.
void tst_QxMemoCommands::oddSelectionsAreSafe()
{
    QFETCH(QString, command);
    QFETCH(bool, column);
    QFETCH(bool, empty);
    QFETCH(bool, wrap);

    const QStringList before = empty ? QStringList{}
                               : wrap
                                   ? QStringList{"ab", QString("long ").repeated(40) + "x", "c d"}
                                   : QStringList{"ab", "", "c d"};
    TFixture f(before);
    // Taken from the core rather than from the input, because an empty document may be stored in
    // another form.
    const QStringList stored = f.Lines();
    if (wrap) {
        f.memo.EditView().WrapRows().SetWordWrap(true);
        f.memo.UndoList().Clear();
    }
    if (empty)
        f.Select(0, 0, 0, 0, column);
    else
        f.Select(5, 1, 9, 7, column);
    Commands().at(command)(f.memo);
    // Undoes as long as possible rather than once, since some commands do nothing on such a
    // selection and leave no record.
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    QStringList now = LogicalLines(f.memo);
    // An empty document and one with a single empty line count as the same here.
    if (stored.isEmpty() && now == QStringList{""})
        now.clear();
    QCOMPARE(now, stored);
}

void tst_QxMemoCommands::commandThatMakesALongLine()
{
    // Four more characters from the indent make 2050, which is enough to switch the wrap on; 2046
    // is not.
    const QString line = QString(2046, 'x');
    TFixture f({line, "b"});
    f.Select(0, 0, 1, 1);
    TQxEditCommands::BlockIndent(f.memo);
    // The long-line wrap switched on; the record, made on the lines, stays
    // and takes the command back on them.
    QVERIFY(f.memo.EditView().WrapState().LongLineWrap);
    QCOMPARE(LogicalLines(f.memo), (QStringList{"    " + line, "    b"}));
    // Undo has to find its lines although the text is now laid out in wrapped rows, which it was
    // not when the command ran.
    f.memo.UndoList().Undo();
    QCOMPARE(LogicalLines(f.memo), (QStringList{line, "b"}));
    // The line is short enough again, so the wrap goes off by itself.
    QVERIFY(!f.memo.EditView().WrapState().LongLineWrap);

    TFixture g({"ab", "cd"});
    g.Select(1, 0, 1, 1, true);
    TQxEditCommands::InsertColumnBlock(g.memo, QString(2100, 'y'), true);
    QVERIFY(g.memo.EditView().WrapState().LongLineWrap);
    const QStringList wide{"a" + QString(2100, 'y') + "b", "c" + QString(2100, 'y') + "d"};
    QCOMPARE(LogicalLines(g.memo), wide);
    g.memo.UndoList().Undo();
    QCOMPARE(LogicalLines(g.memo), (QStringList{"ab", "cd"}));
    // Redo starts from unwrapped lines and ends with wrapped ones, just as the command did.
    g.memo.UndoList().Redo();
    QCOMPARE(LogicalLines(g.memo), wide);
}

// A line command made with the free caret records a selection that reaches
// into the free space; undone under the notepad caret, the selection stays
// inside its lines.
void tst_QxMemoCommands::undoUnderNotepadCaretKeepsSelectionInLines()
{
    TFixture f({"abc", "de"});
    // The free caret may stand past the line end, here at column 6 of a line with three
    // characters.
    f.memo.SetNotepadCursor(false);
    f.memo.EditView().SetCaretPos({0, 0});
    // Called at column 0 first to set where the selection begins; the second call extends it to
    // the new caret.
    f.memo.EditView().ExtendSelectionToCaret();
    f.memo.EditView().SetCaretPos({0, 6});
    f.memo.EditView().ExtendSelectionToCaret();
    QCOMPARE(f.memo.EditView().Selection().SelEndCol, 6);
    TQxEditCommands::DuplicateLine(f.memo);
    // Switched between the command and its undo, so the recorded selection no longer fits the
    // caret mode.
    f.memo.SetNotepadCursor(true);
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), (QStringList{"abc", "de"}));
    // The line has three characters, so 3 is the furthest column allowed for the caret and both
    // ends of the selection.
    QVERIFY(f.memo.EditView().Selection().SelStartCol <= 3);
    QVERIFY(f.memo.EditView().Selection().SelEndCol <= 3);
    QVERIFY(f.memo.EditView().Selection().CaretCol <= 3);
}

void tst_QxMemoCommands::selectPageKeepsCaretInTheLine_data()
{
    QTest::addColumn<bool>("down");
    QTest::newRow("Shift+Page Down") << true;
    QTest::newRow("Shift+Page Up") << false;
}

// With the notepad caret a selecting page move that ends on the first or
// the last line leaves the caret inside that line.
void tst_QxMemoCommands::selectPageKeepsCaretInTheLine()
{
    QFETCH(bool, down);
    QStringList lines(40, QStringLiteral("abcdefghijklmnop"));
    // The line the move ends on has one character, while the one it starts from has 16. Column 14
    // therefore fits at the start but not at the end.
    lines[down ? 39 : 0] = QStringLiteral("x");
    TFixture f(lines);
    f.memo.SetNotepadCursor(true);
    f.memo.EditView().SetCaretPos({down ? 10 : 30, 14});
    // Drops any earlier selection, so the one checked below comes from the page move.
    f.memo.EditView().ClearSelection(false);
    if (down) {
        f.memo.EditView().SetTopLine(10);
        TQxEditCommands::SelectPageDown(f.memo);
    } else {
        f.memo.EditView().SetTopLine(10);
        TQxEditCommands::SelectPageUp(f.memo);
    }
    // The move ends on the short line at the edge of the text.
    QCOMPARE(f.memo.EditView().Selection().CaretLine, down ? 39 : 0);
    QVERIFY2(f.memo.EditView().Selection().CaretCol <= 1,
             qPrintable(QString::number(f.memo.EditView().Selection().CaretCol)));
    // The selection has to end at the corrected caret column, not at the 14 the caret came from.
    QCOMPARE(f.memo.EditView().Selection().SelEndCol, f.memo.EditView().Selection().CaretCol);
    QVERIFY(f.memo.EditView().HasSelection());
}

// Needs no GUI application, as the core runs on a headless view. The moc output follows because
// the test class is declared in this source file.
QTEST_GUILESS_MAIN(tst_QxMemoCommands)
#include "tst_QxMemoCommands.moc"
