// The tools and file panels inside the real main window: a tool that
// rewrites the document reloads it, a project builds with its output in the
// message list, and the explorer keeps its folder between runs.

#include "tests/common/FormControls.h"
#include "tests/app/MainWindowFixture.h"

#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "app/settings/Settings.h"
#include "editor/widget/QxMemo.h"
#include "workspace/Explorer.h"
#include "workspace/ProjectPanel.h"
#include "localfiles/ShellControls.h"
#include "workspace/ToolRunner.h"

#include <QAction>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>

using qx::test::Controls;

using namespace qx;

namespace {

// Puts the shell line in front of `body` and makes the file executable, so the path can be started
// as a program by itself. Returns `path` so the call can stand where the tool's name is needed.
QString Script(const QString &path, const QByteArray &body)
{
    WriteOrFail(path, "#!/bin/sh\n" + body);
    // Adds the owner's execute bit to whatever bits the new file has; without it the system would
    // refuse to start the script.
    QFile(path).setPermissions(QFile(path).permissions() | QFileDevice::ExeOwner);
    return path;
}

// Copies the row texts in order, so the whole message list is compared at once. The polling checks
// call it again on each try and so see rows that arrive late.
QStringList Rows(const QListWidget &list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

} // namespace

// Qt Test runs initTestCase once, and init and cleanup around each test, cleanup also after a
// failed check. Each test therefore starts from its own InitFolders call and plants its files
// before it shows a window.
class TestToolsInMainWindow : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporaryConfig(); }
    void init() { InitFolders(); }
    void cleanup() { CleanupFolders(); }

    void aToolThatRewritesTheDocumentReloadsIt();
    void aProjectBuildsInItsFolderWithItsOutputShown();
    void explorerFoldersAreRestoredAndStored();
};

void TestToolsInMainWindow::aToolThatRewritesTheDocumentReloadsIt()
{
    // The blanks in the folder and file names are deliberate: if the name were split on its way to
    // the script, `$1` would be "page" and the echoed row would differ.
    const QString document = Path(QStringLiteral("site dir/page one.htm"));
    QVERIFY(WriteBytes(document, "old text\r\n"));
    // Runs in the document's folder and gets its bare name.
    const QString tool = Script(Path(QStringLiteral("rewrite.sh")),
                                "printf 'new text\\r\\nsecond\\r\\n' > \"$1\"\necho \"rewrote $1 in $(basename \"$PWD\")\"\n");
    auto form = ShowForm(FormOptions());
    QVERIFY(form->OpenFile(document));
    // Starts from a known true state. The flag must read false right after the tool is started and
    // true again at the end, which would prove nothing had it been off all along.
    form->DocumentController().SetWarnChange(true);
    form->Settings()->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("WarnChange"), true);

    FWorkspace->RunUserTool({QStringLiteral("Rewrite"), tool, QString(), QStringLiteral("[CurrentDocument]"), true, true});
    QVERIFY(!form->DocumentController().WarnChange());
    // isVisibleTo asks whether the pane itself is hidden inside the form, so the answer does not
    // depend on the form being on screen.
    QVERIFY(Controls(form).MessageSplitter()->widget(1)->isVisibleTo(form.get()));
    QCOMPARE(Controls(form).ElMessagePageControl()->currentIndex(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*Controls(form).MessageListBox()), QStringList{"rewrote page one.htm in site dir"}, 20000);
    QTRY_COMPARE(form->ActiveMemo()->Core().GetAllText(), QStringLiteral("new text\r\nsecond\r\n"));
    QVERIFY(form->DocumentController().WarnChange());
    // The reload has to happen without a question to the user.
    QVERIFY(FPrompts.Asked.isEmpty());
}

