// The block table behind the per-line tables: random edit sequences against
// std::vector, across block borders, with small and large ranges.

#include "text/QxGapVector.h"

#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <utility>
#include <vector>

using namespace qx;

namespace {

template <typename T>
bool Same(const TQxGapVector<T> &got, const std::vector<T> &want)
{
    if (got.size() != want.size())
        return false;
    for (std::size_t i = 0; i < want.size(); ++i)
        if (!(got[i] == want[i]))
            return false;
    return true;
}

QString Item(quint32 n)
{
    return QString::number(n);
}

// A record whose default is all zero bytes, as the per-line records are.
struct TZeroItem
{
    int V = 0;
    bool operator==(const TZeroItem &other) const { return V == other.V; }
};

// A zero-default record that owns heap memory, as a record's long bracket
// string does: Live counts the ones alive.
struct TOwningItem
{
    static inline int Live = 0;
    int *P = nullptr;
    TOwningItem() = default;
    explicit TOwningItem(int v) : P(new int(v)) { ++Live; }
    TOwningItem(const TOwningItem &o) : P(o.P ? new int(*o.P) : nullptr) { Live += P ? 1 : 0; }
    TOwningItem(TOwningItem &&o) noexcept : P(std::exchange(o.P, nullptr)) {}
    TOwningItem &operator=(TOwningItem o) noexcept
    {
        std::swap(P, o.P);
        return *this;
    }
    ~TOwningItem()
    {
        if (P) {
            --Live;
            delete P;
        }
    }
};

} // namespace

template <>
struct qx::TQxZeroDefault<TZeroItem> : std::true_type
{
};
template <>
struct qx::TQxZeroDefault<TOwningItem> : std::true_type
{
};

class tst_QxGapVector : public QObject
{
    Q_OBJECT

private slots:
    void randomEditsMatchAVector_data();
    void randomEditsMatchAVector();
    void takesAVectorOverAndIterates();
    void freshBlocksMatchAVector_data();
    void freshBlocksMatchAVector();
    void droppedStorageDestroysWrittenItemsOnce_data();
    void droppedStorageDestroysWrittenItemsOnce();
};

void tst_QxGapVector::randomEditsMatchAVector_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("start");
    QTest::newRow("empty start") << 1u << 0;
    QTest::newRow("one block") << 2u << 4000;
    QTest::newRow("many blocks") << 3u << 30000;
    QTest::newRow("many blocks, other seed") << 4u << 50000;
}

void tst_QxGapVector::randomEditsMatchAVector()
{
    QFETCH(quint32, seed);
    QFETCH(int, start);
    QRandomGenerator rng(seed);
    TQxGapVector<QString> got;
    std::vector<QString> want;
    for (int i = 0; i < start; ++i)
        want.push_back(Item(rng.generate()));
    got = std::vector<QString>(want);
    for (int step = 0; step < 3000; ++step) {
        const std::size_t n = want.size();
        const std::size_t at = n ? rng.bounded(quint32(n + 1)) : 0;
        const quint32 op = rng.bounded(9u);
        if (op <= 2) {
            // Single inserts, most often near the top or inside.
            const QString v = Item(rng.generate());
            got.insert(at, QString(v));
            want.insert(want.begin() + std::ptrdiff_t(at), v);
        } else if (op == 3) {
            const std::size_t count = rng.bounded(step % 5 == 0 ? 20000u : 40u);
            const QString v = Item(rng.generate());
            got.insert(at, count, v);
            want.insert(want.begin() + std::ptrdiff_t(at), count, v);
        } else if (op <= 5 && n) {
            const std::size_t first = std::min(at, n - 1);
            got.erase(first, first + 1);
            want.erase(want.begin() + std::ptrdiff_t(first));
        } else if (op == 6 && n) {
            const std::size_t first = std::min(at, n - 1);
            const std::size_t last = std::min(n, first + rng.bounded(step % 7 == 0 ? 30000u : 50u));
            got.erase(first, last);
            want.erase(want.begin() + std::ptrdiff_t(first), want.begin() + std::ptrdiff_t(last));
        } else if (op == 7) {
            const std::size_t size = rng.bounded(quint32(n + 5000));
            got.resize(size);
            want.resize(size);
        } else if (n) {
            got.pop_back();
            want.pop_back();
            if (!want.empty()) {
                got[at % want.size()] = QStringLiteral("set");
                want[at % want.size()] = QStringLiteral("set");
            }
        }
        if (step % 50 == 0 || step == 2999)
            QVERIFY2(Same(got, want), qPrintable(QStringLiteral("step %1").arg(step)));
    }
    // Growing again after the erasures reads default values only.
    const std::size_t n = want.size();
    got.resize(n + 9000);
    want.resize(n + 9000);
    QVERIFY(Same(got, want));
}

