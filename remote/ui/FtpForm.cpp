/*
 * Builds the FTP panel's widgets and keeps them in step with the session state it is told about.
 * User actions leave as signals, and the panel changes no remote state itself. The owner answers
 * by calling ShowSessionState, SetFolder, ShowRows and SetProgress. ShowRows keeps a copy of the
 * rows in FRows and stores a row's index in its list item, which is how SelectedRow gets from the
 * selection back to the full row.
 */
#include "remote/ui/FtpForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qx {

TFTPForm::TFTPForm(const TRemoteContext &context, QWidget *parent) : QWidget(parent), FContext(context)
{
    FBar = new QToolBar(this);
    FBar->setObjectName(QStringLiteral("ToolBar"));
    FBar->setIconSize(QSize(16, 16));
    // Makes a tool button whose click is passed straight on as one of the form's own signals. The
    // signals take no argument, so the checked flag that clicked carries is dropped.
    auto button = [this](const char *name, QStyle::StandardPixmap icon, void (TFTPForm::*signal)()) {
        auto *b = new QToolButton(FBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, signal);
        FBar->addWidget(b);
        return b;
    };
    tbFTPConnect = button("tbFTPConnect", QStyle::SP_DriveNetIcon, &TFTPForm::ConnectClicked);
    // A click flips a checkable button before the session has changed. ShowSessionState sets the
    // mark again from the real state, so call it after a failed or cancelled connect too.
    tbFTPConnect->setCheckable(true);
    FBar->addSeparator();
    tbFTPRoot = button("tbFTPRoot", QStyle::SP_DirHomeIcon, &TFTPForm::RootClicked);
    tbFTPBack = button("tbFTPBack", QStyle::SP_FileDialogToParent, &TFTPForm::BackClicked);
    tbFTPNew = button("tbFTPNew", QStyle::SP_FileDialogNewFolder, &TFTPForm::NewFolderClicked);
    tbFTPDelete = button("tbFTPDelete", QStyle::SP_TrashIcon, &TFTPForm::DeleteClicked);

    FTPEdit = new QLineEdit(QStringLiteral("/"), this);
    FTPEdit->setObjectName(QStringLiteral("FTPEdit"));
    // Return sends the typed folder out as a request. The flag keeps the signal from going out
    // while no session is shown.
    connect(FTPEdit, &QLineEdit::returnPressed, this, [this] {
        if (FConnected)
            emit FolderEntered(FTPEdit->text());
    });

    // Created without a parent, because FPages takes ownership when the list is added to it below.
    FTPListView = new QTreeWidget;
    FTPListView->setObjectName(QStringLiteral("FTPListView"));
    FTPListView->setRootIsDecorated(false);
    FTPListView->setUniformRowHeights(true);
    FTPListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTPListView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                                  QStringLiteral("Date"), QStringLiteral("Permissions")});
    // One width per header label above; a new column needs a change in both lists, in the loop
    // bound and in ShowRows.
    const int widths[] = {120, 100, 150, 100, 100};
    for (int i = 0; i < 5; ++i)
        FTPListView->setColumnWidth(i, widths[i]);
    // The clicked item and column are dropped, so a listener asks SelectedRow for what was opened.
    connect(FTPListView, &QTreeWidget::itemDoubleClicked, this, [this] { emit ItemOpened(); });
    connect(FTPListView, &QTreeWidget::itemSelectionChanged, this, &TFTPForm::SelectionChanged);

    // What the panel says while no session is open: never an empty box.
    auto *notConnected = new QWidget;
    notConnected->setObjectName(QStringLiteral("NotConnectedPage"));
    FNote = new QLabel(notConnected);
    FNote->setObjectName(QStringLiteral("lblNotConnected"));
    FNote->setWordWrap(true);
    FNote->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FConnectButton = new QPushButton(notConnected);
    FConnectButton->setObjectName(QStringLiteral("btnConnect"));
    connect(FConnectButton, &QPushButton::clicked, this, &TFTPForm::ConnectClicked);
    auto *noteLayout = new QVBoxLayout(notConnected);
    noteLayout->addSpacing(16);
    noteLayout->addWidget(FNote);
    noteLayout->addWidget(FConnectButton, 0, Qt::AlignHCenter);
    noteLayout->addStretch();

    // The order of adding fixes the page numbers: 0 is the note, 1 is the list. ShowSessionState
    // switches by these numbers.
    FPages = new QStackedWidget(this);
    FPages->addWidget(notConnected);
    FPages->addWidget(FTPListView);

    lblFTPProgress = new QLabel(this);
    lblFTPProgress->setObjectName(QStringLiteral("lblFTPProgress"));
    lblFTPProgress->setMargin(2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FBar);
    layout->addWidget(FTPEdit);
    layout->addWidget(FPages, 1);
    layout->addWidget(lblFTPProgress);

    // Both calls touch the buttons, the field, the pages and the note, so they have to come after
    // everything above has been created.
    ShowSessionState(false);
    ApplyLanguage();
}

QString TFTPForm::T(const char *section, const char *key, const char *def) const
{
    return FContext.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
}

