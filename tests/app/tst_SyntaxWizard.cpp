// The options dialog's syntax list: the syntax wizard and what creating a
// syntax writes (also its neighbouring colour scheme), extensions, deleting
// a syntax, the merge of the older list sections, and open documents taking
// a new syntax on OK.

#include "MainWindowFixture.h"

#include "app/options/Options.h"
#include "app/settings/Settings.h"
#include "app/options/SyntaxWizard.h"
#include "editor/widget/QxMemo.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace qx;

namespace {

// The file that init() stores as Syntax/Wiz.syx. Its keyword part holds one group with one word,
// "alpha", and the tests rely on that: the last one expects a KeyWords size of 1, so adding a
// group here changes its result.
const char Syntax[] = "{ Wizard test }\r\n"
                      "[Options]\r\n"
                      "  CommentStartA = \"<!--\"\r\n"
                      "  CommentEndA = \"-->\"\r\n"
                      "[End]\r\n"
                      "[Keywords]\r\n"
                      ">Words\r\n"
                      "\r\n"
                      "  alpha\r\n"
                      "[End]\r\n";

// Returns the texts in row order, so comparing the result with a QStringList checks the order of
// the rows as well as their content.
QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// The same for a drop-down. The result includes the fixed entries "Default", "Ascii" and "Syntax
// files" that stand before the syntaxes in cboHighlighter.
QStringList Entries(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

// Tests run the real TOptionDialog on a settings object of their own and press its buttons.
// Whatever the dialog would ask a user goes through the host callbacks set in Dialog(): the F
// members hold the prepared answers and collect the questions and messages. Since edits reach the
// settings object at once, most checks read it directly after a click; what OK stored is checked
// through a second TSettingsIni on the same path.
class TestSyntaxWizard : public QObject, public TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    void initTestCase() { UseTemporaryConfig(); }
    // Runs before each test. FAnswer goes back to true, so a deletion is confirmed unless the test
    // refuses it. FChosen and the wizard answers are not reset here, so a test has to set them
    // before it presses a button that uses them.
    void init()
    {
        InitFolders();
        FMessages.clear();
        FAsked.clear();
        FAnswer = true;
        QVERIFY(WriteBytes(platform::DataPath(FData, QStringLiteral("Syntax/Wiz.syx")), Syntax));
    }
    void cleanup() { CleanupFolders(); }

    void wizardSteps();
    void newSyntaxWritesItsKeys();
    void firstSyntaxOfAnEmptyList();
    void neighbouringSchemeIsImported();
    void extensions();
    void deleteSyntax();
    void deletingTheEditedSyntax();
    void olderSectionsMerge();
    void openDocumentsTakeANewSyntax();

private:
    QString IniPath() const { return SettingsFilePath(FData); }
    // The callbacks capture this and read the F members when they are called, so a test can change
    // an answer after the dialog has been built. The dialog works on the caller's ini, which
    // therefore has to outlive it: declare ini first.
    std::unique_ptr<TOptionDialog> Dialog(TSettingsIni &ini)
    {
        TOptionDialogHost host;
        host.DataFolder = FData;
        // Messages and errors share one list, so an empty FMessages shows that neither callback
        // was used.
        host.ShowMessage = [this](const QString &text) { FMessages << text; };
        host.ShowError = [this](const QString &text) { FMessages << text; };
        host.ChooseFile = [this](bool, const QString &, const QString &, const QString &) {
            return FChosen;
        };
        // Title and text are joined with "|", so one comparison covers both, as in "Delete ?|Do
        // you really want ...".
        host.Confirm = [this](const QString &title, const QString &text) {
            FAsked << title + QLatin1Char('|') + text;
            return FAnswer;
        };
        // Plays the user without opening a window. The order matters: Next on step 1 needs both
        // name and extensions, the file can only be chosen on step 2, and the second
        // ButtonNextClick finishes the wizard, after which result() is Accepted.
        host.ShowWizard = [this](TNewWizard &wizard) {
            // An empty name stands for a user who cancels the wizard.
            if (FWizardName.isEmpty())
                return int(QDialog::Rejected);
            wizard.findChild<QLineEdit *>(QStringLiteral("NewEditName"))->setText(FWizardName);
            wizard.findChild<QLineEdit *>(QStringLiteral("NewEditExt"))->setText(FWizardExt);
            wizard.ButtonNextClick();
            // Must be set before NewSynFileClick, which asks this callback for the path.
            wizard.ChooseFile = [this](const QString &, const QString &) { return FWizardFile; };
            wizard.NewSynFileClick();
            wizard.ButtonNextClick();
            return wizard.result();
        };
        return std::make_unique<TOptionDialog>(ini, std::move(host));
    }
    // Runs "New" on the syntax page with these wizard answers.
    void NewSyntax(TOptionDialog &dialog, const QString &name, const QString &ext,
                   const QString &file)
    {
        // The answers have to be in place before the click, because ShowWizard reads them while
        // click() is still running.
        FWizardName = name;
        FWizardExt = ext;
        FWizardFile = file;
        dialog.SelectEntry(5);
        dialog.Control<QPushButton>("SourceNew")->click();
    }
    // Makes the named syntax the current row, so that the page shows its file and extensions. For
    // an unknown name QVERIFY records the failure and returns before first() is reached on an
    // empty list; it leaves only this helper, not the calling test.
    void Select(TOptionDialog &dialog, const QString &name)
    {
        auto *list = dialog.Control<QListWidget>("SourceList");
        const auto found = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        list->setCurrentItem(found.first());
    }

    QStringList FMessages, FAsked;
    bool FAnswer = true;
    QString FChosen, FWizardName, FWizardExt, FWizardFile;
};

// The wizard is never executed modally here. Its child widgets are found by object name and
// operated directly, and Step(), the button states and result() show where it stands.
void TestSyntaxWizard::wizardSteps()
{
    TNewWizard wizard(FData);
    auto *next = wizard.findChild<QPushButton *>(QStringLiteral("ButtonNext"));
    auto *back = wizard.findChild<QPushButton *>(QStringLiteral("ButtonBack"));
    auto *name = wizard.findChild<QLineEdit *>(QStringLiteral("NewEditName"));
    auto *ext = wizard.findChild<QLineEdit *>(QStringLiteral("NewEditExt"));
    auto *file = wizard.findChild<QLineEdit *>(QStringLiteral("SynEdit"));
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Syntax wizard"));
    QCOMPARE(wizard.Step(), 1);
    QCOMPARE(next->text(), QStringLiteral("Next >"));
    QVERIFY(!next->isEnabled());
    QVERIFY(!back->isEnabled());
    QVERIFY(file->isReadOnly());
    QCOMPARE(wizard.findChild<QLabel *>(QStringLiteral("lblText4"))->text(),
             QStringLiteral("File extensions that will be associated with the syntax. E.g.  .pas "
                            "or with several  .htm|.html"));
    name->setText(QStringLiteral("Web"));
    QVERIFY(!next->isEnabled()); // both fields are needed
    ext->setText(QStringLiteral(".htm"));
    QVERIFY(next->isEnabled());
    // The reverse of the case above: extensions without a name must disable Next as well.
    name->clear();
    QVERIFY(!next->isEnabled());
    name->setText(QStringLiteral("Web"));

    next->click();
    QCOMPARE(wizard.Step(), 2);
    QCOMPARE(next->text(), QStringLiteral("Finished"));
    QVERIFY(!next->isEnabled()); // no syntax file yet
    QVERIFY(back->isEnabled());
    QCOMPARE(wizard.findChild<QLabel *>(QStringLiteral("lblText3"))->text(), QString());
    // Going back keeps both fields filled, so Next is enabled at once on step 1, although it was
    // disabled on step 2 for want of a file.
    back->click();
    QCOMPARE(wizard.Step(), 1);
    QCOMPARE(next->text(), QStringLiteral("Next >"));
    QVERIFY(next->isEnabled());
    QVERIFY(!back->isEnabled());
    next->click();
    // Answers only when the filter offers *.syx. With another filter the path would be null and
    // the SyntaxFile() check below would fail, so the filter is tested too.
    wizard.ChooseFile = [](const QString &, const QString &filter) {
        return filter.contains(QStringLiteral("*.syx")) ? QStringLiteral("/x/y/Web.syx")
                                                        : QString();
    };
    wizard.findChild<QPushButton *>(QStringLiteral("NewSynFile"))->click();
    QCOMPARE(wizard.SyntaxFile(), QStringLiteral("/x/y/Web.syx"));
    QVERIFY(next->isEnabled());
    next->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
}

// Follows one new syntax through the settings, both lists and Cancel. The extension text
// ".htm|.html" is stored whole under Ext and also split into two [FileExt] keys, each naming the
// syntax.
void TestSyntaxWizard::newSyntaxWritesItsKeys()
{
    TSettingsIni ini(IniPath());
    // Count and List are read before the dialog exists, so the later checks are relative to the
    // settings the test starts with: one more in Count, and "|Web pages" appended at the end of
    // List rather than sorted in.
    const int count = ini.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0);
    const QString list = ini.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), {});
    auto dialog = Dialog(ini);
    NewSyntax(*dialog, QStringLiteral("Web pages"), QStringLiteral(".htm|.html"),
              platform::DataPath(FData, QStringLiteral("Syntax/Wiz.syx")));
    QCOMPARE(ini.ReadString(QStringLiteral("Web pages"), QStringLiteral("File"), {}),
             QStringLiteral("Wiz.syx"));
    QCOMPARE(ini.ReadString(QStringLiteral("Web pages"), QStringLiteral("Ext"), {}),
             QStringLiteral(".htm|.html"));
    QCOMPARE(ini.ReadString(QStringLiteral("FileExt"), QStringLiteral(".htm"), {}),
             QStringLiteral("Web pages"));
    QCOMPARE(ini.ReadString(QStringLiteral("FileExt"), QStringLiteral(".html"), {}),
             QStringLiteral("Web pages"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0), count + 1);
    QCOMPARE(ini.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), {}),
             list + QStringLiteral("|Web pages"));
    // Both lists show it; the page shows the first syntax.
    QVERIFY(Entries(dialog->Control<QComboBox>("cboHighlighter"))
                .contains(QStringLiteral("Web pages")));
    auto *names = dialog->Control<QListWidget>("SourceList");
    QVERIFY(Items(names).contains(QStringLiteral("Web pages")));
    // The page is on the first row after the wizard, not on the new syntax, so the new one has to
    // be selected before its fields can be checked.
    QCOMPARE(names->currentRow(), 0);
    Select(*dialog, QStringLiteral("Web pages"));
    QCOMPARE(dialog->Control<QLineEdit>("SourceLoadEdit")->text(), QStringLiteral("Wiz.syx"));
    QCOMPARE(Items(dialog->Control<QListWidget>("SourceExtList")), (QStringList{".htm", ".html"}));
    // Cancel drops it all.
    dialog->BitBtn2Click();
    // Cancel has to do more than remove the new section: .htm had been redirected to "Web pages",
    // and its former value "HTML" must be back.
    QVERIFY(!ini.SectionExists(QStringLiteral("Web pages")));
    QCOMPARE(ini.ReadString(QStringLiteral("FileExt"), QStringLiteral(".htm"), {}),
             QStringLiteral("HTML"));
}

