// New-file templates: the template folders and their seeding, the new-file
// dialog in both modes, the New pull-down, new language and syntax files and
// the merge of the old syntax lists.

#include "tests/common/FormControls.h"
#include "MainWindowFixture.h"

#include "app/documents/DocumentTab.h"
#include "hexedit/HexView.h"
#include "app/documents/OpenController.h"
#include "app/shell/Main.h"
#include "app/documents/NewFile.h"
#include "app/settings/Settings.h"
#include "app/documents/Templates.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>

using qx::test::Controls;

using namespace qx;

// Most tests run a real main window from MakeForm(), where the modal new-file dialog is replaced
// by a call to FAnswer; the folder tests build a TNewFile directly, and the merge test needs
// neither window nor dialog. A slot ending in _data fills the table for the test of the same name,
// which runs once per row and reads its columns with QFETCH.
class tst_Templates : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kindsSeedTheirFolders_data();
    void kindsSeedTheirFolders();
    void existingTemplatesInAnyCaseAreKept();
    void newFromTemplateOpensAnUntitledCopy_data();
    void newFromTemplateOpensAnUntitledCopy();
    void saveAsTemplateWritesIntoTheKindsFolder();
    void newMenuFollowsTheSyntaxList();
    void defaultEncodingOfNewDocuments_data();
    void defaultEncodingOfNewDocuments();
    void newLanguageFileFindsTheTemplateInAnyCase();
    void mergeOldSyntaxLists_data();
    void mergeOldSyntaxLists();

private:
    std::unique_ptr<TMainForm> MakeForm();
    QString Templates() const { return FData + QStringLiteral("/Templates"); }

    // How the next new-file dialog is answered; null cancels.
    std::function<int(TNewFile &)> FAnswer;
};

void tst_Templates::initTestCase()
{
    UseTemporaryConfig();
}

void tst_Templates::init()
{
    InitFolders();
    // The answers set by tests capture local variables by reference, so none may survive the test
    // that set it. Null also makes cancelling the default.
    FAnswer = nullptr;
}

void tst_Templates::cleanup()
{
    CleanupFolders();
}

std::unique_ptr<TMainForm> tst_Templates::MakeForm()
{
    TMainFormOptions options = FormOptions();
    // The dialog is shown without an event loop of its own: FAnswer runs straight away, presses
    // the buttons, and its return value stands for the result of a modal run. Showing it first
    // also matters for answers that check isVisible().
    options.ShowNewFile = [this](TNewFile &dialog) {
        dialog.show(); // runs FormShow
        const int result = FAnswer ? FAnswer(dialog) : int(QDialog::Rejected);
        dialog.hide();
        return result;
    };
    return ShowForm(std::move(options));
}

// ---------------------------------------------------------------- folders

void tst_Templates::kindsSeedTheirFolders_data()
{
    // node is the entry in the dialog's side list, folder the directory expected under Templates,
    // content the bytes of each seeded file, and encodings whether the encoding list can be used
    // for this kind.
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("encodings");

    QTest::newRow("text") << "Text file" << "Text" << QStringList{"Empty.txt"} << QByteArray("\r\n") << true;
    QTest::newRow("ascii: nfo and diz") << "Ascii" << "Ascii" << QStringList{"Empty.diz", "Empty.nfo"}
                                        << QByteArray("\r\n") << false;
    QTest::newRow("syntax") << "Syntax file" << "Syntax" << QStringList{"Empty.syx"} << QByteArray("\r\n") << false;
    QTest::newRow("language") << "Language file" << "Language" << QStringList{"Empty.ini"} << QByteArray("\r\n") << false;
    QTest::newRow("binary: empty") << "Binary file" << "Binary" << QStringList{"Empty.bin"} << QByteArray() << false;
    // A syntax gets one empty template for each of its extensions. The names are given in the
    // order the dialog lists them, which is alphabetical.
    QTest::newRow("a syntax: one per extension")
        << "HTML" << "HTML" << QStringList{"Empty.hta", "Empty.htm", "Empty.html", "Empty.shtml", "Empty.xhtml"}
        << QByteArray("\r\n") << true;
}

