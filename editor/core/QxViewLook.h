#pragma once

#include "syntax/QxMemoStyles.h"

namespace qx {

class TQxMemoCore;
struct TQxViewStyle;

// The look of the control's text area: colours, gutter, margins, marks and
// line spacing. The values are the control's TQxViewStyle; the setters here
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
    const TQxViewStyle &ViewStyle() const;
    TQxViewStyle &Style();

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
};

} // namespace qx
