#pragma once

// Small pieces the remote-site dialogs share: the server-type icons, the
// picture beside the wizards' pages, questions, messages and help.

#include "remote/RemoteContext.h"

#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace qx {

// The list icon of a server type: plain, explicit TLS, implicit TLS; a null
// pixmap for the SSH tunnel and unknown types.
QPixmap ServerTypeIcon(int server);
// The success or failure mark of the certificate wizard's last page.
QPixmap ResultMark(bool success);
// The picture on the left of a wizard: a band with the wizard's mark.
QLabel *WizardPicture(const QString &mark, QWidget *parent);
// A red line for what is wrong with the page's input; hidden while empty.
QLabel *ProblemLabel(QWidget *parent);
void ShowProblem(QLabel *label, const QString &problem);

bool AskYesNo(const TRemoteContext &context, QWidget *parent, const QString &title, const QString &text);
void ShowMessage(const TRemoteContext &context, QWidget *parent, const QString &title, const QString &text);
// Opens the help page `topic`; nothing when the help is not installed.
void ShowHelp(const TRemoteContext &context, const QString &topic);

} // namespace qx
