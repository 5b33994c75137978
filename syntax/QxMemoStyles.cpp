/*
 * Gives a new style model its default colours and maps the kind numbers 1 to 7 onto its style
 * slots, so that SetStyle writes to the same slot that StyleOfKind returns.
 */
#include "syntax/QxMemoStyles.h"

namespace qx {

namespace {

// The blue byte comes first: 0x800000 is half-bright blue, 0x0000FF pure red.
constexpr TColor Silver = 0xC0C0C0;
constexpr TColor Navy = 0x800000;
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor White = 0xFFFFFF;

TCharStyle MakeStyle(TColor text, TFontStyles style)
{
    // White is set explicitly because a default TCharStyle has background 0, which is black.
    return TCharStyle{text, White, style};
}

} // namespace

TKeyWord::TKeyWord() = default;

TQxCustomMemoStyles::TQxCustomMemoStyles()
{
    UserMenu.TagList = false;
    AutoCompleteLists.TagList = false;
    TagCompleteLists.TagList = true;
    FoldWords.SetDuplicates(dupIgnore);
    FoldWords.SetSorted(true);
    CommentStyle = MakeStyle(Silver, fsItalic);
    NumberStyle = MakeStyle(Navy, fsBold);
    AttributeNameStyle = MakeStyle(Red, 0);
    AttributeValueStyle = MakeStyle(Blue, 0);
    CharLiteralStyle = MakeStyle(Navy, fsBold);
    StringStyle = MakeStyle(Navy, fsBold);
    SymbolStyle = MakeStyle(Navy, fsBold);
}

TQxCustomMemoStyles::~TQxCustomMemoStyles() = default;

// The pointer refers to a member of this model, so it must not outlive the model.
TCharStyle *TQxCustomMemoStyles::StyleOfKind(int kind)
{
    switch (kind) {
    case 1: return &CommentStyle;
    case 2: return &NumberStyle;
    case 3: return &AttributeNameStyle;
    case 4: return &AttributeValueStyle;
    case 5: return &CharLiteralStyle;
    case 6: return &StringStyle;
    case 7: return &SymbolStyle;
    default: return nullptr;
    }
}

void TQxCustomMemoStyles::SetStyle(int kind, const TCharStyle &style)
{
    // Kind 0 or 8 yields nullptr, leaving every slot unchanged.
    if (TCharStyle *slot = StyleOfKind(kind))
        *slot = style;
}

} // namespace qx
