/*
 * Builds the dialog that edits one item and converts its code text and picture index between the
 * widgets' form and the definition's. PrepareAdd or PrepareEdit fills the fields, and Caption,
 * ModelText and ImageIndex read straight from them, so the widgets hold the only copy of the
 * values. A text change in either field runs CheckText, which sets the warning and decides whether
 * OK can be pressed. An entry's position in the kind list doubles as its picture index, so the
 * order of the names matters.
 */
#include "ruleforge/UserMenuItemForm.h"

#include "ruleforge/ItemImages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qx {

const QStringList &ItemKindNames()
{
    // Built once on first use and shared by reference afterwards. The ten fixed names take entries
    // 0 to 9, "misc 0" to "misc 9" take 10 to 19, and "None" lands on 20. Inserting or moving a
    // name would shift the picture that later entries stand for.
    static const QStringList names = [] {
        QStringList n = {"Load",     "Variable",  "Property", "Event",    "Method",
                         "Function", "Procedure", "Tag",      "Method 2", "Class"};
        for (int i = 0; i <= 9; ++i)
            n << QStringLiteral("misc %1").arg(i);
        n << QStringLiteral("None");
        return n;
    }();
    return names;
}

int ComboIndexToImageIndex(int index)
{
    return index >= 0 && index < kItemImageCount ? index : kNoImage;
}

int ImageIndexToComboIndex(int imageIndex)
{
    return imageIndex >= 0 && imageIndex < kItemImageCount ? imageIndex : -1;
}

QString CodeTextToModel(const QString &typed)
{
    QString text = typed;
    // CR LF is folded first, or the next line would turn its CR into a second break. With LF as
    // the only break left, the last step expands each one once: "a\r\nb\rc" becomes "a\nb\nc",
    // then "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString CodeTextFromModel(const QString &stored)
{
    QString text = stored;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The form feed does not survive a round trip: shown as a line break, it comes back from
    // CodeTextToModel as CR LF.
    text.replace(QChar(0x000C), QLatin1Char('\n'));
    return text;
}

TUserMenuItemForm::TUserMenuItemForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserMenuForm"));
    setWindowTitle(QStringLiteral("User"));
    txtItem = new QLineEdit(this);
    txtItem->setObjectName(QStringLiteral("txtItem"));
    DataMemo = new QPlainTextEdit(this);
    DataMemo->setObjectName(QStringLiteral("DataMemo"));
    DataMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    DataMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DataMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DataMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab types a tab into the code instead of moving to the next field.
    DataMemo->setTabChangesFocus(false);
    ComboBoxEx1 = new QComboBox(this);
    ComboBoxEx1->setObjectName(QStringLiteral("ComboBoxEx1"));
    const QStringList &kinds = ItemKindNames();
    for (int i = 0; i < kinds.size(); ++i)
        ComboBoxEx1->addItem(QIcon(ItemImage(i)), kinds.at(i));
    ComboBoxEx1->setMaxVisibleItems(kinds.size());
    // Widens the drop-down list to its longest entry, so that a narrow closed box does not cut the
    // names.
    ComboBoxEx1->view()->setMinimumWidth(ComboBoxEx1->view()->sizeHintForColumn(0) + 24);
    ComboBoxEx1->setCurrentIndex(kNoImage);
    Warning = new QLabel(this);
    Warning->setObjectName(QStringLiteral("Warning"));
    Warning->setWordWrap(true);
    Warning->setStyleSheet(QStringLiteral("color: #B00020;"));
    Warning->hide();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Enter in the caption field presses this button; in the code field it starts a new line.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Item"), this), 0, 0);
    grid->addWidget(txtItem, 0, 1);
    grid->addWidget(ComboBoxEx1, 0, 2);
    auto *codeLabel = new QLabel(QStringLiteral("Code"), this);
    grid->addWidget(codeLabel, 1, 0, Qt::AlignTop);
    grid->addWidget(DataMemo, 1, 1, 1, 2);
    grid->addWidget(Warning, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    resize(460, 320);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // These signals also fire when PrepareAdd or PrepareEdit changes the text, so the warning and
    // the OK button follow when the dialog is reused for another item.
    connect(txtItem, &QLineEdit::textChanged, this, &TUserMenuItemForm::CheckText);
    connect(DataMemo, &QPlainTextEdit::textChanged, this, &TUserMenuItemForm::CheckText);
}

void TUserMenuItemForm::PrepareAdd()
{
    setWindowTitle(QStringLiteral("User"));
    txtItem->clear();
    DataMemo->clear();
}

void TUserMenuItemForm::PrepareEdit(const QString &caption, const QString &text, int imageIndex)
{
    setWindowTitle(QStringLiteral("Edit"));
    txtItem->setText(caption);
    DataMemo->setPlainText(CodeTextFromModel(text));
    const int entry = ImageIndexToComboIndex(imageIndex);
    // Index -1 would leave the box blank, so "None" is selected instead: picture 7 selects entry
    // 7, while 25 gives -1 and then entry 20.
    ComboBoxEx1->setCurrentIndex(entry < 0 ? kNoImage : entry);
}

QString TUserMenuItemForm::Caption() const
{
    return txtItem->text();
}

QString TUserMenuItemForm::ModelText() const
{
    return CodeTextToModel(DataMemo->toPlainText());
}

int TUserMenuItemForm::ImageIndex() const
{
    return ComboIndexToImageIndex(ComboBoxEx1->currentIndex());
}

// Item lines are split at the first "|" and cut at the first "+" when a
// definition is read, and no escape keeps either: warn before the user
// loses the rest, and refuse a "|" in the caption, which would move the
// caption's end into the code at once.
void TUserMenuItemForm::CheckText()
{
    // Only the caption is searched for a bar, since one in the code lies behind the separator and
    // stays part of the text. The caption "a|b" disables OK, while "a+b" shows the warning but can
    // still be accepted.
    const bool bar = txtItem->text().contains(QLatin1Char('|'));
    const bool plus = txtItem->text().contains(QLatin1Char('+')) ||
                      DataMemo->toPlainText().contains(QLatin1Char('+'));
    QStringList lines;
    if (bar)
        lines << QStringLiteral("An item cannot hold \"|\" in its caption.");
    if (plus)
        lines << QStringLiteral("A \"+\" ends the caption or code there when the syntax file is "
                                "read again: what follows it is lost.");
    Warning->setText(lines.join(QLatin1Char('\n')));
    Warning->setVisible(!lines.isEmpty());
    btnOk->setEnabled(!bar);
}

void TUserMenuItemForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done at each showing, so a reused dialog starts at the caption and not at the widget that
    // last had the focus.
    txtItem->setFocus();
}

} // namespace qx
