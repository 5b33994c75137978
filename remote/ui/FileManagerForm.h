#pragma once

#include "remote/RemoteContext.h"
#include "remote/RemoteListing.h"

#include <QColor>
#include <QUrl>
#include <QWidget>

class QLabel;
class QMenu;
class QAction;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

class TShellComboBox;
class TShellListView;

// Why Zip and UnZip are not offered while a session shows on the right.
QString ZipNeedsLocalPanesHint();

// The file manager page: a local pane on the left; on the right a second
// local pane or, while a session is open, the remote folder; path
// captions, up buttons with the folder favourites, and one context menu for
// the three lists. The page shows and picks; the commands behind it are
// TFileManager's.
class TFMForm : public QWidget
{
    Q_OBJECT
public:
    enum TPane
    {
        LeftPane = 0,
        RightPane = 1,
        RemotePane = 2
    };

    TFMForm(const TRemoteContext &context, QWidget *parent = nullptr);
    ~TFMForm() override;

    // The focused list: marks it active, colours the captions, moves the
    // focus (only while the page shows).
    void SetActivePane(bool left);
    int ActivePane() const { return FActivePane; }
    // The right side shows the remote list (a session is open) or the
    // right local pane.
    void ShowRemotePage(bool remote);
    bool RemotePageShown() const;

    // Pane folders; a folder that does not exist leaves the pane as it is.
    QString PaneFolder(bool left) const;
    bool SetPaneFolder(bool left, const QString &folder);
    TShellListView *Pane(bool left) const { return left ? ShellListLeft : ShellListRight; }
    // The local pane that has the focus with a selection (left tried first),
    // or null.
    TShellListView *FocusedLocalPane() const;

    // The remote side: its rows, the selected ones, the folder and server.
    void ShowRemoteRows(const QList<TRemoteRow> &rows);
    QList<TRemoteRow> SelectedRemoteRows() const;
    void SetRemoteFolder(const QString &folder);
    QString RemoteFolder() const;
    void SetServer(const QString &server, bool connected);

    void ApplyLanguage();
    void ApplyColors(const QColor &color);
    // The favourites menu from `lines` of the favourites file: one item per
    // line holding "|", before the three fixed items.
    void LoadFavoritesMenu(const QStringList &lines);
    // Context items that mirror the commands take their enabled state.
    void SyncContextMenu(bool connected);

    TShellListView *ShellListLeft = nullptr;
    TShellListView *ShellListRight = nullptr;
    TShellComboBox *ShellComboLeft = nullptr;
    TShellComboBox *ShellComboRight = nullptr;
    QLabel *lblFMLeftPath = nullptr;
    QLabel *lblFMRightPath = nullptr;
    QToolButton *tbPublishLeftUp = nullptr;
    QToolButton *tbPublishRightUp = nullptr;
    QStackedWidget *RightFilePage = nullptr;
    QTreeWidget *PublishListView = nullptr;
    QLabel *PublishPanel = nullptr;
    QToolButton *tbPublishFTPUp = nullptr;
    QLabel *lblFMFTPServer = nullptr;
    QMenu *ElFavoritesMenu = nullptr;
    QAction *mFavAdd = nullptr;
    QAction *mFavConfigure = nullptr;
    QMenu *ElContextMenu = nullptr;
    // Context items, in the menu's order.
    QAction *cmAttributes = nullptr, *cmNew = nullptr, *cmEdit = nullptr, *cmRefresh = nullptr, *cmCopy = nullptr,
            *cmMove = nullptr, *cmDelete = nullptr, *cmDuplicate = nullptr, *cmZip = nullptr, *cmUnzip = nullptr,
            *cmConnect = nullptr, *cmSync = nullptr, *cmLog = nullptr, *cmProperties = nullptr;
    // The page's keys: F3 new folder, F4 edit, F5 copy, F6 move, F7 refresh,
    // F8 delete.
    QAction *ActionNew = nullptr, *ActionEdit = nullptr, *ActionCopy = nullptr, *ActionMove = nullptr,
            *ActionRefresh = nullptr, *ActionDelete = nullptr;

signals:
    // The favourites menu is about to drop down from the `left` up button.
    void FavoritesWanted(bool left);
    void FavoriteChosen(const QString &folder);
    void FavoriteAddClicked();
    void FavoritesConfigureClicked();
    // A local file double-clicked.
    void LocalFileOpened(const QString &path);
    // A local file selected (or none: empty).
    void LocalFileSelected(const QString &path);
    // The remote list: a row double-clicked, a caption edited, the up button.
    void RemoteRowOpened(const qx::TRemoteRow &row);
    void RemoteRenamed(const QString &from, const QString &to);
    void RemoteUpClicked();
    // A drop on a list: `side` the pane it landed on; `source` one of the
    // program's lists or null for another program.
    void Dropped(int side, const QList<QUrl> &urls, QObject *source);
    void RenameFailed(const QString &message);
    // The context menu is about to show.
    void ContextMenuWanted();
    // The page is being destroyed (still whole): drop filters and pointers
    // to it now, since QObject::destroyed comes when it is a page no longer.
    void Destroying();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *MakeLocalSide(bool left);
    QWidget *MakeRemoteSide();
    void MakeMenus();
    void MakeKeys();
    void ShowCaptions();
    QString T(const char *section, const char *key, const char *def) const;

    TRemoteContext FContext;
    int FActivePane = LeftPane;
    QColor FColor;
    QList<TRemoteRow> FRows;
    bool FFilling = false;
};

} // namespace qx
