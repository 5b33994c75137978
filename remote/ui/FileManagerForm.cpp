/*
 * Lays out the file manager page: a local pane on the left and, on the right, a stack showing
 * either a second local pane or the remote list. FActivePane records which of them the commands
 * mean; SetActivePane changes it on clicks and focus, ShowRemotePage when the stack turns. Remote
 * rows are held twice, in FRows and in the tree, and both must keep the same order, since a tree
 * row's index is used to look up FRows. The page moves no files itself: drops, double clicks,
 * remote renames and chosen favourites leave as signals for others to act on.
 */
#include "remote/ui/FileManagerForm.h"

#include "localfiles/Favorites.h"
#include "platform/FileNames.h"
#include "remote/ui/ShellPane.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

// The remote list takes drops from the left pane only, and leaves the rest
// of its behaviour to the tree.
class TRemoteDropFilter : public QObject
{
public:
    // The viewport is the filter's parent, so the filter lives as long as the widget it watches
    // and needs no delete.
    TRemoteDropFilter(QWidget *viewport, std::function<bool(QObject *)> accepts, std::function<void(QObject *)> drop)
        : QObject(viewport), FAccepts(std::move(accepts)), FDrop(std::move(drop))
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        // Drag enter and drag move events derive from QDropEvent, so one cast serves all three
        // types.
        auto *drop = static_cast<QDropEvent *>(event);
        if (!FAccepts(drop->source())) {
            // Returning true keeps the event from the tree, whose own drag handling might
            // otherwise accept it.
            drop->ignore();
            return true;
        }
        // Reported as a copy whatever was proposed: after a move, a Qt item view that began the
        // drag removes the dragged rows from its model.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type == QEvent::Drop)
            FDrop(drop->source());
        // The tree must not see an accepted drop either, or it would insert items of its own
        // beside the rows from the session.
        return true;
    }

private:
    // Judges a drag by its source widget, which is null when the drag comes from another
    // application.
    std::function<bool(QObject *)> FAccepts;
    std::function<void(QObject *)> FDrop;
};

} // namespace

// Shared by the context menu here and the labels of TFMBarForm, so both give the same reason for a
// disabled Zip.
QString ZipNeedsLocalPanesHint()
{
    return QStringLiteral("Zip and UnZip work between the two local panes: disconnect to use them.");
}

TFMForm::TFMForm(const TRemoteContext &context, QWidget *parent) : QWidget(parent), FContext(context)
{
    // The menus must exist before the sides are built, because MakeLocalSide hangs ElFavoritesMenu
    // on its Up button.
    MakeMenus();
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("FMSplitter"));
    splitter->addWidget(MakeLocalSide(true));
    RightFilePage = new QStackedWidget;
    RightFilePage->setObjectName(QStringLiteral("RightFilePage"));
    // The order fixes the page numbers: the local pane is 0 and the remote list 1, which
    // ShowRemotePage and RemotePageShown rely on.
    RightFilePage->addWidget(MakeLocalSide(false));
    RightFilePage->addWidget(MakeRemoteSide());
    splitter->addWidget(RightFilePage);
    // Neither side can be dragged down to nothing, so both lists stay within reach.
    splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    MakeKeys();

    // Lists reach only the lists they are meant to: the left pane takes from
    // the right pane and the remote list, the right pane and the remote list
    // from the left pane.
    ShellListLeft->AcceptsDropFrom = [this](QObject *source) {
        // A null source is a drag from another application, such as the desktop's file manager.
        // Both local panes take it; the remote list does not.
        return !source || source == ShellListRight || source == PublishListView;
    };
    ShellListRight->AcceptsDropFrom = [this](QObject *source) { return !source || source == ShellListLeft; };
    // Drag events over an item view arrive at its viewport, so the filter sits there. The signal
    // carries no URLs, only the source list, from which the receiver has to learn what was
    // dragged.
    PublishListView->viewport()->installEventFilter(new TRemoteDropFilter(
        PublishListView->viewport(), [this](QObject *source) { return source == ShellListLeft; },
        [this](QObject *source) { emit Dropped(RemotePane, {}, source); }));

    RightFilePage->setCurrentIndex(0);
    // Reads both local lists and paints all three captions, so it can run only after both sides
    // are built.
    ShowCaptions();
    ApplyLanguage();
}

