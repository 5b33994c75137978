#include "workspace/ConsolePipe.h"

#include <QProcess>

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

} // namespace

TPipe::TPipe(QObject *owner) : QObject(owner) {}

TPipe::~TPipe()
{
    if (FProcess) {
        FProcess->disconnect(this);
        if (FProcess->state() != QProcess::NotRunning) {
            FProcess->kill();
            FProcess->waitForFinished(2000);
        }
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
        if (old->state() != QProcess::NotRunning) {
            old->kill();
            old->waitForFinished(2000);
        }
        old->deleteLater();
        FProcess = nullptr;
    }
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    if (!InitDir.isEmpty())
        process->setWorkingDirectory(InitDir);
    connect(process, &QProcess::readyReadStandardOutput, this, &TPipe::DeliverAvailable);
    connect(process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { ChildEnded(exitCode, status == QProcess::CrashExit); });
    process->start(program, arguments, QIODevice::ReadWrite);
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
        FProcess->kill();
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
