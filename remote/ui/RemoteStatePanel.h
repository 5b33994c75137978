#pragma once

#include "remote/RemoteContext.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace qx {

// The file commander's page and its command bar until their panes are
// built: they say whether a remote site is connected, name the server and
// folder, and offer the connect command ("Connect" / "Disconnect").
class TRemoteStatePanel : public QWidget
{
    Q_OBJECT
public:
    // `withLog`: a "View log" button, usable while connected.
    TRemoteStatePanel(const TRemoteContext &context, const QString &title, bool withLog, QWidget *parent = nullptr);

    // `server` and `folder` are shown while connected.
    void ShowSessionState(bool connected, const QString &server, const QString &folder);
    QString StateText() const;

    void ApplyLanguage();
    void ApplyColors(const QColor &color);

signals:
    void ConnectClicked();
    void LogClicked();

private:
    TRemoteContext FContext;
    bool FConnected = false;
    QLabel *FTitle = nullptr;
    QLabel *FState = nullptr;
    QPushButton *FConnect = nullptr;
    QPushButton *FLog = nullptr;
};

} // namespace qx
