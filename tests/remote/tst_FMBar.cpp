// The file manager's command bar in the real main window: its groups, their
// colours and stored states, the F3-F8 keys that belong to the file manager
// page alone, the labels that follow the selection, and label clicks that
// run their commands against the tests' proftpd.
#include "editor/widget/QxMemo.h"
#include "remote/RemoteFeature.h"
#include "remote/RemoteSession.h"
#include "remote/ui/CollapsibleGroup.h"
#include "remote/ui/FMBarForm.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/FtpLogDialog.h"
#include "remote/ui/LinkLabel.h"
#include "remote/ui/ShellPane.h"
#include "remote/ui/SyncReportDialog.h"
#include "remote/zip/CompressDialog.h"
#include "support/FileManagerFixture.h"
#include "support/ProftpdServer.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/common/Pictures.h"
#include "tests/common/WhenModal.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace qx;
using qx::test::SavePicture;

namespace {

// The colours met along row `y` of `image`, each run of equal pixels once.
QList<QColor> Runs(const QImage &image, int y, int width)
{
    // Only the last colour collected is compared, so a colour that comes back after another one is
    // listed again: black, black, red, black gives three entries. The caller passes the width,
    // which must not exceed that of the image. A width of 0 gives an empty list.
    QList<QColor> runs;
    for (int x = 0; x < width; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (runs.isEmpty() || runs.last() != c)
            runs << c;
    }
    return runs;
}

QString SettingsText(const QString &dataFolder)
{
    // Reads the file from disk instead of asking a settings object, so a test sees what has really
    // been written at that moment.
    return QString::fromUtf8(ReadBytes(dataFolder + QStringLiteral("/Scrivo.ini")));
}

} // namespace

// The tests share the fixture's server, scripted prompts, remote feature and settings folder. An
// answer or input has to be pushed before the click or key that raises the question, because the
// command asks and finishes within that one call; `Asked` then holds the question as "title|text".
class TestFMBar : public QObject, public test::TFileManagerFixture
{
    Q_OBJECT

    static TFMBarForm *Bar(TMainForm &form)
    {
        // The cast gives null when the panel holds another kind of widget. Call this again for
        // each new window, since the bar belongs to the form it came from.
        return qobject_cast<TFMBarForm *>(form.Panels().Panel(panels::FileCommanderBarForm)->Widget());
    }

    static QList<TCollapsibleGroup *> Groups(TFMBarForm &bar)
    {
        // The order matters: lists of collapsed states are compared by position, as File,
        // Compress, FTP, Information.
        return {bar.ElExplorerBarGroup1, bar.ElExplorerBarGroup2, bar.ElExplorerBarGroup3, bar.ElExplorerBarGroup4};
    }

    static QList<bool> Collapsed(TFMBarForm &bar)
    {
        // One flag for each group in the order of Groups(), true for closed. `{false, false,
        // false, true}` therefore means that Information alone is closed.
        QList<bool> states;
        for (TCollapsibleGroup *g : Groups(bar))
            states << g->Collapsed();
        return states;
    }

    // Gives `widget` the keyboard focus in an active window.
    static bool Focus(TMainForm &form, QWidget *widget)
    {
        // A widget reports hasFocus() only while its window is the active one, so the window is
        // activated and waited for first. Without that, the wait at the end could run out although
        // setFocus() was called.
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            return false;
        widget->setFocus();
        return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 2000);
    }

    static void Click(QWidget *label)
    {
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    }

    bool Connect(TMainForm &form, const QString &folder)
    {
        // The two-argument arg() fills %1 and %2 in one step; the port and the folder then take
        // the lowest marker still left, so the order of these calls decides what goes where.
        form.ConnectFtpUrl(QStringLiteral("ftp://%1:%2@127.0.0.1:%3/%4")
                               .arg(QLatin1String(test::TProftpdServer::User), QLatin1String(test::TProftpdServer::Password))
                               .arg(FServer.Port())
                               .arg(folder));
        // All three conditions are needed: a session may count as connected while its work is
        // still going on, and the tests read the remote list right afterwards. The result is false
        // when this state is not reached within 20 seconds.
        return QTest::qWaitFor([this] { return !FRemote->Session()->Connecting() && FRemote->Connected()
                                               && FRemote->Session()->Progress() == QLatin1String("Done"); },
                               20000);
    }

    static QStringList RemoteNames(TFMForm &page)
    {
        QStringList names;
        // Column 0 holds the name, and the names come in the order shown, so a comparison with a
        // whole list also checks the sorting.
        for (int i = 0; i < page.PublishListView->topLevelItemCount(); ++i)
            names << page.PublishListView->topLevelItem(i)->text(0);
        return names;
    }

    static QTreeWidgetItem *RemoteItem(TFMForm &page, const QString &name)
    {
        // An exact match on the name. When no row fits, value(0) on the empty list gives a null
        // pointer, which the caller has to expect.
        const QList<QTreeWidgetItem *> items = page.PublishListView->findItems(name, Qt::MatchExactly);
        return items.value(0);
    }

