// The chunked line store against a plain QList<QString>: seeded random
// edit sequences (single and batch inserts, puts, range erases) with empty
// lines, very long lines and surrogate pairs, blocks split and merged, text
// taken from the store itself, and the builder the loader feeds.

#include "text/QxLineStore.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace qx;

namespace {

// A line of a random kind: empty, short ASCII, with surrogate pairs, or
// (rarely) 100,000 units long.
QString RandomLine(QRandomGenerator &rng, bool allowHuge)
{
    const quint32 kind = rng.bounded(100);
    if (kind < 15)
        return QString();
    if (allowHuge && kind == 99)
        return QString(100000, QChar(u'a' + char16_t(rng.bounded(26))));
    const int length = int(rng.bounded(kind < 90 ? 60 : 600));
    QString s;
    s.reserve(length + 2);
    while (s.size() < length) {
        if (kind >= 80 && rng.bounded(4) == 0) {
            s += QChar(char16_t(0xD83D)); // U+1F600 and neighbours
            s += QChar(char16_t(0xDE00 + rng.bounded(64)));
        } else {
            s += QChar(char16_t(u' ' + rng.bounded(90)));
        }
    }
    return s;
}

QList<QString> Contents(const TQxLineStore &store)
{
    QList<QString> out;
    store.ForEach([&](QStringView v) { out.append(v.toString()); });
    return out;
}

// The units before lines spread over the store (both ends, and lines in
// blocks nearer either end) are the model's.
bool UnitsBeforeMatch(const TQxLineStore &store, const QList<QString> &model)
{
    const int n = int(model.size());
    std::vector<qint64> before(size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        before[size_t(i) + 1] = before[size_t(i)] + model.at(i).size();
    for (int k = 0; k <= 64; ++k) {
        const int line = int(qint64(n) * k / 64);
        if (store.UnitsBefore(line) != before[size_t(line)])
            return false;
    }
    return true;
}

bool SameAs(const TQxLineStore &store, const QList<QString> &model)
{
    if (store.Count() != model.size())
        return false;
    qint64 units = 0;
    for (const QString &s : model)
        units += s.size();
    return store.TotalUnits() == units && Contents(store) == model &&
           UnitsBeforeMatch(store, model);
}

} // namespace

class tst_QxLineStore : public QObject
{
    Q_OBJECT

private slots:
    void randomEditsMatchAList_data();
    void randomEditsMatchAList();
    void textTakenFromTheStoreItselfIsCopiedFirst();
    void blocksSplitWhenBigAndMergeWhenSmall();
    void builderJoinsPiecesAcrossBlockEdges();
    void builderReplacesTheOpenLineAndCountsEmptyLines();
    void linesOfEightBitsAreHeldAsBytes_data();
    void linesOfEightBitsAreHeldAsBytes();
    void viewsOfByteLinesOutliveReadsOfOtherLines();
    void rebreakCutsTheSameTextAnew_data();
    void rebreakCutsTheSameTextAnew();
    void replaceEditsOneLineInPlace_data();
    void replaceEditsOneLineInPlace();
    void replaceOfAnAbsentLineChangesNothing();
    void replaceGrowsALineOutOfItsBlock();
    void replaceTakesTextFromTheLineItself();
    void randomInLineEditsMatchAList_data();
    void randomInLineEditsMatchAList();
};

void tst_QxLineStore::randomEditsMatchAList_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("huge");
    QTest::newRow("empty start") << 11u << 0 << false;
    QTest::newRow("a few blocks") << 12u << 3000 << false;
    QTest::newRow("many blocks") << 13u << 40000 << false;
    QTest::newRow("long lines among them") << 14u << 5000 << true;
    QTest::newRow("many blocks, other seed") << 15u << 25000 << true;
}

