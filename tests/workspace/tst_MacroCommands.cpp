// Keyboard macros in a real main window drawn offscreen: recording under a
// name, the .mcr and list files, playback from the menu and by shortcut
// through the application-wide hook, and the question before a command
// stops a recording.

#include "tests/common/FormControls.h"
#include "tests/app/MainWindowFixture.h"

#include "app/shell/Main.h"
#include "editor/core/MacroHolder.h"
#include "editor/widget/QxMemo.h"
#include "html/HtmlInsertCommands.h"
#include "workspace/MacroCommands.h"
#include "workspace/MacroDialog.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QTest>

using qx::test::Controls;

using namespace qx;

// Drives the macro commands of a real main window through menus, buttons and key events, then
// checks the editor text and the files left on disk. Each test gets its own window from init,
// built after the folders and destroyed before them in cleanup. Tests either record through a
// scripted dialog or write macro and list files by hand, then play them by menu, by key or by a
// direct call. Editor text is compared with a closing CR LF, so an empty document reads as "\r\n".
// Prompts are answered from a queue in the fixture, which also logs what was asked.
class TestMacroCommands : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordingBoldWritesTheStepAndReplays();
    void macroKeyWinsOverAMenuAction();
    void rightAltPlaysNothing();
    void guardNoKeepsRecordingYesSavesIt();
    void buttonsFollowTheRecordingState();
    void playMenuListsTheMacros();
    void playbackRunsTheWindowsSteps();
    void playingByKeyWhileRecordingKeepsTheRecording();
    void missingOrBadMacroPlaysNothing();
    void stopSavesTheRecordingEditorsSteps();

private:
    TQxMemo *Focused(TQxMemo *memo);
    TQxMemo *OpenText(const QString &name, const QString &text);
    TQxMacroCommands *Macros() const { return FMacros->Commands(); }
    QString MacroFolder() const { return FData + QStringLiteral("/Data/Macros/"); }
    // Answers the record dialog with `name` and `shortcut` ("None", "Ctrl+F5").
    void AnswerRecord(const QString &name, const QString &shortcut);
    void WriteMacro(const QString &name, const QStringList &steps);
    void WriteMacroList(const QStringList &lines);

    std::unique_ptr<TMainForm> FForm;
};

