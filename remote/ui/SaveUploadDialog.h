#pragma once

#include "app/api/Feature.h"
#include "remote/RemoteContext.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace qx {

// The Save command's question for a document from a remote site: save it
// here, upload it, or both. Its result is one of the codes below, or Rejected.
class TSaveUploadDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int SaveLocal = int(TQxSaveTarget::Local);
    static constexpr int Upload = int(TQxSaveTarget::Upload);
    static constexpr int Both = int(TQxSaveTarget::Both);

    explicit TSaveUploadDialog(const TRemoteContext &context, QWidget *parent = nullptr);
    // Checks the answer remembered from last time (Cancel: save locally).
    void SelectTarget(TQxSaveTarget choice);
    // The answer a result of the dialog stands for: Cancel for Rejected and
    // any other code.
    static TQxSaveTarget TargetOf(int result);

    QRadioButton *rbLocal = nullptr;
    QRadioButton *rbRemote = nullptr;
    QRadioButton *rbBoth = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void accept() override;
};

} // namespace qx
