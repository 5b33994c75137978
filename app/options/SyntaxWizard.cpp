/*
 * Asks for a new syntax on two pages of one fixed-size dialog: name and extensions first, then the
 * syntax file. The constructor builds the widgets once and Prepare empties the fields and shows
 * step 1. From there Next and Back go through ShowStep, which swaps page and texts and ends in
 * UpdateNext; a change in any of the three edits calls UpdateNext as well. Next on step 2 accepts
 * the dialog, after which the caller reads the answers, which are the edits' text without trimming
 * or further checks.
 */
#include "app/options/SyntaxWizard.h"

#include "app/settings/Language.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

const QString sWizard = QStringLiteral("Options New Syntax");
const QString sButtons = QStringLiteral("Buttons");

QString WizardText(const QString &section, const char *key, const char *def)
{
    return LangText(section, QString::fromLatin1(key), QString::fromUtf8(def));
}

// Returns the label it was given, so that creating, naming and placing a label fit into one
// expression.
QLabel *NamedLabel(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TNewWizard::TNewWizard(const QString &syntaxFolder, QWidget *parent)
    : QDialog(parent), FSyntaxFolder(syntaxFolder)
{
    setObjectName(QStringLiteral("NewWizard"));
    setWindowTitle(WizardText(sWizard, "000", "Syntax wizard"));
    setProperty("helpContext", 100);

    auto *header = NamedLabel(new QLabel(QStringLiteral("Import Wizard")), "lblHeader");
    QFont big = header->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    header->setFont(big);
    FInfo = NamedLabel(new QLabel, "lblInfo");
    const char *names[] = {"lblText1", "lblText2", "lblText3", "lblText4"};
    for (int i = 0; i < 4; ++i) {
        FText[i] = NamedLabel(new QLabel, names[i]);
        FText[i]->setWordWrap(true);
        // Labels 0 and 2 are bold headings and 1 and 3 the wrapped explanations under them;
        // ShowStep fills them by the same positions.
        if (i % 2 == 0) {
            QFont bold = FText[i]->font();
            bold.setBold(true);
            FText[i]->setFont(bold);
        }
    }

    FSteps = new QStackedWidget;
    FSteps->setObjectName(QStringLiteral("PageControl"));
    {
        auto *page = new QWidget;
        auto *grid = new QGridLayout(page);
        grid->addWidget(NamedLabel(new QLabel(WizardText(sWizard, "003", "Name:")), "lblName"), 0, 0);
        FName = new QLineEdit;
        FName->setObjectName(QStringLiteral("NewEditName"));
        grid->addWidget(FName, 0, 1);
        grid->addWidget(NamedLabel(new QLabel(WizardText(sWizard, "004", "File extension:")), "lblExt"), 1, 0);
        FExt = new QLineEdit;
        FExt->setObjectName(QStringLiteral("NewEditExt"));
        grid->addWidget(FExt, 1, 1);
        grid->setRowStretch(2, 1);
        FSteps->addWidget(page);
    }
    {
        auto *page = new QWidget;
        auto *grid = new QGridLayout(page);
        grid->addWidget(NamedLabel(new QLabel(WizardText(sWizard, "005", "Syntax File:")), "lblSynFile"), 0, 0);
        FFile = new QLineEdit;
        FFile->setObjectName(QStringLiteral("SynEdit"));
        // The path can come in through the "..." button alone, so a filled field means that a file
        // was chosen.
        FFile->setReadOnly(true);
        grid->addWidget(FFile, 0, 1);
        auto *browse = new QPushButton(QStringLiteral("..."));
        browse->setObjectName(QStringLiteral("NewSynFile"));
        browse->setFixedWidth(30);
        connect(browse, &QPushButton::clicked, this, &TNewWizard::NewSynFileClick);
        grid->addWidget(browse, 0, 2);
        grid->setRowStretch(1, 1);
        FSteps->addWidget(page);
    }

    FBack = new QPushButton(WizardText(sButtons, "104", "< Back"));
    FBack->setObjectName(QStringLiteral("ButtonBack"));
    FNext = new QPushButton(WizardText(sButtons, "105", "Next >"));
    FNext->setObjectName(QStringLiteral("ButtonNext"));
    // Enter then acts as Next, or as Finished on the second step.
    FNext->setDefault(true);
    FCancel = new QPushButton(WizardText(sButtons, "101", "Cancel"));
    FCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(FBack, &QPushButton::clicked, this, &TNewWizard::ButtonBackClick);
    connect(FNext, &QPushButton::clicked, this, &TNewWizard::ButtonNextClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FName, &QLineEdit::textChanged, this, &TNewWizard::UpdateNext);
    connect(FExt, &QLineEdit::textChanged, this, &TNewWizard::UpdateNext);
    // Setting the path from code emits textChanged too, which is how choosing a file enables the
    // Finished button.
    connect(FFile, &QLineEdit::textChanged, this, &TNewWizard::UpdateNext);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(FInfo);
    for (QLabel *text : FText)
        layout->addWidget(text);
    layout->addWidget(FSteps, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBack);
    buttons->addWidget(FNext);
    buttons->addSpacing(12);
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);
    setFixedSize(480, 360);
    // Has to come last: it reaches ShowStep and UpdateNext, which use the pages, labels and
    // buttons created above.
    Prepare();
}

void TNewWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog on its parent by subtracting half its own size. With the parent's centre
    // at (1000, 600) and a size of 480 by 360, whose centre is (239, 179), the corner goes to
    // (761, 421).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void TNewWizard::Prepare()
{
    FName->clear();
    FExt->clear();
    FFile->clear();
    FInfo->setText(WizardText(QStringLiteral("FTP"), "300", "Enter the required information"));
    ShowStep(1);
}

int TNewWizard::Step() const
{
    // The step is derived from the visible page, index 0 being step 1, so there is no separate
    // counter that could disagree with it.
    return FSteps->currentIndex() + 1;
}

QString TNewWizard::Name() const
{
    return FName->text();
}

QString TNewWizard::Extensions() const
{
    return FExt->text();
}

QString TNewWizard::SyntaxFile() const
{
    return FFile->text();
}

// Expects 1 or 2. The edits are left as they are, so going back and forth keeps what the user
// entered.
void TNewWizard::ShowStep(int step)
{
    FSteps->setCurrentIndex(step - 1);
    FBack->setEnabled(step == 2);
    if (step == 1) {
        FNext->setText(WizardText(sButtons, "105", "Next >"));
        FText[0]->setText(WizardText(sWizard, "030", "Name:"));
        FText[1]->setText(WizardText(sWizard, "031",
                            "Enter a name for the syntax style. This name will be added to the "
                            "listbar in the options dialog."));
        FText[2]->setText(WizardText(sWizard, "032", "Extensions:"));
        FText[3]->setText(
            WizardText(sWizard, "033", "File extensions that will be associated with the syntax. E.g.") +
            WizardText(sWizard, "034", "  .pas or with several") + WizardText(sWizard, "035", "  .htm|.html"));
        FName->setFocus();
    } else {
        FNext->setText(WizardText(sButtons, "106", "Finished"));
        FText[0]->setText(WizardText(sWizard, "040", "Syntax File:"));
        FText[1]->setText(WizardText(sWizard, "041",
                            "Select an existing syntax file. This file contains the keywords and "
                            "other data to be used with this syntax style."));
        // The second step has one heading and one explanation, so the other pair is emptied, not
        // hidden.
        FText[2]->clear();
        FText[3]->clear();
    }
    // Each step has its own condition for Next, and changing the page emits no textChanged, so the
    // button is brought up to date here.
    UpdateNext();
}

void TNewWizard::UpdateNext()
{
    // Step 1 needs both name and extensions, step 2 the file. Blanks count as text here;
    // SourceNewClick trims the name and turns down an empty one.
    if (Step() == 1)
        FNext->setEnabled(!FName->text().isEmpty() && !FExt->text().isEmpty());
    else
        FNext->setEnabled(!FFile->text().isEmpty());
}

void TNewWizard::ButtonNextClick()
{
    // The method is public and can be called without a click, so it checks for itself that the
    // step is complete.
    if (!FNext->isEnabled())
        return;
    if (Step() == 1)
        ShowStep(2);
    else
        accept();
}

void TNewWizard::ButtonBackClick()
{
    if (Step() == 2)
        ShowStep(1);
}

void TNewWizard::NewSynFileClick()
{
    const QString filter = QStringLiteral("Syntax Files (*.syx)");
    const QString path = ChooseFile
                             ? ChooseFile(FSyntaxFolder, filter)
                             : QFileDialog::getOpenFileName(this, QString(), FSyntaxFolder, filter);
    // An empty path means the choice was cancelled and an earlier one stays. The full path is kept
    // because SourceNewClick looks for a colour scheme in the same folder.
    if (!path.isEmpty())
        FFile->setText(path);
}

} // namespace qx
