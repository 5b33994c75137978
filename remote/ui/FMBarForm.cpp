/*
 * Builds the command bar's groups and labels and turns their clicks into signals; the bar carries
 * out no file operation itself. Label clicks and the page's shortcut actions meet in the same
 * click methods, which emit only while the label is enabled. ActionNewUpdate sets that state from
 * the page's active list, the session flag and PageShown; it runs on a timer, before each key and
 * after state changes. Clicks in the page's lists flow through ShowLocalInfo or ShowRemoteInfo
 * into the information group. SetPage must have run before the keys and the lists have any effect.
 */
#include "remote/ui/FMBarForm.h"

#include "platform/IniFile.h"
#include "remote/ui/CollapsibleGroup.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/LinkLabel.h"
#include "remote/ui/ShellPane.h"

#include <QAction>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

// Sizes the defaults below and the local arrays of group pointers. Their order must agree: index 0
// is ElExplorerBarGroup1 in each of them.
constexpr int GroupCount = 4;
// Stored as collapsed: File, Compress and FTP open, Information closed.
constexpr bool GroupCollapsedDefault[GroupCount] = {false, false, false, true};

// The settings count from 1 while the arrays count from 0: index 3 gives "ExplorerBarGroup4".
QString GroupKey(int index)
{
    return QStringLiteral("ExplorerBarGroup%1").arg(index + 1);
}

} // namespace

// MakeGroups has to come first, because ShowSessionState and ApplyColors use the labels, the
// scroll area and the bar widget it creates.
TFMBarForm::TFMBarForm(const TRemoteContext &context, QWidget *parent) : QWidget(parent), FContext(context)
{
    MakeGroups();
    // The enabling rule follows the lists while the application is idle.
    FUpdateTimer = new QTimer(this);
    // Five runs a second, so a label follows a changed selection within about 0.2 seconds. Keys do
    // not depend on it, since BindKey runs the rule itself.
    FUpdateTimer->setInterval(200);
    connect(FUpdateTimer, &QTimer::timeout, this, &TFMBarForm::ActionNewUpdate);
    FUpdateTimer->start();
    // No page is set yet, so the rule run inside returns early; what this does is switch
    // Synchronize and View log off and caption the connect label.
    ShowSessionState(false);
    // Fills the three stored colours with valid ones from the palette, since showEvent applies
    // them again even if no one has chosen any.
    ApplyColors(palette().color(QPalette::Button), palette().color(QPalette::Button), palette().color(QPalette::Dark));
}

QString TFMBarForm::T(const char *key, const char *def) const
{
    return FContext.Text(QStringLiteral("FTP"), QString::fromLatin1(key), QString::fromUtf8(def));
}

TLinkLabel *TFMBarForm::Link(const char *name, TCollapsibleGroup *group, void (TFMBarForm::*click)())
{
    // The label is a child of the group's body, which therefore deletes it. Its text is left to
    // ApplyLanguage.
    auto *label = new TLinkLabel(group->Body());
    label->setObjectName(QString::fromLatin1(name));
    connect(label, &TLinkLabel::clicked, this, click);
    group->AddWidget(label);
    return label;
}

QLabel *TFMBarForm::Text(const char *name, TCollapsibleGroup *group, bool heading)
{
    auto *label = new QLabel(group->Body());
    label->setObjectName(QString::fromLatin1(name));
    // File names go into these labels. Without plain text a name such as "<b>x</b>" would be taken
    // for markup and shown as a bold x.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (heading) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    } else {
        // Values can be marked with the mouse and copied; headings cannot.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    group->AddWidget(label);
    return label;
}

