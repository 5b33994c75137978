// Picture sizes from file headers: generated PNG, GIF and JPEG fixtures,
// damaged and cut files, and random bytes behind real signatures.

#include "html/ImageSize.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

// Writes small picture files into one temporary folder and checks the size that is read back from
// their headers. The bytes are put together by hand where a field must lie or a file must stop
// early, and come from Qt's own encoders elsewhere. A path goes through ReadPictureSize, whose
// Handled flag depends on the extension and not on the content. Damaged data has to give 0 x 0,
// never part of a size.
class TestImageSize : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readWordBE();
    void sizes_data();
    void sizes();
    void savedPicturesGiveTheirSize_data();
    void savedPicturesGiveTheirSize();
    void pickerReadingByExtension();
    void cutFilesNeverReadPastTheEnd();
    void randomBytesGiveASizeOrNothing();

private:
    QString Write(const QString &name, const QByteArray &bytes);
    // Shared by the tests and deleted with its files when the object goes. Reusing a name
    // overwrites the earlier file.
    QTemporaryDir FDir;
};

namespace {

// Low byte first, as GIF stores numbers: 1000 is 0x03E8 and becomes E8 03. Starting from a
// QByteArray makes the plus join bytes instead of adding numbers.
QByteArray Le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF);
}

// High byte first, as PNG stores numbers: 800 is 0x320 and becomes 00 00 03 20.
QByteArray Be32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

QByteArray PngHeader(quint32 width, quint32 height)
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    // The length 13 covers two sizes of four bytes and five more settings. The checksum is simply
    // zero, so these rows pass only while the reader does not verify it. The explicit length 5
    // keeps the zero bytes in the literal.
    b += Be32(13) + "IHDR" + Be32(width) + Be32(height) + QByteArray("\x08\x06\0\0\0", 5) + Be32(0);
    return b;
}

// Header, screen descriptor (screen 1000 x 1000), an optional colour table
// of 2^(n+1) entries, `blocks`, then an image descriptor of w x h and a trailer.
QByteArray Gif(int tableBits, const QByteArray &table, const QByteArray &blocks, int w, int h)
{
    // The screen is 1000 x 1000 in each file, a size no test expects, so a reader that takes the
    // screen for the image is caught.
    QByteArray b("GIF89a");
    b += Le16(1000) + Le16(1000);
    // The top bit announces a table and the low bits its size: 7 gives 0x87 and 256 entries of
    // three bytes, 768 in all. The caller must pass a table of matching length.
    b += char(tableBits >= 0 ? 0x80 | tableBits : 0);
    b += QByteArray("\0\0", 2);
    b += table + blocks;
    b += ',' + Le16(0) + Le16(0) + Le16(w) + Le16(h) + char(0);
    b += QByteArray("\x02\x02\x44\x01\0;", 6);
    return b;
}

} // namespace

void TestImageSize::initTestCase()
{
    QVERIFY(FDir.isValid());
}

