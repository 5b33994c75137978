// Saving documents in the main window: the encodings of Save As byte for
// byte, failed writes, Save All and the close question, HTML export, auto-save,
// the changed-on-disk question and the open documents between runs, in a real
// window drawn offscreen.

#include "tests/common/FormControls.h"
#include "MainWindowFixture.h"

#include "app/documents/DocumentTab.h"
#include "app/documents/OpenController.h"
#include "app/shell/Main.h"
#include "app/documents/SaveRules.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using qx::test::Controls;

using namespace qx;

namespace {

// Moves a file's modification date by `seconds`.
void SetFileDate(const QString &path, const QDateTime &date)
{
    // setFileTime works on an open file, and ReadWrite opens it without emptying it, which
    // WriteOnly would do. A failed QVERIFY here returns from this helper and marks the test as
    // failed, but the calling test runs on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(date, QFileDevice::FileModificationTime));
}

// Shifts the date relative to the one the file has now and leaves its bytes alone: Touch(file, 30)
// after a write makes the file look half a minute newer, and a negative number makes it older.
// Where the distance must be exact from an earlier moment, SetFileDate is called with an absolute
// date instead.
void Touch(const QString &path, int seconds)
{
    SetFileDate(path, QFileInfo(path).lastModified().addSecs(seconds));
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without it. Each test loads its answers into
// FDialogs and FPrompts before the command that will ask, then checks what was shown, what is on
// disk and what the document holds. QObject has to stay the first base class, because moc demands
// it.
class tst_Saving : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    // initTestCase runs once. init and cleanup run around every test function and around every
    // data row, so two rows of one table do not share their setup.
    void initTestCase();
    void init();
    void cleanup();

    void encodingIndexesRoundTrip_data();
    void encodingIndexesRoundTrip();
    void lostCharactersAreAskedForAndShown_data();
    void lostCharactersAreAskedForAndShown();
    void saveOnUntitledProposesNameWithoutStar();
    void hexDocumentSavesAsACopy();
    void failedWritesKeepEverything_data();
    void failedWritesKeepEverything();
    void saveAsThatDoesNotHappenKeepsTheFormat_data();
    void saveAsThatDoesNotHappenKeepsTheFormat();
    void saveAllWritesAndAsksForUntitled();
    void randomSavesNeverLoseEdits();
    void closeQuestionCancelsUnlessAllSaved_data();
    void closeQuestionCancelsUnlessAllSaved();
    void htmlExportIsACopy();
    void conversionToHtmlMakesANewDocument();
    void autoSaveFollowsItsSwitches_data();
    void autoSaveFollowsItsSwitches();
    void changedOnDiskDateRule_data();
    void changedOnDiskDateRule();
    void changedOnDiskReloadKeepsTextWhenTheReadFails();
    void reloadAfterTool();
    void openDocumentsComeBackAfterARestart();
    void updateHandlers();

private:
    // These two are not slots, so QtTest does not take them for tests. The caller owns the
    // returned form; the memo and document pointers the tests take from it must not be used once
    // it is gone.
    std::unique_ptr<TMainForm> MakeForm(const QStringList &commandLine = {});
    void SetSetting(const QString &section, const QString &key, const QString &value);
};

void tst_Saving::initTestCase()
{
    // Done once, ahead of the first init(), so that the rows all run with the configuration
    // redirected.
    UseTemporaryConfig();
}

void tst_Saving::init()
{
    // The tests compare FPrompts.Asked and FDialogs.Shown with absolute counts and use the same
    // file names again and again, so a row must not find anything left by the one before.
    InitFolders();
}

void tst_Saving::cleanup()
{
    CleanupFolders();
}

// Writes one value into the settings file under FData. Call it before MakeForm, so that the form
// starts with the value; where a form is already running, as at the end of
// autoSaveFollowsItsSwitches, the value is also set on its controller by hand.
void tst_Saving::SetSetting(const QString &section, const QString &key, const QString &value)
{
    TSettingsIni ini(FData + QStringLiteral("/Scrivo.ini"));
    ini.WriteString(section, key, value);
    // UpdateFile answers with a text, and an empty one means that the file was written.
    QVERIFY(ini.UpdateFile().isEmpty());
}

std::unique_ptr<TMainForm> tst_Saving::MakeForm(const QStringList &commandLine)
{
    // The command line carries the files to open. The last one named becomes the active document:
    // {b, a} opens b at index 0 and a at index 1, with a in front.
    return ShowForm(FormOptions(commandLine));
}

// ---------------------------------------------------------------- Save As encodings

void tst_Saving::encodingIndexesRoundTrip_data()
{
    // Each row opens a file holding source, saves it through Save As with the encoding at position
    // index, and expects exactly the bytes in expected.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("ansiQuestion");

    // "aé" and "b" with Unix line ends: the line ends survive every encoding.
    const QByteArray utf8("a\xC3\xA9\nb\n");
    // The two bytes C3 A9 become the single byte E9. Nothing is lost here, since ANSI has an é,
    // and the question is expected all the same: going from UTF-8 to ANSI is enough to ask it. The
    // next row starts from ANSI and stays there, so it is not asked.
    QTest::newRow("0 ANSI from UTF-8 asks") << utf8 << 0 << QByteArray("a\xE9\nb\n") << true;
    QTest::newRow("0 ANSI from ANSI does not ask") << QByteArray("a\xE9\nb\n") << 0 << QByteArray("a\xE9\nb\n") << false;
    QTest::newRow("1 UTF-8 with mark") << utf8 << 1 << QByteArray("\xEF\xBB\xBF") + utf8 << false;
    QTest::newRow("2 UTF-8 without mark") << QByteArray("\xEF\xBB\xBF") + utf8 << 2 << utf8 << false;
    // Two bytes of mark and five characters of two bytes make 12. The length must be given, as the
    // array would otherwise end at the first zero byte. The literal is split after FE because the
    // letter a is a hex digit and would be read as part of the escape.
    QTest::newRow("3 UTF-16 LE with mark")
        << utf8 << 3 << QByteArray("\xFF\xFE" "a\0\xE9\0\n\0b\0\n\0", 12) << false;
    // The same ten bytes of text as in the row before, with no mark in front.
    QTest::newRow("4 UTF-16 LE without mark") << utf8 << 4 << QByteArray("a\0\xE9\0\n\0b\0\n\0", 10) << false;
    QTest::newRow("5 UTF-16 BE with mark")
        << utf8 << 5 << QByteArray("\xFE\xFF\0a\0\xE9\0\n\0b\0\n", 12) << false;
    QTest::newRow("6 UTF-16 BE without mark") << utf8 << 6 << QByteArray("\0a\0\xE9\0\n\0b\0\n", 10) << false;
    // Six characters of two bytes and the mark give 14. CR and LF are each widened to two bytes,
    // and neither is dropped or added.
    QTest::newRow("CR LF kept") << QByteArray("x\r\ny\r\n") << 5 << QByteArray("\xFE\xFF\0x\0\r\0\n\0y\0\r\0\n", 14) << false;
}

void tst_Saving::encodingIndexesRoundTrip()
{
    QFETCH(QByteArray, source);
    QFETCH(int, index);
    QFETCH(QByteArray, expected);
    QFETCH(bool, ansiQuestion);
    const QString file = Path(QStringLiteral("source.txt"));
    // The target differs from the source in folder, name and extension, so the checks on the tab,
    // the status bar and the syntax below can tell the new name from the old one.
    const QString target = Path(QStringLiteral("out/target.htm"));
    QDir().mkpath(Path(QStringLiteral("out")));
    QVERIFY(WriteBytes(file, source));
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // Kept for the end of the test, where the saved file is read back and must give this same
    // text.
    const QString text = memo->Core().Lines()->GetTextStr();

    // First No to the ANSI question: nothing is written or changed.
    if (ansiQuestion) {
        FDialogs.Names = {target};
        FDialogs.Encoding = index;
        FPrompts.Answers = {mrNo};
        // A refused question makes the command return false, and the document keeps its old file
        // name.
        QVERIFY(!form->Saving().FileSaveAsClick());
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(memo->Core().FileState().FileName, file);
        QVERIFY(FPrompts.Asked.last().contains(QStringLiteral("Some characters might be lost")));
        // Emptied so that the count below covers the second Save As alone.
        FPrompts.Asked.clear();
    }
    FDialogs.Names = {target};
    FDialogs.Encoding = index;
    // Yes is laid ready in every row, even where no question is due; the count two lines down
    // shows whether it was used.
    FPrompts.Answers = {mrYes};
    QVERIFY(form->Saving().FileSaveAsClick());
    QCOMPARE(FPrompts.Asked.size(), ansiQuestion ? 1 : 0);
    QCOMPARE(ReadBytes(target), expected);
    // The document now is that file, in that encoding, under its name.
    QCOMPARE(memo->Core().FileState().FileName, target);
    QVERIFY(!memo->Core().FileState().Modified);
    // The index comes from encoding and mark together: 1 and 2 are both UTF-8 and differ only in
    // Bom, as 3 and 4 do for UTF-16 LE.
    QCOMPARE(IndexOfEncoding(memo->Core().FileState().Format.Encoding,
                             memo->Core().FileState().Format.Bom),
             index == 0 ? 0 : index);
    QCOMPARE(Controls(form).PageControl()->tabText(Controls(form).PageControl()->currentIndex()), QStringLiteral("target.htm"));
    QCOMPARE(Controls(form).StatusPanel(4), target);
    QCOMPARE(memo->Core().Document().Syntax().SyntaxName, QStringLiteral("HTML"));
    QCOMPARE(form->DocumentController().RecentFiles().Files().first(), target);
    // The dialog was preselected from the document and had the name's extension.
    QCOMPARE(FDialogs.Shown.last().DefaultExt, QStringLiteral("txt"));
    // The extension "txt" held while the dialog was shown. Afterwards the dialog's own DefaultExt
    // is empty again, so it cannot carry over to the next use.
    QCOMPARE(form->DocumentController().SaveDialog().DefaultExt, QString());

    // Read back, it gives the same text; saved again unchanged, the same bytes.
    // (UTF-16 without a mark is read with the open dialog's forced choice;
    // big-endian without a mark cannot be forced on reading yet.)
    if (index == 6)
        return;
    QVERIFY(form->Opening().OpenFile(target, {}, OpenReadingOfChoice(index == 4 ? 4 : 0)));
    QVERIFY(form->ActiveMemo());
    QCOMPARE(form->ActiveMemo()->Core().Lines()->GetTextStr(), text);
    // The text is unchanged, so the flag is set by hand to give Save a modified document. The
    // bytes must then come out the same a second time, mark and line ends included.
    form->ActiveMemo()->Core().SetModified(true);
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(ReadBytes(target), expected);
}

// No character becomes "?" unasked, whatever the encoding was before; after
// such a save the editor shows what the file holds.
void tst_Saving::lostCharactersAreAskedForAndShown_data()
{
    // A null array stands for "no file" and differs from an empty one: QByteArray() is null,
    // QByteArray("") is not. The written column makes the same distinction.
    QTest::addColumn<QByteArray>("source"); // null: a new document
    QTest::addColumn<QString>("command");   // "save", "save as" or "save all"
    QTest::addColumn<int>("index");         // Save As's encoding; -1 the document's
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("written"); // the file after; null: none
    QTest::addColumn<QString>("shown");      // the editor's text after

    // The byte E9 is é in ANSI and is not valid UTF-8 before a CR, so this file is read as ANSI.
    const QByteArray ansi("caf\xE9\r\n");
    const QString greek = QStringLiteral("\u03a9\u03bc");
    QTest::newRow("new document: UTF-8 without mark, unasked")
        << QByteArray() << "save" << -1 << int(mrYes) << false << QByteArray("\xCE\xA9\xCE\xBC\n") << greek + "\n";
    QTest::newRow("ANSI file, Save, No: nothing written")
        << ansi << "save" << -1 << int(mrNo) << true << ansi << greek + QStringLiteral("caf\u00e9\r\n");
    QTest::newRow("ANSI file, Save, Yes: the file's text shown")
        << ansi << "save" << -1 << int(mrYes) << true << QByteArray("??caf\xE9\r\n") << QStringLiteral("??caf\u00e9\r\n");
    QTest::newRow("ANSI file, Save As ANSI, Yes")
        << ansi << "save as" << 0 << int(mrYes) << true << QByteArray("??caf\xE9\r\n") << QStringLiteral("??caf\u00e9\r\n");
    // The target must not come into being at all, hence the null array.
    QTest::newRow("ANSI file, Save As ANSI, No")
        << ansi << "save as" << 0 << int(mrNo) << true << QByteArray() << greek + QStringLiteral("caf\u00e9\r\n");
    // No is laid ready although UTF-8 holds every character: if the question came after all, the
    // save would be refused and the row would fail. The literal is split because the c of "caf" is
    // a hex digit.
    QTest::newRow("ANSI file, Save As UTF-8: unasked")
        << ansi << "save as" << 2 << int(mrNo) << false << QByteArray("\xCE\xA9\xCE\xBC" "caf\xC3\xA9\r\n")
        << greek + QStringLiteral("caf\u00e9\r\n");
    // Save All skips the refused document and leaves its file as it was; the edits stay in the
    // editor.
    QTest::newRow("ANSI file, Save All, No: passed over")
        << ansi << "save all" << -1 << int(mrNo) << true << ansi << greek + QStringLiteral("caf\u00e9\r\n");
    QTest::newRow("ANSI file, Save All, Yes")
        << ansi << "save all" << -1 << int(mrYes) << true << QByteArray("??caf\xE9\r\n") << QStringLiteral("??caf\u00e9\r\n");
}

void tst_Saving::lostCharactersAreAskedForAndShown()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, command);
    QFETCH(int, index);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QByteArray, written);
    QFETCH(QString, shown);
    const QString opened = Path(QStringLiteral("doc.txt"));
    const QString target = Path(QStringLiteral("saved.txt"));
    std::unique_ptr<TMainForm> form;
    // A new document gets its extension but no file, so plain Save has to go through the dialog to
    // find the target.
    if (source.isNull()) {
        form = MakeForm();
        form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    } else {
        QVERIFY(WriteBytes(opened, source));
        form = MakeForm({opened});
    }
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // With nothing selected this inserts at the caret, which in a freshly opened file is the
    // start. The expected texts therefore have the Greek letters before "café".
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("\u03a9\u03bc"));
    FDialogs.Names = {target};
    FDialogs.Encoding = index;
    FPrompts.Answers = {answer};
    if (command == QLatin1String("save"))
        form->Saving().FileSaveClick();
    else if (command == QLatin1String("save as"))
        form->Saving().FileSaveAsClick();
    else
        form->Saving().SaveAllDocuments();

    QCOMPARE(FPrompts.Asked.size(), asked ? 1 : 0);
    if (asked)
        QVERIFY(FPrompts.Asked.first().contains(QStringLiteral("Some characters might be lost")));
    // Names the file the command should have written: the dialog's target for a new document or
    // Save As, and the opened file for Save and Save All, which write in place.
    const QString file = source.isNull() || command == QLatin1String("save as") ? target : opened;
    QCOMPARE(ReadBytes(file), written);
    // A null and an empty byte array compare equal, so the line above would accept an empty file
    // where none is expected. This check tells the two apart.
    QCOMPARE(QFileInfo::exists(file), !written.isNull());
    QCOMPARE(memo->Core().Lines()->GetTextStr(), shown);
    // Saved, the document is its file; refused, it keeps its edits to save later.
    QCOMPARE(memo->Core().FileState().Modified,
             written.isNull() || (!source.isNull() && written == source));
}

