// The main window's editing commands on real documents: each reached through
// its menu item (or its key where it has no item), what it does to the text,
// its undo, and when it is enabled for text tabs, hex tabs and no document.

#include "tests/common/FormControls.h"
#include "MainWindowFixture.h"
#include "ScriptedPrompts.h"

#include "app/documents/DocumentTab.h"
#include "app/api/Feature.h"
#include "app/documents/OpenController.h"
#include "app/shell/Main.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using qx::test::Controls;

using namespace qx;

namespace {

// Joins the editor's lines with a plain "\n", whatever line ends the file on disk has, so the
// expected strings in the tests need no "\r". No lines at all and one empty line both give an
// empty string.
QString Text(const TQxMemo *memo)
{
    QStringList lines;
    for (int i = 0; i < memo->Core().Lines()->Count(); ++i)
        lines.append(memo->Core().Lines()->At(i));
    return lines.join(QLatin1Char('\n'));
}

// Selects from (col1, line1) to (col2, line2); equal ends only place the caret.
void Select(TQxMemo *memo, int col1, int line1, int col2, int line2)
{
    // The old selection goes first, so the early return below leaves nothing but a caret. The
    // parameters are column then line, while a caret position is built as line then column, hence
    // the swapped order in the braces.
    memo->Core().EditView().ClearSelection(true);
    memo->Core().EditView().SetCaretPos({line1, col1});
    if (col1 == col2 && line1 == line2)
        return;
    // The selection is set as a start offset and a length, so (col2, line2) must not lie before
    // (col1, line1) or the length turns negative. Callers order the two ends themselves.
    const qint64 start = memo->Core().EditView().PosToOffset({line1, col1});
    memo->Core().EditView().SetSelStart(start);
    memo->Core().EditView().SetSelLength(memo->Core().EditView().PosToOffset({line2, col2}) -
                                         start);
}


// The macro feature's recording, which the window's commands ask to stop.
IQxMacroRecording &Recording(const TMainForm &form)
{
    // The result of Find is dereferenced directly, so the recording service must already be
    // registered when a test calls this.
    return *form.Services().Find<IQxMacroRecording>();
}

} // namespace

// Each test builds its own window with MakeForm, loads text with OpenText, sets a selection, sends
// a command through Run and then reads the editor back. Questions and input boxes are answered
// from FPrompts, so an answer has to be queued before the command that asks for it. A slot ending
// in _data supplies the rows for the slot with the same name.
class tst_EditCommands : public QObject, protected TMainWindowFixture<TScriptedPrompts>
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so every row of a
    // table goes through InitFolders before its window is made.
    void init();
    void cleanup();

    void commandsChangeTextAndUndo_data();
    void commandsChangeTextAndUndo();
    void randomCommandsUndoAndRedoExactly();
    void caretKeys_data();
    void caretKeys();
    void enabledWithoutDocument();
    void hexTabStates();
    void commentNeedsLineComments();
    void macroRecordingAsksFirst();
    void tabSwitchWhileRecordingAsksFirst();
    void wrapAndColumnMode();
    void gotoLineAndBookmarks();
    void insertLineBreaksDialog();
    void columnFillAndClear();
    void clipListFocusFreezesStates();

private:
    // The caller owns the window. It is destroyed when the test function returns, which is before
    // cleanup() runs CleanupFolders.
    std::unique_ptr<TMainForm> MakeForm(const QStringList &files);
    // Opens `name` holding `text` (lines by "\n") and gives its editor the focus.
    TQxMemo *OpenText(TMainForm &form, const QString &name, const QString &text);
    // Runs a command through its menu item, else through its key on the editor.
    void Run(TMainForm &form, const QString &actionName);
};

void tst_EditCommands::init()
{
    InitFolders();
}

void tst_EditCommands::cleanup()
{
    CleanupFolders();
}

std::unique_ptr<TMainForm> tst_EditCommands::MakeForm(const QStringList &files)
{
    return ShowActiveForm(FormOptions(files));
}

// Returns null when no text editor is active after the open or when the caret does not arrive in
// time, so callers check the result before using it.
TQxMemo *tst_EditCommands::OpenText(TMainForm &form, const QString &name, const QString &text)
{
    const QString path = FRoot->filePath(name);
    // The text must use bare "\n": each one is written as "\r\n", so a "\r\n" passed in would end
    // up as "\r\r\n".
    WriteOrFail(path, text.toUtf8().replace("\n", "\r\n"));
    form.OpenFile(path);
    TQxMemo *memo = form.ActiveMemo();
    if (memo) {
        memo->setFocus();
        // Focus is delivered through the event loop, so the caret is waited for, up to 2 seconds.
        // Several commands are enabled only while the editor has its caret; returning earlier
        // would make their states depend on timing.
        if (!QTest::qWaitFor([memo] { return memo->Core().HasCaret(); }, 2000))
            qWarning("the editor did not get the caret");
    }
    return memo && memo->Core().HasCaret() ? memo : nullptr;
}

