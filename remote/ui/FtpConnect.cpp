/*
 * Lets the user pick, create, edit and delete FTP profiles, and turns the picked one into a
 * connect result for the caller. FProfiles and the rows of FList run in parallel: row n of the
 * list shows FProfiles[n], so a change to one needs the same change to the other. The profiles are
 * read on the first show, changed only in memory by the buttons, and written in done(), through
 * which accept() and reject() both pass. Cancel therefore keeps edits too and only withholds the
 * Accepted result.
 */
#include "remote/ui/FtpConnect.h"

#include "remote/ui/FtpEntry.h"
#include "remote/ui/RemoteUi.h"
#include "remote/ui/SshWizard.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qx {

namespace {

// The server type's icon; the SSH tunnel has none and keeps a blank place,
// so the names stay in one column.
QIcon ListIcon(int server)
{
    QPixmap icon = ServerTypeIcon(EffectiveServerType(server));
    if (icon.isNull()) {
        icon = QPixmap(16, 16);
        // A new QPixmap holds undefined pixels until it is filled.
        icon.fill(Qt::transparent);
    }
    return QIcon(icon);
}

} // namespace

TFTPConnect::TFTPConnect(const TRemoteContext &context, QWidget *parent) : QDialog(parent), FContext(context)
{
    setWindowTitle(T("002", "FTP Profile Manager"));
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("AddressListBox"));
    FList->setUniformItemSizes(true);
    // Clicks, arrow keys and Select() all end in this signal, so the summary follows the current
    // row however it moved.
    connect(FList, &QListWidget::currentRowChanged, this, &TFTPConnect::ShowSummary);
    connect(FList, &QListWidget::itemDoubleClicked, this, &TFTPConnect::ConnectClick);

    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    QPushButton *connectButton = button(QStringLiteral("btnConnect"), T("004", "Connect"));
    connectButton->setDefault(true);
    QPushButton *newButton = button(QStringLiteral("btnNew"), T("005", "New Profile"));
    QPushButton *editButton = button(QStringLiteral("btnEdit"), T("006", "Edit Profile"));
    QPushButton *deleteButton = button(QStringLiteral("btnDelete"), T("007", "Delete"));
    QPushButton *cancelButton = button(
        QStringLiteral("btnCancel"),
        FContext.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    connect(connectButton, &QPushButton::clicked, this, &TFTPConnect::ConnectClick);
    connect(newButton, &QPushButton::clicked, this, &TFTPConnect::NewEntryClick);
    connect(editButton, &QPushButton::clicked, this, &TFTPConnect::EditEntryClick);
    connect(deleteButton, &QPushButton::clicked, this, &TFTPConnect::DeleteClick);
    connect(cancelButton, &QPushButton::clicked, this, &TFTPConnect::reject);

    FSummaryIcon = new QLabel(this);
    FSummaryIcon->setObjectName(QStringLiteral("imgSummary"));
    // The fixed size keeps the summary text in place when there is no icon to show.
    FSummaryIcon->setFixedSize(16, 16);
    FSummary = new QLabel(this);
    FSummary->setObjectName(QStringLiteral("lblSummary"));
    FSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FSkipped = new QLabel(this);
    FSkipped->setObjectName(QStringLiteral("lblSkipped"));
    FSkipped->setWordWrap(true);
    FSkipped->setStyleSheet(QStringLiteral("color: #8a5a00"));
    FSkipped->hide();

    auto *side = new QVBoxLayout;
    for (QPushButton *b : {connectButton, newButton, editButton, deleteButton})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(cancelButton);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(T("014", "Profiles"), this));
    left->addWidget(FList, 1);
    auto *summary = new QHBoxLayout;
    summary->addWidget(FSummaryIcon);
    summary->addWidget(FSummary, 1);
    left->addLayout(summary);
    left->addWidget(FSkipped);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
    resize(460, 340);

    // The caller builds and fills the editor and reads it afterwards; this function only runs it
    // and returns the dialog code.
    RunEditor = [](TFTPEntry &editor) { return editor.exec(); };
    RunSshWizard = [this] {
        TSSHWizard wizard(FContext, this);
        return wizard.exec() == QDialog::Accepted;
    };
}

QString TFTPConnect::T(const char *key, const char *def) const
{
    return FContext.Text(QStringLiteral("FTP"), QString::fromLatin1(key), QString::fromUtf8(def));
}

void TFTPConnect::showEvent(QShowEvent *event)
{
    // A second read after hiding and showing again would add every row twice and replace unsaved
    // edits with the file's content.
    if (!FLoaded)
        LoadProfiles();
    QDialog::showEvent(event);
}

void TFTPConnect::LoadProfiles()
{
    FLoaded = true;
    TProfileList list = ReadProfileList(FtpProfilesFile(FContext.DataFolder), AddressBookFile(FContext.ProgramFolder),
                                        FContext.Keys);
    // FProfiles is filled before any row is added, so a ShowSummary() set off by the list finds
    // the entry for its row.
    FProfiles = std::move(list.Profiles);
    FNotes = std::move(list.Notes);
    FList->setUpdatesEnabled(false);
    for (const TEntry &p : std::as_const(FProfiles))
        AddItem(p);
    FList->setUpdatesEnabled(true);
    if (!FNotes.isEmpty()) {
        // The first few lines show; all of them are in the tooltip.
        QStringList shown = FNotes.mid(0, 3);
        // With 5 notes, three lines show and then "... and 2 more."; with three or fewer nothing
        // is added.
        if (FNotes.size() > 3)
            shown << QStringLiteral("... and %1 more.").arg(FNotes.size() - 3);
        FSkipped->setText(QStringLiteral("Read with problems:\n") + shown.join(u'\n'));
        FSkipped->setToolTip(FNotes.mid(0, 200).join(u'\n'));
        FSkipped->show();
    }
    if (!FProfiles.isEmpty())
        Select(0);
}

