/*
 * Feeds search hits to a tree model and reveals them a bounded amount at a time, so that a large
 * result does not hold up the window. The first hit under a name opens its file row, later ones
 * add to the counts, and a single timer reveals waiting rows, setting itself again while some
 * remain. AddSummary ends a run: it closes the open file row, adds the totals and forgets the
 * names and counts. Beside the model, tree items are built from its rows on request, and a
 * delegate draws hit and summary rows piece by piece.
 */
#include "workspace/SearchResults.h"

#include "workspace/SearchHost.h"

#include <QPainter>
#include <QStyle>
#include <QTimer>

namespace qx {

namespace {

// Hit rows shown per turn of the event loop: the rows of one file go in at
// once, so the cost is per file rather than per row, but no more than this
// many of a file (it may be open in the tree, and laid out row by row).
constexpr size_t BatchSize = 32768;
// Each turn that shows rows lays out and paints the tree anew, which costs
// the window more than the rows: many small files go in a few turns, each
// no longer than this.
constexpr size_t RowsPerTurn = 8 * BatchSize;
constexpr int FillMsPerTurn = 6;

} // namespace

TSearchResultsView::TSearchResultsView(IQxSearchHost &host, QWidget *parent)
    : QTreeView(parent), FHost(host), FModel(new TQxSearchResultsModel(this))
{
    setObjectName(QStringLiteral("ExtSearchView"));
    setModel(FModel);
    setHeaderHidden(true);
    // Lets the view work out row positions from one height instead of asking each row, which
    // matters with very many hits; it holds only while every row is a single line of the same
    // height.
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemDelegate(new TSearchResultsDelegate(this));
    // Noted before HitActivated goes out, so that its receiver can select the hit.
    connect(this, &QTreeView::doubleClicked, this,
            [this](const QModelIndex &index) { FActivatedLength = index.data(rrHitLength).toInt(); });
    // The item signal needs its own pair of connections, in the same order as the model's: slots
    // run in the order they were connected, so the length is set before ItemDoubleClicked sends
    // HitActivated.
    connect(this, &TSearchResultsView::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        FActivatedLength = item ? item->data(0, rrHitLength).toInt() : 0;
    });
    connect(this, &QTreeView::doubleClicked, this, &TSearchResultsView::RowActivated);
    connect(this, &TSearchResultsView::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ItemDoubleClicked(item); });
    // Items handed out stand for the rows as they were: made again once these change.
    auto stale = [this] { FItemsStale = true; };
    // Marking is all that happens here, as rows may arrive in many batches; the items are dropped
    // at the next topLevelItem call.
    connect(FModel, &QAbstractItemModel::modelReset, this, stale);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, stale);
    connect(FModel, &QAbstractItemModel::dataChanged, this, stale);
}

TSearchResultsView::~TSearchResultsView() = default;

QString TTntTreeNodeEx::Prefix() const
{
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    return FileName.mid(slash + 1) + QStringLiteral(" (") + QString::number(Line + 1) + QStringLiteral("): ");
}

// Answers from the plain fields, so a hit's display text is put together when asked for rather
// than stored a second time. Other kinds, columns and roles fall back to what setData stored.
QVariant TTntTreeNodeEx::data(int column, int role) const
{
    if (Kind != rkHit || column != 0)
        return QTreeWidgetItem::data(column, role);
    switch (role) {
    case Qt::DisplayRole: return Prefix() + LineText;
    case Qt::DecorationRole: return QTreeWidgetItem::data(column, role);
    case rrKind: return Kind;
    case rrFileName: return FileName;
    case rrLine: return Line;
    case rrColumn: return Column;
    case rrHitLength: return HitLength;
    case rrPrefix: return Prefix();
    case rrLineText: return LineText;
    case rrReplaced: return Replaced;
    }
    return QTreeWidgetItem::data(column, role);
}

// FFileOpen is reset directly rather than through CloseFileNode, because the row it would complete
// has just gone from the model.
void TSearchResultsView::ClearSearchResults()
{
    FModel->Clear();
    FSearchFiles.clear();
    FFileOpen = false;
    FHitsInFile = FHitCount = FFileCount = 0;
}

// The label ends at the colon because the number of hits is not known yet; CloseFileNode hands it
// over later. The previous file must be closed before AddFile, as CloseLastFile works on the last
// file added.
void TSearchResultsView::StartFile(const QString &fileName, platform::TTextEncoding encoding)
{
    FSearchFiles.insert(fileName);
    ++FFileCount;
    CloseFileNode();
    FModel->AddFile(fileName,
                    fileName + QStringLiteral(" (")
                        + FHost.Text(QStringLiteral("FindReplace"), QStringLiteral("114"), QStringLiteral("Hits"))
                        + QStringLiteral(": "),
                    encoding);
    FFileOpen = true;
}