void tst_Saving::saveOnUntitledProposesNameWithoutStar()
{
    auto form = MakeForm();
    form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    TQxEditOps::SetSelText(form->ActiveMemo()->Core(), QStringLiteral("hello"));
    // An empty name from the dialog means that it was cancelled.
    FDialogs.Names = {QString()};
    QVERIFY(!form->Saving().FileSaveClick());
    QCOMPARE(FDialogs.Shown.size(), 1);
    // An untitled document's own name starts with a star, "*New.txt". The dialog must get it
    // without, since the star is a marker and not part of a file name.
    QCOMPARE(FDialogs.Shown.first().FileName, QStringLiteral("New.txt"));
    QCOMPARE(FDialogs.Shown.first().Title, QStringLiteral("Save As"));
    QVERIFY(form->ActiveMemo()->Core().FileState().Modified);

    FDialogs.Names = {Path(QStringLiteral("hello.txt"))};
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(ReadBytes(Path(QStringLiteral("hello.txt"))), QByteArray("hello\n")); // a new document's break: LF
    // A plain Save gives the untitled document the chosen path as its name. Save All does not, as
    // saveAllWritesAndAsksForUntitled shows.
    QCOMPARE(form->ActiveDocument()->FileName(), Path(QStringLiteral("hello.txt")));
}

