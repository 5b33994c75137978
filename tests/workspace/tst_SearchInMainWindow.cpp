// The search commands in the main window: Ctrl+F, Find All into the results
// tree and a double-click that puts the caret on the hit.

#include "tests/common/FormControls.h"
#include "tests/app/MainWindowFixture.h"

#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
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

using qx::test::Controls;

using namespace qx;

class TestSearchInMainWindow : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void findAllAndDoubleClick();
    void replaceKeyFocusesTheFindFieldWhileItIsEmpty();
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
    memo->SetCaretPos(3, 0);
    memo->ClearSelection(false);
    memo->SetCaretPos(6, 0);
    memo->ExtendSelectionToCaret();
    form.Action(QStringLiteral("FindAction"))->trigger();
    TFindPanel &panel = form.SearchCommands()->FindPanel();
    QCOMPARE(panel.txtFind->text(), QStringLiteral("one"));
    QCOMPARE(Controls(form).ElMessagePageControl()->currentWidget(), Controls(form).ElFindTab());

    panel.btnFindAll->click();
    TSearchResultsView &results = form.SearchCommands()->Results();
    QTRY_COMPARE(results.topLevelItem(0)->childCount(), 2);
    QCOMPARE(Controls(form).ElMessagePageControl()->currentWidget(), Controls(form).ElAdvSearchTab());
    QCOMPARE(results.topLevelItem(0)->text(0), file + QStringLiteral(" (Hits: 2)"));

    QTreeWidgetItem *second = results.topLevelItem(0)->child(1);
    emit results.itemDoubleClicked(second, 0);
    // The hit is selected, the caret at its end.
    QCOMPARE(memo->GetSelText(), QStringLiteral("one"));
    QCOMPARE(memo->Selection().CaretLine, 1);
    QCOMPARE(memo->Selection().CaretCol, 10);
    QVERIFY(FPrompts.Asked.isEmpty());

    // A picture of the window with the find panel.
    Controls(form).ElMessagePageControl()->setCurrentWidget(Controls(form).ElFindTab());
    QTest::qWait(50);
    QString target = QString::fromLocal8Bit(qgetenv("QX_FIND_SCREENSHOT"));
    if (target.isEmpty())
        target = (qx::test::BinaryDir() + QStringLiteral("/tests/find-panel.png"));
    QVERIFY(form.grab().toImage().save(target));
}

void TestSearchInMainWindow::replaceKeyFocusesTheFindFieldWhileItIsEmpty()
{
    UseTemporaryConfig();
    InitFolders();
    FPrompts.DefaultAnswer = mrOk;
    auto form = ShowActiveForm(FormOptions());
    TQxMemo *memo = OpenTextFile(*form, QStringLiteral("text.txt"), QStringLiteral("alpha beta\n"));
    QVERIFY(memo);
    TFindPanel &panel = form->SearchCommands()->FindPanel();
    QAction *replace = form->Action(QStringLiteral("ReplaceAction"));
    QTRY_VERIFY(replace->isEnabled());

    // Nothing selected: the find text is empty and typed first.
    replace->trigger();
    QTRY_COMPARE(QApplication::focusWidget(), panel.txtFind);
    QVERIFY(panel.txtFind->text().isEmpty());

    // A selection is the find text: the replacement is typed next.
    memo->setFocus();
    memo->SetCaretPos(0, 0);
    memo->ClearSelection(false);
    memo->SetCaretPos(5, 0);
    memo->ExtendSelectionToCaret();
    replace->trigger();
    QCOMPARE(panel.txtFind->text(), QStringLiteral("alpha"));
    QTRY_COMPARE(QApplication::focusWidget(), panel.txtReplace);
}

QTEST_MAIN(TestSearchInMainWindow)
#include "tst_SearchInMainWindow.moc"
