// The second browser control in the real main window on a virtual X display
// with a window manager: where it can be shown, its preview tab, the Browsers
// menu's item and its command, and the options box follow its settings; where
// it cannot (its helper missing), the tab, the command, the item and the box
// are as for a control that is not installed.

#include "tests/common/FormControls.h"

#include "BrowserTestUtil.h"
#include "XDisplayTestMain.h"

#include "app/api/WebKitHelper.h"
#include "app/options/Options.h"
#include "browser/BrowserFeature.h"
#include "browser/PreviewForm.h"
#include "browser/PreviewMozillaForm.h"
#include "browser/QxBrowser.h"
#include "browser/WebKitBrowser.h"
#include "editor/widget/QxMemo.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

using qx::test::Controls;
using namespace qx;
using namespace qxtest;

namespace {

constexpr int kPageTimeout = 60000;

} // namespace

class TestMainMozilla : public QObject, public TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void installedControlHasItsTabCommandAndBox();
    void missingHelperHidesTheControl();
    void bothPreviewsShowTheSamePage();

private:
    std::unique_ptr<TMainForm> MakeForm(const QStringList &files, TMainFormOptions options);
    // Whether the options dialog offered the second preview's box, and what
    // OK then stored.
    QPair<bool, QString> OptionsBox(TMainForm &form);
    TQxBrowserFeature *FBrowser = nullptr;
    bool FOptionsBoxEnabled = false;
};

void TestMainMozilla::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display");
    if (!WebKitControlInstalled())
        QSKIP("the WebKit helper is not built");
    UseTemporaryConfig();
}

void TestMainMozilla::init()
{
    InitFolders();
}

void TestMainMozilla::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<TQxPreviewMozillaForm *>(widget) || qobject_cast<TQxPreviewForm *>(widget))
            delete widget;
    CleanupFolders();
    qunsetenv("SCRIVO_WEBKIT_HELPER");
}

std::unique_ptr<TMainForm> TestMainMozilla::MakeForm(const QStringList &files, TMainFormOptions options)
{
    Q_UNUSED(files);
    auto browser = std::make_unique<TQxBrowserFeature>();
    FBrowser = browser.get();
    options.Features.insert(options.Features.begin(), std::move(browser));
    options.ShowOptions = [this](TOptionDialog &dialog) {
        FOptionsBoxEnabled = dialog.Control<QCheckBox>("TntCheckBox7")->isEnabled();
        dialog.BitBtn1Click();
        return dialog.result();
    };
    auto form = ShowForm(std::move(options));
    form->resize(1000, 700);
    return form;
}

QPair<bool, QString> TestMainMozilla::OptionsBox(TMainForm &form)
{
    FOptionsBoxEnabled = false;
    auto *settings = form.findChild<QAction *>(QStringLiteral("OptionsSettings"));
    settings->trigger();
    return {FOptionsBoxEnabled, form.Settings()->ReadString(QStringLiteral("Customize"),
                                                            QStringLiteral("DoNotShowFirefoxPreview"), QString())};
}

void TestMainMozilla::installedControlHasItsTabCommandAndBox()
{
    const QString page = Path("site/page.html");
    QVERIFY(WriteBytes(page, "<html><head><title>Shown twice</title></head><body>page</body></html>"));
    auto form = MakeForm({page}, FormOptions({page}));
    QVERIFY(TMainForm::IsMozillaControlInstalled());
    QTabWidget *tabs = Controls(form).ElMainPageControl();
    QVERIFY(tabs->isTabVisible(3));

    // Its switch hides the tab; the box offers it.
    form->Settings()->WriteBool("Customize", "DoNotShowFirefoxPreview", true);
    form->ApplySettings();
    QVERIFY(!tabs->isTabVisible(3));
    const auto [enabled, stored] = OptionsBox(*form);
    QVERIFY(enabled);
    QCOMPARE(stored, QStringLiteral("1"));
    form->Settings()->WriteBool("Customize", "DoNotShowFirefoxPreview", false);
    form->ApplySettings();
    QVERIFY(tabs->isTabVisible(3));

    // The tab previews the document in the second engine.
    tabs->setCurrentIndex(3);
    TQxPreviewMozillaForm *preview = FBrowser->MozillaPreviewForm();
    QVERIFY(preview);
    QTRY_COMPARE_WITH_TIMEOUT(preview->Browser()->Title(), QStringLiteral("Shown twice"), kPageTimeout);
    QCOMPARE(preview->HomeAddress, page);
    QVERIFY(!preview->btnSmall->isVisible());

    // The command and the Browsers menu's item, enabled for a browsable
    // document away from the start page.
    tabs->setCurrentIndex(1);
    QAction *internal = form->Action("InternalFirefoxAction");
    QVERIFY(internal);
    QTRY_VERIFY(internal->isEnabled());
    auto *menu = form->findChild<QMenu *>(QStringLiteral("ElPopupBrowsers"));
    QVERIFY(menu && menu->actions().contains(internal));
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QVERIFY(internal->isVisible());
    QCOMPARE(internal->text(), QStringLiteral("Internal preview (WebKit)"));
    internal->trigger();
    TQxPreviewMozillaForm *window = nullptr;
    QTRY_VERIFY([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TQxPreviewMozillaForm *>(widget); form && form->FreeWindow())
                window = form;
        return window != nullptr;
    }());
    QCOMPARE(window->size(), QSize(800, 600));
    QTRY_COMPARE_WITH_TIMEOUT(window->Browser()->Title(), QStringLiteral("Shown twice"), kPageTimeout);
}

