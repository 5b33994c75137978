#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace qx {

// Reminds the user that an SSH-tunnel profile needs a running SSH
// connection and offers to start PuTTY for it. Page 1: Run (starts PuTTY)
// or Skip; page 2: Done (OK, the connection goes on) or Abort (Cancel).
class TSSHWizard : public QDialog
{
    Q_OBJECT
public:
    TSSHWizard(const TRemoteContext &context, QWidget *parent = nullptr);

    int CurrentPage() const; // 0 or 1

private:
    void RunClick();
    void SkipClick();
    void ShowSecondPage();
    QWidget *MakePage(const QString &heading, const QString &text,
                      const QList<std::pair<QString, QString>> &notes, const QStringList &names);

    TRemoteContext FContext;
    QStackedWidget *FPages = nullptr;
    QPushButton *FRun = nullptr;
    QPushButton *FSkip = nullptr;
};

} // namespace qx
