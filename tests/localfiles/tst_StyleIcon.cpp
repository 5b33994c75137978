// The style's icons made when drawn: each draws what the style's own icon
// draws, at the small size and others, enabled and disabled.

#include "localfiles/StyleIcon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QTest>

using namespace qx;

namespace {

// Compares icons from StyleIcon with those the application's current style returns, pixel by
// pixel. Both ways of drawing are covered: pixmaps asked from the icon, and the icon painted into
// an image by Painted(). Pictures are brought to one pixel format first, so that equality depends
// on the pixels and not on how a pixmap happens to be stored. The later slots check that copied
// and detached icons still draw the same, and that a style set while the program runs replaces
// pictures already drawn.
QImage Argb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The icon painted into a square of `side` pixels.
QImage Painted(const QIcon &icon, int side, QIcon::Mode mode)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and those the icon leaves uncovered would make two
    // equal drawings differ.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

// A style whose trash picture is a plain red square.
class TOtherPictures : public QProxyStyle
{
public:
    explicit TOtherPictures(const QString &base) : QProxyStyle(base) {}
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const override
    {
        if (pixmap != SP_TrashIcon)
            return QProxyStyle::standardPixmap(pixmap, option, widget);
        QPixmap red(16, 16);
        red.fill(Qt::red);
        return red;
    }
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const override
    {
        if (pixmap != SP_TrashIcon)
            return QProxyStyle::standardIcon(pixmap, option, widget);
        // Larger than the 16 pixel picture of standardPixmap, so the test can compare each source
        // at its own size: 16 against the pixmap, 32 against the icon.
        QPixmap red(32, 32);
        red.fill(Qt::red);
        return QIcon(red);
    }
};

} // namespace

class TestStyleIcon : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhatTheStylesIconDraws_data()
    {
        QTest::addColumn<int>("pixmap");
        // The ones the window, the explorer and the file lists show.
        for (QStyle::StandardPixmap pixmap :
             {QStyle::SP_FileIcon, QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon, QStyle::SP_DirClosedIcon,
              QStyle::SP_DirLinkIcon, QStyle::SP_DriveHDIcon, QStyle::SP_DriveFDIcon, QStyle::SP_DialogOpenButton,
              QStyle::SP_DialogSaveButton, QStyle::SP_DialogCloseButton, QStyle::SP_DialogDiscardButton,
              QStyle::SP_ArrowBack, QStyle::SP_ArrowForward, QStyle::SP_ArrowUp, QStyle::SP_MediaSeekForward,
              QStyle::SP_MediaSeekBackward, QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView,
              QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogNewFolder,
              QStyle::SP_DesktopIcon, QStyle::SP_FileLinkIcon, QStyle::SP_BrowserReload, QStyle::SP_TrashIcon,
              QStyle::SP_TitleBarCloseButton})
            QTest::newRow(QByteArray::number(int(pixmap)).constData()) << int(pixmap);
    }
    void drawsWhatTheStylesIconDraws()
    {
        QFETCH(int, pixmap);
        const auto standard = QStyle::StandardPixmap(pixmap);
        const QIcon whole = QApplication::style()->standardIcon(standard);
        const QIcon icon = StyleIcon(standard);
        // A style may have no icon for a value; both must then be null.
        QCOMPARE(icon.isNull(), whole.isNull());
        for (int side : {10, 16, 22, 32, 48}) {
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                const QString at = QStringLiteral("%1 pixels, mode %2").arg(side).arg(int(mode));
                // Asking for a pixmap and painting go through different functions of the icon's
                // engine, so each is compared by itself.
                QVERIFY2(Argb(icon.pixmap(side, mode)) == Argb(whole.pixmap(side, mode)), qPrintable(at));
                QVERIFY2(Painted(icon, side, mode) == Painted(whole, side, mode), qPrintable(at));
                // An icon may offer less than the size asked for, and layouts rely on this answer.
                QCOMPARE(icon.actualSize(QSize(side, side), mode), whole.actualSize(QSize(side, side), mode));
            }
        }
        QCOMPARE(icon.availableSizes(), whole.availableSizes());
    }

    void copiesDrawAlike()
    {
        // Icons are handed around by value (actions to menu items, the
        // file lists' provider to every row).
        QIcon icon = StyleIcon(QStyle::SP_DirIcon);
        const QImage first = Argb(icon.pixmap(16));
        QIcon copy = icon;
        QIcon detached = icon;
        // Detaching gives this copy a clone of the icon's engine, while the plain copy goes on
        // sharing the original's.
        detached.detach();
        QVERIFY(Argb(copy.pixmap(16)) == first);
        QVERIFY(Argb(detached.pixmap(16)) == first);
        // A size not drawn before the detach, so the clone has to produce it by itself.
        QVERIFY(Argb(detached.pixmap(32)) == Argb(QApplication::style()->standardIcon(QStyle::SP_DirIcon).pixmap(32)));
    }
    void followsANewStyleOfTheProgram()
    {
        // The pictures are read once per pixmap and shared; a style set
        // later draws its own.
        const QImage before = Argb(StyleIcon(QStyle::SP_TrashIcon).pixmap(16));
        // The second request must give the same pixels as the first, also when it is served from
        // the shared picture.
        QCOMPARE(Argb(StyleIcon(QStyle::SP_TrashIcon).pixmap(16)), before);
        QStyle *old = QApplication::style();
        // Built from the old style's name, so the proxy creates its own base and does not lean on
        // the old object, which setStyle may delete. The application takes ownership of the new
        // style, so nothing is deleted here.
        QStyle *other = new TOtherPictures(old->name());
        QApplication::setStyle(other);
        const QIcon icon = StyleIcon(QStyle::SP_TrashIcon);
        QVERIFY(Argb(icon.pixmap(16)) == Argb(other->standardPixmap(QStyle::SP_TrashIcon)));
        // Shows that the two styles' pictures really differ; otherwise the comparison above would
        // pass with a stale picture.
        QVERIFY(Argb(icon.pixmap(16)) != before);
        QVERIFY(Argb(icon.pixmap(32)) == Argb(other->standardIcon(QStyle::SP_TrashIcon).pixmap(32)));
    }
};

QTEST_MAIN(TestStyleIcon)
#include "tst_StyleIcon.moc"
