// The remote permissions dialog: listed texts, boxes and the octal number
// following each other, refused keys, and SITE CHMOD from the file
// manager's menu item against the tests' proftpd (the listing shows the new
// mode) and against a server that refuses it (a message, nothing changed).
#include "remote/FileManager.h"
#include "remote/PermissionRules.h"
#include "remote/RemoteFeature.h"
#include "remote/RemoteSession.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/PermissionsForm.h"
#include "remote/ui/ShellPane.h"
#include "support/FakeFtpServer.h"
#include "support/FileManagerFixture.h"
#include "support/ProftpdServer.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/common/Pictures.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <sys/stat.h>

using namespace qx;
using qx::test::SavePicture;

namespace {

// The ticked boxes of `form` as bits.
unsigned Ticked(const TPermissionsForm &form)
{
    unsigned mode = 0;
    for (int i = 0; i < 9; ++i)
        if (form.Box(i)->isChecked())
            mode |= PermissionBit(i);
    return mode;
}

// Fills only what the dialog reads in these tests: a name and the permissions as the listing shows
// them.
TPermissionsItem Item(const QString &permissions)
{
    TPermissionsItem item;
    item.Name = QStringLiteral("entry");
    item.Permissions = permissions;
    return item;
}

// Reads the mode from the server's disk, independent of client and listing. A failing stat gives
// 07777, which no masked mode can equal, so a missing file fails the comparison. Special bits are
// cut off by 0777.
unsigned ServerMode(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 07777;
    return st.st_mode & 0777;
}

} // namespace

// Tests the permission rules and the dialog on their own first, then the menu item from selection
// to SITE CHMOD and the new listing. For the latter, Connect or ConnectTo opens the session,
// SelectRemote marks rows, AnswerPermissions prepares the reply, and only then is cmAttributes
// triggered. Results are read in three places: the server's disk, the permissions column and the
// messages in FPrompts.Asked. The proftpd and its home folder are shared by the tests, while init
// and cleanup renew the local folders and the prompt handler.
class TestPermissionsForm : public QObject, public test::TFileManagerFixture
{
    Q_OBJECT

    bool ConnectTo(TMainForm &form, const QString &user, int port, const QString &folder)
    {
        // `user` may carry a password as name:password, since it goes unchanged into the part of
        // the URL before the @.
        form.ConnectFtpUrl(QStringLiteral("ftp://%1@127.0.0.1:%2/%3").arg(user).arg(port).arg(folder));
        // Being connected is not enough: the first listing has to be finished as well, or the rows
        // the tests look for would not be there yet. Gives up after 20 seconds.
        return QTest::qWaitFor([this] { return !FRemote->Session()->Connecting() && FRemote->Connected()
                                               && FRemote->Session()->Progress() == QLatin1String("Done"); },
                               20000);
    }

    // Logs in to the tests' proftpd by packing its user and password into the single user argument
    // of ConnectTo.
    bool Connect(TMainForm &form, const QString &folder)
    {
        return ConnectTo(form,
                         QStringLiteral("%1:%2").arg(QLatin1String(test::TProftpdServer::User),
                                                     QLatin1String(test::TProftpdServer::Password)),
                         FServer.Port(), folder);
    }

    // Replaces the selection. A name that is not listed is passed over silently, so the tests
    // check the rows or the outcome themselves.
    static void SelectRemote(TFMForm &page, const QStringList &names)
    {
        page.PublishListView->clearSelection();
        for (const QString &name : names)
            for (QTreeWidgetItem *item : page.PublishListView->findItems(name, Qt::MatchExactly))
                item->setSelected(true);
    }

    // The Permissions column of the remote row `name`.
    static QString ListedPermissions(TFMForm &page, const QString &name)
    {
        // An unlisted name gives an empty string, which the tests also use to show that a row is
        // gone.
        const QList<QTreeWidgetItem *> found = page.PublishListView->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? QString() : found.first()->text(4);
    }

