// The clip library in the main window: the panel on the clips tab, the
// Ctrl+Alt shortcuts of Keys.txt and the side bar's Insert.

#include "tests/common/FormControls.h"
#include "tests/app/MainWindowFixture.h"

#include "app/shell/Main.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "workspace/ClipForm.h"
#include "workspace/ClipLibrary.h"
#include "tests/common/TestPaths.h"

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

using qx::test::Controls;

using namespace qx;

// Each test lays out a library on disk through TClipLibrary and then works it through a real main
// window, by a key press or by the panel and an action. init gives every test its own
// configuration and folders, so no Keys.txt or index file carries over from one test to the next.
class TestClipInMainWindow : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { CleanupFolders(); }
    void ctrlAltKeyInsertsItsClip();
    void panelOnTheClipsTab();

private:
    QString Clips() const { return FData + QStringLiteral("/Data/Clips"); }
};

void TestClipInMainWindow::init()
{
    UseTemporaryConfig();
    InitFolders();
    FPrompts.DefaultAnswer = mrOk;
}

void TestClipInMainWindow::ctrlAltKeyInsertsItsClip()
{
    const QString file = Path(QStringLiteral("page.htm"));
    QVERIFY(WriteBytes(file, "x\r\n"));
    auto form = ShowActiveForm(FormOptions({file}));
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    memo->setFocus();
    // Focus arrives through the event loop, so the check is retried.
    QTRY_VERIFY(memo->hasFocus());

    // Without Keys.txt the key is not used and nothing is said.
    QVERIFY(!FClips->PlayClipShortcut(QStringLiteral("Ctrl+Alt+B")));
    QVERIFY(!QFileInfo::exists(Clips() + QStringLiteral("/Keys.txt")));
    QVERIFY(FPrompts.Asked.isEmpty());

    // These files appear while the window is already open. The key press below succeeds only if
    // Keys.txt is looked up again after the earlier miss.
    const TClipLibrary library(Clips());
    library.WriteClip(QStringLiteral("(Default)"), QStringLiteral("HTML"), QStringLiteral("Bold"),
                      {QStringLiteral("<b>"), QStringLiteral("</b>"), QStringLiteral("Ctrl+Alt+B")});
    // The second line names Gone, for which no clip file is written.
    library.WriteKeyLines({QStringLiteral("Ctrl+Alt+B|(Default)\\HTML\\Bold"),
                           QStringLiteral("Shift+Ctrl+Alt+G|(Default)\\HTML\\Gone")});
    memo->Core().EditView().SelectAll();
    QTest::keyClick(memo, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(memo->Core().CurrentLines()->Get(0), QStringLiteral("<b>x</b>"));
    // "<b>" fills columns 0 to 2 and x column 3, so caret 4 stands just before "</b>".
    QCOMPARE(memo->Core().EditView().Selection().CaretCol, 4);

    // A line whose clip file is gone is dropped the first time its key is pressed.
    QVERIFY(!FClips->PlayClipShortcut(QStringLiteral("Shift+Ctrl+Alt+G")));
    QCOMPARE(library.ReadKeyLines(), QStringList{QStringLiteral("Ctrl+Alt+B|(Default)\\HTML\\Bold")});
    QCOMPARE(memo->Core().CurrentLines()->Get(0), QStringLiteral("<b>x</b>"));
    // "Ctrl+Alt+" begins the remaining line but is not its whole shortcut, so it must not match.
    QVERIFY(!FClips->PlayClipShortcut(QStringLiteral("Ctrl+Alt+")));
    QVERIFY(!FClips->PlayClipShortcut(QStringLiteral("Shift+Ctrl+Alt")));
    QVERIFY(FPrompts.Asked.isEmpty());
    memo->Core().SetModified(false);
}

void TestClipInMainWindow::panelOnTheClipsTab()
{
    const TClipLibrary library(Clips());
    // The library is filled before the window is built, so the panel finds it on its first show.
    library.EnsureRoot();
    // Index files exist at three levels: categories in the root, menus in a category, clips in a
    // menu. The extra arguments of WriteIndex choose the level.
    library.WriteIndex({QStringLiteral("(Default)"), QStringLiteral("Web")});
    library.WriteIndex({QStringLiteral("HTML"), QStringLiteral("PHP"), QStringLiteral("Scripts")},
                       QStringLiteral("(Default)"));
    const QStringList clips{QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Link"),
                            QStringLiteral("Table")};
    library.WriteIndex(clips, QStringLiteral("(Default)"), QStringLiteral("HTML"));
    // Italic, for example, gets "<italic>" and "</italic>" and no shortcut.
    for (const QString &clip : clips)
        library.WriteClip(QStringLiteral("(Default)"), QStringLiteral("HTML"), clip,
                          {QLatin1Char('<') + clip.toLower() + QLatin1Char('>'),
                           QStringLiteral("</") + clip.toLower() + QLatin1Char('>'), {}});
    const QString file = Path(QStringLiteral("doc.txt"));
    QVERIFY(WriteBytes(file, "word\r\n"));
    auto form = ShowForm(FormOptions({file}));
    form->resize(900, 600);
    // The clips tab has to be in front, because inserting works only while it is shown.
    Controls(form).PageSideControl()->setCurrentWidget(Controls(form).TabMenu());
    QVERIFY(form->Panels().Panel(panels::ClipForm));
    TQxClipForm *panel = Controls(form).TabMenu()->findChild<TQxClipForm *>();
    QVERIFY(panel);
    QCOMPARE(panel->MenuListBox1->count(), 3);
    QVERIFY(panel->SelectMenu(QStringLiteral("HTML")));
    QCOMPARE(panel->MenuListBox2->count(), 4);
    QVERIFY(panel->SelectClip(QStringLiteral("Italic")));

    // The side bar's Insert puts the clip around the selection.
    TQxMemo *memo = form->ActiveMemo();
    memo->Core().EditView().SelectAll();
    QAction *insert = form->Action(QStringLiteral("InsertAction"));
    // The action may be enabled a little later than the selection changes, hence the wait.
    QTRY_VERIFY(insert->isEnabled());
    insert->trigger();
    QCOMPARE(memo->Core().CurrentLines()->Get(0), QStringLiteral("<italic>word</italic>"));
    memo->Core().SetModified(false);

    // Lets pending events, painting among them, run before the window is grabbed.
    QTest::qWait(50);
    // An unset or empty variable selects the default picture. The suffix of the path decides the
    // image format, so an override needs one too.
    QString target = QString::fromLocal8Bit(qgetenv("QX_CLIP_SCREENSHOT"));
    if (target.isEmpty())
        target = (qx::test::BinaryDir() + QStringLiteral("/tests/clip-panel.png"));
    QVERIFY(form->grab().toImage().save(target));
}

QTEST_MAIN(TestClipInMainWindow)
#include "tst_ClipInMainWindow.moc"