void tst_Saving::hexDocumentSavesAsACopy()
{
    // Multiplying by 7 runs through all 256 byte values before it repeats: 0, 7, 14 and so on,
    // with 37 giving 259, which is kept as 3. Zero bytes, line ends and bytes that are not text
    // are all in it, and 70000 bytes reach past 64 KB, so a copy that treats bytes as text or
    // stops early does not compare equal.
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i * 7));
    const QString file = Path(QStringLiteral("data.bin"));
    QVERIFY(WriteBytes(file, bytes));
    auto form = MakeForm({file});
    TDocumentTab *document = form->ActiveDocument();
    // The file opens as a hex document because of its content, and the test works with the tab
    // rather than with a memo.
    QVERIFY(document && document->Hex());
    FDialogs.Names = {Path(QStringLiteral("copy.bin"))};
    FDialogs.Encoding = 3; // the list does not apply to bytes
    QVERIFY(form->Saving().FileSaveAsClick());
    QCOMPARE(ReadBytes(Path(QStringLiteral("copy.bin"))), bytes);
    // The bytes are copied unchanged, but the document itself moves on to the new file, as it does
    // with text.
    QCOMPARE(document->FileName(), Path(QStringLiteral("copy.bin")));
    QCOMPARE(Controls(form).StatusPanel(0), QStringLiteral("Binary file"));
    QCOMPARE(Controls(form).PageControl()->tabText(Controls(form).PageControl()->currentIndex()), QStringLiteral("copy.bin"));
}

// ---------------------------------------------------------------- failed writes

void tst_Saving::failedWritesKeepEverything_data()
{
    // saveAs picks the command. In the rows with Save As the document is doc.txt and target is
    // where the write fails; in the Save row the document is the target itself.
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("target");
    // As root, only places no file can be made in fail: a folder that is a
    // file, a folder that vanished, and /proc.
    QTest::newRow("Save As, folder is a file") << true << QStringLiteral("blocker/x.txt");
    QTest::newRow("Save As, folder vanished") << true << QStringLiteral("gone/x.txt");
    QTest::newRow("Save As into /proc") << true << QStringLiteral("/proc/qx-scrivo-test.txt");
    QTest::newRow("Save onto a file in /proc") << false << QStringLiteral("/proc/version");
}

