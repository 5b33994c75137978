/*
 * Checks where the program looks for its data and how a user's folder is first filled, using small
 * trees built in temporary folders. Expected paths are put together from the same temporary
 * folders, and seeding is judged both by its returned result and by the files on disk. The
 * environment variables set here belong to the whole process, so their values must not leak from
 * one test into the next.
 */
#include "platform/AppPaths.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qx::platform;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

} // namespace

class TestAppPaths : public QObject
{
    Q_OBJECT

private slots:
    void userDataFolderFollowsXdgConfigHome()
    {
        QTemporaryDir dir;
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        const QString folder = UserDataFolder();
        // Put back before the comparison, since a failing QCOMPARE returns from the test at once.
        qputenv("XDG_CONFIG_HOME", old);
        QCOMPARE(folder, dir.path() + "/Qx Scrivo");
    }

    void shippedDataFolderFromEnvironment()
    {
        QTemporaryDir dir;
        qputenv("QX_DATA_DIR", dir.path().toUtf8());
        QCOMPARE(ShippedDataFolder(), QDir(dir.path()).absolutePath());
        // A variable naming a missing folder gives an empty path, not a fall back to the build
        // tree.
        qputenv("QX_DATA_DIR", dir.filePath("nothing-here").toUtf8());
        QCOMPARE(ShippedDataFolder(), QString());
        qunsetenv("QX_DATA_DIR");
        // Test programs live in the build tree inside the repository.
        QCOMPARE(ShippedDataFolder(), QDir(qx::test::SourceDir() + QStringLiteral("/data")).absolutePath());
    }

    void firstRunCopiesWithoutOverwriting()
    {
        QTemporaryDir from;
        QTemporaryDir home;
        QVERIFY(WriteBytes(from.filePath("Scrivo.ini"), "[Installation]\n"));
        QVERIFY(WriteBytes(from.filePath("Language/eng.ini"), "[Menu]\n"));
        QVERIFY(WriteBytes(from.filePath("Syntax/a b.syx"), "syx"));
        QVERIFY(QFile::link(from.filePath("Scrivo.ini"), from.filePath("link.ini")));
        const QString to = home.filePath("Qx Scrivo");
        // The user's own file is there before the first seeding, so "mine" must survive it.
        QVERIFY(WriteBytes(to + "/Scrivo.ini", "mine"));

        const TSeedResult result = SeedUserDataFolder(from.path(), to);
        QVERIFY(result.Ok());
        QCOMPARE(ReadBytes(to + "/Scrivo.ini"), QByteArray("mine"));
        QCOMPARE(ReadBytes(to + "/Language/eng.ini"), QByteArray("[Menu]\n"));
        QCOMPARE(ReadBytes(to + "/Syntax/a b.syx"), QByteArray("syx"));
        QVERIFY(!QFileInfo::exists(to + "/link.ini"));
        QVERIFY(!result.Copied.contains("Scrivo.ini"));

        // A second run copies nothing again.
        QVERIFY(SeedUserDataFolder(from.path(), to).Copied.isEmpty());
    }

    void seedingIntoAnImpossibleFolderSaysSo()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("file"), "x"));
        // The parent of the target is a plain file, so not even root can create the folder.
        const TSeedResult result = SeedUserDataFolder(dir.path(), dir.filePath("file/Qx Scrivo"));
        QVERIFY(!result.Ok());
        QVERIFY(!result.Error.isEmpty());
    }

    void dataPathMatchesCaseInsensitively()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("Templates/Empty.ini"), "x"));
        QCOMPARE(DataPath(dir.path(), "templates/empty.ini"), dir.path() + "/Templates/Empty.ini");
        QCOMPARE(DataPath(dir.path(), "Templates\\Empty.ini"), dir.path() + "/Templates/Empty.ini");
        // With no match the requested path comes back below the folder, not an empty string.
        QCOMPARE(DataPath(dir.path(), "skins/none.skn"), dir.path() + "/skins/none.skn");
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_AppPaths.moc"
