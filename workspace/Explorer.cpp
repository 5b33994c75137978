/*
 * Builds the panel of volume box, folder list and file list, and carries out its folder, file and
 * favourites commands. The folder list holds the one current folder: SetDirectory changes it, the
 * file list is attached to it, and the volume box is brought into line afterwards. A command reads
 * that folder or the file selection, asks the host for a name or target, passes the paths to
 * RunOperation and then refreshes a list, because the result is read from disk and not worked out
 * here. Favourites are not kept in memory either; each command that needs them loads the file
 * again. Menu actions are found by their object names, so those strings tie the constructor,
 * ApplyLanguage and UpdateFileMenu together.
 */
#include "workspace/Explorer.h"

#include "localfiles/Favorites.h"
#include "localfiles/FileOperations.h"
#include "localfiles/ShellControls.h"
#include "localfiles/StyleIcon.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx {

namespace {

// Section in which the host looks up the menu captions and the prompts for renaming and for new
// folders.
const QString sFTP = QStringLiteral("FTP");

// The parent folder of `folder`; "/" stays "/".
QString ParentOf(const QString &folder)
{
    // Works on the path text, so it still answers after the folder has been moved or deleted:
    // "/home/ann/docs" gives "/home/ann". A trailing slash would count as an empty last part, and
    // "/home/ann/docs/" would give "/home/ann/docs".
    return QFileInfo(folder).absolutePath();
}

} // namespace