void TFTPForm::ShowSessionState(bool connected)
{
    // Set first, since the Return handler and SessionShown read it. setChecked on the next line
    // does not emit clicked, so updating the button cannot start another connect.
    FConnected = connected;
    tbFTPConnect->setChecked(connected);
    for (QToolButton *b : {tbFTPRoot, tbFTPBack, tbFTPNew, tbFTPDelete})
        b->setEnabled(connected);
    FTPEdit->setReadOnly(!connected);
    FPages->setCurrentIndex(connected ? 1 : 0);
    // Going offline drops the old folder and rows. Going online leaves both untouched; the caller
    // fills them with SetFolder and ShowRows.
    if (!connected) {
        FTPEdit->setText(QStringLiteral("/"));
        ShowRows({});
    }
}

void TFTPForm::SetProgress(const QString &text)
{
    lblFTPProgress->setText(text);
}

void TFTPForm::SetFolder(const QString &folder)
{
    FTPEdit->setText(folder);
}

QString TFTPForm::Folder() const
{
    return FTPEdit->text();
}

// In an extended selection the current item can be unselected, for instance after Ctrl+click on
// it, so being current is not enough. With several rows selected, this still names just the
// current one.
QString TFTPForm::SelectedName() const
{
    const QTreeWidgetItem *item = FTPListView->currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
}

TRemoteRow TFTPForm::SelectedRow() const
{
    const QTreeWidgetItem *item = FTPListView->currentItem();
    if (!item || !item->isSelected())
        return {};
    // The item holds an index into FRows, not the row itself. The range check turns an index that
    // does not fit into an empty row instead of reading past the list.
    const int index = item->data(0, Qt::UserRole).toInt();
    return index >= 0 && index < FRows.size() ? FRows[index] : TRemoteRow{};
}

void TFTPForm::ShowRows(const QList<TRemoteRow> &rows)
{
    // FRows is replaced before the list is cleared, because clearing can drop a selection and so
    // emit SelectionChanged while this method is still running.
    FRows = rows;
    FTPListView->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon folderLink = style()->standardIcon(QStyle::SP_DirLinkIcon);
    const QIcon fileLink = style()->standardIcon(QStyle::SP_FileLinkIcon);
    const QIcon file = style()->standardIcon(QStyle::SP_FileIcon);
    const QLocale locale;
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TRemoteRow &row = rows[i];
        // Only plain files with a valid time get a date, converted to local time; folders and both
        // kinds of link leave the column empty.
        const QString date = row.Kind == RemoteFile && row.Modified.isValid()
                                 ? locale.toString(row.Modified.toLocalTime(), QLocale::ShortFormat)
                                 : QString();
        auto *item = new QTreeWidgetItem({row.Name, row.SizeText, row.TypeText, date, row.Permissions});
        // Must be the position in FRows, as SelectedRow looks the row up by it: the third row
        // stores 2 and reads back FRows[2].
        item->setData(0, Qt::UserRole, int(i));
        item->setIcon(0, row.Kind == RemoteFolder       ? folder
                         : row.Kind == RemoteFolderLink ? folderLink
                         : row.Kind == RemoteFileLink   ? fileLink
                                                        : file);
        items.append(item);
    }
    FTPListView->addTopLevelItems(items);
}

// Can be called again after a language change, since it just sets texts on existing widgets. The
// note is fixed English and does not go through T.
void TFTPForm::ApplyLanguage()
{
    tbFTPConnect->setToolTip(T("Hints", "100", "Connect/Disconnect"));
    tbFTPRoot->setToolTip(T("Hints", "101", "Root"));
    tbFTPBack->setToolTip(T("Hints", "102", "Back"));
    tbFTPNew->setToolTip(T("Hints", "103", "New Folder"));
    tbFTPDelete->setToolTip(T("Hints", "028", "Delete"));
    FNote->setText(QStringLiteral("Not connected to a remote site.\n\nConnect to choose one of your FTP profiles."));
    FConnectButton->setText(T("FTP", "004", "Connect"));
}

// An invalid start colour leaves the current look as it is. With a valid start and an invalid end,
// both gradient stops get the start colour, which gives a plain fill.
void TFTPForm::ApplyColors(const QColor &start, const QColor &end, bool flat)
{
    if (!start.isValid())
        return;
    const QColor to = end.isValid() ? end : start;
    // The border text is completed by its own arg call first, then the three values go into the
    // outer text in one pass. A flat skin gives "border: none", otherwise a one pixel bevel in the
    // end colour.
    FBar->setStyleSheet(QStringLiteral("QToolBar#ToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                       "stop:0 %1, stop:1 %2); border: %3; }")
                            .arg(start.name(), to.name(), flat ? QStringLiteral("none") : QStringLiteral("1px outset %1").arg(to.name())));
    QPalette p = palette();
    p.setColor(QPalette::Window, start);
    setPalette(p);
    // A child widget does not paint its window colour by itself, so without this the palette
    // change would not show behind the controls.
    setAutoFillBackground(true);
}

} // namespace qx
