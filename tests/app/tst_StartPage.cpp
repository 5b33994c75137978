// The start page: its style sheet in the skin's colours and home.xml with the
// recent documents, the labels and the update-check texts.

#include "app/api/BrowserModule.h"
#include "app/shell/Main.h"
#include "app/settings/Skin.h"
#include "app/shell/StartPage.h"
#include "app/settings/SystemColors.h"
#include "platform/AppPaths.h"

#include "MainWindowFixture.h"
#include "ScriptedPrompts.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace qx;

namespace {

// Parses with namespace processing on, which the namespaceURI() check further down relies on. A
// file that cannot be opened gives a null document and no error, and text() of a missing element
// is simply empty, so a comparison with empty text alone does not prove that the file was read.
QDomDocument ReadXml(const QString &path)
{
    QDomDocument doc;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        doc.setContent(&file, true);
    return doc;
}

// Looks at direct children only and keeps document order, so an index into the list matches the
// position in the file. A null parent has no first child and gives an empty list.
QList<QDomElement> Children(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> list;
    for (QDomNode n = parent.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement() && n.nodeName() == name)
            list.append(n.toElement());
    return list;
}

// Records what the main window asks the start-page panel to show; it shows
// no panels, so the start page's tab gets an empty page.
class TRecordingBrowser : public IQxBrowserFeature
{
public:
    void Install(IQxMainWindow &window) override { PlaceBrowserPanels(window, *this); }
    std::unique_ptr<IQxPanel> CreatePage(const QString &id, QWidget *) override
    {
        // Asked is set by one of the two main window tests only, and calling an empty
        // std::function throws, so it is tested first.
        if (Asked && id == panels::WebForm)
            Asked(QStringLiteral("panel %1").arg(id));
        return nullptr;
    }
    void SetStartPageLocal(const QString &) override {}
    // Shown gets the full path, while Asked gets just the file name, so that the expected strings
    // do not depend on the temporary folder.
    void ShowStartPageFile(const QString &path) override
    {
        if (Shown)
            Shown->append(path);
        if (Asked)
            Asked(QStringLiteral("show ") + QFileInfo(path).fileName());
    }
    QString StartPageAddress() const override { return {}; }
    // Reads through the pointer at the time of the call, so Result has to be set before the
    // browser is handed to the main form.
    QString UpdateCheckResult() const override { return *Result; }
    bool CanPrintPage(const QString &) const override { return false; }
    void PrintPage(const QString &, bool) override {}
    void ShowPreview(const QString &, const QString &, const QString &) override {}
    void OpenPreviewWindow(const QString &, int, int) override {}
    void OpenMozillaPreviewWindow(const QString &, int, int) override {}
    // Neither this nor Result is owned. Both point at locals that the tests declare before the
    // form, so they outlive the form that holds this browser.
    QStringList *Shown = nullptr;
    QString *Result = nullptr;
    std::function<void(const QString &)> Asked; // the start page's panel made, each page shown
};

// Notes the first paint of a widget.
struct TPaintWatch : QObject
{
    // Once true it stays true; later events cannot reset it.
    bool Painted = false;
    // A filter sees an event before the widget does, so the flag is already set while the first
    // paint is being handled. Returning false lets the event go on to the widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        Painted = Painted || event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// Most tests fill a TStartPageInput, call WriteStartPage on a home folder of their own and read
// back home.xml or mall.css. The last two build a whole TMainForm with the recording browser in it
// and check when and with what the page is refreshed.
class tst_StartPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and again before each data row, so no test
    // sees files left by another.
    void init();
    void styleSheetHasFourteenLinesWithoutSkinAndFifteenWithOne();
    void skinColoursAreWrittenRedFirst_data();
    void skinColoursAreWrittenRedFirst();
    void recentListFollowsTheCountAndSkipsMissingFiles();
    void projectFilesGetTheirOwnPicture();
    void refreshingTwiceLeavesOneRecentList();
    void versionTexts_data();
    void versionTexts();
    void documentWithoutMainStillGetsItsRecentList();
    void brokenHomeFileIsStartedAfresh();
    void oddHomeFileIsRewrittenSoItReadsBack_data();
    void oddHomeFileIsRewrittenSoItReadsBack();
    void mainWindowRefreshesFromTheRecentFilesModel();
    void startPageIsMadeAfterTheFirstPaint_data();
    void startPageIsMadeAfterTheFirstPaint();

private:
    // Derived from FRoot, so it is usable only once init() has run.
    QString Home() const { return FRoot->filePath(QStringLiteral("Home")); }
    QString MakeFile(const QString &name);
    // Replaced in init(); destroying the previous QTemporaryDir removes its folder with the files
    // in it.
    std::unique_ptr<QTemporaryDir> FRoot;
};

void tst_StartPage::init()
{
    FRoot = std::make_unique<QTemporaryDir>();
    // QFile::copy does not create folders, so Home has to exist first.
    QDir().mkpath(Home());
    QVERIFY(QFile::copy(platform::ShippedDataFolder() + QStringLiteral("/Home/home.xml"),
                        Home() + QStringLiteral("/home.xml")));
    // QFile::copy carries the source's permissions over. A read-only shipped file would give a
    // read-only copy, which the tests could not rewrite.
    QFile::setPermissions(Home() + QStringLiteral("/home.xml"),
                          QFile::ReadOwner | QFile::WriteOwner);
}

// The content does not matter, only that the file exists: the recent list leaves out paths that
// are gone.
QString tst_StartPage::MakeFile(const QString &name)
{
    const QString path = FRoot->filePath(name);
    WriteOrFail(path, "x");
    return path;
}

void tst_StartPage::styleSheetHasFourteenLinesWithoutSkinAndFifteenWithOne()
{
    TStartPageInput input;
    input.HomeFolder = Home();
    // WriteStartPage returns an error text; empty means success.
    QVERIFY(WriteStartPage(input).isEmpty());
    QByteArray css = ReadBytes(Home() + QStringLiteral("/mall.css"));
    QVERIFY(css.endsWith("\r\n"));
    QList<QByteArray> lines = css.split('\n');
    // The text ends in a line feed, so split leaves an empty piece after it: 14 line ends give 15
    // pieces. Dropping the last makes size() the number of lines.
    lines.removeLast();
    QCOMPARE(lines.size(), 14);
    for (const QByteArray &line : lines)
        QVERIFY(line.endsWith('\r'));
    // These lines must be indented by exactly 15 spaces: index 15 is the sixteenth character and
    // must not be a space itself.
    for (int i : {1, 2, 4, 5, 7, 8})
        QVERIFY(lines[i].startsWith(QByteArray(15, ' ') + QByteArray(1, lines[i][15])) &&
                lines[i][15] != ' ');
    // With no skin the colour comes from the system palette. The trailing \r is still there
    // because the split was on \n alone.
    QCOMPARE(lines[5], "               background-color: #" +
                           ColorToRRGGBB(SystemColor(sys::clHighlight)).toLatin1() + "}\r");
    QCOMPARE(lines[13], QByteArray("A:hover {color: blue;}\r"));

    TQxSkin skin;
    skin.SetActive(true);
    input.Skin = &skin;
    QVERIFY(WriteStartPage(input).isEmpty());
    lines = ReadBytes(Home() + QStringLiteral("/mall.css")).split('\n');
    lines.removeLast();
    QCOMPARE(lines.size(), 15);
    // The skin's extra line is the last one, so the 14 others keep their indexes.
    QCOMPARE(lines[14], "body.scroll {scrollbar-base-color: #" +
                            ColorToRRGGBB(skin.ButtonFace()).toLatin1() + "}\r");
    // An inactive skin is no skin.
    skin.SetActive(false);
    QCOMPARE(StartPageStyleLines(&skin).size(), 14);
}

void tst_StartPage::skinColoursAreWrittenRedFirst_data()
{
    // color2 is the value as it stands in the skin file. line6 counts from one, so it is compared
    // with index 5.
    QTest::addColumn<QByteArray>("color2");
    QTest::addColumn<QString>("line6");
    QTest::newRow("red") << QByteArray("#FF0000") << "               background-color: #FF0000}";
    // A skin may also give a colour as decimal red, green, blue: 0,0,255 becomes 0000FF. With red
    // and blue swapped it would read FF0000.
    QTest::newRow("blue") << QByteArray("0,0,255") << "               background-color: #0000FF}";
    // 0A, 0B and 0C are below 16, so a missing leading zero would shorten the value to ABC.
    QTest::newRow("small values keep two digits")
        << QByteArray("#0A0B0C") << "               background-color: #0A0B0C}";
}

void tst_StartPage::skinColoursAreWrittenRedFirst()
{
    QFETCH(QByteArray, color2);
    QFETCH(QString, line6);
    const QString path = FRoot->filePath(QStringLiteral("s.skn"));
    // Color3 is the same in each row and ends up in the ninth line, which shows that the two
    // colours do not get mixed up.
    QVERIFY(WriteBytes(path, "[Customcolors]\r\nColor2=" + color2 + "\r\nColor3=#123456\r\n"));
    TQxSkin skin;
    QVERIFY(skin.Load(path).isEmpty());
    // Loading is not enough here: an inactive skin is treated as none, and the lines would then
    // carry other colours.
    skin.SetActive(true);
    const QStringList lines = StartPageStyleLines(&skin);
    QCOMPARE(lines[5], line6);
    QCOMPARE(lines[8], QStringLiteral("               background-color: #123456}"));
}

void tst_StartPage::recentListFollowsTheCountAndSkipsMissingFiles()
{
    TStartPageInput input;
    input.HomeFolder = Home();
    input.RecentFiles = {MakeFile("a.txt"), MakeFile("b.txt"), MakeFile("c.txt"),
                         MakeFile("d.txt")};
    // Four files exist but two are asked for, so the list must stop after b.txt.
    input.RecentCount = 2;
    QVERIFY(WriteStartPage(input).isEmpty());
    QDomElement recent =
        ReadXml(Home() + QStringLiteral("/home.xml")).documentElement().firstChildElement("recent");
    QList<QDomElement> files = Children(recent, "file");
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].attribute("nr"), QStringLiteral("1"));
    QCOMPARE(files[1].attribute("nr"), QStringLiteral("2"));
    QCOMPARE(files[0].text(), QStringLiteral("a.txt"));
    QCOMPARE(files[1].attribute("url"), input.RecentFiles[1]);
    // The files were created a moment ago, so their modification date is today, written in the
    // default locale's short form.
    QCOMPARE(files[0].attribute("modified"),
             QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));

    // A file that is gone is left out; the others keep their positions.
    QVERIFY(QFile::remove(input.RecentFiles[1]));
    // A count above the number of files is no error; the list just ends with them.
    input.RecentCount = 10;
    QVERIFY(WriteStartPage(input).isEmpty());
    recent =
        ReadXml(Home() + QStringLiteral("/home.xml")).documentElement().firstChildElement("recent");
    files = Children(recent, "file");
    QCOMPARE(files.size(), 3);
    // nr is the place in RecentFiles counted from one, not a running number. With b.txt gone, the
    // second entry is c.txt at index 2, so its nr is 3, and d.txt gets 4.
    QCOMPARE(files[1].attribute("nr"), QStringLiteral("3"));
    QCOMPARE(files[2].attribute("nr"), QStringLiteral("4"));
}

