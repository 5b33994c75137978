#pragma once

#include "remote/FtpProfileRules.h"
#include "remote/RemoteContext.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;

namespace qx {

class TFTPEntry;

// The profile manager: lists the profiles of ftp_profiles.ini with their
// server-type icons, creates, edits and deletes them, and on Connect hands
// the chosen profile with its client certificate to the caller (Result()).
// The file is read when the dialog is first shown and written whenever it
// closes.
class TFTPConnect : public QDialog
{
    Q_OBJECT
public:
    TFTPConnect(const TRemoteContext &context, QWidget *parent = nullptr);

    // The profiles as the list shows them.
    const QList<TEntry> &Profiles() const { return FProfiles; }
    // What reading the file skipped or mended, one line each.
    QStringList Notes() const { return FNotes; }
    QString Summary() const;
    int SelectedIndex() const;
    void Select(int index);
    // Filled by Connect; read after the dialog closed with OK.
    const TFtpConnectResult &Result() const { return FResult; }

    void NewEntryClick();
    void EditEntryClick();
    void DeleteClick();
    void ConnectClick();

    // Shows an editor; tests replace it to drive the editor themselves.
    std::function<int(TFTPEntry &editor)> RunEditor;
    // Shows the SSH-tunnel wizard; true on Done.
    std::function<bool()> RunSshWizard;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadProfiles();
    void AddItem(const TEntry &profile);
    void ShowSummary();
    QString T(const char *key, const char *def) const;

    TRemoteContext FContext;
    QList<TEntry> FProfiles;
    QStringList FNotes;
    TFtpConnectResult FResult;
    bool FLoaded = false;
    QListWidget *FList = nullptr;
    QLabel *FSummaryIcon = nullptr;
    QLabel *FSummary = nullptr;
    QLabel *FSkipped = nullptr;
};

} // namespace qx
