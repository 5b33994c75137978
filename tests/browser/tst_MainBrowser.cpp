// The browser commands in the real main window with the real browser
// feature: preview copies on the preview page, the start page's links,
// outside browsers, links in documents, help and mail. Outside programs
// (xdg-open, xdg-email, a browser) are recording scripts on PATH.

#include "tests/common/FormControls.h"
#include "BrowserTestMain.h"
#include "BrowserTestUtil.h"

#include "app/documents/DocumentTab.h"
#include "app/previews/BrowserController.h"
#include "app/shell/MainBrowser.h"
#include "workspace/ClipLibrary.h"
#include "browser/BrowserFeature.h"
#include "browser/FavForm.h"
#include "browser/PreviewForm.h"
#include "browser/QxBrowser.h"
#include "browser/WebForm.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "remote/RemoteFeature.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QClipboard>
#include <QLineEdit>
#include <QFileSystemModel>
#include <QMenu>
#include <QTreeView>
#include <QMimeData>
#include <QScopeGuard>
#include <QTabWidget>

using qx::test::Controls;

using namespace qx;
using namespace qxtest;

namespace {

// The arguments a recording script received, one list per run.
QList<QStringList> Recorded(const QString &file)
{
    // Undoes the format the scripts write: 0x1e ends a run and a zero byte ends an argument. The
    // bytes "xdg-open", 0, "a", 0, 0x1e give one run, {"xdg-open", "a"}.
    QList<QStringList> runs;
    const QByteArray bytes = ReadBytes(file);
    for (const QByteArray &run : bytes.split('\x1e')) {
        // The separator also follows the last run, so the split leaves an empty piece at the end;
        // an empty record gives no runs for the same reason.
        if (run.isEmpty())
            continue;
        QStringList arguments;
        QList<QByteArray> parts = run.split('\0');
        // The zero byte after the last argument leaves one empty part, which goes. Only that one
        // is dropped, so an argument that is really empty stays in the list.
        parts.removeLast();
        for (const QByteArray &part : parts)
            arguments.append(QString::fromUtf8(part));
        runs.append(arguments);
    }
    return runs;
}

// The output of a poppler tool run on `pdf`.
QString Poppler(const QString &tool, QStringList arguments, const QString &pdf)
{
    QProcess process;
    // Options come before the file, and the closing "-" makes pdftotext write to standard output,
    // where it is read below. A tool that cannot start gives an empty string, so callers see
    // missing text and no separate error.
    process.start(tool, arguments << pdf << QStringLiteral("-"));
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Each test opens a main window through the fixture, switches its main pages by index (0 the start
// page, 1 the document, 2 the preview) and then looks at files, recorded program runs, prompts or
// the loaded page. Pages load and programs run asynchronously, so results are polled with the QTRY
// macros, and a fixed wait is used where nothing should happen. The record file and the
// environment are shared by all tests, which is why init resets them before each one.
class TestMainBrowser : public QObject, public TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void modifiedDocumentPreviewsFromCopy();
    void previewPagePrintsTextToPdf();
    void userTildeFileSurvives();
    void newDocumentPreviewsFromTemp();
    void nothingToPreview();
    void encryptedDocumentPreviewsPrivately();
    void previewLeftoversGoAtTheNextStart();
    void startPageLinks();
    void outsideBrowserGetsFileAddress();
    void internalPreviewAsksToSave();
    void linksInDocuments();
    void mailCommands();
    void mailErrors();
    void clipDropInsertsAtPoint();
    void keysReachThePreview();
    void ftpLinkReachesRemoteSites();
    void updateCheckRebuildsStartPage();
    void favoriteShowsOnStartPage();

private:
    std::unique_ptr<TMainForm> MakeForm(const QStringList &files = {});
    // Remote sites that record the addresses handed to them.
    struct TRecordingRemote : TQxRemoteFeature
    {
        // Not owned, and null until MakeForm sets it, which has to happen before a link can reach
        // ConnectFtpUrl.
        QStringList *Urls = nullptr;
        void ConnectFtpUrl(const QString &url) override { Urls->append(url); }
    };
    QStringList FFtpUrls;
    // Not owned: the feature belongs to the window options it was moved into. Each new window
    // replaces the pointer, so it must not be used after its window is gone.
    TQxBrowserFeature *FBrowser = nullptr;
    QString FFakes, FRecord;
    QByteArray FPath;
};

void TestMainBrowser::initTestCase()
{
    UseTemporaryConfig();
    // Static, so the folder with the scripts lasts until the program ends; as a plain local it
    // would be deleted on return, before the first test runs.
    static QTemporaryDir fakes;
    FFakes = fakes.path();
    FRecord = fakes.filePath("record");
    // Each script appends its arguments, NUL-terminated, and a record separator.
    for (const char *name : {"xdg-open", "xdg-email", "browser"}) {
        const QString path = FFakes + "/" + name;
        // The shell's printf repeats its format for every argument, so the script's name and then
        // each argument come out followed by a zero byte. Octal 036 is the 0x1e that Recorded
        // splits on. The braces send both outputs to the same file, and FAKE_EXIT lets a test
        // choose the exit code, 0 by default.
        QVERIFY(WriteBytes(path, "#!/bin/sh\n{ printf '%s\\0' \"" + QByteArray(name) + "\" \"$@\"; printf '\\036'; } >> \""
                            + FRecord.toUtf8() + "\"\nexit ${FAKE_EXIT:-0}\n"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    FPath = qgetenv("PATH");
    // The scripts' folder comes first and so hides the installed programs of the same names. The
    // old path stays behind it because python3 and the poppler tools are still looked up there.
    qputenv("PATH", FFakes.toLocal8Bit() + ":" + FPath);
}

void TestMainBrowser::init()
{
    InitFolders();
    // The scripts only append, so runs left by the previous test would be counted in this one.
    QFile::remove(FRecord);
    // A failed check returns from mailErrors before its own reset, and the exit code would then
    // spoil later tests.
    qunsetenv("FAKE_EXIT");
}

void TestMainBrowser::cleanup()
{
    // Free preview windows are top-level widgets and can outlast the main window of their test.
    // Left alive, they would be found by later tests that search the top-level widgets. The loop
    // runs over a copy of the list, so deleting inside it does not disturb the iteration.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<TQxPreviewForm *>(widget))
            delete widget;
    CleanupFolders();
}

std::unique_ptr<TMainForm> TestMainBrowser::MakeForm(const QStringList &files)
{
    TMainFormOptions options = FormOptions(files);
    auto browser = std::make_unique<TQxBrowserFeature>();
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. The
    // browser feature goes to the front of the list and the recording one to the end.
    FBrowser = browser.get();
    options.Features.insert(options.Features.begin(), std::move(browser));
    auto remote = std::make_unique<TRecordingRemote>();
    remote->Urls = &FFtpUrls;
    options.Features.push_back(std::move(remote));
    // The list is a member and outlives the window, so addresses from an earlier window are
    // dropped here.
    FFtpUrls.clear();
    auto form = ShowForm(std::move(options));
    form->resize(900, 650);
    return form;
}

void TestMainBrowser::modifiedDocumentPreviewsFromCopy()
{
    const QString page = Path("site/page.html");
    QVERIFY(WriteBytes(page, "<html><head><title>Saved</title></head><body>saved</body></html>"));
    auto form = MakeForm({page});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    memo->Core().EditView().SetCaretPos({0, 0});
    // With nothing selected this inserts at the caret, here at the very start. The text then holds
    // two title elements, and the browser takes the first, so "Changed" proves that the edited
    // text is shown and not the saved one.
    TQxEditOps::SetSelText(memo->Core(), "<title>Changed</title>");
    QVERIFY(memo->Core().FileState().Modified);

    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    const QString copy = Path("site/~page.html");
    // The copy lies beside the original, so relative links in the page still resolve.
    QCOMPARE(form->Browsing().PreviewTempFile(), copy);
    QVERIFY(QFileInfo(copy).isFile());
    QVERIFY(ReadBytes(copy).startsWith("<title>Changed</title>"));
    TQxPreviewForm *preview = FBrowser->PreviewForm();
    QVERIFY(preview);
    // The title arrives only once the engine has loaded the page, hence the long timeout.
    QTRY_COMPARE_WITH_TIMEOUT(preview->Browser()->Title(), QStringLiteral("Changed"), 15000);
    QCOMPARE(preview->HomeAddress, copy);
    // The page prints through its browser.
    QTRY_VERIFY(form->Action("PrintAction")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(HasInk(*preview->Browser()), 10000);
    // Setting QX_PICTURES to a folder keeps a picture of the window for a look by eye; the test's
    // result does not depend on it.
    if (!qEnvironmentVariableIsEmpty("QX_PICTURES"))
        form->grab().save(QString::fromLocal8Bit(qgetenv("QX_PICTURES")) + "/preview.png");

    Controls(form).ElMainPageControl()->setCurrentIndex(1);
    // Leaving the preview page deletes the copy and forgets its name, while the edit stays unsaved
    // and the file on disk keeps its old title.
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(form->Browsing().PreviewTempFile().isEmpty());
    QVERIFY(memo->Core().FileState().Modified);
    QVERIFY(ReadBytes(page).contains("<title>Saved</title>"));

    // Unchanged, the document's own file is shown and nothing is written.
    form->Saving().SaveActiveDocument();
    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    QVERIFY(form->Browsing().PreviewTempFile().isEmpty());
    // The address is that of the document's own file this time, which shows that the same preview
    // form moved on from the deleted copy.
    QTRY_COMPARE_WITH_TIMEOUT(preview->Browser()->Url(), QUrl::fromLocalFile(page), 15000);
}

void TestMainBrowser::previewPagePrintsTextToPdf()
{
    for (const char *tool : {"pdftotext", "pdfimages"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP("poppler-utils is not installed");
    // A page with colours, a table and a long text: what the engine lays out
    // on more than one sheet.
    QByteArray body = "<h1 style='color:#a03020'>Colours of the page</h1>"
                      "<table border=1><tr><td style='background:#ffd'>cell one</td><td>cell two</td></tr></table>";
    // Eighty paragraphs are more than one sheet holds, which the page count at the end relies on.
    for (int i = 1; i <= 80; ++i)
        body += "<p>paragraph number " + QByteArray::number(i) + "</p>";
    const QString page = Path("site/page.html");
    QVERIFY(WriteBytes(page, "<html><head><title>Printed</title></head><body>" + body + "</body></html>"));
    auto form = MakeForm({page});
    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    TQxPreviewForm *shown = FBrowser->PreviewForm();
    QVERIFY(shown);
    QTRY_COMPARE_WITH_TIMEOUT(shown->Browser()->Title(), QStringLiteral("Printed"), 15000);
    QTRY_VERIFY(form->Action("PrintAction")->isEnabled());
    const QString pdf = Path("out/page.pdf");
    QVERIFY(QDir().mkpath(Path("out")));

    // The print dialog answered as a user would: the PDF printer's file named.
    QStringList seen;
    // The print dialog runs its own event loop, so trigger() returns only after the dialog closes.
    // The timer fires inside that loop and answers the dialog; it must be running before the
    // trigger, or the test would hang.
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *printer = qobject_cast<QPrintDialog *>(modal)) {
            seen << QStringLiteral("printer");
            // The name goes into the dialog's own field as well as to its printer. The field is
            // looked up by object name and passed over if the dialog has none.
            if (auto *file = printer->findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(pdf);
            printer->printer()->setOutputFileName(pdf);
            printer->accept();
        }
    });
    answer.start();
    form->Action("PrintAction")->trigger();
    answer.stop();
    // Without this check a dialog that never appeared would show up only as a missing PDF, with
    // nothing to tell the two cases apart.
    QVERIFY2(!seen.isEmpty(), "no print dialog came up");
    QVERIFY2(QFileInfo(pdf).isFile(), qPrintable(seen.join(QLatin1Char(' '))));

    // The page's text is in the PDF, as text, on the printer's pages.
    const QString text = Poppler(QStringLiteral("pdftotext"), {}, pdf);
    // The heading, the table and the last paragraph together show that the text runs from the top
    // of the page to its end.
    for (const char *words : {"Colours of the page", "cell one", "paragraph number 1", "paragraph number 80"})
        QVERIFY2(text.contains(QLatin1String(words)), qPrintable(words + QStringLiteral(" not in:\n") + text));
    // No page is a picture.
    const QStringList images = Poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf)
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2); // the header's two lines
    // After the two header lines pdfimages lists one line for each image, so an empty rest means
    // that no page was printed as a bitmap.
    QVERIFY2(images.isEmpty(), qPrintable(images.join(QLatin1Char('\n'))));
    // pdftotext ends each page with a form feed, so two of them mean at least two sheets.
    QVERIFY(text.count(QLatin1Char('\f')) >= 2);
}

void TestMainBrowser::userTildeFileSurvives()
{
    const QString page = Path("site/page.html");
    const QString users = Path("site/~page.html");
    QVERIFY(WriteBytes(page, "<html><body>doc</body></html>"));
    // This is the very name the copy would get, as in modifiedDocumentPreviewsFromCopy, so the
    // program has to choose another or overwrite the user's file.
    QVERIFY(WriteBytes(users, "the user's own file"));
    auto form = MakeForm({page});
    // Any edit will do: only a changed document needs a copy.
    TQxEditOps::SetSelText(form->ActiveMemo()->Core(), "x");
    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    const QString copy = form->Browsing().PreviewTempFile();
    QVERIFY(!copy.isEmpty());
    QVERIFY(copy != users);
    // The taken name is avoided with a second tilde in front.
    QVERIFY(QFileInfo(copy).fileName().startsWith("~~"));
    Controls(form).ElMainPageControl()->setCurrentIndex(1);
    QVERIFY(!QFileInfo::exists(copy));
    // Checked after the copy is removed, so it covers both writing the copy and deleting it.
    QCOMPARE(ReadBytes(users), QByteArray("the user's own file"));
}

void TestMainBrowser::newDocumentPreviewsFromTemp()
{
    auto form = MakeForm();
    form->DocumentTabs().NewDocument("New.html", platform::TTextEncoding::Utf8, false);
    TQxEditOps::SetSelText(form->ActiveMemo()->Core(),
                           "<html><head><title>Fresh</title></head></html>");
    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    // A new document has no folder of its own, so its copy goes to the temp folder under the data
    // folder.
    QCOMPARE(form->Browsing().PreviewTempFile(), FData + "/temp/~New.html");
    QTRY_COMPARE_WITH_TIMEOUT(FBrowser->PreviewForm()->Browser()->Title(), QStringLiteral("Fresh"), 15000);
    Controls(form).ElMainPageControl()->setCurrentIndex(1);
    QVERIFY(!QFileInfo::exists(FData + "/temp/~New.html"));
}

void TestMainBrowser::nothingToPreview()
{
    const QString text = Path("notes.cfg");
    QVERIFY(WriteBytes(text, "key=value\n"));
    auto form = MakeForm({text});
    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    QVERIFY(form->Browsing().PreviewTempFile().isEmpty());
    const QString blank = FData + "/temp/blank.htm";
    // For a document that is no web page a notice is written to blank.htm and shown. It does not
    // count as a preview copy, so PreviewTempFile stays empty.
    QVERIFY(ReadBytes(blank).contains("There is nothing to preview"));
    TQxBrowser *browser = FBrowser->PreviewForm()->Browser();
    QTRY_COMPARE_WITH_TIMEOUT(browser->Url(), QUrl::fromLocalFile(blank), 15000);
    // The address can change before the text is there, so the body is polled separately.
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(*browser, "document.body.innerText").toString().trimmed(),
                              QStringLiteral("There is nothing to preview"), 10000);
}

void TestMainBrowser::encryptedDocumentPreviewsPrivately()
{
    const QString page = Path("site/secret.html");
    QVERIFY(WriteBytes(page, "<html><head><title>Secret</title></head></html>"));
    auto form = MakeForm({page});
    // Setting the password is enough to have the document treated as encrypted. It is not
    // modified, yet it still gets a copy and is not shown from its own file.
    form->ActiveMemo()->Core().Document().File().Password = "pass phrase";
    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    const QString copy = form->Browsing().PreviewTempFile();
    QVERIFY(!copy.isEmpty());
    // The decrypted copy must not land beside the document, where anyone who can read that folder
    // could read it.
    QVERIFY(!copy.startsWith(Path("site")));
    const QFileInfo folder(QFileInfo(copy).absolutePath());
    // In Qt's permission flags the last two hex digits are the group's and everyone else's rights.
    // The mask 0x0077 picks out just these, so owner rights of 0x7700 give 0 and a group read
    // right of 0x0040 would fail.
    QCOMPARE(int(folder.permissions() & 0x0077), 0); // nobody else may read it
    QVERIFY(folder.permissions().testFlag(QFileDevice::ReadOwner));
    QVERIFY(!QFileInfo::exists(Path("site/~secret.html")));
    QTRY_COMPARE_WITH_TIMEOUT(FBrowser->PreviewForm()->Browser()->Title(), QStringLiteral("Secret"), 15000);
    Controls(form).ElMainPageControl()->setCurrentIndex(1);
    QVERIFY(!QFileInfo::exists(copy));
    // The private folder goes together with the copy; deleting the file alone would leave an empty
    // folder behind at every preview.
    QVERIFY(!folder.absoluteDir().exists(folder.fileName()));
}

// A run that died with an encrypted document's preview open left its plain
// copy behind; the next start removes it.
void TestMainBrowser::previewLeftoversGoAtTheNextStart()
{
    // A fresh temp folder, set through TMPDIR before the window is made, keeps the start-up
    // clean-up away from the real one and from other running programs.
    QTemporaryDir temp;
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // The guard also runs when a failed check leaves the test early. It tells an unset variable
    // from an empty one, so the environment comes back exactly as it was.
    auto restore = qScopeGuard([&] { hadTemp ? qputenv("TMPDIR", oldTemp) : qunsetenv("TMPDIR"); });
    // The clean-up knows its own folders by this prefix; "mine" lacks it and has to survive.
    const QString left = temp.filePath(QString::fromLatin1(kPreviewFolderPrefix) + "k1ll3d");
    QVERIFY(QDir().mkpath(left));
    QFile::setPermissions(left, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(WriteBytes(left + "/~secret.html", "<p>the plain text</p>"));
    const QString theirs = temp.filePath("mine");
    QVERIFY(QDir().mkpath(theirs));

    auto form = MakeForm();
    // Checked right after the window is made, so the removal has to be part of the start and may
    // not wait for the first preview.
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(QFileInfo(theirs).isDir());
}

void TestMainBrowser::startPageLinks()
{
    const QString text = Path("docs/read me.txt");
    QVERIFY(WriteBytes(text, "notes\n"));
    {
        // The file is in the recent list of the start page.
        auto first = MakeForm({text});
        // The first window closes and is destroyed at the end of this block, so the second one
        // starts with the file already in its recent list.
        first->close();
    }
    auto form = MakeForm();
    Controls(form).ElMainPageControl()->setCurrentIndex(0);
    TQxWebForm *web = FBrowser->WebForm();
    QVERIFY(web);
    QTRY_COMPARE_WITH_TIMEOUT(web->PageTitle, QStringLiteral("Recently opened documents"), 15000);
    // A click on a page that is still loading could be lost, so the browser has to be idle first.
    QTRY_VERIFY_WITH_TIMEOUT(!web->Browser()->Busy(), 10000);
    const int documents = form->Documents().size();
    // The selector matches the end of the link's title, so it finds the entry whatever the test's
    // folder is called.
    QVERIFY(ClickElement(*web->Browser(), "a[title$='read me.txt']"));
    QTRY_COMPARE_WITH_TIMEOUT(form->Documents().size(), documents + 1, 10000);
    QCOMPARE(form->ActiveMemo()->Core().FileState().FileName, text);

    QVERIFY(ClickElement(*web->Browser(), "a[href^='mailto:']"));
    QTRY_COMPARE_WITH_TIMEOUT(Recorded(FRecord).size(), 1, 10000);
    // The script's own name is recorded first, which shows which program was chosen as well as
    // what it was given.
    QCOMPARE(Recorded(FRecord).first(), QStringList({"xdg-email", "mailto:support@example.org"}));

    // Help opens in a free preview window.
    QVERIFY(ClickElement(*web->Browser(), "a[href='command:about:help']"));
    TQxPreviewForm *help = nullptr;
    // The search runs again at every poll and returns the first top-level preview form. The cast
    // of the null pointer gives both returns the same type, which the lambda's deduced return type
    // needs.
    QTRY_VERIFY_WITH_TIMEOUT((help = [] {
                                 for (QWidget *w : QApplication::topLevelWidgets())
                                     if (auto *f = qobject_cast<TQxPreviewForm *>(w))
                                         return f;
                                 return static_cast<TQxPreviewForm *>(nullptr);
                             }()) != nullptr,
                             10000);
    QTRY_COMPARE_WITH_TIMEOUT(help->Browser()->Title(), QStringLiteral("Scrivo Help"), 15000);
    QCOMPARE(FPrompts.Asked.size(), 0);
}

void TestMainBrowser::outsideBrowserGetsFileAddress()
{
    const QString page = Path("site/a page.html");
    QVERIFY(WriteBytes(page, "<html></html>"));
    auto form = MakeForm({page});
    form->Settings()->WriteString("Customize", "Browser1", FFakes + "/browser");
    form->Settings()->WriteString("Customize", "Browser4", FFakes + "/browser");
    form->Settings()->WriteString("Customize", "Browser4Name", "Mine");
    // The menu brings its items up to date when it is about to show. Sending the signal by hand
    // does that without opening a popup that would wait for the mouse.
    emit Controls(form).ElPopupBrowsers()->aboutToShow();
    auto *item1 = Controls(form).ElPopupBrowsers()->findChild<QAction *>("pmBrowser1");
    auto *item2 = Controls(form).ElPopupBrowsers()->findChild<QAction *>("pmBrowser2");
    auto *item4 = Controls(form).ElPopupBrowsers()->findChild<QAction *>("pmBrowser4");
    QVERIFY(item1 && item2 && item4);
    QVERIFY(item1->isVisible());
    // Browser 2 has no program set, so its item is hidden, while browser 4 appears under the name
    // from the settings.
    QVERIFY(!item2->isVisible());
    QCOMPARE(item4->text(), QStringLiteral("Mine"));
    item1->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(Recorded(FRecord).size(), 1, 10000);
    // The file name holds a space, and the address must still arrive as one argument.
    QCOMPARE(Recorded(FRecord).first(), QStringList({"browser", QUrl::fromLocalFile(page).toString()}));
}

void TestMainBrowser::internalPreviewAsksToSave()
{
    auto form = MakeForm();
    form->DocumentTabs().NewDocument("New.html", platform::TTextEncoding::Utf8, false);
    QAction *internal = form->Action("InternalIEAction");
    QTRY_VERIFY(internal->isEnabled()); // the idle update pass
    // The question is declined: nothing is shown for a document without a file.
    FPrompts.Answers = {mrNo};
    // A document without a file has to be saved before it can be shown, so one question is
    // expected; after a no the command stops there.
    internal->trigger();
    QCOMPARE(FPrompts.Asked.size(), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TQxPreviewForm *>(w));
    // On the start page the command is off.
    Controls(form).ElMainPageControl()->setCurrentIndex(0);
    // The actions change in the idle update pass, so the new state is polled for.
    QTRY_VERIFY(!internal->isEnabled());
    QVERIFY(!form->Action("OpenInBrowserAction")->isEnabled());
}

void TestMainBrowser::linksInDocuments()
{
    auto form = MakeForm();
    form->Browsing().OpenClickedUrl("https://example.org/a?b=1");
    form->Browsing().OpenClickedUrl("www.example.org");
    QTRY_COMPARE_WITH_TIMEOUT(Recorded(FRecord).size(), 2, 10000);
    QCOMPARE(Recorded(FRecord).at(0), QStringList({"xdg-open", "https://example.org/a?b=1"}));
    QCOMPARE(Recorded(FRecord).at(1), QStringList({"xdg-open", "http://www.example.org"}));

    // A program behind a link is never run, nor handed to the opener.
    const QString marker = Path("ran");
    const QString program = Path("tool.sh");
    QVERIFY(WriteBytes(program, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n"));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Every question is answered with yes, so if the program does not run, that is not because the
    // user refused.
    FPrompts.DefaultAnswer = mrYes;
    form->Browsing().OpenClickedUrl(QUrl::fromLocalFile(program).toString());
    form->Browsing().OpenClickedUrl(program);
    // That something does not happen cannot be polled for, so the test waits long enough for a
    // wrongly started script to leave its marker.
    QTest::qWait(300);
    QVERIFY(!QFileInfo::exists(marker));
    QCOMPARE(Recorded(FRecord).size(), 2);
    // The file address and the bare path each bring up one message, and the record still holds
    // just the two web links.
    QCOMPARE(FPrompts.Asked.size(), 2);
    QVERIFY(FPrompts.Asked.first().contains("program"));

    // A local file is opened only after the user agrees.
    const QString notes = Path("notes.txt");
    QVERIFY(WriteBytes(notes, "n"));
    FPrompts.Asked.clear();
    // The answers are used in order: the first click is refused, the second one allowed.
    FPrompts.Answers = {mrNo, mrYes};
    form->Browsing().OpenClickedUrl(QUrl::fromLocalFile(notes).toString());
    QTest::qWait(200);
    // After the no the count stays at 2; the same link clicked again raises it to 3.
    QCOMPARE(Recorded(FRecord).size(), 2);
    form->Browsing().OpenClickedUrl(QUrl::fromLocalFile(notes).toString());
    QTRY_COMPARE_WITH_TIMEOUT(Recorded(FRecord).size(), 3, 10000);
    QCOMPARE(Recorded(FRecord).last(), QStringList({"xdg-open", QUrl::fromLocalFile(notes).toString()}));
    QCOMPARE(FPrompts.Asked.size(), 2);
    // Other kinds of address do nothing.
    form->Browsing().OpenClickedUrl("javascript:alert(1)");
    QTest::qWait(200);
    QCOMPARE(Recorded(FRecord).size(), 3);
}

void TestMainBrowser::mailCommands()
{
    const QString file = Path("mail me.txt");
    QVERIFY(WriteBytes(file, "first\r\n"));
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    memo->Core().EditView().SetCaretPos({0, 0});
    TQxEditOps::SetSelText(memo->Core(), QString::fromUtf8("caf\u00e9 "));

    // As attachment: the changes are saved first, then the file goes.
    form->Browsing().SendToAsAttachedClick();
    QTRY_COMPARE_WITH_TIMEOUT(Recorded(FRecord).size(), 1, 10000);
    // The path has a space and must come through as a single argument after "--attach".
    QCOMPARE(Recorded(FRecord).at(0), QStringList({"xdg-email", "--utf8", "--attach", file}));
    QVERIFY(!memo->Core().FileState().Modified);
    // Only the plain letters are compared, so the check does not depend on how the accented one is
    // encoded in the file.
    QVERIFY(ReadBytes(file).startsWith("caf"));

    // As text: the body keeps every character, the document stays as it is.
    TQxEditOps::SetSelText(memo->Core(), "x");
    // The x went in at the caret, which the earlier insert left behind the accented word and its
    // space. The body is therefore that word, a space and "xfirst", with the line end kept as CR
    // LF.
    form->Browsing().SendToAsTextClick();
    QTRY_COMPARE_WITH_TIMEOUT(Recorded(FRecord).size(), 2, 10000);
    QCOMPARE(Recorded(FRecord).at(1),
             QStringList({"xdg-email", "--utf8", "--body", QString::fromUtf8("caf\u00e9 xfirst\r\n")}));
    // Sending as text works from memory: unlike the attachment it does not save, so the document
    // is still modified.
    QVERIFY(memo->Core().FileState().Modified);

    // The report goes to the support address; a later mail has no recipient.
    form->Settings()->WriteString("Installation", "SupportAddress", "help@example.org");
    form->Browsing().mHelpBugReportClick();
    QTRY_COMPARE_WITH_TIMEOUT(Recorded(FRecord).size(), 3, 10000);
    const QStringList report = Recorded(FRecord).at(2);
    QCOMPARE(report.mid(0, 4), QStringList({"xdg-email", "--utf8", "--subject", "Qx Scrivo v3.80.0 - Bug Report"}));
    QCOMPARE(report.at(4), QStringLiteral("--body"));
    QVERIFY(report.at(5).startsWith("Description of the problem:\r\n\r\n\r\nSteps to reproduce:"));
    // The address comes last, after all the options, as xdg-email expects.
    QCOMPARE(report.last(), QStringLiteral("help@example.org"));
    form->Browsing().SendToAsTextClick();
    QTRY_COMPARE_WITH_TIMEOUT(Recorded(FRecord).size(), 4, 10000);
    // The report's recipient and subject must not stick to the next mail.
    QVERIFY(!Recorded(FRecord).at(3).contains("help@example.org"));
    QVERIFY(!Recorded(FRecord).at(3).contains("--subject"));
    QCOMPARE(FPrompts.Asked.size(), 0);
}

void TestMainBrowser::mailErrors()
{
    // The four digits are split as one, two and one, so 1234 reads as 1, 23 and 4.
    QCOMPARE(ReportVersionText("VER1234"), QStringLiteral("1.23.4"));
    // Codes without a name give an empty string; 7 and 27 are two of them, and 18 shows a named
    // one.
    QCOMPARE(MapiErrorName(7), QString());
    QCOMPARE(MapiErrorName(27), QString());
    QCOMPARE(MapiErrorName(18), QStringLiteral("MAPI_E_TEXT_TOO_LARGE"));

    auto form = MakeForm();
    form->DocumentTabs().NewDocument("Big.txt", platform::TTextEncoding::Utf8, false);
    // No mail program: the message names the code.
    qputenv("FAKE_EXIT", "3");
    form->Browsing().SendToAsTextClick();
    // The exit code is known only after the program has ended, so the message comes later and is
    // polled for.
    QTRY_COMPARE_WITH_TIMEOUT(FPrompts.Asked.size(), 1, 10000);
    QCOMPARE(FPrompts.Asked.first(), QStringLiteral("|There was an error sending the document to the email client. "
                                                    "Error code: MAPI_E_NOT_SUPPORTED"));
    qunsetenv("FAKE_EXIT");

    // A body too long for one argument is refused before any program runs.
    QFile::remove(FRecord);
    // Linux takes at most 128 KiB, 131072 bytes, in a single argument, and 200 * 1024 is 204800.
    // Such a call could not start at all, so the length has to be checked beforehand.
    TQxEditOps::SetSelText(form->ActiveMemo()->Core(), QString(200 * 1024, QLatin1Char('a')));
    form->Browsing().SendToAsTextClick();
    QTRY_COMPARE_WITH_TIMEOUT(FPrompts.Asked.size(), 2, 10000);
    QVERIFY(FPrompts.Asked.last().endsWith("Error code: MAPI_E_TEXT_TOO_LARGE"));
    QTest::qWait(100);
    // The record was deleted just above, so its absence proves that no script ran.
    QVERIFY(!QFileInfo::exists(FRecord));
}

void TestMainBrowser::clipDropInsertsAtPoint()
{
    const QString file = Path("clips.txt");
    QVERIFY(WriteBytes(file, "first line\r\nsecond line\r\n"));
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    // A point at the start of the second line: the clip goes there.
    const QRect text = memo->ComputeTextRect();
    // The points below are multiples of the line height; with zero they would all fall on the
    // first line and the test would prove nothing.
    QVERIFY(memo->Core().EditView().Metrics().LineHeight > 0);
    // One and a half line heights down is the middle of the second line: with a height of 20 that
    // is 30, between 20 and 40.
    QVERIFY(DropClipText(
        *memo,
        QPoint(text.left(), text.top() + memo->Core().EditView().Metrics().LineHeight * 3 / 2),
        "<b>"));
    // Lines count from 0, so 1 is the second line.
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, 1);
    QVERIFY(memo->Core().Lines()->GetTextStr().contains("<b>second line"));
    // An empty clip is refused, and the false result says that nothing was inserted.
    QVERIFY(!DropClipText(*memo, QPoint(text.left(), text.top() + 1), QString()));

    // A clip dragged from the clip panel over the text moves the caret; the
    // drop inserts the clip there.
    const TClipLibrary library(form->DataFolderPath() + QStringLiteral("/Data/Clips"));
    // The clip has to be in the library first, because the drag carries only its path there and
    // not its text.
    library.WriteClip(QStringLiteral("(Default)"), QStringLiteral("Signs"), QStringLiteral("copy"),
                      TClipText{QString::fromUtf8("\u00a9 "), QString(), QString()});
    QMimeData clip;
    clip.setData(kClipMimeType, QByteArray("(Default)\\Signs\\copy"));
    const QPoint first(text.left(), text.top() + memo->Core().EditView().Metrics().LineHeight / 2);
    // The events are sent straight to the viewport in the order of a real drag: enter, move, drop.
    // No mouse or drag loop is involved.
    QDragEnterEvent enter(first, Qt::CopyAction, &clip, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(first, Qt::CopyAction, &clip, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &move);
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, 0);
    QDropEvent drop(first, Qt::CopyAction, &clip, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(memo->Core().Lines()->GetTextStr().startsWith(QString::fromUtf8("\u00a9 first line")));
    // Other drags (files) pass on to the window: the caret stays.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    const int caret = memo->Core().EditView().Selection().CaretLine;
    const QPoint second(text.left(),
                        text.top() + memo->Core().EditView().Metrics().LineHeight * 3 / 2);
    // The point lies on another line than the caret, so a move that was wrongly taken for a clip
    // would change the caret's line.
    QDragMoveEvent other(second, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo->viewport(), &other);
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, caret);
}

void TestMainBrowser::keysReachThePreview()
{
    const QString page = Path("keys.html");
    QVERIFY(WriteBytes(page, "<html><head><title>Keys</title></head><body><p id='t'>copy this text</p>"
                    "<a id='one' href='#1'>one</a> <a id='two' href='#2'>two</a>"
                    "<input id='field' value='abc'></body></html>"));
    // Keyboard focus needs an active window, so this test does not use MakeForm. The lambda is
    // called on the spot and sets FBrowser while it builds the options.
    auto form = ShowActiveForm([&] {
        TMainFormOptions options = FormOptions({page});
        auto browser = std::make_unique<TQxBrowserFeature>();
        FBrowser = browser.get();
        options.Features.insert(options.Features.begin(), std::move(browser));
        return options;
    }());
    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    TQxBrowser *browser = FBrowser->PreviewForm()->Browser();
    QTRY_COMPARE_WITH_TIMEOUT(browser->Title(), QStringLiteral("Keys"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!browser->Busy(), 10000);
    // The click gives the page the focus and sets the place Tab starts from, so the first link
    // after this paragraph comes next.
    QVERIFY(ClickElement(*browser, "#t"));
    QWidget *input = browser->InputWidget();
    QTRY_VERIFY(input->hasFocus());
    // Tab moves between the links of the page.
    QTest::keyClick(input, Qt::Key_Tab);
    // The engine handles keys asynchronously, so the page is asked again until the focus has
    // moved.
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(*browser, "document.activeElement.id").toString(), QStringLiteral("one"), 5000);
    QTest::keyClick(input, Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(*browser, "document.activeElement.id").toString(), QStringLiteral("two"), 5000);
    // Ctrl+C copies the page's selection, not the document's.
    RunScript(*browser, "var r=document.createRange();r.selectNodeContents(document.getElementById('t'));"
                        "var s=window.getSelection();s.removeAllRanges();s.addRange(r);");
    // Cleared first, so that text from an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), QStringLiteral("copy this text"), 5000);
    // Delete and Backspace edit a field of the page; the document is untouched.
    const QString documentText = form->ActiveMemo()->Core().Lines()->GetTextStr();
    QVERIFY(ClickElement(*browser, "#field"));
    // The field starts as "abc". Home and Delete leave "bc", then End and Backspace leave "b", so
    // each key has to take effect exactly once.
    QTest::keyClick(input, Qt::Key_Home);
    QTest::keyClick(input, Qt::Key_Delete);
    QTest::keyClick(input, Qt::Key_End);
    QTest::keyClick(input, Qt::Key_Backspace);
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(*browser, "document.getElementById('field').value").toString(),
                              QStringLiteral("b"), 5000);
    // The same keys are editing commands in the memo; if the window caught them, this text would
    // have changed.
    QCOMPARE(form->ActiveMemo()->Core().Lines()->GetTextStr(), documentText);
}

void TestMainBrowser::ftpLinkReachesRemoteSites()
{
    // The page must lie in the Home folder, since that is where a "local:" address is looked up.
    // The large font makes the link easy to hit with a click.
    QVERIFY(WriteBytes(FData + "/Home/sites.html", "<html><head><title>Sites</title></head><body>"
                                          "<a id='site' href='ftp://me@ftp.example.org/www/' "
                                          "style='font-size:40px'>site</a></body></html>"));
    auto form = MakeForm();
    Controls(form).ElMainPageControl()->setCurrentIndex(0);
    TQxWebForm *web = FBrowser->WebForm();
    QTRY_COMPARE_WITH_TIMEOUT(web->PageTitle, QStringLiteral("Recently opened documents"), 15000);
    // Typing the address and pressing Return goes the way a user would, through the address
    // field's own handling.
    web->txtAddress->setText("local: sites.html");
    QTest::keyClick(web->txtAddress, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(web->PageTitle, QStringLiteral("Sites"), 10000);
    QVERIFY(ClickElement(*web->Browser(), "#site"));
    // The address arrives whole, with the user name and the closing slash, and the window then
    // turns to the FTP page.
    QTRY_COMPARE_WITH_TIMEOUT(FFtpUrls, QStringList{"ftp://me@ftp.example.org/www/"}, 10000);
    QCOMPARE(Controls(form).ElMainPageControl()->currentWidget(), Controls(form).ElTabFTP());
}

void TestMainBrowser::updateCheckRebuildsStartPage()
{
    QTemporaryDir site;
    // The update check reads this file from the server; the digits 3912 come out as 39.12.
    QVERIFY(WriteBytes(site.filePath("info/version.txt"), "VER3912\r\n"));
    TPythonHttpServer server;
    QVERIFY2(server.Start(site.path()), "python3 -m http.server did not start");
    auto form = MakeForm();
    // The server's address is known only once it runs, and it has to be in the settings before the
    // link is clicked.
    form->Settings()->WriteString("Installation", "UpdateServer", "http://" + server.Authority());
    Controls(form).ElMainPageControl()->setCurrentIndex(0);
    TQxWebForm *web = FBrowser->WebForm();
    QTRY_COMPARE_WITH_TIMEOUT(web->PageTitle, QStringLiteral("Recently opened documents"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!web->Browser()->Busy(), 10000);
    QVERIFY(ClickElement(*web->Browser(), "a[href='command:checkupdate']"));
    QTRY_COMPARE_WITH_TIMEOUT(web->UpdateResult, QStringLiteral("39.12"), 15000);
    // The result passes through three stages, checked in order: the form's field, the start page
    // file written anew, and the text of the reloaded page.
    QVERIFY(ReadBytes(FData + "/Home/home.xml").contains("Version 39.12 is available for download"));
    QTRY_VERIFY_WITH_TIMEOUT(RunScript(*web->Browser(), "document.body.innerText").toString()
                                 .contains("Version 39.12 is available for download"), 15000);
    // The rebuilt page is still the start page, so the address field keeps the local name.
    QCOMPARE(web->txtAddress->text(), QStringLiteral("local: home.xml"));
}

void TestMainBrowser::favoriteShowsOnStartPage()
{
    // A page beside the start page shows there (other local files open as documents).
    const QString page = FData + "/Home/fav.html";
    QVERIFY(WriteBytes(page, "<html><head><title>Favourite</title></head></html>"));
    // toEncoded gives the address as plain ASCII bytes, so unusual characters in the folder's path
    // get through the shortcut file.
    QVERIFY(WriteBytes(FData + "/Favorites/Fav.url", "[InternetShortcut]\r\nURL=" + QUrl::fromLocalFile(page).toEncoded() + "\r\n"));
    auto form = MakeForm();
    Controls(form).PageSideControl()->setCurrentWidget(Controls(form).TabFavorites());
    TQxFavForm *favorites = FBrowser->FavoritesForm();
    QVERIFY(favorites);
    QCOMPARE(favorites->parentWidget(), Controls(form).TabFavorites());
    QCOMPARE(favorites->FavoritesFolder(), FData + "/Favorites");
    auto *model = qobject_cast<QFileSystemModel *>(favorites->ShellTreeFav->model());
    // The folder is read in the background, and the index used for the click is worth something
    // only when the row is there.
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(favorites->ShellTreeFav->rootIndex()) == 1, 5000);
    Controls(form).ElMainPageControl()->setCurrentIndex(1); // a document page is in front
    favorites->ShellTreeFavClick(model->index(FData + "/Favorites/Fav.url"));
    // The click itself brings the start page to the front at once; only the loading of the page
    // has to be waited for.
    QCOMPARE(Controls(form).ElMainPageControl()->currentIndex(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(FBrowser->WebForm()->PageTitle, QStringLiteral("Favourite"), 15000);
    // Add takes the page the start page shows; "local:" pages are no address to keep.
    QCOMPARE(favorites->tbFavAddClick(), QString());
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included below
// it or the program would not link.
QX_BROWSER_TEST_MAIN(TestMainBrowser)
#include "tst_MainBrowser.moc"
