/*
 * Runs a five-page dialog that collects the details of a certificate, checks them page by page and
 * hands them to a TCertificateMaker. NextClick drives it: CheckPage must pass, StorePageFields
 * copies the inputs into FFields and ShowPage moves on, until the target page, where CreateFiles
 * starts the maker instead. The maker's Finished signal leads to ShowResults, which fills in the
 * last page, shows it and emits Done. While the maker runs, NextClick and PrevClick do nothing,
 * but the dialog can still be cancelled. Once the last page shows, closing the dialog counts as
 * accepting it.
 */
#include "remote/ui/CertificateWizard.h"

#include "remote/CertificateMaker.h"
#include "remote/ui/RemoteUi.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

// The values double as page indices in FPages, so their order must match the addWidget calls in
// the constructor. NextClick and PrevClick step by one, and tests such as page < TargetPage depend
// on the order too.
enum { NamePage, PlacePage, OwnerPage, TargetPage, ResultPage };

QLineEdit *WizardEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Rich text lets the bold tags in the wizard's notes take effect. Labels that show a path or an
// error message are switched to plain text by their page.
QLabel *Note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TCertificateWizard::TCertificateWizard(const TRemoteContext &context, QWidget *parent)
    : QDialog(parent), FContext(context)
{
    setWindowTitle(T("322", "Create Certificates"));
    FMaker = new TCertificateMaker(this);
    // ShowResults takes the signal's string as the error; an empty one means success.
    connect(FMaker, &TCertificateMaker::Finished, this, &TCertificateWizard::ShowResults);

    // Must exist before the Make...Page calls, since Page uses it as the parent of what it builds.
    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl"));
    FPages->setStyleSheet(QStringLiteral("QStackedWidget { background: white; }"));
    FPages->addWidget(MakeNamePage());
    FPages->addWidget(MakePlacePage());
    FPages->addWidget(MakeOwnerPage());
    FPages->addWidget(MakeTargetPage());
    FPages->addWidget(MakeResultPage());

    // Button captions are looked up in the Buttons section, whereas T reads the FTP section.
    const auto b = [this](const char *key, const char *def) {
        return FContext.Text(QStringLiteral("Buttons"), QString::fromLatin1(key), QString::fromLatin1(def));
    };
    FPrev = new QPushButton(QStringLiteral("< Previous"), this);
    FPrev->setObjectName(QStringLiteral("btnPrev"));
    FPrev->setEnabled(false);
    FNext = new QPushButton(b("105", "Next >"), this);
    FNext->setObjectName(QStringLiteral("btnNext"));
    FNext->setDefault(true);
    FNext->setAutoDefault(true);
    FCancel = new QPushButton(b("101", "Cancel"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(FPrev, &QPushButton::clicked, this, &TCertificateWizard::PrevClick);
    connect(FNext, &QPushButton::clicked, this, &TCertificateWizard::NextClick);
    // One button serves as Cancel on the first four pages and as Close on the last, so the page is
    // looked up at the moment of the click.
    connect(FCancel, &QPushButton::clicked, this, [this] {
        if (CurrentPage() == ResultPage)
            accept();
        else
            reject();
    });

    // Sits beside the buttons, outside the page stack, so that one label serves every page's
    // messages.
    FProblem = ProblemLabel(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FProblem, 1);
    buttons->addStretch();
    buttons->addWidget(FPrev);
    buttons->addWidget(FNext);
    buttons->addWidget(FCancel);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(WizardPicture(QStringLiteral("SSL"), this));
    top->addWidget(FPages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    setFixedSize(600, 400);
    // Comes last because ShowPage needs the pages and both the Previous and Next buttons.
    ShowPage(NamePage);
}

TCertificateWizard::~TCertificateWizard() = default;

QString TCertificateWizard::T(const char *key, const char *def) const
{
    return FContext.Text(QStringLiteral("FTP"), QString::fromLatin1(key), QString::fromUtf8(def));
}

// Builds the frame the five pages share: heading as layout item 0, text as item 1, then a gap.
// Callers cast the layout back to QVBoxLayout and MakeResultPage fetches item 1, so neither the
// layout type nor this order can change alone.
QWidget *TCertificateWizard::Page(const QString &heading, const QString &text)
{
    auto *page = new QWidget(FPages);
    auto *layout = new QVBoxLayout(page);
    auto *header = new QLabel(heading, page);
    QFont bold = header->font();
    bold.setBold(true);
    // Relative to the default font, so a 10 point font gives a 13 point heading.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    header->setFont(bold);
    layout->addWidget(header);
    layout->addWidget(Note(text, page));
    layout->addSpacing(8);
    return page;
}

QWidget *TCertificateWizard::MakeNamePage()
{
    QWidget *page = Page(T("320", "SSL Certificate Creation Wizard"), T("300", "Enter the required information"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addWidget(Note(T("302", "This wizard will help you create a self-signed client certificate, a "
                                    "certificate signing request and a private key file."),
                           page));
    FName = WizardEdit(QStringLiteral("txtCertName"), page);
    // Proposes an expiry 365 days ahead. The time of day is not displayed, and StorePageFields
    // keeps the date alone.
    FDate = new QDateTimeEdit(QDateTime::currentDateTime().addDays(365), page);
    FDate->setObjectName(QStringLiteral("DatePicker"));
    FDate->setCalendarPopup(true);
    FDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    FPassword = WizardEdit(QStringLiteral("txtPassword"), page);
    FPassword->setEchoMode(QLineEdit::Password);
    FKeySize = new QComboBox(page);
    FKeySize->setObjectName(QStringLiteral("cboKeySize"));
    FKeySize->addItems(CertificateKeySizes());
    // The box is not editable, so this selects the default only if it is among the items;
    // otherwise the first item stays selected.
    FKeySize->setCurrentText(QString::fromLatin1(DefaultKeySize));
    auto *form = new QFormLayout;
    form->addRow(T("330", "Certificate name:"), FName);
    form->addRow(T("331", "Expiration date:"), FDate);
    form->addRow(T("332", "Key password:"), FPassword);
    form->addRow(T("333", "Key size:"), FKeySize);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget *TCertificateWizard::MakePlacePage()
{
    QWidget *page = Page(T("321", "Certificate Information"), T("300", "Enter the required information"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addWidget(Note(QStringLiteral("<b>%1</b> ").arg(T("301", "Note!"))
                               + T("303", "<b>City/Town</b> and <b>State/Province</b> must be 2 - 48 characters "
                                          "long. <b>Country</b> can not be more than 2 characters long."),
                           page));
    FCommon = WizardEdit(QStringLiteral("txtCommon"), page);
    FCity = WizardEdit(QStringLiteral("txtCity"), page);
    FState = WizardEdit(QStringLiteral("txtState"), page);
    FCountry = WizardEdit(QStringLiteral("txtCountry"), page);
    // The length limits stop overlong input while typing; whatever else a field must satisfy is
    // left to RequestFieldProblem in CheckPage.
    FCountry->setMaxLength(2);
    for (QLineEdit *e : {FCommon, FCity, FState})
        e->setMaxLength(48);
    auto *form = new QFormLayout;
    form->addRow(T("334", "Common name:"), FCommon);
    form->addRow(T("335", "City/Town:"), FCity);
    form->addRow(T("336", "State/Province:"), FState);
    form->addRow(T("337", "Country:"), FCountry);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget *TCertificateWizard::MakeOwnerPage()
{
    QWidget *page = Page(T("321", "Certificate Information"), T("300", "Enter the required information"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addWidget(Note(QStringLiteral("<b>%1</b> ").arg(T("301", "Note!"))
                               + T("304", "All fields must be between 2 and 48 characters long."),
                           page));
    FMail = WizardEdit(QStringLiteral("txtMail"), page);
    FOrg = WizardEdit(QStringLiteral("txtOrg"), page);
    FBusiness = WizardEdit(QStringLiteral("txtBusiness"), page);
    // The limit is the 48 characters the note above promises, so the two have to change together.
    for (QLineEdit *e : {FMail, FOrg, FBusiness})
        e->setMaxLength(48);
    auto *form = new QFormLayout;
    form->addRow(T("338", "Email:"), FMail);
    form->addRow(T("339", "Organization:"), FOrg);
    form->addRow(T("340", "Business name:"), FBusiness);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

// The path labels start empty, because the certificate name is not known when the pages are built;
// ShowTargetPaths fills them when the page is shown.
QWidget *TCertificateWizard::MakeTargetPage()
{
    QWidget *page = Page(T("322", "Create Certificates"), T("305", "Click finish to create the following files"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    auto *form = new QFormLayout;
    // The order is certificate, key, request and must match ShowTargetPaths. The result page uses
    // another order: certificate, request, key.
    const char *captions[3] = {"Self-signed", "Key", "Req"};
    for (int i = 0; i < 3; ++i) {
        FTargets[i] = new QLabel(page);
        FTargets[i]->setObjectName(QStringLiteral("lblTarget%1").arg(i + 1));
        FTargets[i]->setWordWrap(true);
        FTargets[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromLatin1(captions[i]), FTargets[i]);
    }
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget *TCertificateWizard::MakeResultPage()
{
    QWidget *page = Page(T("323", "Finished"), T("306", "The following files have been created successfully"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    // Item 1 is the text label made by Page. It is kept because ShowResults replaces its wording
    // when the run fails.
    FResultText = static_cast<QLabel *>(layout->itemAt(1)->widget());
    const QString captions[3] = {T("307", "Self-signed client certificate"), T("308", "Certificate signing request"),
                                 T("309", "Private key file")};
    // Row i reports on entry i of the made array in ShowResults, so captions and array must keep
    // the same order.
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        FMarks[i] = new QLabel(page);
        FMarks[i]->setObjectName(QStringLiteral("imgResult%1").arg(i + 1));
        row->addWidget(FMarks[i]);
        row->addWidget(new QLabel(captions[i], page), 1);
        layout->addLayout(row);
    }
    layout->addSpacing(8);
    FFolder = Note({}, page);
    FFolder->setObjectName(QStringLiteral("lblFolder"));
    // A folder name may hold characters that rich text would read as markup, so the path is shown
    // literally.
    FFolder->setTextFormat(Qt::PlainText);
    FFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FFolder);
    FError = Note({}, page);
    FError->setObjectName(QStringLiteral("lblError"));
    // The message comes from the maker and is shown as it is, without being read as markup.
    FError->setTextFormat(Qt::PlainText);
    FError->setStyleSheet(QStringLiteral("color: #b00000"));
    FError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FError, 1);
    return page;
}

// Reads the input field itself, trimmed the same way as the name StorePageFields puts into
// FFields.
QString TCertificateWizard::CertificateName() const
{
    return FName->text().trimmed();
}

// Not trimmed, since spaces count as part of a password.
QString TCertificateWizard::KeyPassword() const
{
    return FPassword->text();
}

int TCertificateWizard::CurrentPage() const
{
    return FPages->currentIndex();
}

bool TCertificateWizard::Creating() const
{
    return FMaker->Running();
}

// Pairs the page's fields with their problems, an empty text meaning none, then reports the first
// real problem and puts the focus on its field. With both a bad name and a bad password, the user
// sees the name's message first. Pages without input fields have no pairs and pass.
bool TCertificateWizard::CheckPage(int page)
{
    QList<std::pair<QWidget *, QString>> checks;
    switch (page) {
    case NamePage: {
        QString nameProblem = CertificateNameProblem(FName->text());
        // The disk is searched only once the name itself is acceptable. A single existing file is
        // enough to refuse the name, even if the other files are absent.
        if (nameProblem.isEmpty()) {
            for (const QString &file : CertificateFiles(FContext.DataFolder, FName->text()).All()) {
                if (QFileInfo::exists(file)) {
                    nameProblem = QStringLiteral("A certificate of this name exists already: %1").arg(file);
                    break;
                }
            }
        }
        checks = {{FName, nameProblem}, {FPassword, KeyPasswordProblem(FPassword->text())}};
        break;
    }
    // Country passes its own limits, 1 and 2, in line with its two-character field; the other
    // fields use the defaults.
    case PlacePage:
        checks = {{FCommon, RequestFieldProblem(FCommon->text())},
                  {FCity, RequestFieldProblem(FCity->text())},
                  {FState, RequestFieldProblem(FState->text())},
                  {FCountry, RequestFieldProblem(FCountry->text(), 1, 2)}};
        break;
    case OwnerPage:
        checks = {{FMail, RequestFieldProblem(FMail->text())},
                  {FOrg, RequestFieldProblem(FOrg->text())},
                  {FBusiness, RequestFieldProblem(FBusiness->text())}};
        break;
    default:
        break;
    }
    for (const auto &[field, problem] : checks) {
        if (!problem.isEmpty()) {
            ShowProblem(FProblem, problem);
            field->setFocus();
            return false;
        }
    }
    // Clears the message left by an earlier failed attempt.
    ShowProblem(FProblem, {});
    return true;
}

// NextClick calls this after CheckPage has passed. Going back does not touch FFields, so a value
// changed on an earlier page counts once Next is pressed there again.
void TCertificateWizard::StorePageFields(int page)
{
    switch (page) {
    case NamePage:
        FFields.CertName = FName->text().trimmed();
        FFields.Expiry = FDate->date();
        FFields.KeyPassword = FPassword->text();
        FFields.KeySize = FKeySize->currentText();
        break;
    case PlacePage:
        FFields.CommonName = FCommon->text();
        FFields.City = FCity->text();
        FFields.State = FState->text();
        FFields.Country = FCountry->text();
        break;
    case OwnerPage:
        FFields.Email = FMail->text();
        FFields.Organization = FOrg->text();
        FFields.Business = FBusiness->text();
        break;
    default:
        break;
    }
}

void TCertificateWizard::NextClick()
{
    const int page = CurrentPage();
    // CheckPage is tested last on purpose: during a run it would wipe the progress text from
    // FProblem.
    if (page >= ResultPage || Creating() || !CheckPage(page))
        return;
    // Pages 0 to 2 store their fields and advance. Page 3 starts the maker and stays; page 4 is
    // reached through ShowResults.
    if (page < TargetPage) {
        StorePageFields(page);
        ShowPage(page + 1);
    } else {
        CreateFiles();
    }
}

// The result page has no way back, since the run is over by then. The message is cleared because
// it concerned the page being left.
void TCertificateWizard::PrevClick()
{
    const int page = CurrentPage();
    if (page == NamePage || page == ResultPage || Creating())
        return;
    ShowProblem(FProblem, {});
    ShowPage(page - 1);
}

void TCertificateWizard::ShowPage(int page)
{
    FPages->setCurrentIndex(page);
    FPrev->setEnabled(page > NamePage);
    // Set anew for each page, because the target page changes the caption to Create and going back
    // from there must restore it.
    FNext->setText(FContext.Text(QStringLiteral("Buttons"), QStringLiteral("105"), QStringLiteral("Next >")));
    switch (page) {
    case NamePage:
        FName->setFocus();
        break;
    case PlacePage:
        FCommon->setFocus();
        break;
    case OwnerPage:
        FMail->setFocus();
        break;
    case TargetPage:
        // Worked out on every visit, as the user may have gone back and changed the name.
        ShowTargetPaths();
        FNext->setText(FContext.Text(QStringLiteral("Buttons"), QStringLiteral("116"), QStringLiteral("Create")));
        FNext->setFocus();
        break;
    case ResultPage:
        FNext->hide();
        FPrev->hide();
        // The same button now closes the dialog, and as the default button it also answers Enter.
        FCancel->setText(FContext.Text(QStringLiteral("Buttons"), QStringLiteral("108"), QStringLiteral("Close")));
        FCancel->setDefault(true);
        FCancel->setFocus();
        break;
    }
}

void TCertificateWizard::ShowTargetPaths()
{
    const TCertificateFiles files = CertificateFiles(FContext.DataFolder, FFields.CertName);
    FTargets[0]->setText(files.Cer);
    FTargets[1]->setText(files.Key);
    FTargets[2]->setText(files.Csr);
}

// Starts the maker with the stored fields; the outcome arrives in ShowResults. Cancel stays
// enabled so that the user can stop the run through reject.
void TCertificateWizard::CreateFiles()
{
    FFailure.clear();
    FPrev->setEnabled(false);
    FNext->setEnabled(false);
    ShowProblem(FProblem, QStringLiteral("Creating the files..."));
    // Progress is not an error, so the label drops its red colour here; ShowResults puts it back.
    FProblem->setStyleSheet(QString());
    FMaker->Start(FContext.DataFolder, FFields);
}

void TCertificateWizard::ShowResults(const QString &error)
{
    FFailure = error;
    FProblem->setStyleSheet(QStringLiteral("color: #b00000"));
    ShowProblem(FProblem, {});
    FNext->setEnabled(true);
    const TCertificateFiles files = CertificateFiles(FContext.DataFolder, FFields.CertName);
    const QString made[3] = {files.Cer, files.Csr, files.Key};
    // A file is marked as made only if the run reported no error and the file is on disk. After an
    // error none of the three is marked as made, even if a file exists.
    for (int i = 0; i < 3; ++i)
        FMarks[i]->setPixmap(ResultMark(error.isEmpty() && QFileInfo::exists(made[i])));
    // The language text names the folder as it was on the original system:
    // the real one replaces that part.
    QString folderText = T("310", "The files are located in the folder: <progdir>\\Data\\Cert\\");
    // The text is cut at the placeholder and trimmed, leaving "The files are located in the
    // folder:", to which a space, the real folder and a slash are added. A translation without the
    // placeholder is kept whole.
    const qsizetype placeholder = folderText.indexOf(QLatin1String("<progdir>"));
    if (placeholder >= 0)
        folderText.truncate(placeholder);
    FFolder->setText(folderText.trimmed() + u' ' + CertificateFolder(FContext.DataFolder) + u'/');
    FError->setText(error);
    FResultText->setText(error.isEmpty() ? T("306", "The following files have been created successfully")
                                         : QStringLiteral("The files could not be created; nothing was kept."));
    ShowPage(ResultPage);
    // Emitted last, so that a receiver finds the result page showing and Failure() already set.
    emit Done();
}

void TCertificateWizard::reject()
{
    // Once the last page shows, only Close remains, whichever way the
    // window closes: the files made are then registered by the caller.
    if (CurrentPage() == ResultPage)
        return QDialog::accept();
    // Cancelling during a run stops the maker before the dialog closes.
    if (Creating())
        FMaker->Abort();
    QDialog::reject();
}

} // namespace qx
