// The second browser control and its preview panel on a virtual X display
// with a window manager: the helper program's WebKit views embedded in the
// panel, the events of a navigation in their order, a refused navigation,
// Back and Forward, a page's new window, the local web-server rewrite, the
// keys a page takes and those the window keeps, and a helper that is missing
// or dies.

#include "BrowserTestUtil.h"
#include "FakeBrowserHost.h"
#include "XDisplayTestMain.h"

#include "app/api/WebKitHelper.h"
#include "browser/LocalServer.h"
#include "browser/PreviewMozillaForm.h"
#include "browser/WebKitBrowser.h"
#include "browser/WebKitProcess.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <csignal>

using namespace qx;
using namespace qxtest;

namespace {

// Generous: a first page starts the engine's own processes, on a machine
// that may be busy building.
constexpr int kPageTimeout = 60000;

// The events of one control, in the order they came.
struct TEventLog
{
    // One entry for each event: a kind, then a file name or title where there is one, as in
    // "before one.html" or "title One". Tests look entries up by these beginnings.
    QStringList Events;
    // Left empty, it refuses nothing.
    std::function<bool(const QUrl &)> Refuse; // navigations to cancel

    // Has to be called before the first Navigate, or the early events of that navigation are
    // missing from the log.
    void Follow(TQxWebKitBrowser &browser)
    {
        // This one is a callback and not a signal, because the control needs the answer in
        // `cancel` before it goes on. The event is logged before the answer is worked out, so a
        // refused navigation shows up as well.
        browser.OnBeforeNavigate2 = [this](const QUrl &url, bool &cancel) {
            Events.append(QStringLiteral("before ") + url.fileName());
            cancel = Refuse && Refuse(url);
        };
        // The numbers are dropped: how often progress is reported varies from run to run, and only
        // its place among the other events matters.
        QObject::connect(&browser, &TQxWebKitBrowser::ProgressChange, &browser,
                         [this](int, int) { Events.append(QStringLiteral("progress")); });
        QObject::connect(&browser, &TQxWebKitBrowser::TitleChange, &browser,
                         [this](const QString &title) { Events.append(QStringLiteral("title ") + title); });
        QObject::connect(&browser, &TQxWebKitBrowser::NavigateComplete2, &browser,
                         [this](const QUrl &url, bool) { Events.append(QStringLiteral("complete ") + url.fileName()); });
    }
    // Where the first event beginning with `prefix` came; -1 if none.
    int First(const QString &prefix, int from = 0) const
    {
        // The entry at `from` is itself looked at, so a search can start at the place of the
        // previous hit when the next event has another beginning.
        for (int i = from; i < Events.size(); ++i)
            if (Events.at(i).startsWith(prefix))
                return i;
        return -1;
    }
};

// Runs an X tool on the display the test runs on.
QString RunX(const QString &program, const QStringList &arguments)
{
    // Blocks until the tool ends, so the window events it causes are handled only afterwards, when
    // the caller polls. A tool that cannot be started gives an empty string.
    QProcess process;
    process.start(program, arguments);
    // After twenty seconds the tool is killed and then waited for, so that the QProcess is not
    // destroyed with a running child. Whatever it had printed by then is still returned.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

class TestPreviewMozillaForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rewritesLocalServerAddresses_data();
    void rewritesLocalServerAddresses();
    void eventsOfANavigationInOrder();
    void pageKeysAndWindowShortcuts();
    void refusedNavigationLeavesThePage();
    void backAndForwardFollowTheHistory();
    void pageNewWindowIsAFreeFormOfTheSameKind();
    void localFolderGoesThroughServer();
    void dockedAndFreeForms();
    void missingHelperLeavesAPanelThatSaysSo();
    void helperThatDiesLeavesTheWindowWorking();

private:
    QList<TQxPreviewMozillaForm *> FreeForms() const;
    // A docked panel in a window of its own, shown.
    TQxPreviewMozillaForm *DockedForm(QWidget &dock);
    // Set once by initTestCase; the tests that show real pages skip themselves when it is false.
    bool FOnX = false;
    QTemporaryDir FDir;
    QString FSite;
    // Shared by the panels of all tests, which get a pointer to it and do not own it.
    TFakeBrowserHost FHost;
};

void TestPreviewMozillaForm::initTestCase()
{
    QVERIFY(FDir.isValid());
    // The blank in the name makes addresses in this folder differ from their plain paths.
    FSite = FDir.filePath("www site");
    QVERIFY(QDir().mkpath(FSite + "/sub"));
    // The field copies its value into the title at every input, which lets a test read what was
    // typed through Title(): typing abc ends in "typed abc". The paragraph's id gives scripts a
    // text found on this page alone.
    QVERIFY(WriteBytes(FSite + "/one.html",
                      "<html><head><title>One</title></head><body><p id='text'>Page one text</p>"
                      "<input id='field' oninput='document.title = \"typed \" + this.value'></body></html>"));
    QVERIFY(WriteBytes(FSite + "/two.html", "<html><head><title>Two</title></head><body>two</body></html>"));
    QVERIFY(WriteBytes(FSite + "/three.html", "<html><head><title>Three</title></head><body>three</body></html>"));
    QVERIFY(WriteBytes(FSite + QString::fromUtf8("/sub/p\u00e4ge.html"),
                      "<html><head><title>Inner page</title></head><body>inner</body></html>"));
    // Kept in a flag instead of skipping here, because QSKIP in initTestCase would skip the whole
    // class, including the address rewriting and the missing helper, which need no helper.
    FOnX = QGuiApplication::platformName() == QLatin1String("xcb") && WebKitControlInstalled();
}

void TestPreviewMozillaForm::rewritesLocalServerAddresses_data()
{
    QTest::addColumn<QString>("folder"); // as the window hands it over
    QTest::addColumn<QString>("address");
    // Empty where the address must stay as it is.
    QTest::addColumn<QString>("expected");
    // The folder's place in the address; the rest of the decoded address follows the host.
    QTest::newRow("the example") << "/www" << "file:///www/site/a.htm" << "http://127.0.0.1/site/a.htm";
    // The folder here is \srv\www, and SetPreviewFile has to turn it into /srv/www before it can
    // match an address.
    QTest::newRow("backslashes turned") << "\\srv\\www" << "file:///srv/www/site/a.htm" << "http://127.0.0.1/site/a.htm";
    // The match is made on decoded text, but the result is a valid address again: my%20site and
    // p%C3%A4ge.htm keep their encoding.
    QTest::newRow("decoded remainder") << "/srv/www" << "file:///srv/www/my%20site/p%C3%A4ge.htm"
                                       << "http://127.0.0.1/my%20site/p%C3%A4ge.htm";
    QTest::newRow("encoded folder") << "/srv/my www" << "file:///srv/my%20www/a.htm" << "http://127.0.0.1/a.htm";
    QTest::newRow("outside") << "/srv/www" << "file:///srv/other/a.htm" << "";
    // /srv/www2 begins with the folder's text but is another folder.
    QTest::newRow("name only begins alike") << "/srv/www" << "file:///srv/www2/a.htm" << "";
    QTest::newRow("no folder") << "" << "file:///srv/www/a.htm" << "";
    QTest::newRow("already served") << "/srv/www" << "http://127.0.0.1/srv/www/a.htm" << "";
}

void TestPreviewMozillaForm::rewritesLocalServerAddresses()
{
    QFETCH(QString, folder);
    QFETCH(QString, address);
    QFETCH(QString, expected);
    // Neither shown nor navigated, so these rows run without a display server or the helper.
    TQxPreviewMozillaForm form(&FHost, nullptr);
    form.SetPreviewFile(folder);
    QVERIFY(!form.LocalServerFolder.contains(QLatin1Char('\\')));
    // Goes through the form's own LocalServerFolder rather than the raw column, so the rows cover
    // SetPreviewFile and the mapping together.
    QCOMPARE(LocalServerAddress(address, form.LocalServerFolder), expected);
}

void TestPreviewMozillaForm::eventsOfANavigationInOrder()
{
    if (!FOnX)
        QSKIP("needs an X display and the WebKit helper");
    QWidget window;
    window.resize(600, 400);
    auto *browser = new TQxWebKitBrowser(&window);
    browser->resize(600, 400);
    TEventLog log;
    log.Follow(*browser);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    browser->Navigate(FSite + "/one.html");
    // The completion is the last event expected, so once it is logged the others must be there
    // too, and their places can be compared without further waiting.
    QTRY_VERIFY_WITH_TIMEOUT(log.First("complete one.html") >= 0, kPageTimeout);
    const QString seen = log.Events.join(QLatin1String(" | "));
    // Each search starts at the previous hit, so an event counts only if it comes after the one
    // before it. A log of before, progress, progress, title, complete gives 0, 1, 3 and 4.
    const int before = log.First("before one.html");
    const int progress = log.First("progress", before);
    const int title = log.First("title One", progress);
    const int complete = log.First("complete one.html", title);
    // The joined log is the failure text, so a wrong order can be read from the test's output.
    QVERIFY2(before >= 0 && progress > before && title > progress && complete > title, qPrintable(seen));
    QCOMPARE(browser->Title(), QStringLiteral("One"));
    QCOMPARE(browser->Url(), QUrl::fromLocalFile(FSite + "/one.html"));
    QVERIFY(!browser->Busy());
    // The page is drawn in the embedded window, inside the control.
    QVERIFY(browser->PageWidget());
    // Polled, since the embedded window may appear only after the page has completed.
    QTRY_VERIFY_WITH_TIMEOUT(browser->PageWidget()->isVisible(), 10000);
}

void TestPreviewMozillaForm::refusedNavigationLeavesThePage()
{
    if (!FOnX)
        QSKIP("needs an X display and the WebKit helper");
    QWidget window;
    window.resize(600, 400);
    auto *browser = new TQxWebKitBrowser(&window);
    browser->resize(600, 400);
    TEventLog log;
    // Page one passes this test of the file name, so only the later script's navigation is
    // refused.
    log.Refuse = [](const QUrl &url) { return url.fileName() == QLatin1String("two.html"); };
    log.Follow(*browser);
    window.show();
    browser->Navigate(FSite + "/one.html");
    // The script below runs in the page, so page one has to be complete first.
    QTRY_VERIFY_WITH_TIMEOUT(log.First("complete one.html") >= 0, kPageTimeout);

    // A link the caller refuses: it is asked, and the page stays.
    browser->RunScript(QStringLiteral("location.href = 'two.html'"));
    QTRY_VERIFY_WITH_TIMEOUT(log.First("before two.html") >= 0, kPageTimeout);
    // The page still answers as page one.
    browser->RunScript(QStringLiteral("document.title = 'Still ' + document.getElementById('text').textContent"));
    // Page two has no element with the id text, so this title can come only from page one. Waiting
    // for it also gives a wrongly allowed navigation time to show itself.
    QTRY_COMPARE_WITH_TIMEOUT(browser->Title(), QStringLiteral("Still Page one text"), kPageTimeout);
    QCOMPARE(browser->Url(), QUrl::fromLocalFile(FSite + "/one.html"));
    // First gives -1 for an event that never came.
    QCOMPARE(log.First("complete two.html"), -1);
    // Page one is the only entry in the history; a refused navigation must not add another.
    QVERIFY(!browser->CanGoBack());
}

void TestPreviewMozillaForm::backAndForwardFollowTheHistory()
{
    if (!FOnX)
        QSKIP("needs an X display and the WebKit helper");
    QWidget dock;
    TQxPreviewMozillaForm *form = DockedForm(dock);
    // Before any page both directions are off, which also fixes the starting state for the checks
    // below.
    QVERIFY(!form->ElHomeBtnBack->isEnabled());
    QVERIFY(!form->ElHomeBtnFrw->isEnabled());
    form->Navigate(FSite + "/one.html");
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("One"), kPageTimeout);
    // One page is one history entry, with nothing before it.
    QVERIFY(!form->ElHomeBtnBack->isEnabled());
    QCOMPARE(form->txtAddress->text(), FSite + "/one.html");
    // The bar may go away later than the title arrives, so it is awaited.
    QTRY_VERIFY_WITH_TIMEOUT(form->ProgressBar1->isHidden(), kPageTimeout);
    QCOMPARE(form->lblTitle->text(), QStringLiteral("One"));

