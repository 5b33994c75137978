#include "remote/RemoteFeature.h"

namespace qx {

void TQxRemoteFeature::Install(IQxMainWindow &window)
{
    Q_UNUSED(window);
}

std::unique_ptr<IQxPanel> TQxRemoteFeature::CreatePanel(TQxPanelKind kind, QWidget *host)
{
    Q_UNUSED(kind);
    Q_UNUSED(host);
    return nullptr;
}

QDialog *TQxRemoteFeature::CreateTransferDialog(QWidget *parent)
{
    Q_UNUSED(parent);
    return nullptr;
}

void TQxRemoteFeature::DisconnectAndCleanup()
{
}

int TQxRemoteFeature::AskSaveOrUpload(QWidget *parent, int choice)
{
    Q_UNUSED(parent);
    Q_UNUSED(choice);
    return 100; // save locally
}

void TQxRemoteFeature::UploadActiveDocument()
{
}

void TQxRemoteFeature::ConnectFtpUrl(const QString &url)
{
    Q_UNUSED(url);
}

QString TQxRemoteFeature::FileCommanderPath(bool right) const
{
    Q_UNUSED(right);
    return {};
}

} // namespace qx
