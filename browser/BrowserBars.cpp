/*
 * Builds the strips and flat buttons of the browser panels; each gets a Qt parent, which frees it.
 * The gradient is a style sheet rule that picks the strip by its object name, so the name set at
 * creation has to be in place before the colours are applied.
 */
#include "browser/BrowserBars.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace qx {

QFrame *NewToolbar(QWidget *parent, const QString &name, QHBoxLayout **layout)
{
    auto *bar = new QFrame(parent);
    bar->setObjectName(name);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    if (layout)
        *layout = row;
    return bar;
}

QToolButton *NewToolButton(QWidget *parent, const QString &name, const QString &text,
                           const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint.isEmpty() ? text : hint);
    button->setAutoRaise(true);
    return button;
}

void SetToolbarGradient(QFrame *bar, const QColor &start, const QColor &end, bool raised)
{
    if (!bar)
        return;
    bar->setFrameShape(raised ? QFrame::Panel : QFrame::NoFrame);
    bar->setFrameShadow(raised ? QFrame::Raised : QFrame::Plain);
    // The frame style above takes effect even without two valid colours; a gradient set earlier
    // then stays.
    if (!start.isValid() || !end.isValid())
        return;
    bar->setStyleSheet(QStringLiteral("QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:0, "
                                      "y2:1, stop:0 %2, stop:1 %3); }")
                           .arg(bar->objectName(), start.name(), end.name()));
}

} // namespace qx
