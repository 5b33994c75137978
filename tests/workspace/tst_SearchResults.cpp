// The search results tree: file nodes, counts, summaries, batches and drawing.

#include "SearchFixture.h"
#include "workspace/SearchResults.h"
#include "workspace/SpotStore.h"
#include "tests/common/TestPaths.h"

#include <QSignalSpy>
#include <QTest>

using namespace qx;

// Drives a results view or a hit store directly and reads back what it holds, without running a
// real search. Hits given to AddSearchHit wait in a queue until the event loop takes them in by
// batches or Flush puts them in at once, so a test has to do one or the other before it reads
// their rows. AddSummary ends a search with two more top-level rows. Each test builds its own host
// and view, or its own store, so nothing is shared and the order of the tests does not matter.
class TestSearchResults : public QObject
{
    Q_OBJECT

private slots:
    void fileNamesThatArePrefixesAreTwoFiles();
    void searchWithoutHitsEndsWithTwoSummaries();
    void clearDropsHitsStillWaiting();
    void doubleClickReportsTheHit();
    void pictureOfHighlightedHits();
    void storedHitsReadBackAsGiven_data();
    void storedHitsReadBackAsGiven();
};

// The longer name goes in first, so a view that looked for a file's node by the start of its text
// would put the hits of a.htm under a.html. Kept apart, the nodes count 1 and 2 hits, which gives
// the totals 3 and 2 below.
void TestSearchResults::fileNamesThatArePrefixesAreTwoFiles()
{
    TFakeSearchHost host;
    TSearchResultsView view(host);
    view.AddSearchHit(QStringLiteral("/w/a.html"), QStringLiteral("x"), false, 1, 0, 0);
    view.AddSearchHit(QStringLiteral("/w/a.htm"), QStringLiteral("x"), false, 1, 0, 0);
    view.AddSearchHit(QStringLiteral("/w/a.htm"), QStringLiteral("x"), false, 1, 0, 1);
    view.AddSummary();
    view.Flush();
    QCOMPARE(view.topLevelItemCount(), 4);
    QCOMPARE(view.topLevelItem(0)->text(0), QStringLiteral("/w/a.html (Hits: 1)"));
    QCOMPARE(view.topLevelItem(1)->text(0), QStringLiteral("/w/a.htm (Hits: 2)"));
    QCOMPARE(view.topLevelItem(1)->childCount(), 2);
    QCOMPARE(view.topLevelItem(2)->text(0), QStringLiteral("\u00BB Total hits: 3    "));
    QCOMPARE(view.topLevelItem(3)->text(0), QStringLiteral("\u00BB Files: 2    "));
}

void TestSearchResults::searchWithoutHitsEndsWithTwoSummaries()
{
    TFakeSearchHost host;
    TSearchResultsView view(host);
    view.AddSummary();
    // No Flush is needed here: with no hits waiting, the summary rows are in the tree as soon as
    // AddSummary returns.
    QCOMPARE(view.topLevelItemCount(), 2);
    QVERIFY(view.topLevelItem(0)->text(0).contains(QStringLiteral(": 0")));
    QVERIFY(view.topLevelItem(1)->text(0).contains(QStringLiteral(": 0")));
    QCOMPARE(view.topLevelItem(1)->data(0, rrKind).toInt(), int(rkSummary));
}

void TestSearchResults::clearDropsHitsStillWaiting()
{
    TFakeSearchHost host;
    TSearchResultsView view(host);
    // Several batches: on a busy machine the timer of the second may already
    // be due when the first is in, and both go in on the same turn.
    const int hits = 200000;
    for (int i = 0; i < hits; ++i)
        view.AddSearchHit(QStringLiteral("/w/a.txt"), QStringLiteral("line"), false, 1, 0, i);
    // Adding only queues: no event has run yet, so all 200000 hits are still waiting.
    QCOMPARE(view.PendingCount(), hits);
    QCoreApplication::processEvents();
    QVERIFY(view.topLevelItem(0)->childCount() > 0);
    QVERIFY(view.topLevelItem(0)->childCount() < hits);
    // Clearing has to empty the tree and the queue alike. The wait after it lets a batch timer
    // that was already started fire, which would bring rows back if hits were left.
    view.ClearSearchResults();
    QTest::qWait(20);
    QCOMPARE(view.topLevelItemCount(), 0);
    QCOMPARE(view.PendingCount(), 0);
}

void TestSearchResults::doubleClickReportsTheHit()
{
    TFakeSearchHost host;
    TSearchResultsView view(host);
    // The last two numbers are the column and the line, in that order; HitActivated reports them
    // the other way round, as 7, 2.
    view.AddSearchHit(QStringLiteral("/w/a.txt"), QStringLiteral("abc"), false, 1, 2, 7);
    view.AddSummary();
    view.Flush();
    QSignalSpy spy(&view, &TSearchResultsView::HitActivated);
    emit view.itemDoubleClicked(view.topLevelItem(0)->child(0), 0);
    emit view.itemDoubleClicked(view.topLevelItem(0), 0);
    emit view.itemDoubleClicked(view.topLevelItem(1), 0); // summary: nothing
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[0], (QVariantList{QStringLiteral("/w/a.txt"), 7, 2}));
    QCOMPARE(spy[1], (QVariantList{QStringLiteral("/w/a.txt"), 0, 0}));
}

