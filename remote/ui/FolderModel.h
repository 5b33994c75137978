#pragma once

#include "platform/FolderEntries.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include <atomic>
#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace qx {

class TShellIconProvider;

// The entries of one local folder in four columns (name, size, type, date):
// read and sorted off the main thread and handed over whole, so a folder of
// many thousand files neither stalls the window nor arrives row by row; kept
// current by a watcher. A caption edited in place renames the item through
// the file-operation layer, which never replaces another.
class TFolderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TFolderModel(QObject *parent = nullptr);
    ~TFolderModel() override;

    // Reads `folder` (asynchronously); the rows follow in one go.
    void SetFolder(const QString &folder);
    QString Folder() const { return FFolder; }
    // Reads the folder again.
    void Reload();
    bool Loaded() const { return FLoaded; }

    QString FilePath(const QModelIndex &index) const;
    QString FileName(const QModelIndex &index) const;
    bool IsFolder(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

signals:
    // The folder has been read (first time or again).
    void FolderLoaded(const QString &folder);
    void RenameFailed(const QString &message);

private:
    void Read();
    void Take(quint64 generation, QList<platform::TFolderEntry> entries);
    void SortInPlace(int column, Qt::SortOrder order);
    QString TypeOf(const platform::TFolderEntry &entry) const;
    QIcon IconOf(const platform::TFolderEntry &entry) const;

    QString FFolder;
    QList<platform::TFolderEntry> FEntries;
    bool FLoaded = false;
    int FSortColumn = 0;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    // Answers of a read that was overtaken by a newer one are dropped.
    std::shared_ptr<std::atomic<quint64>> FGeneration;
    QFileSystemWatcher *FWatcher = nullptr;
    QTimer *FReread = nullptr;
    std::unique_ptr<TShellIconProvider> FIcons;
    mutable QHash<QString, QString> FTypes; // by lower-case suffix
};

} // namespace qx
