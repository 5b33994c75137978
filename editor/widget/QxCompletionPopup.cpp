// The completion pop-up window: header, owner-drawn list, key routing and
// placement under the caret.

#include "editor/widget/QxCompletionPopup.h"

#include "editor/widget/QxHintWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace qx {

namespace {

// Shows the completion list in a frameless window under the caret and turns keys, clicks and focus
// changes into calls on the control's TQxCompletion. The logic holds the items and the selected
// row. It calls the pop-up through its View pointer, and the pop-up copies that state into the
// list box when it shows the list. Selection runs both ways, so updates coming from the logic
// block the list's signals to stop them echoing back. Row height and name column width are
// measured in MeasureWidth and then read by the delegate and DrawItem, so measuring must come
// before painting. Once CompletionLogicGone has run, the logic must no longer be touched.
constexpr int kImageRole = Qt::UserRole + 1;
const char *const kPopupName = "qx_completion_popup";

// Hands row painting and row height back to the list box, which owns the delegate as its parent,
// so the measuring and drawing rules stay together in one class.
class TItemDelegate : public QStyledItemDelegate
{
public:
    explicit TItemDelegate(TAutoCompletionListBox *list) : QStyledItemDelegate(list), FList(list) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        FList->DrawItem(*p, index.row(), option.rect, option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The height is the part that counts, since the view stretches a row to its own width.
        // ItemHeight is the value MeasureWidth stored last.
        return QSize(10, FList->ItemHeight);
    }

private:
    TAutoCompletionListBox *FList;
};

QColor ThemeColor(TColor c)
{
    return ToQColor(c);
}

} // namespace

// ---- header --------------------------------------------------------------------------

TQxPopupHeader::TQxPopupHeader(QWidget *parent) : QWidget(parent)
{
    // Promises Qt that paintEvent covers the whole widget, which the gradient fill over rect()
    // does. Without that fill, stale pixels would remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQxPopupHeader::SetCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TQxPopupHeader::SetColors(const QColor &light, const QColor &dark)
{
    FLight = light;
    FDark = dark;
    update();
}

void TQxPopupHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, FLight);
    g.setColorAt(1, FDark);
    p.fillRect(rect(), g);
    p.setFont(font());
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, FCaption);
}

// ---- list box ------------------------------------------------------------------------

TAutoCompletionListBox::TAutoCompletionListBox(QWidget *parent) : QListWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the view take one row's size for the whole list, which holds because sizeHint gives the
    // same ItemHeight whatever the index.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TItemDelegate(this));
}

// Works in two passes: the first finds the widest name and fixes NameColumnWidth, the second uses
// that column to find the widest row. Set the font, TagMode and ShowImages beforehand, because the
// result depends on them. With pictures, a widest name of 80, a widest rest of 50 and a scroll bar
// of 16, the column is 100 and the result 100 + 50 + 16 + 60 = 226; without pictures it is 206.
int TAutoCompletionListBox::MeasureWidth()
{
    const QFontMetrics fm(font());
    QFont regular = font();
    regular.setBold(false);
    regular.setItalic(false);
    const QFontMetrics rm(regular);
    // DrawItem centres a picture 16 pixels high in the row, so a small font must not make the row
    // lower than that.
    ItemHeight = std::max(fm.height(), 16);
    int widestName = 0;
    for (int i = 0; i < count(); ++i) {
        const QString text = item(i)->text();
        const int sp = TagMode ? 0 : TQxCompletion::FirstTopLevelSpace(text);
        // The position counts from 1, and 0 or less means there is no split. For "abc def" with sp
        // = 4 the name is left(3) = "abc" and the rest is mid(3) = " def", with its leading space.
        // DrawItem must split in the same way, or the columns drift from the measured widths.
        widestName = std::max(widestName, fm.horizontalAdvance(sp > 0 ? text.left(sp - 1) : text));
    }
    NameColumnWidth = 20 + widestName;
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        const QString text = item(i)->text();
        const int sp = TagMode ? 0 : TQxCompletion::FirstTopLevelSpace(text);
        widest = std::max(widest, sp > 0 ? NameColumnWidth + rm.horizontalAdvance(text.mid(sp - 1))
                                         : fm.horizontalAdvance(text));
    }
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return widest + scroll + 60 - (ShowImages ? 0 : 20);
}

