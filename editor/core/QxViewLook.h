#pragma once

#include "syntax/QxMemoStyles.h"

namespace qx {

class TQxMemoCore;

// Colours the control names without a property.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clNavy = 0x800000;
// System colours ($FF000000 + system colour index), resolved at the edge.
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clGradientActiveCaption = 0xFF00001B;

// Gutter geometry and colours as the control keeps them; the widget paints
// from them.
struct TQxGutterState
{
    int Left = 1;
    int Top = 1;
    int Width = 45;
    TColor Color = clBtnFace;
    TColor ColorTo = clWhite;
    TColor TextColor = clBlack;
};

// How the text area looks: colours, gutter, margins and marks. The
// widget paints from these; their setters on the look (TQxViewLook) repaint.
struct TQxViewStyle
{
    int TextMargin = 4;
    // Colour and style of text that no syntax element colours.
    TColor FontColor = clBlack;
    TFontStyles FontStyle = 0;
    TColor BkColor = clWhite;
    TColor SelColor = clWhite;
    TColor SelBkColor = clNavy;
    TQxGutterState Gutter;
    int GutterWidth = 32;
    int GutterLineStyle = 0;
    TColor GutterLineColor = clGray;
    int ExtraLineSpacing = 0;
    TCharStyle UrlStyle{0xFF0000, 0xFFFFFF, fsUnderline};
    bool LineNumbers = false;
    int LineNumberStart = 1;
    int RightMargin = 80;
    TColor RightMarginColor = 0xE2E2E2;
    TColor BraceHighlightColor = clSilver;
    TColor ThemeDark = clGradientActiveCaption;
    TColor ThemeLight = clWhite;
    int HScrollMargin = 10;
    bool HighlightLine = true;
    TColor LineHighlightColor = 0xF0FBFF;
    bool HighlightBraces = true;
    bool HighlightLineBorder = true;
    TColor RulerTextColor = clGray;
    TColor CollapsedTextColor = clGray;
    TColor CollapsedFrameColor = clGray;
    TColor FaceColor = clBtnFace;
    bool ShowRuler = false;
    int RulerHeight = 20;
    bool ShowLineBreak = false;
    bool ShowTabs = false;
};

// The look of the control's text area: colours, gutter, margins, marks and
// line spacing. The look holds the values (TQxViewStyle); the setters here
// store one and then repaint or re-lay out the view as it needs. Values that
// need neither are written in place through Style(). The control holds one
// (TQxMemoCore::Look()).
class TQxViewLook
{
public:
    explicit TQxViewLook(TQxMemoCore &memo) : FMemo(memo) {}
    TQxViewLook(const TQxViewLook &) = delete;
    TQxViewLook &operator=(const TQxViewLook &) = delete;

    // The style values, to read, or to write in place (as a whole or one
    // by one) where a value needs no repaint or the caller repaints or
    // re-lays out itself.
    const TQxViewStyle &ViewStyle() const { return FStyle; }
    const TQxViewStyle &Style() const { return FStyle; }
    TQxViewStyle &Style() { return FStyle; }

    // Property setters: store, then repaint or re-lay out as each needs.
    void SetIndexedColor(int index, TColor value); // 0 BkColor, 1 SelColor, 2 SelBkColor
    void SetHighlightLine(bool value);
    void SetRightMargin(int value);
    void SetRightMarginColor(TColor value);
    void SetLineNumbers(bool value);
    void SetLineNumberStart(int value);
    void SetGutterColor(TColor value);
    void SetGutterColorTo(TColor value);
    void SetGutterWidth(int value);
    void SetExtraLineSpacing(int pixels);
    void SetShowRuler(bool value);
    // The gutter's place and width from the border style.
    void PlaceGutter();

private:
    TQxMemoCore &FMemo;
    TQxViewStyle FStyle;
};

} // namespace qx
