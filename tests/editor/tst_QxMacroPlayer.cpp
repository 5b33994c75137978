// Replay of the control's own macro step codes, without a window.

#include "editor/core/MacroHolder.h"
#include "editor/core/QxMacroRecorder.h"
#include "editor/core/QxMemoCompletion.h"
#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "MemoTestFixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

using TCommand = void (*)(TQxMemoCore &);

struct TFixture
{
    // Declared before the memo, which takes its address: members are built in this order and
    // destroyed in reverse.
    TQxHeadlessView view{8, 16, 80, 5};
    TQxMemoCore memo{&view};
    TFixture()
    {
        QStringList lines;
        for (int i = 0; i < 20; ++i)
            lines << QStringLiteral("  word%1 next, more").arg(i);
        memo.SetLines(lines);
        memo.EditView().SetCaretPos({10, 4});
        // Drops whatever the setup recorded, so that an undo in a test can only take back the
        // test's own step.
        memo.UndoList().Clear();
    }
    // Packs the text, the caret and both selection ends into one string, so that a single
    // comparison covers them and a failure prints them. Each pair is column first, then line, the
    // reverse of the order SetCaretPos takes.
    QString State() const
    {
        return QStringLiteral("%1|%2,%3|%4,%5-%6,%7")
            .arg(memo.Lines()->ToStringList().join(QLatin1Char('/')))
            .arg(memo.EditView().Selection().CaretCol)
            .arg(memo.EditView().Selection().CaretLine)
            .arg(memo.EditView().Selection().SelStartCol)
            .arg(memo.EditView().Selection().SelStartLine)
            .arg(memo.EditView().Selection().SelEndCol)
            .arg(memo.EditView().Selection().SelEndLine);
    }
};

} // namespace

// Lets the function pointer travel through a test data column and QFETCH. It has to stand at
// global scope, before the first use of the type in addColumn.
Q_DECLARE_METATYPE(TCommand)

class tst_QxMacroPlayer : public QObject
{
    Q_OBJECT

private slots:
    void commandCodes_data();
    void commandCodes();
    void textCodes_data();
    void textCodes();
    void snippetSurvivesTheFile();
    void acceptedEntryReplays_data();
    void acceptedEntryReplays();
    void stepsBeyondTheDocumentStayInIt_data();
    void stepsBeyondTheDocumentStayInIt();
};

void tst_QxMacroPlayer::commandCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<TCommand>("command");
    QTest::newRow("7 home") << 7 << &TQxEditCommands::GotoLineHome;
    QTest::newRow("8 end") << 8 << &TQxEditCommands::GotoLineEnd;
    QTest::newRow("9 duplicate") << 9 << &TQxEditCommands::DuplicateLine;
    QTest::newRow("10 delete line") << 10 << &TQxEditCommands::DeleteLine;
    QTest::newRow("27 select line up") << 27 << &TQxEditCommands::SelectLineUp;
    QTest::newRow("28 select line down") << 28 << &TQxEditCommands::SelectLineDown;
    QTest::newRow("29 select char left") << 29 << &TQxEditCommands::SelectCharLeft;
    QTest::newRow("30 select char right") << 30 << &TQxEditCommands::SelectCharRight;
    QTest::newRow("31 select word left") << 31 << &TQxEditCommands::SelectWordLeft;
    QTest::newRow("32 select word right") << 32 << &TQxEditCommands::SelectWordRight;
    // With 20 lines of text and a much shorter view, a page, a line and the whole document are
    // different distances, so a mix-up between these codes shows in the state.
    QTest::newRow("33 select page up (not a line)") << 33 << &TQxEditCommands::SelectPageUp;
    QTest::newRow("34 select page down") << 34 << &TQxEditCommands::SelectPageDown;
    QTest::newRow("35 select to start") << 35 << &TQxEditCommands::SelectToDocumentStart;
    QTest::newRow("36 select to end") << 36 << &TQxEditCommands::SelectToDocumentEnd;
    QTest::newRow("37 select to home") << 37 << &TQxEditCommands::SelectToLineHome;
    QTest::newRow("38 select to line end") << 38 << &TQxEditCommands::SelectToLineEnd;
    QTest::newRow("40 document start") << 40 << &TQxEditCommands::GotoDocumentStart;
    QTest::newRow("41 document end") << 41 << &TQxEditCommands::GotoDocumentEnd;
    QTest::newRow("42 word right") << 42 << &TQxEditCommands::WordRight;
    QTest::newRow("43 word left") << 43 << &TQxEditCommands::WordLeft;
}