// A failed QVERIFY here returns only from this helper, not from the test that called it. A test
// that must not go on after a failure asks QTest::currentTestFailed() itself.
void tst_EditCommands::Run(TMainForm &form, const QString &actionName)
{
    // The enabled checks below read the states that this call sets, so it has to come first; they
    // may still reflect an earlier selection or tab.
    form.UpdateEditCommands();
    QAction *action = form.Action(actionName);
    QVERIFY2(action, qPrintable(actionName));
    for (const TQxItemEntry &entry : form.CommandSet().Items()) {
        // A menu item of the command; a tool button is no menu item.
        if (QString::fromLatin1(entry.Command) != actionName || form.findChild<QToolBar *>(QString::fromLatin1(entry.Parent)))
            continue;
        // The menu item is an action object of its own, found by its entry name and separate from
        // the command's action. Triggering it tests the link between the two as well as the
        // command.
        auto *item = form.findChild<QAction *>(QString::fromLatin1(entry.Name));
        QVERIFY(item);
        // Checked before the trigger because triggering a disabled action does nothing, which
        // would show up later as a puzzling text mismatch.
        QVERIFY2(item->isEnabled(), qPrintable(actionName + QStringLiteral(" is disabled")));
        item->trigger();
        return;
    }
    // Reached only when no menu item matched. The shortcut must not be empty, since its first key
    // is read by index just below.
    QVERIFY2(!action->shortcut().isEmpty(), qPrintable(actionName + QStringLiteral(" has no menu item or key")));
    QVERIFY2(action->isEnabled(), qPrintable(actionName + QStringLiteral(" is disabled")));
    // Only the first key combination of the shortcut is sent, so a command with a shortcut of
    // several strokes could not be run this way.
    const QKeyCombination key = action->shortcut()[0];
    QTest::keyClick(form.ActiveMemo(), key.key(), key.keyboardModifiers());
}

// ---------------------------------------------------------------- commands

