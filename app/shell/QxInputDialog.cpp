/*
 * Builds a small fixed-size dialog with a prompt, one edit line and two buttons, placed by pixel
 * coordinates without a layout. The caller fills in prompt and text, runs it, reads the edit and
 * then calls Wipe.
 */
#include "app/shell/QxInputDialog.h"

#include "app/settings/Language.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qx {

TInputQ::TInputQ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InputQ"));
    setFixedSize(330, 130);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Prompt = new QLabel(this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Prompt->setGeometry(8, 8, 309, 33);
    Prompt->setWordWrap(true);
    Prompt->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setGeometry(8, 48, 313, 24);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(158, 92, 80, 26);
    // Enter in the edit line presses this button and so accepts the dialog.
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(242, 92, 80, 26);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TInputQ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TInputQ::FormShow()
{
    // Button texts are looked up at each showing, not in the constructor, so they follow the
    // language in force at that moment.
    btnOk->setText(LangText(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    btnCancel->setText(
        LangText(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    Edit->setFocus();
}

// The text is gone afterwards, so the caller must copy it first, as WideInputQuery does.
void TInputQ::Wipe()
{
    Edit->setEchoMode(QLineEdit::Normal);
    setWindowTitle(QString());
    Prompt->clear();
    Edit->clear();
}

} // namespace qx