QString TFMForm::T(const char *section, const char *key, const char *def) const
{
    return FContext.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
}

// Builds one local pane. The flag picks the object names, the members that are filled and the side
// named in the signals; otherwise the two panes are alike. The returned widget has no parent until
// the splitter or the stack takes it in.
QWidget *TFMForm::MakeLocalSide(bool left)
{
    auto *side = new QWidget;
    side->setObjectName(left ? QStringLiteral("LeftSide") : QStringLiteral("RightSide"));
    auto *combo = new TShellComboBox(side);
    combo->setObjectName(left ? QStringLiteral("ShellComboLeft") : QStringLiteral("ShellComboRight"));
    auto *up = new QToolButton(side);
    up->setObjectName(left ? QStringLiteral("tbPublishLeftUp") : QStringLiteral("tbPublishRightUp"));
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setAutoRaise(true);
    up->setPopupMode(QToolButton::MenuButtonPopup);
    // Both Up buttons share this one menu, so its aboutToShow handler has to work out which of
    // them opened it.
    up->setMenu(ElFavoritesMenu);
    auto *caption = new QLabel(QStringLiteral("/"), side);
    caption->setObjectName(left ? QStringLiteral("lblFMLeftPath") : QStringLiteral("lblFMRightPath"));
    caption->setAutoFillBackground(true);
    caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    caption->setContentsMargins(4, 2, 4, 2);
    auto *list = new TShellListView(side);
    list->setObjectName(left ? QStringLiteral("ShellListLeft") : QStringLiteral("ShellListRight"));
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(combo, 1);
    top->addWidget(up);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(caption);
    layout->addWidget(list, 1);

    (left ? ShellListLeft : ShellListRight) = list;
    (left ? ShellComboLeft : ShellComboRight) = combo;
    (left ? lblFMLeftPath : lblFMRightPath) = caption;
    (left ? tbPublishLeftUp : tbPublishRightUp) = up;

    // Using the list or its folder box makes this side the active one, so commands go where the
    // user last worked.
    connect(list, &TShellListView::Activated, this, [this, left] { SetActivePane(left); });
    connect(combo, &TShellComboBox::Activated, this, [this, left] { SetActivePane(left); });
    // The list holds the folder. A path chosen in the box only asks the list to change, and the
    // box and the caption then follow FolderChanged, so a change by double click or the Up button
    // updates them in the same way.
    connect(combo, &TShellComboBox::PathChosen, this, [list](const QString &folder) { list->SetFolder(folder); });
    connect(list, &TShellListView::FolderChanged, this, [combo, caption](const QString &folder) {
        combo->SetPath(folder);
        caption->setText(folder);
    });
    // The side becomes active before the folder changes, so whoever reacts to the change already
    // finds the right pane active.
    connect(up, &QToolButton::clicked, this, [this, list, left] {
        SetActivePane(left);
        list->GoUp();
    });
    connect(list, &TShellListView::FileOpened, this, &TFMForm::LocalFileOpened);
    connect(list, &QTreeView::clicked, this, [this, list] {
        const QString path = list->SelectedPath();
        // Anything but a regular file is reported as an empty string, so the receiver still hears
        // of the click and can tell that no file is chosen.
        emit LocalFileSelected(platform::FileKindOf(path) == platform::TFileKind::Regular ? path : QString());
    });
    connect(list, &TShellListView::Dropped, this,
            [this, left](const QList<QUrl> &urls, QObject *source) { emit Dropped(left ? LeftPane : RightPane, urls, source); });
    connect(list, &TShellListView::RenameFailed, this, &TFMForm::RenameFailed);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &at) {
        // Sent before the menu pops up, so a directly connected receiver can bring the entries up
        // to date, as SyncContextMenu does.
        emit ContextMenuWanted();
        // The position is given in the viewport's coordinates; mapping it from the list itself
        // would shift the menu by the height of the header.
        ElContextMenu->popup(list->viewport()->mapToGlobal(at));
    });
    return side;
}