void tst_EditCommands::commandsChangeTextAndUndo_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<int>>("selection"); // col1, line1, col2, line2
    QTest::addColumn<QString>("after");        // "*": any change

    using L = QList<int>;
    // Columns 0 to 2 cover "ab", so "c" is left on the first line. The end column is not part of
    // the selection.
    QTest::newRow("cut") << "CutAction" << "t.txt" << "abc\ndef" << L{0, 0, 2, 0} << "c\ndef";
    QTest::newRow("paste") << "PasteAction" << "t.txt" << "abc\ndef" << L{1, 1, 1, 1} << "abc\ndXYef";
    QTest::newRow("smart paste") << "SmartPasteAction" << "t.txt" << "abc" << L{3, 0, 3, 0} << "*";
    // The selection runs from after "a" to after "d" on the next line, so it takes "bc", the line
    // break and "d", and the rest joins up as "aef".
    QTest::newRow("delete") << "DeleteAction" << "t.txt" << "abc\ndef" << L{1, 0, 1, 1} << "aef";
    QTest::newRow("duplicate line") << "DupLineAction" << "t.txt" << "abc\ndef" << L{1, 0, 1, 0} << "abc\nabc\ndef";
    QTest::newRow("remove line") << "DelLineAction" << "t.txt" << "abc\ndef" << L{1, 0, 1, 0} << "def";
    // The inserted text depends on the clock, so the row can only ask for some change.
    QTest::newRow("time and date") << "TimeDateAction" << "t.txt" << "abc" << L{0, 0, 0, 0} << "*";
    // Five columns cover "abc d", which is why only the first letter of the second word changes.
    QTest::newRow("upper case") << "UppercaseAction" << "t.txt" << "abc def" << L{0, 0, 5, 0} << "ABC Def";
    QTest::newRow("lower case") << "LowercaseAction" << "t.txt" << "ABC DEF" << L{0, 0, 5, 0} << "abc dEF";
    QTest::newRow("capitalize") << "CapitalizeAction" << "t.txt" << "one two" << L{0, 0, 7, 0} << "One Two";
    QTest::newRow("indent") << "IndentAction" << "t.txt" << "abc\ndef" << L{0, 0, 3, 1} << "*";
    // The selection ends inside the second line's indent, yet both lines lose their four spaces:
    // the command works on whole lines.
    QTest::newRow("unindent") << "UnIndentAction" << "t.txt" << "    abc\n    def" << L{0, 0, 3, 1} << "abc\ndef";
    QTest::newRow("comment") << "CommentAction" << "t.cpp" << "int a;\nint b;" << L{0, 0, 3, 1} << "*";
    QTest::newRow("sort") << "SortLinesAction" << "t.txt" << "b\nc\na" << L{0, 0, 1, 2} << "a\nb\nc";
    QTest::newRow("sort descending") << "SortLinesDescAction" << "t.txt" << "b\nc\na" << L{0, 0, 1, 2} << "c\nb\na";
    QTest::newRow("reformat paragraph") << "ReformatParagraphAction" << "t.txt" << "one\ntwo" << L{0, 0, 0, 0} << "one two";
    QTest::newRow("reformat block") << "ReformatBlockAction" << "t.txt" << "one\ntwo\n" << L{0, 0, 3, 1} << "*";
    QTest::newRow("reformat block indented") << "ReformatBlockIndentAction" << "t.txt" << "  one\n  two\n"
                                             << L{0, 0, 3, 1} << "*";
    QTest::newRow("left align") << "LeftAlignBlockAction" << "t.txt" << "   abc" << L{0, 0, 0, 0} << "abc";
    // 77 spaces and the three letters make 80 columns, so this row relies on a right margin of 80.
    QTest::newRow("right align") << "RightAlignBlockAction" << "t.txt" << "abc" << L{0, 0, 0, 0}
                                 << QString(77, QLatin1Char(' ')) + QStringLiteral("abc");
    QTest::newRow("center") << "CenterAlignBlockAction" << "t.txt" << "abc" << L{0, 0, 0, 0} << "*";
    QTest::newRow("remove line breaks") << "DelLineBreaksAction" << "t.txt" << "abc\ndef" << L{0, 0, 0, 0} << "*";
}

// Runs one table row: load the text, select, run the command, compare, then undo. The undo must
// bring back the exact text even for rows whose result is only checked as "some change".
void tst_EditCommands::commandsChangeTextAndUndo()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QString, before);
    QFETCH(QList<int>, selection);
    QFETCH(QString, after);

    auto form = MakeForm({});
    TQxMemo *memo = OpenText(*form, file, before);
    QVERIFY(memo);
    // The clipboard is shared by the whole application, so each row sets it afresh; otherwise a
    // row that cuts text would decide what a later row pastes.
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    FPrompts.PushAnswer(mrYes); // the one command that asks
    const QString original = Text(memo);
    Select(memo, selection[0], selection[1], selection[2], selection[3]);
    Run(*form, action);
    // Run reports its failures without leaving this function, so stop here instead of comparing
    // text that the command never touched.
    if (QTest::currentTestFailed())
        return;
    const QString changed = Text(memo);
    if (after == QLatin1String("*"))
        QVERIFY2(changed != original, qPrintable(changed));
    else
        QCOMPARE(changed, after);

    // A single undo has to revert the whole command, even where it changed several lines, as
    // sorting does.
    Run(*form, QStringLiteral("UndoAction"));
    QCOMPARE(Text(memo), original);
}