void TFMBarForm::MakeGroups()
{
    // Made without a parent; the scroll area takes ownership in setWidget further down.
    FBar = new QWidget;
    FBar->setObjectName(QStringLiteral("ElExplorerBar"));
    auto *column = new QVBoxLayout(FBar);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(10);
    // Addresses of the member pointers, so the loop can fill each member by its index.
    TCollapsibleGroup **groups[GroupCount] = {&ElExplorerBarGroup1, &ElExplorerBarGroup2, &ElExplorerBarGroup3,
                                              &ElExplorerBarGroup4};
    for (int i = 0; i < GroupCount; ++i) {
        auto *group = new TCollapsibleGroup(FBar);
        group->setObjectName(QStringLiteral("ElExplorerBarGroup%1").arg(i + 1));
        // The index is captured by value, so each group stores its state under its own key.
        // StoreGroup ignores the signal while RestoreGroups is at work.
        connect(group, &TCollapsibleGroup::CollapsedChanged, this, [this, i](bool collapsed) { StoreGroup(i, collapsed); });
        column->addWidget(group);
        *groups[i] = group;
    }
    // Takes up the spare height, so the groups stay together at the top of a tall bar.
    column->addStretch(1);

    // Link and Text use the group's body, so the loop above must have made the groups by now.
    fmNew = Link("fmNew", ElExplorerBarGroup1, &TFMBarForm::fmNewClick);
    fmEdit = Link("fmEdit", ElExplorerBarGroup1, &TFMBarForm::fmEditClick);
    fmCopy = Link("fmCopy", ElExplorerBarGroup1, &TFMBarForm::fmCopyClick);
    fmMove = Link("fmMove", ElExplorerBarGroup1, &TFMBarForm::fmMoveClick);
    fmRefresh = Link("fmRefresh", ElExplorerBarGroup1, &TFMBarForm::fmRefreshClick);
    fmDelete = Link("fmDelete", ElExplorerBarGroup1, &TFMBarForm::fmDeleteClick);
    fmZip = Link("fmZip", ElExplorerBarGroup2, &TFMBarForm::fmZipClick);
    fmUnZip = Link("fmUnZip", ElExplorerBarGroup2, &TFMBarForm::fmUnZipClick);
    fmConnect = Link("fmConnect", ElExplorerBarGroup3, &TFMBarForm::fmConnectClick);
    fmSync = Link("fmSync", ElExplorerBarGroup3, &TFMBarForm::fmSyncClick);
    fmLog = Link("fmLog", ElExplorerBarGroup3, &TFMBarForm::fmLogClick);

    fmInfoFileName = Text("fmInfoFileName", ElExplorerBarGroup4, true);
    fmInfoFileType = Text("fmInfoFileType", ElExplorerBarGroup4, false);
    fmInfoLast = Text("fmInfoLast", ElExplorerBarGroup4, true);
    fmInfoDate = Text("fmInfoDate", ElExplorerBarGroup4, false);
    fmInfoFileSize = Text("fmInfoFileSize", ElExplorerBarGroup4, true);
    fmInfoSize = Text("fmInfoSize", ElExplorerBarGroup4, false);
    // This heading is a link and not a Text label, so it can open the attributes; the bold font
    // that Text gives a heading is set by hand.
    fmInfoPermissionsHead = Link("fmInfoPermissionsHead", ElExplorerBarGroup4, &TFMBarForm::fmAttributesClick);
    QFont bold = fmInfoPermissionsHead->font();
    bold.setBold(true);
    fmInfoPermissionsHead->setFont(bold);
    fmInfoPermissions = Text("fmInfoPermissions", ElExplorerBarGroup4, false);
    // Nothing is shown yet, so there is nothing to open.
    fmInfoPermissionsHead->setEnabled(false);
    // The value lines sit a little in from their headings.
    for (QLabel *value : {fmInfoFileType, fmInfoDate, fmInfoSize, fmInfoPermissions})
        value->setContentsMargins(6, 0, 0, 2);

    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("ExplorerBarScroll"));
    FScroll->setWidget(FBar);
    // The bar takes the width of the view, so long texts wrap instead of running out of sight, as
    // there is no horizontal scroll bar to reach them.
    FScroll->setWidgetResizable(true);
    FScroll->setFrameShape(QFrame::NoFrame);
    // A click on the bar leaves the focus in the page's list, where the keys work.
    FScroll->setFocusPolicy(Qt::NoFocus);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FScroll);
}

TFMForm *TFMBarForm::Page() const
{
    return FPage;
}