    form->txtAddress->setText(FSite + "/two.html");
    QTest::mouseClick(form->btnGo, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("Two"), kPageTimeout);
    // Awaited because the history state can reach the buttons after the title, and the click below
    // needs an enabled button.
    QTRY_VERIFY_WITH_TIMEOUT(form->ElHomeBtnBack->isEnabled(), kPageTimeout);
    QVERIFY(!form->ElHomeBtnFrw->isEnabled());

    QTest::mouseClick(form->ElHomeBtnBack, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("One"), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(form->ElHomeBtnFrw->isEnabled(), kPageTimeout);
    // Back on the first of two entries: Forward is on and Back is off. Forward was awaited just
    // above, so this state can be read directly.
    QVERIFY(!form->ElHomeBtnBack->isEnabled());

    QTest::mouseClick(form->ElHomeBtnFrw, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("Two"), kPageTimeout);
    // The second page is the last entry, so Forward has to switch off again.
    QTRY_VERIFY_WITH_TIMEOUT(!form->ElHomeBtnFrw->isEnabled(), kPageTimeout);

    // Home goes to the preview file.
    form->HomeAddress = FSite + "/three.html";
    QTest::mouseClick(form->ElHomeBtnHome, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("Three"), kPageTimeout);
}

void TestPreviewMozillaForm::pageNewWindowIsAFreeFormOfTheSameKind()
{
    if (!FOnX)
        QSKIP("needs an X display and the WebKit helper");
    QWidget dock;
    TQxPreviewMozillaForm *form = DockedForm(dock);
    form->Navigate(FSite + "/one.html");
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("One"), kPageTimeout);
    // Earlier tests must have left no free form behind, as the wait below expects exactly one.
    QCOMPARE(FreeForms().size(), 0);

