/*
 * Supplies the controls that browse local files: a box of mounted volumes, a list of the path and
 * its sub-folders, and a list of the files in one folder. A click in the folder list leads through
 * OpenRow to SetDirectory, which rebuilds the rows, moves the attached file list to the same
 * folder and then signals. The volume box is not wired to the other two here. Folders are kept as
 * absolute, cleaned paths, so a plain string comparison tells whether the folder changed. The file
 * list is read in the background and is complete only once Loaded() is true.
 */
#include "localfiles/ShellControls.h"
#include "localfiles/StyleIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QMimeDatabase>
#include <QPainter>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace qx {

namespace {

constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole + 2;

// Rows of a fixed height; the folder list's rows indented by their level.
class TRowDelegate : public QStyledItemDelegate
{
public:
    TRowDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), FHeight(height) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(FHeight);
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem shifted = option;
        // QFileSystemModel uses this same number for its file path role. For a row of the file
        // list the delegate therefore gets a text such as "/home/a.txt", which toInt() turns into
        // 0, so those rows are not indented.
        const int indent = index.data(kIndentRole).toInt();
        shifted.rect.adjust(indent, 0, 0, 0);
        // The selection runs across the whole row.
        if (indent > 0 && (option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, option.palette.highlight());
        QStyledItemDelegate::paint(painter, shifted, index);
    }

private:
    int FHeight;
};

} // namespace

// ---------------------------------------------------------------- routines

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

int CountSeparators(const QString &path)
{
    return int(path.count(QLatin1Char('/')));
}

QStringList ReadSubfolders(const QString &folder)
{
    QDir dir(folder);
    // Links to folders are listed too. A folder that cannot be read gives an empty list, the same
    // as one without sub-folders.
    QStringList names = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
    return names;
}

// ---------------------------------------------------------------- icons

TShellIconProvider::TShellIconProvider()
{
    FFile = StyleIcon(QStyle::SP_FileIcon);
    FFolder = StyleIcon(QStyle::SP_DirIcon);
    FDrive = StyleIcon(QStyle::SP_DriveHDIcon);
}

QIcon TShellIconProvider::icon(IconType type) const
{
    switch (type) {
    case Folder: return FFolder;
    case Drive: return FDrive;
    default: return FFile;
    }
}

QIcon TShellIconProvider::icon(const QFileInfo &info) const
{
    if (info.isDir())
        return FFolder;
    // By name only: the file's content is never read to pick an icon.
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    const QString name = type.iconName();
    QMutexLocker lock(&FLock);
    // The key is the icon's name, not the file type, so types that share a picture share one
    // entry.
    auto found = FCache.constFind(name);
    if (found != FCache.constEnd())
        return *found;
    // Tries the type's own icon in the theme, then the generic one, then the plain file icon. The
    // fallback is cached as well, so a missing picture is not searched for again with every file.
    QIcon icon = QIcon::fromTheme(name, QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = FFile;
    FCache.insert(name, icon);
    return icon;
}

// ---------------------------------------------------------------- volumes

TDriveComboBoxEx::TDriveComboBoxEx(QWidget *parent) : QComboBox(parent)
{
    setIconSize(QSize(16, 16));
    BuildList();
    // activated comes only from the user's choice, so BuildList() and SetDriveOf() do not lead to
    // DriveChanged.
    connect(this, &QComboBox::activated, this, [this](int index) { emit DriveChanged(itemData(index).toString()); });
}

void TDriveComboBoxEx::BuildList()
{
    // The selection must be read before clear(). If that volume is no longer mounted, row 0 is
    // selected without a signal.
    const QString current = Drive();
    QSignalBlocker block(this);
    clear();
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(),
              [](const QStorageInfo &a, const QStorageInfo &b) { return a.rootPath() < b.rootPath(); });
    const QIcon icon = StyleIcon(QStyle::SP_DriveHDIcon);
    for (const QStorageInfo &volume : volumes) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        QString text = volume.rootPath();
        const QString name = volume.name();
        text += QStringLiteral(" [%1]").arg(name.isEmpty() ? QString::fromUtf8(volume.fileSystemType()) : name);
        addItem(icon, text, volume.rootPath());
    }
    // VolumeOf() falls back to "/", so that row has to exist even when the system does not report
    // it.
    if (findData(QStringLiteral("/")) < 0)
        insertItem(0, icon, QStringLiteral("/"), QStringLiteral("/"));
    const int index = findData(current);
    setCurrentIndex(index >= 0 ? index : 0);
}

