#pragma once

#include "text/QxWideStrings.h"

#include <QString>

#include <memory>
#include <vector>

namespace qx {

struct THashItem
{
    THashItem *Next = nullptr;
    QString Key;
    qint32 Value = 0;
};

// A chained hash table from UTF-16 keys to integers. The bucket count is fixed
// at creation; a new item goes to the head of its chain, so of equal keys the
// one added last is found.
// Upper-cases one code unit with the simple (one unit to one unit) mapping, so
// case-insensitive lookups never change a key's length.
char16_t FoldCaseUnit(char16_t c);
QString FoldCase(QStringView s);

class TWideStringHash
{
public:
    explicit TWideStringHash(int size = 256);
    virtual ~TWideStringHash();
    TWideStringHash(const TWideStringHash &) = delete;
    TWideStringHash &operator=(const TWideStringHash &) = delete;

    void Add(const QString &key, qint32 value);
    // The link that points at the first item with exactly this key, or the
    // empty link at the end of its chain.
    THashItem **Find(const QString &key);
    // -1 when absent.
    qint32 ValueOf(const QString &key);
    // As ValueOf for a key whose stored form is FoldCase(key); folds the probe
    // on the fly instead of building an upper-cased copy.
    qint32 ValueOfFolded(QStringView key) const;
    void Clear();
    int BucketCount() const { return int(Buckets.size()); }

    // h := rol(h, 2) xor unit, over every code unit.
    virtual quint32 HashOf(const QString &key) const;
    static quint32 HashOfUnits(QStringView key);
    static quint32 HashOfFoldedUnits(QStringView key);

protected:
    std::vector<THashItem *> Buckets;
};

// A string list whose IndexOf and IndexOfName go through two hash tables,
// rebuilt on the first lookup after a change. A rebuilt table has at least 256
// buckets and grows with the list, so that keyword groups of many thousand
// words keep their chains short.
class TWideHashedStringList : public TWideStrings
{
public:
    TWideHashedStringList() = default;
    ~TWideHashedStringList() override;

    int IndexOf(const QString &s) const override;
    int IndexOfName(const QString &name) const override;

protected:
    void Changed() override;

private:
    void UpdateValueHash() const;
    void UpdateNameHash() const;

    mutable std::unique_ptr<TWideStringHash> ValueHash;
    mutable std::unique_ptr<TWideStringHash> NameHash;
    mutable bool ValueHashValid = false;
    mutable bool NameHashValid = false;
};

} // namespace qx
