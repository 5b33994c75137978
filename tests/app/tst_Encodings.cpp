// Encrypted documents, encodings, code pages and line ends in the main
// window, drawn offscreen with scripted prompts and save dialogs.

#include "tests/common/FormControls.h"
#include "ScriptedPrompts.h"

#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/EncryptedFile.h"
#include "app/documents/OpenController.h"
#include "app/shell/Main.h"
#include "app/documents/SaveRules.h"
#include "app/settings/Settings.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
#include "platform/CodePages.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using qx::test::Controls;

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// Gives a marker text when the bytes are not in the encrypted format, so a failed comparison shows
// that case plainly. An empty result is left to mean an encrypted document with no text.
QByteArray Decrypted(const QString &path, const QByteArray &password)
{
    QByteArray plain;
    return DecryptDocument(ReadBytes(path), password, plain) ? plain : QByteArray("<not encrypted>");
}

// Answers the main window's file dialogs from a queue filled by the test. Opening through a dialog
// is refused outright; the tests open files by path, on the command line or through OpenFile.
class TTestFileDialogs : public IQxFileDialogs
{
public:
    bool OpenFileName(QString &, int &) override { return false; }
    bool ExecuteSave(TSaveDialogState &state) override
    {
        // An empty queue acts as a cancelled dialog. emptyPasswordIsNeverSavedAsPlainText relies
        // on this for its first Save, so don't turn it into a failure.
        if (Names.isEmpty())
            return false;
        // The name is used up here: a test that brings up the save dialog twice has to fill Names
        // again before the second one.
        state.FileName = Names.takeFirst();
        // Unlike the names, the encoding is not used up. It applies to later dialogs too, until
        // init() replaces the whole object.
        if (Encoding >= 0)
            state.EncodingIndex = Encoding;
        return !state.FileName.isEmpty();
    }
    QStringList Names;
    // An index into the save dialog's list of encodings; -1 leaves the choice the program offered.
    int Encoding = -1;
};

} // namespace

// Tests of the real main window, with prompts and dialogs answered from scripts. A test queues its
// answers in the order the program will ask for them, runs the command, then checks the bytes on
// disk and the record in FPrompts.Asked.
class tst_Encodings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, then init and cleanup around each test function, and for a
    // data-driven one around each of its rows.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a _data slot with its test by name alone, so the two must be renamed together.
    void saveAsEncryptedAndReopen_data();
    void saveAsEncryptedAndReopen();
    void wrongPasswordIsNotSavedOverTheOriginal();
    void firstSaveOverAnEncryptedFileAsks_data();
    void firstSaveOverAnEncryptedFileAsks();
    void confirmedPasswordIsNotAskedAgain();
    void emptyPasswordIsNeverSavedAsPlainText();
    void lineFormatOpens();
    void damagedEncryptedFilesOpenWithAMessage();
    void saveEncryptedOnlyForTextDocuments();
    void newPasswordIsTypedTwice();

    void encodingItems_data();
    void encodingItems();
    void toCharacterSet_data();
    void toCharacterSet();
    void codePageItemsFollowTheConverters();
    void lineEndConversions_data();
    void lineEndConversions();
    void emptyFileKeepsTheReadingItWasOpenedWith_data();
    void emptyFileKeepsTheReadingItWasOpenedWith();

private:
    std::unique_ptr<TMainForm> MakeForm(const QStringList &commandLine = {});
    QString Path(const QString &name) const { return FRoot->filePath(name); }
    void SetSetting(const QString &section, const QString &key, const QString &value);

    // Held by pointer so that it can be replaced for the next test; destroying the QTemporaryDir
    // deletes the folder with the files in it.
    std::unique_ptr<QTemporaryDir> FRoot;
    QString FData;
    // The window gets the addresses of these two objects, so they must outlive it. They do: the
    // forms are locals of the test functions, while these belong to the fixture.
    TScriptedPrompts FPrompts;
    TTestFileDialogs FDialogs;
};

void tst_Encodings::initTestCase()
{
    // Static, because the environment variable set below names a folder inside it for the rest of
    // the run. As a plain local the folder would be deleted when this function returns.
    static QTemporaryDir env;
    QDir().mkpath(env.filePath(QStringLiteral("config")));
    qputenv("XDG_CONFIG_HOME", env.filePath(QStringLiteral("config")).toLocal8Bit());
}

void tst_Encodings::init()
{
    // A new root for each row as well as each test, so rows can reuse names such as "secret.txt"
    // without finding the file of the row before.
    FRoot = std::make_unique<QTemporaryDir>();
    FData = FRoot->filePath(QStringLiteral("Qx Scrivo"));
    platform::SeedUserDataFolder((qx::test::SourceDir() + QStringLiteral("/data")), FData);
    // Assigned over, not created anew: leftover answers and recorded questions go, while the
    // address handed to MakeForm stays the same.
    FPrompts = TScriptedPrompts();
    FDialogs = TTestFileDialogs();
}

void tst_Encodings::cleanup()
{
    FRoot.reset();
}

