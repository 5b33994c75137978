#pragma once

#include "remote/FtpClient.h"

#include <QSet>
#include <QString>

namespace qx {

// Bounds a walk down a remote tree. A server may list as folders links that
// lead back up (the client cannot tell them apart), so a walk could run for
// ever. A folder is known again only by what identifies it: the server's own
// "unique" fact (MLSD) of a folder the walk has entered already. Equal
// listings prove nothing (real folders made in one minute list alike), so
// the rest is bounded: a walk that would go deeper than MaxDepth folders
// below where it started takes the tree for a loop and enters no further
// folder, and a total budget of listed entries stops it as a whole.
class TRemoteWalk
{
public:
    static constexpr int MaxDepth = 64;
    static constexpr qint64 DefaultEntryBudget = 200000;

    explicit TRemoteWalk(qint64 entryBudget = DefaultEntryBudget) : FBudget(entryBudget) {}

    // Called with a folder's listing before its entries are walked. Empty
    // when the walk goes on into it (then Leave() follows), else why not;
    // past the budget the walk is stopped as a whole (Exhausted()).
    QString Enter(const QString &path, const TFtpListing &listing);
    void Leave();
    // Why no folder is entered any more (too deep before, or the budget
    // spent), else empty: asked before entering `path`, it spares listing
    // a folder the walk would refuse.
    QString Refusal(const QString &path) const;
    // The budget is spent: the walk stops as a whole.
    bool Exhausted() const { return FExhausted; }
    int Depth() const { return FDepth; }

private:
    qint64 FBudget;
    qint64 FEntries = 0;
    bool FExhausted = false;
    int FDepth = 0;            // folders walked into and not yet left
    bool FTooDeep = false;     // the walk went deeper than MaxDepth: no folder is entered any more
    QSet<QString> FSeenUnique; // folders the server named by identity, anywhere in the walk
};

} // namespace qx