// Does nothing when no file is open, so both a new file and the end of a run can call it. The
// count starts at zero again for the next file.
void TSearchResultsView::CloseFileNode()
{
    if (!FFileOpen)
        return;
    FModel->CloseLastFile(FHitsInFile);
    FFileOpen = false;
    FHitsInFile = 0;
}

// The model gets no file name with a hit, so the hits of one file must come together: a name seen
// before opens no new row, and its hit is counted with the file opened last.
void TSearchResultsView::AddSearchHit(const QString &fileName, const QString &lineText, bool replaced,
                                      int length, int column, int line)
{
    // Whole names are compared, so "a.htm" and "a.html" are two files.
    if (!FSearchFiles.contains(fileName))
        StartFile(fileName, platform::TTextEncoding::Ansi);
    ++FHitsInFile;
    ++FHitCount;
    TQxHitSpot spot;
    spot.Line = line;
    spot.Column = column;
    spot.Length = length;
    spot.Replaced = replaced;
    FModel->AddHit(lineText, spot);
    ScheduleFlush();
}

void TSearchResultsView::AddFileHits(TQxFileHits &&hits)
{
    // A file without hits gets no row and is not counted among the files.
    if (hits.Spots.empty())
        return;
    if (!FSearchFiles.contains(hits.FileName))
        StartFile(hits.FileName, hits.Encoding);
    // The counts are read before the hits are moved into the model, after which the vector may be
    // empty.
    FHitsInFile += int(hits.Spots.size());
    FHitCount += int(hits.Spots.size());
    FModel->AddHits(std::move(hits));
    ScheduleFlush();
}

// At most one timer waits at a time, so thousands of added files cost one turn; while it waits, a
// later call's `ms` is ignored.
void TSearchResultsView::ScheduleFlush(int ms)
{
    if (FFlushScheduled)
        return;
    FFlushScheduled = true;
    QTimer::singleShot(ms, this, [this] {
        // Cleared before the batch runs, or FlushBatch could not schedule the next one and the
        // remaining rows would stay hidden.
        FFlushScheduled = false;
        FlushBatch();
    });
}

void TSearchResultsView::FlushBatch()
{
    // The deadline starts counting as it is made here, so the 6 ms cover this turn only, next to
    // the limit of 8 * 32768 = 262144 rows.
    const size_t shown = FModel->Reveal(RowsPerTurn, BatchSize, QDeadlineTimer(FillMsPerTurn));
    // A batch at once is queued behind this one and would run before the
    // timers and input: the rest waits for a timer, so the window answers
    // between batches.
    if (FModel->Pending() > 0)
        ScheduleFlush(1);
    if (shown > 0)
        FHost.ShowMessagePage(1);
}

// Reveals everything before returning, without waiting for timers; the time limit bounds each
// round, not the whole loop.
void TSearchResultsView::Flush()
{
    while (FModel->Pending() > 0)
        FlushBatch();
}

// The rows stay in the tree. With the names forgotten, a file hit again in the next run gets a row
// of its own there.
void TSearchResultsView::CloseRun()
{
    CloseFileNode();
    FSearchFiles.clear();
    FHitsInFile = FHitCount = FFileCount = 0;
}

void TSearchResultsView::AddSummary()
{
    // Copied first, because CloseRun sets both counters to zero.
    const int hits = FHitCount;
    const int files = FFileCount;
    CloseRun();
    const std::pair<const char *, int> rows[] = {{"115", hits}, {"116", files}};
    for (const auto &[key, count] : rows) {
        // The third character of the key picks the fallback label: "115" gives "Total hits" and
        // "116" gives "Files".
        const QString label = FHost.Text(QStringLiteral("FindReplace"), QString::fromLatin1(key),
                                         QString::fromLatin1(key[2] == '5' ? "Total hits" : "Files"));
        FModel->AddSummaryRow(QStringLiteral("\u00BB ") + label + QStringLiteral(": ") + QString::number(count)
                              + QStringLiteral("    "));
    }
}

void TSearchResultsView::AddNote(const QString &text)
{
    FModel->AddSummaryRow(QStringLiteral("\u00BB ") + text);
}

// Summary rows have no place in a file, so activating one does nothing; file rows are sent on like
// hits.
void TSearchResultsView::RowActivated(const QModelIndex &index)
{
    if (!index.isValid() || index.data(rrKind).toInt() == rkSummary)
        return;
    emit HitActivated(index.data(rrFileName).toString(), index.data(rrLine).toInt(), index.data(rrColumn).toInt());
}

void TSearchResultsView::ItemDoubleClicked(QTreeWidgetItem *item)
{
    if (!item || item->data(0, rrKind).toInt() == rkSummary)
        return;
    emit HitActivated(item->data(0, rrFileName).toString(), item->data(0, rrLine).toInt(),
                      item->data(0, rrColumn).toInt());
}

int TSearchResultsView::topLevelItemCount() const
{
    return FModel->rowCount();
}

