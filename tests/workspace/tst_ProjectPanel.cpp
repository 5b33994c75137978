// The project panel: the tree by extension, adding and removing files, the
// settings dialog, and what the build and view buttons hand over.

#include "workspace/ProjectPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>

using namespace qx;

namespace {

// Tests the project panel and its settings dialog without the main window, through a fake host. A
// test presets the answers the host gives to file questions, calls the panel's handlers, and then
// compares what the host recorded, the project's fields and the tree turned into text. Settings
// dialogs are never run as modal windows here: a script works on their widgets and a flag decides
// between OK and Cancel. Most paths are plain strings with no file behind them; tests that save or
// open use a temporary folder.
class TFakeProjectHost : public IQxProjectHost
{
public:
    QString Text(const QString &, const QString &, const QString &def) const override { return def; }
    void OpenFile(const QString &path) override { Opened << path; }
    void OpenProject(const QString &path) override { Projects << path; }
    void ShowError(const QString &text) override { Errors << text; }
    // Stores the file name as it was at the moment of the call, so later changes to the project do
    // not alter the record.
    void Build(const TQxProject &project) override { Commands << "build " + project.FileName; }
    void View(const TQxProject &project) override { Commands << "view " + project.FileName; }
    void Run(const TQxProject &project) override { Commands << "run " + project.FileName; }
    QString AskOpenFileName(QWidget *, const QString &filter) override
    {
        Filters << filter;
        return OpenName;
    }
    QStringList AskOpenFileNames(QWidget *) override { return AddNames; }
    QString AskSaveFileName(QWidget *, const QString &proposed) override
    {
        Proposed << proposed;
        return SaveName;
    }
    // No event loop runs and the dialog's own accept is not called; the caller learns the outcome
    // from the returned code alone. The cast is unchecked, so only a TProjectSettings may be
    // passed in.
    int ExecDialog(QDialog &dialog) override
    {
        if (Script)
            Script(static_cast<TProjectSettings &>(dialog));
        return Accept ? QDialog::Accepted : QDialog::Rejected;
    }

