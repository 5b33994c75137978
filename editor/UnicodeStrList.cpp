/*
 * Finds lines of a string list, and the names of its name-value lines, through two chained hash
 * tables instead of a scan. Each table maps a key to a line index and is filled lazily: Changed
 * only drops the valid flags, and the next IndexOf or IndexOfName rebuilds the table it needs.
 * Without case sensitivity the stored keys and the searched key are both upper-cased, so the two
 * sides must fold alike.
 */
#include "editor/UnicodeStrList.h"

namespace qx {

TWideStringHash::TWideStringHash(int size) : Buckets(size_t(size > 0 ? size : 1), nullptr) {}

TWideStringHash::~TWideStringHash()
{
    Clear();
}

// Rotates the 32-bit hash left by two and xors in each UTF-16 unit: "ab" gives 97, then 388 xor 98
// = 486, which is bucket 230 of 256.
quint32 TWideStringHash::HashOf(const QString &key) const
{
    quint32 h = 0;
    const char16_t *p = reinterpret_cast<const char16_t *>(key.utf16());
    for (qsizetype i = 0, n = key.size(); i < n; ++i)
        h = ((h << 2) | (h >> 30)) ^ p[i];
    return h;
}

void TWideStringHash::Add(const QString &key, qint32 value)
{
    const size_t bucket = HashOf(key) % Buckets.size();
    auto *item = new THashItem;
    item->Key = key;
    item->Value = value;
    // The newest item goes to the head, so among equal keys the one added last is found. The lists
    // add lines in ascending order, so a duplicated line yields its highest index.
    item->Next = Buckets[bucket];
    Buckets[bucket] = item;
}

// Returns the link that points at the item, or the null link ending the chain, so callers may
// dereference the result once without a check.
THashItem **TWideStringHash::Find(const QString &key)
{
    THashItem **link = &Buckets[HashOf(key) % Buckets.size()];
    while (*link && (*link)->Key != key)
        link = &(*link)->Next;
    return link;
}

qint32 TWideStringHash::ValueOf(const QString &key)
{
    THashItem *item = *Find(key);
    return item ? item->Value : -1;
}

void TWideStringHash::Clear()
{
    for (THashItem *&head : Buckets) {
        while (head) {
            // The next pointer must be read before its item is deleted; head refers to the bucket
            // itself, which ends up null and ready for new items.
            THashItem *next = head->Next;
            delete head;
            head = next;
        }
    }
}

TWideHashedStringList::~TWideHashedStringList() = default;

void TWideHashedStringList::Changed()
{
    TWideStrings::Changed();
    ValueHashValid = false;
    NameHashValid = false;
}

void TWideHashedStringList::UpdateValueHash() const
{
    if (ValueHashValid)
        return;
    if (!ValueHash)
        ValueHash = std::make_unique<TWideStringHash>(256);
    else
        ValueHash->Clear();
    const bool upper = !CaseSensitive();
    for (int i = 0; i < Count(); ++i)
        ValueHash->Add(upper ? At(i).toUpper() : At(i), i);
    ValueHashValid = true;
}

void TWideHashedStringList::UpdateNameHash() const
{
    if (NameHashValid)
        return;
    if (!NameHash)
        NameHash = std::make_unique<TWideStringHash>(256);
    else
        NameHash->Clear();
    const bool upper = !CaseSensitive();
    const QChar separator = NameValueSeparator();
    for (int i = 0; i < Count(); ++i) {
        const QString &line = At(i);
        const qsizetype p = line.indexOf(separator);
        if (p < 0)
            continue;
        const QString name = line.left(p);
        NameHash->Add(upper ? name.toUpper() : name, i);
    }
    NameHashValid = true;
}

int TWideHashedStringList::IndexOf(const QString &s) const
{
    UpdateValueHash();
    return ValueHash->ValueOf(CaseSensitive() ? s : s.toUpper());
}

int TWideHashedStringList::IndexOfName(const QString &name) const
{
    UpdateNameHash();
    return NameHash->ValueOf(CaseSensitive() ? name : name.toUpper());
}

} // namespace qx
