// Programs started with arguments by their bytes: real children, a name
// that is not UTF-8 reaching them as it is, and a start that cannot happen
// told as such.

#include "platform/FileNames.h"
#include "platform/ProgramStart.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace qx;

class tst_ProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void detachedStartSaysWhetherItRan_data();
    void detachedStartSaysWhetherItRan();
    void processGetsItsArgumentsAndFolderByTheirBytes();

private:
    // "d\xE9p" (Latin-1) in the test's folder: its bytes.
    QByteArray Latin1Folder() const { return QFile::encodeName(QDir(FRoot.path()).canonicalPath()) + "/d\xE9p"; }

    QTemporaryDir FRoot;
};

void tst_ProgramStart::initTestCase()
{
    QVERIFY(FRoot.isValid());
    QCOMPARE(::mkdir(Latin1Folder().constData(), 0755), 0);
}

void tst_ProgramStart::detachedStartSaysWhetherItRan_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("inLatin1Folder");
    QTest::addColumn<bool>("started");
    QTest::newRow("a program on the search path") << "true" << false << true;
    QTest::newRow("in a folder named outside UTF-8") << "/bin/true" << true << true;
    QTest::newRow("no such program") << "/nonexistent/tool" << false << false;
    QTest::newRow("not a program") << "/etc/hostname" << false << false;
}

void tst_ProgramStart::detachedStartSaysWhetherItRan()
{
    QFETCH(QString, program);
    QFETCH(bool, inLatin1Folder);
    QFETCH(bool, started);
    const QString folder = inLatin1Folder ? platform::DecodeFileName(Latin1Folder()) : FRoot.path();
    QCOMPARE(platform::StartDetachedByBytes(program, {}, folder), started);
    // A folder that is not there: nothing runs.
    QVERIFY(!platform::StartDetachedByBytes(QStringLiteral("/bin/true"), {}, FRoot.filePath(QStringLiteral("gone"))));
}

void tst_ProgramStart::processGetsItsArgumentsAndFolderByTheirBytes()
{
    QProcess process;
    process.setProgram(QStringLiteral("sh"));
    process.setArguments({QStringLiteral("-c"), QStringLiteral("pwd; umask; printf '[%s]' \"$@\""), QStringLiteral("sh"),
                          platform::DecodeFileName("caf\xE9"), QStringLiteral("plain")});
    process.setWorkingDirectory(platform::DecodeFileName(Latin1Folder()));
    // What the child does first is seen in its umask.
    platform::StartByBytes(process, [] { ::umask(077); });
    process.start();
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), Latin1Folder() + "\n0077\n[caf\xE9][plain]");
}

QTEST_GUILESS_MAIN(tst_ProgramStart)
#include "tst_ProgramStart.moc"
