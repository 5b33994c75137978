// The start page panel on the real web engine: home.xml rendered through its
// style sheet, its links clicked for real, and the update check against a
// local web server.

#include "BrowserTestMain.h"
#include "BrowserTestUtil.h"
#include "FakeBrowserHost.h"

#include "app/settings/Language.h"
#include "app/shell/StartPage.h"
#include "browser/UpdateCheck.h"
#include "browser/WebForm.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTemporaryDir>

using namespace qx;
using namespace qxtest;

// Exercises the start page panel from link sorting and version comparison up to clicks in a
// rendered page. initTestCase builds a private Home folder once, and the page tests load it
// through ShowHome. What the panel does is read from a fake host, which records opened files,
// mail, help, FTP and refreshes. FHost and the Home folder are shared by several tests, so changes
// to them last from one test to the next. The two update check tests use a host of their own and a
// local server.
class TestWebForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void classifiesLinks_data();
    void classifiesLinks();
    void comparesVersions_data();
    void comparesVersions();
    void rendersStartPage();
    void updateMessageStandsApartFromTheCheckLink();
    void linksBecomeActions();
    void pagesInsideHomeStayInThePanel();
    void updateCheckAgainstServer_data();
    void updateCheckAgainstServer();
    void updateCheckGivesUpInTime();

private:
    void ShowHome(TQxWebForm &form);
    QTemporaryDir FDir;
    QString FHome, FText;
    TFakeBrowserHost FHost;
};

void TestWebForm::initTestCase()
{
    QVERIFY(FDir.isValid());
    FHost.Folder = FDir.filePath("data");
    FHome = FHost.Folder + "/Home";
    QVERIFY(QDir().mkpath(FHome));
    QVERIFY(QDir().mkpath(FHost.Folder + "/temp"));
    const QString shipped = qx::test::SourceDir() + "/data/Home";
    // The shipped files are copied because the tests write into Home. QFile::copy fails if the
    // target exists, so the folder must start empty.
    for (const QString &name : QDir(shipped).entryList(QDir::Files))
        QVERIFY(QFile::copy(shipped + "/" + name, FHome + "/" + name));
    // The blanks in the folder and file name make the path differ from its form in a URL;
    // linksBecomeActions expects the plain path back.
    FText = FDir.filePath("notes folder/read me.txt");
    QVERIFY(QDir().mkpath(FDir.filePath("notes folder")));
    QVERIFY(WriteBytes(FText, "some notes\n"));
    TStartPageInput input;
    input.HomeFolder = FHome;
    input.RecentFiles = {FText};
    // WriteStartPage returns an error text, so an empty string means success.
    QCOMPARE(WriteStartPage(input), QString());
    // The capitals in the mail link are deliberate input for pagesInsideHomeStayInThePanel, which
    // expects them in lower case.
    QVERIFY(WriteBytes(FHome + "/page2.html", "<html><head><title>Second</title></head><body>"
                                            "<a id='ftp' href='ftp://user@ftp.example.org/www/' "
                                            "style='font-size:40px'>site</a><br>"
                                            "<a id='mail' href='mailto:Support@Example.ORG?subject=Hi' "
                                            "style='font-size:40px'>mail</a></body></html>"));
}

void TestWebForm::classifiesLinks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("expected");
    const QString home = "/data/Home";
    QTest::newRow("help") << "command:about:help" << int(TStartLink::Help);
    QTest::newRow("help in capitals") << "COMMAND:ABOUT:HELP" << int(TStartLink::Help);
    QTest::newRow("mail") << "mailto:a@b.c" << int(TStartLink::Mail);
    QTest::newRow("update") << "command:checkupdate" << int(TStartLink::CheckUpdate);
    QTest::newRow("ftp") << "ftp://host/dir" << int(TStartLink::Ftp);
    // The scheme has to be matched at the start of the address: a search for "ftp:" anywhere would
    // take this file for a site.
    QTest::newRow("file with ftp: in its name") << "file:///tmp/ftp:x.txt" << int(TStartLink::Browse);
    QTest::newRow("web") << "https://example.org/" << int(TStartLink::Browse);
    QTest::newRow("missing file") << "file:///no/such/file.txt" << int(TStartLink::Browse);
}

void TestWebForm::classifiesLinks()
{
    QFETCH(QString, address);
    QFETCH(int, expected);
    QCOMPARE(int(ClassifyStartLink(address, "/data/Home")), expected);
}

