#pragma once

#include "syntax/Auto.h"

#include <QString>

#include <functional>

namespace qx {

// The named item lists as Ruleforge edits them: the shared completion list
// plus the operations only the definition editor needs. Captions given to
// the "ByCaption" operations are trimmed of blanks (U+0020 only) and compared
// exactly; an item's caption is its line before the first "|", trimmed the
// same way.
class TEditMenuList : public TMenuList
{
public:
    // Nothing happens for an index out of range.
    void DeleteList(int index);
    // Removes the first item of the list whose caption equals caption;
    // nothing happens for a list out of range or an empty caption.
    void DeleteItemByCaption(int listIndex, const QString &caption);
    // Replaces the first item whose caption equals caption by the line
    // caption, " | ", text with imageIndex, at the same position.
    void ReplaceItemByCaption(int listIndex, const QString &caption, int imageIndex,
                              const QString &text);
    // By name, comparing UTF-16 code units (case-sensitive, no locale).
    void SortLists();
    // The item lines of one list by the same comparison; pictures travel
    // along. key, when given, makes the compared text of a line.
    void SortItems(int listIndex, const std::function<QString(const QString &)> &key = {});
    void ClearAll() { Lists.clear(); }
    void RenameList(int index, const QString &name);
    // The line becomes caption, a blank and the old line from its first "|"
    // on (the whole old line when it has none); the picture stays.
    void SetItemCaption(int listIndex, int itemIndex, const QString &caption);
    // -1 when there is none, the list is out of range or caption is empty.
    int IndexOfItemCaption(int listIndex, const QString &caption) const;
    // The item's text and picture; out of range the text is empty and
    // imageIndex stays as it was.
    QString GetItemTextAndImage(int listIndex, int itemIndex, int &imageIndex) const;

    // Index-based forms for a row the user picked, so that of two items with
    // the same caption the chosen one is changed; nothing happens out of range.
    void DeleteItem(int listIndex, int itemIndex);
    void ReplaceItem(int listIndex, int itemIndex, const QString &caption, int imageIndex,
                     const QString &text);
    // The word of a group item; the item keeps its empty text and picture.
    void SetGroupWord(int listIndex, int itemIndex, const QString &word);

    // A word of a keyword or tag group: the whole item line without the
    // empty text, so that a word may hold "|".
    QString GetGroupWord(int listIndex, int itemIndex) const;
    static QString GroupWordOfLine(const QString &line);

    // The caption part of an item line.
    static QString CaptionOfLine(const QString &line);
};

} // namespace qx
