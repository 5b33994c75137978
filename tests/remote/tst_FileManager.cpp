// The file manager page in the real main window against the tests' proftpd:
// copy and move between the local panes with the replace question, the F5
// key as upload and download, moves that keep what was skipped, duplicates,
// new folders, remote renames and deletes, favourites, drops and properties.
#include "app/api/WindowCommands.h"
#include "localfiles/Favorites.h"
#include "platform/FileNames.h"
#include "remote/FileManager.h"
#include "remote/FileManagerRules.h"
#include "remote/RemoteFeature.h"
#include "remote/RemoteSession.h"
#include "remote/ui/FMBarForm.h"
#include "remote/ui/LinkLabel.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/FtpForm.h"
#include "remote/ui/OverwritePrompt.h"
#include "remote/ui/PropertiesDialog.h"
#include "remote/ui/ShellPane.h"
#include "remote/zip/CompressDialog.h"
#include "support/FakeFtpServer.h"
#include "support/FileManagerFixture.h"
#include "support/ProftpdServer.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/common/Pictures.h"
#include "tests/common/WhenModal.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QDirIterator>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qx;
using qx::test::SavePicture;

namespace {

// Answers the file-operation layer's question boxes in turn with `answers`,
// noting their texts; boxes beyond the list are cancelled.
class TBoxAnswers : public QObject
{
public:
    // Must be constructed before the command that asks. The boxes block the test function in their
    // own event loop, and the timer keeps firing inside that loop, which is how they get answered
    // at all.
    explicit TBoxAnswers(QList<QMessageBox::StandardButton> answers) : FAnswers(std::move(answers))
    {
        connect(&FTimer, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                // A clicked box can stay among the top-level widgets for a while. The list of
                // boxes already seen keeps it from taking a second answer that is meant for the
                // next one.
                if (!box || !box->isVisible() || FSeen.contains(box))
                    continue;
                FSeen << box;
                // The text is stored before the click, because the click may end and destroy the
                // box.
                Texts << box->text();
                // One answer is used up for each box, in the order the boxes appear. With {No,
                // Yes} the first box gets No, the second Yes and a third one Cancel.
                const QMessageBox::StandardButton answer = FAnswers.isEmpty() ? QMessageBox::Cancel : FAnswers.takeFirst();
                QAbstractButton *button = box->button(answer);
                // The box may lack the wanted button. Cancel is then tried, and Ok is taken for a
                // plain message, so the box does not stay open and block the test.
                if (!button)
                    button = box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel) : box->button(QMessageBox::Ok);
                button->click();
            }
        });
        // Polls every 20 milliseconds. The timer stops with this object, so a box raised after the
        // enclosing block gets no answer from it.
        FTimer.start(20);
    }
    QStringList Texts;

private:
    QList<QMessageBox::StandardButton> FAnswers;
    // Guarded pointers: an entry turns null when its box is destroyed, so a new box that happens
    // to get the same address is not taken for one already answered.
    QList<QPointer<QMessageBox>> FSeen;
    QTimer FTimer;
};

QStringList Entries(const QString &folder)
{
    // Walks the whole tree, hidden entries included, so unexpected left-overs show up in a
    // comparison. The iterator gives no fixed order, hence the sort. For site/img/a.bin the result
    // is "site", "site/img", "site/img/a.bin". Links to folders are listed but not entered.
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        names << QDir(folder).relativeFilePath(it.filePath());
    }
    names.sort();
    return names;
}

} // namespace

// Commands run to their end within trigger() or keyClick(), so each test queues its answers first
// and checks the disk straight afterwards. What the lists show follows through the event loop and
// is mostly waited for.
class TestFileManager : public QObject, public test::TFileManagerFixture
{
    Q_OBJECT

    // A fresh folder on the server with `files` (name -> bytes).
    QString ServerFolder(const QString &name, const QMap<QString, QByteArray> &files)
    {
        // The server's home is a local folder, so its files are made and checked directly on disk,
        // without going through the client under test. Removing the folder first gets rid of what
        // an earlier run left.
        const QString folder = FServer.Home() + u'/' + name;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // A key may name a path such as "tree/keep.txt"; Write() makes the folders in between. An
        // empty result tells the caller that a file could not be written.
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (!Write(folder + u'/' + it.key(), it.value()))
                return {};
        return folder;
    }

    static bool Write(const QString &file, const QByteArray &bytes)
    {
        // mkpath() also succeeds for a folder that already exists, so several files can go into
        // the same one.
        return QDir().mkpath(QFileInfo(file).path()) && WriteBytes(file, bytes);
    }

    // Connects the session into `folder` through an ftp:// link.
    bool Connect(TMainForm &form, const QString &folder)
    {
        form.ConnectFtpUrl(QStringLiteral("ftp://%1:%2@127.0.0.1:%3/%4")
                               .arg(QLatin1String(test::TProftpdServer::User), QLatin1String(test::TProftpdServer::Password))
                               .arg(FServer.Port())
                               .arg(folder));
        // Waits until the login is over, the session is connected and its progress says "Done", so
        // that the first listing can be relied on. After 20 seconds without this the result is
        // false.
        return QTest::qWaitFor([this] { return !FRemote->Session()->Connecting() && FRemote->Connected()
                                               && FRemote->Session()->Progress() == QLatin1String("Done"); },
                               20000);
    }

    // Gives `list` the focus; after a modal box the window is made active
    // again first, as the desktop would.
    static bool Focus(TMainForm &form, QWidget *list)
    {
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            return false;
        // Setting the focus also makes the list's pane the active one, which decides the direction
        // of copy and move. That change may come a moment later, so tests wait for ActivePane() as
        // well where it matters.
        list->setFocus();
        return QTest::qWaitFor([list] { return list->hasFocus(); }, 2000);
    }

    static void SelectRemote(TFMForm &page, const QStringList &names)
    {
        // The old selection goes first, so exactly the named rows are selected. A name that is not
        // in the list is passed over silently; the test then fails at what the command did.
        page.PublishListView->clearSelection();
        for (const QString &name : names)
            for (QTreeWidgetItem *item : page.PublishListView->findItems(name, Qt::MatchExactly))
                item->setSelected(true);
    }

    static QStringList RemoteNames(TFMForm &page)
    {
        // Reads column 0 from top to bottom, so comparisons also depend on the order in which the
        // page lists the rows.
        QStringList names;
        for (int i = 0; i < page.PublishListView->topLevelItemCount(); ++i)
            names << page.PublishListView->topLevelItem(i)->text(0);
        return names;
    }

