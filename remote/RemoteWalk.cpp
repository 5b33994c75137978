#include "remote/RemoteWalk.h"

namespace qx {

QString TRemoteWalk::Enter(const QString &path, const TFtpListing &listing)
{
    if (const QString why = Refusal(path); !why.isEmpty())
        return why;
    FEntries += listing.Entries.size();
    if (FEntries > FBudget) {
        FExhausted = true;
        return QStringLiteral("Stopped at %1: more than %2 entries listed; the remote tree is too large or loops.")
            .arg(path)
            .arg(FBudget);
    }
    // The first folder is the walk's own; MaxDepth levels may lie below it.
    // Deeper, the tree is taken for a loop: from then on the walk enters no
    // folder at all, so it ends as soon as it is back up, however the loop
    // branches; what the folders entered hold is still seen.
    if (FDepth > MaxDepth) {
        FTooDeep = true;
        return QStringLiteral("Not entered, more than %2 folders deep (a loop?): %1").arg(path).arg(MaxDepth);
    }
    const QString &unique = listing.FolderIdentity;
    if (!unique.isEmpty() && FSeenUnique.contains(unique))
        return QStringLiteral("Not entered, a folder reached again (a loop): %1").arg(path);
    if (!unique.isEmpty())
        FSeenUnique.insert(unique);
    ++FDepth;
    return {};
}

QString TRemoteWalk::Refusal(const QString &path) const
{
    if (FExhausted)
        return QStringLiteral("Stopped at %1: the walk already listed %2 entries.").arg(path).arg(FEntries);
    if (FTooDeep)
        return QStringLiteral("Not entered, the walk went more than %2 folders deep before (a loop?): %1")
            .arg(path)
            .arg(MaxDepth);
    return {};
}

void TRemoteWalk::Leave()
{
    if (FDepth > 0)
        --FDepth;
}

} // namespace qx
