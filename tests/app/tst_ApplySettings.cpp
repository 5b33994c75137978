// Applying the settings to the main window: tabs, the skin and the colour
// roles, menu fonts and styles, the auto-save timer and the open documents;
// the view commands of the side and quick tabs.

#include "tests/common/FormControls.h"
#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "app/shell/ViewTabs.h"
#include "app/settings/MenuStyles.h"
#include "app/settings/Skin.h"
#include "app/settings/SystemColors.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include "MainWindowFixture.h"
#include "ScriptedPrompts.h"
#include "tests/common/TestPaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>
#include <vector>

using qx::test::Controls;

using namespace qx;

namespace {

// Gives the folder that pictures() saves into: QX_PICTURE_DIR when it holds something, else
// tests/pictures under the build folder. An unset variable and an empty one read the same here.
// The folder is made on each call, because saving a pixmap does not create missing folders.
QString PictureFolder()
{
    QString folder = QString::fromLocal8Bit(qgetenv("QX_PICTURE_DIR"));
    if (folder.isEmpty())
        folder = (qx::test::BinaryDir() + QStringLiteral("/tests/pictures"));
    QDir().mkpath(folder);
    return folder;
}

// A workspace that records a macro and answers the stop question as told;
// its side-bar panels record the colours they get.
class TRecordingWorkspace : public IQxWorkspaceFeature, public IQxMacroRecording
{
public:
    // Ahead of the macro feature in the list, it answers for the recording.
    void RegisterServices(TQxServices &services) override
    {
        // This override replaces the base registration, so it calls it first and then adds the
        // recording interface on top. MakeForm puts this object at the place of the standard
        // workspace, which is how it comes ahead of the macro feature.
        IQxWorkspaceFeature::RegisterServices(services);
        services.Add<IQxMacroRecording>(*this);
    }
    bool Recording() const override { return Records; }
    void SetRecording(bool on) override { Records = on; }
    // True lets the window go on, false keeps it where it is. Without a recording the answer is
    // true and Asked stays as it was, so Asked counts only questions put while Records is set. A
    // yes does not clear Records; the test does that itself.
    bool ConfirmStop() override
    {
        if (!Records)
            return true;
        ++Asked;
        return Stop;
    }
    // Places five side panels, each with a factory that the window calls when it makes the panel.
    // A panel that is never opened therefore logs no colours, which the panel test relies on.
    void Install(IQxMainWindow &window) override
    {
        class TPanel : public IQxPanel
        {
        public:
            // The page is a child of `host`, so Qt's parent ownership deletes it and the panel has
            // no destructor for it. The log belongs to the workspace and has to outlive the panel.
            TPanel(QWidget *host, const QString &name, QList<TQxPanelColors> *log) : Page(new QWidget(host)), Log(log)
            {
                Page->setObjectName(name);
            }
            QWidget *Widget() override { return Page; }
            void ApplyColors(const TQxPanelColors &colors) override { Log->append(colors); }
            // Becomes null by itself when the host deletes the page, so Widget() cannot hand out a
            // dangling pointer.
            QPointer<QWidget> Page;
            QList<TQxPanelColors> *Log;
        };
        for (const QString &id : {panels::ExplorerForm1, panels::ExplorerForm2, panels::ClipForm, panels::ProjectForm,
                                  panels::FavoritesForm})
            window.PlacePanel(TQxPanelPlace::SideTabs, id, id, [this, id](QWidget *host) {
                // `id` is captured by value because the loop variable is gone when the factory
                // runs. Colors[id] makes an empty log at that moment if there is none yet.
                return std::make_unique<TPanel>(host, id, &Colors[id]);
            });
    }
    // The rest of the interface is answered with nothing: empty names and lists, and false for a
    // save. The tests that use this double look only at the recording and at the panel colours.
    void RunUserTool(const TQxToolCall &) override {}
    void LoadProject(const QString &) override {}
    QString CurrentProjectName() const override { return {}; }
    QStringList ProjectFiles() const override { return {}; }
    bool SaveProjectAs() override { return false; }
    void RefreshExplorerFiles() override {}
    QString ExplorerPath(int) const override { return {}; }
    bool Records = false;
    bool Stop = false;
    int Asked = 0;
    // Colours each panel was given, in order, by panel id. It has to be a container whose elements
    // stay in place, as std::map's do: every panel keeps a pointer to its own list while further
    // ids are inserted.
    std::map<QString, QList<TQxPanelColors>> Colors;
};

} // namespace

// QObject must stay the first base, as moc requires. Qt Test runs init and cleanup around each
// test, and around each row of a test with a _data slot, so every row gets its own folder, scripts
// and window.
class tst_ApplySettings : public QObject, protected TMainWindowFixture<TScriptedPrompts>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void darkMenuHighlight_data();
    void darkMenuHighlight();
    void skinFileIsReadWithWhiteForMissingCustomColours();
    void defaultSkinColoursTheWindowAndIsWrittenBack();
    void skinOffGivesButtonFaceColours();
    void missingSkinFileSwitchesTheSkinOff();
    void mainTabsFollowTheDoNotShowKeys();
    void hidingSideTabsOneByOneLeavesTheLast();
    void hidingEveryQuickTabHidesTheBarAndShowingOneBringsItBack();
    void viewCommandsKeepTabsAndCheckMarksInStep();
    void nonNumbersFallBackToDefaultsAndApplyingGoesOn();
    void menuStyleSetting_data();
    void menuStyleSetting();
    void menusTakeTheMenuStyleOnce();
    void splitterHandlesTakeTheMidColour();
    void openDocumentsTakeThemeColoursAndSettings();
    void htmlSubMenusNeedADocument();
    void mainPageStaysWhileARecordingIsKept();
    void panelsTakeTheirColoursWhenMadeAndWhenApplied();
    void clipUpperHeight_data();
    void clipUpperHeight();
    void pictures();

