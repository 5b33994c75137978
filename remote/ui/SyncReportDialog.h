#pragma once

#include "remote/RemoteContext.h"
#include "remote/SyncActions.h"
#include "remote/SyncEngine.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace qx {

// The folder synchronisation dialog: direction and options, the profile's
// exclusions, the action list with a check box per row, the list of what
// was left out and why, the status, message and progress lines. It shows and picks; the synchronisation
// itself is TSynchronizer's, which listens to its signals.
class TSyncReportDialog : public QDialog
{
    Q_OBJECT
public:
    TSyncReportDialog(const TRemoteContext &context, QWidget *parent = nullptr);

    // Page 0, the texts from the language file, the colours, `excludes`.
    void FormShow(const QStringList &excludes, const QColor &face = {}, const QColor &shadow = {});

    TSyncOptions Options() const;
    // Options can no longer change for this opening.
    void LockOptions();
    QStringList Excludes() const;
    // A row per action, checked.
    void AddActions(const QList<TSyncAction> &actions, const TSyncWords &words);
    // 1 checked, 0 unchecked, -1 no such row.
    int RowChecked(int index) const;
    int RowCount() const;

    void SetStatus(const QString &text);
    void SetMessage(const QString &text);
    // What the scan or the run left out and why, a row each; hidden when empty.
    void SetProblems(const QStringList &problems);
    QStringList Problems() const;
    void SetProgress(qint64 minimum, qint64 maximum, qint64 position);
    void HideProgress();

    // The left folder exclusions are made relative to.
    std::function<QString()> LeftFolder;
    // Picks files or a folder for the exclusions; null: the file dialogs.
    std::function<QStringList()> PickFiles;
    std::function<QString()> PickFolder;

    QStackedWidget *ElPageControl1 = nullptr;
    QWidget *ElTabSheet1 = nullptr, *ElTabSheet2 = nullptr;
    QLabel *ElPanel1 = nullptr, *ElPanel2 = nullptr, *ElPanel3 = nullptr, *ElPanel4 = nullptr;
    QRadioButton *rbSync0 = nullptr, *rbSync1 = nullptr, *rbSync2 = nullptr;
    QCheckBox *cbSub = nullptr, *cbDelExtra = nullptr, *cbConfirmDel = nullptr;
    QLineEdit *txtExclude = nullptr;
    QListWidget *lboExclude = nullptr;
    QPushButton *btnExcludeAdd = nullptr, *btnExcludeDel = nullptr, *btnExcludeFiles = nullptr,
                *btnExcludeFolder = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QListWidget *lboProblems = nullptr;
    QLabel *lblStatus = nullptr, *lblMessage = nullptr, *lblProgress = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btnScan = nullptr, *btnAbort = nullptr;

    QString Text(const char *section, const char *key, const char *def) const;

signals:
    // The Scan / Run button while it does not read "Finished".
    void ScanClicked();
    void AbortClicked();
    // The window's close box (or Escape).
    void CloseRequested();
    // The exclusion list changed; it is written back at once.
    void ExcludesChanged(const QStringList &excludes);

public slots:
    void btnExcludeAddClick();
    void btnExcludeDelClick();
    void btnExcludeFilesClick();
    void btnExcludeFolderClick();

public:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnScanClick();
    void btnAbortClick();
    void MakeOptionsPage();
    void MakeActionsPage();
    void AddExclude(const QString &text);
    QString RelativeToLeft(const QString &path) const;

    TRemoteContext FContext;
};

// `path` relative to `folder`; when that climbs out ("..") only the part
// from the first ".." on is kept.
QString RelativeExcludePath(const QString &folder, const QString &path);

} // namespace qx