// Covers the edge cases of an empty list: deleting with no selection, the first name, which must
// be stored as "Only" without a leading "|", and a wizard that is cancelled.
void TestSyntaxWizard::firstSyntaxOfAnEmptyList()
{
    TSettingsIni ini(IniPath());
    // Takes List and Count away together, so the dialog starts without either key.
    ini.EraseSection(QStringLiteral("Syntaxlist"));
    auto dialog = Dialog(ini);
    dialog->SelectEntry(5);
    QCOMPARE(dialog->Control<QListWidget>("SourceList")->count(), 0);
    dialog->Control<QPushButton>("SourceDelete")->click(); // nothing selected: nothing asked
    QCOMPARE(FAsked, QStringList());
    NewSyntax(*dialog, QStringLiteral("Only"), QStringLiteral(".only"),
              platform::DataPath(FData, QStringLiteral("Syntax/Wiz.syx")));
    QCOMPARE(ini.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), {}),
             QStringLiteral("Only"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0), 1);
    QCOMPARE(Entries(dialog->Control<QComboBox>("cboHighlighter")),
             (QStringList{"Default", "Ascii", "Syntax files", "Only"}));
    // A cancelled wizard writes nothing.
    FWizardName.clear();
    dialog->Control<QPushButton>("SourceNew")->click();
    QCOMPARE(ini.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0), 1);
}

