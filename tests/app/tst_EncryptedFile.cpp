// The encrypted-document codec byte for byte: known values, sizes, both
// formats, and files cut or damaged anywhere.

#include "app/documents/DocumentFiles.h"
#include "app/documents/EncryptedFile.h"

#include <QRandomGenerator>
#include <QTest>

#include <gcrypt.h>

using namespace qx;

// Drives the encrypted-document codec through its free functions and compares whole byte arrays.
// The tests share no state: each slot makes its own input, and a slot ending in _data fills the
// table that its partner reads with QFETCH. Two formats are covered, a binary one and one with a
// Base64 text per line. In both the signature takes 27 bytes, and in the binary one the cipher
// bytes follow it one for one, which is why 27 turns up throughout.
class TestEncryptedFile : public QObject
{
    Q_OBJECT
private slots:
    void twofishKnownAnswer();
    void knownFiles_data();
    void knownFiles();
    void sizesAndRoundTrip_data();
    void sizesAndRoundTrip();
    void sameInputSameFile();
    void randomDocumentsRoundTrip();
    void lineFormat_data();
    void lineFormat();
    void cutAndDamagedFiles();
    void plausibility_data();
    void plausibility();
};

// Calls libgcrypt directly and leaves the codec out, so a failure here points to the cipher
// library and not to the document format.
void TestEncryptedFile::twofishKnownAnswer()
{
    // The published Twofish-256 vector: zero key, zero block.
    gcry_check_version(nullptr);
    gcry_cipher_hd_t h = nullptr;
    // ECB mode takes no initialisation vector, so one block shows the bare block function.
    QCOMPARE(gcry_cipher_open(&h, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_ECB, 0), 0u);
    unsigned char key[32] = {};
    unsigned char block[16] = {};
    QCOMPARE(gcry_cipher_setkey(h, key, sizeof key), 0u);
    // A null input of length 0 makes libgcrypt encipher the buffer in place, so block holds the
    // result afterwards.
    QCOMPARE(gcry_cipher_encrypt(h, block, sizeof block, nullptr, 0), 0u);
    gcry_cipher_close(h);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(block), 16).toHex().toUpper(),
             QByteArray("57FF739D4DC92C1BD7FC01700CC8216F"));
}

void TestEncryptedFile::knownFiles_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("tail only") << QByteArray("Hello\r\n") << QByteArray("C5BD5D86C2BCC1");
    // 21 bytes are one full block of 16 and a tail of 5; the 42 hex digits show that the tail is
    // not padded.
    QTest::newRow("block and tail") << QByteArray("0123456789ABCDEFxyz\r\n")
                                    << QByteArray("BA5993F281E6C42B61D09D4DDF782CD87E1341A8D0");
    // An empty document gives a file that is the signature alone, so nothing is left after byte
    // 27.
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestEncryptedFile::knownFiles()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    const QByteArray file = EncryptDocument(plain, "secret");
    // Comparing with the first 27 bytes also fixes the length of the signature.
    QCOMPARE(file.left(27), EncryptedSignature());
    QCOMPARE(file.mid(27).toHex().toUpper(), cipher);
    QByteArray back;
    QVERIFY(DecryptDocument(file, "secret", back));
    QCOMPARE(back, plain);
}

void TestEncryptedFile::sizesAndRoundTrip_data()
{
    QTest::addColumn<int>("size");
    // The sizes sit on and beside multiples of the 16-byte block; 8193 is 512 full blocks and a
    // tail of one byte.
    for (int n : {1, 2, 15, 16, 17, 31, 32, 33, 8193})
        QTest::newRow(QByteArray::number(n).constData()) << n;
}

void TestEncryptedFile::sizesAndRoundTrip()
{
    QFETCH(int, size);
    // Seeding with the size gives a row the same bytes on each run. The one-byte row depends on
    // that: under another seed or password a single byte could by chance encipher to itself.
    QRandomGenerator random(size);
    QByteArray plain(size, Qt::Uninitialized);
    for (char &c : plain)
        c = char(random.bounded(256));
    const QByteArray file = EncryptDocument(plain, "pass word");
    QCOMPARE(file.size(), 27 + size);
    QVERIFY(file.mid(27) != plain);
    QByteArray back;
    QVERIFY(DecryptDocument(file, "pass word", back));
    QCOMPARE(back, plain);
    // Another password gives other bytes, not an error: there is no check value.
    QVERIFY(DecryptDocument(file, "pass worD", back));
    QVERIFY(back != plain);
}