    // Answers the transfer's overwrite prompts with `answers` in turn.
    void AnswerOverwrites(QList<int> answers, QStringList *asked)
    {
        // The handler works on its own copy of `answers` and takes from it, hence `mutable`.
        // `asked` is a pointer to the caller's list and has to live as long as the handler can be
        // called.
        FPrompts.OnDialog = [answers, asked](QDialog &dialog) mutable {
            auto *prompt = qobject_cast<TOverwritePrompt *>(&dialog);
            // Dialogs of another kind are not run; 0 is returned for them, which is the value of a
            // rejected dialog.
            if (!prompt)
                return 0;
            *asked << prompt->FileName();
            // When the answers are used up, further files are skipped, so an unexpected prompt
            // does not overwrite anything but still shows up in `asked`.
            prompt->Select(answers.isEmpty() ? int(SkipOne) : answers.takeFirst());
            prompt->accept();
            return prompt->result();
        };
    }

private slots:
    void initTestCase()
    {
        // Comes first, so that the windows of these tests read and write settings in a temporary
        // place.
        UseTemporaryConfig();
        // An empty text means the server runs. A text with "skipped" in it skips the whole class,
        // and anything else is reported as the failure.
        const QString why = FServer.Start();
        if (why.contains(QLatin1String("skipped")))
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // Run around each test function and each data row, so no test sees the scripted answers or
    // folders of the one before.
    void init() { InitFolders(); }
    void cleanup() { CleanupFolders(); }

    void duplicateNames_data()
    {
        // The pattern is the full name, then "_00" and a counter, then the extension once more.
        // Repeating the extension keeps the copy's file type, as in a.txt_001.txt.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << "a.txt" << QStringList{} << "a.txt_001.txt";
        QTest::newRow("second") << "a.txt" << QStringList{"a.txt_001.txt"} << "a.txt_002.txt";
        // The counter starts at 1 and takes the first free name, so a hole left by a deleted copy
        // is used before higher numbers.
        QTest::newRow("gap is filled") << "a.txt" << QStringList{"a.txt_002.txt"} << "a.txt_001.txt";
        QTest::newRow("no extension") << "Makefile" << QStringList{} << "Makefile_001";
        // Only the part after the last dot counts as the extension, so ".gz" is repeated and
        // ".tar" is not.
        QTest::newRow("two dots") << "x.tar.gz" << QStringList{} << "x.tar.gz_001.gz";
        // The zeros are a fixed prefix and not padding to three digits: with 1 to 9 taken the next
        // name is "_00" followed by 10, which gives "_0010".
        QTest::newRow("tenth") << "b.c"
                               << QStringList{"b.c_001.c", "b.c_002.c", "b.c_003.c", "b.c_004.c", "b.c_005.c", "b.c_006.c",
                                              "b.c_007.c", "b.c_008.c", "b.c_009.c"}
                               << "b.c_0010.c";
    }

    void duplicateNames()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(name), "x"));
        // The occupied names are real files, because the target is chosen by looking at what
        // exists in the folder.
        for (const QString &e : existing)
            QVERIFY(WriteBytes(dir.filePath(e), "e"));
        QCOMPARE(QFileInfo(DuplicateTarget(dir.filePath(name))).fileName(), expected);
    }

    void duplicateFileCopiesBesideIt()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("a.txt"), "alpha"));
        QVERIFY(QDir().mkpath(dir.filePath("sub/inner")));
        QVERIFY(WriteBytes(dir.filePath("sub/inner/f"), "f"));
        QVERIFY(ShowFolder(page->ShellListLeft, dir.path(), {"a.txt", "sub"}));
        // `true` stands for the left pane and `false` for the other side, here and in the tests
        // below. The commands work on whichever is active.
        page->SetActivePane(true);
        page->ShellListLeft->SelectNames({"a.txt"});
        // The shipped language file names the page's own items.
        QCOMPARE(page->cmDuplicate->text(), QStringLiteral("Duplicate file"));
        QCOMPARE(page->cmProperties->text(), QStringLiteral("Properties..."));
        page->cmDuplicate->trigger();
        // The selection is still a.txt, so the second run copies the original again and finds _001
        // taken. It does not make a copy of the copy.
        page->cmDuplicate->trigger();
        QCOMPARE(ReadBytes(dir.filePath("a.txt_001.txt")), QByteArray("alpha"));
        QCOMPARE(ReadBytes(dir.filePath("a.txt_002.txt")), QByteArray("alpha"));
        // A folder is duplicated with its tree.
        page->ShellListLeft->SelectNames({"sub"});
        page->cmDuplicate->trigger();
        // A folder name without a dot has no extension to repeat, so "sub" becomes "sub_001".
        QCOMPARE(ReadBytes(dir.filePath("sub_001/inner/f")), QByteArray("f"));
        QTRY_VERIFY(page->ShellListLeft->Names().contains(QStringLiteral("a.txt_002.txt")));
        // Duplicating picks a free name by itself and therefore has nothing to ask.
        QCOMPARE(FPrompts.Asked, QStringList());
    }

    // A Linux name is bytes: one that is no UTF-8 ("caf\xE9" in Latin-1) is
    // listed, opened by a double click and by F4, and copied, all by its bytes.
    void aNameOutsideUtf8OpensByItsBytes()
    {
        QTemporaryDir dir;
        // The byte E9 followed by a space is not valid UTF-8. The path is kept as bytes and
        // compared as bytes below, since a detour through ordinary text could replace the odd byte
        // unnoticed.
        const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xE9 name.txt";
        {
            // The plain system call takes the name byte for byte, which makes the file independent
            // of how Qt or the program encodes names.
            const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "by its bytes", 12), ssize_t(12));
            ::close(fd);
        }
        // The decoded form is what the list shows and selects by. It has to encode back to the
        // same bytes, which the check on Names() confirms.
        const QString name = platform::DecodeFileName("caf\xE9 name.txt");
        auto form = Window();
        TFMForm *page = Page(*form);
        QVERIFY(ShowFolder(page->ShellListLeft, dir.path(), {name}));
        QCOMPARE(platform::EncodeFileName(page->ShellListLeft->Names().value(0)), QByteArray("caf\xE9 name.txt"));

        // A double click on the row opens it.
        page->ShellListLeft->SelectNames({name});
        const QModelIndex row = page->ShellListLeft->currentIndex();
        QVERIFY(row.isValid());
        // Item views take mouse events on their viewport, and visualRect() is given in viewport
        // coordinates, so the event goes there and not to the view itself.
        QTest::mouseDClick(page->ShellListLeft->viewport(), Qt::LeftButton, {},
                           page->ShellListLeft->visualRect(row).center());
        QTRY_COMPARE(int(form->Documents().size()), 1);
        QCOMPARE(platform::EncodeFileName(form->ActiveMemo()->Core().FileState().FileName), bytes);
        QCOMPARE(form->ActiveMemo()->Core().GetAllText().trimmed(), QStringLiteral("by its bytes"));
        // Closing the document brings the count back to 0, so the count of 1 after F4 can only
        // mean that F4 opened the file.
        form->Action(cmd::Close)->trigger();
        QCOMPARE(int(form->Documents().size()), 0);

        // F4 on the file manager page opens it too.
        form->Panels().Show(panels::FileCommanderForm);
        QVERIFY(Focus(*form, page->ShellListLeft));
        page->ShellListLeft->SelectNames({name});
        QTest::keyClick(page->ShellListLeft, Qt::Key_F4);
        QTRY_COMPARE(int(form->Documents().size()), 1);
        QCOMPARE(platform::EncodeFileName(form->ActiveMemo()->Core().FileState().FileName), bytes);

        // A copy into the other pane keeps the bytes of the name.
        QTemporaryDir other;
        QVERIFY(ShowFolder(page->ShellListRight, other.path()));
        page->SetActivePane(true);
        QVERIFY(Focus(*form, page->ShellListLeft));
        page->ShellListLeft->SelectNames({name});
        FPrompts.PushAnswer(mrOk);
        page->cmCopy->trigger();
        QTRY_VERIFY(page->ShellListRight->Names().contains(name));
        struct stat copied {};
        // Looks for the copy under its exact bytes, again without a name conversion. The size of
        // 12 matches the 12 bytes written at the start.
        QCOMPARE(::stat((QFile::encodeName(other.path()) + "/caf\xE9 name.txt").constData(), &copied), 0);
        QCOMPARE(qint64(copied.st_size), qint64(12));
    }

    void localCopyAndMoveAskBeforeReplacing()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir left, right;
        // The contents say which side and which round a file came from, so reading a file later
        // tells whether it was replaced.
        QVERIFY(WriteBytes(left.filePath("a.txt"), "new a"));
        QVERIFY(WriteBytes(left.filePath("b.txt"), "new b"));
        QVERIFY(WriteBytes(right.filePath("a.txt"), "old a"));
        QVERIFY(ShowFolder(page->ShellListLeft, left.path(), {"a.txt", "b.txt"}));
        QVERIFY(ShowFolder(page->ShellListRight, right.path(), {"a.txt"}));
        SavePicture(*form, "file-manager-local");

        // Cancelled at the first question: nothing happens.
        page->SetActivePane(true);
        page->ShellListLeft->SelectNames({"a.txt", "b.txt"});
        // Cancelling the first question ends the command before a file is touched, so b.txt, which
        // is free on the right, is not copied either.
        FPrompts.PushAnswer(mrCancel);
        page->ActionCopy->trigger();
        QCOMPARE(Entries(right.path()), QStringList{"a.txt"});
        QCOMPARE(FPrompts.Asked.value(0), QStringLiteral("Copy files/folders|Copy the selected files and folders to:\n\n%1").arg(right.path()));

        // Copy, declining the replacement: b comes over, a stays the old one.
        {
            // The block limits how long the answers live: its timer is gone before the next step
            // brings its own.
            TBoxAnswers boxes({QMessageBox::No});
            FPrompts.PushAnswer(mrOk);
            page->ActionCopy->trigger();
            // Only a.txt exists on both sides, so one box appears although two files are copied.
            // Declining it skips that file and lets the rest go on.
            QCOMPARE(boxes.Texts.size(), 1);
            QVERIFY(boxes.Texts.first().contains(QLatin1String("already exists")));
        }
        QCOMPARE(ReadBytes(right.filePath("a.txt")), QByteArray("old a"));
        QCOMPARE(ReadBytes(right.filePath("b.txt")), QByteArray("new b"));
        QTRY_VERIFY(page->ShellListRight->Names().contains(QStringLiteral("b.txt")));

        // Move, declining a and replacing b: the declined a stays on the left.
        QVERIFY(WriteBytes(left.filePath("b.txt"), "newer b"));
        page->ShellListLeft->SelectNames({"a.txt", "b.txt"});
        {
            // Now both names exist on the right and two boxes come, a.txt first. The order of the
            // answers depends on that order.
            TBoxAnswers boxes({QMessageBox::No, QMessageBox::Yes});
            FPrompts.PushAnswer(mrOk);
            page->ActionMove->trigger();
            QCOMPARE(boxes.Texts.size(), 2);
        }
        // A move deletes a source only when its copy was made: b.txt is gone, and the declined
        // a.txt is still here with its content.
        QCOMPARE(Entries(left.path()), QStringList{"a.txt"});
        QCOMPARE(ReadBytes(left.filePath("a.txt")), QByteArray("new a"));
        QCOMPARE(ReadBytes(right.filePath("a.txt")), QByteArray("old a"));
        QCOMPARE(ReadBytes(right.filePath("b.txt")), QByteArray("newer b"));
        QTRY_COMPARE(page->ShellListLeft->Names(), QStringList{"a.txt"});

        // Nothing selected: the keys do nothing.
        page->ShellListLeft->clearSelection();
        // The count is taken after the selection is cleared and must stay the same, so none of the
        // three commands asks anything.
        const int asked = FPrompts.Asked.size();
        page->ActionCopy->trigger();
        page->ActionMove->trigger();
        page->ActionDelete->trigger();
        QCOMPARE(FPrompts.Asked.size(), asked);
    }

    void captionEditsRenameButNeverReplace()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("a.txt"), "a"));
        QVERIFY(WriteBytes(dir.filePath("b.txt"), "b"));
        QVERIFY(ShowFolder(page->ShellListLeft, dir.path(), {"a.txt", "b.txt"}));
        QAbstractItemModel *model = page->ShellListLeft->model();
        // Looks the row up again on each call, because a rename changes the order and with it the
        // row numbers.
        auto row = [&](const QString &name) { return model->index(int(page->ShellListLeft->Names().indexOf(name)), 0); };
        // Onto a name that is taken: refused with the reason, both files whole.
        QVERIFY(!model->setData(row(QStringLiteral("a.txt")), QStringLiteral("b.txt")));
        QVERIFY(FPrompts.Asked.last().contains(QLatin1String("already exists")));
        QCOMPARE(ReadBytes(dir.filePath("b.txt")), QByteArray("b"));
        // A name with a path in it would move the file out of its folder instead of renaming it,
        // so it is refused as well.
        QVERIFY(!model->setData(row(QStringLiteral("a.txt")), QStringLiteral("../up.txt")));
        QCOMPARE(Entries(dir.path()), (QStringList{"a.txt", "b.txt"}));
        // A free name: renamed, and the list follows while the selection stays.
        page->ShellListLeft->SelectNames({"b.txt"});
        QVERIFY(model->setData(row(QStringLiteral("a.txt")), QStringLiteral("c.txt")));
        QCOMPARE(Entries(dir.path()), (QStringList{"b.txt", "c.txt"}));
        QTRY_COMPARE(page->ShellListLeft->Names(), (QStringList{"b.txt", "c.txt"}));
        QCOMPARE(page->ShellListLeft->SelectedPaths(), QStringList{dir.filePath("b.txt")});
    }

    void newLocalFolderAndDelete()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir dir;
        QVERIFY(ShowFolder(page->ShellListRight, dir.path()));
        // `false` makes the right pane active; there is no connection in this test, so it is the
        // local right pane that takes the new folder.
        page->SetActivePane(false);
        FPrompts.PushInput(QStringLiteral("made"));
        page->ActionNew->trigger();
        QVERIFY(QFileInfo(dir.filePath("made")).isDir());
        // A name that would leave the folder, or one taken, is refused with the message.
        for (const QString &bad : {QStringLiteral("../out"), QStringLiteral("made")}) {
            FPrompts.PushInput(bad);
            page->ActionNew->trigger();
            // The part before the bar is the title, which is empty for this message. Both bad
            // names give the same text, so one comparison serves both rounds.
            QCOMPARE(FPrompts.Asked.last(), QStringLiteral("|ERROR: Unable to create folder!"));
            QCOMPARE(FPrompts.Errors.value(0), FPrompts.Asked.last()); // an error box, not a question
        }
        QCOMPARE(Entries(dir.path()), QStringList{"made"});
        QTRY_VERIFY(page->ShellListRight->Names().contains(QStringLiteral("made")));
        page->ShellListRight->SelectNames({"made"});
        {
            // The delete question comes from the file-operation layer as a message box, so it is
            // answered here and not through FPrompts.
            TBoxAnswers boxes({QMessageBox::No});
            page->ActionDelete->trigger();
        }
        QVERIFY(QFileInfo(dir.filePath("made")).isDir());
        {
            TBoxAnswers boxes({QMessageBox::Yes});
            // The selection outlived the declined delete, so the same command can be run again
            // without selecting anew.
            page->ActionDelete->trigger();
            QCOMPARE(boxes.Texts.size(), 1);
        }
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    void f5DownloadsWithRemoteFocusAndUploadsWithLeftFocus()
    {
        // The remote folder holds one file and the local one another, so neither direction can
        // meet a name that already exists and no overwrite prompt comes up.
        const QString remote = ServerFolder(QStringLiteral("f5"), {{"down.txt", "from server"}});
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir left;
        QVERIFY(WriteBytes(left.filePath("up.txt"), "from here"));
        QVERIFY(ShowFolder(page->ShellListLeft, left.path(), {"up.txt"}));
        QVERIFY(Connect(*form, QStringLiteral("f5")));
        QVERIFY(page->RemotePageShown());
        // The list is complete as soon as Connect() returns, which is why it is compared without
        // waiting.
        QCOMPARE(RemoteNames(*page), QStringList{"down.txt"});
        SavePicture(*form, "file-manager-connected");

        // The remote list has the focus: F5 downloads into the left folder.
        QVERIFY(Focus(*form, page->PublishListView));
        // The direction of F5 depends on the active pane, so the key is sent only when the remote
        // list has become active.
        QTRY_COMPARE(page->ActivePane(), int(TFMForm::RemotePane));
        SelectRemote(*page, {"down.txt"});
        FPrompts.PushAnswer(mrOk);
        QTest::keyClick(page->PublishListView, Qt::Key_F5);
        // The question names the target folder, which is the left pane's path for a download; the
        // upload below names the server path "/f5" instead.
        QCOMPARE(FPrompts.Asked.value(0), QStringLiteral("Copy files/folders|Copy the selected files and folders to:\n\n%1").arg(left.path()));
        QCOMPARE(ReadBytes(left.filePath("down.txt")), QByteArray("from server"));

        // The left pane has the focus: F5 uploads into the remote folder.
        QVERIFY(Focus(*form, page->ShellListLeft));
        QTRY_COMPARE(page->ActivePane(), int(TFMForm::LeftPane));
        // Waits until the downloaded file is listed, so that the selection made next is not
        // disturbed by the pane reading its folder again.
        QTRY_VERIFY(page->ShellListLeft->Names().contains(QStringLiteral("down.txt")));
        page->ShellListLeft->SelectNames({"up.txt"});
        FPrompts.PushAnswer(mrOk);
        QTest::keyClick(page->ShellListLeft, Qt::Key_F5);
        QCOMPARE(FPrompts.Asked.value(1), QStringLiteral("Copy files/folders|Copy the selected files and folders to:\n\n/f5"));
        QCOMPARE(ReadBytes(remote + "/up.txt"), QByteArray("from here"));
        QTRY_VERIFY(RemoteNames(*page).contains(QStringLiteral("up.txt")));
        // A copy keeps its sources.
        QVERIFY(QFile::exists(left.filePath("up.txt")));
        QVERIFY(QFile::exists(remote + "/down.txt"));
    }

    void moveKeepsWhatWasSkipped()
    {
        // keep.txt and tree/keep.txt exist on both sides with different content, and so does
        // get2.txt. These are the files that raise a prompt; the others go through without one.
        const QString remote = ServerFolder(QStringLiteral("mv"), {{"keep.txt", "server keep"}, {"tree/keep.txt", "server tree keep"},
                                                                   {"get1.txt", "g1"}, {"get2.txt", "server g2"}});
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir left;
        QVERIFY(WriteBytes(left.filePath("keep.txt"), "local keep"));
        QVERIFY(WriteBytes(left.filePath("go.txt"), "local go"));
        QVERIFY(Write(left.filePath("tree/keep.txt"), "local tree keep"));
        QVERIFY(WriteBytes(left.filePath("tree/go.txt"), "local tree go"));
        QVERIFY(QDir().mkpath(left.filePath("empty")));
        QVERIFY(WriteBytes(left.filePath("get2.txt"), "local g2"));
        QVERIFY(ShowFolder(page->ShellListLeft, left.path(), {"keep.txt", "go.txt", "tree"}));
        QVERIFY(Connect(*form, QStringLiteral("mv")));

        // Upload move: the two files that exist on the server are skipped at the prompt.
        QStringList asked;
        AnswerOverwrites({SkipOne, SkipOne}, &asked);
        page->SetActivePane(true);
        // get2.txt is left out on purpose of the later download: it stays on the left, where it
        // will be in the way of the server's file.
        page->ShellListLeft->SelectNames({"keep.txt", "go.txt", "tree", "empty"});
        FPrompts.PushAnswer(mrOk);
        page->ActionMove->trigger();
        // The prompt gives the bare file name, so the file in the folder and the one beside it
        // both appear as "keep.txt".
        QCOMPARE(asked, (QStringList{"keep.txt", "keep.txt"}));
        QCOMPARE(FPrompts.Asked.value(0), QStringLiteral("Move files/folders|Move the selected files and folders to:\n\n/mv"));
        // Skipped files stay here, with their folder; what went over left.
        QCOMPARE(Entries(left.path()), (QStringList{"get2.txt", "keep.txt", "tree", "tree/keep.txt"}));
        QCOMPARE(ReadBytes(left.filePath("keep.txt")), QByteArray("local keep"));
        QCOMPARE(ReadBytes(remote + "/keep.txt"), QByteArray("server keep"));
        QCOMPARE(ReadBytes(remote + "/go.txt"), QByteArray("local go"));
        QCOMPARE(ReadBytes(remote + "/tree/go.txt"), QByteArray("local tree go"));
        // An empty folder has no file that could create it on the way, so it must be made on the
        // server explicitly before it is removed here.
        QVERIFY(QFileInfo(remote + "/empty").isDir());

        // Download move: get2 exists here and is skipped; it stays on the server.
        asked.clear();
        // Replaces the earlier handler and its answers, of which none were left.
        AnswerOverwrites({SkipOne}, &asked);
        QVERIFY(Focus(*form, page->PublishListView));
        QTRY_COMPARE(page->ActivePane(), int(TFMForm::RemotePane));
        SelectRemote(*page, {"get1.txt", "get2.txt"});
        FPrompts.PushAnswer(mrOk);
        page->ActionMove->trigger();
        QCOMPARE(asked, QStringList{"get2.txt"});
        // get1.txt was free on the left, so it is downloaded and then deleted on the server.
        // get2.txt was skipped, so both of its versions keep their content.
        QCOMPARE(ReadBytes(left.filePath("get1.txt")), QByteArray("g1"));
        QCOMPARE(ReadBytes(left.filePath("get2.txt")), QByteArray("local g2"));
        QVERIFY(!QFile::exists(remote + "/get1.txt"));
        QCOMPARE(ReadBytes(remote + "/get2.txt"), QByteArray("server g2"));
        QVERIFY(!RemoteNames(*page).contains(QStringLiteral("get1.txt")));

        // Aborted at the prompt: a move removes nothing at all, not even the
        // file that came over before it.
        FPrompts.OnDialog = [](QDialog &dialog) {
            dialog.reject(); // the prompt closed: abort
            return int(QDialog::Rejected);
        };
        // go.txt left the local folder in the upload move, so it is downloaded without a prompt.
        // keep.txt still exists here and raises the prompt that aborts. go.txt has arrived by then
        // and must stay on the server all the same.
        SelectRemote(*page, {"go.txt", "keep.txt"});
        FPrompts.PushAnswer(mrOk);
        page->ActionMove->trigger();
        QCOMPARE(ReadBytes(left.filePath("go.txt")), QByteArray("local go"));
        QVERIFY(QFile::exists(remote + "/go.txt"));
        QVERIFY(QFile::exists(remote + "/keep.txt"));
    }

    void remoteRenameRelistsAndRefusesLineBreaks()
    {
        const QString remote = ServerFolder(QStringLiteral("ren"), {{"old.txt", "o"}, {"other.txt", "x"}});
        auto form = Window();
        TFMForm *page = Page(*form);
        // The FTP tab has a list of its own beside the pane's, so a rename has to be checked in
        // both.
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        QVERIFY(Connect(*form, QStringLiteral("ren")));
        QTreeWidgetItem *item = page->PublishListView->findItems(QStringLiteral("old.txt"), Qt::MatchExactly).value(0);
        QVERIFY(item);
        // Changing the text of a tree item makes the tree emit itemChanged, just as a finished
        // caption edit does, and the page answers with the rename. The files are checked at once
        // because the rename runs within this call.
        item->setText(0, QStringLiteral("new.txt"));
        QVERIFY(QFile::exists(remote + "/new.txt"));
        QVERIFY(!QFile::exists(remote + "/old.txt"));
        // The FTP tab is listed again; the pane keeps the caption typed.
        QVERIFY(!ftp->FTPListView->findItems(QStringLiteral("new.txt"), Qt::MatchExactly).isEmpty());
        QVERIFY(ftp->FTPListView->findItems(QStringLiteral("old.txt"), Qt::MatchExactly).isEmpty());
        QCOMPARE(RemoteNames(*page), (QStringList{"new.txt", "other.txt"}));

        // A line break in the new name: refused before any command goes out.
        const QByteArray logBefore = ReadBytes(FRemote->Session()->LogFileName());
        item = page->PublishListView->findItems(QStringLiteral("other.txt"), Qt::MatchExactly).value(0);
        // FTP commands end at a line break, so a name sent like this would make the server read a
        // second command, DELE new.txt. That file exists, so such a delete would be noticed.
        item->setText(0, QStringLiteral("evil\r\nDELE new.txt"));
        QVERIFY(FPrompts.Asked.last().contains(QLatin1String("line break")));
        const QByteArray logAfter = ReadBytes(FRemote->Session()->LogFileName());
        // RNFR is the first of the two commands of an FTP rename. Its absence from the new part of
        // the log shows that the name was refused before anything was sent.
        QVERIFY2(!logAfter.mid(logBefore.size()).contains("RNFR"), logAfter.mid(logBefore.size()).constData());
        QVERIFY(QFile::exists(remote + "/new.txt"));
        QVERIFY(QFile::exists(remote + "/other.txt"));
        // The pane shows the truth again.
        QTRY_COMPARE(RemoteNames(*page), (QStringList{"new.txt", "other.txt"}));

        // A name the server refuses: its message, and the truth again.
        item = page->PublishListView->findItems(QStringLiteral("new.txt"), Qt::MatchExactly).value(0);
        // The name points into a folder that does not exist, so the refusal comes from the server
        // this time and not from the check made before sending.
        item->setText(0, QStringLiteral("other.txt-into/missing/folder"));
        QCOMPARE(RemoteNames(*page), (QStringList{"new.txt", "other.txt"}));
    }

    void remoteDeleteNeverFollowsLinks()
    {
        const QString remote = ServerFolder(QStringLiteral("del"), {{"victim/precious.txt", "p"}, {"tree/a.txt", "a"},
                                                                    {"tree/sub/b.txt", "b"}, {"file.txt", "f"}});
        QVERIFY(QFile::link(QStringLiteral("../victim"), remote + "/tree/sub/inside-link"));
        // A link to a folder beside it. Deleting the link must remove only the link; a delete that
        // entered it like a folder would take precious.txt along.
        QVERIFY(QFile::link(QStringLiteral("victim"), remote + "/dirlink"));
        auto form = Window();
        TFMForm *page = Page(*form);
        QVERIFY(Connect(*form, QStringLiteral("del")));
        QVERIFY(Focus(*form, page->PublishListView));
        QTRY_COMPARE(page->ActivePane(), int(TFMForm::RemotePane));

        SelectRemote(*page, {"tree", "dirlink", "file.txt"});
        // Answering No ends the command, so the selection is still there for the second try with
        // Yes.
        FPrompts.PushAnswer(mrNo);
        page->ActionDelete->trigger();
        QCOMPARE(FPrompts.Asked.last(), QStringLiteral("Delete|Really delete selected files/folders from FTP server?"));
        QVERIFY(QFile::exists(remote + "/file.txt"));

        FPrompts.PushAnswer(mrYes);
        page->ActionDelete->trigger();
        QVERIFY(!QFileInfo::exists(remote + "/tree"));
        // isSymLink() looks at the link itself, whereas exists() follows it to the folder, which
        // is still there. Asking for the path's existence would therefore not tell a link from its
        // target.
        QVERIFY(!QFileInfo(remote + "/dirlink").isSymLink());
        QVERIFY(!QFile::exists(remote + "/file.txt"));
        // The file behind the link is still there with its content, and its folder is the one row
        // left in the list.
        QCOMPARE(ReadBytes(remote + "/victim/precious.txt"), QByteArray("p"));
        QCOMPARE(RemoteNames(*page), QStringList{"victim"});
    }

    // A server whose folders lead back into themselves: the delete of the
    // selection ends by itself and says what it left and why.
    void aLoopingRemoteDeleteSaysWhy()
    {
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        // Folder "a" is answered with a listing that holds "a" again, so the walk finds /a, /a/a,
        // /a/a/a and so on without an end. The second entry has a slash in its name and so does
        // not name a file directly in the folder.
        script.Listing = "drwxr-xr-x 2 u g 0 Jan 01  2020 a\r\n"
                         "-rw-r--r-- 1 u g 1 Jan 01  2020 x/y.txt\r\n";
        const int port = fake.Start(script);
        auto form = Window();
        TFMForm *page = Page(*form);
        form->ConnectFtpUrl(QStringLiteral("ftp://me:pw@127.0.0.1:%1/").arg(port));
        QTRY_VERIFY_WITH_TIMEOUT(!FRemote->Session()->Connecting()
                                     && FRemote->Session()->Progress() == QLatin1String("Done"), 20000);
        QVERIFY(Focus(*form, page->PublishListView));
        QTRY_VERIFY(RemoteNames(*page).contains(QStringLiteral("a")));
        SelectRemote(*page, {"a"});
        // Clears the list so that entry 0 is the delete question and entry 1 the message about
        // what was left.
        FPrompts.Asked.clear();
        FPrompts.PushAnswer(mrYes);
        page->ActionDelete->trigger();
        // The message comes when the walk has ended, so reaching two entries also proves that the
        // delete stops by itself.
        QTRY_COMPARE(FPrompts.Asked.size(), 2);
        const QString shown = FPrompts.Asked[1];
        QVERIFY2(shown.startsWith(QLatin1String("Delete|")), qPrintable(shown));
        QVERIFY2(shown.contains(QLatin1String("loop")), qPrintable(shown));
        QVERIFY2(shown.contains(QLatin1String("x/y.txt")), qPrintable(shown));
        // Equal listings are no proof of a loop: the depth bound ends the
        // walk, a short way down.
        QVERIFY(fake.Commands().filter(QRegularExpression(QStringLiteral("^(LIST|MLSD)"))).size() < 200);
        // An entry whose name contains a slash would lead to a path in another folder, so no DELE
        // may be sent for it; the message names it instead.
        QVERIFY(!fake.Commands().contains(QStringLiteral("DELE /a/x/y.txt")));
    }

    // Zip a folder of the left pane into the right one, unzip it from there
    // into another folder: the same tree comes back.
    void zipAndUnzipBetweenPanes()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir left, right, back;
        // One file holds a two-byte UTF-8 character and the other one a zero byte and a byte of
        // 255, so a text conversion or a cut at the zero byte would be noticed.
        QVERIFY(Write(left.filePath("site/index.html"), "<p>\xc3\xbc</p>"));
        // The length is given because the data begins with a zero byte; without it the array would
        // end there and be empty.
        QVERIFY(Write(left.filePath("site/img/a.bin"), QByteArray("\0\1\2\377", 4)));
        QVERIFY(ShowFolder(page->ShellListLeft, left.path(), {"site"}));
        QVERIFY(ShowFolder(page->ShellListRight, right.path()));
        page->SetActivePane(true);
        page->ShellListLeft->SelectNames({"site"});
        bool asked = false;
        // Set up before cmZip is triggered, because the dialog blocks that call. A modal window of
        // another kind is closed, which leaves `asked` false and fails the test.
        qx::test::WhenModal([&asked](QWidget *modal) {
            auto *dialog = qobject_cast<TCompressDialog *>(modal);
            if (!dialog)
                return modal->close(), void();
            asked = true;
            QTest::keyClicks(dialog->txtName, QStringLiteral("site"));
            dialog->accept();
        });
        page->cmZip->trigger();
        QVERIFY(asked);
        QVERIFY(QFileInfo(right.filePath("site.zip")).isFile());
        QTRY_VERIFY(page->ShellListRight->Names().contains(QStringLiteral("site.zip")));

        QVERIFY(ShowFolder(page->ShellListLeft, back.path()));
        // Makes the right pane, which holds the archive, the source. The left pane has been moved
        // to an empty folder and is the target.
        page->SetActivePane(false);
        page->ShellListRight->SelectNames({"site.zip"});
        page->cmUnzip->trigger();
        // Compares the whole trees by name: site, site/img, site/img/a.bin and site/index.html.
        // The two comparisons of bytes after it cover the content.
        QCOMPARE(Entries(back.path()), Entries(left.path()));
        QCOMPARE(ReadBytes(back.filePath("site/index.html")), ReadBytes(left.filePath("site/index.html")));
        QCOMPARE(ReadBytes(back.filePath("site/img/a.bin")), QByteArray("\0\1\2\377", 4));
        QTRY_VERIFY(page->ShellListLeft->Names().contains(QStringLiteral("site")));
    }

    // While connected the remote list stands where the target pane was:
    // Zip and UnZip are off with a hint, and the command says why.
    void zipWhileConnectedSaysWhy()
    {
        ServerFolder(QStringLiteral("zc"), {{"a.txt", "a"}});
        auto form = Window();
        TFMForm *page = Page(*form);
        auto *bar = qobject_cast<TFMBarForm *>(form->Panels().Panel(panels::FileCommanderBarForm)->Widget());
        QVERIFY(bar);
        QTemporaryDir left;
        QVERIFY(Write(left.filePath("site/index.html"), "x"));
        QVERIFY(ShowFolder(page->ShellListLeft, left.path(), {"site"}));
        QVERIFY(Connect(*form, QStringLiteral("zc")));
        // The left pane has a selection, so the commands are off because of the connection and not
        // for want of something to pack.
        page->SetActivePane(true);
        page->ShellListLeft->SelectNames({"site"});
        // Brings the labels up to date directly, so their state can be read on the next line
        // without waiting for the next regular update.
        bar->ActionNewUpdate();
        QVERIFY(bar->fmCopy->isEnabled()); // the selection counts
        for (TLinkLabel *label : {bar->fmZip, bar->fmUnZip}) {
            QVERIFY(!label->isEnabled());
            QVERIFY2(label->toolTip().contains(QLatin1String("disconnect")), qPrintable(label->toolTip()));
        }
        // The menu items get their state when the menu is prepared, so this is called before they
        // are read.
        page->SyncContextMenu(true);
        for (QAction *item : {page->cmZip, page->cmUnzip}) {
            QVERIFY(!item->isEnabled());
            QVERIFY(item->toolTip().contains(QLatin1String("disconnect")));
        }
        FPrompts.Asked.clear();
        // Called directly, past the labels and menu items that are off. The commands check the
        // connection themselves and give one message each, hence the two entries.
        FRemote->FileManager()->CompressSelected();
        FRemote->FileManager()->DecompressSelected();
        QCOMPARE(FPrompts.Asked.size(), 2);
        QVERIFY2(FPrompts.Asked[0].contains(QLatin1String("disconnect")), qPrintable(FPrompts.Asked[0]));
        // The folder is unchanged: no archive was made on the way to the message.
        QCOMPARE(Entries(left.path()), (QStringList{"site", "site/index.html"}));

        // Disconnected, both are offered again.
        FRemote->ConnectClick();
        QVERIFY(!FRemote->Connected());
        // The selection is still there, so with the connection gone the update turns Zip on again
        // and takes away the hint.
        bar->ActionNewUpdate();
        QVERIFY(bar->fmZip->isEnabled());
        QVERIFY(bar->fmZip->toolTip().isEmpty());
    }

    // The page's context menu used on the remote list asks the server again.
    void contextRefreshListsTheServerAgain()
    {
        const QString remote = ServerFolder(QStringLiteral("rf"), {{"old.txt", "o"}});
        auto form = Window();
        TFMForm *page = Page(*form);
        QVERIFY(Connect(*form, QStringLiteral("rf")));
        QCOMPARE(RemoteNames(*page), QStringList{"old.txt"});
        // The file appears on the server without the client knowing, so only a new listing can
        // bring it into the pane.
        QVERIFY(Write(remote + "/new.txt", "n"));
        page->SetActivePane(false); // as the menu does when it opens on the remote list
        // With a connection, `false` means the remote list and not the local right pane, since the
        // list stands in its place.
        QCOMPARE(page->ActivePane(), int(TFMForm::RemotePane));
        page->cmRefresh->trigger();
        // No wait is needed: the listing has been fetched and shown when trigger() returns.
        QCOMPARE(RemoteNames(*page), (QStringList{"new.txt", "old.txt"}));
    }

    // The remote list's rows share one icon per kind: an icon made per row
    // read the style's picture files 100,000 times for a big folder.
    void remoteRowsShareTheirIcons()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        QList<TRemoteRow> rows;
        // The first two rows are folders, one of them a link, and the other three are files with
        // different extensions, one of them a link too. The loop below relies on this order.
        for (const auto &[name, kind] : {std::pair{"a", int(qx::RemoteFolder)}, {"b", int(RemoteFolderLink)},
                                         {"c.txt", int(RemoteFile)}, {"d.html", int(RemoteFile)}, {"e", int(RemoteFileLink)}}) {
            TRemoteRow row;
            row.Name = QLatin1String(name);
            row.Kind = kind;
            rows << row;
        }
        // The rows are handed to the page directly, so the test needs no connection.
        page->ShowRemoteRows(rows);
        QCOMPARE(page->PublishListView->topLevelItemCount(), 5);
        QSet<qint64> folders, files;
        for (int i = 0; i < 5; ++i) {
            // Copies of one QIcon share its cacheKey(), while an icon made separately gets
            // another. Collecting the keys in a set therefore counts the icons that were really
            // created.
            const QIcon icon = page->PublishListView->topLevelItem(i)->icon(0);
            QVERIFY(!icon.isNull());
            (i < 2 ? folders : files) << icon.cacheKey();
        }
        QCOMPARE(folders.size(), 1);
        QCOMPARE(files.size(), 1);
        // The two kinds must still look different; one icon used for all rows would pass the two
        // counts above but fail here.
        QVERIFY(!folders.contains(*files.cbegin()));
    }

    void favouritesMenuSkipsLinesWithoutBar()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir a;
        const QString file = FavoritesFile(FData);
        // Three kinds of line: a complete one, one without a bar, and one with an empty title but
        // a path. The first and the last make a menu entry.
        QCOMPARE(SaveFavoriteLines(file, {QStringLiteral("A|") + a.path(), QStringLiteral("no bar here"), QStringLiteral("|/")}),
                 QString());
        FRemote->FileManager()->LoadFavoritesMenu();
        QList<QAction *> actions = page->ElFavoritesMenu->actions();
        QCOMPARE(actions.size(), 5); // two favourites, separator, add, configure
        QCOMPARE(actions[0]->text(), QStringLiteral("A"));
        // The entry from "|/" has an empty text, as the part before the bar is empty. It is not
        // dropped, because the bar is what makes a line a favourite.
        QCOMPARE(actions[1]->text(), QString());
        QVERIFY(actions[2]->isSeparator());

        // Choosing one points the active pane there.
        page->SetActivePane(false);
        actions[0]->trigger();
        QCOMPARE(page->ShellListRight->Folder(), QDir::cleanPath(a.path()));

        // Add folder appends a line; the line without "|" stays as it was.
        FPrompts.PushInput(QStringLiteral("Mine"));
        page->mFavAdd->trigger();
        // The new line takes the typed name and the active pane's folder, which is the one the
        // favourite has just opened. Lines the menu cannot use are written back unchanged and in
        // their place.
        QCOMPARE(LoadFavoriteLines(file), (QStringList{QStringLiteral("A|") + a.path(), QStringLiteral("no bar here"),
                                                      QStringLiteral("|/"), QStringLiteral("Mine|") + QDir::cleanPath(a.path())}));
        // Three favourites now, followed by the separator and the two commands.
        QCOMPARE(page->ElFavoritesMenu->actions().size(), 6);
    }

    void droppedFilesAreCopiedToTheLocalPane()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir from, right;
        QVERIFY(WriteBytes(from.filePath("dropped.txt"), "d"));
        QVERIFY(QDir().mkpath(from.filePath("folder")));
        QVERIFY(WriteBytes(from.filePath("folder/in.txt"), "i"));
        QVERIFY(ShowFolder(page->ShellListRight, right.path()));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(from.filePath("dropped.txt")), QUrl::fromLocalFile(from.filePath("folder"))});
        // Drag and drop events reach an item view through its viewport, so they are sent there.
        QWidget *target = page->ShellListRight->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A drop only follows an accepted drag, so the enter event goes first and its acceptance
        // is checked.
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The drop is worked through within sendEvent(), and a folder comes over with its content.
        // The comparison after it shows that the source is left whole, since this is a copy.
        QCOMPARE(Entries(right.path()), (QStringList{"dropped.txt", "folder", "folder/in.txt"}));
        QCOMPARE(Entries(from.path()), (QStringList{"dropped.txt", "folder", "folder/in.txt"}));
        QTRY_VERIFY(page->ShellListRight->Names().contains(QStringLiteral("dropped.txt")));
    }

    void propertiesShowWhatTheFileSystemHas()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("p.txt"), "12345"));
        // The mode is set explicitly, because that of a new file depends on the umask of whoever
        // runs the test.
        QVERIFY(::chmod(QFile::encodeName(dir.filePath("p.txt")).constData(), 0640) == 0);
        QVERIFY(QDir().mkpath(dir.filePath("f/g")));
        QVERIFY(WriteBytes(dir.filePath("f/g/x"), "xyz"));
        // A link to the root of the file system: a sum that followed it would take in the whole
        // machine.
        QVERIFY(QFile::link(QStringLiteral("/"), dir.filePath("f/root-link")));
        TRemoteContext context;
        TPropertiesDialog file(context, dir.filePath("p.txt"));
        const QStringList rows = file.Rows();
        QVERIFY2(rows.contains(QStringLiteral("Type|File")), qPrintable(rows.join(u'\n')));
        // Each octal digit stands for three letters: 6 is "rw-", 4 is "r--" and 0 is "---".
        QVERIFY(rows.contains(QStringLiteral("Permissions|rw-r----- (0640)")));
        QVERIFY(rows.filter(QStringLiteral("Size|")).value(0).contains(QLatin1String("(5 bytes)")));
        QVERIFY(!rows.filter(QStringLiteral("Owner|")).isEmpty());
        QVERIFY(!rows.filter(QStringLiteral("Modified|")).value(0).endsWith(u'|'));
        // A folder adds up its tree without following the link to "/".
        TPropertiesDialog folder(context, dir.filePath("f"));
        const QString size = folder.Rows().filter(QStringLiteral("Size|")).value(0);
        // The two files are x and the link, which counts as an entry of its own; the one folder is
        // g. The folder whose properties are shown is not counted.
        QVERIFY2(size.contains(QLatin1String("2 files, 1 folders")), qPrintable(size));
        // A path that does not exist still gives a dialog, with an "Error" row in place of the
        // facts.
        TPropertiesDialog gone(context, dir.filePath("missing"));
        QVERIFY(!gone.Rows().filter(QStringLiteral("Error|")).isEmpty());
    }

    void panesStartInTheirStoredFolders()
    {
        QTemporaryDir stored;
        {
            auto form = Window();
            TFMForm *page = Page(*form);
            // With nothing stored, a pane starts in the desktop folder.
            QCOMPARE(page->ShellListLeft->Folder(), DesktopFolder());
            QVERIFY(page->SetPaneFolder(true, stored.path()));
            // Mind the two flags: SetPaneFolder() takes `true` for the left pane, while `false`
            // reads the left pane's stored path here.
            QCOMPARE(FRemote->FileCommanderPath(false), QDir::cleanPath(stored.path()));
            // The first window is closed and gone before the second one opens, so the folder can
            // only have come through the stored settings.
            form->close();
        }
        auto form = Window();
        TFMForm *page = Page(*form);
        QCOMPARE(page->ShellListLeft->Folder(), QDir::cleanPath(stored.path()));
        // The right pane was not changed, so it starts in the default folder again; the two paths
        // are stored separately.
        QCOMPARE(page->ShellListRight->Folder(), DesktopFolder());
    }
};

// Provides main() with a QApplication, which the widgets need. The .moc is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestFileManager)
#include "tst_FileManager.moc"
