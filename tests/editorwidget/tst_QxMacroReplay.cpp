// Keyboard macros: recorded from keys, mouse, clipboard and the completion
// list in the offscreen control, saved, loaded and replayed on the original
// text.

#include "editor/core/MacroHolder.h"
#include "editor/core/QxMacroRecorder.h"
#include "editor/core/QxMemoCompletion.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxCompletionPopup.h"
#include "editor/widget/QxMemo.h"

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>

using namespace qx;

namespace {

// Keeps the text in memory, so the pastes do not depend on the system clipboard and leave it
// alone.
class TFakeClipboard : public IQxClipboard
{
public:
    QString Text() const override { return Value; }
    void SetText(const QString &text) override { Value = text; }
    QString Value;
};

const QStringList kOriginal{QStringLiteral("alpha beta"), QStringLiteral("    gamma teh"),
                            QStringLiteral("delta")};

std::shared_ptr<TQxCustomMemoStyles> MenuStyles()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("Test");
    s->UserMenu.AddList(QStringLiteral("0"));
    // Goes into list 0, the one just added, and gives the menu a single entry, so Return has just
    // one thing to accept.
    s->UserMenu.AddItem(0, QStringLiteral("call"), QStringLiteral("run(\"\")"), 5);
    return s;
}

} // namespace