QString TestImageSize::Write(const QString &name, const QByteArray &bytes)
{
    // Stops the program on a failed write, as a shortened fixture would look like a case meant to
    // be cut.
    const QString path = FDir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestImageSize::readWordBE()
{
    QByteArray bytes("\x12\x34\x56", 3);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(ReadWordBE(buffer), quint16(0x1234));
    // Half a word counts as nothing: the result is 0 and not the value of the byte that was left.
    QCOMPARE(ReadWordBE(buffer), quint16(0)); // one byte left
}

void TestImageSize::sizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    QTest::newRow("png 800x600") << "a.png" << PngHeader(800, 600) << QSize(800, 600);
    // Too large for 16 bits, so all four bytes of the width must be used.
    QTest::newRow("png 70000 wide") << "wide.png" << PngHeader(70000, 3) << QSize(70000, 3);
    // The value does not fit a signed int and would turn negative; the whole size is refused,
    // although the height is fine.
    QTest::newRow("png lying width beyond int") << "lie.png" << PngHeader(0xFFFFFFFF, 3) << QSize(0, 0);
    QTest::newRow("png without signature") << "nosig.png" << PngHeader(800, 600).mid(1).prepend('x') << QSize(0, 0);
    // The height occupies offsets 20 to 23, so 22 bytes end in the middle of it. The complete
    // width must not be reported alone.
    QTest::newRow("png cut before height") << "cut.png" << PngHeader(800, 600).left(22) << QSize(0, 0);
    QTest::newRow("png empty") << "empty.png" << QByteArray() << QSize(0, 0);

    QTest::newRow("gif no table") << "a.gif" << Gif(-1, {}, {}, 320, 200) << QSize(320, 200);
    QByteArray table(768, 0);
    // The same byte value opens an image descriptor, so the table has to be skipped by its length
    // and not searched.
    table[5] = ','; // a separator byte inside the table is colour data
    QTest::newRow("gif 256-entry table") << "t.gif" << Gif(7, table, {}, 17, 9) << QSize(17, 9);
    QTest::newRow("gif 2-entry table") << "t2.gif" << Gif(0, QByteArray(6, ','), {}, 5, 6) << QSize(5, 6);
    // A graphic control extension and a comment holding ",": skipped whole.
    const QByteArray ext = QByteArray("\x21\xF9\x04\x01\x2C\x00\x2C\x00", 8)
                           + QByteArray("\x21\xFE\x03,,,\x02,,\x00", 10);
    QTest::newRow("gif extensions holding 44") << "e.gif" << Gif(-1, {}, ext, 640, 480) << QSize(640, 480);
    QTest::newRow("gif widest") << "w.gif" << Gif(-1, {}, {}, 65535, 1) << QSize(65535, 1);
    // The trailer ends the file, so the descriptor behind it must not be used.
    QTest::newRow("gif trailer before image") << "t3.gif" << Gif(-1, {}, ";", 8, 8) << QSize(0, 0);
    // The header takes 13 bytes and the descriptor's width ends at byte 20, so the width is there
    // and the height is not.
    QTest::newRow("gif cut in descriptor") << "c.gif" << Gif(-1, {}, {}, 8, 8).left(20) << QSize(0, 0);
    // The block claims 255 bytes, but only one follows.
    QTest::newRow("gif extension length past end") << "x.gif" << Gif(-1, {}, "\x21\xFE\xFF", 8, 8).left(17)
                                                   << QSize(0, 0);
    QTest::newRow("gif wrong magic") << "m.gif" << Gif(-1, {}, {}, 8, 8).replace(0, 3, "JIF") << QSize(0, 0);
    QTest::newRow("gif empty") << "e0.gif" << QByteArray() << QSize(0, 0);
}

void TestImageSize::sizes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const QString path = Write(name, bytes);
    const TPictureSize read = ReadPictureSize(path);
    // Damaged files are still handled, because their extension names a picture type.
    QVERIFY(read.Handled);
    QCOMPARE(read.Size, size);
}

void TestImageSize::savedPicturesGiveTheirSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << "s.png" << QSize(800, 600);
    QTest::newRow("jpg") << "s.jpg" << QSize(321, 123);
    QTest::newRow("jpeg") << "s.jpeg" << QSize(40, 1);
    QTest::newRow("bmp") << "s.bmp" << QSize(33, 44);
}

void TestImageSize::savedPicturesGiveTheirSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = FDir.filePath(name);
    // Qt chooses the encoder from the extension, so each row tests a different format.
    QVERIFY(image.save(path));
    const TPictureSize read = ReadPictureSize(path);
    QVERIFY(read.Handled);
    QCOMPARE(read.Size, size);
    QVERIFY(read.Error.isEmpty());
}