void tst_StartPage::projectFilesGetTheirOwnPicture()
{
    TStartPageInput input;
    input.HomeFolder = Home();
    // RecentCount is left at its default here, so that default has to be at least three for all
    // the files to appear.
    input.RecentFiles = {MakeFile("site.qxproj"), MakeFile("SITE2.QXPROJ"), MakeFile("notes.txt")};
    QVERIFY(WriteStartPage(input).isEmpty());
    const QList<QDomElement> files = Children(
        ReadXml(Home() + QStringLiteral("/home.xml")).documentElement().firstChildElement("recent"),
        "file");
    QCOMPARE(files.size(), 3);
    QCOMPARE(files[0].attribute("image"), QStringLiteral("edit-1.gif"));
    // The ending is compared with case: SITE2.QXPROJ gets the same picture as a text file.
    QCOMPARE(files[1].attribute("image"), QStringLiteral("edit-2.gif"));
    QCOMPARE(files[2].attribute("image"), QStringLiteral("edit-2.gif"));
}

void tst_StartPage::refreshingTwiceLeavesOneRecentList()
{
    TStartPageInput input;
    input.HomeFolder = Home();
    input.RecentFiles = {MakeFile("a.txt"), MakeFile("b.txt")};
    QVERIFY(WriteStartPage(input).isEmpty());
    const QByteArray first = ReadBytes(Home() + QStringLiteral("/home.xml"));
    QVERIFY(WriteStartPage(input).isEmpty());
    const QDomDocument doc = ReadXml(Home() + QStringLiteral("/home.xml"));
    QCOMPARE(Children(doc.documentElement(), "recent").size(), 1);
    QCOMPARE(Children(doc.documentElement().firstChildElement("recent"), "file").size(), 2);
    // Comparing bytes is stricter than counting elements: it also catches white space or
    // attributes that change or pile up with each refresh.
    QCOMPARE(ReadBytes(Home() + QStringLiteral("/home.xml")), first);
    // The stylesheet instruction of the installed page stays.
    QVERIFY(first.contains("<?xml-stylesheet"));
    QCOMPARE(doc.documentElement().firstChildElement("main").firstChildElement("Title").text(),
             QStringLiteral("Recently opened documents"));
}

