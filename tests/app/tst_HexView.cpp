// The hex editor: typing in both columns and modes, keys, mouse, the
// clipboard, bookmarks, saving, painting; and hex tabs in the main window:
// the edit commands, Copy As on the clipboard, saving and printing rows.

#include "tests/common/FormControls.h"
#include "MainWindowFixture.h"

#include "app/documents/DocumentTab.h"
#include "hexedit/HexView.h"
#include "app/documents/OpenController.h"
#include "app/shell/Main.h"
#include "app/printing/PrintController.h"
#include "app/printing/PrintDocument.h"
#include "app/printing/QxPrinter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using namespace qx;
using qx::test::Controls;

namespace {

// The middle of byte `offset`'s cell in the hexadecimal or character column.
QPoint CellCentre(const TQxHexView &view, qint64 offset, bool chars)
{
    // Repeats the view's own layout from its font, so a change of the column positions there has
    // to be made here as well.
    const QFontMetrics fm(view.font());
    const int cw = fm.horizontalAdvance(QLatin1Char('0'));
    const int column = int(offset % 16);
    // Rows are counted from the first visible one. Offset 196 is in row 12, and with TopRow at 10
    // it lands in visible row 2.
    const int row = int(offset / 16 - view.TopRow());
    // The offset takes 11 character widths, a byte's digits 3 widths each, and the character
    // column starts at 11 + 48 + 1 = 60. Byte 18 is in column 2, so its digits are hit at 11 + 6 +
    // 1 = 18 widths, between the two digits; the character of byte 21 is hit at 65 and a half.
    const int x =
        chars ? cw * (11 + 3 * 16 + 1) + cw * column + cw / 2 : cw * 11 + 3 * cw * column + cw;
    return QPoint(x, row * fm.height() + fm.height() / 2);
}

// The text pdftotext reads from `pdf`, laid out as printed; empty without it.
QString PdfText(const QString &pdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return {};
    QProcess run;
    // The -layout switch keeps the columns apart as on the page, and the final dash sends the text
    // to standard output, where it is read below.
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// 69 bytes make four full rows and a fifth with the five bytes of "text."; the painting test
// counts on that short row.
const QByteArray Sample("This is a simple text to help you see your settings effect on a text.");

} // namespace

// Tests the hex view in two settings. The first group builds a bare TQxHexView, sends it keys and
// mouse events and reads back bytes, caret, selection and undo state. The second opens a file
// through OpenHex in a real main window and works through its actions, with the prompts and file
// dialogs answered by the fixture's FPrompts and FDialogs. Expected values are mostly written out
// by hand, so a change in caret or undo rules shows up as a different number here.
class tst_HexView : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The view on its own.
    void typing_data();
    void typing();
    void caretKeys_data();
    void caretKeys();
    void deleteAndBackspace_data();
    void deleteAndBackspace();
    void randomKeysUndoAndRedoExactly_data();
    void randomKeysUndoAndRedoExactly();
    void mouseSelects();
    void clipboardKeepsItsOwnFormat();
    void bookmarksMoveWithTheirBytes();
    void saveRoundTripsAndFailedSaveKeepsEdits();
    void emptyAndLargeDocuments();
    void nibbleSwapInPrintedRows();
    void paintsSixtyNineBytes();
    void offsetFormats_data();
    void offsetFormats();

    // Hex tabs in the main window.
    void copyAsPutsExactTextOnClipboard_data();
    void copyAsPutsExactTextOnClipboard();
    void editCommandsOnHexTab();
    void savingHexDocuments();
    void printsSelectedRowsAsShown();

private:
    // A shown main window with `bytes` open in a hex tab, the view focused.
    TQxHexView *OpenHex(std::unique_ptr<TMainForm> &form, const QByteArray &bytes,
                        const QString &name = "d.bin");
};

void tst_HexView::initTestCase()
{
    UseTemporaryConfig();
}

// Qt Test runs init and cleanup around each data row as well as each plain test, so the folders
// are set up anew for each row.
void tst_HexView::init()
{
    InitFolders();
}

void tst_HexView::cleanup()
{
    CleanupFolders();
}

// The window is handed back through form because the returned view lives in one of its tabs; the
// caller must keep form for as long as it uses the pointer. The result is null when the file did
// not open as a hex tab, so callers check it first.
TQxHexView *tst_HexView::OpenHex(std::unique_ptr<TMainForm> &form, const QByteArray &bytes,
                                 const QString &name)
{
    form = ShowActiveForm(FormOptions());
    const QString path = Path(name);
    // The file has to be on disk before the window is asked to open it.
    WriteOrFail(path, bytes);
    form->Opening().OpenFile(path, {}, OpenReadingOfChoice(6));
    TDocumentTab *document = form->ActiveDocument();
    if (!document || !document->Hex())
        return nullptr;
    TQxHexView *hex = document->Hex();
    hex->setFocus();
    // Window commands such as Paste look at the focused view. A missing focus gives just a warning
    // and the view is still returned, so a failing command test may have its cause here.
    if (!QTest::qWaitFor([hex] { return hex->hasFocus(); }, 2000))
        qWarning("the hex view did not get the focus");
    return hex;
}

// ---------------------------------------------------------------- the view