// Adopts a page: takes over its actions, watches its show events and listens to its three lists.
void TFMBarForm::SetPage(TFMForm *page)
{
    // A repeated call with the current page must not connect again, or one key press would emit
    // its signal twice.
    if (!page || FPage == page)
        return;
    FPage = page;
    // The members are QPointers, so they turn null when the page deletes its actions, and
    // ActionNewUpdate skips them.
    ActionNew = page->ActionNew;
    ActionEdit = page->ActionEdit;
    ActionCopy = page->ActionCopy;
    ActionMove = page->ActionMove;
    ActionRefresh = page->ActionRefresh;
    ActionDelete = page->ActionDelete;
    BindKey(ActionNew, &TFMBarForm::fmNewClick);
    BindKey(ActionEdit, &TFMBarForm::fmEditClick);
    BindKey(ActionCopy, &TFMBarForm::fmCopyClick);
    BindKey(ActionMove, &TFMBarForm::fmMoveClick);
    BindKey(ActionRefresh, &TFMBarForm::fmRefreshClick);
    BindKey(ActionDelete, &TFMBarForm::fmDeleteClick);
    // A page that comes to the front has its keys at once, not at the next tick.
    page->installEventFilter(this);
    // The page emits this from its destructor, while its members still stand. With FPage cleared
    // here, ActionNewUpdate treats the page as gone from that moment on.
    connect(page, &TFMForm::Destroying, this, [this, page] {
        page->removeEventFilter(this);
        if (FPage == page)
            FPage = nullptr;
    });

    for (TShellListView *list : {page->ShellListLeft, page->ShellListRight})
        connect(list, &QAbstractItemView::clicked, this, [this, list] { ShowLocalInfo(list); });
    connect(page->PublishListView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ShowRemoteInfo(item); });
    // Brings the labels and actions into line with the new page without waiting for the timer.
    ActionNewUpdate();
}

// Routes a page action into the same click method as its label, so key and label share one enabled
// test. A null action is skipped.
void TFMBarForm::BindKey(QAction *action, void (TFMBarForm::*click)())
{
    if (!action)
        return;
    connect(action, &QAction::triggered, this, [this, click] {
        // A key runs the rule first, so it never acts on a stale state.
        ActionNewUpdate();
        (this->*click)();
    });
}

bool TFMBarForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event is passed on and still reaches the page.
    if (event->type() == QEvent::Show && watched == FPage)
        ActionNewUpdate();
    return QWidget::eventFilter(watched, event);
}

// Asks for the pane the page has recorded and not for the widget that has the focus now, so the
// answer holds when the focus moves to something other than a list.
bool TFMBarForm::FocusedListHasSelection() const
{
    // The list the page marks active is the one that had the focus last:
    // the left pane, else the right pane, else the remote list.
    if (!FPage)
        return false;
    switch (FPage->ActivePane()) {
    case TFMForm::LeftPane: return FPage->ShellListLeft->HasSelection();
    case TFMForm::RightPane: return FPage->ShellListRight->HasSelection();
    default: return !FPage->SelectedRemoteRows().isEmpty();
    }
}

void TFMBarForm::ActionNewUpdate()
{
    // Tested from left to right: an unset PageShown is never called and counts as not shown.
    const bool page = FPage && PageShown && PageShown();
    for (QAction *action : {ActionNew.data(), ActionEdit.data(), ActionCopy.data(), ActionMove.data(),
                            ActionRefresh.data(), ActionDelete.data()})
        if (action)
            action->setEnabled(page);
    if (!page)
        return;
    // New folder and Refresh need no selection, so the rule does not touch their labels.
    const bool selection = FocusedListHasSelection();
    for (TLinkLabel *label : {fmEdit, fmCopy, fmMove, fmDelete})
        label->setEnabled(selection);
    // Zip and UnZip work from one local pane into the other, which the
    // remote list takes the place of while connected.
    for (TLinkLabel *label : {fmZip, fmUnZip}) {
        // With a file selected in the left pane while connected, Copy is on but Zip is off, and
        // the tool tip gives the reason. After disconnecting, the same selection turns Zip on and
        // empties the tip.
        label->setEnabled(selection && !FConnected);
        label->setToolTip(FConnected ? ZipNeedsLocalPanesHint() : QString());
    }
}

// ---------------------------------------------------------------- clicks

void TFMBarForm::fmNewClick()
{
    if (fmNew->isEnabled())
        emit NewClicked();
}

void TFMBarForm::fmEditClick()
{
    // The test matters for the key: with nothing selected the F4 action is still on, but fmEdit is
    // off, so pressing F4 emits nothing. The other clicks follow the same pattern.
    if (fmEdit->isEnabled())
        emit EditClicked();
}

void TFMBarForm::fmCopyClick()
{
    if (fmCopy->isEnabled())
        emit CopyClicked();
}

void TFMBarForm::fmMoveClick()
{
    if (fmMove->isEnabled())
        emit MoveClicked();
}

void TFMBarForm::fmRefreshClick()
{
    if (fmRefresh->isEnabled())
        emit RefreshClicked();
}

void TFMBarForm::fmDeleteClick()
{
    if (fmDelete->isEnabled())
        emit DeleteClicked();
}