void tst_StartPage::versionTexts_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("message");
    // Any result other than None, Error or empty is expected to be a version number, which goes
    // into the download text. At most one of the two texts is filled.
    QTest::newRow("newer version") << "4.2"
                                   << "Version 4.2 is available for download"
                                   << "";
    QTest::newRow("none") << "None"
                          << ""
                          << "No update available";
    QTest::newRow("error") << "Error"
                           << ""
                           << "Could not connect to server";
    QTest::newRow("no check") << ""
                              << ""
                              << "";
}

void tst_StartPage::versionTexts()
{
    QFETCH(QString, result);
    QFETCH(QString, download);
    QFETCH(QString, message);
    TStartPageInput input;
    input.HomeFolder = Home();
    input.UpdateResult = result;
    QVERIFY(WriteStartPage(input).isEmpty());
    const QDomElement main =
        ReadXml(Home() + QStringLiteral("/home.xml")).documentElement().firstChildElement("main");
    // text() is empty for a missing element as well, so the rows that expect nothing accept both
    // an empty element and none.
    QCOMPARE(main.firstChildElement("VersionDownload").text(), download);
    QCOMPARE(main.firstChildElement("VersionMessage").text(), message);
}

void tst_StartPage::documentWithoutMainStillGetsItsRecentList()
{
    // The default namespace matters: elements added to this page must belong to it too, or a
    // namespace-aware reader would not see them as part of the same vocabulary.
    QVERIFY(WriteBytes(Home() + QStringLiteral("/home.xml"),
              "<?xml version=\"1.0\"?>\n<page xmlns=\"urn:x-scrivo\"><other/></page>\n"));
    TStartPageInput input;
    input.HomeFolder = Home();
    input.RecentFiles = {MakeFile("a.txt")};
    QVERIFY(WriteStartPage(input).isEmpty());
    const QDomElement root = ReadXml(Home() + QStringLiteral("/home.xml")).documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("page"));
    // A missing main is not created, and the labels that would go into it are left out without an
    // error.
    QVERIFY(root.firstChildElement("main").isNull());
    const QDomElement recent = root.firstChildElement("recent");
    QCOMPARE(recent.namespaceURI(), QStringLiteral("urn:x-scrivo"));
    // The new list is added after the existing content.
    QCOMPARE(recent.previousSiblingElement().tagName(), QStringLiteral("other"));
    const QList<QDomElement> files = Children(recent, "file");
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0].attribute("nr"), QStringLiteral("1"));
    // An attribute saved with an empty prefix would appear as " :nr". The raw bytes are searched
    // because this is about how the file is spelled.
    QVERIFY(!ReadBytes(Home() + QStringLiteral("/home.xml")).contains(" :nr"));
}

