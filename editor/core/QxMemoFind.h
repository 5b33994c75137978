#pragma once

#include <QString>

namespace qx {

class TQxMemoCore;
class TQxEditView;

// Find in the document (QxMemoFind.cpp).
struct TQxMemoFind
{
    // Options are TFindOption bits. Searches the document the view shows,
    // through its rows, from the view's selection, selects the hit in the view
    // and gives 1 + the offset of its start, or -1.
    static int FindText(TQxEditView &view, const QString &text, int options);
    // The selection, or the token at the caret, searched forward or back.
    static void FindSelectionNext(TQxMemoCore &memo);
    static void FindSelectionPrev(TQxMemoCore &memo);
};

} // namespace qx
