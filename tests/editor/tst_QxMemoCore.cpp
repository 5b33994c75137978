// The editor control core over a headless view (char width 8, line
// height 16, 80 x 25 cells).

#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "editor/core/QxWrapRows.h"
#include "text/QxMemoStrings.h"

#include <QTest>

#include <memory>

using namespace qx;

namespace {

// Owns a headless view and a memo on top of it. The view is declared first, as the memo takes its
// address, and so it is also destroyed last.
struct TFixture
{
    TQxHeadlessView view;
    std::unique_ptr<TQxMemoCore> memo;

    explicit TFixture(const QStringList &lines, int columns = 80, int rows = 25)
        : view(8, 16, columns, rows)
    {
        // With an empty list SetLines is not called at all, and the memo keeps the one empty line
        // it was made with. Tests that pass {} start from that state.
        memo = std::make_unique<TQxMemoCore>(&view);
        if (!lines.isEmpty())
            memo->SetLines(lines);
    }
    // f-> reaches the memo and f. the fixture, so f.view is the headless view whose scroll bar
    // values and size the tests read or set.
    TQxMemoCore *operator->() { return memo.get(); }
    TQxMemoCore &operator*() { return *memo; }
};

// The line of the wrapped cases: a window of 22 columns (a wrap width of
// 20) lays it out in the rows "abcdefghijklmnopqr)" and "tu".
const QString WrappedLine = QStringLiteral("abcdefghijklmnopqr)tu");

// A position as (column, line), which a failed comparison prints.
QPoint At(TQxPos pos)
{
    // The line goes into y and the column into x, so the printed order is the reverse of the
    // {line, col} in which a position is written.
    return {pos.Col, pos.Line};
}

} // namespace

// Qt Test runs each private slot and repeats one that has a partner ending in _data for each of
// its rows. The memos are local to the test functions, so the tests share no state and can run in
// any order.
class tst_QxMemoCore : public QObject
{
    Q_OBJECT

private slots:
    void newControlHoldsOneEmptyLineAndDefaults();
    void unitHelpers();
    void settersAndEvents();
    void bookmarkSetsToggleAndStayOnePerLine();
    void bookmarkIndexOutsideRangeRaises();
    void gotoBookmarkScrollsAndPlacesCaret();
    void undoLimitIsClamped_data();
    void undoLimitIsClamped();
    void clearingModifiedResetsUndoOnlyWhenAsked();
    void longLinesSwitchSoftWrap_data();
    void longLinesSwitchSoftWrap();
    void lineModifiedCountsChangesUnlessWrapped();
    void offsetsCountBreaksNotRows_data();
    void offsetsCountBreaksNotRows();
    void offsetMappingRoundTrips();
    void columnToCharIndexSplitsTabSpans_data();
    void columnToCharIndexSplitsTabSpans();
    void columnConversionsSaturate();
    void leftAtColumnZero_data();
    void leftAtColumnZero();
    void leavingLineTrimsTrailingSpaces_data();
    void leavingLineTrimsTrailingSpaces();
    void homeAndEnd_data();
    void homeAndEnd();
    void wordMoves_data();
    void wordMoves();
    void shiftExtendsOnlyFromTrackedCaret();
    void pageMovesExtendSelection();
    void strictModeKeepsCaretInView();
    void caretScrollsIntoView();
    void viewWithoutRowsScrollsToTheCaretLine();
    void selectionText_data();
    void selectionText();
    void selStartAndLength();
    void lineEndMarksWhileWrapped();
    void wordsAtPosition_data();
    void wordsAtPosition();
    void wordsAtCaret_data();
    void wordsAtCaret();
    void pixelsAndPositions();
    void complexLinesGoThroughTheShaper();
    void findTextOptions_data();
    void findTextOptions();
    void findNextWalksEveryHit();
    void findBackwardVisitsLinesUpward();
    void findWithoutHitCollapsesSelection();
    void findSelectionNextUsesWordAtCaret();
    void attributesShiftWithInsertedAndRemovedLines();
    void scrollBarsFollowText();
};

void tst_QxMemoCore::newControlHoldsOneEmptyLineAndDefaults()
{
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    QCOMPARE(memo.Lines()->Count(), 1);
    QCOMPARE(memo.Lines()->At(0), QString());
    QCOMPARE(memo.EditView().Selection().CaretCol, 0);
    QCOMPARE(memo.EditView().Selection().CaretLine, 0);
    // The line records are allotted ahead of the text: 101 of them for a single line. Their number
    // is therefore no measure of the line count.
    QCOMPARE(int(memo.Document().Records().Attributes.size()), 101);
    QCOMPARE(memo.BookmarkList().Slots(), TIntList(10, -1));
    QCOMPARE(memo.FileState().Format.Encoding, platform::TTextEncoding::Ansi);
    QCOMPARE(memo.UndoList().Limit(), 100);
    QCOMPARE(memo.EditOptions().TabSize, 4);
    QCOMPARE(memo.EditView().Metrics().MaxLineWidth, 400);
    QCOMPARE(memo.Look().ViewStyle().HScrollMargin, 10);
    QCOMPARE(memo.Document().Syntax().Separators.size(), 32);
    QVERIFY(memo.EditOptions().PreserveTabs);
    QVERIFY(memo.EditOptions().TabAsSpaces);
    QVERIFY(memo.EditView().Selection().CaretTracking);
    QVERIFY(memo.EditOptions().DelErase);
    QVERIFY(!memo.EditView().HasSelection());
    QCOMPARE(memo.EditView().Metrics().CharWidth, 8);
    QCOMPARE(memo.EditView().Metrics().LineHeight, 16);
    // Compares the two pointers: in a new memo the current lines are the same object as Lines()
    // and not a copy of it.
    QCOMPARE(memo.CurrentLines(), memo.Lines());
}

void tst_QxMemoCore::unitHelpers()
{
    // Only blanks are cut. A tab ends the trimming and stays, together with what stands behind it.
    QCOMPARE(TrimLeadingSpaces(QStringLiteral("  \ta ")), QStringLiteral("\ta "));
    QCOMPARE(TrimTrailingSpaces(QStringLiteral(" a\t  ")), QStringLiteral(" a\t"));
    QCOMPARE(TrimSpaces(QStringLiteral("   ")), QString());
    // The values fit a rule of moving each channel three fifths of the way to 255: 0 becomes 153
    // (0x99), 128 becomes 128 + 76 = 204 (0xCC), and 255 stays.
    QCOMPARE(LightenColor(0x000000), TColor(0x999999));
    QCOMPARE(LightenColor(0x800000), TColor(0xCC9999));
    QCOMPARE(LightenColor(0xFFFFFF), TColor(0xFFFFFF));
    TQxPos p1{2, 5}, p2{2, 1};
    OrderPositions(p1, p2);
    QCOMPARE(QRect(p1.Col, p1.Line, p2.Col, p2.Line), QRect(1, 2, 5, 2));
    p1 = {3, 0}, p2 = {1, 9};
    OrderPositions(p1, p2);
    QCOMPARE(QRect(p1.Col, p1.Line, p2.Col, p2.Line), QRect(9, 1, 0, 3));
    QCOMPARE(UnionRect(QRect(0, 0, 10, 10), QRect(5, 20, 10, 10)), QRect(0, 0, 15, 32));
    // In code page 1252 the e with acute is 0xE9 and the euro sign 0x80. The Chinese character has
    // no place in it and turns into "?", so this direction can lose text, while the way back below
    // restores the other three.
    QCOMPARE(WideToAnsiCP(QStringLiteral("a\u00E9\u20AC\u4E00"), 1252), QByteArray("a\xE9\x80?"));
    QCOMPARE(AnsiToWideCP(QByteArray("a\xE9\x80"), 1252), QStringLiteral("a\u00E9\u20AC"));
    QCOMPARE(WideToAnsiCP(QString(), 1252), QByteArray());
}