void tst_QxGapVector::takesAVectorOverAndIterates()
{
    std::vector<int> items(10000);
    for (int i = 0; i < 10000; ++i)
        items[std::size_t(i)] = i;
    TQxGapVector<int> v{std::vector<int>(items)};
    v.insert(0, 7);
    items.insert(items.begin(), 7);
    std::size_t k = 0;
    for (int x : v)
        QCOMPARE(x, items[k++]);
    QCOMPARE(k, items.size());
    QCOMPARE(v.back(), 9999);
    v.assign(5, 3);
    QVERIFY(Same(v, std::vector<int>(5, 3)));
    v.clear();
    QVERIFY(v.empty());
    v.insert(0, 1);
    QCOMPARE(v.size(), std::size_t(1));
}


void tst_QxGapVector::freshBlocksMatchAVector_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("start");
    QTest::newRow("seed 5") << 5u << 40000;
    QTest::newRow("seed 6") << 6u << 40000;
    QTest::newRow("seed 7") << 7u << 40000;
    // Storage of 2 MiB and more comes from the system, not the heap.
    QTest::newRow("bulk storage") << 8u << 600000;
}

// Zeroed blocks no write has reached are passed over by single inserts and
// erasures; the values read stay those of a plain vector, and a block said
// to be fresh holds defaults only.
void tst_QxGapVector::freshBlocksMatchAVector()
{
    QFETCH(quint32, seed);
    QFETCH(int, start);
    QRandomGenerator rng(seed);
    TQxGapVector<TZeroItem> got;
    std::vector<TZeroItem> want;
    got.resize(std::size_t(start));
    want.resize(std::size_t(start));
    QVERIFY(got.IsFresh(0) && got.IsFresh(std::size_t(start) - 1));
    for (int step = 0; step < 4000; ++step) {
        const std::size_t n = want.size();
        const std::size_t at = n ? rng.bounded(quint32(n + 1)) : 0;
        const quint32 op = rng.bounded(8u);
        // Mostly defaults, now and then a value: fresh and written blocks mix.
        const TZeroItem v{rng.bounded(6u) == 0 ? int(rng.bounded(1000u)) + 1 : 0};
        if (op <= 2) {
            got.insert(at, TZeroItem(v));
            want.insert(want.begin() + std::ptrdiff_t(at), v);
        } else if (op <= 5 && n) {
            const std::size_t first = std::min(at, n - 1);
            got.erase(first, first + 1);
            want.erase(want.begin() + std::ptrdiff_t(first));
        } else if (op == 6) {
            const std::size_t size = rng.bounded(quint32(n + 9000));
            got.resize(size);
            want.resize(size);
        } else if (n && rng.bounded(4u) == 0) {
            got[at % n] = v;
            want[at % n] = v;
        }
        if (step % 100 == 0 || step == 3999) {
            QVERIFY2(Same(got, want), qPrintable(QStringLiteral("step %1").arg(step)));
            for (std::size_t i = 0; i < want.size(); ++i)
                if (got.IsFresh(i))
                    QVERIFY2(want[i].V == 0, qPrintable(QStringLiteral("step %1 index %2").arg(step).arg(i)));
        }
    }
    // Slots past the end read as defaults when the vector grows again.
    const std::size_t n = want.size();
    got.resize(n + 20000);
    want.resize(n + 20000);
    QVERIFY(Same(got, want));
}

void tst_QxGapVector::droppedStorageDestroysWrittenItemsOnce_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("destroyed") << 0;
    QTest::newRow("clear") << 1;
    QTest::newRow("new default text") << 2;
    QTest::newRow("moved over") << 3;
    QTest::newRow("copied over") << 4;
    QTest::newRow("vector taken over") << 5;
    QTest::newRow("assign") << 6;
}

// Storage given up skips the blocks no write reached but destroys every item
// of the others exactly once: nothing leaks, nothing is freed twice.
void tst_QxGapVector::droppedStorageDestroysWrittenItemsOnce()
{
    QFETCH(int, way);
    TOwningItem::Live = 0;
    {
        TQxGapVector<TOwningItem> v;
        v.resize(50000);
        // Items in a few blocks, some moved about by inserts and erasures.
        for (int i : {3, 4100, 4101, 20000, 49999})
            v[std::size_t(i)] = TOwningItem(i);
        v.insert(10, TOwningItem(7));
        v.erase(4095, 4097);
        QCOMPARE(TOwningItem::Live, 6);
        TQxGapVector<TOwningItem> other;
        other.resize(9000);
        other[8000] = TOwningItem(1);
        switch (way) {
        case 1: v.clear(); break;
        case 2: v.AssignDefault(100); break;
        case 3: v = std::move(other); break;
        case 4: v = other; break;
        case 5: v = std::vector<TOwningItem>(3); break;
        case 6: v.assign(5, TOwningItem()); break;
        default: break;
        }
        if (way != 0) {
            // Only the items brought in (or other's own) are left.
            QCOMPARE(TOwningItem::Live, way == 3 ? 1 : (way == 4 ? 2 : 1));
            QVERIFY(v.size() < 50000);
        }
    }
    QCOMPARE(TOwningItem::Live, 0);
}

QTEST_GUILESS_MAIN(tst_QxGapVector)
#include "tst_QxGapVector.moc"