void tst_Saving::failedWritesKeepEverything()
{
    QFETCH(bool, saveAs);
    QFETCH(QString, target);
    if (!target.startsWith(QLatin1Char('/')))
        target = Path(target);
    QVERIFY(WriteBytes(Path(QStringLiteral("blocker")), "a file"));
    const QString file = saveAs ? Path(QStringLiteral("doc.txt")) : target;
    if (saveAs)
        QVERIFY(WriteBytes(file, "old\r\n"));
    // Systems without /proc cannot run the Save row, which has to open /proc/version before it can
    // fail to write it.
    if (!QFileInfo(file).isReadable())
        QSKIP("no readable /proc/version here");
    // Read before the form opens the file, to prove at the end that the failed write did not
    // shorten or alter it.
    const QByteArray before = ReadBytes(file);
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    memo->Core().EditView().SetCaretPos({0, 0});
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("new "));
    const auto encoding = memo->Core().FileState().Format.Encoding;
    FDialogs.Names = {target};
    FDialogs.Encoding = 1;
    // Answers the error message. The count below wants exactly one, so a failure must not be
    // reported twice or lead to a further question.
    FPrompts.Answers = {mrOk};
    QVERIFY(saveAs ? !form->Saving().FileSaveAsClick() : !form->Saving().FileSaveClick());
    QCOMPARE(FPrompts.Asked.size(), 1);
    QVERIFY2(FPrompts.Asked.first().contains(QStringLiteral("Could not save the file!")), qPrintable(FPrompts.Asked.first()));
    // Nothing of the failed write is taken: name, flag, encoding, tab, list.
    QVERIFY(memo->Core().FileState().Modified);
    QCOMPARE(memo->Core().FileState().FileName, file);
    QCOMPARE(memo->Core().FileState().Format.Encoding, encoding);
    QCOMPARE(Controls(form).PageControl()->tabText(Controls(form).PageControl()->currentIndex()),
             QLatin1Char('*') + QFileInfo(file).fileName()); // still modified
    QCOMPARE(Controls(form).StatusPanel(1), QStringLiteral("Modified"));
    QCOMPARE(ReadBytes(file), before);
    // The target must not exist after the failure, not even empty. The exception is the Save row,
    // whose target is the document's own file and was there before.
    QVERIFY(!QFileInfo::exists(target) || target == file);
    // Looks for leftovers of an unfinished write next to the document, names such as "doc.txt."
    // with something after it. The dot at the end keeps doc.txt itself out of the match.
    QCOMPARE(QDir(FRoot->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("doc.txt.")).size(), 0);
}

// A Save As that stops anywhere (the dialog, the password, the lost-characters
// question, the write) leaves the document's format, name and password as
// they were: its next Save writes the file as it was read.
void tst_Saving::saveAsThatDoesNotHappenKeepsTheFormat_data()
{
    // Each row stops the command at a different point. The encoding chosen in the dialog differs
    // from the document's, so a format taken over too early would be seen.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("encrypted"); // Save As Encrypted
    QTest::addColumn<QString>("target"); // empty: the dialog is cancelled
    QTest::addColumn<int>("index");      // the dialog's encoding
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("answer");

    const QByteArray utf8Bom("\xEF\xBB\xBF" "caf\xC3\xA9\r\n");
    // An empty file but not a null array. Nothing in it tells its encoding, so the document is
    // opened with EncodingUnknown set, and that too has to survive.
    const QByteArray empty("");
    // Two equal inputs, used up one after the other when the password is asked for. With an empty
    // list the password counts as cancelled.
    const QStringList password{QStringLiteral("pw"), QStringLiteral("pw")};
    QTest::newRow("dialog cancelled") << utf8Bom << false << QString() << 3 << QStringList() << int(mrOk);
    // The omega typed in the test has no ANSI byte, so index 0 brings up the question, and No
    // stops the save before anything is written.
    QTest::newRow("ANSI refused") << utf8Bom << false << "other.txt" << 0 << QStringList() << int(mrNo);
    QTest::newRow("write fails") << utf8Bom << false << "blocker/x.txt" << 3 << QStringList() << int(mrOk);
    QTest::newRow("empty file, write fails") << empty << false << "blocker/x.txt" << 5 << QStringList() << int(mrOk);
    QTest::newRow("encrypted, dialog cancelled") << utf8Bom << true << QString() << 3 << password << int(mrOk);
    QTest::newRow("encrypted, password cancelled") << utf8Bom << true << "other.enc" << 3 << QStringList() << int(mrOk);
    QTest::newRow("encrypted, ANSI refused") << utf8Bom << true << "other.enc" << 0 << password << int(mrNo);
    QTest::newRow("encrypted, write fails") << utf8Bom << true << "blocker/x.enc" << 3 << password << int(mrOk);
    QTest::newRow("empty file, encrypted, write fails")
        << empty << true << "blocker/x.enc" << 5 << password << int(mrOk);
}

void tst_Saving::saveAsThatDoesNotHappenKeepsTheFormat()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, encrypted);
    QFETCH(QString, target);
    QFETCH(int, index);
    QFETCH(QStringList, inputs);
    QFETCH(int, answer);
    QVERIFY(WriteBytes(Path(QStringLiteral("blocker")), "a file"));
    const QString file = Path(QStringLiteral("doc.txt"));
    QVERIFY(WriteBytes(file, source));
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // Taken as a copy before the command, so that the comparison below is with the format as it
    // was read.
    const platform::TTextFormat format = memo->Core().FileState().Format;
    const bool unknown = memo->Core().FileState().EncodingUnknown;
    QCOMPARE(unknown, source.isEmpty());
    const QString status = Controls(form).StatusPanel(3);
    memo->Core().EditView().SetCaretPos({0, 0});
    // The omega serves twice: it makes the ANSI rows ask, and after the stopped command it shows
    // in the bytes of the final Save which encoding was used.
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("\u03a9 "));
    const QString text = memo->Core().Lines()->GetTextStr();

    // A cancelled dialog needs a name that is really empty, so Path() is applied to the other
    // names alone.
    FDialogs.Names = {target.isEmpty() ? QString() : Path(target)};
    FDialogs.Encoding = index;
    FPrompts.Inputs = inputs;
    FPrompts.Answers = {answer};
    // Plain Save As also reports its outcome by returning false. For the encrypted command the
    // outcome is read from the document's state below.
    if (encrypted)
        form->Saving().FileSaveAsCryptClick();
    else
        QVERIFY(!form->Saving().FileSaveAsClick());

    // The dialog was shown once even in the row whose password is cancelled, so the name is asked
    // for before the password.
    QCOMPARE(FDialogs.SaveAsked, 1);
    QVERIFY(memo->Core().FileState().Format == format);
    QCOMPARE(memo->Core().FileState().EncodingUnknown, unknown);
    QCOMPARE(memo->Core().FileState().FileName, file);
    // A password that was entered before a later step failed must not stick, or the next plain
    // Save would write an encrypted file.
    QCOMPARE(memo->Core().FileState().Password, QString());
    QVERIFY(memo->Core().FileState().Modified);
    QCOMPARE(memo->Core().Lines()->GetTextStr(), text);
    QCOMPARE(Controls(form).StatusPanel(3), status);
    QCOMPARE(Controls(form).StatusPanel(4), file);
    QCOMPARE(Controls(form).PageControl()->tabText(Controls(form).PageControl()->currentIndex()),
             QStringLiteral("*doc.txt"));
    QCOMPARE(ReadBytes(file), source);
    if (!target.isEmpty())
        QVERIFY(!QFileInfo::exists(Path(target)));
    // A target that was not written must not stand at the head of the recent files. An empty list
    // is just as good.
    QVERIFY(form->DocumentController().RecentFiles().Files().isEmpty()
            || form->DocumentController().RecentFiles().Files().first() != Path(target));

    // Saved now, the file is written as it was read: plain, in its own format.
    FPrompts.Answers = {mrYes};
    // The Yes is needed for the empty file: in ANSI the typed "Ω " becomes "? ", and a CR LF is
    // written after it. The other file is UTF-8 with its mark, where the omega is CE A9 and
    // nothing is replaced.
    QVERIFY(form->Saving().FileSaveClick());
    if (source.isEmpty()) // still unknown: ANSI, whose "?" was answered Yes
        QCOMPARE(ReadBytes(file), QByteArray("? \r\n"));
    else
        QCOMPARE(ReadBytes(file), QByteArray("\xEF\xBB\xBF" "\xCE\xA9 caf\xC3\xA9\r\n"));
}

