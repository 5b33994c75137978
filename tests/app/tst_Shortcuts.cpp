// Keyboard shortcuts: the text codec, the keyboard file written on a fresh
// start and applied on every start (damaged files included), and the
// keyboard dialog driven as a user does, through a restart.

#include "tests/common/FormControls.h"
#include "MainWindowFixture.h"
#include "ScriptedPrompts.h"

#include "app/commands/CustomKeyboard.h"
#include "app/shell/Main.h"
#include "app/documents/DocumentTab.h"
#include "app/commands/Shortcuts.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "workspace/FindPanel.h"
#include "workspace/SearchCommands.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using qx::test::Controls;

using namespace qx;

// Runs the real main window for nearly every test. FData, FRoot, FSearch and the form helpers come
// from the fixture. Settings pass from one start to the next only through the keyboard file, so a
// second MakeForm in the same test stands for a restart.
class tst_Shortcuts : public QObject, protected TMainWindowFixture<TScriptedPrompts>
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test and also around each data row, so a row
    // starts without the keyboard file that the row before it left.
    void init();
    void cleanup();

    void codec_data();
    void codec();
    void actionNameForShortcut();
    void refusedKeys_data();
    void refusedKeys();

    void freshStartWritesDefaults();
    void damagedFilesStartWithUsableKeys_data();
    void damagedFilesStartWithUsableKeys();
    void randomBytesStartWithDefaults();

    void desktopKeysAreDefaults_data();
    void desktopKeysAreDefaults();
    void existingFileKeepsUserKeys();
    void desktopKeysWorkInTheEditor();

    void noTwoCommandsShareAKey();
    void columnModeKeyIsNoMenu();
    void undoAfterClosingAMenuWithEsc();

    void secondKeySurvivesRestart();
    void keyFieldRefusesTypingKeys();
    void removeOwnKeyPromotesAddedKey();
    void cancelKeepsKeysUntilRestart();
    void dialogShowsCaptions();

private:
    // The caller owns the window. Tests that restart let the first one go out of scope before they
    // make the second.
    std::unique_ptr<TMainForm> MakeForm();
    // The file has two sections that run in opposite directions: [DEFAULT] maps a command to its
    // own key, as in CutAction=Ctrl+X, and [DYNAMIC] maps an added key to its command, as in
    // Ctrl+Y=RedoAction.
    QString KbdFile() const { return FData + QStringLiteral("/Data/Scrivo.kbd"); }
    // Runs "Customize keyboard..." and hands the open dialog to `work`.
    void WithDialog(TMainForm &form, const std::function<void(TfrmCustomKeyboard &)> &work);
    static void Choose(TfrmCustomKeyboard &dialog, const QString &category, const QString &caption,
                       const QString &command);
    static void VerifyNoSharedKeys(TMainForm &form);
    // Keys, menu-bar Alt keys and each menu's underlined letters: no two alike.
    static void VerifyNoSharedAccelerators(TMainForm &form);
    // The memo of a new file of this test, focused.
    TQxMemo *OpenFocused(TMainForm &form, const QString &name, const QByteArray &text);
};

void tst_Shortcuts::init()
{
    InitFolders();
}

void tst_Shortcuts::cleanup()
{
    CleanupFolders();
}

std::unique_ptr<TMainForm> tst_Shortcuts::MakeForm()
{
    return ShowActiveForm(FormOptions());
}

// The dialog is modal, so trigger() does not return until it closes. The work is therefore queued
// first with a zero timer, which fires inside the event loop of the dialog, and the captured
// references stay valid because this function is still waiting in trigger().
void tst_Shortcuts::WithDialog(TMainForm &form, const std::function<void(TfrmCustomKeyboard &)> &work)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfrmCustomKeyboard *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Set before the work runs, so the check at the end tells a dialog that never opened from
        // work that failed.
        ran = true;
        work(*dialog);
        // Work that neither accepts nor cancels leaves the dialog open; without this reject,
        // trigger() would wait forever. It also covers work that stopped early at a failed check.
        if (dialog->isVisible())
            dialog->reject();
    });
    form.findChild<QAction *>(QStringLiteral("OptionsKeyboard"))->trigger();
    QVERIFY(ran);
}

// Selects a command the way a user does, by category and caption, then confirms by object name
// that the right action is behind it. A failed check returns from this helper only: the test is
// marked as failed, but the caller goes on.
void tst_Shortcuts::Choose(TfrmCustomKeyboard &dialog, const QString &category, const QString &caption,
                           const QString &command)
{
    const auto categories = dialog.lbCategories->findItems(category, Qt::MatchExactly);
    QCOMPARE(categories.size(), 1);
    // The category has to be chosen first, because the list of commands shows the commands of the
    // current category.
    dialog.lbCategories->setCurrentItem(categories.first());
    const auto commands = dialog.lbCommands->findItems(caption, Qt::MatchExactly);
    QCOMPARE(commands.size(), 1);
    dialog.lbCommands->setCurrentItem(commands.first());
    QCOMPARE(dialog.SelectedAction()->objectName(), command);
}

// Looks at the window's own actions, which include the extra ones made for added keys. Menu items
// that are not among them are covered by VerifyNoSharedAccelerators. A key listed twice on one
// action fails too.
void tst_Shortcuts::VerifyNoSharedKeys(TMainForm &form)
{
    QHash<QKeySequence, QString> seen;
    for (QAction *action : form.actions()) {
        for (const QKeySequence &key : action->shortcuts()) {
            QVERIFY2(!seen.contains(key), qPrintable(key.toString() + QStringLiteral(": ") + seen.value(key)
                                                     + QStringLiteral(" and ") + action->objectName()));
            seen.insert(key, action->objectName());
        }
    }
}