void TestSyntaxWizard::neighbouringSchemeIsImported()
{
    // Colours for the syntax's 8 elements beside the syntax file.
    QByteArray scheme = "255\r\n0\r\n65280\r\n\r\n\r\n";
    // Each element adds four lines: a colour of n * 1000, the bold flag and two zeros. Only
    // element 4 has -1 as its flag, which must come back as Bold4 being true. Of the header lines
    // above, the first (255) is read back as BkColor and the third (65280) as SelBkColor.
    for (int n = 1; n <= 8; ++n)
        scheme += QByteArray::number(n * 1000) + "\r\n" + (n == 4 ? "-1" : "0") + "\r\n0\r\n0\r\n";
    // Same folder and base name as Wiz.syx, only the ending differs; that is how the scheme is
    // found. It has to exist before the wizard runs.
    QVERIFY(WriteBytes(platform::DataPath(FData, QStringLiteral("Syntax/Wiz.ssx")), scheme));
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    NewSyntax(*dialog, QStringLiteral("Wiz"), QStringLiteral(".wiz"),
              platform::DataPath(FData, QStringLiteral("Syntax/Wiz.syx")));
    // The import must go through without a message or an error.
    QCOMPARE(FMessages, QStringList());
    QCOMPARE(ini.ReadInteger(QStringLiteral("Wiz"), QStringLiteral("Keys"), -1), 1);
    QCOMPARE(ini.ReadColour(QStringLiteral("Wiz"), QStringLiteral("BkColor"), 0), 255u);
    QCOMPARE(ini.ReadColour(QStringLiteral("Wiz"), QStringLiteral("SelBkColor"), 0), 65280u);
    // Element 1 gives 1000 and element 8 gives 8000. Together with the missing Color9 below, this
    // shows that exactly as many colours are written as the syntax has elements.
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(ini.ReadColour(QStringLiteral("Wiz"), QStringLiteral("Color%1").arg(n), 0),
                 quint32(n * 1000));
    QVERIFY(ini.ReadBool(QStringLiteral("Wiz"), QStringLiteral("Bold4"), false));
    QVERIFY(!ini.ValueExists(QStringLiteral("Wiz"), QStringLiteral("Color9")));
    QCOMPARE(dialog->SyntaxName(), QString()); // nothing left being edited
    // OK writes the settings to disk. The fresh TSettingsIni reads the file again, so the check
    // does not depend on what ini holds in memory.
    dialog->BitBtn1Click();
    QCOMPARE(TSettingsIni(IniPath()).ReadColour(QStringLiteral("Wiz"), QStringLiteral("Color8"), 0),
             8000u);
}