// Builds the remote counterpart of a local pane. Its list is a plain tree filled from FRows, so
// the page itself handles the presses, renames and double clicks.
QWidget *TFMForm::MakeRemoteSide()
{
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("RemoteSide"));
    lblFMFTPServer = new QLabel(side);
    lblFMFTPServer->setObjectName(QStringLiteral("lblFMFTPServer"));
    tbPublishFTPUp = new QToolButton(side);
    tbPublishFTPUp->setObjectName(QStringLiteral("tbPublishFTPUp"));
    tbPublishFTPUp->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    tbPublishFTPUp->setAutoRaise(true);
    // Stays off until SetServer reports a connection.
    tbPublishFTPUp->setEnabled(false);
    PublishPanel = new QLabel(QStringLiteral("/"), side);
    PublishPanel->setObjectName(QStringLiteral("PublishPanel"));
    PublishPanel->setAutoFillBackground(true);
    PublishPanel->setContentsMargins(4, 2, 4, 2);
    PublishListView = new QTreeWidget(side);
    PublishListView->setObjectName(QStringLiteral("PublishListView"));
    PublishListView->setRootIsDecorated(false);
    PublishListView->setUniformRowHeights(true);
    PublishListView->setAllColumnsShowFocus(true);
    PublishListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A name can be edited with the platform's edit key or by clicking a row that is already
    // selected; a double click stays free for opening.
    PublishListView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    PublishListView->setDragEnabled(true);
    PublishListView->setAcceptDrops(true);
    PublishListView->setDragDropMode(QAbstractItemView::DragDrop);
    PublishListView->setContextMenuPolicy(Qt::CustomContextMenu);
    PublishListView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                                      QStringLiteral("Date"), QStringLiteral("Permissions")});
    // One width for each header label above; the loop's 5 has to grow with both lists.
    const int widths[] = {180, 80, 120, 120, 90};
    for (int i = 0; i < 5; ++i)
        PublishListView->setColumnWidth(i, widths[i]);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(lblFMFTPServer, 1);
    top->addWidget(tbPublishFTPUp);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(PublishPanel);
    layout->addWidget(PublishListView, 1);

    // The focus arrives at the tree, mouse presses at its viewport, so eventFilter has to watch
    // both.
    PublishListView->installEventFilter(this);
    PublishListView->viewport()->installEventFilter(this);
    connect(PublishListView, &QTreeWidget::itemPressed, this, [this] { SetActivePane(false); });
    connect(tbPublishFTPUp, &QToolButton::clicked, this, [this] {
        SetActivePane(false);
        emit RemoteUpClicked();
    });
    connect(PublishListView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const int row = PublishListView->indexOfTopLevelItem(item);
        // The index is -1 for an item that is not at the top level. The upper bound guards the
        // lookup should the tree hold more rows than FRows.
        if (row >= 0 && row < FRows.size())
            emit RemoteRowOpened(FRows[row]);
    });
    // itemChanged also fires for changes made by code and for icons or flags, so the handler has
    // to pick out real renames by the user.
    connect(PublishListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        const int row = PublishListView->indexOfTopLevelItem(item);
        // Rows being filled in by ShowRemoteRows and edits outside the name column are not
        // renames.
        if (FFilling || column != 0 || row < 0 || row >= FRows.size())
            return;
        // Editing "a.txt" to "b.txt" stores "b.txt" in FRows and emits RemoteRenamed("a.txt",
        // "b.txt"). An edit that leaves the name as it was ends at the comparison and emits
        // nothing.
        const QString from = FRows[row].Name;
        const QString to = item->text(0);
        if (to == from)
            return;
        // The row shows the new caption; the session decides whether it stands.
        FRows[row].Name = to;
        emit RemoteRenamed(from, to);
    });
    connect(PublishListView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The remote list becomes active first, because SyncContextMenu chooses the entries by the
        // active pane.
        SetActivePane(false);
        emit ContextMenuWanted();
        ElContextMenu->popup(PublishListView->viewport()->mapToGlobal(at));
    });
    return side;
}

