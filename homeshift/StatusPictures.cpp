#include "homeshift/StatusPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace qx {

namespace {

constexpr int kSize = 18;
constexpr qreal kScale = 2.0; // painted at twice the size, sharp on high-density screens

template <typename Draw> QPixmap Paint(const QColor &fill, Draw draw)
{
    QPixmap pm(QSize(kSize, kSize) * kScale);
    pm.setDevicePixelRatio(kScale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(130), 1.0));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, kSize - 2, kSize - 2));
    QPen mark(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(mark);
    p.setBrush(Qt::NoBrush);
    draw(p);
    return pm;
}

} // namespace

QPixmap WorkingPicture()
{
    // An arrow on blue: the item is on its way.
    return Paint(QColor(0x2f, 0x6f, 0xd0), [](QPainter &p) {
        p.drawLine(QPointF(4.5, 9), QPointF(12.5, 9));
        QPainterPath head;
        head.moveTo(9.5, 5.5);
        head.lineTo(13, 9);
        head.lineTo(9.5, 12.5);
        p.drawPath(head);
    });
}

QPixmap DonePicture()
{
    // A tick on green.
    return Paint(QColor(0x2e, 0x9e, 0x44), [](QPainter &p) {
        QPainterPath tick;
        tick.moveTo(5, 9.5);
        tick.lineTo(8, 12.5);
        tick.lineTo(13.2, 6);
        p.drawPath(tick);
    });
}

QPixmap ErrorPicture()
{
    // A cross on red.
    return Paint(QColor(0xd0, 0x32, 0x2f), [](QPainter &p) {
        p.drawLine(QPointF(6, 6), QPointF(12, 12));
        p.drawLine(QPointF(12, 6), QPointF(6, 12));
    });
}

QPixmap SkippedPicture()
{
    // A bar on grey: the item, or a part of it, stayed where it was.
    return Paint(QColor(0x8a, 0x8a, 0x8a), [](QPainter &p) { p.drawLine(QPointF(5, 9), QPointF(13, 9)); });
}

} // namespace qx