void TestWebForm::comparesVersions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("text");
    // Every row is compared with VER3800. Here 3900 is greater than 3800, and the text is the
    // number with a dot before its last two digits, 39.00.
    QTest::newRow("newer") << "VER3900" << int(TVersionCompare::Newer) << "39.00";
    QTest::newRow("newer, blanks") << "VER  3812 " << int(TVersionCompare::Newer) << "38.12";
    QTest::newRow("same") << "VER3800" << int(TVersionCompare::NotNewer) << "";
    QTest::newRow("older") << "VER3799" << int(TVersionCompare::NotNewer) << "";
    // The letters in front are not compared, only the number: 4000 is greater than 3800.
    QTest::newRow("any prefix") << "xyz4000" << int(TVersionCompare::Newer) << "40.00";
    QTest::newRow("garbage") << "VER3.9" << int(TVersionCompare::NotANumber) << "";
    QTest::newRow("html page") << "<html>" << int(TVersionCompare::NotANumber) << "";
    QTest::newRow("empty") << "" << int(TVersionCompare::NotANumber) << "";
}

void TestWebForm::comparesVersions()
{
    QFETCH(QString, line);
    QFETCH(int, expected);
    QFETCH(QString, text);
    QString version, error;
    QCOMPARE(int(CompareVersion(line, "VER3800", version, &error)), expected);
    // The version text is filled only for a newer version; in the other rows it stays empty.
    QCOMPARE(version, text);
    // An error text must be present exactly when the line holds no number, and absent for both
    // valid outcomes.
    QCOMPARE(error.isEmpty(), expected != int(TVersionCompare::NotANumber));
}