TFMForm::~TFMForm()
{
    // Sent while the page's members still exist. QObject's own destroyed signal comes only after
    // this class's part is gone, too late for TFMBarForm to detach from the page.
    emit Destroying();
}

bool TFMForm::eventFilter(QObject *watched, QEvent *event)
{
    // The test for the active pane also ends a loop: SetActivePane may give the list the focus,
    // which brings a FocusIn back here, but by then the remote pane is already recorded.
    if ((watched == PublishListView && event->type() == QEvent::FocusIn)
        || (watched == PublishListView->viewport() && event->type() == QEvent::MouseButtonPress))
        if (FActivePane != RemotePane && RemotePageShown())
            SetActivePane(false);
    return QWidget::eventFilter(watched, event);
}

void TFMForm::MakeMenus()
{
    ElFavoritesMenu = new QMenu(this);
    ElFavoritesMenu->setObjectName(QStringLiteral("ElFavoritesMenu"));
    ElFavoritesMenu->setToolTipsVisible(true);
    // This separator and the two entries after it must stay the last three actions, as
    // LoadFavoritesMenu counts on them.
    ElFavoritesMenu->addSeparator();
    mFavAdd = ElFavoritesMenu->addAction(QStringLiteral("Add folder"));
    mFavAdd->setObjectName(QStringLiteral("mFavAdd"));
    mFavConfigure = ElFavoritesMenu->addAction(QStringLiteral("Configure..."));
    mFavConfigure->setObjectName(QStringLiteral("mFavConfigure"));
    connect(mFavAdd, &QAction::triggered, this, &TFMForm::FavoriteAddClicked);
    connect(mFavConfigure, &QAction::triggered, this, &TFMForm::FavoritesConfigureClicked);
    // If the left button is down the menu belongs to the left side, if the right one is down to
    // the right side. With neither down, as when the menu is opened in another way, the active
    // pane decides.
    connect(ElFavoritesMenu, &QMenu::aboutToShow, this, [this] {
        // The drop-down arrow that opened it is held down while it shows.
        const bool left = tbPublishLeftUp && tbPublishLeftUp->isDown()
                          ? true
                          : (tbPublishRightUp && tbPublishRightUp->isDown() ? false : FActivePane == LeftPane);
        SetActivePane(left);
        // aboutToShow comes just before the menu appears, so a directly connected receiver can
        // still refill it through LoadFavoritesMenu.
        emit FavoritesWanted(left);
    });

    ElContextMenu = new QMenu(this);
    ElContextMenu->setToolTipsVisible(true);
    ElContextMenu->setObjectName(QStringLiteral("ElContextMenu"));
    // Takes the member by reference, so each call below both creates the entry and stores it.
    auto item = [this](QAction *&action, const char *name, const char *caption) {
        action = ElContextMenu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
    };
    item(cmAttributes, "cmAttributes", "Attributes and Permissions...");
    ElContextMenu->addSeparator();
    item(cmNew, "cmNew", "New folder");
    item(cmEdit, "cmEdit", "Edit file");
    item(cmRefresh, "cmRefresh", "Refresh");
    ElContextMenu->addSeparator();
    item(cmCopy, "cmCopy", "Copy files");
    item(cmMove, "cmMove", "Move files");
    item(cmDelete, "cmDelete", "Delete");
    item(cmDuplicate, "cmDuplicate", "Duplicate file");
    ElContextMenu->addSeparator();
    item(cmZip, "cmZip", "Zip");
    item(cmUnzip, "cmUnzip", "Unzip");
    ElContextMenu->addSeparator();
    // ApplyLanguage leaves this caption alone, because it depends on the session: SyncContextMenu
    // sets it to Connect or Disconnect.
    item(cmConnect, "cmConnect", "Connect");
    item(cmSync, "cmSync", "Syncronize");
    item(cmLog, "cmLog", "View log");
    ElContextMenu->addSeparator();
    item(cmProperties, "cmProperties", "Properties...");
}

