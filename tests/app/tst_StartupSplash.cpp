// The splash of a slow start: a start still within its grace time shows
// none, one past it shows the splash form at its next check until the main
// window is made; a closed splash does not come back.

#include "app/shell/StartupSplash.h"
#include "app/shell/Splash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace qx;

class tst_StartupSplash : public QObject
{
    Q_OBJECT
private slots:
    void aQuickStartShowsNoSplash();
    void aSlowStartShowsTheSplashUntilTheWindowIsMade_data();
    void aSlowStartShowsTheSplashUntilTheWindowIsMade();
};

void tst_StartupSplash::aQuickStartShowsNoSplash()
{
    QElapsedTimer since;
    since.start();
    TStartupSplash splash(since, 60 * 60 * 1000);
    splash.Check();
    splash.Check();
    QVERIFY(!splash.Splash());
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        QVERIFY2(!qobject_cast<TSplashScreen *>(window), "no splash form is even made");
    splash.Close();
}

void tst_StartupSplash::aSlowStartShowsTheSplashUntilTheWindowIsMade_data()
{
    QTest::addColumn<bool>("timed");
    QTest::newRow("past the grace time") << true;
    QTest::newRow("no start time known") << false;
}

void tst_StartupSplash::aSlowStartShowsTheSplashUntilTheWindowIsMade()
{
    QFETCH(bool, timed);
    QElapsedTimer since;
    if (timed) {
        since.start();
        QTest::qWait(30);
    }
    TStartupSplash splash(since, 10);
    splash.Check();
    QPointer<TSplashScreen> form = splash.Splash();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->size(), QSize(281, 159));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        QCOMPARE(form->geometry().center(), screen->geometry().center());
    // A later check keeps the one form up.
    splash.Check();
    QCOMPARE(splash.Splash(), form.data());
    QVERIFY(form->isVisible());

    splash.Close();
    QVERIFY(!form);
    splash.Check();
    QVERIFY2(!splash.Splash(), "the splash does not come back once the window is made");
}

QTEST_MAIN(tst_StartupSplash)
#include "tst_StartupSplash.moc"
