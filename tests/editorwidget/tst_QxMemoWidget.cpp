// The editor control as a widget: keys, mouse, clipboard, pop-up seam,
// shaping and print rows, driven with QTest events offscreen.

#include "text/QxMemoStrings.h"
#include "syntax/QxSyntax.h"
#include "text/QxUniUtils.h"
#include "editor/widget/QxMemo.h"
#include "editor/core/QxRowMap.h"
#include "editor/widget/QxPrintGlyphs.h"
#include "tests/common/TestPaths.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QProcess>
#include <QRandomGenerator>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>

#include <cstdlib>
#include <functional>

using namespace qx;

namespace {

// Clipboard kept in memory. The control reads and writes it through IQxClipboard while a test sets
// or inspects Value directly, so paste and copy checks do not depend on what the desktop clipboard
// holds. The fixture owns one instance for all tests, which is why init() empties Value each time.
class TFakeClipboard : public IQxClipboard
{
public:
    QString Text() const override { return Value; }
    void SetText(const QString &text) override { Value = text; }
    QString Value;
};

// Key sink that acts as an open pop-up list. It logs the key code of each press it gets and claims
// it by returning true. A test flips Open to false to check that keys then go back to the editor.
class TFakePopup : public IQxPopupKeySink
{
public:
    bool PopupOpen() const override { return Open; }
    bool PopupKeyPress(QKeyEvent *event) override
    {
        Keys.append(event->key());
        return true;
    }
    bool Open = true;
    QList<int> Keys;
};

// The page font of a print job: 10 points on a 1200 dpi PDF page.
QFont PrintFont()
{
    // 10 points are 10/72 inch, and 10 * 1200 / 72 = 166.7, hence 167 pixels. A pixel size rather
    // than a point size keeps the font equally large whether it is measured without a device, as
    // the tests do with QFontMetrics, or used on the PDF painter.
    QFont f(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(167);
    return f;
}

// A one-page PDF of 1200 dpi drawn by `draw`.
void WritePdf(const QString &file, const std::function<void(QPainter &)> &draw)
{
    // The painter is declared after the writer and so is destroyed first, which ends the page
    // before the writer goes. The file is therefore complete when this function returns, and
    // PdfImage() may open it at once.
    QPdfWriter writer(file);
    // Set before the painter begins, so the coordinates given to `draw` are 1/1200 inch: x = 600
    // lies half an inch into the page area.
    writer.setResolution(1200);
    QPainter p(&writer);
    p.setFont(PrintFont());
    draw(p);
}

// The first page of a PDF as poppler draws it at 150 dpi.
QImage PdfImage(const QString &pdf)
{
    // The PDF path is passed twice, as input and as the root of the output name. With -singlefile
    // no page number is added, so "rows.pdf" gives "rows.pdf.png" beside it. If the tool fails
    // there is no such file and the result is a null image, which SameImage() rejects and Inked()
    // reports as blank. RGB32 gives both sides of a comparison one opaque pixel format.
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, pdf});
    p.waitForFinished(60000);
    return QImage(pdf + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Whether two renderings agree in every pixel, each channel within one
// step: antialiased edges may differ by a rounding of the rasteriser.
bool SameImage(const QImage &a, const QImage &b)
{
    // Testing `a` alone for null is enough: a null `b` has size 0 x 0 and so fails the size test
    // against a valid `a`. Two failed renderings thus never count as equal.
    if (a.isNull() || a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Channels are compared one by one, so 200 against 201 passes and 200 against 202
            // fails, even if the other two channels agree. Alpha is not looked at.
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1
                || std::abs(qBlue(p) - qBlue(q)) > 1)
                return false;
        }
    return true;
}

// Whether anything but white was drawn.
bool Inked(const QImage &image)
{
    // The comparison value has alpha 255, so the image must be opaque, as the RGB32 images from
    // PdfImage() are. An image without pixels counts as not inked.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

// Fixture and tests in one class. QTest calls init() before and cleanup() after each test
// function, and before and after each row of a data-driven one, so every run gets a new window and
// control with default options. Tests may therefore leave options, syntax or handlers changed on
// the control, but FClip lives as long as the class and has to be reset by hand.
class TestQxMemoWidget : public QObject
{
    Q_OBJECT

private:
    // Owns FMemo and FOther as child widgets, since the layout gives them this window as parent.
    // The two raw pointers below must never be deleted on their own.
    std::unique_ptr<QWidget> FWindow;
    TQxMemo *FMemo = nullptr;
    // A second widget that can take the focus, so tests can see whether Tab leaves the editor and
    // what the caret does once the focus is elsewhere.
    QLineEdit *FOther = nullptr;
    TFakeClipboard FClip;

    TQxMemo &M() { return *FMemo; }
    // Common start of nearly every test: new text, caret at (line, col), nothing selected. The
    // lines go in first because the caret position refers to them. The selection is cleared again
    // after the caret has been placed, so the tests that then write only some of the selection
    // fields can count on the rest describing an empty selection on `line`.
    void SetText(const QStringList &lines, int line = 0, int col = 0)
    {
        M().Core().SetLines(lines);
        M().Core().EditView().ClearSelection(false);
        M().Core().EditView().SetCaretLine(line);
        M().Core().EditView().SetCaretCol(col);
        M().Core().EditView().ClearSelection(false);
    }
    // Centre of the character cell (col, line) in viewport pixels.
    QPoint Cell(int col, int line)
    {
        // The parameters are (col, line) but a text position is {line, col}, so the order turns
        // round here. Cell(7, 0) is column 7 of the first line. The centre is used so that a click
        // is clearly inside the character; the result is relative to the viewport, which is where
        // the tests send mouse events.
        const QRect r = M().Core().EditView().PosToRect({line, col});
        return QPoint(r.left() + M().Core().EditView().Metrics().CharWidth / 2,
                      r.top() + M().Core().EditView().Metrics().LineHeight / 2);
    }
    QString Line(int i) { return M().Core().Lines()->At(i); }

private slots:
    void init()
    {
        // Replaces any earlier window. The widgets are created without a parent and adopted when
        // they are added to the layout.
        FWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(FWindow.get());
        FMemo = new TQxMemo;
        FOther = new QLineEdit;
        layout->addWidget(FMemo);
        layout->addWidget(FOther);
        FWindow->resize(640, 420);
        FWindow->show();
        // Focus and activation need a window that is really on screen, and both arrive through the
        // event loop. Hence the wait here and the retrying check for the focus below; without them
        // the first key events of a test could come before the control has the focus.
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        FWindow->activateWindow();
        FMemo->setFocus();
        QTRY_VERIFY(FMemo->hasFocus());
        // From here on copy and paste go to FClip. Its value is emptied because the object is
        // shared by all tests and may still hold the text of the one before.
        FMemo->SetClipboard(&FClip);
        FClip.Value.clear();
    }
    void cleanup()
    {
        // Destroys the window with both child widgets, after which FMemo would dangle and is set
        // to null. The control goes while FClip still exists, so its clipboard pointer stays valid
        // for its whole life.
        FWindow.reset();
        FMemo = nullptr;
    }

    void typing()
    {
        SetText({QString()});
        QTest::keyClicks(FMemo, QStringLiteral("int x;"));
        QCOMPARE(Line(0), QStringLiteral("int x;"));
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 6);
        // Input-method text arrives like typed text.
        QInputMethodEvent ime;
        // A commit string is how an input method delivers finished text, without any key event.
        // The two characters are one UTF-16 unit each, so the line grows from 6 to 8 units.
        ime.setCommitString(QStringLiteral("\u00e9\u4e2d"));
        QApplication::sendEvent(FMemo, &ime);
        QCOMPARE(Line(0), QStringLiteral("int x;\u00e9\u4e2d"));
        // Ctrl with a letter types no letter; Ctrl+A selects everything.
        QTest::keyClick(FMemo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Line(0), QStringLiteral("int x;\u00e9\u4e2d"));
        QTest::keyClick(FMemo, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(M().Core().EditView().GetSelText(), QStringLiteral("int x;\u00e9\u4e2d"));
    }

    void shiftArrows()
    {
        SetText({QStringLiteral("hello world"), QStringLiteral("second line")}, 0, 2);
        QTest::keyClick(FMemo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(FMemo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(FMemo, Qt::Key_Right, Qt::ShiftModifier);
        // The anchor stays at column 2 and three steps take the caret to 5, so columns 2 to 4 are
        // selected.
        QCOMPARE(M().Core().EditView().GetSelText(), QStringLiteral("llo"));
        QTest::keyClick(FMemo, Qt::Key_Down, Qt::ShiftModifier);
        // Down keeps column 5, so the selection runs from (0, 2) to (1, 5) and ends after "secon".
        // GetSelText() joins lines with CR LF, whereas the clipboard text checked in copyAndCut()
        // has a bare LF.
        QCOMPARE(M().Core().EditView().GetSelText(), QStringLiteral("llo world\r\nsecon"));
        // A plain arrow moves the caret; the control keeps the focus.
        QTest::keyClick(FMemo, Qt::Key_Left);
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 4);
        QCOMPARE(M().Core().EditView().Selection().CaretLine, 1);
        QVERIFY(FMemo->hasFocus());
        // Ctrl+Left is the main window's: the control does nothing.
        QTest::keyClick(FMemo, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 4);
    }

    void tabStaysInControl()
    {
        SetText({QStringLiteral("ab")}, 0, 0);
        QTest::keyClick(FMemo, Qt::Key_Tab);
        QVERIFY(FMemo->hasFocus());
        QVERIFY(!FOther->hasFocus());
        // Only growth is checked, so the test holds whether Tab inserts a tab character or blanks,
        // and whatever the tab width is.
        QVERIFY(Line(0).size() > 2);
        // Shift+Tab without a selection moves a word left, focus stays.
        SetText({QStringLiteral("foo barbaz")}, 0, 7);
        QTest::keyClick(FMemo, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(FMemo->hasFocus());
        // Column 7 is inside "barbaz", which starts at column 4. From the very start of the text,
        // checked next, the same key has nowhere to go and the caret stays at 0.
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 4);
        SetText({QStringLiteral("foo")}, 0, 0);
        QTest::keyClick(FMemo, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 0);
    }

    void tabIndentsSelectedLines()
    {
        SetText({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, 0, 0);
        TQxSelection &selState = M().Core().EditView().Selection();
        selState.SelStartCol = 0;
        selState.SelStartLine = 0;
        selState.SelEndCol = selState.TrackCol = 1;
        selState.SelEndLine = selState.TrackLine = 1;
        M().Core().EditView().SetCaretLine(1);
        M().Core().EditView().SetCaretCol(1);
        QTest::keyClick(FMemo, Qt::Key_Tab);
        QVERIFY(FMemo->hasFocus());
        QVERIFY2(Line(0).endsWith(QStringLiteral("one")) && Line(0).size() > 3, qPrintable(Line(0)));
        QVERIFY2(Line(1).endsWith(QStringLiteral("two")) && Line(1).size() > 3, qPrintable(Line(1)));
        QCOMPARE(Line(2), QStringLiteral("three"));
        // The selection has to survive the indent, since the same lines are now outdented without
        // selecting again. The result must be the exact original text.
        QTest::keyClick(FMemo, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Line(0), QStringLiteral("one"));
        QCOMPARE(Line(1), QStringLiteral("two"));
    }

    void backspaceAndDelete()
    {
        SetText({QStringLiteral("abcd"), QStringLiteral("ef")}, 0, 2);
        QTest::keyClick(FMemo, Qt::Key_Backspace);
        // Backspace takes the "b" before column 2 and leaves the caret at 1, so the Delete that
        // follows takes the "c" and leaves "ad".
        QCOMPARE(Line(0), QStringLiteral("acd"));
        QTest::keyClick(FMemo, Qt::Key_Delete);
        QCOMPARE(Line(0), QStringLiteral("ad"));
        // Delete at the line end joins the next line.
        M().Core().EditView().SetCaretCol(2);
        QTest::keyClick(FMemo, Qt::Key_Delete);
        QCOMPARE(Line(0), QStringLiteral("adef"));
        // With a selection both keys delete it.
        {
            // Only columns are written. Both selection lines are still 0, because the caret has
            // not left the first line since SetText(). The range 0 to 2 covers "ad" of "adef".
            TQxSelection &selState = M().Core().EditView().Selection();
            selState.SelStartCol = 0;
            selState.SelEndCol = selState.TrackCol = 2;
        }
        M().Core().EditView().SetCaretCol(2);
        QTest::keyClick(FMemo, Qt::Key_Backspace);
        QCOMPARE(Line(0), QStringLiteral("ef"));
        // Alt+Backspace and Shift+Delete do nothing in the control.
        QTest::keyClick(FMemo, Qt::Key_Backspace, Qt::AltModifier);
        QTest::keyClick(FMemo, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(Line(0), QStringLiteral("ef"));
    }

    void enterWithAutoIndent()
    {
        M().Core().EditOptions().AutoIndent = true;
        // Column 10 is the end of the line: four blanks plus the six characters of the call.
        // Nothing moves down with the break, so the caret column 4 on the new line comes from the
        // indent alone.
        SetText({QStringLiteral("    foo();")}, 0, 10);
        QTest::keyClick(FMemo, Qt::Key_Return);
        QCOMPARE(M().Core().Lines()->Count(), 2);
        QCOMPARE(Line(0), QStringLiteral("    foo();"));
        QCOMPARE(M().Core().EditView().Selection().CaretLine, 1);
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 4);
        // The new line's text is read only after a character has been typed. The test thus fixes
        // where the caret stands and what the line becomes, not whether the indent blanks exist in
        // the document before that.
        QTest::keyClicks(FMemo, QStringLiteral("x"));
        QCOMPARE(Line(1), QStringLiteral("    x"));
    }

    void readOnlyIgnoresKeys()
    {
        SetText({QStringLiteral("abc")}, 0, 1);
        // Switched on after the text is loaded, so the test does not depend on loading lines into
        // a read-only control. From column 1 each of the following keys would have a visible
        // effect: "zz" inserted, the "a" removed, or the line split.
        M().Core().EditOptions().ReadOnly = true;
        QTest::keyClicks(FMemo, QStringLiteral("zz"));
        QTest::keyClick(FMemo, Qt::Key_Backspace);
        QTest::keyClick(FMemo, Qt::Key_Return);
        QCOMPARE(Line(0), QStringLiteral("abc"));
        M().Core().EditOptions().ReadOnly = false;
    }

    void doubleAndTripleClick()
    {
        SetText({QStringLiteral("alpha beta(gamma)"), QStringLiteral("next")}, 0, 0);
        // Column 7 is the "e" of "beta", which covers columns 6 to 9. The word is bounded by a
        // blank on the left and a bracket on the right, so both kinds of boundary are tried, and
        // the caret ends behind the word at 10.
        const QPoint p = Cell(7, 0);
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 7);
        QTest::mouseDClick(FMemo->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(M().Core().EditView().GetSelText(), QStringLiteral("beta"));
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 10);
        // The third click selects the line without its break.
        QTest::mousePress(FMemo->viewport(), Qt::LeftButton, {}, p);
        // Press and release follow the double click at once, within the double-click time, which
        // is what makes them a third click. The caret lands at 17, the length of the line.
        QTest::mouseRelease(FMemo->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(M().Core().EditView().GetSelText(), QStringLiteral("alpha beta(gamma)"));
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 17);
        // A double click on a delimiter selects it alone.
        QTest::qWait(M().Core().EditView().MouseState().DoubleClickTime + 50);
        // The wait before this ends the click series; otherwise the next click would be counted on
        // from the third one. Column 10 is the opening bracket.
        const QPoint q = Cell(10, 0);
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, q);
        QTest::mouseDClick(FMemo->viewport(), Qt::LeftButton, {}, q);
        QCOMPARE(M().Core().EditView().GetSelText(), QStringLiteral("("));
    }

    void mouseSelection()
    {
        SetText({QStringLiteral("hello world"), QStringLiteral("second")}, 0, 0);
        QTest::mousePress(FMemo->viewport(), Qt::LeftButton, {}, Cell(1, 0));
        // The move is built by hand so that it reports the left button as held while no button
        // changes state, which is what a drag looks like. It is sent straight to the viewport and
        // handled before sendEvent() returns, so the release comes after it for certain.
        QMouseEvent move(QEvent::MouseMove, QPointF(Cell(3, 1)), FMemo->viewport()->mapToGlobal(QPointF(Cell(3, 1))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FMemo->viewport(), &move);
        QTest::mouseRelease(FMemo->viewport(), Qt::LeftButton, {}, Cell(3, 1));
        // The press in the middle of cell 1 and the release in the middle of cell 3 give the
        // columns 1 and 3, so the selection runs from (0, 1) to (1, 3).
        QCOMPARE(M().Core().EditView().GetSelText(), QStringLiteral("ello world\r\nsec"));
        // Shift+click extends.
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(5, 1));
        QCOMPARE(M().Core().EditView().GetSelText(), QStringLiteral("ello world\r\nsecon"));
    }

    void dragMove()
    {
        SetText({QStringLiteral("abc def")}, 0, 0);
        {
            TQxSelection &selState = M().Core().EditView().Selection();
            selState.SelStartCol = 0;
            selState.SelEndCol = selState.TrackCol = 3;
        }
        M().Core().EditView().SetCaretCol(3);
        QCOMPARE(M().Core().EditView().GetSelText(), QStringLiteral("abc"));
        // The terms add up to one pixel right of the middle of cell 1, which is inside the
        // selected "abc". A press there has to start a drag of the selection instead of a new
        // selection.
        const QPoint from = Cell(1, 0) -
                            QPoint(M().Core().EditView().Metrics().CharWidth / 2 - 1, 0) +
                            QPoint(M().Core().EditView().Metrics().CharWidth / 2, 0);
        // One pixel right of column 7, the end of the seven-character line, so the drop goes
        // behind the last character.
        const QPoint to(M().Core().EditView().PosToRect({0, 7}).left() + 1, from.y());
        QTest::mousePress(FMemo->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), FMemo->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FMemo->viewport(), &move);
        QTest::mouseRelease(FMemo->viewport(), Qt::LeftButton, {}, to);
        // The drop column 7 refers to the text before the move. Once the three characters are
        // taken out, the place is column 4 of " def", and "abc" goes in there.
        QCOMPARE(Line(0), QStringLiteral(" defabc"));

        // Drag copy (Ctrl held at the drop) keeps the original.
        SetText({QStringLiteral("abc def")}, 0, 0);
        {
            TQxSelection &selState = M().Core().EditView().Selection();
            selState.SelStartCol = 0;
            selState.SelEndCol = selState.TrackCol = 3;
        }
        M().Core().EditView().SetCaretCol(3);
        // The points and the move event are used a second time. They still fit because the same
        // text has been loaded again. Ctrl is given with the release only, so the choice between
        // move and copy has to be made at the drop.
        QTest::mousePress(FMemo->viewport(), Qt::LeftButton, {}, from);
        QApplication::sendEvent(FMemo->viewport(), &move);
        QTest::mouseRelease(FMemo->viewport(), Qt::LeftButton, Qt::ControlModifier, to);
        QCOMPARE(Line(0), QStringLiteral("abc defabc"));
    }

    void dropInsideSelectionChangesNothing()
    {
        SetText({QStringLiteral("abcdef")}, 0, 0);
        M().DropText(Cell(0, 0).x(), Cell(0, 0).y(), true);  // no selection: inserts nothing
        {
            TQxSelection &selState = M().Core().EditView().Selection();
            selState.SelStartCol = 1;
            selState.SelEndCol = selState.TrackCol = 5;
        }
        // The selection is "bcde", columns 1 to 4, and the drop point is at column 3, in the
        // middle of it. Moving a text into itself has no target once the text is removed, so the
        // line must come out unchanged.
        const QPoint inside(M().Core().EditView().PosToRect({0, 3}).left() + 1, Cell(3, 0).y());
        M().DropText(inside.x(), inside.y(), true);
        QCOMPARE(Line(0), QStringLiteral("abcdef"));
    }

    void dragMoveColumnBlock()
    {
        SetText({QStringLiteral("abXYcd"), QStringLiteral("efZWgh"), QStringLiteral("ijklmn")}, 0, 0);
        M().Core().EditView().Selection().ColumnMode = true;
        {
            TQxSelection &selState = M().Core().EditView().Selection();
            selState.SelStartCol = 2;
            selState.SelStartLine = 0;
            selState.SelEndCol = selState.TrackCol = 4;
            selState.SelEndLine = selState.TrackLine = 1;
        }
        const QPoint to(M().Core().EditView().PosToRect({0, 6}).left() + 1, Cell(6, 0).y());
        M().DropText(to.x(), to.y(), true);
        // The block's columns left both lines; the text between its corners
        // ("cd" and "ef") stayed.
        QCOMPARE(M().Core().Lines()->Count(), 3);
        QVERIFY2(Line(0).startsWith(QStringLiteral("abcd")), qPrintable(Line(0)));
        QVERIFY2(Line(1).startsWith(QStringLiteral("efgh")), qPrintable(Line(1)));
        QCOMPARE(Line(2), QStringLiteral("ijklmn"));
        M().Core().EditView().Selection().ColumnMode = false;
        // Inserted as a block at the drop column, less the removed width.
        QCOMPARE(Line(0), QStringLiteral("abcdXY"));
        QCOMPARE(Line(1), QStringLiteral("efghZW"));
    }

    void paste_data()
    {
        // `clip` is the clipboard text and `expected` the whole document after pasting it between
        // the "x" and "y" of "xy". A line break in the clip therefore leaves "x" at the end of one
        // line and "y" at the start of another.
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("zero ends the text") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")
                                            << QStringList{QStringLiteral("xaby")};
        QTest::newRow("LF lines") << QStringLiteral("1\n2") << QStringList{QStringLiteral("x1"), QStringLiteral("2y")};
        QTest::newRow("CR LF lines") << QStringLiteral("1\r\n2") << QStringList{QStringLiteral("x1"), QStringLiteral("2y")};
        QTest::newRow("empty") << QString() << QStringList{QStringLiteral("xy")};
    }
    void paste()
    {
        QFETCH(QString, clip);
        QFETCH(QStringList, expected);
        SetText({QStringLiteral("xy")}, 0, 1);
        FClip.Value = clip;
        M().PasteFromClipboard();
        // All lines are collected and compared as a list, so a surplus or missing line fails the
        // test as well as wrong text does.
        QStringList lines;
        for (int i = 0; i < M().Core().Lines()->Count(); ++i)
            lines << Line(i);
        QCOMPARE(lines, expected);
    }

    void copyAndCut()
    {
        SetText({QStringLiteral("one"), QStringLiteral("two")}, 0, 1);
        {
            // The start line is left at the 0 set by SetText(), which gives the range (0, 1) to
            // (1, 2): "ne", the break, and "tw".
            TQxSelection &selState = M().Core().EditView().Selection();
            selState.SelStartCol = 1;
            selState.SelEndLine = selState.TrackLine = 1;
            selState.SelEndCol = selState.TrackCol = 2;
        }
        M().CopyToClipboard();
        QCOMPARE(FClip.Value, QStringLiteral("ne\ntw"));
        // The system clipboard: what other programs see and give.
        M().SetClipboard(nullptr);
        // With no clipboard object set the control uses that of the application, so the text is
        // looked up there. FClip is put back right after, because the checks that follow read it.
        M().CopyToClipboard();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ne\ntw"));
        M().SetClipboard(&FClip);
        // Without a selection the clipboard gets an empty text.
        M().Core().EditView().ClearSelection(false);
        M().CopyToClipboard();
        // FClip held the text of the first copy until now, so this shows that copying without a
        // selection overwrites the clipboard and does not leave it alone.
        QCOMPARE(FClip.Value, QString());
        {
            TQxSelection &selState = M().Core().EditView().Selection();
            selState.SelStartCol = 0;
            selState.SelStartLine = 0;
            selState.SelEndCol = selState.TrackCol = 2;
            selState.SelEndLine = selState.TrackLine = 0;
        }
        M().CutToClipboard();
        QCOMPARE(FClip.Value, QStringLiteral("on"));
        QCOMPARE(Line(0), QStringLiteral("e"));
    }

    void popupTakesKeysWithoutFocus()
    {
        SetText({QStringLiteral("abc")}, 0, 1);
        TFakePopup popup;
        M().SetPopupKeySink(&popup);
        QTest::keyClick(FMemo, Qt::Key_Down);
        QTest::keyClick(FMemo, Qt::Key_Return);
        QTest::keyClicks(FMemo, QStringLiteral("q"));
        // The sink sees the typed letter as a key code like the others. Since it claims every
        // press, neither the text nor the caret may change while it is open, though the keys were
        // sent to the editor, which keeps the focus.
        QCOMPARE(popup.Keys, (QList<int>{Qt::Key_Down, Qt::Key_Return, Qt::Key_Q}));
        QCOMPARE(Line(0), QStringLiteral("abc"));
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 1);
        QVERIFY(FMemo->hasFocus());
        popup.Open = false;
        QTest::keyClick(FMemo, Qt::Key_Right);
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 2);
        // The pop-up is a local object and the control only holds a pointer to it, so it has to be
        // detached before the function returns.
        M().SetPopupKeySink(nullptr);
    }

    void ctrlClickOpensLink()
    {
        SetText({QStringLiteral("see http://example.org/a(b) and mailto:x@y.z")}, 0, 0);
        M().Core().SetUrlAware(true);
        QString opened;
        M().Core().Events().OnURLClick = [&opened](TQxMemoCore *, const QString &url) {
            opened = url;
        };
        // Column 10 is inside the first link, which covers columns 4 to 23. The bracket at column
        // 24 ends it, so the reported text stops before "(b)".
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, Qt::ControlModifier, Cell(10, 0));
        QCOMPARE(opened, QStringLiteral("http://example.org/a"));
        // Lets the double-click time run out, so that the next click is a first click again. The
        // later one at column 40, on the "@" of the second link, would otherwise count as part of
        // a series.
        QTest::qWait(M().Core().EditView().MouseState().DoubleClickTime + 50);
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, Qt::ControlModifier, Cell(40, 0));
        QCOMPARE(opened, QStringLiteral("mailto:x@y.z"));
        // A plain click opens nothing.
        opened.clear();
        QTest::qWait(M().Core().EditView().MouseState().DoubleClickTime + 50);
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, Cell(10, 0));
        QVERIFY(opened.isEmpty());
        // The link ends before a terminator at the line end too, as drawn.
        QVERIFY(!M().IsUrlAt(QStringLiteral("http://a.b)"), 10));
        // Index 10 is the closing bracket: seven characters of scheme and slashes plus three of
        // host. It does not belong to the link, whether it ends the line as above or is followed
        // by more text as here.
        QVERIFY(!M().IsUrlAt(QStringLiteral("http://a.b) c"), 10));
    }

    void wheelScrollsWithoutMovingCaret()
    {
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("line %1").arg(i);
        SetText(lines, 2, 0);
        QCOMPARE(M().Core().EditView().Metrics().TopLine, 0);
        const QPoint p = Cell(1, 1);
        QWheelEvent down(QPointF(p), FMemo->viewport()->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(FMemo->viewport(), &down);
        QCOMPARE(M().Core().EditView().Metrics().TopLine, QApplication::wheelScrollLines());
        QCOMPARE(M().Core().EditView().Selection().CaretLine, 2);
        QWheelEvent up(QPointF(p), FMemo->viewport()->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(FMemo->viewport(), &up);
        QCOMPARE(M().Core().EditView().Metrics().TopLine, 0);
    }

    void complexScriptHitTest()
    {
        // Right-to-left and combining text goes through the shaper both ways.
        const QString rtl = QStringLiteral("ab \u05E9\u05DC\u05D5\u05DD cd");
        SetText({rtl, QStringLiteral("e\u0301x")}, 0, 0);
        const IQxShaper &shaper = M().Core().EditView().Window()->Shaper();
        QVERIFY(shaper.IsComplex(rtl));
        // The loop includes rtl.size(), the position behind the last character, where the caret
        // can stand too. No order of the x values is asked for, since they do not simply grow with
        // the index in mixed-direction text.
        for (int i = 0; i <= rtl.size(); ++i) {
            const int x = shaper.CharToX(rtl, i, false);
            QVERIFY(x >= 0);
        }
        // The character before the Hebrew word is hit where it is drawn.
        const int x1 = shaper.CharToX(rtl, 1, false);
        QCOMPARE(shaper.XToChar(rtl, x1, false), 1);
        // A combining mark makes one cell with its base.
        const QString comb = QStringLiteral("e\u0301x");
        QVERIFY(shaper.IsComplex(comb));
        // Index 2 is behind the base letter and its mark, so there must be some width before it.
        QVERIFY(shaper.CharToX(comb, 2, false) > 0);
        // Painting such lines works (shaped as a whole).
        const QImage img = M().RenderToImage();
        QVERIFY(!img.isNull());
    }

    void foldButtonInTheGutter()
    {
        // A brace region: the button left of the text collapses and expands it.
        TQxSyntax reader;
        reader.LoadSyntax(M().Core(),
                          (qx::test::SourceDir() + QStringLiteral("/data/Syntax/CPP.syx")),
                          QStringLiteral("CPP"));
        SetText({QStringLiteral("a {"), QStringLiteral("  b"), QStringLiteral("}"), QStringLiteral("c")}, 3, 0);
        M().Core().Folding().SetFoldingAvailable(true);
        M().Core().Folding().SetAllowFolding(true);
        M().Core().Folding().UpdateFoldingAvailable();
        QVERIFY(M().Core().Folding().FoldingInForce());
        FMemo->RenderToImage();  // the painter's scans find the region
        const TAttribute *a = M().Core().Document().Records().Attribute(0);
        QVERIFY(a && a->FoldStart() == 0 && a->FoldEnd() > 0);
        const QRect text = M().ComputeTextRect();
        const int lh = M().Core().EditView().Metrics().LineHeight;
        // The button lies left of the text margin, so the point is 5 pixels further left than that
        // margin and near the middle of the first row. It is worked out from the current style and
        // line height and moves with them.
        const QPoint button(text.left() - M().Core().Look().ViewStyle().TextMargin - 5,
                            text.top() + 1 + lh / 2 + 2);
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, button);
        QVERIFY(M().Core().EditView().HiddenRows().IsCollapsedRegionStart(0));
        QVERIFY(M().Core().EditView().HiddenRows().IsLineHidden(1));
        QCOMPARE(M().Core().EditView().HiddenRows().RowToLine(1), 3);
        QTest::qWait(M().Core().EditView().MouseState().DoubleClickTime + 50);
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, button);
        QVERIFY(!M().Core().EditView().HiddenRows().IsCollapsedRegionStart(0));
        QVERIFY(!M().Core().EditView().HiddenRows().IsLineHidden(1));
    }

    void gutterClickFiresItsEvent()
    {
        SetText({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, 0, 0);
        M().Core().Look().SetGutterWidth(40);
        const QRect text = M().ComputeTextRect();
        const int lh = M().Core().EditView().Metrics().LineHeight;
        // x = 5 is well inside the 40 pixel gutter, and y is the middle of the given row. A row
        // index past the last line gives a point in the empty area below the text.
        auto gutterRow = [&](int row) { return QPoint(5, text.top() + row * lh + lh / 2); };
        // The control's own handler takes the caret to the clicked line.
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, gutterRow(2));
        QCOMPARE(M().Core().EditView().Selection().CaretLine, 2);
        // Another handler gets the control and the line of the clicked row.
        QList<int> clicked;
        M().Core().Events().OnGutterClick = [&](TQxMemoCore *sender, int line) {
            QCOMPARE(sender, &FMemo->Core());
            clicked << line;
        };
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, gutterRow(3));
        QCOMPARE(clicked, QList<int>{3});
        QCOMPARE(M().Core().EditView().Selection().CaretLine, 2);
        // Below the last line there is no line to report.
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, gutterRow(6));
        // Row 6 is below the four lines, so the handler must not have been called again and the
        // list still holds the single entry.
        QCOMPARE(clicked, QList<int>{3});
    }

    void caretFollowsFocus()
    {
        SetText({QStringLiteral("abc"), QStringLiteral("def")}, 1, 2);
        QVERIFY(M().CaretVisible());
        QCOMPARE(M().CaretRect().left(), M().Core().EditView().PosToRect({1, 2}).left());
        FOther->setFocus();
        QTRY_VERIFY(!FMemo->hasFocus());
        QVERIFY(!M().CaretVisible());
        FMemo->setFocus();
        QTRY_VERIFY(M().CaretVisible());
        // A menu over the control leaves it its caret, for the commands the
        // menu enables by it.
        QMenu menu;
        menu.addAction(QStringLiteral("Paste"));
        menu.popup(FMemo->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Platforms differ in whether an open menu takes the focus from the widget below, so
        // either outcome is accepted. What matters is the next check: the core still has its
        // caret, unlike when the focus went to another field.
        QTRY_VERIFY(!FMemo->hasFocus() || QApplication::activePopupWidget() == &menu);
        QVERIFY(M().Core().HasCaret());
        menu.close();
        QTRY_VERIFY(FMemo->hasFocus());
        QVERIFY(M().Core().HasCaret());
        // Overwrite mode shows a block caret one character wide.
        M().Core().SetOverwrite(true);
        QCOMPARE(M().CaretRect().width(), M().Core().EditView().Metrics().CharWidth);
        M().Core().SetOverwrite(false);
        QCOMPARE(M().CaretRect().width(), 1);
    }

    void scrollBarsFollowTheCore()
    {
        QStringList lines;
        // The lengths run from 0 to 299 characters over 500 lines, too much for a 640 x 420 window
        // in both directions, so both bars are needed.
        for (int i = 0; i < 500; ++i)
            lines << QStringLiteral("x").repeated(i % 300);
        SetText(lines, 0, 0);
        // The bars are shown and laid out while events are handled, so their visibility can only
        // be judged after this.
        QCoreApplication::processEvents();
        QVERIFY(FMemo->verticalScrollBar()->isVisible());
        QVERIFY(FMemo->horizontalScrollBar()->isVisible());
        FMemo->verticalScrollBar()->setValue(100);
        QCOMPARE(M().Core().EditView().Metrics().TopLine, 100);
        // Moving the caret below the view scrolls the bar with it.
        M().Core().EditView().GotoLineCol({400, 0});
        QCOMPARE(FMemo->verticalScrollBar()->value(), M().Core().EditView().Metrics().TopLine);
        QVERIFY(M().Core().EditView().Metrics().TopLine > 300);
        FMemo->horizontalScrollBar()->setValue(7);
        QCOMPARE(M().Core().EditView().Metrics().LeftCol, 7);
    }

    void horizontalRangeFollowsTheLongestLine()
    {
        QScrollBar *bar = FMemo->horizontalScrollBar();
        SetText({QStringLiteral("short"), QStringLiteral("lines")}, 0, 0);
        QCoreApplication::processEvents();
        QVERIFY(!bar->isVisible());
        // VisibleMetric(0) is the number of columns that fit the view; VisibleMetric(1), used in
        // autoScrollSteps(), is the number of rows. The long lines below are made from it, so they
        // overflow with any font.
        const int cols = M().Core().EditView().VisibleMetric(0);
        QVERIFY(cols > 20);
        // Wide characters count two columns each.
        const QList<QString> longLines{QStringLiteral("x").repeated(cols + 20), QString(cols / 2 + 10, QChar(0x4E2D))};
        for (const QString &longLine : longLines) {
            // The caret is put on the short second line, so the range has to come from the length
            // of the longest line and not from the caret. With 70 visible columns both long lines
            // are 90 columns wide: 90 narrow characters, or 45 wide ones.
            SetText({longLine, QStringLiteral("y")}, 1, 0);
            QCoreApplication::processEvents();
            QVERIFY(bar->isVisible());
            // At the far end the line's end shows, with room for the caret
            // behind it and no more.
            bar->setValue(bar->maximum());
            const int last =
                M().Core().EditView().Metrics().LeftCol + M().Core().EditView().VisibleMetric(0);
            // The end is taken in columns, not characters. For a 90-column line and 70 visible
            // columns the far left column may be 21 or 22, so that one or two columns stay free
            // behind the text.
            const int end = M().Core().CharsToColumn({0, int(longLine.size())});
            QVERIFY2(last > end && last <= end + 2, qPrintable(QStringLiteral("%1 %2").arg(last).arg(end)));
        }
        // Scrolling by steps stops there too.
        M().Core().EditView().ScrollBy(sbHorizontal, 1000);
        // A request for 1000 steps goes far past the line's end, so the core has to stop at the
        // same limit as the scroll bar.
        QCOMPARE(M().Core().EditView().Metrics().LeftCol, bar->maximum());
    }

    // A wide East Asian character takes two cells: the caret, the tab stops
    // after it, hit-testing, vertical moves and the selection count them.
    void wideCharactersTakeTwoCells()
    {
        M().Core().SetTabSize(4);
        SetText({QString::fromUtf8("中文ab\tx"), QStringLiteral("abcdefgh")}, 0, 0);
        const int cw = M().Core().EditView().Metrics().CharWidth;
        const int left = M().Core().EditView().PosToRect({0, 0}).left();
        // Start cell of each character, and last the cell behind "x". The two wide characters take
        // 0-1 and 2-3, "a" is 4, "b" is 5, and the tab at 6 runs to the next multiple of 4, so "x"
        // is at 8 and the line ends at 9.
        const QList<int> cells{0, 2, 4, 5, 6, 8, 9};
        for (int col = 0; col < cells.size(); ++col) {
            QCOMPARE(M().Core().CharsToColumn({0, col}), cells[col]);
            QCOMPARE(M().Core().EditView().PosToRect({0, col}).left() - left, cells[col] * cw);
        }
        QString display;
        M().Core().Lines()->GetDisplayLine(0, false, display, false);
        // The tab becomes two blanks because it starts at cell 6. Counted in characters it would
        // start at 4 and take four blanks.
        QCOMPARE(display, QString::fromUtf8("中文ab  x"));

        // Clicks go to the nearer edge of the character under them (x in
        // tenths of a cell).
        const QList<QPair<int, int>> clicks{{4, 0}, {8, 0}, {13, 1}, {28, 1}, {34, 2}, {44, 2}, {83, 5}, {87, 6}};
        const int y = Cell(0, 0).y();
        // The first character covers cells 0 and 1, so its middle is at 1.0: a click at 0.8 goes
        // to column 0 and one at 1.3 to column 1. For the narrow "x" at cell 8 the middle is 8.5,
        // hence 8.3 gives 5 and 8.7 gives 6.
        for (const auto &[tenths, col] : clicks) {
            QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, QPoint(left + tenths * cw / 10, y));
            QVERIFY2(M().Core().EditView().Selection().CaretCol == col,
                     qPrintable(QStringLiteral("x %1: col %2")
                                    .arg(tenths)
                                    .arg(M().Core().EditView().Selection().CaretCol)));
        }

        // Up from column 5 of the plain line lands on cell 5 ("b"); from
        // column 3 (the second half of a wide character) behind it.
        for (const auto &[from, to] : QList<QPair<int, int>>{{5, 3}, {3, 2}, {4, 2}}) {
            // The text is loaded anew for each case, so every move starts from its own column.
            // Column 4 of the plain line is cell 4, the "a" at index 2; cell 3 is the second half
            // of the wide character at index 1, so the caret goes to index 2 as well.
            SetText({QString::fromUtf8("中文ab\tx"), QStringLiteral("abcdefgh")}, 1, from);
            QTest::keyClick(FMemo, Qt::Key_Up);
            QCOMPARE(M().Core().EditView().Selection().CaretCol, to);
        }

        // A line that needs shaping (a combining mark) is measured by the
        // shaper; columns still map to its characters.
        SetText({QString::fromUtf8("中文a\u0301b")}, 0, 0);
        // The line has five UTF-16 units, the combining mark being one of them. Equal positions
        // are allowed, since the mark adds no width of its own.
        for (int col = 1; col <= 5; ++col)
            QVERIFY(M().Core().EditView().PosToRect({0, col}).left() >=
                    M().Core().EditView().PosToRect({0, col - 1}).left());
        QVERIFY(M().Core().EditView().PosToRect({0, 2}).left() - left >= 2 * cw);
        QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {},
                          QPoint(M().Core().EditView().PosToRect({0, 2}).left() + 1, y));
        QCOMPARE(M().Core().EditView().Selection().CaretCol, 2);

        // Soft wrap fits the rows to the window in cells.
        SetText({QString(300, QChar(0x4E2D))}, 0, 0);
        M().Core().EditView().WrapRows().SetWordWrap(true);
        const TQxRowMap &rows = M().Core().EditView().Rows();
        // 300 wide characters need 600 columns, which is several rows in this window. Each row is
        // then measured in columns. Counting characters would let a row be twice as wide as the
        // view.
        QVERIFY(rows.Count() > 2);
        for (int i = 0; i < rows.Count(); ++i)
            QVERIFY(M().Core().CharsToColumn({i, rows.Length(i)}) <=
                    M().Core().EditView().VisibleMetric(0));
        M().Core().EditView().WrapRows().SetWordWrap(false);
        // `rows` refers to the view's own row map, so it shows the change at once: without
        // wrapping the single line is one row again.
        QCOMPARE(rows.Count(), 1);

        // The selection of the first character covers both its cells.
        M().Core().EditView().SetCaretPos({0, 0});
        {
            TQxSelection &selState = M().Core().EditView().Selection();
            selState.SelStartCol = 0;
            selState.SelStartLine = 0;
            selState.SelEndCol = selState.TrackCol = 1;
            selState.SelEndLine = selState.TrackLine = 0;
        }
        TQxViewStyle viewStyle = M().Core().Look().ViewStyle();
        // The value has blue in its high byte, the reverse of QRgb, where the same number would be
        // red. The pixel checks below compare with Qt's blue.
        viewStyle.SelBkColor = 0x00FF0000; // blue
        M().Core().Look().Style() = viewStyle;
        const QImage image = FMemo->viewport()->grab().toImage();
        const int top = M().Core().EditView().PosToRect({0, 0}).top();
        // The first point is 1.5 cells in, the right half of the selected wide character; the
        // second is 2.5 cells in, on the unselected one. Together they show that the highlight is
        // exactly two cells wide.
        QCOMPARE(image.pixelColor(left + cw + cw / 2, top), QColor(Qt::blue));
        QVERIFY(image.pixelColor(left + 2 * cw + cw / 2, top) != QColor(Qt::blue));
    }

    void autoScrollSteps_data()
    {
        // `rowsBelow` is how many whole rows lie between the view's last row and the mouse, and
        // `step` how many lines one timer tick must move the caret. The step grows with the
        // distance.
        QTest::addColumn<int>("rowsBelow");
        QTest::addColumn<int>("step");
        QTest::newRow("first row below") << 0 << 1;
        QTest::newRow("second row below") << 1 << 1;
        QTest::newRow("third row below") << 2 << 2;
        QTest::newRow("fourth row below") << 3 << 4;
    }
    void autoScrollSteps()
    {
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        SetText(lines, 0, 0);
        QFETCH(int, rowsBelow);
        QFETCH(int, step);
        // The expected steps are stated for rows of 11 to 19 pixels. With a font outside that
        // range the test stops here instead of failing on a step.
        QVERIFY(M().Core().EditView().Metrics().LineHeight > 10 &&
                M().Core().EditView().Metrics().LineHeight < 20);
        const QRect text = M().ComputeTextRect();
        const int rows = M().Core().EditView().VisibleMetric(1);
        TQxMouseState mouseState = M().Core().EditView().MouseState();
        mouseState.MouseSelecting = true;
        mouseState.MouseX = text.left() + 2;
        // Rows count from 0, so row number `rows` is the first one below the view, and the pointer
        // is put in its middle. With 20 rows of 16 pixels and rowsBelow = 2 that is 22 * 16 + 8 =
        // 360 pixels below the top of the text.
        mouseState.MouseY = text.top() +
                            (rows + rowsBelow) * M().Core().EditView().Metrics().LineHeight +
                            M().Core().EditView().Metrics().LineHeight / 2;
        M().Core().EditView().MouseState() = mouseState;
        M().AutoScrollTimerTick();
        QCOMPARE(M().Core().EditView().Selection().CaretLine, step);
        {
            TQxMouseState mouseState = M().Core().EditView().MouseState();
            mouseState.MouseSelecting = false;
            M().Core().EditView().MouseState() = mouseState;
        }
        // Stopped, and selecting switched off before it, so that no real tick scrolls on after the
        // check.
        M().AutoScrollTimer->stop();
    }

    void printRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("wrap");
        // The expected value of `printed` after each row: characters done so far, not the length
        // of the row. In the first case the 28th column falls inside a word and the last blank
        // before it is at index 24, so the row ends at 25, and the second row takes the line to
        // its 39 characters.
        QTest::addColumn<QList<int>>("counters");
        // 30 columns: with word wrap the row ends after the last blank or
        // listed mark within 20 characters before the edge.
        QTest::newRow("wrap at blank") << QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh") << 28 << true
                                       << QList<int>{25, 39};
        QTest::newRow("no wrap") << QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh") << 28 << false
                                 << QList<int>{28, 39};
        QTest::newRow("no break mark") << QStringLiteral("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx") << 30 << true
                                       << QList<int>{29, 42};
        // 15 letters and the six characters "(a,b);" make 21, so the break comes right after the
        // semicolon, the last mark before the edge.
        QTest::newRow("punctuation") << QStringLiteral("xxxxxxxxxxxxxxx(a,b);xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx") << 30 << true
                                     << QList<int>{21, 51};
        QTest::newRow("empty line") << QString() << 30 << true << QList<int>{0};
        // Two cells each; one that would stand half outside starts the next row.
        QTest::newRow("wide characters") << QString(20, QChar(0x4E2D)) << 30 << false << QList<int>{15, 20};
        // The "a" and 14 wide characters fill 1 + 28 = 29 of the 30 cells. The next one would need
        // cells 29 and 30, so it starts the second row: 15 characters first, then the other 6.
        QTest::newRow("wide at the edge") << QStringLiteral("a") + QString(20, QChar(0x6587)) << 30 << false
                                          << QList<int>{15, 21};
    }
    void printRows()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(bool, wrap);
        QFETCH(QList<int>, counters);
        SetText({text}, 0, 0);
        QImage page(2000, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&page);
        QFont f(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::Monospace);
        f.setPixelSize(12);
        p.setFont(f);
        const QFontMetrics fm(f, &page);
        const int cw = fm.horizontalAdvance(QLatin1Char('W'));
        TStyle state;
        int printed = 0;
        QList<int> seen;
        // The body runs at least once because an empty line still prints one row, which gives the
        // counter list {0}. `printed` goes in as the start of the row and comes back as its end.
        // The limit of 10 rows ends the loop should a call not advance.
        do {
            // The half cell added to the width keeps the number of whole columns from hanging on
            // an exact pixel fit.
            M().PrintLine(p, 0, wrap, state, printed, QRect(0, 0, columns * cw + cw / 2, fm.height()));
            seen << printed;
        } while (printed < text.size() && seen.size() < 10);
        QCOMPARE(seen, counters);
        // The screen metrics are back.
        QVERIFY(M().Core().EditView().Metrics().CharWidth > 0);
    }

    void printComplexLine()
    {
        const QString text = QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 end of the line");
        SetText({text}, 0, 0);
        QImage page(600, 40, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&page);
        p.setFont(QFont(QStringLiteral("Courier New"), 10));
        TStyle state;
        int printed = 0;
        // 600 pixels are wide enough for the whole line, so one call has to finish it.
        M().PrintLine(p, 0, true, state, printed, QRect(0, 0, 600, 40));
        QCOMPARE(printed, int(text.size()));
        // A narrow page: rows move forward until the line is done.
        printed = 0;
        int rows = 0;
        int last = 0;
        while (printed < text.size() && rows < 50) {
            M().PrintLine(p, 0, true, state, printed, QRect(0, 0, 60, 20));
            // Each call must get further, however narrow the page, or a print job would loop
            // forever on the line. The bound of 50 rows protects the test itself.
            QVERIFY(printed > last);
            last = printed;
            ++rows;
        }
        QCOMPARE(printed, int(text.size()));
        QVERIFY(rows > 1);
    }

    void printKeepsTheCellGrid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("ascii, fractional advance") << QStringLiteral("int total = values[i] * 3; // sum") << 13;
        QTest::newRow("wide among narrow") << QStringLiteral("ab\u4E2D\u6587cd \u5B57x=1;") << 15;
        QTest::newRow("runs of spaces") << QStringLiteral("a   b    cdef  g") << 11;
    }
    // Characters drawn together land on the same cells as characters drawn
    // one by one at their cell positions.
    void printKeepsTheCellGrid()
    {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        SetText({text}, 0, 0);
        QFont f(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::Monospace);
        f.setPixelSize(pixelSize);
        QImage page(900, 40, QImage::Format_ARGB32_Premultiplied);
        // Copied before any painter is active, to get the same size and format. The page is not
        // filled here: the comparison relies on PrintLineMono() painting its whole 900 x 40
        // rectangle white.
        QImage expected = page;
        QPainter p(&page);
        p.setFont(f);
        TStyle state;
        int printed = 0;
        M().PrintLineMono(p, 0, false, state, printed, QRect(0, 0, 900, 40));
        p.end();
        QCOMPARE(printed, int(text.size()));

        expected.fill(Qt::white);
        QPainter e(&expected);
        e.setFont(f);
        e.setPen(Qt::black);
        const QFontMetrics fm(f, &expected);
        // The cell is the width of "W" rounded to whole pixels. A font's true advance may be
        // fractional, and text drawn as a run would then drift away from these cells; the
        // comparison below is there to catch that.
        const int cw = fm.horizontalAdvance(QLatin1Char('W'));
        int cell = 0;
        for (const QChar c : text) {
            if (c != QLatin1Char(' '))
                e.drawText(QPointF(cell * cw, fm.ascent()), QString(c));
            // Blanks draw nothing but still take their cell, and a wide character moves on by two.
            // In "ab" followed by two wide characters the second of them is drawn at cell 4.
            cell += CellsOf(c);
        }
        e.end();
        QCOMPARE(page, expected);
    }

    void printMonoDrawsBlack()
    {
        SetText({QStringLiteral("int x; // note")}, 0, 0);
        QImage page(400, 40, QImage::Format_ARGB32_Premultiplied);
        // Red is a colour that printing in black on white cannot produce, so any pixel left
        // unpainted shows up in the scan below.
        page.fill(Qt::red);
        QPainter p(&page);
        p.setFont(QFont(QStringLiteral("Courier New"), 12));
        TStyle state;
        int printed = 0;
        M().PrintLineMono(p, 0, false, state, printed, QRect(0, 0, 400, 40));
        p.end();
        QCOMPARE(printed, 14);
        bool black = false;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 400; ++x) {
                const QRgb c = page.pixel(x, y);
                QVERIFY(c != qRgb(255, 0, 0));  // the row is filled white first
                black = black || c == qRgb(0, 0, 0);
            }
        QVERIFY(black);
    }

    void printGathersRowsThatNeedNoClip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("low");
        // Whether the row should wait in the TQxPrintGlyphs object. Of these cases only plain
        // ASCII text in a row of full height does; the wide and accented characters and the row
        // that is too low are drawn at once, and a blank row has no glyphs to keep.
        QTest::addColumn<bool>("gathered");
        QTest::newRow("code") << QStringLiteral("int total = values[i] * 3; // sum {x}") << false << true;
        QTest::newRow("wide character") << QStringLiteral("ab\u4E2Dcd = 1;") << false << false;
        QTest::newRow("accented letter") << QStringLiteral("caf\u00E9 au lait") << false << false;
        QTest::newRow("row lower than its glyphs") << QStringLiteral("int total = 3; // gjpq|") << true << false;
        QTest::newRow("spaces only") << QStringLiteral("      ") << false << false;
    }
    // On a PDF page a row whose glyphs stay inside it waits for the page's
    // runs; the page looks the same as one printed row by row.
    void printGathersRowsThatNeedNoClip()
    {
        QFETCH(QString, text);
        QFETCH(bool, low);
        QFETCH(bool, gathered);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        SetText({text}, 0, 0);
        QTemporaryDir dir;
        const QFontMetrics fm(PrintFont());
        // The low variant is half the font's ascent, so the glyphs reach out of the row and must
        // be cut off there. A glyph that waited for the page would be drawn without that limit.
        const QRect rect(500, 700, 6000, low ? fm.ascent() / 2 : fm.height() + 4);
        // Same arguments for both overloads of PrintText(); only the one given a page may hold
        // glyphs back. Either way the whole text must be reported as printed.
        auto print = [&](QPainter &p, TQxPrintGlyphs *page) {
            TStyle state;
            int printed = 0;
            if (page)
                M().PrintText(p, text, false, false, state, printed, rect, *page);
            else
                M().PrintText(p, text, false, false, state, printed, rect);
            QCOMPARE(printed, int(text.size()));
        };
        TQxPrintGlyphs page;
        const QString byRows = dir.filePath(QStringLiteral("rows.pdf"));
        const QString byPage = dir.filePath(QStringLiteral("page.pdf"));
        WritePdf(byRows, [&](QPainter &p) { print(p, nullptr); });
        WritePdf(byPage, [&](QPainter &p) {
            print(p, &page);
            // Asked between printing and Draw(), because Draw() empties the page, as the check
            // after it shows.
            QCOMPARE(!page.IsEmpty(), gathered);
            page.Draw(p);
            QVERIFY(page.IsEmpty());
        });
        const QImage rows = PdfImage(byRows);
        // Two blank pages would also be equal, so the reference must show ink unless the text is
        // only blanks.
        QCOMPARE(Inked(rows), !text.trimmed().isEmpty());
        QVERIFY(SameImage(rows, PdfImage(byPage)));

        // A recorded page keeps its text: nothing waits.
        QPicture picture;
        QPainter p(&picture);
        p.setFont(PrintFont());
        // The page object is empty at this point and is used again. On a QPicture even the ASCII
        // text that waits on a PDF must be drawn directly and leave it empty.
        print(p, &page);
        QVERIFY(page.IsEmpty());
    }

    // Random sessions of documents, syntax colours, fonts, page widths and
    // wrap: a page whose rows wait for its runs looks like the page printed
    // row by row, with the same rows.
    void printPagesAgreeOverRandomSessions()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        const QStringList pieces = {
            QStringLiteral("int"), QStringLiteral("x = 1;"), QStringLiteral("// note"), QStringLiteral("/* c */"),
            QStringLiteral("\"text\""), QStringLiteral("values[i]"), QStringLiteral("   "),
            QStringLiteral("\u4E2D\u6587"), QStringLiteral("caf\u00E9"), QStringLiteral("0x1F"),
            QStringLiteral("->"), QStringLiteral("#define"), QStringLiteral("{"), QStringLiteral("}"),
            QStringLiteral("a,b,c"), QStringLiteral("http://e.com/x"), QStringLiteral("<b>bold</b>"),
            QStringLiteral("gjpq_|")};
        const QStringList syntaxes = {QStringLiteral("CPP"), QStringLiteral("HTML"), QStringLiteral("Python")};
        const QStringList families = {QStringLiteral("Monospace"), QStringLiteral("Courier New")};
        // The fixed seed makes every run produce the same sessions, so a failure can be repeated.
        // Any draw added, removed or moved below shifts all later ones and yields different
        // sessions.
        QRandomGenerator rng(20261216);
        QTemporaryDir dir;
        int gatheredPages = 0;
        for (int session = 0; session < 6; ++session) {
            // Two sessions in three load a syntax. In the others the control keeps what an earlier
            // session loaded, or none if there was no such session.
            if (rng.bounded(3) > 0) {
                const QString syntax = syntaxes.at(int(rng.bounded(qsizetype(syntaxes.size()))));
                TQxSyntax reader;
                reader.LoadSyntax(M().Core(),
                                  (qx::test::SourceDir() + QStringLiteral("/data/Syntax/")) +
                                      syntax + QStringLiteral(".syx"),
                                  syntax);
            }
            const bool wrap = rng.bounded(2) == 1;
            const bool colours = rng.bounded(3) > 0;
            QFont font(families.at(int(rng.bounded(qsizetype(families.size())))));
            font.setStyleHint(QFont::TypeWriter);
            font.setPixelSize(120 + int(rng.bounded(100)));
            QStringList lines;
            for (int i = 0; i < 8; ++i) {
                QStringList words;
                // Between 0 and 11 pieces per line, so empty lines occur as well.
                for (int n = int(rng.bounded(12)); n > 0; --n)
                    words << pieces.at(int(rng.bounded(qsizetype(pieces.size()))));
                lines << words.join(QLatin1Char(' '));
            }
            SetText(lines, 0, 0);
            const QFontMetrics fm(font);
            const int cw = fm.horizontalAdvance(QLatin1Char('W'));
            const int rowHeight = fm.height() + 4;
            // 10 to 69 cells plus a part of a cell, so the right edge mostly falls inside a
            // column, where rounding could make the two ways of printing disagree.
            const int width = (10 + int(rng.bounded(60))) * cw + int(rng.bounded(cw));
            // Reported with a failure, so the session can be read off the message without
            // repeating the random draws.
            const QString context = QStringLiteral("session %1: wrap %2, colours %3, %4 %5 px, width %6, lines %7")
                                        .arg(session).arg(wrap).arg(colours).arg(font.family())
                                        .arg(font.pixelSize()).arg(width).arg(lines.join(QStringLiteral(" / ")));
            // The lines as the job prints them, row below row.
            auto printPage = [&](QPainter &p, TQxPrintGlyphs *page) {
                // Used for both files, so the pages can differ only through the overload called.
                // `state` is new for each page and carried from row to row. The returned counters
                // let the row breaks be compared apart from the picture.
                p.setFont(font);
                QList<int> rows;
                TStyle state;
                int top = 400;
                for (const QString &line : lines) {
                    int printed = 0;
                    // Runs once even for an empty line, which thus still takes up a row. Without
                    // wrap a line gets a single row, cut at the edge. With wrap the loop also ends
                    // if nothing was printed or the page is full: 13000 is 10.8 inches at 1200
                    // dpi.
                    do {
                        const QRect rect(500, top, width, rowHeight);
                        if (page)
                            M().PrintText(p, line, colours, wrap, state, printed, rect, *page);
                        else
                            M().PrintText(p, line, colours, wrap, state, printed, rect);
                        rows << printed;
                        top += rowHeight;
                    } while (wrap && printed > 0 && printed < line.size() && top < 13000);
                }
                return rows;
            };
            const QString byRows = dir.filePath(QStringLiteral("rows%1.pdf").arg(session));
            const QString byPage = dir.filePath(QStringLiteral("page%1.pdf").arg(session));
            QList<int> rowsOne, rowsTwo;
            WritePdf(byRows, [&](QPainter &p) { rowsOne = printPage(p, nullptr); });
            WritePdf(byPage, [&](QPainter &p) {
                TQxPrintGlyphs page;
                rowsTwo = printPage(p, &page);
                // Counted before Draw(), which leaves the page empty.
                gatheredPages += page.IsEmpty() ? 0 : 1;
                page.Draw(p);
            });
            QVERIFY2(rowsOne == rowsTwo, qPrintable(context));
            QVERIFY2(SameImage(PdfImage(byRows), PdfImage(byPage)), qPrintable(context));
        }
        // Makes sure the sessions reached the case under test at least once; if no row had ever
        // waited, both files would be made the same way and their agreement would prove nothing.
        QVERIFY(gatheredPages > 0);
    }

    // Text placed glyph by glyph lands where drawn text does; a character
    // without a glyph leaves it to drawn text.
    void printGlyphTextMatchesDrawnText()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        QTemporaryDir dir;
        // The leading blanks matter: they have no ink but must still advance, or the digits would
        // be placed too far left.
        const QString text = QStringLiteral("  127: ");
        const QPoint origin(480, 900);
        const QColor grey(0x80, 0x80, 0x80);
        const QString drawn = dir.filePath(QStringLiteral("drawn.pdf"));
        const QString placed = dir.filePath(QStringLiteral("placed.pdf"));
        WritePdf(drawn, [&](QPainter &p) {
            p.setPen(grey);
            p.drawText(origin, text);
        });
        TQxPrintGlyphs page;
        WritePdf(placed, [&](QPainter &p) {
            // The raw font is taken from the painter's own font, and `origin` is the start of the
            // baseline, just as for drawText() above. True means that the whole text was taken.
            QVERIFY(page.AddText(QRawFont::fromFont(p.font()), grey, text, origin));
            page.Draw(p);
        });
        const QImage a = PdfImage(drawn);
        QVERIFY(SameImage(a, PdfImage(placed)));
        QVERIFY(Inked(a));

        // U+E000 is a private-use character for which the font is expected to have no glyph. The
        // "1" before it has one, yet the page must stay empty: a text is taken whole or not at
        // all, so the caller can draw it normally without printing part of it twice.
        QVERIFY(!page.AddText(QRawFont::fromFont(PrintFont()), grey, QStringLiteral("1\uE000"), origin));
        QVERIFY(page.IsEmpty());
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestQxMemoWidget)
#include "tst_QxMemoWidget.moc"
