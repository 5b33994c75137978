#include "remote/RemoteWalk.h"

#include <QCryptographicHash>

namespace qx {

QByteArray TRemoteWalk::Identity(const TFtpListing &listing)
{
    if (!listing.FolderIdentity.isEmpty())
        return "u:" + listing.FolderIdentity.toUtf8();
    // Without the server's word the listing itself stands for the folder:
    // two folders on one path listing exactly the same entries are one
    // folder reached again.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TFtpListEntry &entry : listing.Entries) {
        hash.addData(entry.Name.toUtf8());
        hash.addData(QByteArray::number(int(entry.Kind)) + '|' + QByteArray::number(entry.Size) + '|' +
                     QByteArray::number(entry.Modified.isValid() ? entry.Modified.toMSecsSinceEpoch() : -1) + '|' +
                     entry.Permissions.toUtf8() + '|' + entry.LinkTarget.toUtf8() + '|' + entry.Unique.toUtf8() +
                     '\n');
    }
    return "h:" + hash.result();
}

QString TRemoteWalk::Enter(const QString &path, const TFtpListing &listing)
{
    if (FExhausted)
        return QStringLiteral("Stopped at %1: the walk already listed %2 entries.").arg(path).arg(FEntries);
    FEntries += listing.Entries.size();
    if (FEntries > FBudget) {
        FExhausted = true;
        return QStringLiteral("Stopped at %1: more than %2 entries listed; the remote tree is too large or loops.")
            .arg(path)
            .arg(FBudget);
    }
    if (FTrail.size() >= MaxDepth)
        return QStringLiteral("Not entered, too deep (a loop?): %1").arg(path);
    const QByteArray identity = Identity(listing);
    const bool unique = !listing.FolderIdentity.isEmpty();
    if (FTrail.contains(identity) || (unique && FSeenUnique.contains(listing.FolderIdentity)))
        return QStringLiteral("Not entered, a folder reached again (a loop): %1").arg(path);
    if (unique)
        FSeenUnique.insert(listing.FolderIdentity);
    FTrail.append(identity);
    return {};
}

void TRemoteWalk::Leave()
{
    if (!FTrail.isEmpty())
        FTrail.removeLast();
}

} // namespace qx