// Applies up to 60 random commands to random selections, then undoes everything and redoes
// everything. Both ends must match to the character, which catches undo steps that are only right
// when used alone.
void tst_EditCommands::randomCommandsUndoAndRedoExactly()
{
    static const char *const commands[] = {
        "CutAction",        "PasteAction",     "DeleteAction",    "DupLineAction",      "DelLineAction",
        "UppercaseAction",  "LowercaseAction", "CapitalizeAction", "IndentAction",      "UnIndentAction",
        "SortLinesAction",  "SortLinesDescAction", "LeftAlignBlockAction", "CommentAction", "TimeDateAction"};
    auto form = MakeForm({});
    TQxMemo *memo = OpenText(*form, QStringLiteral("r.cpp"),
                             QStringLiteral("int main() {\n    return 0;\n}\n// end\n\tx = y;\nalpha beta\n"));
    QVERIFY(memo);
    // The clipboard text holds a line break, so pasting also splits lines and changes the line
    // count.
    QApplication::clipboard()->setText(QStringLiteral("p\r\nq"));
    // Fixed seeds give the same random numbers in every run, so a failing sequence can be found
    // again. The editor is shared: each seed starts from the text that the previous one left after
    // its redo.
    for (const quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        QRandomGenerator random(seed);
        // Without this the undo loop below would run on past this seed's start into the steps of
        // the seed before it, and the comparison with the original text would fail.
        memo->Core().UndoList().Clear();
        const QString original = Text(memo);
        int steps = 0;
        for (int i = 0; i < 60; ++i) {
            const int lines = memo->Core().Lines()->Count();
            const int l1 = random.bounded(lines), l2 = random.bounded(lines);
            const int c1 = random.bounded(memo->Core().Lines()->At(l1).size() + 1);
            const int c2 = random.bounded(memo->Core().Lines()->At(l2).size() + 1);
            // Pairs compare by line first and then by column, so (0, 5) comes before (1, 0). The
            // ends are swapped when needed because Select expects them in order.
            if (std::pair(l1, c1) <= std::pair(l2, c2))
                Select(memo, c1, l1, c2, l2);
            else
                Select(memo, c2, l2, c1, l1);
            form->UpdateEditCommands();
            // The action is triggered directly rather than through Run, which would fail the test
            // on a disabled command; here such a pick is simply skipped.
            QAction *action = form->Action(QString::fromLatin1(commands[random.bounded(int(std::size(commands)))]));
            if (!action->isEnabled())
                continue;
            const QString before = Text(memo);
            action->trigger();
            steps += Text(memo) != before ? 1 : 0;
        }
        // Guards against a run that proves nothing, for instance because nearly all picks were
        // disabled or left the text alone. Only commands that altered the text are counted.
        QVERIFY(steps > 5);
        const QString changed = Text(memo);
        while (memo->Core().UndoList().CanUndo())
            memo->Core().UndoList().Undo();
        QCOMPARE(Text(memo), original);
        while (memo->Core().UndoList().CanRedo())
            memo->Core().UndoList().Redo();
        QCOMPARE(Text(memo), changed);
    }
}

// The rows refer to the text "one two", "three four", "six" that caretKeys loads, with lines and
// columns counted from 0.
void tst_EditCommands::caretKeys_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("start");    // col, line
    QTest::addColumn<QList<int>>("caret");    // col, line after
    QTest::addColumn<QString>("selected");

    using L = QList<int>;
    QTest::newRow("home") << "HomeAction" << L{2, 1} << L{0, 1} << "";
    QTest::newRow("end") << "EndAction" << L{0, 0} << L{7, 0} << "";
    // Column 4 is the "t" of "two": the move passes over the space and lands on the next word's
    // first letter.
    QTest::newRow("next word") << "NextWordAction" << L{0, 0} << L{4, 0} << "";
    QTest::newRow("previous word") << "PreviousWordAction" << L{7, 0} << L{4, 0} << "";
    QTest::newRow("beginning of file") << "DocumentBeginningAction" << L{2, 2} << L{0, 0} << "";
    QTest::newRow("end of file") << "DocumentEndAction" << L{0, 0} << L{3, 2} << "";
    QTest::newRow("select left") << "SelectLeftAction" << L{2, 0} << L{1, 0} << "n";
    QTest::newRow("select right") << "SelectRightAction" << L{0, 0} << L{1, 0} << "o";
    // Going down from column 0 selects the whole first line with its break. Selected text carries
    // "\r\n", unlike the result of Text().
    QTest::newRow("select down") << "SelectDownAction" << L{0, 0} << L{0, 1} << "one two\r\n";
    QTest::newRow("select up") << "SelectUpAction" << L{0, 1} << L{0, 0} << "one two\r\n";
    QTest::newRow("select next word") << "SelectNextWordAction" << L{0, 0} << L{4, 0} << "one ";
    QTest::newRow("select to end of line") << "SelectToEOLAction" << L{4, 0} << L{7, 0} << "two";
    QTest::newRow("select to line start") << "SelectToBOLAction" << L{3, 1} << L{0, 1} << "thr";
    QTest::newRow("select to end") << "SelectEndAction" << L{0, 2} << L{3, 2} << "six";
    QTest::newRow("select to start") << "SelectHomeAction" << L{2, 0} << L{0, 0} << "on";
    // The text has no brace at the caret, so the command must leave the caret where it is.
    QTest::newRow("matching brace") << "MatchingBraceAction" << L{0, 2} << L{0, 2} << "";
}