// ---------------------------------------------------------------- Save All and closing

void tst_Saving::saveAllWritesAndAsksForUntitled()
{
    const QString a = Path(QStringLiteral("a.txt")), b = Path(QStringLiteral("b.txt"));
    QVERIFY(WriteBytes(a, "a\r\n"));
    QVERIFY(WriteBytes(b, "b\r\n"));
    // Opens a.txt and b.txt as the first two documents; the untitled one made next is third and
    // active.
    auto form = MakeForm({a, b});
    form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    TQxEditOps::SetSelText(form->ActiveMemo()->Core(), QStringLiteral("untitled"));
    // The first document is a.txt. It is edited without being brought to the front, so Save All
    // has to reach documents that are not active.
    TQxEditOps::SetSelText(form->Documents().first()->Memo()->Core(), QStringLiteral("A"));

    // Cancelled for the untitled one: it stays modified and unlisted.
    FDialogs.Names = {QString()};
    // One cancelled document makes the whole command return false, yet a.txt has been written.
    // Save All does not take back what it already saved.
    QVERIFY(!form->Saving().SaveAllDocuments());
    QCOMPARE(ReadBytes(a), QByteArray("Aa\r\n"));
    QCOMPARE(ReadBytes(b), QByteArray("b\r\n")); // not modified, not written
    QVERIFY(form->ActiveMemo()->Core().FileState().Modified);
    QCOMPARE(FDialogs.Shown.last().FileName, QStringLiteral("New.txt"));
    QVERIFY(!form->DocumentController().RecentFiles().Files().contains(Path(QStringLiteral("New.txt"))));

    // Confirmed: written, no longer modified, but still untitled.
    FDialogs.Names = {Path(QStringLiteral("New.txt"))};
    QVERIFY(form->Saving().SaveAllDocuments());
    QCOMPARE(ReadBytes(Path(QStringLiteral("New.txt"))), QByteArray("untitled\n")); // a new document's break: LF
    // The two stars mean different things. In the document's name the star marks an untitled
    // document and stays; on the tab it marks unsaved changes and is gone after the write.
    QCOMPARE(form->ActiveDocument()->FileName(), QStringLiteral("*New.txt"));
    QCOMPARE(Controls(form).PageControl()->tabText(Controls(form).PageControl()->currentIndex()), QStringLiteral("New.txt"));
    QVERIFY(form->DocumentController().RecentFiles().Files().contains(Path(QStringLiteral("New.txt"))));

    // Nothing modified: nothing shown.
    const int shown = FDialogs.Shown.size();
    QVERIFY(form->Saving().SaveAllDocuments());
    QCOMPARE(FDialogs.Shown.size(), shown);
    QVERIFY(FPrompts.Asked.isEmpty());
}

void tst_Saving::randomSavesNeverLoseEdits()
{
    // Edits, saves, Save All and auto-saves while the document's folder comes
    // and goes: the file always holds the last good save, whole, and a
    // document that is not modified is exactly its file.
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Enable"), QStringLiteral("1"));
    // With Reset on, an auto-save clears the Modified flag. The loop needs that, because it learns
    // from the flag that the file was written; without it the file would change while saved kept
    // the older bytes.
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Reset"), QStringLiteral("1"));
    const QString folder = Path(QStringLiteral("folder"));
    const QString file = folder + QStringLiteral("/doc.txt");
    QByteArray saved("start\r\n");
    // The folder is not created first, so WriteBytes has to make it, here and again when the
    // folder comes back.
    QVERIFY(WriteBytes(file, saved));
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    // A fixed seed gives the same steps in every run, so a failure can be repeated.
    QRandomGenerator random(20261214);
    bool blocked = false;
    for (int step = 0; step < 120; ++step) {
        // Of the five operations one edits, three save in different ways and one blocks or frees
        // the folder. Saves are thus frequent enough to meet both states of the folder.
        const int op = int(random.bounded(5));
        if (op == 0) {
            // Puts the caret at the start of a random line. bounded() needs a count above zero;
            // the document starts with text and nothing here deletes any. One insertion in three
            // holds a line break, so the number of lines grows as the loop goes on.
            memo->Core().EditView().SetCaretPos(
                {int(random.bounded(memo->Core().Lines()->Count())), 0});
            TQxEditOps::SetSelText(memo->Core(), random.bounded(3) == 0
                                                     ? QStringLiteral("\u00E9\r\nx")
                                                     : QStringLiteral("ab"));
        } else if (op == 1 || op == 2 || op == 3) {
            // Answers the error message that comes up when the folder is blocked.
            FPrompts.Answers = {mrOk};
            if (op == 1)
                form->Saving().FileSaveClick();
            else if (op == 2)
                form->Saving().SaveAllDocuments();
            else
                form->FileWatch().TimerAutoSaveTimer();
            // saved follows the document only when the folder can be reached and the flag says the
            // write took place. Encoded() gives the text as the bytes the file should have. While
            // blocked, saved stays at the last good write.
            if (!blocked && !memo->Core().FileState().Modified)
                saved = memo->Core().Lines()->Encoded();
        } else {
            // The folder is replaced by a file (unreachable), or comes back
            // with the last saved file.
            if (!blocked) {
                // A file with the folder's name makes folder/doc.txt unreachable, which works for
                // root as well, where taking away write permission would not.
                QVERIFY(QDir(folder).removeRecursively());
                QVERIFY(WriteBytes(folder, "in the way"));
            } else {
                QVERIFY(QFile::remove(folder));
                // Puts back the last good save, as if the folder had been out of reach for a
                // while. Edits made in the meantime are still in the editor with the flag set.
                QVERIFY(WriteBytes(file, saved));
            }
            blocked = !blocked;
        }
        // The rule after each step: a reachable file equals the last good save byte for byte, and
        // an unmodified document equals its file. With the folder blocked, the document must be
        // modified or still hold exactly what was last saved.
        if (!blocked) {
            QCOMPARE(ReadBytes(file), saved);
            if (!memo->Core().FileState().Modified)
                QCOMPARE(memo->Core().Lines()->Encoded(), saved);
        } else {
            QVERIFY(memo->Core().FileState().Modified || memo->Core().Lines()->Encoded() == saved);
        }
        QCOMPARE(memo->Core().FileState().FileName, file);
    }
}