void TFMForm::MakeKeys()
{
    auto key = [this](QAction *&action, const char *name, Qt::Key k) {
        action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(k));
        // Only while the page (or a list on it) has the focus: elsewhere the
        // keys are the editor's.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut limited to a widget and its children works only once the action has been
        // added to that widget; being its child object is not enough.
        addAction(action);
    };
    // TFMBarForm::SetPage connects these actions to the bar's clicks, and the bar writes the same
    // key names behind its labels, so a changed key has to be changed there too.
    key(ActionNew, "ActionNew", Qt::Key_F3);
    key(ActionEdit, "ActionEdit", Qt::Key_F4);
    key(ActionCopy, "ActionCopy", Qt::Key_F5);
    key(ActionMove, "ActionMove", Qt::Key_F6);
    key(ActionRefresh, "ActionRefresh", Qt::Key_F7);
    key(ActionDelete, "ActionDelete", Qt::Key_F8);
}

// False means the right side, whatever it shows: with the remote page up it records RemotePane,
// otherwise RightPane.
void TFMForm::SetActivePane(bool left)
{
    if (left)
        FActivePane = LeftPane;
    else
        FActivePane = RemotePageShown() ? RemotePane : RightPane;
    ShowCaptions();
    // Picks the list that is really on view; the local pane behind the remote page could not take
    // the focus.
    QWidget *list = left ? static_cast<QWidget *>(ShellListLeft)
                         : (RemotePageShown() ? static_cast<QWidget *>(PublishListView) : ShellListRight);
    // The list gets the focus unless it is on that side already (its folder
    // box, say).
    QWidget *focus = QApplication::focusWidget();
    // The box and the list share one parent, so choosing a folder in the left box leaves the focus
    // there, while a switch from the right side moves it to the left list. A page that is not
    // visible leaves the focus alone.
    if (isVisible() && !(focus && list->parentWidget()->isAncestorOf(focus)))
        list->setFocus();
}

void TFMForm::ShowCaptions()
{
    // The active side's caption in the shadow colour, the others in the face colour.
    const QColor active = palette().color(QPalette::Dark);
    // FColor stays invalid until ApplyColors gets a usable colour; the palette's button colour
    // serves until then.
    const QColor inactive = FColor.isValid() ? FColor : palette().color(QPalette::Button);
    // Sets ground and text together, so the text stays readable on the dark active caption.
    auto paint = [&](QLabel *label, bool on) {
        QPalette p = label->palette();
        p.setColor(QPalette::Window, on ? active : inactive);
        p.setColor(QPalette::WindowText, on ? palette().color(QPalette::BrightText) : palette().color(QPalette::ButtonText));
        label->setPalette(p);
    };
    paint(lblFMLeftPath, FActivePane == LeftPane);
    paint(lblFMRightPath, FActivePane == RightPane);
    paint(PublishPanel, FActivePane == RemotePane);
    // An empty folder is shown as "/". The remote caption gets no text here, since SetRemoteFolder
    // sets it.
    lblFMLeftPath->setText(ShellListLeft->Folder().isEmpty() ? QStringLiteral("/") : ShellListLeft->Folder());
    lblFMRightPath->setText(ShellListRight->Folder().isEmpty() ? QStringLiteral("/") : ShellListRight->Folder());
}

void TFMForm::ShowRemotePage(bool remote)
{
    RightFilePage->setCurrentIndex(remote ? 1 : 0);
    if (!remote) {
        // Going back to the local pane drops the old listing from both the tree and FRows, so
        // SelectedRemoteRows cannot return rows of a session that has ended.
        PublishListView->clear();
        FRows.clear();
        SetRemoteFolder(QStringLiteral("/"));
    }
    // An active left pane stays active. An active right side changes its name with the page:
    // RightPane becomes RemotePane on connecting and turns back afterwards, so FActivePane does
    // not point at a hidden list.
    if (FActivePane != LeftPane)
        FActivePane = remote ? RemotePane : RightPane;
    ShowCaptions();
}

bool TFMForm::RemotePageShown() const
{
    return RightFilePage->currentIndex() == 1;
}

QString TFMForm::PaneFolder(bool left) const
{
    return Pane(left)->Folder();
}

// Asks only the list and returns its answer; the folder box and the caption follow through
// FolderChanged.
bool TFMForm::SetPaneFolder(bool left, const QString &folder)
{
    return Pane(left)->SetFolder(folder);
}