void TestEncryptedFile::sameInputSameFile()
{
    // The length 8 is given because the literal holds zero bytes; without it the array would end
    // after the first letter.
    const QByteArray plain = QByteArray("\xFF\xFE") + QByteArray("a\0b\0\r\0\n\0", 8);
    // Equal output means that nothing random, such as a salt, goes into the file.
    QCOMPARE(EncryptDocument(plain, "x"), EncryptDocument(plain, "x"));
    QVERIFY(EncryptDocument(plain, "x") != EncryptDocument(plain, "y"));
    // An empty password is still a key (the digest of nothing).
    QByteArray back;
    QVERIFY(DecryptDocument(EncryptDocument(plain, ""), "", back));
    QCOMPARE(back, plain);
}

void TestEncryptedFile::randomDocumentsRoundTrip()
{
    // Any bytes under any password: 27 + n bytes, read back exactly, and the
    // enciphered full blocks depend only on what precedes them (CBC).
    QRandomGenerator random(20261214);
    for (int round = 0; round < 300; ++round) {
        // The upper bound is exclusive, so lengths run from 0 to 299 and the empty document can
        // come up too.
        QByteArray plain(int(random.bounded(300)), Qt::Uninitialized);
        for (char &c : plain)
            c = char(random.bounded(256));
        QByteArray password(int(random.bounded(12)), Qt::Uninitialized);
        for (char &c : password)
            c = char(random.bounded(1, 256));
        const QByteArray file = EncryptDocument(plain, password);
        QCOMPARE(file.size(), 27 + plain.size());
        QByteArray back;
        QVERIFY(DecryptDocument(file, password, back));
        QCOMPARE(back, plain);
        // Rounds down to whole blocks. For 35 bytes full is 32, and the last 3 are left out of the
        // comparison below, since bytes added after them may change how they are enciphered.
        const qsizetype full = plain.size() - plain.size() % 16;
        const QByteArray longer = EncryptDocument(plain + "tail bytes", password);
        QCOMPARE(longer.left(27 + full), file.left(27 + full));
    }
}

void TestEncryptedFile::lineFormat_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<QByteArray>>("lines");
    // The bodies are enciphered under "secret", like the known files. 7P0= decodes to EC FD, and a
    // (61) differs from EC by the same 8D as H (48) from C5 there, so both formats start from the
    // same key stream.
    const QList<QByteArray> abc{"ab", "c"};
    QTest::newRow("CR LF") << QByteArray("7P0=\r\nBg==\r\n") << abc;
    // A last line without a break still counts, while the closing break in the rows beside it adds
    // no empty line.
    QTest::newRow("LF, no last break") << QByteArray("7P0=\nBg==") << abc;
    QTest::newRow("CR") << QByteArray("7P0=\rBg==\r") << abc;
    // An empty line stays empty and leaves the stream where it was.
    QTest::newRow("empty line") << QByteArray("7P0=\r\n\r\nBg==\r\n") << QList<QByteArray>{"ab", "", "c"};
    // Junk around the Base64 is skipped by the lenient decoder.
    QTest::newRow("junk") << QByteArray("7P!0=\r\n B g==\r\n") << abc;
}

void TestEncryptedFile::lineFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<QByteArray>, lines);
    // Whatever follows the signature on the first line is skipped; the Base64 lines start after
    // that break.
    const QByteArray file = EncryptedLinesSignature() + QByteArray("ignored") + QByteArray("\r\n") + body;
    QList<QByteArray> read;
    QVERIFY(DecryptDocumentLines(file, "secret", read));
    QCOMPARE(read, lines);
}

