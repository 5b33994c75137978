/*
 * Asks what to do with a file that already exists and turns the checked radio button into an
 * answer code. Select presets a button from a code, and accept maps the checked button back to
 * one. Closing by Abort bypasses accept, so FAnswer keeps its initial 5.
 */
#include "remote/ui/OverwritePrompt.h"

#include "remote/TransferEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qx {

TOverwritePrompt::TOverwritePrompt(const TRemoteContext &context, const QString &fileName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OverwritePrompt"));
    const auto text = [&](const char *section, const char *key, const char *def) {
        return context.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
    };
    setWindowTitle(text("FTP", "225", "Overwrite file(s)?"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("Messages", "036", "A file with the same name already exists!"), this));
    FName = new QLabel(fileName, this);
    FName->setObjectName(QStringLiteral("lblFileName"));
    // A file name may contain characters that look like markup; plain text shows it unchanged.
    FName->setTextFormat(Qt::PlainText);
    FName->setStyleSheet(QStringLiteral("color: #0000c0"));
    layout->addWidget(FName);
    layout->addWidget(new QLabel(text("Messages", "037", "Do you wish to overwrite the file?"), this));
    // Adds a button to the layout at once, so the order of the calls below is the order on screen.
    // The buttons share the dialog as parent, which makes them exclude one another.
    const auto radio = [&](const char *name, const char *key, const char *def) {
        auto *button = new QRadioButton(text("FTP", key, def), this);
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
        return button;
    };
    rbYes = radio("rbYes", "150", "Overwrite");
    rbYesAll = radio("rbYesAll", "151", "Overwrite all");
    rbYesOlder = radio("rbYesOlder", "152", "Overwrite all older files");
    rbNo = radio("rbNo", "153", "Skip");
    rbNever = radio("rbNever", "154", "Never overwrite");
    rbYes->setChecked(true);
    btnOk = new QPushButton(text("Buttons", "100", "Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnAbort = new QPushButton(text("Buttons", "107", "Abort"), this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    // Goes to this class's accept, which records the answer before the dialog closes.
    connect(btnOk, &QPushButton::clicked, this, &TOverwritePrompt::accept);
    connect(btnAbort, &QPushButton::clicked, this, &TOverwritePrompt::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAbort);
    layout->addLayout(buttons);
}

QString TOverwritePrompt::FileName() const
{
    return FName->text();
}

// Codes without a case of their own, 5 included, check the plain overwrite button. Select(3)
// checks rbYesOlder, and OK then gives 3 again. FAnswer does not change here, only in accept.
void TOverwritePrompt::Select(int code)
{
    switch (code) {
    case OverwriteAll: rbYesAll->setChecked(true); break;
    case SkipOne: rbNo->setChecked(true); break;
    case OverwriteOlder: rbYesOlder->setChecked(true); break;
    case OverwriteNever: rbNever->setChecked(true); break;
    default: rbYes->setChecked(true); break;
    }
}

// One button is checked at a time, so the order of the tests does not matter; the last branch
// stands for rbYes.
void TOverwritePrompt::accept()
{
    if (rbYesAll->isChecked())
        FAnswer = OverwriteAll;
    else if (rbYesOlder->isChecked())
        FAnswer = OverwriteOlder;
    else if (rbNo->isChecked())
        FAnswer = SkipOne;
    else if (rbNever->isChecked())
        FAnswer = OverwriteNever;
    else
        FAnswer = OverwriteOne;
    // Comes after FAnswer is set, because the base call closes the dialog and emits its signals,
    // and a listener may read Answer() right then.
    QDialog::accept();
}

} // namespace qx