namespace {

// Builds the exact bytes of a macro file: the mark FF FE, then two bytes per UTF-16 unit in the
// machine's own order, which matches the mark on a little-endian host. "Q" becomes FF FE 51 00.
// The length is passed explicitly because Latin letters have a zero byte that would otherwise end
// the copy.
QByteArray Utf16WithMark(const QString &text)
{
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

} // namespace

void TestMacroCommands::initTestCase()
{
    // Runs once, before init builds the first window.
    UseTemporaryConfig();
}

void TestMacroCommands::init()
{
    InitFolders();
    FForm = ShowActiveForm(FormOptions());
}

void TestMacroCommands::cleanup()
{
    // The window goes before the folders, so that it never outlives the directories its documents
    // were opened from.
    FForm.reset();
    CleanupFolders();
}

// Gives the memo keyboard focus and waits up to two seconds for its caret, since focus arrives
// through the event loop. Returns null for a null memo or on timeout, so callers must check the
// result before sending keys.
TQxMemo *TestMacroCommands::Focused(TQxMemo *memo)
{
    if (!memo)
        return nullptr;
    memo->setFocus();
    return QTest::qWaitFor([memo] { return memo->Core().HasCaret(); }, 2000) ? memo : nullptr;
}

// Writes the text as UTF-8, opens it in the window and returns the focused editor, or null if
// opening or focusing failed. A call also changes the active document, which matters to tests that
// hold several editors.
TQxMemo *TestMacroCommands::OpenText(const QString &name, const QString &text)
{
    WriteOrFail(Path(name), text.toUtf8());
    return FForm->OpenFile(Path(name)) ? Focused(FForm->ActiveMemo()) : nullptr;
}

void TestMacroCommands::AnswerRecord(const QString &name, const QString &shortcut)
{
    // Stands in for running the dialog: it is filled in and its buttons are pressed in code, so no
    // modal loop blocks the test. Name and shortcut are captured by value because the function is
    // called later, when recording starts, after this helper has returned. It stays installed
    // until another one replaces it.
    Macros()->ExecDialog = [name, shortcut](TMacroDialog &dialog) {
        dialog.FormShow();
        dialog.txtName->setText(name);
        dialog.cboShortcuts->setCurrentText(shortcut);
        dialog.btnAddClick();
        dialog.btnRecordClick();
        return dialog.result();
    };
}

void TestMacroCommands::WriteMacro(const QString &name, const QStringList &steps)
{
    // QVERIFY inside a helper returns from the helper only. A failed write marks the test as
    // failed, but the calling test still runs on.
    QVERIFY(WriteBytes(MacroFolder() + name + QStringLiteral(".mcr"), Utf16WithMark(steps.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
}

void TestMacroCommands::WriteMacroList(const QStringList &lines)
{
    // Replaces the whole list file. Each line is a name, optionally followed by "|" and the
    // shortcut's number, as in "m5|16500".
    QVERIFY(WriteBytes(MacroFolder() + QStringLiteral("_macrolist.txt"), Utf16WithMark(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
}

void TestMacroCommands::recordingBoldWritesTheStepAndReplays()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("abc"));
    QVERIFY(memo);
    AnswerRecord(QStringLiteral("bold it"), QStringLiteral("Ctrl+F5"));
    Macros()->tbMacroRecClick();
    QVERIFY(FForm->Services().Find<IQxMacroRecording>()->Recording());
    // Recording is flagged in two places, the window's service and the editor's own options. Both
    // must be set here and both cleared after Stop.
    QVERIFY(memo->Core().EditOptions().MacroRecording);
    memo->Core().EditView().SelectAll();
    auto *html = FForm->findChild<THtmlInsertCommands *>(QStringLiteral("HtmlInsertCommands"));
    // Refreshes the enabled state after the selection changed; trigger() does nothing on a
    // disabled action.
    html->UpdateActions();
    FForm->Action(QStringLiteral("InsertBoldAction"))->trigger();
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("<b>abc</b>\r\n"));
    Macros()->tbMacroStopClick();
    QVERIFY(!FForm->Services().Find<IQxMacroRecording>()->Recording());
    QVERIFY(!memo->Core().EditOptions().MacroRecording);

    QCOMPARE(ReadBytes(MacroFolder() + QStringLiteral("bold it.mcr")), Utf16WithMark(QStringLiteral("11 6 <b>abc</b>\r\n")));
    // The shortcut is stored as one number: 16384 for Ctrl plus 116 for F5 gives 16500.
    QCOMPARE(ReadBytes(MacroFolder() + QStringLiteral("_macrolist.txt")), Utf16WithMark(QStringLiteral("bold it|16500\r\n")));

    // Played in an empty document, whatever is selected there.
    TQxMemo *empty = Focused(FForm->DocumentTabs().NewDocument(QStringLiteral("new.html"), platform::TTextEncoding::Ansi, false) ? FForm->ActiveMemo() : nullptr);
    QVERIFY(empty && empty != memo);
    QTest::keyClick(empty, Qt::Key_F5, Qt::ControlModifier);
    QCOMPARE(empty->Core().GetAllText(), QStringLiteral("<b>abc</b>\r\n"));
    // Playing by key also makes the macro the current one, with its name and shortcut.
    QCOMPARE(Macros()->MacroName(), QStringLiteral("bold it"));
    QCOMPARE(Macros()->MacroShortcut(), 16500);
}

void TestMacroCommands::macroKeyWinsOverAMenuAction()
{
    WriteMacro(QStringLiteral("m5"), {QStringLiteral("11 1 Q")});
    WriteMacroList({QStringLiteral("m5|16500")});
    TQxMemo *memo = OpenText(QStringLiteral("t.txt"), QString());
    QVERIFY(memo);
    int five = 0, six = 0;
    QAction *findAction = FForm->Action(QStringLiteral("FindAction"));
    QAction *gotoAction = FForm->Action(QStringLiteral("GotoLineAction"));
    // Both actions get real shortcuts, but only Ctrl+F5 also belongs to a macro. Ctrl+F6 is the
    // control case which shows that action shortcuts do work in this window.
    findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    gotoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
    findAction->setEnabled(true);
    gotoAction->setEnabled(true);
    // Drops every existing handler of the action's triggered signal, so that a trigger only raises
    // the counter and opens nothing.
    disconnect(findAction, &QAction::triggered, nullptr, nullptr);
    disconnect(gotoAction, &QAction::triggered, nullptr, nullptr);
    connect(findAction, &QAction::triggered, this, [&five] { ++five; });
    connect(gotoAction, &QAction::triggered, this, [&six] { ++six; });

    QTest::keyClick(memo, Qt::Key_F5, Qt::ControlModifier);
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("Q\r\n"));
    // The macro has typed its Q and the action with the same key stayed silent, so one key press
    // never does both.
    QCOMPARE(five, 0);
    // Alt is no part of the value.
    QTest::keyClick(memo, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("QQ\r\n"));
    // A key no macro has goes on to its action.
    QTest::keyClick(memo, Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(six, 1);
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("QQ\r\n"));
}

void TestMacroCommands::rightAltPlaysNothing()
{
    WriteMacro(QStringLiteral("m5"), {QStringLiteral("11 1 Q")});
    WriteMacroList({QStringLiteral("m5|16500")});
    TQxMemo *memo = OpenText(QStringLiteral("t.txt"), QString());
    QVERIFY(memo);
    // The right Alt key is pressed as a separate event first. The same Ctrl+Alt+F5 plays the macro
    // in macroKeyWinsOverAMenuAction, so this earlier press is what makes the difference.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier);
    QApplication::sendEvent(memo, &press);
    QTest::keyClick(memo, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    // Ends the held key, so the next click tests the group switch modifier alone and the last
    // plain Ctrl+F5 is not blocked by it.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_AltGr, Qt::AltModifier);
    QApplication::sendEvent(memo, &release);
    QTest::keyClick(memo, Qt::Key_F5, Qt::ControlModifier | Qt::GroupSwitchModifier);
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("\r\n"));
    // The plain key still plays, which proves that the empty text above was not due to a macro
    // that failed to load.
    QTest::keyClick(memo, Qt::Key_F5, Qt::ControlModifier);
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("Q\r\n"));
}

void TestMacroCommands::guardNoKeepsRecordingYesSavesIt()
{
    TQxMemo *memo = OpenText(QStringLiteral("t.txt"), QString());
    QVERIFY(memo);
    AnswerRecord(QStringLiteral("typed"), QStringLiteral("None"));
    Macros()->tbMacroRecClick();
    QTest::keyClicks(memo, QStringLiteral("xy"));

    // No: the command does not run and the recording goes on.
    FPrompts.Answers = {mrNo};
    FForm->Action(QStringLiteral("CloseAction"))->setEnabled(true);
    FForm->Opening().LTBCloseClick();
    QCOMPARE(Controls(FForm).PageControl()->count(), 1);
    QVERIFY(FForm->Services().Find<IQxMacroRecording>()->Recording());
    // The log holds title and message joined by "|". Comparing the whole list also proves that the
    // question came once.
    QCOMPARE(FPrompts.Asked, QStringList({QStringLiteral("Macro recording alert!|This action will stop the macro "
                                                         "recording! Do you wish to continue and stop the recording?")}));
    // Answering No must not write a partial macro either.
    QVERIFY(!QFile::exists(MacroFolder() + QStringLiteral("typed.mcr")));
    QTest::keyClicks(memo, QStringLiteral("z"));

    // Yes: the recording is saved and stopped, then the command runs.
    FPrompts.Answers = {mrYes, mrNo}; // stop; then do not save the document
    FForm->Opening().LTBCloseClick();
    QVERIFY(!FForm->Services().Find<IQxMacroRecording>()->Recording());
    QCOMPARE(Controls(FForm).PageControl()->count(), 0);
    // A separate holder reads the macro back from disk, so the check does not depend on the
    // window's memory.
    TMacroHolder saved(MacroFolder());
    QVERIFY(saved.LoadMacro(QStringLiteral("typed")));
    // x and y were typed before the refused close and z after it. Three steps mean the question
    // neither lost nor added any.
    QCOMPARE(saved.GetCount(), 3);
    QVERIFY(saved.Steps.last().endsWith(QLatin1Char('z')));
    // Without a recording nothing is asked.
    FPrompts.Asked.clear();
    QVERIFY(ConfirmStopMacroRecording(&FForm->Services()));
    QVERIFY(FPrompts.Asked.isEmpty());
}

void TestMacroCommands::buttonsFollowTheRecordingState()
{
    auto button = [this](const char *name) { return FForm->findChild<QToolButton *>(QString::fromLatin1(name)); };
    QVERIFY(!button("tbMacroStop")->isEnabled());
    QVERIFY(button("tbMacroRec")->isEnabled());
    QVERIFY(button("tbMacroPlay")->isEnabled());
    // Record runs without a document too; Stop then saves nothing.
    AnswerRecord(QStringLiteral("nothing"), QStringLiteral("None"));
    Macros()->tbMacroRecClick();
    QVERIFY(button("tbMacroStop")->isEnabled());
    QVERIFY(!button("tbMacroRec")->isEnabled());
    QVERIFY(!button("tbMacroPlay")->isEnabled());
    Macros()->tbMacroStopClick();
    QVERIFY(!button("tbMacroStop")->isEnabled());
    QVERIFY(!QFile::exists(MacroFolder() + QStringLiteral("nothing.mcr")));
    // Cancel starts no recording.
    Macros()->ExecDialog = [](TMacroDialog &) { return int(QDialog::Rejected); };
    Macros()->tbMacroRecClick();
    QVERIFY(!FForm->Services().Find<IQxMacroRecording>()->Recording());
}

void TestMacroCommands::playMenuListsTheMacros()
{
    WriteMacroList({QStringLiteral("zeta|24688"), QStringLiteral("Alpha|0"), QStringLiteral("plain")});
    TQxMemo *memo = OpenText(QStringLiteral("t.txt"), QString());
    QVERIFY(memo);
    Macros()->tbMacroPlayArrowClick();
    QStringList captions;
    for (QAction *item : Macros()->ElPopupMenuMacro->actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    // The file order zeta, Alpha, plain comes out sorted. 24688 is 16384 for Ctrl, 8192 for Shift
    // and 112 for F1, shown after a tab; a shortcut of 0 or none at all adds no key text.
    QCOMPARE(captions, QStringList({QStringLiteral("(None)"), QStringLiteral("-"), QStringLiteral("Alpha"),
                                    QStringLiteral("plain"), QStringLiteral("zeta\tShift+Ctrl+F1")}));
    // A line without "|" never plays by shortcut.
    QVERIFY(!Macros()->PlayMacroByShortcut(0));
    // True means that a list entry has this shortcut, not that steps were run: no zeta.mcr was
    // written here.
    QVERIFY(Macros()->PlayMacroByShortcut(24688));
    // 16496 is 24688 without the 8192 for Shift. Modifiers must match, so Ctrl+F1 does not play
    // zeta.
    QVERIFY(!Macros()->PlayMacroByShortcut(16496));
}

void TestMacroCommands::playbackRunsTheWindowsSteps()
{
    // Mixes a typed character with steps the window must carry out, the date and the colour, plus
    // an unknown number 99 that has to be skipped without stopping the steps after it.
    WriteMacro(QStringLiteral("mixed"), {QStringLiteral("0 0 A"), QStringLiteral("25 0 "), QStringLiteral("26 0 "),
                                         QStringLiteral("99 0 ignored"), QStringLiteral("34 0 ")});
    WriteMacroList({QStringLiteral("mixed|0")});
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QString());
    QVERIFY(memo);
    auto *html = FForm->findChild<THtmlInsertCommands *>(QStringLiteral("HtmlInsertCommands"));
    int colours = 0;
    // Replaces the colour dialog with a fixed red and counts the calls, so the step runs without
    // waiting for a user.
    html->PickColor = [&colours](QWidget *, const QColor &) {
        ++colours;
        return QColor(Qt::red);
    };
    Macros()->tbMacroPlayArrowClick();
    // Index 2 is the first listed macro, after the current macro's item and the separator.
    QAction *item = Macros()->ElPopupMenuMacro->actions().at(2);
    QCOMPARE(item->text(), QStringLiteral("mixed"));
    item->trigger();
    QCOMPARE(colours, 1);
    const QString text = memo->Core().GetAllText();
    // Only the start and end are compared. The date is formatted with the system locale, as its
    // text differs between machines.
    QVERIFY2(text.startsWith(QLatin1Char('A') + QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("0xFF0000\r\n")), qPrintable(text));
    QCOMPARE(Macros()->MacroName(), QStringLiteral("mixed"));
    // The menu's first item is now the current macro, and plays it again.
    Macros()->tbMacroPlayArrowClick();
    QCOMPARE(Macros()->ElPopupMenuMacro->actions().first()->text(), QStringLiteral("mixed"));
}

void TestMacroCommands::playingByKeyWhileRecordingKeepsTheRecording()
{
    WriteMacro(QStringLiteral("inner"), {QStringLiteral("11 1 Z")});
    WriteMacroList({QStringLiteral("inner|16501")});
    TQxMemo *memo = OpenText(QStringLiteral("t.txt"), QString());
    QVERIFY(memo);
    AnswerRecord(QStringLiteral("outer"), QStringLiteral("None"));
    Macros()->tbMacroRecClick();
    QTest::keyClicks(memo, QStringLiteral("a"));
    // 16501 is Ctrl+F6, one above the 16500 of Ctrl+F5.
    QTest::keyClick(memo, Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("aZ\r\n"));
    // Playback normally changes the current macro. During a recording the name must stay "outer",
    // because Stop saves under it.
    QCOMPARE(Macros()->MacroName(), QStringLiteral("outer"));
    Macros()->tbMacroStopClick();
    TMacroHolder outer(MacroFolder());
    QVERIFY(outer.LoadMacro(QStringLiteral("outer")));
    // One step for the typed a and one for the played Z: the inner macro's step is copied into the
    // recording, not stored as a reference to "inner".
    QCOMPARE(outer.GetCount(), 2);
    QCOMPARE(outer.Steps.last(), QStringLiteral("11 1 Z"));
    TMacroHolder inner(MacroFolder());
    QVERIFY(inner.LoadMacro(QStringLiteral("inner")));
    // The played macro's own file must come through unchanged.
    QCOMPARE(inner.Steps, QStringList({QStringLiteral("11 1 Z")}));
}

void TestMacroCommands::missingOrBadMacroPlaysNothing()
{
    // Neither entry can be played: "gone" has no macro file, and "../evil" would lead out of the
    // macro folder.
    WriteMacroList({QStringLiteral("gone|16496"), QStringLiteral("../evil|16497")});
    TQxMemo *memo = OpenText(QStringLiteral("t.txt"), QStringLiteral("x"));
    QVERIFY(memo);
    // The result is true although nothing is played, since the shortcut is in the list. The
    // document must stay as it was.
    QVERIFY(Macros()->PlayMacroByShortcut(16496));
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("x\r\n"));
    FPrompts.Asked.clear();
    QVERIFY(Macros()->PlayMacroByShortcut(16497));
    QCOMPARE(FPrompts.Asked.size(), 1); // the refused name is reported
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("x\r\n"));
    // Without a text document the hook plays nothing.
    Controls(FForm).ElMainPageControl()->setCurrentWidget(Controls(FForm).ElTabHome());
    QByteArray bytes(64, '\0');
    QVERIFY(WriteBytes(Path(QStringLiteral("b.bin")), bytes));
    QVERIFY(FForm->OpenFile(Path(QStringLiteral("b.bin"))));
    // The same shortcut returned true above with a text document active, so the false comes from
    // the kind of document and not from the list.
    QVERIFY(!Macros()->PlayMacroByShortcut(16496));
}