void TAutoCompletionListBox::DrawItem(QPainter &p, int index, const QRect &rect, bool selected) const
{
    // Paints one row: background, optional picture, the name in the list's own font, and the rest
    // in that font without bold and italic. The regular font matches the one MeasureWidth used for
    // the rest.
    const QListWidgetItem *it = item(index);
    if (!it)
        return;
    const QPalette &pal = palette();
    p.fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    int x = rect.left() + 2;
    if (ShowImages) {
        const int image = it->data(kImageRole).toInt();
        // An index outside the image table draws nothing, but x still moves on by 20, so texts
        // stay aligned between rows with and without a picture.
        if (image >= 0 && image < kCompletionImageCount)
            p.drawPixmap(x, rect.top() + (rect.height() - 16) / 2, CompletionImage(image));
        x += 20;
    }
    p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    const QString text = it->text();
    const int sp = TagMode ? 0 : TQxCompletion::FirstTopLevelSpace(text);
    QRect r(x, rect.top(), rect.right() - x, rect.height());
    p.setFont(font());
    if (sp > 0) {
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text.left(sp - 1));
        QFont regular = font();
        regular.setBold(false);
        regular.setItalic(false);
        p.setFont(regular);
        // The second column starts at a fixed offset from x and not behind the name, so the rest
        // lines up across rows.
        r.setLeft(x + NameColumnWidth);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text.mid(sp - 1));
    } else {
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

// ---- the pop-up ----------------------------------------------------------------------

TQxCompletionPopup::TQxCompletionPopup(TQxCustomMemo *memo)
    : QWidget(memo, Qt::ToolTip | Qt::FramelessWindowHint), FMemo(memo)
{
    setObjectName(QLatin1String(kPopupName));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Header and list cover the window except for the 1 pixel margin left by the layout, so this
    // background colour is seen as the frame.
    pal.setColor(QPalette::Window, ThemeColor(memo->Core().Look().ViewStyle().ThemeDark));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    FHeader = new TQxPopupHeader(this);
    FList = new TAutoCompletionListBox(this);
    layout->addWidget(FHeader);
    layout->addWidget(FList);

    // The hint is a child of the control and not of this pop-up, so it can stay on screen while
    // the list is hidden.
    FHint = new TQxHintWindow(memo);

    TQxCompletion &logic = Logic();
    // From here on the logic and the control hold pointers to this object: the logic calls it as
    // its view, and the control asks it about keys.
    logic.View = this;
    memo->SetPopupKeySink(this);
    memo->AutoCompletion = logic.Active;
    if (memo->CompletionTimer) {
        QObject::connect(memo->CompletionTimer, &QTimer::timeout, this, [this] {
            Logic().CompletionTimerTick();
        });
    }
    ApplyDelay();

    QObject::connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rejects -1, which the list reports when it has no current row, so that losing the
        // current row does not clear the logic's selection.
        if (row >= 0 && row < Logic().Items.size())
            Logic().Selected = row;
    });
    QObject::connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        // Selected is set before accepting because AcceptCompletion is given no row. A click on
        // the row that is already current sends no currentRowChanged.
        Logic().Selected = FList->row(it);
        Logic().AcceptCompletion();
        FMemo->viewport()->update();
    });
    // Focus changes arrive at the control itself, while mouse presses and tooltip requests arrive
    // at its viewport, so both are watched.
    memo->installEventFilter(this);
    memo->viewport()->installEventFilter(this);
}

// The control owns the pop-up and goes first when both are destroyed, so
// nothing here reaches back into it.
TQxCompletionPopup::~TQxCompletionPopup()
{
    // The list box is a child and is destroyed in the base class destructor, when this class is
    // already gone. Cutting its signals first keeps the lambdas above from running at that point.
    QObject::disconnect(FList, nullptr, this, nullptr);
}

void TQxCompletionPopup::CompletionLogicGone()
{
    // The core part of the control is being destroyed while its widget part
    // still delivers events: stop listening and drop the windows.
    FGone = true;
    QObject::disconnect(FList, nullptr, this, nullptr);
    FMemo->removeEventFilter(this);
    FMemo->viewport()->removeEventFilter(this);
    if (FMemo->CompletionTimer)
        QObject::disconnect(FMemo->CompletionTimer, nullptr, this, nullptr);
    hide();
    FHint->hide();
}

