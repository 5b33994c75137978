// The advanced search dialog's stored settings and the searches it starts.

#include "SearchFixture.h"
#include "workspace/AdvancedSearchDialog.h"
#include "workspace/FindPanel.h"
#include "workspace/SearchCommands.h"
#include "workspace/SearchResults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace qx;

// Qt Test runs the private slots one by one, and each builds its own host, so no setting or result
// carries over from one test to the next.
class TestAdvancedSearch : public QObject
{
    Q_OBJECT

private slots:
    void storedFolderAndBackupEnableTheBackupChoices();
    void storedCurrentKeepsBackupDisabled();
    void expressionAndSkipTagsExcludeEachOther();
    void findStoresTheSettingsCancelStoresNothing();
    void openDocumentsSearchEveryTab();
    void reopenedDialogOffersTheLastFindText();
    void titleShowsTheMenuCaptionWithoutItsAccelerator_data();
    void titleShowsTheMenuCaptionWithoutItsAccelerator();
};

void TestAdvancedSearch::titleShowsTheMenuCaptionWithoutItsAccelerator_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("accelerator") << "&Advanced Find and Replace..." << "Advanced Find and Replace...";
    // In a caption a single ampersand marks the accelerator and a doubled one stands for a literal
    // ampersand, so just one of the two may survive in the title.
    QTest::newRow("doubled ampersand") << "Find && Replace" << "Find & Replace";
    QTest::newRow("none") << "Advanced Search..." << "Advanced Search...";
}

void TestAdvancedSearch::titleShowsTheMenuCaptionWithoutItsAccelerator()
{
    QFETCH(QString, caption);
    QFETCH(QString, title);
    // Overrides only the text lookup: the one menu entry yields the row's caption, and other texts
    // keep their defaults.
    struct TCaptionHost : TFakeSearchHost
    {
        QString Caption;
        QString Text(const QString &section, const QString &key, const QString &def) const override
        {
            return section == QLatin1String("Menu") && key == QLatin1String("2002") ? Caption : def;
        }
    } host;
    // Set before the dialog is built, because the title is compared straight after construction,
    // with no LoadSettings call in between.
    host.Caption = caption;
    TAdvancedSearchDialog dialog(host);
    QCOMPARE(dialog.windowTitle(), title);
}

void TestAdvancedSearch::storedFolderAndBackupEnableTheBackupChoices()
{
    TFakeSearchHost host;
    host.Settings.insert(QStringLiteral("ExtSearch/Folder"), QStringLiteral("1"));
    // With no scope key stored the current-document choice comes up checked, as
    // storedCurrentKeepsBackupDisabled shows, so it is switched off here beside Folder.
    host.Settings.insert(QStringLiteral("ExtSearch/Current"), QStringLiteral("0"));
    host.Settings.insert(QStringLiteral("ExtSearch/Backup"), QStringLiteral("1"));
    host.Settings.insert(QStringLiteral("ExtSearch/szFolder"), QStringLiteral("/srv/www"));
    host.Settings.insert(QStringLiteral("ExtSearch/Ext"), QStringLiteral("*.css"));
    TAdvancedSearchDialog dialog(host);
    dialog.LoadSettings();
    QVERIFY(dialog.rbFolder->isChecked());
    QVERIFY(dialog.cbBackup->isChecked());
    QVERIFY(dialog.cbBackup->isEnabled());
    QVERIFY(dialog.rbBackupSame->isEnabled());
    QVERIFY(dialog.rbBackupFolder->isEnabled());
    QCOMPARE(dialog.txtFolder->text(), QStringLiteral("/srv/www"));
    QCOMPARE(dialog.txtFileTypes->currentText(), QStringLiteral("*.css"));
}