    // The relative address is resolved against the opener's page, so the new window has to receive
    // the full address of its neighbour two.html.
    form->Browser()->RunScript(QStringLiteral("window.open('two.html')"));
    QTRY_COMPARE_WITH_TIMEOUT(FreeForms().size(), 1, kPageTimeout);
    TQxPreviewMozillaForm *opened = FreeForms().constFirst();
    QVERIFY(opened->isWindow() && opened->isVisible());
    // The new window takes over the opener's size, not one of the fixed test sizes.
    QCOMPARE(opened->size(), form->size());
    QTRY_COMPARE_WITH_TIMEOUT(opened->Browser()->Title(), QStringLiteral("Two"), kPageTimeout);
    QVERIFY(opened->btnSmall->isVisible());
    QVERIFY(opened->TntStatusBar1->isVisible());
    // The opener keeps its own page.
    QCOMPARE(form->Browser()->Title(), QStringLiteral("One"));
    // Removed here because dockedAndFreeForms runs later and expects its own free form to be the
    // only one.
    delete opened;
}

void TestPreviewMozillaForm::localFolderGoesThroughServer()
{
    if (!FOnX)
        QSKIP("needs an X display and the WebKit helper");
    // Declared before the dock, so that the panel is gone before the server stops.
    TPythonHttpServer server;
    QVERIFY2(server.Start(FSite), "python3 -m http.server did not start");
    QWidget dock;
    TQxPreviewMozillaForm *form = DockedForm(dock);
    // The folder and the host go together: the first decides which files are rewritten, the second
    // where they are sent. Both have to be in place before Navigate.
    form->SetPreviewFile(FSite);
    form->LocalServerHost = server.Authority();

    form->Navigate(FSite + QString::fromUtf8("/sub/p\u00e4ge.html"));
    // Asked for fully encoded, since the default text form of a QUrl shows the umlaut decoded and
    // would not match %C3%A4.
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Url().toString(QUrl::FullyEncoded),
                              "http://" + server.Authority() + "/sub/p%C3%A4ge.html", kPageTimeout);
    QCOMPARE(form->Browser()->Title(), QStringLiteral("Inner page"));
    // Shown decoded.
    QCOMPARE(form->txtAddress->text(), QString::fromUtf8("http://%1/sub/p\u00e4ge.html").arg(server.Authority()));
}

