#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace qx {

// The connect box: what is being done, the server, and Abort (result
// TConnectForm::Abort). The end of the attempts closes it with Accepted.
class TConnectForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Abort = 3;

    TConnectForm(const TRemoteContext &context, QWidget *parent = nullptr);
    void SetServer(const QString &server);
    void SetInfo(const QString &info);
    QString Info() const;

    QPushButton *btnAbort = nullptr;

public slots:
    // Escape and the close box abort as the button does.
    void reject() override { done(Abort); }

private:
    QLabel *FInfo = nullptr;
    QLabel *FServer = nullptr;
};

} // namespace qx