void tst_QxMemoCore::settersAndEvents()
{
    TFixture f(QStringList(12, QStringLiteral("abc")));
    int changes = 0, status = 0;
    f->Events().OnChange = [&](TQxMemoCore *) { ++changes; };
    f->Events().OnStatusChange = [&](TQxMemoCore *) { ++status; };
    f->EditView().SetCaretPos({10, 2});
    // A lower bound on purpose: the test does not fix how many status events one caret move sends.
    QVERIFY(status >= 2);
    f->SetLines({QStringLiteral("x"), QStringLiteral("yy"), QStringLiteral("z")});
    QCOMPARE(changes, 1);
    QCOMPARE(f->EditView().Selection().CaretLine, 2); // clamped into the new text
    QCOMPARE(f->Lines()->Count(), 3);

    // The first argument is PreserveTabs and the second TabAsSpaces. Both cannot be off: with
    // (false, false) TabAsSpaces stays on. It can be switched off only while tabs are preserved,
    // as the next call does.
    f->SetTabOptions(false, false);
    QVERIFY(!f->EditOptions().PreserveTabs && f->EditOptions().TabAsSpaces);
    f->SetTabOptions(true, false);
    QVERIFY(f->EditOptions().PreserveTabs && !f->EditOptions().TabAsSpaces);

    // The gutter's left edge follows the frame: 2 with the 3D frame, 1 with the plain border and 0
    // without one. Its right edge keeps its place, as 2 + 40 and 0 + 42 both give 42.
    f->Look().SetGutterWidth(40);
    f->SetCtl3D(true);
    QCOMPARE(QRect(f->Look().ViewStyle().Gutter.Left, f->Look().ViewStyle().Gutter.Top,
                   f->Look().ViewStyle().Gutter.Width, 0),
             QRect(2, 2, 40, 0));
    f->SetCtl3D(false);
    QCOMPARE(f->Look().ViewStyle().Gutter.Left, 1);
    f->SetBorderStyle(bsNone);
    QCOMPARE(QRect(f->Look().ViewStyle().Gutter.Left, f->Look().ViewStyle().Gutter.Top,
                   f->Look().ViewStyle().Gutter.Width, 0),
             QRect(0, 0, 42, 0));

    // Numbers below 1 are raised to 1.
    f->Look().SetLineNumberStart(-3);
    QCOMPARE(f->Look().ViewStyle().LineNumberStart, 1);
    // Index 2 stands for the background of the selection. The setter writes through to the view
    // style.
    f->Look().SetIndexedColor(2, 0x123456);
    QCOMPARE(f->Look().ViewStyle().SelBkColor, TColor(0x123456));
    // The spacing is added to the character height: 16 + 4 = 20.
    f->Look().SetExtraLineSpacing(4);
    QCOMPARE(f->EditView().Metrics().LineHeight, 20);
}

void tst_QxMemoCore::bookmarkSetsToggleAndStayOnePerLine()
{
    TFixture f(QStringList(20, QStringLiteral("x")));
    f->BookmarkList().Set(3, 10);
    QCOMPARE(f->BookmarkList().Get(3), 10);
    QVERIFY(f->BookmarkList().HasFlag(10));
    // Setting a slot to the line it already holds takes the bookmark away again, so the same call
    // serves to switch it on and off.
    f->BookmarkList().Set(3, 10);
    QCOMPARE(f->BookmarkList().Get(3), -1);
    QVERIFY(!f->BookmarkList().HasFlag(10));
    QVERIFY(!f->BookmarkList().Any());

    f->BookmarkList().Set(3, 10);
    f->BookmarkList().Set(4, 10);
    QCOMPARE(f->BookmarkList().Get(3), -1);
    QCOMPARE(f->BookmarkList().Get(4), 10);
    QVERIFY(f->BookmarkList().HasFlag(10));

    // Moving a bookmark clears the marker of its old line.
    f->BookmarkList().Set(4, 12);
    QVERIFY(!f->BookmarkList().HasFlag(10));
    QVERIFY(f->BookmarkList().HasFlag(12));
    QVERIFY(f->BookmarkList().Any());
    // -1 clears the slot and the marker of the line it pointed to.
    f->BookmarkList().Set(4, -1);
    QCOMPARE(f->BookmarkList().Get(4), -1);
    QVERIFY(!f->BookmarkList().HasFlag(12));

    f->BookmarkList().Set(0, 1);
    f->BookmarkList().Set(9, 2);
    f->BookmarkList().Clear();
    QCOMPARE(f->BookmarkList().Slots(), TIntList(10, -1));
    QVERIFY(!f->BookmarkList().HasFlag(1) && !f->BookmarkList().HasFlag(2));
    // Line numbers outside the text are answered with false. They raise nothing, unlike a bad slot
    // index, so callers may ask about a line without checking it first.
    QVERIFY(!f->BookmarkList().HasFlag(-1));
    QVERIFY(!f->BookmarkList().HasFlag(100000));
}

void tst_QxMemoCore::bookmarkIndexOutsideRangeRaises()
{
    TFixture f({QStringLiteral("a")});
    // The nearest bad values on either side of the range 0 to 9.
    for (int index : {-1, 10}) {
        try {
            // Get is called in a try block because the message is compared too. For Set and Goto
            // the type of the exception is enough.
            f->BookmarkList().Get(index);
            QFAIL("GetBookmark accepted a bad index");
        } catch (const EQxMemoError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Invalid bookmark index"));
        }
        QVERIFY_THROWS_EXCEPTION(EQxMemoError, f->BookmarkList().Set(index, 0));
        QVERIFY_THROWS_EXCEPTION(EQxMemoError, f->BookmarkList().Goto(index));
    }
}

void tst_QxMemoCore::gotoBookmarkScrollsAndPlacesCaret()
{
    TFixture f(QStringList(200, QStringLiteral("line text")));
    f->EditView().SetCaretPos({0, 5});
    // Goto on an unset slot leaves the caret at column 5. Once the slot is set, it always goes to
    // column 0 of the line, as checked below.
    f->BookmarkList().Goto(2); // unset: nothing
    QCOMPARE(f->EditView().Selection().CaretCol, 5);
    f->BookmarkList().Set(2, 150);
    f->BookmarkList().Goto(2);
    QCOMPARE(f->EditView().Selection().CaretLine, 150);
    QCOMPARE(f->EditView().Selection().CaretCol, 0);
    QCOMPARE(f->EditView().Metrics().LeftCol, 0);
    // The line is put in the middle of the window and not just scrolled into view: with 25 rows
    // the top line is 150 - 12 = 138.
    QCOMPARE(f->EditView().Metrics().TopLine, 150 - 25 / 2);
}

void tst_QxMemoCore::undoLimitIsClamped_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("0 becomes 1") << 0 << 1;
    QTest::newRow("negative becomes 1") << -5 << 1;
    // A limit of 256 falls back to the default of 100 and is not cut to the nearest allowed value.
    // Values below 1 become 1, so at least one step can be undone.
    QTest::newRow("256 becomes 100") << 256 << 100;
    QTest::newRow("50 kept") << 50 << 50;
}

void tst_QxMemoCore::undoLimitIsClamped()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    TFixture f({});
    f->UndoList().SetLimit(value);
    QCOMPARE(f->UndoList().Limit(), stored);
    QCOMPARE(f->UndoList().Limit(), stored);
}

void tst_QxMemoCore::clearingModifiedResetsUndoOnlyWhenAsked()
{
    // Both settings go through the same steps. Typing sends one undo event. Clearing the modified
    // mark sends a second only if it also empties the list, so the counts are 1 step and 1 event
    // against 0 steps and 2 events.
    for (bool reset : {false, true}) {
        TFixture f({QStringLiteral("a")});
        int undoEvents = 0;
        f->Events().OnUndoChange = [&](TQxMemoCore *, bool, bool) { ++undoEvents; };
        f->UndoList().SetClearOnSave(reset);
        TQxEditOps::InsertChar(*f, QLatin1Char('x'));
        f->SetModified(true);
        QVERIFY(f->GetModified());
        QVERIFY(f->UndoList().CanUndo());
        f->SetModified(false);
        QVERIFY(!f->GetModified());
        QCOMPARE(f->UndoList().Count(), reset ? 0 : 1);
        QCOMPARE(undoEvents, reset ? 2 : 1);
    }
}

// The switch has a dead point: above 2048 columns it goes on, below 2048 off, and at exactly 2048
// it stays as it was. This is why the state before is a column of its own.
void tst_QxMemoCore::longLinesSwitchSoftWrap_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("wrapBefore");
    QTest::addColumn<bool>("wrapAfter");
    QTest::newRow("2049 turns it on") << 2049 << false << true;
    QTest::newRow("2048 leaves it off") << 2048 << false << false;
    QTest::newRow("2048 leaves it on") << 2048 << true << true;
    QTest::newRow("2047 turns it off") << 2047 << true << false;
    // A length of -1 is a sign to the test to build a line of tabs in place of letters.
    QTest::newRow("tabs count as display columns") << -1 << false << true;
}

void tst_QxMemoCore::longLinesSwitchSoftWrap()
{
    QFETCH(int, length);
    QFETCH(bool, wrapBefore);
    QFETCH(bool, wrapAfter);
    TFixture f({});
    // The state the text before left: a long line had switched it on.
    if (wrapBefore)
        f->SetLines({QString(4096, QLatin1Char('a'))});
    QCOMPARE(f->EditView().WrapState().LongLineWrap, wrapBefore);
    // 513 tabs of 4 columns each: 2052 display columns from 513 characters.
    const QString line = length < 0 ? QString(513, QLatin1Char('\t'))
                                    : QString(length, QLatin1Char('a'));
    f->SetLines({QStringLiteral("short"), line});
    QCOMPARE(f->EditView().WrapState().LongLineWrap, wrapAfter);
}

