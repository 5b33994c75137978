// The hex documents' byte model: edits against a plain byte array, undo and
// redo through any sequence, the modified state, empty and large contents.

#include "hexedit/HexBuffer.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace qx;

class TestHexBuffer : public QObject
{
    Q_OBJECT

private slots:
    void randomEditsUndoAndRedoExactly_data();
    void randomEditsUndoAndRedoExactly();
    void secondDigitJoinsTheByteStep();
    void modifiedFollowsTheSavedState();
    void emptyContent();
    void largeContentIsNotCopied();
};

void TestHexBuffer::randomEditsUndoAndRedoExactly_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("startSize");
    QTest::newRow("empty start") << 1u << 0;
    QTest::newRow("one byte") << 2u << 1;
    QTest::newRow("a few rows") << 3u << 100;
    QTest::newRow("4 KB") << 4u << 4096;
    QTest::newRow("4 KB, other seed") << 5u << 4096;
}

// Every edit is checked against a plain array; undoing all of them gives
// the start bytes, redoing all the end bytes, and every state passed while
// undoing is one the edits went through, in reverse order.
void TestHexBuffer::randomEditsUndoAndRedoExactly()
{
    QFETCH(quint32, seed);
    QFETCH(int, startSize);
    QRandomGenerator random(seed);
    auto bytes = [&random](qint64 n) {
        QByteArray out(n, Qt::Uninitialized);
        for (qint64 i = 0; i < n; ++i)
            out[i] = char(random.bounded(256));
        return out;
    };
    const QByteArray start = bytes(startSize);
    THexBuffer buffer;
    buffer.Load(start);
    QByteArray model = start;
    std::vector<QByteArray> history{model};
    for (int step = 0; step < 400; ++step) {
        const qint64 offset = random.bounded(int(model.size()) + 1);
        const qint64 room = model.size() - offset;
        const int kind = random.bounded(4);
        if (kind == 0) { // insert
            const QByteArray in = bytes(1 + random.bounded(20));
            buffer.Insert(offset, in);
            model.insert(offset, in);
        } else if (kind == 1) { // remove
            const qint64 count = room == 0 ? 0 : 1 + random.bounded(int(qMin<qint64>(room, 40)));
            buffer.Remove(offset, count);
            model.remove(offset, count);
        } else if (kind == 2) { // replace, maybe joining the last step
            const qint64 count = random.bounded(int(qMin<qint64>(room, 8)) + 1);
            const QByteArray in = bytes(random.bounded(10));
            buffer.Replace(offset, count, in, random.bounded(2) == 1);
            model.replace(offset, count, in);
        } else { // a byte typed twice, as two digits into one byte
            const QByteArray first = bytes(1), second = bytes(1);
            const qint64 count = room > 0 ? 1 : 0;
            buffer.Replace(offset, count, first);
            buffer.Replace(offset, 1, second, true);
            model.replace(offset, count, second);
        }
        if (history.back() != model)
            history.push_back(model);
        QCOMPARE(buffer.Size(), model.size());
        const qint64 at = random.bounded(int(model.size()) + 1);
        QCOMPARE(buffer.Read(at, 33), model.mid(at, 33));
        if (model.size() > 0) {
            const qint64 one = random.bounded(int(model.size()));
            QCOMPARE(buffer.ByteAt(one), quint8(model.at(one)));
        }
    }
    QCOMPARE(buffer.Bytes(), model);
    const QByteArray end = model;

    qsizetype seen = qsizetype(history.size()) - 1;
    while (buffer.CanUndo()) {
        QVERIFY(buffer.Undo());
        const QByteArray now = buffer.Bytes();
        // Steps that changed nothing leave the state as it was.
        while (seen >= 0 && history[size_t(seen)] != now)
            --seen;
        QVERIFY2(seen >= 0, "undo reached a state the edits never made");
    }
    QCOMPARE(buffer.Bytes(), start);
    QVERIFY(!buffer.Modified());
    while (buffer.CanRedo())
        QVERIFY(buffer.Redo());
    QCOMPARE(buffer.Bytes(), end);
}

