/*
 * Implements the folder list and the folder chooser of a local pane. The list's SetFolder records
 * the new folder, starts the model's reading and emits FolderChanged; the rows arrive later and
 * FolderLoaded reports them. The chooser only offers paths and emits PathChosen. Neither class
 * calls the other, so their owner has to link them, passing PathChosen on to the list and the
 * list's folder back to SetPath.
 */
#include "remote/ui/ShellPane.h"

#include "platform/FileNames.h"
#include "remote/ui/FolderModel.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>

#include <algorithm>

namespace qx {

// The system may name a desktop folder that doesn't exist, hence the check. The cleaned path has
// no trailing slash, so the chooser can compare it with its other entries as text.
QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? QDir::cleanPath(desktop) : QDir::homePath();
}

// ---------------------------------------------------------------- list

TShellListView::TShellListView(QWidget *parent) : QTreeView(parent)
{
    FModel = new TFolderModel(this);
    setModel(FModel);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row instead of all of them, which matters in large folders.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click isn't among the triggers, since it opens the item.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    setColumnWidth(0, 220);
    setColumnWidth(1, 80);
    setColumnWidth(2, 110);
    setColumnWidth(3, 130);
    // A result for a folder already left is ignored: after a quick move from /a to /b, the report
    // for /a must not mark /b as loaded.
    connect(FModel, &TFolderModel::FolderLoaded, this, [this](const QString &path) {
        if (path != FFolder)
            return;
        FLoaded = true;
        unsetCursor();
        emit FolderLoaded();
    });
    connect(FModel, &TFolderModel::RenameFailed, this, &TShellListView::RenameFailed);
    // A re-read keeps what was selected, by name.
    connect(FModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // The names are taken while the old rows still exist; the indexes are worthless after the
        // reset.
        FKeptSelection.clear();
        for (const QModelIndex &i : selectionModel()->selectedRows())
            FKeptSelection.insert(FModel->FileName(i));
        FKeptCurrent = FModel->FileName(currentIndex());
    });
    // Connected after setModel, so the view's own reset handler runs first and can't wipe the
    // selection restored here.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        if (FKeptSelection.isEmpty() && FKeptCurrent.isEmpty())
            return;
        QItemSelection selection;
        for (int row = 0; row < FModel->rowCount(); ++row) {
            const QModelIndex index = FModel->index(row, 0);
            const QString name = FModel->FileName(index);
            // NoUpdate moves the current row without changing what is selected.
            if (name == FKeptCurrent)
                selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            if (FKeptSelection.contains(name))
                selection.select(index, index);
        }
        // The rows are collected first and selected in one step, so listeners don't hear of each
        // row separately.
        selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
}

bool TShellListView::SetFolder(const QString &folder)
{
    // Looked up by its bytes: a folder whose name is no UTF-8 opens too.
    if (platform::FileKindOf(folder) != platform::TFileKind::Folder)
        return false;
    // Brings spellings of one path to a single form, "/data/../data/docs/" to "/data/docs", so the
    // comparison below works.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The folder already shown counts as success, but nothing is read or signalled; Refresh is the
    // way to read it again.
    if (clean == FFolder)
        return true;
    // Set before the model starts, because the FolderLoaded handler compares the reported path
    // with it.
    FFolder = clean;
    FLoaded = false;
    // Reading runs in the model's own thread; the busy cursor shows meanwhile.
    setCursor(Qt::BusyCursor);
    FKeptSelection.clear();
    FKeptCurrent.clear();
    FModel->SetFolder(FFolder);
    // Tells only that the pane has moved; the rows may not be there yet.
    emit FolderChanged(FFolder);
    return true;
}

void TShellListView::GoUp()
{
    QDir dir(FFolder);
    // At the root there is no parent, cdUp fails and the pane stays where it is.
    if (dir.cdUp())
        SetFolder(dir.absolutePath());
}

void TShellListView::Refresh()
{
    if (FFolder.isEmpty())
        return;
    // The model's watcher keeps the rows current; a folder that went away
    // gives way to the nearest one left.
    QString folder = FFolder;
    // Climbs until a folder exists: with /data/a removed, /data/a/b goes to /data/a and then
    // /data. The test for the root ends the loop in any case.
    while (!QFileInfo(folder).isDir() && folder != QLatin1String("/"))
        folder = QFileInfo(folder).absolutePath();
    // An unchanged folder needs Reload, since SetFolder would return without reading.
    if (folder == FFolder)
        FModel->Reload();
    else
        SetFolder(folder);
}