    // Answers the next permissions dialog: `number` typed over the shown
    // one, then OK. What it showed is kept in `shown`.
    void AnswerPermissions(const QString &number, QStringList *shown, const char *picture = nullptr)
    {
        // Stays in place for later dialogs until it is replaced or cleanup() drops it. `number` is
        // copied, but `shown` is only a pointer, so the caller's list must live as long as the
        // handler may run. The list receives title, name, site, location and number at positions 0
        // to 4.
        FPrompts.OnDialog = [number, shown, picture](QDialog &dialog) {
            auto *form = qobject_cast<TPermissionsForm *>(&dialog);
            // A dialog of another type is turned down, so an unexpected one cannot be confirmed by
            // accident.
            if (!form)
                return int(QDialog::Rejected);
            form->show();
            if (!QTest::qWaitForWindowExposed(form))
                return int(QDialog::Rejected);
            *shown << form->windowTitle() << form->lblName->text() << form->lblSite->text() << form->lblLocation->text()
                   << form->txtNumeric->text();
            if (picture)
                SavePicture(*form, picture);
            // Selecting the text first lets the typed digits replace the shown number; otherwise
            // they would be added to it and run into the limit of three digits.
            form->txtNumeric->selectAll();
            QTest::keyClicks(form->txtNumeric, number);
            form->btnOk->click();
            return form->result();
        };
    }

private slots:
    void initTestCase()
    {
        // Comes before the first window is made, so that the tests do not touch the user's own
        // settings.
        UseTemporaryConfig();
        const QString why = FServer.Start();
        if (why.contains(QLatin1String("skipped")))
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void init() { InitFolders(); }
    void cleanup()
    {
        // The handler may hold a pointer to a list of the test that has just ended.
        FPrompts.OnDialog = {};
        CleanupFolders();
    }

    // A listed text is one type character and nine permission characters. Each row gives the text,
    // the number the dialog should show and the same mode as bits.
    void listedTextSetsBoxesAndNumber_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<unsigned>("boxes");
        // Traced: d is the type, rwx is 4+2+1 = 7, r-x is 4+1 = 5, and --- is 0.
        QTest::newRow("folder") << "drwxr-x---" << "750" << 0750u;
        QTest::newRow("file") << "-rw-r--r--" << "644" << 0644u;
        QTest::newRow("everything") << "-rwxrwxrwx" << "777" << 0777u;
        // The number has no leading zeros, so no rights are shown as "0" and not as "000"; the
        // next row gives "5" for the same reason.
        QTest::newRow("nothing") << "----------" << "0" << 0u;
        QTest::newRow("world only") << "-------r-x" << "5" << 05u;
        QTest::newRow("link") << "lrwxrwxrwx" << "777" << 0777u;
        // The plus sign is an eleventh character and is ignored.
        QTest::newRow("access list mark") << "-rw-r-----+" << "640" << 0640u;
        // A special bit over execute still means execute.
        QTest::newRow("set-user-id") << "-rwsr-xr-x" << "755" << 0755u;
        QTest::newRow("sticky") << "drwxrwxrwt" << "777" << 0777u;
        // A capital S or T marks a special bit without execute: rwS is 6, r-- is 4 and r-T is 4.
        QTest::newRow("special bits without execute") << "-rwSr--r-T" << "644" << 0644u;
        // Without the type character the text is too short, and nothing is ticked rather than each
        // right being read one place off.
        QTest::newRow("nine characters") << "rwxr-x---" << "0" << 0u;
        QTest::newRow("empty") << "" << "0" << 0u;
        QTest::newRow("no permissions listed") << "<DIR>" << "0" << 0u;
    }
    void listedTextSetsBoxesAndNumber()
    {
        QFETCH(QString, listed);
        QFETCH(QString, number);
        QFETCH(unsigned, boxes);
        // An empty context is enough here, because the dialog only shows and edits and sends
        // nothing itself.
        TPermissionsForm form(TRemoteContext(), Item(listed));
        QCOMPARE(form.txtNumeric->text(), number);
        QCOMPARE(Ticked(form), boxes);
        // The rule function must agree with the boxes, as both read the same listed text.
        QCOMPARE(PermissionModeOfText(listed), boxes);
    }