void TestMacroCommands::stopSavesTheRecordingEditorsSteps()
{
    TQxMemo *first = OpenText(QStringLiteral("one.txt"), QString());
    QVERIFY(first);
    AnswerRecord(QStringLiteral("first"), QStringLiteral("None"));
    Macros()->tbMacroRecClick();
    QTest::keyClicks(first, QStringLiteral("ab"));
    // Another tab is active when the recording stops; its editor recorded nothing.
    QVERIFY(FForm->DocumentTabs().NewDocument(QStringLiteral("two.txt"), platform::TTextEncoding::Ansi, false));
    TQxMemo *second = Focused(FForm->ActiveMemo());
    QVERIFY(second && second != first);
    QTest::keyClicks(second, QStringLiteral("zz"));
    Macros()->tbMacroStopClick();
    // Stop has to reach the editor where the recording began, even though it is no longer the
    // active one.
    QVERIFY(!first->Core().EditOptions().MacroRecording);
    TMacroHolder saved(MacroFolder());
    QVERIFY(saved.LoadMacro(QStringLiteral("first")));
    // Only a and b are saved. The zz typed in the second editor must not appear, nor may its empty
    // recording replace the first one's steps.
    QCOMPARE(saved.Steps, QStringList({QStringLiteral("0 0 a"), QStringLiteral("0 0 b")}));
}

// Supplies main with an application object and runs the private slots. The moc include must follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMacroCommands)
#include "tst_MacroCommands.moc"
