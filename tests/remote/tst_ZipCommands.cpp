// The file manager's Zip and Unzip commands: the "Create archive" dialog,
// its questions and messages, over real archives in a temporary folder.
// Hooks answer most questions; a few runs answer the real dialogs.

#include "remote/zip/CompressDialog.h"
#include "remote/zip/ZipCommands.h"
#include "tests/common/Pictures.h"
#include "zip/ZipPacker.h"

#include "tests/common/TestFiles.h"
#include "tests/common/WhenModal.h"
#include "tests/zip/ZipFixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace qx;
using qx::test::SavePicture;
using qx::test::EntryEncryption;
using qx::test::EntryNames;
using qx::test::MakeZip;
using qx::test::ReadBytes;
using qx::test::TFixtureEntry;
using qx::test::WhenModal;
using qx::test::WriteBytes;

namespace {

// Runs the zip commands on real archives and checks both the files left on disk and the texts
// shown. Before each test, init gives a fresh folder in which left mostly holds the sources and
// right takes the result. Most tests set hooks on a TZipCommands object in place of its dialogs
// and pass it a context from TMessages, which collects the messages for later comparison. Tests
// that use the real dialogs must call WhenModal before the command, since the command does not
// return until its dialog has been answered.
struct TMessages
{
    QStringList Shown;
    // The hook keeps a pointer to this object, so the object must outlive the commands that use
    // the context. Tests therefore declare it before TZipCommands. Title and text are joined with
    // a colon, which is why one test expects a message starting with "Zip: b.zip:".
    TRemoteContext Context()
    {
        TRemoteContext context;
        context.ShowMessage = [this](const QString &title, const QString &text) { Shown.append(title + ": " + text); };
        return context;
    }
};

} // namespace

// Qt Test runs each private slot as a test, apart from reserved names such as init. Helpers like
// Path belong in the plain private section, or they could be taken for tests.
class tst_ZipCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void dialogDefaults();
    void dialogTextsFromLanguage();
    void nameLeftAtDotZipCreatesThatArchive();
    void realDialogZipsWithNamePasswordAndLevel();
    void cancelledDialogWritesNothing();
    void unreadableItemIsReportedAndTheRestZipped();
    void existingArchiveIsAddedToOnlyWithYes();
    void unzipAsksPasswordAndOverwrite();
    void unzipWrongPasswordIsReportedPerItem();
    void unzipPasswordCancelledWritesNothing();
    void unzipZipSlipIsReported();
    void unzipNotAZipIsReported();
    void realOverwriteBoxAndMessage();

private:
    // Assigning a new folder in init destroys the previous one and removes its files, so no test
    // sees what another wrote.
    std::unique_ptr<QTemporaryDir> FDir;
    // Only builds the name; nothing is created on disk.
    QString Path(const QString &relative) const { return FDir->filePath(relative); }
};

void tst_ZipCommands::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    // A failed check in init makes Qt Test skip the test that was about to run.
    QVERIFY(FDir->isValid());
    QVERIFY(QDir().mkpath(Path("left")));
    QVERIFY(QDir().mkpath(Path("right")));
}

