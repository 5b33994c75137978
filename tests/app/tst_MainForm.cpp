// The main window: its controls and actions, placement kept between runs,
// the close question and the language pass.

#include "tests/common/FormControls.h"
#include "app/documents/DocumentTab.h"
#include "app/shell/CommandTable.h"
#include "app/shell/Main.h"
#include "app/shell/UStartup.h"
#include "editor/core/QxMemoCore.h"
#include "platform/AppPaths.h"

#include "MainWindowFixture.h"
#include "ScriptedPrompts.h"
#include "tests/common/TestFiles.h"
#include "editor/widget/QxMemo.h"
#include "tests/common/TestPaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QDialog>
#include <QTest>

#include <algorithm>
#include <utility>

using qx::test::Controls;

using namespace qx;

namespace {

// Reads the pages by index, so the result keeps tab order and a moved tab fails a comparison as
// surely as a lost one. Object names are used because the captions change with the language file.
QStringList TabNames(QTabWidget *tabs)
{
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names.append(tabs->widget(i)->objectName());
    return names;
}

// Records what the main window asks of the workspace feature. The panels it
// places record that they were made and leave their tabs empty pages; one
// of them, its notes, has no page of the window's.
class TFakeWorkspace : public IQxWorkspaceFeature
{
public:
    // Every panel, the start page's included, is registered for the side tabs with the same
    // caption, "Notes". Which tab it ends up in is the window's decision. The factories run later,
    // so `made` grows by an id only when the window really asks for that panel.
    void Install(IQxMainWindow &window) override
    {
        Made->append(QStringLiteral("Install"));
        // NotesForm is the odd one out. The other ids have a page among the window's own tabs,
        // while this one makes the window add a page, which the test for panels without a page
        // relies on.
        for (const QString &id : {panels::WebForm, panels::ExplorerForm1, panels::ExplorerForm2, panels::ProjectForm,
                                  panels::FavoritesForm, QStringLiteral("NotesForm")})
            window.PlacePanel(TQxPanelPlace::SideTabs, id, QStringLiteral("Notes"), [this, id](QWidget *) {
                Made->append(id);
                // A null result means the panel brings no widget of its own. The tests still find
                // a child named after the id on the tab afterwards, so the window must put
                // something there itself.
                return nullptr;
            });
    }
    void Startup() override { Made->append(QStringLiteral("Startup")); }
    void Shutdown() override { Made->append(QStringLiteral("Shutdown")); }
    void RunUserTool(const TQxToolCall &) override {}
    void LoadProject(const QString &) override {}
    QString CurrentProjectName() const override { return Project; }
    QStringList ProjectFiles() const override { return {}; }
    // Answering true tells the window that the project was saved, so a close that asked for it can
    // go on. The record shows whether the window got this far.
    bool SaveProjectAs() override
    {
        Made->append(QStringLiteral("SaveProjectAs"));
        return true;
    }
    void RefreshExplorerFiles() override {}
    QString ExplorerPath(int) const override { return {}; }

    // Borrowed from the test, and written through without a check. It must be set before the fake
    // is handed to a window, and the list must outlive that window, because Shutdown still appends
    // while the window closes. The tests declare the list ahead of the form for this reason.
    QStringList *Made = nullptr;
    // Left empty, the window closes without a question about the project. The test that wants the
    // question sets a name with a leading asterisk.
    QString Project;
};

} // namespace

// QObject has to stay the first base, because moc requires it. The folders, the scripted prompts
// and the form options come from the fixture base. Qt Test calls init and cleanup around each test
// and around each data row, so no window or settings file should be carried from one test to the
// next.
class tst_MainForm : public QObject, protected TMainWindowFixture<TScriptedPrompts>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowHasItsNamedControls();
    void actionsAreFoundByName_data();
    void actionsAreFoundByName();
    void everyCommandNameTheWindowUsesExists();
    void commandTableBuildsEveryCommand();
    void firstRunUsesDefaultPlacement();
    void placementIsRestoredOnNextRun();
    void smallHeightChangeIsNotStored();
    void closingMaximisedKeepsNormalPlacement();
    void cancelledCloseLeavesEverythingInPlace();
    void closeEmptiesTemporaryFolderButKeepsSubfolders();
    void languageFileSetsCaptionsAndBlanksMissingKeys();
    void garbageSettingsStillStart();
    void unwritableSettingsFileIsReportedAtClose();
    void viewCommandsHideTabsAndKeepFlags();
    void panelsAreMadeOnFirstUseAndUnsavedProjectIsAsked();
    void aPanelWithoutAPageOfTheWindowsGetsOneAtItsPlace();
    void firstRunScreenshot();
    void missingShippedDataIsSaidOnceInTheWindow();
    void barsAndOpenedDocumentsAreSetUpBeforeTheirFirstPolish();
    void toolButtonsShowTheirSettledStatesAtTheFirstPaint();
    void startMakesNoKeyboardDialogOrFontItDoesNotShow();
    void enablingPassReachesThePopupItemsByTheirNames();

private:
    // A window with the standard features, or with `workspace` in place of the workspace's.
    std::unique_ptr<TMainForm> MakeForm(const QStringList &commandLine = {},
                                        std::unique_ptr<IQxWorkspaceFeature> workspace = nullptr);
    void CloseForm(std::unique_ptr<TMainForm> &form);
    QString Ini() const { return FData + QStringLiteral("/Scrivo.ini"); }
};

// Runs once, before the first window exists, so settings and runtime files go to a throwaway place
// instead of the developer's own home.
void tst_MainForm::initTestCase()
{
    // Isolated configuration and runtime folders.
    static QTemporaryDir env;
    // The folder object is static so that it lasts until the process ends. As a plain local it
    // would delete the folders on return, while the environment variables went on naming them.
    QDir().mkpath(env.filePath(QStringLiteral("config")));
    QDir().mkpath(env.filePath(QStringLiteral("run")));
    // The XDG rules want the runtime folder open to its owner alone, and Qt checks the permissions
    // of the folder it is given.
    QFile::setPermissions(env.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", env.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", env.filePath(QStringLiteral("run")).toLocal8Bit());
}