void tst_EditCommands::caretKeys()
{
    QFETCH(QString, action);
    QFETCH(QList<int>, start);
    QFETCH(QList<int>, caret);
    QFETCH(QString, selected);

    auto form = MakeForm({});
    TQxMemo *memo = OpenText(*form, QStringLiteral("t.txt"), QStringLiteral("one two\nthree four\nsix"));
    QVERIFY(memo);
    // The rows hold column then line, while the caret position takes line then column, so index 1
    // comes first.
    memo->Core().EditView().SetCaretPos({start[1], start[0]});
    memo->Core().EditView().ClearSelection(true);
    Run(*form, action);
    QCOMPARE(QList<int>({memo->Core().EditView().Selection().CaretCol,
                         memo->Core().EditView().Selection().CaretLine}),
             caret);
    QCOMPARE(memo->Core().EditView().GetSelText(), selected);
    QCOMPARE(Text(memo), QStringLiteral("one two\nthree four\nsix")); // moves change no text
}

// ---------------------------------------------------------------- enabled states

const char *const kDocumentCommands[] = {
    "CutAction", "CopyAction", "PasteAction", "DeleteAction", "UndoAction", "RedoAction", "SelectAllAction",
    "TimeDateAction", "DupLineAction", "DelLineAction", "InsertModeAction", "HomeAction", "SelectLeftAction",
    "FoldAllAction", "CapitalizeAction", "UppercaseAction", "IndentAction", "CommentAction", "WrapAction",
    "InsLineBreaksAction", "SortLinesAction", "ReformatParagraphAction", "GotoLineAction", "ColumnFillAction"};

void tst_EditCommands::enabledWithoutDocument()
{
    auto form = MakeForm({});
    // With text on the clipboard, Paste cannot be off merely because there is nothing to paste.
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    form->UpdateEditCommands();
    for (const char *name : kDocumentCommands)
        QVERIFY2(!form->Action(QString::fromLatin1(name))->isEnabled(), name);
    // Bookmarks and the fold redraw have no update handler.
    QVERIFY(form->Action(QStringLiteral("SetBook3"))->isEnabled());
    QVERIFY(form->Action(QStringLiteral("RedrawAllFoldsAction"))->isEnabled());
    form->Action(QStringLiteral("GotoBook3"))->trigger(); // nothing to act on, no crash

    // A text document with the focus and a selection enables them.
    TQxMemo *memo = OpenText(*form, QStringLiteral("t.txt"), QStringLiteral("abc\ndef"));
    QVERIFY(memo);
    memo->Core().EditView().SelectAll();
    QTest::keyClicks(memo, QString()); // no edits: Undo stays off
    form->UpdateEditCommands();
    for (const char *name : {"CutAction", "CopyAction", "PasteAction", "DeleteAction", "SelectAllAction",
                             "DupLineAction", "CapitalizeAction", "IndentAction", "SortLinesAction", "HomeAction"})
        QVERIFY2(form->Action(QString::fromLatin1(name))->isEnabled(), name);
    // Loading a file and selecting its text must leave no step to undo.
    QVERIFY(!form->Action(QStringLiteral("UndoAction"))->isEnabled());
    QVERIFY(!form->Action(QStringLiteral("CommentAction"))->isEnabled()); // plain text has no line comment
    // Sync edit active: the text commands stand still.
    memo->Core().SetSyncEditActive(true);
    form->UpdateEditCommands();
    for (const char *name : {"CutAction", "DeleteAction", "DupLineAction", "IndentAction", "ColumnModeAction"})
        QVERIFY2(!form->Action(QString::fromLatin1(name))->isEnabled(), name);
    memo->Core().SetSyncEditActive(false);
}