// Each code replays its own command, which moves or changes something.
void tst_QxMacroPlayer::commandCodes()
{
    QFETCH(int, code);
    QFETCH(TCommand, command);
    TFixture direct;
    const QString before = direct.State();
    command(direct.memo);
    // Without this check a command with no effect would let a replay with no effect pass as well.
    QVERIFY2(direct.State() != before, "the command changes nothing here");
    TFixture replayed;
    // These codes carry no data of their own, so the value is 0 and the text empty.
    QVERIFY(TQxMacroPlayer::ReplayStep(replayed.memo, code, 0, QString()));
    QCOMPARE(replayed.State(), direct.State());
}

void tst_QxMacroPlayer::textCodes_data()
{
    // The caret starts in column 3, right after the "w" of "  word10 next, more". The line column
    // holds the whole line expected after the step, and caret the column expected then.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("caret");
    QTest::newRow("0 one character") << 0 << 0 << "x" << "  wxord10 next, more" << 4;
    QTest::newRow("0 longer text") << 0 << 0 << "xy" << "  wxyord10 next, more" << 5;
    QTest::newRow("1 inserted text") << 1 << 0 << "ab" << "  wabord10 next, more" << 5;
    // The sign of the value picks the side: 1 removes the "o" after the caret, which stays at 3,
    // and -1 removes the "w" before it, which moves the caret to 2. Another value still counts as
    // replayed but changes nothing.
    QTest::newRow("2 delete") << 2 << 1 << "" << "  wrd10 next, more" << 3;
    QTest::newRow("2 backspace") << 2 << -1 << "" << "  ord10 next, more" << 2;
    QTest::newRow("2 other value: nothing") << 2 << 5 << "" << "  word10 next, more" << 3;
    QTest::newRow("5 columns") << 5 << 3 << "" << "  word10 next, more" << 6;
    // For a snippet the value is the caret's offset within the inserted text: 3 + 3 gives column
    // 6, between the two tags, and not column 10 after all seven characters.
    QTest::newRow("11 snippet with caret") << 11 << 3 << "<b></b>" << "  w<b></b>ord10 next, more" << 6;
    QTest::newRow("24 indented text") << 24 << 0 << "p" << "  wpord10 next, more" << 4;
}

void tst_QxMacroPlayer::textCodes()
{
    QFETCH(int, code);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(int, caret);
    TFixture f;
    f.memo.EditView().SetCaretPos({10, 3});
    QVERIFY(TQxMacroPlayer::ReplayStep(f.memo, code, value, text));
    // Takes one character more than expected, so that surplus text at the end of the line fails
    // too.
    QCOMPARE(f.memo.Lines()->At(10).left(line.size() + 1), line);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, caret);
    // The step went in as one undoable change.
    if (f.memo.UndoList().CanUndo()) {
        f.memo.UndoList().Undo();
        QCOMPARE(f.memo.Lines()->At(10), QStringLiteral("  word10 next, more"));
    }
}

