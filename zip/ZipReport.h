#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qx {

enum class TZipItemState {
    Done,    // packed or unpacked
    Kept,    // an existing file the user chose to keep
    Refused, // not taken on purpose (unsafe name, link, the archive itself)
    Failed,  // could not be read or written
};

struct TZipItemResult
{
    QString Name; // relative name in the archive, or the item's path when packing
    TZipItemState State = TZipItemState::Done;
    QString Message; // why, for Refused and Failed
};

// What packing or unpacking did, item by item. `Error` is set when the
// archive as a whole failed; then no item counts as done.
struct TZipReport
{
    QList<TZipItemResult> Items;
    QString Error;
    bool Cancelled = false;

    void Add(const QString &name, TZipItemState state, const QString &message = QString())
    {
        Items.append({name, state, message});
    }
    int Count(TZipItemState state) const
    {
        int n = 0;
        for (const TZipItemResult &item : Items)
            n += item.State == state ? 1 : 0;
        return n;
    }
    // True when nothing failed or was refused and the work ran to its end.
    bool Ok() const
    {
        return Error.isEmpty() && !Cancelled && Count(TZipItemState::Failed) == 0
               && Count(TZipItemState::Refused) == 0;
    }
    // The archive's error, then the message of every refused or failed item.
    QStringList Problems() const
    {
        QStringList problems;
        if (!Error.isEmpty())
            problems.append(Error);
        for (const TZipItemResult &item : Items)
            if (item.State == TZipItemState::Refused || item.State == TZipItemState::Failed)
                problems.append(item.Message);
        return problems;
    }
};

} // namespace qx