TQxCompletionPopup *TQxCompletionPopup::Attach(TQxCustomMemo *memo)
{
    if (!memo)
        return nullptr;
    // Finds an existing pop-up among the control's direct children by name and then by type, so
    // repeated calls return the same object. The class has no Q_OBJECT macro, so qobject_cast
    // could not tell it from a plain QWidget, hence dynamic_cast.
    for (QObject *child : memo->children()) {
        if (child->objectName() == QLatin1String(kPopupName))
            if (auto *popup = dynamic_cast<TQxCompletionPopup *>(child))
                return popup;
    }
    return new TQxCompletionPopup(memo);
}

void TQxCompletionPopup::ApplyDelay()
{
    // A negative delay counts as 0, since a timer interval cannot be negative.
    if (FMemo->CompletionTimer)
        FMemo->CompletionTimer->setInterval(std::max(0, Logic().Delay));
}

void TQxCompletionPopup::FillList()
{
    const TQxCompletion &logic = Logic();
    // Keeps the rebuild from reaching the currentRowChanged handler, which would write to the
    // logic's Selected while the list is half filled.
    const QSignalBlocker block(FList);
    FList->clear();
    for (const TCompletionItem &item : logic.Items) {
        auto *it = new QListWidgetItem(item.Caption, FList);
        it->setData(kImageRole, item.ImageIndex);
    }
    FList->ShowImages = logic.ShowImages;
    FList->TagMode = FMemo->Core().Document().Syntax().TagMode;
    FList->setFont(logic.Font);
    QPalette pal = FList->palette();
    pal.setColor(QPalette::Base, ToQColor(logic.Color));
    FList->setPalette(pal);
    // Called for ItemHeight and NameColumnWidth; the returned width is dropped here. It comes last
    // because it reads the items, flags and font set above.
    FList->MeasureWidth();
}

void TQxCompletionPopup::PlaceBelowCaret()
{
    const QRect caret =
        FMemo->Core().EditView().PosToRect({FMemo->Core().EditView().Selection().CaretLine,
                                            FMemo->Core().EditView().Selection().CaretCol});
    // One line height below the top of the caret's row: a top of 40 and a line height of 16 give y
    // = 56. The pop-up is a window of its own, so the point must be mapped to global coordinates
    // before move().
    const QPoint local(caret.left(), caret.top() + FMemo->Core().EditView().Metrics().LineHeight);
    move(FMemo->viewport()->mapToGlobal(local));
}

void TQxCompletionPopup::ShowCompletionList()
{
    TQxCompletion &logic = Logic();
    // Filling comes first, because the sizes below need the new items and the measured ItemHeight.
    FillList();
    QFont headerFont = logic.Font;
    FHeader->setFont(headerFont);
    FHeader->setFixedHeight(QFontMetrics(headerFont).height() + 8);
    FHeader->SetCaption(logic.Header);
    FHeader->SetColors(ThemeColor(FMemo->Core().Look().ViewStyle().ThemeLight),
                       ThemeColor(FMemo->Core().Look().ViewStyle().ThemeDark));
    int w = logic.Width;
    if (logic.SizeDropDown)
        w = FList->MeasureWidth();
    // Leaves room for the header, one row and the two 1 pixel margins, even when the configured
    // size is smaller. A header of 24 and a row of 16 give at least 24 + 16 + 2 = 42. The header
    // height must be fixed before this line reads it.
    resize(std::max(w, 40), std::max(logic.Height, FHeader->height() + FList->ItemHeight + 2));
    CompletionSelectionChanged();
    PlaceBelowCaret();
    show();
    raise();
    // The caret stays drawn while a typed list is open.
    FMemo->viewport()->update();
}

void TQxCompletionPopup::HideCompletionList()
{
    hide();
    FMemo->viewport()->update();
}

void TQxCompletionPopup::CompletionSelectionChanged()
{
    const int row = Logic().Selected;
    // The row comes from the logic, so the list must not report it back. A Selected outside the
    // list, such as -1, leaves the current row as it is.
    const QSignalBlocker block(FList);
    if (row >= 0 && row < FList->count()) {
        FList->setCurrentRow(row);
        FList->scrollToItem(FList->item(row));
    }
}

void TQxCompletionPopup::ShowHintWindow()
{
    FHint->ShowHint();
}

void TQxCompletionPopup::HideHintWindow()
{
    FHint->hide();
}

void TQxCompletionPopup::StopCompletionTimer()
{
    if (FMemo->CompletionTimer)
        FMemo->CompletionTimer->stop();
}