void tst_EditCommands::hexTabStates()
{
    auto form = MakeForm({});
    const QString path = FRoot->filePath(QStringLiteral("b.bin"));
    // The length is passed explicitly because the first byte is zero; read as a C string, the
    // array would be empty.
    QVERIFY(WriteBytes(path, QByteArray("\x00\x01\x02\x03", 4)));
    form->Opening().OpenFile(path, {}, OpenReadingOfChoice(6));
    // Everything below holds only for a hex tab, so make sure the open gave one. The document
    // pointer is tested first, since && stops there when it is null.
    QVERIFY(form->ActiveDocument() && form->ActiveDocument()->Hex());
    form->UpdateEditCommands();
    // Nothing selected in the hex view: Delete and Cut are off; Select All
    // is for text editors only.
    for (const char *name : {"DeleteAction", "CutAction", "CopyAction", "SelectAllAction", "HomeAction"})
        QVERIFY2(!form->Action(QString::fromLatin1(name))->isEnabled(), name);
    // The hex pop-up's Delete runs regardless and does nothing without a selection.
    auto *popDelete = form->findChild<QAction *>(QStringLiteral("HexPopDelete"));
    QVERIFY(popDelete && popDelete->isEnabled());
    popDelete->trigger();
    // Alt+C still flips the window-wide column mode; the next text tab takes it.
    QAction *column = form->Action(QStringLiteral("ColumnModeAction"));
    QVERIFY(column->isEnabled());
    QVERIFY(!column->isChecked());
    // Triggered through the menu item but read from the command's action, so this also checks that
    // the two stay in step.
    form->findChild<QAction *>(QStringLiteral("EditBlockSelect"))->trigger();
    QVERIFY(column->isChecked());
    QVERIFY(form->Menu(QStringLiteral("mEditColumn"))->isEnabled());
    TQxMemo *memo = OpenText(*form, QStringLiteral("t.txt"), QStringLiteral("abc"));
    QVERIFY(memo);
    QVERIFY(memo->Core().EditView().Selection().ColumnMode);
    form->UpdateEditCommands();
    QVERIFY(form->Action(QStringLiteral("ColumnFillAction"))->isEnabled());
}

// The plain text tab has everything selected and the command is still off, while the .cpp tab has
// no selection made and it is on. What decides is whether the file's language has a line comment.
void tst_EditCommands::commentNeedsLineComments()
{
    auto form = MakeForm({});
    TQxMemo *plain = OpenText(*form, QStringLiteral("t.txt"), QStringLiteral("abc"));
    QVERIFY(plain);
    plain->Core().EditView().SelectAll();
    form->UpdateEditCommands();
    QVERIFY(!form->Action(QStringLiteral("CommentAction"))->isEnabled());
    TQxMemo *code = OpenText(*form, QStringLiteral("t.cpp"), QStringLiteral("int a;"));
    QVERIFY(code);
    form->UpdateEditCommands();
    QVERIFY(form->Action(QStringLiteral("CommentAction"))->isEnabled());
}

void tst_EditCommands::macroRecordingAsksFirst()
{
    auto form = MakeForm({});
    TQxMemo *memo = OpenText(*form, QStringLiteral("t.txt"), QStringLiteral("abc"));
    QVERIFY(memo);
    memo->Core().EditView().SelectAll();
    Recording(*form).SetRecording(true);
    for (const char *name : {"IndentAction", "WrapAction"}) {
        // One refusal is queued for each command. A refused command must change neither text nor
        // wrapping, and recording must go on.
        FPrompts.PushAnswer(mrNo);
        Run(*form, QString::fromLatin1(name));
    }
    QCOMPARE(Text(memo), QStringLiteral("abc"));
    QVERIFY(!memo->Core().EditView().WrapState().WordWrap);
    QVERIFY(Recording(*form).Recording());
    // With Yes, the same Run both stops the recording and carries out the indent; the command does
    // not have to be given twice.
    FPrompts.PushAnswer(mrYes);
    Run(*form, QStringLiteral("IndentAction"));
    QVERIFY(Text(memo) != QStringLiteral("abc"));
    QVERIFY(!Recording(*form).Recording());
}

void tst_EditCommands::tabSwitchWhileRecordingAsksFirst()
{
    auto form = MakeForm({});
    QVERIFY(OpenText(*form, QStringLiteral("a.txt"), QStringLiteral("a")));
    QVERIFY(OpenText(*form, QStringLiteral("b.txt"), QStringLiteral("b")));
    QTabWidget *tabs = Controls(form).PageControl();
    QCOMPARE(tabs->currentIndex(), 1);
    // Recording starts only after both files are open, so the count in Asked begins with the first
    // switch tried below.
    Recording(*form).SetRecording(true);
    QTabBar *bar = tabs->tabBar();
    // Kept recording: the click on the other tab, the next-tab command and
    // the arrow key on the tab strip leave the tab as it is.
    for (int i = 0; i < 3; ++i)
        FPrompts.PushAnswer(mrNo);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(FPrompts.Asked.size(), 1);
    QAction *next = form->Action(QStringLiteral("NextEditorTabAction"));
    // The command's state may lag behind the tab change, so it is polled. Triggering it while
    // disabled would ask nothing and leave the count at 1.
    QTRY_VERIFY(next->isEnabled());
    next->trigger();
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(FPrompts.Asked.size(), 2);
    // Tab 1 has a neighbour on its left, so the refusal is what keeps the tab from changing, not
    // the end of the strip.
    QTest::keyClick(bar, Qt::Key_Left);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(FPrompts.Asked.size(), 3);
    QVERIFY(Recording(*form).Recording());
    // A click on the tab already shown asks nothing.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(FPrompts.Asked.size(), 3);
    // Stopped: the switch goes ahead.
    FPrompts.PushAnswer(mrYes);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!Recording(*form).Recording());
    QCOMPARE(FPrompts.Asked.size(), 4);
    // With recording stopped, the same command now moves from tab 0 to tab 1 and the number of
    // questions stays at 4.
    next->trigger();
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(FPrompts.Asked.size(), 4);
}

