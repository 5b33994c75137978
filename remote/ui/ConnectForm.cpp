/*
 * Builds the small dialog shown while a connection is attempted: a bold blue line of information,
 * a server line and an Abort button. The caller changes the two texts through the setters while
 * the box is up, and learns of an abort from the dialog's result code.
 */
#include "remote/ui/ConnectForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

TConnectForm::TConnectForm(const TRemoteContext &context, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConnectForm"));
    setWindowTitle(context.Text(QStringLiteral("FTP"), QStringLiteral("201"), QStringLiteral("Connecting...")));
    FInfo = new QLabel(context.Text(QStringLiteral("FTP"), QStringLiteral("200"), QStringLiteral("Connecting to FTP server")), this);
    FInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = FInfo->font();
    bold.setBold(true);
    FInfo->setFont(bold);
    FInfo->setStyleSheet(QStringLiteral("color: #0000c0"));
    FServer = new QLabel(this);
    FServer->setObjectName(QStringLiteral("lblServer"));
    btnAbort = new QPushButton(context.Text(QStringLiteral("Buttons"), QStringLiteral("107"), QStringLiteral("Abort")), this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    // Abort is 3, so the result stays apart from QDialog's own Rejected (0) and Accepted (1), and
    // the caller can tell an abort from a finished attempt.
    connect(btnAbort, &QPushButton::clicked, this, [this] { done(Abort); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAbort);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FInfo);
    layout->addWidget(FServer);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

void TConnectForm::SetServer(const QString &server)
{
    FServer->setText(server);
}

void TConnectForm::SetInfo(const QString &info)
{
    FInfo->setText(info);
}

QString TConnectForm::Info() const
{
    return FInfo->text();
}

} // namespace qx
