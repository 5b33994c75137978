#pragma once

#include <QString>

namespace qx {

class TQxMemoCore;

// Find in the document as functions over the control (QxMemoFind.cpp).
struct TQxMemoFind
{
    // Options are TFindOption bits. Selects the hit and gives 1 + the
    // offset of its start, or -1.
    static int FindText(TQxMemoCore &memo, const QString &text, int options);
    // The selection, or the token at the caret, searched forward or back.
    static void FindSelectionNext(TQxMemoCore &memo);
    static void FindSelectionPrev(TQxMemoCore &memo);
};

} // namespace qx