void tst_MainForm::init()
{
    NewFolders(); // the data folder is left to the first run
}

void tst_MainForm::cleanup()
{
    CleanupFolders();
}

// Builds the options, swaps the workspace feature only when one is passed, and returns the window
// already shown. Tests that must act between construction and the first show, such as those
// watching polish or paint events, build TMainForm themselves instead.
std::unique_ptr<TMainForm> tst_MainForm::MakeForm(const QStringList &commandLine,
                                                  std::unique_ptr<IQxWorkspaceFeature> workspace)
{
    TMainFormOptions options = FormOptions(commandLine);
    if (workspace)
        ReplaceWorkspace(options, std::move(workspace));
    options.RegistryFile.clear(); // the default registry store
    return ShowForm(std::move(options));
}

// Closes the window as a user would, then destroys it, so a test can read what closing wrote or
// start a second run on the same settings. The check returns from this helper only: after a
// refused close the test carries on with the form still alive. Tests that expect a question or a
// refusal call close() directly.
void tst_MainForm::CloseForm(std::unique_ptr<TMainForm> &form)
{
    QVERIFY(form->close());
    form.reset();
}

// Pins the object names that the rest of the program and these tests look things up by. The tab
// and menu lists are compared whole, so order and number count. The buttons and actions are only a
// sample, and each failure prints the name that was not found.
void tst_MainForm::windowHasItsNamedControls()
{
    auto form = MakeForm();
    QCOMPARE(form->windowTitle(), QStringLiteral(" Qx Scrivo"));
    QCOMPARE(form->minimumSize(), QSize(200, 200));
    QCOMPARE(TabNames(Controls(form).ElMainPageControl()),
             (QStringList{"ElTabHome", "ElTabEditor", "ElTabHtml", "ElTabFirefox", "ElTabFTP"}));
    QCOMPARE(TabNames(Controls(form).PageSideControl()),
             (QStringList{"SideTabExplorer", "SideTabExplorer2", "TabMenu", "TabFTP", "TabProject", "TabFavorites"}));
    QCOMPARE(TabNames(Controls(form).etPageControl()), (QStringList{"etHtml", "etCSS", "etScript", "etPHP", "etXSLT"}));
    QCOMPARE(TabNames(Controls(form).ElMessagePageControl()),
             (QStringList{"ElMessageTab", "ElAdvSearchTab", "ElFindTab", "ElSymbolsTab"}));
    QCOMPARE(TabNames(Controls(form).ElMainSidePageControl()), (QStringList{"AdvTabSheet1", "AdvTabSheet2"}));

    QStringList menus;
    for (QAction *top : Controls(form).ElMenuBar()->actions())
        menus.append(top->menu()->objectName());
    QCOMPARE(menus, (QStringList{"FileMenu", "EditMenu", "SearchMenu", "ViewMenu", "FormatMenu", "HtmlMenu",
                                 "ConvertMenu", "OptionsMenu", "ToolsMenu", "HelpMenu"}));
    for (const char *name : {"TBNew", "TBOpen", "TBSave", "TBFind", "TBOptions", "tbSyntax", "tbSpellCheck",
                             "tbMacroRec", "LTBClose", "TBToggle", "etPHPDocumentor"})
        QVERIFY2(form->findChild<QToolButton *>(QLatin1String(name)), name);
    for (const char *name : {"FileExit", "HelpAbout", "ViewExp1", "mEncodingUTF16BigNoBOM", "DosUS", "MacCroatia",
                             "ViewCPWesternISO", "ConvertToUnix", "Bookmark9", "GotoBm0", "mOptNewSyntax",
                             "PopCut", "CopyAsHtmlToClip", "HexCopyAsVB", "omAsBinary", "umSave"})
        QVERIFY2(form->findChild<QAction *>(QLatin1String(name)), name);

    QVERIFY(form->Menu("PopupMenu"));
    QVERIFY(form->Menu("HexPopupMenu"));
    QCOMPARE(form->findChild<QToolButton *>("LTBOpen")->menu(), form->Menu("ElPopupOpenMenu"));

    // Five status panels, 150/100/100/120/50 wide, in simple-text mode at start.
    const int widths[5] = {150, 100, 100, 120, 50};
    for (int i = 0; i < 5; ++i) {
        // The panels are found by number, StatusPanel0 to StatusPanel4, so the widths are checked
        // in that order. They must exist with their widths even while simple-text mode keeps them
        // hidden.
        auto *panel = Controls(form).StatusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i));
        QVERIFY(panel);
        QCOMPARE(panel->minimumWidth(), widths[i]);
        QVERIFY(!panel->isVisible());
    }
    CloseForm(form);
}

// An empty shortcut in a row is a claim too: that command must have no key. The shortcuts are
// written in Qt's portable form, with the modifiers in Qt's order, because the test compares
// strings.
void tst_MainForm::actionsAreFoundByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("file") << "NewFileAction" << "Ctrl+N";
    QTest::newRow("undo") << "UndoAction" << "Ctrl+Z";
    QTest::newRow("redo, modifiers in either order") << "RedoAction" << "Ctrl+Shift+Z";
    QTest::newRow("page down") << "ScrollPageDownAction" << "PgDown";
    QTest::newRow("matching brace") << "MatchingBraceAction" << "Ctrl+.";
    QTest::newRow("bookmark") << "SetBook7" << "Ctrl+Shift+7";
    QTest::newRow("goto bookmark") << "GotoBook0" << "Ctrl+0";
    QTest::newRow("find next") << "FindNextAction" << "F3";
    QTest::newRow("html insert") << "InsertNoframesAction" << "";
    QTest::newRow("tools") << "OpenRuleforgeAction" << "";
    QTest::newRow("misspelt as in the list") << "phpInserBraceAction" << "";
}

