/*
 * Finds the two SSH programs and starts them detached, either through the function the caller
 * passes or through QProcess when that is empty. A start fails early when the search gives an
 * empty path.
 */
#include "remote/OutsidePrograms.h"

#include "platform/Terminal.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qx {

namespace {

QString FindProgram(const QString &programFolder, const QString &name)
{
    for (const QString &file : {name, name + QStringLiteral(".exe")}) {
        const QFileInfo beside(programFolder + u'/' + file);
        // An empty folder is refused here, since the path would otherwise become "/putty" in the
        // root directory.
        if (!programFolder.isEmpty() && beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

bool Start(const TStartDetached &start, const QString &program, const QStringList &arguments)
{
    return start ? start(program, arguments) : QProcess::startDetached(program, arguments);
}

} // namespace

QString FindPutty(const QString &programFolder)
{
    return FindProgram(programFolder, QStringLiteral("putty"));
}

QString FindPuttygen(const QString &programFolder)
{
    return FindProgram(programFolder, QStringLiteral("puttygen"));
}

bool StartPutty(const QString &programFolder, const TStartDetached &start)
{
    const QString putty = FindPutty(programFolder);
    return !putty.isEmpty() && Start(start, putty, {});
}

bool StartPuttygen(const QString &programFolder, const TStartDetached &start)
{
    const QString puttygen = FindPuttygen(programFolder);
    if (puttygen.isEmpty())
        return false;
    // The list holds the terminal first and its arguments after it, so it must not be empty when
    // takeFirst splits it.
    QStringList command = platform::TerminalRunning(platform::TerminalCommand(), puttygen);
    const QString terminal = command.takeFirst();
    return Start(start, terminal, command);
}

} // namespace qx