void TestPreviewMozillaForm::dockedAndFreeForms()
{
    if (!FOnX)
        QSKIP("needs an X display and the WebKit helper");
    QWidget dock;
    TQxPreviewMozillaForm *form = DockedForm(dock);
    // The panel sits in the dock's layout, so it must not take itself for a window of its own, and
    // the size buttons and status bar below stay hidden.
    QVERIFY(!form->FreeWindow());
    for (QToolButton *button : {form->btnSmall, form->btnMedium, form->btnLarge})
        QVERIFY(!button->isVisible());
    QVERIFY(!form->TntStatusBar1->isVisible());
    form->Navigate(FSite + "/one.html");
    QTRY_COMPARE_WITH_TIMEOUT(form->Browser()->Title(), QStringLiteral("One"), kPageTimeout);

    // Window: a free form of the same kind, at the panel's size, on the address.
    QTest::mouseClick(form->btnWindow, Qt::LeftButton);
    // Exactly one, which holds only if the earlier tests have cleaned up their windows.
    QTRY_COMPARE(FreeForms().size(), 1);
    TQxPreviewMozillaForm *free = FreeForms().constFirst();
    QVERIFY(free->FreeWindow());
    QCOMPARE(free->size(), form->size());
    QTRY_COMPARE_WITH_TIMEOUT(free->Browser()->Title(), QStringLiteral("One"), kPageTimeout);
    for (QToolButton *button : {free->btnSmall, free->btnMedium, free->btnLarge})
        QVERIFY(button->isVisible());
    QVERIFY(free->TntStatusBar1->isVisible());
    // The test sizes.
    QTest::mouseClick(free->btnSmall, Qt::LeftButton);
    // Each click is checked at once: 640 by 480, then 800 by 600, then 1024 by 768. The sizes
    // differ, so a button that did nothing would be noticed.
    QCOMPARE(free->size(), QSize(640, 480));
    QTest::mouseClick(free->btnMedium, Qt::LeftButton);
    QCOMPARE(free->size(), QSize(800, 600));
    QTest::mouseClick(free->btnLarge, Qt::LeftButton);
    QCOMPARE(free->size(), QSize(1024, 768));
    // Closing frees it.
    QPointer<TQxPreviewMozillaForm> gone = free;
    free->close();
    // Polled, as the deletion may come only when the event loop runs again after close().
    QTRY_VERIFY(!gone);
}