void tst_QxMemoCore::lineModifiedCountsChangesUnlessWrapped()
{
    TFixture f({QStringLiteral("a"), QStringLiteral("b")});
    f->LineModified(1);
    QVERIFY(f->FileState().Modified);
    QVERIFY(f->Document().Records().Attribute(1)->Modified);
    // LineModified raises the change count of the line and marks both the line and the file as
    // modified. An undo lowers the count again, and at zero the line's mark goes away, as the
    // steps below show.
    QCOMPARE(f->Document().Records().Attribute(1)->ChangeCount, 1);
    // A change its undo takes back counts down again.
    f->EditView().SetCaretPos({0, 0});
    TQxEditOps::InsertChar(*f, QLatin1Char('x'));
    QVERIFY(f->Document().Records().Attribute(0)->Modified);
    f->UndoList().Undo();
    QVERIFY(!f->Document().Records().Attribute(0)->Modified);

    // While the text is wrapped, the call leaves the mark and the count of the line alone.
    f->EditView().WrapRows().SetWordWrap(true);
    f->LineModified(0);
    QVERIFY(!f->Document().Records().Attribute(0)->Modified);
    QCOMPARE(f->Document().Records().Attribute(0)->ChangeCount, 0);
}

// A line break counts as two characters, a soft break as none. The text is 19 characters on the
// first row and 2 on the second. Position (1,1) is then 19 + 2 + 1 = 22 as two lines, but 19 + 1 =
// 20 as rows of one line.
void tst_QxMemoCore::offsetsCountBreaksNotRows_data()
{
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");
    // Unwrapped, the two pieces are two lines.
    QTest::newRow("two lines (1,1)") << false << 1 << 1 << 22;
    QTest::newRow("two lines (0,1)") << false << 0 << 1 << 21;
    QTest::newRow("two lines (0,0)") << false << 0 << 0 << 0;
    // The column is cut to the length of the line: 30 becomes 19, so the offset can't run into the
    // line break.
    QTest::newRow("two lines column clamped") << false << 30 << 0 << 19;
    // A line beyond the text gives the length of the whole text with a break counted after the
    // last line too, and the column is ignored: 19 + 2 + 2 + 2 = 25. Wrapped, there is one break
    // less, which makes 23.
    QTest::newRow("two lines line beyond text") << false << 3 << 7 << 25;
    // Wrapped, they are the rows of one line: no break between them.
    QTest::newRow("rows of one line (1,1)") << true << 1 << 1 << 20;
    QTest::newRow("rows of one line (0,1)") << true << 0 << 1 << 19;
    QTest::newRow("rows of one line column clamped") << true << 30 << 0 << 19;
    QTest::newRow("rows of one line beyond text") << true << 3 << 7 << 23;
}

void tst_QxMemoCore::offsetsCountBreaksNotRows()
{
    QFETCH(bool, wrapped);
    QFETCH(int, col);
    QFETCH(int, line);
    QFETCH(int, offset);
    TFixture f(wrapped ? QStringList{WrappedLine}
                       : QStringList{WrappedLine.left(19), WrappedLine.mid(19)},
               22);
    if (wrapped) {
        f->EditView().WrapRows().SetWordWrap(true);
        // Makes sure the layout is the expected one before offsets are compared. Otherwise a
        // changed wrap rule would look like a fault in the offset arithmetic.
        QCOMPARE(f->EditView().Rows().Count(), 2);
        QCOMPARE(f->EditView().Rows().Text(0), WrappedLine.left(19));
        QVERIFY(f->EditView().Rows().Continues(1));
    }
    QCOMPARE(f->EditView().PosToOffset({line, col}), qint64(offset));
}

void tst_QxMemoCore::offsetMappingRoundTrips()
{
    TFixture f({QStringLiteral("ab"), QStringLiteral("cd")});
    struct Row { qint64 offset; int col, line; };
    // The text counts as "ab", break, "cd", break: 8 characters, offsets 0 to 7. Offset 3 lies
    // inside the first break and gives column 3, one behind the line's end. From 8 on, and below
    // 0, the answer is the start of the text.
    const Row rows[] = {{0, 0, 0}, {2, 2, 0}, {3, 3, 0}, {4, 0, 1}, {7, 3, 1},
                        {8, 0, 0}, {1000, 0, 0}, {-3, 0, 0}};
    for (const Row &r : rows) {
        const TQxPos pos = f->EditView().OffsetToPos(r.offset);
        QCOMPARE(QPoint(pos.Col, pos.Line), QPoint(r.col, r.line));
    }

    // The index follows changes of lines and of the rows they are laid out in.
    f.view.SetTextSize(22, 25);
    f->SetLines({WrappedLine, QStringLiteral("x")});
    QCOMPARE(At(f->EditView().OffsetToPos(20)), QPoint(20, 0));
    f->EditView().WrapRows().SetWordWrap(true);
    QCOMPARE(At(f->EditView().OffsetToPos(20)), QPoint(1, 1));
    QCOMPARE(At(f->EditView().OffsetToPos(23)), QPoint(0, 2));
    QCOMPARE(f->EditView().PosToOffset({2, 1}), qint64(24));
    f->SetLines({QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("x")});
    // "abc" and its break take 5, the empty line's break 2 more, so "x" starts at 7. The empty
    // line itself still owns offset 5.
    QCOMPARE(f->EditView().PosToOffset({2, 0}), qint64(7));
    QCOMPARE(f->EditView().OffsetToPos(5), (TQxPos{1, 0}));
}

void tst_QxMemoCore::columnToCharIndexSplitsTabSpans_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("visual");
    QTest::addColumn<int>("index");
    const QString tabA = QStringLiteral("\ta");
    QTest::newRow("\\ta col 0") << tabA << 0 << 0;
    QTest::newRow("\\ta col 1 left half") << tabA << 1 << 0;
    // The tab covers columns 0 to 3. The nearer edge wins: column 1 goes to the index before the
    // tab, column 2, its middle, already to the one behind it.
    QTest::newRow("\\ta col 2 right half") << tabA << 2 << 1;
    QTest::newRow("\\ta col 3") << tabA << 3 << 1;
    QTest::newRow("\\ta col 4") << tabA << 4 << 1;
    QTest::newRow("\\ta col 5") << tabA << 5 << 2;
    // Behind the end each column counts as one character. The line has 2 characters on 5 columns,
    // so column 8 is 2 + (8 - 5) = 5.
    QTest::newRow("\\ta beyond end") << tabA << 8 << 5;
    QTest::newRow("ab\\tc col 2") << QStringLiteral("ab\tc") << 2 << 2;
    // A tab reaches to the next multiple of 4 and is not always 4 wide. After "ab" it covers only
    // columns 2 and 3, so column 3 is its middle and gives the index behind it.
    QTest::newRow("ab\\tc col 3") << QStringLiteral("ab\tc") << 3 << 3;
    QTest::newRow("ab\\tc col 4") << QStringLiteral("ab\tc") << 4 << 3;
}

void tst_QxMemoCore::columnToCharIndexSplitsTabSpans()
{
    QFETCH(QString, line);
    QFETCH(int, visual);
    QFETCH(int, index);
    TFixture f({line});
    QCOMPARE(f->EditView().ColumnToCharIndex(0, visual), index);
    // A line beyond the text returns the column as it is.
    QCOMPARE(f->EditView().ColumnToCharIndex(5, visual), visual);
}

// Columns near the int limit convert without overflow and at once.
void tst_QxMemoCore::columnConversionsSaturate()
{
    TFixture f({QStringLiteral("\ta")});
    // In this line the column is 3 more than the character index, since the tab takes 4 columns
    // for one character. Adding 3 to most - 2 would overflow, so the result stays at the limit,
    // and the way back gives most - 3.
    const int most = std::numeric_limits<int>::max();
    QCOMPARE(f->CharsToColumn({0, most}), most);
    QCOMPARE(f->CharsToColumn({0, most - 2}), most);
    QCOMPARE(f->EditView().ColumnToCharIndex(0, most), most - 3);
    QCOMPARE(f->EditView().ColumnToX({0, most}, false), most);
    f->EditView().SetCaretPos({0, most});
    // The caret may stand only so far behind the line's end: its 2 characters plus
    // kMaxFreeColumns. This keeps later sums of caret columns away from the int limit.
    QCOMPARE(f->EditView().Selection().CaretCol, 2 + TQxMemoCore::kMaxFreeColumns);
    // Even a step of the largest size is cut to the same column, and the line stays 0 because the
    // text has no other.
    f->EditView().MoveCaret(most, most, 0);
    QCOMPARE(QPoint(f->EditView().Selection().CaretCol, f->EditView().Selection().CaretLine),
             QPoint(2 + TQxMemoCore::kMaxFreeColumns, 0));
}

