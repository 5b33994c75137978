// Dialogs shown at least as wide as their title needs, so that a window
// manager shows the title whole.

#include "app/shell/DialogTitles.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QTest>

using namespace qx;

// Installs one title fitter on the whole application and checks the width dialogs have once shown.
// The expected width comes from TitleBarWidth for the same title and font, so no pixel count is
// tied to one font.
class tst_DialogTitles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void narrowDialogsWidenToTheirTitle_data();
    void narrowDialogsWidenToTheirTitle();
    void titleChangedWhileShownWidensAgain();
    void framelessAndWideDialogsStayAsTheyAre();

private:
    TDialogTitleFitter FFitter;
};

void tst_DialogTitles::initTestCase()
{
    // An event filter on the application object sees the events of every dialog, so the tests
    // below never name FFitter again.
    qApp->installEventFilter(&FFitter);
}

void tst_DialogTitles::narrowDialogsWidenToTheirTitle_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::newRow("fixed size") << true;
    QTest::newRow("sizeable") << false;
}

void tst_DialogTitles::narrowDialogsWidenToTheirTitle()
{
    QFETCH(bool, fixed);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Remove Tags from the document"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("x"), &dialog));
    if (fixed)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    const int needed = TitleBarWidth(dialog.windowTitle(), dialog.font());
    // Guards the test itself: a layout that already asked for the needed width would pass without
    // the fitter.
    QVERIFY(dialog.sizeHint().width() < needed);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.width(), needed);
    // Widening must keep the kind of dialog: the fixed one still has equal minimum and maximum,
    // the sizeable one does not.
    QCOMPARE(dialog.minimumWidth() == dialog.maximumWidth(), fixed);
}

void tst_DialogTitles::titleChangedWhileShownWidensAgain()
{
    QDialog dialog;
    dialog.resize(50, 50);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.width(), 50); // no title, nothing to fit
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // Compared with no wait in between, so the widening has to happen within setWindowTitle.
    QCOMPARE(dialog.width(), TitleBarWidth(QStringLiteral("Print Preview"), dialog.font()));
}

void tst_DialogTitles::framelessAndWideDialogsStayAsTheyAre()
{
    QDialog frameless(nullptr, Qt::FramelessWindowHint);
    frameless.setWindowTitle(QStringLiteral("Working..."));
    frameless.setFixedSize(60, 30);
    frameless.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frameless));
    QCOMPARE(frameless.width(), 60);
    QDialog wide;
    wide.setWindowTitle(QStringLiteral("Print"));
    // Far wider than "Print" needs; the fitter may widen a dialog but must not shrink it.
    wide.resize(900, 200);
    wide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wide));
    QCOMPARE(wide.width(), 900);
}

QTEST_MAIN(tst_DialogTitles)
#include "tst_DialogTitles.moc"