void tst_HexView::typing_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("chars");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("expected");
    // Counts the bytes touched, not the keys pressed: two digits typed into one byte are undone
    // together.
    QTest::addColumn<int>("undoSteps");

    // The expected literal is split because the C after \x7E would otherwise be read as part of
    // the hex escape.
    QTest::newRow("overwrite two digits")
        << QByteArray("ABCD") << false << false << false << 1 << "7e"
        << QByteArray("A\x7E"
                      "CD")
        << 1;
    // A is 41; the digit 9 replaces the high half and leaves the low one, which gives 91.
    QTest::newRow("one digit sets the high nibble")
        << QByteArray("ABCD") << false << false << false << 0 << "9"
        << QByteArray("\x91"
                      "BCD")
        << 1;
    // With swapped nibbles the first digit goes into the low half: 41 becomes 47 with the 7, then
    // E7 with the e.
    QTest::newRow("swapped: the low nibble first")
        << QByteArray("ABCD") << false << true << false << 0 << "7e"
        << QByteArray("\xE7"
                      "BCD")
        << 1;
    QTest::newRow("swapped: one digit") << QByteArray("ABCD") << false << true << false << 0 << "9"
                                        << QByteArray("\x49"
                                                      "BCD")
                                        << 1;
    // The first two digits make the byte 12. The f opens another new byte whose second half is
    // still 0, so F0 goes in before the A, and there are two bytes to undo.
    QTest::newRow("insert mode adds bytes")
        << QByteArray("ABCD") << true << false << false << 0 << "12f"
        << QByteArray("\x12\xF0"
                      "ABCD")
        << 2;
    QTest::newRow("characters overwrite")
        << QByteArray("ABCD") << false << false << true << 2 << "xy" << QByteArray("ABxy") << 2;
    QTest::newRow("characters insert")
        << QByteArray("ABCD") << true << false << true << 2 << "xy" << QByteArray("ABxyCD") << 2;
    // The caret may stand after the last byte, and typing there lengthens the document even in
    // overwrite mode.
    QTest::newRow("typing at the end appends")
        << QByteArray("AB") << false << false << false << 2 << "4142" << QByteArray("ABAB") << 2;
    QTest::newRow("characters past the end append")
        << QByteArray("AB") << false << false << true << 2 << "cd" << QByteArray("ABcd") << 2;
    // In the digit column keys that are no hex digits change nothing and leave no undo step.
    QTest::newRow("other keys type nothing")
        << QByteArray("AB") << false << false << false << 0 << "zq-" << QByteArray("AB") << 0;
    QTest::newRow("empty document")
        << QByteArray() << false << false << false << 0 << "0aff" << QByteArray("\x0A\xFF") << 2;
}

// Typed keys give the bytes, each byte one undo step; undoing them all
// gives the start back and the document unmodified.
void tst_HexView::typing()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, insert);
    QFETCH(bool, swap);
    QFETCH(bool, chars);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(int, undoSteps);

    TQxHexView view;
    view.LoadFromData(start);
    // The modes and the column are set before the caret and the keys, since they decide where a
    // digit goes and whether it adds a byte.
    view.SetInsertMode(insert);
    view.SetSwapNibbles(swap);
    view.SetCaretInCharField(chars);
    view.SetCaretOffset(caret);
    QTest::keyClicks(&view, keys);
    QCOMPARE(view.Data(), expected);
    // Works as a check because no row types the bytes that were there already; a row that did
    // would need its own expectation.
    QCOMPARE(view.Modified(), expected != start);
    int steps = 0;
    // Undoing until nothing is left, while counting, catches both steps split too finely and steps
    // joined together.
    while (view.CanUndo()) {
        view.Undo();
        ++steps;
    }
    QCOMPARE(steps, undoSteps);
    QCOMPARE(view.Data(), start);
    QVERIFY(!view.Modified());
    while (view.CanRedo())
        view.Redo();
    QCOMPARE(view.Data(), expected);
}

void tst_HexView::caretKeys_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("caret");
    // Without Shift the anchor goes along with the caret, so both columns hold the same number and
    // the selection is empty.
    QTest::addColumn<int>("anchor");

    // 40 bytes: rows at 0, 16 and 32 (8 bytes).
    QTest::newRow("Right") << 3 << int(Qt::Key_Right) << 0 << 4 << 4;
    QTest::newRow("Left at 0 stays") << 0 << int(Qt::Key_Left) << 0 << 0 << 0;
    // Down adds one row of 16 bytes: 3 becomes 19.
    QTest::newRow("Down a row") << 3 << int(Qt::Key_Down) << 0 << 19 << 19;
    // 35 + 16 would be 51, beyond the 40 bytes, so the caret stays instead of going to the end.
    QTest::newRow("Down from the last row stays") << 35 << int(Qt::Key_Down) << 0 << 35 << 35;
    QTest::newRow("Up from the first row stays") << 3 << int(Qt::Key_Up) << 0 << 3 << 3;
    QTest::newRow("Home: row start") << 21 << int(Qt::Key_Home) << 0 << 16 << 16;
    // In a full row End stops on the last byte, 31, and not after it, because 32 already belongs
    // to the next row.
    QTest::newRow("End: last byte of the row") << 21 << int(Qt::Key_End) << 0 << 31 << 31;
    // The last row has no byte after 39, so here End goes to 40, the place after the last byte
    // where typing appends.
    QTest::newRow("End in the short last row") << 33 << int(Qt::Key_End) << 0 << 40 << 40;
    QTest::newRow("Ctrl+End: after the last byte")
        << 5 << int(Qt::Key_End) << int(Qt::ControlModifier) << 40 << 40;
    QTest::newRow("Ctrl+Home") << 25 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0 << 0;
    // Shift leaves the anchor at 2 while the caret goes to 18, which selects the 16 bytes 2 to 17.
    QTest::newRow("Shift+Down selects a row")
        << 2 << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 18 << 2;
    QTest::newRow("Shift+Left selects backwards")
        << 5 << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 4 << 5;
}

void tst_HexView::caretKeys()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, caret);
    QFETCH(int, anchor);
    TQxHexView view;
    view.resize(600, 300);
    view.LoadFromData(QByteArray(40, 'x'));
    view.SetCaretOffset(from);
    QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(view.CaretOffset(), qint64(caret));
    // The selection is kept in order whichever way it was made: the start is the lower of caret
    // and anchor, the end the higher and exclusive.
    QCOMPARE(view.SelStart(), qint64(qMin(caret, anchor)));
    QCOMPARE(view.SelEnd(), qint64(qMax(caret, anchor)));
}

