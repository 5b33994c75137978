#pragma once

#include "syntax/QxLineTokens.h"
#include "editor/core/QxMemoCore.h"
#include "syntax/QxScanner.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRawFont>
#include <QRegion>
#include <QTimer>

#include <array>
#include <memory>
#include <vector>

class QKeyEvent;
class QInputMethodEvent;
class QPainter;
class QClipboard;

namespace qx {

struct TQxLinePainter;
class TQxPrintGlyphs;

// A colour value ($00BBGGRR, system colours resolved) as a Qt colour.
QColor ToQColor(TColor color);

// Script shaping over Qt's text layout: the measuring half of drawing
// right-to-left, combining and Indic text. Positions are logical character
// indices of the display line.
class TQxTextShaper : public IQxShaper
{
public:
    explicit TQxTextShaper(const QFont &font = QFont()) : FFont(font) {}
    void SetFont(const QFont &font) { FFont = font; }
    // Printing measures on the page device (its own resolution).
    void SetPrintFont(const QFont &font, QPaintDevice *device)
    {
        FPrintFont = font;
        FPrintDevice = device;
    }

    // Forgets the last laid-out line (a page device is about to go away).
    static void DropCache();

    bool IsComplex(QStringView line) const override;
    int CharToX(QStringView line, int index, bool printing) const override;
    int XToChar(QStringView line, int x, bool printing) const override;
    int LineWidth(QStringView line, bool printing) const override;

private:
    const QFont &FontFor(bool printing) const { return printing ? FPrintFont : FFont; }
    QPaintDevice *DeviceFor(bool printing) const { return printing ? FPrintDevice : nullptr; }
    QFont FFont;
    QFont FPrintFont;
    QPaintDevice *FPrintDevice = nullptr;
};

// The system clipboard as the control uses it; tests hand in a fake.
class IQxClipboard
{
public:
    virtual ~IQxClipboard() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString &text) = 0;
    // An HTML text offered both as HTML and as its own source text.
    virtual void SetHtml(const QString &html) { SetText(html); }
};

// The shared system clipboard (QClipboard, shared with other programs).
class TQxSystemClipboard : public IQxClipboard
{
public:
    QString Text() const override;
    void SetText(const QString &text) override;
    void SetHtml(const QString &html) override;
};

// A pop-up (completion list, hint) that works without the keyboard focus:
// while one is set and open, the control hands it every key first.
class IQxPopupKeySink
{
public:
    virtual ~IQxPopupKeySink() = default;
    virtual bool PopupOpen() const = 0;
    // True when the pop-up used the key.
    virtual bool PopupKeyPress(QKeyEvent *event) = 0;
};