// Each row opens a window of its own. The action is looked up both through the form and through
// the QObject tree, and the two must give the same object, so a second action under the same name
// would show up here.
void tst_MainForm::actionsAreFoundByName()
{
    QFETCH(QString, name);
    QFETCH(QString, shortcut);
    auto form = MakeForm();
    QAction *action = form->Action(name);
    QVERIFY(action);
    QCOMPARE(form->findChild<QAction *>(name), action);
    QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
    // A floor, not the exact number, so new commands don't break this test. The exact count is
    // checked against the owners' tables in commandTableBuildsEveryCommand.
    QVERIFY(form->CommandSet().Actions().size() >= 200);
    CloseForm(form);
}

// Commands are bound and updated by name: a name that matches no command would
// leave it silently unbound, so the window remembers every unknown name it was asked for.
void tst_MainForm::everyCommandNameTheWindowUsesExists()
{
    // A document with a selection is open during the pass, so commands that depend on an editor or
    // on selected text are also updated under realistic conditions.
    const QString file = FData + QStringLiteral("/sample.html");
    QVERIFY(WriteBytes(file, "<html><body>text</body></html>\n"));
    auto form = MakeForm({file});
    QVERIFY(form->ActiveMemo());
    form->ActiveMemo()->Core().EditView().SelectAll();
    form->UpdateActions();
    // This must come before the misspelt lookup below. The record of unknown names accumulates, so
    // the last comparison can expect exactly one entry only because the list was empty here.
    QVERIFY2(form->CommandSet().UnknownCommands().isEmpty(), qPrintable(form->CommandSet().UnknownCommands().join(u' ')));
    QVERIFY(!form->Action(QStringLiteral("SaveAllActoin")));
    QCOMPARE(form->CommandSet().UnknownCommands(), QStringList{QStringLiteral("SaveAllActoin")});
    CloseForm(form);
}