void TestSearchResults::pictureOfHighlightedHits()
{
    TFakeSearchHost host;
    TSearchResultsView view(host);
    view.resize(520, 200);
    // Length 5 at column 3, counted from 0, covers "class" in this text. The columns 4 and 9 of
    // the next two hits mark the same word.
    view.AddSearchHit(QStringLiteral("/site/index.html"), QStringLiteral("<p class=\"intro\">Hello</p>"), false, 5, 3, 4);
    view.AddSearchHit(QStringLiteral("/site/index.html"), QStringLiteral(" <a class=\"nav\">x</a>"), true, 5, 4, 9);
    view.AddSearchHit(QStringLiteral("/site/style.css"), QStringLiteral(".intro { class: none }"), false, 5, 9, 0);
    view.AddSummary();
    view.Flush();
    view.expandAll();
    view.setCurrentItem(view.topLevelItem(0)->child(1));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.grab().toImage();
    QString target = QString::fromLocal8Bit(qgetenv("QX_RESULTS_SCREENSHOT"));
    if (target.isEmpty())
        target = (qx::test::BinaryDir() + QStringLiteral("/tests/search-results.png"));
    // Saved before the colours are checked, so a failed check still leaves the picture to look at.
    QVERIFY(shot.save(target));
    // The hits are drawn in bold blue, the prefixes in navy.
    bool blue = false, navy = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            // One pixel of the exact colour is enough; blended edge pixels of the letters do not
            // count.
            blue = blue || c == qRgb(0, 0, 255);
            navy = navy || c == qRgb(0, 0, 128);
        }
    QVERIFY(blue);
    QVERIFY(navy);
}

namespace {

TQxHitSpot Spot(qint64 where, int line, int column, int length, bool replaced)
{
    TQxHitSpot spot;
    spot.Where = where;
    spot.Line = line;
    spot.Column = column;
    spot.Length = length;
    spot.Replaced = replaced;
    return spot;
}

bool SameSpot(const TQxHitSpot &a, const TQxHitSpot &b)
{
    return a.Where == b.Where && a.Line == b.Line && a.Column == b.Column && a.Length == b.Length
        && a.Replaced == b.Replaced;
}

} // namespace

void TestSearchResults::storedHitsReadBackAsGiven_data()
{
    QTest::addColumn<int>("length2");
    QTest::addColumn<bool>("replaced2");
    QTest::addColumn<qint64>("where2");
    // The first hit is (0, 0, 3, 6, false); the second varies.
    QTest::newRow("one length") << 6 << false << qint64(40);
    QTest::newRow("lengths differ") << 9 << false << qint64(40);
    QTest::newRow("replaced differs") << 6 << true << qint64(40);
    QTest::newRow("a carried text") << 6 << false << qint64(-1);
    // This is 2 to the power 33. Its low 32 bits are all zero, so an offset cut to 32 bits would
    // read back as 0.
    QTest::newRow("a line past 4 GiB") << 6 << false << (qint64(1) << 33);
    // The largest unsigned 32-bit value. The -1 of the carried text has the same low 32 bits, so
    // the two rows together show that neither is taken for the other.
    QTest::newRow("the last line below 4 GiB") << 6 << false << qint64(0xFFFFFFFFLL);
}

// Kept in bulk, short where they can be, hits read back as given: from the
// list, its copies, and once added to, while later files fill new blocks.
void TestSearchResults::storedHitsReadBackAsGiven()
{
    QFETCH(int, length2);
    QFETCH(bool, replaced2);
    QFETCH(qint64, where2);
    // Column 1 << 30 is 1073741824, far too large for a 16-bit or 24-bit field.
    const std::vector<TQxHitSpot> given{Spot(0, 0, 3, 6, false), Spot(where2, 7, 1 << 30, length2, replaced2)};
    TQxSpotStore store;
    TQxSpotList list = store.Keep(given);
    // Enough further files for several blocks.
    std::vector<TQxSpotList> later;
    for (int i = 0; i < 400; ++i)
        later.push_back(store.Keep(std::vector<TQxHitSpot>(1000, Spot(i, i, i, 5, false))));
    // A failed QCOMPARE or QVERIFY2 returns from the lambda only: the test is marked as failed,
    // but the lines after the call still run. Only the two given hits are compared, so a third
    // needs its own check.
    auto check = [&](const TQxSpotList &spots, size_t count) {
        QCOMPARE(spots.size(), count);
        for (size_t i = 0; i < given.size(); ++i)
            QVERIFY2(SameSpot(spots[i], given[i]), qPrintable(QStringLiteral("hit %1").arg(i)));
    };
    check(list, 2);
    const TQxSpotList copy = list;
    check(copy, 2);
    TQxSpotList added = list;
    added.push_back(Spot(-2, 9, 0, 1, true));
    check(added, 3);
    QVERIFY(SameSpot(added[2], Spot(-2, 9, 0, 1, true)));
    // Adding to the copy must not reach the list it was copied from.
    check(list, 2);
    TQxSpotList moved = std::move(added);
    check(moved, 3);
    QVERIFY(added.empty()); // a moved list is left empty
    // Steps of 57 sample eight lists, from 0 to the very last, 399, and index 999 is the last hit
    // of each.
    for (int i = 0; i < 400; i += 57)
        QVERIFY(SameSpot(later[size_t(i)][999], Spot(i, i, i, 5, false)));
}

// The views are widgets and need the application object that this macro's main creates. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSearchResults)
#include "tst_SearchResults.moc"