void tst_QxMacroPlayer::snippetSurvivesTheFile()
{
    QTemporaryDir dir;
    TFixture f;
    f.memo.SetMacroFolder(dir.path());
    f.memo.EditOptions().MacroRecording = true;
    // The snippet contains a line break, which has to survive both the recording and the saved
    // macro.
    TQxEditOps::InsertSnippet(f.memo, QStringLiteral("<p>\r\n</p>"), 3, 11);
    f.memo.EditOptions().MacroRecording = false;
    const QStringList recorded = f.memo.Lines()->ToStringList();
    // The two-line snippet is one step, not one for each line or character.
    QCOMPARE(f.memo.Macros().GetCount(), 1);
    f.memo.Macros().SaveMacro(QStringLiteral("snip"));

    // A second control with the same folder gets the macro from disk, so nothing held in the first
    // one's memory can help the replay.
    TFixture g;
    g.memo.SetMacroFolder(dir.path());
    QVERIFY(g.memo.Macros().LoadMacro(QStringLiteral("snip")));
    QVERIFY(TQxMacroPlayer::Replay(g.memo, g.memo.Macros()));
    QCOMPARE(g.memo.Lines()->ToStringList(), recorded);
    QCOMPARE(
        QPoint(g.memo.EditView().Selection().CaretCol, g.memo.EditView().Selection().CaretLine),
        QPoint(f.memo.EditView().Selection().CaretCol, f.memo.EditView().Selection().CaretLine));
    // Codes outside the control's are not replayed here.
    QVERIFY(!TQxMacroPlayer::ReplayStep(g.memo, 12, 0, QString()));
    // A false result tells the caller that the step was not handled.
    QVERIFY(!TQxMacroPlayer::ReplayStep(g.memo, 44, 0, QString()));
}

void tst_QxMacroPlayer::acceptedEntryReplays_data()
{
    // The several-line entries leave the caret on a later line than the one typed on, which the
    // text typed afterwards then depends on.
    QTest::addColumn<bool>("userMenu");
    QTest::addColumn<QString>("entry");
    QTest::newRow("user menu: if block") << true << "if () {\r\n    \r\n}";
    QTest::newRow("user menu: one line") << true << "if (x) {}";
    QTest::newRow("completion: several lines") << false << "iffy(a,\r\n  b)";
    QTest::newRow("completion: one line") << false << "iffy(a, b)";
}

void tst_QxMacroPlayer::acceptedEntryReplays()
{
    // Typing "if", accepting an entry for it and typing on: the recorded
    // macro gives the same text and caret on a fresh control.
    QFETCH(bool, userMenu);
    QFETCH(QString, entry);
    QTemporaryDir dir;
    auto styles = std::make_shared<TQxCustomMemoStyles>();
    styles->UserMenu.AddList(QStringLiteral("0"));
    // The menu shows "if block" but inserts the entry, while a completion item is itself the text
    // that goes in. The Items assignment below follows the same difference.
    styles->UserMenu.AddItem(0, QStringLiteral("if block"), entry, 0);
    // Prepares both controls alike, with the same styles and the same caret. Without record it
    // stops there, leaving the control ready for the replay.
    auto run = [&](TFixture &f, bool record) {
        f.memo.SetStyles(styles);
        f.memo.SetMacroFolder(dir.path());
        f.memo.EditView().SetCaretPos({3, 2});
        if (!record)
            return;
        f.memo.EditOptions().MacroRecording = true;
        // As the keyboard records typed characters.
        auto type = [&f](const QString &text) {
            for (QChar c : text) {
                // The same form of step as the one-character row of textCodes_data: code 0, value
                // 0 and the character as text.
                f.memo.RecordMacroStep(0, 0, QString(c));
                TQxEditOps::InsertChar(f.memo, c);
            }
        };
        type(QStringLiteral("if"));
        TQxCompletion &c = f.memo.Completion();
        // The list as it stands open, with the entry chosen.
        c.IsUserMenu = userMenu;
        c.Items = {{userMenu ? QStringLiteral("if block") : entry, 0}};
        c.ListVisible = true;
        c.Selected = 0;
        // Recording is still on here, so accepting the entry has to leave steps that can be
        // replayed without any open list.
        c.AcceptCompletion();
        // Typing on shows where the caret was left: a replay that put it elsewhere would place
        // "x;" elsewhere too.
        type(QStringLiteral("x;"));
        f.memo.EditOptions().MacroRecording = false;
    };
    TFixture live;
    run(live, true);
    // Four characters are more than the typed "if", so this proves that the entry really went in
    // before the two controls are compared.
    QVERIFY(live.memo.Lines()->At(3).contains(entry.left(4)));
    TFixture replayed;
    run(replayed, false);
    QVERIFY(TQxMacroPlayer::Replay(replayed.memo, live.memo.Macros()));
    QCOMPARE(replayed.State(), live.State());
}

