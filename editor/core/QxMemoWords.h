#pragma once

#include "editor/core/QxPosition.h"

#include <QString>

namespace qx {

class TQxMemoCore;

// The words and tokens at a position of the control's text, as functions
// over it (QxMemoWords.cpp). A word is a run without blanks, a token a run
// without delimiters (the control's IsBlank and IsDelimiter).
struct TQxMemoWords
{
    static QString WordAt(const TQxMemoCore &memo, TQxPos pos);
    static QString TokenAt(const TQxMemoCore &memo, TQxPos pos);
    static QString TokenBefore(const TQxMemoCore &memo, TQxPos pos);
    // Start is the word's first column counted from 1.
    static QString WordAroundCaret(const TQxMemoCore &memo, int &start);
    static QString WordAtCaret(const TQxMemoCore &memo);
    static QString BlankWordBeforeCaret(const TQxMemoCore &memo);
    static QString TagTokenAtCaret(const TQxMemoCore &memo);
};

} // namespace qx