void TFTPConnect::AddItem(const TEntry &profile)
{
    FList->addItem(new QListWidgetItem(ListIcon(profile.Server), profile.Name));
}

QString TFTPConnect::Summary() const
{
    return FSummary->text();
}

int TFTPConnect::SelectedIndex() const
{
    return FList->currentRow();
}

void TFTPConnect::Select(int index)
{
    FList->setCurrentRow(index);
    // setCurrentRow() emits its signal only when the row number changes. After an edit or a delete
    // the same number can stand for different data, so the summary is redrawn here in any case.
    ShowSummary();
}

void TFTPConnect::ShowSummary()
{
    const int row = FList->currentRow();
    // The row is -1 when nothing is current. The upper bound matters inside DeleteClick(), where
    // FProfiles is for a moment shorter than FList.
    if (row < 0 || row >= FProfiles.size()) {
        FSummary->clear();
        FSummaryIcon->clear();
        return;
    }
    const TEntry &p = FProfiles[row];
    FSummary->setText(ProfileSummary(p));
    FSummaryIcon->setPixmap(ServerTypeIcon(EffectiveServerType(p.Server)));
}

void TFTPConnect::NewEntryClick()
{
    TFTPEntry editor(FContext, this);
    if (RunEditor(editor) != QDialog::Accepted)
        return;
    const TEntry profile = editor.Entry();
    // Both lists grow at the end, so the numbers of the existing rows stay valid.
    FProfiles.append(profile);
    AddItem(profile);
}

void TFTPConnect::EditEntryClick()
{
    const int row = SelectedIndex();
    if (row < 0 || row >= FProfiles.size())
        return;
    TFTPEntry editor(FContext, this);
    editor.SetEntry(FProfiles[row]);
    // The editor checks every field before it closes with OK, so an edit is
    // taken whole or not at all.
    if (RunEditor(editor) == QDialog::Accepted) {
        FProfiles[row] = editor.Entry();
        QListWidgetItem *item = FList->item(row);
        item->setText(FProfiles[row].Name);
        item->setIcon(ListIcon(FProfiles[row].Server));
        Select(row);
    }
    ShowSummary();
}

void TFTPConnect::DeleteClick()
{
    const int row = SelectedIndex();
    if (row < 0 || row >= FProfiles.size())
        return;
    const QString name = FProfiles[row].Name;
    if (!AskYesNo(FContext, this, T("234", "Delete") + QStringLiteral(" ?"),
                  FContext.Text(QStringLiteral("Messages"), QStringLiteral("040"),
                                QStringLiteral("Do you really want to remove the profile:"))
                      + u' ' + name + QStringLiteral(" ? ")))
        return;
    // takeItem() can move the current row and so run ShowSummary() before the two lists agree
    // again; the range check there and the Select() below cover that. takeItem() also gives up
    // ownership of the item, hence the delete.
    FProfiles.removeAt(row);
    delete FList->takeItem(row);
    // -1 leaves nothing current and clears the summary once the last profile is gone.
    Select(FProfiles.isEmpty() ? -1 : 0);
}

void TFTPConnect::ConnectClick()
{
    // Emptied first, because the dialog can stay open after a failed save and Connect can then be
    // pressed again with another row or none.
    FResult = {};
    const int row = SelectedIndex();
    // With no row selected the dialog still closes with OK, and the caller gets an empty result.
    if (row >= 0 && row < FProfiles.size()) {
        FResult = ConnectResultFor(FProfiles[row], SslCertificatesFile(FContext.DataFolder), FContext.Keys);
        // A tunnel profile also needs the wizard to end with Done. Otherwise the dialog closes as
        // rejected, and the result filled above does not count.
        if (FProfiles[row].Server == ServerSshTunnel && !RunSshWizard()) {
            reject();
            return;
        }
    }
    accept();
}

// A dialog closed before it was ever shown has an empty FProfiles; the FLoaded test keeps that
// from replacing the stored profiles.
void TFTPConnect::done(int result)
{
    // Every close writes the profiles back, once they were read.
    if (FLoaded) {
        // A password entered while the key cannot be read needs a new key.
        if (FContext.Keys.OwnUnreadable && FContext.RenewKeys &&
            std::any_of(FProfiles.cbegin(), FProfiles.cend(), [](const TEntry &e) { return !e.Pass.isEmpty(); }))
            FContext.Keys = FContext.RenewKeys();
        // An empty string means saved, anything else is the reason it failed. Answering No returns
        // before QDialog::done(), so the dialog stays open with its edits.
        const QString why = SaveProfiles(FtpProfilesFile(FContext.DataFolder), FProfiles, FContext.Keys);
        if (!why.isEmpty()
            && !qx::AskYesNo(FContext, this, T("002", "FTP Profile Manager"),
                             QStringLiteral("The profiles could not be saved:\n%1\n\nClose without saving them?")
                                 .arg(why)))
            return;
    }
    QDialog::done(result);
}

} // namespace qx