private slots:
    void initTestCase()
    {
        // The temporary configuration has to be in place before the first main window is made,
        // because windows read their settings when they open and write them when they close.
        UseTemporaryConfig();
        // Start() answers with a text that has three outcomes: one containing "skipped" skips the
        // whole test class, an empty one lets it run, and any other text fails it with that text
        // as the reason.
        const QString why = FServer.Start();
        if (why.contains(QLatin1String("skipped")))
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // Qt Test calls init() and cleanup() around each test function and also around each data row,
    // so the gradient rows get fresh folders too.
    void init() { InitFolders(); }
    void cleanup() { CleanupFolders(); }

    void gradientSteps_data()
    {
        // The expected colours follow start + (end - start) * step / 63 for each channel. The
        // divisor is 63 and not 64 because step 0 has to be exactly the start and step 63 exactly
        // the end.
        QTest::addColumn<QColor>("start");
        QTest::addColumn<QColor>("end");
        QTest::addColumn<int>("step");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("first band is the start") << QColor(10, 20, 30) << QColor(200, 100, 0) << 0 << QColor(10, 20, 30);
        QTest::newRow("last band is the end") << QColor(10, 20, 30) << QColor(200, 100, 0) << 63 << QColor(200, 100, 0);
        // Here 21 / 63 is one third, so the channels become 252 / 3 = 84, 126 / 3 = 42 and 63 / 3
        // = 21, with no rounding involved.
        QTest::newRow("even steps") << QColor(0, 0, 0) << QColor(252, 126, 63) << 21 << QColor(84, 42, 21);
        // The difference is negative: 252 - 252 * 1 / 63 = 248. Arithmetic on unsigned channels
        // would break this row.
        QTest::newRow("falling channel") << QColor(252, 0, 0) << QColor(0, 0, 0) << 1 << QColor(248, 0, 0);
        QTest::newRow("one colour") << QColor(7, 8, 9) << QColor(7, 8, 9) << 40 << QColor(7, 8, 9);
        // A step past the end is held at the last band. Without that limit step 99 would give 99
        // in each channel instead of 63.
        QTest::newRow("beyond the last band") << QColor(0, 0, 0) << QColor(63, 63, 63) << 99 << QColor(63, 63, 63);
    }

    void gradientSteps()
    {
        QFETCH(QColor, start);
        QFETCH(QColor, end);
        QFETCH(int, step);
        QFETCH(QColor, expected);
        // The last argument is the number of bands, so valid steps run from 0 to 63.
        QCOMPARE(GradientStepColor(start, end, step, 64), expected);
    }

    void captionIsPaintedInSixtyFourBands()
    {
        // Wide and narrow: the bands share out any width with no gap.
        for (const int width : {640, 301, 64}) {
            // At width 640 each band is 10 pixels wide and at 64 it is a single pixel. 301 does
            // not divide by 64, so some bands there are 4 pixels wide and some 5, which is where a
            // rounding gap would show.
            TGroupCaption caption;
            caption.setText(QStringLiteral("File"));
            caption.resize(width, 24);
            // The range of 252 is a multiple of 63, so neighbouring bands differ by 4 and no two
            // are equal. With a smaller range some bands would share a colour and Runs() would
            // count them as one.
            caption.SetColors(QColor(0, 0, 0), QColor(252, 0, 252));
            // grab() renders the widget into a pixmap without it being shown, so no window is
            // needed here.
            const QImage image = caption.grab().toImage();
            // The top rows hold nothing but the gradient.
            const QList<QColor> runs = Runs(image, 1, width);
            QCOMPARE(runs.size(), 64);
            QCOMPARE(runs.first(), QColor(0, 0, 0));
            QCOMPARE(runs.last(), QColor(252, 0, 252));
            // The second band is 252 * 1 / 63 = 4 in red and blue, which shows that the steps are
            // even and not merely that there are 64 of them.
            QCOMPARE(runs.value(1), QColor(4, 0, 4));
        }
        // One colour: a flat bar.
        TGroupCaption flat;
        flat.resize(200, 24);
        flat.SetColors(QColor(212, 208, 200), QColor(212, 208, 200));
        // With equal ends each band has the same colour, so the 64 bands merge into a single run.
        QCOMPARE(Runs(flat.grab().toImage(), 1, 200).size(), 1);
    }

    void groupsOpenAndCloseOnTheirOwn()
    {
        TCollapsibleGroup a, b;
        // The spy watches `a` alone, so clicks on the other group do not count in it.
        QSignalSpy changes(&a, &TCollapsibleGroup::CollapsedChanged);
        QVERIFY(!a.Collapsed() && !b.Collapsed());
        // click() on the button emits its signals at once, so the state can be checked on the next
        // line without an event loop or a visible window.
        a.CaptionBar()->click();
        QVERIFY(a.Collapsed());
        QVERIFY(!b.Collapsed());
        b.CaptionBar()->click();
        QVERIFY(a.Collapsed() && b.Collapsed());
        a.SetCollapsed(true); // no change, no signal
        a.CaptionBar()->click();
        QVERIFY(!a.Collapsed());
        // Two signals: one for the closing click and one for the opening click. The
        // SetCollapsed(true) between them met a group that was already closed and adds none.
        QCOMPARE(changes.size(), 2);
    }

    void freshSettingsShowInformationCollapsed()
    {
        auto form = Window();
        TFMBarForm *bar = Bar(*form);
        QVERIFY(bar);
        // Showing the window and its panels takes passes of the event loop, so visibility is
        // waited for before anything that depends on it is checked.
        QTRY_VERIFY(bar->isVisible());
        // Nothing is stored yet, so these are the defaults: three groups open and Information
        // closed.
        QCOMPARE(Collapsed(*bar), (QList<bool>{false, false, false, true}));
        QVERIFY(bar->fmNew->isVisible());
        // isVisible() is false for a child of a hidden parent as well, so this proves that the
        // body of the closed group is really hidden and not only flagged as collapsed.
        QVERIFY(!bar->fmInfoFileName->isVisible());
        const QStringList captions = {bar->ElExplorerBarGroup1->Caption(), bar->ElExplorerBarGroup2->Caption(),
                                      bar->ElExplorerBarGroup3->Caption(), bar->ElExplorerBarGroup4->Caption()};
        QCOMPARE(captions, (QStringList{"File", "Compress", "FTP", "Information"}));
        // Pairs of label and exact caption. The key named in a caption has to agree with the
        // shortcut of the page's action, so a change to a key needs a change here as well.
        const QList<std::pair<QLabel *, QString>> labels = {
            {bar->fmNew, "New folder (F3)"},  {bar->fmEdit, "Edit file (F4)"},   {bar->fmCopy, "Copy files (F5)"},
            {bar->fmMove, "Move files (F6)"}, {bar->fmRefresh, "Refresh (F7)"},  {bar->fmDelete, "Delete (F8)"},
            {bar->fmZip, "Zip"},              {bar->fmUnZip, "UnZip"},           {bar->fmConnect, "Connect"},
            {bar->fmSync, "Synchronize"},     {bar->fmLog, "View log"},          {bar->fmInfoFileName, "File name"},
            {bar->fmInfoLast, "Last modified"}, {bar->fmInfoFileSize, "File size"},
            {bar->fmInfoPermissionsHead, "Permissions"}};
        for (const auto &[label, text] : labels)
            QCOMPARE(label->text(), text);
        // Without a session there is nothing to synchronise or log.
        QVERIFY(!bar->fmSync->isEnabled());
        QVERIFY(!bar->fmLog->isEnabled());
        QVERIFY(bar->fmConnect->isEnabled());
        // The bar sits on the side bar's first page, next to the page.
        QCOMPARE(bar->parentWidget()->objectName(), QStringLiteral("AdvTabSheet1"));
        // Three short groups fit the side bar: the closed one takes no room.
        QTRY_VERIFY(!bar->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
        SavePicture(*bar, "fm-bar-fresh");
        // Nothing is written until the window closes.
        QVERIFY(!SettingsText(FData).contains(QLatin1String("ExplorerBarGroup")));
    }

    void collapsedStatesRoundTripThroughTheSettings()
    {
        {
            auto form = Window();
            TFMBarForm *bar = Bar(*form);
            QTRY_VERIFY(bar->isVisible());
            // One group is toggled through click() and the other through a mouse event on its
            // caption; both have to end in the same state change. From the defaults, File goes
            // from open to closed and Information from closed to open.
            bar->ElExplorerBarGroup1->CaptionBar()->click();
            QTest::mouseClick(bar->ElExplorerBarGroup4->CaptionBar(), Qt::LeftButton);
            QCOMPARE(Collapsed(*bar), (QList<bool>{true, false, false, false}));
            // Closing the window is what writes the states, so the file is read only after this.
            QVERIFY(form->close());
        }
        const QString text = SettingsText(FData);
        // A closed group is stored as 1 and an open one as 0. Groups that were not touched are
        // written too, with the state they had.
        for (const char *line : {"ExplorerBarGroup1=1", "ExplorerBarGroup2=0", "ExplorerBarGroup3=0", "ExplorerBarGroup4=0"})
            QVERIFY2(text.contains(QLatin1String(line)), line);
        {
            auto form = Window();
            TFMBarForm *bar = Bar(*form);
            QTRY_VERIFY(bar->isVisible());
            QCOMPARE(Collapsed(*bar), (QList<bool>{true, false, false, false}));
            // The last state of each group is what the next run sees.
            bar->ElExplorerBarGroup2->CaptionBar()->click();
            // The two clicks turn {true, false, false, false} into {false, true, false, false},
            // which the third window has to show.
            bar->ElExplorerBarGroup1->CaptionBar()->click();
            QVERIFY(form->close());
        }
        {
            auto form = Window();
            QTRY_VERIFY(Bar(*form)->isVisible());
            QCOMPARE(Collapsed(*Bar(*form)), (QList<bool>{false, true, false, false}));
            form->close();
        }
        // A value that is no number counts as missing: the group's default.
        QString edited = SettingsText(FData);
        // Both edits hit groups whose stored state is the opposite of their default: group 2 was
        // closed and group 4 open. A reader that kept the old value, or took bad text for 0, would
        // fail on one of them. No window is open at this point that could write over the edited
        // file.
        edited.replace(QStringLiteral("ExplorerBarGroup2=1"), QStringLiteral("ExplorerBarGroup2=yes"));
        edited.replace(QStringLiteral("ExplorerBarGroup4=0"), QStringLiteral("ExplorerBarGroup4="));
        QVERIFY(WriteBytes(FData + QStringLiteral("/Scrivo.ini"), edited.toUtf8()));
        auto form = Window();
        QTRY_VERIFY(Bar(*form)->isVisible());
        QCOMPARE(Collapsed(*Bar(*form)), (QList<bool>{false, false, false, true}));
    }

    void withoutSelectionOnlyNewAndRefreshAct()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        TFMBarForm *bar = Bar(*form);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("a.txt"), "alpha"));
        // ShowFolder also gets the names to expect, so the pane has listed the file before the
        // test goes on.
        QVERIFY(ShowFolder(page->ShellListLeft, dir.path(), {"a.txt"}));
        QVERIFY(Focus(*form, page->ShellListLeft));
        page->ShellListLeft->clearSelection();
        // The labels that need a selection. New and Refresh are left out because they work on the
        // folder itself.
        const QList<TLinkLabel *> selectionLabels = {bar->fmEdit, bar->fmCopy, bar->fmMove,
                                                     bar->fmDelete, bar->fmZip, bar->fmUnZip};
        // The labels follow the selection through the event loop, so each one is waited for.
        for (TLinkLabel *label : selectionLabels)
            QTRY_VERIFY2(!label->isEnabled(), qPrintable(label->objectName()));
        QVERIFY(bar->fmNew->isEnabled());
        QVERIFY(bar->fmRefresh->isEnabled());
        QVERIFY(page->ActionEdit->isEnabled()); // the key is on; its label says no

        // F4, F5, F6 and F8 ask nothing and change nothing.
        for (const Qt::Key key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F8})
            QTest::keyClick(page->ShellListLeft, key);
        // Clicked labels that are off do nothing either.
        for (TLinkLabel *label : selectionLabels)
            Click(label);
        // An empty list proves that neither the keys nor the clicks got as far as a question; the
        // document count below covers F4, which opens a file without asking.
        QCOMPARE(FPrompts.Asked, QStringList());
        QCOMPARE(int(form->Documents().size()), 0);

        // F3 still makes a folder, F7 still reads the pane again.
        FPrompts.PushInput(QStringLiteral("made"));
        // Clicking the bar left the focus in the list.
        QVERIFY(page->ShellListLeft->hasFocus());
        QTest::keyClick(page->ShellListLeft, Qt::Key_F3);
        // The folder name was queued beforehand, so the question is already answered and the
        // folder made when keyClick() returns.
        QCOMPARE(FPrompts.Asked, QStringList{"Create new folder|Folder Name"});
        QVERIFY(QFileInfo(dir.filePath("made")).isDir());
        // The list is filled asynchronously, hence the wait for the new name after F7.
        QTest::keyClick(page->ShellListLeft, Qt::Key_F7);
        QTRY_VERIFY(page->ShellListLeft->Names().contains(QStringLiteral("made")));

        // A selection turns them on, and the keys act.
        page->ShellListLeft->SelectNames({"a.txt"});
        for (TLinkLabel *label : selectionLabels)
            QTRY_VERIFY2(label->isEnabled(), qPrintable(label->objectName()));
        QTest::keyClick(page->ShellListLeft, Qt::Key_F4);
        QTRY_COMPARE(int(form->Documents().size()), 1);
        // The full path is compared, so a file of the same name from another folder would not
        // pass.
        QCOMPARE(form->ActiveMemo()->Core().FileState().FileName, dir.filePath("a.txt"));
    }

    void keysBelongToTheFileManagerPageOnly()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        TFMBarForm *bar = Bar(*form);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("doc.txt"), "abc"));
        QVERIFY(ShowFolder(page->ShellListLeft, dir.path(), {"doc.txt"}));
        page->ShellListLeft->SelectNames({"doc.txt"});
        // The copy label has to be on before the page is left; otherwise the later check that it
        // kept its state would prove nothing.
        QTRY_VERIFY(bar->fmCopy->isEnabled());

        // On the documents page, with the editor focused, F3-F8 are the
        // editor's: F5 inserts the time and date; the file manager asks nothing.
        TQxMemo *memo = OpenTextFile(*form, QStringLiteral("typing.txt"), QStringLiteral("x"));
        QVERIFY(memo);
        QVERIFY(Focus(*form, memo));
        // The actions go off when the page change has been worked through. Once one of them is
        // off, the others are checked without a further wait.
        QTRY_VERIFY(!page->ActionCopy->isEnabled());
        for (QAction *a : {page->ActionNew, page->ActionEdit, page->ActionCopy, page->ActionMove, page->ActionRefresh,
                           page->ActionDelete})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        // The editor's F5 command must be on before the keys are sent, or F5 would do nothing and
        // the size check would fail for the wrong reason.
        QTRY_VERIFY(form->Action(QStringLiteral("TimeDateAction"))->isEnabled());
        const QString before = memo->Core().GetAllText();
        for (const Qt::Key key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F5})
            QTest::keyClick(memo, key);
        // The inserted time and date vary from run to run, so growth of the text is checked and
        // not its content.
        QVERIFY2(memo->Core().GetAllText().size() > before.size(),
                 qPrintable(memo->Core().GetAllText()));
        // No folder name, copy, move or delete question; doc.txt (selected
        // in the pane) was not opened by F4.
        for (const QString &asked : FPrompts.Asked)
            for (const char *fileManager : {"Create new folder", "Copy files", "Move files", "Delete"})
                QVERIFY2(!asked.contains(QLatin1String(fileManager)), qPrintable(asked));
        // One document is the typing.txt opened above. F4 reaching the file manager would have
        // opened doc.txt as a second.
        QCOMPARE(int(form->Documents().size()), 1);
        // The labels kept their state while the page was away.
        QVERIFY(bar->fmCopy->isEnabled());

        // Back on the file manager page the keys are the page's again.
        form->Panels().Show(panels::FileCommanderForm);
        // The window's own F3 (find next) goes off with the documents page, at once.
        QVERIFY(!form->Action(QStringLiteral("FindNextAction"))->isEnabled());
        QVERIFY(Focus(*form, page->ShellListLeft));
        QTRY_VERIFY(page->ActionCopy->isEnabled());
        // An empty input stands for a cancelled question, so F3 asks here but makes no folder.
        FPrompts.PushInput(QString()); // cancel the folder name
        // Drops whatever the editor's keys may have asked, so the comparison below sees the F3
        // question alone. The queued input is kept apart from this list and stays in place.
        FPrompts.Asked.clear();
        QTest::keyClick(page->ShellListLeft, Qt::Key_F3);
        QCOMPARE(FPrompts.Asked, QStringList{"Create new folder|Folder Name"});
    }

    void informationShowsTheClickedItem()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        TFMBarForm *bar = Bar(*form);
        bar->ElExplorerBarGroup4->SetCollapsed(false);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("info.txt"), QByteArray(1500, 'x')));
        QVERIFY(ShowFolder(page->ShellListLeft, dir.path(), {"info.txt"}));
        // The permissions entry is off until an item is shown, so that its state after the click
        // below means something.
        QVERIFY(!bar->fmInfoPermissionsHead->isEnabled());
        page->ShellListLeft->SelectNames({"info.txt"});
        const QModelIndex row = page->ShellListLeft->currentIndex();
        QVERIFY(row.isValid());
        // The view's signal is emitted directly, which tests the reaction to a click without
        // depending on where the row lies on the screen.
        emit page->ShellListLeft->clicked(row);
        QCOMPARE(bar->fmInfoFileName->text(), QStringLiteral("info.txt"));
        const QAbstractItemModel *model = page->ShellListLeft->model();
        // Columns 1, 2 and 3 are size, type and date. Comparing with the model's own text keeps
        // the test independent of the language, the units and the date format.
        QCOMPARE(bar->fmInfoSize->text(), model->index(row.row(), 1).data().toString());
        QCOMPARE(bar->fmInfoFileType->text(), model->index(row.row(), 2).data().toString());
        QCOMPARE(bar->fmInfoDate->text(), model->index(row.row(), 3).data().toString());
        QVERIFY(!bar->fmInfoSize->text().isEmpty());
        QVERIFY(!bar->fmInfoDate->text().isEmpty());
        // A local item has no permissions text in this group, but the entry beside it is still on
        // because its command applies to local files too.
        QCOMPARE(bar->fmInfoPermissions->text(), QString());
        QVERIFY(bar->fmInfoPermissionsHead->isEnabled());

        // The permissions entry runs the page's "Attributes and Permissions..."
        // command as its context menu has it for this item.
        // A selected local item gets the attributes dialog.
        page->ShellListLeft->setCurrentIndex(row);
        // Forgets dialogs noted so far, so the list after the click holds just the one it opened.
        FPrompts.Dialogs.clear();
        Click(bar->fmInfoPermissionsHead);
        QCOMPARE(FPrompts.Dialogs, QStringList{"AttributesForm"});

        // Shown again, the bar starts with an empty information group.
        form->findChild<QTabWidget *>(QStringLiteral("ElMainSidePageControl"))->setCurrentIndex(1);
        QTRY_VERIFY(!bar->isVisible());
        form->Panels().Show(panels::FileCommanderBarForm);
        QTRY_VERIFY(bar->isVisible());
        // The caption "File name" stands in for a name when no item is shown, while the value
        // fields are empty.
        QCOMPARE(bar->fmInfoFileName->text(), QStringLiteral("File name"));
        QCOMPARE(bar->fmInfoSize->text(), QString());
        QVERIFY(!bar->fmInfoPermissionsHead->isEnabled());
    }

    void labelClicksRunTheirCommandsOnTheServer()
    {
        const QString folder = FServer.Home() + QStringLiteral("/bar");
        // The folder lies in the server's home and could survive from an earlier run; a left-over
        // made-by-bar would make the MKD fail.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteBytes(folder + QStringLiteral("/page.html"), "<p>page</p>"));
        auto form = Window();
        TFMForm *page = Page(*form);
        TFMBarForm *bar = Bar(*form);
        QTemporaryDir left;
        QVERIFY(ShowFolder(page->ShellListLeft, left.path()));
        QVERIFY(Connect(*form, QStringLiteral("bar")));
        QVERIFY(page->RemotePageShown());
        QCOMPARE(bar->fmConnect->text(), QStringLiteral("Disconnect"));
        QVERIFY(bar->fmSync->isEnabled());
        QVERIFY(bar->fmLog->isEnabled());

        // New folder with the remote list active: MKD on the server.
        QVERIFY(Focus(*form, page->PublishListView));
        // The active pane follows the focus a little later. New works on the active pane, so a
        // click before this point could make the folder on the local side.
        QTRY_COMPARE(page->ActivePane(), int(TFMForm::RemotePane));
        FPrompts.PushInput(QStringLiteral("made-by-bar"));
        Click(bar->fmNew);
        QVERIFY(QFileInfo(folder + QStringLiteral("/made-by-bar")).isDir());
        QTRY_VERIFY(RemoteNames(*page).contains(QStringLiteral("made-by-bar")));

        // The remote row clicked: its facts, permissions included.
        QTreeWidgetItem *item = RemoteItem(*page, QStringLiteral("page.html"));
        QVERIFY(item);
        // Emitting itemClicked does not select a row, and the labels and commands go by the
        // selection, so the row is selected by hand before the signal.
        page->PublishListView->clearSelection();
        item->setSelected(true);
        emit page->PublishListView->itemClicked(item, 0);
        bar->ElExplorerBarGroup4->SetCollapsed(false);
        QCOMPARE(bar->fmInfoFileName->text(), QStringLiteral("page.html"));
        QCOMPARE(bar->fmInfoSize->text(), item->text(1));
        // Column 4 holds the permissions as the server lists them. The leading '-' checked below
        // marks a plain file, where a folder would have 'd'.
        QCOMPARE(bar->fmInfoPermissions->text(), item->text(4));
        QVERIFY2(bar->fmInfoPermissions->text().startsWith(u'-'), qPrintable(bar->fmInfoPermissions->text()));
        for (TLinkLabel *label : {bar->fmEdit, bar->fmCopy, bar->fmDelete})
            QTRY_VERIFY2(label->isEnabled(), qPrintable(label->objectName()));
        SavePicture(*bar, "fm-bar-connected-all-open");
        SavePicture(*form, "fm-bar-window");

        // Copy: a download into the left pane.
        FPrompts.PushAnswer(mrOk);
        Click(bar->fmCopy);
        QCOMPARE(ReadBytes(left.filePath("page.html")), QByteArray("<p>page</p>"));

        // Delete, confirmed: DELE on the server, the list read again.
        page->PublishListView->clearSelection();
        // The row is looked up by name again instead of reusing `item`, because a list that was
        // read again would hold other row objects.
        RemoteItem(*page, QStringLiteral("page.html"))->setSelected(true);
        FPrompts.PushAnswer(mrYes);
        Click(bar->fmDelete);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/page.html")));
        QTRY_VERIFY(!RemoteNames(*page).contains(QStringLiteral("page.html")));

        // Refresh reads the left pane again (never the remote list).
        QVERIFY(WriteBytes(left.filePath("later.txt"), "l"));
        Click(bar->fmRefresh);
        QTRY_VERIFY(page->ShellListLeft->Names().contains(QStringLiteral("later.txt")));

        // View log: the session's log dialog.
        QStringList logLines;
        // Returning 0 lets the log dialog end without running its event loop; its lines are copied
        // while it still exists. The handler refers to a local variable and is therefore taken
        // away again after the click.
        FPrompts.OnDialog = [&logLines](QDialog &dialog) {
            if (auto *log = qobject_cast<TFTPLogDialog *>(&dialog))
                logLines = log->Lines();
            return 0;
        };
        Click(bar->fmLog);
        // The line stems from the New folder click earlier in this test, so the log covers the
        // session and not only the last command.
        QVERIFY2(logLines.join(u'\n').contains(QLatin1String("MKD made-by-bar")), qPrintable(logLines.join(u'\n')));
        FPrompts.OnDialog = nullptr;

        // Synchronize reads the left pane again and opens the synchronisation
        // of the left folder with the remote one.
        bool syncShown = false;
        // This dialog has to be run for real, because its scan needs an event loop. exec() blocks
        // inside the click, so the code that ends it must be registered beforehand.
        FPrompts.OnDialog = [](QDialog &dialog) { return dialog.exec(); };
        test::WhenModal([&syncShown](QWidget *modal) {
            // The pointer turns null if the dialog is destroyed during the wait below, and each
            // later use checks it.
            QPointer<TSyncReportDialog> dialog = qobject_cast<TSyncReportDialog *>(modal);
            // Some other modal window is closed so that the test does not hang; syncShown then
            // stays false and the test fails. The comma with void() lets the lambda return without
            // a value.
            if (!dialog)
                return modal->close(), void();
            syncShown = true;
            // The scan button is on again once a scan is over. After at most 10 seconds the dialog
            // is ended either way: accepted if it was free, rejected if it was still busy.
            const bool free = QTest::qWaitFor([&] { return !dialog || dialog->btnScan->isEnabled(); }, 10000);
            if (dialog)
                free ? dialog->done(QDialog::Accepted) : dialog->reject();
        });
        Click(bar->fmSync);
        QTRY_VERIFY(syncShown);
        // The session must be idle before the next click, which would otherwise break the
        // connection in the middle of a transfer or listing.
        QTRY_VERIFY(!FRemote->Session()->Busy());
        FPrompts.OnDialog = nullptr;

        // Connect, while connected, disconnects: the FTP labels follow.
        Click(bar->fmConnect);
        QTRY_VERIFY(!FRemote->Connected());
        QCOMPARE(bar->fmConnect->text(), QStringLiteral("Connect"));
        QVERIFY(!bar->fmSync->isEnabled());
        QVERIFY(!bar->fmLog->isEnabled());
        QVERIFY(!page->RemotePageShown());
    }

    void zipLabelsPackAndUnpackBetweenThePanes()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        TFMBarForm *bar = Bar(*form);
        // The file starts in `left`, the archive goes to `right`, and `back` is an empty folder
        // for unpacking, so a file found there can have come from the archive alone.
        QTemporaryDir left, right, back;
        QVERIFY(WriteBytes(left.filePath("a.txt"), "alpha"));
        QVERIFY(ShowFolder(page->ShellListLeft, left.path(), {"a.txt"}));
        QVERIFY(ShowFolder(page->ShellListRight, right.path()));
        QVERIFY(Focus(*form, page->ShellListLeft));
        page->ShellListLeft->SelectNames({"a.txt"});
        QTRY_VERIFY(bar->fmZip->isEnabled());
        bool asked = false;
        // Registered before the click, since the dialog blocks the click until it is closed.
        test::WhenModal([&asked](QWidget *modal) {
            auto *dialog = qobject_cast<TCompressDialog *>(modal);
            if (!dialog)
                return modal->close(), void();
            asked = true;
            // The name is typed without an extension and the archive is still expected as
            // packed.zip, so the suffix is added by the command.
            QTest::keyClicks(dialog->txtName, QStringLiteral("packed"));
            dialog->accept();
        });
        Click(bar->fmZip);
        QVERIFY(asked);
        QVERIFY(QFileInfo(right.filePath("packed.zip")).isFile());
        QTRY_VERIFY(page->ShellListRight->Names().contains(QStringLiteral("packed.zip")));

        // Unzip the archive from the right pane into the left pane's folder.
        QVERIFY(ShowFolder(page->ShellListLeft, back.path()));
        QVERIFY(Focus(*form, page->ShellListRight));
        // Unzip takes the archive from the active pane and writes into the other one, so the right
        // pane must have become active first.
        QTRY_COMPARE(page->ActivePane(), int(TFMForm::RightPane));
        page->ShellListRight->SelectNames({"packed.zip"});
        QTRY_VERIFY(bar->fmUnZip->isEnabled());
        Click(bar->fmUnZip);
        QCOMPARE(ReadBytes(back.filePath("a.txt")), QByteArray("alpha"));
    }

    void allGroupsOpenPicture()
    {
        auto form = Window();
        TFMBarForm *bar = Bar(*form);
        QTRY_VERIFY(bar->isVisible());
        for (TCollapsibleGroup *g : Groups(*bar))
            g->SetCollapsed(false);
        // The values are passed in by hand, so the picture needs neither a file nor a server.
        bar->ShowInfo(QStringLiteral("index.html"), QStringLiteral("HTML document"), QStringLiteral("15/12/2026 23:10"),
                      QStringLiteral("4 KB"), QStringLiteral("-rw-r--r--"));
        // A skin's three colours: the gradient runs across each caption.
        bar->ApplyColors(QColor(0xdf, 0xe8, 0xf6), QColor(0x6f, 0x8f, 0xc8), QColor(0x9a, 0xa8, 0xbf));
        bar->resize(220, 620);
        // Lets the layout settle after the resize, so the grabbed picture and the visibility
        // checks see the final size.
        QApplication::processEvents();
        for (TCollapsibleGroup *g : Groups(*bar))
            QVERIFY(g->Body()->isVisible());
        SavePicture(*bar, "fm-bar-all-open-skin");
        const QImage image = bar->ElExplorerBarGroup1->CaptionBar()->grab().toImage();
        // Row 1 lies above the caption text, so these pixels hold the pure end colours.
        QCOMPARE(image.pixelColor(0, 1), QColor(0xdf, 0xe8, 0xf6));
        QCOMPARE(image.pixelColor(image.width() - 1, 1), QColor(0x6f, 0x8f, 0xc8));
        // Without a skin: flat captions in the button face on the shadow colour.
        bar->ApplyColors(QColor(0xd4, 0xd0, 0xc8), QColor(0xd4, 0xd0, 0xc8), QColor(0x80, 0x80, 0x80));
        SavePicture(*bar, "fm-bar-all-open-system");
        // A point 2 pixels from the left and bottom edges lies outside the groups, so it shows the
        // third colour.
        QCOMPARE(bar->grab().toImage().pixelColor(2, bar->height() - 2), QColor(0x80, 0x80, 0x80));
    }
};

// Makes the application object and runs the slots. The class is declared in this source file, so
// the generated .moc has to be included below it.
QTEST_MAIN(TestFMBar)
#include "tst_FMBar.moc"