// Writes the file into the test folder, opens it and gives its memo the focus. Returns null when
// the file cannot be written or opened or when no caret appears, so callers check the result
// before using it.
TQxMemo *tst_Shortcuts::OpenFocused(TMainForm &form, const QString &name, const QByteArray &text)
{
    const QString path = FRoot->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(text);
    file.close();
    if (!form.OpenFile(path) || !form.ActiveMemo())
        return nullptr;
    TQxMemo *memo = form.ActiveMemo();
    memo->setFocus();
    // Focus arrives through the event loop. Waiting up to two seconds for the caret makes sure
    // that key clicks sent next meet an editor that is ready for them.
    return QTest::qWaitFor([memo] { return memo->Core().HasCaret(); }, 2000) ? memo : nullptr;
}

// ---------------------------------------------------------------- codec

void tst_Shortcuts::codec_data()
{
    // Each row gives a text, the key it should parse to, and the text written for that key. The
    // last differs from the first wherever reading is more lenient than writing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("written"); // "" when the text gives no key

    QTest::newRow("Ctrl+S") << "Ctrl+S" << QKeySequence(Qt::CTRL | Qt::Key_S) << "Ctrl+S";
    // Modifiers are read in any order but written as Ctrl, Shift, Alt, so each key has one
    // spelling in the file.
    QTest::newRow("either modifier order") << "Shift+Ctrl+Z" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)
                                           << "Ctrl+Shift+Z";
    QTest::newRow("any case") << "ctrl+shift+a" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A) << "Ctrl+Shift+A";
    QTest::newRow("Alt last") << "Alt+Shift+Ctrl+F1" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F1)
                              << "Ctrl+Shift+Alt+F1";
    QTest::newRow("PgDn") << "Ctrl+PgDn" << QKeySequence(Qt::CTRL | Qt::Key_PageDown) << "Ctrl+PgDn";
    // Both names of the key are read, but only "PgDn" is written.
    QTest::newRow("Qt's PgDown read") << "PgDown" << QKeySequence(Qt::Key_PageDown) << "PgDn";
    QTest::newRow("Del") << "Del" << QKeySequence(Qt::Key_Delete) << "Del";
    QTest::newRow("Ins") << "Ins" << QKeySequence(Qt::Key_Insert) << "Ins";
    QTest::newRow("Shift+F3") << "Shift+F3" << QKeySequence(Qt::SHIFT | Qt::Key_F3) << "Shift+F3";
    QTest::newRow("Ctrl+.") << "Ctrl+." << QKeySequence(Qt::CTRL | Qt::Key_Period) << "Ctrl+.";
    QTest::newRow("Ctrl+/") << "Ctrl+/" << QKeySequence(Qt::CTRL | Qt::Key_Slash) << "Ctrl+/";
    // Here "+" is the separator and also the key, so splitting at each plus sign would leave no
    // key name after "Ctrl".
    QTest::newRow("the plus key") << "Ctrl++" << QKeySequence(Qt::CTRL | Qt::Key_Plus) << "Ctrl++";
    QTest::newRow("Esc") << "Esc" << QKeySequence(Qt::Key_Escape) << "Esc";
    QTest::newRow("empty") << "" << QKeySequence() << "";
    QTest::newRow("unknown key") << "Ctrl+Foo" << QKeySequence() << "";
    QTest::newRow("unknown modifier") << "Hyper+A" << QKeySequence() << "";
    // Unknown names, modifiers without a key and sequences of two keys give an empty key, not a
    // partial one: "Ctrl+A, B" must not become Ctrl+A.
    QTest::newRow("a modifier alone") << "Ctrl+Shift" << QKeySequence() << "";
    QTest::newRow("two keys") << "Ctrl+A, B" << QKeySequence() << "";
    QTest::newRow("very long") << QString(5000, QLatin1Char('+')) << QKeySequence() << "";
}

// Checks reading, writing and reading back. For an empty key the last step is skipped, as there is
// no text to read.
void tst_Shortcuts::codec()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, key);
    QFETCH(QString, written);
    QCOMPARE(TextToShortcut(text), key);
    QCOMPARE(ShortcutToText(key), written);
    if (!key.isEmpty())
        QCOMPARE(TextToShortcut(written), key); // what is written reads back
}

void tst_Shortcuts::actionNameForShortcut()
{
    QCOMPARE(ActionNameForShortcut(QStringLiteral("Ctrl+Shift+A")), QStringLiteral("keyCtrl_Shift_A"));
    // Characters other than ASCII letters and digits become underscores, one for one: in "Ctrl+."
    // both the plus and the dot are replaced, which gives two. The umlaut in the next check is a
    // letter but not ASCII, so it is replaced as well.
    QCOMPARE(ActionNameForShortcut(QStringLiteral("Ctrl+.")), QStringLiteral("keyCtrl__"));
    QCOMPARE(ActionNameForShortcut(QStringLiteral("Alt+\u00C4")), QStringLiteral("keyAlt__"));
}

// Keys that type a character need Ctrl or Alt to be a shortcut, or they could no longer be typed.
// Shift alone is not enough for them, while keys such as F5, Del or Home are accepted bare or with
// Shift.
void tst_Shortcuts::refusedKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("refused");

    QTest::newRow("A") << int(Qt::Key_A) << 0 << true;
    QTest::newRow("Shift+A") << int(Qt::Key_A) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+A") << int(Qt::Key_A) << int(Qt::AltModifier) << false;
    QTest::newRow("7") << int(Qt::Key_7) << 0 << true;
    // Some keyboard layouts report Shift+7 as the slash it types, so the rule has to hold for the
    // resulting character and not just for digits.
    QTest::newRow("Shift+7 as typed") << int(Qt::Key_Slash) << int(Qt::ShiftModifier) << true;
    // The keypad modifier only says where the key sits. It must not pass for a modifier that turns
    // a digit into a shortcut.
    QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << true;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << true;
    QTest::newRow(";") << int(Qt::Key_Semicolon) << 0 << true;
    QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << 0 << true;
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << false;
    QTest::newRow("Del") << int(Qt::Key_Delete) << 0 << false;
    QTest::newRow("Shift+Home") << int(Qt::Key_Home) << int(Qt::ShiftModifier) << false;
    // Pressing Ctrl on its own arrives as a key with the Ctrl modifier set; it is the start of a
    // combination and not yet a shortcut.
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << true;
}

