// The completion pop-up and the parameter hint as windows: they open next
// to the caret, leave the keyboard focus with the control, take their keys
// through it, and draw. With QX_POPUP_PICTURES set to a folder the test
// writes completion.png and hint.png there.

#include "editor/core/QxMemoCompletion.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxCompletionPopup.h"
#include "editor/widget/QxHintWindow.h"
#include "editor/widget/QxMemo.h"
#include "tests/common/TestPaths.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QTest>

using namespace qx;

namespace {

const QStringList kText{
    QStringLiteral("// Start the game when the page is ready."),
    QStringLiteral("const board = document.querySelector(\"#board\");"),
    QStringLiteral("const id = setTimeout(tick, "),
    QStringLiteral("document."),
};

// The order matters, since the tests expect fixed indexes: 3 for getElementById, 5 for
// querySelector and 6 for title.
TCompletionItems DocumentMembers()
{
    return {{QStringLiteral("body HTMLElement"), 2},
            {QStringLiteral("cookie string"), 1},
            {QStringLiteral("createElement(tagName) Element"), 5},
            {QStringLiteral("getElementById(id) Element"), 5},
            {QStringLiteral("onload event"), 3},
            {QStringLiteral("querySelector(selectors) Element"), 4},
            {QStringLiteral("title string"), 1},
            {QStringLiteral("Document"), 9}};
}

} // namespace

class tst_QxCompletionPopup : public QObject
{
    Q_OBJECT

private:
    // Owns the control too: the layout makes FMemo a child of this window, so FMemo must not be
    // deleted by itself.
    std::unique_ptr<QWidget> FWindow;
    TQxMemo *FMemo = nullptr;
    TQxCompletionPopup *FPopup = nullptr;

    TQxMemo &M() { return *FMemo; }
    TQxCompletion &C() { return FMemo->Core().Completion(); }

    // The window with the pop-ups drawn over it where they stand on screen.
    QImage Composite(const QList<QWidget *> &popups)
    {
        // The pop-ups are windows of their own, so grabbing FWindow does not include them. Their
        // pos() is in screen coordinates; taking off the window's origin gives the place in the
        // image. With the window at (100, 50), a pop-up at (140, 90) is drawn at (40, 40). What
        // reaches past the window's edge is cut off.
        QImage image = FWindow->grab().toImage();
        QPainter p(&image);
        const QPoint origin = FWindow->mapToGlobal(QPoint(0, 0));
        for (QWidget *w : popups)
            if (w->isVisible())
                p.drawPixmap(w->pos() - origin, w->grab());
        return image;
    }
    void Save(const QImage &image, const char *name)
    {
        // Without the variable nothing is written and the test still passes. The folder must
        // already exist, because saving an image does not create it. A failed save fails the test,
        // but QVERIFY returns only from this helper, so the caller runs on.
        const QByteArray folder = qgetenv("QX_POPUP_PICTURES");
        if (!folder.isEmpty())
            QVERIFY(image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name)));
    }