void tst_Templates::kindsSeedTheirFolders()
{
    QFETCH(QString, node);
    QFETCH(QString, folder);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, content);
    QFETCH(bool, encodings);
    // With the folder gone, any template found below must have been created by the dialog.
    QDir(Templates()).removeRecursively(); // a fresh folder without templates
    auto form = MakeForm();
    TNewFile dialog(*form->Settings(), FData, form.get());
    dialog.show();
    // The Text folder is seeded by showing the dialog, before any node has been selected. The
    // other folders are checked after SelectNode().
    QCOMPARE(ReadBytes(Templates() + QStringLiteral("/Text/Empty.txt")), QByteArray("\r\n"));
    QVERIFY(dialog.SelectNode(node));
    QCOMPARE(dialog.ListRoot(), Templates() + QLatin1Char('/') + folder);
    QStringList listed;
    for (int i = 0; i < dialog.ShellListView1->count(); ++i)
        listed.append(dialog.ShellListView1->item(i)->text());
    QCOMPARE(listed, files);
    for (const QString &file : files)
        QCOMPARE(ReadBytes(dialog.ListRoot() + QLatin1Char('/') + file), content);
    QCOMPARE(dialog.cboEncoding->isEnabled(), encodings);
    QCOMPARE(dialog.cboEncoding->count(), 5);
    // Name field and OK stay disabled until a file is selected; selecting one copies its name into
    // the field.
    QVERIFY(!dialog.Edit1->isEnabled());
    QVERIFY(!dialog.BtnOk->isEnabled());
    QVERIFY(dialog.SelectFile(files.first()));
    QCOMPARE(dialog.Edit1->text(), files.first());
    QVERIFY(dialog.BtnOk->isEnabled());
}

void tst_Templates::existingTemplatesInAnyCaseAreKept()
{
    // A template the user changed, spelt in lower case, and an Ascii folder
    // with its .nfo: nothing is added or overwritten.
    QDir(Templates()).removeRecursively();
    QVERIFY(WriteBytes(Templates() + QStringLiteral("/text/empty.txt"), "mine"));
    QVERIFY(WriteBytes(Templates() + QStringLiteral("/Ascii/Empty.nfo"), "nfo"));
    auto form = MakeForm();
    TNewFile dialog(*form->Settings(), FData, form.get());
    dialog.show();
    // The dialog takes over the spelling found on disk, "text", instead of creating "Text" next to
    // it.
    QCOMPARE(dialog.ListRoot(), Templates() + QStringLiteral("/text"));
    QCOMPARE(QDir(Templates() + QStringLiteral("/text")).entryList(QDir::Files), QStringList{"empty.txt"});
    QCOMPARE(ReadBytes(Templates() + QStringLiteral("/text/empty.txt")), QByteArray("mine"));
    QVERIFY(!QFileInfo::exists(Templates() + QStringLiteral("/Text")));
    QVERIFY(dialog.SelectNode(QStringLiteral("Ascii")));
    // A fresh Ascii folder gets Empty.diz and Empty.nfo. Here the .nfo is already present, and
    // that is enough for the .diz not to be added.
    QCOMPARE(QDir(Templates() + QStringLiteral("/Ascii")).entryList(QDir::Files), QStringList{"Empty.nfo"});
}

// ---------------------------------------------------------------- New from a template

void tst_Templates::newFromTemplateOpensAnUntitledCopy_data()
{
    // encodingIndex is the row chosen in the dialog's list, with 0 for detection; encoding is the
    // code expected of the opened document. The two number differently, which the rows below show.
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encodingIndex");
    QTest::addColumn<int>("encoding"); // 0: a hex document
    // Detection has to recognise the bytes C3 A9 as UTF-8, giving code 2.
    QTest::newRow("text, detected") << "Text file" << "Letter.txt" << QByteArray("Dear \xC3\xA9\r\n") << 0 << 2;
    QTest::newRow("text, UTF-8 forced") << "Text file" << "Empty.txt" << QByteArray("\r\n") << 2 << 2;
    // The length is passed because the data contains zero bytes; without it, QByteArray would stop
    // after the "h".
    QTest::newRow("text, UTF-16 LE forced") << "Text file" << "Wide.txt" << QByteArray("h\0i\0", 4) << 3 << 3;
    // Row 2 of the list is UTF-8, yet a binary template must open as a hex document, so the choice
    // is ignored.
    QTest::newRow("binary, whatever the list") << "Binary file" << "Empty.bin" << QByteArray() << 2 << 0;
    // Row 3 would force UTF-16 LE, but the encoding list does not apply to syntax templates.
    // Detection decides, and the code is 1.
    QTest::newRow("syntax template, detected") << "Syntax file" << "Empty.syx" << QByteArray("\r\n") << 3 << 1;
}

