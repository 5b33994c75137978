#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qx {

// The progress box of downloads and uploads: one for the program's life,
// shown modally while a transfer runs. Abort, Escape and the close box all
// end it with TTransferDialog::Abort.
class TTransferDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Abort = 3;

    explicit TTransferDialog(const TRemoteContext &context, QWidget *parent = nullptr);

    void SetMessage(const QString &text);
    void SetFileName(const QString &name);
    // Bytes moved of `maximum` (values past the bar's range are scaled).
    void SetProgress(qint64 minimum, qint64 maximum, qint64 position);
    QString Message() const;
    QString FileName() const;
    QString BytesText() const;

    QPushButton *btnAbort = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

public slots:
    void reject() override { done(Abort); }

private:
    QLabel *FMessage = nullptr;
    QLabel *FFile = nullptr;
    QLabel *FBytes = nullptr;
};

} // namespace qx
