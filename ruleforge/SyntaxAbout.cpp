/*
 * Draws the program's picture in code, without an image file, and builds a fixed-size about dialog
 * around it. The constructor asks RuleforgePicture for a 64-pixel pixmap, sets it beside three
 * text labels and puts an OK button below them. The picture depends only on the requested size.
 */
#include "ruleforge/SyntaxAbout.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qx {

QPixmap RuleforgePicture(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a grid of 32 units, and s is one unit in pixels: at size 64, s is
    // 2, so the page starts at (10, 6) and measures 40 by 52. Pen widths scale by s too.
    const qreal s = size / 32.0;
    QLinearGradient page(0, 0, 0, size);
    page.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    page.setColorAt(1, QColor(0xDD, 0xE6, 0xF2));
    p.setPen(QPen(QColor(0x44, 0x55, 0x77), 1.2 * s));
    p.setBrush(page);
    p.drawRoundedRect(QRectF(5 * s, 3 * s, 20 * s, 26 * s), 2 * s, 2 * s);
    p.setPen(QPen(QColor(0x55, 0x77, 0xAA), 1.6 * s, Qt::SolidLine, Qt::RoundCap));
    // Lines with an odd i end at 17 instead of 21, which gives the text a ragged edge.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(9 * s, (10 + 5 * i) * s), QPointF((i % 2 ? 17 : 21) * s, (10 + 5 * i) * s));
    QPainterPath spark;
    spark.moveTo(25 * s, 14 * s);
    spark.lineTo(27 * s, 19 * s);
    spark.lineTo(31 * s, 20 * s);
    spark.lineTo(27 * s, 21.5 * s);
    spark.lineTo(25 * s, 27 * s);
    spark.lineTo(23 * s, 21.5 * s);
    spark.lineTo(19 * s, 20 * s);
    spark.lineTo(23 * s, 19 * s);
    spark.closeSubpath();
    p.setPen(QPen(QColor(0xB0, 0x60, 0x00), 0.8 * s));
    p.setBrush(QColor(0xFF, 0xB0, 0x20));
    p.drawPath(spark);
    return picture;
}

TSyntaxAbout::TSyntaxAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SyntaxAbout"));
    setWindowTitle(QStringLiteral("About"));
    auto *picture = new QLabel(this);
    picture->setPixmap(RuleforgePicture(64));
    auto *name = new QLabel(QStringLiteral("Qx Ruleforge"), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    name->setFont(big);
    auto *version = new QLabel(QStringLiteral("Version 1.72"), this);
    auto *what = new QLabel(QStringLiteral("Editor of Scrivo's syntax-definition files"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addWidget(what);
    text->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text);
    // Passing this installs the layout on the dialog; the nested layouts get their owner when they
    // are added to it.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace qx