void tst_HexView::deleteAndBackspace_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caretAfter");

    // The anchor lies after the caret. Bytes 1 to 3 go and the caret stays at the lower end,
    // although overwrite mode otherwise keeps the size.
    QTest::newRow("selection goes in overwrite mode")
        << false << 4 << 1 << int(Qt::Key_Delete) << QByteArray("0456") << 1;
    QTest::newRow("selection goes with Backspace")
        << true << 1 << 3 << int(Qt::Key_Backspace) << QByteArray("03456") << 1;
    QTest::newRow("insert mode: Delete takes the byte")
        << true << 2 << 2 << int(Qt::Key_Delete) << QByteArray("013456") << 2;
    // The byte at 1 is removed and the caret steps back to its place.
    QTest::newRow("insert mode: Backspace the one before")
        << true << 2 << 2 << int(Qt::Key_Backspace) << QByteArray("023456") << 1;
    QTest::newRow("overwrite mode keeps the size")
        << false << 2 << 2 << int(Qt::Key_Delete) << QByteArray("0123456") << 2;
    // In overwrite mode Backspace is just a step to the left; the bytes stay as they are.
    QTest::newRow("overwrite mode: Backspace moves")
        << false << 2 << 2 << int(Qt::Key_Backspace) << QByteArray("0123456") << 1;
    // At 7, after the last of seven bytes, there is nothing for Delete to take, even in insert
    // mode.
    QTest::newRow("Delete at the end does nothing")
        << true << 7 << 7 << int(Qt::Key_Delete) << QByteArray("0123456") << 7;
}

void tst_HexView::deleteAndBackspace()
{
    QFETCH(bool, insert);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QByteArray, expected);
    QFETCH(int, caretAfter);
    TQxHexView view;
    view.LoadFromData("0123456");
    view.SetInsertMode(insert);
    // An anchor equal to the caret means no selection, so the same call serves the rows that
    // merely place the caret.
    view.SetSelection(anchor, caret);
    QTest::keyClick(&view, Qt::Key(key));
    QCOMPARE(view.Data(), expected);
    QCOMPARE(view.CaretOffset(), qint64(caretAfter));
    QVERIFY(!view.HasSelection());
}

void tst_HexView::randomKeysUndoAndRedoExactly_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 11u << 0;
    QTest::newRow("three rows") << 12u << 40;
    QTest::newRow("three rows, other seed") << 13u << 40;
    // 3000 bytes are 187 full rows and one of 8 bytes, far more than a view 200 pixels high can
    // show, so moving the caret also scrolls.
    QTest::newRow("many rows") << 14u << 3000;
}

// Random keys (digits, characters, moves, selections, deletes, modes,
// clipboard, undo and redo) keep the caret inside the bytes; afterwards all
// undone gives the start bytes and all redone the newest ones.
void tst_HexView::randomKeysUndoAndRedoExactly()
{
    QFETCH(quint32, seed);
    QFETCH(int, size);
    // A fixed seed for each row makes a failing run repeat with the same start bytes and the same
    // choice of keys.
    QRandomGenerator random(seed);
    QByteArray start(size, Qt::Uninitialized);
    for (char &b : start)
        b = char(random.bounded(256));
    TQxHexView view;
    view.resize(500, 200);
    view.LoadFromData(start);
    // Pairs of key and modifier, one picked at random at a time. Undo and redo are among them, so
    // new typing also happens while there are steps left to redo.
    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } keys[] = {{Qt::Key_Left, {}},
                {Qt::Key_Right, {}},
                {Qt::Key_Up, {}},
                {Qt::Key_Down, {}},
                {Qt::Key_Right, Qt::ShiftModifier},
                {Qt::Key_Down, Qt::ShiftModifier},
                {Qt::Key_End, Qt::ControlModifier},
                {Qt::Key_Home, {}},
                {Qt::Key_PageDown, {}},
                {Qt::Key_Delete, {}},
                {Qt::Key_Backspace, {}},
                {Qt::Key_Insert, {}},
                {Qt::Key_Tab, {}},
                {Qt::Key_C, Qt::ControlModifier},
                {Qt::Key_X, Qt::ControlModifier},
                {Qt::Key_V, Qt::ControlModifier},
                {Qt::Key_Z, Qt::ControlModifier},
                {Qt::Key_Y, Qt::ControlModifier}};
    // X, Y, Z, the space and the full stop are no hex digits, so they can type a byte in the
    // character column alone.
    const QString typed = QStringLiteral("0123456789abcdefXYZ .");
    for (int step = 0; step < 600; ++step) {
        // About one step in three is a command key and the others type, so the document has
        // something to select, delete and undo.
        if (random.bounded(3) == 0) {
            const auto &k = keys[random.bounded(int(std::size(keys)))];
            QTest::keyClick(&view, k.Key, k.Modifiers);
        } else {
            QTest::keyClicks(&view, typed.at(random.bounded(int(typed.size()))));
        }
        // Checked after each step, so a caret that leaves the bytes is caught at the key that
        // moved it. A caret equal to the size is allowed: it stands after the last byte.
        QVERIFY(view.CaretOffset() >= 0 && view.CaretOffset() <= view.Size());
        QVERIFY(view.SelEnd() <= view.Size());
    }
    // The random keys may have ended on an undo. Redoing what is left first makes newest the far
    // end of the history, the state the last loop must come back to.
    while (view.CanRedo())
        view.Redo();
    const QByteArray newest = view.Data();
    while (view.CanUndo())
        view.Undo();
    QCOMPARE(view.Data(), start);
    QVERIFY(!view.Modified());
    while (view.CanRedo())
        view.Redo();
    QCOMPARE(view.Data(), newest);
    // After a load the document counts as modified exactly when there is a step to undo; a run
    // that left no step must end unmodified.
    QCOMPARE(view.Modified(), view.CanUndo());
}