class tst_QxMacroReplay : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> FWindow;
    TQxMemo *FMemo = nullptr;
    // The control holds a pointer to this, so it must outlive the window; cleanup() deletes the
    // window after each test, long before this member goes.
    TFakeClipboard FClip;
    // One folder for all the tests, removed with the test object; a macro saved by one test stays
    // there for the later ones.
    QTemporaryDir FDir;

    TQxMemo &M() { return *FMemo; }
    // Puts text, selection, caret and undo list back to one known start, so that recording and
    // replay begin alike. It leaves the macro steps and the recording flag alone; tests clear
    // those themselves.
    void Reset()
    {
        M().Core().SetLines(kOriginal);
        M().Core().EditView().ClearSelection(false);
        M().Core().EditView().SetCaretPos({0, 0});
        M().Core().UndoList().Clear();
    }
    QPoint Cell(int col, int line)
    {
        // Takes column then line, while PosToRect wants line then column. Half a character and
        // half a row are added so that the click falls inside the cell and not on its border.
        const QRect r = M().Core().EditView().PosToRect({line, col});
        return QPoint(r.left() + M().Core().EditView().Metrics().CharWidth / 2,
                      r.top() + M().Core().EditView().Metrics().LineHeight / 2);
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        FWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(FWindow.get());
        FMemo = new TQxMemo;
        layout->addWidget(FMemo);
        FWindow->resize(640, 420);
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        FWindow->activateWindow();
        FMemo->setFocus();
        FMemo->SetClipboard(&FClip);
        FMemo->Core().SetMacroFolder(FDir.path());
        FMemo->Core().SetStyles(MenuStyles());
        TQxCompletionPopup::Attach(FMemo);
        Reset();
    }
    void cleanup()
    {
        FWindow.reset();
        FMemo = nullptr;
    }

    void recordedKeysReplayToTheSameText()
    {
        TQxCompletion &c = M().Core().Completion();
        // The two lists are paired by position: the first old word becomes the first new one.
        c.AutoCorrectOld = {QStringLiteral("teh")};
        c.AutoCorrectNew = {QStringLiteral("the")};
        // Two lines with a CR LF break, so the paste has to split a line as well as insert text.
        FClip.Value = QStringLiteral("PASTED\r\nTWO");

        M().Core().Macros().Clear();
        // Recording starts only after the setup, so the steps hold just what follows.
        M().Core().EditOptions().MacroRecording = true;
        QTest::keyClicks(FMemo, QStringLiteral("x"));
        QTest::keyClick(FMemo, Qt::Key_Right);
        QTest::keyClick(FMemo, Qt::Key_Right);
        // Typing "x" gives "xalpha beta" with the caret at 1, and two Rights bring it to 3. Delete
        // then takes the "p" and Backspace the "l", which leaves "xaha beta" with the caret at 2.
        QTest::keyClick(FMemo, Qt::Key_Delete);
        QTest::keyClick(FMemo, Qt::Key_Backspace);
        QTest::keyClick(FMemo, Qt::Key_Down);
        QTest::keyClick(FMemo, Qt::Key_Tab);
        // A click at the end of "teh", then a space: auto-corrected.
        const int end = int(M().Core().Lines()->At(1).size());
        QVERIFY(M().Core().Lines()->At(1).endsWith(QStringLiteral("gamma teh")));
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, Cell(end, 1));
        QCOMPARE(M().Core().EditView().Selection().CaretLine, 1);
        QCOMPARE(M().Core().EditView().Selection().CaretCol, end);
        QTest::keyClick(FMemo, Qt::Key_Space);
        QVERIFY(M().Core().Lines()->At(1).endsWith(QStringLiteral("gamma the ")));
        QTest::keyClick(FMemo, Qt::Key_Return);
        QTest::keyClick(FMemo, Qt::Key_V, Qt::ControlModifier);
        // The same text a second time, now through the control's method instead of the shortcut.
        M().PasteFromClipboard();
        // The user menu, accepted from the keyboard through the control.
        QTest::keyClick(FMemo, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(c.ListVisible);
        // While the list is open Return goes to it: the entry is accepted and the list closes.
        QTest::keyClick(FMemo, Qt::Key_Return);
        QVERIFY(!c.ListVisible);
        QTest::keyClicks(FMemo, QStringLiteral("go"));
        M().Core().EditOptions().MacroRecording = false;

        // Text and caret are copied now, because Reset() below overwrites both and the replay is
        // compared with them.
        const QStringList recorded = M().Core().Lines()->ToStringList();
        const QPoint recordedCaret(M().Core().EditView().Selection().CaretCol,
                                   M().Core().EditView().Selection().CaretLine);
        QVERIFY(recorded != kOriginal);
        // Every path left its step: typing, paste, delete keys, Tab, Enter,
        // arrows and click, the accepted entry.
        QSet<int> codes;
        // A step is text whose first field, up to the first space, is its code: "6 2 " gives 6.
        // The set drops repeats, so only the kinds of step count, not their number or order.
        for (const QString &step : std::as_const(M().Core().Macros().Steps))
            codes.insert(step.section(QLatin1Char(' '), 0, 0).toInt());
        QCOMPARE(codes, (QSet<int>{0, 1, 2, 3, 4, 5, 6, 11}));
        M().Core().Macros().SaveMacro(QStringLiteral("edit"));

        // Loaded into a fresh holder and replayed on the original text.
        Reset();
        // Emptied first, so that the steps replayed can only come from the saved file.
        M().Core().Macros().Clear();
        QVERIFY(M().Core().Macros().LoadMacro(QStringLiteral("edit")));
        QString error;
        QVERIFY(TQxMacroPlayer::Replay(M().Core(), M().Core().Macros(), &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(M().Core().Lines()->ToStringList(), recorded);
        QCOMPARE(QPoint(M().Core().EditView().Selection().CaretCol,
                        M().Core().EditView().Selection().CaretLine),
                 recordedCaret);
        // Replay records nothing.
        QCOMPARE(M().Core().Macros().MacroName, QStringLiteral("edit"));
    }

    void mouseDragRecordsTheDistance()
    {
        M().Core().Macros().Clear();
        M().Core().EditOptions().MacroRecording = true;
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, Cell(2, 2));
        M().Core().EditOptions().MacroRecording = false;
        // Both steps carry the number 2 and an empty text, which is why each ends in a space.
        QCOMPARE(M().Core().Macros().Steps,
                 (QStringList{QStringLiteral("6 2 "), QStringLiteral("5 2 ")}));
        // Puts the caret back at (0, 0), where it stood before the recorded click; the replay has
        // to start from the same place.
        Reset();
        TQxMacroPlayer::Replay(M().Core(), M().Core().Macros());
        QCOMPARE(QPoint(M().Core().EditView().Selection().CaretCol,
                        M().Core().EditView().Selection().CaretLine),
                 QPoint(2, 2));
    }

    void badStepStopsReplay()
    {
        M().Core().Macros().Clear();
        M().Core().Macros().AddStep(0, 0, QStringLiteral("a"));
        // Appended as raw text because AddStep takes the code as a number and could not write "x".
        M().Core().Macros().Steps.append(QStringLiteral("x 1 b"));
        M().Core().Macros().AddStep(0, 0, QStringLiteral("c"));
        QString error;
        QVERIFY(!TQxMacroPlayer::Replay(M().Core(), M().Core().Macros(), &error));
        QVERIFY(!error.isEmpty());
        // The step before the bad one has been carried out and is not taken back, so "a" stands
        // before "alpha"; "c" after it is never typed.
        QCOMPARE(M().Core().Lines()->At(0), QStringLiteral("aalpha beta"));
    }

    void dialogCodesGoToTheHost()
    {
        M().Core().Macros().Clear();
        M().Core().Macros().AddStep(21, 0, QString());
        // A code that is neither replayed nor handed on is passed over: the replay still succeeds
        // and goes on to type "z".
        M().Core().Macros().AddStep(99, 0, QStringLiteral("ignored"));
        M().Core().Macros().AddStep(1, 0, QStringLiteral("z"));
        QList<int> handed;
        // No error text is asked for here; the callback receives the steps that the player leaves
        // to its host, in this case just code 21.
        QVERIFY(TQxMacroPlayer::Replay(
            M().Core(), M().Core().Macros(), nullptr,
            [&handed](int code, int, const QString &) { handed.append(code); }));
        QCOMPARE(handed, QList<int>{21});
        QCOMPARE(M().Core().Lines()->At(0), QStringLiteral("zalpha beta"));
    }
};

QTEST_MAIN(tst_QxMacroReplay)
#include "tst_QxMacroReplay.moc"
