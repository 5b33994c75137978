// The search commands in the main window: Ctrl+F, Find All into the results
// tree and a double-click that puts the caret on the hit, also in a file
// whose name is not UTF-8.

#include "tests/common/FormControls.h"
#include "tests/app/MainWindowFixture.h"

#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
#include "app/documents/RecentFiles.h"
#include "platform/FileNames.h"
#include "text/QxMemoStrings.h"
#include "workspace/AdvancedSearchDialog.h"
#include "workspace/FindPanel.h"
#include "workspace/SearchCommands.h"
#include "workspace/SearchResults.h"
#include "tests/common/TestPaths.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using qx::test::Controls;

using namespace qx;

class TestSearchInMainWindow : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void findAllAndDoubleClick();
    void hitInAFileNamedOutsideUtf8Opens();
    void replaceKeyFocusesTheFindFieldWhileItIsEmpty();
    void panelAndResultsAreMadeWhenTheirPageFirstShows_data();
    void panelAndResultsAreMadeWhenTheirPageFirstShows();
};

void TestSearchInMainWindow::findAllAndDoubleClick()
{
    UseTemporaryConfig();
    InitFolders();
    FPrompts.DefaultAnswer = mrOk; // any message is acknowledged
    const QString file = Path(QStringLiteral("page.htm"));
    QVERIFY(WriteBytes(file, "<p>one</p>\r\n<p>two one</p>\r\n"));
    TMainForm form(FormOptions());
    form.resize(900, 600);
    form.show();
    QVERIFY(form.OpenFile(file));
    TQxMemo *memo = form.ActiveMemo();
    QVERIFY(memo);
    QTRY_VERIFY(form.Action(QStringLiteral("FindAction"))->isEnabled());

    // Ctrl+F takes the selection into the find box and shows the Search page.
    memo->Core().EditView().SetCaretPos({0, 3});
    memo->Core().EditView().ClearSelection(false);
    memo->Core().EditView().SetCaretPos({0, 6});
    memo->Core().EditView().ExtendSelectionToCaret();
    form.Action(QStringLiteral("FindAction"))->trigger();
    TFindPanel &panel = FSearch->Commands()->FindPanel();
    QCOMPARE(panel.txtFind->text(), QStringLiteral("one"));
    QCOMPARE(Controls(form).ElMessagePageControl()->currentWidget(), Controls(form).ElFindTab());

    panel.btnFindAll->click();
    TSearchResultsView &results = FSearch->Commands()->Results();
    QTRY_COMPARE(results.topLevelItem(0)->childCount(), 2);
    QCOMPARE(Controls(form).ElMessagePageControl()->currentWidget(), Controls(form).ElAdvSearchTab());
    QCOMPARE(results.topLevelItem(0)->text(0), file + QStringLiteral(" (Hits: 2)"));

    QTreeWidgetItem *second = results.topLevelItem(0)->child(1);
    emit results.itemDoubleClicked(second, 0);
    // The hit is selected, the caret at its end.
    QCOMPARE(memo->Core().EditView().GetSelText(), QStringLiteral("one"));
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, 1);
    QCOMPARE(memo->Core().EditView().Selection().CaretCol, 10);
    QVERIFY(FPrompts.Asked.isEmpty());

    // A picture of the window with the find panel.
    Controls(form).ElMessagePageControl()->setCurrentWidget(Controls(form).ElFindTab());
    QTest::qWait(50);
    QString target = QString::fromLocal8Bit(qgetenv("QX_FIND_SCREENSHOT"));
    if (target.isEmpty())
        target = (qx::test::BinaryDir() + QStringLiteral("/tests/find-panel.png"));
    QVERIFY(form.grab().toImage().save(target));
}

void TestSearchInMainWindow::hitInAFileNamedOutsideUtf8Opens()
{
    // "caf\xE9 name.txt" in Latin-1: its bytes go from the walk through the
    // results tree to the open, the tab, the recent files and the save.
    UseTemporaryConfig();
    InitFolders();
    const QByteArray bytes = QFile::encodeName(FRoot->path()) + "/caf\xE9 name.txt";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "a needle here\n", 14), ssize_t(14));
    ::close(fd);
    TMainForm form(FormOptions());
    form.resize(900, 600);
    form.show();
    TAdvSearchOptions options;
    options.Current = false;
    options.Folder = true;
    options.szFolder = FRoot->path();
    options.Ext = QStringLiteral("*.txt");
    options.FindText = QStringLiteral("needle");
    FSearch->Commands()->StartAdvancedSearch(options);
    TSearchResultsView &results = FSearch->Commands()->Results();
    results.Flush();
    QTreeWidgetItem *hit = nullptr;
    for (int i = 0; i < results.topLevelItemCount() && !hit; ++i)
        if (results.topLevelItem(i)->childCount() > 0)
            hit = results.topLevelItem(i)->child(0);
    QVERIFY(hit);
    emit results.itemDoubleClicked(hit, 0);
    QVERIFY2(FPrompts.Asked.isEmpty(), qPrintable(FPrompts.Asked.join(QLatin1Char('\n'))));
    TQxMemo *memo = form.ActiveMemo();
    QVERIFY(memo);
    const QString name = memo->Core().FileState().FileName;
    QCOMPARE(platform::EncodeFileName(name), bytes);
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("a needle here"));
    // The hit is selected, the caret at its end.
    QCOMPARE(memo->Core().EditView().GetSelText(), QStringLiteral("needle"));
    QCOMPARE(memo->Core().EditView().Selection().CaretCol, 8);
    const QString tab = Controls(form).PageControl()->tabText(Controls(form).PageControl()->currentIndex());
    QCOMPARE(platform::EncodeFileName(tab), QByteArray("caf\xE9 name.txt"));

    // The recent files keep it, also through their store.
    QCOMPARE(form.DocumentController().RecentFiles().Files().value(0), name);
    const QString store = Path(QStringLiteral("recent.ini"));
    QVERIFY(form.DocumentController().RecentFiles().Save(store).isEmpty());
    TRecentFiles again;
    again.Load(store);
    QCOMPARE(again.Files().value(0), name);

    // Saved, the same file is written, not a new one under another name.
    memo->Core().EditView().SetCaretPos({0, 0});
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("x"));
    QVERIFY(form.Saving().FileSaveClick());
    QVERIFY(FPrompts.Asked.isEmpty());
    QFile written;
    QVERIFY(platform::OpenFileForReading(written, name));
    QCOMPARE(written.readAll(), QByteArray("xa needle here\n"));
    QVERIFY(!QFileInfo::exists(FRoot->filePath(QStringLiteral("caf\uFFFD name.txt"))));
}

