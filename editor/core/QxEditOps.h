#pragma once

#include "editor/core/QxPosition.h"

#include <QChar>
#include <QString>

namespace qx {

class TQxMemoCore;

// The primitive text changes as functions over the control: typing,
// inserting text, line breaks, tabs, snippets, and deleting characters,
// selections, column blocks and lines (QxMemoEdit.cpp). Each pushes one
// undo record (TQxMemoCore::PushUndo), whose places are taken from the rows
// into the document's lines as the edit meets them. While soft wrap is in
// force the changed rows are reflowed.
struct TQxEditOps
{
    // Replaces the selection (or inserts at the caret) with text.
    static void SetSelText(TQxMemoCore &m, const QString &text);
    static void PasteText(TQxMemoCore &m, const QString &text);
    static void InsertIndentedText(TQxMemoCore &m, const QString &text);
    static void InsertSnippet(TQxMemoCore &m, const QString &text, int caretOffset, int macroCode);
    static void InsertChar(TQxMemoCore &m, QChar ch);
    static void OverwriteChar(TQxMemoCore &m, QChar ch);
    static void InsertLineBreak(TQxMemoCore &m);
    static void TabKey(TQxMemoCore &m);
    static QString GetAutoIndent(const TQxMemoCore &m);
    static void DeleteSelection(TQxMemoCore &m, bool redraw, bool addUndo, bool keepCaret);
    static void DeleteColumnBlock(TQxMemoCore &m, bool redraw, bool addUndo, bool backward,
                                  bool oneColumn);
    // A column below 0: a forward delete at the caret; else the caret's
    // place before a Backspace moved it.
    static void DeleteChar(TQxMemoCore &m, TQxPos from);
    static void Backspace(TQxMemoCore &m);
    static void DeleteCurrentLine(TQxMemoCore &m);
    static void AssignText(TQxMemoCore &m, const QString &text);
    // The indent of the nearest line with text at or above from's line, as
    // a column of the caret's line: PrevIndent passes over lines indented
    // as far as from's column or further, IndentAbove gives 0 unless the
    // indent is right of it.
    static int PrevIndent(const TQxMemoCore &m, TQxPos from);
    static int IndentAbove(const TQxMemoCore &m, TQxPos from);

private:
    // An empty store gets its one line; the caret comes onto the lines.
    static void ClampCaretLine(TQxMemoCore &m);
    // A single-line edit made the line longer than the long-line limit.
    static void CheckLongLine(TQxMemoCore &m, int line);
    // A place in the rows as the same place in the document's lines.
    static TQxPos FilePos(const TQxMemoCore &m, TQxPos rowPos);
};

} // namespace qx
