// The local attributes dialog: what it shows of a file on Linux, read-only
// as the write bits, modified and accessed times set (an untouched field
// keeps its nanoseconds), the created time shown but not settable, bad
// times and vanished files refused with a message, and "Include subfolders"
// over a large tree without going through links.
#include "platform/FileAttributes.h"
#include "tests/common/FileStat.h"
#include "remote/FileManager.h"
#include "remote/RemoteFeature.h"
#include "remote/RemoteSession.h"
#include "remote/ui/AttributesForm.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/ShellPane.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/common/Pictures.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <fcntl.h>
#include <sys/stat.h>

using namespace qx;
using platform::TFileTime;
using namespace qx::test;

namespace {

// How a time field shows `local`.
QString Shown(const QDateTime &local)
{
    return QLocale().toString(local, AttributeTimeFormat());
}

// Makes a tree writable again so that it can be removed by any user.
void Unlock(const QString &path)
{
    platform::TAttributeChange change;
    change.ReadOnly = false;
    platform::ApplyFileAttributes(path, change, true);
}

} // namespace

namespace QTest {
template <>
char *toString(const TFileTime &t)
{
    return qstrdup(QByteArray::number(t.Seconds).append('.').append(QByteArray::number(t.Nanoseconds)).constData());
}
} // namespace QTest

class TestAttributesForm : public QObject, public TMainWindowFixture<TScriptedPrompts>
{
    Q_OBJECT

    QStringList FMessages;

    TRemoteContext Context()
    {
        TRemoteContext context;
        context.ShowMessage = [this](const QString &title, const QString &text) { FMessages << title + u'|' + text; };
        return context;
    }

private slots:
    void initTestCase() { UseTemporaryConfig(); }
    void init()
    {
        InitFolders();
        FMessages.clear();
    }
    void cleanup()
    {
        FPrompts.OnDialog = {};
        CleanupFolders();
    }

