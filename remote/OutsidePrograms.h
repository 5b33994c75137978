#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qx {

// The SSH programs the remote-site dialogs start: PuTTY (a window) and
// PuTTYgen (a command-line program here). Each is looked for in the program
// folder first ("putty", then the Windows name "putty.exe"), then on the
// search path. Empty when it is nowhere.
QString FindPutty(const QString &programFolder);
QString FindPuttygen(const QString &programFolder);

using TStartDetached = std::function<bool(const QString &program, const QStringList &arguments)>;

// Starts PuTTY without arguments, not waited for. False when it is missing
// or did not start; the caller passes over that silently.
bool StartPutty(const QString &programFolder, const TStartDetached &start);
// Starts PuTTYgen in the user's terminal (the one the user tools use),
// which stays open so its output can be read. False when PuTTYgen is missing
// or the terminal did not start.
bool StartPuttygen(const QString &programFolder, const TStartDetached &start);

} // namespace qx