void tst_HexView::mouseSelects()
{
    TQxHexView view;
    view.resize(700, 300);
    view.show();
    view.LoadFromData(QByteArray(100, 'm'));
    // Mouse events go to the viewport, whose coordinates CellCentre gives, and not to the frame
    // around it.
    QWidget *port = view.viewport();
    // A click in the character column puts the caret there.
    QTest::mouseClick(port, Qt::LeftButton, {}, CellCentre(view, 21, true));
    QCOMPARE(view.CaretOffset(), qint64(21));
    QVERIFY(view.CaretInCharField());
    // A drag over digits selects the bytes under the press and the release.
    QTest::mousePress(port, Qt::LeftButton, {}, CellCentre(view, 3, false));
    // A press among the digits also takes the caret out of the character column where the click
    // before had put it.
    QVERIFY(!view.CaretInCharField());
    QTest::mouseMove(port, CellCentre(view, 18, false));
    QTest::mouseRelease(port, Qt::LeftButton, {}, CellCentre(view, 18, false));
    QCOMPARE(view.SelStart(), qint64(3));
    // The byte under the release belongs to the selection, so the exclusive end is 18 + 1 = 19.
    QCOMPARE(view.SelEnd(), qint64(19));
    // Dragged backwards: the same bytes, the caret at the lower end.
    QTest::mousePress(port, Qt::LeftButton, {}, CellCentre(view, 18, false));
    QTest::mouseMove(port, CellCentre(view, 3, false));
    QTest::mouseRelease(port, Qt::LeftButton, {}, CellCentre(view, 3, false));
    QCOMPARE(view.SelStart(), qint64(3));
    QCOMPARE(view.SelEnd(), qint64(19));
    QCOMPARE(view.CaretOffset(), qint64(3));
    // Shift+click extends from the anchor.
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, CellCentre(view, 40, false));
    // The anchor is still 19 from the backward drag. Unlike a drag, the click sets the caret
    // before byte 40, so that byte is not part of the selection.
    QCOMPARE(view.SelStart(), qint64(19));
    QCOMPARE(view.SelEnd(), qint64(40));

    // Dragged above the view: the selection goes on into the row above,
    // which scrolls into sight.
    view.LoadFromData(QByteArray(4000, 'm'));
    view.SetTopRow(10);
    // Byte 196, in the third visible row, as the view starts at row 10.
    const qint64 pressed = 12 * 16 + 4;
    QTest::mousePress(port, Qt::LeftButton, {}, CellCentre(view, pressed, false));
    // Three pixels above the viewport stands for the row before the first visible one, row 9.
    QTest::mouseMove(port, QPoint(CellCentre(view, pressed, false).x(), -3));
    // CellCentre would now give another height, as the view may have scrolled, but just its x is
    // used. The release at the same point must not move the caret up by another row.
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(CellCentre(view, pressed, false).x(), -3));
    QCOMPARE(view.CaretOffset(), qint64(9 * 16 + 4));
    // The byte under the press stays in the selection, hence the end at 197.
    QCOMPARE(view.SelEnd(), pressed + 1);
    QCOMPARE(view.TopRow(), qint64(9));
}

void tst_HexView::clipboardKeepsItsOwnFormat()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Puts plain text on the clipboard first, so that CanPaste has something it must refuse.
    clipboard->setText(QStringLiteral("plain"));
    TQxHexView view;
    view.LoadFromData(QByteArray("0123\x01"
                                 "56789",
                                 10));
    QVERIFY(!TQxHexView::CanPaste());
    view.PasteFromClipboard(); // text alone is not pasted
    QCOMPARE(view.Size(), qint64(10));

    // Selected right to left: the bytes from the lower end.
    view.SetSelection(6, 3);
    QCOMPARE(view.Selection().FirstOffset, qint64(3));
    // Bytes 3, 4 and 5 of the document are 3, 01 and 5; the control byte in the middle shows that
    // the bytes are taken as they are.
    QCOMPARE(view.SelectedBytes(), QByteArray("3\x01"
                                              "5",
                                              3));
    view.CopyToClipboard();
    QVERIFY(TQxHexView::CanPaste());
    // The exact bytes travel in the view's own format, while other programs get text: digits when
    // the caret is among the digits, characters when it is in the character column.
    QCOMPARE(clipboard->mimeData()->data(TQxHexView::ClipboardFormat), QByteArray("3\x01"
                                                                                  "5",
                                                                                  3));
    QCOMPARE(clipboard->text(), QStringLiteral("330135"));
    view.SetCaretInCharField(true);
    view.CopyToClipboard();
    QCOMPARE(clipboard->text(), QStringLiteral("3\x01"
                                               "5"));

    // Insert mode pastes before the caret; overwrite mode over the bytes;
    // a selection is replaced.
    view.SetInsertMode(true);
    view.SetCaretOffset(0);
    view.PasteFromClipboard();
    // Inserting puts the 3 bytes in front of the 10 and leaves the caret after them, at 3.
    QCOMPARE(view.Data(), QByteArray("3\x01"
                                     "50123\x01"
                                     "56789",
                                     13));
    QCOMPARE(view.CaretOffset(), qint64(3));
    view.SetInsertMode(false);
    // Two bytes are left from 11 to the end at 13. The paste writes over them and appends its
    // third byte, which gives 14.
    view.SetCaretOffset(11);
    view.PasteFromClipboard();
    QCOMPARE(view.Data(), QByteArray("3\x01"
                                     "50123\x01"
                                     "5673\x01"
                                     "5",
                                     14));
    // A selection is replaced even in overwrite mode: 14 bytes less 6 and plus 3 are 11.
    view.SetSelection(0, 6);
    view.PasteFromClipboard();
    QCOMPARE(view.Data(), QByteArray("3\x01"
                                     "53\x01"
                                     "5673\x01"
                                     "5",
                                     11));

    // Cut takes the bytes out and onto the clipboard; one undo each.
    view.SetSelection(0, 2);
    view.CutToClipboard();
    QCOMPARE(view.Data(), QByteArray("53\x01"
                                     "5673\x01"
                                     "5",
                                     9));
    QCOMPARE(clipboard->mimeData()->data(TQxHexView::ClipboardFormat), QByteArray("3\x01", 2));
    // Four changes, three pastes and one cut, are four undo steps; the copies in between left
    // none.
    for (int i = 0; i < 4; ++i)
        view.Undo();
    QCOMPARE(view.Data(), QByteArray("0123\x01"
                                     "56789",
                                     10));
}