private:
    // A window with the standard features, or with `workspace` in place of the workspace's.
    std::unique_ptr<TMainForm> MakeForm(std::unique_ptr<IQxWorkspaceFeature> workspace = nullptr);
    void Write(const QString &section, const QString &key, const QString &value);
    // Built anew at each call, because FData changes whenever init makes new folders.
    QString Ini() const { return FData + QStringLiteral("/Scrivo.ini"); }
};

void tst_ApplySettings::initTestCase()
{
    // The environment variable holds for the whole process, so setting it once, before the first
    // window is made, covers every test.
    UseTemporaryConfig();
}

void tst_ApplySettings::init()
{
    // Also resets the scripted prompts and dialogs, so no answer queued by one test reaches the
    // next. NewFolders only names the data folder; the next step fills it from the shipped data.
    NewFolders();
    QVERIFY(platform::SeedUserDataFolder(platform::ShippedDataFolder(), FData).Error.isEmpty());
    // Several tests start from this skin as the default. When a check in init fails, Qt Test does
    // not run the test body, so a missing skin shows up here and not as a wrong colour later.
    QVERIFY(QFileInfo::exists(FData + QStringLiteral("/skins/Skin blue (default).skn")));
}

void tst_ApplySettings::cleanup()
{
    // Deletes the folder from disk. The windows are locals of the test functions, so they are
    // already gone when this runs.
    CleanupFolders();
}

// Makes a shown window on the current test's folders. The options point at FPrompts and FDialogs
// of this fixture, so the window must not outlive it. Settings that have to count from the start
// are put on disk with Write before this call.
std::unique_ptr<TMainForm> tst_ApplySettings::MakeForm(std::unique_ptr<IQxWorkspaceFeature> workspace)
{
    TMainFormOptions options = FormOptions();
    // The replacement takes the same place in the feature list, ahead of the macro feature.
    // ReplaceWorkspace also sets FWorkspace to null, so a test with its own workspace keeps its
    // own pointer to it.
    if (workspace)
        ReplaceWorkspace(options, std::move(workspace));
    options.RegistryFile.clear(); // the default registry store
    return ShowForm(std::move(options));
}

// Changes the settings file on disk through a TSettingsIni of its own, for use before MakeForm.
// Tests that already have a window write to form->Settings() and call ApplySettings instead.
// UpdateFile returns an error text, empty when the file was written.
void tst_ApplySettings::Write(const QString &section, const QString &key, const QString &value)
{
    TSettingsIni ini(Ini());
    ini.WriteString(section, key, value);
    QVERIFY(ini.UpdateFile().isEmpty());
}

void tst_ApplySettings::darkMenuHighlight_data()
{
    QTest::addColumn<QColor>("hilight");
    QTest::addColumn<QColor>("frame");
    // Each component is handled by itself: 70 gives 10, 200 gives 140, and 30 is not above 60 and
    // stays.
    QTest::newRow("each component above 60 drops by 60")
        << QColor(70, 200, 30) << QColor(10, 140, 30);
    // The limit is strict, so the result is not monotonic: 60 stays 60 while 61 falls to 1. No
    // component can go below zero.
    QTest::newRow("60 stays, 61 becomes 1") << QColor(60, 61, 255) << QColor(60, 1, 195);
    QTest::newRow("black stays") << QColor(0, 0, 0) << QColor(0, 0, 0);
}

void tst_ApplySettings::darkMenuHighlight()
{
    QFETCH(QColor, hilight);
    QFETCH(QColor, frame);
    QCOMPARE(DarkMenuHighlight(hilight), frame);

    // The window's frame colour comes from its skin's highlight.
    QVERIFY(WriteBytes(FData + QStringLiteral("/skins/green.skn"),
              "[Colours]\r\nHilight=" + hilight.name().toLatin1() + "\r\n"));
    // The bare file name is enough, since the file lies in the skins folder of the user data.
    // name() wrote the colour as hex, so the first row's highlight stands in the file as #46c81e.
    Write("Customize", "Skin", "green.skn");
    auto form = MakeForm();
    QCOMPARE(form->AppliedSettings().DarkMenuHighlight(), frame);
    QCOMPARE(form->MenuStyle()->Colors().HilightFrame, frame);
}

