#pragma once

// Remote sites as a feature of the main window: the one FTP session
// (TRemoteSession), the FTP tab of the side bar, the file commander's
// page; the transfer dialog, the save-or-upload question of a document from
// a remote site and the side bar's upload button. The file commander's page
// is the file manager (TFMForm with TFileManager); its command bar
// (TFMBarForm) sits on the side bar's first page.

#include "app/api/Feature.h"

#include <QPointer>

#include <memory>

namespace qx {

class TFMBarForm;
class TFMForm;
class TFTPForm;
class TFileManager;
class TRemoteSession;

class TQxRemoteFeature : public IQxRemoteFeature
{
public:
    TQxRemoteFeature();
    ~TQxRemoteFeature() override;

    void RegisterCommands(TQxCommandRegistry &commands) override;
    void Install(IQxMainWindow &window) override;
    void UpdateActions() override;
    void Shutdown() override;
    QDialog *CreateTransferDialog(QWidget *parent) override;
    void DisconnectAndCleanup() override;
    TQxSaveTarget AskSaveOrUpload(QWidget *parent, TQxSaveTarget choice) override;
    QString ProfileLocalFolder() const override;
    void UploadActiveDocument() override;
    void ConnectFtpUrl(const QString &url) override;
    QString FileCommanderPath(bool right) const override;
    bool Connected() const override;
    bool EnsureFtpConnection() override;
    // The current remote folder; empty while disconnected.
    QString RemoteFolder() const;
    QString SelectedRemoteFile() const override;
    qint64 RemoteFileSize(const QString &name) override;
    void OpenRemoteFile(const QString &name, const TOpenCopy &open = {}) override;

    // The session; null before Install.
    TRemoteSession *Session() const { return FSession.get(); }
    // The file manager's commands; null before its page exists.
    TFileManager *FileManager() const;
    // The connect command of the panels: connect or disconnect.
    void ConnectClick();
    // The upload button: uploads the active document into the current remote
    // folder, or offers to connect first.
    void UploadClick();

private:
    // The FTP tab, the file manager's page and its command bar.
    void PlacePanels(IQxMainWindow &window);
    std::unique_ptr<IQxPanel> MakeFtpPanel(QWidget *host);
    std::unique_ptr<IQxPanel> MakeCommanderPanel(QWidget *host);
    std::unique_ptr<IQxPanel> MakeCommanderBarPanel(QWidget *host);
    void ShowState();
    // The command bar over the file manager's commands and the session.
    TFMBarForm *MakeCommanderBar(QWidget *host);
    // The file manager's commands, making its page first when need be.
    TFileManager *CommanderCommands();

    IQxMainWindow *FWindow = nullptr;
    std::unique_ptr<TRemoteSession> FSession;
    QPointer<TFTPForm> FFtpForm;
    QPointer<TFMForm> FCommander;
    QPointer<TFileManager> FFileManager;
    QPointer<TFMBarForm> FCommanderBar;
};

} // namespace qx