void tst_HexView::bookmarksMoveWithTheirBytes()
{
    TQxHexView view;
    view.LoadFromData(QByteArray(64, 'b'));
    // A bookmark that is not set reads as -1, which no byte offset can be.
    QCOMPARE(view.Bookmark(3), qint64(-1));
    view.SetCaretOffset(20);
    view.SetBookmark(3);
    view.SetCaretOffset(40);
    view.SetBookmark(4);
    view.SetInsertMode(true);
    view.SetCaretOffset(0);
    view.ReplaceSelection("xyz"); // three bytes before both
    QCOMPARE(view.Bookmark(3), qint64(23));
    QCOMPARE(view.Bookmark(4), qint64(43));
    // Bookmark 4 now stands at 43, inside the 20 bytes removed. It is not dropped but falls back
    // to the start of the gap, 30; bookmark 3 at 23 lies before it and does not move.
    view.SetSelection(30, 50); // bookmark 4's byte goes
    view.DeleteSelection();
    QCOMPARE(view.Bookmark(4), qint64(30));
    QCOMPARE(view.Bookmark(3), qint64(23));
    view.GotoBookmark(3);
    QCOMPARE(view.CaretOffset(), qint64(23));
    view.GotoBookmark(7); // not set: the caret stays
    QCOMPARE(view.CaretOffset(), qint64(23));
    view.SetBookmark(3); // set again where it is: taken away
    QCOMPARE(view.Bookmark(3), qint64(-1));
}

void tst_HexView::saveRoundTripsAndFailedSaveKeepsEdits()
{
    QRandomGenerator random(19);
    QByteArray bytes(5000, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    const QString path = Path(QStringLiteral("data.bin"));
    QVERIFY(WriteBytes(path, bytes));
    TQxHexView view;
    view.LoadFromFile(path);
    QCOMPARE(view.Data(), bytes);
    view.SetInsertMode(true);
    // The caret stands before the last byte, so the three new bytes go inside the document and not
    // at its end.
    view.SetCaretOffset(4999);
    QTest::keyClicks(&view, "c0ffee");
    // Takes out the 90 bytes from 10 to 99. With the 3 typed ones the size comes to 4913.
    view.SetSelection(10, 100);
    view.DeleteSelection();
    const QByteArray edited = view.Data();
    QCOMPARE(edited.size(), 5000 + 3 - 90);

    // A save that cannot be written throws and changes nothing.
    QVERIFY(WriteBytes(Path(QStringLiteral("file")), "x"));
    // The path treats the ordinary file "file" as a folder, so it cannot be opened for writing
    // whatever rights the user has.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             view.SaveToFile(Path(QStringLiteral("file/data.bin"))));
    QVERIFY(view.Modified());
    QVERIFY(view.CanUndo());
    QCOMPARE(view.Data(), edited);

    view.SaveToFile(path);
    QCOMPARE(ReadBytes(path), edited);
    QVERIFY(!view.Modified());
    // A successful save also clears the undo history, so edits made before it can no longer be
    // taken back.
    QVERIFY(!view.CanUndo());
    // A second view reads the file from disk, so the check does not lean on what the first one
    // holds in memory.
    TQxHexView again;
    again.LoadFromFile(path);
    QCOMPARE(again.Data(), edited);

    // A file that cannot be read keeps what is shown.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             again.LoadFromFile(Path(QStringLiteral("missing.bin"))));
    QCOMPARE(again.Data(), edited);
}

void tst_HexView::emptyAndLargeDocuments()
{
    // Empty: painted, typed into, saved.
    const QString empty = Path(QStringLiteral("empty.bin"));
    QVERIFY(WriteBytes(empty, {}));
    TQxHexView view;
    view.resize(640, 200);
    view.LoadFromFile(empty);
    QCOMPARE(view.Size(), qint64(0));
    // With no bytes there is nothing to select, and deleting that empty selection must not mark
    // the document as changed.
    view.SelectAll();
    QVERIFY(!view.HasSelection());
    view.DeleteSelection();
    QVERIFY(!view.Modified());
    QVERIFY(!view.grab().isNull());
    QTest::keyClicks(&view, "41");
    QCOMPARE(view.Data(), QByteArray("A"));
    // The typed byte is undone first, so the save has to write a file of no bytes at all.
    view.Undo();
    view.SaveToFile(empty);
    QCOMPARE(QFileInfo(empty).size(), qint64(0));

    // Large: the end is reached and edited, and the file saved back whole.
    const qint64 size = 64 * 1024 * 1024 + 5;
    QByteArray big(size, '\0');
    // A counter in each thousandth byte, wrapping at 256, makes a lost or shifted piece show in
    // the comparison; plain zeros would hide it.
    for (qint64 i = 0; i < size; i += 1000)
        big[i] = char(i / 1000);
    const QString path = Path(QStringLiteral("big.bin"));
    QVERIFY(WriteBytes(path, big));
    view.LoadFromFile(path);
    QCOMPARE(view.Size(), size);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.CaretOffset(), size);
    QVERIFY(view.TopRow() > 0);
    QVERIFY(!view.grab().isNull());
    // The two digits make one byte, AB, after the last one, so the file must grow by exactly 1.
    QTest::keyClicks(&view, "ab");
    QCOMPARE(view.Size(), size + 1);
    view.SaveToFile(path);
    const QByteArray saved = ReadBytes(path);
    QCOMPARE(saved.size(), size + 1);
    QVERIFY(saved.first(size) == big);
    QCOMPARE(quint8(saved.back()), quint8(0xAB));
}

