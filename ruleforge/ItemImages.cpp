/*
 * Supplies the pictures of the item lists and tool bars and paints the item rows. AddItemRow
 * stores the image index under kImageIndexRole, and the delegate reads it back when painting and
 * gets the picture through ItemImage, which passes on the editor's completion images. Tool bar
 * icons are drawn afresh by DrawTool at each ToolImage call, so a caller should keep the icon it
 * gets.
 */
#include "ruleforge/ItemImages.h"

#include "editor/core/QxItemImages.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace qx {

namespace {

QPixmap DrawTool(TToolImage which)
{
    QPixmap pm(16, 16);
    // A new QPixmap has undefined content, so it must be cleared before the strokes are drawn over
    // it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
    case TToolImage::Add:
        p.setPen(QPen(QColor(0x2E7D32), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case TToolImage::Remove:
        p.setPen(QPen(QColor(0xC62828), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case TToolImage::Edit:
    case TToolImage::Rename: {
        // A pencil; renaming puts it over a text line.
        if (which == TToolImage::Rename) {
            p.setPen(QPen(QColor(0x607D8B), 1.5));
            p.drawLine(QPointF(2, 14), QPointF(14, 14));
        }
        // The outline is drawn after the text line, so the pencil covers it where they meet. The
        // tip is at the lower left, the blunt end at the upper right.
        QPainterPath pencil;
        pencil.moveTo(3, 12);
        pencil.lineTo(4, 9);
        pencil.lineTo(11, 2);
        pencil.lineTo(13, 4);
        pencil.lineTo(6, 11);
        pencil.closeSubpath();
        p.setPen(QPen(QColor(0x5D4037), 1));
        p.setBrush(QColor(0xF9A825));
        p.drawPath(pencil);
        break;
    }
    // "A" stands above "Z" in the left 10 pixels; the three lines at the right meet at (12.5, 14)
    // and form a downward arrow.
    case TToolImage::Sort: {
        QFont f = QApplication::font();
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x1565C0));
        p.drawText(QRect(0, 0, 10, 8), Qt::AlignCenter, QStringLiteral("A"));
        p.drawText(QRect(0, 8, 10, 8), Qt::AlignCenter, QStringLiteral("Z"));
        p.setPen(QPen(QColor(0x37474F), 1.4));
        p.drawLine(QPointF(12.5, 2), QPointF(12.5, 14));
        p.drawLine(QPointF(10, 11.5), QPointF(12.5, 14));
        p.drawLine(QPointF(15, 11.5), QPointF(12.5, 14));
        break;
    }
    }
    return pm;
}

} // namespace

const QPixmap &ItemImage(int index)
{
    return CompletionImage(index);
}

QIcon ToolImage(TToolImage which)
{
    return QIcon(DrawTool(which));
}

void TItemRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    // The row is painted completely here without the base class, so selection, text and focus
    // frame must all be handled below.
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    const QRect row = option.rect;
    int x = row.left() + 2;
    // A row without this role reads as 0, which is a picture index and not "none"; rows without a
    // picture need kNoImage.
    const QPixmap &image = ItemImage(index.data(kImageIndexRole).toInt());
    // In a row starting at 0 the picture is drawn at 2 and the caption at 22; without a picture
    // the caption itself starts at 2.
    if (!image.isNull()) {
        painter->drawPixmap(x, row.top(), image);
        x += 20;
    }
    painter->setFont(option.font);
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                             : option.palette.color(QPalette::Text));
    const QRect text(x, row.top(), row.right() - x, row.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(
            QPen(option.palette.color(QPalette::Highlight).darker(150), 1, Qt::DotLine));
        // A one-pixel outline covers one pixel more than its rectangle's size each way. Shrinking
        // a 100 by 16 row to 99 by 15 keeps the right and bottom edges inside the row.
        painter->drawRect(row.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize TItemRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics fm(option.font);
    // The 24 covers the 22 pixels before a caption with a picture and leaves 2 spare, so a 50
    // pixel caption asks for 74. Height is at least that of a 16 pixel picture.
    const int width = fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 24;
    return QSize(width, qMax(16, fm.height()));
}

void AddItemRow(QListWidget *box, const QString &caption, int imageIndex)
{
    // Passing box to the constructor appends the row and makes the list widget its owner, so
    // nothing here deletes it.
    auto *row = new QListWidgetItem(caption, box);
    row->setData(kImageIndexRole, imageIndex);
}

} // namespace qx
