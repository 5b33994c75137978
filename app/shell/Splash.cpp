/*
 * Paints a fixed-size start-up window entirely in code: frame, icon, product name and three notice
 * lines. No image file is loaded, and the positions are pixels chosen for the 281 by 159 size, so
 * changing the size means moving the parts too.
 */
#include "app/shell/Splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace qx {

TSplashScreen::TSplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(281, 159);
    // On a 1920 by 1080 screen at the origin the centres are (959, 539) and (140, 79), which puts
    // the window at (819, 460). Without a screen the position is left alone.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
    // shrunk to stay inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // Program icon: a page with a pen stroke.
    const QRect icon(16, 16, 48, 48);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1c, 0x3f, 0x94));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(icon, 6, 6);
    painter.setBrush(Qt::white);
    painter.drawRect(icon.adjusted(10, 8, -10, -8));
    painter.setPen(QPen(QColor(0x1c, 0x3f, 0x94), 2));
    // The icon spans 16 to 63, so y takes 32, 38, 44 and 50: four lines of text on the page.
    for (int y = icon.top() + 16; y < icon.bottom() - 10; y += 6)
        painter.drawLine(icon.left() + 14, y, icon.right() - 14, y);

    // Product name, embossed with a shadow.
    QFont title = font();
    title.setPixelSize(24);
    title.setBold(true);
    painter.setFont(title);
    const QRect titleRect(76, 20, 196, 40);
    painter.setPen(QColor(0xb0, 0xb0, 0xb0));
    // The grey copy, shifted by two pixels, must come first so that the blue title covers it.
    painter.drawText(titleRect.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Qx Scrivo v3"));
    painter.setPen(QColor(0x1c, 0x3f, 0x94));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Qx Scrivo v3"));

    QFont notice = font();
    notice.setPixelSize(10);
    painter.setFont(notice);
    painter.setPen(Qt::black);
    const char *lines[] = {"Text and web-page editor.",
                           "All rights to the program and its parts are reserved.",
                           "Starting..."};
    int y = 96;
    // The lines start at 96, 114 and 132; the last one ends at 148, inside the window's height.
    for (const char *line : lines) {
        painter.drawText(QRect(16, y, 250, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(line));
        y += 18;
    }
}

} // namespace qx