void TFMBarForm::fmZipClick()
{
    if (fmZip->isEnabled())
        emit ZipClicked();
}

void TFMBarForm::fmUnZipClick()
{
    if (fmUnZip->isEnabled())
        emit UnZipClicked();
}

void TFMBarForm::fmConnectClick()
{
    if (fmConnect->isEnabled())
        emit ConnectClicked();
}

void TFMBarForm::fmSyncClick()
{
    if (fmSync->isEnabled())
        emit SyncClicked();
}

void TFMBarForm::fmLogClick()
{
    if (fmLog->isEnabled())
        emit LogClicked();
}

void TFMBarForm::fmAttributesClick()
{
    // ShowInfo enables the heading and ClearInfo disables it, so the signal is sent only while an
    // item is shown.
    if (fmInfoPermissionsHead->isEnabled())
        emit AttributesClicked();
}

// ---------------------------------------------------------------- state

void TFMBarForm::ShowSessionState(bool connected)
{
    // Set before the rule runs, because Zip and UnZip read it there; the other way round they
    // would show the old session state until the next tick.
    FConnected = connected;
    ActionNewUpdate();
    fmSync->setEnabled(connected);
    fmLog->setEnabled(connected);
    fmConnect->setText(connected ? T("221", "Disconnect") : T("004", "Connect"));
}

void TFMBarForm::ShowInfo(const QString &name, const QString &type, const QString &date, const QString &size,
                          const QString &permissions)
{
    // Tells ApplyLanguage that the name line holds a real name, which a change of language must
    // not overwrite with the caption.
    FInfoShown = true;
    fmInfoFileName->setText(name);
    fmInfoFileType->setText(type);
    fmInfoDate->setText(date);
    fmInfoSize->setText(size);
    fmInfoPermissions->setText(permissions);
    fmInfoPermissionsHead->setEnabled(true);
}

void TFMBarForm::ClearInfo()
{
    FInfoShown = false;
    // The name line doubles as the group's first heading, so it falls back to its caption while
    // the value lines go blank.
    fmInfoFileName->setText(T("464", "File name"));
    for (QLabel *value : {fmInfoFileType, fmInfoDate, fmInfoSize, fmInfoPermissions})
        value->clear();
    fmInfoPermissionsHead->setEnabled(false);
}

void TFMBarForm::ShowLocalInfo(TShellListView *list)
{
    // The row the pane means by its selected path: the current one when it
    // is selected, else the first selected.
    QItemSelectionModel *selection = list->selectionModel();
    // A click can also clear the selection, as Ctrl+click on the only selected row does. The
    // details shown before then stay.
    if (!selection || !selection->hasSelection())
        return;
    QModelIndex row = list->currentIndex();
    // Ctrl+click can leave the current row unselected: with rows 2 and 5 selected and 7 just
    // deselected, 7 is current but a selected row is shown. value(0) gives an invalid index for an
    // empty list, which the next test catches.
    if (!row.isValid() || !selection->isRowSelected(row.row(), row.parent()))
        row = selection->selectedRows().value(0);
    if (!row.isValid())
        return;
    const QAbstractItemModel *model = list->model();
    // Reads from the chosen row under its own parent. ShowInfo wants type and date before size, so
    // the columns are passed in the order 0, 2, 3, 1.
    auto column = [&](int c) { return model->index(row.row(), c, row.parent()).data().toString(); };
    // Columns: name, size, type, date; a local item shows no permissions.
    ShowInfo(column(0), column(2), column(3), column(1), QString());
}

void TFMBarForm::ShowRemoteInfo(QTreeWidgetItem *item)
{
    // The click may have deselected the item; the details shown before then stay, as for a local
    // list.
    if (!item || !item->isSelected())
        return;
    // Columns: name, size, type, date, permissions.
    ShowInfo(item->text(0), item->text(2), item->text(3), item->text(1), item->text(4));
}

// ---------------------------------------------------------------- looks

