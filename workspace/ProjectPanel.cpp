/*
 * Shows the open project as a tree of a root, extension groups and file nodes, and edits its
 * settings in a modal dialog. The panel holds the one TQxProject, and the tree is a view of it:
 * RebuildTree sorts the file list and makes the nodes anew after new, load, add and save, while
 * removing a file deletes just its node. Dialogs, messages, texts, opening and building go through
 * the host, so the panel itself decides only when to ask. The settings dialog copies the project's
 * values into its widgets, and nothing returns to the project until the panel calls Apply after
 * OK. Changes made by adding, removing or settings are then written at once if the project already
 * has a file.
 */
#include "workspace/ProjectPanel.h"

#include "localfiles/StyleIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

// Item data role for the full path, since tree nodes and list rows display the file name alone. In
// the tree only file nodes set it, so an empty value is the test for the root or a group.
constexpr int kPathRole = Qt::UserRole + 1;

// The extension as the path routines give it: from the last "." of the
// name on, empty without one.
QString ExtensionOf(const QString &path)
{
    // The folder part goes first, so a dot in a folder name does not count: "/a.b/readme" gives an
    // empty text, while "/src/x.tar.gz" gives ".gz".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : QString();
}

// Cuts at the last "/" only: "docs/a.txt" gives "a.txt", a path without "/" comes back whole, and
// one ending in "/" gives an empty text.
QString FileNamePart(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? path.mid(slash + 1) : path;
}