void tst_HexView::nibbleSwapInPrintedRows()
{
    TQxHexView view;
    view.LoadFromData(QByteArray("A\x1F", 2));
    // A printed row holds 16 places of 3 characters. Two bytes take 6, so 42 blanks follow before
    // the bar, and the bar stays in line on short rows.
    QCOMPARE(HexPrintRowParts(view, 0).Hex,
             QStringLiteral("41 1F ") + QString(42, QLatin1Char(' ')) + "| ");
    view.SetSwapNibbles(true);
    QCOMPARE(HexPrintRowParts(view, 0).Hex,
             QStringLiteral("14 F1 ") + QString(42, QLatin1Char(' ')) + "| ");
    // Swapping affects the digits alone: the byte 41 still prints as A, and 1F, which cannot be
    // shown, as a full stop.
    QCOMPARE(HexPrintRowParts(view, 0).Chars, QStringLiteral("A.") + QString(14, QLatin1Char(' ')));
    view.SelectAll();
    QCOMPARE(view.SelectedHexDigits(), QByteArray("14F1"));
}

// The 69 bytes in a hex tab: five rows, gutter and caret row in the set
// colours, the selection highlighted. The picture goes to
// $QX_HEX_PICTURE when that is set.
void tst_HexView::paintsSixtyNineBytes()
{
    std::unique_ptr<TMainForm> form;
    TQxHexView *hex = OpenHex(form, Sample, QStringLiteral("sample.bin"));
    QVERIFY(hex);
    QCOMPARE(hex->Size(), qint64(69));
    form->resize(900, 500);
    // 0x35 is byte 5 of row 3. The bookmark is set there before the selection moves the caret
    // away, so its mark can be told from the caret row's colour.
    hex->SetCaretOffset(0x35);
    hex->SetBookmark(2);
    hex->SetSelection(0x12, 0x1C);
    // The second argument keeps the anchor, so 0x12 to 0x1C stays selected and the caret is in row
    // 1.
    hex->SetCaretOffset(0x1C, true);
    QApplication::processEvents();
    const QImage shot = hex->viewport()->grab().toImage();
    // The picture is saved before the colours are compared, so it is there to look at when a check
    // fails.
    if (const QByteArray file = qgetenv("QX_HEX_PICTURE"); !file.isEmpty())
        hex->window()->grab().save(QString::fromLocal8Bit(file));
    const QFontMetrics fm(hex->font());
    // The checks below count in the view's row height and digit width, so they hold for whatever
    // font is in use.
    const int rh = fm.height(), cw = fm.horizontalAdvance(QLatin1Char('0'));
    const THexColors &colours = hex->Colors();
    // The gutter's first pixel column: rows 0 and 2 plain, row 1 (the caret's) marked.
    QCOMPARE(shot.pixelColor(2, rh / 2), colours.OffsetBackground);
    QCOMPARE(shot.pixelColor(2, rh + rh / 2), colours.CurrentOffsetBackground);
    QCOMPARE(shot.pixelColor(2, 2 * rh + rh / 2), colours.OffsetBackground);
    // Bookmark 2 is marked at the left of row 3's offset.
    QVERIFY(shot.pixelColor(cw / 4 + 1, 3 * rh + 2) != colours.OffsetBackground);
    // The row after the bookmark, at the same height within the row, has the plain gutter colour,
    // so the mark belongs to row 3 alone.
    QCOMPARE(shot.pixelColor(2, 4 * rh + 2), colours.OffsetBackground);
    // The short fifth row: digits in its first cell, nothing after its fifth.
    auto blank = [&](int x0, int y0, int width) {
        for (int y = y0; y < y0 + rh; ++y)
            for (int x = x0; x < x0 + width; ++x)
                if (shot.pixelColor(x, y) != colours.Background)
                    return false;
        return true;
    };
    QVERIFY(!blank(cw * 11, 4 * rh, 2 * cw));
    // From the sixth cell on, the 11 places without a byte must be empty: 5 + 11 = 16.
    QVERIFY(blank(cw * 11 + 3 * cw * 5, 4 * rh, 3 * cw * 11));
    // There is no sixth row, so nothing may be painted where it would be.
    QVERIFY(blank(cw * 11, 5 * rh, 3 * cw * 16));
    // Byte 0x14 (row 1, column 4) is selected in both columns.
    const QColor highlight = hex->palette().color(QPalette::Highlight);
    // One pixel in from the corner of the cell, where the highlight is expected and not the
    // strokes of a digit. The character column starts at 60 widths, as in CellCentre.
    QCOMPARE(shot.pixelColor(cw * 11 + 3 * cw * 4 + 1, rh + 1), highlight);
    QCOMPARE(shot.pixelColor(cw * 60 + cw * 4 + 1, rh + 1), highlight);
    // The printed form of the same short row is padded to full width in both columns: 11 places of
    // three blanks, then 11 of one, the blank after the bar aside.
    QCOMPARE(HexPrintRow(*hex, 4), QStringLiteral("00000040 | 74 65 78 74 2E ") +
                                       QString(3 * 11, QLatin1Char(' ')) +
                                       QStringLiteral("| text.") + QString(11, QLatin1Char(' ')));
}

void tst_HexView::offsetFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("text");
    // A format reads as digits, !, radix, :, prefix, | and suffix. The radix is itself written in
    // hexadecimal, so 10 means sixteen.
    QTest::newRow("documents: eight digits") << "8!10:|" << qint64(69) << qint64(0x40) << "00000040";
    // A dash for the digits means as many as the last row's offset needs. With 69 bytes that is
    // 0x40, so two.
    QTest::newRow("preview: as the last row needs") << "-!10:0x|" << qint64(69) << qint64(0x40) << "0x40";
    QTest::newRow("preview, first row") << "-!10:0x|" << qint64(69) << qint64(0) << "0x00";
    // 16 bytes fill one row, whose offset is 0, so one digit is enough; counting by the size,
    // 0x10, would give two.
    QTest::newRow("one row") << "-!10:0x|" << qint64(16) << qint64(0) << "0x0";
    QTest::newRow("empty") << "-!10:0x|" << qint64(0) << qint64(0) << "0x0";
    // The last row of 0x10000 bytes starts at FFF0, which sets the width to four digits.
    QTest::newRow("upper case, more digits") << "-!10:0x|" << qint64(0x10000) << qint64(0xFFF0) << "0xFFF0";
    // Radix A is ten: 96 is filled up to four digits, with no prefix and a colon as suffix.
    QTest::newRow("decimal with suffix") << "4!A:|:" << qint64(100) << qint64(96) << "0096:";
    // A format that cannot be read falls back to the documents' own eight hexadecimal digits,
    // without an error.
    QTest::newRow("unreadable: documents' own") << "0x" << qint64(69) << qint64(0x40) << "00000040";
    // Numbers cannot be written in radix 1, so the whole format is given up, prefix and width
    // included.
    QTest::newRow("radix out of range") << "-!1:|" << qint64(69) << qint64(0x40) << "00000040";
}