void tst_ApplySettings::skinFileIsReadWithWhiteForMissingCustomColours()
{
    const QString path = FRoot->filePath(QStringLiteral("t.skn"));
    QVERIFY(WriteBytes(path,
              "; comment\r\n[colours]\r\nbuttonface=#102030\r\nMenubar=1, 2, 3\r\nHilight=bogus\r\n"
              "[Customcolors]\r\nColor0=#FF0000\r\nColor3=300,0,0\r\n"));
    TQxSkin skin;
    QVERIFY(skin.Load(path).isEmpty());
    // The file spells the section "[colours]" and the key "buttonface", while other skins here use
    // "[Colours]": names are matched without regard to case. A colour may be written as #RRGGBB or
    // as three decimal numbers.
    QCOMPARE(skin.ButtonFace(), QColor(0x10, 0x20, 0x30));
    QCOMPARE(skin.Menubar(), QColor(1, 2, 3));
    QCOMPARE(skin.Hilight(), TQxSkin().Hilight()); // unreadable: the classic value
    QCOMPARE(skin.CustomColor(0), QColor(Qt::red));
    QCOMPARE(skin.CustomColor(1), QColor(Qt::white)); // missing
    QCOMPARE(skin.CustomColor(3), QColor(Qt::white)); // out of range
    // Nothing in the file defines this index; the answer is white here too, not an error.
    QCOMPARE(skin.CustomColor(10), QColor(Qt::white));
    // Load returns an error text, and an empty one means success. A file that does not exist has
    // to give a text.
    QVERIFY(!skin.Load(FRoot->filePath(QStringLiteral("none.skn"))).isEmpty());

    // A menu-bar picture beside the skin is read; one elsewhere is not.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(FRoot->filePath(QStringLiteral("bar.png"))));
    QVERIFY(WriteBytes(path, "[Picture]\r\nMenuBar=bar.png\r\n"));
    QVERIFY(skin.Load(path).isEmpty());
    QCOMPARE(skin.MenuBarPicture().size(), QSize(8, 8));
    QDir().mkpath(FRoot->filePath(QStringLiteral("sub")));
    QVERIFY(QFile::copy(path, FRoot->filePath(QStringLiteral("sub/t.skn"))));
    QVERIFY(WriteBytes(FRoot->filePath(QStringLiteral("sub/t.skn")), "[Picture]\r\nMenuBar=../bar.png\r\n"));
    QVERIFY(skin.Load(FRoot->filePath(QStringLiteral("sub/t.skn"))).isEmpty());
    // The picture does exist at ../bar.png, so the null result comes from the rule about its place
    // and not from a missing file. The same skin object held a picture from the load before, so
    // this also shows that a new load drops the old one.
    QVERIFY(skin.MenuBarPicture().isNull());
}

void tst_ApplySettings::defaultSkinColoursTheWindowAndIsWrittenBack()
{
    // First run: no settings file; the default skin is found and written back.
    auto form = MakeForm();
    QVERIFY(form->AppliedSettings().Skin().Active());
    // Read separately from the window, so the colours expected below come from the file itself and
    // a changed shipped skin needs no change here.
    TQxSkin shipped;
    QVERIFY(shipped.Load(FData + QStringLiteral("/skins/Skin blue (default).skn")).isEmpty());
    const TColorRoles &roles = form->AppliedSettings().ColorRoles();
    QCOMPARE(roles.FormColor, shipped.ButtonFace());
    QCOMPARE(roles.MenuBarColor, shipped.Menubar());
    // Form and tabs share the button face, while light, mid and border come from custom colours 0,
    // 1 and 2 in that order.
    QCOMPARE(roles.TabColor, shipped.ButtonFace());
    QCOMPARE(roles.LightColor, shipped.CustomColor(0));
    QCOMPARE(roles.MidColor, shipped.CustomColor(1));
    QCOMPARE(roles.BorderColor, shipped.CustomColor(2));
    QCOMPARE(form->palette().color(QPalette::Window), shipped.ButtonFace());
    // Applying flushed the settings to disk with the skin's name.
    QCOMPARE(TSettingsIni(Ini()).ReadString("Customize", "Skin", ""),
             QStringLiteral("Skin blue (default).skn"));
    QCOMPARE(form->MenuStyle()->Colors().BarText, shipped.MenuBarText());
    // Without a stored value the setting is 2, which MenuDrawStyleFromSetting turns into OfficeXP.
    QCOMPARE(form->AppliedSettings().MenuStyleSetting(), 2);
    QCOMPARE(form->MenuStyle()->DrawStyle(), TMenuDrawStyle::OfficeXP);
    QVERIFY(!Controls(form).TimerAutoSave()->isActive());
}

void tst_ApplySettings::skinOffGivesButtonFaceColours()
{
    Write("Customize", "SkinEnabled", "0");
    auto form = MakeForm();
    QVERIFY(!form->AppliedSettings().Skin().Active());
    const QColor face = SystemColor(sys::clBtnFace);
    const TColorRoles &roles = form->AppliedSettings().ColorRoles();
    for (const QColor &colour :
         {roles.FormColor, roles.MenuBarColor, roles.TabColor, roles.LightColor, roles.MidColor})
        QCOMPARE(colour, face);
    // The border is the one role that does not take the button face; it takes the button shadow,
    // so it still stands out from the rest.
    QCOMPARE(roles.BorderColor, SystemColor(sys::clBtnShadow));
    // Bars are painted in the button face; the window shows it.
    const QImage bar = Controls(form).ElMenuBar()->grab().toImage();
    // Samples a point near the right end of the bar, where no menu title is drawn. Both sides are
    // compared as opaque RGB values.
    QCOMPARE(QColor(bar.pixel(bar.width() - 3, 2)).rgb(), face.rgb());
    QCOMPARE(form->MenuStyle()->Colors().HilightFrame, SystemColor(sys::clHotLight));
}

