/*
 * Sends a mail by starting an external mail program and reports the outcome as a MAPI result code.
 * SendMail turns the message fields into a command line with Arguments, rejects what cannot be
 * passed on, and starts the process without waiting for it. The exit code is later translated into
 * a result, and Finish hands that to one of three callbacks. Failures found before the start take
 * the same way, so a caller can hear back while SendMail is still running.
 */
#include "app/commands/MapiControl.h"

#include <QFileInfo>
#include <QProcess>

namespace qx {

QString MapiErrorName(int code)
{
    // The table begins at code 2, so code 2 reads entry 0 and code 26 reads entry 24, the last.
    // Code 7 has no name; its null entry keeps the later names in place.
    static const char *const names[] = {
        "MAPI_E_FAILURE", "MAPI_E_LOGON_FAILURE", "MAPI_E_DISK_FULL", "MAPI_E_INSUFFICIENT_MEMORY",
        "MAPI_E_ACCESS_DENIED", nullptr, "MAPI_E_TOO_MANY_SESSIONS", "MAPI_E_TOO_MANY_FILES",
        "MAPI_E_TOO_MANY_RECIPIENTS", "MAPI_E_ATTACHMENT_NOT_FOUND", "MAPI_E_ATTACHMENT_OPEN_FAILURE",
        "MAPI_E_ATTACHMENT_WRITE_FAILURE", "MAPI_E_UNKNOWN_RECIPIENT", "MAPI_E_BAD_RECIPTYPE",
        "MAPI_E_NO_MESSAGES", "MAPI_E_INVALID_MESSAGE", "MAPI_E_TEXT_TOO_LARGE", "MAPI_E_INVALID_SESSION",
        "MAPI_E_TYPE_NOT_SUPPORTED", "MAPI_E_AMBIGUOUS_RECIPIENT", "MAPI_E_MESSAGE_IN_USE",
        "MAPI_E_NETWORK_FAILURE", "MAPI_E_INVALID_EDITFIELDS", "MAPI_E_INVALID_RECIPS", "MAPI_E_NOT_SUPPORTED"};
    // The range is tested before the table is read. Codes 0 and 1, the gap at 7 and anything above
    // 26 give an empty string.
    if (code < 2 || code > 26 || !names[code - 2])
        return {};
    return QString::fromLatin1(names[code - 2]);
}

namespace {

// xdg-email's exit codes as the mail interface's results.
int ResultOfExit(int exitCode)
{
    switch (exitCode) {
    case 0: return SUCCESS_SUCCESS;
    case 2: return MAPI_E_ATTACHMENT_NOT_FOUND; // a file does not exist
    case 3: return MAPI_E_NOT_SUPPORTED;        // no mail program found
    case 5: return MAPI_E_ACCESS_DENIED;        // no permission to read a file
    default: return MAPI_E_FAILURE;             // bad arguments or the program failed
    }
}

} // namespace

// Empty fields and lines are left out along with their option, since an option without its value
// would swallow the next argument. Recipients stand last without an option: one copy to "b" and
// one recipient "a" give --utf8 --cc b a.
QStringList TMapiControl::Arguments() const
{
    QStringList arguments{QStringLiteral("--utf8")};
    for (const QString &line : CopyTo)
        if (!line.isEmpty())
            arguments << QStringLiteral("--cc") << line;
    for (const QString &line : BlindCopyTo)
        if (!line.isEmpty())
            arguments << QStringLiteral("--bcc") << line;
    if (!Subject.isEmpty())
        arguments << QStringLiteral("--subject") << Subject;
    if (!Body.isEmpty())
        arguments << QStringLiteral("--body") << Body;
    for (const QString &file : AttachedFiles)
        if (!file.isEmpty())
            arguments << QStringLiteral("--attach") << file;
    for (const QString &line : Recipients)
        if (!line.isEmpty())
            arguments << line;
    return arguments;
}

void TMapiControl::SendMail()
{
    // Rebuilt for each mail, so names from an earlier one do not pile up. Only the file name is
    // kept, not the folder.
    DisplayFileName.clear();
    for (const QString &file : AttachedFiles)
        DisplayFileName.append(QFileInfo(file).fileName());
    const QStringList arguments = Arguments();
    // The size is measured in UTF-8 bytes, not characters, so accented text reaches the limit
    // sooner: "é" counts as two. A single argument that is too long stops the whole mail before
    // anything is started.
    for (const QString &argument : arguments)
        if (argument.toUtf8().size() >= kMaxArgumentBytes) {
            Finish(MAPI_E_TEXT_TOO_LARGE);
            return;
        }
    // A recipient or file that looks like an option is never taken as one.
    for (const QString &line : Recipients + AttachedFiles)
        if (line.startsWith(QLatin1Char('-'))) {
            Finish(MAPI_E_FAILURE);
            return;
        }
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A program that cannot be started never emits finished, so this is the only place to
        // report it. After a crash finished does follow, and returning here avoids reporting the
        // same mail twice.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        Finish(MAPI_E_NOT_SUPPORTED);
    });
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        // The exit code means something only after a normal exit, so a crash is reported as a
        // general failure.
        Finish(status == QProcess::NormalExit ? ResultOfExit(exitCode) : MAPI_E_FAILURE);
    });
    // Returns at once; the result arrives through the two connections above, which are made first
    // so that an early failure is not missed.
    process->start(Program, arguments);
}

// Picks the one callback that fits the code. Callbacks are optional, and a result nobody listens
// for is dropped.
void TMapiControl::Finish(int code)
{
    if (code == SUCCESS_SUCCESS) {
        if (OnSuccess)
            OnSuccess();
    } else if (code == MAPI_USER_ABORT) {
        if (OnUserAbort)
            OnUserAbort();
    } else if (OnMapiError) {
        OnMapiError(code);
    }
}

} // namespace qx
