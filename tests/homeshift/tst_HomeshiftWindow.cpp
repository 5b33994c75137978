// Homeshift's window on a desktop: the real program, copied into an old
// program folder that has something to move, started on a virtual X display
// with a window manager; where its window comes up, and where it comes up again.

#include "tests/common/TestPaths.h"
#include "tests/common/XDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_HomeshiftWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartIsCentredThenWhereItWasLeft();

private:
    QString Program() const { return FRoot.filePath(QStringLiteral("old/homeshift")); }

    qx::test::TXDisplay FX;
    QTemporaryDir FRoot;
};

namespace {
// A screen the windows once came up partly off.
const QSize Screen(1600, 1000);
} // namespace

void tst_HomeshiftWindow::initTestCase()
{
    if (const QString missing = qx::test::TXDisplay::MissingTool(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(missing)));
    const QString built = qx::test::BinaryDir() + QStringLiteral("/bin/homeshift");
    QVERIFY2(QFileInfo::exists(built), "homeshift is built before this test");
    QVERIFY(FRoot.isValid());
    // It moves from the folder it is started from: an old program folder
    // with a settings file left in it.
    QVERIFY(QDir().mkpath(FRoot.filePath(QStringLiteral("old"))));
    QVERIFY(QFile::copy(built, Program()));
    QFile settings(FRoot.filePath(QStringLiteral("old/Scrivo.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Customize]\n");
    settings.close();
    QVERIFY(QDir().mkpath(FRoot.filePath(QStringLiteral("config/Qx Scrivo"))));
    const QString error = FX.Start(Screen, FRoot.path());
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void tst_HomeshiftWindow::firstStartIsCentredThenWhereItWasLeft()
{
    // Closed, it has moved nothing.
    FX.VerifyCentredThenWhereLeft(Program(), FRoot.filePath(QStringLiteral("config")), QStringLiteral("Move wizard"),
                                  Screen, QStringLiteral("alt+F4"), [this] {
                                      QVERIFY(QFileInfo::exists(FRoot.filePath(QStringLiteral("old/Scrivo.ini"))));
                                  });
}

QTEST_GUILESS_MAIN(tst_HomeshiftWindow)
#include "tst_HomeshiftWindow.moc"