void tst_ApplySettings::missingSkinFileSwitchesTheSkinOff()
{
    Write("Customize", "Skin", "gone.skn");
    auto form = MakeForm();
    QVERIFY(!form->AppliedSettings().Skin().Active());
    QCOMPARE(form->AppliedSettings().ColorRoles().FormColor, SystemColor(sys::clBtnFace));
    // The stored name is kept although its file is missing; only the applied state falls back to
    // no skin.
    QCOMPARE(form->Settings()->ReadString("Customize", "Skin", ""), QStringLiteral("gone.skn"));
    // A name written with the old folder prefix still finds the skin.
    form->Settings()->WriteString("Customize", "Skin", ".\\Skins\\Skin olive.skn");
    // Applying reads the settings again, so the same window gets its skin back without being made
    // anew.
    form->ApplySettings();
    QVERIFY(form->AppliedSettings().Skin().Active());
    QVERIFY(form->AppliedSettings().Skin().FileName().endsWith(QLatin1String("Skin olive.skn")));
}

void tst_ApplySettings::mainTabsFollowTheDoNotShowKeys()
{
    auto form = MakeForm();
    QTabWidget *tabs = Controls(form).ElMainPageControl();
    // isVisibleTo asks whether the bar would show together with the window, so the result does not
    // hang on the state of the window's own ancestors.
    QVERIFY(tabs->tabBar()->isVisibleTo(form.get()));
    QVERIFY(tabs->isTabVisible(0));
    QVERIFY(!tabs->isTabVisible(3)); // no second browser control here
    for (const char *key :
         {"DoNotShowStart", "DoNotShowPreview", "DoNotShowFirefoxPreview", "DoNotShowPublish"})
        form->Settings()->WriteBool("Customize", key, true);
    form->ApplySettings();
    // Page 1, the documents, has no key among the four and is left as the only page. With a single
    // page there is nothing to choose, so the tab bar goes too and page 1 becomes the current one.
    for (int i : {0, 2, 3, 4})
        QVERIFY(!tabs->isTabVisible(i));
    QVERIFY(!tabs->tabBar()->isVisibleTo(form.get()));
    QCOMPARE(tabs->currentIndex(), 1);
    // One tab back: the documents tab shows beside it.
    form->Settings()->WriteBool("Customize", "DoNotShowPublish", false);
    form->ApplySettings();
    QVERIFY(tabs->tabBar()->isVisibleTo(form.get()));
    QVERIFY(tabs->isTabVisible(1) && tabs->isTabVisible(4));
    // The second browser control's tab stays hidden even when asked for.
    form->Settings()->WriteBool("Customize", "DoNotShowFirefoxPreview", false);
    form->ApplySettings();
    QVERIFY(!tabs->isTabVisible(3));
}

void tst_ApplySettings::hidingSideTabsOneByOneLeavesTheLast()
{
    auto form = MakeForm();
    // ViewProject has to stay last: the first five triggers hide their tabs, and the sixth meets
    // the last shown tab, which must refuse to go.
    const QStringList items = {"ViewExp1", "ViewFavorites", "ViewExp2",
                               "ViewUser", "ViewFTP",       "ViewProject"};
    for (const QString &name : items) {
        QAction *item = form->findChild<QAction *>(name);
        QVERIFY(item && item->isEnabled() && item->isChecked());
        item->trigger();
        // Checked after every step, because hiding the current page has to move the selection to a
        // page that still shows.
        QVERIFY(Controls(form).PageSideControl()->isTabVisible(Controls(form).PageSideControl()->currentIndex()));
    }
    QCOMPARE(Controls(form).VisibleSideTabCount(), 1);
    QVERIFY(form->findChild<QAction *>("ViewProject")->isChecked());
    QVERIFY(Controls(form).PageSideControl()->isTabVisible(Controls(form).PageSideControl()->indexOf(Controls(form).TabProject())));
    QCOMPARE(Controls(form).PageSideControl()->currentWidget(), Controls(form).TabProject());
    // The flags went to the settings; the last one stays set.
    QVERIFY(!form->Settings()->ReadBool("Customize", "ViewExp1", true));
    // In both reads the default is the opposite of the expected value, so a key that was never
    // written fails the test.
    QVERIFY(form->Settings()->ReadBool("Customize", "ViewProject", false));
    // Showing one again selects the next shown page after the current one.
    form->findChild<QAction *>("ViewExp1")->trigger();
    QCOMPARE(Controls(form).VisibleSideTabCount(), 2);
    QCOMPARE(Controls(form).PageSideControl()->currentWidget(), Controls(form).SideTabExplorer());
}