void tst_HexView::offsetFormats()
{
    QFETCH(QString, format);
    QFETCH(qint64, size);
    QFETCH(qint64, offset);
    QFETCH(QString, text);
    // The size goes in beside the offset because the dash formats take their width from the whole
    // document and not from the row being written.
    QCOMPARE(THexOffsetFormat::Parse(format).Text(offset, size), text);
}

// ---------------------------------------------------------------- main window

void tst_HexView::copyAsPutsExactTextOnClipboard_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // Eight values go on a line, so the ninth shows the break after the comma. The length is
    // passed because the data begins with a zero byte.
    QTest::newRow("C of 9 bytes") << "HexCopyAsC"
                                  << QByteArray("\x00\x01\x7F\x10\xFF"
                                                "ABCD",
                                                9)
                                  << QStringLiteral("// Raw data copied from Qx Scrivo\r\n"
                                                    "unsigned char rawArray[9] = {\r\n"
                                                    "0x00,0x01,0x7F,0x10,0xFF,0x41,0x42,0x43,\r\n"
                                                    "0x44};\r\n");
    // The row is filled up to 16 places in both columns, 11 of three blanks and 11 of one, and the
    // byte 01 appears as a full stop.
    QTest::newRow("Html of 5 bytes pads the row")
        << "HexCopyAsHtml"
        << QByteArray("ab\x01"
                      "cd")
        << QStringLiteral("<pre>\r\n<font color=\"#9F009F\">Selected headecimal output from Qx "
                          "Scrivo</font>\r\n"
                          "<font color=\"#000000\">00000000 | </font>"
                          "<font color=\"#0000FF\">61 62 01 63 64 ") +
               QString(11 * 3, QLatin1Char(' ')) +
               QStringLiteral("| </font><font color=\"#7F007F\">ab.cd") +
               QString(11, QLatin1Char(' ')) + QStringLiteral("</font>\r\n</pre>\r\n");
    // The text form turns the tab into a full stop and ends the row with CR LF.
    QTest::newRow("Text") << "HexCopyAsAnsi" << QByteArray("a\tb") << QStringLiteral("a.b\r\n");
    QTest::newRow("Pascal") << "HexCopyAsPascal" << QByteArray("\x0A\xB1")
                            << QStringLiteral(
                                   "{ Raw data copied from Qx Scrivo}\r\n"
                                   "var rawArray: Array[2] of char; { Declaration of array }\r\n"
                                   "rawArray := (\r\n$0A,$B1);\r\n");
    QTest::newRow("Basic") << "HexCopyAsVB" << QByteArray("\x01\x02")
                           << QStringLiteral("; Raw data copied from Qx Scrivo\r\n"
                                             "Dim rawArray As Variant ; Declare the array\r\n"
                                             "rawArray = Array(_\r\n0x01,0x02)\r\n");
}

void tst_HexView::copyAsPutsExactTextOnClipboard()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    std::unique_ptr<TMainForm> form;
    TQxHexView *hex = OpenHex(form, bytes);
    QVERIFY(hex);
    auto *action = form->findChild<QAction *>(item);
    QVERIFY(action);
    // Works out the enabled states at once; otherwise the test would have to wait for the window's
    // idle update.
    form->UpdateEditCommands();
    QVERIFY(!action->isEnabled()); // nothing selected yet
    hex->SelectAll();
    form->UpdateEditCommands();
    QVERIFY(action->isEnabled());
    // Clears what an earlier row left behind, so that an action that does nothing cannot pass on
    // old text.
    QGuiApplication::clipboard()->clear();
    action->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void tst_HexView::editCommandsOnHexTab()
{
    std::unique_ptr<TMainForm> form;
    TQxHexView *hex = OpenHex(form, "0123456789");
    QVERIFY(hex);
    auto enabled = [&form](const char *name) {
        return form->Action(QString::fromLatin1(name))->isEnabled();
    };
    form->UpdateEditCommands();
    QVERIFY(!enabled("UndoAction"));
    QVERIFY(!enabled("RedoAction"));

    // A selection enables Cut, Copy and Delete, not Select All.
    hex->SetSelection(2, 5);
    form->UpdateEditCommands();
    for (const char *name : {"CutAction", "CopyAction", "DeleteAction"})
        QVERIFY2(enabled(name), name);
    QVERIFY(!enabled("SelectAllAction"));
    form->Action(QStringLiteral("DeleteAction"))->trigger();
    QCOMPARE(hex->Data(), QByteArray("0156789"));
    // The window's idle update shows the modified state.
    QVERIFY(QTest::qWaitFor([&] { return enabled("SaveAction"); }, 2000));
    QCOMPARE(Controls(form).StatusPanel(1), QStringLiteral("Modified"));
    QVERIFY(enabled("UndoAction"));
    form->Action(QStringLiteral("UndoAction"))->trigger();
    QCOMPARE(hex->Data(), QByteArray("0123456789"));
    // Undoing back to the loaded bytes makes the document unmodified again, so Save turns off; the
    // wait is for the idle update.
    QVERIFY(QTest::qWaitFor([&] { return !enabled("SaveAction"); }, 2000));
    QVERIFY(enabled("RedoAction"));
    form->Action(QStringLiteral("RedoAction"))->trigger();
    QCOMPARE(hex->Data(), QByteArray("0156789"));

    // Copy, then Paste is there for the focused hex view.
    hex->SetSelection(0, 2);
    form->UpdateEditCommands();
    form->Action(QStringLiteral("CopyAction"))->trigger();
    // 7 is the end of the seven bytes, so the paste appends 01 whichever typing mode is on.
    hex->SetCaretOffset(7);
    form->UpdateEditCommands();
    QVERIFY(enabled("PasteAction"));
    form->Action(QStringLiteral("PasteAction"))->trigger();
    QCOMPARE(hex->Data(), QByteArray("015678901"));
    hex->SetSelection(0, 1);
    form->UpdateEditCommands();
    form->Action(QStringLiteral("CutAction"))->trigger();
    QCOMPARE(hex->Data(), QByteArray("15678901"));

    // The hex pop-up's Delete removes a selection too.
    hex->SetSelection(0, 2);
    form->findChild<QAction *>(QStringLiteral("HexPopDelete"))->trigger();
    QCOMPARE(hex->Data(), QByteArray("678901"));

    // Bookmarks through the window's commands.
    hex->SetCaretOffset(4);
    form->Action(QStringLiteral("SetBook3"))->trigger();
    // Moves the caret away first, so that landing on 4 can come from nothing but the bookmark.
    hex->SetCaretOffset(0);
    form->Action(QStringLiteral("GotoBook3"))->trigger();
    QCOMPARE(hex->CaretOffset(), qint64(4));

    // Status panel 2 follows the insert mode.
    QTest::keyClick(hex, Qt::Key_Insert);
    QCOMPARE(Controls(form).StatusPanel(2), QStringLiteral("Insert"));
    QTest::keyClick(hex, Qt::Key_Insert);
    QCOMPARE(Controls(form).StatusPanel(2), QStringLiteral("Overwrite"));

    // Closing the modified tab asks first (Cancel keeps it).
    FPrompts.Asked.clear();
    QVERIFY(!form->Opening().QueryCloseTab());
    QCOMPARE(FPrompts.Asked.size(), 1);
}