void TestImageSize::pickerReadingByExtension()
{
    // Any other extension is not a picture: the fields keep their text.
    QVERIFY(!ReadPictureSize(Write("a.txt", "hello")).Handled);
    // The extension decides, in any case.
    QCOMPARE(ReadPictureSize(Write("UP.PNG", PngHeader(7, 8))).Size, QSize(7, 8));
    // A metafile cannot be read here: an error, size 0 x 0.
    const TPictureSize wmf = ReadPictureSize(Write("a.wmf", "\xD7\xCD\xC6\x9A"));
    // Handled together with an error is a third outcome: a picture type, but one whose size cannot
    // be had.
    QVERIFY(wmf.Handled);
    QVERIFY(!wmf.Error.isEmpty());
    QCOMPARE(wmf.Size, QSize(0, 0));
    // A JPEG with an application segment before its frame, and one cut there.
    QByteArray jpeg("\xFF\xD8\xFF\xE1\x00\x06" "C,,," "\xFF\xC0\x00\x11\x08\x01\x02\x03\x04", 19);
    // The segment length 6 includes its own two bytes, leaving the four of "C,,,". That literal is
    // split because C would otherwise continue the hex escape before it. The frame stores height
    // before width, hence 0x0304 by 0x0102.
    QCOMPARE(GetJpegSize(Write("app.jpg", jpeg)), std::optional<QSize>(QSize(0x0304, 0x0102)));
    // Fourteen bytes reach just past the frame's length field, so the sizes are gone.
    QCOMPARE(GetJpegSize(Write("cut.jpg", jpeg.left(14))), std::nullopt);
    QCOMPARE(GetPngSize(FDir.filePath("missing.png")), std::nullopt);
    QVERIFY(!ReadPictureSize(FDir.filePath("missing.png")).Error.isEmpty());
}

void TestImageSize::cutFilesNeverReadPastTheEnd()
{
    // A table full of separator bytes misleads a reader that searches for one instead of skipping
    // by length.
    QByteArray table(768, ',');
    const QByteArray ext = QByteArray("\x21\xF9\x04\x01\x2C\x00\x2C\x00", 8);
    const QByteArray gif = Gif(7, table, ext, 12, 34);
    QImage image(50, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "JPG"));
    const QByteArray png = PngHeader(800, 600);
    const std::pair<QString, QByteArray> files[] = {{"cut.gif", gif}, {"cut.png", png}, {"cut.jpg", jpeg}};
    for (const auto &[name, whole] : files) {
        const QSize full = ReadPictureSize(Write(name, whole)).Size;
        // If the whole file already gave 0 x 0, the check on the cut ones would prove nothing.
        QVERIFY(full.width() > 0);
        // Tries each shorter length, from the empty file to one byte missing. A cut behind the
        // size may still give the full size.
        for (int n = 0; n < whole.size(); ++n) {
            const QSize size = ReadPictureSize(Write(name, whole.left(n))).Size;
            QVERIFY2(size == QSize(0, 0) || size == full, qPrintable(QStringLiteral("%1 cut at %2").arg(name).arg(n)));
        }
    }
}

void TestImageSize::randomBytesGiveASizeOrNothing()
{
    // The fixed seed repeats the same 400 files on each run.
    QRandomGenerator random(3109);
    const QByteArray prefixes[] = {QByteArray("GIF89a"), QByteArray("\x89PNG\r\n\x1a\n", 8), QByteArray("\xFF\xD8", 2),
                                   QByteArray()};
    const QString names[] = {"r.gif", "r.png", "r.jpg", "r.bmp"};
    for (int round = 0; round < 400; ++round) {
        // One number picks both the signature and the extension, so the two arrays must keep the
        // same order. The last kind has no signature at all.
        const int kind = random.bounded(4);
        QByteArray bytes = prefixes[kind];
        const int length = random.bounded(200);
        for (int i = 0; i < length; ++i)
            bytes += char(random.bounded(256));
        const TPictureSize read = ReadPictureSize(Write(names[kind], bytes));
        QVERIFY(read.Handled);
        // Random bytes may happen to form a valid header, so a size is allowed as long as neither
        // side is negative.
        QVERIFY(read.Size.width() >= 0 && read.Size.height() >= 0);
    }
}

// QImage and the file classes work without a window system, so a core application object will do.
QTEST_GUILESS_MAIN(TestImageSize)
#include "tst_ImageSize.moc"
