#pragma once

// What the search results tree shows, kept compact: a file node per file
// hit, its hits as places (line, column, length and where the line starts
// in the file), and the summary rows. The text of a hit's line is read back
// from its file and decoded only when the row is shown; hits found in open
// documents carry their line text, shared by the hits of one line.

#include "workspace/FileHits.h"

#include <QAbstractItemModel>
#include <QCache>
#include <QDeadlineTimer>

#include <vector>

namespace qx {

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

class TQxSearchResultsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TQxSearchResultsModel(QObject *parent = nullptr);

    void Clear();
    // A file node at the end, with its caption.
    void AddFile(const QString &fileName, const QString &caption, platform::TTextEncoding encoding);
    // Hits under the last file node. The rows show once Reveal lets them.
    void AddHits(TQxFileHits &&hits);
    // One hit with its line text under the last file node; a text equal to
    // the one before is kept once.
    void AddHit(const QString &lineText, const TQxHitSpot &spot);
    // Shows up to `count` waiting hit rows, oldest first, no more than
    // `perFile` of any one file, and no more files once `until` has passed;
    // returns how many.
    size_t Reveal(size_t count, size_t perFile = size_t(-1), QDeadlineTimer until = QDeadlineTimer::Forever);
    size_t Pending() const { return FPending; }
    // Appends "N)" to the caption of the last file node: its hit count.
    void CloseLastFile(int hits);
    void AddSummaryRow(const QString &text);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct TFileNode
    {
        QString FileName;
        QString Caption;
        platform::TTextEncoding Encoding = platform::TTextEncoding::Ansi;
        TQxSpotList Spots;
        std::vector<QString> Texts;
        int Shown = 0; // rows the view has
    };
    struct TTopRow
    {
        int File = -1; // index into FFiles; -1 for a summary row
        QString Text;  // a summary row's text
    };

    QString LineText(int file, const TQxHitSpot &spot) const;
    QString ReadLine(const TFileNode &node, qint64 where) const;
    QString Prefix(const TFileNode &node, const TQxHitSpot &spot) const;

    std::vector<TFileNode> FFiles;
    std::vector<int> FFileRow; // the top row of each file
    std::vector<TTopRow> FRows;
    size_t FPending = 0;
    size_t FFirstPending = 0; // no file before this one has waiting rows
    // Lines read back lately, by file and offset.
    mutable QCache<std::pair<int, qint64>, QString> FLines;
};

} // namespace qx