void tst_QxMacroPlayer::stepsBeyondTheDocumentStayInIt_data()
{
    // Each step is "code value text" with single spaces between, so a step without text ends in a
    // space.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("notepad");
    QTest::addColumn<QPoint>("caret");  // after typing "Z", in logical lines
    QTest::addColumn<int>("length");    // of the caret's logical line then
    // Line 10 is "\tword10 next, more" (18 characters, 21 cells), the caret
    // starts in column 4 of it.
    const int room = TQxMemoCore::kMaxFreeColumns;
    // The caret stops room columns past the 18 characters, and the "Z" typed there makes both the
    // caret column and the length 18 + room + 1.
    QTest::newRow("5 2000000000") << QStringList{"5 2000000000 "} << false
                                  << QPoint(18 + room + 1, 10) << 18 + room + 1;
    // The largest int: added to the caret's column 4 it would overflow, so the limit must hold
    // before such a sum is made.
    QTest::newRow("5 2147483647") << QStringList{"5 2147483647 "} << false
                                  << QPoint(18 + room + 1, 10) << 18 + room + 1;
    QTest::newRow("5 2147483647 twice") << QStringList{"5 2147483647 ", "5 2147483647 "} << false
                                        << QPoint(18 + room + 1, 10) << 18 + room + 1;
    // Leftwards the caret stops at column 0 of its own line; "Z" then makes the 18 characters 19.
    QTest::newRow("5 -2147483648") << QStringList{"5 -2147483648 "} << false << QPoint(1, 10) << 19;
    QTest::newRow("notepad caret: 5 2147483647") << QStringList{"5 2147483647 "} << true
                                                 << QPoint(1, 11) << 20;
    // Moving by lines keeps the cell, not the column. Column 4 lies after the tab (4 cells) and
    // three letters, which is cell 7; on a line without a tab that is column 7, and 8 after the
    // "Z".
    QTest::newRow("6 2147483647") << QStringList{"6 2147483647 "} << false << QPoint(8, 19) << 20;
    QTest::newRow("6 -2147483648") << QStringList{"6 -2147483648 "} << false << QPoint(8, 0) << 19;
    QTest::newRow("5 2147483647 then 6 1") << QStringList{"5 2147483647 ", "6 1 "} << false
                                           << QPoint(19 + room + 1, 11) << 19 + room + 1;
    QTest::newRow("6 1 then 5 2147483647 then 6 -1")
        << QStringList{"6 1 ", "5 2147483647 ", "6 -1 "} << false
        << QPoint(16 + room + 1, 10) << 16 + room + 1;
}

// A step from a macro file moves the caret no further than the document
// and the free caret's room beyond a line end allow, whatever its value.
void tst_QxMacroPlayer::stepsBeyondTheDocumentStayInIt()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, notepad);
    QFETCH(QPoint, caret);
    QFETCH(int, length);
    QTemporaryDir dir;
    TFixture f;
    // The tab makes columns and cells differ on this line, which the expected carets rely on.
    f.memo.Lines()->Put(10, QStringLiteral("\tword10 next, more"));
    f.memo.SetNotepadCursor(notepad);
    f.memo.EditView().SetCaretPos({10, 4});
    TMacroHolder holder(dir.path());
    holder.Steps = steps;
    // The "Z" marks the place the steps led to. No other line contains a capital Z, so it can be
    // searched for afterwards.
    holder.Steps << QStringLiteral("0 0 Z");
    QVERIFY(TQxMacroPlayer::Replay(f.memo, holder));
    // A line that long is soft-wrapped: the caret stands after the "Z" in
    // its row, and the logical line holds it where the caret was.
    QCOMPARE(f.memo.EditView()
                 .Rows()
                 .Text(f.memo.EditView().Selection().CaretLine)
                 .at(f.memo.EditView().Selection().CaretCol - 1),
             QLatin1Char('Z'));
    const QStringList lines = test::LogicalLines(f.memo);
    // However far the steps reach, they must not add lines to the document.
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.at(caret.y()).size(), length);
    // The expected caret stands after the "Z", hence one less for the character itself.
    QCOMPARE(lines.at(caret.y()).indexOf(QLatin1Char('Z')), caret.x() - 1);
}

// Runs on a core application without a GUI, so no display is needed. The .moc include has to
// follow because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_QxMacroPlayer)
#include "tst_QxMacroPlayer.moc"
