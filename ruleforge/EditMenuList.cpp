/*
 * Edits the named item lists in place, where an item is one text line, usually "caption | text",
 * plus an image index. Operations find their item by position or through IndexOfItemCaption, which
 * compares the part before the first bar. Indexes are checked before use, and a bad one leaves the
 * lists unchanged. Group items hold a word followed by an empty text and are read by their ending
 * instead, so the two ways of reading a line must not be mixed.
 */
#include "ruleforge/EditMenuList.h"

#include <algorithm>

namespace qx {

namespace {

// Upper case sorts before lower case here: "Z" (0x5A) comes before "a" (0x61).
bool CodeUnitsLess(const QString &a, const QString &b)
{
    return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
}

} // namespace

QString TEditMenuList::CaptionOfLine(const QString &line)
{
    // "begin | begin end" gives "begin", and a line without a bar is a caption as a whole.
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    return TrimSpaces(bar < 0 ? line : line.left(bar));
}

void TEditMenuList::DeleteList(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // Later lists move down by one, so indexes held by a caller must be adjusted.
    Lists.erase(Lists.begin() + index);
}

int TEditMenuList::IndexOfItemCaption(int listIndex, const QString &caption) const
{
    // A caption of blanks alone trims to empty and finds nothing, even if an item such as " | x"
    // has an empty caption.
    const QString wanted = TrimSpaces(caption);
    if (listIndex < 0 || listIndex >= GetCount() || wanted.isEmpty())
        return -1;
    const auto &items = Lists[listIndex]->Items;
    for (int i = 0; i < items.size(); ++i) {
        if (CaptionOfLine(items[i].Line) == wanted)
            return i;
    }
    return -1;
}

void TEditMenuList::DeleteItemByCaption(int listIndex, const QString &caption)
{
    const int at = IndexOfItemCaption(listIndex, caption);
    if (at >= 0)
        Lists[listIndex]->Items.removeAt(at);
}

void TEditMenuList::ReplaceItemByCaption(int listIndex, const QString &caption, int imageIndex,
                                         const QString &text)
{
    const int at = IndexOfItemCaption(listIndex, caption);
    if (at < 0)
        return;
    // The whole line is rebuilt, so the old text is lost: caption " for " with text "for ()" gives
    // "for | for ()".
    Lists[listIndex]->Items[at] = {TrimSpaces(caption) + QStringLiteral(" | ") + TrimSpaces(text),
                                   imageIndex};
}

void TEditMenuList::SortLists()
{
    // The sort is stable, so lists of equal name keep their relative order.
    std::stable_sort(Lists.begin(), Lists.end(), [](const auto &a, const auto &b) {
        return CodeUnitsLess(a->Name, b->Name);
    });
}

void TEditMenuList::SortItems(int listIndex, const std::function<QString(const QString &)> &key)
{
    if (listIndex < 0 || listIndex >= GetCount())
        return;
    auto &items = Lists[listIndex]->Items;
    if (!key) {
        std::stable_sort(items.begin(), items.end(),
                         [](const TMenuItemLine &a, const TMenuItemLine &b) {
                             return CodeUnitsLess(a.Line, b.Line);
                         });
        return;
    }
    // The key function runs on both lines at each comparison. It must give the same text for the
    // same line throughout the sort, or the order is undefined.
    std::stable_sort(items.begin(), items.end(),
                     [&key](const TMenuItemLine &a, const TMenuItemLine &b) {
                         return CodeUnitsLess(key(a.Line), key(b.Line));
                     });
}

void TEditMenuList::RenameList(int index, const QString &name)
{
    if (index >= 0 && index < GetCount())
        Lists[index]->Name = name;
}

void TEditMenuList::SetItemCaption(int listIndex, int itemIndex, const QString &caption)
{
    if (listIndex < 0 || listIndex >= GetCount())
        return;
    auto &items = Lists[listIndex]->Items;
    if (itemIndex < 0 || itemIndex >= items.size())
        return;
    QString &line = items[itemIndex].Line;
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    // With caption "c", "a | b" becomes "c | b" and a bare "b" becomes "c b". The caption is not
    // trimmed here, unlike in ReplaceItem.
    line = caption + QLatin1Char(' ') + (bar < 0 ? line : line.mid(bar));
}

void TEditMenuList::DeleteItem(int listIndex, int itemIndex)
{
    if (listIndex >= 0 && listIndex < GetCount() && itemIndex >= 0
        && itemIndex < Lists[listIndex]->Items.size())
        Lists[listIndex]->Items.removeAt(itemIndex);
}

void TEditMenuList::ReplaceItem(int listIndex, int itemIndex, const QString &caption,
                                int imageIndex, const QString &text)
{
    if (listIndex >= 0 && listIndex < GetCount() && itemIndex >= 0
        && itemIndex < Lists[listIndex]->Items.size())
        Lists[listIndex]->Items[itemIndex] = {
            TrimSpaces(caption) + QStringLiteral(" | ") + TrimSpaces(text), imageIndex};
}

void TEditMenuList::SetGroupWord(int listIndex, int itemIndex, const QString &word)
{
    // Assigning Line alone is what keeps the picture; the word goes in untrimmed and
    // GroupWordOfLine trims it on reading.
    if (listIndex >= 0 && listIndex < GetCount() && itemIndex >= 0
        && itemIndex < Lists[listIndex]->Items.size())
        Lists[listIndex]->Items[itemIndex].Line = word + QStringLiteral(" | ");
}

QString TEditMenuList::GetGroupWord(int listIndex, int itemIndex) const
{
    if (listIndex < 0 || listIndex >= GetCount())
        return {};
    const auto &items = Lists[listIndex]->Items;
    if (itemIndex < 0 || itemIndex >= items.size())
        return {};
    return GroupWordOfLine(items[itemIndex].Line);
}

QString TEditMenuList::GroupWordOfLine(const QString &line)
{
    static const QString emptyText = QStringLiteral(" | ");
    // Cutting the ending rather than at the first bar turns "a|b | " into "a|b", where
    // CaptionOfLine would give "a". A line without that ending is taken whole.
    return TrimSpaces(line.endsWith(emptyText) ? line.chopped(emptyText.size()) : line);
}

QString TEditMenuList::GetItemTextAndImage(int listIndex, int itemIndex, int &imageIndex) const
{
    if (listIndex < 0 || listIndex >= GetCount())
        return {};
    const auto &items = Lists[listIndex]->Items;
    if (itemIndex < 0 || itemIndex >= items.size())
        return {};
    // The caller's imageIndex is written after both range checks, so a failed lookup leaves it
    // alone.
    imageIndex = items[itemIndex].ImageIndex;
    return GetItemText(listIndex, itemIndex);
}

} // namespace qx