void tst_QxLineStore::randomEditsMatchAList()
{
    QFETCH(quint32, seed);
    QFETCH(int, start);
    QFETCH(bool, huge);
    QRandomGenerator rng(seed);
    QList<QString> model;
    TQxLineStore::TBuilder builder;
    for (int i = 0; i < start; ++i) {
        model.append(RandomLine(rng, huge));
        builder.AddLine(reinterpret_cast<const char16_t *>(model.last().utf16()), model.last().size());
    }
    TQxLineStore store = builder.Finish();
    QVERIFY(store.CheckInvariants());
    QVERIFY(SameAs(store, model));

    for (int step = 0; step < 3000; ++step) {
        const quint32 op = rng.bounded(100);
        const int n = int(model.size());
        if (op < 30) {
            const int at = int(rng.bounded(n + 1));
            const QString s = RandomLine(rng, huge);
            store.Insert(at, s);
            model.insert(at, s);
        } else if (op < 55 && n > 0) {
            const int at = int(rng.bounded(n));
            const QString s = RandomLine(rng, huge);
            store.Put(at, s);
            model[at] = s;
        } else if (op < 75 && n > 0) {
            const int at = int(rng.bounded(n));
            // Mostly a line or a few, sometimes thousands across blocks.
            const int count = rng.bounded(10) == 0 ? int(rng.bounded(4000)) + 1
                                                   : int(rng.bounded(3)) + 1;
            store.Erase(at, count);
            model.remove(at, std::min(count, n - at));
        } else if (op < 90) {
            const int at = int(rng.bounded(n + 1));
            const int count = rng.bounded(8) == 0 ? int(rng.bounded(3000)) + 2
                                                  : int(rng.bounded(6)) + 1;
            QList<QString> lines;
            for (int i = 0; i < count; ++i)
                lines.append(RandomLine(rng, huge && count < 50));
            store.InsertLines(at, lines.constData(), lines.size());
            for (int i = 0; i < count; ++i)
                model.insert(at + i, lines.at(i));
        } else if (op < 92) {
            // Start over empty now and then, through a whole erase.
            store.Erase(0, store.Count());
            model.clear();
        } else if (n > 0) {
            // Random reads, in and out of order.
            for (int r = 0; r < 20; ++r) {
                const int at = int(rng.bounded(n));
                QCOMPARE(store.View(at), QStringView(model.at(at)));
            }
        }
        QCOMPARE(store.Count(), int(model.size()));
        if (!model.isEmpty()) {
            const int at = int(rng.bounded(int(model.size())));
            QCOMPARE(store.View(at), QStringView(model.at(at)));
        }
        if (step % 50 == 0) {
            QVERIFY2(store.CheckInvariants(), qPrintable(QStringLiteral("step %1").arg(step)));
            QVERIFY2(SameAs(store, model), qPrintable(QStringLiteral("step %1").arg(step)));
        }
    }
    QVERIFY(store.CheckInvariants());
    QVERIFY(SameAs(store, model));
}

void tst_QxLineStore::textTakenFromTheStoreItselfIsCopiedFirst()
{
    TQxLineStore store;
    QList<QString> model;
    for (int i = 0; i < 3000; ++i) {
        model.append(QStringLiteral("line %1 ").arg(i).repeated(1 + i % 7));
        store.Append(model.last());
    }
    QRandomGenerator rng(21);
    for (int step = 0; step < 400; ++step) {
        const int from = int(rng.bounded(int(model.size())));
        const int to = int(rng.bounded(int(model.size())));
        // A view of the store handed back to it, the same block included.
        const QStringView v = store.View(from);
        switch (step % 3) {
        case 0:
            store.Put(to, v);
            model[to] = model.at(from);
            break;
        case 1:
            store.Insert(to, v);
            model.insert(to, model.at(from));
            break;
        default: {
            // Raw strings over the store's own blocks, as At hands them out.
            QList<QString> raw;
            for (int i = 0; i < 5; ++i) {
                const int at = (from + i) % store.Count();
                const QStringView w = store.View(at);
                raw.append(QString::fromRawData(reinterpret_cast<const QChar *>(w.data()), w.size()));
                model.insert(to + i, model.at(at + (at >= to ? i : 0)));
            }
            store.InsertLines(to, raw.constData(), raw.size());
            break;
        }
        }
    }
    QVERIFY(store.CheckInvariants());
    QVERIFY(SameAs(store, model));
}