QStringList TShellListView::SelectedPaths() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    // The selection model gives no list order, so the rows are sorted by position.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex &index : rows)
        paths << FModel->FilePath(index);
    return paths;
}

QString TShellListView::SelectedPath() const
{
    const QModelIndex current = currentIndex();
    // The current row may be unselected, for example after a Ctrl click on it, so it counts only
    // while selected.
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), current.parent()))
        return FModel->FilePath(current.siblingAtColumn(0));
    const QStringList paths = SelectedPaths();
    return paths.isEmpty() ? QString() : paths.first();
}

bool TShellListView::HasSelection() const
{
    return selectionModel()->hasSelection();
}

void TShellListView::SelectNames(const QStringList &names)
{
    clearSelection();
    for (int row = 0; row < FModel->rowCount(); ++row) {
        const QModelIndex index = FModel->index(row, 0);
        if (names.contains(FModel->FileName(index))) {
            // Each match becomes current in turn, so the last one in list order stays current.
            // Names that aren't listed are ignored.
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

QStringList TShellListView::Names() const
{
    QStringList names;
    for (int row = 0; row < FModel->rowCount(); ++row)
        names << FModel->FileName(FModel->index(row, 0));
    return names;
}

void TShellListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !selectionModel()->hasSelection()) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    const QString path = FModel->FilePath(index.siblingAtColumn(0));
    // The kind is looked up at the moment of the click. Items that are neither folder nor regular
    // file do nothing.
    switch (platform::FileKindOf(path)) {
    case platform::TFileKind::Folder: SetFolder(path); break;
    case platform::TFileKind::Regular: emit FileOpened(path); break;
    default: break;
    }
}

void TShellListView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    emit Activated();
}

void TShellListView::mousePressEvent(QMouseEvent *event)
{
    // Sent before the base class handles the press, so listeners run before the selection changes.
    // A click that also brings the focus can emit this twice, and receivers must bear that.
    emit Activated();
    QTreeView::mousePressEvent(event);
}

// Without an AcceptsDropFrom callback every drop is refused. The callback runs again on each drag
// move, so it should be quick.
bool TShellListView::Accepts(const QDropEvent *event) const
{
    // Another program's drop brings files; the program's own lists say by
    // who they are.
    return (event->source() || event->mimeData()->hasUrls()) && AcceptsDropFrom && AcceptsDropFrom(event->source());
}

void TShellListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (Accepts(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TShellListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (Accepts(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TShellListView::dropEvent(QDropEvent *event)
{
    // Never the model's own drop, which would move files behind the
    // program's back: the form decides what a drop does.
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    // Reporting a copy keeps a source that offered a move from deleting its originals.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The list of urls can be empty when the source is one of the program's own lists, since
    // Accepts asks for urls only from outside.
    emit Dropped(event->mimeData()->urls(), event->source());
}

// ---------------------------------------------------------------- combo

TShellComboBox::TShellComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // A typed path is only evaluated, never added as an entry.
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // This signal comes from a user's choice only, not from index changes made in code.
    connect(this, &QComboBox::activated, this, [this](int index) { Choose(itemData(index).toString()); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { Choose(lineEdit()->text()); });
}

void TShellComboBox::SetPath(const QString &folder)
{
    FPath = folder;
    // Rebuilding the entries would otherwise emit index and text changes; signals resume when the
    // function returns.
    const QSignalBlocker block(this);
    clear();
    QStringList entries;
    // The folder and those above it, then the usual places.
    for (QString f = folder; !f.isEmpty();) {
        entries << f;
        const QString up = QFileInfo(f).absolutePath();
        // The root is its own parent, which ends the climb: /data/docs yields /data/docs, /data
        // and /. Places already among these aren't listed twice.
        if (up == f)
            break;
        f = up;
    }
    for (const QString &place : {QDir::homePath(), DesktopFolder(), QStringLiteral("/")})
        if (!entries.contains(place))
            entries << place;
    for (const QString &entry : std::as_const(entries))
        addItem(entry, entry);
    setCurrentIndex(0);
    // For an empty folder the first entry is home, so the text is set separately to stay empty.
    setEditText(folder);
}

// Serves both picked and typed paths. FPath isn't changed here: it follows only when the owner
// calls SetPath. A text that names no folder is replaced by the last path shown.
void TShellComboBox::Choose(const QString &text)
{
    const QString folder = QDir::cleanPath(text.trimmed());
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        emit PathChosen(folder);
    else
        setEditText(FPath);
}

void TShellComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    emit Activated();
}

} // namespace qx