// Writes one value into the settings file of the test's data folder. The tests call it before
// MakeForm, so that the value is in place when the window is built.
void tst_Encodings::SetSetting(const QString &section, const QString &key, const QString &value)
{
    TSettingsIni ini(FData + QStringLiteral("/Scrivo.ini"));
    ini.WriteString(section, key, value);
    // UpdateFile hands back a text that is empty on success. QVERIFY in a helper only leaves the
    // helper: after a failure the test is marked failed but goes on running.
    QVERIFY(ini.UpdateFile().isEmpty());
}

// Builds and shows a main window whose data folder and registry file both lie under FRoot, so
// nothing carries over between tests. Paths in commandLine are opened at the start, which means
// that the prompts those files cause must be queued before this call.
std::unique_ptr<TMainForm> tst_Encodings::MakeForm(const QStringList &commandLine)
{
    TMainFormOptions options;
    options.DataFolder = FData;
    options.Prompts = &FPrompts;
    options.FileDialogs = &FDialogs;
    options.RegistryFile = FRoot->filePath(QStringLiteral("registry.ini"));
    options.CommandLine = commandLine;
    options.ListenForInstances = false;
    auto form = std::make_unique<TMainForm>(std::move(options));
    form->show();
    // QVERIFY would expand to a bare return, which does not compile in a function that returns a
    // value. The direct call records the failure, and the form is still returned.
    QTest::qVerify(QTest::qWaitForWindowExposed(form.get()), "qWaitForWindowExposed", "", __FILE__, __LINE__);
    return form;
}

// ---------------------------------------------------------------- encrypted documents

void tst_Encodings::saveAsEncryptedAndReopen_data()
{
    // "source" is the file as first written, "index" the encoding picked in the save dialog, and
    // "plain" the bytes expected once the saved file is decrypted.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("ANSI") << QByteArray("Hello\r\n") << 0 << QByteArray("Hello\r\n");
    // The literal is split after FE because the "a" would otherwise be read as a further hex digit
    // of the escape. The length is given because of the zero bytes inside: 2 for the mark and 2
    // for each of three characters make 8.
    QTest::newRow("UTF-16 LE with mark")
        << QByteArray("\xFF\xFE" "a\0\xE9\0\n\0", 8) << 3 << QByteArray("\xFF\xFE" "a\0\xE9\0\n\0", 8);
    // The one row that changes encoding on the way: five bytes of UTF-8 without a mark become a
    // mark and four two-byte characters, 10 bytes in all. It shows that the text is encoded first
    // and encrypted afterwards.
    QTest::newRow("UTF-16 BE with mark")
        << QByteArray("a\xC3\xA9\r\n") << 5 << QByteArray("\xFE\xFF\0a\0\xE9\0\r\0\n", 10);
    // Only leading bytes are a mark: FF FE later leaves an ANSI document.
    QTest::newRow("ANSI with FF FE inside") << QByteArray("x\xFF\xFEy\r\n") << 0 << QByteArray("x\xFF\xFEy\r\n");
}

// Saves a document encrypted from one window, then reads it back in a second one. The inner block
// destroys the first window, so the second can know the password and encoding only from the prompt
// and the file.
void tst_Encodings::saveAsEncryptedAndReopen()
{
    QFETCH(QByteArray, source);
    QFETCH(int, index);
    QFETCH(QByteArray, plain);
    const QString file = Path(QStringLiteral("source.txt"));
    const QString target = Path(QStringLiteral("secret.txt"));
    QVERIFY(WriteBytes(file, source));
    {
        auto form = MakeForm({file});
        TQxMemo *memo = form->ActiveMemo();
        QVERIFY(memo);
        FDialogs.Names = {target};
        FDialogs.Encoding = index;
        // The empty password is refused with a message, then "secret" is
        // taken, typed twice.
        FPrompts.PushInput(QStringLiteral(""));
        FPrompts.PushInput(QStringLiteral("secret"));
        FPrompts.PushInput(QStringLiteral("secret"));
        FPrompts.PushAnswer(mrYes); // the ANSI question, where it is asked
        QVERIFY(form->Saving().SaveActiveDocumentEncrypted());
        // Entry 0 is the password prompt that got the empty answer, entry 1 the message refusing
        // it. The two prompts answered with "secret" come after these.
        QVERIFY(FPrompts.Asked.at(1).contains(QStringLiteral("must not be empty")));
        QCOMPARE(FPrompts.Errors, QStringList{FPrompts.Asked.at(1)}); // an error box, not a question
        QCOMPARE(ReadBytes(target).left(27), EncryptedSignature());
        // The file is the 27-byte signature and then exactly as many bytes as the plain text:
        // "Hello\r\n" gives 27 + 7 = 34. That leaves no room for a checksum, so a wrong password
        // can only be guessed at from the text it yields.
        QCOMPARE(ReadBytes(target).size(), 27 + plain.size());
        QCOMPARE(Decrypted(target, "secret"), plain);
        QCOMPARE(memo->Core().FileState().FileName, target);
        // The password stays with the document, which is how later saves can encrypt without
        // prompting for it.
        QCOMPARE(memo->Core().FileState().Password, QStringLiteral("secret"));
        QVERIFY(!memo->Core().FileState().Modified);
        QCOMPARE(Controls(form).PageControl()->tabText(Controls(form).PageControl()->currentIndex()), QStringLiteral("secret.txt"));
        QCOMPARE(ReadBytes(file), source); // the source stays as it was
    }
    // Reopened: the password is asked, the text and encoding come back, and
    // a later Save writes it encrypted again, byte for byte the same.
    FPrompts = TScriptedPrompts();
    FPrompts.PushInput(QStringLiteral("secret"));
    auto form = MakeForm({target});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // value(0) gives an empty string if nothing was asked, so the comparison fails with a message
    // where at(0) would stop the program.
    QCOMPARE(FPrompts.Asked.value(0), QStringLiteral("Password|Enter password for\n") + target);
    QCOMPARE(FPrompts.Asked.size(), 1); // no wrong-password warning
    // Turns the detected encoding and mark back into the save dialog's index. The mark counts:
    // UTF-16 with and without one are separate entries.
    QCOMPARE(IndexOfEncoding(memo->Core().FileState().Format.Encoding,
                             memo->Core().FileState().Format.Bom),
             index);
    QVERIFY(!memo->Core().FileState().Modified);
    const QByteArray before = ReadBytes(target);
    // Sets the flag without touching the text, so that Save has something to do and its output can
    // be compared with the file as it was.
    memo->Core().SetModified(true);
    FPrompts.PushAnswer(mrYes); // the first save over the encrypted file asks
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(FPrompts.Asked.size(), 2);
    // Holds only as long as the same text and password encrypt to the same bytes. A random salt in
    // the format would break this check.
    QCOMPARE(ReadBytes(target), before);
}

