// The widget shell of the editor control: the view the core talks to,
// shaping, scroll bars, caret, focus and the line-state scanner.

#include "editor/widget/QxMemo.h"
#include "editor/widget/QxMemoWidgetCore.h"
#include "editor/widget/QxMemoWidget_p.h"

#include "editor/export/QxHtmlExport.h"
#include "text/QxMemoStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>

#include <algorithm>

namespace qx {

// Implements the control's widget side: it measures and shapes text, maps the core's scroll
// positions to scroll bars, and keeps the caret and focus state. The core calls TQxMemoViewAdapter
// to repaint, scroll or place the caret, while Qt events travel the other way, from the
// TQxCustomMemo handlers into the core. FSettingBars and FInLayout break the loops this would
// cause when the core sets a bar or a layout resizes the viewport. Painting areas are derived from
// ComputeTextRect and the style's gutter and ruler sizes, so those sizes must be current before a
// layout.
QColor ToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    const TColor c = ResolveSystemColor(color);
    // The lowest byte is red and the third is blue, so 0xD1B499 becomes red 0x99, green 0xB4 and
    // blue 0xD1.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace widget_p {

void MeasureOn(const QFont &font, QPaintDevice *device, int &charWidth, int &lineHeight)
{
    // Metrics depend on the device's resolution; without a device the screen's are used.
    const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
    charWidth = fm.horizontalAdvance(QLatin1Char('W'));
    lineHeight = fm.height();
}

} // namespace widget_p

// ---- shaping ---------------------------------------------------------------

namespace {

// Scroll bars whose thumb is never shorter than twice the bar's width: over
// millions of lines the style's own minimum is a sliver hard to find.
class TThumbStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric != PM_ScrollBarSliderMin)
            return value;
        // With a bar 16 pixels wide the thumb is at least 32 long; a style that asks for more
        // keeps its own value.
        return std::max(value, 2 * QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget));
    }
};

QStyle *ThumbStyle()
{
    // QWidget::setStyle does not take ownership, so the application object owns this shared style.
    // The QPointer clears itself when the application deletes it, and a later call then makes a
    // new one.
    static QPointer<TThumbStyle> style;
    if (!style) {
        style = new TThumbStyle;
        style->setParent(qApp);
    }
    return style;
}

// One laid-out line, kept for the next question about the same text.
struct TLayoutCache
{
    QString Text;
    QFont Font;
    QPaintDevice *Device = nullptr;
    std::unique_ptr<QTextLayout> Layout;

    // Returns the layout for this text, font and device and rebuilds it when one of them differs
    // from the last call. There is a single entry, so the reference holds until a call with other
    // arguments or DropCache.
    QTextLayout &Get(QStringView text, const QFont &font, QPaintDevice *device)
    {
        if (!Layout || Text != text || Font != font || Device != device) {
            Text = text.toString();
            Font = font;
            Device = device;
            Layout = std::make_unique<QTextLayout>(Text, Font, device);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            // A fixed base direction keeps x = 0 at the left edge, even for a line that starts
            // with right-to-left text.
            option.setTextDirection(Qt::LeftToRight);
            Layout->setTextOption(option);
            Layout->setCacheEnabled(true);
            Layout->beginLayout();
            QTextLine line = Layout->createLine();
            if (line.isValid())
                line.setLineWidth(1e6);
            Layout->endLayout();
        }
        return *Layout;
    }
};

TLayoutCache &ShaperCache()
{
    static TLayoutCache cache;
    return cache;
}

} // namespace

void TQxTextShaper::DropCache()
{
    // The cache compares devices by address. A layout made for a device must be dropped before
    // that device goes away, or a new device at the same address would be taken for the old one.
    // Clearing Layout is enough to force a rebuild.
    ShaperCache().Layout.reset();
    ShaperCache().Device = nullptr;
}

bool TQxTextShaper::IsComplex(QStringView line) const
{
    return IsComplexText(line);
}

int TQxTextShaper::CharToX(QStringView line, int index, bool printing) const
{
    QTextLayout &layout = ShaperCache().Get(line, FontFor(printing), DeviceFor(printing));
    if (layout.lineCount() == 0)
        return 0;
    // The upper bound is the length itself, so the position behind the last character is valid and
    // gives the end of the line.
    index = std::clamp(index, 0, int(line.size()));
    return qRound(layout.lineAt(0).cursorToX(index));
}

