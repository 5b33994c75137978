// The add-on install wizard and its archive unpacking: real zip files made
// with libzip, hostile ones included (escaping names, links, encryption,
// bombs, damage), unpacked into a temporary data folder.

#include "app/shell/InstallWizard.h"
#include "app/api/MainFormServices.h"
#include "app/settings/Language.h"

#include "ScriptedPrompts.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <zip.h>

using namespace qx;

namespace {

using qx::test::ReadBytes;

// Gives the wizard what it needs from the main form without building one. Message boxes and
// Prompts() both lead to the same Scripted object, so a test finds what was asked in one place.
// The fields are public because tests set them directly.
class TFakeServices : public IQxMainFormServices
{
public:
    QWidget *ActiveEditor() const override { return nullptr; }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return Language ? LangText(*Language, section, key, def) : def;
    }
    int MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons) override
    {
        return Scripted.MsgBox(title, text, buttons);
    }
    bool OpenFile(const QString &, const TOpenOrigin &) override { return false; }
    TSettingsIni *Settings() override { return nullptr; }
    QString DataFolderPath() const override { return Data; }
    IQxPrompts &Prompts() override { return Scripted; }

    QString Data;
    TScriptedPrompts Scripted;
    // Not owned. A test that points this at a local object must set it back to null before that
    // object dies, since the services outlive a single test function.
    const TMemIniFileW *Language = nullptr; // none: every text is its default
};

// Kept an aggregate so tests can write entries as brace lists, with Kind falling back to File. For
// a Link, Data holds the path the link points to; for a Folder, Data is ignored.
struct TZipEntry
{
    QString Name;
    QByteArray Data;
    enum { File, Link, Encrypted, Folder } Kind = File;
};

// Writes a zip holding `entries`; false when libzip refused.
bool MakeZip(const QString &path, const QList<TZipEntry> &entries)
{
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the path exists. Nothing reaches the disk
    // until zip_close, so the early returns below discard the archive and leave no half-written
    // file.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const TZipEntry &entry : entries) {
        const QByteArray name = entry.Name.toUtf8();
        if (entry.Kind == TZipEntry::Folder) {
            if (zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                return zip_discard(zip), false;
            continue;
        }
        // libzip copies the bytes only at close; keep them alive till then.
        void *copy = malloc(size_t(qMax<qsizetype>(1, entry.Data.size())));
        memcpy(copy, entry.Data.constData(), size_t(entry.Data.size()));
        // The final 1 hands the buffer to libzip, which releases it with free(); that is why it
        // comes from malloc and not from new.
        zip_source_t *source = zip_source_buffer(zip, copy, zip_uint64_t(entry.Data.size()), 1);
        const zip_int64_t index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A successful zip_file_add takes over the source, so it is freed by hand only on this
            // failure path.
            zip_source_free(source);
            return zip_discard(zip), false;
        }
        // Zip has no entry type for links: a Unix link is a normal entry whose file mode sits in
        // the upper 16 bits of the external attributes. Here S_IFLNK | 0777 is 0xA1FF, stored as
        // 0xA1FF0000, and the entry's data is the link target.
        if (entry.Kind == TZipEntry::Link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        // Fails when libzip was built without AES support. The false travels through Zip() as an
        // empty path, which lets the encrypted row be skipped instead of failing.
        if (entry.Kind == TZipEntry::Encrypted
            && zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, "secret") != 0)
            return zip_discard(zip), false;
    }
    // Compression and writing happen here, so errors such as an unwritable path may show up only
    // in this result.
    return zip_close(zip) == 0;
}

// Lists files by path relative to `folder`, sorted because the iterator promises no order. Hidden
// and System are included so that hidden leftovers and dangling links show up too. Folders are not
// listed, so an empty one left behind needs its own check.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every run
// starts with its own empty data folder and no archive from one row is visible to the next.
class tst_InstallWizard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void subFoldersAreRecreated();
    void existingFilesAreKept();
    void hostileArchivesWriteNothing_data();
    void hostileArchivesWriteNothing();
    void linkInTargetIsNotFollowed();
    void zipBombIsCappedAndSaysSo();
    void damagedBytesWriteNothing();
    void headersByKind_data();
    void headersByKind();
    void shippedEnglishNamesTheLastPage_data();
    void shippedEnglishNamesTheLastPage();
    void twoArchivesInOrder();
    void typedNameUnpacksNothing();
    void oneBadArchiveStopsAll();