void tst_QxLineStore::blocksSplitWhenBigAndMergeWhenSmall()
{
    TQxLineStore store;
    const QString line(100, QLatin1Char('x'));
    // Typed line by line at the top: the first block splits again and again.
    for (int i = 0; i < 2000; ++i)
        store.Insert(0, line);
    QVERIFY(store.CheckInvariants());
    const int blocks = store.BlockCount();
    QVERIFY2(blocks >= 2000 * 100 / (2 * TQxLineStore::kBlockUnits),
             qPrintable(QString::number(blocks)));
    // Every other line removed one at a time, three times: blocks merge back.
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = store.Count() - 1; i >= 0; i -= 2)
            store.Erase(i, 1);
    }
    QVERIFY(store.CheckInvariants());
    QCOMPARE(store.Count(), 250);
    QVERIFY2(store.BlockCount() <= blocks / 2, qPrintable(QString::number(store.BlockCount())));

    // Many empty lines split by their number, not their text.
    TQxLineStore empty;
    for (int i = 0; i < 10000; ++i)
        empty.Insert(i / 2, QString());
    QVERIFY(empty.CheckInvariants());
    QVERIFY(empty.BlockCount() >= 10000 / (2 * TQxLineStore::kBlockLines));
    QVERIFY(empty.View(5000).isEmpty());
    QVERIFY(!QString::fromRawData(reinterpret_cast<const QChar *>(empty.View(0).data()), 0).isNull());
}

void tst_QxLineStore::builderJoinsPiecesAcrossBlockEdges()
{
    // Text arrives in pieces that cut lines and surrogate pairs anywhere;
    // a line that no longer fits its block moves whole to the next one.
    QRandomGenerator rng(31);
    QString text;
    QList<QString> model;
    for (int i = 0; i < 4000; ++i) {
        QString line = RandomLine(rng, i % 1000 == 999);
        if (i % 7 == 0)
            line += QString::fromUtf16(u"\U0001F600");
        model.append(line);
        text += line;
        text += QLatin1Char('\n');
    }
    TQxLineStore::TBuilder builder;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype size = std::min<qsizetype>(text.size() - pos, 1 + rng.bounded(5000));
        QStringView piece = QStringView(text).mid(pos, size);
        qsizetype from = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            if (piece[i] == QLatin1Char('\n')) {
                builder.Append(piece.mid(from, i - from));
                builder.EndLine();
                from = i + 1;
            }
        }
        builder.Append(piece.mid(from));
        pos += size;
    }
    QVERIFY(!builder.LineOpen() || builder.OpenLine().isEmpty());
    TQxLineStore store = builder.Finish();
    // A trailing empty open line was closed by Finish only when text was open.
    if (store.Count() == model.size() + 1)
        QVERIFY(store.View(store.Count() - 1).isEmpty());
    QVERIFY(store.CheckInvariants());
    QCOMPARE(Contents(store).mid(0, model.size()), model);
    QVERIFY(store.BlockCount() > 1);
}

void tst_QxLineStore::builderReplacesTheOpenLineAndCountsEmptyLines()
{
    TQxLineStore::TBuilder builder;
    builder.EndLine();
    builder.Append(u"a\tb", 3);
    QCOMPARE(builder.OpenLine(), QStringView(u"a\tb"));
    builder.ReplaceOpenLine(u"a   b");
    builder.Append(u"c", 1);
    builder.EndLine();
    builder.EndLine();
    builder.Append(u"end", 3);
    QCOMPARE(builder.LineCount(), 3);
    TQxLineStore store = builder.Finish();
    QCOMPARE(Contents(store), (QList<QString>{QString(), "a   bc", QString(), "end"}));
    QCOMPARE(store.TotalUnits(), 9);
    QVERIFY(store.CheckInvariants());

    // Reset forgets everything, the builder is reusable.
    builder.Append(u"x", 1);
    builder.Reset();
    QCOMPARE(builder.Finish().Count(), 0);
}

void tst_QxLineStore::linesOfEightBitsAreHeldAsBytes_data()
{
    QTest::addColumn<QString>("wide");
    QTest::addColumn<bool>("fits");
    QTest::newRow("ASCII") << QStringLiteral("plain text") << true;
    QTest::newRow("Latin-1 top and bottom") << QString::fromUtf16(u"\u00FF caf\u00E9 \u0080\u00A0") << true;
    QTest::newRow("euro sign") << QString::fromUtf16(u"price 5 \u20AC") << false;
    QTest::newRow("first unit above 8 bits") << QString::fromUtf16(u"\u0100") << false;
    QTest::newRow("surrogate pair") << QString::fromUtf16(u"smile \U0001F600 end") << false;
    QTest::newRow("lone high surrogate") << QString::fromUtf16(u"x\xD83D") << false;
}