void TestAdvancedSearch::storedCurrentKeepsBackupDisabled()
{
    TFakeSearchHost host;
    // Only Backup is stored; the scope is left to its default, the current document.
    host.Settings.insert(QStringLiteral("ExtSearch/Backup"), QStringLiteral("1"));
    TAdvancedSearchDialog dialog(host);
    dialog.LoadSettings();
    QVERIFY(dialog.rbCurrent->isChecked());
    QVERIFY(!dialog.cbBackup->isEnabled());
    // The stored state is kept and copied into the options all the same.
    QVERIFY(dialog.cbBackup->isChecked());
    QVERIFY(dialog.Options().Backup);
}

void TestAdvancedSearch::expressionAndSkipTagsExcludeEachOther()
{
    TFakeSearchHost host;
    TAdvancedSearchDialog dialog(host);
    // click() acts like a user and has no effect on a disabled box. The first click checks the
    // expression box and locks the tags box; the second unchecks it again, without which the later
    // click on the tags box would do nothing.
    dialog.cbExpression->click();
    QVERIFY(!dialog.cbSkipTags->isEnabled());
    dialog.cbExpression->click();
    QVERIFY(dialog.cbSkipTags->isEnabled());
    dialog.cbSkipTags->click();
    QVERIFY(!dialog.cbExpression->isEnabled());
    QVERIFY(!dialog.cbExpression->isChecked());
}

void TestAdvancedSearch::findStoresTheSettingsCancelStoresNothing()
{
    TFakeSearchHost host;
    TQxMemo memo;
    memo.Core().SetLines({QStringLiteral("abc abc")});
    memo.Core().Document().File().FileName = QStringLiteral("/w/a.txt");
    host.Memo = &memo;
    QWidget pages;
    // Declared after their parent, so they are destroyed before it and leave its child list; the
    // other way round the parent would delete objects that live on the stack.
    QWidget findPage(&pages), resultsPage(&pages);
    TQxSearchCommands commands(host, &findPage, &resultsPage);
    // Must be called before SearchAdvancedClick, which blocks while the modal dialog is open. The
    // zero timer fires inside the dialog's own event loop, finds it as the active modal widget and
    // presses a button.
    auto answer = [](bool find) {
        QTimer::singleShot(0, [find] {
            auto *dialog = qobject_cast<TAdvancedSearchDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->FindMemo->setText(QStringLiteral("abc"));
            dialog->cbCase->setChecked(true);
            (find ? dialog->btnFind : dialog->btnCancel)->click();
        });
    };
    // Cancel goes first, while the settings are still empty. The fields are filled in on this pass
    // too, so an empty hash afterwards shows that the edits were dropped.
    answer(false);
    commands.SearchAdvancedClick();
    QVERIFY(host.Settings.isEmpty());
    QCOMPARE(commands.Results().topLevelItemCount(), 0);
    answer(true);
    commands.SearchAdvancedClick();
    QCOMPARE(host.Settings.value(QStringLiteral("ExtSearch/Case")), QStringLiteral("1"));
    // The lambda touches neither the scope nor the file types, so these two values show that
    // untouched defaults are written out as well.
    QCOMPARE(host.Settings.value(QStringLiteral("ExtSearch/Current")), QStringLiteral("1"));
    QCOMPARE(host.Settings.value(QStringLiteral("ExtSearch/Ext")), QStringLiteral("*.*"));
    commands.Results().Flush();
    QCOMPARE(commands.Results().topLevelItemCount(), 3); // the file, two summaries
    // One child per hit: "abc abc" holds the text twice.
    QCOMPARE(commands.Results().topLevelItem(0)->childCount(), 2);
}

