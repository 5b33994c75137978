#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace qx {

// The Save command's question for a document from a remote site: save it
// here, upload it, or both. Its result is 100 (save locally), 101 (upload),
// 102 (both), or Rejected.
class TSaveUploadDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int SaveLocal = 100;
    static constexpr int Upload = 101;
    static constexpr int Both = 102;

    explicit TSaveUploadDialog(const TRemoteContext &context, QWidget *parent = nullptr);
    // Checks the answer remembered from last time (anything else: save locally).
    void SelectTarget(int choice);

    QRadioButton *rbLocal = nullptr;
    QRadioButton *rbRemote = nullptr;
    QRadioButton *rbBoth = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void accept() override;
};

} // namespace qx