QString IQxExplorerHost::BrowseForFolder(QWidget *owner, const QString &start)
{
    // Cancelling returns a null string, which callers recognise with isEmpty().
    return QFileDialog::getExistingDirectory(owner, QStringLiteral("Folder"), start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

// The host is called from in here (texts, data folder), so it must be ready for use before the
// panel is created, and it must outlive the panel, which keeps only a reference.
TQxExplorerForm::TQxExplorerForm(IQxExplorerHost &host, QWidget *parent) : QWidget(parent), FHost(host)
{
    // Without this a plain child widget does not paint its own background, and the Window colour
    // set by ApplyColors would not show; the same goes for ElPanel2 and Panel3.
    setAutoFillBackground(true);
    ElPanel2 = new QWidget(this);
    ElPanel2->setObjectName(QStringLiteral("ElPanel2"));
    ElPanel2->setAutoFillBackground(true);
    ShellComboBox1 = new TDriveComboBoxEx(ElPanel2);
    ShellComboBox1->setObjectName(QStringLiteral("ShellComboBox1"));
    // The side bar decides the width; long volume names do not widen it.
    ShellComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ShellComboBox1->setMinimumContentsLength(4);
    // Ignored drops the width hint altogether, so the box takes whatever the button beside it
    // leaves over.
    ShellComboBox1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ElPopupButton1 = new QToolButton(ElPanel2);
    ElPopupButton1->setObjectName(QStringLiteral("ElPopupButton1"));
    ElPopupButton1->setAutoRaise(true);
    ElPopupButton1->setIcon(StyleIcon(QStyle::SP_DirLinkIcon));
    ElPopupButton1->setPopupMode(QToolButton::InstantPopup);
    auto *top = new QHBoxLayout(ElPanel2);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(2);
    top->addWidget(ShellComboBox1, 1);
    top->addWidget(ElPopupButton1);

    ElSplitter1 = new QSplitter(Qt::Vertical, this);
    ElSplitter1->setObjectName(QStringLiteral("ElSplitter1"));
    DirectoryListBoxEx1 = new TDirectoryListBoxEx(ElSplitter1);
    DirectoryListBoxEx1->setObjectName(QStringLiteral("DirectoryListBoxEx1"));
    DirectoryListBoxEx1->DirectOpen = true;
    ShellListView1 = new TFileListBoxEx(ElSplitter1);
    ShellListView1->setObjectName(QStringLiteral("ShellListView1"));
    // Both lists are already children of the splitter; adding them again fixes their order,
    // folders above files, which the indexes 0 and 1 of the stretch factors rely on.
    ElSplitter1->addWidget(DirectoryListBoxEx1);
    ElSplitter1->addWidget(ShellListView1);
    ElSplitter1->setStretchFactor(0, 1);
    ElSplitter1->setStretchFactor(1, 1);
    // From here on the file list follows the folder list, so the other methods only ever set the
    // folder there.
    DirectoryListBoxEx1->SetFileList(ShellListView1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAutoFillBackground(true);
    Panel3->setFixedHeight(4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ElPanel2);
    layout->addWidget(ElSplitter1, 1);
    layout->addWidget(Panel3);

    // Menus.
    ElPopupMenuExplorer = new QMenu(this);
    ElPopupMenuExplorer->setObjectName(QStringLiteral("ElPopupMenuExplorer"));
    // The actions start without text; ApplyLanguage finds them by the names given here and fills
    // it in.
    AddItem(ElPopupMenuExplorer, "ExplorerMenuNew", QStyle::SP_FileDialogNewFolder, &TQxExplorerForm::ExplorerMenuNewClick);
    ElPopupMenuExplorer->addSeparator();
    AddItem(ElPopupMenuExplorer, "ExplorerMenuCopy", QStyle::SP_DialogSaveButton, &TQxExplorerForm::ExplorerMenuCopyClick);
    AddItem(ElPopupMenuExplorer, "ExplorerMenuMove", QStyle::SP_ArrowForward, &TQxExplorerForm::ExplorerMenuMoveClick);
    AddItem(ElPopupMenuExplorer, "ExplorerMenuRename", QStyle::SP_FileDialogDetailedView, &TQxExplorerForm::ExplorerMenuRenameClick);
    AddItem(ElPopupMenuExplorer, "ExplorerMenuDelete", QStyle::SP_TrashIcon, &TQxExplorerForm::ExplorerMenuDeleteClick);
    ElPopupMenuExplorer->addSeparator();
    AddItem(ElPopupMenuExplorer, "ExplorerMenuRefresh", QStyle::SP_BrowserReload, &TQxExplorerForm::ExplorerMenuRefreshClick);

    ElPopupMenu1 = new QMenu(this);
    ElPopupMenu1->setObjectName(QStringLiteral("ElPopupMenu1"));
    AddItem(ElPopupMenu1, "ElFolderNew", QStyle::SP_FileDialogNewFolder, &TQxExplorerForm::ElFolderNewClick);
    ElPopupMenu1->addSeparator();
    AddItem(ElPopupMenu1, "ElFolderCopy", QStyle::SP_DialogSaveButton, &TQxExplorerForm::ElFolderCopyClick);
    AddItem(ElPopupMenu1, "ElFolderMove", QStyle::SP_ArrowForward, &TQxExplorerForm::ElFolderMoveClick);
    AddItem(ElPopupMenu1, "ElFolderRename", QStyle::SP_FileDialogDetailedView, &TQxExplorerForm::ElFolderRenameClick);
    ElPopupMenu1->addSeparator();
    AddItem(ElPopupMenu1, "ElFolderDelete", QStyle::SP_TrashIcon, &TQxExplorerForm::ElFolderDeleteClick);

    ElFavoritesMenu = new QMenu(this);
    ElFavoritesMenu->setObjectName(QStringLiteral("ElFavoritesMenu"));
    ElFavoritesMenu->setToolTipsVisible(true);
    // LoadFavorites counts on the menu ending in exactly three actions: this separator and the two
    // commands below. Another fixed entry means changing the count there too.
    ElFavoritesMenu->addSeparator();
    AddItem(ElFavoritesMenu, "mFavAdd", QStyle::SP_FileDialogNewFolder, &TQxExplorerForm::AddFavorite);
    AddItem(ElFavoritesMenu, "mFavConfigure", QStyle::SP_FileDialogContentsView, &TQxExplorerForm::ConfigureFavorites);
    ElPopupButton1->setMenu(ElFavoritesMenu);

    ShellListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ShellListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Has to come before the menu opens, so that the enabled commands match the selection at
        // this moment.
        UpdateFileMenu();
        ElPopupMenuExplorer->popup(ShellListView1->viewport()->mapToGlobal(at));
    });
    DirectoryListBoxEx1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DirectoryListBoxEx1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ElPopupMenu1->popup(DirectoryListBoxEx1->viewport()->mapToGlobal(at)); });
    connect(ShellListView1, &QAbstractItemView::clicked, this, [this] { ShellListView1Click(); });
    connect(ShellListView1, &QAbstractItemView::doubleClicked, this, [this] { ShellListView1DblClick(); });
    // This connection and the next run in opposite directions: a chosen volume moves the folder
    // list, and a move within the folder list is passed back to the box.
    connect(ShellComboBox1, &TDriveComboBoxEx::DriveChanged, this, &TQxExplorerForm::ShellComboBox1Change);
    connect(DirectoryListBoxEx1, &TDirectoryListBoxEx::DirectoryChanged, this,
            [this](const QString &folder) { ShellComboBox1->SetDriveOf(folder); });

    // Both calls need the finished menus: the first looks actions up by name, the second inserts
    // in front of the separator.
    ApplyLanguage();
    LoadFavorites();
}

