/*
 * Fills a drop-down with named colours and keeps its current value in step with the selected row.
 * Rows carry their colour as item data, except the last one, which opens the colour dialog. An
 * unlisted colour goes into a single slot just above that last row, and the slot is reused for the
 * next one. SetValue selects silently, while a choice by the user passes through Chosen and ends
 * in ColorChanged.
 */
#include "app/options/OptionsColorBox.h"

#include "app/settings/Settings.h"
#include "app/settings/SystemColors.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace qx {

namespace {

struct TNamedColour
{
    quint32 Value;
    const char *Name;
};

// Standard, extended, then system colours.
constexpr TNamedColour Colours[] = {
    {0x000000, "Black"}, {0x000080, "Maroon"}, {0x008000, "Green"}, {0x008080, "Olive"},
    {0x800000, "Navy"}, {0x800080, "Purple"}, {0x808000, "Teal"}, {0x808080, "Gray"},
    {0xC0C0C0, "Silver"}, {0x0000FF, "Red"}, {0x00FF00, "Lime"}, {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"}, {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"}, {0xFFFFFF, "White"},
    {0xC0DCC0, "Money Green"}, {0xF0CAA6, "Sky Blue"}, {0xF0FBFF, "Cream"}, {0xA4A0A0, "Medium Gray"},
    {0xFF000000, "Scroll Bar"}, {0xFF000001, "Background"}, {0xFF000002, "Active Caption"},
    {0xFF000003, "Inactive Caption"}, {0xFF000004, "Menu"}, {0xFF000005, "Window"},
    {0xFF000006, "Window Frame"}, {0xFF000007, "Menu Text"}, {0xFF000008, "Window Text"},
    {0xFF000009, "Caption Text"}, {0xFF00000D, "Highlight"}, {0xFF00000E, "Highlight Text"},
    {0xFF00000F, "Button Face"}, {0xFF000010, "Button Shadow"}, {0xFF000011, "Gray Text"},
    {0xFF000012, "Button Text"}, {0xFF000014, "Button Highlight"}, {0xFF000018, "Info Background"},
    {0xFF00001A, "Hot Light"}, {0xFF00001B, "Gradient Active Caption"},
    {0xFF00001C, "Gradient Inactive Caption"}, {0xFF00001D, "Menu Highlight"}, {0xFF00001E, "Menu Bar"},
};

// The outline is 13 wide, not 14, because a one-pixel pen draws on both edges: pixels 0 to 13 span
// the icon.
QIcon Swatch(quint32 value)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(ColourToQColor(value));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

} // namespace

TQxColorBox::TQxColorBox(QWidget *parent)
    : QComboBox(parent)
{
    setMaxVisibleItems(16);
    for (const TNamedColour &colour : Colours)
        AddColour(colour.Value, QString::fromLatin1(colour.Name));
    // This row must stay last, since Chosen recognises it by its position, count() - 1.
    addItem(tr("Custom..."));
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &TQxColorBox::Chosen);
}

int TQxColorBox::AddColour(quint32 value, const QString &name)
{
    addItem(Swatch(value), name, QVariant::fromValue(value));
    return count() - 1;
}

void TQxColorBox::SetValue(quint32 value)
{
    const QSignalBlocker block(this);
    FValue = value;
    int index = findData(QVariant::fromValue(value));
    if (index < 0) {
        const QString name = QLatin1Char('#') + ColorToRRGGBB(ColourToQColor(value));
        if (FCustomIndex < 0) {
            insertItem(count() - 1, Swatch(value), name, QVariant::fromValue(value));
            // With n rows before the insertion, the new row gets index n - 1 and the count becomes
            // n + 1, hence count() - 2.
            FCustomIndex = count() - 2;
        } else {
            setItemIcon(FCustomIndex, Swatch(value));
            setItemText(FCustomIndex, name);
            setItemData(FCustomIndex, QVariant::fromValue(value));
        }
        index = FCustomIndex;
    }
    setCurrentIndex(index);
}

void TQxColorBox::Chosen(int index)
{
    if (index == count() - 1) { // "Custom..."
        const QColor chosen = QColorDialog::getColor(ColourToQColor(FValue), this);
        if (!chosen.isValid()) {
            // The drop-down already shows the last row here, so a cancelled dialog has to select
            // the old colour again; nothing is emitted.
            SetValue(FValue);
            return;
        }
        SetValue(QColorToColour(chosen));
    } else {
        FValue = itemData(index).value<quint32>();
    }
    emit ColorChanged(FValue);
}

} // namespace qx
