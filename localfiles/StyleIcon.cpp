#include "localfiles/StyleIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>

namespace qx {

namespace {

class TStyleIconEngine : public QIconEngine
{
public:
    explicit TStyleIconEngine(QStyle::StandardPixmap pixmap) : FPixmap(pixmap) {}

    QIconEngine *clone() const override { return new TStyleIconEngine(*this); }
    QString key() const override { return QStringLiteral("qx::TStyleIconEngine"); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        For(rect.size()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return For(size).pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return For(size).actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Whole().availableSizes(mode, state);
    }

    bool isNull() override { return Small().isNull() && Whole().isNull(); }

private:
    // The one picture the style draws at its own size.
    const QIcon &Small()
    {
        if (!FSmallRead) {
            FSmallRead = true;
            const QPixmap picture = QApplication::style()->standardPixmap(FPixmap);
            if (!picture.isNull()) {
                FSmallSize = picture.deviceIndependentSize().toSize();
                FSmall = QIcon(picture);
            }
        }
        return FSmall;
    }

    const QIcon &Whole()
    {
        if (!FWholeRead) {
            FWholeRead = true;
            FWhole = QApplication::style()->standardIcon(FPixmap);
        }
        return FWhole;
    }

    const QIcon &For(const QSize &size)
    {
        if (!Small().isNull() && size == FSmallSize)
            return FSmall;
        return Whole();
    }

    QStyle::StandardPixmap FPixmap;
    bool FSmallRead = false;
    bool FWholeRead = false;
    QSize FSmallSize;
    QIcon FSmall;
    QIcon FWhole;
};

} // namespace

QIcon StyleIcon(QStyle::StandardPixmap pixmap)
{
    return QIcon(new TStyleIconEngine(pixmap));
}

} // namespace qx