TQxExplorerForm::~TQxExplorerForm() = default;

void TQxExplorerForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Picks up changes saved elsewhere in the meantime, for example by a second panel using the
    // same data folder.
    LoadFavorites();
}

// Creates an action owned by the menu. The name is its lookup key, not its caption, and has to
// match the strings in ApplyLanguage and UpdateFileMenu.
QAction *TQxExplorerForm::AddItem(QMenu *menu, const char *name, QStyle::StandardPixmap icon,
                                  void (TQxExplorerForm::*handler)())
{
    auto *item = menu->addAction(StyleIcon(icon), QString());
    item->setObjectName(QString::fromLatin1(name));
    // The lambda drops the checked flag that triggered carries, so handlers can be plain methods
    // without arguments.
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return item;
}

QString TQxExplorerForm::Directory() const
{
    return DirectoryListBoxEx1->Directory();
}

bool TQxExplorerForm::SetDirectory(const QString &folder)
{
    // A refused folder returns before the volume box is touched, so box and list still agree.
    if (!DirectoryListBoxEx1->SetDirectory(folder))
        return false;
    // Reads the folder back from the list instead of using the argument, so the box follows what
    // is really shown.
    ShellComboBox1->SetDriveOf(Directory());
    return true;
}

void TQxExplorerForm::RestoreFolder(const QString &stored)
{
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The standard location is only a path and may name a folder that does not exist, hence the
    // check.
    if (!QFileInfo(desktop).isDir())
        desktop = QDir::homePath();
    // Cleaning both paths makes "/home/ann/Desktop/" equal to "/home/ann/Desktop". SetDirectory is
    // test and action in one: if the stored folder cannot be entered, control falls through to the
    // desktop.
    if (!stored.isEmpty() && QDir::cleanPath(stored) != QDir::cleanPath(desktop) && SetDirectory(stored))
        return;
    SetDirectory(desktop);
}

// ---------------------------------------------------------------- favourites

void TQxExplorerForm::LoadFavorites()
{
    const QStringList lines = LoadFavoriteLines(FavoritesFile(FHost.DataFolder()));
    // Everything but the separator and the two commands at the end goes.
    const QList<QAction *> items = ElFavoritesMenu->actions();
    // With five favourites the menu has eight actions, so 0 to 4 are removed; with none it has
    // three and the loop does not run.
    for (int i = 0; i < items.size() - 3; ++i) {
        ElFavoritesMenu->removeAction(items[i]);
        // removeAction only detaches the action; without the delete, old items would pile up as
        // children of the menu at each reload.
        delete items[i];
    }
    // The separator is now the first action. Inserting each item in front of it keeps the
    // favourites in the order of the file.
    QAction *separator = ElFavoritesMenu->actions().value(0);
    const QIcon icon = StyleIcon(QStyle::SP_DirIcon);
    for (const TFavorite &favorite : FavoritesOf(lines)) {
        auto *item = new QAction(icon, favorite.Name, ElFavoritesMenu);
        item->setToolTip(favorite.Folder);
        // The folder is captured by value because `favorite` is gone by the time the item is
        // clicked.
        connect(item, &QAction::triggered, this, [this, folder = favorite.Folder] { OpenFavorite(folder); });
        ElFavoritesMenu->insertAction(separator, item);
    }
}

