// The Internet favourites panel: shortcut files read and written, clicks on
// the tree, Add only from the start page.

#include "BrowserTestMain.h"
#include "BrowserTestUtil.h"
#include "FakeBrowserHost.h"

#include "browser/FavForm.h"

#include <QDir>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTreeView>

using namespace qx;
using namespace qxtest;

// Checks the favourites panel against temporary folders and a fake host, so no browser or window
// frame is needed. The two data-driven pairs cover the free functions: reading an address from a
// shortcut file and turning a page title into a free file name. The last two tests drive a form
// through its click handlers and read the outcome from the host's fields, such as the addresses
// navigated to and the titles asked about. Each test builds its own folder and host, so their
// order does not matter.
class TestFavForm : public QObject
{
    Q_OBJECT

private slots:
    void readsShortcuts_data();
    void readsShortcuts();
    void namesFavorites_data();
    void namesFavorites();
    void clickOpensStartPage();
    void addTakesStartPage();
};

void TestFavForm::readsShortcuts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("url");
    QTest::newRow("shortcut") << QByteArray("[InternetShortcut]\r\nURL=https://example.org/\r\n")
                              << "https://example.org/";
    // The key matches in lower case and the spaces around the value go, while BASEURL in an
    // earlier section must not be taken for URL.
    QTest::newRow("other keys first") << QByteArray("[DEFAULT]\nBASEURL=x\n[InternetShortcut]\nIconIndex=0\nurl= http://a/b \n")
                                      << "http://a/b";
    QTest::newRow("no address") << QByteArray("[InternetShortcut]\r\nIconIndex=0\r\n") << "";
    QTest::newRow("not a shortcut") << QByteArray("plain text\n") << "";
    // The explicit length keeps the zero bytes in the content; without it QByteArray would stop at
    // the first one and the row would test an empty file.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[Internet\x00Shortcut]\nURL=\x01", 22) << "";
}

void TestFavForm::readsShortcuts()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, url);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath("a.url"), content));
    QCOMPARE(ReadShortcutUrl(dir.filePath("a.url")), url);
    // QString compares null and empty as equal, so a missing file and a file without an address
    // look the same here.
    QCOMPARE(ReadShortcutUrl(dir.filePath("missing.url")), QString());
}

void TestFavForm::namesFavorites_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Example Site" << "Example Site.url";
    // Nine separators stand between ten letters, and each turns into one underscore.
    QTest::newRow("path characters") << "a/b\\c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j.url";
    QTest::newRow("no hidden file") << "..secret" << "secret.url";
    QTest::newRow("empty") << "  " << "Favorite.url";
    // 300 characters are cut to 100, and the extension comes on top of that.
    QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(100, QLatin1Char('x')) + ".url";
}

void TestFavForm::namesFavorites()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = FavoriteFileName(dir.path(), title);
    QCOMPARE(QFileInfo(path).fileName(), name);
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // An existing favourite is never replaced.
    QVERIFY(WriteBytes(path, "x"));
    // The path now exists, so a second call with the same title has to find another name.
    QVERIFY(FavoriteFileName(dir.path(), title) != path);
}

void TestFavForm::clickOpensStartPage()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("Folder")));
    QVERIFY(WriteBytes(dir.filePath("Site.url"), "[InternetShortcut]\r\nURL=https://example.org/\r\n"));
    QVERIFY(WriteBytes(dir.filePath("Empty.url"), "[InternetShortcut]\r\n"));
    TFakeBrowserHost host;
    host.HomeShown = false;
    TQxFavForm form(&host, dir.path());
    form.resize(250, 300);
    form.show();
    auto *model = qobject_cast<QFileSystemModel *>(form.ShellTreeFav->model());
    QVERIFY(model);
    // QFileSystemModel reads folders in the background, so the rows are polled for: Folder,
    // Site.url and Empty.url make 3.
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(form.ShellTreeFav->rootIndex()) == 3, 5000);

    form.ShellTreeFavClick(model->index(dir.filePath("Empty.url")));
    QVERIFY(host.Navigated.isEmpty());
    QCOMPARE(host.HomeShows, 0);
    const QModelIndex folder = model->index(dir.filePath("Folder"));
    form.ShellTreeFavClick(folder);
    QVERIFY(form.ShellTreeFav->isExpanded(folder));
    form.ShellTreeFavClick(folder);
    QVERIFY(!form.ShellTreeFav->isExpanded(folder));
    QVERIFY(host.Navigated.isEmpty());
    form.ShellTreeFavClick(model->index(dir.filePath("Site.url")));
    QCOMPARE(host.HomeShows, 1);
    QCOMPARE(host.Navigated, QStringList{"https://example.org/"});
}

void TestFavForm::addTakesStartPage()
{
    QTemporaryDir dir;
    TFakeBrowserHost host;
    TQxFavForm form(&host, dir.filePath("Favorites"));
    host.Title = "Example: Home";
    host.Address = "https://example.org/home";
    // An empty answer still counts as one, and the file is then named after the title; only the
    // reset further down means cancel.
    host.Answer = QString();

    host.HomeShown = false; // a document is in front
    QCOMPARE(form.tbFavAddClick(), QString());
    host.HomeShown = true;
    host.Address.clear();
    QCOMPARE(form.tbFavAddClick(), QString());
    host.Address = "local: home.xml"; // the start page itself is no address
    QCOMPARE(form.tbFavAddClick(), QString());
    // All three refusals come before the name question, so the user is not asked in vain.
    QVERIFY(host.Asked.isEmpty());

    host.Address = "https://example.org/home";
    const QString path = form.tbFavAddClick();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Example_ Home.url"));
    QCOMPARE(host.Asked, QStringList{"Example: Home"});
    QCOMPARE(ReadShortcutUrl(path), QStringLiteral("https://example.org/home"));
    // Cancelling the name writes nothing.
    host.Answer.reset();
    QCOMPARE(form.tbFavAddClick(), QString());
    QCOMPARE(QDir(dir.filePath("Favorites")).entryList(QDir::Files).size(), 1);
}

QX_BROWSER_TEST_MAIN(TestFavForm)
#include "tst_FavForm.moc"