// Gives the active pane only when it has a selection. The result is null when nothing is selected
// there or when the remote list is active, so callers have to test it.
TShellListView *TFMForm::FocusedLocalPane() const
{
    // The pane marked active first, then the other local one.
    if (FActivePane == LeftPane && ShellListLeft->HasSelection())
        return ShellListLeft;
    if (FActivePane == RightPane && ShellListRight->HasSelection())
        return ShellListRight;
    return nullptr;
}

void TFMForm::ShowRemoteRows(const QList<TRemoteRow> &rows)
{
    // Raised for the whole refill, so the itemChanged handler does not take new texts for renames.
    FFilling = true;
    // Stored in the order in which the tree items are made below, so tree row 4 is FRows[4].
    FRows = rows;
    PublishListView->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    const QLocale locale;
    // Made once: the style reads its icon files anew for every call, which
    // took minutes for a folder of 100,000 entries.
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon file = style()->standardIcon(QStyle::SP_FileIcon);
    for (const TRemoteRow &row : rows) {
        // The items are made without a parent and handed over in one call at the end, which spares
        // the tree an update for each row. A row without a valid date gets a blank cell; other
        // dates are turned into local time.
        auto *item = new QTreeWidgetItem(
            {row.Name, row.SizeText, row.TypeText,
             row.Modified.isValid() ? locale.toString(row.Modified.toLocalTime(), QLocale::ShortFormat) : QString(),
             row.Permissions});
        // Tree items are not editable by default, and without this flag a name could not be
        // changed in place.
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        // A link to a folder gets the folder icon too; every other kind gets the file icon.
        item->setIcon(0, row.Kind == qx::RemoteFolder || row.Kind == RemoteFolderLink ? folder : file);
        items << item;
    }
    PublishListView->addTopLevelItems(items);
    FFilling = false;
}

QList<TRemoteRow> TFMForm::SelectedRemoteRows() const
{
    QList<TRemoteRow> rows;
    // Goes through the tree from the top, so the rows come back in list order and not in the order
    // they were clicked. Both lengths bound the index.
    for (int i = 0; i < PublishListView->topLevelItemCount() && i < FRows.size(); ++i)
        if (PublishListView->topLevelItem(i)->isSelected())
            rows << FRows[i];
    return rows;
}

void TFMForm::SetRemoteFolder(const QString &folder)
{
    // The caption is the only place the remote folder is kept: after an empty folder is set,
    // RemoteFolder returns "/".
    PublishPanel->setText(folder.isEmpty() ? QStringLiteral("/") : folder);
}

QString TFMForm::RemoteFolder() const
{
    return PublishPanel->text();
}

void TFMForm::SetServer(const QString &server, bool connected)
{
    lblFMFTPServer->setText(server);
    // Going up makes sense only with a session, so the button follows the connection and not the
    // text.
    tbPublishFTPUp->setEnabled(connected);
}

void TFMForm::ApplyLanguage()
{
    // A language file copied into the user's data folder before these keys
    // existed lacks them: the English text stands in rather than a blank item.
    const QString up = T("Hints", "029", "Up one folder");
    for (QToolButton *b : {tbPublishLeftUp, tbPublishRightUp, tbPublishFTPUp})
        b->setToolTip(up);
    cmAttributes->setText(T("FTP", "122", "Attributes and Permissions..."));
    cmProperties->setText(T("FTP", "121", "Properties..."));
    cmDuplicate->setText(T("FTP", "123", "Duplicate file"));
    mFavAdd->setText(T("FTP", "620", "Add folder"));
    mFavConfigure->setText(T("FTP", "621", "Configure..."));
    cmNew->setText(T("FTP", "452", "New folder"));
    cmEdit->setText(T("FTP", "451", "Edit file"));
    cmCopy->setText(T("FTP", "453", "Copy files"));
    cmMove->setText(T("FTP", "454", "Move files"));
    cmRefresh->setText(T("FTP", "467", "Refresh"));
    cmDelete->setText(T("FTP", "455", "Delete"));
    cmZip->setText(T("FTP", "456", "Zip"));
    cmUnzip->setText(T("FTP", "457", "UnZip"));
    // Replaces the caption MakeMenus gave the entry; the constructor calls this method last, so
    // the first texts are only placeholders.
    cmSync->setText(T("FTP", "458", "Synchronize"));
    cmLog->setText(T("FTP", "459", "View log"));
}