void TFMBarForm::ApplyColors(const QColor &startColor, const QColor &endColor, const QColor &backColor)
{
    // All three or none: one invalid colour leaves the whole bar as it was.
    if (!startColor.isValid() || !endColor.isValid() || !backColor.isValid())
        return;
    FStartColor = startColor;
    FEndColor = endColor;
    FBackColor = backColor;
    // The form, the scroll area's viewport and the bar widget lie on top of each other, so each
    // needs the colour to give one even ground.
    for (QWidget *w : {static_cast<QWidget *>(this), FScroll->viewport(), FBar}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, backColor);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    for (TCollapsibleGroup *group : {ElExplorerBarGroup1, ElExplorerBarGroup2, ElExplorerBarGroup3, ElExplorerBarGroup4}) {
        group->SetColors(startColor, endColor);
        // The entries stand on the light ground of a list, whatever the bar's colour.
        QPalette p = group->Body()->palette();
        // palette() here is the form's own. Its Window colour was changed above, but its Base
        // colour was not.
        p.setColor(QPalette::Window, palette().color(QPalette::Base));
        group->Body()->setPalette(p);
    }
}

void TFMBarForm::ApplyLanguage()
{
    ElExplorerBarGroup1->SetCaption(T("460", "File"));
    ElExplorerBarGroup2->SetCaption(T("461", "Compress"));
    ElExplorerBarGroup3->SetCaption(T("462", "FTP"));
    ElExplorerBarGroup4->SetCaption(T("463", "Information"));
    // The key names are added outside the translated text and must match the shortcuts that
    // TFMForm::MakeKeys sets.
    fmNew->setText(T("452", "New folder") + QStringLiteral(" (F3)"));
    fmEdit->setText(T("451", "Edit file") + QStringLiteral(" (F4)"));
    fmCopy->setText(T("453", "Copy files") + QStringLiteral(" (F5)"));
    fmMove->setText(T("454", "Move files") + QStringLiteral(" (F6)"));
    fmRefresh->setText(T("467", "Refresh") + QStringLiteral(" (F7)"));
    fmDelete->setText(T("455", "Delete") + QStringLiteral(" (F8)"));
    fmZip->setText(T("456", "Zip"));
    fmUnZip->setText(T("457", "UnZip"));
    // Makes the same choice as ShowSessionState, so a change of language during a session keeps
    // the word Disconnect.
    fmConnect->setText(FConnected ? T("221", "Disconnect") : T("004", "Connect"));
    fmSync->setText(T("458", "Synchronize"));
    fmLog->setText(T("459", "View log"));
    if (!FInfoShown)
        fmInfoFileName->setText(T("464", "File name"));
    fmInfoLast->setText(T("465", "Last modified"));
    fmInfoFileSize->setText(T("466", "File size"));
    fmInfoPermissionsHead->setText(T("130", "Permissions"));
}

void TFMBarForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimized window
    // returns. It must not wipe the details or reread the groups.
    if (event->spontaneous())
        return;
    // Clears FInfoShown as well, so the ApplyLanguage call below writes the caption into the name
    // line.
    ClearInfo();
    RestoreGroups();
    ApplyColors(FStartColor, FEndColor, FBackColor);
    ApplyLanguage();
    ActionNewUpdate();
}

// ---------------------------------------------------------------- groups

void TFMBarForm::RestoreGroups()
{
    TCollapsibleGroup *const groups[GroupCount] = {ElExplorerBarGroup1, ElExplorerBarGroup2, ElExplorerBarGroup3,
                                                   ElExplorerBarGroup4};
    // Keeps StoreGroup from writing back the values just read when SetCollapsed reports a change.
    FRestoring = true;
    for (int i = 0; i < GroupCount; ++i) {
        bool collapsed = GroupCollapsedDefault[i];
        if (ReadWindowSetting) {
            const QString text = ReadWindowSetting(GroupKey(i), collapsed ? QStringLiteral("1") : QStringLiteral("0"));
            // Text that gives no number falls back to the group's default, and any number other
            // than 0 means collapsed.
            collapsed = platform::StrToIntStrict(text).value_or(collapsed ? 1 : 0) != 0;
        }
        groups[i]->SetCollapsed(collapsed);
    }
    FRestoring = false;
}

void TFMBarForm::StoreGroup(int index, bool collapsed)
{
    // Does nothing while the groups are being restored or when no writer is set.
    if (!FRestoring && WriteWindowSetting)
        WriteWindowSetting(GroupKey(index), collapsed ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFMBarForm::StoreGroups()
{
    const TCollapsibleGroup *const groups[GroupCount] = {ElExplorerBarGroup1, ElExplorerBarGroup2, ElExplorerBarGroup3,
                                                         ElExplorerBarGroup4};
    // Writes all the states, changed or not, in the same 1 and 0 form that RestoreGroups reads.
    for (int i = 0; i < GroupCount; ++i)
        StoreGroup(i, groups[i]->Collapsed());
}

} // namespace qx