void tst_StartPage::brokenHomeFileIsStartedAfresh()
{
    // Both elements are left open and the bytes FF FE are not valid UTF-8, so this cannot be read
    // as XML.
    QVERIFY(WriteBytes(Home() + QStringLiteral("/home.xml"), "<home><main>\xff\xfe unterminated"));
    TStartPageInput input;
    input.HomeFolder = Home();
    input.RecentFiles = {MakeFile("a.txt")};
    QVERIFY(WriteStartPage(input).isEmpty());
    const QDomElement root = ReadXml(Home() + QStringLiteral("/home.xml")).documentElement();
    QCOMPARE(Children(root.firstChildElement("recent"), "file").size(), 1);
    // The label shows that the fresh page has a main element with its texts, not just the recent
    // list.
    QCOMPARE(root.firstChildElement("main").firstChildElement("Check").text(),
             QStringLiteral("Check"));

    // A home folder that cannot be written (its path runs through a file) is reported.
    QVERIFY(WriteBytes(FRoot->filePath("plain"), "x"));
    input.HomeFolder = FRoot->filePath("plain/Home");
    QVERIFY(!WriteStartPage(input).isEmpty());
}

void tst_StartPage::oddHomeFileIsRewrittenSoItReadsBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // C3 A9 is é in UTF-8. The other two rows hold the same word in their own encodings, so a
    // single expected text serves all four.
    const QByteArray links = "<links><homepage>caf\xC3\xA9</homepage></links>";
    // The character ~ is not allowed in an XML name, so such an instruction, if copied into the
    // result, could keep a strict parser from reading it.
    QTest::newRow("odd processing instruction before the root")
        << "<?xml version=\"1.0\"?>\n<?l~?>\n<home><main/>" + links + "<recent/></home>\n";
    QTest::newRow("odd processing instruction inside")
        << "<home><main><?l~?></main>" + links + "<?a~b?><recent/></home>";
    // The page is written in UTF-8: the declaration must say so.
    QTest::newRow("declared Latin-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                      "<home><main/><links><homepage>caf\xE9</homepage></links></home>");
    // The 16-bit units are copied as they lie in memory, two bytes each, hence size() * 2. The
    // leading FF FE marks them as little-endian.
    const QString utf16 = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><home><main/><links><homepage>caf\u00E9"
        "</homepage></links></home>");
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE", 2)
                                   + QByteArray(reinterpret_cast<const char *>(utf16.utf16()),
                                                utf16.size() * 2);
}

