/*
 * Drives the Ruleforge form the way a user would: tests pick a section, press its buttons and
 * check the list boxes against the lists behind them. Prompts and dialogs don't wait for a person.
 * A test first queues an answer, or a function that fills in the dialog, on the scripted prompts
 * object, and the command that follows uses it up. Several tests then save the definition and load
 * it with TQxSyntax, the reader Scrivo uses, to prove that what the pages showed survives the
 * file. The last test writes pictures of the pages instead of comparing values.
 */
#include "ruleforge/AddForm.h"
#include "ruleforge/ItemImages.h"
#include "ruleforge/RuleforgePrompts.h"
#include "ruleforge/SynForm.h"
#include "ruleforge/UserMenuItemForm.h"
#include "ruleforge/ValueTree.h"

#include "syntax/QxSyntax.h"
#include "syntax/QxSyntaxTarget.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

QStringList Rows(const QListWidget *box)
{
    QStringList rows;
    for (int i = 0; i < box->count(); ++i)
        rows << box->item(i)->text();
    return rows;
}

// Words typed into the add-words dialog, one by one with Enter, then OK.
std::function<void(QDialog &)> TypeWords(const QStringList &words)
{
    // The words are captured by value because the function runs later, when a command opens its
    // dialog, and the caller's list may be gone by then.
    return [words](QDialog &dialog) {
        auto *add = qobject_cast<TAddForm *>(&dialog);
        // QVERIFY returns from this function only. The test is marked as failed, but the command
        // that opened the dialog carries on.
        QVERIFY(add);
        TAddForm &form = *add;
        for (const QString &word : words) {
            form.Edit->setText(word);
            QTest::keyClick(form.Edit, Qt::Key_Return);
        }
        QVERIFY(form.isVisible()); // Enter adds a word; it does not close the dialog
        form.btnOk->click();
    };
}

// The item dialog filled in (code typed with plain line breaks), then OK.
std::function<void(QDialog &)> FillItem(const QString &caption, const QString &code, int kind,
                                        QString *shownCaption = nullptr,
                                        QString *shownCode = nullptr, int *shownKind = nullptr)
{
    // Captions, code and kind are copied, while the three optional pointers are kept as pointers.
    // The variables they point to must therefore live until the dialog has been run.
    return [=](QDialog &dialog) {
        auto *item = qobject_cast<TUserMenuItemForm *>(&dialog);
        QVERIFY(item);
        TUserMenuItemForm &form = *item;
        // What the dialog shows is read before the fields are overwritten below. In the other
        // order the caller would get its own input back.
        if (shownCaption)
            *shownCaption = form.txtItem->text();
        if (shownCode)
            *shownCode = form.DataMemo->toPlainText();
        if (shownKind)
            *shownKind = form.ComboBoxEx1->currentIndex();
        form.txtItem->setText(caption);
        form.DataMemo->setPlainText(code);
        form.ComboBoxEx1->setCurrentIndex(kind);
        form.btnOk->click();
    };
}

// Finds the button by its object name, so the tests cover the wiring from button to command.
// Calling a command such as MenuAddClick directly skips that wiring. A wrong name fails with the
// name as the message.
void Press(QWidget *form, const char *toolName)
{
    auto *button = form->findChild<QToolButton *>(QString::fromLatin1(toolName));
    QVERIFY2(button, toolName);
    button->click();
}

} // namespace

// State shared by the tests is small: a temporary folder, the data folder of the running test and
// the prompts object of the newest form. Forms themselves belong to the test that made them.
class TestRuleforgePages : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FTemp;
    QString FData;
    // Points at the object held by FOwnedPrompts, and is null until the first NewForm.
    TScriptedRuleforgePrompts *FPrompts = nullptr;
    std::unique_ptr<TScriptedRuleforgePrompts> FOwnedPrompts;

    // Makes a shown form with prompts of its own. Each call replaces the previous prompts object,
    // so answers pushed afterwards go to the newest form, and an older form may still be read but
    // must not run a command that asks.
    std::unique_ptr<TSynForm> NewForm()
    {
        FOwnedPrompts = std::make_unique<TScriptedRuleforgePrompts>();
        FPrompts = FOwnedPrompts.get();
        auto form = std::make_unique<TSynForm>(FPrompts, FData);
        // Shown because several tests check visibility and focus, which a hidden window doesn't
        // report.
        form->show();
        return form;
    }

    // Gives null for an unknown name, and callers use the result at once, so the object names must
    // match those set in the form.
    QListWidget *Box(TSynForm &form, const char *name)
    {
        return form.findChild<QListWidget *>(QString::fromLatin1(name));
    }

    QString Path(const char *name) const { return FData + QLatin1Char('/') + QLatin1String(name); }

