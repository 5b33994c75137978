// File names as bytes and as text: every name the system can hold comes back
// as the same bytes, and names that are UTF-8 read as their text.
#include "platform/FileNames.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include <cstdio>

using namespace qx::platform;

class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    void namesComeBackAsTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("a b.txt") << QStringLiteral("a b.txt");
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC")
                               << QStringLiteral("caf\u00E9 \u20AC");
        // Its low half is U+DC80, the escape of byte 80, yet it is a character.
        QTest::newRow("pair whose low half looks like an escape")
            << QByteArray("\xF0\x90\x82\x80") << QString::fromUtf16(u"\U00010080");
        QTest::newRow("latin-1 byte")
            << QByteArray("caf\xE9.txt") << QString::fromUtf16(u"caf\xDCE9.txt");
        QTest::newRow("stray continuation")
            << QByteArray("x\x80y") << QString::fromUtf16(u"x\xDC80y");
        QTest::newRow("sequence cut by the end")
            << QByteArray("ab\xE2\x82") << QString::fromUtf16(u"ab\xDCE2\xDC82");
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80") << QString::fromUtf16(u"\xDCED\xDCA0\xDC80");
        QTest::newRow("overlong slash")
            << QByteArray("\xC0\xAF") << QString::fromUtf16(u"\xDCC0\xDCAF");
        QTest::newRow("FF then text")
            << QByteArray("\xFF\xC3\xA9") << QString::fromUtf16(u"\xDCFF\u00E9");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void namesComeBackAsTheSameBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeFileName(bytes), text);
        QCOMPARE(EncodeFileName(text), bytes);
    }

    void randomBytesRoundTrip()
    {
        QRandomGenerator random(20250101);
        for (int round = 0; round < 5000; ++round) {
            QByteArray bytes(int(random.bounded(24)), Qt::Uninitialized);
            for (char &b : bytes)
                b = char(random.bounded(1, 256)); // no NUL in a name
            const QString text = DecodeFileName(bytes);
            QVERIFY(!text.contains(QChar(0xFFFD)) || bytes.contains("\xEF\xBF\xBD"));
            QCOMPARE(EncodeFileName(text), bytes);
        }
    }

    // Text that never came from a name (a lone high surrogate) still gives
    // bytes that are UTF-8.
    void otherLoneSurrogatesBecomeTheReplacementCharacter()
    {
        QCOMPARE(EncodeFileName(QString::fromUtf16(u"a\xD800"
                                                   u"b")),
                 QByteArray("a\xEF\xBF\xBD"
                            "b"));
    }

    // The settings keep every name, and a UTF-8 name as it reads.
    void namesSurviveTheSettings_data() { namesComeBackAsTheSameBytes_data(); }
    void namesSurviveTheSettings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString stored = NameForSettings(text);
        QCOMPARE(NameFromSettings(stored), text);
        QCOMPARE(stored.toUtf8().contains("\xEF\xBF\xBD"), false);
        if (QString::fromUtf8(bytes) == text)
            QCOMPARE(stored, text);
    }

    // A file's address carries the name's bytes: a browser given it opens
    // that file.
    void fileAddressesKeepTheBytes_data() { namesComeBackAsTheSameBytes_data(); }
    void fileAddressesKeepTheBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString name = QStringLiteral("/some folder/") + text;
        const QUrl url = FileUrl(name);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("file"));
        QCOMPARE(QByteArray::fromPercentEncoding(url.toEncoded()), "file:///some folder/" + bytes);
        if (QString::fromUtf8(bytes) == text)
            QCOMPARE(url, QUrl::fromLocalFile(name));
    }

    // A name outside UTF-8 is found and read by its bytes, where Qt's own
    // lookup finds nothing.
    void filesAreFoundByTheirBytes()
    {
        QTemporaryDir folder;
        const QString name = folder.path() + QString::fromUtf16(u"/caf\xDCE9 name.txt");
        FILE *file = std::fopen(EncodeFileName(name).constData(), "w");
        QVERIFY(file);
        std::fputs("text\n", file);
        std::fclose(file);
        QCOMPARE(FileKindOf(name), TFileKind::Regular);
        QCOMPARE(FileKindOf(folder.path()), TFileKind::Folder);
        QCOMPARE(FileKindOf(name + QStringLiteral("x")), TFileKind::Missing);
        QFile read;
        QVERIFY(OpenFileForReading(read, name));
        QCOMPARE(read.readAll(), QByteArray("text\n"));
        QFile missing;
        QString error;
        QVERIFY(!OpenFileForReading(missing, name + QStringLiteral("x"), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_FileNames.moc"