void tst_QxMemoCore::leftAtColumnZero_data()
{
    QTest::addColumn<bool>("notepad");
    QTest::addColumn<bool>("backspace");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("free caret stays") << false << false << QPoint(0, 5);
    // Column 4 is the end of "abcd" in the line above, so the caret goes on where reading
    // backwards would continue.
    QTest::newRow("notepad wraps to line above") << true << false << QPoint(4, 4);
    QTest::newRow("backspace move wraps") << false << true << QPoint(4, 4);
}

void tst_QxMemoCore::leftAtColumnZero()
{
    QFETCH(bool, notepad);
    QFETCH(bool, backspace);
    QFETCH(QPoint, expected);
    TFixture f(QStringList(8, QStringLiteral("abcd")));
    f->SetNotepadCursor(notepad);
    f->EditView().SetCaretPos({5, 0});
    // A request for one move only. It makes a step left at column 0 go to the line above even with
    // the free caret, and MoveCaret takes it back, also when the move did not need it. Left on, it
    // would change the next plain Left key.
    f->EditOptions().BackspaceMove = backspace;
    f->EditView().MoveCaret(-1, 0, 0);
    QCOMPARE(QPoint(f->EditView().Selection().CaretCol, f->EditView().Selection().CaretLine),
             expected);
    QVERIFY(!f->EditOptions().BackspaceMove);
}

void tst_QxMemoCore::leavingLineTrimsTrailingSpaces_data()
{
    QTest::addColumn<bool>("notepad");
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<QString>("firstLine");
    // The free caret may stand behind the end of a line, and blanks at the end are cut when it
    // leaves. The notepad caret and a wrapped text keep them, so moving the caret does not change
    // the text in those modes.
    QTest::newRow("free caret trims") << false << false << QStringLiteral("ab");
    QTest::newRow("notepad keeps") << true << false << QStringLiteral("ab  ");
    QTest::newRow("wrapped keeps") << false << true << QStringLiteral("ab  ");
}

void tst_QxMemoCore::leavingLineTrimsTrailingSpaces()
{
    QFETCH(bool, notepad);
    QFETCH(bool, wrapped);
    QFETCH(QString, firstLine);
    TFixture f({QStringLiteral("ab  "), QStringLiteral("cd")});
    f->SetNotepadCursor(notepad);
    f->EditView().WrapRows().SetWordWrap(wrapped);
    f->EditView().SetCaretPos({0, 1});
    // The trimming hangs on the caret leaving the line. It is a side effect of MoveCaret, so a
    // test that needs trailing blanks has to avoid moving off the line this way.
    f->EditView().MoveCaret(0, 1, 0);
    QCOMPARE(f->EditView().Selection().CaretLine, 1);
    QCOMPARE(f->Lines()->At(0), firstLine);
    // Tabs are not spaces: they stay.
    f->SetLines({QStringLiteral("ab\t"), QStringLiteral("cd")});
    f->EditView().SetCaretPos({0, 0});
    f->EditView().MoveCaret(0, 1, 0);
    QCOMPARE(f->Lines()->At(0), QStringLiteral("ab\t"));
}

void tst_QxMemoCore::homeAndEnd_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("home");
    QTest::addColumn<bool>("notepad");
    QTest::addColumn<QList<int>>("stops");
    // Home switches between column 0 and the first character that is not blank: from 6 to 0, then
    // to 4, then back to 0. The start 6 is neither of the two, and there column 0 comes first.
    QTest::newRow("Home on '    abc' from 6") << QStringLiteral("    abc") << 6 << true << false
                                              << QList<int>{0, 4, 0};
    QTest::newRow("Home on blanks keeps 0") << QStringLiteral("   ") << 2 << true << false
                                            << QList<int>{0, 0};
    // The stops are character indexes and not display columns: the "x" behind the tab is at 1.
    QTest::newRow("Home on tab-indented line") << QStringLiteral("\tx") << 0 << true << false
                                               << QList<int>{1, 0};
    // With the free caret End stops behind the last character that is not a blank, at 3. The
    // notepad caret goes to the real end of the line at 6, trailing blanks included.
    QTest::newRow("End on 'abc   ' free caret") << QStringLiteral("abc   ") << 0 << false << false
                                               << QList<int>{3};
    QTest::newRow("End on 'abc   ' notepad") << QStringLiteral("abc   ") << 0 << false << true
                                            << QList<int>{6};
}

void tst_QxMemoCore::homeAndEnd()
{
    QFETCH(QString, line);
    QFETCH(int, start);
    QFETCH(bool, home);
    QFETCH(bool, notepad);
    QFETCH(QList<int>, stops);
    TFixture f({line});
    f->SetNotepadCursor(notepad);
    f->EditView().SetCaretPos({0, start});
    for (int stop : stops) {
        if (home)
            f->EditView().MoveHome(0);
        else
            f->EditView().MoveEnd(0);
        QCOMPARE(f->EditView().Selection().CaretCol, stop);
    }
}

void tst_QxMemoCore::wordMoves_data()
{
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("expected");
    // The columns of the first line: foo 0 to 2, bar 4 to 6, the dot at 7, baz 8 to 10, then two
    // blanks up to the length of 13. Points are given as (column, line).
    const QStringList two{QStringLiteral("foo bar.baz  "), QStringLiteral("next")};
    QTest::newRow("right to next word") << two << QPoint(0, 0) << 1 << QPoint(4, 0);
    QTest::newRow("right stops at separator") << two << QPoint(4, 0) << 1 << QPoint(7, 0);
    // From the dot the move skips baz too and ends behind it at 11. No stop is made between a
    // separator and the word that follows.
    QTest::newRow("right from separator") << two << QPoint(7, 0) << 1 << QPoint(11, 0);
    QTest::newRow("right at trimmed end goes down") << two << QPoint(11, 0) << 1 << QPoint(0, 1);
    // There is no line below, so the free caret goes one column behind the end of "next", to 5.
    QTest::newRow("right on last line past end") << two << QPoint(4, 1) << 1 << QPoint(5, 1);
    QTest::newRow("left to word start") << two << QPoint(6, 0) << -1 << QPoint(4, 0);
    QTest::newRow("left to separator") << two << QPoint(9, 0) << -1 << QPoint(7, 0);
    // From a place behind the line's end the result is the same as from inside baz: the separator
    // at 7 and not the start of the word at 8.
    QTest::newRow("left from beyond end") << two << QPoint(20, 0) << -1 << QPoint(7, 0);
    // The end of the line above is its full length of 13, with the trailing blanks. The move to
    // the right treats the line as ending at 11.
    QTest::newRow("left at 0 goes to end above") << two << QPoint(0, 1) << -1 << QPoint(13, 0);
    QTest::newRow("left at 0 on first line") << two << QPoint(0, 0) << -1 << QPoint(0, 0);
    QTest::newRow("left into first word") << two << QPoint(2, 0) << -1 << QPoint(0, 0);
}

void tst_QxMemoCore::wordMoves()
{
    QFETCH(QStringList, text);
    QFETCH(QPoint, start);
    QFETCH(int, direction);
    QFETCH(QPoint, expected);
    TFixture f(text);
    // Placed directly, so that no line loses its trailing blanks first.
    TQxSelection &selState = f->EditView().Selection();
    // The tracked position is set along with the caret. If they differ, the memo takes it that
    // something else moved the caret.
    selState.CaretCol = selState.TrackCol = start.x();
    selState.CaretLine = selState.TrackLine = start.y();
    f->EditView().MoveCaret(direction, 0, mfWord);
    QCOMPARE(QPoint(f->EditView().Selection().CaretCol, f->EditView().Selection().CaretLine),
             expected);
}

void tst_QxMemoCore::shiftExtendsOnlyFromTrackedCaret()
{
    TFixture f({QStringLiteral("hello world")});
    // The selection starts where the last tracked move ended, at column 2. Extending by 1 selects
    // "l", and by 2 more "llo", with the start unchanged.
    f->EditView().MoveCaret(2, 0, 0); // a tracked move
    f->EditView().MoveCaret(1, 0, mfExtend);
    QCOMPARE(f->EditView().Selection().SelStartCol, 2);
    QCOMPARE(f->EditView().Selection().SelEndCol, 3);
    QCOMPARE(f->EditView().GetSelText(), QStringLiteral("l"));
    f->EditView().MoveCaret(2, 0, mfExtend);
    QCOMPARE(f->EditView().GetSelText(), QStringLiteral("llo"));

    // A command that does not track the selection: Shift starts afresh.
    f->EditView().SetCaretPos({0, 6});
    TQxSelection &selState = f->EditView().Selection();
    // Only the caret is changed here, and the tracked column stays at 6. The next move with
    // mfExtend sees the difference and selects nothing, but it does track its own end at 8. From
    // there the following step selects the "r" at column 8.
    selState.CaretCol = 7;
    f->EditView().MoveCaret(1, 0, mfExtend);
    QVERIFY(!f->EditView().HasSelection());
    QCOMPARE(f->EditView().Selection().CaretCol, 8);
    f->EditView().MoveCaret(1, 0, mfExtend);
    QCOMPARE(f->EditView().GetSelText(), QStringLiteral("r"));
}

