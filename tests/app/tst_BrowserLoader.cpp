// The browser as the window holds it: the module is loaded only for a
// browser page, a module that cannot be loaded leaves a page that says why,
// and the module built beside the program answers only its own version.

#include "app/api/BrowserModule.h"
#include "tests/common/TestPaths.h"

#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QTemporaryDir>
#include <QWidget>
#include <QTest>

using namespace qx;

// Exercises the loader with calls that must not touch the module, then with paths that cannot be
// loaded, and finally goes past the loader to call the module's entry point directly. The first
// two tests pass the loader a path of their own, so they do not depend on a built module, while
// the last one does. The tests share no state, so each can run alone.
class tst_BrowserLoader : public QObject
{
    Q_OBJECT

private slots:
    void otherPanelsAndQuestionsLoadNothing();
    void unloadableModuleLeavesAPageThatSaysWhy_data();
    void unloadableModuleLeavesAPageThatSaysWhy();
    void builtModuleAnswersItsOwnVersionOnly();
};

void tst_BrowserLoader::otherPanelsAndQuestionsLoadNothing()
{
    // A load attempt on this path would fail and leave an error text, so the empty LoadError() at
    // the end tells "not tried" from "tried and failed", which Loaded() alone cannot.
    TQxBrowserLoader loader(QStringLiteral("/nonexistent/scrivo-browser.so"));
    QWidget host;
    for (const QString &id : {panels::ExplorerForm1, panels::ClipForm,
                              panels::FtpPanelForm, panels::FileCommanderBarForm})
        QVERIFY(!loader.CreatePage(id, &host));
    loader.SetStartPageLocal(QStringLiteral("local: home.xml"));
    loader.ShowStartPageFile(QStringLiteral("/tmp/home.xml"));
    loader.ShowPreview(panels::PreviewForm, QStringLiteral("/tmp/page.html"), QString());
    loader.PrintPage(panels::WebForm, false);
    QCOMPARE(loader.StartPageAddress(), QString());
    QCOMPARE(loader.UpdateCheckResult(), QString());
    QVERIFY(!loader.CanPrintPage(panels::WebForm));
    QVERIFY(!loader.Loaded());
    QCOMPARE(loader.LoadError(), QString()); // never tried
}

void tst_BrowserLoader::unloadableModuleLeavesAPageThatSaysWhy_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a library") << QByteArray("#!/bin/sh\necho not a module\n");
}

void tst_BrowserLoader::unloadableModuleLeavesAPageThatSaysWhy()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scrivo-browser.so"));
    // The "missing" row skips this block, so the path names no file. The other row writes a script
    // there, and leaving the block closes the file, which flushes it to disk before the loader is
    // given the path.
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    TQxBrowserLoader loader(path);
    QWidget host;
    // One loader serves all four ids, so the later rounds check that a page still comes back after
    // a load has already failed.
    for (const QString &id : {panels::WebForm, panels::PreviewForm, panels::MozillaPreviewForm, panels::FavoritesForm}) {
        const std::unique_ptr<IQxPanel> panel = loader.CreatePage(id, &host);
        QVERIFY(panel);
        // The cast gives null for a widget that is not a QLabel, so it is checked before text() is
        // read.
        auto *page = qobject_cast<QLabel *>(panel->Widget());
        QVERIFY(page);
        QCOMPARE(page->parentWidget(), &host);
        QVERIFY2(page->text().contains(QLatin1String("scrivo-browser.so")), qPrintable(page->text()));
    }
    QVERIFY(!loader.Loaded());
    QVERIFY(loader.LoadError().contains(QLatin1String("scrivo-browser.so")));
    QVERIFY(!loader.CanPrintPage(panels::WebForm));
    loader.OpenPreviewWindow(QStringLiteral("/tmp/page.html"), 300, 200); // no window to tell: nothing happens
    loader.OpenMozillaPreviewWindow(QStringLiteral("/tmp/page.html"), 300, 200);
}

void tst_BrowserLoader::builtModuleAnswersItsOwnVersionOnly()
{
    // The tests' folder is beside bin/ as the program's is: the same path.
    QCOMPARE(BrowserModulePath(), qx::test::BinaryDir() + QStringLiteral("/lib/scrivo/scrivo-browser.so"));
    QLibrary module(BrowserModulePath());
    QVERIFY2(module.load(), qPrintable(module.errorString()));
    auto entry = reinterpret_cast<TQxBrowserModuleEntry>(module.resolve(kBrowserModuleEntry));
    QVERIFY(entry);
    // A mismatched version must give null: if the constant were 3, this asks for 4.
    QVERIFY(!entry(kBrowserModuleVersion + 1));
    // The caller owns the returned feature. It is declared after the library handle, so it is
    // destroyed first.
    std::unique_ptr<IQxBrowserFeature> feature(entry(kBrowserModuleVersion));
    QVERIFY(feature);
    QCOMPARE(feature->StartPageAddress(), QString());
}

QTEST_MAIN(tst_BrowserLoader)
#include "tst_BrowserLoader.moc"
