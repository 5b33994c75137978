/*
 * Builds the dialog in code and gathers words typed into its edit in a list, from which Words
 * reads the result. The Add button and Enter share one handler, while OK and Abort just close the
 * dialog with a result. The list outlives closing and showing again, so a caller that reuses the
 * dialog must call Clear to start empty.
 */
#include "ruleforge/AddForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

TAddForm::TAddForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddForm"));
    setWindowTitle(QStringLiteral("Add"));
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto button = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Enter in the edit adds a word; it must not close the dialog.
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button(QStringLiteral("Add"), "btnAdd");
    btnDel = button(QStringLiteral("Del"), "btnDel");
    btnOk = button(QStringLiteral("OK"), "btnOk");
    btnAbort = button(QStringLiteral("Abort"), "btnAbort");

    // The list spans rows 2 to 4 beside the buttons. Row 3 alone stretches, which keeps Del at the
    // top of the list and the closing buttons at its bottom when the dialog grows.
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Enter new items"), this), 0, 0);
    grid->addWidget(Edit, 1, 0);
    grid->addWidget(btnAdd, 1, 1);
    grid->addWidget(List, 2, 0, 3, 1);
    grid->addWidget(btnDel, 2, 1);
    grid->setRowStretch(3, 1);
    auto *closing = new QVBoxLayout;
    closing->addWidget(btnOk);
    closing->addWidget(btnAbort);
    grid->addLayout(closing, 4, 1, Qt::AlignBottom);
    resize(320, 300);

    connect(btnAdd, &QPushButton::clicked, this, &TAddForm::btnAddClick);
    connect(Edit, &QLineEdit::returnPressed, this, &TAddForm::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TAddForm::btnDelClick);
    // OK does not add text still waiting in the edit; a word counts once Add or Enter has moved it
    // to the list.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbort, &QPushButton::clicked, this, &QDialog::reject);
}

void TAddForm::Clear()
{
    Edit->clear();
    List->clear();
}

QStringList TAddForm::Words() const
{
    QStringList words;
    for (int i = 0; i < List->count(); ++i)
        words << List->item(i)->text();
    return words;
}

void TAddForm::btnAddClick()
{
    // Just the empty text is refused: blanks and words already in the list are added as they are.
    if (Edit->text().isEmpty())
        return;
    List->addItem(Edit->text());
    Edit->clear();
}

void TAddForm::btnDelClick()
{
    // Deleting a QListWidgetItem also takes it out of its list widget, and selectedItems returns a
    // separate list, so the loop is not disturbed by the removals.
    qDeleteAll(List->selectedItems());
}

void TAddForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit->setFocus();
}

} // namespace qx