QString TDriveComboBoxEx::VolumeOf(const QString &path) const
{
    const QString clean = QDir::cleanPath(path);
    QString best = QStringLiteral("/");
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        // The slash is added before comparing so that only whole components match: with the root
        // "/mnt/data", the path "/mnt/data/x" is inside but "/mnt/database" is not. The first path
        // also matches "/", and the longer root wins.
        const bool inside = clean == root || root == QLatin1String("/")
                            || clean.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (inside && root.size() > best.size())
            best = root;
    }
    return best;
}

QString TDriveComboBoxEx::Drive() const
{
    return currentData().toString();
}

void TDriveComboBoxEx::SetDriveOf(const QString &path)
{
    const int index = findData(VolumeOf(path));
    if (index >= 0) {
        QSignalBlocker block(this);
        setCurrentIndex(index);
    }
}

// ---------------------------------------------------------------- folder list

TDirectoryListBoxEx::TDirectoryListBoxEx(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new TRowDelegate(17, this));
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    FWatcher = new QFileSystemWatcher(this);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Update(); });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (DirectOpen)
            OpenRow(row(item));
    });
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { OpenRow(row(item)); });
}

QString TDirectoryListBoxEx::PathOfRow(int row) const
{
    const QListWidgetItem *it = item(row);
    return it ? it->data(kPathRole).toString() : QString();
}

// Does nothing for the folder already shown, so a click on its row does not rebuild the list. A
// successful SetDirectory() makes the rows anew and deletes the clicked item, so the callers must
// not use it afterwards.
void TDirectoryListBoxEx::OpenRow(int row)
{
    const QString path = PathOfRow(row);
    if (!path.isEmpty() && path != FDirectory)
        SetDirectory(path);
}

bool TDirectoryListBoxEx::SetDirectory(const QString &folder)
{
    const QFileInfo info(folder);
    // A folder can only be entered with the execute permission, so being a folder is not enough.
    if (folder.isEmpty() || !info.isDir() || !info.isExecutable())
        return false;
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    const bool changed = clean != FDirectory;
    if (!FDirectory.isEmpty())
        FWatcher->removePath(FDirectory);
    FDirectory = clean;
    FWatcher->addPath(FDirectory);
    Build();
    if (FFileList)
        FFileList->SetDirectory(FDirectory);
    // The signal comes last so that receivers find both lists on the new folder. Setting the same
    // folder again rebuilds the rows but sends nothing.
    if (changed)
        emit DirectoryChanged(FDirectory);
    return true;
}

void TDirectoryListBoxEx::Update()
{
    if (FDirectory.isEmpty())
        return;
    // A current folder that went away gives way to the nearest one left.
    QString folder = FDirectory;
    // With "/a/b/c" current and "/a/b" removed, the loop passes "/a/b/c" and "/a/b" and stops at
    // "/a"; "/" ends it in any case.
    while (!QFileInfo(folder).isDir() && folder != QLatin1String("/"))
        folder = QFileInfo(folder).absolutePath();
    if (folder != FDirectory)
        SetDirectory(folder);
    else
        Build();
}

void TDirectoryListBoxEx::SetFileList(TFileListBoxEx *list)
{
    FFileList = list;
    if (FFileList && !FDirectory.isEmpty())
        FFileList->SetDirectory(FDirectory);
}

