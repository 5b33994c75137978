#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QWidget;

namespace qx {

// What the save dialog shows and keeps between its uses.
struct TSaveDialogState
{
    QString FileName;
    int EncodingIndex = 0;  // 0 ANSI .. 6 UTF-16 BE without mark
    QString DefaultExt;     // without its dot; empty: none
    QString Title;
    QString InitialDir;
};

// The save dialog's encoding captions, by index.
QStringList SaveEncodingCaptions();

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
    // The save dialog with its encoding list, as `state` describes it; on
    // confirmation FileName and EncodingIndex hold the choice. False when
    // cancelled.
    virtual bool ExecuteSave(TSaveDialogState &state) = 0;
};

// The open-dialog filter entries, in their order.
QString OpenDialogFilter();

// The real dialogs.
class TQtFileDialogs : public IQxFileDialogs
{
public:
    explicit TQtFileDialogs(QWidget *parent) : FParent(parent) {}
    bool OpenFileName(QString &fileName, int &encodingIndex) override;
    bool ExecuteSave(TSaveDialogState &state) override;

private:
    QPointer<QWidget> FParent;
};

} // namespace qx
