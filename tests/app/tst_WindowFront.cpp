// A window opened while a modal dialog runs (the help of a dialog) comes up in
// front of the dialog and the maximized main window, and takes input although
// the dialog is modal.

#include "app/api/WindowFront.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace qx;

class TestWindowFront : public QObject
{
    Q_OBJECT
private slots:
    void helpOfAModalDialogBelongsToTheDialog();
    void withoutADialogItIsShownAndActivated();
};

void TestWindowFront::helpOfAModalDialogBelongsToTheDialog()
{
    QMainWindow main;
    main.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("Profile"));
    dialog.resize(400, 300);
    QPointer<QWidget> help;
    int clicks = 0;
    bool checked = false;
    QTimer::singleShot(0, &dialog, [&] {
        help = new QWidget; // parentless, as the preview window is
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->setWindowTitle(QStringLiteral("Help"));
        help->resize(500, 400);
        auto *button = new QPushButton(QStringLiteral("Back"), help);
        new QVBoxLayout(help);
        help->layout()->addWidget(button);
        connect(button, &QPushButton::clicked, help, [&clicks] { ++clicks; });
        ShowInFront(help);
        checked = QTest::qWaitForWindowExposed(help);
        // Stacked with the dialog, not behind the main window ...
        checked = checked && help->windowHandle()->transientParent() == dialog.windowHandle();
        // ... and not blocked by the dialog's modality.
        QTest::mouseClick(button, Qt::LeftButton);
        // Under a window manager (QT_QPA_PLATFORM=xcb), the screen as the user sees it.
        if (const QString folder = qEnvironmentVariable("QX_PICTURES"); !folder.isEmpty()) {
            QTest::qWait(500);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("help-in-front.png")));
        }
        dialog.reject();
    });
    dialog.exec();
    QVERIFY(checked);
    QCOMPARE(clicks, 1);
    QVERIFY(help);
    // The dialog gone, the help stays open.
    QVERIFY(help->isVisible());
    delete help;
}

void TestWindowFront::withoutADialogItIsShownAndActivated()
{
    QMainWindow main;
    main.showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QWidget help;
    ShowInFront(&help);
    QVERIFY(help.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QVERIFY(!help.windowHandle()->transientParent());
}

QTEST_MAIN(TestWindowFront)
#include "tst_WindowFront.moc"