void tst_HexView::savingHexDocuments()
{
    std::unique_ptr<TMainForm> form;
    TQxHexView *hex = OpenHex(form, QByteArray("\x00\x01\x02\x03", 4));
    QVERIFY(hex);
    const QString path = Path(QStringLiteral("d.bin"));
    hex->SetCaretOffset(1);
    // Writes over byte 1 and leaves the caret at 2, where the next digits, ee, will go.
    QTest::keyClicks(hex, "ff");
    QVERIFY(hex->Modified());
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(ReadBytes(path), QByteArray("\x00\xFF\x02\x03", 4));
    QVERIFY(!hex->Modified());
    // As with the bare view, saving from the window ends the undo history.
    QVERIFY(!hex->CanUndo());

    // Save As to a place that cannot be written: a message, the edits kept.
    QTest::keyClicks(hex, "ee");
    FPrompts.Asked.clear();
    // Stands in for the name picked in the dialog. It lies below d.bin, which is a file and not a
    // folder, so writing there must fail.
    FDialogs.SaveName = Path(QStringLiteral("d.bin/inside.bin"));
    QVERIFY(!form->Saving().SaveActiveDocumentAs());
    QCOMPARE(FPrompts.Asked.size(), 1);
    QVERIFY(hex->Modified());
    // The name changes after a successful write and not before, so the tab still belongs to the
    // old file.
    QCOMPARE(hex->FileName, path);

    // Save As elsewhere: the document takes the new name and is saved.
    const QString other = Path(QStringLiteral("copy.bin"));
    FDialogs.SaveName = other;
    QVERIFY(form->Saving().SaveActiveDocumentAs());
    QCOMPARE(ReadBytes(other), QByteArray("\x00\xFF\xEE\x03", 4));
    QCOMPARE(hex->FileName, other);
    QVERIFY(!hex->Modified());
    // The first file keeps the 02 from its own save; the edit to EE went to the copy alone.
    QCOMPARE(ReadBytes(path), QByteArray("\x00\xFF\x02\x03", 4));

    // Save All writes a modified hex document.
    hex->SetInsertMode(true);
    hex->SetCaretOffset(4);
    // A lone digit at the end in insert mode adds the byte 70, its second half still 0.
    QTest::keyClicks(hex, "7");
    QVERIFY(form->Saving().SaveAllDocuments());
    QCOMPARE(ReadBytes(other), QByteArray("\x00\xFF\xEE\x03\x70", 5));
    QVERIFY(!hex->Modified());
}

// A selection prints the rows it touches, the digits as the view shows them.
void tst_HexView::printsSelectedRowsAsShown()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QByteArray bytes(64, Qt::Uninitialized);
    // Each byte holds its own offset, so the printed digits tell which row they came from.
    for (int i = 0; i < 64; ++i)
        bytes[i] = char(i);
    std::unique_ptr<TMainForm> form;
    TQxHexView *hex = OpenHex(form, bytes);
    QVERIFY(hex);
    TQxPrinter &printer = form->Printing().Printer();
    printer.SetPrinterIndex(int(TQxPrinter::Printers().indexOf(PdfPrinterName())));
    printer.PdfFileName = Path(QStringLiteral("hex.pdf"));
    // Made from right to left, it covers bytes 20 to 39: 20 / 16 is row 1 and 39 / 16 is row 2.
    hex->SetSelection(40, 20); // rows 1 and 2
    hex->SetSwapNibbles(true);
    QVERIFY(form->Printing().PrintSelection(false, TPrintChoices()));
    const QString text = PdfText(printer.PdfFileName);
    // Row 1 is printed from its first byte, 10, though the selection starts at 14. With the
    // nibbles swapped 10 reads 01, and 11 stays the same.
    QVERIFY2(text.contains(QStringLiteral("00000010 | 01 11 21 31")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("00000020 | 02 12 22")));
    // Rows 0 and 3 hold no selected byte, so neither offset may appear on the page.
    QVERIFY(!text.contains(QStringLiteral("00000000 |")));
    QVERIFY(!text.contains(QStringLiteral("00000030")));
}

// Widgets, the clipboard and painting need a QApplication, so this test needs a display platform,
// unlike one with a guiless main.
QTEST_MAIN(tst_HexView)
#include "tst_HexView.moc"
