#pragma once

#include "editor/core/QxMemoCompletion.h"

#include <QIcon>
#include <QPixmap>
#include <QStyledItemDelegate>

class QListWidget;

namespace qx {

// Number of item pictures; an image index outside 0..19 shows none.
constexpr int kItemImageCount = kCompletionImageCount;
// Image index of an item without a picture ("None").
constexpr int kNoImage = 20;

// The item pictures "Load" to "misc 9", drawn like those of Scrivo's
// completion pop-up so that a user sees the same picture in both programs.
// A null pixmap for any other index.
const QPixmap &ItemImage(int index);

// Pictures of the list tool bars.
enum class TToolImage
{
    Add,
    Rename,
    Edit,
    Remove,
    Sort
};
QIcon ToolImage(TToolImage which);

// Item-data role holding a row's image index.
constexpr int kImageIndexRole = Qt::UserRole + 1;

// Rows of the item boxes: the item's picture at the left edge and the
// caption 20 pixels to the right of it (at the left edge without a picture).
class TItemRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Adds a row showing caption with the picture of imageIndex.
void AddItemRow(QListWidget *box, const QString &caption, int imageIndex);

} // namespace qx