private slots:
    // Qt Test runs this before each test function and before each data row, so every one of them
    // starts with an empty data folder. The folders go away with FTemp when the test object is
    // destroyed.
    void init()
    {
        FData =
            FTemp.filePath(QStringLiteral("data-%1").arg(QRandomGenerator::global()->generate()));
        QDir().mkpath(FData);
    }

    void listNamesAddRenameSortAndRemove()
    {
        auto form = NewForm();
        form->SelectSection(TSynForm::secKeywords);
        QListWidget *names = Box(*form, "lbMenu");
        for (const char *name : {"Types", "Words", "Atoms"}) {
            // The answer has to be queued before the press, since the command asks for the name
            // while the click is still being handled.
            FPrompts->PushInput(QString::fromLatin1(name));
            Press(form.get(), "MenuAdd");
        }
        FPrompts->PushInput(QStringLiteral("   ")); // blanks only: nothing
        form->MenuAddClick();
        FPrompts->PushInputCancel();
        form->MenuAddClick();
        QCOMPARE(Rows(names), (QStringList{"Types", "Words", "Atoms"}));
        QCOMPARE(names->currentRow(), 2); // the new list is selected
        // The prompts log each question as "title|text|initial value". A new name starts empty,
        // hence the bar at the end.
        QVERIFY(FPrompts->Inputs.constFirst() == QStringLiteral("Add|Enter a name|"));
        QVERIFY(form->Modified());

        // Renaming sorts all lists; the renamed one moves up and stays selected.
        names->setCurrentRow(1);
        FPrompts->PushInput(QStringLiteral("Bools"));
        Press(form.get(), "MenuRename");
        QCOMPARE(FPrompts->Inputs.constLast(), QStringLiteral("Rename|Enter a new name|Words"));
        QCOMPARE(Rows(names), (QStringList{"Atoms", "Bools", "Types"}));
        QCOMPARE(names->currentItem()->text(), QStringLiteral("Bools"));
        // The same name again changes nothing.
        FPrompts->PushInput(QStringLiteral("Bools"));
        form->MenuRenameClick();
        QCOMPARE(Rows(names), (QStringList{"Atoms", "Bools", "Types"}));

        // Remove asks; No keeps the list, Yes removes the selected one.
        names->setCurrentRow(2);
        FPrompts->PushAnswer(raNo);
        Press(form.get(), "MenuRemove");
        QCOMPARE(names->count(), 3);
        QCOMPARE(FPrompts->Asked.constLast(), QStringLiteral("Remove|Remove the menu?"));
        names->setCurrentRow(0);
        FPrompts->PushAnswer(raYes);
        form->MenuRemoveClick();
        QCOMPARE(Rows(names), (QStringList{"Bools", "Types"}));
        // The box is only a view. This checks that the removal reached the list behind it as well.
        QCOMPARE(form->Lists().KeywordGroups.GetListName(0), QStringLiteral("Bools"));

        // Class-completion names end with "." as every reader makes them.
        form->SelectSection(TSynForm::secClassCompletion);
        // A missing "." is added, and one that was typed isn't doubled: "document" and "window."
        // both end with a single dot.
        FPrompts->PushInput(QStringLiteral("document"));
        form->MenuAddClick();
        FPrompts->PushInput(QStringLiteral("window."));
        form->MenuAddClick();
        QCOMPARE(Rows(names), (QStringList{"document.", "window."}));
        // Sort works on the lists of the section on show only.
        form->SelectSection(TSynForm::secTags);
        for (const char *name : {"b", "B", "a"}) {
            FPrompts->PushInput(QString::fromLatin1(name));
            form->MenuAddClick();
        }
        Press(form.get(), "MenuSort");
        QCOMPARE(Rows(names), (QStringList{"B", "a", "b"})); // code units, not locale
    }

    // Groups hold bare words, so adding goes through the add-words dialog and editing through a
    // plain text prompt. The tests further down use the item dialog for completion lists instead.
    void groupWordsThroughTheAddWordsDialog()
    {
        auto form = NewForm();
        form->SelectSection(TSynForm::secKeywords);
        FPrompts->PushInput(QStringLiteral("Words"));
        form->MenuAddClick();
        // Del in the dialog removes the selected entries; Abort adds nothing.
        FPrompts->PushDialog([](QDialog &dialog) {
            auto &add = static_cast<TAddForm &>(dialog);
            QCOMPARE(add.focusWidget(), static_cast<QWidget *>(add.Edit));
            for (const char *w : {"one", "two", "three"}) {
                add.Edit->setText(QString::fromLatin1(w));
                add.btnAdd->click();
            }
            add.Edit->clear();
            add.btnAdd->click(); // empty: nothing
            // With "one" and "three" selected, one press of Del must take out both. Removing rows
            // while walking upwards would shift "three" to another row, so this catches a skipped
            // entry.
            add.List->item(0)->setSelected(true);
            add.List->item(2)->setSelected(true);
            add.btnDel->click();
            QCOMPARE(add.Words(), QStringList{"two"});
            add.btnAbort->click();
        });
        Press(form.get(), "MenuItemAdd");
        QListWidget *items = Box(*form, "lbMenuItem");
        // Box and model are checked separately, since Abort must leave both alone.
        QCOMPARE(items->count(), 0);
        QVERIFY(form->Lists().KeywordGroups.Lists[0]->Items.isEmpty());

        // The dialog opens empty again; words go in, in order, twice is twice.
        FPrompts->PushDialog([](QDialog &dialog) {
            QVERIFY(static_cast<TAddForm &>(dialog).Words().isEmpty());
            // TypeWords only builds the function, so it's called here at once on the dialog that
            // is open.
            TypeWords({"if", "x;y", "then", "if", "[End]"})(dialog);
        });
        form->MenuItemAddClick();
        QCOMPARE(Rows(items), (QStringList{"if", "x;y", "then", "if", "[End]"}));
        const TEditMenuList &groups = form->Lists().KeywordGroups;
        int image = -1;
        QCOMPARE(groups.GetItemCaption(0, 0, image), QStringLiteral("if"));
        QCOMPARE(image, kNoImage);
        QCOMPARE(groups.GetItemText(0, 0), QString());
        // A word the file could not state bare is kept quoted.
        QCOMPARE(groups.GetGroupWord(0, 1), QStringLiteral("\"x;y\""));

        // Edit renames the selected word, even of two alike.
        items->setCurrentRow(3);
        FPrompts->PushInput(QStringLiteral("else"));
        Press(form.get(), "MenuItemEdit");
        QCOMPARE(FPrompts->Inputs.constLast(), QStringLiteral("Rename|Rename the item|if"));
        QCOMPARE(Rows(items), (QStringList{"if", "x;y", "then", "else", "[End]"}));
        QCOMPARE(items->currentRow(), 3);
        FPrompts->PushInput(QString()); // an empty word is no rename
        form->MenuItemEditClick();
        QCOMPARE(items->item(3)->text(), QStringLiteral("else"));

        Press(form.get(), "MenuItemSort");
        // The order follows the words as shown. By its stored line, x;y would come first because
        // of its opening quote (0x22), but here it comes last, after "then".
        QCOMPARE(Rows(items), (QStringList{"[End]", "else", "if", "then", "x;y"}));
        // Row 2 is now "if", so the three other words must remain in their order.
        items->setCurrentRow(2);
        FPrompts->PushAnswer(raYes);
        Press(form.get(), "MenuItemRemove");
        QCOMPARE(FPrompts->Asked.constLast(), QStringLiteral("Remove|Remove the menu item?"));
        QCOMPARE(Rows(items), (QStringList{"[End]", "else", "then", "x;y"}));
    }

    // Each row pairs a word as typed with the line KeywordLine must make of it. Words that the
    // file would read as something else, such as a section header or a name mark, are wrapped in
    // quotes, and plain ones stay bare.
    void keywordLinesReadBackAsTyped_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "begin"
                               << "begin";
        QTest::newRow("semicolon") << "x;y"
                                   << "\"x;y\"";
        QTest::newRow("slashes") << "//"
                                 << "\"//\"";
        QTest::newRow("name mark") << ">x"
                                   << "\">x\"";
        QTest::newRow("header") << "[tags]"
                                << "\"[tags]\"";
        // The quote inside is given a backslash, so that it doesn't end the quoted word early.
        QTest::newRow("quote inside") << "a\"b"
                                      << "\"a\\\"b\"";
        // A backslash by itself doesn't call for quotes, and the line equals the word.
        QTest::newRow("leading backslash") << "\\b"
                                           << "\\b";
        // Only the quote gets a backslash of its own here. The word's backslash followed by the
        // escaped quote makes two backslashes in a row.
        QTest::newRow("backslash and quote") << "\\\""
                                             << "\"\\\\\"\"";
        QTest::newRow("brace") << "{x}"
                               << "\"{x}\"";
        // A word that starts with a quote is wrapped without escaping: the word "q" with its
        // quotes gets a second pair around it.
        QTest::newRow("quoted word") << "\"q\""
                                     << "\"\"q\"\"";
        QTest::newRow("opening quote") << "\"q"
                                       << "\"\"q\"";
        // In this form the backslash inside is doubled, unlike in the bare word \b above.
        QTest::newRow("quoted with backslash") << "\"a\\b\""
                                               << "\"\"a\\\\b\"\"";
    }
    // Takes each word through three steps: KeywordLine makes the line, Scrivo's reader must turn
    // that line into the word again, and the editing reader must hand the line back unchanged,
    // since Ruleforge writes it out again.
    void keywordLinesReadBackAsTyped()
    {
        QFETCH(QString, word);
        QFETCH(QString, line);
        QCOMPARE(KeywordLine(word), line);
        // Scrivo's reader makes the word of it again, and the editing reader
        // keeps the line whole.
        const QString file = Path("k.syx");
        // The line is set by hand into the smallest file that has one keyword group. The three
        // bytes in front are the UTF-8 byte order mark, which tells the reader the encoding.
        QVERIFY(WriteBytes(
            file,
            ("[Keywords]\r\n>K\r\n  " + line + "\r\n[End]\r\n").toUtf8().prepend("\xEF\xBB\xBF")));
        TQxSyntax reader;
        TQxSyntaxSwitches target;
        reader.LoadSyntax(target, file, QStringLiteral("k"));
        QVERIFY(target.Styles);
        // QCOMPARE wants the same type on both sides, hence the size_t around the number.
        QCOMPARE(target.Styles->KeyWords.size(), size_t(1));
        QCOMPARE(target.Styles->KeyWords[0]->Words.ToStringList(), QStringList{word});
        TSyntaxLists lists;
        LoadSyntaxForEditing(lists, file);
        QCOMPARE(lists.KeywordGroups.GetGroupWord(0, 0), line);
    }

    // Pictures 0 to 19 have the same number in the kind list and in the model. The 21st entry,
    // "None", stands for 20 in the model.
    void kindListAndImageIndexes()
    {
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(TSynForm::ComboIndexToImageIndex(i), i);
            QCOMPARE(TSynForm::ImageIndexToComboIndex(i), i);
        }
        // Both no selection (-1) and the entry "None" (20) mean an item without a picture, so they
        // meet in the one value 20.
        for (int i : {-1, 20, 21})
            QCOMPARE(TSynForm::ComboIndexToImageIndex(i), 20);
        // The way back isn't symmetric: picture 20 selects nothing (-1) and not the entry "None".
        // Saving still gives 20, as the loop above shows for -1.
        for (int i : {-1, 20, 99})
            QCOMPARE(TSynForm::ImageIndexToComboIndex(i), -1);
        TUserMenuItemForm dialog;
        QCOMPARE(dialog.ComboBoxEx1->count(), 21);
        QCOMPARE(dialog.ComboBoxEx1->itemText(0), QStringLiteral("Load"));
        QCOMPARE(dialog.ComboBoxEx1->itemText(8), QStringLiteral("Method 2"));
        QCOMPARE(dialog.ComboBoxEx1->itemText(19), QStringLiteral("misc 9"));
        QCOMPARE(dialog.ComboBoxEx1->itemText(20), QStringLiteral("None"));
        QVERIFY(!dialog.ComboBoxEx1->itemIcon(19).isNull());
        QVERIFY(dialog.ComboBoxEx1->itemIcon(20).isNull());
    }

    // The dialog works with plain line breaks and the model with CR LF. Nothing else in the text
    // may change between the two, so quotes, backslashes and the characters #12 are passed through
    // as they are.
    void codeTextBetweenDialogAndDefinition_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("quotes and a line break") << "say \"hi\"\ndone"
                                                 << "say \"hi\"\r\ndone";
        QTest::newRow("backslash before a quote") << "a\\\"b"
                                                  << "a\\\"b";
        // The file writes a line break as #12, but these are three typed characters, and the
        // conversion between dialog and model must not take them for one.
        QTest::newRow("three characters #12") << "x#12y"
                                              << "x#12y";
        // Each of the two breaks is converted by itself, so the empty line between them stays.
        QTest::newRow("empty lines") << "a\n\nb"
                                     << "a\r\n\r\nb";
    }
    void codeTextBetweenDialogAndDefinition()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(CodeTextToModel(typed), stored);
        // The same row is run backwards, so every stored text must give back exactly what was
        // typed.
        QCOMPARE(CodeTextFromModel(stored), typed);
        // The line break of older definitions shows as a line break.
        QCOMPARE(CodeTextFromModel(QStringLiteral("a\fb")), QStringLiteral("a\nb"));
    }

    // The code text typed into the item dialog is what Scrivo inserts, and
    // it shows in the dialog again as typed.
    void completionItemsThroughTheItemDialog()
    {
        auto form = NewForm();
        form->SelectSection(TSynForm::secTagCompletion);
        FPrompts->PushInput(QStringLiteral("table"));
        form->MenuAddClick();
        const QString code = QStringLiteral("say \"hi\"\ndone");
        FPrompts->PushDialog(FillItem(QStringLiteral("Say"), code, 5));
        Press(form.get(), "MenuItemAdd");
        FPrompts->PushDialog(FillItem(QStringLiteral("Plain"), QString(), 20));
        form->MenuItemAddClick();
        // A second "Say" with other text is added on purpose, to have two items that a lookup by
        // caption couldn't tell apart.
        FPrompts->PushDialog(FillItem(QStringLiteral("Say"), QStringLiteral("second"), 1));
        form->MenuItemAddClick();
        QListWidget *items = Box(*form, "lbMenuItem");
        QCOMPARE(Rows(items), (QStringList{"Say", "Plain", "Say"}));
        QCOMPARE(items->item(0)->data(kImageIndexRole).toInt(), 5);
        QCOMPARE(items->item(1)->data(kImageIndexRole).toInt(), 20);

        // A reference to the form's own list, so the comparisons further down see each edit
        // without fetching it again.
        const TEditMenuList &lists = form->Lists().TagCompletion;
        int image = -1;
        // The quotes are stored as typed. Escaping happens only when the file is written, as the
        // check on the saved bytes shows.
        QCOMPARE(lists.GetItemTextAndImage(0, 0, image), QStringLiteral("say \"hi\"\r\ndone"));
        QCOMPARE(image, 5);

        // Edit of the second "Say" shows that item, as typed, and changes it alone.
        items->setCurrentRow(2);
        QString caption, shown;
        // A combo box never reports -2, so this value can't be mistaken for one read from the
        // dialog.
        int kind = -2;
        FPrompts->PushDialog(FillItem(QStringLiteral("Say more"), QStringLiteral("x\ny"), 20,
                                      &caption, &shown, &kind));
        Press(form.get(), "MenuItemEdit");
        QCOMPARE(caption, QStringLiteral("Say"));
        QCOMPARE(shown, QStringLiteral("second"));
        QCOMPARE(kind, 1);
        // The form keeps one item dialog and sets its title for each use, so it can still be
        // inspected after the command is done.
        QCOMPARE(form->UserMenuForm()->windowTitle(), QStringLiteral("Edit"));
        QCOMPARE(Rows(items), (QStringList{"Say", "Plain", "Say more"}));
        QCOMPARE(lists.GetItemTextAndImage(0, 2, image), QStringLiteral("x\r\ny"));
        QCOMPARE(image, 20);
        items->setCurrentRow(0);
        // Typing the same values again leaves the item as it was. The point is what the dialog
        // showed beforehand, with LF and not CR LF.
        FPrompts->PushDialog(FillItem(QStringLiteral("Say"), code, 5, nullptr, &shown));
        form->MenuItemEditClick();
        QCOMPARE(shown, code);
        // Cancel changes nothing.
        FPrompts->PushDialog(
            [](QDialog &dialog) { static_cast<TUserMenuItemForm &>(dialog).btnCancel->click(); });
        form->MenuItemEditClick();
        QCOMPARE(lists.GetItemTextAndImage(0, 0, image), QStringLiteral("say \"hi\"\r\ndone"));

        // Written and read by Scrivo's reader: the same text and kinds; "None"
        // is written as "-".
        FPrompts->PushSaveName(Path("c.syx"), SaveFilterIndex(platform::TTextEncoding::Ansi));
        QVERIFY(form->FileSaveClick());
        const QByteArray bytes = ReadBytes(Path("c.syx"));
        // In the file a quote gets a backslash, the line break becomes #12 and picture 5 is
        // written as the letter f.
        QVERIFY(bytes.contains("    ->\"Say\" | \"say \\\"hi\\\"#12done\" + f\r\n"));
        // An item without code leaves out the bar and the text altogether.
        QVERIFY(bytes.contains("    ->\"Plain\" + -\r\n"));
        TQxSyntax reader;
        TQxSyntaxSwitches target;
        reader.LoadSyntax(target, Path("c.syx"), QStringLiteral("c"));
        const TMenuList &read = target.Styles->TagCompleteLists;
        QCOMPARE(read.GetListName(0), QStringLiteral("table"));
        // The reader undoes both: the backslashes go away and #12 turns into CR LF again.
        QCOMPARE(read.GetItemText(0, 0), QStringLiteral("say \"hi\"\r\ndone"));
        QCOMPARE(read.GetItemCaption(0, 1, image), QStringLiteral("Plain"));
        QCOMPARE(image, 20);
        // Ruleforge shows it again as typed.
        auto again = NewForm();
        again->LoadFile(Path("c.syx"));
        again->SelectSection(TSynForm::secTagCompletion);
        // The list has to be selected first, because the item box shows the items of the selected
        // list and would have no row 0 to select.
        Box(*again, "lbMenu")->setCurrentRow(0);
        Box(*again, "lbMenuItem")->setCurrentRow(0);
        FPrompts->PushDialog(FillItem(QStringLiteral("Say"), code, 5, nullptr, &shown));
        again->MenuItemEditClick();
        QCOMPARE(shown, code);
    }

    // Uses the dialog without a form and goes through its two grades of warning: a "+" in the code
    // is only pointed out, while a "|" in the caption also disables OK.
    void itemDialogWarnsOfCharactersTheFileCannotKeep()
    {
        TUserMenuItemForm dialog;
        // The label reports itself as visible only when its window is shown.
        dialog.show();
        dialog.PrepareAdd();
        QVERIFY(dialog.Warning->isHidden());
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget *>(dialog.txtItem));
        dialog.DataMemo->setPlainText(QStringLiteral("a + b"));
        QVERIFY(dialog.Warning->isVisible());
        QVERIFY(dialog.btnOk->isEnabled());
        dialog.txtItem->setText(QStringLiteral("a|b"));
        QVERIFY(dialog.Warning->text().contains(QStringLiteral("\"|\"")));
        QVERIFY(!dialog.btnOk->isEnabled());
        // The caption is fine again, but the code still holds its "+". Only after the code is
        // cleared as well must the warning disappear.
        dialog.txtItem->setText(QStringLiteral("ab"));
        dialog.DataMemo->clear();
        QVERIFY(dialog.Warning->isHidden());
        QVERIFY(dialog.btnOk->isEnabled());
    }

    // The user menu is a single list without a name prompt. It's created with the first item
    // added, so commands before that have to cope with no list at all.
    void userMenuPage()
    {
        auto form = NewForm();
        form->SelectSection(TSynForm::secUserMenu);
        // Sort without a user menu does nothing.
        Press(form.get(), "tbUserSort");
        QVERIFY(!form->Modified());
        // A cancelled dialog makes no list.
        form->tbUserAddClick();
        QCOMPARE(form->Lists().UserMenu.GetCount(), 0);

        FPrompts->PushDialog(FillItem(QStringLiteral("Para"), QStringLiteral("<p>"), 7));
        Press(form.get(), "tbUserAdd");
        FPrompts->PushDialog(FillItem(QStringLiteral("Break"), QStringLiteral("<br>"), 20));
        form->tbUserAddClick();
        // The page accepts an item with an empty caption and shows it as an empty row. It's
        // deleted again below, before the file is written.
        FPrompts->PushDialog(FillItem(QString(), QStringLiteral("lost"), 0)); // empty caption
        form->tbUserAddClick();
        QListWidget *box = Box(*form, "lbUserMenu");
        QCOMPARE(Rows(box), (QStringList{"Para", "Break", ""}));
        QCOMPARE(form->Lists().UserMenu.GetListName(0), QStringLiteral("0"));
        QVERIFY(form->Modified());

        Press(form.get(), "tbUserSort");
        // The empty caption sorts before everything else, which puts it on row 0.
        QCOMPARE(Rows(box), (QStringList{"", "Break", "Para"}));
        box->setCurrentRow(1);
        FPrompts->PushDialog(FillItem(QStringLiteral("Line break"), QStringLiteral("<br>"), 20));
        Press(form.get(), "tbUserEdit");
        QCOMPARE(Rows(box), (QStringList{"", "Line break", "Para"}));
        box->setCurrentRow(0);
        FPrompts->PushAnswer(raYes);
        Press(form.get(), "tbUserDelete");
        QCOMPARE(Rows(box), (QStringList{"Line break", "Para"}));

        FPrompts->PushSaveName(Path("u.syx"), SaveFilterIndex(platform::TTextEncoding::Ansi));
        QVERIFY(form->FileSaveClick());
        // Checks the exact bytes of the whole section: item order, CR LF line ends, "-" for no
        // picture and t for picture 7.
        QVERIFY(ReadBytes(Path("u.syx"))
                    .contains("[UserMenu]\r\n  ->\"Line break\" | \"<br>\" + -\r\n  ->\"Para\" | "
                              "\"<p>\" + t\r\n"));
    }

    void hintsPage()
    {
        auto form = NewForm();
        form->SelectSection(TSynForm::secHints);
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("HintsEdit"));
        auto *list = Box(*form, "HintsList");
        auto *add = form->findChild<QPushButton *>(QStringLiteral("BtnHintsAdd"));
        add->click(); // empty: nothing
        QVERIFY(!form->Modified());
        // "b(y)" is entered twice: hints aren't made unique, and the delete below has to tell the
        // two apart.
        for (const char *hint : {"f(\"x\")", "b(y)", "B(z)", "b(y)"}) {
            edit->setText(QString::fromLatin1(hint));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        QCOMPARE(Rows(list), (QStringList{"f(\"x\")", "b(y)", "B(z)", "b(y)"}));
        QCOMPARE(form->Lists().Hints, Rows(list));
        QCOMPARE(list->currentRow(), 3);
        // The field is emptied and keeps the focus after Enter, so that hints can be typed one
        // after another.
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(form->focusWidget(), static_cast<QWidget *>(edit));

        // Deletion goes by row. The first "b(y)" goes and the one at the end stays.
        list->setCurrentRow(1);
        form->findChild<QPushButton *>(QStringLiteral("BtnHintsDelete"))->click();
        QCOMPARE(form->Lists().Hints, (QStringList{"f(\"x\")", "B(z)", "b(y)"}));
        form->findChild<QPushButton *>(QStringLiteral("btnHintsSort"))->click();
        // "B" (0x42) sorts before "b" (0x62) and "f" (0x66), as in the other lists.
        QCOMPARE(form->Lists().Hints, (QStringList{"B(z)", "b(y)", "f(\"x\")"}));
        QCOMPARE(Rows(list), form->Lists().Hints);

        FPrompts->PushSaveName(Path("h.syx"), SaveFilterIndex(platform::TTextEncoding::Ansi));
        QVERIFY(form->FileSaveClick());
        // Hints are written in quotes with the inner quotes escaped, and the reader below gives
        // them back without either.
        QVERIFY(ReadBytes(Path("h.syx")).contains("  \"f(\\\"x\\\")\"\r\n"));
        TQxSyntax reader;
        TQxSyntaxSwitches target;
        reader.LoadSyntax(target, Path("h.syx"), QStringLiteral("h"));
        QCOMPARE(target.Styles->HintParameter.Parameters, form->Lists().Hints);
    }

    void authorLines()
    {
        // This definition has no author lines, which makes the form fill in its default ones.
        QVERIFY(WriteBytes(Path("plain.syx"), "[Options]\r\n  LineCommentA = \"#\"\r\n[End]\r\n"));
        auto form = NewForm();
        form->LoadFile(Path("plain.syx"));
        auto *memo = form->findChild<QPlainTextEdit *>(QStringLiteral("InfoMemo"));
        const QString defaults =
            QStringLiteral("<b>Syntax:</b> \n<b>Author:</b> \n<b>Version:</b> \n<b>Date:</b> \n\n"
                           "<b>Recommended colors:</b>");
        QCOMPARE(memo->toPlainText(), defaults);
        // Filling in the defaults on load isn't an edit by the user, so the form must not count as
        // changed.
        QVERIFY(!form->Modified());

        memo->setPlainText(QStringLiteral("Mine"));
        QVERIFY(form->Modified());
        form->findChild<QPushButton *>(QStringLiteral("BtnInfoKeyAdd"))->click();
        QCOMPARE(memo->toPlainText(), QStringLiteral("Mine\n") + defaults + QLatin1Char('\n'));
        // The inserted text makes seven lines: four fields, an empty line, the colors line and the
        // empty piece after the last break. With "Mine" that is eight.
        QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')).size(), 1 + 7);
        // A single undo must take back the whole insertion, so the button has to make it as one
        // edit.
        memo->undo();
        QCOMPARE(memo->toPlainText(), QStringLiteral("Mine"));
    }

    // Every section built through the pages and dialogs, saved, and read by
    // Scrivo's reader with the same content.
    void everySectionEndToEnd()
    {
        auto form = NewForm();
        // Queues several answers at once. They are used up in the order given, one for each
        // prompt.
        auto pushInputs = [&](std::initializer_list<const char *> values) {
            for (const char *v : values)
                FPrompts->PushInput(QString::fromUtf8(v));
        };
        // Options, a block and a fold.
        QTreeWidget *options = form->findChild<QTreeWidget *>(QStringLiteral("ElTree1"));
        // Column 1 holds the value. Going by the checks after loading, row 0 is LineCommentA and
        // row 7 is StringDelimiter, so a change in the order of the rows has to be followed here.
        options->topLevelItem(0)->setText(1, QStringLiteral("//"));
        options->topLevelItem(7)->setText(1, QStringLiteral("\""));
        form->BtnBlockAddClick();
        QTreeWidget *blocks = form->findChild<QTreeWidget *>(QStringLiteral("ElTree2"));
        blocks->topLevelItem(0)->setText(1, QStringLiteral("php"));
        blocks->topLevelItem(1)->setText(1, QStringLiteral("Yes"));
        blocks->topLevelItem(2)->setText(1, QStringLiteral("No"));
        blocks->topLevelItem(3)->setText(1, QStringLiteral("<?"));
        // Keyword and tag groups.
        form->SelectSection(TSynForm::secKeywords);
        pushInputs({"Statements"});
        form->MenuAddClick();
        // Besides plain words there is one with a semicolon and one with a quote, which have to be
        // quoted in the file and come back without it.
        FPrompts->PushDialog(TypeWords({"while", "if", "x;y", "a\"b"}));
        form->MenuItemAddClick();
        form->SelectSection(TSynForm::secTags);
        pushInputs({"Html"});
        form->MenuAddClick();
        FPrompts->PushDialog(TypeWords({"table", "td", "\\b"}));
        form->MenuItemAddClick();
        // Completion lists and the user menu.
        form->SelectSection(TSynForm::secClassCompletion);
        pushInputs({"document"});
        form->MenuAddClick();
        FPrompts->PushDialog(FillItem(QStringLiteral("write"), QStringLiteral("write(\"\")"), 4));
        form->MenuItemAddClick();
        FPrompts->PushDialog(
            FillItem(QStringLiteral("C:\\path"), QStringLiteral("dir \"C:\\x\"\nnext"), 12));
        form->MenuItemAddClick();
        form->SelectSection(TSynForm::secTagCompletion);
        pushInputs({"td"});
        form->MenuAddClick();
        FPrompts->PushDialog(
            FillItem(QStringLiteral("colspan"), QStringLiteral("colspan=\"\""), 7));
        form->MenuItemAddClick();
        form->SelectSection(TSynForm::secUserMenu);
        FPrompts->PushDialog(
            FillItem(QStringLiteral("Say"), QStringLiteral("say \"hi\"\ndone"), 20));
        form->tbUserAddClick();
        // Hints, sample and author lines.
        form->SelectSection(TSynForm::secHints);
        auto *hintEdit = form->findChild<QLineEdit *>(QStringLiteral("HintsEdit"));
        for (const char *hint : {"write(text)", "say(\"a\", b)"}) {
            hintEdit->setText(QString::fromUtf8(hint));
            form->BtnHintsAddClick();
        }
        // The sample holds a ";", a "//" and an indented [End], all of which mean something
        // elsewhere in the file. The reader must take them as plain text and not end the section
        // early.
        form->findChild<QPlainTextEdit *>(QStringLiteral("SampleMemo"))
            ->setPlainText(QStringLiteral("while x ; // not a comment here\n  [End]\n"));
        form->findChild<QPlainTextEdit *>(QStringLiteral("InfoMemo"))
            ->setPlainText(QStringLiteral("<b>Syntax:</b> Demo\n<b>Author:</b> Me"));

        FPrompts->PushSaveName(Path("all.syx"), SaveFilterIndex(platform::TTextEncoding::Ansi));
        QVERIFY(form->FileSaveClick());
        QVERIFY(FPrompts->Errors.isEmpty());

        // The document reader for the model, the options reader for the
        // sample and author lines.
        TQxSyntax reader;
        TQxSyntaxSwitches target;
        reader.LoadSyntax(target, Path("all.syx"), QStringLiteral("all"));
        QVERIFY(target.Styles);
        // Reader and target are fresh, so nothing from the first load can make the second one look
        // right.
        TQxSyntax optionsReader;
        TQxSyntaxSwitches optionsTarget;
        QStringList sample, info;
        optionsReader.LoadSyntaxForOptions(optionsTarget, Path("all.syx"), QStringLiteral("all"),
                                           sample, info);
        const TQxCustomMemoStyles &m = *target.Styles;
        QCOMPARE(m.LineCommentA, QStringLiteral("//"));
        QCOMPARE(m.StringDelimiter, QLatin1Char('"'));
        QCOMPARE(m.Blocks.size(), size_t(1));
        QCOMPARE(reader.BlockNames, QStringList{"php"});
        QCOMPARE(m.KeyWords.size(), size_t(1));
        QCOMPARE(m.KeyWords[0]->Name, QStringLiteral("Statements"));
        QStringList words = m.KeyWords[0]->Words.ToStringList();
        // Sorted before comparing, so that the test doesn't depend on the order in which the
        // reader keeps its words.
        words.sort();
        QCOMPARE(words, (QStringList{"a\"b", "if", "while", "x;y"}));
        QCOMPARE(m.Tags.size(), size_t(1));
        QStringList tags = m.Tags[0]->Words.ToStringList();
        tags.sort();
        QCOMPARE(tags, (QStringList{"\\b", "table", "td"}));
        QVERIFY(target.TagMode);

        int image = -1;
        const TMenuList &classes = m.AutoCompleteLists;
        // "document" was typed without the dot and comes back with it.
        QCOMPARE(classes.GetListName(0), QStringLiteral("document."));
        QCOMPARE(classes.GetItemCaption(0, 0, image), QStringLiteral("write"));
        QCOMPARE(image, 4);
        QCOMPARE(classes.GetItemText(0, 0), QStringLiteral("write(\"\")"));
        QCOMPARE(classes.GetItemCaption(0, 1, image), QStringLiteral("C:\\path"));
        QCOMPARE(image, 12);
        // The backslash in the path and both quotes are back as typed, and the break is CR LF.
        QCOMPARE(classes.GetItemText(0, 1), QStringLiteral("dir \"C:\\x\"\r\nnext"));
        QCOMPARE(m.TagCompleteLists.GetListName(0), QStringLiteral("td"));
        QCOMPARE(m.TagCompleteLists.GetItemText(0, 0), QStringLiteral("colspan=\"\""));
        QCOMPARE(m.UserMenu.GetItemCaption(0, 0, image), QStringLiteral("Say"));
        QCOMPARE(image, 20);
        QCOMPARE(m.UserMenu.GetItemText(0, 0), QStringLiteral("say \"hi\"\r\ndone"));
        QCOMPARE(m.HintParameter.Parameters, (QStringList{"write(text)", "say(\"a\", b)"}));
        // The text ended with a line break, which gives an empty last line. It has to survive the
        // file too.
        QCOMPARE(sample, (QStringList{"while x ; // not a comment here", "  [End]", ""}));
        QCOMPARE(info, (QStringList{"<b>Syntax:</b> Demo", "<b>Author:</b> Me"}));

        // Ruleforge reads the same back, and saving again changes no byte.
        auto again = NewForm();
        again->LoadFile(Path("all.syx"));
        // SaveFile takes the name and encoding directly, so no save prompt has to be queued for
        // the new form.
        QVERIFY(again->SaveFile(Path("again.syx"), platform::TTextEncoding::Ansi));
        QCOMPARE(ReadBytes(Path("again.syx")), ReadBytes(Path("all.syx")));
    }

    // Seeded random commands on every list page, then a save: Ruleforge and
    // Scrivo's reader read back what the pages showed (blanks at the ends
    // trimmed, items without a caption dropped, an empty code the caption).
    void randomListEditsReadBack()
    {
        // The pieces are mostly characters that mean something in the file: quotes, comment and
        // name marks, separators, a header and the text of the line break mark. Joined at random
        // they give combinations nobody would write down by hand. A comma, a colon or a "%" must
        // not be added without changing the comparisons below, which use them.
        static const char *const pieces[] = {"a", "Z",  "\\",  "\"", "'",  ";",        "//",
                                             " ", "=",  "#12", "{",  "}",  "\xC3\xA9", "[End]",
                                             ">", "->", "\t",  "|",  "\n", "+"};
        // A fixed seed, so that each run of the same program repeats the same commands and a
        // failure can be followed again.
        QRandomGenerator random(105);
        // Joins one to four pieces, as the upper bound 5 is excluded. Pieces that don't fit the
        // field are skipped and not replaced, so the text may be shorter or even empty, which is a
        // case worth having.
        auto text = [&](bool oneLine, bool noCut) {
            QString t;
            for (int n = int(random.bounded(1, 5)); n > 0; --n) {
                const QString piece =
                    QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
                if ((oneLine && piece == QLatin1String("\n")) ||
                    (noCut && (piece == QLatin1String("+") || piece == QLatin1String("|"))))
                    continue;
                t += piece;
            }
            return t;
        };
        const int sections[] = {TSynForm::secKeywords,        TSynForm::secTags,
                                TSynForm::secClassCompletion, TSynForm::secTagCompletion,
                                TSynForm::secUserMenu,        TSynForm::secHints};
        int itemsSeen = 0; // the rounds must build something to compare
        for (int round = 0; round < 12; ++round) {
            auto form = NewForm();
            for (int step = 0; step < 150; ++step) {
                // Anything left in the queue would otherwise be taken by a later command as its
                // own answer.
                FPrompts->DropUnused(); // a command without a selection asks nothing
                const int section = sections[random.bounded(int(std::size(sections)))];
                form->SelectSection(section);
                const bool groups =
                    section == TSynForm::secKeywords || section == TSynForm::secTags;
                // The code loses its "+", one of the characters the item dialog warns about. The
                // kind runs from -1, no selection, to 20, "None", since the bound 21 is excluded.
                auto item = [&] {
                    // Captions may hold neither "+" nor "|"; the dialog says so.
                    return FillItem(text(true, true), text(false, false).remove(QLatin1Char('+')),
                                    int(random.bounded(-1, 21)));
                };
                if (section == TSynForm::secHints) {
                    auto *edit = form->findChild<QLineEdit *>(QStringLiteral("HintsEdit"));
                    auto *list = Box(*form, "HintsList");
                    switch (random.bounded(3)) {
                    case 0:
                        edit->setText(text(true, false));
                        form->BtnHintsAddClick();
                        break;
                    case 1:
                        // The range must not be empty for a random row, so an empty list skips the
                        // selection, and the delete command then runs with nothing selected.
                        if (list->count())
                            list->setCurrentRow(int(random.bounded(list->count())));
                        form->BtnHintsDeleteClick();
                        break;
                    default:
                        form->btnHintsSortClick();
                    }
                    continue;
                }
                if (section == TSynForm::secUserMenu) {
                    QListWidget *box = Box(*form, "lbUserMenu");
                    // A row is picked before the command is chosen, so edit and delete hit any
                    // position, not just the item added last.
                    if (box->count())
                        box->setCurrentRow(int(random.bounded(box->count())));
                    switch (random.bounded(4)) {
                    case 0:
                        FPrompts->PushDialog(item());
                        form->tbUserAddClick();
                        break;
                    case 1:
                        FPrompts->PushDialog(item());
                        form->tbUserEditClick();
                        break;
                    case 2:
                        form->tbUserSortClick();
                        break;
                    default:
                        FPrompts->PushAnswer(raYes);
                        form->tbUserDeleteClick();
                    }
                    continue;
                }
                QListWidget *names = Box(*form, "lbMenu");
                if (names->count())
                    names->setCurrentRow(int(random.bounded(names->count())));
                QListWidget *items = Box(*form, "lbMenuItem");
                if (items->count())
                    items->setCurrentRow(int(random.bounded(items->count())));
                // Cases 7, 8 and 9 all add items, three steps in ten, so that the lists grow
                // faster than the removals shrink them.
                switch (random.bounded(10)) {
                case 0:
                    FPrompts->PushInput(text(true, false));
                    form->MenuAddClick();
                    break;
                case 1:
                    FPrompts->PushInput(text(true, false));
                    form->MenuRenameClick();
                    break;
                case 2:
                    form->MenuSortClick();
                    break;
                case 3:
                    // Removing a whole list takes its items along, so it's done in only about one
                    // of three draws of this case.
                    if (random.bounded(3) == 0) {
                        FPrompts->PushAnswer(raYes);
                        form->MenuRemoveClick();
                    }
                    break;
                case 4:
                    form->MenuItemSortClick();
                    break;
                case 5:
                    // The kind of answer has to fit the section: groups ask for a word in a
                    // prompt, completion lists open the item dialog.
                    if (groups)
                        FPrompts->PushInput(text(true, false));
                    else
                        FPrompts->PushDialog(item());
                    form->MenuItemEditClick();
                    break;
                case 6:
                    FPrompts->PushAnswer(raYes);
                    form->MenuItemRemoveClick();
                    break;
                case 7:
                case 8:
                default:
                    if (groups)
                        FPrompts->PushDialog(TypeWords({text(true, false), text(true, false)}));
                    else
                        FPrompts->PushDialog(item());
                    form->MenuItemAddClick();
                }
            }
            // UTF-8, because one of the pieces is a letter outside ASCII.
            QVERIFY(form->SaveFile(Path("random.syx"), platform::TTextEncoding::Utf8));
            // From here on the prompts belong to the new form, and the old one is only read.
            auto back = NewForm();
            back->LoadFile(Path("random.syx"));
            TQxSyntax reader;
            TQxSyntaxSwitches target;
            reader.LoadSyntax(target, Path("random.syx"), QStringLiteral("random"));
            QVERIFY(target.Styles);
            const TSyntaxLists &a = form->Lists();
            const TSyntaxLists &b = back->Lists();
            QCOMPARE(b.Hints, a.Hints);
            QCOMPARE(target.Styles->HintParameter.Parameters, a.Hints);

            // Groups: names and the words as the pages show them.
            auto groupWords = [](const TEditMenuList &m, bool keywords) {
                QStringList out;
                for (int l = 0; l < m.GetCount(); ++l) {
                    QStringList words;
                    for (int i = 0; i < m.Lists[l]->Items.size(); ++i) {
                        const QString w = m.GetGroupWord(l, i);
                        const QString shown = keywords ? KeywordOfLine(w) : w;
                        // A word that is just ">" is left out of what is expected. The lists from
                        // Scrivo's reader are compared without such a filter.
                        if (shown != QLatin1String(">"))
                            words << shown;
                    }
                    words.sort();
                    out << m.GetListName(l) + QStringLiteral(": ") + words.join(QLatin1Char(','));
                }
                return out;
            };
            // Builds the same strings from what Scrivo's reader loaded, so the two sides can be
            // compared directly.
            auto scrivoGroups = [](const std::vector<std::unique_ptr<TKeyWord>> &groups) {
                QStringList out;
                for (const auto &g : groups) {
                    QStringList words = g->Words.ToStringList();
                    words.sort();
                    out << g->Name + QStringLiteral(": ") + words.join(QLatin1Char(','));
                }
                return out;
            };
            // A group without a name reads back under its number.
            QStringList keywords = groupWords(a.KeywordGroups, true);
            QStringList tags = groupWords(a.TagGroups, false);
            // No piece holds a colon, so a string that starts with ": " can only come from an
            // empty name. The numbers begin at 1: a nameless third group is expected as "Keywords
            // 3".
            for (int g = 0; g < keywords.size(); ++g)
                if (keywords[g].startsWith(QLatin1String(": ")))
                    keywords[g].prepend(QStringLiteral("Keywords %1").arg(g + 1));
            for (int g = 0; g < tags.size(); ++g)
                if (tags[g].startsWith(QLatin1String(": ")))
                    tags[g].prepend(QStringLiteral("Tags %1").arg(g + 1));
            // The names were adjusted on the expected side only, so both readers must supply the
            // numbered names themselves.
            QCOMPARE(groupWords(b.KeywordGroups, true), keywords);
            QCOMPARE(groupWords(b.TagGroups, false), tags);
            QCOMPARE(scrivoGroups(target.Styles->KeyWords), keywords);
            QCOMPARE(scrivoGroups(target.Styles->Tags), tags);

            // Completion lists and the user menu.
            auto items = [](const TMenuList &m, bool userMenu) {
                QStringList out;
                for (int l = 0; l < m.GetCount(); ++l) {
                    if (!userMenu)
                        out << QStringLiteral("list ") + m.GetListName(l);
                    for (int i = 0; i < m.Lists[l]->Items.size(); ++i) {
                        int image = -1;
                        const QString caption = TQxSyntax::Trim(m.GetItemCaption(l, i, image));
                        QString code = TQxSyntax::Trim(m.GetItemText(l, i));
                        if (caption.isEmpty())
                            continue;
                        // An item with caption "a" and no code is expected to read back as "a | a"
                        // with its picture number.
                        if (code.isEmpty())
                            code = caption;
                        // The picture is filled in by a second arg call, which would also replace
                        // a marker such as %1 inside the caption or code. The pieces hold no "%",
                        // so that can't happen.
                        out << QStringLiteral("%1 | %2 | %3").arg(caption, code).arg(image);
                    }
                }
                return out;
            };
            QCOMPARE(items(b.ClassCompletion, false), items(a.ClassCompletion, false));
            QCOMPARE(items(b.TagCompletion, false), items(a.TagCompletion, false));
            QCOMPARE(items(b.UserMenu, true), items(a.UserMenu, true));
            QCOMPARE(items(target.Styles->AutoCompleteLists, false),
                     items(a.ClassCompletion, false));
            QCOMPARE(items(target.Styles->TagCompleteLists, false), items(a.TagCompletion, false));
            QCOMPARE(items(target.Styles->UserMenu, true), items(a.UserMenu, true));
            // A rough count. Keyword words are counted by their commas, so a group of three words
            // adds two, and completion lists add a line for their name as well.
            itemsSeen +=
                int(items(a.ClassCompletion, false).size() + items(a.UserMenu, true).size() +
                    keywords.join(QString()).count(QLatin1Char(',')) + a.Hints.size());
        }
        // Without this the test would also pass if the commands did nothing and empty lists were
        // compared with empty lists.
        QVERIFY(itemsSeen > 100);
    }

    // Pictures of the pages and dialogs, for a person to look at.
    void grabPagesAndDialogs()
    {
        auto form = NewForm();
        form->OpenCommandLine({(qx::test::SourceDir() + QStringLiteral("/data/Syntax/HTML.syx"))});
        // The pictures go to the build folder and not to the temporary one, which is deleted at
        // the end of the run.
        const QString folder = (qx::test::BinaryDir() + QStringLiteral("/ruleforge-shots"));
        QDir().mkpath(folder);
        const struct
        {
            int Section;
            const char *Name;
        } shots[] = {{TSynForm::secKeywords, "keywords"},
                     {TSynForm::secClassCompletion, "class-completion"},
                     {TSynForm::secTagCompletion, "tag-completion"},
                     {TSynForm::secUserMenu, "user-menu"},
                     {TSynForm::secHints, "hints"},
                     {TSynForm::secSample, "sample"},
                     {TSynForm::secAuthor, "author"}};
        for (const auto &shot : shots) {
            form->SelectSection(shot.Section);
            QListWidget *names = Box(*form, "lbMenu");
            // Sections that don't show the two list boxes are grabbed as they are.
            if (names->isVisible() && names->count() > 0) {
                // Picks the third list, or the last one if there are fewer: with a single list,
                // qMin(2, 0) gives row 0.
                names->setCurrentRow(qMin(2, names->count() - 1));
                Box(*form, "lbMenuItem")->setCurrentRow(0);
            }
            if (shot.Section == TSynForm::secUserMenu && Box(*form, "lbUserMenu")->count() > 0)
                Box(*form, "lbUserMenu")->setCurrentRow(0);
            QVERIFY(form->grab().save(QStringLiteral("%1/page-%2.png").arg(folder, shot.Name)));
        }
        TAddForm *add = form->AddForm();
        add->Clear();
        for (const char *w : {"table", "thead", "tbody"})
            add->List->addItem(QString::fromLatin1(w));
        add->Edit->setText(QStringLiteral("tfoot"));
        // Shown with show and not run as a modal dialog, so the test goes on and can take the
        // picture.
        add->show();
        QVERIFY(add->grab().save(folder + QStringLiteral("/dialog-add.png")));
        add->hide();
        TUserMenuItemForm *item = form->UserMenuForm();
        // The code is given with CR LF, as the model stores it.
        item->PrepareEdit(QStringLiteral("for loop"),
                          QStringLiteral("for (int i = 0; i < n; ++i) {\r\n    say(\"hi\");\r\n}"),
                          5);
        item->show();
        QVERIFY(item->grab().save(folder + QStringLiteral("/dialog-item.png")));
        item->ComboBoxEx1->showPopup();
        // The open list of a combo box is a window of its own, so a picture of the dialog wouldn't
        // contain it.
        QWidget *popup = item->ComboBoxEx1->view()->window();
        QVERIFY(popup->grab().save(folder + QStringLiteral("/dialog-item-kinds.png")));
        item->ComboBoxEx1->hidePopup();
        item->hide();
    }
};

// Forms and dialogs are widgets, so this test needs the full application object.
QTEST_MAIN(TestRuleforgePages)
#include "tst_RuleforgePages.moc"
