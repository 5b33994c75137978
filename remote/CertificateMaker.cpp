/*
 * Runs openssl three times in a row to make a key, a certificate and a signing request, without
 * blocking the caller during the runs. Start checks the targets, writes the request configuration
 * and launches the first run; StepFinished then launches the next one or ends the chain. FStep
 * holds both which run is in progress and whether the maker is busy. Success, failure and Abort
 * meet in End, which cleans up and emits Finished; the destructor cleans up by itself and emits
 * nothing.
 */
#include "remote/CertificateMaker.h"

#include "platform/CodePages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace qx {

TCertificateMaker::TCertificateMaker(QObject *parent) : QObject(parent) {}

TCertificateMaker::~TCertificateMaker()
{
    if (Running()) {
        // Disconnected before the kill, so that the process's last signals do not reach an object
        // that is being destroyed.
        FProcess->disconnect(this);
        FProcess->kill();
        FProcess->waitForFinished(5000);
        for (const QString &file : FFiles.All())
            QFile::remove(file);
        QFile::remove(RequestConfigFile(FDataFolder));
    }
}

void TCertificateMaker::Start(const QString &dataFolder, const TCertificateFields &fields)
{
    if (Running())
        return;
    FDataFolder = dataFolder;
    FPassword = fields.KeyPassword;
    FKeySize = fields.KeySize;
    FDays = CertificateDays(QDate::currentDate(), fields.Expiry);
    FFiles = CertificateFiles(dataFolder, fields.CertName);
    FStep = TStep::Key; // from here on End() cleans up
    for (const QString &file : FFiles.All()) {
        if (QFileInfo::exists(file)) {
            // End() deletes what FFiles names when there is an error. Emptying it first keeps the
            // certificate that was already there; End() skips the empty names. Finished() is
            // emitted here before Start() returns.
            FFiles = {};
            return End(QStringLiteral("%1 exists already; it is not overwritten.").arg(file));
        }
    }
    const QString folder = CertificateFolder(dataFolder);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        FFiles = {};
        return End(QStringLiteral("The folder %1 could not be created.").arg(folder));
    }
    QFile config(RequestConfigFile(dataFolder));
    QByteArray text;
    if (!platform::EncodeCodePage(platform::SystemAnsiCodePage(), RequestConfigText(fields), text))
        text = RequestConfigText(fields).toLatin1();
    // The flush brings a write error, such as a full disk, to light here and not in a later
    // openssl run.
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) || config.write(text) != text.size()
        || !config.flush()) {
        FFiles = {};
        return End(QStringLiteral("%1 could not be written: %2").arg(config.fileName(), config.errorString()));
    }
    config.close();
    Run(TStep::Key, KeyArguments(FFiles, FKeySize));
}

void TCertificateMaker::Abort()
{
    if (!Running())
        return;
    FProcess->disconnect(this);
    FProcess->kill();
    FProcess->waitForFinished(5000);
    End(QStringLiteral("Stopped."));
}

void TCertificateMaker::Run(TStep step, const QStringList &arguments)
{
    FStep = step;
    // Run is also called from StepFinished, a slot of this very process's signal, so the old
    // process object must outlive the call.
    if (FProcess)
        FProcess->deleteLater();
    FProcess = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(KeyPasswordVariable), FPassword);
    FProcess->setProcessEnvironment(env);
    FProcess->setWorkingDirectory(FDataFolder);
    // With the null device as its input, openssl meets the end of the input instead of waiting for
    // an answer. Merged channels bring its error text into the output that StepFinished reads.
    FProcess->setStandardInputFile(QProcess::nullDevice());
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    connect(FProcess, &QProcess::finished, this, &TCertificateMaker::StepFinished);
    connect(FProcess, &QProcess::errorOccurred, this, &TCertificateMaker::StartFailed);
    FProcess->start(QStringLiteral("openssl"), arguments);
}

void TCertificateMaker::StartFailed(QProcess::ProcessError error)
{
    // A process that never started emits no finished(), so the chain has to be ended here.
    if (error != QProcess::FailedToStart)
        return; // a crash or a failed exit ends in StepFinished
    End(QStringLiteral("openssl could not be started: %1").arg(FProcess->errorString()));
}

void TCertificateMaker::StepFinished(int exitCode, QProcess::ExitStatus status)
{
    const QString output = QString::fromLocal8Bit(FProcess->readAll()).trimmed();
    if (status != QProcess::NormalExit || exitCode != 0) {
        const QString why = output.isEmpty() ? QStringLiteral("openssl failed (exit code %1).").arg(exitCode)
                                             : QStringLiteral("openssl failed:\n") + output;
        return End(why);
    }
    switch (FStep) {
    case TStep::Key:
        if (!QFileInfo::exists(FFiles.Key))
            return End(QStringLiteral("openssl made no key file."));
        return Run(TStep::Certificate,
                   CertificateArguments(FFiles, RequestConfigFile(FDataFolder), FDays));
    case TStep::Certificate:
        return Run(TStep::Request, RequestArguments(FFiles, RequestConfigFile(FDataFolder)));
    case TStep::Request:
        return End({});
    case TStep::Idle:
        return;
    }
}

void TCertificateMaker::End(const QString &error)
{
    FStep = TStep::Idle;
    FPassword.fill(u'\0');
    FPassword.clear();
    if (!FDataFolder.isEmpty())
        QFile::remove(RequestConfigFile(FDataFolder));
    if (!error.isEmpty()) {
        for (const QString &file : FFiles.All())
            if (!file.isEmpty())
                QFile::remove(file);
    }
    // FStep is Idle by now, so a slot may call Start() again at once.
    emit Finished(error);
}

} // namespace qx
