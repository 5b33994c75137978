// The print dialog and the abort window.

#include "app/printing/PrintDialog.h"

#include "app/printing/QxPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qx {


// Turns the texts of the two page fields into numbers and returns an empty string when they form a
// range, else the message to show. from and to are written even on failure, so a caller uses them
// only after an empty result. done() calls it to decide whether the dialog may close, and
// RunPrintCommand calls it again after the dialog is accepted to get the numbers.
QString ReadPageRange(const QString &fromText, const QString &toText, int &from, int &to)
{
    bool okFrom = false, okTo = false;
    from = fromText.trimmed().toInt(&okFrom);
    to = toText.trimmed().toInt(&okTo);
    // The validator on the fields lets an empty text and any count of digits through; toInt fails
    // on the empty text and on a number too large for int, and both end here. "0" converts but is
    // below the first page.
    if (!okFrom || !okTo || from < 1 || to < 1)
        return QStringLiteral("Enter the first and the last page to print as numbers from 1 on.");
    // Equal numbers pass: "3" and "3" print one page, while "5" and "2" give the message.
    if (from > to)
        return QStringLiteral("The first page to print (%1) is after the last one (%2).").arg(from).arg(to);
    return QString();
}

// The dialog keeps a reference to the printer, which must outlive it. Choices of device act on
// that printer at once, so Cancel does not take them back.
TQxPrintDialog::TQxPrintDialog(TQxPrinter &printer, QWidget *parent) : QDialog(parent), FPrinter(printer)
{
    setObjectName(QStringLiteral("QxPrintDialog"));
    setWindowTitle(QStringLiteral("Print"));
    auto *layout = new QVBoxLayout(this);

    DeviceGroup = new QGroupBox(QStringLiteral("Device"), this);
    auto *device = new QGridLayout(DeviceGroup);
    ComboBox = new QComboBox(DeviceGroup);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    // Filling an empty combo box makes its first entry current. The handler that calls
    // SetPrinterIndex is connected further down, so neither this nor the next line changes the
    // printer's own choice.
    ComboBox->addItems(TQxPrinter::Printers());
    ComboBox->setCurrentIndex(printer.PrinterIndex());
    NameLabel = new QLabel(QStringLiteral("Name:"), DeviceGroup);
    FileLabel = new QLabel(DeviceGroup);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    BtnSetup = new QPushButton(QStringLiteral("Setup..."), DeviceGroup);
    BtnSetup->setObjectName(QStringLiteral("BtnSetup"));
    device->addWidget(NameLabel, 0, 0);
    device->addWidget(ComboBox, 0, 1);
    device->addWidget(BtnSetup, 0, 2);
    device->addWidget(new QLabel(QStringLiteral("File:"), DeviceGroup), 1, 0);
    device->addWidget(FileLabel, 1, 1, 1, 2);
    layout->addWidget(DeviceGroup);

    PrintGroup = new QGroupBox(QStringLiteral("Print"), this);
    auto *range = new QGridLayout(PrintGroup);
    // The three radio buttons share PrintGroup as parent, which makes them exclude each other:
    // checking one unchecks the others.
    PrintAll = new QRadioButton(QStringLiteral("All"), PrintGroup);
    PrintAll->setObjectName(QStringLiteral("PrintAll"));
    PrintPages = new QRadioButton(QStringLiteral("Pages"), PrintGroup);
    PrintPages->setObjectName(QStringLiteral("PrintPages"));
    PrintSelection = new QRadioButton(QStringLiteral("Selection"), PrintGroup);
    PrintSelection->setObjectName(QStringLiteral("PrintSelection"));
    EditFrom = new QLineEdit(PrintGroup);
    EditFrom->setObjectName(QStringLiteral("EditFrom"));
    EditTo = new QLineEdit(PrintGroup);
    EditTo->setObjectName(QStringLiteral("EditTo"));
    // Digits only, as a page number is typed.
    for (QLineEdit *edit : {EditFrom, EditTo})
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    range->addWidget(PrintAll, 0, 0);
    range->addWidget(PrintPages, 1, 0);
    range->addWidget(new QLabel(QStringLiteral("From:"), PrintGroup), 1, 1);
    range->addWidget(EditFrom, 1, 2);
    range->addWidget(new QLabel(QStringLiteral("To:"), PrintGroup), 1, 3);
    range->addWidget(EditTo, 1, 4);
    range->addWidget(PrintSelection, 2, 0);
    layout->addWidget(PrintGroup);

    OptionsGroup = new QGroupBox(QStringLiteral("Options"), this);
    auto *options = new QHBoxLayout(OptionsGroup);
    Syntax = new QCheckBox(QStringLiteral("Syntax Print"), OptionsGroup);
    Syntax->setObjectName(QStringLiteral("Syntax"));
    WordWrap = new QCheckBox(QStringLiteral("Wrap text"), OptionsGroup);
    WordWrap->setObjectName(QStringLiteral("WordWrap"));
    options->addWidget(Syntax);
    options->addWidget(WordWrap);
    layout->addWidget(OptionsGroup);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    BitBtn3 = button("BitBtn3", QStringLiteral("Help"));
    buttons->addStretch();
    btnOk = button("btnOk", QStringLiteral("OK"));
    btnPreview = button("btnPreview", QStringLiteral("Preview"));
    btnPreview->hide();
    BitBtn2 = button("BitBtn2", QStringLiteral("Cancel"));
    layout->addLayout(buttons);
    btnOk->setDefault(true);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Both buttons accept. RunPrintCommand shows just one of them and knows from its own argument
    // whether to preview or print.
    connect(btnPreview, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // No help file is installed with this program: Help does nothing.
    connect(ComboBox, &QComboBox::currentIndexChanged, this, [this](int index) { FPrinter.SetPrinterIndex(index); });
    connect(BtnSetup, &QPushButton::clicked, this, [this] {
        QPageSetupDialog setup(&FPrinter.Printer(), this);
        setup.exec();
        // The page setup works on the same printer object, so the index is read again afterwards,
        // whether the setup was confirmed or not. If it differs from the entry shown, the handler
        // above runs and passes it to SetPrinterIndex.
        ComboBox->setCurrentIndex(FPrinter.PrinterIndex());
    });
    // clicked comes from the user, not from setChecked. Code that checks a button itself must
    // therefore call EnableRange too, as the end of this constructor and SetHasSelection do.
    connect(PrintAll, &QRadioButton::clicked, this, [this] { EnableRange(false); });
    connect(PrintSelection, &QRadioButton::clicked, this, [this] { EnableRange(false); });
    connect(PrintPages, &QRadioButton::clicked, this, &TQxPrintDialog::PrintPagesClick);
    PrintAll->setChecked(true);
    EnableRange(false);
}

void TQxPrintDialog::EnableRange(bool on)
{
    EditFrom->setEnabled(on);
    EditTo->setEnabled(on);
}

// Runs on each click, also when Pages is already chosen, and then puts both fields back to 1.
void TQxPrintDialog::PrintPagesClick()
{
    EnableRange(true);
    EditFrom->setText(QStringLiteral("1"));
    EditTo->setText(QStringLiteral("1"));
}

// Called before the dialog is shown, it picks the starting choice: the selection if there is one,
// else the whole document, so that a disabled button is never left checked.
void TQxPrintDialog::SetHasSelection(bool hasSelection)
{
    PrintSelection->setEnabled(hasSelection);
    if (hasSelection) {
        PrintSelection->setChecked(true);
    } else {
        PrintAll->setChecked(true);
    }
    EnableRange(false);
}

// accept() and reject() both end in done(), so the range is checked here for either accepting
// button, while Cancel passes unchecked.
void TQxPrintDialog::done(int result)
{
    // A page range that cannot be printed keeps the dialog open with a message.
    if (result == QDialog::Accepted && PrintPages->isChecked()) {
        int from = 0, to = 0;
        const QString error = ReadPageRange(EditFrom->text(), EditTo->text(), from, to);
        if (!error.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), error);
            // Without the call to QDialog::done the dialog stays open and exec() goes on, with the
            // typed text still in the fields.
            return;
        }
    }
    QDialog::done(result);
}

// The window only reports the wish to stop: its button sets the caller's flag, which must outlive
// the window. The print job asks for the flag through job.Aborted, resets it and closes the window
// itself.
TPrintAbort::TPrintAbort(bool &aborted, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintAbort"));
    setWindowTitle(QStringLiteral("Printing..."));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Working..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // RunPrintJob sets the range to the first and last line printed, or for a hex view to its rows
    // of 16 bytes, and moves the value as the job proceeds.
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    BtnAbort = new QPushButton(QStringLiteral("Abort"), this);
    BtnAbort->setObjectName(QStringLiteral("BtnAbort"));
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar);
    layout->addWidget(BtnAbort, 0, Qt::AlignCenter);
    connect(BtnAbort, &QPushButton::clicked, this, [&aborted] { aborted = true; });
}

} // namespace qx
