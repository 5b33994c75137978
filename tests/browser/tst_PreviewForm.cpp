// The preview panel on the real web engine: addresses inside the local
// web-server folder end on the loopback server (python's http.server),
// others stay files; docked and free forms; new windows.

#include "BrowserTestMain.h"
#include "BrowserTestUtil.h"
#include "FakeBrowserHost.h"

#include "browser/LocalServer.h"
#include "browser/PreviewForm.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

using namespace qx;
using namespace qxtest;

// Drives the preview panel against pages written to a temporary folder, with a fake host that
// records what the panel hands over. initTestCase writes the pages once; the later tests move
// among them by address, button or click in the page, and poll the title until the engine has
// caught up. The two address tests call LocalServerAddress and UrlDecode directly and load no
// page. FHost is shared by the tests, so the mail and status texts it records carry over from one
// to the next. Tests that open windows compare FreeForms with a count taken before.
class TestPreviewForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mapsAddresses_data();
    void mapsAddresses();
    void decodesAddresses();
    void localFolderGoesThroughServer();
    void withoutFolderFilesStayFiles();
    void dockedAndFreeForms();
    void newWindowsAreFreeForms();

private:
    QList<TQxPreviewForm *> FreeForms() const;
    QTemporaryDir FDir;
    QString FSite, FOutside;
    TFakeBrowserHost FHost;
};

void TestPreviewForm::initTestCase()
{
    QVERIFY(FDir.isValid());
    // The blank in the folder's name means its file addresses carry %20, so mapping works only if
    // folder and address are compared in the same form.
    FSite = FDir.filePath("www site");
    FOutside = FDir.filePath("elsewhere");
    QVERIFY(QDir().mkpath(FSite + "/sub"));
    QVERIFY(QDir().mkpath(FOutside));
    // The ids are what the tests click by. The inner link is relative and so follows the page:
    // from the server it leads to an http address, from disk to a file. Its p%C3%A4ge is the UTF-8
    // spelling of the name written to disk below.
    QVERIFY(WriteBytes(FSite + "/index.html",
                      "<html><head><title>Index</title></head><body>"
                      "<a id='inner' href='sub/p%C3%A4ge.html' style='font-size:40px'>inner</a><br>"
                      "<a id='outer' href='" + QUrl::fromLocalFile(FOutside + "/o.html").toEncoded() +
                          "' style='font-size:40px'>outer</a><br>"
                      "<a id='blank' href='sub/p%C3%A4ge.html' target='_blank' style='font-size:40px'>new</a><br>"
                      "<a id='mail' href='mailto:a@example.org' style='font-size:40px'>mail</a><br>"
                      "<a id='app' href='someapp://run/1' style='font-size:40px'>app</a>"
                      "</body></html>"));
    QVERIFY(WriteBytes(FSite + QString::fromUtf8("/sub/p\u00e4ge.html"),
                      "<html><head><title>Inner page</title></head><body>inner</body></html>"));
    QVERIFY(WriteBytes(FOutside + "/o.html", "<html><head><title>Outer page</title></head><body>o</body></html>"));
}

void TestPreviewForm::mapsAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("folder");
    // Empty where the address is not to be mapped and the caller keeps what it has.
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside") << "file:///srv/www/site/a.htm" << "/srv/www" << "http://127.0.0.1/site/a.htm";
    QTest::newRow("folder with slash") << "file:///srv/www/a.htm" << "/srv/www/" << "http://127.0.0.1/a.htm";
    // Nothing is left after the folder, yet the result still needs a path, so it ends in a slash.
    QTest::newRow("the folder itself") << "file:///srv/www" << "/srv/www" << "http://127.0.0.1/";
    // The folder comes as a plain path and the address encoded: /srv/my%20www has to match
    // "/srv/my www", while the rest keeps its own a%20b.
    QTest::newRow("encoded blank") << "file:///srv/my%20www/a%20b.htm" << "/srv/my www"
                                   << "http://127.0.0.1/a%20b.htm";
    QTest::newRow("query and fragment") << "file:///srv/www/a.htm?x=1#top" << "/srv/www"
                                        << "http://127.0.0.1/a.htm?x=1#top";
    QTest::newRow("outside") << "file:///srv/other/a.htm" << "/srv/www" << "";
    // A bare text prefix would match here and leave "2/a.htm"; the folder has to end where a path
    // part ends.
    QTest::newRow("name only begins alike") << "file:///srv/www2/a.htm" << "/srv/www" << "";
    QTest::newRow("empty folder") << "file:///srv/www/a.htm" << "" << "";
    // Every absolute path lies under "/", so mapping it would send all local files to the server.
    QTest::newRow("root folder") << "file:///srv/www/a.htm" << "/" << "";
    QTest::newRow("already served") << "http://127.0.0.1/srv/www/a.htm" << "/srv/www" << "";
    QTest::newRow("case differs") << "file:///SRV/www/a.htm" << "/srv/www" << "";
    QTest::newRow("folder deeper in the path") << "file:///home/u/srv/www/a.htm" << "/srv/www" << "";
    // Only the path decides; the same text behind the question mark must not count.
    QTest::newRow("folder text in the query") << "file:///tmp/a.htm?p=/srv/www/b" << "/srv/www" << "";
    QTest::newRow("relative folder") << "file:///srv/www/a.htm" << "www" << "";
    // A file address may name localhost as its host and still means this machine, so it maps like
    // one with no host.
    QTest::newRow("local host") << "file://localhost/srv/www/a.htm" << "/srv/www" << "http://127.0.0.1/a.htm";
}