void tst_Saving::closeQuestionCancelsUnlessAllSaved_data()
{
    // answer is the reply to the close question, and saveAsName what the Save As dialog gives if
    // the reply is Yes. Closing goes ahead on No, or on Yes when the document was really written.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAsName"); // for the untitled document; empty cancels
    QTest::addColumn<bool>("closes");
    QTest::newRow("Cancel") << int(mrCancel) << QString() << false;
    QTest::newRow("No") << int(mrNo) << QString() << true;
    QTest::newRow("Yes, Save As cancelled") << int(mrYes) << QString() << false;
    QTest::newRow("Yes, Save As fails") << int(mrYes) << QStringLiteral("/proc/qx-test/x.txt") << false;
    QTest::newRow("Yes, all saved") << int(mrYes) << QStringLiteral("n.txt") << true;
}

void tst_Saving::closeQuestionCancelsUnlessAllSaved()
{
    QFETCH(int, answer);
    QFETCH(QString, saveAsName);
    QFETCH(bool, closes);
    auto form = MakeForm();
    form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    TQxEditOps::SetSelText(form->ActiveMemo()->Core(), QStringLiteral("x"));
    // An empty name and an absolute path are passed on unchanged; "n.txt" is placed in the test's
    // own folder.
    FDialogs.Names = {saveAsName.isEmpty() || saveAsName.startsWith(QLatin1Char('/')) ? saveAsName : Path(saveAsName)};
    // The second answer is for the error message in the row where the write into /proc fails.
    FPrompts.Answers = {answer, mrOk};
    QCOMPARE(form->Opening().QueryCloseAll(), closes);
    QCOMPARE(FPrompts.Asked.first(), QStringLiteral("Qx Scrivo Message|One or more files have been changed. Save All?"));
    // After No the document may still be modified when it closes, so the flag is checked only for
    // the save that succeeded.
    if (answer == mrYes && closes)
        QVERIFY(!form->ActiveMemo()->Core().FileState().Modified);
}

// ---------------------------------------------------------------- HTML

void tst_Saving::htmlExportIsACopy()
{
    const QString file = Path(QStringLiteral("page.c"));
    QVERIFY(WriteBytes(file, "int a = 1 < 2;\n"));
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    // The edit is left unsaved on purpose: the export has to take the editor's text and must not
    // count as a save.
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("/* x */ "));
    QVERIFY(memo->Core().FileState().Modified);
    const auto encoding = memo->Core().FileState().Format.Encoding;
    const bool bom = memo->Core().FileState().Format.Bom;
    // The save dialog is shared with the normal Save As. A name is planted in it here to check
    // further down that the export puts back what it found.
    form->DocumentController().SaveDialog().FileName = QStringLiteral("remembered.txt");
    FDialogs.Names = {Path(QStringLiteral("page.html"))};
    FDialogs.Encoding = 1;
    form->Action(QStringLiteral("SaveAsHtmlAction"))->trigger();
    QCOMPARE(FDialogs.Shown.last().FileName, Path(QStringLiteral("page.html")));
    QCOMPARE(FDialogs.Shown.last().Title, QStringLiteral("Save As Html"));
    // The page starts with the UTF-8 mark and names the same charset in its text. The spans carry
    // the syntax colouring of a C file, and the < of the source has to be escaped or it would open
    // a tag.
    const QByteArray html = ReadBytes(Path(QStringLiteral("page.html")));
    QVERIFY(html.startsWith("\xEF\xBB\xBF"));
    QVERIFY(html.contains("charset=UTF-8"));
    QVERIFY(html.contains("<span"));
    QVERIFY(html.contains("&lt;"));
    // The document is as it was: encoding, mark, name and Modified flag.
    QVERIFY(memo->Core().FileState().Modified);
    QCOMPARE(memo->Core().FileState().Format.Encoding, encoding);
    QCOMPARE(memo->Core().FileState().Format.Bom, bom);
    QCOMPARE(memo->Core().FileState().FileName, file);
    QCOMPARE(form->DocumentController().SaveDialog().FileName, QStringLiteral("remembered.txt"));

    // The second action gives the page without colouring. The text is still escaped, but there are
    // no spans.
    FDialogs.Names = {Path(QStringLiteral("plain.html"))};
    form->Action(QStringLiteral("SaveAsHtmlAction2"))->trigger();
    const QByteArray plain = ReadBytes(Path(QStringLiteral("plain.html")));
    QVERIFY(plain.contains("&lt;"));
    QVERIFY(!plain.contains("<span"));
}

void tst_Saving::conversionToHtmlMakesANewDocument()
{
    const QString file = Path(QStringLiteral("notes.txt"));
    QVERIFY(WriteBytes(file, "a < b\r\n"));
    auto form = MakeForm({file});
    form->Exporting().ConvertHtmlBWClick();
    QCOMPARE(form->Documents().size(), 2);
    TQxMemo *memo = form->ActiveMemo();
    // The new document takes the source's base name with the new extension. Its star shows that it
    // has no file yet, and it counts as modified because nothing has been written.
    QCOMPARE(memo->Core().FileState().FileName, QStringLiteral("*notes.html"));
    QVERIFY(memo->Core().FileState().Modified);
    // The < comes out escaped inside a samp element, even in the conversion without colours.
    QVERIFY(memo->Core().Lines()->GetTextStr().contains(QStringLiteral("a <samp>&lt;</samp> b")));
    QVERIFY(!form->Documents().first()->Modified());
}

// ---------------------------------------------------------------- auto-save