void tst_Shortcuts::refusedKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, refused);
    QCOMPARE(IsRefusedShortcutKey(key, Qt::KeyboardModifiers(modifiers)), refused);
}

// ---------------------------------------------------------------- keyboard file

void tst_Shortcuts::freshStartWritesDefaults()
{
    // Has to come before MakeForm, since starting the window is what writes the file.
    QVERIFY(!QFileInfo::exists(KbdFile()));
    auto form = MakeForm();
    QVERIFY(QFileInfo::exists(KbdFile()));
    platform::TMemIniFile ini(KbdFile());
    const QStringList names = ini.ReadSection(QStringLiteral("DEFAULT"));
    // The loop sorts the window's actions into three groups: ordinary ones listed in [DEFAULT],
    // added second keys, and those tagged as never listed, which are not counted here.
    int ordinary = 0, added = 0;
    for (QAction *action : form->actions()) {
        if (ActionTag(action) == tagAddedShortcut) {
            ++added; // the second keys, in [DYNAMIC]
            continue;
        }
        const bool never = ActionTag(action) == tagNeverListed;
        // Both directions in one comparison: an ordinary action must be in the file and a
        // never-listed one must not.
        QVERIFY2(names.contains(action->objectName()) != never, qPrintable(action->objectName()));
        ordinary += never ? 0 : 1;
    }
    // Equal counts, together with the loop above, mean that [DEFAULT] holds no name that is not an
    // ordinary action.
    QCOMPARE(names.size(), ordinary);
    // What is left after ordinary and added actions are the never-listed ones. Giving another
    // action that tag changes this number.
    QCOMPARE(form->actions().size() - ordinary - added, 13);
    QCOMPARE(ini.ReadString(QStringLiteral("DEFAULT"), QStringLiteral("CutAction"), QString()), QStringLiteral("Ctrl+X"));
    QCOMPARE(ini.ReadString(QStringLiteral("DEFAULT"), QStringLiteral("RedoAction"), QStringLiteral("?")),
             QStringLiteral("Ctrl+Shift+Z"));
    // The fallback "?" tells a missing line from an empty one. A command without a key is still
    // written, with nothing after the equals sign, so the answer here is empty and not "?".
    QCOMPARE(ini.ReadString(QStringLiteral("DEFAULT"), QStringLiteral("ColumnFillAction"), QStringLiteral("?")),
             QString());
    QStringList dynamic = ini.ReadSection(QStringLiteral("DYNAMIC"));
    // Sorted because the order of lines in the section is not part of what is checked.
    dynamic.sort();
    QCOMPARE(dynamic, (QStringList{QStringLiteral("Ctrl+F4"), QStringLiteral("Ctrl+Y")}));
    QCOMPARE(added, 2);
    VerifyNoSharedKeys(*form);
}

// Each row is a whole keyboard file and the state of one action after the start. An empty key
// means that the action exists without a shortcut; "-" means that no action of that name may
// exist.
void tst_Shortcuts::damagedFilesStartWithUsableKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("key"); // the action's key after the start

    // Within [DEFAULT] the last line wins. Cut gets Ctrl+K first, then Copy takes it, and Cut ends
    // with no key instead of falling back to Ctrl+X. The next row looks at the other side of the
    // same file.
    QTest::newRow("later line takes the key") << QByteArray("[DEFAULT]\r\nCutAction=Ctrl+K\r\nCopyAction=Ctrl+K\r\n")
                                              << "CutAction" << "";
    QTest::newRow("later line keeps it") << QByteArray("[DEFAULT]\r\nCutAction=Ctrl+K\r\nCopyAction=Ctrl+K\r\n")
                                         << "CopyAction" << "Ctrl+K";
    // Copy moves to Ctrl+X, which Cut holds by default. Cut has no line of its own here, and it
    // loses the key all the same.
    QTest::newRow("a built-in key given away") << QByteArray("[DEFAULT]\r\nCopyAction=Ctrl+X\r\n") << "CutAction" << "";
    // Added keys follow the opposite rule: Ctrl+C already belongs to Copy, so the line is dropped
    // and no action is made for it.
    QTest::newRow("added key in use is refused")
        << QByteArray("[DYNAMIC]\r\nCtrl+C=PasteAction\r\n") << "keyCtrl_C" << "-";
    QTest::newRow("added key for a missing action")
        << QByteArray("[DYNAMIC]\r\nCtrl+Shift+Q=NoSuchAction\r\n") << "keyCtrl_Shift_Q" << "-";
    QTest::newRow("added key for a menu item, not an action")
        << QByteArray("[DYNAMIC]\r\nCtrl+Shift+Q=FileExit\r\n") << "keyCtrl_Shift_Q" << "-";
    // The command exists but is tagged as never listed, so an added key cannot reach it from the
    // file either.
    QTest::newRow("added key for a never-listed action")
        << QByteArray("[DYNAMIC]\r\nCtrl+Shift+Q=StatusbarAction\r\n") << "keyCtrl_Shift_Q" << "-";
    // Both lines mean the same key once parsed. The first one holds it, and the row looks for the
    // name that the second spelling would have produced.
    QTest::newRow("added key twice by another spelling")
        << QByteArray("[DYNAMIC]\r\nCtrl+Shift+Q=CutAction\r\nShift+Ctrl+Q=CopyAction\r\n") << "keyShift_Ctrl_Q" << "-";
    QTest::newRow("added key works") << QByteArray("[DYNAMIC]\r\nCtrl+Shift+Q=CutAction\r\n") << "keyCtrl_Shift_Q"
                                     << "Ctrl+Shift+Q";
    // The refusal of typing keys applies to the file as well; otherwise this line would keep the
    // letter A from being typed. Select All ends without a key and does not get Ctrl+A back.
    QTest::newRow("a typing key is no shortcut") << QByteArray("[DEFAULT]\r\nSelectAllAction=A\r\n")
                                                 << "SelectAllAction" << "";
    QTest::newRow("unknown text") << QByteArray("[DEFAULT]\r\nSelectAllAction=Ctrl+Nope\r\n") << "SelectAllAction" << "";
    // Neither name is a command of the list, so their keys are not taken from anyone: Select All
    // keeps Ctrl+A. The test body also checks that the FileExit menu item has not received Ctrl+Q.
    QTest::newRow("unknown names skipped") << QByteArray("[DEFAULT]\r\nNoSuch=Ctrl+A\r\nFileExit=Ctrl+Q\r\n")
                                           << "SelectAllAction" << "Ctrl+A";
    // The plus signs bind tighter than <<, so the three pieces form one file before they are
    // streamed into the row. The line of 1048576 characters gives Cut no usable key, and the line
    // after it must still be read.
    QTest::newRow("1 MB line") << QByteArray("[DEFAULT]\r\nCutAction=") + QByteArray(1 << 20, 'x')
                                      + QByteArray("\r\nCopyAction=Ctrl+Shift+C\r\n")
                               << "CopyAction" << "Ctrl+Shift+C";
}

