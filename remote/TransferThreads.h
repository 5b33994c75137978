#pragma once

#include "remote/TransferEngine.h"

#include <QThread>

#include <atomic>
#include <memory>

namespace qx {

// A transfer on its own thread: the client's progress events feed the
// hooks while it runs (at most a few times a second, and once at each
// file's start and end), then it ends. Its starter shows the transfer dialog
// until `finished` arrives.
class TTransferThread : public QThread
{
    Q_OBJECT
public:
    TTransferThread(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries, TTransferHooks hooks,
                    QObject *parent = nullptr);

    const TTransferEngine &Engine() const { return FEngine; }

protected:
    void run() final;
    virtual void Work(TTransferEngine &engine) = 0;
    // Downloads report the bytes they receive, uploads those they send.
    virtual TFtpWorkMode Direction() const = 0;

private:
    TFtpClient &FClient;
    TTransferHooks FHooks;
    TTransferEngine FEngine;
};

// The selected entries of the current remote folder into a local folder.
class TGetThread final : public TTransferThread
{
    Q_OBJECT
public:
    TGetThread(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries, TTransferHooks hooks,
               QStringList names, QString localFolder, QObject *parent = nullptr);

protected:
    void Work(TTransferEngine &engine) override { engine.Download(FNames, FLocalFolder); }
    TFtpWorkMode Direction() const override { return TFtpWorkMode::Read; }

private:
    QStringList FNames;
    QString FLocalFolder;
};

// Local files and folders into the current remote folder.
class TPutThread final : public TTransferThread
{
    Q_OBJECT
public:
    TPutThread(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries, TTransferHooks hooks,
               QStringList localPaths, QObject *parent = nullptr);

protected:
    void Work(TTransferEngine &engine) override { engine.Upload(FPaths); }
    TFtpWorkMode Direction() const override { return TFtpWorkMode::Write; }

private:
    QStringList FPaths;
};

// One local file to a remote name or path.
class TSinglePutThread final : public TTransferThread
{
    Q_OBJECT
public:
    TSinglePutThread(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries, TTransferHooks hooks,
                     QString localFile, QString remote, QObject *parent = nullptr);

    bool Stored() const { return FStored; }

protected:
    void Work(TTransferEngine &engine) override { FStored = engine.UploadSingle(FLocalFile, FRemote); }
    TFtpWorkMode Direction() const override { return TFtpWorkMode::Write; }

private:
    QString FLocalFile;
    QString FRemote;
    bool FStored = false;
};

} // namespace qx