void tst_QxLineStore::linesOfEightBitsAreHeldAsBytes()
{
    // Two blocks of plain lines; one line of the first block is edited to
    // the text under test and back, by each kind of edit.
    QFETCH(QString, wide);
    QFETCH(bool, fits);
    QList<QString> model;
    TQxLineStore::TBuilder builder;
    for (int i = 0; i < 2 * TQxLineStore::kBlockLines; ++i) {
        model.append(QStringLiteral("line %1").arg(i));
        builder.Append(model.last());
        builder.EndLine();
    }
    TQxLineStore store = builder.Finish();
    QVERIFY(store.BlockCount() >= 2);
    const int last = store.Count() - 1;
    QVERIFY(store.IsNarrow(0) && store.IsNarrow(last));
    QCOMPARE(store.TextBytes(), store.TotalUnits());

    auto check = [&](bool narrowAt10) {
        QVERIFY(store.CheckInvariants());
        QVERIFY(SameAs(store, model));
        QCOMPARE(store.IsNarrow(10), narrowAt10);
        QCOMPARE(store.IsNarrow(11), narrowAt10); // the line's block, not only the line
        QVERIFY(store.IsNarrow(last)); // other blocks stay bytes
    };
    // A line becomes wide by a change of its text; the view reads it back.
    store.Put(10, wide);
    model[10] = wide;
    check(fits);
    QCOMPARE(store.View(10), QStringView(wide));
    // Its neighbours read alike from either storage.
    QCOMPARE(store.View(9), QStringView(model.at(9)));
    // A second wide line in the block: removing one keeps it wide.
    store.Insert(12, wide);
    model.insert(12, wide);
    store.Put(10, QStringLiteral("plain again"));
    model[10] = QStringLiteral("plain again");
    check(fits);
    // The last one gone, the block is bytes again.
    store.Erase(12, 1);
    model.remove(12);
    check(true);
    QCOMPARE(store.TextBytes(), store.TotalUnits());
    // Lines inserted as a batch and a part of a line that moves when the
    // block splits.
    QList<QString> batch;
    for (int i = 0; i < TQxLineStore::kBlockLines; ++i)
        batch.append(i == 3 ? wide : QStringLiteral("batch %1").arg(i));
    store.InsertLines(11, batch.constData(), batch.size());
    for (int i = 0; i < batch.size(); ++i)
        model.insert(11 + i, batch.at(i));
    for (int i = 0; i < 3 * TQxLineStore::kBlockLines; ++i) {
        store.Insert(5, QStringLiteral("top %1").arg(i));
        model.insert(5, QStringLiteral("top %1").arg(i));
    }
    QVERIFY(store.CheckInvariants());
    QVERIFY(SameAs(store, model));
    const int at = int(model.indexOf(wide));
    QCOMPARE(store.IsNarrow(at), fits);
    QCOMPARE(store.View(at), QStringView(wide));
    store.Erase(at, 1);
    model.remove(at);
    QVERIFY(store.CheckInvariants());
    QVERIFY(SameAs(store, model));
    QCOMPARE(store.TextBytes(), store.TotalUnits());
}

void tst_QxLineStore::viewsOfByteLinesOutliveReadsOfOtherLines()
{
    // Views of byte lines come from widened copies: a view stays good until
    // the store changes, whatever is read meanwhile (more text than the
    // copies are kept for across changes).
    TQxLineStore::TBuilder builder;
    QList<QString> model;
    for (int i = 0; i < 120 * TQxLineStore::kBlockLines; ++i) {
        model.append(QStringLiteral("row %1 with some words").arg(i));
        builder.Append(model.last());
        builder.EndLine();
    }
    TQxLineStore store = builder.Finish();
    const QStringView first = store.View(7);
    const QStringView far = store.View(store.Count() - 1);
    QVERIFY(store.TotalUnits() > TQxLineStore::kWidenedUnits);
    for (int i = 0; i < store.Count(); i += 97)
        QCOMPARE(store.View(i), QStringView(model.at(i)));
    QCOMPARE(first, QStringView(model.at(7)));
    QCOMPARE(far, QStringView(model.last()));
    // A view handed back to the store is copied before the block changes.
    store.Put(8, store.View(7));
    store.Insert(7, store.View(7));
    model[8] = model.at(7);
    model.insert(7, model.at(7));
    QVERIFY(store.CheckInvariants());
    QVERIFY(SameAs(store, model));
}