// Compares the path texts as they are, so "/p/A.c" and "/p/a.c" count as one file, but two
// different spellings of the same location do not.
bool ContainsIgnoringCase(const QStringList &list, const QString &path)
{
    return list.contains(path, Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------- host defaults

QString IQxProjectHost::AskOpenFileName(QWidget *owner, const QString &filter)
{
    // Qt returns a null string on cancel, which the callers catch with isEmpty().
    return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
}

QStringList IQxProjectHost::AskOpenFileNames(QWidget *owner)
{
    return QFileDialog::getOpenFileNames(owner);
}

QString IQxProjectHost::AskSaveFileName(QWidget *owner, const QString &proposed)
{
    // The proposed name goes in as the directory argument; Qt takes a file name there and
    // preselects it.
    return QFileDialog::getSaveFileName(owner, QString(), proposed, QStringLiteral("Project file (*.qxproj)"));
}

QString IQxProjectHost::BrowseForFolder(QWidget *owner, const QString &start)
{
    return QFileDialog::getExistingDirectory(owner, QStringLiteral("Folder"), start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

int IQxProjectHost::ExecDialog(QDialog &dialog)
{
    // Blocks until the dialog closes. An override must return QDialog::Accepted for the settings
    // to be applied.
    return dialog.exec();
}

// ---------------------------------------------------------------- panel

TProjectForm::TProjectForm(IQxProjectHost &host, QWidget *parent) : QWidget(parent), FHost(host)
{
    // Each widget is a child of the panel, which deletes it; the members are plain pointers
    // without ownership.
    ProjectPanel = new QLabel(this);
    ProjectPanel->setObjectName(QStringLiteral("ProjectPanel"));
    ProjectPanel->setContentsMargins(4, 2, 4, 2);
    ElToolbar2 = new QToolBar(this);
    ElToolbar2->setObjectName(QStringLiteral("ElToolbar2"));
    ElToolbar2->setIconSize(QSize(16, 16));
    // The names passed here are the keys by which ApplyLanguage finds the actions again, so a name
    // must be changed in both places.
    AddButton(ElToolbar2, "tbProjNew", QStyle::SP_FileIcon, &TProjectForm::tbProjNewClick);
    AddButton(ElToolbar2, "tbProjOpen", QStyle::SP_DialogOpenButton, &TProjectForm::tbProjOpenClick);
    AddButton(ElToolbar2, "tbProjSave", QStyle::SP_DialogSaveButton, &TProjectForm::tbProjSaveClick);
    AddButton(ElToolbar2, "tbProjSaveAs", QStyle::SP_DriveFDIcon, &TProjectForm::tbProjSaveAsClick);
    ElToolbar2->addSeparator();
    AddButton(ElToolbar2, "tbProjAdd", QStyle::SP_FileDialogNewFolder, &TProjectForm::tbProjAddClick);
    AddButton(ElToolbar2, "tbProjDel", QStyle::SP_TrashIcon, &TProjectForm::tbProjDelClick);

    ProjectTree = new QTreeWidget(this);
    ProjectTree->setObjectName(QStringLiteral("ProjectTree"));
    ProjectTree->setHeaderHidden(true);
    ProjectTree->setIndentation(19);
    ProjectTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    ProjectTree->setExpandsOnDoubleClick(true);
    ProjectTree->setIconSize(QSize(16, 16));

    ElToolbar6 = new QToolBar(this);
    ElToolbar6->setObjectName(QStringLiteral("ElToolbar6"));
    ElToolbar6->setIconSize(QSize(16, 16));
    AddButton(ElToolbar6, "tbProjBuild", QStyle::SP_MediaPlay, &TProjectForm::tbProjBuildClick);
    AddButton(ElToolbar6, "tbProjView", QStyle::SP_DesktopIcon, &TProjectForm::tbProjViewClick);
    AddButton(ElToolbar6, "tbProjRun", QStyle::SP_MediaSeekForward, &TProjectForm::tbProjRunClick);
    ElToolbar6->addSeparator();
    AddButton(ElToolbar6, "tbProjSettings", QStyle::SP_FileDialogDetailedView, &TProjectForm::tbProjSettingsClick);

    Panel16 = new QWidget(this);
    Panel16->setObjectName(QStringLiteral("Panel16"));
    Panel16->setAutoFillBackground(true);
    Panel16->setFixedHeight(4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ProjectPanel);
    layout->addWidget(ElToolbar2);
    layout->addWidget(ProjectTree, 1);
    layout->addWidget(ElToolbar6);
    layout->addWidget(Panel16);

    // The handlers below capture these icons by value because the locals are gone once the
    // constructor returns.
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // Only the root and the extension nodes open and close; file nodes keep their icon.
    connect(ProjectTree, &QTreeWidget::itemExpanded, this, [open](QTreeWidgetItem *item) {
        if (item->data(0, kPathRole).toString().isEmpty())
            item->setIcon(0, open);
    });
    connect(ProjectTree, &QTreeWidget::itemCollapsed, this, [closed](QTreeWidgetItem *item) {
        if (item->data(0, kPathRole).toString().isEmpty())
            item->setIcon(0, closed);
    });
    // The clicked item is not passed on: the mouse press has already made it the current item,
    // which ProjectTreeDblClick reads through SelectedFile.
    connect(ProjectTree, &QTreeWidget::itemDoubleClicked, this, [this] { ProjectTreeDblClick(); });
    // Comes last because it looks up the actions and sets the caption label, which must exist by
    // then.
    ApplyLanguage();
}

// Child widgets are deleted by the QWidget destructor, after the TProjectForm part is already
// gone. A signal sent by the tree at that point would run a handler on a half-destroyed panel, so
// its connections are cut here first.
TProjectForm::~TProjectForm()
{
    // The tree goes with the panel: its last selection changes reach no one.
    ProjectTree->disconnect();
}

// Makes an icon-only action whose text stays empty until ApplyLanguage fills it in. The icon
// travels as an int and must be a QStyle::StandardPixmap value, as it is cast back here.
QAction *TProjectForm::AddButton(QToolBar *bar, const char *name, int icon, void (TProjectForm::*handler)())
{
    QAction *action = bar->addAction(StyleIcon(QStyle::StandardPixmap(icon)), QString());
    action->setObjectName(QString::fromLatin1(name));
    // The lambda drops the checked flag that triggered() sends, since the handlers take no
    // argument, and calls the member pointer on this panel.
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
}

// Can run again at any time to switch the language, as it only replaces texts. Each table entry is
// an action name, then the key in the "Hints" section and the English text used as default.
void TProjectForm::ApplyLanguage()
{
    const std::pair<const char *, std::pair<const char *, const char *>> hints[] = {
        {"tbProjNew", {"036", "New Project"}},         {"tbProjOpen", {"037", "Open Project"}},
        {"tbProjSave", {"038", "Save Project"}},       {"tbProjSaveAs", {"039", "Save Project As..."}},
        {"tbProjAdd", {"040", "Add file to project"}}, {"tbProjDel", {"041", "Delete file from project"}},
        {"tbProjBuild", {"042", "Build Project"}},     {"tbProjView", {"043", "View Project"}},
        {"tbProjRun", {"044", "Build and view"}}};
    // The actions are children of the toolbars, not of the panel; findChild reaches them because
    // it searches recursively. A name that is not found is skipped.
    for (const auto &[name, text] : hints)
        if (auto *action = findChild<QAction *>(QString::fromLatin1(name))) {
            const QString hint = FHost.Text(QStringLiteral("Hints"), QString::fromLatin1(text.first),
                                            QString::fromLatin1(text.second));
            action->setText(hint);
            action->setToolTip(hint);
        }
    // Handled apart from the table because its text is in the "Project" section, under the same
    // key as the title of the settings dialog.
    if (auto *settings = findChild<QAction *>(QStringLiteral("tbProjSettings"))) {
        const QString hint = FHost.Text(QStringLiteral("Project"), QStringLiteral("010"), QStringLiteral("Project Settings"));
        settings->setText(hint);
        settings->setToolTip(hint);
    }
    ProjectPanel->setText(FHost.Text(QStringLiteral("Project"), QStringLiteral("001"), QStringLiteral("Project Manager")));
}

// Panel16 takes the start colour through its palette, which shows because the constructor turned
// on autoFillBackground; the caption and the toolbars use style sheets instead.
void TProjectForm::ApplyColors(const QColor &startColor, const QColor &endColor, bool raised)
{
    QPalette palette = Panel16->palette();
    palette.setColor(QPalette::Window, startColor);
    Panel16->setPalette(palette);
    // Equal x values and y from 0 to 1 make the gradient run straight down, with the start colour
    // at the top. name() gives "#rrggbb", so an alpha value is dropped.
    const QString gradient = QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);")
                                 .arg(startColor.name(), endColor.name());
    // darker(120) divides the brightness by 1.2, so a value of 240 becomes 200 for the border.
    const QString border = raised ? QStringLiteral("border: 1px outset %1;").arg(startColor.darker(120).name())
                                  : QStringLiteral("border: none;");
    ProjectPanel->setStyleSheet(QStringLiteral("QLabel {") + gradient + border + QStringLiteral("}"));
    for (QToolBar *bar : {ElToolbar2, ElToolbar6})
        bar->setStyleSheet(QStringLiteral("QToolBar {") + gradient + border + QStringLiteral("}"));
}

// Deletes every node, so item pointers, the current item and the open state of the groups do not
// survive a call. Callers must fetch what they need from the tree beforehand.
void TProjectForm::RebuildTree()
{
    // Sorts the project's own list, not a copy, so a later save sees this order too.
    SortProjectFiles(Project.Files);
    ProjectTree->clear();
    // An empty file name means that no project is open, and the tree then stays empty.
    if (Project.FileName.isEmpty())
        return;
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon file = style()->standardIcon(QStyle::SP_FileIcon);
    auto *root = new QTreeWidgetItem(ProjectTree, {FileNamePart(Project.FileName)});
    root->setIcon(0, closed);
    for (const QString &path : Project.Files) {
        // Groups are told apart with case: ".C" and ".c" are two groups.
        const QString extension = ExtensionOf(path);
        // Looks through the groups made so far and makes one only when none matches, so groups
        // stand in the order of their first file. With a.c, b.h and c.c the root gets ".c" holding
        // a.c and c.c, then ".h" holding b.h. Files without an extension share a group with an
        // empty label.
        QTreeWidgetItem *group = nullptr;
        for (int i = 0; i < root->childCount() && !group; ++i)
            if (root->child(i)->text(0) == extension)
                group = root->child(i);
        if (!group) {
            group = new QTreeWidgetItem(root, {extension});
            group->setIcon(0, closed);
        }
        auto *node = new QTreeWidgetItem(group, {FileNamePart(path)});
        node->setIcon(0, file);
        // Setting the path is what makes this a file node for SelectedFile and the icon handlers.
        node->setData(0, kPathRole, path);
        node->setToolTip(0, path);
    }
    // Expanding the root emits itemExpanded, so the handler from the constructor swaps its closed
    // folder icon for the open one. The groups start collapsed.
    root->setExpanded(true);
}

// Goes by the current item, which is null in an empty tree. No item and an item without a path
// give the same empty result, so a caller that needs the item must check it separately.
QString TProjectForm::SelectedFile() const
{
    const QTreeWidgetItem *item = ProjectTree->currentItem();
    return item ? item->data(0, kPathRole).toString() : QString();
}

void TProjectForm::LoadProject(const QString &fileName)
{
    try {
        // The qx:: prefix is needed: the member function of the same name hides the free one.
        qx::LoadProject(Project, fileName);
    } catch (const EQxProjectError &error) {
        FHost.ShowError(error.Message());
    }
    // Runs after a failure as well, so the tree shows whatever Project now holds.
    RebuildTree();
}

// Returns false both when the free function reports that nothing was saved and when it throws;
// only the second case shows a message.
bool TProjectForm::SaveProject()
{
    bool saved = false;
    try {
        // The callback lets the saving code ask for a file name without knowing the host; the
        // panel becomes the owner of that dialog.
        saved = qx::SaveProject(Project, [this](const QString &proposed) { return FHost.AskSaveFileName(this, proposed); });
    } catch (const EQxProjectError &error) {
        FHost.ShowError(error.Message());
    }
    // The label of the root comes from Project.FileName, so it has to be refreshed after a save.
    RebuildTree();
    return saved;
}

// Follows the same course as SaveProject, including the false result on an error, but calls the
// free function that saves under a chosen name.
bool TProjectForm::SaveProjectAs()
{
    bool saved = false;
    try {
        saved = qx::SaveProjectAs(Project, [this](const QString &proposed) { return FHost.AskSaveFileName(this, proposed); });
    } catch (const EQxProjectError &error) {
        FHost.ShowError(error.Message());
    }
    RebuildTree();
    return saved;
}

// Does nothing without a project or while Unsaved() holds, so an automatic save never opens a file
// name dialog; such changes stay in memory until the user saves. After a failed write the change
// in memory is kept as well.
void TProjectForm::SaveIfSaved()
{
    if (Project.FileName.isEmpty() || Project.Unsaved())
        return;
    try {
        WriteProjectFiles(Project);
    } catch (const EQxProjectError &error) {
        FHost.ShowError(error.Message());
    }
}

void TProjectForm::tbProjNewClick()
{
    NewProject(Project);
    RebuildTree();
}

// Leaves Project untouched: loading is left to the host's own open routine. The isFile() check
// turns away a folder or a path that does not exist, without a message.
void TProjectForm::tbProjOpenClick()
{
    const QString path = FHost.AskOpenFileName(this, QStringLiteral("Project file (*.qxproj)"));
    if (!path.isEmpty() && QFileInfo(path).isFile())
        FHost.OpenProject(path);
}

void TProjectForm::tbProjAddClick()
{
    if (Project.FileName.isEmpty())
        return;
    const QStringList chosen = FHost.AskOpenFileNames(this);
    if (chosen.isEmpty())
        return;
    // The check runs against the growing list, so a path chosen twice in one go, even in different
    // case, is added once.
    for (const QString &path : chosen)
        if (!ContainsIgnoringCase(Project.Files, path))
            Project.Files.append(path);
    // Comes before the save because it sorts Project.Files, and the file should get the sorted
    // list.
    RebuildTree();
    SaveIfSaved();
}

// Takes the file out of the project only; nothing here touches the file on disk. The root and the
// groups have no path, so they cannot be removed this way.
void TProjectForm::tbProjDelClick()
{
    if (Project.FileName.isEmpty())
        return;
    QTreeWidgetItem *item = ProjectTree->currentItem();
    const QString path = SelectedFile();
    if (!item || path.isEmpty())
        return;
    // Nodes are grouped by extension, so a node's place in the tree says nothing about its place
    // in Files. The list is searched by path, and the first match ends the loop.
    qsizetype index = -1;
    for (qsizetype i = 0; i < Project.Files.size() && index < 0; ++i)
        if (Project.Files[i].compare(path, Qt::CaseInsensitive) == 0)
            index = i;
    if (index >= 0) {
        Project.Files.removeAt(index);
        // Deleting the item also takes it out of the tree, and the open groups stay open, which a
        // rebuild would not allow. The item must not be used after this.
        delete item;
    }
    // The build list keeps the file; an emptied group stays until the next rebuild.
    SaveIfSaved();
}

// For the root and the groups the path is empty, and the double click just opens or closes them,
// which the tree does itself.
void TProjectForm::ProjectTreeDblClick()
{
    const QString path = SelectedFile();
    if (!path.isEmpty())
        FHost.OpenFile(path);
}

// Passes the project on without checking that one is open, as do the view and run handlers, so a
// host must expect an empty FileName.
void TProjectForm::tbProjBuildClick()
{
    FHost.Build(Project);
}

void TProjectForm::tbProjViewClick()
{
    FHost.View(Project);
}

void TProjectForm::tbProjRunClick()
{
    FHost.Run(Project);
}

void TProjectForm::tbProjSettingsClick()
{
    if (Project.FileName.isEmpty())
        return;
    // The constructor copies the values and keeps no reference to Project, so cancelling needs no
    // undo.
    TProjectSettings dialog(Project, this, &FHost);
    if (FHost.ExecDialog(dialog) != QDialog::Accepted)
        return;
    // No rebuild is needed afterwards, because Apply changes neither Files nor FileName, the two
    // values the tree is made from.
    dialog.Apply(Project);
    SaveIfSaved();
}

// ---------------------------------------------------------------- settings dialog

TProjectSettings::TProjectSettings(const TQxProject &project, QWidget *owner, IQxProjectHost *host)
    : QDialog(owner), FHost(host)
{
    setObjectName(QStringLiteral("ProjectSettings"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Made without a parent; addTab hands the page over to the tab widget. The tab captions stay
    // empty until ApplyLanguage.
    TabBuild = new QWidget;
    TabBuild->setObjectName(QStringLiteral("TabBuild"));
    TabView = new QWidget;
    TabView->setObjectName(QStringLiteral("TabView"));
    PageControl->addTab(TabBuild, QString());
    PageControl->addTab(TabView, QString());

    auto edit = [](const char *name, QWidget *page) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [](const char *name, const QString &text, QWidget *page) {
        auto *b = new QPushButton(text, page);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press
        // whichever has the focus. Turned off here, Enter is left to btnOk, the default button.
        b->setAutoDefault(false);
        return b;
    };
    // Labels are not kept in members. ApplyLanguage finds them by these names, so the names must
    // match there.
    auto label = [](const char *name, QWidget *page) {
        auto *l = new QLabel(page);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    txtCompiler = edit("txtCompiler", TabBuild);
    btnCompilerCmd = button("btnCompilerCmd", QStringLiteral("..."), TabBuild);
    txtBuildArgs = edit("txtBuildArgs", TabBuild);
    txtBuildInitDir = edit("txtBuildInitDir", TabBuild);
    btnCompilerInitDir = button("btnCompilerInitDir", QStringLiteral("..."), TabBuild);
    TntListBox1 = new QListWidget(TabBuild);
    TntListBox1->setObjectName(QStringLiteral("TntListBox1"));
    TntListBox2 = new QListWidget(TabBuild);
    TntListBox2->setObjectName(QStringLiteral("TntListBox2"));
    btnLeftAll = button("btnLeftAll", QStringLiteral("<<"), TabBuild);
    btnLeft = button("btnLeft", QStringLiteral("<"), TabBuild);
    btnDel = button("btnDel", QStringLiteral("X"), TabBuild);
    // Four columns: a field with a browse button spans columns 1 and 2 and leaves 3 for the
    // button, while the arguments field has none and spans 1 to 3.
    auto *buildGrid = new QGridLayout(TabBuild);
    buildGrid->addWidget(label("lblCompiler", TabBuild), 0, 0);
    buildGrid->addWidget(txtCompiler, 0, 1, 1, 2);
    buildGrid->addWidget(btnCompilerCmd, 0, 3);
    buildGrid->addWidget(label("lblBuildArgs", TabBuild), 1, 0);
    buildGrid->addWidget(txtBuildArgs, 1, 1, 1, 3);
    buildGrid->addWidget(label("lblBuildInitDir", TabBuild), 2, 0);
    buildGrid->addWidget(txtBuildInitDir, 2, 1, 1, 2);
    buildGrid->addWidget(btnCompilerInitDir, 2, 3);
    buildGrid->addWidget(label("lblInclude", TabBuild), 3, 0, 1, 2);
    buildGrid->addWidget(label("lblAvailable", TabBuild), 3, 2, 1, 2);
    // The stretches at both ends keep the three buttons centred beside the lists.
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(btnLeftAll);
    middle->addWidget(btnLeft);
    middle->addWidget(btnDel);
    middle->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(TntListBox1, 1);
    lists->addLayout(middle);
    lists->addWidget(TntListBox2, 1);
    buildGrid->addLayout(lists, 4, 0, 1, 4);

    txtViewer = edit("txtViewer", TabView);
    btnViewerCmd = button("btnViewerCmd", QStringLiteral("..."), TabView);
    txtViewArgs = edit("txtViewArgs", TabView);
    txtViewInitDir = edit("txtViewInitDir", TabView);
    btnViewerInitDir = button("btnViewerInitDir", QStringLiteral("..."), TabView);
    cbViewDOS = new QCheckBox(TabView);
    cbViewDOS->setObjectName(QStringLiteral("cbViewDOS"));
    auto *viewGrid = new QGridLayout(TabView);
    viewGrid->addWidget(label("lblViewer", TabView), 0, 0);
    viewGrid->addWidget(txtViewer, 0, 1);
    viewGrid->addWidget(btnViewerCmd, 0, 2);
    viewGrid->addWidget(label("lblViewArgs", TabView), 1, 0);
    viewGrid->addWidget(txtViewArgs, 1, 1, 1, 2);
    viewGrid->addWidget(label("lblViewInitDir", TabView), 2, 0);
    viewGrid->addWidget(txtViewInitDir, 2, 1);
    viewGrid->addWidget(btnViewerInitDir, 2, 2);
    viewGrid->addWidget(cbViewDOS, 3, 1, 1, 2);
    // Row 4 is empty and takes the spare height, which keeps the fields together at the top.
    viewGrid->setRowStretch(4, 1);

    for (QPushButton *browse : {btnCompilerCmd, btnCompilerInitDir, btnViewerCmd, btnViewerInitDir})
        browse->setFixedWidth(32);
    btnOk = button("btnOk", QString(), this);
    btnOk->setDefault(true);
    btnCancel = button("btnCancel", QString(), this);
    btnHelp = button("btnHelp", QString(), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    setFixedSize(460, 380);

    // The project's values.
    txtCompiler->setText(project.Compiler);
    txtBuildArgs->setText(project.CompilerArg);
    txtBuildInitDir->setText(project.CompilerInitDir);
    txtViewer->setText(project.Viewer);
    txtViewArgs->setText(project.ViewerArgs);
    txtViewInitDir->setText(project.ViewerInitDir);
    cbViewDOS->setChecked(project.ViewerAsDos);
    // An item constructed with the list as its parent appends itself and belongs to that list. The
    // row shows the name alone, so the tooltip tells apart files of the same name from different
    // folders.
    auto fill = [](QListWidget *list, const QStringList &paths) {
        for (const QString &path : paths) {
            auto *row = new QListWidgetItem(FileNamePart(path), list);
            row->setData(kPathRole, path);
            row->setToolTip(path);
        }
    };
    fill(TntListBox2, project.Files);
    fill(TntListBox1, project.BuildFiles);
    PageControl->setCurrentIndex(0);

    connect(btnLeft, &QPushButton::clicked, this, &TProjectSettings::btnLeftClick);
    connect(btnLeftAll, &QPushButton::clicked, this, &TProjectSettings::btnLeftAllClick);
    connect(btnDel, &QPushButton::clicked, this, &TProjectSettings::btnDelClick);
    connect(btnCompilerCmd, &QPushButton::clicked, this, &TProjectSettings::btnCompilerCmdClick);
    connect(btnCompilerInitDir, &QPushButton::clicked, this, &TProjectSettings::btnCompilerInitDirClick);
    connect(btnViewerInitDir, &QPushButton::clicked, this, &TProjectSettings::btnViewerInitDirClick);
    // Only closes the dialog with the Accepted result; copying the values is up to the caller
    // through Apply.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must follow the creation of all widgets, since it uses the labels and buttons directly.
    ApplyLanguage();
}

// The host may be null; the dialog then shows its built-in English texts.
QString TProjectSettings::Text(const char *section, const char *key, const char *def) const
{
    const QString fallback = QString::fromLatin1(def);
    return FHost ? FHost->Text(QString::fromLatin1(section), QString::fromLatin1(key), fallback) : fallback;
}

void TProjectSettings::ApplyLanguage()
{
    setWindowTitle(Text("Project", "010", "Project Settings"));
    PageControl->setTabText(0, Text("Project", "020", "Build settings"));
    PageControl->setTabText(1, Text("Project", "021", "View settings"));
    // The lookup result is used without a test, so every name listed in this method needs a label
    // made in the constructor.
    for (const char *name : {"lblCompiler", "lblViewer"})
        findChild<QLabel *>(QString::fromLatin1(name))->setText(Text("Project", "025", "Command"));
    for (const char *name : {"lblBuildArgs", "lblViewArgs"})
        findChild<QLabel *>(QString::fromLatin1(name))->setText(Text("Project", "026", "Arguments"));
    for (const char *name : {"lblBuildInitDir", "lblViewInitDir"})
        findChild<QLabel *>(QString::fromLatin1(name))->setText(Text("Project", "027", "Initial"));
    findChild<QLabel *>(QStringLiteral("lblInclude"))->setText(Text("Project", "028", "Include file(s)"));
    findChild<QLabel *>(QStringLiteral("lblAvailable"))->setText(Text("Project", "029", "Available"));
    cbViewDOS->setText(Text("Project", "030", "Do not close the command prompt"));
    btnOk->setText(Text("Buttons", "100", "OK"));
    btnCancel->setText(Text("Buttons", "101", "Cancel"));
    btnHelp->setText(Text("Buttons", "102", "Help"));
}

void TProjectSettings::Apply(TQxProject &project) const
{
    project.Compiler = txtCompiler->text();
    project.CompilerArg = txtBuildArgs->text();
    project.CompilerInitDir = txtBuildInitDir->text();
    project.Viewer = txtViewer->text();
    project.ViewerArgs = txtViewArgs->text();
    project.ViewerInitDir = txtViewInitDir->text();
    project.ViewerAsDos = cbViewDOS->isChecked();
    // Rebuilt from the rows from top to bottom, so the order in the list box becomes the build
    // order in the project. The full path comes from the data role, as the row text is just the
    // name.
    project.BuildFiles.clear();
    for (int i = 0; i < TntListBox1->count(); ++i)
        project.BuildFiles << TntListBox1->item(i)->data(kPathRole).toString();
}

void TProjectSettings::btnLeftClick()
{
    const QListWidgetItem *row = TntListBox2->currentItem();
    // An item can be current without being selected, for instance when the user has deselected it,
    // so both are checked.
    if (!row || !row->isSelected())
        return;
    // An item belongs to one list only, so a clone is added. It carries the text, the tooltip and
    // the path that Apply reads.
    TntListBox1->addItem(row->clone());
}

void TProjectSettings::btnLeftAllClick()
{
    // Returns before the clear below, so with nothing available the present include list is kept.
    if (TntListBox2->count() == 0)
        return;
    // The list is replaced, not extended: with a.c included and b.c and c.c available, the result
    // is b.c and c.c.
    TntListBox1->clear();
    for (int i = 0; i < TntListBox2->count(); ++i)
        TntListBox1->addItem(TntListBox2->item(i)->clone());
}

// Deleting the item removes its row. The file stays in the available list and can be included
// again.
void TProjectSettings::btnDelClick()
{
    if (QListWidgetItem *row = TntListBox1->currentItem(); row && row->isSelected())
        delete row;
}

void TProjectSettings::btnCompilerCmdClick()
{
    // The empty filter leaves all files selectable. Without a host the Qt dialog is called
    // directly.
    const QString file = FHost ? FHost->AskOpenFileName(this, QString())
                               : QFileDialog::getOpenFileName(this);
    if (!file.isEmpty())
        txtCompiler->setText(file);
}

// Browsing starts at the folder now in the field. On cancel, or without a host, the result is
// empty and the field keeps its text.
void TProjectSettings::btnCompilerInitDirClick()
{
    const QString folder = FHost ? FHost->BrowseForFolder(this, txtBuildInitDir->text()) : QString();
    if (!folder.isEmpty())
        txtBuildInitDir->setText(folder);
}

// Works as the compiler folder button does, on the field of the view page.
void TProjectSettings::btnViewerInitDirClick()
{
    const QString folder = FHost ? FHost->BrowseForFolder(this, txtViewInitDir->text()) : QString();
    if (!folder.isEmpty())
        txtViewInitDir->setText(folder);
}

} // namespace qx