// A document opened with a wrong password is noise, and saving it would destroy the real text. The
// test goes through auto-save, a Save answered No and a Save answered Yes, and only the last may
// change the file.
void tst_Encodings::wrongPasswordIsNotSavedOverTheOriginal()
{
    const QString target = Path(QStringLiteral("letter.txt"));
    // 43 bytes eight times over, 344 in all. This test needs the wrong password to be noticed, and
    // with short texts the check on opening may miss it, as the next test allows for.
    const QByteArray text = QByteArray("Dear reader, this is a plain text letter.\r\n").repeated(8);
    QVERIFY(WriteBytes(target, EncryptDocument(text, "right")));
    const QByteArray original = ReadBytes(target);
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Enable"), QStringLiteral("1"));

    FPrompts.PushInput(QStringLiteral("wrong"));
    auto form = MakeForm({target});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // (The noise may also bring the tab-character notice.)
    QCOMPARE(FPrompts.Asked.filter(QStringLiteral("password seems to be wrong")).size(), 1);
    // Counted here and not assumed to be a fixed number, since the noise may bring a notice of its
    // own on opening.
    const qsizetype asked = FPrompts.Asked.size();
    QVERIFY(form->DocumentController().SuspectPassword(*memo));

    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("x"));
    // Calls the timer's handler directly, so the test need not wait for the auto-save interval.
    form->FileWatch().TimerAutoSaveTimer(); // auto-save leaves it alone, asking nothing
    QCOMPARE(FPrompts.Asked.size(), asked);
    QCOMPARE(ReadBytes(target), original);

    FPrompts.PushAnswer(mrNo); // Save: "Save it over the encrypted file?" No
    QVERIFY(!form->Saving().FileSaveClick());
    QCOMPARE(ReadBytes(target), original);
    QVERIFY(memo->Core().FileState().Modified);
    QVERIFY(FPrompts.Asked.last().contains(QStringLiteral("seemed to be wrong")));

    FPrompts.PushAnswer(mrYes); // confirmed: written with the typed password
    QVERIFY(form->Saving().FileSaveClick());
    QVERIFY(ReadBytes(target) != original);
    // The confirmed save also lifts the suspicion: from now on the typed password is the one the
    // file is encrypted with.
    QVERIFY(!form->DocumentController().SuspectPassword(*memo));
    // The content is noise with an "x" typed in, so only its length can be predicted. Had the file
    // been written in the clear, Decrypted would return its 15-character marker and the sizes
    // would differ.
    QCOMPARE(Decrypted(target, "wrong").size(), ReadBytes(target).size() - 27);
}

void tst_Encodings::firstSaveOverAnEncryptedFileAsks_data()
{
    // Texts read with a wrong password: noise the open's check may or may
    // not catch, so every one of them must be asked about before a write.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("password");
    const QList<QByteArray> texts = {QByteArray("First line of the letter.\r\nSecond\r\n"), QByteArray("Hello\n"),
                                     QByteArray("Short note with 26 bytes.\n")};
    // Three texts of 35, 6 and 26 bytes with three passwords make nine rows. The length is part of
    // the row's name, so another text of the same length would give two rows one name. "Pw1"
    // differs from the real password only in case.
    for (const QByteArray &text : texts)
        for (const char *password : {"wrong", "pw2", "Pw1"})
            QTest::addRow("%d bytes, %s", int(text.size()), password) << text << QByteArray(password);
}