void TestPreviewForm::mapsAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(LocalServerAddress(address, folder), expected);
}

void TestPreviewForm::decodesAddresses()
{
    // The two bytes C3 A4 become one character, so decoding has to gather bytes before reading
    // them as UTF-8.
    QCOMPARE(UrlDecode("file:///a%20b/%C3%A4.htm"), QString::fromUtf8("file:///a b/\u00e4.htm"));
    // Bytes that are no UTF-8 are read one character each.
    QCOMPARE(UrlDecode("x%E4y"), QString::fromLatin1("x\xe4y"));
    // A percent sign without two hex digits after it is kept as text.
    QCOMPARE(UrlDecode("100%"), QStringLiteral("100%"));
}

void TestPreviewForm::localFolderGoesThroughServer()
{
    // Declared before the dock, so that the panel inside the dock is destroyed first and the
    // server outlives the page it feeds.
    TPythonHttpServer server;
    QVERIFY2(server.Start(FSite), "python3 -m http.server did not start");
    QWidget dock;
    dock.resize(700, 500);
    auto *form = new TQxPreviewForm(&FHost, &dock);
    form->resize(700, 500);
    // Folder and host are both set before the first Navigate, which needs them to turn the file
    // path into a server address.
    form->LocalServerFolder = FSite;
    form->LocalServerHost = server.Authority();
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));

    // The page itself is inside the folder: it is shown from the server.
    form->Navigate(FSite + "/index.html");
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("Index"), 15000);
    // The folder part drops out: the site folder plus /index.html becomes /index.html on the
    // server.
    QCOMPARE(form->Browser()->Url().toString(), "http://" + server.Authority() + "/index.html");
    QCOMPARE(form->txtAddress->text(), "http://" + server.Authority() + "/index.html");
    // Polled on its own, since the title can arrive while the page is still loading.
    QTRY_VERIFY_WITH_TIMEOUT(form->ProgressBar1->isHidden(), 10000);
    QCOMPARE(form->lblTitle->text(), QStringLiteral("Index"));

    // A link is already on the server; it stays there, shown decoded.
    QVERIFY(ClickElement(*form->Browser(), "#inner"));
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("Inner page"), 10000);
    QCOMPARE(form->txtAddress->text(), QString::fromUtf8("http://%1/sub/p\u00e4ge.html").arg(server.Authority()));
    // The button follows the engine's history, which may be updated after the title, so its state
    // is awaited before the click; a disabled button would swallow it.
    QTRY_VERIFY_WITH_TIMEOUT(form->ElHomeBtnBack->isEnabled(), 5000);
    QTest::mouseClick(form->ElHomeBtnBack, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("Index"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(form->ElHomeBtnFrw->isEnabled(), 5000);

    // A file outside the folder is not changed.
    form->Navigate(FOutside + "/o.html");
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("Outer page"), 10000);
    // The server folder is still set here, so this shows that the folder test, not a missing
    // setting, keeps the address a file.
    QCOMPARE(form->Browser()->Url(), QUrl::fromLocalFile(FOutside + "/o.html"));

    // Home goes to the home address, mapped again.
    form->HomeAddress = FSite + QString::fromUtf8("/sub/p\u00e4ge.html");
    QTest::mouseClick(form->ElHomeBtnHome, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("Inner page"), 10000);
    // The title would be the same from disk; only the scheme shows that Home took the way through
    // the server.
    QCOMPARE(form->Browser()->Url().scheme(), QStringLiteral("http"));
}

