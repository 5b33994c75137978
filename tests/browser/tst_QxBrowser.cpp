// The browser control on the real web engine, headless: loading, title,
// Back and Forward states, pictures, the navigation hook, new windows, PDF.

#include "BrowserTestMain.h"
#include "BrowserTestUtil.h"

#include "browser/QxBrowser.h"

#include <QImage>
#include <QTemporaryDir>

using namespace qx;
using namespace qxtest;

// Drives a real browser widget through small HTML pages and checks what it reports back. Qt Test
// runs initTestCase first, and it writes the pages into a temporary folder that the later tests
// only add to. Each test builds its own TQxBrowser, so history and hooks never carry over. Loading
// runs through the event loop, so results are polled with a time limit, and the page titles tell
// which page is in front.
class TestQxBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsTitleAndHistoryStates();
    void showsPicture();
    void hookCancelsAndRedirects();
    void newWindowGoesToTheGivenBrowser();
    void printsToPdf();

private:
    QTemporaryDir FDir;
    QString Path(const QString &name) const { return FDir.filePath(name); }
};

void TestQxBrowser::initTestCase()
{
    QVERIFY(FDir.isValid());
    // The ids are what ClickElement selects by and the titles are what the tests wait for, so
    // changing either breaks the tests below.
    QVERIFY(WriteBytes(Path("a.html"),
                      "<html><head><title>Page A</title></head><body>"
                      "<a id='toB' href='b.html' style='font-size:40px'>to b</a></body></html>"));
    QVERIFY(WriteBytes(Path("b.html"), "<html><head><title>Page B</title></head><body>"
                                      "<a id='toC' href='c.html' style='font-size:40px'>to c</a>"
                                      "<a id='out' href='https://example.invalid/x' "
                                      "style='font-size:40px'>out</a>"
                                      "<a id='win' href='a.html' target='_blank' "
                                      "style='font-size:40px'>new</a></body></html>"));
    QVERIFY(WriteBytes(Path("c.html"), "<html><head><title>Page C</title></head><body>c</body></html>"));
    // A red 40x40 picture beside a page that shows it.
    QImage red(40, 40, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    red.fill(Qt::red);
    QVERIFY(red.save(Path("red.png")));
    // With no margin the 40x40 picture covers the view's top-left corner, so the point (10, 10)
    // that showsPicture samples lies inside it.
    QVERIFY(WriteBytes(Path("pic.html"), "<html><body style='margin:0;background:white'>"
                                        "<img id='p' src='red.png'></body></html>"));
}

void TestQxBrowser::loadsTitleAndHistoryStates()
{
    TQxBrowser browser;
    browser.resize(600, 400);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    // The spies record only from here on, so they must be in place before the first Navigate.
    QSignalSpy titles(&browser, &TQxBrowser::TitleChange);
    QSignalSpy states(&browser, &TQxBrowser::CommandStateChange);
    QSignalSpy progress(&browser, &TQxBrowser::ProgressChange);

    browser.Navigate(Path("a.html"));
    QVERIFY(WaitLoaded(browser));
    QTRY_COMPARE_WITH_TIMEOUT(browser.Title(), QStringLiteral("Page A"), 5000);
    QVERIFY(titles.count() >= 1);
    QCOMPARE(titles.last().at(0).toString(), QStringLiteral("Page A"));
    QVERIFY(!browser.Busy());
    QVERIFY(!browser.CanGoBack());
    QVERIFY(!progress.isEmpty());
    // Both arguments of the last signal must be 1000, so a load may not end on a partial value.
    QCOMPARE(progress.last().at(1).toInt(), 1000);
    QCOMPARE(progress.last().at(0).toInt(), 1000);

    // A real click on a link: Back becomes enabled (command 2).
    QVERIFY(ClickElement(browser, "#toB"));
    QTRY_COMPARE_WITH_TIMEOUT(browser.Title(), QStringLiteral("Page B"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty(), 5000);
    // The spy has been recording since before page A, so this looks at the latest change only: it
    // must be Back, switched on.
    QCOMPARE(states.last().at(0).toInt(), int(TQxBrowser::CSC_NAVIGATEBACK));
    QCOMPARE(states.last().at(1).toBool(), true);

    // Back enables Forward and disables Back; Forward the other way.
    states.clear();
    browser.GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(browser.Title(), QStringLiteral("Page A"), 10000);
    // The spy was emptied before GoBack, so both changes come from that step. They are gathered in
    // a list because their order does not matter.
    QTRY_VERIFY_WITH_TIMEOUT(states.size() >= 2, 5000);
    QList<QPair<int, bool>> seen;
    for (const auto &call : states)
        seen.append({call.at(0).toInt(), call.at(1).toBool()});
    QVERIFY(seen.contains(qMakePair(int(TQxBrowser::CSC_NAVIGATEFORWARD), true)));
    QVERIFY(seen.contains(qMakePair(int(TQxBrowser::CSC_NAVIGATEBACK), false)));
    browser.GoForward();
    QTRY_COMPARE_WITH_TIMEOUT(browser.Title(), QStringLiteral("Page B"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(browser.CanGoBack() && !browser.CanGoForward(), 5000);
}

void TestQxBrowser::showsPicture()
{
    TQxBrowser browser;
    browser.resize(300, 200);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    browser.Navigate(Path("pic.html"));
    QVERIFY(WaitLoaded(browser));
    // naturalWidth stays 0 until the picture is decoded, so 40 proves that the file was read, not
    // just that the tag exists.
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(browser, "document.getElementById('p').naturalWidth").toInt(), 40, 5000);
    // The picture is drawn: the top-left corner of the grabbed view is red.
    QTRY_VERIFY_WITH_TIMEOUT(browser.grab().toImage().pixelColor(10, 10) == QColor(Qt::red), 10000);
}

void TestQxBrowser::hookCancelsAndRedirects()
{
    TQxBrowser browser;
    browser.resize(600, 400);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    QList<QUrl> asked;
    browser.OnBeforeNavigate2 = [&](const QUrl &url, bool &cancel) {
        asked.append(url);
        // Outside addresses are turned away and a local page is shown instead.
        if (url.scheme() == QLatin1String("https")) {
            // The flag is passed by reference; leaving it alone lets the navigation go on. The
            // Navigate that follows cannot loop, because c.html has the file scheme and skips this
            // branch.
            cancel = true;
            browser.Navigate(Path("c.html"));
        }
    };
    browser.Navigate(Path("b.html"));
    QVERIFY(WaitLoaded(browser));
    // A navigation started from code asks the hook too, and exactly once.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first(), QUrl::fromLocalFile(Path("b.html")));
    QVERIFY(ClickElement(browser, "#out"));
    QTRY_COMPARE_WITH_TIMEOUT(browser.Title(), QStringLiteral("Page C"), 10000);
    // The list is searched, not read at its end, because the redirect to c.html may have been
    // asked about afterwards.
    QVERIFY(asked.contains(QUrl("https://example.invalid/x")));
    QCOMPARE(browser.Url(), QUrl::fromLocalFile(Path("c.html")));
}

void TestQxBrowser::newWindowGoesToTheGivenBrowser()
{
    TQxBrowser browser;
    browser.resize(600, 400);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    std::unique_ptr<TQxBrowser> target;
    browser.OnNewWindow2 = [&] {
        target = std::make_unique<TQxBrowser>();
        target->resize(400, 300);
        target->show();
        // The test keeps ownership through the unique_ptr; the browser only borrows the pointer.
        return target.get();
    };
    browser.Navigate(Path("b.html"));
    QVERIFY(WaitLoaded(browser));
    QVERIFY(ClickElement(browser, "#win"));
    QTRY_VERIFY_WITH_TIMEOUT(target != nullptr, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(target->Title(), QStringLiteral("Page A"), 10000);
    QCOMPARE(browser.Title(), QStringLiteral("Page B"));

    // Without a handler the page gets no window and stays where it is.
    browser.OnNewWindow2 = nullptr;
    QVERIFY(ClickElement(browser, "#win"));
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
    // navigation time to show.
    QTest::qWait(300);
    QCOMPARE(browser.Title(), QStringLiteral("Page B"));
}

void TestQxBrowser::printsToPdf()
{
    TQxBrowser browser;
    browser.resize(600, 400);
    browser.show();
    browser.Navigate(Path("a.html"));
    QVERIFY(WaitLoaded(browser));
    const QString pdf = Path("a.pdf");
    QVERIFY(browser.PrintToPdf(pdf));
    // The file is opened straight after the call, so PrintToPdf may return true only once the PDF
    // is written.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    // A folder that cannot take the file gives false, not a hang.
    QVERIFY(!browser.PrintToPdf(Path("a.pdf/inside.pdf"), 5000));
}

QX_BROWSER_TEST_MAIN(TestQxBrowser)
#include "tst_QxBrowser.moc"