void TestHexBuffer::secondDigitJoinsTheByteStep()
{
    THexBuffer buffer;
    buffer.Load("abc");
    buffer.Replace(1, 1, "\x70");
    buffer.Replace(1, 1, "\x7E", true);
    QCOMPARE(buffer.Bytes(), QByteArray("a\x7E"
                                        "c"));
    QVERIFY(buffer.Undo());
    QCOMPARE(buffer.Bytes(), QByteArray("abc"));
    QVERIFY(!buffer.CanUndo());
    // Inserted, then the second digit: one step takes the byte out again.
    buffer.Insert(3, "\x10");
    buffer.Replace(3, 1, "\x12", true);
    QCOMPARE(buffer.Bytes(), QByteArray("abc\x12"));
    const auto change = buffer.Undo();
    QVERIFY(change);
    QCOMPARE(change->Offset, qint64(3));
    QCOMPARE(change->Length, qint64(0));
    QCOMPARE(buffer.Bytes(), QByteArray("abc"));
    // A step elsewhere is not joined.
    buffer.Replace(0, 1, "x");
    buffer.Replace(2, 1, "y", true);
    QVERIFY(buffer.Undo());
    QCOMPARE(buffer.Bytes(), QByteArray("xbc"));
}

void TestHexBuffer::modifiedFollowsTheSavedState()
{
    THexBuffer buffer;
    buffer.Load("0123456789");
    QVERIFY(!buffer.Modified());
    buffer.Remove(2, 3);
    buffer.Insert(0, "ab");
    QVERIFY(buffer.Modified());
    buffer.SetModified(false); // as after a save: the history goes
    QVERIFY(!buffer.Modified());
    QVERIFY(!buffer.CanUndo());
    QCOMPARE(buffer.Bytes(), QByteArray("ab0156789"));
    buffer.Replace(0, 1, "z");
    QVERIFY(buffer.Modified());
    buffer.Undo();
    QVERIFY(!buffer.Modified());
    buffer.Redo();
    QVERIFY(buffer.Modified());
    // Marked modified by hand: undoing does not make it clean again.
    buffer.SetModified(true);
    buffer.Undo();
    QVERIFY(buffer.Modified());
    buffer.SetModified(false);
    QVERIFY(!buffer.Modified());
    QCOMPARE(buffer.Bytes(), QByteArray("ab0156789"));
}

void TestHexBuffer::emptyContent()
{
    THexBuffer buffer;
    buffer.Load({});
    QCOMPARE(buffer.Size(), qint64(0));
    QCOMPARE(buffer.ByteAt(0), quint8(0));
    QCOMPARE(buffer.Read(0, 16), QByteArray());
    buffer.Remove(0, 5);
    buffer.Replace(3, 2, {});
    QVERIFY(!buffer.CanUndo());
    QVERIFY(!buffer.Modified());
    buffer.Insert(7, "A"); // past the end: at the end
    QCOMPARE(buffer.Bytes(), QByteArray("A"));
    buffer.Remove(0, 1);
    QCOMPARE(buffer.Size(), qint64(0));
    buffer.Undo();
    buffer.Undo();
    QCOMPARE(buffer.Size(), qint64(0));
    QVERIFY(!buffer.Modified());
}

void TestHexBuffer::largeContentIsNotCopied()
{
    const qint64 size = 48 * 1024 * 1024;
    QByteArray big(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; i += 4096)
        big[i] = char(i / 4096);
    THexBuffer buffer;
    buffer.Load(big);
    // Unedited, the bytes are the loaded ones, shared.
    QCOMPARE(buffer.Bytes().constData(), big.constData());
    // A thousand bytes typed one after another in the middle stay a few pieces.
    const qint64 middle = size / 2 + 7;
    for (int i = 0; i < 1000; ++i)
        buffer.Insert(middle + i, QByteArray(1, char('a' + i % 26)));
    QVERIFY2(buffer.PieceCount() <= 3, qPrintable(QString::number(buffer.PieceCount())));
    QCOMPARE(buffer.Size(), size + 1000);
    QCOMPARE(buffer.ByteAt(middle + 27), quint8('b'));
    QCOMPARE(buffer.ByteAt(size - 4096 + 1000), quint8(big.at(size - 4096)));
    // Taking out all but the ends and undoing gives the bytes back.
    buffer.Remove(10, buffer.Size() - 20);
    QCOMPARE(buffer.Size(), qint64(20));
    buffer.Undo();
    QCOMPARE(buffer.Read(size - 4096 + 1000, 1), big.mid(size - 4096, 1));
    while (buffer.CanUndo())
        buffer.Undo();
    QVERIFY(buffer.Bytes() == big);
}

QTEST_GUILESS_MAIN(TestHexBuffer)
#include "tst_HexBuffer.moc"
