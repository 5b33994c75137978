// Private folders in the temporary folder: only their user may enter them,
// they go with their owner, and what a killed process left is removed at the
// next clean-up, never a folder still in use.

#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using qx::platform::RemoveAbandonedPrivateFolders;
using qx::platform::TPrivateFolder;

namespace {

const QString kPrefix = QStringLiteral("qx-test-private-");

// The test binary started again with this variable set makes a private folder
// with a plain-text copy in it, prints the folder's path and waits to be killed.
constexpr char kHolderChild[] = "QX_PRIVATE_FOLDER_CHILD";

int HoldUntilKilled()
{
    TPrivateFolder folder(kPrefix);
    if (!folder.IsValid())
        return 1;
    QFile copy(folder.Path() + QStringLiteral("/~secret.html"));
    if (!copy.open(QIODevice::WriteOnly) || copy.write("<p>the plain text</p>") < 0)
        return 1;
    copy.close();
    std::printf("%s\n", QFile::encodeName(folder.Path()).constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}

QString MakeFolder(const QString &path)
{
    return QDir().mkpath(path) ? path : QString();
}

} // namespace

class TestPrivateFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(FTemp.isValid());
        qputenv("TMPDIR", QFile::encodeName(FTemp.path()));
        QCOMPARE(QDir::tempPath(), QDir::cleanPath(FTemp.path()));
    }

    void folderIsPrivateAndGoesWithItsOwner()
    {
        QString path;
        {
            TPrivateFolder folder(kPrefix);
            QVERIFY(folder.IsValid());
            path = folder.Path();
            QVERIFY(QFileInfo(path).fileName().startsWith(kPrefix));
            QCOMPARE(QFileInfo(path).absolutePath(), QDir::tempPath());
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), 0700);
            QFile copy(path + QStringLiteral("/~page.html"));
            QVERIFY(copy.open(QIODevice::WriteOnly));
            // In use: a clean-up leaves it.
            QCOMPARE(RemoveAbandonedPrivateFolders(kPrefix), 0);
            QVERIFY(QFileInfo::exists(copy.fileName()));
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    // What a process killed with its preview open left goes at the next
    // clean-up, and only that.
    void killedOwnersFolderIsRemoved()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kHolderChild), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForReadyRead(10000));
        const QString held = QFile::decodeName(child.readLine().trimmed());
        QVERIFY(QFileInfo::exists(held + QStringLiteral("/~secret.html")));

        // Beside it: a folder left as an earlier version left it (no lock), and
        // what is not ours to remove.
        const QString unlocked = MakeFolder(QDir::tempPath() + QLatin1Char('/') + kPrefix + QStringLiteral("old123"));
        QVERIFY(!unlocked.isEmpty());
        const QString elsewhere = MakeFolder(FTemp.filePath(QStringLiteral("elsewhere")));
        const QString other = MakeFolder(FTemp.filePath(QStringLiteral("other-prefix-abc123")));
        QVERIFY(!elsewhere.isEmpty() && !other.isEmpty());
        QVERIFY(QFile::link(elsewhere, QDir::tempPath() + QLatin1Char('/') + kPrefix + QStringLiteral("link12")));
        QFile plain(QDir::tempPath() + QLatin1Char('/') + kPrefix + QStringLiteral("file12"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QString foreign;
        if (::geteuid() == 0) {
            foreign = MakeFolder(QDir::tempPath() + QLatin1Char('/') + kPrefix + QStringLiteral("nobody"));
            QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        }

        QCOMPARE(RemoveAbandonedPrivateFolders(kPrefix), 1);
        QVERIFY(!QFileInfo::exists(unlocked));
        QVERIFY(QFileInfo::exists(held + QStringLiteral("/~secret.html")));

        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(held + QStringLiteral("/~secret.html"))); // what the kill left
        QCOMPARE(RemoveAbandonedPrivateFolders(kPrefix), 1);
        QVERIFY(!QFileInfo::exists(held));

        QVERIFY(QFileInfo(QDir::tempPath() + QLatin1Char('/') + kPrefix + QStringLiteral("link12")).isSymLink());
        QVERIFY(QFileInfo(elsewhere).isDir());
        QVERIFY(QFileInfo(other).isDir());
        QVERIFY(QFileInfo(plain.fileName()).isFile());
        if (!foreign.isEmpty())
            QVERIFY(QFileInfo(foreign).isDir());
    }

private:
    QTemporaryDir FTemp;
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kHolderChild))
        return HoldUntilKilled();
    QCoreApplication app(argc, argv);
    TestPrivateFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PrivateFolder.moc"
