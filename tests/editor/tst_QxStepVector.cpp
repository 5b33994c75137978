// The step vector against a plain vector: every read equals after any mix of
// writes, inserts and erases, whatever the order of the writes.

#include "text/QxStepVector.h"

#include <QTest>

#include <random>
#include <utility>
#include <vector>

using namespace qx;

class tst_QxStepVector : public QObject
{
    Q_OBJECT

private slots:
    void randomEditsMatchPlainVector();
    void runningMaximumTakesFewSteps();
};

void tst_QxStepVector::randomEditsMatchPlainVector()
{
    for (const unsigned seed : {1u, 7u, 15u, 99u}) {
        std::mt19937 rng(seed);
        TQxStepVector v;
        std::vector<int> m;
        auto pick = [&](std::size_t n) { return n ? std::size_t(rng() % n) : std::size_t(0); };
        // Few distinct values, so that steps meet, split and merge.
        auto value = [&]() { return int(rng() % 4) * 100 - 100; };
        for (int step = 0; step < 4000; ++step) {
            switch (rng() % 8) {
            case 0:
                if (rng() % 10 == 0) {
                    const std::size_t n = pick(60);
                    const int x = value();
                    v.assign(n, x);
                    m.assign(n, x);
                }
                break;
            case 1: case 2: {
                const std::size_t at = pick(m.size() + 2);
                const std::size_t count = 1 + pick(5);
                const int x = value();
                v.insert(at, count, x);
                m.insert(m.begin() + std::ptrdiff_t(std::min(at, m.size())), count, x);
                break;
            }
            case 3: {
                const std::size_t first = pick(m.size() + 1);
                const std::size_t last = first + pick(6);
                v.erase(first, last);
                if (first < m.size())
                    m.erase(m.begin() + std::ptrdiff_t(first),
                            m.begin() + std::ptrdiff_t(std::min(last, m.size())));
                break;
            }
            case 4: case 5: {
                // A run of writes forward, as a recomputation does.
                const std::size_t from = pick(m.size());
                for (std::size_t i = from; i < m.size() && i < from + pick(30); ++i) {
                    const int x = rng() % 3 ? m[i] + int(rng() % 2) * 100 : value();
                    v[i] = x;
                    m[i] = x;
                }
                break;
            }
            default: {
                if (m.empty())
                    break;
                const std::size_t i = pick(m.size());
                const int x = value();
                v[i] = x;
                m[i] = x;
            }
            }
            QCOMPARE(v.size(), m.size());
            QCOMPARE(v.empty(), m.empty());
            // Reads in both directions and at random (the hint must not matter).
            for (std::size_t i = 0; i < m.size(); ++i)
                if (int(v[i]) != m[i])
                    QFAIL(qPrintable(QStringLiteral("seed %1 step %2 index %3").arg(seed).arg(step).arg(i)));
            for (std::size_t i = m.size(); i-- > 0;)
                QCOMPARE(int(std::as_const(v)[i]), m[i]);
            if (!m.empty()) {
                QCOMPARE(v.back(), m.back());
                const std::size_t i = pick(m.size());
                QCOMPARE(int(v[i]), m[i]);
            }
        }
    }
}

void tst_QxStepVector::runningMaximumTakesFewSteps()
{
    // The extent before each line of a million-line text: a running maximum
    // that steps up a few times. Written line by line, read back exactly.
    TQxStepVector v;
    v.assign(1000001, 400);
    int extent = 400;
    for (int i = 0; i < 1000000; ++i) {
        if (i % 250000 == 7)
            extent += 100;
        v[std::size_t(i) + 1] = extent;
    }
    QCOMPARE(v.back(), 800);
    QCOMPARE(int(v[0]), 400);
    QCOMPARE(int(v[8]), 500);
    QCOMPARE(int(v[250008]), 600);
    v.insert(10, 3, -1);
    QCOMPARE(int(v[10]), -1);
    QCOMPARE(int(v[13]), 500);
    QCOMPARE(v.size(), std::size_t(1000004));
    v.erase(10, 13);
    QCOMPARE(int(v[10]), 500);
    QCOMPARE(v.back(), 800);
}

QTEST_GUILESS_MAIN(tst_QxStepVector)
#include "tst_QxStepVector.moc"
