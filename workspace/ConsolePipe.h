#pragma once

// Running a console program with its output captured: the child's standard
// output and standard error go into one pipe, and each read is handed over
// as it arrives.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QProcess;

namespace qx {

// The child could not be started; Message() is the text for the user.
class EQxPipeError : public std::runtime_error
{
public:
    explicit EQxPipeError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// One child process at a time, watched through the event loop (no thread
// and no polling: a read happens when the pipe has data). Every byte the
// child writes reaches OnData, in order and unchanged, before OnFinished.
// The program is started directly with its argument list, never through a
// shell, in the folder InitDir; the process-wide current folder is never
// changed. The child leads a process group of its own: stopping it (Terminate,
// the next Execute, the pipe's end) kills what it started as well.
class TPipe : public QObject
{
    Q_OBJECT
public:
    explicit TPipe(QObject *owner = nullptr);
    // A child still running is killed; its later output is not delivered.
    ~TPipe() override;

    // The child's working folder; empty: the program's own.
    QString InitDir;
    // Called on the main thread once per read, with that read's bytes.
    std::function<void(const QByteArray &data)> OnData;
    // Called once, after the last OnData, when the child has ended.
    std::function<void()> OnFinished;

    // Starts `program` with `arguments`. A child started earlier by this pipe
    // and still running is stopped first (without its OnFinished). Throws
    // EQxPipeError "Failed to spawn a child, <reason>" when the program cannot
    // be started; nothing is running then.
    void Execute(const QString &program, const QStringList &arguments);
    bool Running() const;
    // Exit code of the last child that ended (-1 when it crashed).
    int ExitCode() const { return FExitCode; }
    // Stops a running child; OnFinished follows when its end is seen.
    void Terminate();

private:
    void DeliverAvailable();
    void ChildEnded(int exitCode, bool crashed);

    QPointer<QProcess> FProcess;
    int FExitCode = 0;
};

} // namespace qx