void tst_Shortcuts::damagedFilesStartWithUsableKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, action);
    QFETCH(QString, key);

    // The window has not run yet in this test, so the folder of the keyboard file may not exist
    // and is made here first.
    QDir().mkpath(FData + QStringLiteral("/Data"));
    QFile out(KbdFile());
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    auto form = MakeForm();
    QAction *found = FindAction(form.get(), action);
    // For a refused added key the action itself must be missing. One that existed without a
    // shortcut would be a leftover.
    if (key == QLatin1String("-")) {
        QVERIFY(!found);
    } else {
        QVERIFY(found);
        QCOMPARE(ShortcutToText(found->shortcut()), key);
    }
    QVERIFY(form->findChild<QAction *>(QStringLiteral("FileExit"))->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_Q));
    VerifyNoSharedKeys(*form);
    QCOMPARE(out.size(), QFileInfo(KbdFile()).size()); // applying never rewrites the file
}

void tst_Shortcuts::randomBytesStartWithDefaults()
{
    // A fixed seed gives the same twenty files on each run, so a failing round can be repeated.
    QRandomGenerator random(20);
    for (int round = 0; round < 20; ++round) {
        // One to 4000 bytes; the 1 added keeps the file from being empty.
        QByteArray bytes(1 + random.bounded(4000), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        // Pure noise rarely contains a section line. Every other round gets a valid start, so that
        // the noise reaches the parsing of keys and not just that of the file.
        if (round % 2)
            bytes.prepend("[DEFAULT]\r\nCutAction=");
        QDir().mkpath(FData + QStringLiteral("/Data"));
        QFile out(KbdFile());
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        auto form = MakeForm();
        // Copy is looked at because the valid start names only Cut: whatever the noise gives Cut,
        // Copy has to keep its default.
        QCOMPARE(form->Action(QStringLiteral("CopyAction"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        VerifyNoSharedKeys(*form);
    }
}

// ---------------------------------------------------------------- desktop keys

void tst_Shortcuts::desktopKeysAreDefaults_data()
{
    // One row per key that must work on a fresh start. The flag says in which section of the
    // keyboard file it belongs and whether it sits on an action of its own.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("added"); // a second key of its command

    QTest::newRow("new") << "Ctrl+N" << "NewFileAction" << false;
    QTest::newRow("open") << "Ctrl+O" << "OpenFileAction" << false;
    QTest::newRow("save") << "Ctrl+S" << "SaveAction" << false;
    QTest::newRow("save as") << "Ctrl+Shift+S" << "SaveAsAction" << false;
    QTest::newRow("print") << "Ctrl+P" << "PrintAction" << false;
    QTest::newRow("close") << "Ctrl+W" << "CloseAction" << false;
    QTest::newRow("close, second key") << "Ctrl+F4" << "CloseAction" << true;
    QTest::newRow("replace") << "Ctrl+H" << "ReplaceAction" << false;
    QTest::newRow("redo, second key") << "Ctrl+Y" << "RedoAction" << true;
    QTest::newRow("next tab") << "Ctrl+Tab" << "NextEditorTabAction" << false;
    QTest::newRow("previous tab") << "Ctrl+Shift+Tab" << "PreviousEditorTabAction" << false;
    QTest::newRow("quit") << "Ctrl+Q" << "ExitAction" << false;
}

// Looks the key up from both ends: first the action in the running window that holds it, then the
// line in the file that the fresh start wrote.
void tst_Shortcuts::desktopKeysAreDefaults()
{
    QFETCH(QString, key);
    QFETCH(QString, command);
    QFETCH(bool, added);
    auto form = MakeForm();
    QAction *holder = ActionWithShortcut(form.get(), TextToShortcut(key));
    QVERIFY2(holder, qPrintable(key));
    // An added key sits on a separate action named after the key, whose hint holds the name of the
    // command it runs. For Ctrl+Y the hint is RedoAction, while the object name would be the one
    // made from the key.
    QCOMPARE(ActionTag(holder) == tagAddedShortcut ? ActionHint(holder) : holder->objectName(), command);
    // Written to the keyboard file like every other default.
    platform::TMemIniFile ini(KbdFile());
    // The two sections are read in opposite directions: by key for an added one, by command for an
    // ordinary one.
    if (added)
        QCOMPARE(ini.ReadString(QStringLiteral("DYNAMIC"), key, QString()), command);
    else
        QCOMPARE(ini.ReadString(QStringLiteral("DEFAULT"), command, QString()), key);
    VerifyNoSharedKeys(*form);
}

void tst_Shortcuts::existingFileKeepsUserKeys()
{
    // A file written before these keys were defaults: what it says stands,
    // and a default key it gave to another command stays there.
    QDir().mkpath(FData + QStringLiteral("/Data"));
    QFile out(KbdFile());
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Four cases in one file: Save moves to F2, New is left without a key on purpose, Sort takes
    // Ctrl+Q from Exit, and Save gets an added key. Commands that the file does not mention are
    // not written into it.
    out.write("[DEFAULT]\r\nSaveAction=F2\r\nNewFileAction=\r\nSortLinesAction=Ctrl+Q\r\n"
              "[DYNAMIC]\r\nCtrl+Shift+F2=SaveAction\r\n");
    out.close();
    // Taken before the window starts, so the comparison at the end shows that starting with an
    // existing file changes none of its bytes.
    const QByteArray before = ReadBytes(KbdFile());
    auto form = MakeForm();
    QCOMPARE(ShortcutToText(form->Action(QStringLiteral("SaveAction"))->shortcut()), QStringLiteral("F2"));
    // An empty value is a choice of the user and must not be filled with the default Ctrl+N.
    QVERIFY(form->Action(QStringLiteral("NewFileAction"))->shortcut().isEmpty());
    QCOMPARE(ShortcutToText(form->Action(QStringLiteral("SortLinesAction"))->shortcut()), QStringLiteral("Ctrl+Q"));
    // Exit has no line in the file, but its default key now belongs to Sort, so it starts without
    // one.
    QVERIFY(form->Action(QStringLiteral("ExitAction"))->shortcut().isEmpty());
    QVERIFY(!FindAction(form.get(), QStringLiteral("keyCtrl_Y"))); // the file names no second Redo key
    QCOMPARE(ActionHint(ActionWithShortcut(form.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2))),
             QStringLiteral("SaveAction"));
    VerifyNoSharedKeys(*form);
    QCOMPARE(ReadBytes(KbdFile()), before);
}

// Sends real key events through the window, so it covers the path from key to command and not just
// the assignments. Qt reports Tab with Shift as Backtab, which is why the click for the previous
// tab uses that key.
void tst_Shortcuts::desktopKeysWorkInTheEditor()
{
    auto form = MakeForm();
    QVERIFY(OpenFocused(*form, QStringLiteral("a.txt"), "alpha"));
    TQxMemo *memo = OpenFocused(*form, QStringLiteral("b.txt"), "beta");
    QVERIFY(memo);
    const QString b = FRoot->filePath(QStringLiteral("b.txt"));

    // Tabs: Ctrl+Shift+Tab back to a.txt, Ctrl+Tab forward again.
    QTest::keyClick(memo, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(form->ActiveDocument()->FileName(), FRoot->filePath(QStringLiteral("a.txt")));
    // After the switch the memo of the other tab is in front; it needs the focus and a caret
    // before it can receive the next key.
    form->ActiveMemo()->setFocus();
    QTRY_VERIFY(form->ActiveMemo()->Core().HasCaret());
    QTest::keyClick(form->ActiveMemo(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form->ActiveDocument()->FileName(), b);
    memo->setFocus();
    QTRY_VERIFY(memo->Core().HasCaret());

    // Typing, Ctrl+S writes it; Ctrl+Z and Ctrl+Y undo and redo. Each key
    // comes at once after the one before, as a quick typist's do, before
    // the window's idle pass has looked at the commands again.
    memo->Core().EditView().SetCaretPos({0, 0});
    QTest::keyClicks(memo, QStringLiteral("x"));
    QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
    // Trimmed, so the comparison does not depend on a line end after the last line.
    QCOMPARE(ReadBytes(b).trimmed(), QByteArray("xbeta"));
    // Undo must be available at once after the save: saving keeps the undo history, and the
    // command must not wait for the idle pass to be enabled.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("beta"));
    QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("xbeta"));
    // Undoing again after the redo and saving shows that the file follows the text in both
    // directions: it goes from "xbeta" back to "beta".
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadBytes(b).trimmed(), QByteArray("beta"));
    // The Save command is switched off by the idle pass, not by the key press itself, so the test
    // has to wait for it.
    QTRY_VERIFY(!form->Action(QStringLiteral("SaveAction"))->isEnabled());

    // Ctrl+H: the find panel; with nothing selected, the text to find is typed first.
    QTest::keyClick(memo, Qt::Key_H, Qt::ControlModifier);
    QLineEdit *find = FSearch->Commands()->FindPanel().txtFind;
    QTRY_VERIFY(find->hasFocus());

    // Ctrl+W and Ctrl+F4 close a tab each; Ctrl+Q closes the window.
    memo->setFocus();
    QTRY_VERIFY(memo->Core().HasCaret());
    QTest::keyClick(memo, Qt::Key_W, Qt::ControlModifier);
    // Two files were open; Ctrl+W leaves one and Ctrl+F4 below leaves none.
    QCOMPARE(form->Documents().size(), 1);
    form->ActiveMemo()->setFocus();
    QTRY_VERIFY(form->ActiveMemo()->Core().HasCaret());
    QTest::keyClick(form->ActiveMemo(), Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(form->Documents().size(), 0);
    // No memo is left to receive the key, so it goes to the window itself. Quitting has to work
    // without an open document.
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!form->isVisible());
}

// ---------------------------------------------------------------- conflicts

void tst_Shortcuts::VerifyNoSharedAccelerators(TMainForm &form)
{
    // Every action's keys, menu items included: one holder each.
    QHash<QKeySequence, QString> holders;
    // Child actions include menu items that are not in the window's own list, and that list may
    // hold actions that are not children. Both are joined without repeats, because an action met
    // twice would clash with its own key.
    QList<QAction *> actions = form.findChildren<QAction *>();
    for (QAction *action : form.actions())
        if (!actions.contains(action))
            actions.append(action);
    for (const QAction *action : std::as_const(actions))
        for (const QKeySequence &key : action->shortcuts()) {
            QVERIFY2(!holders.contains(key), qPrintable(key.toString() + QStringLiteral(": ") + holders.value(key)
                                                         + QStringLiteral(" and ") + action->objectName()));
            holders.insert(key, action->objectName());
        }
    // The menu bar's Alt keys: none taken by a command or another menu.
    for (const QAction *menu : Controls(form).ElMenuBar()->actions()) {
        if (!menu->isVisible())
            continue;
        // An "&" in the title marks the letter: "&File" gives Alt+F. A title without one gives an
        // empty sequence and has no key to compare.
        const QKeySequence key = QKeySequence::mnemonic(menu->text());
        if (key.isEmpty())
            continue;
        QVERIFY2(!holders.contains(key), qPrintable(menu->text() + QStringLiteral(" and ") + holders.value(key)));
        // Menu keys go into the same table as the command keys, so each later menu is compared
        // with the commands and with the menus before it.
        holders.insert(key, menu->text());
    }
    // Inside each menu, one item per underlined letter.
    for (const QMenu *menu : form.findChildren<QMenu *>()) {
        // A new table for each menu, since an underlined letter only counts while its own menu is
        // open; two menus may use the same one.
        QHash<QKeySequence, QString> letters;
        for (const QAction *item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            // This returns Alt plus the letter, although inside an open menu the letter alone is
            // enough. Here it only serves to compare letters.
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            if (key.isEmpty())
                continue;
            QVERIFY2(!letters.contains(key), qPrintable(menu->objectName() + QStringLiteral(": ") + item->text()
                                                        + QStringLiteral(" and ") + letters.value(key)));
            letters.insert(key, item->text());
        }
    }
}

void tst_Shortcuts::noTwoCommandsShareAKey()
{
    auto form = MakeForm();
    VerifyNoSharedAccelerators(*form);
    // The check above skips titles without a letter, so a menu bar with no letters at all would
    // pass it. This makes sure that the File menu still has one.
    QVERIFY(!QKeySequence::mnemonic(Controls(form).FileMenu()->title()).isEmpty());
    // With $QX_PICTURES set, the menu bar and the open menus showing their
    // keys are saved there to be looked at.
    if (const QString folder = qEnvironmentVariable("QX_PICTURES"); !folder.isEmpty()) {
        Controls(form).ElMenuBar()->grab().save(QDir(folder).filePath(QStringLiteral("menubar.png")));
        for (QMenu *menu : {Controls(form).FileMenu(), Controls(form).EditMenu(), Controls(form).SearchMenu()}) {
            menu->popup(form->mapToGlobal(QPoint(0, 0)));
            QTRY_VERIFY(menu->isVisible());
            menu->grab().save(QDir(folder).filePath(menu->objectName() + QStringLiteral(".png")));
            menu->hide();
        }
        // Checked again because the menus have now been shown, and their items may have been
        // brought up to date on the way.
        VerifyNoSharedAccelerators(*form);
    }
    // A command given a menu's Alt key takes it; the menu underlines another letter.
    const QKeySequence fileKey = QKeySequence::mnemonic(Controls(form).FileMenu()->title());
    // The key is read from the menu title and not written out, so the test still works when the
    // letter of the File menu changes.
    WithDialog(*form, [fileKey](TfrmCustomKeyboard &dialog) {
        Choose(dialog, QStringLiteral("Format"), QStringLiteral("Asc sort"), QStringLiteral("SortLinesAction"));
        QTest::keyClick(dialog.edNewShortcut, fileKey[0].key(), fileKey[0].keyboardModifiers());
        QVERIFY(dialog.btnAssign->isEnabled());
        dialog.btnAssign->click();
        dialog.btnOK->click();
    });
    QCOMPARE(form->Action(QStringLiteral("SortLinesAction"))->shortcut(), fileKey);
    VerifyNoSharedAccelerators(*form);
    // Losing its letter to the command must not leave the menu without any; the check before has
    // already shown that the new letter clashes with nothing.
    QVERIFY(!QKeySequence::mnemonic(Controls(form).FileMenu()->title()).isEmpty());
}

void tst_Shortcuts::columnModeKeyIsNoMenu()
{
    auto form = MakeForm();
    TQxMemo *memo = OpenFocused(*form, QStringLiteral("c.txt"), "one\ntwo\n");
    QVERIFY(memo);
    // Brings the enabled state of the commands up to date at once, without waiting for the idle
    // pass. A disabled action would not react to the key.
    form->UpdateEditCommands();
    QAction *column = form->Action(QStringLiteral("ColumnModeAction"));
    QVERIFY(column->isEnabled() && !column->isChecked());
    // Alt with a letter could also open a menu. Column mode must win, so no popup may appear, and
    // both the action and the selection in the editor must show the change.
    QTest::keyClick(memo, Qt::Key_C, Qt::AltModifier);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(column->isChecked());
    QVERIFY(memo->Core().EditView().Selection().ColumnMode);
}

void tst_Shortcuts::undoAfterClosingAMenuWithEsc()
{
    auto form = MakeForm();
    TQxMemo *memo = OpenFocused(*form, QStringLiteral("u.txt"), "abc");
    QVERIFY(memo);
    QTest::keyClicks(memo, QStringLiteral("x"));
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("xabc"));
    form->UpdateEditCommands();
    // Alt+E opens the Edit menu; one Esc closes it and leaves the menu bar active.
    const QKeySequence editKey = QKeySequence::mnemonic(Controls(form).EditMenu()->title());
    // Without a letter there would be no key to send, and reading the first key of the sequence
    // below would make no sense.
    QVERIFY(!editKey.isEmpty());
    QTest::keyClick(memo, editKey[0].key(), editKey[0].keyboardModifiers());
    QTRY_COMPARE(QApplication::activePopupWidget(), Controls(form).EditMenu());
    QTest::keyClick(Controls(form).EditMenu(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // After Esc the focus may still be on the menu bar and not on the memo. The undo is therefore
    // sent to whichever widget has it, as the keyboard would do, and must still reach the text.
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("abc"));
}

// ---------------------------------------------------------------- the dialog

void tst_Shortcuts::secondKeySurvivesRestart()
{
    {
        // The inner block ends the first window before the second starts. Only what was written to
        // the keyboard file can pass between them.
        auto form = MakeForm();
        WithDialog(*form, [](TfrmCustomKeyboard &dialog) {
            Choose(dialog, QStringLiteral("Edit"), QStringLiteral("Cut"), QStringLiteral("CutAction"));
            // Just Ctrl+X at first. The added key goes to the second row and does not replace the
            // first.
            QCOMPARE(dialog.lbCurrentKeys->count(), 1);
            QTest::keyClick(dialog.edNewShortcut, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(dialog.edNewShortcut->text(), QStringLiteral("Ctrl+Shift+A"));
            QVERIFY(dialog.lblAssignedTo->isVisibleTo(&dialog));
            QCOMPARE(dialog.lblAssignedTo->text(), QStringLiteral("[Unassigned]"));
            QVERIFY(dialog.btnAssign->isEnabled());
            dialog.btnAssign->click();
            QCOMPARE(dialog.lbCurrentKeys->count(), 2);
            QCOMPARE(dialog.lbCurrentKeys->item(1)->text(), QStringLiteral("Ctrl+Shift+A"));
            // The same key once more is taken now.
            QTest::keyClick(dialog.edNewShortcut, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
            // An assigned key counts straight away, before OK: the dialog now names Cut as its
            // holder, by caption, and will not assign the key again.
            QCOMPARE(dialog.lblAssignedTo->text(), QStringLiteral("Cut"));
            QVERIFY(!dialog.btnAssign->isEnabled());
            // OK is what writes the file; the [DYNAMIC] line read afterwards has the key on the
            // left and the command on the right.
            dialog.btnOK->click();
        });
        platform::TMemIniFile ini(KbdFile());
        QCOMPARE(ini.ReadString(QStringLiteral("DYNAMIC"), QStringLiteral("Ctrl+Shift+A"), QString()),
                 QStringLiteral("CutAction"));
    }
    auto form = MakeForm();
    VerifyNoSharedKeys(*form);
    const QString path = FRoot->filePath(QStringLiteral("t.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abcdef");
    file.close();
    form->OpenFile(path);
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    memo->setFocus();
    QTRY_VERIFY(memo->Core().HasCaret());
    // Both keys cut.
    for (const QKeyCombination key : {QKeyCombination(Qt::ControlModifier, Qt::Key_X),
                                      QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_A)}) {
        memo->Core().EditView().SetCaretPos({0, 0});
        // Each round selects the first character and cuts it: "abcdef" becomes "bcdef" with Ctrl+X
        // and then "cdef" with Ctrl+Shift+A.
        memo->Core().EditView().SetSelStart(0);
        memo->Core().EditView().SetSelLength(1);
        // Cut has to be enabled for the new selection before the key is sent, and the idle pass
        // may not have run yet.
        form->UpdateEditCommands();
        const int before = memo->Core().Lines()->At(0).size();
        QTest::keyClick(memo, key.key(), key.keyboardModifiers());
        QCOMPARE(memo->Core().Lines()->At(0).size(), before - 1);
    }
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("cdef"));
}

// The key field shows a combination only when it could be a shortcut. Letters, bare or with Shift,
// and a lone Ctrl leave it empty.
void tst_Shortcuts::keyFieldRefusesTypingKeys()
{
    auto form = MakeForm();
    WithDialog(*form, [](TfrmCustomKeyboard &dialog) {
        Choose(dialog, QStringLiteral("Format"), QStringLiteral("Asc sort"), QStringLiteral("SortLinesAction"));
        QTest::keyClick(dialog.edNewShortcut, Qt::Key_A);
        QCOMPARE(dialog.edNewShortcut->text(), QString());
        QTest::keyClick(dialog.edNewShortcut, Qt::Key_A, Qt::ShiftModifier);
        QCOMPARE(dialog.edNewShortcut->text(), QString());
        QTest::keyClick(dialog.edNewShortcut, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(dialog.edNewShortcut->text(), QString());
        QTest::keyClick(dialog.edNewShortcut, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(dialog.edNewShortcut->text(), QStringLiteral("Ctrl+A"));
        QCOMPARE(dialog.lblAssignedTo->text(), QStringLiteral("Select All"));
        // Ctrl+A may be a shortcut, so the field shows it, but Select All holds it. The dialog
        // names the holder and does not let the key be taken away.
        QVERIFY(!dialog.btnAssign->isEnabled());
        // Backspace clears the field instead of being entered as a key, and the label naming the
        // holder goes away with it.
        QTest::keyClick(dialog.edNewShortcut, Qt::Key_Backspace);
        QCOMPARE(dialog.edNewShortcut->text(), QString());
        QVERIFY(!dialog.lblAssignedTo->isVisibleTo(&dialog));
        // Escape closes as Cancel.
        QTest::keyClick(dialog.edNewShortcut, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    });
    // Nothing was assigned before Escape, so the command must still be without a key.
    QVERIFY(FindAction(form.get(), QStringLiteral("SortLinesAction"))->shortcut().isEmpty());
}

// A command has one key of its own and may have added ones. When its own is removed, the added key
// moves into its place, so the command is not left with only a second key.
void tst_Shortcuts::removeOwnKeyPromotesAddedKey()
{
    auto form = MakeForm();
    WithDialog(*form, [](TfrmCustomKeyboard &dialog) {
        Choose(dialog, QStringLiteral("Edit"), QStringLiteral("Duplicate line"), QStringLiteral("DupLineAction"));
        QTest::keyClick(dialog.edNewShortcut, Qt::Key_F9, Qt::ControlModifier);
        dialog.btnAssign->click();
        QCOMPARE(dialog.lbCurrentKeys->count(), 2);
        // Row 0 is the command's own key and row 1 the added one. Removing row 1 instead would not
        // test the promotion.
        dialog.lbCurrentKeys->setCurrentRow(0);
        QVERIFY(dialog.btnRemove->isEnabled());
        dialog.btnRemove->click();
        QCOMPARE(dialog.lbCurrentKeys->count(), 1);
        QCOMPARE(dialog.lbCurrentKeys->item(0)->text(), QStringLiteral("Ctrl+F9"));
        // The removed key is free again.
        QTest::keyClick(dialog.edNewShortcut, Qt::Key_L, Qt::ControlModifier);
        // Shows that removing the key also freed it in the running window; otherwise the label
        // would still name the command.
        QCOMPARE(dialog.lblAssignedTo->text(), QStringLiteral("[Unassigned]"));
        dialog.btnOK->click();
    });
    QAction *dup = form->Action(QStringLiteral("DupLineAction"));
    QCOMPARE(dup->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
    // The extra action has to go when its key moves to the command. If it stayed, two actions
    // would hold Ctrl+F9.
    QVERIFY(!FindAction(form.get(), QStringLiteral("keyCtrl_F9"))); // no second holder of the key
    VerifyNoSharedKeys(*form);
    platform::TMemIniFile ini(KbdFile());
    // The promoted key is now written as the command's own, in [DEFAULT], so the next start reads
    // it as an ordinary key.
    QCOMPARE(ini.ReadString(QStringLiteral("DEFAULT"), QStringLiteral("DupLineAction"), QString()),
             QStringLiteral("Ctrl+F9"));
}

// Assigning changes the running window at once, and Cancel does not take that back; it only leaves
// the file unwritten. The key therefore works until the window closes and is gone at the next
// start.
void tst_Shortcuts::cancelKeepsKeysUntilRestart()
{
    {
        auto form = MakeForm();
        // Read after the start, because the fresh start has just written the defaults, and before
        // the dialog, so the later comparison covers only what the dialog did.
        const QByteArray before = [this] {
            QFile f(KbdFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        WithDialog(*form, [](TfrmCustomKeyboard &dialog) {
            Choose(dialog, QStringLiteral("Format"), QStringLiteral("Asc sort"), QStringLiteral("SortLinesAction"));
            QTest::keyClick(dialog.edNewShortcut, Qt::Key_F8, Qt::AltModifier);
            dialog.btnAssign->click();
            dialog.btnCancel->click();
        });
        QCOMPARE(form->Action(QStringLiteral("SortLinesAction"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F8));
        QFile f(KbdFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    // The second start reads the unchanged file, in which the command has no key.
    auto form = MakeForm();
    QVERIFY(form->Action(QStringLiteral("SortLinesAction"))->shortcut().isEmpty());
}

void tst_Shortcuts::dialogShowsCaptions()
{
    auto form = MakeForm();
    WithDialog(*form, [](TfrmCustomKeyboard &dialog) {
        const auto categories = dialog.lbCategories->findItems(QStringLiteral("File"), Qt::MatchExactly);
        QCOMPARE(categories.size(), 1);
        dialog.lbCategories->setCurrentItem(categories.first());
        QStringList shown;
        for (int i = 0; i < dialog.lbCommands->count(); ++i)
            shown << dialog.lbCommands->item(i)->text();
        QVERIFY2(shown.contains(QStringLiteral("Save")) && shown.contains(QStringLiteral("Exit")), qPrintable(shown.join(',')));
        // The list shows what a user reads in the menus: no object names such as "SaveAction" and
        // no "&" marks.
        for (const QString &text : std::as_const(shown))
            QVERIFY2(!text.endsWith(QLatin1String("Action")) && !text.contains(QLatin1Char('&')), qPrintable(text));
        // removeDuplicates returns how many entries it took out, so zero means that each caption
        // occurs once.
        QCOMPARE(shown.removeDuplicates(), 0);
        // A key in use names its command by caption; no category lists one caption twice.
        Choose(dialog, QStringLiteral("Edit"), QStringLiteral("Undo"), QStringLiteral("UndoAction"));
        QTest::keyClick(dialog.edNewShortcut, Qt::Key_Y, Qt::ControlModifier);
        // Ctrl+Y sits on an extra action, not on Redo itself. The label must follow it to the
        // command and show the caption of that command.
        QCOMPARE(dialog.lblAssignedTo->text(), QStringLiteral("Redo"));
        for (int c = 0; c < dialog.lbCategories->count(); ++c) {
            dialog.lbCategories->setCurrentRow(c);
            QStringList captions;
            for (int i = 0; i < dialog.lbCommands->count(); ++i)
                captions << dialog.lbCommands->item(i)->text();
            // Two equal captions in one category could not be told apart by a user, and Choose,
            // which expects exactly one match, would fail on them.
            QVERIFY2(captions.removeDuplicates() == 0, qPrintable(captions.join(',')));
        }
        if (const QString folder = qEnvironmentVariable("QX_PICTURES"); !folder.isEmpty()) {
            Choose(dialog, QStringLiteral("File"), QStringLiteral("Save"), QStringLiteral("SaveAction"));
            dialog.grab().save(QDir(folder).filePath(QStringLiteral("keyboard-dialog.png")));
        }
    });
}

// A full application with widgets, since these tests show windows, move the focus and send keys.
QTEST_MAIN(tst_Shortcuts)
#include "tst_Shortcuts.moc"
