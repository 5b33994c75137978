#include "workspace/ConsolePipe.h"

#include "platform/ProgramStart.h"

#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace qx {

namespace {

// The system's reason from QProcess's text ("execve: No such file or
// directory" gives "No such file or directory").
QString ReasonOf(const QProcess &process)
{
    const QString text = process.errorString();
    const qsizetype colon = text.lastIndexOf(QLatin1String(": "));
    return colon >= 0 ? text.mid(colon + 2) : text;
}

// Kills a running child together with every process it started: the child
// leads a process group of its own (see Execute), and the whole group goes.
void KillGroup(QProcess &process)
{
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(static_cast<pid_t>(-pid), SIGKILL);
    process.kill();
}

// KillGroup, then a short wait for the child's end so no zombie stays.
void StopChild(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    KillGroup(process);
    process.waitForFinished(2000);
}

} // namespace

TPipe::TPipe(QObject *owner) : QObject(owner) {}

TPipe::~TPipe()
{
    if (FProcess) {
        FProcess->disconnect(this);
        StopChild(*FProcess);
    }
}

bool TPipe::Running() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

void TPipe::Execute(const QString &program, const QStringList &arguments)
{
    if (FProcess) {
        // The earlier child is forgotten: none of its events arrive any more.
        QProcess *old = FProcess;
        old->disconnect(this);
        StopChild(*old);
        old->deleteLater();
        FProcess = nullptr;
    }
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    if (!InitDir.isEmpty())
        process->setWorkingDirectory(InitDir);
    // A group of its own, so that stopping the tool also stops the programs it
    // started (a build's compilers, a script's background jobs).
    process->setProgram(program);
    process->setArguments(arguments);
    platform::StartByBytes(*process, [] { ::setpgid(0, 0); });
    connect(process, &QProcess::readyReadStandardOutput, this, &TPipe::DeliverAvailable);
    connect(process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { ChildEnded(exitCode, status == QProcess::CrashExit); });
    process->start(QIODevice::ReadWrite);
    if (!process->waitForStarted(-1)) {
        const QString reason = ReasonOf(*process);
        process->disconnect(this);
        delete process;
        throw EQxPipeError(QStringLiteral("Failed to spawn a child, ") + reason);
    }
    // The child reads end of file at once instead of waiting for input that
    // never comes.
    process->closeWriteChannel();
    FProcess = process;
}

void TPipe::Terminate()
{
    if (Running())
        KillGroup(*FProcess);
}

void TPipe::DeliverAvailable()
{
    if (!FProcess)
        return;
    const QByteArray data = FProcess->readAllStandardOutput();
    if (!data.isEmpty() && OnData)
        OnData(data);
}

void TPipe::ChildEnded(int exitCode, bool crashed)
{
    // Whatever is still buffered comes before the end.
    DeliverAvailable();
    FExitCode = crashed ? -1 : exitCode;
    if (FProcess) {
        FProcess->disconnect(this);
        FProcess->deleteLater();
        FProcess = nullptr;
    }
    if (OnFinished)
        OnFinished();
}

} // namespace qx
