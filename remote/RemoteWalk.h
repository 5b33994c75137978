#pragma once

#include "remote/FtpClient.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace qx {

// Bounds a walk down a remote tree. A server may list as folders links that
// lead back up (the client cannot tell them apart), so depth alone lets a
// walk run for ever: a folder whose listing has the identity of one the walk
// stands in already (the server's own "unique" fact, else the listing
// itself) is not entered again, and the walk stops after a total budget of
// listed entries.
class TRemoteWalk
{
public:
    static constexpr int MaxDepth = 64;
    static constexpr qint64 DefaultEntryBudget = 200000;

    explicit TRemoteWalk(qint64 entryBudget = DefaultEntryBudget) : FBudget(entryBudget) {}

    // Called with a folder's listing before its entries are walked. Empty
    // when the walk goes on into it (then Leave() follows), else why not.
    QString Enter(const QString &path, const TFtpListing &listing);
    void Leave();
    // The budget is spent: the walk stops as a whole.
    bool Exhausted() const { return FExhausted; }
    int Depth() const { return int(FTrail.size()); }

private:
    static QByteArray Identity(const TFtpListing &listing);

    qint64 FBudget;
    qint64 FEntries = 0;
    bool FExhausted = false;
    QList<QByteArray> FTrail;  // identities of the folders walked into, outermost first
    QSet<QString> FSeenUnique; // folders the server named by identity, anywhere in the walk
};

} // namespace qx
