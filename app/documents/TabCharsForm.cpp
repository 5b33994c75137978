/*
 * Builds a small fixed dialog in code: a bold heading, two rows of label and number, a check box
 * and a button that accepts. The constructor makes the widgets, lays them out and fills in the
 * translated texts, but leaves both numbers empty. SetCounts must therefore run before the dialog
 * is shown. The dialog does nothing with the check box itself, so its state has to be read from
 * cbDontShow.
 */
#include "app/documents/TabCharsForm.h"

#include "app/settings/Language.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

namespace {

QLabel *NamedLabel(QWidget *parent, const char *name)
{
    // The parent owns the label and deletes it.
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TTabCharsForm::TTabCharsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TabCharsForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lblHead = NamedLabel(this, "lblHead");
    QFont bold = lblHead->font();
    bold.setBold(true);
    lblHead->setFont(bold);
    lblTabs = NamedLabel(this, "lblTabs");
    lblTabNr = NamedLabel(this, "lblTabNr");
    lblLines = NamedLabel(this, "lblLines");
    lblLineNr = NamedLabel(this, "lblLineNr");
    cbDontShow = new QCheckBox(this);
    cbDontShow->setObjectName(QStringLiteral("cbDontShow"));
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    // Made without a parent; addLayout below hands it to the dialog's main layout, which then owns
    // it.
    auto *counts = new QGridLayout;
    counts->setContentsMargins(12, 0, 0, 0);
    counts->addWidget(lblTabs, 0, 0);
    counts->addWidget(lblTabNr, 0, 1);
    counts->addWidget(lblLines, 1, 0);
    counts->addWidget(lblLineNr, 1, 1);
    counts->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cbDontShow);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHead);
    layout->addLayout(counts);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Keeps the dialog at its size hint, so it cannot be resized by hand and grows when a longer
    // text or number is set.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The texts come from the language file alone.
    const QString messages = QStringLiteral("Messages");
    setWindowTitle(LangText(messages, QStringLiteral("021")));
    lblHead->setText(LangText(messages, QStringLiteral("080")));
    lblTabs->setText(LangText(messages, QStringLiteral("081")));
    lblLines->setText(LangText(messages, QStringLiteral("082")));
    cbDontShow->setText(LangText(messages, QStringLiteral("083")));
    btnOk->setText(LangText(QStringLiteral("Buttons"), QStringLiteral("100")));
}

void TTabCharsForm::SetCounts(int tabCount, int firstTabLine)
{
    lblTabNr->setText(QString::number(tabCount));
    lblLineNr->setText(QString::number(firstTabLine));
}

} // namespace qx