// Actions, keys, captions and enabling all come from the owners' command
// tables: each row is an action as it states, no key is held twice, no id is
// claimed twice, and a name that is no row is found out.
void tst_MainForm::commandTableBuildsEveryCommand()
{
    // The rows of every owner, each counted on its own.
    std::size_t rows = CommandTable().size();
    // Each feature registers into a fresh registry, so an id claimed by two owners is counted
    // twice in `rows` but kept once in the window's registry. With 300 window rows and 20 feature
    // rows sharing one id, the sum would be 320 and the registry would hold 319.
    for (const std::unique_ptr<IQxFeature> &feature : FormOptions().Features) {
        TQxCommandRegistry own;
        feature->RegisterCommands(own);
        rows += own.Commands().size();
    }
    auto form = MakeForm();
    // The texts are looked up in the shipped English file and not in the window's captions, so a
    // key the file lacks is caught even where the command has a built-in caption.
    const TMemIniFileW english(platform::ShippedDataFolder() + QStringLiteral("/Language/eng.ini"));
    const TQxCommandRegistry &commands = form->CommandSet().Commands();
    QCOMPARE(form->CommandSet().Actions().size(), qsizetype(commands.Commands().size()));
    // All of them made it: the registry leaves out an id taken already.
    QCOMPARE(commands.Commands().size(), rows);
    QHash<QString, QString> keyHolders;
    // Faults are gathered and reported together at the end, one to a line, so a single run shows
    // every bad row instead of stopping at the first.
    QStringList wrong;
    for (const TQxCommandSpec *command : commands.Commands()) {
        const QString id = QString::fromLatin1(command->Id);
        QAction *action = form->Action(id);
        // Comparing addresses shows that the id leads back to this very row, not merely to some
        // row with an equal id. Without an action the checks below would have nothing to read,
        // hence the continue.
        if (!action || commands.Find(command->Id) != command) {
            wrong << id + QStringLiteral(": no action of its own");
            continue;
        }
        if (!*command->Caption)
            wrong << id + QStringLiteral(": no caption");
        if (!command->Category || !*command->Category)
            wrong << id + QStringLiteral(": no keyboard category");
        // A null section means that the command has no such text and is passed over. One that
        // names a section must find a non-empty entry for its key.
        for (const TQxLangKey &text : {command->Text, command->Hint})
            if (text.Section && LangText(english, QString::fromLatin1(text.Section), QString::fromLatin1(text.Key)).isEmpty())
                wrong << id + QStringLiteral(": no text [%1] %2").arg(text.Section, text.Key);
        QString key = QString::fromLatin1(command->Shortcut);
        // The table may write PgDn where Qt's portable form is PgDown. Without the replacement the
        // parsed sequence would not match the key the action holds.
        key.replace(QStringLiteral("PgDn"), QStringLiteral("PgDown"));
        const QKeySequence shortcut = QKeySequence::fromString(key, QKeySequence::PortableText);
        if (action->shortcut() != shortcut)
            wrong << id + QStringLiteral(": key ") + action->shortcut().toString();
        // The second key enters the same map as the first, so a clash is found whichever way round
        // the two commands hold it. A command whose two keys are equal is reported as sharing with
        // itself. Empty sequences are skipped, or all the commands without a key would seem to
        // clash.
        for (const QKeySequence &held : {shortcut, QKeySequence::fromString(QString::fromLatin1(command->SecondKey),
                                                                            QKeySequence::PortableText)}) {
            if (held.isEmpty())
                continue;
            if (keyHolders.contains(held.toString()))
                wrong << id + QStringLiteral(": shares ") + held.toString() + QStringLiteral(" with ")
                             + keyHolders.value(held.toString());
            keyHolders.insert(held.toString(), id);
        }
        if (action->isCheckable() != command->Checkable)
            wrong << id + QStringLiteral(": checkable");
        // Unset is what a row has when nobody chose a rule, so it counts as an error. Only the two
        // rules with a fixed outcome can be checked on an idle window: Bound must be enabled and
        // Unbound disabled. The other rules depend on the state of the document.
        if (command->Enabled == TQxEnabledWhen::Unset)
            wrong << id + QStringLiteral(": no enabling rule");
        if (command->Enabled == TQxEnabledWhen::Bound && !action->isEnabled())
            wrong << id + QStringLiteral(": not bound");
        if (command->Enabled == TQxEnabledWhen::Unbound && action->isEnabled())
            wrong << id + QStringLiteral(": enabled with no handler");
    }
    // The window's table holds the window's commands alone, in id order.
    for (const TCommand &command : CommandTable()) {
        const QString id = QString::fromLatin1(command.Spec.Id);
        // The lookup has to return the address of the row in hand. Landing on another row or on
        // none means the row stands where the search does not expect it.
        if (FindCommand(command.Spec.Id) != &command)
            wrong << id + QStringLiteral(": out of order in the window's table");
        // The registry must hand back the spec embedded in the window's row. A different address
        // means that a feature registered the id and the window's handler sits on a command it
        // does not own.
        if (commands.Find(command.Spec.Id) != &command.Spec)
            wrong << id + QStringLiteral(": a window handler for a feature's command");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    // Every command a menu item or button runs is a row; a misspelt one is none.
    for (const TQxItemEntry &entry : form->CommandSet().Items())
        QVERIFY2(!*entry.Command || commands.Find(entry.Command), entry.Command);
    QVERIFY(!FindCommand("SaveAllActoin"));
    QVERIFY(FindCommand("SaveAllAction"));
    QVERIFY(!commands.Find("InsertBoldActoin"));
    QVERIFY(commands.Find("InsertBoldAction"));
    CloseForm(form);
}

// No settings file exists yet, so these numbers are the built-in defaults, checked first on the
// screen and then in the file that closing writes.
void tst_MainForm::firstRunUsesDefaultPlacement()
{
    auto form = MakeForm();
    QCOMPARE(form->pos(), QPoint(0, 0));
    QCOMPARE(form->size(), QSize(800, 580));
    // The splitter may reach its width only after some events have run, so the comparison is
    // retried. The lines after it rely on the layout having settled.
    QTRY_COMPARE(Controls(form).ElMainSidePageControl()->width(), 200);
    QCOMPARE(Controls(form).MessageSplitter()->sizes().value(1), 150);
    QCOMPARE(Controls(form).ElMainPageControl()->currentWidget(), Controls(form).ElTabHome());
    CloseForm(form);
    // Closing writes the layout.
    TSettingsIni ini(Ini());
    // The fallbacks are chosen to be wrong: -1 for the sizes, and true where false is expected. A
    // key that was never written therefore fails the test instead of passing by its default.
    QCOMPARE(ini.ReadInteger("Window", "Width", -1), 800);
    QCOMPARE(ini.ReadInteger("Window", "LeftWidth", -1), 200);
    QCOMPARE(ini.ReadInteger("Window", "MessageHeight", -1), 150);
    QCOMPARE(ini.ReadBool("Window", "Maximized", true), false);
}

// Goes both ways: a settings file written by hand is applied to the first window, then that window
// is moved and resized, and a second one must come up as the first was left.
void tst_MainForm::placementIsRestoredOnNextRun()
{
    QVERIFY(WriteBytes(Ini(), "[Window]\r\nLeft=30\r\nTop=40\r\nWidth=900\r\nHeight=640\r\nLeftWidth=260\r\n"
                     "MessageHeight=140\r\nSidebar=1\r\n"));
    auto form = MakeForm();
    QCOMPARE(form->pos(), QPoint(30, 40));
    QCOMPARE(form->size(), QSize(900, 640));
    QCOMPARE(Controls(form).ElMainSidePageControl()->width(), 260);
    QCOMPARE(Controls(form).MessageSplitter()->sizes().value(1), 140);

    form->move(55, 66);
    form->resize(1000, 700);
    Controls(form).Splitter1()->setSizes({300, 700});
    // Lets the pending move and resize events arrive, so closing stores the new geometry and not
    // the one from before.
    QTest::qWait(20);
    CloseForm(form);

    form = MakeForm();
    QCOMPARE(form->pos(), QPoint(55, 66));
    QCOMPARE(form->size(), QSize(1000, 700));
    QCOMPARE(Controls(form).ElMainSidePageControl()->width(), 300);
    CloseForm(form);
}

// Saves the layout through the menu command, with no need to close. Starting from a stored 600, a
// height of 610 differs by 10 and leaves the entry alone, while 611 differs by 11 and is written.
// The comparison is with the stored value, so the two steps must stay in this order.
void tst_MainForm::smallHeightChangeIsNotStored()
{
    QVERIFY(WriteBytes(Ini(), "[Window]\r\nHeight=600\r\n"));
    auto form = MakeForm();
    form->resize(form->width(), 610);
    form->findChild<QAction *>(QStringLiteral("OptionsLayout"))->trigger();
    QCOMPARE(form->Settings()->ReadInteger("Window", "Height", -1), 600);
    form->resize(form->width(), 611);
    form->findChild<QAction *>(QStringLiteral("OptionsLayout"))->trigger();
    QCOMPARE(form->Settings()->ReadInteger("Window", "Height", -1), 611);
    CloseForm(form);
}

void tst_MainForm::closingMaximisedKeepsNormalPlacement()
{
    QVERIFY(WriteBytes(Ini(), "[Window]\r\nLeft=11\r\nTop=12\r\nWidth=700\r\nHeight=500\r\n"));
    auto form = MakeForm();
    form->showMaximized();
    // The window system applies the maximised state in its own time. Closing before that would
    // save an ordinary window and test nothing.
    QTRY_VERIFY(form->isMaximized());
    CloseForm(form);
    TSettingsIni ini(Ini());
    // Left, width and height must still be those from the file. Storing the maximised geometry
    // would leave the next run with no ordinary size to go back to.
    QCOMPARE(ini.ReadInteger("Window", "Left", -1), 11);
    QCOMPARE(ini.ReadInteger("Window", "Width", -1), 700);
    QCOMPARE(ini.ReadInteger("Window", "Height", -1), 500);
    QCOMPARE(ini.ReadBool("Window", "Maximized", false), true);
}

// Tries the three answers in turn on one window: Cancel, Yes with a save that fails, then No. Only
// the last may close it. The temporary file and the settings file serve as witnesses, because
// closing empties the folder and writes the settings.
void tst_MainForm::cancelledCloseLeavesEverythingInPlace()
{
    const QString doc = FRoot->filePath(QStringLiteral("sub/a.txt"));
    QVERIFY(WriteBytes(doc, "a"));
    QVERIFY(WriteBytes(FData + QStringLiteral("/temp/keep.tmp"), "t"));
    auto form = MakeForm({doc});
    QCOMPARE(form->Documents().size(), 1);
    // Marks the document as changed without editing it, which is enough to make the close ask.
    form->Documents().first()->SetModified(true);
    // The document's folder becomes a file: saving it fails.
    QVERIFY(QDir(FRoot->filePath(QStringLiteral("sub"))).removeRecursively());
    QVERIFY(WriteBytes(FRoot->filePath(QStringLiteral("sub")), "not a folder"));

    // Answers are queued before close() is called, because the prompt is answered from inside that
    // call.
    FPrompts.PushAnswer(mrCancel);
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    QCOMPARE(FPrompts.Asked.size(), 1);
    QCOMPARE(FPrompts.Asked.first(), QStringLiteral("Qx Scrivo Message|One or more files have been changed. Save All?"));
    QCOMPARE(FPrompts.AskedButtons.first(), mbYes | mbNo | mbCancel);
    // Nothing was emptied or written before the answer.
    QVERIFY(QFileInfo::exists(FData + QStringLiteral("/temp/keep.tmp")));
    // The file did not exist before this run and is written by a close that goes through, so its
    // absence shows that the cancelled one stopped early.
    QVERIFY(!QFileInfo::exists(Ini()));
    QVERIFY(form->Settings());

    // Yes, but the document cannot be saved: the close is refused too.
    FPrompts.PushAnswer(mrYes);
    FPrompts.PushAnswer(mrOk); // "Could not save the file!"
    QVERIFY(!form->close());
    QVERIFY(FPrompts.Asked.last().contains(QStringLiteral("Could not save the file!")));
    QVERIFY(QFileInfo::exists(FData + QStringLiteral("/temp/keep.tmp")));

    // No gives up the change, so nothing has to be saved and the close runs to its end: the
    // temporary file goes and the settings file appears.
    FPrompts.PushAnswer(mrNo);
    QVERIFY(form->close());
    QVERIFY(!QFileInfo::exists(FData + QStringLiteral("/temp/keep.tmp")));
    QVERIFY(QFileInfo::exists(Ini()));
}

// Only entries directly in the folder are removed. A file in a subfolder stays, and a link is
// deleted as a link, without touching the file it points to.
void tst_MainForm::closeEmptiesTemporaryFolderButKeepsSubfolders()
{
    QVERIFY(WriteBytes(FData + QStringLiteral("/temp/a.tmp"), "a"));
    QVERIFY(WriteBytes(FData + QStringLiteral("/temp/sub/b.tmp"), "b"));
    const QString outside = FRoot->filePath(QStringLiteral("outside.txt"));
    QVERIFY(WriteBytes(outside, "o"));
    QFile::link(outside, FData + QStringLiteral("/temp/link.txt"));
    auto form = MakeForm();
    CloseForm(form);
    QVERIFY(!QFileInfo::exists(FData + QStringLiteral("/temp/a.tmp")));
    // Asks about the link itself. exists() follows a link to its target, so it would say nothing
    // reliable about whether the link was removed.
    QVERIFY(!QFileInfo(FData + QStringLiteral("/temp/link.txt")).isSymLink());
    QVERIFY(QFileInfo::exists(FData + QStringLiteral("/temp/sub/b.tmp")));
    QCOMPARE(ReadBytes(outside), QByteArray("o"));
}

// One short language file touches each kind of text: menu titles and items, tabs, action hints and
// button hints. The keys left out of it matter as much, since their captions must come out empty
// and not fall back to English.
void tst_MainForm::languageFileSetsCaptionsAndBlanksMissingKeys()
{
    QVERIFY(WriteBytes(FData + QStringLiteral("/Language/test.ini"),
              "[Menu]\r\nm00=Fichier\r\n0011=Quitter\r\n3000=Barre latérale\r\n"
              "[Tabs]\r\n001=Éditeur\r\n005=Messages fr\r\n"
              "[Actions]\r\n105=Annuler la frappe\r\n"
              "[Hints]\r\n001=Nouveau\r\n"));
    QVERIFY(WriteBytes(Ini(), "[Customize]\r\nLanguage=test.ini\r\n"));
    auto form = MakeForm();
    QCOMPARE(form->LanguageFile(), QStringLiteral("test.ini"));
    QCOMPARE(Controls(form).FileMenu()->title(), QStringLiteral("Fichier"));
    QCOMPARE(form->findChild<QAction *>("FileExit")->text(), QStringLiteral("Quitter"));
    QCOMPARE(form->findChild<QAction *>("ViewSideBar")->text(), QStringLiteral("Barre latérale"));
    QCOMPARE(Controls(form).ElMainPageControl()->tabText(1), QStringLiteral("Éditeur"));
    QCOMPARE(Controls(form).ElMessagePageControl()->tabText(0), QStringLiteral("Messages fr"));
    // Entry 005 serves two places, the tab and the heading above the panel, and the heading puts a
    // space in front.
    QCOMPARE(form->findChild<QLabel *>("ElPanelMessage")->text(), QStringLiteral(" Messages fr"));
    QCOMPARE(form->Action("UndoAction")->toolTip(), QStringLiteral("Annuler la frappe"));
    QCOMPARE(form->findChild<QToolButton *>("TBNew")->toolTip(), QStringLiteral("Nouveau"));
    // Changing the enabled state makes the action announce a change, on which a tool button
    // normally takes its texts from the action again. The button's own hint has to survive that.
    form->Action("NewFileAction")->setEnabled(!form->Action("NewFileAction")->isEnabled());
    QCOMPARE(form->findChild<QToolButton *>("TBNew")->toolTip(), QStringLiteral("Nouveau"));
    // A key the file lacks leaves its caption empty.
    QCOMPARE(form->findChild<QAction *>("ViewMenuMessages")->text(), QString());
    QCOMPARE(Controls(form).EditMenu()->title(), QString());
    CloseForm(form);
}

// Unreadable numbers and a broken language file must not stop the start. "wide" is no width, so
// the default 800 is used, and "yes" does not hide the side bar.
void tst_MainForm::garbageSettingsStillStart()
{
    QByteArray noise;
    // The noise is the same in every run. As 7919 is odd, the low byte goes through all 256 values
    // before repeating: 13, 252, 235 and so on. In 4096 bytes each value comes 16 times, zero
    // bytes, line ends and brackets included.
    for (int i = 0; i < 4096; ++i)
        noise.append(char((i * 7919 + 13) & 0xFF));
    QVERIFY(WriteBytes(Ini(), "[Window]\r\nWidth=wide\r\nLeftWidth=-\r\nSidebar=yes\r\n" + noise));
    QVERIFY(WriteBytes(FData + QStringLiteral("/Language/eng.ini"), noise));
    auto form = MakeForm();
    QCOMPARE(form->size(), QSize(800, 580));
    QVERIFY(Controls(form).ElMainSidePageControl()->isVisible());
    CloseForm(form);
}

// The start falls back to the defaults, and the failed write is told to the user once, but it does
// not hold the window open: close() still returns true.
void tst_MainForm::unwritableSettingsFileIsReportedAtClose()
{
    // A folder where the settings file should be: it can be neither read nor written.
    QVERIFY(QDir().mkpath(Ini()));
    auto form = MakeForm();
    QCOMPARE(form->size(), QSize(800, 580));
    QVERIFY(form->close());
    QCOMPARE(FPrompts.Asked.size(), 1);
    QVERIFY(FPrompts.Asked.first().contains(QStringLiteral("Could not save the file!")));
    QVERIFY(QFileInfo(Ini()).isDir());
}

// A view command has three results to keep in step: what is visible, the check marks, and the
// stored flag. The second window then shows that both the hidden tab and the hidden side bar come
// back from the file.
void tst_MainForm::viewCommandsHideTabsAndKeepFlags()
{
    auto form = MakeForm();
    // The View menu's items show the panels as they stand.
    auto *sideItem = form->findChild<QAction *>("ViewSideBar");
    auto *messagesItem = form->findChild<QAction *>("ViewMenuMessages");
    QVERIFY(sideItem && messagesItem);
    QVERIFY(sideItem->isChecked());
    QVERIFY(messagesItem->isChecked());
    auto *exp2 = form->findChild<QAction *>("ViewExp2");
    exp2->trigger();
    // Page 1 is SideTabExplorer2, in the order checked by windowHasItsNamedControls. The page is
    // hidden, not removed, so the indexes of the others stay as they are.
    QVERIFY(!Controls(form).PageSideControl()->isTabVisible(1));
    QCOMPARE(form->Settings()->ReadBool("Customize", "ViewExp2", true), false);

    form->Action("ToggleSidebarAction")->trigger();
    QVERIFY(!Controls(form).ElMainSidePageControl()->isVisible());
    // The side bar can be toggled from the action and from the View menu item, so both must show
    // the new state, although only the action was triggered.
    QVERIFY(!form->Action("ToggleSidebarAction")->isChecked());
    QVERIFY(!sideItem->isChecked());
    CloseForm(form);
    TSettingsIni ini(Ini());
    QCOMPARE(ini.ReadBool("Window", "Sidebar", true), false);

    form = MakeForm();
    QVERIFY(!Controls(form).ElMainSidePageControl()->isVisible());
    QVERIFY(!Controls(form).PageSideControl()->isTabVisible(1));
    CloseForm(form);
}

// The record in `made` is the evidence: its order shows when each panel is created, and an id
// appearing twice would mean that a panel was built again.
void tst_MainForm::panelsAreMadeOnFirstUseAndUnsavedProjectIsAsked()
{
    QStringList made;
    auto workspace = std::make_unique<TFakeWorkspace>();
    workspace->Made = &made;
    workspace->Project = QStringLiteral("*Untitled.qxproj");
    auto form = MakeForm({}, std::move(workspace));
    // Installed with the window; asked for the start page's panel, which the
    // HTML tools do not show either.
    QCOMPARE(made, (QStringList{"Install", "WebForm", "Startup", "ExplorerForm1"}));
    QVERIFY(form->Panels().Exists(panels::WebForm)); // the start page is visible
    // Goes to the project tab, away, and back again. The second visit must not call the factory,
    // so ProjectForm is added only once.
    Controls(form).PageSideControl()->setCurrentWidget(Controls(form).TabProject());
    Controls(form).PageSideControl()->setCurrentWidget(Controls(form).SideTabExplorer());
    Controls(form).PageSideControl()->setCurrentWidget(Controls(form).TabProject());
    QCOMPARE(made, (QStringList{"Install", "WebForm", "Startup", "ExplorerForm1", "ProjectForm"}));
    QCOMPARE(Controls(form).TabProject()->findChild<QWidget *>(QStringLiteral("ProjectForm"))->isVisible(), true);

    // Closing asks about the project never saved; Cancel keeps the window.
    FPrompts.PushAnswer(mrCancel);
    QVERIFY(!form->close());
    QVERIFY(FPrompts.Asked.last().endsWith(QStringLiteral("The current project has not been saved. Do you want to save it?")));
    FPrompts.PushAnswer(mrYes);
    QVERIFY(form->close());
    // Five entries were recorded before the closing began, so mid(5) is everything since. It would
    // also hold calls made by the cancelled close, which shows that Cancel neither saved the
    // project nor shut the feature down.
    QCOMPARE(made.mid(5), (QStringList{"SaveProjectAs", "Shutdown"}));
    form.reset();
}

// The window has six side pages of its own, at 0 to 5, so the added one makes seven and stands at
// index 6.
void tst_MainForm::aPanelWithoutAPageOfTheWindowsGetsOneAtItsPlace()
{
    QStringList made;
    auto workspace = std::make_unique<TFakeWorkspace>();
    workspace->Made = &made;
    auto form = MakeForm({}, std::move(workspace));
    // The window's own pages keep their places; the notes come last, under
    // their caption, and are made when first shown.
    QTabWidget *side = Controls(form).PageSideControl();
    QCOMPARE(side->count(), 7);
    QCOMPARE(side->widget(5), Controls(form).TabFavorites());
    QCOMPARE(side->tabText(6), QStringLiteral("Notes"));
    QVERIFY(!made.contains(QStringLiteral("NotesForm")));
    // Showing the panel by its id must bring its page forward and run the factory. The check just
    // before proves that placing it alone did not.
    form->Panels().Show(QStringLiteral("NotesForm"));
    QVERIFY(form->Panels().Shown(QStringLiteral("NotesForm")));
    QCOMPARE(made.count(QStringLiteral("NotesForm")), 1);
    QVERIFY(side->widget(6)->findChild<QWidget *>(QStringLiteral("NotesForm")));
    // An id nobody placed and the window has no page for is no panel.
    QVERIFY(!form->Panels().Panel(QStringLiteral("NoSuchForm")));
    CloseForm(form);
}

void tst_MainForm::firstRunScreenshot()
{
    // A first run: the user data folder made from the shipped data.
    const QString shipped = (qx::test::SourceDir() + QStringLiteral("/data"));
    // Seeding is skipped where the source tree has no data folder, and the picture is then taken
    // with an empty user folder.
    if (QDir(shipped).exists())
        platform::SeedUserDataFolder(shipped, FData);
    const QString doc = FRoot->filePath(QStringLiteral("readme.txt"));
    QVERIFY(WriteBytes(doc, "hello"));
    auto form = MakeForm({doc});
    // Gives the window time to settle before the picture is taken. The size check then confirms
    // that the default 800 by 580 was grabbed whole.
    QTest::qWait(100);
    const QImage shot = form->grab().toImage();
    QCOMPARE(shot.size(), QSize(800, 580));
    // $QX_SCREENSHOT names where the picture goes; else beside the tests.
    QString target = QString::fromLocal8Bit(qgetenv("QX_SCREENSHOT"));
    if (target.isEmpty())
        target = (qx::test::BinaryDir() + QStringLiteral("/tests/mainwindow.png"));
    QVERIFY(shot.save(target));
    CloseForm(form);
}

void tst_MainForm::missingShippedDataIsSaidOnceInTheWindow()
{
    // The shipped data looked for where there is none.
    const QString nowhere = FRoot->filePath(QStringLiteral("no-data"));
    // The variable is set for this one call only. It has to be gone again before the next call,
    // which must find the real data, and before later tests, which share the process.
    qputenv("QX_DATA_DIR", QFile::encodeName(nowhere));
    const QString problem = EnsureUserDataFolder();
    qunsetenv("QX_DATA_DIR");
    // It names the folder searched and how to name another.
    QVERIFY2(problem.contains(nowhere) && problem.contains(QLatin1String("QX_DATA_DIR")), qPrintable(problem));
    QCOMPARE(EnsureUserDataFolder(), QString()); // found again: nothing to say

    TMainFormOptions options = FormOptions();
    // The text goes to the window as an option, and the window tells the user after it is shown,
    // hence the retried comparison below.
    options.StartupProblem = problem;
    auto form = ShowForm(std::move(options));
    QTRY_COMPARE(FPrompts.Asked, QStringList{QStringLiteral("Qx Scrivo|") + problem});
    // Once: not again when the window shows again.
    form->hide();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Runs whatever the second show may have queued, so a repeated message would already be in the
    // list when it is counted.
    QCoreApplication::processEvents();
    QCOMPARE(FPrompts.Asked.size(), 1);
    CloseForm(form);
}

QTEST_MAIN(tst_MainForm)
void tst_MainForm::barsAndOpenedDocumentsAreSetUpBeforeTheirFirstPolish()
{
    // Every widget is polished once, as the window is first shown. Set up
    // after that, the colours' style sheets repolished each tool bar with
    // all its buttons a second time before the first paint.
    struct TPolishWatch : QObject
    {
        // Guarded pointers, because a bar may be deleted between its polish and the check, and the
        // check skips those that became null.
        QList<QPointer<QWidget>> Plain; // tool bars polished while they had no sheet
        int Bars = 0;
        bool EditorPolished = false;
        // Installed on the application object, so it sees the events of every widget. Returning
        // false passes each event on, and the window behaves as it would without the watcher.
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Polish) {
                auto *widget = qobject_cast<QWidget *>(object);
                if (qobject_cast<QToolBar *>(widget)) {
                    ++Bars;
                    if (widget->styleSheet().isEmpty())
                        Plain << widget;
                }
                if (qobject_cast<TQxMemo *>(widget))
                    EditorPolished = true;
            }
            return false;
        }
    } watch;
    const QString file = Path(QStringLiteral("one.c"));
    QVERIFY(WriteBytes(file, "int main() { return 0; }\n"));
    TMainFormOptions options = FormOptions({file});
    options.RegistryFile.clear();
    // Built by hand, because MakeForm would return a window already shown. The filter has to be in
    // place between construction and show(), or the first polish would go by unseen.
    auto form = std::make_unique<TMainForm>(std::move(options));
    QVERIFY(!watch.EditorPolished);
    qApp->installEventFilter(&watch);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    qApp->removeEventFilter(&watch);
    // Guards against an empty result: if no bar had been polished while watched, the list of
    // restyled bars would be empty for the wrong reason.
    QVERIFY(watch.Bars > 0);
    QStringList restyled;
    // Having had no sheet at the polish is no fault in itself. Only a bar that has one by now was
    // styled too late, and it is reported as parent/bar.
    for (const QPointer<QWidget> &bar : std::as_const(watch.Plain))
        if (bar && !bar->styleSheet().isEmpty())
            restyled << bar->parentWidget()->objectName() + QLatin1Char('/') + bar->objectName();
    QVERIFY2(restyled.isEmpty(), qPrintable(restyled.join(QLatin1Char(' '))));
    // The document given on the command line was opened before the show and
    // polished with the window.
    QVERIFY(watch.EditorPolished);
    QVERIFY(form->ActiveMemo());
    QCOMPARE(form->ActiveMemo()->Core().FileState().FileName, file);
    CloseForm(form);
}

