#pragma once

#include <QString>

namespace qx::platform {

// A folder in the system's temporary folder that only this user may enter
// (mode 0700), for copies of private text such as the preview of an
// encrypted document. It goes, with its content, when the object goes. While
// it lives the object holds a lock on it, by which a later start tells the
// folder of a process that died (a crash, a kill) from one in use.
class TPrivateFolder
{
public:
    // The folder's name is `prefix` followed by six random characters.
    explicit TPrivateFolder(const QString &prefix);
    ~TPrivateFolder();

    TPrivateFolder(const TPrivateFolder &) = delete;
    TPrivateFolder &operator=(const TPrivateFolder &) = delete;

    bool IsValid() const { return FLock >= 0; }
    QString Path() const { return FPath; }

private:
    QString FPath;
    int FLock = -1;
};

// Removes, with their content, the folders named `prefix` + anything in the
// system's temporary folder that belong to this user and that no living
// TPrivateFolder holds: what a process that died left. Links and the
// folders of other users stay. Returns how many were removed.
int RemoveAbandonedPrivateFolders(const QString &prefix);

} // namespace qx::platform