// The question before the first write must not depend on whether the wrong password was noticed.
// SuspectPassword is therefore not looked at here; only the questions and the bytes on disk count.
void tst_Encodings::firstSaveOverAnEncryptedFileAsks()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, password);
    const QString target = Path(QStringLiteral("note.txt"));
    QVERIFY(WriteBytes(target, EncryptDocument(text, "pw1")));
    const QByteArray original = ReadBytes(target);
    // Makes sure the file really is in the encrypted format before the test starts: the 6-byte
    // text gives 33 bytes.
    QCOMPARE(original.size(), 27 + text.size());
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Enable"), QStringLiteral("1"));

    FPrompts.PushInput(QString::fromLatin1(password));
    auto form = MakeForm({target});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // The prompt names the file; noise brings no tab-character report.
    QCOMPARE(FPrompts.Asked.value(0), QStringLiteral("Password|Enter password for\n") + target);
    QVERIFY(!FPrompts.Dialogs.contains(QStringLiteral("TabCharsForm")));

    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("x"));
    form->FileWatch().TimerAutoSaveTimer(); // auto-save cannot ask: it leaves the file
    QCOMPARE(ReadBytes(target), original);

    // Save asks, naming the file and showing the noise as read; No ends
    // quietly, with nothing written.
    FPrompts.Asked.clear();
    FPrompts.PushAnswer(mrNo);
    QVERIFY(!form->Saving().FileSaveClick());
    QCOMPARE(FPrompts.Asked.size(), 1);
    const QString question = FPrompts.Asked.first();
    QVERIFY2(question.contains(target) && question.contains(QStringLiteral("Save it over the encrypted file?")),
             qPrintable(question));
    // Skips the "x" typed at the start of the line and takes up to ten characters of the text as
    // it was read.
    const QString firstLine = memo->Core().Lines()->Get(0).mid(1).left(10); // after the typed "x"
    // Looks only for the presence of the characters, not their order, and lets control characters
    // be missing, as the question need not show those as they are.
    for (const QChar c : firstLine)
        QVERIFY2(c.unicode() < 0x20 || question.contains(c), qPrintable(question));
    QCOMPARE(ReadBytes(target), original);
    QVERIFY(memo->Core().FileState().Modified);

    // Save All and a Save As onto the same file ask alike.
    FPrompts.Asked.clear();
    FPrompts.PushAnswer(mrNo);
    // One No is enough to make the whole Save All report failure.
    QVERIFY(!form->Saving().SaveAllDocuments());
    FDialogs.Names = {target};
    FPrompts.PushAnswer(mrNo);
    QVERIFY(!form->Saving().SaveActiveDocumentAs());
    // One question from Save All and one from Save As: the No given to the first does not carry
    // over to the second.
    QCOMPARE(FPrompts.Asked.size(), 2);
    QCOMPARE(FPrompts.Asked.filter(QStringLiteral("Save it over the encrypted file?")).size(), 2);
    QCOMPARE(ReadBytes(target), original);
}

void tst_Encodings::confirmedPasswordIsNotAskedAgain()
{
    // The right password: the first save asks once, later saves and
    // auto-save write without a question; a new password typed twice in
    // Save As Encrypted needs none.
    const QString target = Path(QStringLiteral("diary.txt"));
    QVERIFY(WriteBytes(target, EncryptDocument("Dear diary\r\n", "pw1")));
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Enable"), QStringLiteral("1"));
    FPrompts.PushInput(QStringLiteral("pw1"));
    auto form = MakeForm({target});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // Puts the caret at the very start. It then stays behind what is typed, so the later
    // insertions line up as "1 2 3 " in front of the text.
    memo->Core().EditView().SetCaretPos({0, 0});
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("1 "));
    FPrompts.Asked.clear();
    FPrompts.PushAnswer(mrYes);
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(FPrompts.Asked.size(), 1);
    // The text as it was read, not as edited since.
    QVERIFY(FPrompts.Asked.first().contains(QStringLiteral("\n\nDear diary\n\n")));
    QCOMPARE(Decrypted(target, "pw1"), QByteArray("1 Dear diary\r\n"));

    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("2 "));
    QVERIFY(form->Saving().FileSaveClick());
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("3 "));
    form->FileWatch().TimerAutoSaveTimer();
    // Still the one question from the first save. The second Save and the auto-save have both
    // written the file by now, as the next check shows.
    QCOMPARE(FPrompts.Asked.size(), 1);
    QCOMPARE(Decrypted(target, "pw1"), QByteArray("1 2 3 Dear diary\r\n"));

    // Another file, opened and given a new password at once.
    const QString other = Path(QStringLiteral("other.txt"));
    QVERIFY(WriteBytes(other, EncryptDocument("Other\r\n", "pw1")));
    FPrompts.PushInput(QStringLiteral("pw1"));
    // Opens in the same window and becomes the active document, which is the one
    // SaveActiveDocumentEncrypted works on.
    QVERIFY(form->OpenFile(other));
    FPrompts.Asked.clear();
    FDialogs.Names = {other};
    FPrompts.PushInput(QStringLiteral("pw2"));
    FPrompts.PushInput(QStringLiteral("pw2"));
    QVERIFY(form->Saving().SaveActiveDocumentEncrypted());
    // Typing the new password twice counts as the consent, so the question about saving over the
    // encrypted file is not asked as well.
    QCOMPARE(FPrompts.Asked.size(), 2); // the two password prompts
    QCOMPARE(Decrypted(other, "pw2"), QByteArray("Other\r\n"));
}