void tst_ZipCommands::dialogDefaults()
{
    // The braces matter: with round brackets this would declare a function instead of a dialog.
    TCompressDialog dialog{TRemoteContext()};
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Create archive"));
    QCOMPARE(dialog.TntLabel2->text(), QStringLiteral("Archive name"));
    QCOMPARE(dialog.TntLabel3->text(), QStringLiteral("Password (empty = no password)"));
    QCOMPARE(dialog.TntLabel1->text(), QStringLiteral("Compression level"));
    QCOMPARE(dialog.TntBitBtn1->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.TntBitBtn2->text(), QStringLiteral("Cancel"));
    QVERIFY(dialog.TntBitBtn1->isDefault());
    QCOMPARE(dialog.txtName->text(), QStringLiteral(".zip"));
    QCOMPARE(dialog.txtPassword->echoMode(), QLineEdit::Password);
    QStringList levels;
    for (int i = 0; i < dialog.cbLevel->count(); ++i)
        levels.append(dialog.cbLevel->itemText(i));
    QCOMPARE(levels, QStringList({"1 - Low", "2", "3", "4", "5 - Medium", "6", "7", "8", "9 - Highest"}));
    // Level and selection are put in a different state before showing, so the checks after show()
    // prove that showing the dialog resets them. Index 2 must become 8, the last entry, which
    // Level() reports as 9.
    dialog.cbLevel->setCurrentIndex(2);
    dialog.txtName->selectAll();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.cbLevel->currentIndex(), 8);
    QCOMPARE(dialog.Level(), 9);
    QCOMPARE(QApplication::focusWidget(), dialog.txtName);
    // With the cursor at 0 in ".zip" and nothing selected, typing "site" gives "site.zip". A
    // selection would have been replaced by the typed text, extension included.
    QCOMPARE(dialog.txtName->cursorPosition(), 0);
    QVERIFY(!dialog.txtName->hasSelectedText());
    // Typing gives the name before ".zip".
    QTest::keyClicks(dialog.txtName, QStringLiteral("site"));
    QCOMPARE(dialog.ArchiveName(), QStringLiteral("site.zip"));
    QTest::keyClicks(dialog.txtPassword, QStringLiteral("pw"));
    // displayText() returns what is drawn, so two typed characters must appear as two mask
    // characters, while Password() still returns the real text.
    QCOMPARE(dialog.txtPassword->displayText(), QStringLiteral("**"));
    QCOMPARE(dialog.Password(), QStringLiteral("pw"));
    SavePicture(dialog, "compress-dialog");
}

void tst_ZipCommands::dialogTextsFromLanguage()
{
    TRemoteContext context;
    // Returns the section and key themselves as the text, so a caption read from the wrong key
    // shows up at once: key 001 in Compress gives "Compress/001". Other sections keep their
    // default.
    context.LangText = [](const QString &section, const QString &key, const QString &def) {
        return section == QLatin1String("Compress") || section == QLatin1String("Buttons")
                   ? section + QLatin1Char('/') + key
                   : def;
    };
    TCompressDialog dialog(context);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Compress/001"));
    QCOMPARE(dialog.TntLabel2->text(), QStringLiteral("Compress/002"));
    QCOMPARE(dialog.TntLabel3->text(), QStringLiteral("Compress/003"));
    QCOMPARE(dialog.TntLabel1->text(), QStringLiteral("Compress/004"));
    QCOMPARE(dialog.TntBitBtn1->text(), QStringLiteral("Buttons/100"));
    QCOMPARE(dialog.TntBitBtn2->text(), QStringLiteral("Buttons/101"));
}

void tst_ZipCommands::nameLeftAtDotZipCreatesThatArchive()
{
    QVERIFY(WriteBytes(Path("left/a.txt"), "a"));
    TMessages messages;
    TZipCommands commands(nullptr, messages.Context());
    // Accepts the dialog without touching it, so the name stays at its default.
    commands.ExecDialog = [](TCompressDialog &) { return true; };
    QVERIFY(commands.Compress({Path("left/a.txt")}, Path("right/")));
    // A name that starts with a dot counts as hidden on Unix, so without QDir::Hidden the list
    // would come back empty there.
    QCOMPARE(QDir(Path("right")).entryList(QDir::Files | QDir::Hidden), QStringList({".zip"}));
    QCOMPARE(EntryNames(Path("right/.zip")), QStringList({"a.txt"}));
    QVERIFY(messages.Shown.isEmpty());
}

