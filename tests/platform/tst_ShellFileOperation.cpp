/*
 * Runs ShellMove and ShellCopyAs on real files and compares whole folder trees before and after.
 * init() clears the source and target folders that the tests share, then a test lays out its
 * files, starts the operation and checks the result code together with Snapshot maps, so a lost or
 * stray entry shows as well as wrong contents. TScriptedUi takes the place of the question boxes:
 * it hands out prepared answers and records what it was asked. Moves that cannot be done by
 * renaming take their source from /dev/shm and are skipped where that is not a second file system.
 */
#include "platform/ShellFileOperation.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace qx::platform;

namespace {

using qx::test::WriteBytes;

// Every entry under `root`: files with their contents, folders as "<dir>",
// links as "-> target". One compare checks a whole tree.
QMap<QString, QByteArray> Snapshot(const QString &root)
{
    QMap<QString, QByteArray> out;
    // A single file becomes one entry named ".", which is why callers ask for value("."). A root
    // that does not exist gives an empty map, so a compare with the expected contents fails as it
    // should.
    if (QFileInfo(root).isFile()) {
        QFile f(root);
        f.open(QIODevice::ReadOnly);
        out.insert(QStringLiteral("."), f.readAll());
        return out;
    }
    // Hidden takes in dot files, and System takes in pipes and links that lead nowhere. Links to
    // folders are listed but not entered, as FollowSymlinks is not set; the copy test has a link
    // to "/", which would otherwise pull in the whole machine.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray value;
        // This has to be asked first: isDir and isFile look through a link, so a link to a folder
        // would pass for a folder.
        if (info.isSymLink()) {
            // read_symlink gives the target as it is stored. A relative "html.syx" stays relative,
            // so a link that was rewritten on the way shows up as a difference.
            value =
                "-> " +
                QByteArray::fromStdString(
                    std::filesystem::read_symlink(QFile::encodeName(path).toStdString()).native());
        } else if (info.isDir()) {
            value = "<dir>";
        } else if (info.isFile()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            value = f.readAll();
        } else {
            // A pipe is noted but not opened, since opening one for reading waits until somebody
            // writes to it.
            value = "<special>";
        }
        // Paths relative to the root let two trees in different places compare equal, and the map
        // sorts them, so the order in which the disk lists entries does not matter.
        out.insert(base.relativeFilePath(path), value);
    }
    return out;
}

// Looks for names with ".moving-" in them, hidden ones included, directly in this folder and not
// below it. The tests expect none after a move, whether it succeeded or was refused.
QStringList Leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.moving-*")}, QDir::AllEntries | QDir::Hidden);
}

// Answers questions from a script and records what it was asked.
class TScriptedUi : public IShellFileOperationUi
{
public:
    // Used up from the front, one for each question, so the order must be the order in which the
    // operation asks.
    QList<TAnswer> Answers;
    // Holds the kind of question and the last part of the target's name, such as "file a.txt", so
    // tests need not spell out temporary paths.
    QStringList Asked;
    QStringList Errors;
    QStringList ProgressSeen;

    TAnswer ConfirmFolderMerge(const QString &, const QString &target) override
    {
        Asked << QStringLiteral("folder ") + QFileInfo(target).fileName();
        return Next();
    }
    TAnswer ConfirmFileReplace(const QString &, const QString &target) override
    {
        Asked << QStringLiteral("file ") + QFileInfo(target).fileName();
        return Next();
    }
    void ShowError(const QString &, const QString &message) override { Errors << message; }
    void Progress(const QString &title, const QString &) override { ProgressSeen << title; }

private:
    // When the script runs out the answer is Yes. A question too many therefore goes through
    // unnoticed unless the test compares Asked as well.
    TAnswer Next() { return Answers.isEmpty() ? Yes : Answers.takeFirst(); }
};

// No progress, no questions and no error boxes, so a test can leave out the ui. The outcome is
// then read from the result code and the disk.
constexpr unsigned kQuiet = ShellSilent | ShellNoConfirmation | ShellNoErrorUi;

} // namespace