void tst_Encodings::emptyPasswordIsNeverSavedAsPlainText()
{
    // A file encrypted under an empty password still opens; the document
    // stays encrypted, so neither auto-save nor Save writes it in the clear.
    const QString target = Path(QStringLiteral("blank.txt"));
    QVERIFY(WriteBytes(target, EncryptDocument("secret text\r\n", "")));
    const QByteArray original = ReadBytes(target);
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Enable"), QStringLiteral("1"));

    FPrompts.PushInput(QStringLiteral(""));
    auto form = MakeForm({target});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    QCOMPARE(memo->Core().Lines()->Get(0), QStringLiteral("secret text"));
    // The document is marked as encrypted although it has no usable password. The mark is cleared
    // once a save has given it a real one, which the end of the test checks.
    QVERIFY(form->DocumentController().EncryptedWithoutPassword(*memo));
    memo->Core().EditView().SetCaretPos({0, 0});
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("more "));

    form->FileWatch().TimerAutoSaveTimer();
    QCOMPARE(ReadBytes(target), original);

    // Save goes through Save As Encrypted: cancelled, nothing is written.
    const qsizetype asked = FPrompts.Asked.size();
    // FDialogs.Names is empty at this point, so the save dialog reports a cancel. The dialog comes
    // before the password prompts, which is why the number of questions does not change.
    QVERIFY(!form->Saving().FileSaveClick());
    QCOMPARE(FPrompts.Asked.size(), asked);
    QCOMPARE(ReadBytes(target), original);
    QVERIFY(memo->Core().FileState().Modified);

    // Completed, the empty password is refused and a new one taken.
    FDialogs.Names = {target};
    FPrompts.PushInput(QStringLiteral(""));
    FPrompts.PushInput(QStringLiteral("fresh"));
    FPrompts.PushInput(QStringLiteral("fresh"));
    QVERIFY(form->Saving().FileSaveClick());
    // The confirmation is the last thing asked, so no question about the encrypted file follows
    // it.
    QVERIFY(FPrompts.Asked.last().contains(QStringLiteral("Confirm password")));
    QCOMPARE(ReadBytes(target).left(27), EncryptedSignature());
    QCOMPARE(Decrypted(target, "fresh"), QByteArray("more secret text\r\n"));
    QVERIFY(!form->DocumentController().EncryptedWithoutPassword(*memo));
    QVERIFY(!memo->Core().FileState().Modified);
}

// The older format encrypts line by line: after the signature there is one encoded line for each
// line of text, and an empty one stands for an empty line. Opening must accept it, while saving
// writes the current format.
void tst_Encodings::lineFormatOpens()
{
    const QString target = Path(QStringLiteral("old.txt"));
    QVERIFY(WriteBytes(target, EncryptedLinesSignature() + "\r\n7P0=\r\n\r\nBg==\r\n"));
    FPrompts.PushInput(QStringLiteral("secret"));
    auto form = MakeForm({target});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // The line end that closes the file does not add a fourth, empty line.
    QCOMPARE(memo->Core().Lines()->Count(), 3);
    QCOMPARE(memo->Core().Lines()->Get(0), QStringLiteral("ab"));
    QCOMPARE(memo->Core().Lines()->Get(1), QString());
    QCOMPARE(memo->Core().Lines()->Get(2), QStringLiteral("c"));
    QVERIFY(!memo->Core().FileState().Modified);
    QVERIFY(!form->DocumentController().SuspectPassword(*memo));
    // Saved, it takes the current format with the same password.
    memo->Core().SetModified(true);
    FPrompts.PushAnswer(mrYes); // the first save over the encrypted file asks
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(Decrypted(target, "secret"), QByteArray("ab\r\n\r\nc\r\n"));
}

void tst_Encodings::damagedEncryptedFilesOpenWithAMessage()
{
    // Random bytes after the signature: opened, warned about, never crashing;
    // a cancelled password prompt opens nothing.
    const QString target = Path(QStringLiteral("noise.txt"));
    QByteArray noise(300, Qt::Uninitialized);
    // A fixed pattern and not real chance, so a failure can be repeated: the values run 0, 6, 12
    // and so on, stay within 0 to 30 and start over after 31 bytes. They are all control
    // characters, nothing like text.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 37) % 31);
    QVERIFY(WriteBytes(target, EncryptedSignature() + noise));
    // Started without the file, so that the result of OpenFile itself can be checked, first for
    // the cancelled prompt and then for the answered one.
    auto form = MakeForm();
    FPrompts.PushInput(QString()); // cancel
    QVERIFY(!form->OpenFile(target));
    QCOMPARE(form->Documents().size(), 0);
    FPrompts.PushInput(QStringLiteral("any"));
    QVERIFY(form->OpenFile(target));
    QVERIFY(form->DocumentController().SuspectPassword(*form->ActiveMemo()));
    // Exactly one warning for two attempts: the cancelled one never got as far as judging the
    // text.
    QCOMPARE(FPrompts.Asked.filter(QStringLiteral("password seems to be wrong")).size(), 1);
    QCOMPARE(ReadBytes(target), EncryptedSignature() + noise);
}

