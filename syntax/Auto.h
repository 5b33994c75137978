#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace qx {

// One item line of a named list: "caption | text", with the picture index of
// the completion pop-up kept beside it.
struct TMenuItemLine
{
    QString Line;
    int ImageIndex = 0;
};

// A named list of completion items.
class TAListItem
{
public:
    explicit TAListItem(const QString &name) : Name(name) {}

    QString Name;                // stored as given, never trimmed
    QList<TMenuItemLine> Items;  // caption, " | ", text
};

// Named lists of completion items: the user menu, the member completion lists
// and the tag completion lists of a syntax. Only the first "|" of an item line
// splits caption from text, so a text may hold bars of its own.
class TMenuList
{
public:
    TMenuList() = default;
    TMenuList(const TMenuList &) = delete;
    TMenuList &operator=(const TMenuList &) = delete;

    void AddList(const QString &name);
    // Ignored when listIndex is out of range.
    void AddItem(int listIndex, const QString &caption, const QString &text, int imageIndex);

    int GetCount() const { return int(Lists.size()); }
    QString GetListName(int index) const;
    int IndexOfList(const QString &name, bool caseSensitive) const;
    int ItemCountOf(const QString &name) const;
    QString GetItemText(int listIndex, int itemIndex) const;
    // imageIndex is left as it was when either index is out of range.
    QString GetItemCaption(int listIndex, int itemIndex, int &imageIndex) const;

    // Removes leading and trailing U+0020 only; tabs and other blanks stay.
    static QString TrimSpaces(const QString &s);

    // True when this object holds the tag completion lists (set by the style model).
    bool TagList = false;

    std::vector<std::unique_ptr<TAListItem>> Lists;

private:
    const TMenuItemLine *ItemAt(int listIndex, int itemIndex) const;
};

} // namespace qx