void TestWebForm::ShowHome(TQxWebForm &form)
{
    form.resize(700, 500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ShowLocal(FHome + "/home.xml");
    // The title shows that the new page has arrived, and the wait for Busy to end follows, so
    // callers can click and run scripts at once.
    QTRY_COMPARE_WITH_TIMEOUT(form.PageTitle, QStringLiteral("Recently opened documents"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Browser()->Busy(), 10000);
}

void TestWebForm::rendersStartPage()
{
    TQxWebForm form(&FHost);
    ShowHome(form);
    // A page inside Home is shown as "local: " and its file name, not as a full path. The same
    // form can be typed back in.
    QCOMPARE(form.txtAddress->text(), QStringLiteral("local: home.xml"));
    QVERIFY(!form.FOwnNavigation);
    QCOMPARE(form.lblHomeTitle->text(), QStringLiteral("Recently opened documents"));
    // The style sheet beside the page applies: the recent file is listed as a link.
    QCOMPARE(RunScript(*form.Browser(), "document.querySelectorAll('a.link').length").toInt(), 6);
    // Links are underlined by default, so "none" can only come from a style sheet.
    QCOMPARE(RunScript(*form.Browser(), "getComputedStyle(document.querySelector('a.link')).textDecorationLine")
                 .toString(),
             QStringLiteral("none"));
    // The page is drawn: the table heads carry the style sheet's colour.
    auto painted = [&form] {
        const QImage image = form.Browser()->grab().toImage();
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4) {
                const QColor c = image.pixelColor(x, y);
                // White, black and grey have a saturation of 0 on a scale up to 255, so plain text
                // on a blank page does not pass. Every fourth pixel in both directions is enough
                // to find a coloured area.
                if (c.saturation() > 60)
                    return true;
            }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(painted(), 10000);
    // Pictures are saved only when the variable names a folder, and saving has no effect on the
    // result.
    if (!qEnvironmentVariableIsEmpty("QX_PICTURES"))
        form.grab().save(QString::fromLocal8Bit(qgetenv("QX_PICTURES")) + "/startpage.png");
}

void TestWebForm::updateMessageStandsApartFromTheCheckLink()
{
    TStartPageInput input;
    input.HomeFolder = FHome;
    input.RecentFiles = {FText};
    input.UpdateResult = QStringLiteral("Error");
    QCOMPARE(WriteStartPage(input), QString());
    TQxWebForm form(&FHost);
    ShowHome(form);
    // The second "Check for updates" link is the one in the text column.
    const QString cell = RunScript(*form.Browser(), "document.querySelector(\"td.text a[href='command:checkupdate']\")"
                                                    ".parentElement.innerText")
                             .toString();
    if (!qEnvironmentVariableIsEmpty("QX_PICTURES"))
        form.grab().save(QString::fromLocal8Bit(qgetenv("QX_PICTURES")) + "/startpage-update.png");
    // The page is put back before the comparison, because a failing QCOMPARE leaves the test at
    // once and later tests would load the page with the error in it.
    input.UpdateResult.clear();
    QCOMPARE(WriteStartPage(input), QString());
    QCOMPARE(cell, QStringLiteral("Check\nCould not connect to server"));
}

void TestWebForm::linksBecomeActions()
{
    TQxWebForm form(&FHost);
    ShowHome(form);
    const QStringList before = FHost.Opened;

    // A recent text file opens in an editor tab; the page stays.
    QVERIFY(ClickElement(*form.Browser(), "a[title$='read me.txt']"));
    QTRY_COMPARE_WITH_TIMEOUT(FHost.Opened.size(), before.size() + 1, 10000);
    QCOMPARE(FHost.Opened.last(), FText);
    QCOMPARE(form.PageTitle, QStringLiteral("Recently opened documents"));

    QVERIFY(ClickElement(*form.Browser(), "a[href='command:about:help']"));
    // This is an absolute count on the shared host, so no earlier test may follow a help link. The
    // same holds for the mail count below.
    QTRY_COMPARE_WITH_TIMEOUT(FHost.Help.size(), 1, 10000);

    QVERIFY(ClickElement(*form.Browser(), "a[href^='mailto:']"));
    QTRY_COMPARE_WITH_TIMEOUT(FHost.Mail.size(), 1, 10000);
    QCOMPARE(FHost.Mail.last(), QStringLiteral("mailto:support@example.org"));

    // The check with no server set fails and rebuilds the page with "Error".
    const int refreshes = FHost.Refreshes;
    FHost.UpdateUrl.clear();
    QVERIFY(ClickElement(*form.Browser(), "a[href='command:checkupdate']"));
    QTRY_COMPARE_WITH_TIMEOUT(FHost.Refreshes, refreshes + 1, 10000);
    // The result is read once, so it must already be set when the refresh is counted.
    QCOMPARE(form.UpdateResult, QStringLiteral("Error"));
    QVERIFY(form.FOwnNavigation);
    QCOMPARE(form.Browser()->Url(), QUrl::fromLocalFile(FHome + "/home.xml"));
}

void TestWebForm::pagesInsideHomeStayInThePanel()
{
    TQxWebForm form(&FHost);
    ShowHome(form);
    form.txtAddress->setText("local: page2.html");
    // Return in the address box starts the navigation, with the name after "local: " looked up in
    // Home.
    QTest::keyClick(form.txtAddress, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(form.PageTitle, QStringLiteral("Second"), 10000);
    QCOMPARE(form.txtAddress->text(), QStringLiteral("local: page2.html"));
    QVERIFY(form.ElHomeBtnBack->isEnabled());

    QVERIFY(ClickElement(*form.Browser(), "#ftp"));
    QTRY_COMPARE_WITH_TIMEOUT(FHost.Ftp.size(), 1, 10000);
    QCOMPARE(FHost.Ftp.last(), QStringLiteral("ftp://user@ftp.example.org/www/"));
    // A mail address in capitals is handed over in lower case.
    const int mails = FHost.Mail.size();
    QVERIFY(ClickElement(*form.Browser(), "#mail"));
    QTRY_COMPARE_WITH_TIMEOUT(FHost.Mail.size(), mails + 1, 10000);
    // The whole address is lowered, the subject included: "Hi" becomes "hi".
    QCOMPARE(FHost.Mail.last(), QStringLiteral("mailto:support@example.org?subject=hi"));
    QCOMPARE(form.PageTitle, QStringLiteral("Second"));

    // Back acts only while the start page is in front.
    FHost.HomeShown = false;
    QTest::mouseClick(form.ElHomeBtnBack, Qt::LeftButton);
    // The click must do nothing, so there is only a fixed time to wait before looking at the
    // title.
    QTest::qWait(300);
    QCOMPARE(form.PageTitle, QStringLiteral("Second"));
    // The flag belongs to the shared host and has to be set again before Back can work.
    FHost.HomeShown = true;
    QTest::mouseClick(form.ElHomeBtnBack, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form.PageTitle, QStringLiteral("Recently opened documents"), 10000);
    QCOMPARE(form.txtAddress->text(), QStringLiteral("local: home.xml"));
}

void TestWebForm::updateCheckAgainstServer_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("refreshed");
    // Only the first line counts, so the notes after it are ignored and VER3912 gives 39.12.
    QTest::newRow("newer") << QByteArray("VER3912\r\nnotes\r\n") << "39.12" << true;
    QTest::newRow("same") << QByteArray("VER3800\n") << "None" << true;
    // An answer that is no version leaves the earlier result alone and shows a message instead of
    // refreshing.
    QTest::newRow("garbage") << QByteArray("<html>not found</html>") << "old" << false;
    // Empty content means that no file is written, so the server answers with an error status.
    QTest::newRow("missing file") << QByteArray() << "Error" << true;
}

void TestWebForm::updateCheckAgainstServer()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, result);
    QFETCH(bool, refreshed);
    QTemporaryDir site;
    QVERIFY(QDir().mkpath(site.filePath("info")));
    if (!file.isEmpty())
        QVERIFY(WriteBytes(site.filePath("info/version.txt"), file));
    TPythonHttpServer server;
    QVERIFY2(server.Start(site.path()), "python3 -m http.server did not start");
    // A fresh host for each row lets the counts below start from zero.
    TFakeBrowserHost host;
    host.Folder = FHost.Folder;
    host.UpdateUrl = "http://" + server.Authority() + "/info/version.txt";
    TQxWebForm form(&host);
    // This marker shows whether the check touched the result; it must survive the garbage row.
    form.UpdateResult = "old";
    form.resize(400, 300);
    form.show();
    form.txtAddress->setText("command:checkupdate");
    QTest::keyClick(form.txtAddress, Qt::Key_Return);
    // Either outcome ends the wait, so a row that takes the wrong path fails on the comparisons
    // below and not on the time limit.
    QTRY_VERIFY_WITH_TIMEOUT(host.Refreshes > 0 || !host.Messages.isEmpty(), 15000);
    QCOMPARE(form.UpdateResult, result);
    QCOMPARE(host.Refreshes, refreshed ? 1 : 0);
    QCOMPARE(host.Messages.size(), refreshed ? 0 : 1);
    if (!refreshed)
        QVERIFY(host.Messages.first().contains("not a valid integer value"));
}