void tst_QxMemoCore::pageMovesExtendSelection()
{
    TFixture f(QStringList(100, QStringLiteral("line")), 80, 10);
    f->EditView().SetCaretPos({3, 2});
    f->EditView().MovePage(1, 0);
    // A page is the 10 rows of the window. The caret and the top line move by the same amount, so
    // the caret keeps its place in the window.
    QCOMPARE(f->EditView().Selection().CaretLine, 13);
    QCOMPARE(f->EditView().Metrics().TopLine, 10);
    f->EditView().MovePage(1, mfExtend);
    QCOMPARE(f->EditView().Selection().CaretLine, 23);
    QCOMPARE(QPoint(f->EditView().Selection().SelStartCol, f->EditView().Selection().SelStartLine),
             QPoint(2, 13));
    QCOMPARE(QPoint(f->EditView().Selection().SelEndCol, f->EditView().Selection().SelEndLine),
             QPoint(2, 23));
    // Moving back to the line where the selection began shrinks it to nothing, but its start
    // remains at (2, 13), so it could be extended again from there.
    f->EditView().MovePage(-1, mfExtend);
    QCOMPARE(f->EditView().Selection().CaretLine, 13);
    QCOMPARE(QPoint(f->EditView().Selection().SelStartCol, f->EditView().Selection().SelStartLine),
             QPoint(2, 13));
    QVERIFY(!f->EditView().HasSelection());
    // Ctrl+PageDown: the last full row of the page.
    f->EditView().MovePage(1, mfWord);
    QCOMPARE(f->EditView().Selection().CaretLine, 10 + 9);
}

void tst_QxMemoCore::strictModeKeepsCaretInView()
{
    TFixture f({QString(200, QLatin1Char('x'))}, 40, 10);
    // Strict mode holds the caret back only when there is no scroll bar, so the bars are taken
    // away first. The end of this test gives them back and gets normal scrolling.
    f->SetScrollBars(ssNone);
    f->EditView().Metrics().ScrollMode = smStrict;
    const int lastVisible = f->EditView().VisibleMetric(0);
    f->EditView().SetCaretPos({0, lastVisible});
    QCOMPARE(f->EditView().Selection().CaretCol, lastVisible);
    // The line has 200 characters, so there is text to the right. The caret stops because of the
    // window's edge and not because of the line's end.
    f->EditView().MoveCaret(1, 0, 0);
    QCOMPARE(f->EditView().Selection().CaretCol, lastVisible);
    QCOMPARE(f->EditView().Metrics().LeftCol, 0);

    // The same holds for lines below the last visible row.
    TFixture g(QStringList(100, QStringLiteral("y")), 40, 10);
    g->SetScrollBars(ssNone);
    g->EditView().Metrics().ScrollMode = smStrict;
    g->EditView().SetCaretPos({50, 0});
    QCOMPARE(g->EditView().Selection().CaretLine, 9);
    QCOMPARE(g->EditView().Metrics().TopLine, 0);

    // With a scroll bar the view scrolls instead.
    f->SetScrollBars(ssBoth);
    f->EditView().MoveCaret(1, 0, 0);
    QCOMPARE(f->EditView().Selection().CaretCol, lastVisible + 1);
    // One column more was needed, and the view goes 10 further, the same number as the default
    // HScrollMargin. The next steps to the right can then do without scrolling.
    QCOMPARE(f->EditView().Metrics().LeftCol, 1 + 10);
}

void tst_QxMemoCore::caretScrollsIntoView()
{
    TFixture f(QStringList(500, QStringLiteral("text")), 80, 20);
    f->EditView().SetCaretPos({100, 0});
    // Only 19 of the 20 rows count as space for the caret.
    QVERIFY(f->EditView().Metrics().TopLine <= 100 && 100 < f->EditView().Metrics().TopLine + 19);
    f->EditView().SetCaretPos({10, 0});
    // Going up, the view scrolls just far enough for the caret's line to become the top line.
    QCOMPARE(f->EditView().Metrics().TopLine, 10);
    // GotoLineCol centres the line: 300 less half of the 20 rows. This holds for the one call, as
    // CenterOnScroll is off afterwards.
    f->EditView().GotoLineCol({300, 2});
    QCOMPARE(f->EditView().Metrics().TopLine, 300 - 10);
    QVERIFY(!f->EditOptions().CenterOnScroll);
    f->EditView().SetCaretPos({499, 0});
    QCOMPARE(f->EditView().Metrics().TopLine, f->EditView().HiddenRows().MaxTopLine());
    // At the end of the text one row stays empty below the last line: 500 - 20 + 1 = 481 is the
    // top line, and the lines up to 499 fill 19 rows.
    QCOMPARE(f->EditView().HiddenRows().MaxTopLine(), 500 - 20 + 1);
}

void tst_QxMemoCore::viewWithoutRowsScrollsToTheCaretLine()
{
    // A document put in a tab before the tab is laid out: no row is shown,
    // or one.
    for (int rows : {0, 1}) {
        TFixture f(QStringList(500, QStringLiteral("text")), 80, rows);
        f->EditView().SetCaretPos({0, 0});
        QCOMPARE(f->EditView().Metrics().TopLine, 0);
        f->EditView().SetCaretPos({100, 0});
        QCOMPARE(f->EditView().Metrics().TopLine, 100);
        f->EditView().SetCaretPos({40, 0});
        QCOMPARE(f->EditView().Metrics().TopLine, 40);
        f->EditView().SetCaretPos({0, 0});
        QCOMPARE(f->EditView().Metrics().TopLine, 0);
        f->SetLines(QStringList(600, QStringLiteral("new")));
        f->EditView().SetCaretPos({0, 0});
        QCOMPARE(f->EditView().Metrics().TopLine, 0);
    }
}

void tst_QxMemoCore::selectionText_data()
{
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<bool>("column");
    QTest::addColumn<bool>("wrapped"); // in a window of 22 columns
    QTest::addColumn<QRect>("sel"); // (startCol, startLine, endCol, endLine) as x, y, w, h
    QTest::addColumn<QString>("expected");
    const QStringList abc{QStringLiteral("abcdef"), QStringLiteral("gh"), QStringLiteral("ijklmn")};
    // The rectangle is only a holder of four numbers. The test reads the end back with width() and
    // height(), because right() and bottom() would give other values.
    auto sel = [](int c1, int l1, int c2, int l2) { return QRect(c1, l1, c2, l2); };
    QTest::newRow("stream one line") << abc << false << false << sel(1, 0, 4, 0) << "bcd";
    // The end lies before the start. GetSelText puts them in order first, so the text is the same
    // as for a selection made downwards.
    QTest::newRow("stream reversed")
        << abc << false << false << sel(2, 2, 4, 0) << "ef\r\ngh\r\nij";
    // The end column 5 is beyond the 2 characters of "gh", and the missing three are filled with
    // blanks. A start beyond its line, in the next row, adds nothing but the break.
    QTest::newRow("stream end beyond line pads")
        << abc << false << false << sel(1, 0, 5, 1) << "bcdef\r\ngh   ";
    QTest::newRow("stream start beyond line")
        << abc << false << false << sel(4, 1, 2, 2) << "\r\nij";
    // Rows "abcdefghijklmnopqr)", "gh", "ijklmn" while wrapped.
    const QStringList wrapped{QStringLiteral("abcdefghijklmnopqr)gh"), QStringLiteral("ijklmn")};
    // The first row has 19 characters, so column 17 gives "r)". The text goes on with "g" and no
    // break, since the rows belong to one line. Copied text must not depend on the width of the
    // window.
    QTest::newRow("stream over a soft break")
        << wrapped << false << true << sel(17, 0, 1, 1) << "r)g";
    QTest::newRow("stream over a soft and a hard break")
        << wrapped << false << true << sel(17, 0, 2, 2) << "r)gh\r\nij";
    QTest::newRow("stream unwrapped, the same columns")
        << wrapped << false << false << sel(17, 0, 2, 1) << "r)gh\r\nij";
    // Each line gives its columns 1 to 3, as far as it has them. The short line "gh" adds only "h"
    // and is not filled up with blanks, unlike the end of a stream selection.
    QTest::newRow("column block") << abc << true << false << sel(1, 0, 4, 2) << "bcd\r\nh\r\njkl";
    QTest::newRow("column block right to left")
        << abc << true << false << sel(4, 2, 1, 0) << "bcd\r\nh\r\njkl";
    QTest::newRow("column block beyond short line")
        << abc << true << false << sel(3, 0, 5, 1) << "de\r\n";
    // The block spans three lines but no column, so the result is empty and not two bare line
    // breaks.
    QTest::newRow("column mode equal columns is empty")
        << abc << true << false << sel(2, 0, 2, 2) << "";
}

