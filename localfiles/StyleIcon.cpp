/*
 * Makes icons that fetch the style's pictures only when they are first drawn or measured.
 * StyleIcon() returns an icon that holds just the pixmap number; its engine then serves the size
 * of the style's own pixmap from that pixmap and other sizes from the style's icon. Both come from
 * tables shared by the engines, which belong to one style and are emptied when the program's style
 * has changed.
 */
#include "localfiles/StyleIcon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace qx {

namespace {

// The style's pictures of each standard pixmap, read once and shared by
// every icon made of it (many commands show the same one, and the style
// reads its picture files for each it is asked for). A new style of the
// program starts them afresh.
struct TStylePictures
{
    QPointer<QStyle> Style;
    QHash<int, QPixmap> Small;
    QHash<int, QIcon> Whole;
};

TStylePictures &PicturesOfStyle()
{
    static TStylePictures pictures;
    QStyle *style = QApplication::style();
    // Style is a QPointer and turns null when the old style is deleted, so a new style at the same
    // address is not taken for the old one.
    if (pictures.Style != style) {
        pictures.Small.clear();
        pictures.Whole.clear();
        pictures.Style = style;
    }
    return pictures;
}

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
            // Set before the reading, so a style without this picture is not asked again on every
            // paint. What was read stays with this icon, even after a change of style.
            FSmallRead = true;
            TStylePictures &pictures = PicturesOfStyle();
            auto at = pictures.Small.constFind(int(FPixmap));
            if (at == pictures.Small.constEnd())
                at = pictures.Small.insert(int(FPixmap), QApplication::style()->standardPixmap(FPixmap));
            const QPixmap picture = *at;
            if (!picture.isNull()) {
                // A 32 x 32 pixmap with a device pixel ratio of 2 counts as 16 x 16 here.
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
            TStylePictures &pictures = PicturesOfStyle();
            auto at = pictures.Whole.constFind(int(FPixmap));
            if (at == pictures.Whole.constEnd())
                at = pictures.Whole.insert(int(FPixmap), QApplication::style()->standardIcon(FPixmap));
            FWhole = *at;
        }
        return FWhole;
    }

    const QIcon &For(const QSize &size)
    {
        // Small() must run first because it sets FSmallSize. With a 16 x 16 picture, a request for
        // 16 x 16 gets it and one for 24 x 24 goes to Whole().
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
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new TStyleIconEngine(pixmap));
}

} // namespace qx