private slots:
    // Runs before each test, so every one starts with a fresh window, text and pop-up.
    void init()
    {
        FWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(FWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        FMemo = new TQxMemo;
        layout->addWidget(FMemo);
        FWindow->resize(560, 300);
        TQxSyntax reader;
        reader.LoadSyntax(FMemo->Core(),
                          (qx::test::SourceDir() + QStringLiteral("/data/Syntax/JavaScript.syx")),
                          QStringLiteral("JavaScript"));
        // Guards the next statement, which goes through the Styles pointer: a syntax file that did
        // not load stops the test here.
        QVERIFY(FMemo->Core().Document().Syntax().Styles &&
                !FMemo->Core().Document().Syntax().Styles->SyntaxName.isEmpty());
        // Gives setTimeout a second signature after the one from the syntax file, so that the hint
        // has two entries to show.
        FMemo->Core().Document().Syntax().Styles->HintParameter.Parameters.append(
            QStringLiteral("setTimeout(callback)"));
        FMemo->Core().SetLines(kText);
        FPopup = TQxCompletionPopup::Attach(FMemo);
        // Attaching twice must give the same pop-up, not a second one on the same control.
        QCOMPARE(TQxCompletionPopup::Attach(FMemo), FPopup);
        // Answers every request with the same eight members, whatever text is asked about, so the
        // expected indexes do not hang on the syntax file.
        C().OnGetAutoCompletionList = [](const QString &, TCompletionItems &list) { list = DocumentMembers(); };
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        FWindow->activateWindow();
        FMemo->setFocus();
        // Focus may arrive only after some events have run, so this waits for it; the tests send
        // their keys to the focused control.
        QTRY_VERIFY(FMemo->hasFocus());
    }
    void cleanup()
    {
        // Deletes the control along with its window. The raw pointers are cleared afterwards so
        // that none is left pointing at a deleted object.
        FWindow.reset();
        FMemo = nullptr;
        FPopup = nullptr;
    }

    void typedListOpensUnderTheCaretWithoutTheFocus()
    {
        // A short delay keeps the wait for the list brief; the running timer object must take the
        // new value at once.
        C().SetDelay(10);
        QCOMPARE(M().CompletionTimer->interval(), 10);
        // Positions are line first, then column: the end of "document.".
        M().Core().EditView().SetCaretPos({3, 9});
        M().Core().EditView().ClearSelection(false);
        QTest::keyClicks(FMemo, QStringLiteral("t"));
        // The dot starts the delay, so the list appears only once the timer has fired; hence the
        // waiting check below.
        QTest::keyClick(FMemo, Qt::Key_Period);
        QTRY_VERIFY(FPopup->isVisible());
        QVERIFY(FMemo->hasFocus());
        QVERIFY(!FPopup->isActiveWindow());
        // Left edge at the caret, top at the row below it.
        const QRect caret =
            M().Core().EditView().PosToRect({M().Core().EditView().Selection().CaretLine,
                                             M().Core().EditView().Selection().CaretCol});
        QCOMPARE(FPopup->pos(),
                 FMemo->viewport()->mapToGlobal(QPoint(
                     caret.left(), caret.top() + M().Core().EditView().Metrics().LineHeight)));
        QCOMPARE(FPopup->Header()->Caption(), QStringLiteral("document.t."));
        QCOMPARE(FPopup->ListBox()->count(), 8);

        // Keys go through the control to the list.
        QTest::keyClicks(FMemo, QStringLiteral("ti"));
        QCOMPARE(C().Selected, 6);  // title
        // Up moves one entry, from title at 6 to querySelector at 5, and the list box must follow
        // the completion's own index.
        QTest::keyClick(FMemo, Qt::Key_Up);
        QCOMPARE(C().Selected, 5);
        QCOMPARE(FPopup->ListBox()->currentRow(), 5);
        // The accepted entry replaces the typed "ti" and goes in whole, with its parameters and
        // type, and Return adds no line break.
        QTest::keyClick(FMemo, Qt::Key_Return);
        QVERIFY(!FPopup->isVisible());
        QCOMPARE(M().Core().Lines()->At(3),
                 QStringLiteral("document.t.querySelector(selectors) Element"));
    }

    void escapeAndClickClose()
    {
        M().Core().EditView().SetCaretPos({3, 9});
        // Calling the tick directly opens the list without waiting for the delay.
        C().CompletionTimerTick();
        QVERIFY(FPopup->isVisible());
        QTest::keyClick(FMemo, Qt::Key_Escape);
        QVERIFY(!FPopup->isVisible());
        QCOMPARE(M().Core().Lines()->At(3), QStringLiteral("document."));

        C().CompletionTimerTick();
        QVERIFY(FPopup->isVisible());
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(!FPopup->isVisible());
    }

    void userMenuFromCtrlSpace()
    {
        M().Core().EditView().SetCaretPos({3, 0});
        QTest::keyClick(FMemo, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(FPopup->isVisible());
        QVERIFY(C().IsUserMenu);
        QVERIFY(FPopup->ListBox()->ShowImages);
        // "function" is not among the members the callback gives, whose first is "body
        // HTMLElement", so the menu has its own source.
        QCOMPARE(FPopup->ListBox()->item(0)->text(), QStringLiteral("function"));
        QCOMPARE(M().Core().Lines()->At(3), QStringLiteral("document.")); // the space is not typed
        QTest::keyClick(FMemo, Qt::Key_Escape);
        QVERIFY(!FPopup->isVisible());
    }

    void completionPicture()
    {
        // Set by the syntax reader when its lists carry pictures.
        C().ShowImages = true;
        M().Core().EditView().SetCaretPos({3, 9});
        C().CompletionTimerTick();
        // Only getElementById begins with "g", so one key is enough to select it.
        QTest::keyClick(FMemo, Qt::Key_G);
        QVERIFY(FPopup->isVisible());
        QCOMPARE(C().Selected, 3);  // getElementById
        // The widest item decides the width.
        QVERIFY(FPopup->width() > FPopup->ListBox()->NameColumnWidth);
        // Lets pending layout and paint events run before the windows are grabbed.
        QCoreApplication::processEvents();
        const QImage image = Composite({FPopup});
        QVERIFY(!image.isNull());
        Save(image, "completion.png");
    }

    void hintFollowsTheParameters()
    {
        // One comma lies between the bracket and the caret, so the second parameter is the current
        // one.
        M().Core().EditView().SetCaretPos({2, int(kText.at(2).size())});
        QTest::keyClick(FMemo, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
        TQxHintWindow *hint = FPopup->HintWindow();
        QVERIFY(hint->isVisible());
        QVERIFY(!hint->isActiveWindow());
        QVERIFY(FMemo->hasFocus());
        // The signature from the syntax file comes first and the one appended in init() second.
        QCOMPARE(hint->Entries, (QStringList{QStringLiteral("(callback, delay, ...args)"),
                                             QStringLiteral("(callback)")}));
        // The current part is cut from the entry as it stands, with its leading space and its
        // comma, so it can be marked in place.
        QCOMPARE(hint->Current, QStringLiteral(" delay,"));
        QCOMPARE(hint->Mode, 2);
        // Under the caret line, at the column where it opened.
        const QRect r = M().Core().EditView().PosToRect({2, int(kText.at(2).size())});
        QCOMPARE(hint->pos(), FMemo->viewport()->mapToGlobal(QPoint(
                                  r.left(), r.top() + M().Core().EditView().Metrics().LineHeight)));
        QCoreApplication::processEvents();
        Save(Composite({hint}), "hint.png");

        // Typing on moves the bold part; the window stays at its column.
        const QPoint at = hint->pos();
        // The second comma moves on to the third parameter, which ends before the closing bracket
        // and so has no comma.
        QTest::keyClicks(FMemo, QStringLiteral("500,"));
        QCOMPARE(hint->Current, QStringLiteral(" ...args"));
        QCOMPARE(hint->pos(), at);
        // Closing the call leaves no parameter to show, so the hint goes away.
        QTest::keyClick(FMemo, Qt::Key_ParenRight);
        QVERIFY(!hint->isVisible());
    }
};

QTEST_MAIN(tst_QxCompletionPopup)
#include "tst_QxCompletionPopup.moc"
