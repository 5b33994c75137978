#pragma once

#include <QString>

namespace qx {

// The one way a remote path is made from a name a server listed: the name
// must be plain (IsPlainEntryName: no "..", no "/", no control characters),
// else the result is empty and nothing may be sent for it. `folder` may end
// in "/" (the root) or be empty (the session's current folder).
QString RemoteChildPath(const QString &folder, const QString &name);

// A listed name as a report line shows it: control characters as \xNN, so
// the line itself is harmless on a terminal or in a dialog.
QString ShownRemoteName(const QString &name);

// "Refused the name ... in <folder>: it is no plain file name."
QString RefusedRemoteNameText(const QString &name, const QString &folder);

} // namespace qx