void tst_MainForm::toolButtonsShowTheirSettledStatesAtTheFirstPaint()
{
    // The window comes up whole: no tool button is enabled or disabled by
    // the commands' idle passes a moment after the first paint (the HTML
    // quick bar, set only by its own timer, came up disabled and turned on).
    struct TFirstPaint : QObject
    {
        QWidget *Window = nullptr;
        QHash<QString, bool> Enabled; // by bar/button
        bool eventFilter(QObject *object, QEvent *event) override
        {
            // Takes the button states just before the window handles its paint event. The test for
            // an empty map keeps the first useful snapshot: later paints don't overwrite it, while
            // a paint with no buttons showing yet is passed over.
            if (object == Window && event->type() == QEvent::Paint && Enabled.isEmpty())
                Enabled = ShownButtons(Window);
            return false;
        }
        // Used for both snapshots, so they are comparable. Hidden buttons are left out because the
        // user can't see them change, and nameless ones because they would have no key of their
        // own.
        static QHash<QString, bool> ShownButtons(QWidget *window)
        {
            QHash<QString, bool> states;
            for (QToolBar *bar : window->findChildren<QToolBar *>())
                if (bar->isVisible())
                    for (QToolButton *button : bar->findChildren<QToolButton *>())
                        if (button->isVisible() && !button->objectName().isEmpty())
                            states.insert(bar->objectName() + QLatin1Char('/') + button->objectName(), button->isEnabled());
            return states;
        }
    } watch;
    const QString file = Path(QStringLiteral("page.html"));
    QVERIFY(WriteBytes(file, "<p>text</p>\n"));
    TMainFormOptions options = FormOptions({file});
    options.RegistryFile.clear();
    auto form = std::make_unique<TMainForm>(std::move(options));
    watch.Window = form.get();
    form->installEventFilter(&watch);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // An exposed window need not have painted yet, so the test waits up to five seconds for the
    // snapshot.
    QVERIFY(QTest::qWaitFor([&watch] { return !watch.Enabled.isEmpty(); }, 5000));
    form->removeEventFilter(&watch);
    // The HTML quick bar is the one at stake. Were it not visible in the snapshot, the comparison
    // below would pass without having looked at it.
    QVERIFY(std::any_of(watch.Enabled.keyBegin(), watch.Enabled.keyEnd(),
                        [](const QString &key) { return key.startsWith(QLatin1String("etHtmlToolBar/")); }));
    // Past the idle passes (every quarter of a second).
    QTest::qWait(700);
    const QHash<QString, bool> settled = TFirstPaint::ShownButtons(form.get());
    QStringList changed;
    // A button that is no longer shown falls back to its first state and so counts as unchanged. "
    // off" marks one that was enabled at the first paint and is disabled now, " on" the reverse.
    for (auto it = watch.Enabled.cbegin(); it != watch.Enabled.cend(); ++it)
        if (settled.value(it.key(), it.value()) != it.value())
            changed << it.key() + (it.value() ? QStringLiteral(" off") : QStringLiteral(" on"));
    // QHash has no fixed order, so sorting keeps the failure text the same from run to run.
    changed.sort();
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char(' '))));
    CloseForm(form);
}