void TDirectoryListBoxEx::Build()
{
    QSignalBlocker block(this);
    clear();
    const QIcon open = StyleIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = StyleIcon(QStyle::SP_DirClosedIcon);
    // The path: "/", then one row per component, each an open folder.
    QStringList parts = FDirectory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = QStringLiteral("/");
    auto addRow = [this](const QIcon &icon, const QString &text, const QString &target, int indent) {
        auto *row = new QListWidgetItem(icon, text, this);
        row->setData(kPathRole, target);
        row->setData(kIndentRole, indent);
        row->setToolTip(target);
        return row;
    };
    QListWidgetItem *current = addRow(open, QStringLiteral("/"), path, 2);
    for (int i = 0; i < parts.size(); ++i) {
        path = JoinPath(path, parts[i]);
        current = addRow(open, parts[i], path, 4 * (i + 1) + 2);
    }
    // For "/home/docs" the indents are 2 for "/", 4 * 1 + 2 = 6 for "home" and 4 * 2 + 2 = 10 for
    // "docs"; the sub-folders get 4 * (2 + 1) + 6 = 18.
    const int subIndent = 4 * (int(parts.size()) + 1) + 6;
    for (const QString &name : ReadSubfolders(FDirectory))
        addRow(closed, name, JoinPath(FDirectory, name), subIndent);
    setCurrentItem(current);
}

// ---------------------------------------------------------------- file list

TFileListBoxEx::TFileListBoxEx(QWidget *parent) : QListView(parent)
{
    FModel = new QFileSystemModel(this);
    FModel->setIconProvider(new TShellIconProvider);
    FModel->setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Files that do not match the mask are hidden; by default the model would only grey them out.
    FModel->setNameFilterDisables(false);
    FModel->setReadOnly(true);
    setModel(FModel);
    setItemDelegate(new TRowDelegate(17, this));
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lays the rows out 2000 at a time and handles events in between, so a large folder does not
    // block the window.
    setLayoutMode(QListView::Batched);
    setBatchSize(2000);
    // The model may also report a folder that was left before its reading ended. It is noted as
    // read, but only the current folder changes FLoaded and the cursor and sends the signals.
    connect(FModel, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
        FReadFolders.insert(QDir::cleanPath(path));
        if (QDir::cleanPath(path) != FDirectory)
            return;
        FLoaded = true;
        unsetCursor();
        emit FolderLoaded();
        emit Changed();
    });
}

void TFileListBoxEx::SetDirectory(const QString &folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (clean == FDirectory)
        return;
    FDirectory = clean;
    const QModelIndex root = FModel->setRootPath(FDirectory);
    setRootIndex(root);
    // Reading runs in the model's own thread; the busy cursor shows until it
    // ends. A folder read before is kept current by the model's watcher and
    // is not read again.
    FLoaded = FReadFolders.contains(FDirectory);
    // directoryLoaded is not expected again for a folder already read; without FReadFolders the
    // busy cursor would stay.
    if (FLoaded)
        unsetCursor();
    else
        setCursor(Qt::BusyCursor);
    emit Changed();
}

void TFileListBoxEx::SetMask(const QString &mask)
{
    FMask = mask;
    QStringList filters;
    // "*.htm; *.html" gives two filters. A part that means every file drops the filters found so
    // far and ends the loop, so "*.txt;*.*" shows everything. Taken as a real pattern, "*.*" would
    // hide names without a dot.
    for (const QString &part : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString filter = part.trimmed();
        if (filter == QLatin1String("*.*") || filter == QLatin1String("*")) {
            filters.clear();
            break;
        }
        filters << filter;
    }
    FModel->setNameFilters(filters);
}

void TFileListBoxEx::Update()
{
    if (FDirectory.isEmpty())
        return;
    // The model's watcher keeps the rows current; a folder that went away
    // gives way to the nearest one left.
    QString folder = FDirectory;
    while (!QFileInfo(folder).isDir() && folder != QLatin1String("/"))
        folder = QFileInfo(folder).absolutePath();
    SetDirectory(folder);
}

QStringList TFileListBoxEx::SelectedFiles() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList files;
    for (const QModelIndex &index : rows)
        files << FModel->filePath(index);
    return files;
}

QString TFileListBoxEx::CurrentFile() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? FModel->filePath(index) : QString();
}

bool TFileListBoxEx::CurrentSelected() const
{
    // The current row need not be selected: a Ctrl+click can deselect it and leave it current.
    return currentIndex().isValid() && selectionModel()->isSelected(currentIndex());
}

QStringList TFileListBoxEx::Items() const
{
    QStringList names;
    const QModelIndex root = rootIndex();
    for (int row = 0; row < FModel->rowCount(root); ++row)
        names << FModel->fileName(FModel->index(row, 0, root));
    return names;
}

} // namespace qx
