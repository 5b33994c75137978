#pragma once

// The search results tree ("Adv Search" page of the message area): a file
// node per file in the order first hit, its hits below, and after an
// advanced search two summary nodes.

#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <vector>

namespace qx {

class IQxSearchHost;

enum TQxResultRole {
    rrKind = Qt::UserRole + 1, // 0 file, 1 hit, 2 summary
    rrFileName,
    rrLine,
    rrColumn,
    rrHitLength,
    rrPrefix,
    rrLineText,
    rrReplaced,
};

enum TQxResultKind { rkFile = 0, rkHit = 1, rkSummary = 2 };

// A node of the tree. Its fields are the node's data; the caption of a hit
// is made from them when asked, so a run of many hits stays small.
class TTntTreeNodeEx : public QTreeWidgetItem
{
public:
    QString FileName;
    int HitLength = 0;
    int Line = 0;
    int Column = 0;
    int Kind = rkFile;
    bool Replaced = false;
    QString LineText;

    // File name without folder, " (", line + 1, "): ".
    QString Prefix() const;
    QVariant data(int column, int role) const override;
};

class TSearchResultsView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TSearchResultsView(IQxSearchHost &host, QWidget *parent = nullptr);

    // Empties the tree and starts a new run.
    void ClearSearchResults();
    // One hit. File nodes are made at once; hit nodes reach the tree in
    // batches from the event loop, so a long search never waits on painting.
    void AddSearchHit(const QString &fileName, const QString &lineText, bool replaced, int length,
                      int column, int line);
    // End of a find-panel run: the last file node gets its count.
    void CloseRun();
    // End of an advanced search: the count, then the two summary nodes.
    void AddSummary();
    // Adds every waiting hit node now.
    void Flush();
    int HitCount() const { return FHitCount; }
    int FileCount() const { return FFileCount; }
    int PendingCount() const { return int(FPending.size()); }

signals:
    // A hit or file node was double-clicked (a file node carries 0, 0).
    void HitActivated(const QString &fileName, int line, int column);

private:
    struct TPendingHit
    {
        QTreeWidgetItem *FileNode;
        QString FileName;
        QString LineText;
        bool Replaced;
        int Length, Column, Line;
    };

    void CloseFileNode();
    void ScheduleFlush();
    void FlushBatch();
    void ItemDoubleClicked(QTreeWidgetItem *item);

    IQxSearchHost &FHost;
    QSet<QString> FSearchFiles; // the files hit in this run, by whole name
    QTreeWidgetItem *FSearchFileNode = nullptr;
    int FHitsInFile = 0;
    int FHitCount = 0;
    int FFileCount = 0;
    std::vector<TPendingHit> FPending;
    size_t FPendingDone = 0;
    bool FFlushScheduled = false;
};

// Paints hit rows: prefix in navy, the line in teal with the hit in bold
// blue; summary rows in black.
class TSearchResultsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace qx
