#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace qx {

class TQxMemoCore;

// The editing commands of the menus and keys as functions over the control:
// case changes, sorting, comments, indenting, aligning, reflowing, hard
// wrap, joining lines, line and column-block commands, and the navigation
// moves of the command table (QxMemoCommands.cpp). Each records its change
// as undo records; each does nothing where its guard fails (soft wrap,
// synchronised edit, no selection, no comment marker). Keys, menus and
// macros call them here; a new editing command goes here too.
struct TQxEditCommands
{
    static void UpperCaseStream(TQxMemoCore &m);
    static void LowerCaseStream(TQxMemoCore &m);
    static void CapitalizeStream(TQxMemoCore &m);
    static void UpperCaseColumn(TQxMemoCore &m);
    static void LowerCaseColumn(TQxMemoCore &m);
    static void CapitalizeColumn(TQxMemoCore &m);
    static void UpperCaseCommand(TQxMemoCore &m);
    static void LowerCaseCommand(TQxMemoCore &m);
    static void CapitalizeSelection(TQxMemoCore &m);
    // Sorting is case-insensitive and stable.
    static void SortLines(TQxMemoCore &m);
    static void SortLinesDescending(TQxMemoCore &m);
    static void StripTags(TQxMemoCore &m);
    static void AppendBrToLines(TQxMemoCore &m);
    static void BlockComment(TQxMemoCore &m);
    static void BlockUncomment(TQxMemoCore &m);
    static void ToggleComment(TQxMemoCore &m);
    static void IndentCommand(TQxMemoCore &m);
    static void UnindentCommand(TQxMemoCore &m);
    static void BlockIndent(TQxMemoCore &m);
    static void BlockUnindent(TQxMemoCore &m);
    static void CenterLines(TQxMemoCore &m, int indent, int width);
    static void AlignLinesLeft(TQxMemoCore &m, int indent, int width);
    static void AlignLinesRight(TQxMemoCore &m, int indent, int width);
    static void FormatParagraph(TQxMemoCore &m, int indent, int width);
    static void FormatSelectedLines(TQxMemoCore &m, int indent, int width, bool keepFirstIndent);
    static void ReflowSelection(TQxMemoCore &m, int indent, int width);
    // Whole-text rewrites; the undo list is cleared (no record fits them).
    static void HardWrap(TQxMemoCore &m, int width);
    static void ReinterpretCodePage(TQxMemoCore &m, unsigned codePage);
    static void RemoveLineBreaks(TQxMemoCore &m);
    static void InsertLine(TQxMemoCore &m, int index, const QString &text);
    static void DuplicateLine(TQxMemoCore &m);
    static void DeleteLine(TQxMemoCore &m);
    // The column-block insert (typing and pasting in column mode).
    static void InsertColumnBlock(TQxMemoCore &m, const QString &text, bool fillRows);
    // Puts `lines` in place of the whole text as logical lines (rewrapped
    // while soft wrap is in force); no undo record.
    static void ReplaceLogicalText(TQxMemoCore &m, const QStringList &lines);
    static void FillColumnBlock(TQxMemoCore &m, const QString &text);
    static void ClearColumnBlock(TQxMemoCore &m);
    // 0 when there is none (caret column below 2 or past the line end).
    static QChar CharTwoLeftOfCaret(const TQxMemoCore &m);
    // Navigation and selection moves of the command table.
    static void GotoLineHome(TQxMemoCore &m);
    static void GotoLineEnd(TQxMemoCore &m);
    static void SelectLineUp(TQxMemoCore &m);
    static void SelectLineDown(TQxMemoCore &m);
    static void SelectCharLeft(TQxMemoCore &m);
    static void SelectCharRight(TQxMemoCore &m);
    static void SelectWordLeft(TQxMemoCore &m);
    static void SelectWordRight(TQxMemoCore &m);
    static void SelectToDocumentStart(TQxMemoCore &m);
    static void SelectToDocumentEnd(TQxMemoCore &m);
    static void SelectToLineHome(TQxMemoCore &m);
    static void SelectToLineEnd(TQxMemoCore &m);
    static void WordRight(TQxMemoCore &m);
    static void WordLeft(TQxMemoCore &m);
    static void PageDown(TQxMemoCore &m);
    static void PageUp(TQxMemoCore &m);
    static void ScrollLineDown(TQxMemoCore &m);
    static void ScrollLineUp(TQxMemoCore &m);
    static void SelectPageUp(TQxMemoCore &m);
    static void SelectPageDown(TQxMemoCore &m);
    static void GotoDocumentStart(TQxMemoCore &m);
    static void GotoDocumentEnd(TQxMemoCore &m);
    static void GotoViewTop(TQxMemoCore &m);
    static void GotoViewBottom(TQxMemoCore &m);
    // 1-based line number.
    static void GotoLine(TQxMemoCore &m, int number);
    static void ToggleOverwrite(TQxMemoCore &m);
};

} // namespace qx
