/*
 * Paints small marked tiles on demand from a constant table of colour and text, and keeps them in
 * a function-local cache whose entries callers receive by reference.
 */
#include "editor/core/QxItemImages.h"

#include "editor/core/QxMemoCompletion.h"

#include <QGuiApplication>
#include <QPainter>

#include <array>

namespace qx {

namespace {

struct TImageLook
{
    QRgb Color;
    const char *Mark;
};
// The position is the index; a shorter list would still compile, leaving colour 0 and a null mark.
constexpr TImageLook kImages[kCompletionImageCount] = {
    {0x808080, "L"}, {0x2E7D32, "v"}, {0x1565C0, "p"}, {0xEF6C00, "e"}, {0x6A1B9A, "m"},
    {0xAD1457, "f"}, {0x4527A0, "p"}, {0x00838F, "<>"}, {0x8E24AA, "m"}, {0xC62828, "C"},
    {0x43A047, "\u2713"}, {0x5D4037, "\u25A0"}, {0x9E9E9E, "//"}, {0x37474F, "i"}, {0x2E7D32, "\u25B6"},
    {0xD84315, "\u2022"}, {0xF9A825, "\u266A"}, {0x00695C, "gl"}, {0x424242, "\u265E"}, {0xC62828, "+"},
};

} // namespace

const QPixmap &CompletionImage(int index)
{
    static std::array<QPixmap, kCompletionImageCount> images;
    static const QPixmap none;
    if (index < 0 || index >= kCompletionImageCount)
        return none;
    QPixmap &pm = images[size_t(index)];
    // A null pixmap means not drawn yet, so each tile is painted on its first request.
    if (pm.isNull()) {
        pm = QPixmap(16, 16);
        // A new pixmap's pixels are uninitialised, and the rounded tile leaves the corners
        // uncovered.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = QColor::fromRgb(kImages[index].Color);
        p.setPen(c.darker(130));
        p.setBrush(c);
        // The one-pixel pen centred on 1.5 and 14.5 fills whole pixels, 1 to 14, keeping straight
        // edges sharp.
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        QFont f = QGuiApplication::font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QString::fromUtf8(kImages[index].Mark));
    }
    return pm;
}

} // namespace qx