void tst_ZipCommands::realDialogZipsWithNamePasswordAndLevel()
{
    QVERIFY(WriteBytes(Path("left/site/index.html"), "<html></html>"));
    QVERIFY(WriteBytes(Path("left/site/css/main.css"), "body {}"));
    bool seen = false;
    // Must be set up before CompressItems, which opens the dialog and waits for it.
    WhenModal([&seen](QWidget *modal) {
        auto *dialog = qobject_cast<TCompressDialog *>(modal);
        // Any other modal window is closed so that the run can go on; seen then stays false and
        // the check after the call fails.
        if (!dialog)
            return modal->close(), void();
        seen = true;
        QTest::keyClicks(dialog->txtName, QStringLiteral("site"));
        QTest::keyClicks(dialog->txtPassword, QStringLiteral("pw"));
        dialog->cbLevel->setCurrentIndex(4);
        QTest::mouseClick(dialog->TntBitBtn1, Qt::LeftButton);
    });
    QWidget parent;
    // Zipping a folder keeps its own name as the top entry, so the entries start with "site/" and
    // not with "left/".
    QVERIFY(CompressItems(&parent, {Path("left/site")}, Path("right")));
    QVERIFY(seen);
    QCOMPARE(EntryNames(Path("right/site.zip")),
             QStringList({"site/", "site/css/", "site/css/main.css", "site/index.html"}));
    QVERIFY(EntryEncryption(Path("right/site.zip")).contains(ZIP_EM_AES_256));
    // Making "." inside out creates the out folder itself.
    QVERIFY(QDir(Path("out")).mkpath(QStringLiteral(".")));
    TZipExtractOptions options;
    options.Password = QStringLiteral("pw");
    // Unpacking with the same password shows that the text typed in the dialog is what encrypted
    // the entries.
    const TZipReport report = UnpackZip(Path("right/site.zip"), Path("out"), options);
    QVERIFY(report.Ok());
    QCOMPARE(ReadBytes(Path("out/site/css/main.css")), QByteArray("body {}"));
}