void tst_EditCommands::wrapAndColumnMode()
{
    auto form = MakeForm({});
    TQxMemo *memo = OpenText(*form, QStringLiteral("t.txt"), QStringLiteral("abc"));
    QVERIFY(memo);
    Run(*form, QStringLiteral("ColumnModeAction"));
    QVERIFY(memo->Core().EditView().Selection().ColumnMode);
    // Wrapping and column mode exclude each other: turning wrap on clears column mode in the
    // editor, and the column command stays off until wrap is turned off again.
    Run(*form, QStringLiteral("WrapAction"));
    QVERIFY(memo->Core().EditView().WrapState().WordWrap);
    QVERIFY(!memo->Core().EditView().Selection().ColumnMode);
    form->UpdateEditCommands();
    QVERIFY(!form->Action(QStringLiteral("ColumnModeAction"))->isEnabled());
    Run(*form, QStringLiteral("WrapAction"));
    QVERIFY(!memo->Core().EditView().WrapState().WordWrap);
    // Column mode comes back from the menu switch... which the wrapped editor turned off.
    QCOMPARE(memo->Core().EditView().Selection().ColumnMode,
             form->Action(QStringLiteral("ColumnModeAction"))->isChecked());

    // Insert/overwrite toggles through its key.
    Run(*form, QStringLiteral("InsertModeAction"));
    QVERIFY(memo->Core().EditOptions().Overwrite);
}

void tst_EditCommands::gotoLineAndBookmarks()
{
    auto form = MakeForm({});
    TQxMemo *memo = OpenText(*form, QStringLiteral("t.txt"), QStringLiteral("a\nb\nc\nd"));
    QVERIFY(memo);
    // The user's line numbers start at 1 and CaretLine at 0, so entering 3 gives 2. The later
    // input "x3" is no number and must leave the caret there.
    FPrompts.PushInput(QStringLiteral("3"));
    Run(*form, QStringLiteral("GotoLineAction"));
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, 2);
    FPrompts.PushInput(QStringLiteral("x3"));
    Run(*form, QStringLiteral("GotoLineAction"));
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, 2);

    Run(*form, QStringLiteral("SetBook4"));
    QCOMPARE(memo->Core().BookmarkList().Get(4), 2);
    // The caret is moved away first; otherwise the jump to the bookmark would pass without moving
    // anything.
    memo->Core().EditView().SetCaretPos({0, 0});
    Run(*form, QStringLiteral("GotoBook4"));
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, 2);
    Run(*form, QStringLiteral("GotoBook5")); // unset: stays
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, 2);
}

