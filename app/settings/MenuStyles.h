#pragma once

#include <QColor>
#include <QPixmap>
#include <QProxyStyle>

namespace qx {

// How menus are drawn: [Customize] MenuStyle 1 normal, 3 the flat XP look,
// every other value the office look (a shaded icon band and framed items).
enum class TMenuDrawStyle
{
    Normal,
    OfficeXP,
    WindowsXP
};
TMenuDrawStyle MenuDrawStyleFromSetting(int menuStyle);

// Colours the menu style paints with, derived by ApplySettings.
struct TMenuColors
{
    QColor Background;     // menu background (the form colour)
    QColor Frame;          // menu frame and item frames (the border colour)
    QColor Band;           // the office look's icon band
    QColor BarFill;        // menu bar fill
    QColor BarGradientEnd; // invalid: plain fill
    QPixmap BarPicture;    // skin picture of the menu bar, or null
    QColor BarText;        // top-level captions
    QColor Hilight;        // selected top-level caption fill
    QColor HilightFrame;   // and its frame
    QColor HilightText;
};

// The owner-drawn look of the menu bar's captions and of the menus.
class TQxMenuStyle : public QProxyStyle
{
public:
    TQxMenuStyle();

    void SetDrawStyle(TMenuDrawStyle style) { FDrawStyle = style; }
    TMenuDrawStyle DrawStyle() const { return FDrawStyle; }
    void SetColors(const TMenuColors &colors) { FColors = colors; }
    const TMenuColors &Colors() const { return FColors; }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override;

private:
    void DrawTopMenuItem(const QStyleOption *option, QPainter *painter,
                         const QWidget *widget) const;
    void DrawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void FillMenuBar(const QRect &rect, QPainter *painter) const;

    TMenuDrawStyle FDrawStyle = TMenuDrawStyle::OfficeXP;
    TMenuColors FColors;
};

} // namespace qx