void tst_Templates::newFromTemplateOpensAnUntitledCopy()
{
    QFETCH(QString, node);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, encodingIndex);
    QFETCH(int, encoding);
    auto form = MakeForm();
    // The node comes first because ListRoot() depends on it. The template is then written into
    // that folder, and SideBarClick() lists the folder again; otherwise SelectFile() could miss
    // the new file. A failed step answers Rejected, and the document count below then fails.
    FAnswer = [&](TNewFile &dialog) {
        if (!dialog.SelectNode(node))
            return int(QDialog::Rejected);
        WriteOrFail(dialog.ListRoot() + QLatin1Char('/') + file, bytes);
        dialog.SideBarClick(); // list again
        if (!dialog.SelectFile(file))
            return int(QDialog::Rejected);
        dialog.cboEncoding->setCurrentIndex(encodingIndex);
        dialog.BtnOk->click();
        return dialog.result();
    };
    form->Action(QStringLiteral("NewFileAction"))->trigger();
    QCOMPARE(form->Documents().size(), 1);
    TDocumentTab *document = form->ActiveDocument();
    // The leading "*" marks a document without a file of its own: Letter.txt opens as
    // "*Letter.txt", so saving cannot overwrite the template unnoticed.
    QCOMPARE(document->FileName(), QLatin1Char('*') + file);
    if (encoding == 0) {
        QVERIFY(document->Hex());
    } else {
        QVERIFY(document->Memo());
        QCOMPARE(platform::EncodingCode(document->Memo()->Core().FileState().Format.Encoding),
                 encoding);
    }
    // The template was opened as a source only and must not appear among the recent files.
    QVERIFY(form->DocumentController().RecentFiles().Files().isEmpty());
    // Cancelled: nothing opens.
    FAnswer = nullptr;
    form->Opening().FileNewClick();
    QCOMPARE(form->Documents().size(), 1);
    // A non-empty result is the reason for the failure and is used as the test's message.
    const QString next = NextOpenIsDetected(*form);
    QVERIFY2(next.isEmpty(), qPrintable(next));
}

// The same dialog in its other mode: it proposes a name, offers Save in place of OK, and writes
// the active document into the folder of its kind.
void tst_Templates::saveAsTemplateWritesIntoTheKindsFolder()
{
    auto form = MakeForm();
    form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    TQxMemo *memo = form->ActiveMemo();
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("Dear \u00E9"));
    QString proposed;
    FAnswer = [&](TNewFile &dialog) {
        // Only stored here and compared after the dialog has closed, because QCOMPARE leaves with
        // a plain return, which a function returning int does not allow.
        proposed = dialog.Edit1->text();
        // In this mode the encoding list has seven entries, against five when opening. Any
        // mismatch answers Rejected, no file is written, and the comparison of the file below
        // fails.
        if (!dialog.btnSave->isVisible() || dialog.BtnOk->isVisible() || dialog.cboEncoding->count() != 7)
            return int(QDialog::Rejected);
        dialog.Edit1->setText(QStringLiteral("Letter.txt"));
        // Row 1 is UTF-8 with a mark here, which explains the bytes EF BB BF at the start of the
        // expected file.
        dialog.cboEncoding->setCurrentIndex(1);
        dialog.btnSave->click();
        return dialog.result();
    };
    form->Exporting().SaveAsTemplateActionExecute();
    QCOMPARE(proposed, QStringLiteral("New.txt"));
    // A new document ends its lines as this system's files do.
    QCOMPARE(ReadBytes(Templates() + QStringLiteral("/Text/Letter.txt")), QByteArray("\xEF\xBB\xBF" "Dear \xC3\xA9\n"));
    // The document keeps its name and its Modified flag, takes the encoding.
    QCOMPARE(memo->Core().FileState().FileName, QStringLiteral("*New.txt"));
    QVERIFY(memo->Core().FileState().Modified);
    QCOMPARE(memo->Core().FileState().Format.Encoding, platform::TTextEncoding::Utf8);
    QVERIFY(memo->Core().FileState().Format.Bom);
    QVERIFY(form->DocumentController().RecentFiles().Files().isEmpty());
}

