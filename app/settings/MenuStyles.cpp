/*
 * Paints the menu bar and the drop-down menus in the application's own colours on top of the
 * Fusion style. Qt calls the three overrides, and each handles the elements it knows and passes
 * the rest to QProxyStyle. FDrawStyle and FColors decide which way a call goes: a
 * default-constructed colour is invalid, so until SetColors() supplies valid ones the bar, frame
 * and items keep the base look. The normal draw style leaves menu panels and items to the base
 * style but still allows a coloured bar.
 */
#include "app/settings/MenuStyles.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace qx {

TMenuDrawStyle MenuDrawStyleFromSetting(int menuStyle)
{
    if (menuStyle == 1)
        return TMenuDrawStyle::Normal;
    if (menuStyle == 3)
        return TMenuDrawStyle::WindowsXP;
    // A value other than the two above, such as 0, 2 or a negative one, needs no check by the
    // caller and ends here.
    return TMenuDrawStyle::OfficeXP;
}

// QProxyStyle takes ownership of the style it is given, so nothing here deletes it.
TQxMenuStyle::TQxMenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TQxMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                              const QWidget *widget) const
{
    // One pixel matches the single-line frame drawn for PE_FrameMenu; a thicker frame there needs
    // a larger value here, or the items would cover part of it.
    if (metric == PM_MenuPanelWidth && FDrawStyle != TMenuDrawStyle::Normal)
        return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

namespace {

// The mark of a checked item, drawn here: the base style's menu check mark
// primitive paints nothing outside its own menu items.
void DrawCheckMark(QPainter *painter, const QRect &box, const QColor &color, bool exclusive)
{
    // The shorter side keeps the mark square. An item with the narrowest band passes a 14 by 12
    // box, which gives a side of 12, a 2 pixel pen and a 6 pixel dot.
    const qreal side = qMin(box.width(), box.height());
    const QRectF mark(box.center().x() - side / 2 + 0.5, box.center().y() - side / 2 + 0.5, side, side);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (exclusive) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawEllipse(mark.adjusted(side / 4, side / 4, -side / 4, -side / 4));
    } else {
        QPen pen(color, qMax<qreal>(1.5, side / 6));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        const QPointF tick[] = {{mark.left() + side * 0.15, mark.top() + side * 0.55},
                                {mark.left() + side * 0.4, mark.top() + side * 0.8},
                                {mark.left() + side * 0.85, mark.top() + side * 0.2}};
        painter->drawPolyline(tick, 3);
    }
    painter->restore();
}

} // namespace

void TQxMenuStyle::FillMenuBar(const QRect &rect, QPainter *painter) const
{
    // The picture wins over the gradient, and the gradient over the plain fill. Callers test
    // BarFill first, so a picture without a valid BarFill is not painted.
    if (!FColors.BarPicture.isNull()) {
        // Only the picture's upper half, stretched over the bar.
        const QPixmap &picture = FColors.BarPicture;
        painter->drawPixmap(rect, picture, QRect(0, 0, picture.width(), picture.height() / 2));
    } else if (FColors.BarGradientEnd.isValid()) {
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        gradient.setColorAt(0, FColors.BarFill);
        gradient.setColorAt(1, FColors.BarGradientEnd);
        painter->fillRect(rect, gradient);
    } else {
        painter->fillRect(rect, FColors.BarFill);
    }
}

void TQxMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    if (element == PE_PanelMenuBar && FColors.BarFill.isValid()) {
        FillMenuBar(option->rect, painter);
        return;
    }
    if (element == PE_FrameMenu && FDrawStyle != TMenuDrawStyle::Normal &&
        FColors.Frame.isValid()) {
        painter->save();
        painter->setPen(FColors.Frame);
        // With a one pixel pen drawRect() reaches one pixel past the given width and height, so
        // the rectangle is shrunk to keep the right and bottom edges inside the menu.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    if (element == PE_PanelMenu && FColors.Background.isValid() &&
        FDrawStyle != TMenuDrawStyle::Normal) {
        painter->fillRect(option->rect, FColors.Background);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TQxMenuStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case CE_MenuBarEmptyArea:
        if (FColors.BarFill.isValid()) {
            FillMenuBar(option->rect, painter);
            return;
        }
        break;
    case CE_MenuBarItem:
        if (FColors.BarFill.isValid()) {
            DrawTopMenuItem(option, painter, widget);
            return;
        }
        break;
    case CE_MenuItem:
        // The normal look is the plain system menu.
        if (FColors.Background.isValid() && FDrawStyle != TMenuDrawStyle::Normal) {
            DrawMenuItem(option, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TQxMenuStyle::DrawTopMenuItem(const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item) {
        // The qualified call goes to the base class; a plain drawControl() would come back here
        // through the override without end.
        QProxyStyle::drawControl(CE_MenuBarItem, option, painter, widget);
        return;
    }
    painter->save();
    const bool selected = item->state & State_Selected;
    QRect rect = item->rect;
    if (selected) {
        painter->fillRect(rect, FColors.Hilight);
        painter->setPen(FColors.HilightFrame);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->setPen(FColors.HilightText);
    } else {
        painter->setPen(FColors.BarText);
    }
    // Moves only the caption, since the fill and the frame are already drawn.
    rect.translate(1, 1);
    // TextHideMnemonic still removes the ampersand but draws no underline, for when the style hint
    // says shortcuts are not underlined.
    const uint flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine |
                       (styleHint(SH_UnderlineShortcut, item, widget) ? 0 : Qt::TextHideMnemonic);
    painter->drawText(rect, int(flags), item->text);
    painter->restore();
}

void TQxMenuStyle::DrawMenuItem(const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item) {
        QProxyStyle::drawControl(CE_MenuItem, option, painter, widget);
        return;
    }
    painter->save();
    const QRect rect = item->rect;
    // Icons up to 20 wide share a 24 pixel band; a 32 pixel icon column makes it 36. The check box
    // and the caption are placed from this width.
    const int band = qMax(item->maxIconWidth, 20) + 4;
    painter->fillRect(rect, FColors.Background);
    if (FDrawStyle == TMenuDrawStyle::OfficeXP)
        painter->fillRect(QRect(rect.left(), rect.top(), band, rect.height()), FColors.Band);

    // A separator needs no mark or caption, so it ends here, with its own restore() to balance the
    // save() above.
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->setPen(FColors.Frame);
        const int y = rect.center().y();
        painter->drawLine(rect.left() + (FDrawStyle == TMenuDrawStyle::OfficeXP ? band + 4 : 2), y,
                          rect.right() - 2, y);
        painter->restore();
        return;
    }

    const bool enabled = item->state & State_Enabled;
    // A disabled item is not highlighted, even when it is the current one.
    const bool selected = enabled && (item->state & State_Selected);
    QColor text =
        item->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    if (selected) {
        switch (FDrawStyle) {
        case TMenuDrawStyle::OfficeXP: {
            QColor fill = FColors.Hilight;
            // Mixes one part highlight with two parts white: a channel of 90 becomes (90 + 510) /
            // 3 = 200. On this lighter fill the item keeps its ordinary text colour.
            fill = QColor((fill.red() + 2 * 255) / 3, (fill.green() + 2 * 255) / 3,
                          (fill.blue() + 2 * 255) / 3);
            painter->fillRect(rect.adjusted(1, 0, -1, 0), fill);
            painter->setPen(FColors.HilightFrame);
            painter->drawRect(rect.adjusted(1, 0, -2, -1));
            break;
        }
        // Normal does not arrive here from drawControl(); its label keeps the switch complete.
        case TMenuDrawStyle::WindowsXP:
        case TMenuDrawStyle::Normal:
            painter->fillRect(rect, FColors.Hilight);
            text = FColors.HilightText;
            break;
        }
    }

    // Check mark or icon in the band.
    const QRect check(rect.left() + 2, rect.top() + (rect.height() - 16) / 2, band - 4, 16);
    // A checked item shows its mark in place of its icon, while an unchecked checkable item still
    // shows the icon.
    if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
        if (FDrawStyle == TMenuDrawStyle::OfficeXP) {
            painter->setPen(FColors.HilightFrame);
            painter->drawRect(check.adjusted(1, 0, -2, -1));
        }
        DrawCheckMark(painter, check.adjusted(3, 2, -3, -2), text,
                      item->checkType == QStyleOptionMenuItem::Exclusive);
    } else if (!item->icon.isNull()) {
        const QPixmap pixmap = item->icon.pixmap(16, enabled ? QIcon::Normal : QIcon::Disabled);
        painter->drawPixmap(check.left() + (check.width() - 16) / 2, check.top(), pixmap);
    }

    // Caption and shortcut.
    painter->setPen(text);
    QString caption = item->text;
    QString shortcut;
    if (const int tab = caption.indexOf(QLatin1Char('\t')); tab >= 0) {
        // The shortcut has to be copied before truncate() cuts it off; an item without a tab
        // leaves it empty.
        shortcut = caption.mid(tab + 1);
        caption.truncate(tab);
    }
    const QRect textRect = rect.adjusted(band + 6, 0, -20, 0);
    painter->setFont(item->font);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, caption);
    if (!shortcut.isEmpty())
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignRight, shortcut);
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOption arrow = *item;
        arrow.rect = QRect(rect.right() - 16, rect.top() + (rect.height() - 10) / 2, 10, 10);
        // Both roles get the text colour, so the arrow matches a highlighted or disabled caption
        // whichever of the two the base style reads.
        arrow.palette.setColor(QPalette::ButtonText, text);
        arrow.palette.setColor(QPalette::WindowText, text);
        proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
    painter->restore();
}

} // namespace qx