void TestWebForm::updateCheckGivesUpInTime()
{
    // A server that takes the connection and never answers.
    QTcpServer silent;
    // Port 0 lets the system pick a free port, which serverPort then reports. The system completes
    // the connection by itself, and nothing here ever replies.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    TFakeBrowserHost host;
    host.Folder = FHost.Folder;
    host.UpdateUrl = QStringLiteral("http://127.0.0.1:%1/info/version.txt").arg(silent.serverPort());
    TQxWebForm form(&host);
    form.UpdateTimeoutSeconds = 2;
    QElapsedTimer clock;
    clock.start();
    // The window's thread does not wait for the server: the check runs on
    // and its result comes later through the event loop.
    form.RunUpdateCheck();
    // These three checks run before the event loop gets a turn, so they see the check started but
    // not finished.
    QVERIFY(form.UpdateCheckRunning());
    QCOMPARE(host.Refreshes, 0);
    QVERIFY(form.UpdateResult.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(host.Refreshes, 1, 10000);
    QCOMPARE(form.UpdateResult, QStringLiteral("Error"));
    QVERIFY(!form.UpdateCheckRunning());
    QVERIFY(clock.elapsed() < 6000);
    // With a limit of 2 seconds, at least 1.5 must pass, which shows that the form really waited;
    // the 6 second bound leaves room for a slow machine.
    QVERIFY(clock.elapsed() >= 1500);
    // No server at all fails at once.
    silent.close();
    // With the listener closed the connection is refused. Finishing in under 2000 ms, the length
    // of the limit, shows that the refusal ended the check and not the timer.
    clock.restart();
    form.RunUpdateCheck();
    // The count reaches 2 on the same form, so a finished check must leave it ready to run
    // another.
    QTRY_COMPARE_WITH_TIMEOUT(host.Refreshes, 2, 10000);
    QCOMPARE(form.UpdateResult, QStringLiteral("Error"));
    QVERIFY(clock.elapsed() < 2000);
}

QX_BROWSER_TEST_MAIN(TestWebForm)
#include "tst_WebForm.moc"