void tst_Encodings::newPasswordIsTypedTwice()
{
    // A mistyped second entry is refused and both are asked again; a
    // cancelled second entry writes nothing.
    const QString file = Path(QStringLiteral("plain.txt"));
    const QString target = Path(QStringLiteral("locked.txt"));
    QVERIFY(WriteBytes(file, "open sesame\r\n"));
    auto form = MakeForm({file});
    QVERIFY(form->ActiveMemo());
    FDialogs.Names = {target};
    FPrompts.PushInput(QStringLiteral("secret"));
    FPrompts.PushInput(QString()); // cancel
    QVERIFY(!form->Saving().SaveActiveDocumentEncrypted());
    // The save dialog had already accepted this name, but no file may appear before the password
    // is confirmed.
    QVERIFY(!QFileInfo::exists(target));

    FPrompts.Asked.clear();
    // The cancelled attempt used up the first name, so it has to be queued again.
    FDialogs.Names = {target};
    FPrompts.PushInput(QStringLiteral("secret"));
    FPrompts.PushInput(QStringLiteral("secert"));
    // Closes the message about the two entries that differ; after it the program starts over with
    // the first prompt.
    FPrompts.PushAnswer(mrOk);
    FPrompts.PushInput(QStringLiteral("secret"));
    FPrompts.PushInput(QStringLiteral("secret"));
    QVERIFY(form->Saving().SaveActiveDocumentEncrypted());
    // Enter, confirm, the message, then enter and confirm once more. The entries below are checked
    // in that order.
    QCOMPARE(FPrompts.Asked.size(), 5);
    QCOMPARE(FPrompts.Asked.at(0), QStringLiteral("Password|Enter password"));
    QCOMPARE(FPrompts.Asked.at(1), QStringLiteral("Password|Confirm password"));
    QVERIFY(FPrompts.Asked.at(2).contains(QStringLiteral("do not match")));
    QCOMPARE(FPrompts.Errors, QStringList{FPrompts.Asked.at(2)}); // an error box, not a question
    QCOMPARE(FPrompts.Asked.at(3), QStringLiteral("Password|Enter password"));
    QCOMPARE(FPrompts.Asked.at(4), QStringLiteral("Password|Confirm password"));
    QCOMPARE(Decrypted(target, "secret"), QByteArray("open sesame\r\n"));
    QCOMPARE(form->ActiveMemo()->Core().FileState().Password, QStringLiteral("secret"));
}

void tst_Encodings::saveEncryptedOnlyForTextDocuments()
{
    const QString binary = Path(QStringLiteral("data.bin"));
    // The length is needed because the data begins with a zero byte, at which a plain C string
    // would end. These bytes make the program open the file in its hex view.
    QVERIFY(WriteBytes(binary, QByteArray("\x00\x01\x02\x03\x04\x05\x06", 7)));
    auto form = MakeForm();
    // Asks the action afresh on each call, as QTRY_VERIFY needs: it repeats the expression until
    // it holds or the time runs out.
    auto enabled = [&] { return form->Action(QStringLiteral("SaveEncryptedAction"))->isEnabled(); };
    // Gives late updates time to arrive first. QTRY_VERIFY would be no use here, since it passes
    // the moment the item is disabled, even if it were enabled shortly afterwards.
    QTest::qWait(300);
    QVERIFY(!enabled());
    form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    QTRY_VERIFY(enabled());
    QVERIFY(form->OpenFile(binary));
    QVERIFY(form->ActiveDocument()->Hex());
    QTRY_VERIFY(!enabled());
}

// ---------------------------------------------------------------- encodings

void tst_Encodings::encodingItems_data()
{
    // "item" is the object name of the menu action. The row's own name is also data: it is the
    // text expected in the status bar, so renaming a row breaks the test.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("written");
    // "aé" in a UTF-8 file without mark; the text never changes, only the save.
    QTest::newRow("Ansi") << "mEncodingAnsi" << QByteArray("a\xE9\r\n");
    QTest::newRow("UTF-8") << "mEncodingUTF8" << QByteArray("\xEF\xBB\xBF" "a\xC3\xA9\r\n");
    QTest::newRow("UTF-16") << "mEncodingUTF16" << QByteArray("\xFF\xFE" "a\0\xE9\0\r\0\n\0", 10);
    QTest::newRow("UTF-16 (w/o BOM)") << "mEncodingUTF16NoBOM" << QByteArray("a\0\xE9\0\r\0\n\0", 8);
    QTest::newRow("UTF-16 BE") << "mEncodingUTF16Big" << QByteArray("\xFE\xFF\0a\0\xE9\0\r\0\n", 10);
    QTest::newRow("UTF-16 BE (w/o BOM)") << "mEncodingUTF16BigNoBOM" << QByteArray("\0a\0\xE9\0\r\0\n", 8);
}

// Picking an encoding must leave the text on screen alone and change only what the next save
// writes.
void tst_Encodings::encodingItems()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, written);
    const QString file = Path(QStringLiteral("u.txt"));
    QVERIFY(WriteBytes(file, "a\xC3\xA9\r\n"));
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    QCOMPARE(Controls(form).StatusPanel(3), QStringLiteral("UTF-8 (w/o BOM)"));
    QAction *action = form->findChild<QAction *>(item);
    QVERIFY(action && action->isEnabled());
    action->trigger();
    // Counts as a change although no character differs, because the file would now be written with
    // other bytes.
    QVERIFY(memo->Core().FileState().Modified);
    QCOMPARE(Controls(form).StatusPanel(1), QStringLiteral("Modified"));
    QCOMPARE(Controls(form).StatusPanel(3), QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(action->isChecked());
    QCOMPARE(memo->Core().Lines()->Get(0), QStringLiteral("a\u00E9"));
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(ReadBytes(file), written);
}