void TestAdvancedSearch::reopenedDialogOffersTheLastFindText()
{
    TFakeSearchHost host;
    TQxMemo memo;
    memo.Core().SetLines({QStringLiteral("abc")});
    memo.Core().Document().File().FileName = QStringLiteral("/w/a.txt");
    host.Memo = &memo;
    QWidget pages;
    QWidget findPage(&pages), resultsPage(&pages);
    TQxSearchCommands commands(host, &findPage, &resultsPage);
    // Each opening: what the Find field offers, then the button pressed with
    // `typed` in it (null: left as offered).
    QStringList offered;
    // The timer fires after this lambda has returned, so the text and the flag are copied; the
    // list is captured by reference and outlives each dialog.
    auto answer = [&offered](const QString &typed, bool find) {
        QTimer::singleShot(0, [&offered, typed, find] {
            auto *dialog = qobject_cast<TAdvancedSearchDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            offered << dialog->FindMemo->text();
            // Tests for null, not empty: an empty but non-null string would clear the field.
            if (!typed.isNull())
                dialog->FindMemo->setText(typed);
            (find ? dialog->btnFind : dialog->btnCancel)->click();
        });
    };
    answer(QStringLiteral("abc"), true);
    commands.SearchAdvancedClick();
    answer(QStringLiteral("other"), false); // cancelled: not searched, not kept
    commands.SearchAdvancedClick();
    answer(QString(), true);
    commands.SearchAdvancedClick();
    // Each text is recorded before anything is typed: nothing at first, then "abc" from the first
    // search, then "abc" again because "other" was cancelled. A null and an empty QString compare
    // equal. The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE(offered, (QStringList{QString(), QStringLiteral("abc"), QStringLiteral("abc")}));
    // Only for this session: the settings hold no find text.
    for (auto it = host.Settings.cbegin(); it != host.Settings.cend(); ++it)
        QVERIFY2(it.value() != QLatin1String("abc"), qPrintable(it.key()));
}

void TestAdvancedSearch::openDocumentsSearchEveryTab()
{
    TFakeSearchHost host;
    TQxMemo a, b;
    a.Core().SetLines({QStringLiteral("one two")});
    a.Core().Document().File().FileName = QStringLiteral("/w/a.htm");
    b.Core().SetLines({QStringLiteral("two"), QStringLiteral("x two")});
    b.Core().Document().File().FileName = QStringLiteral("/w/a.html");
    host.Memo = &a;
    // Both documents are listed, since an explicit list replaces the fallback to the active memo.
    host.Memos = {&a, &b};
    QWidget pages;
    QWidget findPage(&pages), resultsPage(&pages);
    TQxSearchCommands commands(host, &findPage, &resultsPage);
    TAdvSearchOptions options;
    options.Current = false;
    options.Open = true;
    options.Replace = true;
    options.RegExp = true;
    options.Case = true;
    options.FindText = QStringLiteral("(t)wo");
    // For "two", group 1 is "t", which \U turns into "T"; the literal "WO" follows, giving "TWO".
    // Those letters are capitals already, so the result does not depend on how far \U reaches.
    options.ReplaceText = QStringLiteral("\\U1WO");
    commands.StartAdvancedSearch(options);
    QCOMPARE(a.Core().GetAllText(), QStringLiteral("one TWO\r\n"));
    QCOMPARE(b.Core().GetAllText(), QStringLiteral("TWO\r\nx TWO\r\n"));
    TSearchResultsView &results = commands.Results();
    results.Flush();
    // Two file rows, one per document, followed by two summary rows.
    QCOMPARE(results.topLevelItemCount(), 4);
    QCOMPARE(results.topLevelItem(1)->text(0), QStringLiteral("/w/a.html (Hits: 2)"));
    // The 3 is one hit in the first document plus two in the second. Only the number is matched,
    // which leaves the wording of the summary free to change.
    QVERIFY(results.topLevelItem(2)->text(0).contains(QStringLiteral(": 3")));
    QVERIFY(results.topLevelItem(3)->text(0).contains(QStringLiteral(": 2")));
    // A double-click on a hit of another tab asks for that document.
    emit results.itemDoubleClicked(results.topLevelItem(1)->child(1), 0);
    // The host returns its active memo whatever name is asked for, so the recorded name is the
    // evidence. Comparing the whole list also shows that the search itself opened nothing.
    QCOMPARE(host.Opened, QStringList{QStringLiteral("/w/a.html")});
}

QTEST_MAIN(TestAdvancedSearch)
#include "tst_AdvancedSearch.moc"