void tst_EditCommands::insertLineBreaksDialog()
{
    auto form = MakeForm({});
    const QString longLine = QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh");
    TQxMemo *memo = OpenText(*form, QStringLiteral("t.txt"), longLine);
    QVERIFY(memo);
    // Must be called before Run, because the command blocks inside its modal dialog. The zero
    // timer fires in that dialog's own event loop, fills in the width and closes it. The values
    // are captured by copy since the timer runs after this lambda has returned.
    auto answer = [](const QString &width, bool accept) {
        QTimer::singleShot(0, [width, accept] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(width);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    // A valid width with a rejected dialog shows that cancelling alone is enough to leave the text
    // as it was.
    answer(QStringLiteral("20"), false);
    Run(*form, QStringLiteral("InsLineBreaksAction"));
    QCOMPARE(Text(memo), longLine);
    answer(QStringLiteral("x"), true);
    Run(*form, QStringLiteral("InsLineBreaksAction"));
    QCOMPARE(Text(memo), longLine); // a bad margin changes nothing and says so
    QVERIFY(FPrompts.Asked.last().contains(QStringLiteral("not a valid integer")));
    answer(QStringLiteral("20"), true);
    Run(*form, QStringLiteral("InsLineBreaksAction"));
    // The line has 39 characters: eight words of four and seven spaces. With a width of 20 it
    // cannot stay whole; four words with their spaces take 19, and a fifth would no longer fit.
    QVERIFY(memo->Core().Lines()->Count() > 1);
    for (int i = 0; i < memo->Core().Lines()->Count(); ++i)
        QVERIFY(memo->Core().Lines()->At(i).size() <= 20);
    // The new layout leaves no undo step that fits it.
    form->UpdateEditCommands();
    QVERIFY(!form->Action(QStringLiteral("UndoAction"))->isEnabled());
}

void tst_EditCommands::columnFillAndClear()
{
    auto form = MakeForm({});
    TQxMemo *memo = OpenText(*form, QStringLiteral("t.txt"), QStringLiteral("abcd\nefgh\nijkl"));
    QVERIFY(memo);
    form->UpdateEditCommands();
    QVERIFY(!form->Action(QStringLiteral("ColumnFillAction"))->isEnabled()); // column mode is off
    Run(*form, QStringLiteral("ColumnModeAction"));
    QVERIFY(memo->Core().EditView().Selection().ColumnMode);
    // In column mode this marks a block, columns 1 to 3 on the first two lines, which is "bc"
    // above "fg".
    Select(memo, 1, 0, 3, 1);
    FPrompts.PushInput(QString()); // cancelled: nothing happens
    Run(*form, QStringLiteral("ColumnFillAction"));
    QCOMPARE(Text(memo), QStringLiteral("abcd\nefgh\nijkl"));
    Select(memo, 1, 0, 3, 1);
    FPrompts.PushInput(QStringLiteral("XY"));
    Run(*form, QStringLiteral("ColumnFillAction"));
    const QString filled = Text(memo);
    // Both rows of the block must start with the fill text right after their first letter. What
    // follows it on each line is left open.
    QVERIFY2(filled.startsWith(QStringLiteral("aXY")) && filled.contains(QStringLiteral("\neXY")), qPrintable(filled));
    Run(*form, QStringLiteral("UndoAction"));
    QCOMPARE(Text(memo), QStringLiteral("abcd\nefgh\nijkl"));
    Select(memo, 1, 0, 3, 1);
    Run(*form, QStringLiteral("ColumnClearAction"));
    QVERIFY(Text(memo) != QStringLiteral("abcd\nefgh\nijkl"));
    Run(*form, QStringLiteral("UndoAction"));
    QCOMPARE(Text(memo), QStringLiteral("abcd\nefgh\nijkl"));
}

void tst_EditCommands::clipListFocusFreezesStates()
{
    auto form = MakeForm({});
    TQxMemo *memo = OpenText(*form, QStringLiteral("t.txt"), QStringLiteral("b\na"));
    QVERIFY(memo);
    memo->Core().EditView().SelectAll();
    form->UpdateEditCommands();
    const char *const guarded[] = {"IndentAction", "DupLineAction", "SortLinesAction", "GotoLineAction"};
    for (const char *name : guarded)
        QVERIFY2(form->Action(QString::fromLatin1(name))->isEnabled(), name);
    // A clip library list takes the focus: the editor loses its caret, but
    // these commands keep their state while the list has the focus.
    form->Panels().Panel(panels::ClipForm);
    // The list gets the tab menu as its parent, which also deletes it, so the test does not free
    // it.
    auto *list = new QListWidget(Controls(form).TabMenu());
    // The object name is what makes this count as a clip list. Further down only the name changes,
    // and the duplicate command goes off.
    list->setObjectName(QStringLiteral("MenuListBox1"));
    list->show();
    list->setFocus();
    // Focus change and caret loss both arrive through the event loop, so each is waited for.
    // Refreshing the states too early would still find the caret in the editor and prove nothing.
    QTRY_VERIFY(list->hasFocus());
    QTRY_VERIFY(!memo->Core().HasCaret());
    form->UpdateEditCommands();
    for (const char *name : guarded)
        QVERIFY2(form->Action(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(!form->Action(QStringLiteral("HomeAction"))->isEnabled()); // not guarded
    list->setObjectName(QStringLiteral("OtherList"));
    form->UpdateEditCommands();
    QVERIFY(!form->Action(QStringLiteral("DupLineAction"))->isEnabled());
}

// Creates the main function with a QApplication, which widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_EditCommands)
#include "tst_EditCommands.moc"