void TestToolsInMainWindow::aProjectBuildsInItsFolderWithItsOutputShown()
{
    const QString folder = Path(QStringLiteral("proj"));
    // Prints the working folder, then one row for each argument. With the quoted "$@" a name with
    // a blank stays one row; split up, it would give "file src/a" and "file b.c".
    const QString build = Script(folder + QStringLiteral("/build.sh"),
                                 "echo \"building in $(basename \"$PWD\")\"\nfor f in \"$@\"; do echo \"file $f\"; done\n");
    QVERIFY(WriteBytes(folder + QStringLiteral("/src/a b.c"), ""));
    TQxProject project;
    project.FileName = folder + QStringLiteral("/demo.qxproj");
    project.SettingsFile = folder + QStringLiteral("/demo.qxpcfg");
    // The project holds the absolute path, while the build output below expects "src/a b.c", the
    // path relative to the project's folder.
    project.Files = {folder + QStringLiteral("/src/a b.c")};
    project.BuildFiles = project.Files;
    project.Compiler = build;
    project.CompilerInitDir = folder;
    WriteProjectFiles(project);

    auto form = ShowForm(FormOptions());
    QVERIFY(form->OpenFile(project.FileName));
    TProjectForm *panel = FWorkspace->Project();
    QVERIFY(panel);
    QCOMPARE(Controls(form).PageSideControl()->currentWidget(), Controls(form).TabProject());
    // The tree has three levels here: the project, a group named by extension, then the files.
    // With one file in the project, child(0) of child(0) is that file.
    QCOMPARE(panel->ProjectTree->topLevelItem(0)->text(0), QStringLiteral("demo.qxproj"));
    QCOMPARE(panel->ProjectTree->topLevelItem(0)->child(0)->text(0), QStringLiteral(".c"));

    panel->findChild<QAction *>(QStringLiteral("tbProjBuild"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(Rows(*Controls(form).MessageListBox()), (QStringList{"building in proj", "file src/a b.c"}), 20000);

    // The side bar's Open acts on a selected file node only.
    panel->ProjectTree->setCurrentItem(panel->ProjectTree->topLevelItem(0));
    // A fixed wait, because the expected state is "disabled": a polling check could pass at once,
    // before a late update had switched the action on.
    QTest::qWait(300);
    QVERIFY(!form->Action(QStringLiteral("SBOpenAction"))->isEnabled());
    QTreeWidgetItem *file = panel->ProjectTree->topLevelItem(0)->child(0)->child(0);
    panel->ProjectTree->setCurrentItem(file);
    QTRY_VERIFY(form->Action(QStringLiteral("SBOpenAction"))->isEnabled());
    form->Action(QStringLiteral("SBOpenAction"))->trigger();
    QVERIFY(form->ActiveDocument());
    QCOMPARE(form->ActiveDocument()->FileName(), project.Files.first());
    // Double-clicking a file node opens it too (the open tab comes to the front).
    form->Opening().LTBCloseClick();
    // With no document left open, the one found after the double click can only have come from it.
    QVERIFY(!form->ActiveDocument());
    panel->ProjectTreeDblClick();
    QVERIFY(form->ActiveDocument());
    QCOMPARE(form->ActiveDocument()->FileName(), project.Files.first());
}

void TestToolsInMainWindow::explorerFoldersAreRestoredAndStored()
{
    const QString first = Path(QStringLiteral("first"));
    const QString second = Path(QStringLiteral("second"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    QVERIFY(WriteBytes(first + QStringLiteral("/a.txt"), "a"));
    {
        // Written in a block of its own before the window is shown, since the explorer takes its
        // starting folder from this value.
        TSettingsIni settings(SettingsFilePath(FData));
        settings.WriteString(QStringLiteral("Window"), QStringLiteral("ExplPath1"), first);
        QVERIFY(settings.UpdateFile().isEmpty());
    }
    auto form = ShowForm(FormOptions());
    Controls(form).PageSideControl()->setCurrentIndex(0);
    TQxExplorerForm *explorer = FWorkspace->Explorer(1);
    QVERIFY(explorer);
    QCOMPARE(explorer->Directory(), first);
    QCOMPARE(FWorkspace->Runner() != nullptr, true);

    // Clicking a file offers it to the side bar's Open; the panel's folder
    // is stored when the window closes.
    QTRY_VERIFY(explorer->ShellListView1->Loaded());
    // The folder's rows hang below rootIndex, so the index is asked for with it as parent. Row 0
    // is a.txt, the only file there.
    explorer->ShellListView1->setCurrentIndex(explorer->ShellListView1->model()->index(0, 0, explorer->ShellListView1->rootIndex()));
    // Setting the current index does not produce a click, so the click handler is called by hand.
    explorer->ShellListView1Click();
    QTRY_VERIFY(form->Action(QStringLiteral("SBOpenAction"))->isEnabled());
    form->Action(QStringLiteral("SBOpenAction"))->trigger();
    QVERIFY(form->ActiveDocument());
    QCOMPARE(form->ActiveDocument()->FileName(), first + QStringLiteral("/a.txt"));
    // A picture of the window with the explorer on the side bar.
    form->resize(900, 600);
    QTest::qWait(50);
    QVERIFY(form->grab().save(QDir::temp().filePath(QStringLiteral("explorer-in-window.png"))));
    // Moves away from the folder stored at the start; otherwise the last check could not tell a
    // stored value from an untouched one.
    QVERIFY(explorer->SetDirectory(second));
    QVERIFY(form->close());
    form.reset();
    TSettingsIni settings(SettingsFilePath(FData));
    QCOMPARE(settings.ReadString(QStringLiteral("Window"), QStringLiteral("ExplPath1"), QString()), second);
}

QTEST_MAIN(TestToolsInMainWindow)
#include "tst_ToolsInMainWindow.moc"