void tst_ApplySettings::hidingEveryQuickTabHidesTheBarAndShowingOneBringsItBack()
{
    auto form = MakeForm();
    QVERIFY(!Controls(form).etPageControl()->isHidden());
    for (const char *name :
         {"ViewQuickHtml", "ViewQuickCSS", "ViewQuickJavascript", "ViewQuickPHP", "ViewQuickXSLT"})
        form->findChild<QAction *>(name)->trigger();
    QCOMPARE(form->ViewTabs().VisibleQuickTabCount(), 0);
    QVERIFY(Controls(form).etPageControl()->isHidden());
    // The item is named ViewQuickJavascript but its setting is ViewQuickScript. The action loops
    // and the settings loops in this test therefore differ in that one name.
    QVERIFY(!form->Settings()->ReadBool("Customize", "ViewQuickScript", true));
    form->findChild<QAction *>("ViewQuickPHP")->trigger();
    QVERIFY(!Controls(form).etPageControl()->isHidden());
    QCOMPARE(Controls(form).etPageControl()->currentWidget(), Controls(form).etPHP());
    QVERIFY(form->findChild<QAction *>("ViewQuickPHP")->isChecked());

    // From the settings: all five off hide the bar at start.
    for (const char *key :
         {"ViewQuickHtml", "ViewQuickCSS", "ViewQuickScript", "ViewQuickPHP", "ViewQuickXSLT"})
        form->Settings()->WriteBool("Customize", key, false);
    form->ApplySettings();
    QVERIFY(Controls(form).etPageControl()->isHidden());
    // Quick-tab navigation wraps around the shown tabs.
    for (const char *key : {"ViewQuickHtml", "ViewQuickPHP", "ViewQuickXSLT"})
        form->Settings()->WriteBool("Customize", key, true);
    form->ApplySettings();
    Controls(form).etPageControl()->show();
    Controls(form).etPageControl()->setCurrentWidget(Controls(form).etXSLT());
    // Shown are HTML, PHP and XSLT; CSS and script are still off from the loop before. Next from
    // XSLT wraps to HTML, previous wraps back to XSLT, and one more previous passes over the
    // hidden tabs to PHP.
    form->ViewTabs().NextQuickTab();
    QCOMPARE(Controls(form).etPageControl()->currentWidget(), Controls(form).etHtml());
    form->ViewTabs().PrevQuickTab();
    QCOMPARE(Controls(form).etPageControl()->currentWidget(), Controls(form).etXSLT());
    form->ViewTabs().PrevQuickTab();
    QCOMPARE(Controls(form).etPageControl()->currentWidget(), Controls(form).etPHP());
}

void tst_ApplySettings::viewCommandsKeepTabsAndCheckMarksInStep()
{
    // Random clicks on the view items: a side tab always shows, each check
    // mark says whether its tab shows, and the quick bar shows exactly when
    // one of its tabs does.
    auto form = MakeForm();
    // Pairs each view item with the page it controls. Every item must stand beside its own page,
    // since the checks below compare the item's check mark with that page's visibility.
    const QList<std::pair<QString, QWidget *>> side = {
        {"ViewExp1", Controls(form).SideTabExplorer()}, {"ViewExp2", Controls(form).SideTabExplorer2()},
        {"ViewUser", Controls(form).TabMenu()},         {"ViewFTP", Controls(form).TabFTP()},
        {"ViewProject", Controls(form).TabProject()},   {"ViewFavorites", Controls(form).TabFavorites()}};
    const QList<std::pair<QString, QWidget *>> quick = {{"ViewQuickHtml", Controls(form).etHtml()},
                                                        {"ViewQuickCSS", Controls(form).etCSS()},
                                                        {"ViewQuickJavascript", Controls(form).etScript()},
                                                        {"ViewQuickPHP", Controls(form).etPHP()},
                                                        {"ViewQuickXSLT", Controls(form).etXSLT()}};
    // The fixed seed gives the same clicks in each run, so a failing step can be reached again.
    QRandomGenerator random(2112);
    for (int step = 0; step < 400; ++step) {
        // The upper bound is exclusive, so pick runs from 0 to 10: 0 to 5 are side tabs and 6 to
        // 10 quick tabs. A pick of 8 gives quick[2], the script tab.
        const int pick = random.bounded(int(side.size() + quick.size()));
        const auto &[name, tab] = pick < side.size() ? side[pick] : quick[pick - side.size()];
        // The click may be refused when it would hide the last side tab. The check mark must then
        // return to the tab's real state, which the loops below verify for every item and not just
        // the clicked one.
        form->findChild<QAction *>(name)->trigger();
        QVERIFY(Controls(form).VisibleSideTabCount() >= 1);
        QVERIFY(Controls(form).PageSideControl()->isTabVisible(Controls(form).PageSideControl()->currentIndex()));
        for (const auto &[item, page] : side)
            QCOMPARE(form->findChild<QAction *>(item)->isChecked(),
                     Controls(form).PageSideControl()->isTabVisible(Controls(form).PageSideControl()->indexOf(page)));
        for (const auto &[item, page] : quick)
            QCOMPARE(form->findChild<QAction *>(item)->isChecked(),
                     Controls(form).etPageControl()->isTabVisible(Controls(form).etPageControl()->indexOf(page)));
        QCOMPARE(Controls(form).etPageControl()->isHidden(), form->ViewTabs().VisibleQuickTabCount() == 0);
    }
    // What the settings hold gives the same tabs again.
    QStringList before;
    // Each entry is the item's name with + or -, as in "ViewExp1+", so a failed compare names the
    // item that differs.
    for (const auto &[item, page] : side + quick)
        before.append(item + (form->findChild<QAction *>(item)->isChecked() ? "+" : "-"));
    form->ApplySettings();
    QStringList after;
    for (const auto &[item, page] : side + quick)
        after.append(item + (form->findChild<QAction *>(item)->isChecked() ? "+" : "-"));
    QCOMPARE(after, before);
}

