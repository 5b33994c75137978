/*
 * Drives the rule editor's main window through its real widgets and checks the result in the saved
 * file, in the form's state and in what the scripted prompts recorded. Before each test function
 * and data row, two small definitions are written to a new data folder. A test then makes a form,
 * loads a file, edits cells through in-place editors or directly, and saves. The outcome is read
 * back as raw bytes, through the definition loader or in a second window. Each new form replaces
 * the prompts object, so answers and file names are queued after the form is made and before the
 * command that asks.
 */
#include "ruleforge/RuleforgePrompts.h"
#include "ruleforge/SynForm.h"
#include "ruleforge/SyntaxAbout.h"
#include "ruleforge/ValueTree.h"

#include "syntax/QxSyntax.h"
#include "text/QxWideStrings.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// The yes/no values are spelled "yes", "no" and "y" on purpose: the form has to show the first and
// last as Yes, while the "no" option shows as an empty cell. The brace line at the top gives this
// file author text, which DefinitionB lacks.
const QByteArray DefinitionA =
    "{ Author A }\r\n[Options]\r\n  LineCommentA = \"--\"\r\n  CaseSensitive = \"yes\"\r\n"
    "  StringOnLine = \"no\"\r\n  BlockName = \"first\"\r\n  BlockOnLine = \"y\"\r\n[End]\r\n";
// A block's settings belong to the BlockName above them, so "<<" goes to block one and "3" to
// block three, while block two has nothing but its name. There is no author line, which makes the
// form offer its template. The remaining sections put one entry each into folds, keywords, hints,
// user menu and sample.
const QByteArray DefinitionB =
    "[Options]\r\n  LineCommentA = \"//\"\r\n  HighlightUrl = \"Yes\"\r\n"
    "  BlockName = \"one\"\r\n  BlockStart = \"<<\"\r\n  BlockName = \"two\"\r\n"
    "  BlockName = \"three\"\r\n  BlockEnd = \"3\"\r\n"
    "  Fold_Id = \"f\"\r\n  Fold_Begin = \"{\"\r\n[End]\r\n"
    "[Keywords]\r\n>Words\r\n  if\r\n  then\r\n[End]\r\n"
    "[AutoHint]\r\n  \"f(x)\"\r\n[End]\r\n"
    "[UserMenu]\r\n  ->\"Para\" | \"<p>\" + t\r\n[End]\r\n"
    "[BeginSample]\r\nif x then\r\n[EndSample]\r\n";

// Finds a tree by its object name. A name that no child carries gives null, and the callers use
// the result unchecked, so the names here must match those set in the form.
QTreeWidget *Tree(TSynForm &form, const char *name)
{
    return form.findChild<QTreeWidget *>(QString::fromLatin1(name));
}

// Reads the value column; column 0 holds the row's name. Rows are counted over the whole tree,
// spacers included, so field f of block b in ElTree2 is row b * 6 + f. The row must exist.
QString Value(TSynForm &form, const char *tree, int row)
{
    return Tree(form, tree)->topLevelItem(row)->text(1);
}

// Opens the in-place editor of a value cell and returns it.
template <typename T> T *OpenEditor(QTreeWidget *tree, int row)
{
    // The row is an index into the top-level items, as in Value().
    QTreeWidgetItem *item = tree->topLevelItem(row);
    tree->setCurrentItem(item, 1);
    tree->editItem(item, 1);
    // An editor is a child of the viewport, not of the tree item, and a closed one can linger
    // there until its deferred deletion runs. The last one found is therefore taken. With T as
    // QWidget any child of the viewport matches, so a null result shows that a row refuses editing
    // just on a tree where no editor was opened before.
    const auto editors = tree->viewport()->findChildren<T *>();
    return editors.isEmpty() ? nullptr : editors.constLast();
}

// Types into a text cell the way a user would and commits it with Return. A failed QVERIFY leaves
// this helper but not the test that called it: the failure is recorded and the caller goes on.
void TypeValue(QTreeWidget *tree, int row, const QString &text)
{
    auto *edit = OpenEditor<QLineEdit>(tree, row);
    QVERIFY(edit);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits through a queued call
}