void tst_QxLineStore::rebreakCutsTheSameTextAnew_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("huge");
    QTest::newRow("one block") << 21u << 300 << false;
    QTest::newRow("many blocks") << 22u << 30000 << false;
    QTest::newRow("long lines among them") << 23u << 6000 << true;
}

void tst_QxLineStore::rebreakCutsTheSameTextAnew()
{
    // Lines joined and cut again at other places (as wrapping does), over
    // blocks of bytes and of UTF-16: the store holds the model's lines.
    QFETCH(quint32, seed);
    QFETCH(int, lines);
    QFETCH(bool, huge);
    QRandomGenerator rng(seed);
    QList<QString> model;
    TQxLineStore::TBuilder builder;
    for (int i = 0; i < lines; ++i) {
        model.append(RandomLine(rng, huge));
        builder.AddLine(reinterpret_cast<const char16_t *>(model.last().utf16()), model.last().size());
    }
    TQxLineStore store = builder.Finish();
    // A few edits first, so that blocks are of uneven sizes.
    for (int i = 0; i < 200; ++i) {
        const int at = int(rng.bounded(int(model.size())));
        const QString s = RandomLine(rng, false);
        store.Insert(at, s);
        model.insert(at, s);
    }
    for (int round = 0; round < 3; ++round) {
        QString all;
        for (const QString &l : model)
            all += l;
        // Mostly short pieces and some empty ones; in the last round
        // pieces longer than a block.
        std::vector<std::uint32_t> cut;
        QList<QString> next;
        for (qsizetype at = 0; at < all.size();) {
            const quint32 kind = rng.bounded(100);
            qsizetype n = kind < 10 ? 0 : kind < 97 || round < 2 ? qsizetype(rng.bounded(90)) + 1
                                                                  : qsizetype(rng.bounded(60000));
            n = std::min(n, all.size() - at);
            cut.push_back(std::uint32_t(n));
            next.append(all.mid(at, n));
            at += n;
        }
        cut.push_back(0);
        next.append(QString());
        // Read first, so that widened copies of byte blocks exist.
        for (int i = 0; i < store.Count(); i += 7)
            QCOMPARE(store.View(i), QStringView(model.at(i)));
        std::vector<std::uint32_t> wrong = cut;
        ++wrong.front();
        QVERIFY(!store.Rebreak(wrong.data(), qsizetype(wrong.size())));
        QVERIFY(SameAs(store, model));
        QVERIFY(store.Rebreak(cut.data(), qsizetype(cut.size())));
        model = next;
        QVERIFY2(store.CheckInvariants(), qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY(SameAs(store, model));
        for (int i = 0; i < store.Count(); i += 5)
            QCOMPARE(store.View(i), QStringView(model.at(i)));
    }
    // Empty lines only.
    TQxLineStore empty;
    const std::uint32_t none[3] = {0, 0, 0};
    QVERIFY(empty.Rebreak(none, 3));
    QVERIFY(SameAs(empty, QList<QString>(3)));
}

namespace {

// Lines n0..n49, the line under test, n51..n100: one block, the line in
// its middle. A neighbour holding a wide unit keeps the block UTF-16.
TQxLineStore StoreAround(const QString &line, const QString &neighbour, QList<QString> &model)
{
    TQxLineStore::TBuilder builder;
    model.clear();
    for (int i = 0; i <= 100; ++i) {
        model.append(i == 50 ? line : QStringLiteral("n%1").arg(i) + neighbour);
        builder.AddLine(reinterpret_cast<const char16_t *>(model.last().utf16()), model.last().size());
    }
    return builder.Finish();
}

} // namespace

void tst_QxLineStore::replaceEditsOneLineInPlace_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("neighbour"); // appended to every other line
    QTest::addColumn<qsizetype>("col");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("want");
    QTest::addColumn<bool>("narrow"); // the block is bytes afterwards

    const QString hello = QStringLiteral("hello world");
    const QString euro = QString::fromUtf16(u"\u20AC");
    const QString smile = QString::fromUtf16(u"\U0001F600");
    const QString wideLine = QString::fromUtf16(u"price \u20AC 5");
    const QString none;
    // Bytes.
    QTest::newRow("bytes: insert at start") << hello << none << qsizetype(0) << qsizetype(0) << "X" << "Xhello world" << true;
    QTest::newRow("bytes: insert in middle") << hello << none << qsizetype(5) << qsizetype(0) << "XY" << "helloXY world" << true;
    QTest::newRow("bytes: insert at end") << hello << none << qsizetype(11) << qsizetype(0) << "!" << "hello world!" << true;
    QTest::newRow("bytes: delete at start") << hello << none << qsizetype(0) << qsizetype(6) << none << "world" << true;
    QTest::newRow("bytes: delete in middle") << hello << none << qsizetype(4) << qsizetype(3) << none << "hellorld" << true;
    QTest::newRow("bytes: delete at end") << hello << none << qsizetype(5) << qsizetype(6) << none << "hello" << true;
    QTest::newRow("bytes: delete the whole line") << hello << none << qsizetype(0) << qsizetype(11) << none << "" << true;
    QTest::newRow("bytes: replace, shorter") << hello << none << qsizetype(6) << qsizetype(5) << "you" << "hello you" << true;
    QTest::newRow("bytes: replace, longer") << hello << none << qsizetype(0) << qsizetype(5) << "goodbye" << "goodbye world" << true;
    QTest::newRow("bytes: Latin-1 stays bytes") << hello << none << qsizetype(1) << qsizetype(1) << QString::fromUtf16(u"\u00E9\u00FF") << QString::fromUtf16(u"h\u00E9\u00FFllo world") << true;
    QTest::newRow("bytes: into an empty line") << none << none << qsizetype(0) << qsizetype(0) << "abc" << "abc" << true;
    QTest::newRow("bytes: a wide unit turns the block UTF-16") << hello << none << qsizetype(5) << qsizetype(1) << euro << QString::fromUtf16(u"hello\u20ACworld") << false;
    QTest::newRow("bytes: a surrogate pair at the end") << hello << none << qsizetype(11) << qsizetype(0) << smile << hello + smile << false;
    // UTF-16.
    QTest::newRow("wide: insert at start") << wideLine << none << qsizetype(0) << qsizetype(0) << "X" << QString::fromUtf16(u"Xprice \u20AC 5") << false;
    QTest::newRow("wide: insert a wide unit in middle") << wideLine << none << qsizetype(6) << qsizetype(0) << euro << QString::fromUtf16(u"price \u20AC\u20AC 5") << false;
    QTest::newRow("wide: delete at end, the wide unit stays") << wideLine << none << qsizetype(7) << qsizetype(2) << none << QString::fromUtf16(u"price \u20AC") << false;
    QTest::newRow("wide: the last wide unit goes, bytes again") << wideLine << none << qsizetype(6) << qsizetype(1) << none << "price  5" << true;
    QTest::newRow("wide: the last wide unit replaced by Latin-1") << wideLine << none << qsizetype(6) << qsizetype(1) << QString::fromUtf16(u"\u00A3") << QString::fromUtf16(u"price \u00A3 5") << true;
    QTest::newRow("wide: the line's last wide unit goes, a neighbour's stays") << wideLine << euro << qsizetype(6) << qsizetype(1) << "$" << "price $ 5" << false;
    QTest::newRow("wide: one of a pair goes") << wideLine + euro << none << qsizetype(6) << qsizetype(1) << none << QString::fromUtf16(u"price  5\u20AC") << false;
    QTest::newRow("wide: byte line in a wide block") << hello << euro << qsizetype(5) << qsizetype(0) << "," << "hello, world" << false;
    QTest::newRow("wide: half a surrogate pair removed") << hello + smile << none << qsizetype(11) << qsizetype(1) << none << hello + smile.right(1) << false;
    // Ranges cut to the line.
    QTest::newRow("clamped: column before the start") << hello << none << qsizetype(-4) << qsizetype(1) << "J" << "Jello world" << true;
    QTest::newRow("clamped: column beyond the end appends") << hello << none << qsizetype(99) << qsizetype(3) << "!" << "hello world!" << true;
    QTest::newRow("clamped: count beyond the end") << hello << none << qsizetype(5) << qsizetype(1000) << "." << "hello." << true;
    QTest::newRow("clamped: negative count inserts") << hello << none << qsizetype(5) << qsizetype(-3) << "," << "hello, world" << true;
    QTest::newRow("clamped: nothing to do") << hello << none << qsizetype(3) << qsizetype(0) << none << hello << true;
}

