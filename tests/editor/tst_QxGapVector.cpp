// The block table behind the per-line tables: random edit sequences against
// std::vector, across block borders, with small and large ranges.

#include "text/QxGapVector.h"

#include <QRandomGenerator>
#include <QString>
#include <QtTest>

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

} // namespace

class tst_QxGapVector : public QObject
{
    Q_OBJECT

private slots:
    void randomEditsMatchAVector_data();
    void randomEditsMatchAVector();
    void takesAVectorOverAndIterates();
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

QTEST_GUILESS_MAIN(tst_QxGapVector)
#include "tst_QxGapVector.moc"
