#pragma once

// Starting programs with arguments by their bytes. A file name whose bytes
// are not UTF-8 is carried as DecodeFileName reads it; QProcess would hand
// the program a '?' for each such byte, a name that does not exist.

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace qx::platform {

// Makes `process` run its program with its arguments, in its working
// folder, as EncodeFileName writes them; `inChild` runs in the child first (a
// process group, say). Call after the program, arguments, folder and
// environment are set, before start().
void StartByBytes(QProcess &process, std::function<void()> inChild = {});

// Starts `program` with `arguments` (by their bytes) in `folder` (empty: this
// one), detached: nothing waits for it. False when it could not be run.
bool StartDetachedByBytes(const QString &program, const QStringList &arguments, const QString &folder);

} // namespace qx::platform
