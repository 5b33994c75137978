/*
 * Turns a label into a clickable link by tracking the pointer and the left button. Enter and leave
 * switch the hot look through SetHot, while press and release share FPressed to decide on a click.
 */
#include "remote/ui/LinkLabel.h"

#include <QMouseEvent>

namespace qx {

TLinkLabel::TLinkLabel(QWidget *parent) : TLinkLabel(QString(), parent) {}

TLinkLabel::TLinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

void TLinkLabel::SetHot(bool hot)
{
    QFont f = font();
    f.setUnderline(hot);
    setFont(f);
    if (hot)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TLinkLabel::enterEvent(QEnterEvent *event)
{
    if (isEnabled())
        SetHot(true);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent *event)
{
    if (isEnabled())
        SetHot(false);
    FPressed = false;
    QLabel::leaveEvent(event);
}

void TLinkLabel::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The label keeps getting mouse events while the button is held, so the release can land
    // outside it; the rect test drops such a click.
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, after the flag is reset and the base class is done.
    if (click && isEnabled())
        emit clicked();
}

void TLinkLabel::changeEvent(QEvent *event)
{
    // A label switched off under the pointer does not stay a link.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        SetHot(false);
    QLabel::changeEvent(event);
}

} // namespace qx
