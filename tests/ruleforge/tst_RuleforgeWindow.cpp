// Ruleforge's window on a desktop: the real program started on a virtual X
// display with a window manager, where its window comes up and where it comes
// up again, closed by its own key.

#include "tests/common/TestPaths.h"
#include "tests/common/XDisplay.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_RuleforgeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartIsCentredThenWhereItWasLeft();

private:
    QString Program() const { return qx::test::BinaryDir() + QStringLiteral("/bin/ruleforge"); }

    qx::test::TXDisplay FX;
    QTemporaryDir FRoot;
};

namespace {
// A screen the windows once came up partly off.
const QSize Screen(1600, 1000);
} // namespace

void tst_RuleforgeWindow::initTestCase()
{
    if (const QString missing = qx::test::TXDisplay::MissingTool(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(missing)));
    QVERIFY2(QFileInfo::exists(Program()), "ruleforge is built before this test");
    QVERIFY(FRoot.isValid());
    const QString error = FX.Start(Screen, FRoot.path());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Scrivo has run here: the user data folder exists.
    QVERIFY(QDir().mkpath(FRoot.filePath(QStringLiteral("config/Qx Scrivo"))));
}

void tst_RuleforgeWindow::firstStartIsCentredThenWhereItWasLeft()
{
    // It leaves by its own key.
    FX.VerifyCentredThenWhereLeft(Program(), FRoot.filePath(QStringLiteral("config")), QStringLiteral("Qx Ruleforge"),
                                  Screen, QStringLiteral("ctrl+q"));
}

QTEST_GUILESS_MAIN(tst_RuleforgeWindow)
#include "tst_RuleforgeWindow.moc"