void TQxExplorerForm::OpenFavorite(const QString &folder)
{
    // A favourite whose folder cannot be entered stays in the menu; the message adds the path so
    // that the user can tell which one failed.
    if (!SetDirectory(folder))
        FHost.ShowMessage(FHost.Text(QStringLiteral("Messages"), QStringLiteral("021"), QStringLiteral("Message")),
                          FHost.Text(QStringLiteral("Messages"), QStringLiteral("064"), QString()) + QStringLiteral("\n\n") + folder,
                          false);
}

void TQxExplorerForm::AddFavorite()
{
    const QString file = FavoritesFile(FHost.DataFolder());
    QStringList lines = LoadFavoriteLines(file);
    // Proposes the last part of the current path: "docs" for "/home/ann/docs", and nothing for
    // "/", which has no last part.
    QString name = QFileInfo(Directory()).fileName();
    if (FHost.InputQuery(FHost.Text(QStringLiteral("Misc"), QStringLiteral("001"), QStringLiteral("Add Item")),
                         FHost.Text(QStringLiteral("Misc"), QStringLiteral("002"), QStringLiteral("Enter a name")), name)) {
        lines.append(FavoriteLine(name, Directory()));
        // The returned text is the error; empty means the file was saved.
        const QString error = SaveFavoriteLines(file, lines);
        if (!error.isEmpty())
            FHost.ShowMessage(QString(), file + QStringLiteral("\n") + error, true);
    }
    // Runs after a cancel or a failed save as well, so the menu shows what the file holds and not
    // what was meant to be added.
    LoadFavorites();
}

void TQxExplorerForm::ConfigureFavorites()
{
    const QString file = FavoritesFile(FHost.DataFolder());
    QStringList lines = LoadFavoriteLines(file);
    // The dialog gets the host's text lookup as a function and needs no access to the host itself.
    TEditFavoritesForm editor(this, lines, [this](const QString &s, const QString &k, const QString &d) {
        return FHost.Text(s, k, d);
    });
    // Any other way of closing the dialog leaves both the file and the menu as they were.
    if (editor.exec() == QDialog::Accepted) {
        const QString error = SaveFavoriteLines(file, lines);
        if (!error.isEmpty())
            FHost.ShowMessage(QString(), file + QStringLiteral("\n") + error, true);
        LoadFavorites();
    }
}

// ---------------------------------------------------------------- texts and colours

void TQxExplorerForm::ApplyLanguage()
{
    // Each row holds an action's object name, its text key and the English default. Commands found
    // in both context menus have one row each and share the key.
    const std::pair<const char *, std::pair<const char *, const char *>> texts[] = {
        {"ExplorerMenuRefresh", {"467", "Refresh"}},   {"ExplorerMenuNew", {"452", "New folder"}},
        {"ElFolderNew", {"452", "New folder"}},         {"ExplorerMenuMove", {"602", "Move to..."}},
        {"ElFolderMove", {"602", "Move to..."}},        {"ExplorerMenuCopy", {"601", "Copy to..."}},
        {"ElFolderCopy", {"601", "Copy to..."}},        {"ExplorerMenuRename", {"603", "Rename"}},
        {"ElFolderRename", {"603", "Rename"}},          {"ExplorerMenuDelete", {"455", "Delete"}},
        {"ElFolderDelete", {"455", "Delete"}},          {"mFavAdd", {"620", "Add folder"}},
        {"mFavConfigure", {"621", "Configure..."}}};
    // The actions are children of the menus, not of the panel, so this relies on findChild
    // searching recursively. Favourites are not in the table and keep the names the user gave
    // them.
    for (const auto &[name, text] : texts)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            item->setText(FHost.Text(sFTP, QString::fromLatin1(text.first), QString::fromLatin1(text.second)));
}