void TestPreviewMozillaForm::pageKeysAndWindowShortcuts()
{
    if (!FOnX)
        QSKIP("needs an X display and the WebKit helper");
    // Keys have to come from the X server to take the real way to the embedded page. Events made
    // by QTest go straight to a Qt widget and would leave that way untested.
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Keys to the second browser"));
    window.resize(600, 400);
    auto *layout = new QVBoxLayout(&window);
    auto *browser = new TQxWebKitBrowser(&window);
    layout->addWidget(browser);
    // A shortcut of the window's own, and one the page keeps (Ctrl+C copies).
    int saves = 0, copies = 0;
    // Stands for a command of the window that must work while the page has the focus.
    auto *save = new QAction(&window);
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(save, &QAction::triggered, &window, [&saves] { ++saves; });
    // Bound to the key the page needs for itself; its counter has to stay at zero.
    auto *copy = new QAction(&window);
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, &window, [&copies] { ++copies; });
    // A QAction's shortcut works only once the action has been added to a widget.
    window.addActions({save, copy});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    browser->Navigate(FSite + "/one.html");
    QTRY_COMPARE_WITH_TIMEOUT(browser->Title(), QStringLiteral("One"), kPageTimeout);
    // The X window id in decimal, as xdotool takes it on its command line.
    const QString id = QString::number(window.winId());
    RunX(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
    // The tool has already waited for the X side; this waits until Qt has taken in the activation
    // too.
    QTRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow(), 10000);

    // A click into the page gives the control the focus.
    const QPoint inside = browser->mapToGlobal(QPoint(browser->width() / 2, browser->height() - 20));
    // The point is centred and 20 pixels above the control's lower edge, away from the text and
    // the field at the top of the page, so the click focuses the control without landing in the
    // field.
    RunX(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(inside.x()),
                                     QString::number(inside.y()), QStringLiteral("click"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(browser->hasFocus(), 10000);
    // The keys are typed with the pointer beside the page: over it, the
    // window system gives them to the embedded window, which does not pass
    // them on yet.
    const QPoint beside = window.mapToGlobal(QPoint(-5, -5));
    RunX(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(beside.x()), QString::number(beside.y())});

    // Typing reaches the page's field.
    browser->RunScript(QStringLiteral("document.getElementById('field').focus()"));
    // The keys come 50 milliseconds apart. The title passes through "typed a" and "typed ab", so
    // the check below waits for the final text.
    RunX(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
                                     QStringLiteral("abc")});
    QTRY_COMPARE_WITH_TIMEOUT(browser->Title(), QStringLiteral("typed abc"), kPageTimeout);

    // The window's shortcut works with the focus in the page.
    RunX(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(saves, 1, 10000);
    // The shortcut must not pull the focus out of the page, or the copy below would go to the
    // window.
    QVERIFY(browser->hasFocus());

    // Ctrl+C copies the page's selection, not the window's.
    QApplication::clipboard()->clear();
    // The title is changed after the selection in the same script, so seeing "selected" tells the
    // test that the selection is in place before Ctrl+C is sent.
    browser->RunScript(QStringLiteral("getSelection().selectAllChildren(document.getElementById('text'));"
                                      "document.title = 'selected'"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->Title(), QStringLiteral("selected"), kPageTimeout);
    RunX(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+c")});
    // The clipboard was emptied before, so the text can come only from this key press. It is
    // trimmed because copying a whole paragraph can add a line end.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text().trimmed(), QStringLiteral("Page one text"), 10000);
    // Read only after the copied text has arrived, when the key press has been dealt with.
    QCOMPARE(copies, 0);
}

void TestPreviewMozillaForm::missingHelperLeavesAPanelThatSaysSo()
{
    // A path inside the temporary folder that no test creates.
    const QString missing = FDir.filePath("no-such-helper");
    // The variable holds for the whole process. It has to be set before the panel is created, and
    // the guard below clears it even when a check returns early, so the later tests find the real
    // helper.
    qputenv("SCRIVO_WEBKIT_HELPER", missing.toLocal8Bit());
    auto restore = qScopeGuard([] { qunsetenv("SCRIVO_WEBKIT_HELPER"); });
    QVERIFY(!WebKitControlInstalled());
    QWidget dock;
    dock.resize(500, 300);
    auto *form = new TQxPreviewMozillaForm(&FHost, &dock);
    form->resize(500, 300);
    dock.show();
    form->Navigate(FSite + "/one.html");
    // Failure() is polled, since a program that cannot be started may be reported only after
    // Navigate has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!form->Browser()->Failure().isEmpty(), 10000);
    auto *message = form->findChild<QLabel *>(QStringLiteral("WebKitMessage"));
    QVERIFY(message && message->isVisible());
    // The message has to name the path that was tried, so that the user can see what is missing.
    QVERIFY2(message->text().contains(missing), qPrintable(message->text()));
    // The panel's own controls still answer.
    form->txtAddress->setText(FSite + "/two.html");
    QTest::mouseClick(form->btnGo, Qt::LeftButton);
    // A second try without a helper must not leave the control waiting for a page that cannot
    // come.
    QVERIFY(!form->Browser()->Busy());
}

void TestPreviewMozillaForm::helperThatDiesLeavesTheWindowWorking()
{
    if (!FOnX)
        QSKIP("needs an X display and the WebKit helper");
    QWidget window;
    window.resize(600, 400);
    auto *browser = new TQxWebKitBrowser(&window);
    browser->resize(600, 400);
    window.show();
    browser->Navigate(FSite + "/one.html");
    QTRY_COMPARE_WITH_TIMEOUT(browser->Title(), QStringLiteral("One"), kPageTimeout);
    // The process object is shared, so the number read here belongs to the helper that serves this
    // control.
    const qint64 helper = TQxWebKitProcess::Shared()->ProcessId();
    // Also guards the kill below: with 0 the signal would go to the test's own process group.
    QVERIFY(helper > 0);
    ::kill(pid_t(helper), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(!browser->Failure().isEmpty(), 10000);
    // The text has to tell a helper that died from one that could not be started.
    QVERIFY2(browser->Failure().contains(QLatin1String("crashed")), qPrintable(browser->Failure()));
    QVERIFY(browser->findChild<QLabel *>(QStringLiteral("WebKitMessage"))->isVisible());
    // The embedded window belonged to the dead process, so the control must have let go of it.
    QVERIFY(!browser->PageWidget());

    // A new control starts the helper again.
    auto *next = new TQxWebKitBrowser(&window);
    next->resize(600, 400);
    // Needed because the window is already on screen: a child added to a visible parent stays
    // hidden until it is shown.
    next->show();
    next->Navigate(FSite + "/two.html");
    QTRY_COMPARE_WITH_TIMEOUT(next->Title(), QStringLiteral("Two"), kPageTimeout);
    // Another process number shows that the page came from a newly started helper. The first
    // control stays in the window meanwhile.
    QVERIFY(TQxWebKitProcess::Shared()->ProcessId() != helper);
}

QList<TQxPreviewMozillaForm *> TestPreviewMozillaForm::FreeForms() const
{
    QList<TQxPreviewMozillaForm *> forms;
    // Being a top-level widget is not enough: the form must also count itself as free and be
    // visible, so closed windows that still await deletion are left out.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TQxPreviewMozillaForm *>(widget); form && form->FreeWindow() && form->isVisible())
            forms.append(form);
    return forms;
}

// The returned panel belongs to the dock and goes with it. The dock has to be a fresh widget,
// since a layout is installed on it and Qt does not replace an existing one.
TQxPreviewMozillaForm *TestPreviewMozillaForm::DockedForm(QWidget &dock)
{
    dock.resize(700, 500);
    auto *layout = new QVBoxLayout(&dock);
    // Without margins the panel fills the dock, so it has the full 700 by 500 that the tests then
    // compare with the windows opened from it.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new TQxPreviewMozillaForm(&FHost, &dock);
    layout->addWidget(form);
    // Shown and exposed before returning, so that callers find the layout applied and can click
    // the panel's buttons at once.
    dock.show();
    (void)QTest::qWaitForWindowExposed(&dock);
    return form;
}

QX_X_DISPLAY_TEST_MAIN(TestPreviewMozillaForm)
#include "tst_PreviewMozillaForm.moc"