// Picks an entry of a yes/no cell and commits it with Return. The choice must match an entry's
// text: findText() gives -1 for an unknown one, and setting that index clears the selection
// instead of failing.
void ChooseValue(QTreeWidget *tree, int row, const QString &choice)
{
    auto *combo = OpenEditor<QComboBox>(tree, row);
    QVERIFY(combo);
    combo->setCurrentIndex(combo->findText(choice));
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

// Qt Test runs the private slots in order, calling init() before each of them and again before
// each data row. A slot ending in _data fills the table for the slot of the same name. Helpers
// stay outside the slots section, or they would be run as tests.
class TestSynForm : public QObject
{
    Q_OBJECT

private:
    // Holds the data folders of all the tests and removes them when the test object goes.
    QTemporaryDir FTemp;
    // The data folder of the running test or data row, set by init(). The form gets it as its user
    // data folder and looks there for Syntax, Scrivo.ini and skins.
    QString FData;
    // Points to the object in FOwnedPrompts, so it is valid from the first NewForm() of the run
    // and changes with each further one.
    TScriptedRuleforgePrompts *FPrompts = nullptr;
    std::unique_ptr<TScriptedRuleforgePrompts> FOwnedPrompts;

    // Builds the path without touching the disk, so it serves for files still to be written and
    // for ones meant to be missing.
    QString SyntaxFile(const char *name) const
    {
        return FData + QStringLiteral("/Syntax/") + QString::fromLatin1(name);
    }

    // Makes a shown, empty form with its own prompts. Recorded questions and errors thus start
    // from zero, and counts such as Asked.size() == 1 hold for this form alone.
    std::unique_ptr<TSynForm> NewForm()
    {
        // The prompts must exist before the form, which takes the pointer. Assigning here destroys
        // the previous object, so whatever was queued for an earlier form is gone.
        FOwnedPrompts = std::make_unique<TScriptedRuleforgePrompts>();
        FPrompts = FOwnedPrompts.get();
        auto form = std::make_unique<TSynForm>(FPrompts, FData);
        form->show();
        return form;
    }

private slots:
    void init()
    {
        // A new folder name each time keeps a Scrivo.ini, a skin or a saved definition of one data
        // row out of the next. The folder does not exist yet; WriteBytes() has to create it
        // together with Syntax.
        FData = FTemp.filePath(QStringLiteral("data-%1").arg(QRandomGenerator::global()->generate()));
        QVERIFY(WriteBytes(SyntaxFile("a.syx"), DefinitionA));
        QVERIFY(WriteBytes(SyntaxFile("b.syx"), DefinitionB));
    }

    void commandLineOpensEveryExistingFileAndShowsTheLast()
    {
        auto form = NewForm();
        // The third path does not exist and the fourth is a folder. Both are passed over without
        // an error box, so b.syx, the last real file, is the one left showing.
        form->OpenCommandLine({SyntaxFile("a.syx"), SyntaxFile("b.syx"), SyntaxFile("missing.syx"),
                               FData});
        QCOMPARE(form->CurrentFileName(), SyntaxFile("b.syx"));
        QVERIFY(FPrompts->Errors.isEmpty());
        QVERIFY(!form->Modified());
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("StatusFile"))->text(),
                 QStringLiteral("b.syx"));
        QCOMPARE(Value(*form, "ElTree1", 0), QStringLiteral("//"));
        QCOMPARE(Value(*form, "ElTree1", 13), QString());  // a's CaseSensitive is gone
        QCOMPARE(Value(*form, "ElTree1", 17), QStringLiteral("Yes"));
        // A block takes six rows: name, two yes/no flags, start, end and a spacer. Three blocks
        // make 3 * 6 = 18, the first block's start is row 3, and the third block's end is row 2 *
        // 6 + 4 = 16.
        QCOMPARE(Tree(*form, "ElTree2")->topLevelItemCount(), 18);
        QCOMPARE(Value(*form, "ElTree2", 0), QStringLiteral("one"));
        // The file says nothing about this flag. In the block tree an unset flag reads No, where
        // an unset option such as row 13 above stays empty.
        QCOMPARE(Value(*form, "ElTree2", 1), QStringLiteral("No"));
        QCOMPARE(Value(*form, "ElTree2", 3), QStringLiteral("<<"));
        QCOMPARE(Value(*form, "ElTree2", 16), QStringLiteral("3"));
        QCOMPARE(Value(*form, "ElTreeFold", 1), QStringLiteral("{"));
        QCOMPARE(form->findChild<QPlainTextEdit *>(QStringLiteral("SampleMemo"))->toPlainText(),
                 QStringLiteral("if x then"));
        // Without author lines the memo takes the default ones.
        QVERIFY(form->findChild<QPlainTextEdit *>(QStringLiteral("InfoMemo"))
                    ->toPlainText().startsWith(QStringLiteral("<b>Syntax:</b> \n<b>Author:</b> ")));
        QCOMPARE(form->findChild<QTabWidget *>(QStringLiteral("OptionsTabs"))->currentIndex(), 0);
    }

    void yesNoOptionsShowAndWriteAsChosen()
    {
        auto form = NewForm();
        form->LoadFile(SyntaxFile("a.syx"));
        QCOMPARE(Value(*form, "ElTree1", 13), QStringLiteral("Yes"));  // "yes" in the file
        QCOMPARE(Value(*form, "ElTree1", 8), QString());               // "no" in the file
        // The block's "y" counts as Yes too.
        QCOMPARE(Value(*form, "ElTree2", 1), QStringLiteral("Yes"));

        ChooseValue(Tree(*form, "ElTree1"), 13, QStringLiteral("No"));
        QCOMPARE(Value(*form, "ElTree1", 13), QStringLiteral("No"));
        QVERIFY(form->Modified());
        QVERIFY(form->FileSaveClick());
        const QByteArray bytes = ReadBytes(SyntaxFile("a.syx"));
        QVERIFY(bytes.contains("\r\n  CaseSensitive = \"No\"\r\n"));
        // The "no" of the file became an empty cell on loading, and empty options are not written,
        // so the line disappears. CaseSensitive stays because No was chosen in its editor.
        QVERIFY(!bytes.contains("StringOnLine"));
        TQxSyntax reader;
        TQxSyntaxSwitches target;
        // Starts as true so that the false below can come just from the "No" in the file, not from
        // a default.
        target.CaseSensitive = true;
        reader.LoadSyntax(target, SyntaxFile("a.syx"), QStringLiteral("a"));
        QVERIFY(!target.CaseSensitive);
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("StatusState"))->text(),
                 QStringLiteral("Saved!"));
    }

    // Opening and saving without edits keeps what the file says: the author
    // template offered for a file without author lines is not written unless
    // it was filled in.
    void unchangedDefinitionSavesTheSameValues()
    {
        // The expected lists come from parsing the constant in memory and the actual ones from the
        // saved file, so the comparison is of values. The bytes may differ, for instance in
        // layout.
        auto form = NewForm();
        form->LoadFile(SyntaxFile("b.syx"));
        QVERIFY(form->FileSaveClick());
        TSyntaxLists original;
        TSyntaxLists saved;
        TQxWideStringList lines;
        lines.SetTextStr(QString::fromLatin1(DefinitionB));
        LoadSyntaxLines(original, lines.ToStringList());
        LoadSyntaxForEditing(saved, SyntaxFile("b.syx"));
        // The memo shows the author template at this point, yet none of it may reach the file.
        QCOMPARE(saved.Info, QStringList());
        QCOMPARE(saved.Options, original.Options);
        QCOMPARE(saved.Blocks, original.Blocks);
        QCOMPARE(saved.Folds, original.Folds);
        QCOMPARE(saved.Hints, original.Hints);
        QCOMPARE(saved.Sample, original.Sample);
        QCOMPARE(saved.UserMenu.GetItemText(0, 0), QStringLiteral("<p>"));

        auto *info = form->findChild<QPlainTextEdit *>(QStringLiteral("InfoMemo"));
        // One filled-in field is enough to have the whole template saved: all six lines come back,
        // with the author on the second.
        info->setPlainText(info->toPlainText().replace(QStringLiteral("Author:</b> "),
                                                       QStringLiteral("Author:</b> Me")));
        QVERIFY(form->Modified());
        QVERIFY(form->FileSaveClick());
        LoadSyntaxForEditing(saved, SyntaxFile("b.syx"));
        QCOMPARE(saved.Info.size(), 6);
        QCOMPARE(saved.Info.at(1), QStringLiteral("<b>Author:</b> Me"));
    }

    void everyEditRequestSetsModified()
    {
        auto form = NewForm();
        form->LoadFile(SyntaxFile("b.syx"));
        QVERIFY(!form->Modified());
        auto *edit = OpenEditor<QLineEdit>(Tree(*form, "ElTree1"), 0);
        QVERIFY(edit);
        QTest::keyClick(edit, Qt::Key_Escape);
        // Opening the editor is what counts. Escape throws the text away and the value stays "//",
        // but the form is modified all the same.
        QVERIFY(form->Modified());
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("StatusState"))->text(),
                 QStringLiteral("Modified"));
        QCOMPARE(Value(*form, "ElTree1", 0), QStringLiteral("//"));
    }

    void saveTakesTheValueOfAnOpenEditor()
    {
        auto form = NewForm();
        form->LoadFile(SyntaxFile("a.syx"));
        auto *edit = OpenEditor<QLineEdit>(Tree(*form, "ElTree1"), 9);
        QVERIFY(edit);
        edit->setText(QStringLiteral("0x"));
        // No Return was pressed, so the text is still in the editor and not in the cell. The save
        // has to commit the open editor before it collects the values, or "0x" would be missing
        // from the file.
        QVERIFY(form->FileSaveClick());
        QVERIFY(ReadBytes(SyntaxFile("a.syx")).contains("  HexIdentifier = \"0x\"\r\n"));
        QCOMPARE(Value(*form, "ElTree1", 9), QStringLiteral("0x"));
    }

    void theYesNoEditorsOfferYesAndNo()
    {
        auto form = NewForm();
        form->LoadFile(SyntaxFile("b.syx"));
        // The fold tree's flag row, the block tree's on-line row, an option.
        auto *fold = OpenEditor<QComboBox>(Tree(*form, "ElTreeFold"), 4);
        QVERIFY(fold);
        QCOMPARE(fold->count(), 2);
        QCOMPARE(fold->itemText(0), QStringLiteral("Yes"));
        QCOMPARE(fold->itemText(1), QStringLiteral("No"));
        // The file gives this fold no flag, so neither entry is chosen. An unset option opens its
        // editor on No instead, as row 14 shows below.
        QCOMPARE(fold->currentIndex(), -1);
        QTest::keyClick(fold, Qt::Key_Escape);
        auto *option = OpenEditor<QComboBox>(Tree(*form, "ElTree1"), 14);
        QVERIFY(option);
        QCOMPARE(option->currentText(), QStringLiteral("No"));
        QTest::keyClick(option, Qt::Key_Escape);
        // Spacer rows and the name column take no editor.
        QVERIFY(!OpenEditor<QWidget>(Tree(*form, "ElTree2"), 5));
    }

    void deleteRemovesTheLastBlockWhateverIsSelected()
    {
        auto form = NewForm();
        form->LoadFile(SyntaxFile("b.syx"));
        QTreeWidget *blocks = Tree(*form, "ElTree2");
        // Row 1 lies in block one, yet the delete takes block three: 18 rows become 12, and the
        // end "3" goes with them.
        blocks->setCurrentItem(blocks->topLevelItem(1));
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("BtnBlockDelete")),
                          Qt::LeftButton);
        QCOMPARE(blocks->topLevelItemCount(), 12);
        QVERIFY(form->Modified());
        form->FileSaveClick();
        TSyntaxLists back;
        LoadSyntaxForEditing(back, SyntaxFile("b.syx"));
        // Each block is stored as five values, without the spacer row of the tree. Flags that the
        // file leaves out come back as No, texts as empty.
        QCOMPARE(back.Blocks, (QStringList{"one", "No", "No", "<<", "", "two", "No", "No", "", ""}));

        // An empty tree: nothing happens.
        QPushButton *deleteFold = form->findChild<QPushButton *>(QStringLiteral("BtnFoldDelete"));
        // This click still has something to remove, the one fold of DefinitionB.
        QTest::mouseClick(deleteFold, Qt::LeftButton);
        QCOMPARE(Tree(*form, "ElTreeFold")->topLevelItemCount(), 0);
        // After the reset the block tree has no rows, so the click that follows would show up in
        // Modified if the button raised it without removing anything.
        form->ResetDocument();
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("BtnBlockDelete")),
                          Qt::LeftButton);
        QVERIFY(!form->Modified());
    }

    void addedBlockAndFoldAreWrittenWithEmptyNames()
    {
        auto form = NewForm();
        form->LoadFile(SyntaxFile("a.syx"));
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("BtnBlockAdd")),
                          Qt::LeftButton);
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("BtnFoldAdd")),
                          Qt::LeftButton);
        // Two blocks of six rows. The new one is appended, so its name is row 6 and the first
        // block keeps its values.
        QCOMPARE(Tree(*form, "ElTree2")->topLevelItemCount(), 12);
        QCOMPARE(Value(*form, "ElTree2", 0), QStringLiteral("first"));  // kept
        QCOMPARE(Value(*form, "ElTree2", 6), QString());
        TypeValue(Tree(*form, "ElTreeFold"), 1, QStringLiteral("begin"));
        QVERIFY(form->FileSaveClick());
        const QByteArray bytes = ReadBytes(SyntaxFile("a.syx"));
        // The name lines are written although they are empty, because BlockName is what starts a
        // new block on reading; dropping it would lose the added block. Other empty values of the
        // new entries leave no line, and blank lines separate the entries.
        QVERIFY(bytes.contains("\r\n\r\n  BlockName = \"\"\r\n\r\n  Fold_Id = \"\"\r\n"
                               "  Fold_Begin = \"begin\"\r\n\r\n[End]\r\n"));
    }

    void saveOnANewDefinitionGoesToSaveAs()
    {
        auto form = NewForm();
        // The form has no file name, so a plain save must go to the dialog. With no name queued
        // the scripted dialog counts as cancelled.
        form->SetModified();
        QVERIFY(!form->FileSaveClick());  // the dialog is cancelled
        QVERIFY(form->Modified());
        // A new definition offers UTF-8 first, in the Syntax folder of the user data.
        QCOMPARE(FPrompts->SaveDialogIndexes, QList<int>{SaveFilterIndex(platform::TTextEncoding::Utf8)});
        QCOMPARE(FPrompts->DialogFolders.constLast(), FData + QStringLiteral("/Syntax"));

        // The second argument is the filter picked in the dialog, and the filter decides the
        // encoding.
        FPrompts->PushSaveName(SyntaxFile("new.syx"), SaveFilterIndex(platform::TTextEncoding::Utf16LE));
        QVERIFY(form->FileSaveClick());
        QVERIFY(!form->Modified());
        QCOMPARE(form->CurrentFileName(), SyntaxFile("new.syx"));
        QVERIFY(ReadBytes(SyntaxFile("new.syx")).startsWith("\xFF\xFE{\0*\0"));
        // Save As opens with the last choice.
        FPrompts->PushSaveName(SyntaxFile("new2.syx"));
        // No filter is given here, so the one the dialog opened with is used, and new2.syx comes
        // out in UTF-16 as well.
        QVERIFY(form->FileSaveAsClick());
        QCOMPARE(FPrompts->SaveDialogIndexes.constLast(), SaveFilterIndex(platform::TTextEncoding::Utf16LE));
        // Plain Save keeps the encoding of the file.
        form->SetModified();
        QVERIFY(form->FileSaveClick());
        QVERIFY(ReadBytes(SyntaxFile("new2.syx")).startsWith("\xFF\xFE"));
    }

    void saveAsWritesTheChosenEncoding_data()
    {
        // The index is the dialog filter, counted from 1, and start is how the file must begin:
        // the byte order mark, if the encoding has one, then the opening brace.
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("Ansi") << 1 << QByteArray("{*");
        QTest::newRow("UTF-8") << 2 << QByteArray("\xEF\xBB\xBF{*");
        // The length is given because a QByteArray made from a plain literal ends at its first
        // zero byte, which would cut the UTF-16 brace short.
        QTest::newRow("Unicode") << 3 << QByteArray("\xFF\xFE{\0", 4);
        QTest::newRow("Unicode Big endien") << 4 << QByteArray("\xFE\xFF\0{", 4);
    }
    void saveAsWritesTheChosenEncoding()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, start);
        auto form = NewForm();
        form->LoadFile(SyntaxFile("b.syx"));
        FPrompts->PushSaveName(SyntaxFile("out.syx"), index);
        QVERIFY(form->FileSaveAsClick());
        QCOMPARE(SaveFilterIndex(form->SaveEncoding()), index);
        QVERIFY(ReadBytes(SyntaxFile("out.syx")).startsWith(start));
        // A second window has to find the encoding from the file itself, as it knows nothing of
        // the choice made in the first. The ANSI file carries no mark and must still come back as
        // index 1.
        auto again = NewForm();
        again->LoadFile(SyntaxFile("out.syx"));
        QCOMPARE(SaveFilterIndex(again->FileEncoding()), index);
        QCOMPARE(Value(*again, "ElTree2", 3), QStringLiteral("<<"));
        QCOMPARE(again->Lists().Hints, QStringList{QStringLiteral("f(x)")});
    }

    void charactersOutsideTheCodePageAreNeverLostSilently_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("start");  // empty: the file stays as it was
        QTest::newRow("Yes: UTF-8 instead") << int(raYes) << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("No: ANSI with ?") << int(raNo) << QByteArray("{*");
        QTest::newRow("Cancel: not written") << int(raCancel) << QByteArray();
    }
    void charactersOutsideTheCodePageAreNeverLostSilently()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, start);
        auto form = NewForm();
        form->LoadFile(SyntaxFile("a.syx"));
        // The loaded file is plain ASCII and is treated as ANSI, which cannot hold a Greek capital
        // omega. Saving it therefore has to ask.
        TypeValue(Tree(*form, "ElTree1"), 1, QStringLiteral("\u03A9"));
        FPrompts->PushAnswer(answer);
        // Yes and No both end in a written file and return true; Cancel alone returns false.
        QCOMPARE(form->FileSaveClick(), answer != raCancel);
        QCOMPARE(FPrompts->Asked.size(), 1);
        const QByteArray bytes = ReadBytes(SyntaxFile("a.syx"));
        if (start.isEmpty()) {
            // The bytes are those from init(), so the question comes before the file is opened for
            // writing.
            QCOMPARE(bytes, DefinitionA);
            QVERIFY(form->Modified());
            return;
        }
        QVERIFY(bytes.startsWith(start));
        TSyntaxLists back;
        LoadSyntaxForEditing(back, SyntaxFile("a.syx"));
        // Options runs in the order of the option tree's rows, so the cell typed in row 1 is entry
        // 1. With Yes the character survives in UTF-8, with No it has become a question mark.
        QCOMPARE(back.Options[1], answer == raYes ? QStringLiteral("\u03A9") : QStringLiteral("?"));
    }

    void querySaveFlows_data()
    {
        // The columns are: whether the form has a file, the answer to the question, whether a name
        // is queued for the save dialog, whether the command may go on, and whether the edit
        // reaches the file. In the fifth row the user says Yes but cancels the dialog, which stops
        // the command just as Cancel does.
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveDialogOk");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("named, Yes") << true << int(raYes) << false << true << true;
        QTest::newRow("named, No") << true << int(raNo) << false << true << false;
        QTest::newRow("named, Cancel") << true << int(raCancel) << false << false << false;
        QTest::newRow("new, Yes, Save As OK") << false << int(raYes) << true << true << true;
        QTest::newRow("new, Yes, Save As cancelled") << false << int(raYes) << false << false << false;
        QTest::newRow("new, No") << false << int(raNo) << false << true << false;
    }
    void querySaveFlows()
    {
        QFETCH(bool, named);
        QFETCH(int, answer);
        QFETCH(bool, saveDialogOk);
        QFETCH(bool, allowed);
        QFETCH(bool, saved);
        // A form without a file can save just under the name queued for its dialog, so the result
        // is looked for there.
        const QString target = named ? SyntaxFile("a.syx") : SyntaxFile("saved.syx");
        // Each command that drops the definition asks the same way.
        for (const char *command : {"close", "new", "open"}) {
            auto form = NewForm();
            if (named)
                form->LoadFile(SyntaxFile("a.syx"));
            TypeValue(Tree(*form, "ElTree1"), 2, QStringLiteral("/*"));
            // Overwrites what the previous command may have saved, so the typed text can be found
            // below just if this round wrote it. In the named rows the target is the loaded file,
            // so this has to come after LoadFile().
            QVERIFY(WriteBytes(target, "before"));
            FPrompts->PushAnswer(answer);
            if (saveDialogOk)
                FPrompts->PushSaveName(target, SaveFilterIndex(platform::TTextEncoding::Ansi));
            // Queued for every command although "open" alone uses it. A leftover entry disappears
            // with the prompts object at the next NewForm().
            FPrompts->PushOpenName(SyntaxFile("b.syx"));
            const QString which = QString::fromLatin1(command);
            if (which == QLatin1String("close"))
                QCOMPARE(form->close(), allowed);
            else if (which == QLatin1String("new"))
                form->FileNewClick();
            else
                form->FileOpenClick();
            // Exactly one question, also when a save dialog follows it.
            QCOMPARE(FPrompts->Asked.size(), 1);
            QCOMPARE(FPrompts->Asked.constFirst(),
                     named ? QStringLiteral("Qx Scrivo Message|The file has changed. Do you want to save it?")
                           : QStringLiteral("Qx Scrivo Message|The file has not been saved. Do you want to save it?"));
            // Row 2 of the option tree is written as CommentStartA.
            QCOMPARE(ReadBytes(target).contains("CommentStartA = \"/*\""), saved);
            // A closed window has no state left to compare; its return value was checked above.
            if (which == QLatin1String("close"))
                continue;
            if (!allowed) {
                // Nothing is lost: the edit is still there and still unsaved.
                QVERIFY(form->Modified());
                QCOMPARE(Value(*form, "ElTree1", 2), QStringLiteral("/*"));
            } else if (which == QLatin1String("new")) {
                QCOMPARE(form->CurrentFileName(), QString());
                QCOMPARE(Value(*form, "ElTree1", 2), QString());
                QVERIFY(!form->Modified());
            } else {
                QCOMPARE(form->CurrentFileName(), SyntaxFile("b.syx"));
            }
        }
    }

    // Ctrl+S, Ctrl+O, Ctrl+N and Ctrl+Q run the file commands, as in the main program.
    void standardKeysRunTheFileCommands()
    {
        auto form = NewForm();
        // Shortcuts reach just the active window, so the key clicks have to wait for that.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->LoadFile(SyntaxFile("a.syx"));
        TypeValue(Tree(*form, "ElTree1"), 2, QStringLiteral("/*"));
        QVERIFY(form->Modified());
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!form->Modified());
        QVERIFY(ReadBytes(SyntaxFile("a.syx")).contains("CommentStartA = \"/*\""));

        // The save has just cleared Modified, so open, new and quit each find an unchanged
        // definition and go ahead without asking. The empty Asked list at the end depends on this
        // order.
        FPrompts->PushOpenName(SyntaxFile("b.syx"));
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(form->CurrentFileName(), SyntaxFile("b.syx"));

        QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(form->CurrentFileName(), QString());

        QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
        // Waits with the event loop running, as the window need not be hidden by the time the key
        // click returns.
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(FPrompts->Asked.isEmpty());
    }

    // Seeded random edits of the three trees, then a save and a load in a
    // second window: every value comes back as the file can state it.
    void randomEditsOfTheTreesReadBack()
    {
        // Most of these pieces mean something in a definition file: quotes, braces, "|", "=", and
        // "[End]", which closes a section. Unless they are escaped on saving, they break the value
        // or the lines after it. The second to last but one are the two UTF-8 bytes of one
        // accented letter.
        static const char *const pieces[] = {"a", "\\", "\"", "'", ";", "//", " ", "=", "|",
                                             "#12", "{", "}", "\xC3\xA9", "[End]", ">"};
        // The fixed seed makes every run do the same edits, so a failure can be repeated. One more
        // or one fewer draw anywhere shifts all the edits after it.
        QRandomGenerator random(104);
        auto randomText = [&] {
            QString text;
            // Joins zero to four pieces, so an empty text is among the results.
            for (int n = int(random.bounded(5)); n > 0; --n)
                text += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
            return text;
        };
        auto randomChoice = [&] {
            static const char *const choices[] = {"", "Yes", "No"};
            return QString::fromLatin1(choices[random.bounded(3)]);
        };
        for (int round = 0; round < 20; ++round) {
            auto form = NewForm();
            for (int step = 0; step < 30; ++step) {
                // Two in five steps add a block or a fold, two in five edit a cell, and a delete
                // happens in one of fifteen. Over 30 steps that gives about six new blocks and six
                // new folds against one delete of each, so the trees grow.
                switch (random.bounded(5)) {
                case 0: form->BtnBlockAddClick(); break;
                case 1: form->BtnFoldAddClick(); break;
                case 2:
                    if (random.bounded(3) == 0)
                        random.bounded(2) ? form->BtnBlockDeleteClick() : form->BtnFoldDeleteClick();
                    break;
                default: {
                    // Each of the three trees is picked a third of the time.
                    QTreeWidget *tree = Tree(*form, random.bounded(3) == 0 ? "ElTree1"
                                                    : random.bounded(2) ? "ElTree2" : "ElTreeFold");
                    // Block and fold trees start empty, and there is no row to draw from them
                    // until one is added.
                    if (tree->topLevelItemCount() == 0)
                        break;
                    QTreeWidgetItem *item =
                        tree->topLevelItem(int(random.bounded(tree->topLevelItemCount())));
                    // The text goes straight into the cell, without an in-place editor. Rows that
                    // take no editor, such as the spacers, are left alone.
                    if (RowEditor(item) == reText)
                        item->setText(1, randomText());
                    else if (RowEditor(item) == reYesNo)
                        item->setText(1, randomChoice());
                }
                }
            }
            const QString path = SyntaxFile("random.syx");
            // Called directly, so no dialog is involved and the unsaved state plays no part. UTF-8
            // can hold every piece used above.
            QVERIFY(form->SaveFile(path, platform::TTextEncoding::Utf8));
            auto back = NewForm();
            back->LoadFile(path);
            for (const char *name : {"ElTree1", "ElTree2", "ElTreeFold"}) {
                QTreeWidget *before = Tree(*form, name);
                QTreeWidget *after = Tree(*back, name);
                // Equal counts show that no text was taken for a section end or a new entry.
                QCOMPARE(after->topLevelItemCount(), before->topLevelItemCount());
                for (int row = 0; row < before->topLevelItemCount(); ++row) {
                    QTreeWidgetItem *item = before->topLevelItem(row);
                    // Spaces at the ends of a value do not survive the file, so " a " is expected
                    // back as "a".
                    QString expected = item->text(1).trimmed();
                    // A flag comes back either as Yes or as unset. "No" and an empty cell
                    // therefore give the same result: No in the block tree, an empty cell in the
                    // other two.
                    if (RowEditor(item) == reYesNo && expected != QLatin1String("Yes"))
                        expected = QLatin1String(name) == QLatin1String("ElTree2")
                                       ? QStringLiteral("No") : QString();
                    QCOMPARE(after->topLevelItem(row)->text(1), expected);
                }
            }
        }
    }

    void failedSaveAndOpenAreReported()
    {
        auto form = NewForm();
        form->LoadFile(SyntaxFile("b.syx"));
        form->SetModified();
        // A path whose parent is a file cannot be written, not even by root.
        FPrompts->PushSaveName(SyntaxFile("b.syx") + QStringLiteral("/x.syx"), SaveFilterIndex(platform::TTextEncoding::Ansi));
        // A failed write must change nothing: one error is reported, the edit stays unsaved, the
        // form keeps its old name, and the file on disk still has its old bytes.
        QVERIFY(!form->FileSaveAsClick());
        QCOMPARE(FPrompts->Errors.size(), 1);
        QVERIFY(form->Modified());
        QCOMPARE(form->CurrentFileName(), SyntaxFile("b.syx"));
        QCOMPARE(ReadBytes(SyntaxFile("b.syx")), DefinitionB);

        // A name of no file: the error box, then the empty definition.
        FPrompts->PushAnswer(raNo);
        // The failed save left the form modified, so opening asks first. The No queued above lets
        // it go on to this name.
        FPrompts->PushOpenName(SyntaxFile("missing.syx"));
        form->FileOpenClick();
        QCOMPARE(FPrompts->Errors.size(), 2);
        QVERIFY(FPrompts->Errors.constLast().contains(QStringLiteral("missing.syx")));
        QCOMPARE(form->CurrentFileName(), QString());
        QCOMPARE(Tree(*form, "ElTree2")->topLevelItemCount(), 0);
        QVERIFY(!form->Modified());
    }

    void skinSettingsComeFromScrivoIni_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("skinFile");
        QTest::addColumn<bool>("active");
        // A skin becomes active just when the settings enable it and the file they name exists in
        // the skins folder. An empty ini value means that no settings file is written.
        QTest::newRow("no settings file") << QByteArray() << true << false;
        QTest::newRow("enabled, file there") << QByteArray("[Customize]\r\nSkinEnabled=1\r\nSkin=Blue.skn\r\n") << true << true;
        QTest::newRow("enabled, no such file") << QByteArray("[Customize]\r\nSkinEnabled=1\r\nSkin=Gone.skn\r\n") << true << false;
        QTest::newRow("disabled") << QByteArray("[Customize]\r\nSkinEnabled=0\r\nSkin=Blue.skn\r\n") << true << false;
    }
    void skinSettingsComeFromScrivoIni()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, skinFile);
        QFETCH(bool, active);
        if (!ini.isEmpty())
            QVERIFY(WriteBytes(FData + QStringLiteral("/Scrivo.ini"), ini));
        if (skinFile)
            QVERIFY(WriteBytes(FData + QStringLiteral("/skins/Blue.skn"), "skin"));
        // Taken before the form exists and compared after it closes, to show that this program
        // reads the main program's settings without changing them.
        const QByteArray before = ReadBytes(FData + QStringLiteral("/Scrivo.ini"));
        auto form = NewForm();
        QCOMPARE(form->Skin().Active, active);
        form->close();
        QCOMPARE(ReadBytes(FData + QStringLiteral("/Scrivo.ini")), before);
    }

    void skinColoursPaintTheWindow_data()
    {
        QTest::addColumn<QByteArray>("customize");
        QTest::addColumn<bool>("picture");
        // An invalid colour stands for "not the skin's menu colour", as the colour of an unskinned
        // bar depends on the desktop style.
        QTest::addColumn<QColor>("menuBar");
        QTest::newRow("skin colours") << QByteArray("SkinEnabled=1\r\nSkin=Test.skn\r\n") << false
                                      << QColor(0x20, 0xA0, 0x40);
        QTest::newRow("menu-bar picture, upper half")
            << QByteArray("SkinEnabled=1\r\nSkin=Test.skn\r\n") << true << QColor(Qt::red);
        QTest::newRow("menu left unskinned")
            << QByteArray("SkinEnabled=1\r\nDontSkinCaption=1\r\nSkin=Test.skn\r\n") << false << QColor();
    }
    void skinColoursPaintTheWindow()
    {
        QFETCH(QByteArray, customize);
        QFETCH(bool, picture);
        QFETCH(QColor, menuBar);
        QVERIFY(WriteBytes(FData + QStringLiteral("/Scrivo.ini"), "[Customize]\r\n" + customize));
        // Colours come in both notations, hexadecimal and three decimal numbers. The values are
        // far apart, so a mixed-up entry cannot pass the tolerance below.
        QByteArray skin = "[Colours]\r\nButtonFace=#C08040\r\nMenubar=#20A040\r\nMenuBarText=#FFFF00\r\n"
                          "Hilight=0,0,192\r\nHilightText=#FFFFFF\r\n"
                          "[Customcolors]\r\nColor0=#E0E0F0\r\nColor1=#4060A0\r\nColor2=#202060\r\n";
        if (picture) {
            // Upper ten rows red, lower ten blue. Red at half the height of the menu bar means
            // that the upper half of the picture is what gets drawn.
            QImage bar(40, 20, QImage::Format_RGB32);
            bar.fill(Qt::blue);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 40; ++x)
                    bar.setPixelColor(x, y, Qt::red);
            // QImage::save() does not create folders, and the skin file that would bring this one
            // into being is written later.
            QDir().mkpath(FData + QStringLiteral("/skins"));
            QVERIFY(bar.save(FData + QStringLiteral("/skins/bar.png")));
            skin += "[Picture]\r\nMenuBar=bar.png\r\n";
        }
        QVERIFY(WriteBytes(FData + QStringLiteral("/skins/Test.skn"), skin));
        auto form = NewForm();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Allows a difference of up to 11 in each channel, enough for the gradient having moved on
        // a little at the sampled row.
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
        };
        // The menu bar right of its items.
        const QImage bar = form->menuBar()->grab().toImage();
        // Four pixels from the right edge, clear of the menu texts.
        const QColor shown = bar.pixelColor(bar.width() - 4, bar.height() / 2);
        if (menuBar.isValid())
            QVERIFY2(near(shown, menuBar), qPrintable(shown.name()));
        else
            QVERIFY2(!near(shown, QColor(0x20, 0xA0, 0x40)), qPrintable(shown.name()));
        // The header strip runs from the form colour down to the shadow colour.
        auto *header = form->findChild<QLabel *>(QStringLiteral("HeaderCaption"));
        const QImage strip = header->grab().toImage();
        // Sampled near the right edge, away from the caption. The top should be ButtonFace,
        // #C08040, and the bottom Color1, #4060A0.
        QVERIFY2(near(strip.pixelColor(strip.width() - 2, 1), QColor(0xC0, 0x80, 0x40)),
                 qPrintable(strip.pixelColor(strip.width() - 2, 1).name()));
        QVERIFY(near(strip.pixelColor(strip.width() - 2, strip.height() - 3), QColor(0x40, 0x60, 0xA0)));
        // Pictures are kept just when QX_PICTURES names a folder. The data tag goes into the file
        // name with dashes for spaces and without commas, so "menu-bar picture, upper half" ends
        // as menu-bar-picture-upper-half.png.
        if (!qEnvironmentVariableIsEmpty("QX_PICTURES"))
            form->grab().save(QString::fromLocal8Bit(qgetenv("QX_PICTURES")) + QStringLiteral("/ruleforge-skin-%1.png")
                                                                                  .arg(QTest::currentDataTag())
                                                                                  .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                                                  .remove(QLatin1Char(',')));
    }

    void sideBarLinksSelectTheirPages()
    {
        auto form = NewForm();
        form->LoadFile(SyntaxFile("b.syx"));
        auto *pages = form->findChild<QStackedWidget *>(QStringLiteral("PageControl"));
        auto *header = form->findChild<QLabel *>(QStringLiteral("HeaderCaption"));
        // Section and page numbers differ because several sections share a page, so both are
        // checked.
        struct TRow { int Section; int Page; const char *Header; };
        // Options stands last, so that its link has to lead back from another page.
        const TRow rows[] = {{1, 1, "Keywords"}, {3, 5, "User Menu (Ctrl + Space)"},
                             {6, 2, "Hints"}, {8, 4, "Author information"}, {0, 0, "Options"}};
        for (const TRow &row : rows) {
            auto *link = form->findChild<TSideLink *>(QStringLiteral("SideLink%1").arg(row.Section));
            QVERIFY(link);
            QTest::mouseClick(link, Qt::LeftButton);
            QCOMPARE(form->Section(), row.Section);
            QCOMPARE(pages->currentIndex(), row.Page);
            QCOMPARE(header->text(), QString::fromLatin1(row.Header));
        }
        // Under the mouse a link turns blue and underlined, with the hand cursor.
        auto *link = form->findChild<TSideLink *>(QStringLiteral("SideLink7"));
        // The events are sent by hand, so the result does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        QVERIFY(link->styleSheet().contains(QStringLiteral("color: blue; text-decoration: underline")));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QVERIFY(link->styleSheet().contains(QStringLiteral("color: black")));

        // The lists are filled for the section being shown, so each has to be selected before its
        // list is read.
        form->SelectSection(TSynForm::secKeywords);
        QCOMPARE(form->findChild<QListWidget *>(QStringLiteral("lbMenu"))->item(0)->text(),
                 QStringLiteral("Words"));
        form->SelectSection(TSynForm::secUserMenu);
        QCOMPARE(form->findChild<QListWidget *>(QStringLiteral("lbUserMenu"))->item(0)->text(),
                 QStringLiteral("Para"));
        // Looking through the sections is not an edit.
        QVERIFY(!form->Modified());
    }

    void helpAndAbout()
    {
        auto form = NewForm();
        form->HelpContentClick();  // no help page here: nothing happens
        QVERIFY(FPrompts->HelpOpened.isEmpty());
        QVERIFY(FPrompts->Errors.isEmpty());
        // The About box goes through the prompts too, so it is counted here instead of opening and
        // waiting for a user.
        form->HelpAboutClick();
        QCOMPARE(FPrompts->AboutShown, 1);
    }

    // Pictures of every side-bar section, for a person to look at.
    void grabEverySection()
    {
        auto form = NewForm();
        // Uses a full definition from the source tree, so that the pages have something to show. A
        // missing file would be passed over silently and leave the form empty.
        form->OpenCommandLine({(qx::test::SourceDir() + QStringLiteral("/data/Syntax/HTML.syx"))});
        const QString folder = (qx::test::BinaryDir() + QStringLiteral("/ruleforge-shots"));
        QDir().mkpath(folder);
        for (int section = 0; section < TSynForm::SectionCount; ++section) {
            form->SelectSection(section);
            // These four sections share the lbMenu list. Its first name is selected before the
            // picture is taken, provided there is one.
            if (section == TSynForm::secKeywords || section == TSynForm::secClassCompletion
                || section == TSynForm::secTags || section == TSynForm::secTagCompletion) {
                auto *names = form->findChild<QListWidget *>(QStringLiteral("lbMenu"));
                if (names->count() > 0)
                    names->setCurrentRow(0);
            }
            QVERIFY(form->grab().save(QStringLiteral("%1/section-%2.png").arg(folder).arg(section)));
        }
        form->SelectSection(TSynForm::secOptions);
        // The blocks are on the second tab of the Options section, which the loop above does not
        // reach.
        form->findChild<QTabWidget *>(QStringLiteral("OptionsTabs"))->setCurrentIndex(1);
        QVERIFY(form->grab().save(folder + QStringLiteral("/section-0-blocks.png")));
        // The dialog is a local object with the form as its parent. It is declared after the form,
        // so it is destroyed first and takes itself off the form's children; the other way round
        // the form would delete an object on the stack.
        TSyntaxAbout about(form.get());
        about.show();
        QVERIFY(about.grab().save(folder + QStringLiteral("/about.png")));
    }
};

// The tests work with widgets, so they need the main function that creates a QApplication.
QTEST_MAIN(TestSynForm)
#include "tst_SynForm.moc"
