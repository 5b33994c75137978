#pragma once

// The search results tree ("Adv Search" page of the message area): a file
// node per file in the order first hit, its hits below, and after an
// advanced search two summary nodes. The rows live in a compact model
// (workspace/SearchResultsModel.h) whose line texts are read when shown.

#include "workspace/SearchResultsModel.h"

#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <memory>
#include <vector>

namespace qx {

class IQxSearchHost;

// A hit row taken out of the tree as an item (TSearchResultsView::topLevelItem):
// its fields are the row's data.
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

class TSearchResultsView : public QTreeView
{
    Q_OBJECT

public:
    explicit TSearchResultsView(IQxSearchHost &host, QWidget *parent = nullptr);
    ~TSearchResultsView() override;

    // Empties the tree and starts a new run.
    void ClearSearchResults();
    // One hit. File nodes are made at once; hit rows reach the tree in
    // batches from the event loop, so a long search never waits on painting.
    void AddSearchHit(const QString &fileName, const QString &lineText, bool replaced, int length,
                      int column, int line);
    // The hits of one file at once, as a search in files finds them.
    void AddFileHits(TQxFileHits &&hits);
    // End of a find-panel run: the last file node gets its count.
    void CloseRun();
    // End of an advanced search: the count, then the two summary nodes.
    void AddSummary();
    // A summary row of its own: "» " and the text.
    void AddNote(const QString &text);
    // Adds every waiting hit row now.
    void Flush();
    int HitCount() const { return FHitCount; }
    int FileCount() const { return FFileCount; }
    int PendingCount() const { return int(FModel->Pending()); }

    TQxSearchResultsModel &Model() { return *FModel; }

    // The top rows as items, made from the rows as they stand when asked
    // (with their shown hits as children): for callers that walk the tree.
    // An item lives until the rows next change.
    int topLevelItemCount() const;
    QTreeWidgetItem *topLevelItem(int row);
    // Makes the row of an item from topLevelItem the current one.
    void setCurrentItem(QTreeWidgetItem *item);
    // The length of the hit the last HitActivated stands for (0 for a file node).
    int ActivatedLength() const { return FActivatedLength; }

signals:
    // A hit or file node was double-clicked (a file node carries 0, 0).
    void HitActivated(const QString &fileName, int line, int column);
    // A row as an item was double-clicked; the view answers with HitActivated.
    void itemDoubleClicked(QTreeWidgetItem *item, int column);

private:
    void StartFile(const QString &fileName, platform::TTextEncoding encoding);
    void CloseFileNode();
    // The next batch after `ms` (0: at the next turn of the event loop).
    void ScheduleFlush(int ms = 0);
    void FlushBatch();
    void ItemDoubleClicked(QTreeWidgetItem *item);
    void RowActivated(const QModelIndex &index);
    std::unique_ptr<QTreeWidgetItem> MakeItem(int row) const;

    IQxSearchHost &FHost;
    TQxSearchResultsModel *FModel;
    QSet<QString> FSearchFiles; // the files hit in this run, by whole name
    bool FFileOpen = false;     // the last file node waits for its count
    int FHitsInFile = 0;
    int FHitCount = 0;
    int FFileCount = 0;
    bool FFlushScheduled = false;
    std::vector<std::unique_ptr<QTreeWidgetItem>> FItems; // made by topLevelItem
    bool FItemsStale = false;
    int FActivatedLength = 0;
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