void TQxExplorerForm::ApplyColors(const QColor &startColor, const QColor &color)
{
    Q_UNUSED(startColor);
    for (QWidget *widget : {static_cast<QWidget *>(this), ElPanel2, Panel3, static_cast<QWidget *>(ElSplitter1)}) {
        // Changes one role in a copy of the widget's own palette, which leaves its other colours
        // alone.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
    }
    QFont font = QFont();
    // Only the value "0" selects the configured font; a missing setting reads as "1" and keeps the
    // application font. With "0" and nothing else stored, the menus get Tahoma at 8 points.
    if (FHost.ReadSetting(QStringLiteral("Customize"), QStringLiteral("SystemFont"), QStringLiteral("1")) == QLatin1String("0")) {
        font = QFont(FHost.ReadSetting(QStringLiteral("Customize"), QStringLiteral("Font"), QStringLiteral("Tahoma")),
                     FHost.ReadSetting(QStringLiteral("Customize"), QStringLiteral("FontSize"), QStringLiteral("8")).toInt());
    }
    for (QMenu *menu : {ElPopupMenuExplorer, ElPopupMenu1, ElFavoritesMenu})
        menu->setFont(font);
}

// ---------------------------------------------------------------- commands

bool TQxExplorerForm::RunOperation(const QStringList &from, const QString &to, int operation)
{
    // `to` depends on the operation: the target folder for copy and move, the complete new path
    // for rename, empty for delete.
    return ShellFileOperation(this, from, to, 0, operation, FHost.FileOperationUi());
}

// An empty result means there is nothing to do. Cancelling, clearing the name and leaving it
// unchanged all end that way, so callers need a single test.
QString TQxExplorerForm::AskName(const QString &proposed)
{
    QString name = proposed;
    if (!FHost.InputQuery(FHost.Text(sFTP, QStringLiteral("603"), QStringLiteral("Rename")),
                          FHost.Text(sFTP, QStringLiteral("604"), QStringLiteral("To:")), name))
        return {};
    return name == proposed ? QString() : name;
}

void TQxExplorerForm::NewFolder()
{
    const QString folder = Directory();
    // The folder may have disappeared from disk since it was listed.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QString name;
    if (FHost.InputQuery(FHost.Text(sFTP, QStringLiteral("207"), QStringLiteral("Create new folder")),
                         FHost.Text(sFTP, QStringLiteral("208"), QStringLiteral("Folder Name")), name)
        && !name.isEmpty()) {
        // A name that would leave the folder ("../x", "a/b") is refused like any failure.
        if (platform::ShellCreateFolder(folder, name, platform::ShellNoErrorUi).Code != platform::ShellOk) {
            FHost.ShowMessage(QString(), QStringLiteral("ERROR: Unable to create folder!"), true);
            return;
        }
    }
    // Also reached after a cancel or an empty name, where it is a mere refresh; a failed creation
    // has returned before.
    DirectoryListBoxEx1->Update();
}

void TQxExplorerForm::CopyOrMoveFiles(int operation)
{
    // The selection is taken before the folder browser opens, so the operation works on the files
    // chosen when the command was given.
    const QStringList sources = ShellListView1->SelectedFiles();
    if (sources.isEmpty())
        return;
    const QString target = FHost.BrowseForFolder(this, Directory());
    if (target.isEmpty())
        return;
    RunOperation(sources, target, operation);
    // Does not look at the operation's result, since a move that stopped halfway may already have
    // taken some files away.
    if (operation == soMove)
        ShellListView1->Update();
}

void TQxExplorerForm::ExplorerMenuCopyClick()
{
    CopyOrMoveFiles(soCopy);
}

void TQxExplorerForm::ExplorerMenuMoveClick()
{
    CopyOrMoveFiles(soMove);
}

void TQxExplorerForm::ExplorerMenuDeleteClick()
{
    const QStringList sources = ShellListView1->SelectedFiles();
    if (sources.isEmpty())
        return;
    // Nothing is asked here; questions about deleting belong to the file-operation layer and its
    // user interface from the host.
    RunOperation(sources, QString(), soDelete);
    ShellListView1->Update();
}