void tst_MainForm::startMakesNoKeyboardDialogOrFontItDoesNotShow()
{
    const QString file = Path(QStringLiteral("start.c"));
    QVERIFY(WriteBytes(file, "int main() { return 0; }\n"));
    TMainFormOptions options = FormOptions({file});
    options.RegistryFile.clear();
    auto form = std::make_unique<TMainForm>(std::move(options));
    // Called before the show, so the check below also covers dialogs prepared at the start, not
    // only those the window makes in its constructor.
    form->CreateStartupDialogs();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The keyboard dialog waits for its command.
    QVERIFY(!form->findChild<QDialog *>(QStringLiteral("frmCustomKeyboard")));
    // A new editor starts in the font the settings give the documents, the
    // one the opened document shows, not in one it would drop at once.
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // A bare core, tied to no window or document, shows which font a new editor begins with.
    // Constructing it after the window matters, since the settings have been applied by then.
    const TQxMemoCore fresh;
    QCOMPARE(fresh.EditView().Metrics().Font, memo->Core().EditView().Metrics().Font);
    CloseForm(form);
}

void tst_MainForm::enablingPassReachesThePopupItemsByTheirNames()
{
    // The pass finds the side bar's pop-up items through the menu table's
    // index: each item it sets is the one the window holds under that name,
    // also one made anew after the table's own went away.
    auto form = std::make_unique<TMainForm>(FormOptions({}));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QStringList names{QStringLiteral("umUpload"), QStringLiteral("umSave"), QStringLiteral("omOpen"),
                            QStringLiteral("omAsASCII"), QStringLiteral("omAsBinary")};
    // The first pass sets the right states, which are noted and then turned round one by one. The
    // second pass must bring each back. An item the pass failed to reach would keep its reversed
    // state, which a single pass could not reveal.
    auto checkPass = [&form, &names] {
        form->UpdateActions();
        QHash<QString, bool> settled;
        for (const QString &name : names) {
            QAction *item = form->findChild<QAction *>(name);
            QVERIFY2(item, qPrintable(name));
            // The index and the object tree must agree on the item. After the replacement below,
            // an index still holding the deleted action would fail here.
            QCOMPARE(form->CommandSet().MenuItem(name), item);
            settled.insert(name, item->isEnabled());
            item->setEnabled(!item->isEnabled());
        }
        form->UpdateActions();
        for (const QString &name : names)
            QCOMPARE(form->findChild<QAction *>(name)->isEnabled(), settled.value(name));
    };
    checkPass();
    QAction *old = form->findChild<QAction *>(QStringLiteral("omAsBinary"));
    // The item's parent is its menu. It has to be fetched before the delete, since `old` can't be
    // used afterwards.
    QMenu *menu = qobject_cast<QMenu *>(old->parent());
    QVERIFY(menu);
    delete old;
    // The new item is tied to the old one by object name alone. The second checkPass then shows
    // that the pass finds it by that name and sets it like the others.
    menu->addAction(QStringLiteral("As Binary"))->setObjectName(QStringLiteral("omAsBinary"));
    checkPass();
    CloseForm(form);
}

#include "tst_MainForm.moc"
