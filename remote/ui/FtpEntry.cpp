/*
 * Edits one FTP profile in a set of form pages and manages the client certificates that a profile
 * can name. The caller fills the fields with SetEntry(), runs the dialog and takes the outcome
 * from Entry(); accept() lets the dialog close only after Check() has passed. Profile fields live
 * in the widgets alone until then, so Cancel drops them. Certificate changes are different:
 * create, import and delete act on the certificate file at once, outlast a Cancel, and end in
 * LoadCertificates(), which refills the combo box from that file.
 */
#include "remote/ui/FtpEntry.h"

#include "remote/FtpProfileRules.h"
#include "remote/OutsidePrograms.h"
#include "remote/ui/CertificateWizard.h"
#include "remote/ui/ImportSslDialog.h"
#include "remote/ui/RemoteUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace qx {

namespace {

// These values are the page indexes in FPages and also the numbers stored in the tree items. The
// order has to match the addWidget() calls in the constructor.
enum { HostPage, ConnectionPage, SslPage, SshPage };
// Takes index 0 of the certificate box, as LoadCertificates() adds it first.
// DeleteCertificateClick() relies on that position to tell it from a real certificate, and the
// text itself is what Entry() stores for it.
const QString NoCertificateItem = QStringLiteral("NONE");

QLineEdit *EntryEdit(const QString &name, QWidget *parent, const QString &text = {})
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QLabel *Info(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The order of construction matters: FPages has to exist before PageFrame() uses it as parent, and
// FCertificate and FCertNotes, made with the SSL page, before LoadCertificates() fills them.
TFTPEntry::TFTPEntry(const TRemoteContext &context, QWidget *parent) : QDialog(parent), FContext(context)
{
    setWindowTitle(T("001", "Profile Data"));
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("TntTreeView1"));
    FTree->header()->hide();
    FTree->setRootIsDecorated(true);
    FTree->setFixedWidth(150);
    const auto node = [](const QString &text, int page) {
        auto *item = new QTreeWidgetItem(QStringList{text});
        item->setData(0, Qt::UserRole, page);
        return item;
    };
    FTree->addTopLevelItem(node(T("050", "Host Info"), HostPage));
    FTree->addTopLevelItem(node(T("051", "Connection"), ConnectionPage));
    // "Security" only groups its children and has no page of its own; -1 marks that.
    QTreeWidgetItem *security = node(T("052", "Security"), -1);
    security->addChild(node(QStringLiteral("SSL"), SslPage));
    security->addChild(node(QStringLiteral("SSH"), SshPage));
    FTree->addTopLevelItem(security);
    security->setExpanded(true);
    connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const int page = item->data(0, Qt::UserRole).toInt();
        // A click on the "Security" group leaves the open page as it is.
        if (page >= 0)
            ShowPage(page);
    });

    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("ElPageControl1"));
    FPages->addWidget(PageFrame(T("050", "Host Info"), MakeHostPage()));
    FPages->addWidget(PageFrame(T("051", "Connection"), MakeConnectionPage()));
    FPages->addWidget(PageFrame(QStringLiteral("SSL"), MakeSslPage()));
    FPages->addWidget(PageFrame(QStringLiteral("SSH"), MakeSshPage()));

    const auto b = [this](const char *key, const char *def) {
        return FContext.Text(QStringLiteral("Buttons"), QString::fromLatin1(key), QString::fromLatin1(def));
    };
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setText(b("100", "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(b("101", "Cancel"));
    buttons->button(QDialogButtonBox::Help)->setText(b("102", "Help"));
    // This reaches the accept() override, so the OK button cannot get past Check().
    connect(buttons, &QDialogButtonBox::accepted, this, &TFTPEntry::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFTPEntry::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowHelp(FContext, QStringLiteral("ManageyourFTPprofiles.htm")); });
    FProblem = ProblemLabel(this);

    auto *top = new QHBoxLayout;
    top->addWidget(FTree);
    top->addWidget(FPages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(FProblem);
    layout->addWidget(buttons);
    resize(600, 380);

    // The values are copied out before the wizard goes out of scope, and only when it was
    // accepted; after a cancel the caller's strings are untouched.
    RunCertificateWizard = [this](QString &name, QString &password) {
        TCertificateWizard wizard(FContext, this);
        if (wizard.exec() != QDialog::Accepted)
            return false;
        name = wizard.CertificateName();
        password = wizard.KeyPassword();
        return true;
    };
    RunImportDialog = [this](QString &name, QString &password, QString &keyFile, QString &certFile) {
        TImportSSLDialog dialog(FContext, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.CertificateName();
        password = dialog.Password();
        keyFile = dialog.PrivateKeyFile();
        certFile = dialog.CertificateFile();
        return true;
    };
    LoadCertificates();
    // LoadCertificates() restores the index it found, which is -1 for the box that was still
    // empty. Without this line a new profile would show a blank choice instead of "NONE".
    FCertificate->setCurrentIndex(0);
    ShowPage(HostPage);
}

QString TFTPEntry::T(const char *key, const char *def) const
{
    return FContext.Text(QStringLiteral("FTP"), QString::fromLatin1(key), QString::fromUtf8(def));
}

// Puts a bold title bar above the body and returns the page for FPages. The Make...Page() methods
// create their bodies without a parent; the body gets one here, which then owns it.
QWidget *TFTPEntry::PageFrame(const QString &header, QWidget *body)
{
    auto *page = new QWidget(FPages);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(header, page);
    title->setObjectName(QStringLiteral("lblPageHeader"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // The header takes the shadow colour, the page area the face colour.
    title->setAutoFillBackground(true);
    // The background roles show only because automatic filling is on; a child widget otherwise
    // lets its parent's background through.
    title->setBackgroundRole(QPalette::Dark);
    title->setForegroundRole(QPalette::Light);
    title->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(title);
    body->setParent(page);
    body->setAutoFillBackground(true);
    body->setBackgroundRole(QPalette::Button);
    layout->addWidget(body, 1);
    return page;
}

QWidget *TFTPEntry::MakeHostPage()
{
    auto *page = new QWidget;
    FName = EntryEdit(QStringLiteral("txtName"), page);
    FAddress = EntryEdit(QStringLiteral("txtAddress"), page);
    FUser = EntryEdit(QStringLiteral("txtUser"), page);
    FPassword = EntryEdit(QStringLiteral("txtPassword"), page);
    // Hides the characters on screen only; text() still returns the password as typed, which
    // SetEntry() and Entry() depend on.
    FPassword->setEchoMode(QLineEdit::Password);
    FRemote = EntryEdit(QStringLiteral("txtRemote"), page);
    FRemote->setPlaceholderText(QStringLiteral("e.g. /home/news"));
    FLocal = EntryEdit(QStringLiteral("txtLocal"), page);
    auto *browse = new QToolButton(page);
    browse->setObjectName(QStringLiteral("btnOpenLocal"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &TFTPEntry::BrowseLocal);
    auto *local = new QHBoxLayout;
    local->addWidget(FLocal, 1);
    local->addWidget(browse);
    auto *form = new QFormLayout(page);
    form->addRow(T("008", "Profile Name"), FName);
    form->addRow(T("009", "Address"), FAddress);
    form->addRow(T("010", "User Name"), FUser);
    form->addRow(T("011", "Password (optional)"), FPassword);
    form->addRow(T("012", "Remote folder"), FRemote);
    form->addRow(T("013", "Local folder"), local);
    return page;
}

QWidget *TFTPEntry::MakeConnectionPage()
{
    auto *page = new QWidget;
    FServer = new QComboBox(page);
    FServer->setObjectName(QStringLiteral("cboServer"));
    // The index in this box is stored directly as the profile's server number, so reordering or
    // inserting items would change the meaning of saved profiles.
    FServer->addItems({QStringLiteral("FTP"), QStringLiteral("FTP/SSL (AUTH SSL)"), QStringLiteral("FTPS/Implicit SSL"),
                       QStringLiteral("SFTP/SSH")});
    // The box starts with no choice, which Entry() has to handle as its own case.
    FServer->setCurrentIndex(-1);
    // activated comes only from a choice by the user, not from setCurrentIndex(). That lets
    // SetEntry() select the server without ServerChosen() putting default values over the
    // profile's port and passive setting.
    connect(FServer, &QComboBox::activated, this, &TFTPEntry::ServerChosen);
    FPassive = new QCheckBox(T("016", "Use Passive Connection"), page);
    FPassive->setObjectName(QStringLiteral("cbPassive"));
    // The starting texts of these five fields equal the fallback values in Entry(); change them
    // together.
    FRetries = EntryEdit(QStringLiteral("txtRetries"), page, QStringLiteral("0"));
    FDelays = EntryEdit(QStringLiteral("txtDelays"), page, QStringLiteral("30"));
    FPort = EntryEdit(QStringLiteral("txtPort"), page, QStringLiteral("21"));
    FAlive = EntryEdit(QStringLiteral("txtAlive"), page, QStringLiteral("0"));
    FResumes = EntryEdit(QStringLiteral("txtResumes"), page, QStringLiteral("2"));
    for (QLineEdit *e : {FRetries, FDelays, FPort, FAlive, FResumes})
        e->setMaximumWidth(90);
    auto *form = new QFormLayout(page);
    form->addRow(T("015", "Server Type"), FServer);
    form->addRow(QString(), FPassive);
    form->addRow(T("017", "Connection retries:"), FRetries);
    form->addRow(T("018", "Connection retries delay (s):"), FDelays);
    form->addRow(T("019", "Remote port (usually 21):"), FPort);
    form->addRow(T("020", "Keep alive (s):"), FAlive);
    form->addRow(T("024", "Resumes:"), FResumes);
    return page;
}

QWidget *TFTPEntry::MakeSslPage()
{
    auto *page = new QWidget;
    FCertificate = new QComboBox(page);
    FCertificate->setObjectName(QStringLiteral("cboCertificate"));
    auto *import = new QPushButton(
        FContext.Text(QStringLiteral("Options Syntax"), QStringLiteral("009"), QStringLiteral("Import")), page);
    import->setObjectName(QStringLiteral("btnImportCertificate"));
    auto *remove = new QPushButton(T("007", "Delete"), page);
    remove->setObjectName(QStringLiteral("btnDeleteCertificate"));
    auto *create = new QPushButton(
        FContext.Text(QStringLiteral("Buttons"), QStringLiteral("116"), QStringLiteral("Create")), page);
    create->setObjectName(QStringLiteral("btnCreateCertificate"));
    connect(import, &QPushButton::clicked, this, &TFTPEntry::ImportCertificateClick);
    connect(remove, &QPushButton::clicked, this, &TFTPEntry::DeleteCertificateClick);
    connect(create, &QPushButton::clicked, this, &TFTPEntry::CreateCertificateClick);
    FDataChannel = new QCheckBox(T("021", "Use unencrypted data channel"), page);
    FDataChannel->setObjectName(QStringLiteral("cbDataChannel"));
    FCommandChannel = new QCheckBox(T("022", "Use unencrypted command channel after connection"), page);
    FCommandChannel->setObjectName(QStringLiteral("cbCommandChannel"));
    FCertNotes = Info({}, page);
    FCertNotes->setObjectName(QStringLiteral("lblCertificateNotes"));
    FCertNotes->setStyleSheet(QStringLiteral("color: #8a5a00"));
    // Stays hidden until LoadCertificates() has notes to show.
    FCertNotes->hide();

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(T("027", "Client Cretificates"), page));
    auto *row = new QHBoxLayout;
    row->addWidget(FCertificate, 1);
    row->addWidget(import);
    row->addWidget(remove);
    layout->addLayout(row);
    layout->addWidget(FCertNotes);
    layout->addWidget(FDataChannel);
    layout->addWidget(FCommandChannel);
    layout->addSpacing(8);
    auto *createRow = new QHBoxLayout;
    createRow->addWidget(Info(T("023", "Create a new certificate. The new certificate will be imported and available "
                                       "in the client certificate combo box."),
                              page),
                         1);
    createRow->addWidget(create, 0, Qt::AlignTop);
    layout->addLayout(createRow);
    layout->addStretch();
    return page;
}

// Nothing on this page belongs to the profile, so SetEntry(), Check() and Entry() have no part for
// it.
QWidget *TFTPEntry::MakeSshPage()
{
    auto *page = new QWidget;
    auto *create = new QPushButton(
        FContext.Text(QStringLiteral("Buttons"), QStringLiteral("116"), QStringLiteral("Create")), page);
    create->setObjectName(QStringLiteral("btnSSHCreate"));
    // A missing PuTTYgen is passed over, as a missing PuTTY is.
    connect(create, &QPushButton::clicked, this,
            [this] { StartPuttygen(FContext.ProgramFolder, FContext.StartDetached); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Info(T("053", "When activated the SFTP/SSH connection wizard will help you connect to another "
                                    "computer. The FTP connection is then established through the SSH tunnel. If you "
                                    "need a key pair you can create them below."),
                           page));
    layout->addSpacing(8);
    auto *row = new QHBoxLayout;
    row->addWidget(Info(T("054", "Create a public and private key pair using PuttyGen."), page), 1);
    row->addWidget(create, 0, Qt::AlignTop);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

int TFTPEntry::CurrentPage() const
{
    return FPages->currentIndex();
}

// Opens a page and marks its tree item. Check() relies on this to bring a bad field into view.
// Marking the item does not emit itemClicked, so the click handler is not entered again.
void TFTPEntry::ShowPage(int page)
{
    FPages->setCurrentIndex(page);
    // The tree shows which page is open, however it was chosen.
    for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
        // The iterator goes down into children too. For SslPage, which is 2, it passes 0, 1 and
        // the group's -1 before it stops at the SSL item.
        if ((*it)->data(0, Qt::UserRole).toInt() == page) {
            FTree->setCurrentItem(*it);
            break;
        }
    }
}

// Runs when the user picks a server type. Port and passive mode are replaced even if they were
// edited before; the address changes only if the type brings its own host, so a typed address
// otherwise survives.
void TFTPEntry::ServerChosen(int index)
{
    const TServerDefaults defaults = ServerTypeDefaults(index);
    FPort->setText(defaults.Port);
    FPassive->setChecked(defaults.Passive);
    if (!defaults.Host.isEmpty())
        FAddress->setText(defaults.Host);
}

void TFTPEntry::BrowseLocal()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder"), FLocal->text());
    // A cancelled folder dialog returns an empty string, and the old folder stays.
    if (!folder.isEmpty())
        FLocal->setText(folder);
}

void TFTPEntry::SetEntry(const TEntry &p)
{
    FName->setText(p.Name);
    FAddress->setText(p.Host);
    FUser->setText(p.User);
    FPassword->setText(p.Pass);
    FRemote->setText(p.Remote);
    FLocal->setText(p.Local);
    // A server number outside the box, such as 7 with four items, selects nothing. Entry() then
    // gives ServerPlain unless the user picks a type.
    FServer->setCurrentIndex(p.Server >= 0 && p.Server < FServer->count() ? p.Server : -1);
    FPassive->setChecked(p.Passive);
    FRetries->setText(QString::number(p.Retries));
    FDelays->setText(QString::number(p.Delay));
    FPort->setText(QString::number(p.Port));
    FResumes->setText(QString::number(p.Resumes));
    FAlive->setText(QString::number(p.Alive));
    FDataChannel->setChecked(p.DataChannel);
    FCommandChannel->setChecked(p.CmdChannel);
    // Kept because the box may not list this name. findText() then returns -1, the box shows no
    // choice, and Entry() falls back to the name kept here, so an edit elsewhere does not lose the
    // certificate.
    FOriginalCertificate = p.SSLCert;
    FCertificate->setCurrentIndex(FCertificate->findText(p.SSLCert, Qt::MatchExactly));
}

bool TFTPEntry::Check()
{
    // Each problem carries the page and the field it belongs to. The name's entry is added even
    // when its text is empty, meaning no problem, and the loop below skips it. The order of the
    // list decides which problem is reported, the name first.
    QList<std::tuple<int, QWidget *, QString>> problems;
    problems.append({HostPage, FName, ProfileNameProblem(FName->text())});
    // The keys are those of the field labels on the connection page, so the message can name the
    // field as the user sees it.
    const std::pair<QLineEdit *, const char *> numbers[] = {{FRetries, "017"}, {FDelays, "018"}, {FPort, "019"},
                                                            {FResumes, "024"}, {FAlive, "020"}};
    for (const auto &[field, key] : numbers) {
        if (!ParseProfileNumber(field->text())) {
            // The label loses its colon to fit into the sentence: "x" typed under "Resumes:" gives
            // "x" is not a whole number (Resumes). An empty label drops the brackets as well. Both
            // texts go into one arg() call, so a "%2" typed by the user is not taken for a
            // placeholder.
            const QString label = T(key, "").remove(u':');
            problems.append({ConnectionPage, field,
                             QStringLiteral("\"%1\" is not a whole number%2.")
                                 .arg(field->text(), label.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(label))});
        }
    }
    for (const auto &[page, field, problem] : problems) {
        if (!problem.isEmpty()) {
            // The page comes first, since a field on a page that is not showing cannot take the
            // focus at once.
            ShowPage(page);
            field->setFocus();
            ShowProblem(FProblem, problem);
            return false;
        }
    }
    // The empty text replaces a message left from an earlier failed check.
    ShowProblem(FProblem, {});
    return true;
}

TEntry TFTPEntry::Entry() const
{
    TEntry e;
    e.Name = FName->text();
    e.Host = FAddress->text();
    e.User = FUser->text();
    e.Pass = FPassword->text();
    e.Remote = FRemote->text();
    e.Local = FLocal->text();
    // A certificate the list does not show (skipped as unusable) stays chosen.
    e.SSLCert = FCertificate->currentIndex() < 0 ? FOriginalCertificate : FCertificate->currentText();
    // A server type never chosen is plain FTP.
    e.Server = FServer->currentIndex() < 0 ? ServerPlain : FServer->currentIndex();
    e.Passive = FPassive->isChecked();
    // ParseProfileNumber() gives no value for text it cannot read, and value_or() then puts in the
    // field's starting value; an unreadable delay becomes 30. After a successful Check() these
    // fallbacks are not reached.
    e.Retries = ParseProfileNumber(FRetries->text()).value_or(0);
    e.Delay = ParseProfileNumber(FDelays->text()).value_or(30);
    e.Port = ParseProfileNumber(FPort->text()).value_or(21);
    e.Resumes = ParseProfileNumber(FResumes->text()).value_or(2);
    e.DataChannel = FDataChannel->isChecked();
    e.CmdChannel = FCommandChannel->isChecked();
    e.Alive = ParseProfileNumber(FAlive->text()).value_or(0);
    return e;
}

void TFTPEntry::accept()
{
    if (Check())
        QDialog::accept();
}

void TFTPEntry::LoadCertificates()
{
    // Read before clear(), which resets the index.
    const int selected = FCertificate->currentIndex();
    FCertificate->clear();
    FCertificate->addItem(NoCertificateItem);
    const TCertificateList list = ReadCertificateList(SslCertificatesFile(FContext.DataFolder), FContext.Keys);
    for (const TSslCertificate &c : list.Certificates)
        FCertificate->addItem(c.Name);
    // The position is kept, not the name. With "NONE" and two certificates, index 2 stays
    // selected; if only one certificate is left, it is out of range and becomes -1. An index of -1
    // stays -1, so a profile's unlisted certificate is still remembered through
    // FOriginalCertificate.
    FCertificate->setCurrentIndex(selected < FCertificate->count() ? selected : -1);
    FCertNotes->setText(list.Notes.join(u'\n'));
    FCertNotes->setVisible(!list.Notes.isEmpty());
}

// Shared last step of create and import. The key is renewed only if the present one cannot be read
// and there is a password to store; a certificate without a password leaves the keys alone.
void TFTPEntry::StoreCertificate(const TSslCertificate &certificate)
{
    if (FContext.Keys.OwnUnreadable && FContext.RenewKeys && !certificate.Password.isEmpty())
        FContext.Keys = FContext.RenewKeys();
    // An empty string means success. The box is refilled after a failure too, so it shows what the
    // file really holds.
    const QString why = AddCertificate(SslCertificatesFile(FContext.DataFolder), certificate, FContext.Keys);
    if (!why.isEmpty())
        ShowProblem(FProblem, why);
    LoadCertificates();
}

void TFTPEntry::CreateCertificateClick()
{
    QString name, password;
    // The function members are public and can be replaced; calling an empty std::function would
    // throw, so that case counts as a cancel.
    if (!RunCertificateWizard || !RunCertificateWizard(name, password))
        return;
    // Trimmed before the file paths are derived from it, so the files looked for and the name
    // registered belong together.
    name = name.trimmed();
    const TCertificateFiles files = CertificateFiles(FContext.DataFolder, name);
    // A wizard that made no files registers nothing.
    if (name.isEmpty() || !QFileInfo::exists(files.Cer) || !QFileInfo::exists(files.Key))
        return;
    StoreCertificate({name, files.Cer, files.Key, password});
}

void TFTPEntry::ImportCertificateClick()
{
    QString name, password, keyFile, certFile;
    if (!RunImportDialog || !RunImportDialog(name, password, keyFile, certFile))
        return;
    name = name.trimmed();
    // The name is a section and ends with "|" in the list of names.
    if (const QString why = CertificateNameProblem(name); !why.isEmpty()) {
        // Nothing has been stored at this point; the user has to start the import again with
        // another name.
        ShowProblem(FProblem, why);
        return;
    }
    // The certificate file comes before the key file here, the reverse of their order in
    // RunImportDialog. Both are strings, so the compiler would not notice a swap.
    StoreCertificate({name, certFile, keyFile, password});
}

void TFTPEntry::DeleteCertificateClick()
{
    // Covers -1, where nothing is chosen, and 0, the "NONE" item, which is no entry of the file.
    if (FCertificate->currentIndex() <= 0)
        return;
    const QString name = FCertificate->currentText();
    if (!AskYesNo(FContext, this, T("311", "Delete Certificate"),
                  T("312", "Do you really want to delete the certificate:") + u' ' + name))
        return;
    // Only this name leaves the file's list: certificates skipped as
    // unusable stay listed there.
    const QString why = DeleteCertificate(SslCertificatesFile(FContext.DataFolder), name);
    if (!why.isEmpty())
        ShowProblem(FProblem, why);
    // Has to come before the reload, which keeps the position. With "NONE", A and B, deleting A at
    // index 1 would otherwise leave B, now at index 1, chosen for the profile without the user
    // having picked it.
    FCertificate->setCurrentIndex(0);
    LoadCertificates();
}

} // namespace qx