// Whatever home.xml held, the page written reads back as XML with the same
// content, and writing it again changes nothing.
void tst_StartPage::oddHomeFileIsRewrittenSoItReadsBack()
{
    QFETCH(QByteArray, bytes);
    const QString path = Home() + QStringLiteral("/home.xml");
    QVERIFY(WriteBytes(path, bytes));
    TStartPageInput input;
    input.HomeFolder = Home();
    input.RecentFiles = {MakeFile("a.txt")};
    QVERIFY(WriteStartPage(input).isEmpty());
    const QByteArray first = ReadBytes(path);
    // Parsed here and not through ReadXml, which drops the parser's message; on failure the
    // message is printed together with the page.
    QDomDocument doc;
    QString error;
    QVERIFY2(doc.setContent(first, true, &error),
             qPrintable(error + QLatin1Char('\n') + QString::fromUtf8(first)));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.firstChildElement("links").firstChildElement("homepage").text(),
             QStringLiteral("caf\u00E9"));
    QCOMPARE(Children(root.firstChildElement("recent"), "file").size(), 1);
    QCOMPARE(root.firstChildElement("main").firstChildElement("Check").text(), QStringLiteral("Check"));
    QVERIFY(WriteStartPage(input).isEmpty());
    // The second run reads what the first wrote, so equal bytes mean that the output is a stable
    // form of the page.
    QCOMPARE(ReadBytes(path), first);
}

void tst_StartPage::mainWindowRefreshesFromTheRecentFilesModel()
{
    // Static, because the environment variable goes on naming this folder after the test has
    // returned.
    static QTemporaryDir env;
    qputenv("XDG_CONFIG_HOME", env.path().toLocal8Bit());
    const QString data = FRoot->filePath(QStringLiteral("Qx Scrivo"));
    QVERIFY(platform::SeedUserDataFolder(platform::ShippedDataFolder(), data).Error.isEmpty());
    QVERIFY(WriteBytes(data + QStringLiteral("/Scrivo.ini"), "[Customize]\r\nRecentNr=two\r\n"));

    QStringList shown;
    QString result = QStringLiteral("None");
    auto browser = std::make_unique<TRecordingBrowser>();
    browser->Shown = &shown;
    browser->Result = &result;
    TScriptedPrompts prompts;
    TMainFormOptions options;
    options.DataFolder = data;
    options.Prompts = &prompts;
    options.ListenForInstances = false;
    // The form takes over the browser here, so from now on the test sees its calls only through
    // shown and result.
    options.Features.insert(options.Features.begin(), std::move(browser));
    options.RegistryFile = FRoot->filePath(QStringLiteral("registry.ini"));
    TMainForm form(std::move(options));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The first fill comes after the paint. Without waiting for it, it could arrive after shown is
    // cleared below and be counted as a second refresh.
    QTRY_VERIFY(!form.StartPageShown().isEmpty()); // once the window is painted

    // More than nine entries: the paths come from the list, not from numbered captions.
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files.append(MakeFile(QStringLiteral("file%1.txt").arg(i)));
    form.DocumentController().RecentFiles().SetFiles(files);
    form.DocumentTabs().RebuildRecentMenu();
    // Drops what start-up showed, so that the comparison proves one refresh shows the page exactly
    // once.
    shown.clear();
    form.RefreshStartPage();
    QCOMPARE(shown, QStringList{data + QStringLiteral("/Home/home.xml")});
    const QDomElement root = ReadXml(data + QStringLiteral("/Home/home.xml")).documentElement();
    const QList<QDomElement> entries = Children(root.firstChildElement("recent"), "file");
    QCOMPARE(entries.size(), 4); // "two" is no number: the default count
    QCOMPARE(entries[3].attribute("url"), files[3]);
    QCOMPARE(root.firstChildElement("main").firstChildElement("VersionMessage").text(),
             QStringLiteral("No update available"));
    QCOMPARE(ReadBytes(data + QStringLiteral("/Home/mall.css")).count('\n'),
             15); // the default skin is on

    // The count is read at each refresh, so a changed setting works without a restart. Index 10 is
    // the eleventh entry, file10.txt, which exists only if all 11 are listed.
    form.Settings()->WriteString("Customize", "RecentNr", "11");
    form.RefreshStartPage();
    QCOMPARE(Children(ReadXml(data + QStringLiteral("/Home/home.xml"))
                          .documentElement()
                          .firstChildElement("recent"),
                      "file")[10]
                 .attribute("url"),
             files[10]);
}

