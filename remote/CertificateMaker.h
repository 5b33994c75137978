#pragma once

#include "remote/CertificateRequest.h"

#include <QObject>
#include <QProcess>
#include <QString>

namespace qx {

// Makes a certificate's three files with the outside openssl program: the
// encrypted private key, the self-signed certificate and the signing
// request, one child process after the other, started from the user data
// folder with an argument list (no shell) and the key password only in the
// child's environment. Nothing blocks: Finished() reports the end. When a
// run fails, the files this maker wrote are removed again, so a certificate
// is made whole or not at all; the request configuration never stays.
class TCertificateMaker : public QObject
{
    Q_OBJECT
public:
    explicit TCertificateMaker(QObject *parent = nullptr);
    ~TCertificateMaker() override;

    // Starts making the files of `fields` under `dataFolder`. Existing files
    // of that name are never overwritten: the start fails instead.
    void Start(const QString &dataFolder, const TCertificateFields &fields);
    // Stops a running maker; what it wrote is removed, Finished() follows.
    void Abort();
    bool Running() const { return FStep != TStep::Idle; }
    TCertificateFiles Files() const { return FFiles; }

signals:
    // `error` is empty on success, else what went wrong (openssl's own message).
    void Finished(const QString &error);

private:
    enum class TStep { Idle, Key, Certificate, Request };
    void Run(TStep step, const QStringList &arguments);
    void StepFinished(int exitCode, QProcess::ExitStatus status);
    void StartFailed(QProcess::ProcessError error);
    void End(const QString &error);

    QProcess *FProcess = nullptr;
    TStep FStep = TStep::Idle;
    QString FDataFolder;
    QString FPassword;
    int FDays = 1;
    QString FKeySize;
    TCertificateFiles FFiles;
};

} // namespace qx