void tst_ZipCommands::cancelledDialogWritesNothing()
{
    QVERIFY(WriteBytes(Path("left/a.txt"), "a"));
    TMessages messages;
    TZipCommands commands(nullptr, messages.Context());
    // A usable name is filled in before refusing, so the empty folder can only come from the
    // cancel.
    commands.ExecDialog = [](TCompressDialog &dialog) {
        dialog.txtName->setText(QStringLiteral("x.zip"));
        return false;
    };
    // Cancelling also returns false, but without a message, so false alone does not mean that an
    // error was shown.
    QVERIFY(!commands.Compress({Path("left/a.txt")}, Path("right")));
    QVERIFY(QDir(Path("right")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(messages.Shown.isEmpty());
}

void tst_ZipCommands::unreadableItemIsReportedAndTheRestZipped()
{
    QVERIFY(WriteBytes(Path("left/good.txt"), "good"));
    // Makes a link whose target does not exist: the item is there by name but has no content to
    // read.
    QVERIFY(QFile::link(Path("left/nothing-here"), Path("left/broken")));
    TMessages messages;
    TZipCommands commands(nullptr, messages.Context());
    commands.ExecDialog = [](TCompressDialog &dialog) {
        dialog.txtName->setText(QStringLiteral("b.zip"));
        return true;
    };
    // One failed item is enough for false, although the archive is still written with the others.
    QVERIFY(!commands.Compress({Path("left/good.txt"), Path("left/broken")}, Path("right")));
    QCOMPARE(messages.Shown.size(), 1);
    QVERIFY2(messages.Shown.first().contains(QStringLiteral("broken")), qPrintable(messages.Shown.first()));
    QVERIFY2(messages.Shown.first().startsWith(QStringLiteral("Zip: b.zip: 1 items were added")),
             qPrintable(messages.Shown.first()));
    QCOMPARE(EntryNames(Path("right/b.zip")), QStringList({"good.txt"}));
}

void tst_ZipCommands::existingArchiveIsAddedToOnlyWithYes()
{
    QVERIFY(MakeZip(Path("right/old.zip"), {TFixtureEntry{"a.txt", "archived"}}));
    // The whole file is kept, so the refusal can be checked byte for byte and not just by entry
    // names.
    const QByteArray before = ReadBytes(Path("right/old.zip"));
    QVERIFY(WriteBytes(Path("left/a.txt"), "changed"));
    TMessages messages;
    TZipCommands commands(nullptr, messages.Context());
    commands.ExecDialog = [](TCompressDialog &dialog) {
        dialog.txtName->setText(QStringLiteral("old.zip"));
        return true;
    };
    QStringList asked;
    // The hook captures this by reference, so the same hook says no in the first run and yes in
    // the second.
    bool answer = false;
    commands.AskAddToExisting = [&](const QString &archive) {
        asked.append(archive);
        return answer;
    };
    QVERIFY(!commands.Compress({Path("left/a.txt")}, Path("right")));
    QCOMPARE(asked, QStringList({Path("right/old.zip")}));
    QCOMPARE(ReadBytes(Path("right/old.zip")), before);
    answer = true;
    QVERIFY(commands.Compress({Path("left/a.txt")}, Path("right")));
    QVERIFY(ReadBytes(Path("right/old.zip")) != before);
}

void tst_ZipCommands::unzipAsksPasswordAndOverwrite()
{
    QVERIFY(WriteBytes(Path("src/a.txt"), "from the archive"));
    QVERIFY(WriteBytes(Path("src/b.txt"), "b"));
    QVERIFY(PackZip(Path("left/p.zip"), {Path("src/a.txt"), Path("src/b.txt")}, {9, QStringLiteral("pw")}).Ok());
    // Only a.txt exists in the target, so the overwrite question must come once and b.txt must
    // unpack without one.
    QVERIFY(WriteBytes(Path("right/a.txt"), "mine"));
    TMessages messages;
    TZipCommands commands(nullptr, messages.Context());
    QStringList passwordAsked, overwriteAsked;
    commands.AskPassword = [&](const QString &archive) -> std::optional<QString> {
        passwordAsked.append(archive);
        return QStringLiteral("pw");
    };
    commands.AskOverwrite = [&](const QString &name) {
        overwriteAsked.append(name);
        return TUnpackOverwrite::Yes;
    };
    QVERIFY(commands.Decompress(Path("left/p.zip"), Path("right")));
    // Two encrypted entries, but a single question: the password is asked for once and used for
    // both.
    QCOMPARE(passwordAsked, QStringList({Path("left/p.zip")}));
    // The overwrite hook gets the entry name, while the password hook gets the full archive path.
    QCOMPARE(overwriteAsked, QStringList({"a.txt"}));
    QCOMPARE(ReadBytes(Path("right/a.txt")), QByteArray("from the archive"));
    QVERIFY(messages.Shown.isEmpty());
}

void tst_ZipCommands::unzipWrongPasswordIsReportedPerItem()
{
    QVERIFY(WriteBytes(Path("src/a.txt"), "a"));
    QVERIFY(WriteBytes(Path("src/b.txt"), "b"));
    QVERIFY(PackZip(Path("left/p.zip"), {Path("src/a.txt"), Path("src/b.txt")}, {9, QStringLiteral("pw")}).Ok());
    TMessages messages;
    TZipCommands commands(nullptr, messages.Context());
    commands.AskPassword = [](const QString &) { return std::optional<QString>(QStringLiteral("nope")); };
    QVERIFY(!commands.Decompress(Path("left/p.zip"), Path("right")));
    // Both failed entries are gathered into one message.
    QCOMPARE(messages.Shown.size(), 1);
    const QString text = messages.Shown.first();
    QVERIFY2(text.contains(QStringLiteral("\"a.txt\": wrong password")) && text.contains(QStringLiteral("\"b.txt\"")),
             qPrintable(text));
    // Hidden files are included, so a leftover partial file would be noticed too.
    QVERIFY(QDir(Path("right")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void tst_ZipCommands::unzipPasswordCancelledWritesNothing()
{
    QVERIFY(WriteBytes(Path("src/a.txt"), "a"));
    QVERIFY(PackZip(Path("left/p.zip"), {Path("src/a.txt")}, {9, QStringLiteral("pw")}).Ok());
    TMessages messages;
    TZipCommands commands(nullptr, messages.Context());
    // An empty optional means the question was cancelled, which differs from an optional holding
    // some password.
    commands.AskPassword = [](const QString &) { return std::optional<QString>(); };
    QVERIFY(!commands.Decompress(Path("left/p.zip"), Path("right")));
    QVERIFY(messages.Shown.isEmpty());
    QVERIFY(QDir(Path("right")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void tst_ZipCommands::unzipZipSlipIsReported()
{
    // Unpacked into right, "../x" would land one level up, beside left and right, which is where
    // the test looks for it afterwards.
    QVERIFY(MakeZip(Path("left/s.zip"), {TFixtureEntry{"../x", "out"}, TFixtureEntry{"in.txt", "in"}}));
    TMessages messages;
    TZipCommands commands(nullptr, messages.Context());
    QVERIFY(!commands.Decompress(Path("left/s.zip"), Path("right")));
    QCOMPARE(messages.Shown.size(), 1);
    QVERIFY2(messages.Shown.first().contains(QStringLiteral("\"../x\" would be written outside the folder")),
             qPrintable(messages.Shown.first()));
    QVERIFY(!QFileInfo::exists(Path("x")));
    // The refused entry does not stop the run: the entry after it is still unpacked, even though
    // the result is false.
    QCOMPARE(ReadBytes(Path("right/in.txt")), QByteArray("in"));
}

void tst_ZipCommands::unzipNotAZipIsReported()
{
    // The name ends in .zip but the content does not fit, so the command has to judge by content.
    QVERIFY(WriteBytes(Path("left/notes.zip"), "plain text"));
    TMessages messages;
    TZipCommands commands(nullptr, messages.Context());
    QVERIFY(!commands.Decompress(Path("left/notes.zip"), Path("right")));
    QCOMPARE(messages.Shown.size(), 1);
    QVERIFY2(messages.Shown.first().contains(QStringLiteral("notes.zip: not a readable zip archive")),
             qPrintable(messages.Shown.first()));
}

void tst_ZipCommands::realOverwriteBoxAndMessage()
{
    QVERIFY(MakeZip(Path("left/o.zip"), {TFixtureEntry{"a.txt", "new"}, TFixtureEntry{"b.txt", "new"},
                                         TFixtureEntry{"../escape", "x"}}));
    QVERIFY(WriteBytes(Path("right/a.txt"), "old"));
    QVERIFY(WriteBytes(Path("right/b.txt"), "old"));
    QStringList boxes;
    // The question for a.txt: Yes to all; then the closing message lists the refusal.
    std::function<void(QWidget *)> answer = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        boxes.append(box->text());
        SavePicture(*box, box->objectName() == QLatin1String("OverwriteBox") ? "unzip-overwrite" : "unzip-report");
        if (box->objectName() == QLatin1String("OverwriteBox")) {
            box->button(QMessageBox::YesToAll)->click();
            // Set up again for the closing report, and only after the click, when the overwrite
            // box has been answered.
            WhenModal(answer);
        } else {
            box->button(QMessageBox::Ok)->click();
        }
    };
    WhenModal(answer);
    QWidget parent;
    QVERIFY(!DecompressArchive(&parent, Path("left/o.zip"), Path("right")));
    // Two boxes in all: Yes to all at a.txt also covers b.txt, so only the report follows.
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes[0].contains(QStringLiteral("\"a.txt\" exists")), qPrintable(boxes[0]));
    QVERIFY2(boxes[1].contains(QStringLiteral("\"../escape\"")), qPrintable(boxes[1]));
    QCOMPARE(ReadBytes(Path("right/a.txt")), QByteArray("new"));
    QCOMPARE(ReadBytes(Path("right/b.txt")), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(Path("escape")));
}

// Creates the QApplication that the widgets need and runs the tests. The moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ZipCommands)
#include "tst_ZipCommands.moc"