// At start-up the start page in front is filled in only once the window has
// been painted; with a document in front it is not even made (nor the
// browser with it) until it is brought to the front.
void tst_StartPage::startPageIsMadeAfterTheFirstPaint_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("the start page in front") << false;
    QTest::newRow("a document in front") << true;
}

void tst_StartPage::startPageIsMadeAfterTheFirstPaint()
{
    QFETCH(bool, withFile);
    static QTemporaryDir env;
    qputenv("XDG_CONFIG_HOME", env.path().toLocal8Bit());
    const QString data = FRoot->filePath(QStringLiteral("Qx Scrivo"));
    QVERIFY(platform::SeedUserDataFolder(platform::ShippedDataFolder(), data).Error.isEmpty());

    // This and asked are declared before the form, since the form's filter and the browser's
    // callback use them for as long as the form lives.
    TPaintWatch paint;
    QStringList asked;
    QString result;
    auto browser = std::make_unique<TRecordingBrowser>();
    browser->Result = &result;
    // The suffix is chosen at the moment of the call, so each entry records on which side of the
    // first paint it happened.
    browser->Asked = [&](const QString &what) { asked.append(what + (paint.Painted ? " after paint" : " before paint")); };
    TScriptedPrompts prompts;
    TMainFormOptions options;
    options.DataFolder = data;
    options.Prompts = &prompts;
    options.ListenForInstances = false;
    options.Features.insert(options.Features.begin(), std::move(browser));
    options.RegistryFile = FRoot->filePath(QStringLiteral("registry.ini"));
    if (withFile)
        options.CommandLine = {MakeFile(QStringLiteral("one.c"))};
    TMainForm form(std::move(options));
    // Installed before show(), so the first paint cannot be missed.
    form.installEventFilter(&paint);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (!withFile) {
        // The tab's panel is made early, but the page is loaded into it only after the paint. The
        // load comes later from the event loop, so the check repeats until both entries are there.
        // The extra parentheses keep the commas from splitting the macro's arguments.
        QTRY_COMPARE(asked, (QStringList{"panel WebForm before paint", "show home.xml after paint"}));
        QCOMPARE(form.StartPageShown(), data + QStringLiteral("/Home/home.xml"));
        return;
    }
    QTRY_VERIFY(paint.Painted);
    // Without this turn of the event loop, the empty list below could merely mean that the work
    // had not run yet.
    QCoreApplication::processEvents(); // what the first paint left for later
    QCOMPARE(asked, QStringList());
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("ElMainPageControl"));
    QVERIFY(pages);
    // The start page is the first tab. The next check does not wait, so the panel must be made and
    // the page shown within this very call.
    pages->setCurrentIndex(0);
    QCOMPARE(asked, (QStringList{"panel WebForm after paint", "show home.xml after paint"}));
}

QTEST_MAIN(tst_StartPage)
#include "tst_StartPage.moc"