void TQxCompletionPopup::ForwardChar(QChar c)
{
    // Raised before KeyPress so that the flag is already set while the character is handled.
    FMemo->Core().EditView().PaintState().KeyDownSeen = true;
    FMemo->KeyPress(c);
}

bool TQxCompletionPopup::PopupOpen() const
{
    // FGone is tested first, because Logic() goes through the control's core, which may no longer
    // exist.
    return !FGone && Logic().ListVisible;
}

bool TQxCompletionPopup::PopupKeyPress(QKeyEvent *event)
{
    TQxCompletion &logic = Logic();
    const int key = event->key();
    const int count = int(logic.Items.size());
    // The list's own keys: arrows and pages move the selection.
    int move = 0;
    // A page is one row less than fits, so one row stays in view as overlap: 160 / 16 - 1 = 9. The
    // inner maximum prevents a division by zero, the outer one keeps a very low list moving by at
    // least one row.
    const int page = std::max(1, FList->viewport()->height() / std::max(1, FList->ItemHeight) - 1);
    switch (key) {
    case Qt::Key_Up: move = -1; break;
    case Qt::Key_Down: move = 1; break;
    case Qt::Key_PageUp: move = -page; break;
    case Qt::Key_PageDown: move = page; break;
    // Moving by the full count overshoots on purpose and the clamp below stops at the end: with 5
    // items and row 2 selected, Home gives -3 and lands on 0, End gives 7 and lands on 4.
    case Qt::Key_Home: move = -count; break;
    case Qt::Key_End: move = count; break;
    default: break;
    }
    if (move != 0) {
        // An empty list has no valid range for std::clamp, as count - 1 would be -1. Arrow and
        // page keys are still consumed in that case.
        if (count > 0) {
            logic.Selected = std::clamp(logic.Selected + move, 0, count - 1);
            CompletionSelectionChanged();
        }
        return true;
    }
    int vk = 0;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: vk = ckvReturn; break;
    case Qt::Key_Space: vk = ckvSpace; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: vk = ckvTab; break;
    case Qt::Key_Escape: vk = ckvEscape; break;
    case Qt::Key_Left: vk = ckvLeft; break;
    case Qt::Key_Right: vk = ckvRight; break;
    case Qt::Key_Backspace: vk = ckvBack; break;
    case Qt::Key_Delete: vk = ckvDelete; break;
    case Qt::Key_5:
        // The 5 of the numeric keypad is left out here and reaches the logic just as a character.
        if (!(event->modifiers() & Qt::KeypadModifier))
            vk = ckvMain5;
        break;
    default:
        // The same physical key where the layout puts another character on
        // it (X11 and Wayland key code of the main keyboard's 5).
        if (event->nativeScanCode() == 14)
            vk = ckvMain5;
        break;
    }
    if (vk)
        logic.CompletionKeyDown(vk);
    // The key's characters follow, as typed into the list.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (QChar c : event->text()) {
            // Return, Tab, Backspace and Escape carry control characters as text; these are
            // dropped, because the key codes above have reported them already. Space goes both
            // ways, first as ckvSpace and then as the character ' '.
            if (c.category() != QChar::Other_Control)
                logic.CompletionKeyPress(c);
        }
    }
    FMemo->viewport()->update();
    // Reports the key as used even when nothing matched, so the control does not act on it a
    // second time.
    return true;
}

bool TQxCompletionPopup::eventFilter(QObject *watched, QEvent *event)
{
    // Events may still arrive while the control is being torn down, and the cases below would
    // reach into the core through Logic().
    if (FGone)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
        // The list lives only while the control has the keyboard.
        if (watched == FMemo && Logic().ListVisible && isVisible())
            Logic().CancelCompletion();
        break;
    case QEvent::MouseButtonPress:
        // Closes the list but does not swallow the press, so the control still handles the click.
        if (watched == FMemo->viewport() && Logic().ListVisible)
            Logic().HideCompletion();
        break;
    case QEvent::ToolTip:
        if (watched == FMemo->viewport() && FMemo->ShowHint) {
            auto *help = static_cast<QHelpEvent *>(event);
            const TQxPos pos =
                FMemo->Core().EditView().PointToPos(help->pos().x(), help->pos().y(), false);
            QString hint;
            if (Logic().HintFor(pos, hint))
                QToolTip::showText(help->globalPos(), hint, FMemo->viewport());
            else
                QToolTip::hideText();
            // Ends the event here in both cases, so the viewport's default tooltip handling does
            // not run after it.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qx