void tst_Saving::autoSaveFollowsItsSwitches_data()
{
    // The first four columns are the settings. written names the files the timer should have
    // written, so "ab" means both and an empty string none; stillModified is the flag of a.txt
    // afterwards.
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("onlyActive");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("promptNew");
    QTest::addColumn<QString>("written");   // of "a", "b" (a active)
    QTest::addColumn<bool>("stillModified");
    QTest::addColumn<int>("saveAsShown");

    QTest::newRow("off") << false << true << false << false << "" << true << 0;
    // The file is written but the document stays modified, as Reset is off. The next row differs
    // in that switch alone and ends unmodified.
    QTest::newRow("active only") << true << true << false << false << "a" << true << 0;
    QTest::newRow("active only, reset") << true << true << true << false << "a" << false << 0;
    QTest::newRow("all with files") << true << false << false << false << "ab" << true << 0;
    QTest::newRow("untitled active, prompt") << true << true << false << true << "" << true << 1;
    QTest::newRow("untitled active, no prompt") << true << true << false << false << "" << true << 0;
}

void tst_Saving::autoSaveFollowsItsSwitches()
{
    QFETCH(bool, enable);
    QFETCH(bool, onlyActive);
    QFETCH(bool, reset);
    QFETCH(bool, promptNew);
    QFETCH(QString, written);
    QFETCH(bool, stillModified);
    QFETCH(int, saveAsShown);
    // The row's name decides whether an untitled document is opened, so a row about one must have
    // a name starting with "untitled".
    const bool untitledActive = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("untitled"));
    for (const auto &[key, value] : {std::pair{"Enable", enable}, std::pair{"OnlyActive", onlyActive},
                                     std::pair{"Reset", reset}, std::pair{"PromptNew", promptNew}})
        SetSetting(QStringLiteral("AutoSave"), QString::fromLatin1(key), value ? QStringLiteral("1") : QStringLiteral("0"));
    // An interval of 0 would make the timer fire without a pause. The form is expected to raise it
    // to 60000 milliseconds, as checked below.
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Interval"), QStringLiteral("0"));
    const QString a = Path(QStringLiteral("a.txt")), b = Path(QStringLiteral("b.txt"));
    QVERIFY(WriteBytes(a, "a\r\n"));
    QVERIFY(WriteBytes(b, "b\r\n"));
    // a.txt is named last and is therefore the active document, at index 1; b.txt is at index 0.
    auto form = MakeForm({b, a});
    QCOMPARE(Controls(form).TimerAutoSave()->isActive(), enable);
    if (enable)
        QCOMPARE(Controls(form).TimerAutoSave()->interval(), 60000); // at least a minute
    for (TDocumentTab *document : form->Documents())
        TQxEditOps::SetSelText(document->Memo()->Core(), QStringLiteral("x"));
    if (untitledActive) {
        form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
        TQxEditOps::SetSelText(form->ActiveMemo()->Core(), QStringLiteral("x"));
    }
    // Calls the timer's handler directly instead of waiting a minute. The "off" row calls it as
    // well and expects nothing to be written, so the handler has to check the setting itself and
    // cannot rely on the timer being stopped.
    form->FileWatch().TimerAutoSaveTimer();
    QCOMPARE(ReadBytes(a), written.contains(QLatin1Char('a')) ? QByteArray("xa\r\n") : QByteArray("a\r\n"));
    QCOMPARE(ReadBytes(b), written.contains(QLatin1Char('b')) ? QByteArray("xb\r\n") : QByteArray("b\r\n"));
    QCOMPARE(FDialogs.Shown.size(), saveAsShown);
    QCOMPARE(form->Documents().at(1)->Modified(), stillModified);
    if (!enable)
        QVERIFY(!Controls(form).TimerAutoSave()->isActive());
    // After an auto-save the file's new date is the document's: no question.
    SetSetting(QStringLiteral("EditorMisc"), QStringLiteral("WarnChange"), QStringLiteral("1"));
    // The form is already running, so the switch is set on the controller too. It is turned on
    // this late so that the tab changes below are the first to compare dates.
    form->DocumentController().SetWarnChange(true);
    // Changing tabs sets off the check of the file's date. Going to b.txt and back to a.txt has
    // both files compared after the auto-save.
    Controls(form).PageControl()->setCurrentIndex(0);
    Controls(form).PageControl()->setCurrentIndex(1);
    QVERIFY(FPrompts.Asked.isEmpty());
}

// ---------------------------------------------------------------- changed on disk

void tst_Saving::changedOnDiskDateRule_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("asked");
    // A difference of up to 8 seconds in either direction is let pass and 9 is asked about, so the
    // rule is on the distance and not on which date is newer.
    QTest::newRow("8 seconds later") << 8 << false;
    QTest::newRow("8 seconds earlier") << -8 << false;
    QTest::newRow("9 seconds later") << 9 << true;
    QTest::newRow("9 seconds earlier") << -9 << true;
    QTest::newRow("an hour later") << 3600 << true;
}

void tst_Saving::changedOnDiskDateRule()
{
    QFETCH(int, seconds);
    QFETCH(bool, asked);
    SetSetting(QStringLiteral("EditorMisc"), QStringLiteral("WarnChange"), QStringLiteral("1"));
    const QString a = Path(QStringLiteral("a.txt")), b = Path(QStringLiteral("b.txt"));
    QVERIFY(WriteBytes(a, "a\r\n"));
    QVERIFY(WriteBytes(b, "b\r\n"));
    // Taken before the form opens the file. Writing the file again gives it a new date, so the
    // test needs this one to place the change at an exact distance.
    const QDateTime opened = QFileInfo(a).lastModified();
    auto form = MakeForm({a, b});
    QVERIFY(form->DocumentController().WarnChange());
    // Another program rewrites a.txt with other bytes and moves its date; the
    // distance is measured from the date the form read, however slow the opening.
    QVERIFY(WriteBytes(a, QByteArray("changed\r\n")));
    // An absolute date, not Touch: Touch would count from the moment of the rewrite, and a slow
    // start could turn 8 seconds into 9.
    SetFileDate(a, opened.addSecs(seconds));
    FPrompts.Answers = {mrNo};
    // b.txt is in front after opening, so this switch to a.txt is what sets off the check.
    Controls(form).PageControl()->setCurrentIndex(0);
    QCOMPARE(FPrompts.Asked.size(), asked ? 1 : 0);
    if (!asked)
        return;
    QVERIFY(FPrompts.Asked.first().startsWith(QStringLiteral("Message|The file has been changed by another program")));
    // The file now holds "changed", but after No the editor still shows the "a" it read at the
    // start.
    QCOMPARE(form->ActiveMemo()->Core().Lines()->At(0), QStringLiteral("a"));
    // After No the same change is not asked about again.
    Controls(form).PageControl()->setCurrentIndex(1);
    Controls(form).PageControl()->setCurrentIndex(0);
    QCOMPARE(FPrompts.Asked.size(), 1);
    // A further change is, and Yes reads the file.
    Touch(a, 60);
    FPrompts.Answers = {mrYes};
    // a.txt is already the active tab, so no switch would bring the check; it is called directly.
    form->FileWatch().CheckFileChanged();
    QCOMPARE(FPrompts.Asked.size(), 2);
    QCOMPARE(form->ActiveMemo()->Core().Lines()->At(0), QStringLiteral("changed"));
    QVERIFY(!form->ActiveMemo()->Core().FileState().Modified);
}