    QStringList Opened, Projects, Errors, Commands, Filters, AddNames, Proposed;
    QString OpenName, SaveName;
    // May be left empty, in which case the dialog gets its answer untouched. It stays set for
    // later dialogs until a test replaces it.
    std::function<void(TProjectSettings &)> Script;
    bool Accept = true;
};

// The tree as "caption(children)" text.
QString Dump(const QTreeWidgetItem *item)
{
    // Captions are copied without any marking, so a group with an empty caption shows up as bare
    // parentheses: "(Makefile)" is such a group with one file.
    QString text = item->text(0);
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << Dump(item->child(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Looks at the first top-level item only, the project node, and gives an empty string for a tree
// without a project.
QString Dump(const QTreeWidget *tree)
{
    return tree->topLevelItemCount() ? Dump(tree->topLevelItem(0)) : QString();
}

QStringList Rows(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

} // namespace

// There is no shared state: each test makes its own host and form. The host is declared before the
// form, so it outlives the form that refers to it.
class TestProjectPanel : public QObject
{
    Q_OBJECT
private slots:
    void treeGroupsByExactExtension();
    void addAndRemoveFollowTheRules();
    void savedProjectsAreWrittenAtOnce();
    void nothingWithoutAProject();
    void doubleClickOpensFileNodesOnly();
    void buttonsHandTheProjectOver();
    void openGoesThroughTheWindow();
    void settingsDialogListsAndOk();
    void settingsCancelChangesNothing();
    void picture();
};

void TestProjectPanel::treeGroupsByExactExtension()
{
    TFakeProjectHost host;
    TProjectForm form(host);
    form.Project.FileName = QStringLiteral("/p/site.qxproj");
    // In caseless path order these are a.C, A.html, b.html, Makefile, x.tar.gz and z.c, and the
    // groups appear in the order in which their first file turns up. .C and .c stay apart, and
    // only the last extension of x.tar.gz counts.
    form.Project.Files = {"/p/b.html", "/p/Makefile", "/p/a.C", "/p/z.c", "/p/A.html", "/p/x.tar.gz"};
    form.RebuildTree();
    QCOMPARE(Dump(form.ProjectTree), QStringLiteral("site.qxproj(.C(a.C) .html(A.html b.html) (Makefile) .gz(x.tar.gz) .c(z.c))"));
    QVERIFY(form.ProjectTree->topLevelItem(0)->isExpanded());
}

void TestProjectPanel::addAndRemoveFollowTheRules()
{
    TFakeProjectHost host;
    TProjectForm form(host);
    form.tbProjNewClick();
    // The star marks a project that has no file yet; it is gone from the caption once the project
    // is saved under a real name.
    QCOMPARE(Dump(form.ProjectTree), QStringLiteral("*New project.qxproj"));
    host.AddNames = {"/p/b.c", "/p/A.c"};
    form.tbProjAddClick();
    host.AddNames = {"/p/B.C", "/p/c.h"}; // B.C is already there in another case
    form.tbProjAddClick();
    // The spelling that came first, b.c, is kept, and the list is in caseless order whatever the
    // order of adding.
    QCOMPARE(form.Project.Files, (QStringList{"/p/A.c", "/p/b.c", "/p/c.h"}));
    // A new project changes only memory.
    QVERIFY(host.Proposed.isEmpty());

    form.Project.BuildFiles = {"/p/b.c"};
    // The first group is .c with A.c and b.c, so its child 1 is b.c.
    QTreeWidgetItem *bNode = form.ProjectTree->topLevelItem(0)->child(0)->child(1);
    QCOMPARE(bNode->text(0), QStringLiteral("b.c"));
    form.ProjectTree->setCurrentItem(bNode);
    form.tbProjDelClick();
    QCOMPARE(form.Project.Files, (QStringList{"/p/A.c", "/p/c.h"}));
    // Removing a file from the project leaves the build list alone.
    QCOMPARE(form.Project.BuildFiles, QStringList{"/p/b.c"});
    QCOMPARE(Dump(form.ProjectTree), QStringLiteral("*New project.qxproj(.c(A.c) .h(c.h))"));
    // An emptied group stays until the next rebuild.
    form.ProjectTree->setCurrentItem(form.ProjectTree->topLevelItem(0)->child(1)->child(0));
    form.tbProjDelClick();
    // A group without children is printed as its bare caption, hence ".h" with no parentheses.
    QCOMPARE(Dump(form.ProjectTree), QStringLiteral("*New project.qxproj(.c(A.c) .h)"));
}

void TestProjectPanel::savedProjectsAreWrittenAtOnce()
{
    QTemporaryDir dir;
    TFakeProjectHost host;
    TProjectForm form(host);
    form.tbProjNewClick();
    host.SaveName = dir.filePath(QStringLiteral("web.qxproj"));
    QVERIFY(form.SaveProject());
    // The host was asked once, and the proposed name comes without the star.
    QCOMPARE(host.Proposed, QStringList{"New project.qxproj"});
    QCOMPARE(Dump(form.ProjectTree), QStringLiteral("web.qxproj"));

    host.AddNames = {dir.filePath(QStringLiteral("index.html"))};
    form.tbProjAddClick();
    TQxProject reread;
    // This is the free function, which reads the file from disk, so it proves that the click on
    // Add alone has written the project.
    LoadProject(reread, host.SaveName);
    QCOMPARE(reread.Files, host.AddNames);

    // A failed load is reported through the host instead of leaving the method as an exception,
    // and the panel ends up with no project rather than the previous one.
    form.LoadProject(dir.filePath(QStringLiteral("missing.qxproj")));
    QCOMPARE(host.Errors.size(), 1);
    QVERIFY(form.Project.FileName.isEmpty());
    QCOMPARE(form.ProjectTree->topLevelItemCount(), 0);
}

void TestProjectPanel::nothingWithoutAProject()
{
    TFakeProjectHost host;
    // The names are preset so that a handler which went on without a project would leave a visible
    // trace.
    host.AddNames = {"/p/a.c"};
    bool shown = false;
    host.Script = [&](TProjectSettings &) { shown = true; };
    TProjectForm form(host);
    form.tbProjAddClick();
    form.tbProjDelClick();
    form.tbProjSettingsClick();
    QVERIFY(form.Project.Files.isEmpty());
    QVERIFY(!shown);
}

void TestProjectPanel::doubleClickOpensFileNodesOnly()
{
    TFakeProjectHost host;
    TProjectForm form(host);
    form.Project.FileName = QStringLiteral("/p/site.qxproj");
    form.Project.Files = {"/p/a.html"};
    form.RebuildTree();
    QTreeWidgetItem *root = form.ProjectTree->topLevelItem(0);
    // Neither the project node nor a group has a file to open, so both double clicks must pass
    // without a call to the host.
    for (QTreeWidgetItem *item : {root, root->child(0)}) {
        form.ProjectTree->setCurrentItem(item);
        form.ProjectTreeDblClick();
    }
    QVERIFY(host.Opened.isEmpty());
    form.ProjectTree->setCurrentItem(root->child(0)->child(0));
    form.ProjectTreeDblClick();
    QCOMPARE(host.Opened, QStringList{"/p/a.html"});
}

void TestProjectPanel::buttonsHandTheProjectOver()
{
    TFakeProjectHost host;
    TProjectForm form(host);
    form.Project.FileName = QStringLiteral("/p/site.qxproj");
    // Triggering the actions tests their connections too. They are found by object name, so
    // renaming one in the panel makes findChild return null here.
    for (const char *name : {"tbProjBuild", "tbProjView", "tbProjRun"})
        form.findChild<QAction *>(QString::fromLatin1(name))->trigger();
    QCOMPARE(host.Commands, (QStringList{"build /p/site.qxproj", "view /p/site.qxproj", "run /p/site.qxproj"}));
    QCOMPARE(form.findChild<QAction *>(QStringLiteral("tbProjRun"))->toolTip(), QStringLiteral("Build and view"));
}

void TestProjectPanel::openGoesThroughTheWindow()
{
    QTemporaryDir dir;
    TFakeProjectHost host;
    TProjectForm form(host);
    host.OpenName = dir.filePath(QStringLiteral("gone.qxproj"));
    form.tbProjOpenClick();
    // The chosen file does not exist yet, so its path is not passed on.
    QVERIFY(host.Projects.isEmpty());
    // The unnamed QFile creates an empty file and closes it at the end of this statement; after
    // that the same answer is accepted.
    QFile(host.OpenName).open(QIODevice::WriteOnly);
    form.tbProjOpenClick();
    QCOMPARE(host.Projects, QStringList{host.OpenName});
    QCOMPARE(host.Filters.first(), QStringLiteral("Project file (*.qxproj)"));
}

void TestProjectPanel::settingsDialogListsAndOk()
{
    QTemporaryDir dir;
    TFakeProjectHost host;
    TProjectForm form(host);
    form.tbProjNewClick();
    form.Project.Files = {"/p/a.c", "/p/b.c"};
    form.Project.BuildFiles = {"/p/old.c"};
    form.Project.Compiler = QStringLiteral("make");
    // The script runs inside tbProjSettingsClick, before the result is returned. A failing
    // QCOMPARE leaves only the lambda, and the test goes on with the failure recorded.
    host.Script = [](TProjectSettings &dialog) {
        QCOMPARE(Rows(dialog.TntListBox2), (QStringList{"a.c", "b.c"}));
        QCOMPARE(Rows(dialog.TntListBox1), QStringList{"old.c"});
        QCOMPARE(dialog.txtCompiler->text(), QStringLiteral("make"));
        // The build list grows from old.c to old.c, b.c, b.c, and deleting row 0 leaves b.c twice.
        // The rows show bare names, but the project gets the full paths back.
        dialog.TntListBox2->setCurrentRow(1);
        dialog.btnLeft->click();
        dialog.btnLeft->click(); // the same file twice
        dialog.TntListBox1->setCurrentRow(0);
        dialog.btnDel->click();
        dialog.txtBuildArgs->setText(QStringLiteral("-j2"));
        dialog.txtViewer->setText(QStringLiteral("firefox"));
        dialog.cbViewDOS->setChecked(true);
    };
    form.tbProjSettingsClick();
    QCOMPARE(form.Project.BuildFiles, (QStringList{"/p/b.c", "/p/b.c"}));
    QCOMPARE(form.Project.CompilerArg, QStringLiteral("-j2"));
    QCOMPARE(form.Project.Viewer, QStringLiteral("firefox"));
    QVERIFY(form.Project.ViewerAsDos);

    host.Script = [](TProjectSettings &dialog) {
        // Replaces the build list instead of adding to it: the two b.c entries from the first
        // round are gone.
        dialog.btnLeftAll->click();
        QCOMPARE(Rows(dialog.TntListBox1), (QStringList{"a.c", "b.c"}));
        dialog.TntListBox2->clear();
        dialog.btnLeftAll->click(); // an empty "Available" changes nothing
        QCOMPARE(Rows(dialog.TntListBox1), (QStringList{"a.c", "b.c"}));
    };
    form.tbProjSettingsClick();
    QCOMPARE(form.Project.BuildFiles, (QStringList{"/p/a.c", "/p/b.c"}));
}

void TestProjectPanel::settingsCancelChangesNothing()
{
    TFakeProjectHost host;
    TProjectForm form(host);
    form.tbProjNewClick();
    form.Project.Files = {"/p/a.c"};
    host.Accept = false;
    host.Script = [](TProjectSettings &dialog) {
        // Both edits are really made in the dialog, so the empty fields below show that it works
        // on its own copy until OK.
        dialog.btnLeftAll->click();
        dialog.txtCompiler->setText(QStringLiteral("cc"));
    };
    form.tbProjSettingsClick();
    QVERIFY(form.Project.BuildFiles.isEmpty());
    QVERIFY(form.Project.Compiler.isEmpty());
}

void TestProjectPanel::picture()
{
    TFakeProjectHost host;
    TProjectForm form(host);
    form.Project.FileName = QStringLiteral("/srv/site/site.qxproj");
    form.Project.Files = {"/srv/site/index.html", "/srv/site/about.html", "/srv/site/style.css",
                          "/srv/site/app.js", "/srv/site/Makefile"};
    form.RebuildTree();
    form.ProjectTree->expandAll();
    form.ApplyColors(QColor(0xd4d0c8), QColor(0xb0aca4), false);
    form.resize(240, 420);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Unlike a folder setting, this variable holds the full name of the picture; without it the
    // picture goes to the temporary folder.
    QString target = QString::fromLocal8Bit(qgetenv("QX_PROJECT_PICTURE"));
    if (target.isEmpty())
        target = QDir::temp().filePath(QStringLiteral("project-panel.png"));
    QVERIFY(form.grab().save(target));

    // Built directly instead of through the host, so this dialog is truly shown.
    TProjectSettings dialog(form.Project, nullptr, &host);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(QDir::temp().filePath(QStringLiteral("project-settings.png"))));
}

QTEST_MAIN(TestProjectPanel)
#include "tst_ProjectPanel.moc"