// ---------------------------------------------------------------- New pull-down

void tst_Templates::newMenuFollowsTheSyntaxList()
{
    auto form = MakeForm();
    // The menu is filled when it is about to show. Emitting the signal by hand builds it without
    // opening a popup.
    emit Controls(form).ElPopupMenuNew()->aboutToShow();
    QMenu *menu = Controls(form).ElPopupMenuNew();
    QStringList captions;
    // Separators become "-" and the mnemonic "&" is removed, so the captions can be compared as
    // plain text.
    for (QAction *item : menu->actions())
        captions.append(item->isSeparator() ? QStringLiteral("-") : item->text().remove(QLatin1Char('&')));
    QCOMPARE(captions.mid(0, 7), (QStringList{"New", "-", "Text file", "Ascii", "Syntax file", "Language file", "-"}));
    QVERIFY(!menu->actions().first()->isEnabled());
    const int syntaxes = form->Settings()->ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0);
    // Seven fixed rows, then one row for each syntax, so the expected size follows the Count in
    // the settings.
    QCOMPARE(captions.size(), 7 + syntaxes);
    QMenu *html = nullptr;
    for (QAction *item : menu->actions())
        if (item->text() == QLatin1String("HTML"))
            html = item->menu();
    QVERIFY(html);
    // One action per extension of HTML. Index 1 is .html, after .htm.
    QCOMPARE(html->actions().size(), 5);
    QCOMPARE(html->actions().at(1)->text(), QStringLiteral(".html"));
    html->actions().at(1)->trigger();
    QCOMPARE(form->ActiveDocument()->FileName(), QStringLiteral("*New.html"));
    QCOMPARE(form->ActiveMemo()->Core().Document().Syntax().SyntaxName, QStringLiteral("HTML"));
    // Rebuilt on each opening, not appended to.
    emit Controls(form).ElPopupMenuNew()->aboutToShow();
    QCOMPARE(menu->actions().size(), captions.size());
}

void tst_Templates::defaultEncodingOfNewDocuments_data()
{
    // encoding is the code of the open document, not the number in the settings: "0" gives code 1,
    // "2" gives 2 and "5" gives 4. A missing setting and one out of range, such as "9", both end
    // as UTF-8 without a mark.
    QTest::addColumn<QString>("setting"); // null: not in the settings
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::newRow("unset: UTF-8 without mark") << QString() << 2 << false;
    QTest::newRow("0 ANSI") << "0" << 1 << true;
    QTest::newRow("2 UTF-8 without mark") << "2" << 2 << false;
    QTest::newRow("5 UTF-16 BE") << "5" << 4 << true;
    QTest::newRow("9 out of range: UTF-8 without mark") << "9" << 2 << false;
}

void tst_Templates::defaultEncodingOfNewDocuments()
{
    QFETCH(QString, setting);
    QFETCH(int, encoding);
    QFETCH(bool, bom);
    {
        // Written in a block of its own before MakeForm(), since the window reads the settings at
        // its start. UpdateFile() returns an error text, which is empty on success.
        TSettingsIni ini(FData + QStringLiteral("/Scrivo.ini"));
        // Null means that the key is left out altogether, which is a different case from storing
        // an empty value.
        if (!setting.isNull())
            ini.WriteString(QStringLiteral("EditorMisc"), QStringLiteral("DefaultEncoding"), setting);
        // Gives round 0 of the loop below its document, which the window opens by itself at
        // startup.
        ini.WriteBool(QStringLiteral("Customize"), QStringLiteral("BlankAtStartup"), true);
        QVERIFY(ini.UpdateFile().isEmpty());
    }
    auto form = MakeForm();
    // The blank document of the start, then one from the New menu.
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
        QCOMPARE(form->Documents().size(), round + 1);
        QCOMPARE(form->ActiveDocument()->FileName(), QStringLiteral("*New.txt"));
        QCOMPARE(platform::EncodingCode(form->ActiveMemo()->Core().FileState().Format.Encoding),
                 encoding);
        QCOMPARE(form->ActiveMemo()->Core().FileState().Format.Bom, bom);
    }
}