void tst_QxMemoCore::selectionText()
{
    QFETCH(QStringList, text);
    QFETCH(bool, column);
    QFETCH(bool, wrapped);
    QFETCH(QRect, sel);
    QFETCH(QString, expected);
    TFixture f(text, wrapped ? 22 : 80);
    if (wrapped) {
        f->EditView().WrapRows().SetWordWrap(true);
        // A selection over a soft break is only tested if there is one, so the rows must be more
        // than the lines.
        QVERIFY(f->EditView().Rows().Count() > text.size());
    }
    f->EditView().Selection().ColumnMode = column;
    TQxSelection &selState = f->EditView().Selection();
    // The fields are written directly, so that ends in the wrong order or beyond the line reach
    // GetSelText as they are.
    selState.SelStartCol = sel.x();
    selState.SelStartLine = sel.y();
    selState.SelEndCol = sel.width();
    selState.SelEndLine = sel.height();
    QCOMPARE(f->EditView().GetSelText(), expected);
    QVERIFY(!f->EditView().Window() ||
            !static_cast<TQxHeadlessView *>(f->EditView().Window())->Busy);
}

// The line-end mark stands where a line break ends a row: not before a row
// that continues the line, and while soft wrap is on not after the last row
// either (the last line has no break to show).
void tst_QxMemoCore::lineEndMarksWhileWrapped()
{
    const QString mark(QChar(0x00B6));
    TFixture f({WrappedLine, QStringLiteral("x")}, 22);
    // The reference is taken before wrapping and used after it: the map is one object that follows
    // the layout, and its row count goes from 2 to 3.
    const TQxRowMap &rows = f->EditView().Rows();
    QString dest;
    rows.DisplayText(0, false, dest, true);
    QCOMPARE(dest, WrappedLine + mark);
    rows.DisplayText(1, false, dest, true);
    QCOMPARE(dest, QStringLiteral("x") + mark);

    f->EditView().WrapRows().SetWordWrap(true);
    QCOMPARE(rows.Count(), 3);
    rows.DisplayText(0, false, dest, true);
    // Row 1 continues this line, so no break ends row 0 and it gets no mark. The mark comes on
    // "tu", where the line really ends.
    QCOMPARE(dest, WrappedLine.left(19));
    rows.DisplayText(1, false, dest, true);
    QCOMPARE(dest, QStringLiteral("tu") + mark);
    // The last argument asks for the mark. Without it the row is just its text.
    rows.DisplayText(1, false, dest, false);
    QCOMPARE(dest, QStringLiteral("tu"));
    rows.DisplayText(2, false, dest, true);
    QCOMPARE(dest, QStringLiteral("x"));
}

void tst_QxMemoCore::selStartAndLength()
{
    TFixture f({QStringLiteral("abc"), QStringLiteral("defg"), QStringLiteral("hi")});
    f->EditView().SetSelStart(5);
    QCOMPARE(QPoint(f->EditView().Selection().SelStartCol, f->EditView().Selection().SelStartLine),
             QPoint(0, 1));
    f->EditView().SetSelLength(7);
    QCOMPARE(QPoint(f->EditView().Selection().SelEndCol, f->EditView().Selection().SelEndLine),
             QPoint(1, 2));
    QCOMPARE(f->EditView().GetSelStart(), qint64(5));
    QCOMPARE(f->EditView().GetSelLength(), qint64(7));
    QCOMPARE(f->EditView().GetSelText(), QStringLiteral("defg\r\nh"));

    // The column of the start is not clamped to its line.
    TQxSelection &selState = f->EditView().Selection();
    selState.SelStartCol = 9;
    selState.SelStartLine = 0;
    selState.SelEndCol = 9;
    selState.SelEndLine = 0;
    // The line has 3 characters, yet the start is given as 9. PosToOffset cuts the column to the
    // line, so the two can differ for a selection in free space.
    QCOMPARE(f->EditView().GetSelStart(), qint64(9));

    // Selects up to the last character without moving the caret, which stays at (0,0), so the view
    // has no reason to scroll.
    f->EditView().SelectAll();
    QCOMPARE(QPoint(f->EditView().Selection().SelEndCol, f->EditView().Selection().SelEndLine),
             QPoint(2, 2));
    QCOMPARE(f->EditView().GetSelText(), QStringLiteral("abc\r\ndefg\r\nhi"));
    QCOMPARE(QPoint(f->EditView().Selection().CaretCol, f->EditView().Selection().CaretLine),
             QPoint(0, 0));
}

void tst_QxMemoCore::wordsAtPosition_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("before");
    // The word is what stands between blanks, the token what stands between separators. Column 7
    // is the closing parenthesis, and the token that ends just before it still counts.
    QTest::newRow("right after a word") << "foo(bar) baz" << 7 << "foo(bar)" << "bar" << "bar";
    // TokenBefore takes only what is left of the position: of "bar" just the "b" in front of
    // column 5.
    QTest::newRow("inside a word") << "foo(bar) baz" << 5 << "foo(bar)" << "bar" << "b";
    QTest::newRow("on a blank") << "a  b" << 2 << "" << "" << "";
    // Column 3, right behind "abc", would still belong to the word. One column further there is
    // nothing.
    QTest::newRow("beyond the line") << "abc" << 4 << "" << "" << "";
    QTest::newRow("at the end") << "x.y" << 3 << "x.y" << "y" << "y";
}

void tst_QxMemoCore::wordsAtPosition()
{
    QFETCH(QString, line);
    QFETCH(int, col);
    QFETCH(QString, word);
    QFETCH(QString, token);
    QFETCH(QString, before);
    TFixture f({line});
    QCOMPARE(TQxMemoWords::WordAt(*f, {0, col}), word);
    QCOMPARE(TQxMemoWords::TokenAt(*f, {0, col}), token);
    QCOMPARE(TQxMemoWords::TokenBefore(*f, {0, col}), before);
    // A line beyond the text gives an empty token and raises nothing.
    QCOMPARE(TQxMemoWords::TokenAt(*f, {3, col}), QString());
}

// The caret's word (between blanks, and its 1-based start), the blank-free
// run before it and the tag token (between blanks and the tag brackets).
void tst_QxMemoCore::wordsAtCaret_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("blankWord");
    QTest::addColumn<QString>("tagToken");
    const QString tag = QStringLiteral("<a href=x>text</a> more");
    // The caret stands after "te" in the text between the tags. The word runs from blank to blank,
    // and its start counts from 1: "href" is at index 3, so 4. The run before the caret stops at
    // column 12, and the tag token is cut at ">" and "<".
    QTest::newRow("inside tag text") << tag << 12 << "href=x>text</a>" << 4 << "href=x>te" << "text";
    QTest::newRow("at the line end") << tag << 23 << "more" << 20 << "more" << "more";
    // Both rows give an empty word, but the start differs: 1 at the blank in front of "ab", and 0
    // when the caret is beyond the line.
    QTest::newRow("on leading blanks") << "  ab" << 0 << "" << 1 << "" << "";
    QTest::newRow("beyond the line end") << tag << 30 << "" << 0 << "" << "";
}

void tst_QxMemoCore::wordsAtCaret()
{
    QFETCH(QString, line);
    QFETCH(int, col);
    QFETCH(QString, word);
    QFETCH(int, start);
    QFETCH(QString, blankWord);
    QFETCH(QString, tagToken);
    TFixture f({line, QStringLiteral("next")});
    f->EditView().SetCaretPos({0, col});
    QCOMPARE(f->EditView().Selection().CaretCol, col);
    // -1 is no result of the function, so the comparison below shows that it was really written.
    int at = -1;
    QCOMPARE(TQxMemoWords::WordAroundCaret(*f, at), word);
    QCOMPARE(at, start);
    QCOMPARE(TQxMemoWords::WordAtCaret(*f), word);
    QCOMPARE(TQxMemoWords::BlankWordBeforeCaret(*f), blankWord);
    QCOMPARE(TQxMemoWords::TagTokenAtCaret(*f), tagToken);
}

