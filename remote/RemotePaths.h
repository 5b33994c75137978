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

// The first symbolic link met going down from the local folder `root` to
// `path` below it, `path` itself included; empty when there is none. A path
// not below `root` is itself the answer: nothing is written there. `root` is
// taken as chosen, a link or not. What the program writes, replaces or
// deletes in a local folder is checked so first, and a link met is reported
// and never followed, so nothing outside the folder is touched.
QString LocalLinkOnTheWay(const QString &root, const QString &path);

// "Not followed, a local link: <path>"
QString LocalLinkText(const QString &link);

} // namespace qx