// The editor control as a widget: it holds the control (Core(): the
// document, its view, look and editing) and paints and drives it through
// Qt. Every Qt event override translates the event and calls the widget's
// own handler.
class TQxCustomMemo : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TQxCustomMemo(QWidget *parent = nullptr);
    ~TQxCustomMemo() override;

    // The control the widget shows: its document, view, look and editing
    // (a TQxMemoWidgetCore, which adds the widget's repaints to its changes).
    TQxMemoCore &Core() { return *FCore; }
    const TQxMemoCore &Core() const { return *FCore; }

    // ---- syntax and line states -----------------------------------------
    // The core's line-state scanner (it follows styles, switches and edits).
    TQxLineScanner &Scanner() { return Core().States().LineScanner(); }

    // ---- painting ---------------------------------------------------------
    // The text area (client coordinates): gutter, ruler and frame excluded.
    QRect ComputeTextRect() const;
    // The whole control onto a painter whose origin is the viewport's.
    void Paint(QPainter &p, const QRect &clip);
    // One line in screen mode at its row; state in: start state, out: the
    // state after the line.
    bool PaintLine(QPainter &p, int line, const QRect &rowRect, TStyle &state);
    void PaintGutter(QPainter &p, const QRect &clip);
    void DrawGutterCell(QPainter &p, const QRect &cell, int line);
    void PaintGutterStrip(QPainter &p, const QRect &gutter, const QRect &clip);
    // Moves the rows in view by `rows` (the core scrolled), drawing only the
    // rows uncovered.
    void ScrollTextRows(int rows);
    void PaintRuler(QPainter &p);
    // Width rule of the gutter; stores it in Gutter.Width and GutterWidth.
    int UpdateGutterWidth();
    QRect GutterRect() const;
    QRect RulerRect() const;
    // The control drawn offscreen at its current size.
    QImage RenderToImage();

    // ---- keyboard ---------------------------------------------------------
    void KeyDown(int key, Qt::KeyboardModifiers shift);
    void KeyPress(QChar key);
    void EditKey(int key, Qt::KeyboardModifiers shift);
    void SetPopupKeySink(IQxPopupKeySink *sink) { FPopup = sink; }
    IQxPopupKeySink *PopupKeySink() const { return FPopup; }

    // ---- mouse -------------------------------------------------------------
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ClickAt(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool allowDrag);
    void AutoScrollTimerTick();
    bool DoMouseWheelDown();
    bool DoMouseWheelUp();
    void DoubleClick(Qt::KeyboardModifiers shift, int x, int y);
    void SelectLine();
    void OpenUrlAtCaret(const QString &lineText);
    bool IsUrlAt(const QString &lineText, int col) const;
    void DropText(int x, int y, bool move);

    // ---- clipboard ---------------------------------------------------------
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // The selected lines, whole, as a coloured or plain HTML fragment.
    void CopyAsHtml();
    void CopyAsPlainHtml();
    // Not owned; nullptr restores the system clipboard.
    void SetClipboard(IQxClipboard *clipboard);
    IQxClipboard &Clipboard() const { return *FClipboard; }

    // ---- print rendering ---------------------------------------------------
    // One printed row of a line onto a page canvas; printed counts the
    // characters of the line already printed, in and out.
    bool PrintLine(QPainter &canvas, int line, bool wordWrap, TStyle &state, int &printed,
                   const QRect &rect);
    bool PrintLineMono(QPainter &canvas, int line, bool wordWrap, TStyle &state, int &printed,
                       const QRect &rect);
    // The same for a line's text as the caller reads it (a line of a soft-
    // wrapped document, whose rows are not its lines); coloured or black.
    void PrintText(QPainter &canvas, const QString &text, bool colours, bool wordWrap, TStyle &state,
                   int &printed, const QRect &rect);
    // The same onto a white page whose glyphs wait in `page` where they
    // can (a PDF page): the caller draws `page` before the page ends.
    void PrintText(QPainter &canvas, const QString &text, bool colours, bool wordWrap, TStyle &state,
                   int &printed, const QRect &rect, TQxPrintGlyphs &page);

    // Caret geometry as the widget draws it (client coordinates).
    QRect CaretRect() const;
    bool CaretVisible() const { return FCaretOn; }

    bool ShowHint = false;
    bool AutoCompletion = false;
    // Completion delay: the completion pop-up and the parameter hint open
    // when it fires.
    QTimer *CompletionTimer = nullptr;
    QTimer *AutoScrollTimer = nullptr;

protected:
    // Qt events, translated and forwarded.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TQxMemoViewAdapter;
    friend struct TQxLinePainter;

    void FocusCaret();
    void DestroyCaret();
    void BlinkCaret();
    void UpdateCaretRect();
    void UpdateCursorShape(Qt::KeyboardModifiers shift, int x, int y);
    // text nullptr: a line outside the document, nothing printed.
    void DrawPrintRow(QPainter &canvas, const QString *text, bool colours, bool wordWrap, TStyle &state,
                      int &printed, const QRect &rect, TQxPrintGlyphs *page);
    bool InTextRect(int x, int y) const;
    bool PaintLine(TQxLinePainter &lp, int line, const QRect &rowRect, TStyle &state);
    // Glyph-run drawing of fixed-pitch text.
    const QRawFont &RawFont(TFontStyles style);

    std::unique_ptr<IQxMemoView> FAdapter;
    TQxTextShaper FShaper;
    std::array<QRawFont, 16> FRawFonts;
    std::array<bool, 16> FRawFontReady{};

    IQxPopupKeySink *FPopup = nullptr;
    TQxSystemClipboard FSystemClipboard;
    IQxClipboard *FClipboard = nullptr;

    QTimer *FBlinkTimer = nullptr;
    bool FCaretOn = false;      // shown by the core
    bool FCaretPhase = true;    // blink phase
    QPoint FCaretPos;
    bool FInLayout = false;
    bool FSettingBars = false;
    QPoint FPressPos;
    bool FDragPending = false;
    QString FPreedit;
    int FWheelRest = 0;
    QPixmap FGutterStrip;
    std::array<quint64, 3> FGutterStripKey{};
    QPixmap FLineBorder;  // the dotted edge of the current line
    QRegion FPaintedCaret;  // caret pixels on the screen, as far as painted
    QRegion FPaintRegion;   // what the paint event under way covers
    // Declared last, so unmade first: what the control calls while it goes
    // (the view adapter, the widget's members) is still there.
    std::unique_ptr<TQxMemoCore> FCore;
};

// The published control: construction values and its gutter content.
class TQxMemo : public TQxCustomMemo
{
    Q_OBJECT

public:
    explicit TQxMemo(QWidget *parent = nullptr);
};

} // namespace qx