void tst_QxMemoCore::pixelsAndPositions()
{
    TFixture f({QStringLiteral("\tab"), QStringLiteral("xyz")});
    QCOMPARE(f->EditView().ColumnToX({0, 0}, false), 0);
    // Column 1 is behind the tab: 4 columns of 8 pixels. With the last argument true the tab
    // counts as a single cell, which gives 8.
    QCOMPARE(f->EditView().ColumnToX({0, 1}, false), 32);
    QCOMPARE(f->EditView().ColumnToX({0, 1}, true), 8);
    QCOMPARE(f->CharsToColumn({0, 2}), 5);
    // The line is 6 columns wide for 3 characters, and the 2 further ones take a column each: 8.
    QCOMPARE(f->CharsToColumn({0, 5}), 8); // beyond the end, one column each

    QCOMPARE(At(f->EditView().PointToPos(8 * 5 + 3, 16 + 2, false)), QPoint(5, 1)); // less than half a cell rounds down
    QCOMPARE(At(f->EditView().PointToPos(8 * 2 + 5, 16 + 2, false)), QPoint(3, 1)); // past half a cell rounds up
    QCOMPARE(At(f->EditView().PointToPos(8 + 1, 2, false)), QPoint(0, 0)); // left half of the tab
    QCOMPARE(At(f->EditView().PointToPos(8 * 3, 2, false)), QPoint(1, 0)); // right half of the tab
    // Points left of or above the text are brought back to the first position.
    QCOMPARE(At(f->EditView().PointToPos(-20, -5, false)), QPoint(0, 0));

    // 61 pixels are 7.6 cells and round up to 8. The line "xyz" has only 3 characters, so the
    // result is not held to the text.
    QCOMPARE(At(f->EditView().XToPos(8 * 7 + 5, 16, false)), QPoint(8, 1));

    const QRect r = f->EditView().PosToRect({0, 1});
    // The caret's rectangle starts one pixel below the top of its row. The rectangle of the whole
    // line below starts at the top itself.
    QCOMPARE(r, QRect(32, 1, 8, 16));
    QCOMPARE(f->EditView().PosToRect({9, 2}), QRect(16, 16 + 1, 8, 16)); // beyond the text: last line
    QCOMPARE(f->EditView().LineRect(1), QRect(0, 16, 80 * 8 + 1, 16));

    // Three measures of the same 80 by 25 window: the last visible column counted from 0, the
    // number of rows, and one less than that.
    QCOMPARE(f->EditView().VisibleMetric(0), 79);
    QCOMPARE(f->EditView().VisibleMetric(1), 25);
    QCOMPARE(f->EditView().VisibleMetric(3), 24);
}

// Lines holding a Hebrew letter are "complex"; every character is 10 pixels.
class TFakeShaper : public IQxShaper
{
public:
    // Only lines with this letter take the way through the shaper. The other line of the test
    // stays with plain cells.
    bool IsComplex(QStringView line) const override { return line.contains(u'\u05D0'); }
    // 10 pixels per character differ from the 8 of a cell, so each expected value shows which of
    // the two ways was used.
    int CharToX(QStringView, int index, bool) const override { return index * 10; }
    int XToChar(QStringView line, int x, bool) const override
    {
        // Adds half a character before dividing, so the nearer edge wins, and never goes beyond
        // the end of the line. The space behind it is up to the view.
        return std::min<int>(int(line.size()), (x + 5) / 10);
    }
    int LineWidth(QStringView line, bool) const override { return int(line.size()) * 10; }
};

void tst_QxMemoCore::complexLinesGoThroughTheShaper()
{
    TFixture f({QStringLiteral("\u05D0bc"), QStringLiteral("abc")});
    TFakeShaper shaper;
    f.view.ShaperOverride = &shaper;
    QCOMPARE(f->EditView().ColumnToX({0, 2}, false), 20);
    // The shaper measures the 3 characters of the line, 30 pixels. It knows nothing of the 2
    // columns behind them, so these are added with the plain cell width: 46.
    QCOMPARE(f->EditView().ColumnToX({0, 5}, false), 30 + 2 * 8); // beyond the end: CharWidth each
    QCOMPARE(f->EditView().ColumnToX({1, 2}, false), 16);         // plain lines stay fixed-pitch
    QCOMPARE(At(f->EditView().PointToPos(14, 2, false)), QPoint(1, 0));
    // The reverse: 47 pixels are 17 beyond the line's 30, two cells more, so 3 + 2 = 5.
    QCOMPARE(At(f->EditView().PointToPos(30 + 8 * 2 + 1, 2, false)), QPoint(5, 0));
    QCOMPARE(f->EditView().PosToRect({0, 2}).left(), 20);
}

void tst_QxMemoCore::findTextOptions_data()
{
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("options");
    QTest::addColumn<QPoint>("caret");
    // The result is the offset of the hit counted from 1, with 2 for each line break, or -1 if
    // there is none. Here "foo" inside "xfoo" is at column 1 and gives 2.
    QTest::addColumn<int>("result");
    QTest::addColumn<QPoint>("selStart");

    const QStringList words{QStringLiteral("xfoo Foo foo"), QStringLiteral("\tfoo bar")};
    QTest::newRow("ignore case finds inside words") << words << "FOO" << 0x10 << QPoint(0, 0)
                                                    << 2 << QPoint(1, 0);
    QTest::newRow("match case") << words << "Foo" << 0x11 << QPoint(0, 0) << 6 << QPoint(5, 0);
    QTest::newRow("match case misses capitals") << words << "FOO" << 0x01 << QPoint(0, 0) << -1
                                                << QPoint(0, 0);
    // The bits 0x01 and 0x02 work together. The first "foo" has an "x" before it and "Foo" has the
    // wrong case, so the hit is at column 9.
    QTest::newRow("whole word skips letter before") << words << "foo" << 0x03 << QPoint(0, 0)
                                                    << 10 << QPoint(9, 0);
    QTest::newRow("whole word rejects tab before") << words << "foo" << 0x03 << QPoint(12, 0)
                                                   << -1 << QPoint(12, 0);
    QTest::newRow("whole word at line start and end")
        << QStringList{QStringLiteral("foo"), QStringLiteral("a.foo")} << "foo" << 0x02
        << QPoint(0, 1) << 8 << QPoint(2, 1);
    QTest::newRow("backward searches the caret line first") << words << "bar" << 0x20
                                                            << QPoint(0, 1) << 20 << QPoint(5, 1);
    QTest::newRow("empty text") << words << "" << 0 << QPoint(0, 0) << -1 << QPoint(0, 0);

    const QStringList html{QStringLiteral("<b>b</b>")};
    // With 0x04 the "b" inside "<b>" is passed over, and the one between the tags at column 3 is
    // found. Without the bit the tag name at column 1 comes first.
    QTest::newRow("not in tag skips the tag name") << html << "b" << 0x04 << QPoint(0, 0) << 4
                                                   << QPoint(3, 0);
    QTest::newRow("tag name found without the bit") << html << "b" << 0x00 << QPoint(0, 0) << 2
                                                    << QPoint(1, 0);
    QTest::newRow("search text starting with < never matches in tag mode")
        << html << "<b" << 0x04 << QPoint(0, 0) << -1 << QPoint(0, 0);
    QTest::newRow("ignore case beyond ASCII")
        << QStringList{QStringLiteral("x\u00C4B\u0130y")} << "\u00E4b" << 0 << QPoint(0, 0) << 2
        << QPoint(1, 0);
    // One unit maps to one unit: the sharp s is not "ss", positions stay.
    QTest::newRow("sharp s stays one character")
        << QStringList{QStringLiteral("STRASSE stra\u00DFe")} << "stra\u00DFe" << 0 << QPoint(0, 0)
        << 9 << QPoint(8, 0);
    // The part of a line behind its last character that is not blank is left out of the search, so
    // a blank can be found only inside the text.
    QTest::newRow("trailing blanks are not searched")
        << QStringList{QStringLiteral("a   ")} << " " << 0 << QPoint(0, 0) << -1 << QPoint(0, 0);
}

void tst_QxMemoCore::findTextOptions()
{
    QFETCH(QStringList, text);
    QFETCH(QString, what);
    QFETCH(int, options);
    QFETCH(QPoint, caret);
    QFETCH(int, result);
    QFETCH(QPoint, selStart);
    TFixture f(text);
    f->SetNotepadCursor(true);
    f->EditView().SetCaretPos({caret.y(), caret.x()});
    f->EditView().ClearSelection(false); // a click leaves the empty selection at the caret
    QCOMPARE(TQxMemoFind::FindText(f->EditView(), what, options), result);
    QCOMPARE(QPoint(f->EditView().Selection().SelStartCol, f->EditView().Selection().SelStartLine),
             selStart);
    if (result > 0) {
        // Both sides are put in lower case, since the selection holds the text as it is written
        // and may differ in case from what was searched.
        QCOMPARE(f->EditView().GetSelText().toLower(), what.toLower());
        // After a hit the caret stands at the end of the selection, which lets the next search go
        // on behind it.
        QCOMPARE(QPoint(f->EditView().Selection().CaretCol, f->EditView().Selection().CaretLine),
                 QPoint(selStart.x() + int(what.size()), selStart.y()));
        QCOMPARE(f->EditView().GetSelStart() + 1, qint64(result));
    } else {
        // Without a hit the selection is empty and stays at the caret given in the row.
        QVERIFY(!f->EditView().HasSelection());
    }
    QVERIFY(!f->EditView().Metrics().PageMoving);
}

