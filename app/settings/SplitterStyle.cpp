/*
 * Fills splitter handles with one flat colour; other controls, and handles while no valid colour
 * is set, go to the base proxy style.
 */
#include "app/settings/SplitterStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace qx {

void TSplitterStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == CE_Splitter && FColor.isValid()) {
        painter->fillRect(option->rect, FColor);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace qx