// Adding has two ways in with different rules, Enter and the button, and both must keep the
// syntax's Ext value and the [FileExt] keys in step.
void TestSyntaxWizard::extensions()
{
    TSettingsIni ini(IniPath());
    // The section gets a File but no Ext key, so the first extension is added to a syntax that has
    // none.
    ini.WriteString(QStringLiteral("Bare"), QStringLiteral("File"), QStringLiteral("Wiz.syx"));
    ini.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QStringLiteral("Bare"));
    ini.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 1);
    auto dialog = Dialog(ini);
    dialog->SelectEntry(5);
    Select(*dialog, QStringLiteral("Bare"));
    auto *edit = dialog->Control<QLineEdit>("SourceExtEdit");
    auto *list = dialog->Control<QListWidget>("SourceExtList");
    auto *add = dialog->Control<QPushButton>("SourceExtAdd");

    edit->setText(QStringLiteral(".php"));
    add->click();
    QCOMPARE(ini.ReadString(QStringLiteral("Bare"), QStringLiteral("Ext"), {}),
             QStringLiteral(".php"));
    QCOMPARE(ini.ReadString(QStringLiteral("FileExt"), QStringLiteral(".php"), {}),
             QStringLiteral("Bare"));
    QCOMPARE(edit->text(), QStringLiteral(".php")); // the button keeps the text

    // Enter needs the dot, and empties the edit when it adds.
    edit->setText(QStringLiteral("php5"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(Items(list), QStringList{".php"});
    edit->setText(QStringLiteral(".inc"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(Items(list), (QStringList{".php", ".inc"}));
    QCOMPARE(edit->text(), QString());
    // The button takes it without the dot; one character is too short.
    edit->setText(QStringLiteral("x"));
    // That "x" was refused shows only in the Ext value below, where it is missing.
    add->click();
    edit->setText(QStringLiteral("php5"));
    add->click();
    // Extensions stay in the order they were added, and "php5" is stored as typed, without a dot
    // being put in front.
    QCOMPARE(ini.ReadString(QStringLiteral("Bare"), QStringLiteral("Ext"), {}),
             QStringLiteral(".php|.inc|php5"));

    // Deleting: the list and [FileExt] lose it; a key another syntax took
    // over stays with that one.
    ini.WriteString(QStringLiteral("FileExt"), QStringLiteral(".inc"), QStringLiteral("PHP"));
    // Bare loses both extensions, but [FileExt] is treated differently: .php still names Bare, so
    // its key is removed, while .inc now names PHP and is kept.
    for (const QString &ext : {QStringLiteral(".php"), QStringLiteral(".inc")}) {
        // Looked up afresh in each round, because the deletion before it has changed the rows.
        list->setCurrentItem(list->findItems(ext, Qt::MatchExactly).first());
        dialog->Control<QPushButton>("SourceExtDelete")->click();
    }
    QCOMPARE(Items(list), QStringList{"php5"});
    QCOMPARE(ini.ReadString(QStringLiteral("Bare"), QStringLiteral("Ext"), {}),
             QStringLiteral("php5"));
    QVERIFY(!ini.ValueExists(QStringLiteral("FileExt"), QStringLiteral(".php")));
    QCOMPARE(ini.ReadString(QStringLiteral("FileExt"), QStringLiteral(".inc"), {}),
             QStringLiteral("PHP"));

    // The syntax file: only its name is kept.
    FChosen = QStringLiteral("/somewhere/else/Other.syx");
    // ChooseFile returns FChosen. The folder is dropped, so "/somewhere/else/Other.syx" is shown
    // and stored as "Other.syx".
    dialog->Control<QPushButton>("SourceLoad")->click();
    QCOMPARE(dialog->Control<QLineEdit>("SourceLoadEdit")->text(), QStringLiteral("Other.syx"));
    QCOMPARE(ini.ReadString(QStringLiteral("Bare"), QStringLiteral("File"), {}),
             QStringLiteral("Other.syx"));
}

void TestSyntaxWizard::deleteSyntax()
{
    TSettingsIni ini(IniPath());
    // .xhtml is one of the extensions of HTML, but its key is pointed at XML first. Deleting HTML
    // must therefore leave this one key alone.
    ini.WriteString(QStringLiteral("FileExt"), QStringLiteral(".xhtml"),
                    QStringLiteral("XML")); // taken over
    auto dialog = Dialog(ini);
    // CSS is chosen as the edited highlighter before HTML is deleted. The checks at the end then
    // show that removing another entry from the drop-down does not shift the selection.
    dialog->SelectEntry(4);
    auto *box = dialog->Control<QComboBox>("cboHighlighter");
    dialog->SelectHighlighter(box->findText(QStringLiteral("CSS")));
    dialog->SelectEntry(5);
    Select(*dialog, QStringLiteral("HTML"));
    // Copied before the deletion, since the names are still needed once the section and the list
    // rows are gone.
    const QStringList extensions = Items(dialog->Control<QListWidget>("SourceExtList"));
    QVERIFY(extensions.contains(QStringLiteral(".html")));

    // The first click is refused: the question must be asked, and the section must survive.
    FAnswer = false;
    dialog->Control<QPushButton>("SourceDelete")->click();
    QCOMPARE(FAsked,
             QStringList{"Delete ?|Do you really want to remove the syntax definition: HTML ? "});
    QVERIFY(ini.SectionExists(QStringLiteral("HTML")));

    FAnswer = true;
    dialog->Control<QPushButton>("SourceDelete")->click();
    QVERIFY(!ini.SectionExists(QStringLiteral("HTML")));
    for (const QString &ext : extensions)
        if (ext != QLatin1String(".xhtml"))
            QVERIFY2(!ini.ValueExists(QStringLiteral("FileExt"), ext), qPrintable(ext));
    QCOMPARE(ini.ReadString(QStringLiteral("FileExt"), QStringLiteral(".xhtml"), {}),
             QStringLiteral("XML"));
    // Count has to agree with the number of names left in List, so it is compared with the split
    // list rather than with a fixed number.
    const QStringList names =
        ini.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), {})
            .split(QLatin1Char('|'));
    QVERIFY(!names.contains(QStringLiteral("HTML")));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0),
             names.size());
    QVERIFY(!Items(dialog->Control<QListWidget>("SourceList")).contains(QStringLiteral("HTML")));
    // The file field is emptied and does not go on showing the file of the deleted syntax.
    QCOMPARE(dialog->Control<QLineEdit>("SourceLoadEdit")->text(), QString());
    QVERIFY(!Entries(box).contains(QStringLiteral("HTML")));
    // The highlighter chosen before keeps its entry and stays edited.
    QCOMPARE(box->currentText(), QStringLiteral("CSS"));
    QCOMPARE(dialog->SyntaxName(), QStringLiteral("CSS"));
    QVERIFY(platform::DataPath(FData, QStringLiteral("Syntax/HTML.syx"))
                .endsWith(QStringLiteral("HTML.syx")));
    QVERIFY(QFileInfo::exists(
        platform::DataPath(FData, QStringLiteral("Syntax/HTML.syx")))); // the file stays
}