void tst_QxLineStore::replaceEditsOneLineInPlace()
{
    QFETCH(QString, line);
    QFETCH(QString, neighbour);
    QFETCH(qsizetype, col);
    QFETCH(qsizetype, count);
    QFETCH(QString, text);
    QFETCH(QString, want);
    QFETCH(bool, narrow);
    QList<QString> model;
    TQxLineStore store = StoreAround(line, neighbour, model);
    QCOMPARE(store.BlockCount(), 1);
    // Every line read first: a byte block has its widened copy, which must
    // not outlive the edit.
    for (int i = 0; i < store.Count(); ++i)
        QCOMPARE(store.View(i), QStringView(model.at(i)));
    store.Replace(50, col, count, text);
    model[50] = want;
    QVERIFY(store.CheckInvariants());
    QVERIFY(SameAs(store, model));
    for (int i = 0; i < store.Count(); ++i)
        QCOMPARE(store.View(i), QStringView(model.at(i)));
    QCOMPARE(store.IsNarrow(50), narrow);
    QCOMPARE(store.TextBytes(), store.TotalUnits() * (narrow ? 1 : 2));
}

void tst_QxLineStore::replaceOfAnAbsentLineChangesNothing()
{
    QList<QString> model;
    TQxLineStore store = StoreAround(QStringLiteral("x"), QString(), model);
    qsizetype col = 3;
    qsizetype count = 4;
    for (const int line : {-1, 101, 5000}) {
        store.Replace(line, 0, 1, QStringLiteral("y"));
        QVERIFY(!store.ClampRange(line, col, count));
    }
    QCOMPARE(col, qsizetype(3));
    QCOMPARE(count, qsizetype(4));
    QVERIFY(store.CheckInvariants());
    QVERIFY(SameAs(store, model));
    TQxLineStore empty;
    empty.Replace(0, 0, 0, QStringLiteral("y"));
    QCOMPARE(empty.Count(), 0);
    QVERIFY(empty.CheckInvariants());
}

