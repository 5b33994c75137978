#include "workspace/SearchResults.h"

#include "workspace/SearchHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QTimer>

namespace qx {

namespace {

// Hits added per turn of the event loop.
constexpr size_t BatchSize = 4000;

// The style reads its icons from files on each call: made once, shared by every node.
const QIcon &StyleIcon(QStyle::StandardPixmap which)
{
    static QHash<int, QIcon> icons;
    auto it = icons.find(int(which));
    if (it == icons.end())
        it = icons.insert(int(which), QApplication::style()->standardIcon(which));
    return *it;
}
const QIcon &FileIcon() { return StyleIcon(QStyle::SP_FileIcon); }
const QIcon &FoundIcon() { return StyleIcon(QStyle::SP_ArrowRight); }
const QIcon &ReplacedIcon() { return StyleIcon(QStyle::SP_DialogApplyButton); }

} // namespace

TSearchResultsView::TSearchResultsView(IQxSearchHost &host, QWidget *parent)
    : QTreeWidget(parent), FHost(host)
{
    setObjectName(QStringLiteral("ExtSearchView"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemDelegate(new TSearchResultsDelegate(this));
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ItemDoubleClicked(item); });
}

QString TTntTreeNodeEx::Prefix() const
{
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    return FileName.mid(slash + 1) + QStringLiteral(" (") + QString::number(Line + 1) + QStringLiteral("): ");
}

QVariant TTntTreeNodeEx::data(int column, int role) const
{
    if (Kind != rkHit || column != 0)
        return QTreeWidgetItem::data(column, role);
    switch (role) {
    case Qt::DisplayRole: return Prefix() + LineText;
    case Qt::DecorationRole: return Replaced ? ReplacedIcon() : FoundIcon();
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

void TSearchResultsView::ClearSearchResults()
{
    FPending.clear();
    FPendingDone = 0;
    clear();
    FSearchFiles.clear();
    FSearchFileNode = nullptr;
    FHitsInFile = FHitCount = FFileCount = 0;
}

void TSearchResultsView::CloseFileNode()
{
    if (!FSearchFileNode)
        return;
    FSearchFileNode->setText(0, FSearchFileNode->text(0) + QString::number(FHitsInFile) + QLatin1Char(')'));
    FHitsInFile = 0;
}

void TSearchResultsView::AddSearchHit(const QString &fileName, const QString &lineText, bool replaced,
                                      int length, int column, int line)
{
    // Whole names are compared, so "a.htm" and "a.html" are two files.
    if (!FSearchFiles.contains(fileName)) {
        FSearchFiles.insert(fileName);
        ++FFileCount;
        CloseFileNode();
        auto *node = new QTreeWidgetItem(this);
        node->setText(0, fileName + QStringLiteral(" (") + FHost.Text(QStringLiteral("FindReplace"), QStringLiteral("114"), QStringLiteral("Hits"))
                             + QStringLiteral(": "));
        node->setIcon(0, FileIcon());
        node->setData(0, rrKind, rkFile);
        node->setData(0, rrFileName, fileName);
        node->setData(0, rrLine, 0);
        node->setData(0, rrColumn, 0);
        FSearchFileNode = node;
    }
    ++FHitsInFile;
    ++FHitCount;
    FPending.push_back({FSearchFileNode, fileName, lineText, replaced, length, column, line});
    ScheduleFlush();
}

void TSearchResultsView::ScheduleFlush()
{
    if (FFlushScheduled)
        return;
    FFlushScheduled = true;
    QTimer::singleShot(0, this, [this] {
        FFlushScheduled = false;
        FlushBatch();
    });
}

void TSearchResultsView::FlushBatch()
{
    const size_t end = std::min(FPending.size(), FPendingDone + BatchSize);
    QList<QTreeWidgetItem *> children;
    QTreeWidgetItem *parent = nullptr;
    auto add = [&] {
        if (parent && !children.isEmpty())
            parent->addChildren(children);
        children.clear();
    };
    for (size_t i = FPendingDone; i < end; ++i) {
        const TPendingHit &h = FPending[i];
        if (h.FileNode != parent) {
            add();
            parent = h.FileNode;
        }
        auto *item = new TTntTreeNodeEx;
        item->Kind = rkHit;
        item->FileName = h.FileName;
        item->Line = h.Line;
        item->Column = h.Column;
        item->HitLength = h.Length;
        item->LineText = h.LineText;
        item->Replaced = h.Replaced;
        children << item;
    }
    add();
    const bool any = end > FPendingDone;
    FPendingDone = end;
    if (FPendingDone == FPending.size()) {
        FPending.clear();
        FPendingDone = 0;
    } else {
        ScheduleFlush();
    }
    if (any)
        FHost.ShowMessagePage(1);
}

void TSearchResultsView::Flush()
{
    while (!FPending.empty())
        FlushBatch();
}

void TSearchResultsView::CloseRun()
{
    CloseFileNode();
    FSearchFileNode = nullptr;
    FSearchFiles.clear();
    FHitsInFile = FHitCount = FFileCount = 0;
}

void TSearchResultsView::AddSummary()
{
    const int hits = FHitCount;
    const int files = FFileCount;
    CloseRun();
    const std::pair<const char *, int> rows[] = {{"115", hits}, {"116", files}};
    for (const auto &[key, count] : rows) {
        auto *node = new QTreeWidgetItem(this);
        const QString label = FHost.Text(QStringLiteral("FindReplace"), QString::fromLatin1(key),
                                         QString::fromLatin1(key[2] == '5' ? "Total hits" : "Files"));
        node->setText(0, QStringLiteral("\u00BB ") + label + QStringLiteral(": ") + QString::number(count)
                             + QStringLiteral("    "));
        node->setData(0, rrKind, rkSummary);
    }
}

void TSearchResultsView::ItemDoubleClicked(QTreeWidgetItem *item)
{
    if (!item || item->data(0, rrKind).toInt() == rkSummary)
        return;
    emit HitActivated(item->data(0, rrFileName).toString(), item->data(0, rrLine).toInt(),
                      item->data(0, rrColumn).toInt());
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
    const int baseline = option.rect.top() + (option.rect.height() + option.fontMetrics.ascent()
                                                 - option.fontMetrics.descent()) / 2;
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
