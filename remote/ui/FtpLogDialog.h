#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QLabel;
class QListWidget;

namespace qx {

// The protocol log viewer: one row per line of the log file and Close, with
// a message above them when there is something to say (why a connect failed).
class TFTPLogDialog : public QDialog
{
    Q_OBJECT
public:
    TFTPLogDialog(const TRemoteContext &context, const QString &caption, QWidget *parent = nullptr);

    // Fills the list from `file` when it exists (an unreadable file leaves
    // it empty).
    void LoadFile(const QString &file);
    QStringList Lines() const;
    void SetMessage(const QString &text);
    QString Message() const;

private:
    QLabel *FMessage = nullptr;
    QListWidget *FList = nullptr;
};

} // namespace qx
