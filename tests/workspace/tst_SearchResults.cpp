// The search results tree: file nodes, counts, summaries, batches and drawing.

#include "SearchFixture.h"
#include "workspace/SearchResults.h"

#include <QSignalSpy>
#include <QTest>

using namespace qx;

class TestSearchResults : public QObject
{
    Q_OBJECT

private slots:
    void fileNamesThatArePrefixesAreTwoFiles();
    void searchWithoutHitsEndsWithTwoSummaries();
    void clearDropsHitsStillWaiting();
    void doubleClickReportsTheHit();
    void pictureOfHighlightedHits();
};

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
    QCOMPARE(view.topLevelItemCount(), 2);
    QVERIFY(view.topLevelItem(0)->text(0).contains(QStringLiteral(": 0")));
    QVERIFY(view.topLevelItem(1)->text(0).contains(QStringLiteral(": 0")));
    QCOMPARE(view.topLevelItem(1)->data(0, rrKind).toInt(), int(rkSummary));
}

void TestSearchResults::clearDropsHitsStillWaiting()
{
    TFakeSearchHost host;
    TSearchResultsView view(host);
    for (int i = 0; i < 50000; ++i)
        view.AddSearchHit(QStringLiteral("/w/a.txt"), QStringLiteral("line"), false, 1, 0, i);
    QCOMPARE(view.PendingCount(), 50000);
    QCoreApplication::processEvents(); // one batch
    QVERIFY(view.topLevelItem(0)->childCount() > 0);
    QVERIFY(view.topLevelItem(0)->childCount() < 50000);
    view.ClearSearchResults();
    QTest::qWait(20);
    QCOMPARE(view.topLevelItemCount(), 0);
    QCOMPARE(view.PendingCount(), 0);
}

void TestSearchResults::doubleClickReportsTheHit()
{
    TFakeSearchHost host;
    TSearchResultsView view(host);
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
        target = QStringLiteral(QX_BINARY_DIR "/tests/search-results.png");
    QVERIFY(shot.save(target));
    // The hits are drawn in bold blue, the prefixes in navy.
    bool blue = false, navy = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            blue = blue || c == qRgb(0, 0, 255);
            navy = navy || c == qRgb(0, 0, 128);
        }
    QVERIFY(blue);
    QVERIFY(navy);
}

QTEST_MAIN(TestSearchResults)
#include "tst_SearchResults.moc"