void tst_ApplySettings::nonNumbersFallBackToDefaultsAndApplyingGoesOn()
{
    Write("Customize", "FontSize", "big");
    Write("Customize", "SystemFont", "0");
    Write("Customize", "Font", "DejaVu Sans");
    Write("AutoSave", "Enable", "1");
    Write("AutoSave", "Interval", "ten");
    Write("Customize", "ShowMessageTabs", "1");
    auto form = MakeForm();
    // Each key falls back by itself: the size "big" gives 8 points, while the font name beside it
    // is still used. SystemFont is off so that the stored name counts.
    QCOMPARE(Controls(form).ElMenuBar()->font().pointSize(), 8);
    QCOMPARE(Controls(form).FileMenu()->font().family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(Controls(form).TimerAutoSave()->isActive());
    // The interval is stored in minutes and the timer runs in milliseconds: "ten" falls back to 10
    // minutes, which is 600000. Below, "3" gives 180000.
    QCOMPARE(Controls(form).TimerAutoSave()->interval(), 10 * 60000);
    // The steps after them still ran: language, message tabs, colours.
    QCOMPARE(form->LanguageFile(), QStringLiteral("eng.ini"));
    QVERIFY(Controls(form).ElMessagePageControl()->tabBar()->isVisibleTo(form.get()));
    QVERIFY(form->AppliedSettings().Skin().Active());

    form->Settings()->WriteString("AutoSave", "Interval", "3");
    form->ApplySettings();
    QCOMPARE(Controls(form).TimerAutoSave()->interval(), 3 * 60000);
    form->Settings()->WriteString("AutoSave", "Interval", "0");
    form->ApplySettings();
    QCOMPARE(Controls(form).TimerAutoSave()->interval(), 60000); // never a timer that fires without pause
}

void tst_ApplySettings::menuStyleSetting_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("style");
    QTest::newRow("1 normal") << 1 << int(TMenuDrawStyle::Normal);
    QTest::newRow("2 office") << 2 << int(TMenuDrawStyle::OfficeXP);
    QTest::newRow("3 flat") << 3 << int(TMenuDrawStyle::WindowsXP);
    // Values outside 1 to 3 take the Office style, on both sides of the range.
    QTest::newRow("0 office") << 0 << int(TMenuDrawStyle::OfficeXP);
    QTest::newRow("7 office") << 7 << int(TMenuDrawStyle::OfficeXP);
}

void tst_ApplySettings::menuStyleSetting()
{
    QFETCH(int, setting);
    QFETCH(int, style);
    QCOMPARE(int(MenuDrawStyleFromSetting(setting)), style);
}

namespace {

// Counts the style changes its menu is told of.
class TStyleChangeCount : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++Count;
        // False lets the event go on to the menu; true would swallow the style change that is
        // being counted.
        return false;
    }
    int Count = 0;
};

} // namespace

void tst_ApplySettings::menusTakeTheMenuStyleOnce()
{
    auto form = MakeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(Controls(form).ElMenuBar()->style(), form->MenuStyle());
    // A menu of the bar, a submenu and a pop-up menu: each opens in the menu style.
    QMenu *file = Controls(form).FileMenu();
    QMenu *exportMenu = form->findChild<QMenu *>(QStringLiteral("FileExportMenu"));
    QMenu *open = form->findChild<QMenu *>(QStringLiteral("ElPopupOpenMenu"));
    QVERIFY(exportMenu && open && exportMenu->parent() == file);
    const QList<QMenu *> menus{file, exportMenu, open};
    std::vector<std::unique_ptr<TStyleChangeCount>> counts;
    // Every menu is opened once before its counter goes on, because a widget is polished when it
    // first shows. The counters thus see only style changes that come after that.
    for (QMenu *menu : menus) {
        menu->popup(QPoint(10, 10));
        QVERIFY2(QTest::qWaitForWindowExposed(menu), qPrintable(menu->objectName()));
        QVERIFY2(menu->style() == form->MenuStyle(), qPrintable(menu->objectName()));
        menu->hide();
        // Held by pointer, because the menus keep the filter's address and the vector moves its
        // elements as it grows.
        counts.push_back(std::make_unique<TStyleChangeCount>());
        menu->installEventFilter(counts.back().get());
    }

    // Applied again (the options dialog's OK): the colours change in the
    // style; no menu is polished again, and each still opens in the style.
    form->Settings()->WriteBool("Customize", "SkinEnabled", false);
    form->ApplySettings();
    // The style object now has the colours of the window without a skin, so the zero counts below
    // do not come from nothing having been applied.
    QCOMPARE(form->MenuStyle()->Colors().HilightFrame, SystemColor(sys::clHotLight));
    for (qsizetype i = 0; i < menus.size(); ++i) {
        menus[i]->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(menus[i]));
        QVERIFY2(menus[i]->style() == form->MenuStyle(), qPrintable(menus[i]->objectName()));
        // Giving a widget a style again sends it a StyleChange event, so a count of zero means
        // that the colours changed inside the style the menu already had.
        QVERIFY2(counts[size_t(i)]->Count == 0, qPrintable(menus[i]->objectName()));
        menus[i]->hide();
    }
    // The syntax menu keeps its own look.
    Controls(form).ElSyntaxMenu()->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(Controls(form).ElSyntaxMenu()));
    QVERIFY(Controls(form).ElSyntaxMenu()->style() != form->MenuStyle());
    Controls(form).ElSyntaxMenu()->hide();
}