void tst_Saving::changedOnDiskReloadKeepsTextWhenTheReadFails()
{
    SetSetting(QStringLiteral("EditorMisc"), QStringLiteral("WarnChange"), QStringLiteral("1"));
    const QString file = Path(QStringLiteral("u.txt"));
    // A UTF-8 document (forced), then random bytes on disk that are not
    // UTF-8: the forced read fails and the text must stay.
    QVERIFY(WriteBytes(file, "\xEF\xBB\xBFkeep me\r\n"));
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    memo->Core().Document().SetEncoding(platform::TTextEncoding::Utf8);
    // The unsaved edit is what a failed reload could destroy. It is compared again after the error
    // and after the file is removed.
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("edited "));
    QRandomGenerator random(18);
    QByteArray noise(4096, '\0');
    for (char &c : noise)
        c = char(0x80 | random.bounded(0x40)); // continuation bytes only
    QVERIFY(WriteBytes(file, noise));
    // Thirty seconds is well beyond the 8 that are let pass, so the question is sure to come.
    Touch(file, 30);
    // Yes to reading the file again, then OK to the message that it could not be opened.
    FPrompts.Answers = {mrYes, mrOk};
    form->FileWatch().CheckFileChanged();
    QCOMPARE(FPrompts.Asked.size(), 2);
    QVERIFY(FPrompts.Asked.last().contains(QStringLiteral("Could not open the file!")));
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("edited keep me"));
    QVERIFY(memo->Core().FileState().Modified);

    // A removed file asks nothing, and loses nothing.
    QVERIFY(QFile::remove(file));
    form->FileWatch().CheckFileChanged();
    QCOMPARE(FPrompts.Asked.size(), 2);
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("edited keep me"));
}

void tst_Saving::reloadAfterTool()
{
    const QString file = Path(QStringLiteral("t.txt"));
    QVERIFY(WriteBytes(file, "before\r\n"));
    auto form = MakeForm({file});
    form->DocumentController().SetWarnChange(false);
    // Names the file to read again once the tool has run. The general check is switched off above,
    // so this alone brings the reload about.
    form->DocumentController().SetReloadAfterTool(file);
    QVERIFY(WriteBytes(file, "after the tool\r\n"));
    Touch(file, 20);
    form->FileWatch().ReloadAfterTool();
    QCOMPARE(form->ActiveMemo()->Core().Lines()->At(0), QStringLiteral("after the tool"));
    // The reload takes over the file's new date as well; with the old one, a later check would see
    // a change that has already been read.
    QCOMPARE(form->ActiveMemo()->Core().FileState().FileDate, FileDateOf(file));
    QCOMPARE(form->DocumentController().WarnChange(), false); // the setting's default
    // Without a pending reload nothing is read.
    QVERIFY(WriteBytes(file, "again\r\n"));
    // The first call used up the pending reload. The file has changed once more, but this call
    // leaves the editor's text alone.
    form->FileWatch().ReloadAfterTool();
    QCOMPARE(form->ActiveMemo()->Core().Lines()->At(0), QStringLiteral("after the tool"));
}

// ---------------------------------------------------------------- between runs

void tst_Saving::openDocumentsComeBackAfterARestart()
{
    SetSetting(QStringLiteral("EditorMisc"), QStringLiteral("ReopenLastDoc"), QStringLiteral("1"));
    const QString file = Path(QStringLiteral("kept.txt"));
    QVERIFY(WriteBytes(file, "kept\r\n"));
    {
        // The form lives in its own block, so it is closed and destroyed before the second one
        // starts and reads the settings it left behind.
        auto form = MakeForm();
        form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
        QVERIFY(form->OpenFile(file));
        // The file stands between two untitled documents, which have nothing to be read back from
        // and must not be listed. Neither was edited, so close() has no reason to ask.
        form->DocumentController().NewFromExtension(QStringLiteral(".c"));
        QVERIFY(form->close());
    }
    const QByteArray ini = ReadBytes(FData + QStringLiteral("/Scrivo.ini"));
    // The line end right after the path shows that the list holds this one file and nothing else.
    QVERIFY2(ini.contains("OpenFiles=" + file.toUtf8() + "\r\n"), ini.constData());
    auto form = MakeForm();
    // Just the file comes back: no untitled document from the last run, and no empty one added by
    // the start.
    QCOMPARE(form->Documents().size(), 1);
    QCOMPARE(form->ActiveDocument()->FileName(), file);
    QCOMPARE(form->ActiveMemo()->Core().Lines()->At(0), QStringLiteral("kept"));
}

void tst_Saving::updateHandlers()
{
    auto form = MakeForm();
    auto enabled = [&](const char *name) { return form->Action(QString::fromLatin1(name))->isEnabled(); };
    // The actions are updated from the event loop, not at once. The waiting time lets that happen
    // before the checks that they are disabled.
    QTest::qWait(300);
    QVERIFY(!enabled("SaveAction"));
    QVERIFY(!enabled("SaveAsAction"));
    QVERIFY(!enabled("SaveAllAction"));
    form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    QTRY_VERIFY(enabled("SaveAsAction"));
    // QTRY_VERIFY above has waited for the update, so the other actions can be read directly. An
    // untouched new document can be saved under a name but has no changes, so Save and Save All
    // stay off.
    QVERIFY(!enabled("SaveAction"));
    QVERIFY(enabled("SaveAsTemplateAction"));
    QVERIFY(enabled("SaveAsHtmlAction"));
    QVERIFY(!enabled("SaveAllAction"));
    TQxEditOps::SetSelText(form->ActiveMemo()->Core(), QStringLiteral("x"));
    QTRY_VERIFY(enabled("SaveAction"));
    QVERIFY(enabled("SaveAllAction"));
    QCOMPARE(Controls(form).StatusPanel(1), QStringLiteral("Modified"));
    // While synchronized editing is active the HTML export is disabled; it is switched off again
    // before the form goes away.
    form->ActiveMemo()->Core().SetSyncEditActive(true);
    QTRY_VERIFY(!enabled("SaveAsHtmlAction2"));
    form->ActiveMemo()->Core().SetSyncEditActive(false);
    // Clears the flag so that the form is not destroyed with a document that counts as unsaved.
    form->ActiveMemo()->Core().SetModified(false);
}

// Makes the application object and runs the slots. The class is declared in a .cpp file, so the
// output of moc has to be included here, after the declaration.
QTEST_MAIN(tst_Saving)
#include "tst_Saving.moc"
