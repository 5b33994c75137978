/*
 * Finds the lines and names of a string list through hash tables. A change only marks both tables
 * stale; the next lookup refills the one it needs from the current lines, then probes it. In a
 * case-insensitive list the stored keys are folded beforehand and the probe is folded unit by unit
 * as it is hashed and compared, so both sides must go through FoldCaseUnit. Lookups are const yet
 * refill mutable tables, so threads must not search one list at once.
 */
#include "text/UnicodeStrList.h"

namespace qx {

namespace {

// Doubles from 256 until the lines fit: 256 lines give 256 buckets, 257 give 512. The cap of 1 <<
// 24 bounds the table and keeps the shift inside int.
int BucketCountFor(int count)
{
    int size = 256;
    while (size < count && size < (1 << 24))
        size <<= 1;
    return size;
}

} // namespace

char16_t FoldCaseUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    // Works on single units, so a surrogate half stays as it is; an upper case above 0xFFFF would
    // need two units and is refused.
    const char32_t upper = QChar::toUpper(char32_t(c));
    return upper <= 0xFFFF ? char16_t(upper) : c;
}

QString FoldCase(QStringView s)
{
    QString result(s.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const char16_t *in = reinterpret_cast<const char16_t *>(s.utf16());
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = FoldCaseUnit(in[i]);
    return result;
}

// At least one bucket, as the bucket index is a remainder by the bucket count.
TWideStringHash::TWideStringHash(int size) : Buckets(size_t(size > 0 ? size : 1), nullptr) {}

TWideStringHash::~TWideStringHash()
{
    Clear();
}

quint32 TWideStringHash::HashOfUnits(QStringView key)
{
    quint32 h = 0;
    const char16_t *p = reinterpret_cast<const char16_t *>(key.utf16());
    for (qsizetype i = 0, n = key.size(); i < n; ++i)
        h = ((h << 2) | (h >> 30)) ^ p[i];
    return h;
}

// Must equal HashOfUnits(FoldCase(key)), or a folded probe would look in the wrong chain. "ab"
// folds to 0x41, 0x42: 0x41 rotated by two is 0x104, and xor 0x42 gives 0x146.
quint32 TWideStringHash::HashOfFoldedUnits(QStringView key)
{
    quint32 h = 0;
    const char16_t *p = reinterpret_cast<const char16_t *>(key.utf16());
    for (qsizetype i = 0, n = key.size(); i < n; ++i)
        h = ((h << 2) | (h >> 30)) ^ FoldCaseUnit(p[i]);
    return h;
}

quint32 TWideStringHash::HashOf(const QString &key) const
{
    return HashOfUnits(key);
}

void TWideStringHash::Add(const QString &key, qint32 value)
{
    const size_t bucket = HashOf(key) % Buckets.size();
    auto *item = new THashItem;
    item->Key = key;
    item->Value = value;
    item->Next = Buckets[bucket];
    Buckets[bucket] = item;
}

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

// Relies on HashOf being HashOfUnits; with an override, Add would file items where this does not
// look.
qint32 TWideStringHash::ValueOfFolded(QStringView key) const
{
    const THashItem *item = Buckets[HashOfFoldedUnits(key) % Buckets.size()];
    const char16_t *probe = reinterpret_cast<const char16_t *>(key.utf16());
    for (; item; item = item->Next) {
        if (item->Key.size() != key.size())
            continue;
        const char16_t *k = reinterpret_cast<const char16_t *>(item->Key.utf16());
        qsizetype i = 0;
        while (i < key.size() && k[i] == FoldCaseUnit(probe[i]))
            ++i;
        if (i == key.size())
            return item->Value;
    }
    return -1;
}

void TWideStringHash::Clear()
{
    for (THashItem *&head : Buckets) {
        while (head) {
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
    const int buckets = BucketCountFor(Count());
    if (!ValueHash || ValueHash->BucketCount() != buckets)
        ValueHash = std::make_unique<TWideStringHash>(buckets);
    else
        ValueHash->Clear();
    const bool upper = !CaseSensitive();
    for (int i = 0; i < Count(); ++i)
        ValueHash->Add(upper ? FoldCase(View(i)) : Get(i), i);
    ValueHashValid = true;
}

void TWideHashedStringList::UpdateNameHash() const
{
    if (NameHashValid)
        return;
    const int buckets = BucketCountFor(Count());
    if (!NameHash || NameHash->BucketCount() != buckets)
        NameHash = std::make_unique<TWideStringHash>(buckets);
    else
        NameHash->Clear();
    const bool upper = !CaseSensitive();
    const QChar separator = NameValueSeparator();
    for (int i = 0; i < Count(); ++i) {
        const QString &line = At(i);
        const qsizetype p = line.indexOf(separator);
        // A line without the separator has no name and stays out. With '=' as separator, "=x" is
        // filed under the empty name and "a=b=c" under "a".
        if (p < 0)
            continue;
        const QString name = line.left(p);
        NameHash->Add(upper ? FoldCase(name) : name, i);
    }
    NameHashValid = true;
}

int TWideHashedStringList::IndexOf(const QString &s) const
{
    UpdateValueHash();
    return CaseSensitive() ? ValueHash->ValueOf(s) : ValueHash->ValueOfFolded(s);
}

int TWideHashedStringList::IndexOfName(const QString &name) const
{
    UpdateNameHash();
    return CaseSensitive() ? NameHash->ValueOf(name) : NameHash->ValueOfFolded(name);
}

} // namespace qx
