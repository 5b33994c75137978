#pragma once

#include "remote/RemoteContext.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QScrollArea;
class QTimer;
class QTreeWidgetItem;

namespace qx {

class TCollapsibleGroup;
class TFMForm;
class TLinkLabel;
class TShellListView;

// The file manager's command bar, beside its page on the side bar: four
// groups that open and close on their own (File, Compress, FTP,
// Information) whose entries are link-style labels for the file manager's
// commands, and what is known of the item last clicked in a list. The page's
// keys F3 to F8 are the bar's actions: they act only while the page shows,
// and each runs its label's click, which does nothing while the label is
// disabled (no selection in the focused list).
class TFMBarForm : public QWidget
{
    Q_OBJECT
public:
    explicit TFMBarForm(const TRemoteContext &context, QWidget *parent = nullptr);

    // The page whose keys become the bar's actions, whose lists the
    // enabling rule reads and whose clicks fill the information group.
    void SetPage(TFMForm *page);
    TFMForm *Page() const;

    // The enabling rule, run when idle and before each key: on the file
    // manager page all six actions are on and Edit, Copy, Move, Delete, Zip
    // and UnZip follow whether the focused list has a selection; elsewhere
    // the actions are off and the labels stay as they are.
    void ActionNewUpdate();

    // The label clicks: each acts only while its label is enabled.
    void fmNewClick();
    void fmEditClick();
    void fmCopyClick();
    void fmMoveClick();
    void fmRefreshClick();
    void fmDeleteClick();
    void fmZipClick();
    void fmUnZipClick();
    void fmConnectClick();
    void fmSyncClick();
    void fmLogClick();
    void fmAttributesClick();

    // The session: Synchronize and View log only while connected, and the
    // connect label says Connect or Disconnect.
    void ShowSessionState(bool connected);

    // The information group: the item's name, type, date, size and
    // permissions; cleared back to the "File name" caption.
    void ShowInfo(const QString &name, const QString &type, const QString &date, const QString &size,
                  const QString &permissions);
    void ClearInfo();

    void ApplyColors(const QColor &startColor, const QColor &endColor, const QColor &backColor);
    void ApplyLanguage();
    // Collapses the groups as [Window] ExplorerBarGroup1-4 say (File,
    // Compress and FTP open, Information closed when nothing is stored).
    void RestoreGroups();
    // Writes the four groups' collapsed states back.
    void StoreGroups();

    // Whether the main window shows the file manager page; unset: never.
    std::function<bool()> PageShown;
    // [Window] values of the settings file; unset: the defaults, nothing stored.
    std::function<QString(const QString &key, const QString &def)> ReadWindowSetting;
    std::function<void(const QString &key, const QString &value)> WriteWindowSetting;

    TCollapsibleGroup *ElExplorerBarGroup1 = nullptr; // File
    TCollapsibleGroup *ElExplorerBarGroup2 = nullptr; // Compress
    TCollapsibleGroup *ElExplorerBarGroup3 = nullptr; // FTP
    TCollapsibleGroup *ElExplorerBarGroup4 = nullptr; // Information
    TLinkLabel *fmNew = nullptr, *fmEdit = nullptr, *fmCopy = nullptr, *fmMove = nullptr, *fmRefresh = nullptr,
               *fmDelete = nullptr, *fmZip = nullptr, *fmUnZip = nullptr, *fmConnect = nullptr, *fmSync = nullptr,
               *fmLog = nullptr;
    QLabel *fmInfoFileName = nullptr, *fmInfoFileType = nullptr, *fmInfoLast = nullptr, *fmInfoDate = nullptr,
           *fmInfoFileSize = nullptr, *fmInfoSize = nullptr, *fmInfoPermissions = nullptr;
    // The permissions heading opens the attributes and permissions of the
    // item shown.
    TLinkLabel *fmInfoPermissionsHead = nullptr;
    // The page's F3 to F8 once SetPage has run; null before.
    QPointer<QAction> ActionNew, ActionEdit, ActionCopy, ActionMove, ActionRefresh, ActionDelete;

signals:
    void NewClicked();
    void EditClicked();
    void CopyClicked();
    void MoveClicked();
    void RefreshClicked();
    void DeleteClicked();
    void ZipClicked();
    void UnZipClicked();
    void ConnectClicked();
    void SyncClicked();
    void LogClicked();
    void AttributesClicked();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString T(const char *key, const char *def) const;
    TLinkLabel *Link(const char *name, TCollapsibleGroup *group, void (TFMBarForm::*click)());
    QLabel *Text(const char *name, TCollapsibleGroup *group, bool heading);
    void MakeGroups();
    void BindKey(QAction *action, void (TFMBarForm::*click)());
    bool FocusedListHasSelection() const;
    void ShowLocalInfo(TShellListView *list);
    void ShowRemoteInfo(QTreeWidgetItem *item);
    void StoreGroup(int index, bool collapsed);

    TRemoteContext FContext;
    QPointer<TFMForm> FPage;
    QScrollArea *FScroll = nullptr;
    QWidget *FBar = nullptr;
    QTimer *FUpdateTimer = nullptr;
    QColor FStartColor, FEndColor, FBackColor;
    bool FConnected = false;
    bool FInfoShown = false;
    bool FRestoring = false;
};

} // namespace qx
