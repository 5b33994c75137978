// The macro list file, the shortcut values and names, and the macro dialog
// on a folder of its own.

#include "text/QxWideStrings.h"
#include "workspace/MacroDialog.h"
#include "workspace/MacroList.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>

using namespace qx;

// Runs the macro list functions and the macro dialog against real files in a temporary folder. The
// list functions are called directly, while dialog tests write a list file, build a dialog that
// loads it, call its handlers and then read back rows, error texts and the file. The order
// matters: a list has to be on disk before the dialog that shows it is built. The folder path and
// the collected error texts are shared through fields that are set up afresh before each test and
// each data row.
class TestMacroList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void parsesListLines_data();
    void parsesListLines();
    void offersTheTwentyFourShortcuts();
    void shortcutNamesReadBack();
    void refusesNamesThatLeaveTheFolder_data();
    void refusesNamesThatLeaveTheFolder();
    void listFileIsSortedUtf16WithCrLf();
    void listFileFailureIsReported();
    void recordModeAddsARowAndMovesItsShortcut();
    void recordModeRefusesBadNamesAndWritesNothing_data();
    void recordModeRefusesBadNamesAndWritesNothing();
    void cancelStoresNothing();
    void updateRenamesTheMacroFile();
    void updateRefusesABadName();
    void deleteRemovesTheFileAndLeavesTheListToClose();
    void lineWithoutBarShowsNoShortcut();
    void picture();

private:
    // A dialog on the test's folder; refused names are collected in FErrors.
    std::unique_ptr<TMacroDialog> Dialog(bool recordMode);
    // The QVERIFY inside returns from this helper only, so after a failed write the calling test
    // runs on with the failure already recorded.
    void WriteList(const QStringList &lines);
    QStringList ListLines() const;
    QString RowText(TMacroDialog &dialog, int row, int column) const
    {
        return dialog.TntListView1->topLevelItem(row)->text(column);
    }
    // Setting the current item emits no click, so the click handler is called by hand to fill the
    // name and shortcut fields. The row must exist, as topLevelItem returns null outside the
    // range.
    void SelectRow(TMacroDialog &dialog, int row)
    {
        dialog.TntListView1->setCurrentItem(dialog.TntListView1->topLevelItem(row));
        dialog.TntListView1Click();
    }

    std::unique_ptr<QTemporaryDir> FRoot;
    // Lies two levels below the temporary root, so a name such as "../x" still resolves inside the
    // test's own tree, to Data.
    QString FFolder;
    // Filled by the ShowError callback of each dialog, which captures this object; a size of 1
    // means exactly one refusal was shown.
    QStringList FErrors;
};

void TestMacroList::init()
{
    FRoot = std::make_unique<QTemporaryDir>();
    FFolder = FRoot->filePath(QStringLiteral("Data/Macros"));
    QVERIFY(QDir().mkpath(FFolder));
    FErrors.clear();
}

// Qt Test calls this after a failed test as well, and destroying the QTemporaryDir deletes the
// folder with its contents.
void TestMacroList::cleanup()
{
    FRoot.reset();
}

std::unique_ptr<TMacroDialog> TestMacroList::Dialog(bool recordMode)
{
    // The text callback returns the default it is given, so the tests can compare captions with
    // the built-in wording, such as "None".
    auto dialog = std::make_unique<TMacroDialog>(nullptr, [](const QString &, const QString &, const QString &def) {
        return def;
    });
    // Folder, mode and error callback have to be in place before FormShow, which loads the rows
    // and sets up the buttons from them. FormShow is called directly, so the dialog has its
    // contents without ever being on screen.
    dialog->FMacroFolder = FFolder;
    dialog->FRecordMode = recordMode;
    dialog->ShowError = [this](const QString &message) { FErrors << message; };
    dialog->FormShow();
    return dialog;
}

void TestMacroList::WriteList(const QStringList &lines)
{
    QVERIFY(WriteMacroList(FFolder, lines).isEmpty());
}

QStringList TestMacroList::ListLines() const
{
    TQxWideStringList file;
    file.LoadFromFile(QDir(FFolder).filePath(QStringLiteral("_macrolist.txt")));
    return file.ToStringList();
}

void TestMacroList::parsesListLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shortcut");
    QTest::addColumn<bool>("hasBar");
    QTest::newRow("name and key") << "tidy|16500" << "tidy" << 16500 << true;
    QTest::newRow("no key") << "tidy|0" << "tidy" << 0 << true;
    // The shortcut is 0 with or without a bar, so only HasBar tells "tidy" from "tidy|".
    QTest::newRow("no bar") << "tidy" << "tidy" << 0 << false;
    QTest::newRow("empty key") << "tidy|" << "tidy" << 0 << true;
    QTest::newRow("not a number") << "tidy|Ctrl+F5" << "tidy" << 0 << true;
    // The split is at the first bar: the name is "a" and the rest, "1|2", is not a number, which
    // gives shortcut 0.
    QTest::newRow("first bar splits") << "a|1|2" << "a" << 0 << true;
    QTest::newRow("blank name") << "|16496" << "" << 16496 << true;
}

