#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qx::platform {

// The user's terminal program with its options: `terminalVariable` (the
// value of $TERMINAL, cut like a command line, so it may carry options such
// as "kitty -1") when it names one, else x-terminal-emulator, else xterm, as
// `findExecutable` finds them on the search path.
QStringList TerminalCommand(const QString &terminalVariable,
                            const std::function<QString(const QString &)> &findExecutable);
// The same rule over this process's environment and search path.
QStringList TerminalCommand();

// `terminal` running `program` with `arguments`, then staying open on the
// user's shell, so the output of a program that ends at once can be read.
// The program and arguments stay separate arguments: no shell parses them.
QStringList TerminalRunning(const QStringList &terminal, const QString &program,
                            const QStringList &arguments = {});

} // namespace qx::platform