    void timeFormatReadsBackWhatItShows_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "ru_RU"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void timeFormatReadsBackWhatItShows()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        const QString format = AttributeTimeFormat(l);
        QVERIFY2(format.contains(QLatin1String("yyyy")), qPrintable(format));
        QVERIFY2(format.contains(QLatin1String("ss")), qPrintable(format));
        for (const QDateTime &t : {QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)),
                                   QDateTime(QDate(2107, 1, 2), QTime(13, 0, 1))}) {
            const QString text = l.toString(t, format);
            QCOMPARE(l.toDateTime(text, format), t);
        }
    }

    void showsWhatLinuxHas()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("shown.txt");
        QVERIFY(WriteBytes(file, "s"));
        QVERIFY(SetMode(file, 0444));
        QVERIFY(SetTimes(file, {1650000000, 5}, {1600000000, 7}));
        TAttributesForm form(Context(), file);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        SavePicture(form, "attributes-dialog");
        QCOMPARE(form.windowTitle(), QStringLiteral("Attributes..."));
        QCOMPARE(form.lblName->text(), QStringLiteral("Name:"));
        QCOMPARE(form.lblTheName->text(), QStringLiteral("shown.txt"));
        QVERIFY(form.cbReadOnly->isChecked());
        QVERIFY(form.cbReadOnly->isEnabled());
        // What Linux has no counterpart for is shown, unticked and disabled.
        for (QCheckBox *box : {form.cbArchive, form.cbSystem, form.cbTemp, form.cbOffline, form.cbHidden}) {
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
            QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
        }
        QVERIFY(!form.cbIncludeSub->isEnabled());
        // The created time is shown where the file system keeps it, and cannot be set.
        QVERIFY(!form.cbCreated->isEnabled());
        QVERIFY(!form.txtCreated->isEnabled());
        QVERIFY(form.txtCreated->isReadOnly());
        const platform::TFileAttributes a = platform::ReadFileAttributes(file);
        if (a.Created)
            QCOMPARE(form.txtCreated->text(), Shown(a.Created->ToDateTime().toLocalTime()));
        else
            QVERIFY(form.txtCreated->text().isEmpty() && !form.txtCreated->placeholderText().isEmpty());
        QCOMPARE(form.txtWrite->text(), Shown(QDateTime::fromSecsSinceEpoch(1600000000)));
        QCOMPARE(form.txtAccess->text(), Shown(QDateTime::fromSecsSinceEpoch(1650000000)));
        // A field opens for editing with its tick.
        QVERIFY(!form.txtWrite->isEnabled());
        form.cbWrite->click();
        QVERIFY(form.txtWrite->isEnabled());
        QVERIFY(!form.txtAccess->isEnabled());

        TAttributesForm hidden(Context(), WriteOrFail(dir.filePath(".hidden"), "h"));
        QVERIFY(hidden.cbHidden->isChecked());
        QVERIFY(!hidden.cbHidden->isEnabled());
        QVERIFY(!hidden.cbReadOnly->isChecked());
        TAttributesForm folder(Context(), dir.path());
        QVERIFY(folder.cbIncludeSub->isEnabled());
        TAttributesForm gone(Context(), dir.filePath("missing"));
        QVERIFY(!gone.lblError->isHidden());
        QVERIFY(!gone.TntBitBtn1->isEnabled());
    }

    void readOnlyMapsToTheWriteBits()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("r.txt");
        QVERIFY(WriteBytes(file, "r"));
        QVERIFY(SetMode(file, 0664));
        QVERIFY(SetTimes(file, {1650000000, 5}, {1600000000, 7}));
        {
            TAttributesForm form(Context(), file);
            QVERIFY(!form.cbReadOnly->isChecked());
            form.cbReadOnly->click();
            form.TntBitBtn1->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QCOMPARE(ModeOf(file), 0444u);
        {
            TAttributesForm form(Context(), file);
            QVERIFY(form.cbReadOnly->isChecked());
            form.cbReadOnly->click();
            form.TntBitBtn1->click();
        }
        QCOMPARE(ModeOf(file), 0644u);
        // No time was ticked: none changed.
        QCOMPARE(Mtime(file), (TFileTime{1600000000, 7}));
        QCOMPARE(Atime(file), (TFileTime{1650000000, 5}));
        QCOMPARE(FMessages, QStringList());
    }

    void modifiedAndAccessedAreSet()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("t.txt");
        QVERIFY(WriteBytes(file, "t"));
        QVERIFY(SetTimes(file, {1650000000, 123456789}, {1600000000, 987654321}));
        const QDateTime modified(QDate(2024, 2, 3), QTime(4, 5, 6));
        {
            TAttributesForm form(Context(), file);
            form.cbWrite->click();
            form.txtWrite->setText(Shown(modified));
            form.TntBitBtn1->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QCOMPARE(Mtime(file), (TFileTime{modified.toSecsSinceEpoch(), 0}));
        // The accessed field went back as it was read, to the nanosecond.
        QCOMPARE(Atime(file), (TFileTime{1650000000, 123456789}));

        const QDateTime accessed(QDate(2025, 12, 31), QTime(23, 59, 59));
        {
            TAttributesForm form(Context(), file);
            form.cbAccess->click();
            form.txtAccess->setText(Shown(accessed));
            form.TntBitBtn1->click();
        }
        QCOMPARE(Atime(file), (TFileTime{accessed.toSecsSinceEpoch(), 0}));
        QCOMPARE(Mtime(file), (TFileTime{modified.toSecsSinceEpoch(), 0}));
        QCOMPARE(FMessages, QStringList());
    }

    void aTimeThatIsNoTimeChangesNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("n.txt");
        QVERIFY(WriteBytes(file, "n"));
        QVERIFY(SetMode(file, 0644));
        QVERIFY(SetTimes(file, {1650000000, 1}, {1600000000, 2}));
        TAttributesForm form(Context(), file);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.cbReadOnly->click();
        form.cbAccess->click();
        form.txtAccess->setText(QStringLiteral("the day before yesterday"));
        form.TntBitBtn1->click();
        // Said, left open for another try, and nothing written.
        QCOMPARE(FMessages.size(), 1);
        QVERIFY2(FMessages[0].contains(QLatin1String("\"the day before yesterday\" is no date and time")), qPrintable(FMessages[0]));
        QVERIFY(form.isVisible());
        QCOMPARE(ModeOf(file), 0644u);
        QCOMPARE(Mtime(file), (TFileTime{1600000000, 2}));
        QCOMPARE(Atime(file), (TFileTime{1650000000, 1}));
    }

    void aFileRemovedWhileOpenIsSaid()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("gone.txt");
        QVERIFY(WriteBytes(file, "g"));
        TAttributesForm form(Context(), file);
        QVERIFY(QFile::remove(file));
        form.cbReadOnly->click();
        form.cbWrite->click();
        form.TntBitBtn1->click();
        QCOMPARE(FMessages.size(), 1);
        QVERIFY2(FMessages[0].contains(QLatin1String("is no longer there")), qPrintable(FMessages[0]));
        QVERIFY(!QFileInfo::exists(file));
    }

    void includeSubfoldersDoesNotFollowALinkToAFolder()
    {
        QTemporaryDir dir;
        const QString tree = dir.filePath("tree"), outside = dir.filePath("outside");
        QVERIFY(WriteBytes(tree + "/in.txt", "i"));
        QVERIFY(WriteBytes(tree + "/sub/deeper.txt", "d"));
        QVERIFY(WriteBytes(outside + "/precious.txt", "p"));
        QVERIFY(SetMode(outside + "/precious.txt", 0664));
        QVERIFY(SetTimes(outside + "/precious.txt", {1400000000, 4}, {1400000000, 4}));
        QVERIFY(QFile::link(outside, tree + "/sub/link-out"));
        QVERIFY(SetTimes(tree, {1500000000, 150}, {1500000000, 150}));
        const unsigned outsideMode = ModeOf(outside);
        const TFileTime outsideTime = Mtime(outside);
        const QDateTime modified(QDate(2023, 6, 7), QTime(8, 9, 10));
        {
            TAttributesForm form(Context(), tree);
            form.cbReadOnly->click();
            form.cbWrite->click();
            form.txtWrite->setText(Shown(modified));
            form.cbIncludeSub->click();
            form.TntBitBtn1->click();
            QCOMPARE(form.LastReport().Failures.size(), 0);
            QCOMPARE(form.LastReport().Done, qint64(5));
        }
        for (const QString &path : {tree, tree + "/in.txt", tree + "/sub", tree + "/sub/deeper.txt"}) {
            QVERIFY2(platform::IsReadOnlyMode(ModeOf(path)), qPrintable(path));
            QCOMPARE(Mtime(path), (TFileTime{modified.toSecsSinceEpoch(), 0}));
            // Only Modified was ticked: the accessed field's value goes too, as read.
            QCOMPARE(Atime(path), (TFileTime{1500000000, 150}));
        }
        QCOMPARE(ModeOf(outside), outsideMode);
        QCOMPARE(Mtime(outside), outsideTime);
        QCOMPARE(ModeOf(outside + "/precious.txt"), 0664u);
        QCOMPARE(Mtime(outside + "/precious.txt"), (TFileTime{1400000000, 4}));
        Unlock(tree);
    }

    void tenThousandFilesWithFailuresNamed()
    {
        QTemporaryDir dir;
        const QString tree = dir.filePath("big");
        for (int d = 0; d < 100; ++d) {
            const QString folder = tree + QStringLiteral("/f%1").arg(d);
            QVERIFY(QDir().mkpath(folder));
            for (int f = 0; f < 100; ++f) {
                QFile file(folder + QStringLiteral("/%1.txt").arg(f));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        // One folder nested deeper than the walk goes: its contents are named, not done.
        QString deep = tree + QStringLiteral("/deep");
        for (int i = 0; i < 300; ++i)
            deep += QStringLiteral("/d");
        QVERIFY(QDir().mkpath(deep));
        TAttributesForm form(Context(), tree);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.cbReadOnly->click();
        form.cbIncludeSub->click();
        form.TntBitBtn1->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const platform::TAttributeReport report = form.LastReport();
        QCOMPARE(report.Failures.size(), 1);
        QVERIFY(report.Failures[0].Path.endsWith(QLatin1String("/d/d/d")));
        QCOMPARE(FMessages.size(), 1);
        QVERIFY2(FMessages[0].contains(QLatin1String("could not be changed")) && FMessages[0].contains(QLatin1String("too deeply")),
                 qPrintable(FMessages[0]));
        QVERIFY(form.lblProgress->text().endsWith(QLatin1String("items done.")));
        int files = 0;
        for (QDirIterator all(tree, {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories); all.hasNext();) {
            const QString path = all.next();
            ++files;
            QVERIFY2(platform::IsReadOnlyMode(ModeOf(path)), qPrintable(path));
        }
        QCOMPARE(files, 10000);
        QVERIFY(report.Done > 10100);
        Unlock(tree);
    }

    void openedFromTheFileManager()
    {
        TMainFormOptions options = FormOptions();
        options.Features.push_back(std::make_unique<TQxRemoteFeature>());
        auto window = ShowActiveForm(std::move(options));
        window->Panels().Show(panels::FileCommanderForm);
        auto *page = qobject_cast<TFMForm *>(window->Panels().Panel(panels::FileCommanderForm)->Widget());
        QTemporaryDir dir;
        const QString file = dir.filePath("pick.txt");
        QVERIFY(WriteBytes(file, "p"));
        QVERIFY(SetMode(file, 0640));
        QVERIFY(page->SetPaneFolder(false, dir.path()));
        QVERIFY(QTest::qWaitFor([&] { return page->ShellListRight->Loaded() && page->ShellListRight->Names().contains("pick.txt"); }, 5000));
        page->SetActivePane(false);
        page->ShellListRight->SelectNames({"pick.txt"});
        page->SyncContextMenu(false);
        QVERIFY(page->cmAttributes->isEnabled());
        QString opened;
        FPrompts.OnDialog = [&opened](QDialog &dialog) {
            auto *form = qobject_cast<TAttributesForm *>(&dialog);
            if (!form)
                return int(QDialog::Rejected);
            opened = form->Path();
            // The shipped language file names the controls.
            if (form->cbIncludeSub->text() != QLatin1String("Include subfolders") || form->TntBitBtn1->text() != QLatin1String("OK"))
                return int(QDialog::Rejected);
            form->cbReadOnly->click();
            form->TntBitBtn1->click();
            return form->result();
        };
        page->cmAttributes->trigger();
        QCOMPARE(FPrompts.Dialogs, QStringList{"AttributesForm"});
        QCOMPARE(opened, file);
        QCOMPARE(ModeOf(file), 0440u);
    }
};

QTEST_MAIN(TestAttributesForm)
#include "tst_AttributesForm.moc"