private:
    // Builds an archive directly under the temporary root, beside the data folder and not in it.
    // Returns an empty string when the archive could not be written.
    QString Zip(const QString &name, const QList<TZipEntry> &entries);

    std::unique_ptr<QTemporaryDir> FRoot;
    // The Syntax folder below the data folder, which is also where a wizard of kind 3 unpacks.
    // Tests that call ExtractArchive directly and tests that drive the wizard can therefore check
    // the same place.
    QString FTarget;
    TFakeServices FServices;
};

void tst_InstallWizard::init()
{
    FRoot = std::make_unique<QTemporaryDir>();
    FServices.Data = FRoot->filePath(QStringLiteral("data"));
    // Starts with fresh prompts, so questions recorded by an earlier test do not count in checks
    // on Asked.
    FServices.Scripted = TScriptedPrompts();
    FTarget = FServices.Data + QStringLiteral("/Syntax");
    QDir().mkpath(FTarget);
}

void tst_InstallWizard::cleanup()
{
    FRoot.reset();
}

QString tst_InstallWizard::Zip(const QString &name, const QList<TZipEntry> &entries)
{
    const QString path = FRoot->filePath(name);
    if (!MakeZip(path, entries))
        return QString();
    return path;
}

// Covers three ways a path can appear: a folder with its own entry, a parent folder (sub/deeper)
// that no entry announces, and a leading "./" that must vanish from the result.
void tst_InstallWizard::subFoldersAreRecreated()
{
    const QString zip = Zip(QStringLiteral("a.zip"), {{QStringLiteral("top.syx"), "top"},
                                                      {QStringLiteral("sub/"), {}, TZipEntry::Folder},
                                                      {QStringLiteral("sub/deeper/x.syx"), "x"},
                                                      {QStringLiteral("./y.syx"), "y"}});
    QVERIFY(!zip.isEmpty());
    const TArchiveInstall result = ExtractArchive(zip, FTarget);
    QVERIFY2(result.Error.isEmpty(), qPrintable(result.Error));
    QCOMPARE(FilesBelow(FTarget), QStringList({"sub/deeper/x.syx", "top.syx", "y.syx"}));
    QCOMPARE(ReadBytes(FTarget + QStringLiteral("/sub/deeper/x.syx")), QByteArray("x"));
}