void tst_QxMemoCore::findNextWalksEveryHit()
{
    TFixture f({QStringLiteral("ab ab"), QStringLiteral(""), QStringLiteral("xab")});
    QList<int> hits;
    for (int i = 0; i < 4; ++i)
        hits << TQxMemoFind::FindText(f->EditView(), QStringLiteral("ab"), 0x10);
    QCOMPARE(hits, (QList<int>{1, 4, 11, -1}));
}

void tst_QxMemoCore::findBackwardVisitsLinesUpward()
{
    TFixture f({QStringLiteral("one x"), QStringLiteral("x two x"), QStringLiteral("three")});
    f->EditView().SetCaretPos({2, 0});
    f->EditView().ClearSelection(false);
    // The leftmost hit of line 1, then the one right of it, then line 0.
    QCOMPARE(TQxMemoFind::FindText(f->EditView(), QStringLiteral("x"), 0x20), 8);
    QCOMPARE(TQxMemoFind::FindText(f->EditView(), QStringLiteral("x"), 0x20), 14);
    QCOMPARE(TQxMemoFind::FindText(f->EditView(), QStringLiteral("x"), 0x20), 5);
    QCOMPARE(TQxMemoFind::FindText(f->EditView(), QStringLiteral("x"), 0x20), -1);
}

void tst_QxMemoCore::findWithoutHitCollapsesSelection()
{
    TFixture f({QStringLiteral("abc"), QStringLiteral("def")});
    int selectionEvents = 0;
    f->Events().OnSelectionChange = [&](TQxMemoCore *) { ++selectionEvents; };
    TQxSelection &selState = f->EditView().Selection();
    // The selection is written directly and so sends no event. The one counted below therefore
    // comes from the failed search that collapses it.
    selState.SelStartCol = 0;
    selState.SelEndCol = 2;
    selState.CaretCol = 2;
    selState.TrackCol = 2;
    QCOMPARE(TQxMemoFind::FindText(f->EditView(), QStringLiteral("zzz"), 0), -1);
    QVERIFY(!f->EditView().HasSelection());
    QCOMPARE(selectionEvents, 1);
}

void tst_QxMemoCore::findSelectionNextUsesWordAtCaret()
{
    TFixture f({QStringLiteral("alpha beta"), QStringLiteral("BETA alpha")});
    f->EditView().SetCaretPos({0, 7});
    f->EditView().ClearSelection(false);
    // Nothing is selected, so the word around the caret, "beta", is searched. Case is ignored, and
    // the word under the caret itself is not taken as the hit.
    TQxMemoFind::FindSelectionNext(*f);
    QCOMPARE(QPoint(f->EditView().Selection().SelStartCol, f->EditView().Selection().SelStartLine),
             QPoint(0, 1));
    QCOMPARE(f->EditView().GetSelText(), QStringLiteral("BETA"));
    // Now the selected "BETA" is searched. No other follows it, so the search fails and the
    // selection collapses.
    TQxMemoFind::FindSelectionNext(*f); // now the selected text
    QVERIFY(!f->EditView().HasSelection());
    f->EditView().SetCaretPos({1, 2});
    f->EditView().ClearSelection(false);
    TQxMemoFind::FindSelectionPrev(*f);
    QCOMPARE(QPoint(f->EditView().Selection().SelStartCol, f->EditView().Selection().SelStartLine),
             QPoint(6, 0));
}

void tst_QxMemoCore::attributesShiftWithInsertedAndRemovedLines()
{
    TFixture f({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                QStringLiteral("d")});
    f->BookmarkList().Set(0, 1);
    f->BookmarkList().Set(1, 2);
    // A count that no other line has, so the record can be recognised after it moved.
    f->Document().Records().Attribute(2)->ChangeCount = 3;

    // A split in line 1 (caret column above 0) inserts line 2.
    TQxSelection &selState = f->EditView().Selection();
    selState.CaretCol = 1;
    f->ShiftAttributesDown(2);
    QCOMPARE(f->BookmarkList().Get(0), 1);
    QCOMPARE(f->BookmarkList().Get(1), 3);
    QVERIFY(f->BookmarkList().HasFlag(3));
    QVERIFY(!f->BookmarkList().HasFlag(2));
    QCOMPARE(f->Document().Records().Attribute(3)->ChangeCount, 3);
    QCOMPARE(f->Document().Records().Attribute(2)->ChangeCount, 0);

    // Back up again over the removed line.
    {
        TQxSelection &selState = f->EditView().Selection();
        selState.CaretCol = 0;
    }
    f->ShiftAttributesUp(2);
    QCOMPARE(f->BookmarkList().Get(1), 2);
    QVERIFY(f->BookmarkList().HasFlag(2));
    QVERIFY(!f->BookmarkList().HasFlag(3));
    QCOMPARE(f->Document().Records().Attribute(2)->ChangeCount, 3);

    // Two bookmarks on neighbouring lines both move.
    f->BookmarkList().Set(5, 2);
    f->BookmarkList().Set(6, 3);
    {
        TQxSelection &selState = f->EditView().Selection();
        selState.CaretCol = 1;
    }
    f->ShiftAttributesDown(0);
    QCOMPARE(f->BookmarkList().Get(5), 3);
    QCOMPARE(f->BookmarkList().Get(6), 4);
}

void tst_QxMemoCore::scrollBarsFollowText()
{
    TFixture f(QStringList(10, QStringLiteral("x")), 80, 25);
    QVERIFY(!f.view.VVisible);
    // Short lines in a wide window need no horizontal bar; a line longer
    // than the window gets one that ends just behind it.
    QVERIFY(!f.view.HVisible);
    f->SetLines({QStringLiteral("z").repeated(300)});
    QVERIFY(f.view.HVisible);
    // The range is the length of the longest line plus one, so that the caret's place behind the
    // last character can be reached.
    QCOMPARE(f.view.HMax, 301);
    f->SetLines(QStringList(100, QStringLiteral("y")));
    QVERIFY(f.view.VVisible);
    QCOMPARE(f.view.VMax, 100);
    QCOMPARE(f.view.VPage, 25);
    // The view and the bar have to agree: scrolling by code also sets the position of the bar.
    f->EditView().ScrollBy(sbVertical, 30);
    QCOMPARE(f->EditView().Metrics().TopLine, 30);
    QCOMPARE(f.view.VPos, 30);
    // A step that is too large stops at the last top line, 100 - 25 + 1 = 76. A page back is the
    // full 25 rows.
    f->EditView().ScrollBy(sbVertical, 1000);
    QCOMPARE(f->EditView().Metrics().TopLine, f->EditView().HiddenRows().MaxTopLine());
    f->EditView().ScrollPages(sbVertical, -1);
    QCOMPARE(f->EditView().Metrics().TopLine, f->EditView().HiddenRows().MaxTopLine() - 25);

    f->SetLines({QString(500, QLatin1Char('z'))});
    QVERIFY(f.view.HVisible);
    QCOMPARE(f.view.HMax, 501);
    QCOMPARE(f.view.HPage, 80);
    f->EditView().ScrollBy(sbHorizontal, 50);
    QCOMPARE(f->EditView().Metrics().LeftCol, 50);
    // The bar reports a position and not a step: 70 is taken as it is and not added to the 50 from
    // before.
    f->EditView().ScrollBarScrolled(sbHorizontal, 70);
    QCOMPARE(f->EditView().Metrics().LeftCol, 70);
    // A position past the last page lands one beyond it, as the bar does.
    f->EditView().ScrollBarChanged(sbHorizontal, 490);
    // 501 - 80 + 2 = 423, although 490 was asked for.
    QCOMPARE(f->EditView().Metrics().LeftCol, 501 - 80 + 2);
    // The view has to go back to the start as well. With the old column of 423 the one empty line
    // would be out of sight.
    f->Clear();
    QCOMPARE(f->Lines()->Count(), 1);
    QCOMPARE(f->EditView().Metrics().LeftCol, 0);
    QCOMPARE(f->EditView().Metrics().TopLine, 0);
}

// No GUI application is started, which is enough because the memos draw on a headless view and
// characters have a fixed size there.
QTEST_GUILESS_MAIN(tst_QxMemoCore)
#include "tst_QxMemoCore.moc"