void TestEncryptedFile::cutAndDamagedFiles()
{
    const QByteArray good = EncryptDocument("0123456789ABCDEFxyz0123456789ABCDEF\r\n", "secret");
    const QByteArray goodLines = EncryptedLinesSignature() + "\r\n7P0=\r\nBg==\r\n";
    QString error;
    // The whole file is 27 + 37 = 64 bytes, so each cut up to 60 really shortens it. A cut at 27
    // leaves the signature and reads as an empty document; a cut at 50 gives 23 bytes.
    for (int cut = 0; cut <= 60; ++cut) {
        QByteArray plain;
        const bool ok = DecryptDocument(good.left(cut), "secret", plain, &error);
        QCOMPARE(ok, cut >= 27);
        if (ok)
            QCOMPARE(plain.size(), qMin(cut, int(good.size())) - 27);
        else
            QVERIFY(!error.isEmpty());
        QList<QByteArray> lines;
        // The line format also accepts a cut in the middle of a Base64 group; what matters is that
        // the signature is whole.
        QCOMPARE(DecryptDocumentLines(goodLines.left(cut), "secret", lines), cut >= 27);
    }
    // 26 bytes of the signature and a different 27th byte: not ours.
    QByteArray plain;
    QByteArray wrongFormatByte = good;
    wrongFormatByte[26] = '\x02';
    QVERIFY(!DecryptDocument(wrongFormatByte, "secret", plain));
    QList<QByteArray> lines;
    QVERIFY(!DecryptDocumentLines(good, "secret", lines)); // current format is not the line format
    QVERIFY(!DecryptDocument(goodLines, "secret", plain));

    // Random bytes after a valid signature decipher to something, never crash.
    QRandomGenerator random(19);
    for (int i = 0; i < 200; ++i) {
        QByteArray junk(int(random.bounded(100)), Qt::Uninitialized);
        for (char &c : junk)
            c = char(random.bounded(256));
        QVERIFY(DecryptDocument(EncryptedSignature() + junk, "secret", plain));
        // plain is used again in each round, so the size check also shows that old contents are
        // replaced, not added to.
        QCOMPARE(plain.size(), junk.size());
        QVERIFY(DecryptDocumentLines(EncryptedLinesSignature() + junk, "secret", lines));
    }
}

void TestEncryptedFile::plausibility_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<bool>("plausible");
    QTest::newRow("ANSI text") << QByteArray("Hello\r\nworld\r\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
    // The zero bytes pass because the text starts with the mark FF FE. The literal is split there
    // since the a after it would be read as another hex digit.
    QTest::newRow("UTF-16 with mark") << QByteArray("\xFF\xFE" "a\0b\0c\0d\0e\0f\0", 14) << true;
    QTest::newRow("FF FE later is text") << QByteArray("ab\xFF\xFE" "cd\r\n") << true;
    QTest::newRow("noise") << QByteArray("\x01\x02\x03\x04\x05\x06xyz") << false;
    // In so short a text a single control byte, 02, is enough to refuse it, while bytes above 7F
    // are no reason by themselves, as the row with FF FE in the middle shows.
    QTest::newRow("short noise, one control byte") << QByteArray("\xE3q\x8F\x02z\xA7") << false;
    QTest::newRow("DEL") << QByteArray("ab\x7F") << false;
    QTest::newRow("tab, form feed, breaks") << QByteArray("a\tb\fc\r\nd\n") << true;
}

void TestEncryptedFile::plausibility()
{
    QFETCH(QByteArray, plain);
    QFETCH(bool, plausible);
    QCOMPARE(LooksLikePlainText(plain), plausible);
    // A long text read with a wrong password is noise.
    const QByteArray text = QByteArray("The quick brown fox jumps over the lazy dog.\r\n").repeated(10);
    QByteArray wrong;
    // Decrypting succeeds with the wrong password too, so the look of the text is the one sign of
    // the mistake.
    QVERIFY(DecryptDocument(EncryptDocument(text, "right"), "wrong", wrong));
    QVERIFY(!LooksLikePlainText(wrong));
}

QTEST_GUILESS_MAIN(TestEncryptedFile)
#include "tst_EncryptedFile.moc"