void tst_InstallWizard::existingFilesAreKept()
{
    QFile old(FTarget + QStringLiteral("/top.syx"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("mine");
    old.close();
    const QString zip = Zip(QStringLiteral("a.zip"), {{QStringLiteral("top.syx"), "theirs"}, {QStringLiteral("new.syx"), "n"}});
    const TArchiveInstall result = ExtractArchive(zip, FTarget);
    QVERIFY(result.Error.isEmpty());
    QCOMPARE(result.Kept, QStringList({"top.syx"}));
    QCOMPARE(result.Written, QStringList({"new.syx"}));
    QCOMPARE(ReadBytes(FTarget + QStringLiteral("/top.syx")), QByteArray("mine"));
}

// Each row puts a harmless entry before the bad one, so a pass shows that the good file is not
// left behind either. The reason is a piece of text the error must contain.
void tst_InstallWizard::hostileArchivesWriteNothing_data()
{
    QTest::addColumn<QList<TZipEntry>>("entries");
    QTest::addColumn<QString>("reason");

    const TZipEntry good{QStringLiteral("good.syx"), "good"};
    QTest::newRow("parent folder") << QList<TZipEntry>{good, {QStringLiteral("../evil"), "x"}} << "outside";
    // Starts inside the target: "a" goes down one level, the first ".." returns to the target and
    // the second leaves it. Looking only at the start of the name would miss this.
    QTest::newRow("parent deep inside")
        << QList<TZipEntry>{good, {QStringLiteral("a/../../evil"), "x"}} << "outside";
    // On Unix a backslash is an ordinary character in a file name, so this is refused only if the
    // unpacker treats it as a separator. The drive letter row likewise expects a refusal on every
    // platform.
    QTest::newRow("backslash parent") << QList<TZipEntry>{good, {QStringLiteral("a\\..\\..\\evil"), "x"}} << "outside";
    QTest::newRow("absolute") << QList<TZipEntry>{good, {QStringLiteral("/tmp/evil"), "x"}} << "outside";
    QTest::newRow("drive letter") << QList<TZipEntry>{good, {QStringLiteral("C:/evil"), "x"}} << "outside";
    QTest::newRow("link") << QList<TZipEntry>{good, {QStringLiteral("link"), "/etc", TZipEntry::Link}} << "link";
    QTest::newRow("encrypted") << QList<TZipEntry>{good, {QStringLiteral("secret.syx"), "x", TZipEntry::Encrypted}}
                               << "encrypted";
}

void tst_InstallWizard::hostileArchivesWriteNothing()
{
    QFETCH(QList<TZipEntry>, entries);
    QFETCH(QString, reason);
    const QString zip = Zip(QStringLiteral("evil.zip"), entries);
    // Only the encrypted row may be skipped; for the others an empty path is a real failure,
    // caught by the check below.
    if (zip.isEmpty() && reason == QLatin1String("encrypted"))
        QSKIP("this libzip cannot write encrypted entries");
    QVERIFY(!zip.isEmpty());
    const TArchiveInstall result = ExtractArchive(zip, FTarget);
    QVERIFY2(result.Error.contains(reason), qPrintable(result.Error));
    QVERIFY(result.Written.isEmpty());
    // Looks at the whole temporary root, not just the target, because "../evil" would land in
    // data/evil, outside FTarget but still below the root.
    QCOMPARE(FilesBelow(FRoot->path()), QStringList({"evil.zip"}));
}

void tst_InstallWizard::linkInTargetIsNotFollowed()
{
    const QString outside = FRoot->filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    // Creates FTarget/sub as a link to the outside folder. The entry name sub/x.syx is harmless by
    // itself, so the refusal has to come from looking at what is already on disk.
    QVERIFY(QFile::link(outside, FTarget + QStringLiteral("/sub")));
    const QString zip = Zip(QStringLiteral("a.zip"), {{QStringLiteral("sub/x.syx"), "x"}});
    const TArchiveInstall result = ExtractArchive(zip, FTarget);
    QVERIFY2(result.Error.contains(QStringLiteral("through a link")), qPrintable(result.Error));
    QVERIFY(QDir(outside).isEmpty());
}

void tst_InstallWizard::zipBombIsCappedAndSaysSo()
{
    // Small on disk, large unpacked.
    const QString zip = Zip(QStringLiteral("bomb.zip"), {{QStringLiteral("a.syx"), "a"},
                                                         {QStringLiteral("b.bin"), QByteArray(3 << 20, '\0')}});
    // Three MB of zeros pack down to very little. This check makes sure the file size on disk
    // could not trigger the 1 MB cap, so the cap must count unpacked bytes.
    QVERIFY(QFileInfo(zip).size() < 100000);
    const TArchiveInstall result = ExtractArchive(zip, FTarget, 1 << 20);
    QVERIFY2(result.Error.contains(QStringLiteral("larger than 1 MB")), qPrintable(result.Error));
    QCOMPARE(FilesBelow(FTarget), QStringList());
    // The content is 3,145,729 bytes unpacked: above the 1,048,576 of the first call, below the
    // 4,194,304 of this one. The same archive passing here shows that the cap alone caused the
    // refusal.
    QVERIFY(ExtractArchive(zip, FTarget, 4 << 20).Error.isEmpty()); // under the cap it unpacks
}

void tst_InstallWizard::damagedBytesWriteNothing()
{
    QByteArray data(200000, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char &c : data)
        c = char(random.bounded(256)); // stays as large packed, so the damage hits data
    const QString zip = Zip(QStringLiteral("d.zip"), {{QStringLiteral("a.syx"), "first"},
                                                      {QStringLiteral("sub/b.syx"), data}});
    QByteArray bytes = ReadBytes(zip);
    const QStringList none;

    // Truncated: the directory at the end is gone.
    QFile cut(FRoot->filePath(QStringLiteral("cut.zip")));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    QVERIFY(!ExtractArchive(cut.fileName(), FTarget).Error.isEmpty());
    QCOMPARE(FilesBelow(FTarget), none);

    // Not a zip at all.
    QFile text(FRoot->filePath(QStringLiteral("text.zip")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just some text, no archive");
    text.close();
    QVERIFY(!ExtractArchive(text.fileName(), FTarget).Error.isEmpty());

    // Damaged data of the second entry: the first, already written, goes too.
    const int at = bytes.indexOf("sub/b.syx") + 9 + 1000;
    for (int i = 0; i < 64; ++i)
        bytes[at + i] = char(bytes[at + i] ^ 0x5A);
    QFile bad(FRoot->filePath(QStringLiteral("bad.zip")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(bytes);
    bad.close();
    const TArchiveInstall result = ExtractArchive(bad.fileName(), FTarget);
    QVERIFY(!result.Error.isEmpty());
    QCOMPARE(FilesBelow(FTarget), none);
    // FilesBelow reports files only, so a folder made for the failed entry and left empty would go
    // unnoticed without this.
    QVERIFY(!QFileInfo::exists(FTarget + QStringLiteral("/sub")));
}

// Shared by two tests: headersByKind gets these headers as built-in defaults, while the shipped
// language test expects the same texts from eng.ini.
void tst_InstallWizard::headersByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("folder");
    QTest::newRow("skins") << 1 << "Skins" << "skins";
    QTest::newRow("language") << 2 << "Language files" << "Language";
    QTest::newRow("syntax") << 3 << "Syntax files" << "Syntax";
    QTest::newRow("dictionaries") << 4 << "Dictionaries" << "Dictionaries";
}

void tst_InstallWizard::headersByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, header);
    QFETCH(QString, folder);
    TInstallWizardForm wizard(nullptr, kind, FServices);
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Install..."));
    QCOMPARE(wizard.lblHeader1->text(), header);
    QCOMPARE(wizard.TargetFolder(), FServices.Data + QLatin1Char('/') + folder);
    QVERIFY(!wizard.btnNext->isEnabled());
    // The wizard is never shown, so isVisible() would be false for all its children. isVisibleTo()
    // tells whether the button would appear once the wizard does.
    QVERIFY(!wizard.btnOk->isVisibleTo(&wizard));
}

void tst_InstallWizard::shippedEnglishNamesTheLastPage_data()
{
    headersByKind_data();
}

// The check box of the last page says what it opens, for every kind: its
// texts have no default, so the shipped language file must give them.
void tst_InstallWizard::shippedEnglishNamesTheLastPage()
{
    QFETCH(int, kind);
    QFETCH(QString, header);
    QFETCH(QString, folder);
    TMemIniFileW english;
    QVERIFY(english.Load(qx::test::SourceDir() + QStringLiteral("/data/Language/eng.ini")).isEmpty());
    FServices.Language = &english;
    // The QVERIFY and QCOMPARE macros return from the function on failure, so a plain reset at the
    // end could be passed over. Declared after `english` and before the wizard, the guard runs
    // once the wizard is gone and while `english` still exists.
    auto forget = qScopeGuard([this] { FServices.Language = nullptr; });
    const QString zip = Zip(QStringLiteral("addon.zip"), {{QStringLiteral("addon.txt"), "x"}});
    TInstallWizardForm wizard(nullptr, kind, FServices);
    QCOMPARE(wizard.lblHeader1->text(), header);
    // Replaces the file dialog, which would otherwise wait for a user; clicking btnFile then takes
    // this list as the chosen files.
    wizard.OpenDialog1 = [&] { return QStringList{zip}; };
    wizard.btnFile->click();
    wizard.btnNext->click();
    QCOMPARE(wizard.AdvPageControl1->currentIndex(), 1);
    // init() creates only the Syntax folder, so for the other kinds this also shows that
    // installing creates the missing target folder.
    QCOMPARE(ReadBytes(FServices.Data + QLatin1Char('/') + folder + QStringLiteral("/addon.txt")), QByteArray("x"));
    QCOMPARE(wizard.lblHeader2->text(), header);
    QVERIFY(wizard.cbOpen->isVisibleTo(&wizard));
    QVERIFY(wizard.cbOpen->isChecked());
    // Checks for a text of some length without fixing its wording, so the language file can be
    // reworded freely while an empty caption still fails.
    QVERIFY2(wizard.cbOpen->text().size() > 10, qPrintable(wizard.cbOpen->text()));
}

// Both archives hold same.syx with different content, so the surviving text reveals the order:
// "one" remains because the second archive finds the file present and keeps it.
void tst_InstallWizard::twoArchivesInOrder()
{
    const QString first = Zip(QStringLiteral("one.zip"), {{QStringLiteral("same.syx"), "one"}});
    const QString second = Zip(QStringLiteral("two.zip"), {{QStringLiteral("same.syx"), "two"}, {QStringLiteral("b.syx"), "b"}});
    TInstallWizardForm wizard(nullptr, 3, FServices);
    wizard.OpenDialog1 = [&] { return QStringList{first, second}; };
    wizard.btnFile->click();
    QCOMPARE(wizard.txtFile->text(), QStringLiteral("\"one.zip\" \"two.zip\""));
    QVERIFY(wizard.btnNext->isEnabled());
    wizard.btnNext->click();
    QCOMPARE(wizard.AdvPageControl1->currentIndex(), 1);
    QCOMPARE(ReadBytes(FTarget + QStringLiteral("/same.syx")), QByteArray("one")); // first unpacked first, then kept
    QCOMPARE(ReadBytes(FTarget + QStringLiteral("/b.syx")), QByteArray("b"));
    QCOMPARE(wizard.lblHeader2->text(), QStringLiteral("Syntax files"));
    QCOMPARE(wizard.lblInfo2->text(), QStringLiteral("Done!"));
    QVERIFY(wizard.cbOpen->isVisibleTo(&wizard) && wizard.cbOpen->isChecked());
    QVERIFY(wizard.btnOk->isVisibleTo(&wizard) && !wizard.btnNext->isVisibleTo(&wizard));
}

// Typing in the field is enough to enable Next, but the text is not taken as a file to unpack: the
// target stays empty after the click. Clearing the field disables Next again.
void tst_InstallWizard::typedNameUnpacksNothing()
{
    TInstallWizardForm wizard(nullptr, 3, FServices);
    wizard.txtFile->setText(QStringLiteral("\"typed.zip\""));
    QVERIFY(wizard.btnNext->isEnabled());
    wizard.btnNext->click();
    QCOMPARE(FilesBelow(FTarget), QStringList());
    wizard.txtFile->clear();
    QVERIFY(!wizard.btnNext->isEnabled());
}

// The good archive comes first in the list, yet its file must not remain once the second one is
// refused: the selection installs as a whole or not at all.
void tst_InstallWizard::oneBadArchiveStopsAll()
{
    const QString good = Zip(QStringLiteral("good.zip"), {{QStringLiteral("good.syx"), "g"}});
    const QString evil = Zip(QStringLiteral("evil.zip"), {{QStringLiteral("../evil"), "x"}});
    TInstallWizardForm wizard(nullptr, 3, FServices);
    wizard.OpenDialog1 = [&] { return QStringList{good, evil}; };
    wizard.btnFile->click();
    wizard.btnNext->click();
    QCOMPARE(wizard.AdvPageControl1->currentIndex(), 0); // stays on the first page
    QCOMPARE(FServices.Scripted.Asked.size(), 1);
    QVERIFY(FServices.Scripted.Asked.first().contains(QStringLiteral("evil.zip")));
    // Checks the data folder instead of FTarget, since "../evil" seen from data/Syntax would end
    // up as data/evil.
    QCOMPARE(FilesBelow(FRoot->filePath(QStringLiteral("data"))), QStringList());
}

// Supplies main() with the application object that the wizard's widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_InstallWizard)
#include "tst_InstallWizard.moc"
