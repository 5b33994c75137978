#pragma once

// The shell file controls of the explorer panels: a volume box, a folder
// list (the path down to the current folder, then its sub-folders) and a
// file list over QFileSystemModel, all with the desktop's icons. None of them
// changes the process-wide current folder.

#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QHash>
#include <QListView>
#include <QListWidget>
#include <QMutex>
#include <QPointer>
#include <QSet>

class QFileSystemModel;
class QFileSystemWatcher;

namespace qx {

// Folder + "/" + name without doubling a "/" that ends the folder.
QString JoinPath(const QString &folder, const QString &name);
// The number of "/" in `path`.
int CountSeparators(const QString &path);
// The sub-folders of `folder` (hidden ones included), sorted by name.
QStringList ReadSubfolders(const QString &folder);

// Icons by file name and type only: no file is opened to choose its icon,
// so a folder of many files lists quickly. Icons are shared per type.
// The file list's model asks from its reading thread, hence the lock.
class TShellIconProvider : public QAbstractFileIconProvider
{
public:
    TShellIconProvider();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;

private:
    QIcon FFile, FFolder, FDrive;
    mutable QMutex FLock;
    mutable QHash<QString, QIcon> FCache;
};

// The mounted volumes: the root folder and, in brackets, the volume's name.
class TDriveComboBoxEx : public QComboBox
{
    Q_OBJECT
public:
    explicit TDriveComboBoxEx(QWidget *parent = nullptr);
    QString Version() const { return QStringLiteral("1.2.0.0"); }
    // Reads the volumes again.
    void BuildList();
    // The root of the volume that holds `path` (the longest matching root).
    QString VolumeOf(const QString &path) const;
    QString Drive() const;
    // Selects the volume holding `path` without signalling.
    void SetDriveOf(const QString &path);

signals:
    // The user chose another volume; `root` is its root folder.
    void DriveChanged(const QString &root);
};

class TFileListBoxEx;

// The path from the top down to the current folder, then the current
// folder's sub-folders. With DirectOpen one click opens a folder.
class TDirectoryListBoxEx : public QListWidget
{
    Q_OBJECT
public:
    explicit TDirectoryListBoxEx(QWidget *parent = nullptr);
    QString Version() const { return QStringLiteral("1.2.0.0"); }
    bool DirectOpen = true;

    QString Directory() const { return FDirectory; }
    // Shows `folder`; false (nothing changed) when it is no readable folder.
    bool SetDirectory(const QString &folder);
    // Reads the current folder again.
    void Update();
    // The file list that follows this folder list.
    void SetFileList(TFileListBoxEx *list);
    // The folder a row stands for.
    QString PathOfRow(int row) const;

signals:
    void DirectoryChanged(const QString &folder);

private:
    void Build();
    void OpenRow(int row);

    QString FDirectory;
    QPointer<TFileListBoxEx> FFileList;
    QFileSystemWatcher *FWatcher = nullptr;
};

// The files of one folder (hidden files included; no folders), several
// selectable, with icons by type.
class TFileListBoxEx : public QListView
{
    Q_OBJECT
public:
    explicit TFileListBoxEx(QWidget *parent = nullptr);
    QString Version() const { return QStringLiteral("1.2.0.0"); }

    QString Directory() const { return FDirectory; }
    void SetDirectory(const QString &folder);
    // Masks separated by ";" ("*.htm;*.html"); "*.*" or empty shows every file.
    void SetMask(const QString &mask);
    QString Mask() const { return FMask; }
    // Reads the folder again.
    void Update();

    // Full paths of the selected rows, in list order.
    QStringList SelectedFiles() const;
    // The full path of the current row; empty without one.
    QString CurrentFile() const;
    bool CurrentSelected() const;
    // Names of the rows as listed (for tests and the benchmark).
    QStringList Items() const;
    QFileSystemModel *Model() const { return FModel; }
    // True once the folder has been read completely.
    bool Loaded() const { return FLoaded; }

signals:
    void Changed();
    // The folder has been read completely.
    void FolderLoaded();

private:
    QFileSystemModel *FModel = nullptr;
    QString FDirectory;
    QString FMask;
    bool FLoaded = false;
    QSet<QString> FReadFolders; // read once; the model keeps them current

};

} // namespace qx
