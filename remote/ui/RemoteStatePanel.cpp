/*
 * Shows the state of the remote connection as text, with a connect button and, on request, a log
 * button. ShowSessionState is the one way in for a new state: it stores the flag, rewrites the
 * text and has ApplyLanguage choose the captions. The panel opens or closes no connection itself;
 * its buttons only emit signals.
 */
#include "remote/ui/RemoteStatePanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

TRemoteStatePanel::TRemoteStatePanel(const TRemoteContext &context, const QString &title, bool withLog, QWidget *parent)
    : QWidget(parent), FContext(context)
{
    FTitle = new QLabel(title, this);
    FTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FState = new QLabel(this);
    FState->setObjectName(QStringLiteral("lblFMFTPServer"));
    FState->setWordWrap(true);
    FState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FConnect = new QPushButton(this);
    FConnect->setObjectName(QStringLiteral("fmConnect"));
    // The same signal goes out for "Connect" and "Disconnect", so the receiver must know the
    // current state.
    connect(FConnect, &QPushButton::clicked, this, &TRemoteStatePanel::ConnectClicked);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(FTitle);
    layout->addWidget(FState);
    layout->addWidget(FConnect, 0, Qt::AlignLeft);
    if (withLog) {
        FLog = new QPushButton(this);
        FLog->setObjectName(QStringLiteral("fmLog"));
        connect(FLog, &QPushButton::clicked, this, &TRemoteStatePanel::LogClicked);
        layout->addWidget(FLog, 0, Qt::AlignLeft);
    }
    layout->addStretch();
    // The buttons get their first captions here, so this call has to come after FLog is made.
    ShowSessionState(false, {}, {});
}

void TRemoteStatePanel::ShowSessionState(bool connected, const QString &server, const QString &folder)
{
    FConnected = connected;
    // Both values go in with one arg call, so a "%2" inside the server name isn't replaced by the
    // folder.
    FState->setText(connected ? QStringLiteral("Connected to%1\nRemote folder: %2").arg(server, folder)
                              : QStringLiteral("Not connected to a remote site."));
    if (FLog)
        FLog->setEnabled(connected);
    ApplyLanguage();
}

QString TRemoteStatePanel::StateText() const
{
    return FState->text();
}

void TRemoteStatePanel::ApplyLanguage()
{
    // The caption depends on the stored flag, which lets a language change call this without
    // knowing the session.
    FConnect->setText(FConnected ? FContext.Text(QStringLiteral("FTP"), QStringLiteral("221"), QStringLiteral("Disconnect"))
                                 : FContext.Text(QStringLiteral("FTP"), QStringLiteral("004"), QStringLiteral("Connect")));
    if (FLog)
        FLog->setText(FContext.Text(QStringLiteral("FTP"), QStringLiteral("459"), QStringLiteral("View log")));
}

void TRemoteStatePanel::ApplyColors(const QColor &color)
{
    if (!color.isValid())
        return;
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // A child widget doesn't paint its own background by default; without this the new Window
    // colour wouldn't show.
    setAutoFillBackground(true);
}

} // namespace qx