int TQxTextShaper::XToChar(QStringView line, int x, bool printing) const
{
    QTextLayout &layout = ShaperCache().Get(line, FontFor(printing), DeviceFor(printing));
    if (layout.lineCount() == 0)
        return 0;
    // LineWidth asks the cache with the same arguments, so it finds the same entry and the layout
    // reference above stays valid. An x at or beyond the text's end gives the position behind the
    // last character.
    if (x >= LineWidth(line, printing))
        return int(line.size());
    // Picks the nearer boundary between characters: in a first character 10 pixels wide, x = 3
    // gives 0 and x = 8 gives 1.
    return std::clamp(layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters), 0, int(line.size()));
}

int TQxTextShaper::LineWidth(QStringView line, bool printing) const
{
    QTextLayout &layout = ShaperCache().Get(line, FontFor(printing), DeviceFor(printing));
    if (layout.lineCount() == 0)
        return 0;
    return qRound(layout.lineAt(0).naturalTextWidth());
}

// ---- clipboard -------------------------------------------------------------

QString TQxSystemClipboard::Text() const
{
    QClipboard *c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

void TQxSystemClipboard::SetText(const QString &text)
{
    if (QClipboard *c = QGuiApplication::clipboard())
        c->setText(text);
}

// ---- the view the core talks to -----------------------------------------------

class TQxMemoViewAdapter : public IQxMemoView
{
public:
    explicit TQxMemoViewAdapter(TQxCustomMemo *memo) : M(memo) {}

    // Does more than measure: it makes the font the shaper's current one and marks the raw fonts
    // as not ready, so that nothing prepared for the old font stays in use.
    void MeasureFont(const QFont &font, int &charWidth, int &lineHeight) override
    {
        widget_p::MeasureOn(font, nullptr, charWidth, lineHeight);
        M->FShaper.SetFont(font);
        M->FRawFontReady.fill(false);
    }
    QRect TextRect() const override { return M->ComputeTextRect(); }
    const IQxShaper &Shaper() const override { return M->FShaper; }
    bool HasFocus() const override { return M->hasFocus(); }

    void InvalidateAll() override { M->viewport()->update(); }
    void ScrollRows(int rows) override { M->ScrollTextRows(rows); }
    void InvalidateLines(int first, int last) override
    {
        auto &metrics = M->Core().EditView().Metrics();
        // Without a measured font, rows cannot be turned into pixels, and the division below would
        // fail, so everything is repainted.
        if (metrics.LineHeight <= 0) {
            M->viewport()->update();
            return;
        }
        const QRect text = M->ComputeTextRect();
        // The two lines may come in either order. Rows count from the top of the text area, so a
        // line above it gives a negative row.
        int r1 = M->Core().EditView().HiddenRows().LineToRow(std::min(first, last));
        int r2 = M->Core().EditView().HiddenRows().LineToRow(std::max(first, last));
        const int rows = text.height() / metrics.LineHeight + 1;
        r1 = std::max(r1, 0);
        // Cuts the range to what can be seen. With a text height of 100 and a line height of 16,
        // rows is 7, so rows 3 to 20 become 3 to 7 and the strip is 5 * 16 + 2 = 82 pixels high. A
        // range wholly outside ends up reversed and returns early.
        r2 = std::min(r2, rows);
        if (r2 < r1)
            return;
        const int top = text.top() + r1 * metrics.LineHeight;
        M->viewport()->update(
            QRect(0, top, M->viewport()->width(), (r2 - r1 + 1) * metrics.LineHeight + 2));
        if (M->Core().Look().Style().ShowRuler)
            M->viewport()->update(M->RulerRect());
    }
    void InvalidateGutter() override { M->viewport()->update(M->GutterRect()); }

    bool ShowCaretAt(int x, int y) override
    {
        // Called before and after the move: the first call repaints the place the caret leaves,
        // the second its new place.
        M->UpdateCaretRect();
        M->FCaretPos = QPoint(x, y);
        M->FCaretOn = true;
        M->FCaretPhase = true;
        // Restarting the timer keeps the caret visible for a full phase after each move. An
        // interval of 0 means no blinking, and then the phase simply stays on.
        if (M->FBlinkTimer && M->FBlinkTimer->interval() > 0)
            M->FBlinkTimer->start();
        M->UpdateCaretRect();
        if (M->Core().Look().Style().ShowRuler)
            M->viewport()->update(M->RulerRect());
        return true;
    }
    bool HideCaret() override
    {
        // Must come before the flag is cleared, because UpdateCaretRect does nothing once FCaretOn
        // is false, and the drawn caret would remain.
        M->UpdateCaretRect();
        M->FCaretOn = false;
        return true;
    }

    void SetVScroll(int maximum, int page, int position, bool visible) override
    {
        SetBar(M->verticalScrollBar(), maximum, page, position, visible, true);
    }
    int VScrollExtent() const override { return M->verticalScrollBar()->sizeHint().width(); }
    void SetHScroll(int maximum, int page, int position, bool visible) override
    {
        SetBar(M->horizontalScrollBar(), maximum, page, position, visible, false);
    }
    void SetBusy(bool busy) override
    {
        // Override cursors form a stack in Qt, so each SetBusy(true) needs its own SetBusy(false).
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }

private:
    void SetBar(QScrollBar *bar, int maximum, int page, int position, bool visible, bool vertical)
    {
        // The old value is put back at the end and not simply false, so a nested call does not
        // lift the guard of the outer one. While it is set, resizeEvent and scrollContentsBy do
        // not call into the core.
        const bool old = M->FSettingBars;
        M->FSettingBars = true;
        const QSignalBlocker block(bar);
        // A bar reaches maximum - page + 1 at its far end.
        const int p = std::max(1, page);
        // With a maximum of 99 and a page of 20 the range is 0 to 80, and position 80 shows rows
        // 80 to 99. Content shorter than a page gives the range 0 to 0.
        bar->setRange(0, std::max(0, maximum - p + 1));
        bar->setPageStep(p);
        bar->setSingleStep(1);
        bar->setValue(position);
        const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (vertical) {
            // Setting a policy makes the scroll area lay out its viewport again, so it is done on
            // a real change alone.
            if (M->verticalScrollBarPolicy() != policy)
                M->setVerticalScrollBarPolicy(policy);
        } else if (M->horizontalScrollBarPolicy() != policy) {
            M->setHorizontalScrollBarPolicy(policy);
        }
        M->FSettingBars = old;
    }

    TQxCustomMemo *M;
};

// ---- construction ------------------------------------------------------------

TQxCustomMemo::TQxCustomMemo(QWidget *parent)
    : QAbstractScrollArea(parent), FCore(std::make_unique<TQxMemoWidgetCore>(*this))
{
    FClipboard = &FSystemClipboard;

    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // With this and the next attribute Qt no longer clears the viewport, so painting has to cover
    // the whole exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    // Both bars start hidden; SetBar switches the policies when the core asks for a bar.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setStyle(ThumbStyle());
    horizontalScrollBar()->setStyle(ThumbStyle());

    Core().EditView().MouseState().DoubleClickTime =
        QGuiApplication::styleHints()->mouseDoubleClickInterval();

    FBlinkTimer = new QTimer(this);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The system's flash time covers a full on and off cycle, so each phase gets half: 1000 ms
    // becomes 500. Zero or less turns blinking off.
    FBlinkTimer->setInterval(flash > 0 ? flash / 2 : 0);
    connect(FBlinkTimer, &QTimer::timeout, this, [this] { BlinkCaret(); });
    AutoScrollTimer = new QTimer(this);
    AutoScrollTimer->setInterval(50);
    connect(AutoScrollTimer, &QTimer::timeout, this, [this] { AutoScrollTimerTick(); });
    CompletionTimer = new QTimer(this);
    // One tick per start. The interval is set by the completion pop-up from the logic's delay.
    CompletionTimer->setSingleShot(true);

    FAdapter = std::make_unique<TQxMemoViewAdapter>(this);
    // Follows the creation of the timers, because the adapter's methods work on the widget's
    // members, the blink timer among them.
    Core().SetView(FAdapter.get());
    resize(100, 40);
}

TQxCustomMemo::~TQxCustomMemo()
{
    // The core must not reach a half-destroyed widget.
    Core().SetView(nullptr);
}

TQxMemo::TQxMemo(QWidget *parent) : TQxCustomMemo(parent)
{
    resize(350, 250);
    Core().Look().Style().BkColor = clWhite;
    Core().EditOptions().DelErase = true;
    Core().SetCaseSensitive(false);
    Core().EditOptions().ReadOnly = false;
    QFont f(QStringLiteral("Courier New"));
    // If this family is not installed, the hint steers Qt to another monospaced font.
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    Core().SetFont(f);
    Core().Events().OnGutterClick = [](TQxMemoCore *sender, int lineNo) {
        sender->EditView().SetCaretLine(lineNo);
    };
    Core().Events().OnChange = [this](TQxMemoCore *) { viewport()->update(); };
    Core().EditView().HiddenRows().KeepInnerCollapsed = false;
}

// ---- layout ------------------------------------------------------------------------

QRect TQxCustomMemo::ComputeTextRect() const
{
    auto &style = Core().Look().Style();
    const QWidget *vp = viewport();
    // The sides are first worked out with a 2 pixel frame, which is then given back according to
    // the border style. With bsNone, a gutter of 30, a margin of 3, no ruler and a viewport of 400
    // by 300, left is 30 + 2 + 3 - 2 = 33 and the area covers x 33 to 399 and y 0 to 299. A gutter
    // narrower than 3 counts as none.
    int left = (style.GutterWidth < 3 ? 2 : style.GutterWidth + 2) + style.TextMargin;
    int top = style.ShowRuler ? style.RulerHeight + 2 : 2;
    int right = vp->width() - 2;
    int bottom = vp->height() - 2;
    const int grow = Core().EditView().Metrics().BorderStyle == bsNone
                         ? 2
                         : (Core().EditView().Metrics().Ctl3D ? 0 : 1);
    left -= grow;
    top -= grow;
    right += grow;
    bottom += grow;
    // QRect corners are inclusive, hence the -1. The maximum turns a viewport too small for the
    // gutter or ruler into an empty area and not an inverted one.
    return QRect(QPoint(left, top), QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

QRect TQxCustomMemo::GutterRect() const
{
    auto &style = Core().Look().Style();
    const QRect text = ComputeTextRect();
    return QRect(style.Gutter.Left, style.ShowRuler ? style.RulerHeight + 1 : style.Gutter.Top,
                 style.Gutter.Width, text.height() + 2);
}

QRect TQxCustomMemo::RulerRect() const
{
    return QRect(1, 1, std::max(0, viewport()->width() - 2), Core().Look().Style().RulerHeight);
}

bool TQxCustomMemo::InTextRect(int x, int y) const
{
    // One pixel more on the left, so a click just beside the first character still counts as text.
    const QRect r = ComputeTextRect().adjusted(-1, 0, 0, 0);
    return r.contains(x, y);
}

void TQxCustomMemo::resizeEvent(QResizeEvent *event)
{
    auto &core = Core();
    QAbstractScrollArea::resizeEvent(event);
    // Showing or hiding a bar resizes the viewport and leads back here; the flags stop a second
    // layout from starting inside the first.
    if (FInLayout || FSettingBars)
        return;
    FInLayout = true;
    try {
        // The ruler height and gutter go before the scroll bars, because the text area computed
        // from them decides how much fits on a page.
        core.Look().Style().RulerHeight = core.EditView().Metrics().LineHeight + 13;
        UpdateGutterWidth();
        core.EditView().LayoutScrollBars(false);
        if (core.EditView().WrapRows().IsWrapped())
            core.EditView().WrapRows().ReflowAfterResize();
    } catch (...) {
        // A failed layout leaves the old one.
    }
    // Reached after success and after a caught exception alike; if the flag stayed set, later
    // resizes would be ignored.
    FInLayout = false;
    viewport()->update();
}

void TQxCustomMemo::ScrollTextRows(int rows)
{
    auto &metrics = Core().EditView().Metrics();
    QWidget *vp = viewport();
    const QRect text = ComputeTextRect();
    // The rows of the text area move (the pixel row above the first row, the
    // gutter, ruler and frame stay). Composed text drawn into them, or rows
    // of a wrapped text that may still be reflowing, draw everything again.
    const QRect area(text.left(), text.top() + 1, text.width(), text.height() - 1);
    if (metrics.LineHeight <= 0 || !vp->isVisible() || !FPreedit.isEmpty() ||
        Core().EditView().WrapRows().IsWrapped() ||
        std::abs(rows) * metrics.LineHeight >= area.height()) {
        vp->update();
        return;
    }
    // Positive rows move the text up: 3 rows at a line height of 16 give dy = -48.
    const int dy = -rows * metrics.LineHeight;
    vp->scroll(0, dy, area);
    // Where the caret was drawn, and where it is: before and after the move.
    const QRegion caret = FPaintedCaret + CaretRect().adjusted(-1, -1, 1, 1);
    vp->update(caret);
    // Scrolling copies pixels, a drawn caret included, so both its old place and the place the
    // copy landed on must be repainted.
    vp->update(caret.translated(0, dy));
    vp->update(GutterRect());
    if (Core().Look().Style().ShowRuler)
        vp->update(RulerRect());
}

void TQxCustomMemo::scrollContentsBy(int dx, int dy)
{
    auto &core = Core();
    if (FSettingBars)
        return;
    // The arguments just tell which direction moved; the core gets the bar's absolute value. A bar
    // set by the core itself stops at the check above, since the core knows that position already.
    if (dy != 0)
        core.EditView().ScrollBarScrolled(sbVertical, verticalScrollBar()->value());
    if (dx != 0) {
        core.EditView().ScrollBarChanged(sbHorizontal, horizontalScrollBar()->value());
        viewport()->update();
        // The caret is shown if its column is not left of the first visible one: with LeftCol 20,
        // a caret in column 12 is hidden and one in column 25 is shown.
        core.EditView().ShowCaret(core.CharsToColumn({core.EditView().Selection().CaretLine,
                                                      core.EditView().Selection().CaretCol}) >=
                                  core.EditView().Metrics().LeftCol);
    }
}

// ---- caret and focus -----------------------------------------------------------------

QRect TQxCustomMemo::CaretRect() const
{
    const int w =
        Core().EditOptions().Overwrite ? std::max(1, Core().EditView().Metrics().CharWidth) : 1;
    return QRect(FCaretPos.x(), FCaretPos.y() - 1, w,
                 std::max(1, Core().EditView().Metrics().LineHeight - 2));
}

void TQxCustomMemo::UpdateCaretRect()
{
    if (FCaretOn)
        viewport()->update(CaretRect().adjusted(-1, -1, 1, 1));
}

void TQxCustomMemo::BlinkCaret()
{
    if (!FCaretOn)
        return;
    FCaretPhase = !FCaretPhase;
    UpdateCaretRect();
}

void TQxCustomMemo::FocusCaret()
{
    auto &core = Core();
    auto &metrics = core.EditView().Metrics();
    auto &paint = core.EditView().PaintState();
    // A line height of 0 means the font has not been measured yet; setting the same font again
    // does that, so the caret gets a usable height.
    if (metrics.LineHeight == 0)
        core.SetFont(metrics.Font);
    // DestroyCaret keeps the caret while completion is open, so its state is not reset here
    // either.
    if (!core.EditView().PopupState().CompletionOpen) {
        paint.CaretCreated = true;
        paint.CaretShown = false;
        metrics.LastCaretX = metrics.LastCaretY = 0xFFFF;
    }
    if (paint.CaretCreated) {
        core.EditView().ShowCaret(true);
        viewport()->update();
    }
}

void TQxCustomMemo::DestroyCaret()
{
    if (Core().EditView().PopupState().CompletionOpen)
        return;
    // Asks for the repaint while FCaretOn is still true; afterwards it would have no effect.
    UpdateCaretRect();
    FCaretOn = false;
    Core().EditView().PaintState().CaretCreated = false;
    Core().EditView().PaintState().CaretShown = false;
    if (FBlinkTimer)
        FBlinkTimer->stop();
}

void TQxCustomMemo::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret may still be there if focus was lost to a menu, so it is taken down first and then
    // built afresh.
    DestroyCaret();
    FocusCaret();
}

void TQxCustomMemo::focusOutEvent(QFocusEvent *event)
{
    // A menu opening over the control keeps the caret: the commands the menu
    // shows (Paste, Go to line...) ask for it, and the focus comes back when
    // the menu closes.
    if (event->reason() != Qt::PopupFocusReason)
        DestroyCaret();
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TQxCustomMemo::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // A disabled control has no caret; enabled and focused, it gets one back.
    if (!isEnabled())
        DestroyCaret();
    else if (hasFocus())
        FocusCaret();
}

bool TQxCustomMemo::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab are the control's own keys while it wants them.
    if (Core().EditOptions().WantTab)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

bool TQxCustomMemo::event(QEvent *event)
{
    // Qt sends this event before it looks for a matching shortcut. Accepting it makes the key
    // arrive as a normal key press; keys not accepted here go to the base class.
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the control handles itself are not taken by shortcuts.
        auto *k = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out so that arrows on the numeric keypad count as unmodified.
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        switch (k->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (m == Qt::NoModifier || m == Qt::ShiftModifier) {
                event->accept();
                return true;
            }
            break;
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m == Qt::NoModifier || m == Qt::ShiftModifier) {
                event->accept();
                return true;
            }
            break;
        case Qt::Key_Delete:
            // Unlike the keys above, Shift+Delete is not claimed here, so a shortcut may use it.
            if (m == Qt::NoModifier) {
                event->accept();
                return true;
            }
            break;
        default:
            // Printable text with or without Shift is typing. With Ctrl, Alt or Meta it is left
            // open to shortcuts.
            if (!k->text().isEmpty() && k->text().at(0).isPrint()
                && !(m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                event->accept();
                return true;
            }
        }
    }
    return QAbstractScrollArea::event(event);
}

void TQxCustomMemo::SetClipboard(IQxClipboard *clipboard)
{
    // Null goes back to the built-in system clipboard, so FClipboard is not left null. The control
    // does not take ownership, so the object passed in must outlive its use here.
    FClipboard = clipboard ? clipboard : &FSystemClipboard;
}

} // namespace qx
