/*
 * Draws and runs a group that folds away under a clickable caption bar. A click on the caption
 * goes to SetCollapsed, which hides or shows the body, turns the caption's chevron and emits
 * CollapsedChanged. The open state is held twice, as FCollapsed in the group and FOpen in the
 * caption, and SetCollapsed keeps the two in step. The caption paints itself on a banded gradient,
 * whose band colours come from GradientStepColor.
 */
#include "remote/ui/CollapsibleGroup.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace qx {

namespace {

// Halves round away from `from` in both directions, since the negative case is computed on the
// positive amount. With 5 steps, step 1 from 0 to 10 gives (10 + 2) / 4 = 3, and from 10 to 0
// gives 10 - 3 = 7. One step or fewer returns early, which also avoids dividing by zero.
int Channel(int from, int to, int step, int steps)
{
    if (steps <= 1)
        return from;
    // Rounded to the nearest value, so the last band is `to` exactly.
    const int span = steps - 1;
    const int delta = (to - from) * step;
    return from + (delta >= 0 ? (delta + span / 2) / span : -((-delta + span / 2) / span));
}

} // namespace

QColor GradientStepColor(const QColor &start, const QColor &end, int step, int steps)
{
    const QColor a = start.toRgb(), b = end.toRgb();
    // An out-of-range step takes the nearest end band, and zero steps yield the start colour.
    step = qBound(0, step, qMax(steps - 1, 0));
    return QColor(Channel(a.red(), b.red(), step, steps), Channel(a.green(), b.green(), step, steps),
                  Channel(a.blue(), b.blue(), step, steps));
}

void PaintStepGradient(QPainter &painter, const QRect &rect, const QColor &start, const QColor &end, int steps)
{
    if (rect.isEmpty())
        return;
    steps = qMax(steps, 1);
    // Band i covers [i * w / steps, (i + 1) * w / steps): the bands share
    // the width out evenly with no gap, whatever the width.
    const int width = rect.width();
    for (int i = 0; i < steps; ++i) {
        // Ten pixels in 4 steps break at 0, 2, 5, 7 and 10. The 64-bit product cannot overflow for
        // large widths.
        const int x0 = rect.left() + int(qint64(i) * width / steps);
        const int x1 = rect.left() + int(qint64(i + 1) * width / steps);
        // With fewer pixels than steps some bands are empty and are skipped: 3 pixels in 64 steps
        // show bands 21, 42 and 63.
        if (x1 > x0)
            painter.fillRect(QRect(x0, rect.top(), x1 - x0, rect.height()), GradientStepColor(start, end, i, steps));
    }
}

// ---------------------------------------------------------------- caption

TGroupCaption::TGroupCaption(QWidget *parent) : QAbstractButton(parent)
{
    // Focus comes by Tab and not by a click, so using the mouse does not bring up the focus frame.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FStart = FEnd = palette().color(QPalette::Button);
}

void TGroupCaption::SetColors(const QColor &start, const QColor &end)
{
    FStart = start;
    FEnd = end;
    update();
}

void TGroupCaption::SetOpen(bool open)
{
    FOpen = open;
    update();
}

QSize TGroupCaption::sizeHint() const
{
    // Measured in bold because paintEvent draws in bold. The extra height + 24 covers the margins
    // and the button, leaving the text 2 pixels more than it needs.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return {metrics.horizontalAdvance(text()) + metrics.height() + 24, metrics.height() + 10};
}

QSize TGroupCaption::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // Allows a bar narrower than its text, which paintEvent then shortens with an ellipsis.
    return {hint.height() * 2, hint.height()};
}

void TGroupCaption::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    PaintStepGradient(p, r, FStart, FEnd);

    // The button: a disc in the end colour with a chevron that points the
    // way the group will move.
    const int d = r.height() - 8;
    const QRectF disc(r.right() - d - 4 + 0.5, r.top() + 4 + 0.5, d - 1, d - 1);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor rim = FEnd.lightness() > 128 ? FEnd.darker(150) : FEnd.lighter(170);
    p.setPen(QPen(rim, 1));
    p.setBrush(FEnd);
    p.drawEllipse(disc);
    const QColor ink = FEnd.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = disc.center();
    const qreal w = d / 5.0;
    QPainterPath chevron;
    const qreal dir = FOpen ? -1 : 1; // open: up (closes), closed: down (opens)
    chevron.moveTo(c.x() - w, c.y() - dir * w / 2);
    chevron.lineTo(c.x(), c.y() + dir * w / 2);
    chevron.lineTo(c.x() + w, c.y() - dir * w / 2);
    p.drawPath(chevron);

    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    // The text starts over the start colour and may run towards the end colour, so both must be
    // light enough for the palette's text colour; otherwise white is used.
    const QColor text = FStart.lightness() > 128 && FEnd.lightness() > 96 ? palette().color(QPalette::ButtonText)
                                                                            : QColor(Qt::white);
    p.setPen(isEnabled() ? text : palette().color(QPalette::Disabled, QPalette::ButtonText));
    const QRect textRect = r.adjusted(8, 0, -(d + 12), 0);
    // this-> is needed because the local colour `text` hides the method.
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               QFontMetrics(bold).elidedText(this->text(), Qt::ElideRight, textRect.width()));

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect.adjusted(-3, 2, 3, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

// ---------------------------------------------------------------- group

TCollapsibleGroup::TCollapsibleGroup(QWidget *parent) : QWidget(parent)
{
    FCaption = new TGroupCaption(this);
    FCaption->setObjectName(QStringLiteral("Caption"));
    FBody = new QWidget(this);
    FBody->setObjectName(QStringLiteral("Body"));
    FBody->setAutoFillBackground(true);
    FBodyLayout = new QVBoxLayout(FBody);
    FBodyLayout->setContentsMargins(10, 6, 8, 8);
    FBodyLayout->setSpacing(4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FCaption);
    layout->addWidget(FBody);
    // Clicks take the same path as calls from code, so both emit CollapsedChanged.
    connect(FCaption, &QAbstractButton::clicked, this, [this] { SetCollapsed(!FCollapsed); });
}

void TCollapsibleGroup::SetCaption(const QString &caption)
{
    FCaption->setText(caption);
    // The caption's size hint depends on its text, so the layout has to ask for it again.
    FCaption->updateGeometry();
}

QString TCollapsibleGroup::Caption() const
{
    return FCaption->text();
}

void TCollapsibleGroup::AddWidget(QWidget *widget)
{
    FBodyLayout->addWidget(widget);
}

void TCollapsibleGroup::SetCollapsed(bool collapsed)
{
    // Setting the current state again emits nothing. The state, body and caption are updated
    // before the signal, so a receiver sees the new state.
    if (collapsed == FCollapsed)
        return;
    FCollapsed = collapsed;
    FBody->setVisible(!collapsed);
    FCaption->SetOpen(!collapsed);
    emit CollapsedChanged(collapsed);
}

void TCollapsibleGroup::SetColors(const QColor &start, const QColor &end)
{
    FCaption->SetColors(start, end);
}

} // namespace qx