void TestMacroList::parsesListLines()
{
    QFETCH(QString, line);
    const TMacroListLine parsed = ParseMacroListLine(line);
    QTEST(parsed.Name, "name");
    QTEST(parsed.Shortcut, "shortcut");
    QTEST(parsed.HasBar, "hasBar");
}

void TestMacroList::offersTheTwentyFourShortcuts()
{
    const QList<int> values = MacroShortcutValues();
    QCOMPARE(values.size(), 24);
    // The values come as two runs of twelve, Ctrl first and then Shift+Ctrl. 16496 is 0x4000 +
    // 0x70 for Ctrl+F1, and adding 0x2000 for Shift gives 24688.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(values.at(i), 16496 + i);
        QCOMPARE(values.at(12 + i), 24688 + i);
    }
    QCOMPARE(MacroShortcutName(16496), QStringLiteral("Ctrl+F1"));
    QCOMPARE(MacroShortcutName(16507), QStringLiteral("Ctrl+F12"));
    QCOMPARE(MacroShortcutName(24688), QStringLiteral("Shift+Ctrl+F1"));
    QCOMPARE(MacroShortcutName(24699), QStringLiteral("Shift+Ctrl+F12"));
    QCOMPARE(MacroShortcutName(0), QString());

    auto dialog = Dialog(false);
    // "None" takes entry 0 ahead of the 24 values, so entry 5 is the fifth value, Ctrl+F5, and
    // entry 24 is the last one.
    QCOMPARE(dialog->cboShortcuts->count(), 25);
    QCOMPARE(dialog->cboShortcuts->itemText(0), QStringLiteral("None"));
    QCOMPARE(dialog->cboShortcuts->itemText(5), QStringLiteral("Ctrl+F5"));
    QCOMPARE(dialog->cboShortcuts->itemText(24), QStringLiteral("Shift+Ctrl+F12"));
}

void TestMacroList::shortcutNamesReadBack()
{
    // Every value a hand-written list may hold survives a read and a write.
    for (int value : {16496, 24699, 0x4000 | 'A', 0x2000 | 0x4000 | '7', 0x4000 | 0x22})
        QCOMPARE(MacroShortcutValueOf(MacroShortcutName(value)), value);
    // Both the caption of the first combo entry and the blank text of a row without a shortcut
    // read back as 0.
    QCOMPARE(MacroShortcutValueOf(QStringLiteral("None")), 0);
    QCOMPARE(MacroShortcutValueOf(QString()), 0);
    // This key code is the low part of a stored value: 0x4000 + 0x74 is 16500, the Ctrl+F5 used
    // throughout these tests.
    QCOMPARE(VirtualKeyOf(Qt::Key_F5), 0x74);
    QCOMPARE(KeyShortcutName(Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier), QStringLiteral("Ctrl+Alt+F5"));
}

// Slashes and dots could lead out of the folder, while the other marks would damage the list
// itself: "a|b" would read back as the macro "a", and a line break would make two lines of one
// entry.
void TestMacroList::refusesNamesThatLeaveTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../x";
    QTest::newRow("sub folder") << "a/b";
    QTest::newRow("back slash") << "a\\b";
    QTest::newRow("bar") << "a|b";
    QTest::newRow("empty") << "";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("line break") << "a\nb";
}

void TestMacroList::refusesNamesThatLeaveTheFolder()
{
    QFETCH(QString, name);
    QVERIFY(!CheckMacroListName(name).isEmpty());
    // The check returns a message, empty when the name is accepted. Spaces and inner dots stay
    // allowed.
    QVERIFY(CheckMacroListName(QStringLiteral("my macro.v2")).isEmpty());
}