void tst_QxLineStore::replaceGrowsALineOutOfItsBlock()
{
    // A line in the middle of a block of several lines grows, a key at a
    // time and then by a paste, past the size a block is split at: the
    // block splits, the lines around it are untouched.
    QList<QString> model;
    TQxLineStore store = StoreAround(QStringLiteral("grows"), QString(), model);
    for (int i = 0; i < 500; ++i) {
        store.Replace(50, 2, 0, QStringLiteral("ab"));
        model[50].insert(2, QStringLiteral("ab"));
    }
    QCOMPARE(store.BlockCount(), 1);
    const QString paste(int(2 * TQxLineStore::kBlockUnits), QChar(u'\u0416'));
    store.Replace(50, 3, 1, paste);
    model[50].replace(3, 1, paste);
    QVERIFY(store.CheckInvariants());
    QVERIFY(store.BlockCount() > 1);
    QVERIFY(SameAs(store, model));
    QVERIFY(!store.IsNarrow(50));
    // The split leaves the neighbours bytes.
    QVERIFY(store.IsNarrow(0) && store.IsNarrow(100));
    // A single line alone in its block is never split, however long.
    TQxLineStore one;
    one.Append(QStringLiteral("start"));
    const QString chunk(int(TQxLineStore::kBlockUnits), QLatin1Char('c'));
    QString want = QStringLiteral("start");
    for (int i = 0; i < 6; ++i) {
        one.Replace(0, 2 + i, 0, chunk);
        want.insert(2 + i, chunk);
    }
    QVERIFY(one.CheckInvariants());
    QCOMPARE(one.BlockCount(), 1);
    QCOMPARE(one.View(0), QStringView(want));
}