void tst_Encodings::toCharacterSet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("newName");
    // In these rows a lower-case .nfo extension turns into .txt for the copy, while the same one
    // in capitals is kept.
    QTest::newRow("txt") << "ansi.txt" << "ansi.txt";
    QTest::newRow("nfo becomes txt") << "readme.nfo" << "readme.txt";
    QTest::newRow("NFO stays") << "README.NFO" << "README.NFO";
}

// Reading a document in another code page opens a second document and leaves the first as it is.
// The copy must come from the file's bytes, since text already decoded with the wrong page need
// not lead back to them.
void tst_Encodings::toCharacterSet()
{
    QFETCH(QString, name);
    QFETCH(QString, newName);
    // The converters depend on the system the test runs on, so a missing one skips the test.
    if (!platform::TCodePage::IsAvailable(437))
        QSKIP("code page 437 has no converter here");
    const QString file = Path(name);
    // Box-drawing bytes of code page 437, read first as the ANSI code page.
    const QByteArray bytes("\xC9\xCD\xBB x\xE9");
    QVERIFY(WriteBytes(file, bytes + "\r\n"));
    auto form = MakeForm();
    QVERIFY(form->OpenFile(file));
    TQxMemo *source = form->ActiveMemo();
    QVERIFY(source);
    // Files the program takes for OEM text are already read as 437.
    const unsigned sourcePage = source->Core().FileState().Format.CodePage;
    // Noted down, not written as a constant: what the source shows at first depends on the page
    // chosen for its kind of file.
    const QString sourceText = source->Core().Lines()->Get(0);
    form->findChild<QAction *>(QStringLiteral("DosUS"))->trigger();
    QCOMPARE(form->Documents().size(), 2);
    TQxMemo *copy = form->ActiveMemo();
    QVERIFY(copy != source);
    // The star is part of the stored name itself, in front of the full path, so the copy does not
    // carry the name of the file it was read from.
    QCOMPARE(copy->Core().FileState().FileName, QLatin1Char('*') + Path(newName));
    QCOMPARE(Controls(form).PageControl()->tabText(Controls(form).PageControl()->currentIndex()), QLatin1Char('*') + newName);
    QString expected;
    QVERIFY(platform::DecodeCodePage(437, bytes, expected));
    QCOMPARE(copy->Core().Lines()->Get(0), expected);
    QCOMPARE(copy->Core().FileState().Format.CodePage, 437u);
    QVERIFY(copy->Core().FileState().Modified);
    // The source is unchanged.
    QCOMPARE(source->Core().Lines()->Get(0), sourceText);
    QCOMPARE(source->Core().FileState().Format.CodePage, sourcePage);
    QVERIFY(!source->Core().FileState().Modified);
}

void tst_Encodings::codePageItemsFollowTheConverters()
{
    // Enabled exactly where the code-page layer has a converter, from when
    // their menu first opens (the start asks no converter).
    auto form = MakeForm();
    const std::pair<const char *, unsigned> items[] = {
        {"DosUS", 437},       {"ViewCPWestern", 1252}, {"ViewCPCyrillicR", 20866}, {"MacRoman", 10000},
        {"MacJapanese", 10001}, {"MacThai", 10021},    {"MacCroatia", 10082},      {"ViewCPChineseHZ", 52936}};
    // Run before then, a page without a converter makes no copy.
    const QString file = Path(QStringLiteral("pages.txt"));
    QVERIFY(WriteBytes(file, "text\r\n"));
    QVERIFY(form->OpenFile(file));
    const auto documents = form->Documents().size();
    // Does nothing on a system that has a converter for all the pages listed. Elsewhere it checks
    // that an item which is not yet greyed out is harmless to run.
    for (const auto &[name, page] : items)
        if (!platform::TCodePage::IsAvailable(page)) {
            form->findChild<QAction *>(QString::fromLatin1(name))->trigger();
            QCOMPARE(form->Documents().size(), documents);
        }
    auto *menu = form->findChild<QMenu *>(QStringLiteral("ViewCodePage"));
    QVERIFY(menu);
    // Sends the signal a menu gives just before it opens. The items are brought up to date without
    // a popup on screen.
    emit menu->aboutToShow();
    for (const auto &[name, page] : items) {
        QAction *item = form->findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(item, name);
        QCOMPARE(item->isEnabled(), platform::TCodePage::IsAvailable(page));
    }
    // With no converters at all the loop above would still pass, all items being disabled; this
    // asks for at least one that works.
    QVERIFY(platform::TCodePage::IsAvailable(437));
}

void tst_Encodings::lineEndConversions_data()
{
    // "ending" is the part in brackets that the first status panel shows after the conversion;
    // "written" is the whole file after saving.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("ending");
    QTest::newRow("to Unix") << QByteArray("a\r\nb\r\n") << "ConvertToUnix" << QByteArray("a\nb\n") << "(Unix)";
    QTest::newRow("to Mac") << QByteArray("a\nb\n") << "ConvertToMac" << QByteArray("a\rb\r") << "(Macintosh)";
    QTest::newRow("to Windows") << QByteArray("a\rb\r") << "ConvertToWindows" << QByteArray("a\r\nb\r\n")
                                << "(Windows)";
}

