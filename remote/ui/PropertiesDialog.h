#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QFormLayout;

namespace qx {

// "Properties...": what the file system keeps about one local item: kind,
// place, size (a folder's added up), times, permissions and owner.
class TPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    TPropertiesDialog(const TRemoteContext &context, const QString &path, QWidget *parent = nullptr);

    // The rows shown, "label|value" each (for tests).
    QStringList Rows() const;

private:
    void AddRow(const QString &label, const QString &value);

    QFormLayout *FForm = nullptr;
    QStringList FRows;
};

} // namespace qx
