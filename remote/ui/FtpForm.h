#pragma once

#include "remote/RemoteContext.h"
#include "remote/RemoteListing.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace qx {

// The FTP tab of the side bar: connect or disconnect, root, back, new
// folder and delete; the current remote folder; the folder's entries in five
// columns; a progress line. While no session is open the list gives way to
// a note saying so, with a button to connect.
class TFTPForm : public QWidget
{
    Q_OBJECT
public:
    TFTPForm(const TRemoteContext &context, QWidget *parent = nullptr);

    // Connected: the folder buttons work and the list shows; otherwise the
    // "not connected" note, folder "/" and an empty list.
    void ShowSessionState(bool connected);
    bool SessionShown() const { return FConnected; }
    void SetProgress(const QString &text);
    void SetFolder(const QString &folder);
    QString Folder() const;
    // The caption of the list's current row, empty for none.
    QString SelectedName() const;
    // The list's current row; an empty name for none.
    TRemoteRow SelectedRow() const;
    // Fills the list with `rows` in their order.
    void ShowRows(const QList<TRemoteRow> &rows);

    void ApplyLanguage();
    // `start` and `end`: the tool bar's gradient; `flat`: no bevels (skin).
    void ApplyColors(const QColor &start, const QColor &end, bool flat);

    QToolButton *tbFTPConnect = nullptr;
    QToolButton *tbFTPRoot = nullptr;
    QToolButton *tbFTPBack = nullptr;
    QToolButton *tbFTPNew = nullptr;
    QToolButton *tbFTPDelete = nullptr;
    QLineEdit *FTPEdit = nullptr;
    QTreeWidget *FTPListView = nullptr;
    QLabel *lblFTPProgress = nullptr;

signals:
    void ConnectClicked();
    void RootClicked();
    void BackClicked();
    void NewFolderClicked();
    void DeleteClicked();
    void ItemOpened();
    // Return in the folder field.
    void FolderEntered(const QString &folder);
    void SelectionChanged();

private:
    QString T(const char *section, const char *key, const char *def) const;

    TRemoteContext FContext;
    bool FConnected = false;
    QToolBar *FBar = nullptr;
    QStackedWidget *FPages = nullptr;
    QLabel *FNote = nullptr;
    QPushButton *FConnectButton = nullptr;
    QList<TRemoteRow> FRows;
};

} // namespace qx