void TFMForm::ApplyColors(const QColor &color)
{
    // An invalid colour is stored as well: ShowCaptions then goes back to the palette's button
    // colour, while the Up buttons keep the colour they have.
    FColor = color;
    if (color.isValid()) {
        for (QWidget *w : {static_cast<QWidget *>(tbPublishLeftUp), static_cast<QWidget *>(tbPublishRightUp),
                           static_cast<QWidget *>(tbPublishFTPUp)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Button, color);
            w->setPalette(p);
        }
    }
    ShowCaptions();
}

void TFMForm::LoadFavoritesMenu(const QStringList &lines)
{
    // Everything but the last three fixed items goes.
    QList<QAction *> actions = ElFavoritesMenu->actions();
    // With two favourites the menu holds five actions, so i runs over 0 and 1 and stops at 2, the
    // separator. Adding 3 to i also keeps a menu of just three actions untouched.
    for (qsizetype i = 0; i + 3 < actions.size(); ++i) {
        ElFavoritesMenu->removeAction(actions[i]);
        // Deleted later and not at once, since this may run while the menu is still handling an
        // event for one of these actions.
        actions[i]->deleteLater();
    }
    // With the old favourites gone the separator is the first action. Inserting each new one
    // before it keeps the order of the lines.
    QAction *separator = ElFavoritesMenu->actions().value(0);
    for (const TFavorite &favorite : FavoritesOf(lines)) {
        auto *action = new QAction(favorite.Name, ElFavoritesMenu);
        action->setToolTip(favorite.Folder);
        action->setStatusTip(favorite.Folder);
        // The lambda keeps its own copy, because the favourite it comes from is gone by the time
        // the entry is chosen.
        const QString folder = favorite.Folder;
        connect(action, &QAction::triggered, this, [this, folder] { emit FavoriteChosen(folder); });
        ElFavoritesMenu->insertAction(separator, action);
    }
}

// Sets the entries for the pane that is active now, so it has to run again each time the menu is
// about to open.
void TFMForm::SyncContextMenu(bool connected)
{
    const bool remote = FActivePane == RemotePane;
    // The remote list is asked for its selected rows, a local pane through FocusedLocalPane, which
    // is null without a selection.
    const bool selection = remote ? !SelectedRemoteRows().isEmpty() : FocusedLocalPane() != nullptr;
    // Zip and UnZip get a first value here, which the stricter test below replaces.
    for (QAction *a : {cmEdit, cmCopy, cmMove, cmDelete, cmZip, cmUnzip})
        a->setEnabled(selection);
    cmNew->setEnabled(true);
    cmRefresh->setEnabled(true);
    cmConnect->setEnabled(true);
    cmConnect->setText(connected ? T("FTP", "221", "Disconnect") : T("FTP", "004", "Connect"));
    cmLog->setEnabled(connected);
    cmSync->setEnabled(connected);
    // Remote permissions need the session; local attributes only the selection.
    cmAttributes->setEnabled(selection && (!remote || connected));
    // Both need the two local panes, and the remote list is one of them now.
    const bool localPanes = !RemotePageShown();
    // With the remote page up and a file selected on the left, remote is false and selection is
    // true, but localPanes is false: both entries are off and their tool tip tells the user to
    // disconnect.
    cmZip->setEnabled(!remote && selection && localPanes);
    cmUnzip->setEnabled(!remote && selection && localPanes);
    for (QAction *a : {cmZip, cmUnzip})
        a->setToolTip(localPanes ? QString() : ZipNeedsLocalPanesHint());
    // These two need only a local selection, so they stay usable in the left pane during a
    // session.
    cmDuplicate->setEnabled(!remote && selection);
    cmProperties->setEnabled(!remote && selection);
}

} // namespace qx