// Converts the line ends of an open document, then checks the modified flag, the menu items, the
// status bar and finally the saved bytes.
void tst_Encodings::lineEndConversions()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, item);
    QFETCH(QByteArray, written);
    QFETCH(QString, ending);
    const QString file = Path(QStringLiteral("lines.txt"));
    QVERIFY(WriteBytes(file, source));
    auto form = MakeForm({file});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo && !memo->Core().FileState().Modified);
    const QString label = Controls(form).StatusPanel(0);
    // Cuts at the last blank, just before the bracketed line-end name: "Some Label (Unix)" would
    // give "Some Label". Cutting at the first blank would lose half of such a label.
    const QString base = label.left(label.lastIndexOf(QLatin1Char(' ')));
    QAction *action = form->findChild<QAction *>(item);
    QVERIFY(action->isEnabled());
    action->trigger();
    QVERIFY(memo->Core().FileState().Modified);
    QVERIFY(!action->isEnabled()); // the document's own style now
    int enabled = 0;
    for (const char *name : {"ConvertToWindows", "ConvertToUnix", "ConvertToMac"})
        enabled += form->findChild<QAction *>(QString::fromLatin1(name))->isEnabled() ? 1 : 0;
    // Only the style the document now has is disabled, so the other two of the three items must be
    // available again.
    QCOMPARE(enabled, 2);
    // A label with a blank in it keeps all of it.
    QCOMPARE(Controls(form).StatusPanel(0), base + QLatin1Char(' ') + ending);
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(ReadBytes(file), written);
}

// An empty file has no encoding to detect: opened with detection it names
// none and a later read detects one, also after a Save As answered No;
// opened with a forced encoding it keeps that one.
void tst_Encodings::emptyFileKeepsTheReadingItWasOpenedWith_data()
{
    QTest::addColumn<int>("choice");         // the open dialog's reading
    QTest::addColumn<bool>("saveAsRefused"); // a Save As to ANSI answered No first
    QTest::addColumn<QString>("status");     // null: the panel as it was
    QTest::addColumn<QString>("reread");     // the UTF-8 file written later, read again
    QTest::addColumn<int>("encoding");
    const QString greek = QStringLiteral("\u03a9\u03bc");
    QTest::newRow("detected: none until read") << 0 << false << QString() << greek << 2;
    QTest::newRow("detected, Save As refused: still none") << 0 << true << QString() << greek << 2;
    // The same four bytes that make two Greek letters in UTF-8 come out as four characters here,
    // one for each byte, because the forced reading is not given up when the file gets its text.
    QTest::newRow("forced ANSI stays") << 2 << false << "Ansi" << QStringLiteral("\u00ce\u00a9\u00ce\u00bc") << 1;
    QTest::newRow("forced UTF-8 stays") << 3 << false << "UTF-8 (w/o BOM)" << greek << 2;
}

// Opens an empty file, lets it be filled from outside, and reads it again. The second reading
// shows whether the document remembered a forced encoding or was still free to detect one.
void tst_Encodings::emptyFileKeepsTheReadingItWasOpenedWith()
{
    QFETCH(int, choice);
    QFETCH(bool, saveAsRefused);
    QFETCH(QString, status);
    QFETCH(QString, reread);
    QFETCH(int, encoding);
    const QString file = Path(QStringLiteral("empty.txt"));
    QVERIFY(WriteBytes(file, QByteArray()));
    auto form = MakeForm();
    // Taken while no document is open, so for the detected rows it is the panel that names no
    // encoding.
    const QString before = Controls(form).StatusPanel(3);
    QVERIFY(form->Opening().OpenFile(file, {}, OpenReadingOfChoice(choice)));
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo && memo->Core().GetAllText().trimmed().isEmpty());
    // Tests for a null string, not merely an empty one: null in the row means that the panel must
    // look as it did before the file was opened.
    QCOMPARE(Controls(form).StatusPanel(3), status.isNull() ? before : status);
    if (saveAsRefused) {
        // Greek letters cannot all be written in a Western ANSI page, so saving as ANSI brings up
        // a question. The No below must leave the document's own encoding as it was before the
        // attempt.
        TQxEditOps::SetSelText(memo->Core(), QStringLiteral("\u03a9\u03bc"));
        FDialogs.Names = {Path(QStringLiteral("other.txt"))};
        FDialogs.Encoding = 0;
        FPrompts.PushAnswer(mrNo);
        QVERIFY(!form->Saving().FileSaveAsClick());
        QCOMPARE(FPrompts.Asked.size(), 1);
    }
    // Written straight to disk, behind the open document, which learns of the new content only
    // through the ReloadText call that follows.
    QVERIFY(WriteBytes(file, "\xCE\xA9\xCE\xBC\r\n"));
    QString error;
    QVERIFY2(form->DocumentController().ReloadText(*memo, file, &error), qPrintable(error));
    QCOMPARE(memo->Core().Lines()->Get(0), reread);
    QCOMPARE(platform::EncodingCode(memo->Core().FileState().Format.Encoding), encoding);
}

QTEST_MAIN(tst_Encodings)
#include "tst_Encodings.moc"