void TQxExplorerForm::ExplorerMenuRenameClick()
{
    // Renames the current file only, even when several are selected, because one new name cannot
    // serve more.
    const QString source = ShellListView1->CurrentFile();
    if (source.isEmpty())
        return;
    const QString name = AskName(QFileInfo(source).fileName());
    if (name.isEmpty())
        return;
    RunOperation({source}, JoinPath(Directory(), name), soRename);
    ShellListView1->Update();
}

void TQxExplorerForm::ExplorerMenuRefreshClick()
{
    ShellListView1->Update();
}

void TQxExplorerForm::CopyOrMoveFolder(int operation)
{
    const QString folder = Directory();
    // The root folder has no parent to start the browser in or to fall back to, so it is left out
    // here and in the rename and delete commands.
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return;
    const QString target = FHost.BrowseForFolder(this, ParentOf(folder));
    if (target.isEmpty())
        return;
    RunOperation({folder}, target, operation);
    // Checks the disk instead of the result: the panel leaves the folder only when it is really
    // gone. After "/home/ann/docs" has moved away, "/home/ann" is shown.
    if (operation == soMove && !QFileInfo(folder).exists())
        SetDirectory(ParentOf(folder));
    // Comes after the change of folder, so that the list is not refreshed on a path that no longer
    // exists.
    DirectoryListBoxEx1->Update();
}

void TQxExplorerForm::ElFolderCopyClick()
{
    CopyOrMoveFolder(soCopy);
}

void TQxExplorerForm::ElFolderMoveClick()
{
    CopyOrMoveFolder(soMove);
}

void TQxExplorerForm::ElFolderRenameClick()
{
    const QString folder = Directory();
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return;
    const QString name = AskName(QFileInfo(folder).fileName());
    if (name.isEmpty())
        return;
    // The new name belongs beside the old one, hence the parent: "/home/ann/docs" renamed to
    // "notes" becomes "/home/ann/notes".
    const QString renamed = JoinPath(ParentOf(folder), name);
    // After a success the old path is no longer valid, so the panel enters the folder under its
    // new name; otherwise it stays where it is.
    if (RunOperation({folder}, renamed, soRename))
        SetDirectory(renamed);
    DirectoryListBoxEx1->Update();
}

void TQxExplorerForm::ElFolderDeleteClick()
{
    const QString folder = Directory();
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return;
    RunOperation({folder}, QString(), soDelete);
    // If the deletion was declined or left something behind, the folder still exists and stays the
    // current one.
    if (!QFileInfo(folder).exists())
        SetDirectory(ParentOf(folder));
    DirectoryListBoxEx1->Update();
}

void TQxExplorerForm::UpdateFileMenu()
{
    const bool selected = ShellListView1->CurrentSelected();
    // New and Refresh are left out because they work without a selection. The names must match
    // those given in the constructor, as the result of the lookup is used directly.
    for (const char *name : {"ExplorerMenuCopy", "ExplorerMenuMove", "ExplorerMenuRename", "ExplorerMenuDelete"})
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(selected);
}

void TQxExplorerForm::ShellListView1Click()
{
    const QString path = ShellListView1->CurrentFile();
    if (path.isEmpty())
        return;
    // Clicking a folder clears the side bar's file, so that Open cannot act on an earlier click.
    // With no current row the method has already returned and the old choice stands.
    FHost.SetSelectedSideFile(QFileInfo(path).isFile() ? path : QString());
}

void TQxExplorerForm::ShellListView1DblClick()
{
    // Sets the side bar's file first, so it is the same as the document opened below.
    ShellListView1Click();
    const QString path = ShellListView1->CurrentFile();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        FHost.OpenFile(path);
}

void TQxExplorerForm::ShellComboBox1Change(const QString &root)
{
    if (!SetDirectory(root)) {
        FHost.ShowMessage(FHost.Text(QStringLiteral("Messages"), QStringLiteral("021"), QString()),
                          FHost.Text(QStringLiteral("Messages"), QStringLiteral("064"), QString()), false);
        // The box already shows the volume just picked, while the list is still in the old folder;
        // this puts the box back.
        ShellComboBox1->SetDriveOf(Directory());
    }
}

} // namespace qx