void TestSyntaxWizard::deletingTheEditedSyntax()
{
    // Deleting the syntax whose colours are being edited: later page changes
    // and OK must not bring its section back.
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    dialog->SelectEntry(4);
    dialog->SelectHighlighter(
        dialog->Control<QComboBox>("cboHighlighter")->findText(QStringLiteral("CSS")));
    QCOMPARE(dialog->SyntaxName(), QStringLiteral("CSS"));
    dialog->SelectEntry(5);
    Select(*dialog, QStringLiteral("CSS"));
    dialog->Control<QPushButton>("SourceDelete")->click();
    // The dialog must forget the name at the moment of deletion, because the page change and the
    // OK that follow act on whatever syntax is still being edited.
    QCOMPARE(dialog->SyntaxName(), QString());
    dialog->SelectEntry(6);
    dialog->BitBtn1Click();
    QVERIFY(!TSettingsIni(IniPath()).SectionExists(QStringLiteral("CSS")));
}

// Checks how Count and List work together in the merge, which happens while the dialog is being
// built; no button is pressed before the first checks.
void TestSyntaxWizard::olderSectionsMerge()
{
    TSettingsIni ini(IniPath());
    ini.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"),
                    QStringLiteral("Zed|Alpha"));
    ini.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 2);
    ini.WriteString(QStringLiteral("Syntaxlist www"), QStringLiteral("List"),
                    QStringLiteral("web|Alpha|Ignored"));
    // Count limits the names taken: with 2, only "web" and "Alpha" are read and "Ignored" is left
    // out. "Alpha" is already in the main list and must not appear twice.
    ini.WriteInteger(QStringLiteral("Syntaxlist www"), QStringLiteral("Count"), 2);
    ini.WriteString(QStringLiteral("Syntaxlist Other"), QStringLiteral("List"),
                    QStringLiteral("Misc"));
    // A Count above the number of names is harmless: "Misc" is the only one added, with no empty
    // entries.
    ini.WriteInteger(QStringLiteral("Syntaxlist Other"), QStringLiteral("Count"), 5);
    auto dialog = Dialog(ini);
    // Filling the drop-down merged them into the single list, sorted, each once.
    QVERIFY(!ini.SectionExists(QStringLiteral("Syntaxlist www")));
    QVERIFY(!ini.SectionExists(QStringLiteral("Syntaxlist Other")));
    // Zed and Alpha, then web, then Misc make four names. "web" comes before "Zed", so the sorting
    // ignores case; by character code the capital Z would come first.
    QCOMPARE(ini.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), {}),
             QStringLiteral("Alpha|Misc|web|Zed"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0), 4);
    QCOMPARE(Entries(dialog->Control<QComboBox>("cboHighlighter")),
             (QStringList{"Default", "Ascii", "Syntax files", "Alpha", "Misc", "web", "Zed"}));
    dialog->SelectEntry(5);
    QCOMPARE(Items(dialog->Control<QListWidget>("SourceList")),
             (QStringList{"Alpha", "Misc", "web", "Zed"}));
}