// NewLanguageFile() is called directly, without the new-file dialog that would seed the folders,
// so the test decides whether the template exists.
void tst_Templates::newLanguageFileFindsTheTemplateInAnyCase()
{
    auto form = MakeForm();
    // No template yet: the message, no document.
    FPrompts.Answers = {mrOk};
    // A missing template gives one prompt and a null result, and no half-opened tab may remain.
    QVERIFY(!form->DocumentController().NewLanguageFile(QStringLiteral("New.ini")));
    QVERIFY(FPrompts.Asked.last().contains(QStringLiteral("Could not open the file!")));
    QCOMPARE(form->Documents().size(), 0);
    // The seeded "Empty.ini" is found for "empty.ini".
    QVERIFY(WriteBytes(Templates() + QStringLiteral("/Language/Empty.ini"), "[Menu]\r\n"));
    TDocumentTab *document = form->DocumentController().NewLanguageFile(QStringLiteral("New.ini"));
    QVERIFY(document);
    // The template comes from Templates/Language, but the new document is named in the Language
    // folder of the data directory, where it is to be saved.
    QCOMPARE(document->FileName(), FData + QStringLiteral("/Language/New.ini"));
    QCOMPARE(document->Memo()->Core().Lines()->At(0), QStringLiteral("[Menu]"));
    // Its file does not exist yet: Save goes through Save As in the folder.
    TQxEditOps::SetSelText(document->Memo()->Core(), QStringLiteral("x"));
    form->Saving().FileSaveClick();
    QCOMPARE(FDialogs.Shown.size(), 1);
    // One dialog was shown, and it starts in the folder taken from the document's name.
    QCOMPARE(FDialogs.Shown.first().InitialDir, FData + QStringLiteral("/Language"));
}

// ---------------------------------------------------------------- old lists

void tst_Templates::mergeOldSyntaxLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("old"); // section|List|Count
    QTest::addColumn<QString>("mergedList");
    QTest::addColumn<int>("mergedCount");

    QTest::newRow("none") << "B|A" << 2 << QStringList{} << "B|A" << 2;
    // The rows list Other before Programming, yet the names of Programming come first in the
    // result. The merge has its own order of sections, independent of the order of writing. 1 + 2
    // + 1 names give 4.
    QTest::newRow("appended unsorted, in section order")
        << "Z" << 1 << QStringList{"Syntaxlist Other|D", "Syntaxlist Programming|C|B"} << "Z|C|B|D" << 4;
    // The first name taken into an empty list must not get a "|" in front of it.
    QTest::newRow("into an empty list") << "" << 0 << QStringList{"Syntaxlist www|W"} << "W" << 1;
    // A section without names adds nothing, neither an empty entry nor a higher Count, but must
    // still be removed.
    QTest::newRow("an empty old list") << "A" << 1 << QStringList{"Syntaxlist Script|"} << "A" << 1;
}

void tst_Templates::mergeOldSyntaxLists()
{
    QFETCH(QString, list);
    QFETCH(int, count);
    QFETCH(QStringList, old);
    QFETCH(QString, mergedList);
    QFETCH(int, mergedCount);
    TSettingsIni ini;
    ini.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), list);
    ini.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), count);
    for (const QString &entry : old) {
        // "Syntaxlist Programming|C|B" is taken apart into the section name and the List value
        // "C|B", with a Count of 2.
        QStringList parts = entry.split(QLatin1Char('|'));
        const QString section = parts.takeFirst();
        const QString names = parts.join(QLatin1Char('|'));
        ini.WriteString(section, QStringLiteral("List"), names);
        // For "Syntaxlist Script|" the split leaves one empty part, so parts.size() would give 1.
        // The check for empty names stores 0 instead.
        ini.WriteInteger(section, QStringLiteral("Count"), names.isEmpty() ? 0 : int(parts.size()));
    }
    MergeOldSyntaxLists(ini);
    QCOMPARE(ini.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString()), mergedList);
    // The default of -1 tells a missing Count from a stored 0.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), -1), mergedCount);
    for (const QString &entry : old)
        QVERIFY(!ini.SectionExists(entry.section(QLatin1Char('|'), 0, 0)));
}

// Builds this test as a program of its own, with the application object that the windows need.
QTEST_MAIN(tst_Templates)
#include "tst_Templates.moc"