    // Fewer than three digits fill the places from the world end: "64" means owner 0, group 6 and
    // world 4, the same as "064".
    void typedDigitsCountFromTheRight_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<unsigned>("boxes");
        QTest::newRow("64") << "64" << 064u;
        QTest::newRow("7") << "7" << 07u;
        QTest::newRow("750") << "750" << 0750u;
        QTest::newRow("leading zero") << "064" << 064u;
        QTest::newRow("zero") << "0" << 0u;
        QTest::newRow("cleared") << "" << 0u;
    }
    void typedDigitsCountFromTheRight()
    {
        QFETCH(QString, typed);
        QFETCH(unsigned, boxes);
        // Owner boxes ticked first: typing must clear them too.
        TPermissionsForm form(TRemoteContext(), Item(QStringLiteral("-rwx------")));
        form.txtNumeric->selectAll();
        // Deletes the shown number by a key of its own, because the "cleared" row types nothing
        // that could replace it.
        QTest::keyClick(form.txtNumeric, Qt::Key_Backspace);
        QTest::keyClicks(form.txtNumeric, typed);
        // The text stays as typed: "064" is not shortened to "64" while the user is still in the
        // field.
        QCOMPARE(form.txtNumeric->text(), typed);
        QCOMPARE(Ticked(form), boxes);
        QCOMPARE(form.Mode(), boxes);
        QVERIFY(form.lblNumericError->isHidden());
    }

    void typing64SetsGroupReadWriteAndWorldRead()
    {
        // Starts with nine ticked boxes, so the six that must go off are seen to change.
        TPermissionsForm form(TRemoteContext(), Item(QStringLiteral("-rwxrwxrwx")));
        form.txtNumeric->selectAll();
        QTest::keyClicks(form.txtNumeric, QStringLiteral("64"));
        for (QCheckBox *box : {form.cbOwnerRead, form.cbOwnerWrite, form.cbOwnerExecute, form.cbGroupExecute,
                               form.cbWorldWrite, form.cbWorldExecute})
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        for (QCheckBox *box : {form.cbGroupRead, form.cbGroupWrite, form.cbWorldRead})
            QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
    }

    // The opposite direction to typing: each click sets or clears one octal bit and the number is
    // written anew.
    void boxesLeadTheNumber()
    {
        TPermissionsForm form(TRemoteContext(), Item(QString()));
        QCOMPARE(form.txtNumeric->text(), QStringLiteral("0"));
        form.cbOwnerRead->click();
        QCOMPARE(form.txtNumeric->text(), QStringLiteral("400"));
        form.cbWorldExecute->click();
        QCOMPARE(form.txtNumeric->text(), QStringLiteral("401"));
        form.cbGroupWrite->click();
        // 0400 and 01 were set before; group write adds 020, which makes 421.
        QCOMPARE(form.txtNumeric->text(), QStringLiteral("421"));
        form.cbOwnerRead->click();
        // Taking 0400 away leaves 021, shown without its leading zero.
        QCOMPARE(form.txtNumeric->text(), QStringLiteral("21"));
        // The boxes did not move each other.
        QCOMPARE(Ticked(form), 021u);
    }

    void digitsEightAndNineAreRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // The refused key leaves the field as it was, here empty.
        QTest::newRow("8") << "8" << "";
        QTest::newRow("9 after 6") << "69" << "6";
        QTest::newRow("letter") << "7x" << "7";
        // Each digit is a good one, but a fourth does not fit; special bits cannot be entered in
        // this field.
        QTest::newRow("fourth digit") << "7550" << "755";
    }
    void digitsEightAndNineAreRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TPermissionsForm form(TRemoteContext(), Item(QString()));
        // The field starts with "0", which would count as one of the three digits and shift the
        // kept text.
        form.txtNumeric->clear();
        QTest::keyClicks(form.txtNumeric, typed);
        QCOMPARE(form.txtNumeric->text(), kept);
        QVERIFY(!form.lblNumericError->isHidden());
        QVERIFY(form.lblNumericError->text().contains(QLatin1String("0 to 7")));
        // The mode follows the kept text, not the refused key. For the "8" row that text is empty,
        // which counts as 0, so value() has something to return.
        QCOMPARE(form.Mode(), PermissionModeOfNumber(kept).value());
        // One row is enough for the picture of the error message.
        if (QTest::currentDataTag() == QLatin1String("9 after 6")) {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            SavePicture(form, "permissions-dialog-refused");
        }
        // The next good key takes the message away.
        form.txtNumeric->clear();
        QTest::keyClicks(form.txtNumeric, QStringLiteral("1"));
        QVERIFY(form.lblNumericError->isHidden());
    }

    // An empty text is a valid 0, while a wrong digit, a fourth digit, a sign or a blank gives no
    // value. Callers can therefore tell "no rights" from "not a number".
    void numbersAreReadOnlyFromOctalDigits()
    {
        QCOMPARE(PermissionModeOfNumber(QStringLiteral("755")), std::optional<unsigned>(0755));
        QCOMPARE(PermissionModeOfNumber(QString()), std::optional<unsigned>(0));
        QVERIFY(!PermissionModeOfNumber(QStringLiteral("8")));
        QVERIFY(!PermissionModeOfNumber(QStringLiteral("1234")));
        QVERIFY(!PermissionModeOfNumber(QStringLiteral("-1")));
        QVERIFY(!PermissionModeOfNumber(QStringLiteral(" 7")));
        QCOMPARE(PermissionNumberText(064), QStringLiteral("64"));
        QCOMPARE(PermissionNumberText(0), QStringLiteral("0"));
    }

    void siteChmodThenListShowsTheNewMode()
    {
        const QString folder = FServer.Home() + QStringLiteral("/perm");
        // The home folder belongs to the server shared by the tests, so remains of the same name
        // are removed first.
        QDir(folder).removeRecursively();
        QVERIFY(WriteBytes(folder + "/a.txt", "a"));
        QVERIFY(WriteBytes(folder + "/b.txt", "b"));
        QVERIFY(WriteBytes(folder + "/c.txt", "c"));
        // Modes are set explicitly, because those of newly created files depend on the umask.
        QVERIFY(::chmod(QFile::encodeName(folder + "/a.txt").constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder + "/b.txt").constData(), 0600) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder + "/c.txt").constData(), 0644) == 0);
        auto form = Window();
        TFMForm *page = Page(*form);
        QVERIFY(Connect(*form, QStringLiteral("perm")));
        QCOMPARE(ListedPermissions(*page, QStringLiteral("a.txt")), QStringLiteral("-rw-r--r--"));

        // One entry: the dialog shows it, the number goes out, the list shows it.
        page->SetActivePane(false);
        SelectRemote(*page, {"a.txt"});
        QStringList shown;
        AnswerPermissions(QStringLiteral("750"), &shown, "permissions-dialog");
        page->SyncContextMenu(true);
        QVERIFY(page->cmAttributes->isEnabled());
        page->cmAttributes->trigger();
        QCOMPARE(FPrompts.Dialogs.value(0), QStringLiteral("PermissionsForm"));
        QCOMPARE(shown, (QStringList{"Permissions...", "a.txt", "127.0.0.1", "/perm", "644"}));
        // The disk shows that the command took effect and the next check that the folder was
        // listed again; neither proves the other.
        QCOMPARE(ServerMode(folder + "/a.txt"), 0750u);
        QCOMPARE(ListedPermissions(*page, QStringLiteral("a.txt")), QStringLiteral("-rwxr-x---"));
        QCOMPARE(FPrompts.Asked, QStringList());

        // Two entries: both changed; the dialog showed the first and said how many more.
        SelectRemote(*page, {"b.txt", "c.txt"});
        shown.clear();
        // 64 is sent to both files as mode 064, so the owner loses the rights the dialog had shown
        // as 600.
        AnswerPermissions(QStringLiteral("64"), &shown);
        page->cmAttributes->trigger();
        // Only the first selected entry gives the name and number shown; the others are counted,
        // yet get the same mode.
        QCOMPARE(shown.value(1), QStringLiteral("b.txt (and 1 more)"));
        QCOMPARE(shown.value(4), QStringLiteral("600"));
        QCOMPARE(ServerMode(folder + "/b.txt"), 064u);
        QCOMPARE(ServerMode(folder + "/c.txt"), 064u);
        QCOMPARE(ListedPermissions(*page, QStringLiteral("b.txt")), QStringLiteral("----rw-r--"));
        QCOMPARE(ListedPermissions(*page, QStringLiteral("c.txt")), QStringLiteral("----rw-r--"));

        // One of two gone from the server meanwhile: the other is changed and the gone one named.
        SelectRemote(*page, {"b.txt", "c.txt"});
        // Deleted behind the client's back: the row is still listed and selected, so the command
        // for b.txt is sent and fails.
        QVERIFY(QFile::remove(folder + "/b.txt"));
        AnswerPermissions(QStringLiteral("640"), &shown);
        page->cmAttributes->trigger();
        QCOMPARE(ServerMode(folder + "/c.txt"), 0640u);
        // Failures are gathered into one message after the last entry, and the failure of b.txt
        // does not keep c.txt from being changed.
        QCOMPARE(FPrompts.Asked.size(), 1);
        QVERIFY2(FPrompts.Asked[0].contains(QLatin1String("\nb.txt: SITE failed: 550")), qPrintable(FPrompts.Asked[0]));
        QVERIFY(!FPrompts.Asked[0].contains(QLatin1String("c.txt")));
        QCOMPARE(ListedPermissions(*page, QStringLiteral("c.txt")), QStringLiteral("-rw-r-----"));
        // The new listing no longer has the row, as the folder is read again after a partial
        // failure too.
        QVERIFY(ListedPermissions(*page, QStringLiteral("b.txt")).isEmpty());

        // Cancel sends nothing.
        SelectRemote(*page, {"c.txt"});
        // The log of the session goes on growing, so only what is added after this point may be
        // searched for SITE.
        const QByteArray logBefore = ReadBytes(FRemote->Session()->LogFileName());
        FPrompts.OnDialog = [](QDialog &dialog) {
            dialog.reject();
            return dialog.result();
        };
        page->cmAttributes->trigger();
        QCOMPARE(ServerMode(folder + "/c.txt"), 0640u);
        QVERIFY(!ReadBytes(FRemote->Session()->LogFileName()).mid(logBefore.size()).contains("SITE"));
    }

    // The dialog has three digits and cannot show a sticky or set-user-id bit. Confirming an
    // unchanged number must therefore send nothing, or 1777 would turn into 0777.
    void unchangedSpecialBitsAreNotSentAway()
    {
        const QString folder = FServer.Home() + QStringLiteral("/sticky");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + "/shared"));
        QVERIFY(::chmod(QFile::encodeName(folder + "/shared").constData(), 01777) == 0);
        auto form = Window();
        TFMForm *page = Page(*form);
        QVERIFY(Connect(*form, QStringLiteral("sticky")));
        QCOMPARE(ListedPermissions(*page, QStringLiteral("shared")), QStringLiteral("drwxrwxrwt"));
        page->SetActivePane(false);
        SelectRemote(*page, {"shared"});
        // OK on what the dialog showed: the three digits would drop the sticky bit.
        QStringList shown;
        // The number is typed again in full, so what counts is that it equals the shown one, not
        // that the field was left alone.
        AnswerPermissions(QStringLiteral("777"), &shown);
        page->cmAttributes->trigger();
        QCOMPARE(shown.value(4), QStringLiteral("777"));
        // ServerMode() would cut off the very bit in question, so the mode is read here with
        // 07777.
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(folder + "/shared").constData(), &st), 0);
        QCOMPARE(unsigned(st.st_mode & 07777), 01777u);
        QCOMPARE(FPrompts.Asked, QStringList());
    }

    // A scripted server stands in for proftpd, because the refusal has to come with a known text.
    void aRefusingServerChangesNothing()
    {
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        script.Listing = "-rw-r--r--   1 u  g   5 Jan 01  2024 a.txt\r\n";
        // Gives this reply to SITE, so the command is refused while login and listing still work.
        script.Raw.insert("SITE", "550 SITE CHMOD not allowed here\r\n");
        const int port = fake.Start(script);
        auto form = Window();
        TFMForm *page = Page(*form);
        QVERIFY(ConnectTo(*form, QStringLiteral("me:pw"), port, QString()));
        QCOMPARE(ListedPermissions(*page, QStringLiteral("a.txt")), QStringLiteral("-rw-r--r--"));
        page->SetActivePane(false);
        SelectRemote(*page, {"a.txt"});
        QStringList shown;
        AnswerPermissions(QStringLiteral("600"), &shown);
        page->cmAttributes->trigger();
        // The name goes out relative to the current folder and the number just as typed.
        QVERIFY(fake.Commands().contains(QStringLiteral("SITE CHMOD 600 a.txt")));
        QCOMPARE(FPrompts.Asked.size(), 1);
        QCOMPARE(FPrompts.Asked[0], QStringLiteral("Permissions...|The permissions of these entries were not changed:\n\n"
                                                   "a.txt: SITE failed: 550 SITE CHMOD not allowed here"));
        // The folder was listed again and shows what the server has.
        QCOMPARE(ListedPermissions(*page, QStringLiteral("a.txt")), QStringLiteral("-rw-r--r--"));
        // A refused command is an answer of the server, not a broken connection, so the session
        // goes on.
        QVERIFY(FRemote->Connected());
    }

    void theMenuItemFollowsTheSelection()
    {
        auto form = Window();
        TFMForm *page = Page(*form);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("x.txt"), "x"));
        QVERIFY(page->SetPaneFolder(true, dir.path()));
        // The local list is filled in the background, and names can only be selected once they are
        // there.
        QVERIFY(QTest::qWaitFor([&] { return page->ShellListLeft->Loaded() && page->ShellListLeft->Names().contains("x.txt"); }, 5000));
        page->SetActivePane(true);
        page->ShellListLeft->clearSelection();
        page->SyncContextMenu(false);
        // The state is worked out anew by SyncContextMenu() and does not change with the selection
        // alone, hence the call before each check.
        QVERIFY(!page->cmAttributes->isEnabled());
        page->ShellListLeft->SelectNames({"x.txt"});
        page->SyncContextMenu(false);
        QVERIFY(page->cmAttributes->isEnabled());
        QCOMPARE(page->cmAttributes->text(), QStringLiteral("Attributes and Permissions..."));
        // Nothing selected: the command does nothing.
        page->ShellListLeft->clearSelection();
        // Calls the command directly, past the disabled menu item, so the command itself has to
        // cope with an empty selection.
        FRemote->FileManager()->AttributesClick();
        QCOMPARE(FPrompts.Dialogs, QStringList());
    }

    void shippedLanguageNamesTheControls()
    {
        auto form = Window();
        // Uses the session's context and not an empty one, since the captions are looked up
        // through it.
        TPermissionsForm dialog(FRemote->Session()->Context(), Item(QStringLiteral("-rw-r--r--")));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Permissions..."));
        QCOMPARE(dialog.lblHSite->text(), QStringLiteral("Site:"));
        QCOMPARE(dialog.lblNumeric->text(), QStringLiteral("Numeric:"));
        QCOMPARE(dialog.TntGroupBox3->title(), QStringLiteral("World"));
        QCOMPARE(dialog.cbWorldExecute->text(), QStringLiteral("Execute"));
        QCOMPARE(dialog.btnOk->text(), QStringLiteral("OK"));
    }
};

// The dialogs need a widget application, unlike the two test programs that use the guiless main.
QTEST_MAIN(TestPermissionsForm)
#include "tst_PermissionsForm.moc"