// Runs the whole path in the main window: a document is open with an extension no syntax claims,
// the options dialog creates a syntax for it, and OK must reach the open document without
// reopening it.
void TestSyntaxWizard::openDocumentsTakeANewSyntax()
{
    const QString document = Path(QStringLiteral("notes.wiz"));
    QVERIFY(WriteBytes(document, "alpha beta\n"));
    TMainFormOptions options = FormOptions();
    options.ShowOptions = [&](TOptionDialog &dialog) {
        // The main window's dialog runs the wizard modally: answer it there.
        QTimer answer;
        // The click on "SourceNew" does not return until the wizard closes, so the answers have to
        // come from a timer that fires inside the wizard's own event loop. It is started before
        // the click for that reason.
        connect(&answer, &QTimer::timeout, this, [&] {
            // A tick may come before the wizard is the active modal window. It then does nothing,
            // and the next one, 10 ms later, tries again.
            auto *wizard = qobject_cast<TNewWizard *>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            // Stopped before the wizard is filled in, so that no further tick can answer it a
            // second time.
            answer.stop();
            wizard->findChild<QLineEdit *>(QStringLiteral("NewEditName"))
                ->setText(QStringLiteral("Wiz"));
            wizard->findChild<QLineEdit *>(QStringLiteral("NewEditExt"))
                ->setText(QStringLiteral(".wiz"));
            wizard->ButtonNextClick();
            wizard->ChooseFile = [this](const QString &, const QString &) {
                return platform::DataPath(FData, QStringLiteral("Syntax/Wiz.syx"));
            };
            wizard->NewSynFileClick();
            wizard->ButtonNextClick();
        });
        answer.start(10);
        dialog.SelectEntry(5);
        dialog.Control<QPushButton>("SourceNew")->click();
        dialog.BitBtn1Click();
        return dialog.result();
    };
    auto form = ShowForm(std::move(options));
    QVERIFY(form->OpenFile(document));
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // The state before: .wiz belongs to no syntax yet, so there are either no styles or styles
    // without keywords.
    QVERIFY(!memo->Core().Document().Syntax().Styles ||
            memo->Core().Document().Syntax().Styles->KeyWords.empty());
    form->findChild<QAction *>(QStringLiteral("OptionsSettings"))->trigger();
    // memo is the same editor as before the options were opened, so new styles here mean that the
    // existing document was updated.
    QVERIFY(memo->Core().Document().Syntax().Styles);
    QCOMPARE(memo->Core().Document().Syntax().Styles->SyntaxName, QStringLiteral("Wiz"));
    QCOMPARE(memo->Core().Document().Syntax().Styles->KeyWords.size(), size_t(1));
}

// Supplies main() with the application object the widgets need. The .moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(TestSyntaxWizard)
#include "tst_SyntaxWizard.moc"