void tst_ApplySettings::splitterHandlesTakeTheMidColour()
{
    const QString file = FRoot->filePath(QStringLiteral("a.txt"));
    QVERIFY(WriteBytes(file, "one\n"));
    auto form = MakeForm();
    QVERIFY(form->OpenFile(file));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Grabs the handle between the first two widgets of each splitter and takes its centre pixel.
    // Handle 0 is the hidden one before the first widget, so the index has to be 1.
    auto handleColours = [&] {
        QList<QRgb> colours;
        for (QSplitter *splitter : {Controls(form).Splitter1(), Controls(form).MessageSplitter()}) {
            const QImage handle = splitter->handle(1)->grab().toImage();
            colours << handle.pixel(handle.width() / 2, handle.height() / 2);
        }
        return colours;
    };
    // Copied as a number, so it still holds the skin's colour after the settings are applied
    // again.
    const QRgb mid = form->AppliedSettings().ColorRoles().MidColor.rgb();
    QCOMPARE(handleColours(), (QList<QRgb>{mid, mid}));
    // The documents the splitters hold draw through the window's own style,
    // not through a style sheet of the splitters'.
    QVERIFY(!form->ActiveMemo()->testAttribute(Qt::WA_StyleSheet));

    form->Settings()->WriteBool("Customize", "SkinEnabled", false);
    form->ApplySettings();
    const QRgb face = form->AppliedSettings().ColorRoles().MidColor.rgb();
    // Makes sure the two states differ; with equal colours the last compare would pass even if the
    // handles were not repainted.
    QVERIFY(face != mid);
    QCOMPARE(handleColours(), (QList<QRgb>{face, face}));
}

void tst_ApplySettings::openDocumentsTakeThemeColoursAndSettings()
{
    const QString file = FRoot->filePath(QStringLiteral("a.txt"));
    QVERIFY(WriteBytes(file, "one\ntwo\n"));
    auto form = MakeForm();
    QVERIFY(form->OpenFile(file));
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    const TColorRoles &roles = form->AppliedSettings().ColorRoles();
    QCOMPARE(memo->Core().Look().ViewStyle().ThemeLight, QColorToColour(roles.LightColor));
    QCOMPARE(memo->Core().Look().ViewStyle().ThemeDark, QColorToColour(roles.MidColor));

    // Without a skin: light and mid are equal, so white and the caption gradient.
    form->Settings()->WriteBool("Customize", "SkinEnabled", false);
    form->Settings()->WriteInteger("EditorMisc", "RMargin", 97);
    form->ApplySettings();
    // The document was not reopened: the same memo takes the new theme colours and the right
    // margin of 97 from ApplySettings.
    QCOMPARE(memo->Core().Look().ViewStyle().ThemeLight, TColor(0xFFFFFF));
    QCOMPARE(memo->Core().Look().ViewStyle().ThemeDark, TColor(sys::clGradientInactiveCaption));
    QCOMPARE(memo->Core().Look().ViewStyle().RightMargin, 97);
}

void tst_ApplySettings::htmlSubMenusNeedADocument()
{
    auto form = MakeForm();
    const QStringList names = {"HtmlMenuText", "HtmlMenuParagraph", "HtmlMenuList", "HtmlMenuTable",
                               "HtmlMenuFrames"};
    // setCurrentIndex does nothing when the page is already current. Going to page 0 first makes
    // the step to page 1 a real change, so the window works out the menu state for documents with
    // none open.
    Controls(form).ElMainPageControl()->setCurrentIndex(0);
    Controls(form).ElMainPageControl()->setCurrentIndex(1);
    for (const QString &name : names)
        QVERIFY2(!form->Menu(name)->isEnabled(), qPrintable(name));
    const QString file = FRoot->filePath(QStringLiteral("a.html"));
    QVERIFY(WriteBytes(file, "<p>x</p>\n"));
    QVERIFY(form->OpenFile(file));
    for (const QString &name : names)
        QVERIFY2(form->Menu(name)->isEnabled(), qPrintable(name));
    // Called directly with the HTML file still open, so the menus can be switched off whatever the
    // active document is.
    form->EnableHtmlMenus(false);
    QVERIFY(!form->Menu("HtmlMenuList")->isEnabled());
}

void tst_ApplySettings::mainPageStaysWhileARecordingIsKept()
{
    auto workspace = std::make_unique<TRecordingWorkspace>();
    // Taken before the move, since the window owns the workspace from then on. The pointer is
    // valid for as long as `form` lives.
    TRecordingWorkspace *recorder = workspace.get();
    auto form = MakeForm(std::move(workspace));
    Controls(form).ElMainPageControl()->setCurrentIndex(1);
    // Set after the move to page 1, so that move raises no question. With Stop false the next
    // change is turned down and page 1 stays; with Stop true it goes through; with Records off
    // nothing is asked and Asked stays at 2.
    recorder->Records = true;
    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    QCOMPARE(Controls(form).ElMainPageControl()->currentIndex(), 1);
    QCOMPARE(recorder->Asked, 1);
    recorder->Stop = true;
    Controls(form).ElMainPageControl()->setCurrentIndex(2);
    QCOMPARE(Controls(form).ElMainPageControl()->currentIndex(), 2);
    QCOMPARE(recorder->Asked, 2);
    recorder->Records = false;
    Controls(form).ElMainPageControl()->setCurrentIndex(0);
    QCOMPARE(Controls(form).ElMainPageControl()->currentIndex(), 0);
    QCOMPARE(recorder->Asked, 2);
    // The start page was handed to its panel at start-up, once the window was painted.
    QTRY_COMPARE(form->StartPageShown(), FData + QStringLiteral("/Home/home.xml"));
}