std::unique_ptr<QTreeWidgetItem> TSearchResultsView::MakeItem(int row) const
{
    const QModelIndex top = FModel->index(row, 0);
    auto item = std::make_unique<QTreeWidgetItem>();
    item->setText(0, top.data().toString());
    item->setData(0, rrKind, top.data(rrKind));
    if (top.data(rrKind).toInt() != rkFile)
        return item;
    item->setIcon(0, top.data(Qt::DecorationRole).value<QIcon>());
    item->setData(0, rrFileName, top.data(rrFileName));
    item->setData(0, rrLine, 0);
    item->setData(0, rrColumn, 0);
    const int hits = FModel->rowCount(top);
    QList<QTreeWidgetItem *> children;
    children.reserve(hits);
    for (int i = 0; i < hits; ++i) {
        const QModelIndex at = FModel->index(i, 0, top);
        auto *hit = new TTntTreeNodeEx;
        hit->Kind = rkHit;
        hit->FileName = at.data(rrFileName).toString();
        hit->Line = at.data(rrLine).toInt();
        hit->Column = at.data(rrColumn).toInt();
        hit->HitLength = at.data(rrHitLength).toInt();
        hit->LineText = at.data(rrLineText).toString();
        hit->Replaced = at.data(rrReplaced).toBool();
        hit->setData(0, Qt::DecorationRole, at.data(Qt::DecorationRole));
        children << hit;
    }
    item->addChildren(children);
    return item;
}

// The view owns the items, and each is built the first time its row is asked for. A returned
// pointer holds only until the model has changed and this is called again, which deletes the old
// items.
QTreeWidgetItem *TSearchResultsView::topLevelItem(int row)
{
    if (row < 0 || row >= topLevelItemCount())
        return nullptr;
    if (FItemsStale) {
        FItems.clear();
        FItemsStale = false;
    }
    if (FItems.size() != size_t(topLevelItemCount()))
        FItems.resize(size_t(topLevelItemCount()));
    if (!FItems[size_t(row)])
        FItems[size_t(row)] = MakeItem(row);
    return FItems[size_t(row)].get();
}

// Finds the item by address among those handed out. Its slot in FItems is the model row, and a
// hit's place under its parent is the child row, since MakeItem adds the hits in model order.
void TSearchResultsView::setCurrentItem(QTreeWidgetItem *item)
{
    QTreeWidgetItem *top = item && item->parent() ? item->parent() : item;
    for (size_t row = 0; row < FItems.size(); ++row) {
        if (FItems[row].get() != top)
            continue;
        QModelIndex at = FModel->index(int(row), 0);
        if (top != item)
            at = FModel->index(top->indexOfChild(item), 0, at);
        setCurrentIndex(at);
        return;
    }
}

void TSearchResultsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const int kind = index.data(rrKind).toInt();
    if (kind == rkFile) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, selected ? (kind == rkHit ? QColor(0xC0, 0xDC, 0xC0) : QColor(0xFF, 0xFB, 0xF0))
                                            : option.palette.base().color());
    QFont font = option.font;
    int x = option.rect.left() + 2;
    // Centres the text by its ascent and descent: with height 20, ascent 12 and descent 4 the
    // baseline lies 14 below the top, so the text spans 2 to 18.
    const int baseline = option.rect.top() + (option.rect.height() + option.fontMetrics.ascent()
                                                 - option.fontMetrics.descent()) / 2;
    // Each piece moves x on by its own width, measured in the font it was drawn with, as bold text
    // is wider and the next piece would otherwise overlap it.
    auto draw = [&](const QString &text, const QColor &colour, bool bold) {
        QFont f = font;
        f.setBold(bold);
        painter->setFont(f);
        painter->setPen(colour);
        painter->drawText(x, baseline, text);
        x += QFontMetrics(f).horizontalAdvance(text);
    };
    if (kind == rkSummary) {
        draw(index.data(Qt::DisplayRole).toString(), Qt::black, false);
    } else {
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        const int size = option.decorationSize.height() > 0 ? option.decorationSize.height() : 16;
        icon.paint(painter, QRect(x, option.rect.top() + (option.rect.height() - size) / 2, size, size));
        x += size + 4;
        const QString lineText = index.data(rrLineText).toString();
        // Keeps the marked part inside the text: in a line of 10 characters, a hit at column 8
        // with length 5 is drawn with length 2. The column is limited first, so the upper bound
        // for the length cannot be negative.
        const int column = std::clamp(index.data(rrColumn).toInt(), 0, int(lineText.size()));
        const int length = std::clamp(index.data(rrHitLength).toInt(), 0, int(lineText.size()) - column);
        draw(index.data(rrPrefix).toString(), QColor(0x00, 0x00, 0x80), false);
        draw(lineText.left(column), QColor(0x00, 0x80, 0x80), false);
        draw(lineText.mid(column, length), QColor(0x00, 0x00, 0xFF), true);
        draw(lineText.mid(column + length), QColor(0x00, 0x80, 0x80), false);
    }
    painter->restore();
}

} // namespace qx
