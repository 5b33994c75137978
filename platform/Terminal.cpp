/*
 * Builds the argument list, executable first, that opens a program in the user's terminal; the
 * lookup is passed in as a function, so one rule serves both given values and the real
 * environment.
 */
#include "platform/Terminal.h"

#include <QProcess>
#include <QStandardPaths>

namespace qx::platform {

QStringList TerminalCommand(const QString &terminalVariable,
                            const std::function<QString(const QString &)> &findExecutable)
{
    const QStringList chosen = QProcess::splitCommand(terminalVariable);
    // An unset or blank variable splits into no words and falls through to the search.
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        return chosen;
    for (const char *name : {"x-terminal-emulator", "xterm"}) {
        const QString found = findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return {found};
    }
    return {QStringLiteral("x-terminal-emulator")};
}

QStringList TerminalCommand()
{
    return TerminalCommand(qEnvironmentVariable("TERMINAL"),
                           [](const QString &name) { return QStandardPaths::findExecutable(name); });
}

// With {"xterm"}, "ls" and {"-l"} the list ends in `ls -l`: sh takes the first word after its
// script as $0, the rest as $@.
QStringList TerminalRunning(const QStringList &terminal, const QString &program,
                            const QStringList &arguments)
{
    // "$0" and "$@" hand the program and its arguments through untouched.
    return terminal + QStringList{QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                                  QStringLiteral("\"$0\" \"$@\"; exec \"${SHELL:-/bin/sh}\""), program}
           + arguments;
}

} // namespace qx::platform