void TestMacroList::listFileIsSortedUtf16WithCrLf()
{
    // Given out of order on purpose. The accented name must end up after "gamma", which an order
    // that files é next to e would not do.
    WriteList({QStringLiteral("beta|16500"), QStringLiteral("Alpha|0"), QStringLiteral("\u00e9t\u00e9|24688"),
               QStringLiteral("gamma|16496")});
    QFile file(QDir(FFolder).filePath(QStringLiteral("_macrolist.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    // The two bytes of the byte order mark are skipped, and the length is counted in 16-bit units,
    // hence the division by two.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    QCOMPARE(text, QStringLiteral("Alpha|0\r\nbeta|16500\r\ngamma|16496\r\n\u00e9t\u00e9|24688\r\n"));
}

void TestMacroList::listFileFailureIsReported()
{
    // The folder's place is taken by a file: the list cannot be written.
    const QString blocked = FRoot->filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // No folder can be made below a regular file, so this fails whatever rights the test runs
    // with. The failure comes back as a non-empty message.
    QVERIFY(!WriteMacroList(blocked + QStringLiteral("/Macros"), {QStringLiteral("a|0")}).isEmpty());
}

void TestMacroList::recordModeAddsARowAndMovesItsShortcut()
{
    WriteList({QStringLiteral("old|16500"), QStringLiteral("other|16496")});
    auto dialog = Dialog(true);
    // The dialog was never shown, so isVisible would be false for every button; isVisibleTo tells
    // whether a button would appear along with the dialog.
    QVERIFY(dialog->btnRecord->isVisibleTo(dialog.get()));
    QVERIFY(!dialog->btnClose->isVisibleTo(dialog.get()));
    QVERIFY(!dialog->btnAdd->isEnabled());
    QCOMPARE(dialog->TntListView1->topLevelItemCount(), 2);
    QCOMPARE(RowText(*dialog, 0, 0), QStringLiteral("Macro  1 -> "));
    QCOMPARE(RowText(*dialog, 0, 2), QStringLiteral("Ctrl+F5"));

    dialog->txtName->setText(QStringLiteral("new"));
    QVERIFY(dialog->btnAdd->isEnabled());
    // Ctrl+F5 is 16500, which "old" already holds, so adding the new macro has to take it away
    // from row 0.
    dialog->cboShortcuts->setCurrentText(QStringLiteral("Ctrl+F5"));
    dialog->btnAddClick();
    QVERIFY(!dialog->btnAdd->isEnabled());
    QVERIFY(dialog->btnRecord->isEnabled());
    QCOMPARE(RowText(*dialog, 0, 2), QString()); // "old" lost Ctrl+F5
    // The new row goes to the end of the tree, leaving rows 0 and 1 where they were; the sorting
    // shows up only in the saved file.
    QCOMPARE(RowText(*dialog, 2, 0), QStringLiteral("Macro  3 -> "));

    dialog->btnRecordClick();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->FRecordName, QStringLiteral("new"));
    QCOMPARE(dialog->FRecordShortcut, 16500);
    // Record has written the list in sorted order, with "new" first and the lost shortcut of "old"
    // stored as 0.
    QCOMPARE(ListLines(), QStringList({QStringLiteral("new|16500"), QStringLiteral("old|0"),
                                       QStringLiteral("other|16496")}));
}

void TestMacroList::recordModeRefusesBadNamesAndWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../x";
    QTest::newRow("sub folder") << "a/b";
    QTest::newRow("bar") << "a|b";
    QTest::newRow("empty") << "";
}

void TestMacroList::recordModeRefusesBadNamesAndWritesNothing()
{
    QFETCH(QString, name);
    const QStringList before = QDir(FRoot->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    auto dialog = Dialog(true);
    dialog->txtName->setText(name);
    // Calling the handler directly gets past the disabled Add button, so for the empty name too
    // the handler itself has to refuse and report.
    dialog->btnAddClick();
    QCOMPARE(dialog->TntListView1->topLevelItemCount(), 0);
    QVERIFY(!dialog->btnRecord->isEnabled());
    QCOMPARE(FErrors.size(), 1);
    // Record is disabled here, yet its handler must also hold when called: no name is handed out
    // and no file appears in the macro folder.
    dialog->btnRecordClick();
    QCOMPARE(dialog->FRecordName, QString());
    QCOMPARE(QDir(FRoot->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(FFolder).entryList(QDir::Files).isEmpty());
}

void TestMacroList::cancelStoresNothing()
{
    auto dialog = Dialog(true);
    dialog->txtName->setText(QStringLiteral("new"));
    dialog->btnAddClick();
    // click() goes through the button's own connection, unlike the direct handler calls. The added
    // row lived in the dialog only, so nothing reaches the disk.
    dialog->btnCancel->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(QDir(FFolder).filePath(QStringLiteral("_macrolist.txt"))));
}

void TestMacroList::updateRenamesTheMacroFile()
{
    WriteList({QStringLiteral("first|16496"), QStringLiteral("second|24688")});
    QFile file(QDir(FFolder).filePath(QStringLiteral("second.mcr")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Spells "1 0" in UTF-16 after the byte order mark. The literal is cut in pieces because a hex
    // or octal escape would swallow a digit that follows it, and the length 8 is needed because of
    // the zero bytes inside.
    file.write("\xFF\xFE" "1\0" " \0" "0\0", 8);
    file.close();

    auto dialog = Dialog(false);
    SelectRow(*dialog, 1);
    QCOMPARE(dialog->txtName->text(), QStringLiteral("second"));
    QCOMPARE(dialog->cboShortcuts->currentText(), QStringLiteral("Shift+Ctrl+F1"));
    QVERIFY(dialog->btnUpdate->isEnabled());
    dialog->txtName->setText(QStringLiteral("renamed"));
    dialog->cboShortcuts->setCurrentText(QStringLiteral("Ctrl+F1"));
    // One click renames the file, takes Ctrl+F1 from "first" and writes the list, all without
    // Close.
    dialog->btnUpdateClick();
    QVERIFY(!QFile::exists(QDir(FFolder).filePath(QStringLiteral("second.mcr"))));
    QVERIFY(QFile::exists(QDir(FFolder).filePath(QStringLiteral("renamed.mcr"))));
    QCOMPARE(ListLines(), QStringList({QStringLiteral("first|0"), QStringLiteral("renamed|16496")}));
}

void TestMacroList::updateRefusesABadName()
{
    WriteList({QStringLiteral("first|16496")});
    auto dialog = Dialog(false);
    SelectRow(*dialog, 0);
    dialog->txtName->setText(QStringLiteral("../first"));
    dialog->btnUpdateClick();
    QCOMPARE(FErrors.size(), 1);
    // The refused name reaches neither the row nor the file.
    QCOMPARE(RowText(*dialog, 0, 1), QStringLiteral("first"));
    QCOMPARE(ListLines(), QStringList({QStringLiteral("first|16496")}));
}

void TestMacroList::deleteRemovesTheFileAndLeavesTheListToClose()
{
    WriteList({QStringLiteral("gone|16496"), QStringLiteral("kept|0")});
    QFile file(QDir(FFolder).filePath(QStringLiteral("gone.mcr")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A row whose name would leave the folder deletes nothing outside it.
    QFile outside(FRoot->filePath(QStringLiteral("Data/x.mcr")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    WriteList({QStringLiteral("gone|16496"), QStringLiteral("kept|0"), QStringLiteral("../x|0")});

    auto dialog = Dialog(false);
    // A dot sorts before letters, so the row with the odd name comes first.
    QCOMPARE(RowText(*dialog, 0, 1), QStringLiteral("../x"));
    SelectRow(*dialog, 0);
    dialog->btnDeleteClick();
    QVERIFY(QFile::exists(outside.fileName()));
    // The first delete took its row away even though the file outside stayed, so row 0 is now
    // "gone".
    SelectRow(*dialog, 0);
    QCOMPARE(dialog->txtName->text(), QStringLiteral("gone"));
    dialog->btnDeleteClick();
    QVERIFY(!QFile::exists(file.fileName()));
    QCOMPARE(ListLines().size(), 3); // written only on Close
    dialog->btnCloseClick();
    QCOMPARE(ListLines(), QStringList({QStringLiteral("kept|0")}));
}

void TestMacroList::lineWithoutBarShowsNoShortcut()
{
    WriteList({QStringLiteral("plain"), QStringLiteral("odd|abc")});
    auto dialog = Dialog(false);
    // The list is sorted, so "odd" comes before "plain". Its "abc" is no number and shows the same
    // blank shortcut as a line with no bar.
    QCOMPARE(RowText(*dialog, 0, 1), QStringLiteral("odd"));
    QCOMPARE(RowText(*dialog, 0, 2), QString());
    QCOMPARE(RowText(*dialog, 1, 1), QStringLiteral("plain"));
    QCOMPARE(RowText(*dialog, 1, 2), QString());
}

void TestMacroList::picture()
{
    WriteList({QStringLiteral("tidy up|16500"), QStringLiteral("wrap lines|24689"), QStringLiteral("plain|0")});
    auto dialog = Dialog(false);
    SelectRow(*dialog, 1);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The picture is saved only when this variable names a folder; the checks around it run either
    // way.
    const QString folder = QString::fromLocal8Bit(qgetenv("QX_PICTURE_DIR"));
    if (!folder.isEmpty())
        QVERIFY(dialog->grab().save(folder + QStringLiteral("/macro-dialog.png")));
    // Row 1 is "tidy up", because sorting puts "plain" ahead of it.
    QCOMPARE(dialog->txtName->text(), QStringLiteral("tidy up"));
}

// Creates the application object that widgets need before it runs the slots.
QTEST_MAIN(TestMacroList)
#include "tst_MacroList.moc"
