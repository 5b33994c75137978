#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using qx::platform::WriteFileAtomically;

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void writesNewFile()
    {
        QTemporaryDir dir;
        QString path = dir.filePath("a.txt");
        QVERIFY(WriteFileAtomically(path, "hello").isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("hello"));
    }

    void replacingKeepsPermissionBits()
    {
        QTemporaryDir dir;
        QString path = dir.filePath("script.sh");
        QVERIFY(WriteFileAtomically(path, "old").isEmpty());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(WriteFileAtomically(path, "new").isEmpty());
        QVERIFY(QFile::permissions(path) & QFile::ExeOwner);
    }

    void failureLeavesOldFileAndNoLeftovers()
    {
        if (::geteuid() == 0)
            QSKIP("root ignores folder permissions");
        QTemporaryDir dir;
        QString path = dir.filePath("keep.txt");
        QVERIFY(WriteFileAtomically(path, "precious").isEmpty());
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!WriteFileAtomically(path, "lost?").isEmpty());
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("precious"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_AtomicFile.moc"
