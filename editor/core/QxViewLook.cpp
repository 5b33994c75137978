// The look of the text area. The look holds the style values (read by the
// painter and the geometry), writes them and asks the control for the
// repaint or the new layout.

#include "editor/core/QxViewLook.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemoView.h"

namespace qx {

// An index other than 0, 1 or 2 is ignored, and a colour equal to the stored one causes no
// repaint.
void TQxViewLook::SetIndexedColor(int index, TColor value)
{
    TQxViewStyle &style = Style();
    TColor *target = index == 0   ? &style.BkColor
                     : index == 1 ? &style.SelColor
                     : index == 2 ? &style.SelBkColor
                                  : nullptr;
    if (!target || *target == value)
        return;
    *target = value;
    FMemo.RepaintAll();
}

void TQxViewLook::SetHighlightLine(bool value)
{
    Style().HighlightLine = value;
    FMemo.RepaintAll();
}

void TQxViewLook::SetRightMargin(int value)
{
    if (Style().RightMargin == value)
        return;
    Style().RightMargin = value;
    FMemo.RepaintAll();
}

void TQxViewLook::SetRightMarginColor(TColor value)
{
    if (Style().RightMarginColor == value)
        return;
    Style().RightMarginColor = value;
    FMemo.RepaintAll();
}

void TQxViewLook::SetLineNumbers(bool value)
{
    Style().LineNumbers = value;
    FMemo.RepaintAll();
}

// Negative starts are refused and the old value stays; zero is accepted.
void TQxViewLook::SetLineNumberStart(int value)
{
    if (value < 0 || value == Style().LineNumberStart)
        return;
    Style().LineNumberStart = value;
    FMemo.RepaintAll();
}


// Only the gutter is invalidated, unlike SetGutterColorTo, which repaints everything.
void TQxViewLook::SetGutterColor(TColor value)
{
    if (Style().Gutter.Color == value)
        return;
    Style().Gutter.Color = value;
    FMemo.EditView().Window()->InvalidateGutter();
}


void TQxViewLook::SetGutterColorTo(TColor value)
{
    Style().Gutter.ColorTo = value;
    FMemo.RepaintAll();
}




// GutterWidth is the value PlaceGutter works from and Gutter.Width the one it derives; a width
// written to Gutter.Width alone would be lost at its next call.
void TQxViewLook::SetGutterWidth(int value)
{
    Style().GutterWidth = value;
    Style().Gutter.Width = value;
    FMemo.EditView().LayoutScrollBars(true);
}



// Spacing goes through the font change path instead of a plain repaint. The value is stored
// without a range check.
void TQxViewLook::SetExtraLineSpacing(int pixels)
{
    Style().ExtraLineSpacing = pixels;
    FMemo.FontChanged();
}

void TQxViewLook::SetShowRuler(bool value)
{
    Style().ShowRuler = value;
    FMemo.RepaintAll();
}

// Only stores the values; repainting is left to the caller. With a GutterWidth of 32, a single
// border gives width 32 at offset 1, or 2 with Ctl3D; without a border it is width 34 at offset 0.
// Since the width comes from GutterWidth and not from Gutter.Width, repeated calls do not add the
// 2 again.
void TQxViewLook::PlaceGutter()
{
    TQxGutterState &gutter = Style().Gutter;
    const int width = Style().GutterWidth;
    if (FMemo.EditView().Metrics().BorderStyle == bsSingle) {
        gutter.Left = gutter.Top = FMemo.EditView().Metrics().Ctl3D ? 2 : 1;
        gutter.Width = width;
    } else {
        gutter.Left = gutter.Top = 0;
        gutter.Width = width + 2;
    }
}

} // namespace qx