void tst_ApplySettings::panelsTakeTheirColoursWhenMadeAndWhenApplied()
{
    auto workspace = std::make_unique<TRecordingWorkspace>();
    TRecordingWorkspace *recorder = workspace.get();
    auto form = MakeForm(std::move(workspace));
    const TColorRoles roles = form->AppliedSettings().ColorRoles();
    // The first explorer was made at start-up; the clip library on first use.
    Controls(form).PageSideControl()->setCurrentWidget(Controls(form).TabMenu());
    QVERIFY(form->Panels().Exists(panels::ClipForm));
    // One entry: the panel got its colours when it was made, without waiting for the settings to
    // be applied again.
    QCOMPARE(recorder->Colors[panels::ClipForm].size(), 1);
    QCOMPARE(recorder->Colors[panels::ClipForm][0].StartColor, roles.LightColor);
    QCOMPARE(recorder->Colors[panels::ClipForm][0].EndColor, roles.MidColor);

    form->Settings()->WriteBool("Customize", "SkinEnabled", false);
    form->ApplySettings();
    const QList<TQxPanelColors> &clip = recorder->Colors[panels::ClipForm];
    // Applying adds exactly one entry to a panel that exists. Index 0 still holds the skin's
    // colours and index 1 those of the button face.
    QCOMPARE(clip.size(), 2);
    QCOMPARE(clip[1].StartColor, SystemColor(sys::clBtnFace));
    const QList<TQxPanelColors> &explorer = recorder->Colors[panels::ExplorerForm1];
    QVERIFY(!explorer.isEmpty());
    // Only the last entry is checked, because how often the first explorer was coloured during
    // start-up is not part of the rule.
    QCOMPARE(explorer.last().Color, SystemColor(sys::clBtnFace));
    QVERIFY(recorder->Colors[panels::FavoritesForm].isEmpty()); // never made
}

void tst_ApplySettings::clipUpperHeight_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("upper");
    // The stored text is a share of the height: 0.5 of 400 is 200, and 0.333 of 100 is cut to 33.
    // A comma serves as the decimal sign as well as a point.
    QTest::newRow("decimal point") << "0.5" << 400 << 200;
    QTest::newRow("decimal comma") << "0,25" << 400 << 100;
    QTest::newRow("truncated") << "0.333" << 100 << 33;
    QTest::newRow("missing") << "" << 400 << 120;
    QTest::newRow("no number") << "half" << 400 << 120;
    // 0.01 of 400 is 4, under the least height of 20, so the default of 120 is used and not the
    // nearest allowed value.
    QTest::newRow("below 20 pixels") << "0.01" << 400 << 120;
    QTest::newRow("too close to the bottom") << "0.9" << 400 << 120;
    // The upper limit is included: 0.875 of 400 is 350, which is exactly 400 - 50, while 0.9 gives
    // 360 in the row above and falls back.
    QTest::newRow("exactly height - 50") << "0.875" << 400 << 350;
}

void tst_ApplySettings::clipUpperHeight()
{
    QFETCH(QString, stored);
    QFETCH(int, height);
    QFETCH(int, upper);
    QCOMPARE(ClipUpperHeight(stored, height), upper);
}

// Makes pictures to be looked at. Only the saving is checked, so a change in looks does not fail
// here.
void tst_ApplySettings::pictures()
{
    const QString file = FRoot->filePath(QStringLiteral("page.html"));
    QVERIFY(WriteBytes(file, "<!DOCTYPE html>\n<html>\n<body>\n  <p class=\"intro\">Hello &amp; "
                    "welcome</p>\n</body>\n</html>\n"));
    auto form = MakeForm();
    QVERIFY(form->OpenFile(file));
    form->resize(900, 600);
    // Runs the event loop for a moment, so that the new size is laid out and painted before the
    // grab.
    QTest::qWait(50);
    QVERIFY(form->grab().save(PictureFolder() + QStringLiteral("/skin-default.png")));

    // Each menu style: the window with its File menu open beside it.
    for (int setting : {1, 2, 3}) {
        form->Settings()->WriteInteger("Customize", "MenuStyle", setting);
        form->ApplySettings();
        // Making the title active opens its menu, and the next step highlights an item in it, so
        // the picture also shows the highlight colours of the style.
        Controls(form).ElMenuBar()->setActiveAction(Controls(form).FileMenu()->menuAction());
        Controls(form).FileMenu()->setActiveAction(form->findChild<QAction *>("FileOpen"));
        QTest::qWait(50);
        const QPixmap window = form->grab(QRect(0, 0, 420, 120));
        const QPixmap menu = Controls(form).FileMenu()->grab();
        QPixmap shot(window.width() + menu.width(), qMax(window.height(), menu.height()));
        // A new pixmap has undefined contents, and the window part and the menu differ in height.
        // The fill gives the uncovered corner a fixed colour.
        shot.fill(Qt::white);
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, window);
        painter.drawPixmap(window.width(), 0, menu);
        // The painter has to let go of the pixmap before it is saved.
        painter.end();
        QVERIFY(shot.save(PictureFolder() + QStringLiteral("/menu-style-%1.png").arg(setting)));
        // Closes the menu before the next style is applied, and keeps it out of the last picture.
        Controls(form).FileMenu()->hide();
    }

    // The menu style is still 3 from the loop, so this picture shows the window without a skin in
    // that style.
    form->Settings()->WriteBool("Customize", "SkinEnabled", false);
    form->ApplySettings();
    QTest::qWait(50);
    QVERIFY(form->grab().save(PictureFolder() + QStringLiteral("/skin-off.png")));
}

// Supplies main with a QApplication, which the widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ApplySettings)
#include "tst_ApplySettings.moc"