void TestPreviewForm::withoutFolderFilesStayFiles()
{
    // Without a parent the form is a window of its own, and its server folder is left as
    // constructed.
    TQxPreviewForm form(&FHost);
    form.resize(600, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.txtAddress->setText(FSite + "/index.html");
    QTest::keyClick(form.txtAddress, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(form.Browser()->Title(), QStringLiteral("Index"), 15000);
    QVERIFY(form.Browser()->Url().isLocalFile());
    // Mail links go to the mail program; other schemes go nowhere.
    QVERIFY(ClickElement(*form.Browser(), "#mail"));
    // The whole list is compared, so no test that runs earlier may have followed a mail link.
    QTRY_COMPARE_WITH_TIMEOUT(FHost.Mail, QStringList{"mailto:a@example.org"}, 10000);
    QVERIFY(ClickElement(*form.Browser(), "#app"));
    // A fixed wait, because a navigation that must not happen gives no event to wait for.
    QTest::qWait(300);
    QCOMPARE(form.Browser()->Title(), QStringLiteral("Index"));
    QVERIFY(form.Browser()->Url().isLocalFile());
    QVERIFY(ClickElement(*form.Browser(), "#inner"));
    QTRY_COMPARE_WITH_TIMEOUT(form.Browser()->Title(), QStringLiteral("Inner page"), 10000);
    // The address edit shows the decoded path.
    QCOMPARE(form.txtAddress->text(), FSite + QString::fromUtf8("/sub/p\u00e4ge.html"));
}

QList<TQxPreviewForm *> TestPreviewForm::FreeForms() const
{
    // Docked panels are child widgets and so are not among the top-level ones. A form that a test
    // itself creates without a parent does count.
    QList<TQxPreviewForm *> forms;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TQxPreviewForm *>(widget); form && form->isVisible())
            forms.append(form);
    return forms;
}

void TestPreviewForm::dockedAndFreeForms()
{
    QWidget dock;
    dock.resize(500, 300);
    auto *docked = new TQxPreviewForm(&FHost, &dock);
    docked->resize(500, 300);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    for (QToolButton *button : {docked->btnSmall, docked->btnMedium, docked->btnLarge})
        QVERIFY(!button->isVisible());
    QVERIFY(!docked->TntStatusBar1->isVisible());
    // Status texts of a docked panel go to the main window.
    emit docked->Browser()->StatusTextChange("file:///x.html");
    // The signal is emitted by hand, so the status path is checked without a page or a mouse over
    // a link.
    QCOMPARE(FHost.Status.last(), QStringLiteral("file:///x.html"));

    // Window opens a free form of the panel's size on the address shown.
    docked->txtAddress->setText(FSite + "/index.html");
    // Taken before the click, so that the test looks for one more window rather than a fixed
    // number.
    const int before = FreeForms().size();
    QTest::mouseClick(docked->btnWindow, Qt::LeftButton);
    QTRY_COMPARE(FreeForms().size(), before + 1);
    TQxPreviewForm *free = FreeForms().last();
    QVERIFY(free->FreeWindow());
    QCOMPARE(free->size(), docked->size());
    // The docked panel never navigated; its address was only typed into the edit. The loaded page
    // therefore shows that the button takes the edit's text.
    QTRY_COMPARE_WITH_TIMEOUT(free->Browser()->Title(), QStringLiteral("Index"), 15000);
    QVERIFY(free->btnSmall->isVisible());
    QVERIFY(free->TntStatusBar1->isVisible());
    const QList<std::pair<QToolButton *, QSize>> sizes = {
        {free->btnSmall, {640, 480}}, {free->btnMedium, {800, 600}}, {free->btnLarge, {1024, 768}}};
    for (const auto &[button, size] : sizes) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(free->size(), size);
    }
    emit free->Browser()->StatusTextChange("inside");
    QCOMPARE(free->TntStatusBar1->currentMessage(), QStringLiteral("inside"));
    // A QPointer turns null when its object is deleted, so the test can watch for that without
    // touching freed memory.
    QPointer<TQxPreviewForm> guard = free;
    free->close();
    QTRY_VERIFY(guard.isNull()); // a closed free window frees itself
}

void TestPreviewForm::newWindowsAreFreeForms()
{
    TQxPreviewForm form(&FHost);
    form.resize(620, 420);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Navigate(FSite + "/index.html");
    QTRY_COMPARE_WITH_TIMEOUT(form.Browser()->Title(), QStringLiteral("Index"), 15000);
    const int before = FreeForms().size();
    QVERIFY(ClickElement(*form.Browser(), "#blank"));
    QTRY_COMPARE_WITH_TIMEOUT(FreeForms().size(), before + 1, 10000);
    // The opener is itself a visible top-level form and in the list, and the list's order says
    // nothing about age, so the new one is found by ruling the opener out.
    TQxPreviewForm *opened = nullptr;
    for (TQxPreviewForm *candidate : FreeForms())
        if (candidate != &form)
            opened = candidate;
    QVERIFY(opened);
    QCOMPARE(opened->size(), form.size());
    QTRY_COMPARE_WITH_TIMEOUT(opened->Browser()->Title(), QStringLiteral("Inner page"), 10000);
    // The link's target must load in the new window only, leaving the opener where it was.
    QCOMPARE(form.Browser()->Title(), QStringLiteral("Index"));
    // Deleted by hand, as the test does not rely on the opener to take the new window along.
    delete opened;
}

QX_BROWSER_TEST_MAIN(TestPreviewForm)
#include "tst_PreviewForm.moc"