void tst_QxLineStore::replaceTakesTextFromTheLineItself()
{
    // A view of the line (or a neighbour) handed back is copied before the
    // block changes, from the units and from a byte block's widened copy.
    for (const QString &suffix : {QString(), QString::fromUtf16(u"\u20AC")}) {
        QList<QString> model;
        TQxLineStore store = StoreAround(QStringLiteral("abcdef") + suffix, QString(), model);
        store.Replace(50, 3, 0, store.View(50));
        model[50].insert(3, QStringLiteral("abcdef") + suffix);
        store.Replace(50, 0, 2, store.View(49).mid(1));
        model[50].replace(0, 2, model.at(49).mid(1));
        QVERIFY(store.CheckInvariants());
        QVERIFY(SameAs(store, model));
    }
}

namespace {

// A piece of text for an in-line edit: empty, ASCII, Latin-1, wide, or a
// surrogate pair, a few units long.
QString RandomPiece(QRandomGenerator &rng)
{
    const quint32 kind = rng.bounded(10);
    if (kind == 0)
        return QString();
    QString s;
    for (int n = int(rng.bounded(6)) + 1; n > 0; --n) {
        if (kind < 6)
            s += QChar(char16_t(u'a' + rng.bounded(26)));
        else if (kind < 8)
            s += QChar(char16_t(0xA0 + rng.bounded(0x60)));
        else if (kind < 9)
            s += QChar(char16_t(0x400 + rng.bounded(0x40)));
        else
            s += QString::fromUtf16(u"\U0001F600");
    }
    return s;
}

} // namespace

void tst_QxLineStore::randomInLineEditsMatchAList_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("start");
    QTest::newRow("a few lines") << 41u << 3;
    QTest::newRow("a few blocks") << 42u << 3000;
    QTest::newRow("wide text, other seed") << 43u << 500;
}

void tst_QxLineStore::randomInLineEditsMatchAList()
{
    // In-line edits among line inserts, puts and erases, ranges at random
    // (out of the line too) and text of every width: blocks turn UTF-16
    // and back, grow and split.
    QFETCH(quint32, seed);
    QFETCH(int, start);
    QRandomGenerator rng(seed);
    QList<QString> model;
    TQxLineStore store;
    for (int i = 0; i < start; ++i) {
        model.append(RandomLine(rng, false));
        store.Append(model.last());
    }
    for (int step = 0; step < 4000; ++step) {
        const quint32 op = rng.bounded(100);
        const int n = int(model.size());
        if (op < 60 && n > 0) {
            const int at = int(rng.bounded(n));
            const qsizetype length = model.at(at).size();
            qsizetype col = qsizetype(rng.bounded(int(length) + 5)) - 2;
            qsizetype count = qsizetype(rng.bounded(8)) - 1;
            const QString text = rng.bounded(20) == 0 ? model.at(int(rng.bounded(n))) : RandomPiece(rng);
            if (rng.bounded(20) == 0)
                count = length; // whole rest of the line
            store.Replace(at, col, count, text);
            col = std::clamp<qsizetype>(col, 0, length);
            count = std::clamp<qsizetype>(count, 0, length - col);
            model[at].replace(col, count, text);
        } else if (op < 75) {
            const int at = int(rng.bounded(n + 1));
            const QString s = RandomLine(rng, false);
            store.Insert(at, s);
            model.insert(at, s);
        } else if (op < 85 && n > 0) {
            const int at = int(rng.bounded(n));
            const QString s = RandomPiece(rng) + RandomLine(rng, false);
            store.Put(at, s);
            model[at] = s;
        } else if (n > 0) {
            const int at = int(rng.bounded(n));
            const int count = int(rng.bounded(3)) + 1;
            store.Erase(at, count);
            model.remove(at, std::min(count, n - at));
        }
        if (!model.isEmpty()) {
            const int at = int(rng.bounded(int(model.size())));
            QCOMPARE(store.View(at), QStringView(model.at(at)));
        }
        if (step % 10 == 0 || model.size() < 50) {
            QVERIFY2(store.CheckInvariants(), qPrintable(QStringLiteral("step %1").arg(step)));
            QVERIFY2(SameAs(store, model), qPrintable(QStringLiteral("step %1").arg(step)));
        }
    }
    QVERIFY(store.CheckInvariants());
    QVERIFY(SameAs(store, model));
}

QTEST_GUILESS_MAIN(tst_QxLineStore)
#include "tst_QxLineStore.moc"
