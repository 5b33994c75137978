#pragma once

// Remote sites as a feature of the main window. Not joined up yet: no panels
// (the remote tabs stay empty pages), no transfer dialog, nothing to drop at
// close, and a document from a remote site is saved locally.

#include "app/api/Feature.h"

namespace qx {

class TQxRemoteFeature : public IQxRemoteFeature
{
public:
    void Install(IQxMainWindow &window) override;
    std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) override;
    QDialog *CreateTransferDialog(QWidget *parent) override;
    void DisconnectAndCleanup() override;
    int AskSaveOrUpload(QWidget *parent, int choice) override;
    void UploadActiveDocument() override;
    void ConnectFtpUrl(const QString &url) override;
    QString FileCommanderPath(bool right) const override;
};

} // namespace qx
