#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace qx {

// The open and save dialogs of the documents, behind one interface so that
// tests can script the answers.
class IQxFileDialogs
{
public:
    virtual ~IQxFileDialogs() = default;
    // The open dialog with its encoding list ("Auto", "ASCII", "ANSI",
    // "UTF-8", "Unicode", "Unicode big endian", "Binary"; the index is the
    // open mode). False when cancelled.
    virtual bool OpenFileName(QString &fileName, int &encodingIndex) = 0;
    // The save dialog proposing `fileName`. False when cancelled.
    virtual bool SaveFileName(QString &fileName) = 0;
};

// The open-dialog filter entries, in their order.
QString OpenDialogFilter();

// The real dialogs.
class TQtFileDialogs : public IQxFileDialogs
{
public:
    explicit TQtFileDialogs(QWidget *parent) : FParent(parent) {}
    bool OpenFileName(QString &fileName, int &encodingIndex) override;
    bool SaveFileName(QString &fileName) override;

private:
    QPointer<QWidget> FParent;
};

} // namespace qx
