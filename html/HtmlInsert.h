#pragma once

// Putting markup into a document: a tag pair around the selection, a fixed
// snippet, or a construct with the caret inside it. Every literal insertion
// goes through InsertMarkup, which makes one undoable edit and records the
// keyboard-macro step that replays it.

#include <QString>
#include <QStringList>

#include <span>

class QColor;

namespace qx {

class TQxMemoCore;

// One literal insert command. Text is the opening part followed by the
// closing part, CloseLen the closing part's length (0: none), Caret the caret
// offset into Text or -1 for just before the closing part. EachLine rows wrap
// every selected line on its own.
struct THtmlInsertEntry
{
    const char *Name;    // the action or menu item that runs it
    const char *Handler; // the command's handler name
    const char16_t *Text;
    int CloseLen;
    int Caret;
    bool EachLine;
};

// The HTML tag commands (Html menu and its submenus).
std::span<const THtmlInsertEntry> HtmlInsertEntries();
// The PHP, XSLT and JavaScript commands (quick bar and its drop-downs).
std::span<const THtmlInsertEntry> ScriptInsertEntries();
// The entry named `name` (action or item) in either table, or null.
const THtmlInsertEntry *FindInsertEntry(const QString &name);
// The 28 DocBlock tags in menu order.
QStringList DocBlockTags();

// The markup with `selected` put between its opening and closing part and
// the caret offset resolved: -1 becomes the start of the closing part.
struct THtmlMarkup
{
    QString Text;
    int Caret = 0;
};
THtmlMarkup WrapMarkup(const QString &text, int closeLen, int caretPos, const QString &selected);

// Replaces the selection (or inserts at the caret) by the wrapped markup as
// one undoable edit, caret placed, no selection left; records `macroCode`.
void InsertMarkup(TQxMemoCore &memo, const QString &text, int closeLen, int caretPos, int macroCode);
// Wraps every line the selection touches separately, one undoable edit and
// one macro step per line; without a selection the same as InsertMarkup.
void InsertMarkupPerLine(TQxMemoCore &memo, const QString &text, int closeLen, int caretPos, int macroCode);

// DocBlock: with a selection (and `canEdit`), the whole lines it touches
// become a "/*" ... "*/" block with "* " before each line; otherwise an empty
// block is inserted with the caret on its middle line.
void InsertDocBlock(TQxMemoCore &memo, bool canEdit);
// The definition list with one indented term, indent = TabSize blanks.
void InsertDefinitionList(TQxMemoCore &memo);

// Six upper-case hex digits, red first, after `hexPrefix` ("#" when empty).
QString ColorMarkup(const QColor &color, const QString &hexPrefix);

} // namespace qx