void TestMainMozilla::missingHelperHidesTheControl()
{
    qputenv("SCRIVO_WEBKIT_HELPER", Path("no-such-helper").toLocal8Bit());
    const QString page = Path("page.html");
    QVERIFY(WriteBytes(page, "<html><head><title>Page</title></head><body>page</body></html>"));
    auto form = MakeForm({page}, FormOptions({page}));
    QVERIFY(!TMainForm::IsMozillaControlInstalled());
    QTabWidget *tabs = Controls(form).ElMainPageControl();
    // The tab stays hidden, whatever its switch says.
    QVERIFY(!tabs->isTabVisible(3));
    form->Settings()->WriteBool("Customize", "DoNotShowFirefoxPreview", false);
    form->ApplySettings();
    QVERIFY(!tabs->isTabVisible(3));
    QVERIFY(tabs->isTabVisible(2));
    // The command is off while the first preview's is on; the item stays in the menu.
    QAction *internal = form->Action("InternalFirefoxAction");
    QTRY_VERIFY(form->Action("InternalIEAction")->isEnabled());
    QVERIFY(!internal->isEnabled());
    auto *menu = form->findChild<QMenu *>(QStringLiteral("ElPopupBrowsers"));
    QVERIFY(menu && menu->actions().contains(internal));
    // The box is off, and OK stores the switch off.
    form->Settings()->WriteBool("Customize", "DoNotShowFirefoxPreview", true);
    const auto [enabled, stored] = OptionsBox(*form);
    QVERIFY(!enabled);
    QCOMPARE(stored, QStringLiteral("0"));
}

void TestMainMozilla::bothPreviewsShowTheSamePage()
{
    const QString page = Path("site/both.html");
    QVERIFY(WriteBytes(page,
                      "<html><head><title>One page, two engines</title><style>"
                      "body{font-family:sans-serif;background:#f4f0e0} h1{color:#204080}"
                      ".box{display:flex;gap:10px} .box div{width:120px;height:60px;border-radius:12px}"
                      "</style></head><body><h1>One page, two engines</h1>"
                      "<p>The same file in the first preview and in the second.</p>"
                      "<div class='box'><div style='background:#c03030'></div><div style='background:#30a030'></div>"
                      "<div style='background:linear-gradient(90deg,#3050c0,#c0c030)'></div></div>"
                      "<p><script>document.write('User agent: ' + navigator.userAgent)</script></p>"
                      "</body></html>"));
    auto form = MakeForm({page}, FormOptions({page}));
    QTabWidget *tabs = Controls(form).ElMainPageControl();
    tabs->setCurrentIndex(2);
    QTRY_COMPARE_WITH_TIMEOUT(FBrowser->PreviewForm()->Browser()->Title(), QStringLiteral("One page, two engines"),
                              kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!FBrowser->PreviewForm()->Browser()->Busy(), kPageTimeout);
    const QString pictures = qEnvironmentVariable("QX_PICTURES");
    auto grab = [&](const QString &name) {
        if (pictures.isEmpty())
            return;
        QTest::qWait(1500); // the engines draw on their own time; the picture is only looked at
        form->screen()->grabWindow(0, form->frameGeometry().x(), form->frameGeometry().y(),
                                       form->frameGeometry().width(), form->frameGeometry().height())
                .save(pictures + QLatin1Char('/') + name);
    };
    grab(QStringLiteral("preview-first.png"));
    tabs->setCurrentIndex(3);
    TQxPreviewMozillaForm *second = FBrowser->MozillaPreviewForm();
    QTRY_COMPARE_WITH_TIMEOUT(second->Browser()->Title(), QStringLiteral("One page, two engines"), kPageTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(second->Browser()->PageWidget() && second->Browser()->PageWidget()->isVisible(),
                             kPageTimeout);
    grab(QStringLiteral("preview-second.png"));
    // Both previews show the same file.
    QCOMPARE(second->HomeAddress, FBrowser->PreviewForm()->HomeAddress);
}

QX_X_DISPLAY_TEST_MAIN(TestMainMozilla)
#include "tst_MainMozilla.moc"