class TestShellFileOperation : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, deleted with the test object. The tests share it, which is why
    // init() has to clean up.
    QTemporaryDir FTemp;
    QString FSource;
    // Has a blank in its name and lies two levels down. init() removes it along with its parent
    // and does not make it again, so a test that writes nothing there starts with a missing
    // target.
    QString FTarget;

    // A second file system for moves that cannot rename, when the machine has one.
    QString OtherDeviceFolder(QTemporaryDir &holder)
    {
        struct stat a
        {
        }, b{};
        // With equal device numbers a plain rename would do and the copying path would not be
        // reached, so the answer is an empty string and the caller skips. The holder belongs to
        // the caller and must outlive the path, as its destructor deletes the folder.
        if (!holder.isValid() || ::stat(QFile::encodeName(holder.path()).constData(), &a) != 0 ||
            ::stat(QFile::encodeName(FTemp.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
            return {};
        return holder.path();
    }

private slots:
    // QtTest calls this before each test and before each row of a table, so rows do not see one
    // another's files.
    void init()
    {
        QVERIFY(FTemp.isValid());
        FSource = FTemp.filePath(QStringLiteral("prog"));
        FTarget = FTemp.filePath(QStringLiteral("config/Qx Scrivo"));
        QDir(FSource).removeRecursively();
        QDir(FTemp.filePath(QStringLiteral("config"))).removeRecursively();
        QDir().mkpath(FSource);
    }

    void movesFileAndFolderIntoMissingTarget()
    {
        QVERIFY(WriteBytes(FSource + "/Scrivo.ini", "[Main]\nA=1\n"));
        QVERIFY(WriteBytes(FSource + "/Syntax/html.syx", "html"));
        QVERIFY(WriteBytes(FSource + "/Syntax/sub/php.syx", "php"));
        // Taken now, as the source is gone once the move is done.
        const auto before = Snapshot(FSource + "/Syntax");

        // Two items go in one call, and the target has a slash at its end. Neither the target nor
        // its parent exists, so the move has to make both and put the items inside.
        auto r = ShellMove({FSource + "/Scrivo.ini", FSource + "/Syntax"}, FTarget + "/", kQuiet);
        QCOMPARE(r.Code, int(ShellOk));
        QVERIFY(!QFileInfo::exists(FSource + "/Scrivo.ini"));
        QVERIFY(!QFileInfo::exists(FSource + "/Syntax"));
        QCOMPARE(Snapshot(FTarget + "/Scrivo.ini").value("."), QByteArray("[Main]\nA=1\n"));
        QCOMPARE(Snapshot(FTarget + "/Syntax"), before);
    }

    void copyAsMakesANewNameAndNeverReplaces()
    {
        QVERIFY(WriteBytes(FSource + "/a.txt", "alpha"));
        QVERIFY(WriteBytes(FSource + "/tree/sub/b", "b"));
        // A copy that followed this link would set out to copy the whole file system. It has to be
        // copied as a link, which the check on tree_001/root-link confirms.
        QVERIFY(QFile::link(QStringLiteral("/"), FSource + "/tree/root-link"));
        const auto tree = Snapshot(FSource + "/tree");
        QCOMPARE(ShellCopyAs(FSource + "/a.txt", FSource + "/a.txt_001.txt", kQuiet).Code, int(ShellOk));
        QCOMPARE(ShellCopyAs(FSource + "/tree", FSource + "/tree_001", kQuiet).Code, int(ShellOk));
        QCOMPARE(Snapshot(FSource + "/a.txt_001.txt").value("."), QByteArray("alpha"));
        QCOMPARE(Snapshot(FSource + "/tree_001"), tree);
        QVERIFY(QFileInfo(FSource + "/tree_001/root-link").isSymLink());
        // Taken names, names below the source itself and missing folders are refused untouched.
        QVERIFY(WriteBytes(FSource + "/taken", "mine"));
        // kQuiet turns off the questions, and for ShellMove that means replacing. ShellCopyAs must
        // refuse a taken name all the same.
        QCOMPARE(ShellCopyAs(FSource + "/a.txt", FSource + "/taken", kQuiet).Code, int(ShellAlreadyExists));
        QCOMPARE(Snapshot(FSource + "/taken").value("."), QByteArray("mine"));
        // The copy would lie inside the tree being copied and could go on finding its own new
        // entries.
        QCOMPARE(ShellCopyAs(FSource + "/tree", FSource + "/tree/sub/again", kQuiet).Code, int(ShellDestinationInSource));
        QVERIFY(!QFileInfo::exists(FSource + "/tree/sub/again"));
        // The parent folder is not created here, unlike the missing target of a ShellMove.
        QCOMPARE(ShellCopyAs(FSource + "/a.txt", FSource + "/no/such/folder/a", kQuiet).Code, int(ShellFileNotFound));
        QCOMPARE(ShellCopyAs(FSource + "/missing", FSource + "/x", kQuiet).Code, int(ShellFileNotFound));
    }

    void mergeReplacesSameNamesAndKeepsTheRest()
    {
        QVERIFY(WriteBytes(FSource + "/Data/Scrivo.kbd", "new keys"));
        QVERIFY(WriteBytes(FSource + "/Data/Clips/a.txt", "clip a"));
        QVERIFY(WriteBytes(FTarget + "/Data/Scrivo.kbd", "old keys"));
        QVERIFY(WriteBytes(FTarget + "/Data/ftp_profiles.ini", "profiles"));
        QVERIFY(WriteBytes(FTarget + "/Data/Clips/b.txt", "clip b"));

        // The item keeps its name below the target, so this meets the Data folder already there. A
        // single rename cannot do it: Scrivo.kbd is on both sides and is replaced,
        // ftp_profiles.ini is in the target alone and stays, and Clips is itself merged and ends
        // up with a.txt and b.txt.
        auto r = ShellMove({FSource + "/Data"}, FTarget, kQuiet);
        QCOMPARE(r.Code, int(ShellOk));
        QVERIFY(!QFileInfo::exists(FSource + "/Data"));
        const QMap<QString, QByteArray> expected{{"Scrivo.kbd", "new keys"},
                                                 {"ftp_profiles.ini", "profiles"},
                                                 {"Clips", "<dir>"},
                                                 {"Clips/a.txt", "clip a"},
                                                 {"Clips/b.txt", "clip b"}};
        QCOMPARE(Snapshot(FTarget + "/Data"), expected);
        QVERIFY(Leftovers(FTarget + "/Data").isEmpty());
    }

    void replacesExistingFile()
    {
        QVERIFY(WriteBytes(FSource + "/Scrivo.ini", "new"));
        QVERIFY(WriteBytes(FTarget + "/Scrivo.ini", "old"));
        QCOMPARE(ShellMove({FSource + "/Scrivo.ini"}, FTarget, kQuiet).Code, int(ShellOk));
        QCOMPARE(Snapshot(FTarget + "/Scrivo.ini").value("."), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(FSource + "/Scrivo.ini"));
    }

    // In each row the move must be refused with the given code. The test lays out the same source
    // for each of them, so a row differs just in the item, the file in the way and the target.
    void refusedMovesChangeNothing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("blocker"); // a file made in the target, "" for none
        QTest::addColumn<QString>("target");  // relative to the temporary folder
        QTest::addColumn<int>("code");

        QTest::newRow("folder onto a file") << "Data"
                                            << "Data"
                                            << "config/Qx Scrivo" << int(ShellFolderOntoFile);
        // The x makes Scrivo.ini a folder in the target, which the file of that name then meets.
        QTest::newRow("file onto a folder") << "Scrivo.ini"
                                            << "Scrivo.ini/x"
                                            << "config/Qx Scrivo" << int(ShellFileOntoFolder);
        // Data and Clips merge without trouble, and the clash comes at the third level, where the
        // source has a folder "deep" and the target a file. It has to be found before the first
        // item moves, or the source would be left half empty.
        QTest::newRow("clash deep inside a merge")
            << "Data"
            << "Data/Clips/deep"
            << "config/Qx Scrivo" << int(ShellFolderOntoFile);
        // The dot stands for the target folder itself: the test writes a plain file at that path.
        QTest::newRow("target folder is a file") << "Data"
                                                 << "."
                                                 << "config/Qx Scrivo" << int(ShellFolderOntoFile);
        // The test writes nothing named Language, so there is no such source.
        QTest::newRow("missing source") << "Language"
                                        << ""
                                        << "config/Qx Scrivo" << int(ShellFileNotFound);
        QTest::newRow("folder into itself") << "Data"
                                            << ""
                                            << "prog/Data/inner" << int(ShellDestinationInSource);
        // "prog" is the folder Data already lies in, so source and destination are the same path.
        QTest::newRow("onto itself") << "Data"
                                     << ""
                                     << "prog" << int(ShellSameFile);
    }

    void refusedMovesChangeNothing()
    {
        QFETCH(QString, item);
        QFETCH(QString, blocker);
        QFETCH(QString, target);
        QFETCH(int, code);

        QVERIFY(WriteBytes(FSource + "/Scrivo.ini", "settings"));
        QVERIFY(WriteBytes(FSource + "/Data/Scrivo.kbd", "keys"));
        QVERIFY(WriteBytes(FSource + "/Data/Clips/a.txt", "clip a"));
        QVERIFY(WriteBytes(FSource + "/Data/Clips/deep/b.txt", "clip b"));
        if (!blocker.isEmpty()) {
            if (blocker == ".")
                QVERIFY(WriteBytes(FTarget, "in the way"));
            else
                QVERIFY(WriteBytes(FTarget + "/" + blocker, "in the way"));
        }
        const QString targetPath = FTemp.filePath(target);
        const auto sourceBefore = Snapshot(FSource);
        // Taken one level above the target, so that a target folder made by a refused move would
        // show up too.
        const auto targetBefore = Snapshot(FTemp.filePath("config"));

        TScriptedUi ui;
        // ShellNoErrorUi is left out on purpose, unlike in kQuiet, so the one error must reach the
        // ui.
        auto r =
            ShellMove({FSource + "/" + item}, targetPath, ShellSilent | ShellNoConfirmation, &ui);
        QCOMPARE(r.Code, code);
        QVERIFY(!r.Message.isEmpty());
        QCOMPARE(ui.Errors.size(), 1); // shown, as the flags ask for error boxes
        QCOMPARE(Snapshot(FSource), sourceBefore);
        // Rows with a target below "prog" change nothing under config by design; their target lies
        // inside the source tree, which was compared just above.
        if (!target.startsWith("prog"))
            QCOMPARE(Snapshot(FTemp.filePath("config")), targetBefore);
    }

    void errorsStayQuietWithNoErrorUi()
    {
        QVERIFY(WriteBytes(FSource + "/Data/a", "a"));
        QVERIFY(WriteBytes(FTarget + "/Data", "in the way"));
        TScriptedUi ui;
        // The ui is passed in along with the quiet flags, so anything that came through would be
        // recorded. The code still tells the caller what went wrong.
        auto r = ShellMove({FSource + "/Data"}, FTarget, kQuiet, &ui);
        QCOMPARE(r.Code, int(ShellFolderOntoFile));
        QVERIFY(ui.Errors.isEmpty());
        QVERIFY(ui.ProgressSeen.isEmpty());
    }

    // Answers travel as plain ints and are cast back in the test. AnyAborted is true as soon as
    // something was declined, even where the code is ShellOk.
    void confirmations_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("aborted");
        QTest::addColumn<QStringList>("leftInSource"); // files still in the source afterwards
        QTest::addColumn<QByteArray>("targetKbd");

        using A = IShellFileOperationUi;
        // Written in the order of the map's keys, which the test compares as a list. Capitals sort
        // before small letters, so Scrivo.kbd comes before new.txt.
        const QStringList all{"Data", "Data/Clips", "Data/Clips/a.txt", "Data/Scrivo.kbd",
                              "Data/new.txt"};
        // Three questions for this tree: one for the top folder and one for each file that exists
        // on both sides. The inner folder Clips is merged without asking, and new.txt has nothing
        // to replace.
        QTest::newRow("yes to each question")
            << QList<int>{A::Yes, A::Yes, A::Yes}
            << QStringList{"folder Data", "file a.txt", "file Scrivo.kbd"} << int(ShellOk) << false
            << QStringList{} << QByteArray("new");
        QTest::newRow("yes to all asks once")
            << QList<int>{A::YesToAll} << QStringList{"folder Data"} << int(ShellOk) << false
            << QStringList{} << QByteArray("new");
        // A refusal is no error, so the code stays ShellOk and the abort flag alone tells that the
        // move did not take place.
        QTest::newRow("no to the folder moves nothing")
            << QList<int>{A::No} << QStringList{"folder Data"} << int(ShellOk) << true << all
            << QByteArray("old");
        // The declined a.txt stays, and with it Clips and Data, which are not empty. Scrivo.kbd
        // and new.txt have moved.
        QTest::newRow("no to one file keeps it and its folder")
            << QList<int>{A::Yes, A::No, A::Yes}
            << QStringList{"folder Data", "file a.txt", "file Scrivo.kbd"} << int(ShellOk) << true
            << QStringList{"Data", "Data/Clips", "Data/Clips/a.txt"} << QByteArray("new");
        // Two questions were already answered with Yes when the cancel comes, yet nothing has
        // moved. The questions must all be asked before the first change is made.
        QTest::newRow("cancel changes nothing")
            << QList<int>{A::Yes, A::Yes, A::Cancel}
            << QStringList{"folder Data", "file a.txt", "file Scrivo.kbd"} << int(ShellCancelled)
            << true << all << QByteArray("old");
    }

    void confirmations()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(int, code);
        QFETCH(bool, aborted);
        QFETCH(QStringList, leftInSource);
        QFETCH(QByteArray, targetKbd);

        QVERIFY(WriteBytes(FSource + "/Data/Scrivo.kbd", "new"));
        QVERIFY(WriteBytes(FSource + "/Data/new.txt", "fresh"));
        QVERIFY(WriteBytes(FSource + "/Data/Clips/a.txt", "clip new"));
        QVERIFY(WriteBytes(FTarget + "/Data/Scrivo.kbd", "old"));
        QVERIFY(WriteBytes(FTarget + "/Data/Clips/a.txt", "clip old"));

        TScriptedUi ui;
        for (int a : answers)
            ui.Answers << IShellFileOperationUi::TAnswer(a);
        // No flags at all, so questions, progress and errors all go to the ui.
        auto r = ShellMove({FSource + "/Data"}, FTarget, 0, &ui, "Moving...");
        QCOMPARE(r.Code, code);
        QCOMPARE(r.AnyAborted, aborted);
        QCOMPARE(ui.Asked, asked);
        QVERIFY(ui.Errors.isEmpty());
        // value(0) gives an empty string if no progress was reported, so the compare fails in an
        // orderly way instead of reading past the list.
        QCOMPARE(ui.ProgressSeen.value(0), QStringLiteral("Moving..."));
        QStringList left = Snapshot(FSource).keys();
        QCOMPARE(left, leftInSource);
        QCOMPARE(Snapshot(FTarget + "/Data/Scrivo.kbd").value("."), targetKbd);
        QVERIFY(Leftovers(FTarget + "/Data").isEmpty());
    }

    void noConfirmationFlagAsksNothing()
    {
        QVERIFY(WriteBytes(FSource + "/Data/Scrivo.kbd", "new"));
        QVERIFY(WriteBytes(FTarget + "/Data/Scrivo.kbd", "old"));
        TScriptedUi ui;
        // A trap: if a question were asked in spite of the flag, this answer would stop the move
        // and "old" would stay in the target.
        ui.Answers << IShellFileOperationUi::Cancel;
        auto r = ShellMove({FSource + "/Data"}, FTarget, ShellNoConfirmation, &ui);
        QCOMPARE(r.Code, int(ShellOk));
        QVERIFY(ui.Asked.isEmpty());
        QCOMPARE(Snapshot(FTarget + "/Data/Scrivo.kbd").value("."), QByteArray("new"));
    }

    // A move that could not remove its source fails before anything is
    // copied, leaving the item in one place. A named pipe in the folder
    // (refused as a special file) provokes that for root as well.
    void unmovableSourceFailsCleanly_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("named pipe inside") << false;
        QTest::newRow("read-only folder") << true;
    }

    void unmovableSourceFailsCleanly()
    {
        QFETCH(bool, readOnly);
        // Permission bits do not hold root back, so as root the move could succeed and the row
        // would fail for no reason.
        if (readOnly && ::geteuid() == 0)
            QSKIP("root may write into read-only folders; the named-pipe row covers this path");
        QVERIFY(WriteBytes(FSource + "/Data/a.txt", "a"));
        QVERIFY(WriteBytes(FTarget + "/Data/b.txt", "b")); // a merge, which copies before removing
        if (!readOnly)
            QCOMPARE(::mkfifo(QFile::encodeName(FSource + "/Data/z.pipe").constData(), 0600), 0);
        else
            QFile::setPermissions(FSource + "/Data", QFile::ReadOwner | QFile::ExeOwner);
        const auto before = Snapshot(FSource);
        auto r = ShellMove({FSource + "/Data"}, FTarget, kQuiet);
        // Given back before the checks, because a failed QCOMPARE leaves the function at once and
        // the next init() could not empty a read-only folder.
        QFile::setPermissions(FSource + "/Data",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(r.Code, int(ShellAccessDeniedSource));
        QCOMPARE(Snapshot(FSource), before);
        // The merge had somewhere to copy a.txt to, so its absence shows that the refusal came
        // before the copying.
        QVERIFY(!QFileInfo::exists(FTarget + "/Data/a.txt"));
    }

    void crossDeviceMoveCopiesThenRemoves()
    {
        // QTemporaryDir fills in the X's. The object is declared here so that the folder lives
        // until the end of the test.
        QTemporaryDir other(QStringLiteral("/dev/shm/qx-shellop-XXXXXX"));
        const QString src = OtherDeviceFolder(other);
        if (src.isEmpty())
            QSKIP("no second file system to move across");
        QVERIFY(WriteBytes(src + "/Syntax/html.syx", "html"));
        QVERIFY(WriteBytes(src + "/Syntax/sub/php.syx", QByteArray(300000, 'p')));
        // A relative target. It must arrive with the same text, which the snapshot compares, and
        // not as the contents of html.syx.
        QFile::link("html.syx", src + "/Syntax/link.syx");
        // Far enough back that a copy stamped with the current time cannot match by chance.
        const QDateTime stamp = QDateTime::currentDateTime().addDays(-30);
        {
            // The block closes the file before the move begins, so no open handle is left on it.
            QFile f(src + "/Syntax/html.syx");
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        QVERIFY(WriteBytes(src + "/Scrivo.ini", "settings"));
        QVERIFY(WriteBytes(FTarget + "/Scrivo.ini", "old settings"));
        const auto before = Snapshot(src + "/Syntax");

        // One item goes to a free name and the other replaces a file, so both ways of finishing a
        // copy are covered.
        auto r = ShellMove({src + "/Syntax", src + "/Scrivo.ini"}, FTarget, kQuiet);
        QCOMPARE(r.Code, int(ShellOk));
        QCOMPARE(Snapshot(FTarget + "/Syntax"), before);
        QCOMPARE(Snapshot(FTarget + "/Scrivo.ini").value("."), QByteArray("settings"));
        // Compared in whole seconds, as two file systems may keep fractions with different
        // precision.
        QCOMPARE(QFileInfo(FTarget + "/Syntax/html.syx").lastModified().toSecsSinceEpoch(),
                 stamp.toSecsSinceEpoch());
        QVERIFY(!QFileInfo::exists(src + "/Syntax"));
        QVERIFY(!QFileInfo::exists(src + "/Scrivo.ini"));
        QVERIFY(Leftovers(FTarget).isEmpty());
    }

    // The two rows fail at different points. A new folder may be partly copied before the pipe is
    // met, and the part copy must then be removed; a merge must find the pipe before it copies.
    void crossDeviceFailurePartWayLeavesSourceWhole_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::newRow("new folder") << false;
        QTest::newRow("merge into existing folder") << true;
    }

    void crossDeviceFailurePartWayLeavesSourceWhole()
    {
        QFETCH(bool, merge);
        QTemporaryDir other(QStringLiteral("/dev/shm/qx-shellop-XXXXXX"));
        const QString src = OtherDeviceFolder(other);
        if (src.isEmpty())
            QSKIP("no second file system to move across");
        // Files that copy fine, and a pipe among them that cannot be copied.
        for (int i = 0; i < 20; ++i)
            QVERIFY(WriteBytes(src + QStringLiteral("/Data/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "x"));
        QVERIFY(WriteBytes(src + "/Data/sub/g.txt", "g"));
        QCOMPARE(::mkfifo(QFile::encodeName(src + "/Data/m-pipe").constData(), 0600), 0);
        // The loop above wrote f00.txt to f19.txt, so f00.txt is a name on both sides, and its old
        // contents must outlast the failed merge.
        if (merge)
            QVERIFY(WriteBytes(FTarget + "/Data/f00.txt", "old"));
        const auto sourceBefore = Snapshot(src);
        const auto targetBefore = Snapshot(FTarget);

        auto r = ShellMove({src + "/Data"}, FTarget, kQuiet);
        // Just the failure is required, not a certain code; what counts is the state of both trees
        // afterwards.
        QVERIFY(r.Code != ShellOk);
        QCOMPARE(Snapshot(src), sourceBefore);
        if (merge)
            QCOMPARE(Snapshot(FTarget), targetBefore); // nothing copied: the pipe was seen first
        else
            QVERIFY(!QFileInfo::exists(FTarget + "/Data"));
        // Nor may a half-made copy remain under a work name beside the place where Data would have
        // gone.
        QVERIFY(Leftovers(FTarget).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestShellFileOperation)
#include "tst_ShellFileOperation.moc"