void TestSearchInMainWindow::replaceKeyFocusesTheFindFieldWhileItIsEmpty()
{
    UseTemporaryConfig();
    InitFolders();
    FPrompts.DefaultAnswer = mrOk;
    auto form = ShowActiveForm(FormOptions());
    TQxMemo *memo = OpenTextFile(*form, QStringLiteral("text.txt"), QStringLiteral("alpha beta\n"));
    QVERIFY(memo);
    TFindPanel &panel = FSearch->Commands()->FindPanel();
    QAction *replace = form->Action(QStringLiteral("ReplaceAction"));
    QTRY_VERIFY(replace->isEnabled());

    // Nothing selected: the find text is empty and typed first.
    replace->trigger();
    QTRY_COMPARE(QApplication::focusWidget(), panel.txtFind);
    QVERIFY(panel.txtFind->text().isEmpty());

    // A selection is the find text: the replacement is typed next.
    memo->setFocus();
    memo->Core().EditView().SetCaretPos({0, 0});
    memo->Core().EditView().ClearSelection(false);
    memo->Core().EditView().SetCaretPos({0, 5});
    memo->Core().EditView().ExtendSelectionToCaret();
    replace->trigger();
    QCOMPARE(panel.txtFind->text(), QStringLiteral("alpha"));
    QTRY_COMPARE(QApplication::focusWidget(), panel.txtReplace);
}

QTEST_MAIN(TestSearchInMainWindow)
void TestSearchInMainWindow::panelAndResultsAreMadeWhenTheirPageFirstShows_data()
{
    QTest::addColumn<bool>("findPage");
    QTest::newRow("the Find page") << true;
    QTest::newRow("the results page") << false;
}

void TestSearchInMainWindow::panelAndResultsAreMadeWhenTheirPageFirstShows()
{
    // A start shows neither page and makes neither; the page shown first
    // comes up with its panel in the same paint, the other has its own.
    QFETCH(bool, findPage);
    UseTemporaryConfig();
    InitFolders();
    TMainForm form(FormOptions());
    form.resize(900, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TQxSearchCommands *commands = FSearch->Commands();
    QVERIFY(commands);
    QVERIFY(!commands->PanelsMade());
    QVERIFY(!form.findChild<TFindPanel *>());
    QVERIFY(!form.findChild<TSearchResultsView *>());

    QTabWidget *pages = Controls(form).ElMessagePageControl();
    pages->setCurrentWidget(findPage ? Controls(form).ElFindTab() : Controls(form).ElAdvSearchTab());
    QVERIFY(commands->PanelsMade());
    // Shown with the page, before any queued event.
    if (findPage) {
        QVERIFY(commands->FindPanel().isVisible());
        QVERIFY(commands->FindPanel().txtFind->isVisible());
        QVERIFY(!commands->Results().isVisible());
    } else {
        QVERIFY(commands->Results().isVisible());
        QVERIFY(!commands->FindPanel().isVisible());
    }
    QCOMPARE(form.findChildren<TFindPanel *>().size(), 1);
    QCOMPARE(form.findChildren<TSearchResultsView *>().size(), 1);
    pages->setCurrentWidget(findPage ? Controls(form).ElAdvSearchTab() : Controls(form).ElFindTab());
    QVERIFY(findPage ? commands->Results().isVisible() : commands->FindPanel().isVisible());
    // Each fills its page below the caption bar.
    QTest::qWait(20);
    QWidget *shown = findPage ? static_cast<QWidget *>(&commands->Results()) : form.findChild<QWidget *>(QStringLiteral("ElPanelFindScroll"));
    QVERIFY(shown);
    QVERIFY(shown->height() > shown->parentWidget()->height() / 2);
}

#include "tst_SearchInMainWindow.moc"
