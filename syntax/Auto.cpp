/*
 * Keeps named lists of items, each item stored as one "caption | text" line that is split again
 * whenever a part is read. Lists and items are addressed by position, and IndexOfList turns a name
 * into one. An index out of range gives an empty result or no change, not an error.
 */
#include "syntax/Auto.h"

namespace qx {

static const QString ItemSeparator = QStringLiteral(" | ");

void TMenuList::AddList(const QString &name)
{
    Lists.push_back(std::make_unique<TAListItem>(name));
}

void TMenuList::AddItem(int listIndex, const QString &caption, const QString &text,
                        int imageIndex)
{
    if (listIndex < 0 || listIndex >= GetCount())
        return;
    Lists[listIndex]->Items.append({caption + ItemSeparator + text, imageIndex});
}

QString TMenuList::GetListName(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return TrimSpaces(Lists[index]->Name);
}

int TMenuList::IndexOfList(const QString &name, bool caseSensitive) const
{
    const QString wanted = TrimSpaces(name);
    const QString wantedLower = wanted.toLower();
    // AddList accepts a name twice; the search then returns the earlier list.
    for (int i = 0; i < GetCount(); ++i) {
        const QString &stored = Lists[i]->Name;
        if (caseSensitive ? stored == wanted : stored.toLower() == wantedLower)
            return i;
    }
    return -1;
}

int TMenuList::ItemCountOf(const QString &name) const
{
    const int index = IndexOfList(name, false);
    return index < 0 ? 0 : int(Lists[index]->Items.size());
}

const TMenuItemLine *TMenuList::ItemAt(int listIndex, int itemIndex) const
{
    if (listIndex < 0 || listIndex >= GetCount())
        return nullptr;
    const auto &items = Lists[listIndex]->Items;
    if (itemIndex < 0 || itemIndex >= items.size())
        return nullptr;
    // Points into the list's own storage, so it must not be kept across a change to Items.
    return &items[itemIndex];
}

QString TMenuList::GetItemText(int listIndex, int itemIndex) const
{
    const TMenuItemLine *item = ItemAt(listIndex, itemIndex);
    if (!item)
        return {};
    // In "if | a|b" the first bar is at 3, which gives the text "a|b". A line without a bar serves
    // whole as both text and caption.
    const qsizetype bar = item->Line.indexOf(QLatin1Char('|'));
    return TrimSpaces(bar < 0 ? item->Line : item->Line.mid(bar + 1));
}

QString TMenuList::GetItemCaption(int listIndex, int itemIndex, int &imageIndex) const
{
    const TMenuItemLine *item = ItemAt(listIndex, itemIndex);
    if (!item)
        return {};
    imageIndex = item->ImageIndex;
    const qsizetype bar = item->Line.indexOf(QLatin1Char('|'));
    return TrimSpaces(bar < 0 ? item->Line : item->Line.left(bar));
}

QString TMenuList::TrimSpaces(const QString &s)
{
    // With blanks only, first runs up to last, the second loop does nothing and the result is
    // empty.
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && s.at(last - 1) == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

} // namespace qx
