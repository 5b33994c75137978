/*
 * Edits file permissions in two linked views, nine check boxes and an octal number. A toggled box
 * goes through BoxClicked to the number, and a typed number goes through txtNumericChange and
 * ShowMode to the boxes. FUpdating is set while one view writes to the other, which stops the
 * change from echoing back. FormShow loads an item by ticking boxes, so the number is built by the
 * same path as a user's click.
 */
#include "remote/ui/PermissionsForm.h"

#include "remote/PermissionRules.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qx {

TPermissionsForm::TPermissionsForm(const TRemoteContext &context, const TPermissionsItem &item, QWidget *parent)
    : QDialog(parent), FContext(context)
{
    setObjectName(QStringLiteral("PermissionsForm"));
    // The controls have to exist first, since FormShow writes to them.
    MakeControls();
    FormShow(item);
}

QString TPermissionsForm::T(const char *section, const char *key, const char *def) const
{
    return FContext.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
}

void TPermissionsForm::MakeControls()
{
    // Takes the member pointer by reference and fills it, so one call both creates the label and
    // stores it.
    auto label = [this](QLabel *&l, const char *name) {
        l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    label(lblName, "lblName");
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    lblName->setTextFormat(Qt::PlainText);

    auto *details = new QGridLayout;
    // The table holds addresses of the member pointers, because the labels do not exist yet; the
    // loop below creates them through these addresses, one grid row per entry.
    const struct
    {
        QLabel **Heading, **Value;
        const char *HeadingName, *ValueName;
    } rows[] = {{&lblHSite, &lblSite, "lblHSite", "lblSite"},
                {&lblHLocation, &lblLocation, "lblHLocation", "lblLocation"},
                {&lblHType, &lblType, "lblHType", "lblType"},
                {&lblHSize, &lblSize, "lblHSize", "lblSize"},
                {&lblHDate, &lblDate, "lblHDate", "lblDate"}};
    int row = 0;
    for (const auto &r : rows) {
        details->addWidget(label(*r.Heading, r.HeadingName), row, 0);
        QLabel *value = label(*r.Value, r.ValueName);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->addWidget(value, row++, 1);
    }
    details->setColumnStretch(1, 1);

    label(lblNumeric, "lblNumeric");
    txtNumeric = new QLineEdit(QStringLiteral("0"), this);
    txtNumeric->setObjectName(QStringLiteral("txtNumeric"));
    txtNumeric->setMaxLength(3);
    txtNumeric->setFixedWidth(txtNumeric->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    // Only octal digits: a key that is none is refused, and said so.
    txtNumeric->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-7]{0,3}")), txtNumeric));
    lblNumeric->setBuddy(txtNumeric);
    label(lblNumericError, "lblNumericError");
    lblNumericError->setWordWrap(true);
    lblNumericError->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblNumericError->hide();
    auto *numeric = new QHBoxLayout;
    numeric->addWidget(lblNumeric);
    numeric->addWidget(txtNumeric);
    numeric->addStretch(1);

    auto *groups = new QHBoxLayout;
    // The order is owner, group, world, with read, write, execute inside each. boxNames and FBoxes
    // follow it, and PermissionBit is called with the same index, so these lists must change
    // together.
    QCheckBox **boxes[9] = {&cbOwnerRead, &cbOwnerWrite, &cbOwnerExecute, &cbGroupRead, &cbGroupWrite,
                            &cbGroupExecute, &cbWorldRead, &cbWorldWrite, &cbWorldExecute};
    const char *boxNames[9] = {"cbOwnerRead", "cbOwnerWrite", "cbOwnerExecute", "cbGroupRead", "cbGroupWrite",
                               "cbGroupExecute", "cbWorldRead", "cbWorldWrite", "cbWorldExecute"};
    QGroupBox **groupBoxes[3] = {&TntGroupBox1, &TntGroupBox2, &TntGroupBox3};
    for (int g = 0; g < 3; ++g) {
        auto *group = new QGroupBox(this);
        group->setObjectName(QStringLiteral("TntGroupBox%1").arg(g + 1));
        *groupBoxes[g] = group;
        auto *column = new QVBoxLayout(group);
        for (int b = 0; b < 3; ++b) {
            // Group 1 with box 2 gives index 5, which is cbGroupExecute.
            const int index = g * 3 + b;
            auto *box = new QCheckBox(group);
            box->setObjectName(QString::fromLatin1(boxNames[index]));
            *boxes[index] = box;
            FBoxes[index] = box;
            column->addWidget(box);
            // toggled also fires when code changes a box, not just on a click. FormShow relies on
            // this, and ShowMode has to suppress it.
            connect(box, &QCheckBox::toggled, this, [this, index](bool on) { BoxClicked(index, on); });
        }
        groups->addWidget(group);
    }

    auto *buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QDialogButtonBox::Ok);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addLayout(details);
    layout->addLayout(numeric);
    layout->addWidget(lblNumericError);
    layout->addLayout(groups);
    layout->addWidget(buttons);
    // The dialog keeps to the size its layout asks for, so it grows when the error line appears
    // and shrinks when it is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the boxes and the error label exist, because the handlers use both.
    connect(txtNumeric, &QLineEdit::textChanged, this, &TPermissionsForm::txtNumericChange);
    connect(txtNumeric, &QLineEdit::inputRejected, this, &TPermissionsForm::NumberRefused);
}

void TPermissionsForm::FormShow(const TPermissionsItem &item)
{
    // Must be off here, or BoxClicked would return early and the number would stay at 0 while the
    // boxes get ticked.
    FUpdating = false;
    // For Count 3 the caption is the name followed by "(and 2 more)"; for one item it is the name
    // alone.
    lblName->setText(item.Count > 1 ? QStringLiteral("%1 (and %2 more)").arg(item.Name).arg(item.Count - 1) : item.Name);
    lblSite->setText(item.Site);
    lblLocation->setText(item.Location);
    lblType->setText(item.Type);
    lblSize->setText(item.Size);
    lblDate->setText(item.Date);
    // Starts the number from zero. If another number stood there, the change also runs
    // txtNumericChange, which sets the boxes to match before the new mode is applied.
    txtNumeric->setText(QStringLiteral("0"));
    // Ticking the boxes builds the number up, as a click would.
    const unsigned mode = PermissionModeOfText(item.Permissions);
    // Boxes that already have the right state emit nothing. A mode with owner read and write plus
    // group and world read ticks boxes 0, 1, 3 and 6, so BoxClicked runs four times and adds one
    // bit each time.
    for (int i = 0; i < 9; ++i)
        FBoxes[i]->setChecked(mode & PermissionBit(i));
    ApplyLanguage();
}

void TPermissionsForm::ApplyLanguage()
{
    // The shipped language file has these keys; an older copy in the user's
    // data folder may not, and then the English text stands in.
    setWindowTitle(T("FTP", "130", "Permissions") + QStringLiteral("..."));
    lblHSite->setText(T("FTP", "131", "Site:"));
    lblHLocation->setText(T("FTP", "132", "Location:"));
    lblHType->setText(T("FTP", "133", "Type:"));
    lblHSize->setText(T("FTP", "134", "Size:"));
    lblHDate->setText(T("FTP", "135", "Date:"));
    lblNumeric->setText(T("FTP", "136", "Numeric:"));
    TntGroupBox1->setTitle(T("FTP", "137", "Owner"));
    TntGroupBox2->setTitle(T("FTP", "138", "Group"));
    TntGroupBox3->setTitle(T("FTP", "139", "World"));
    const QString read = T("FTP", "140", "Read"), write = T("FTP", "141", "Write"), execute = T("FTP", "142", "Execute");
    // The remainder picks the caption and the quotient is the group: box 7 has remainder 1, so it
    // reads Write, in the third group.
    for (int i = 0; i < 9; ++i)
        FBoxes[i]->setText(i % 3 == 0 ? read : (i % 3 == 1 ? write : execute));
    btnOk->setText(T("Buttons", "100", "Ok"));
    btnCancel->setText(T("Buttons", "101", "Cancel"));
}

// Returns the text as typed, which may be empty or shorter than three digits. Mode() reads the
// boxes instead, and the two can differ while the text does not parse as a mode.
QString TPermissionsForm::Number() const
{
    return txtNumeric->text();
}

unsigned TPermissionsForm::Mode() const
{
    unsigned mode = 0;
    for (int i = 0; i < 9; ++i)
        if (FBoxes[i]->isChecked())
            mode |= PermissionBit(i);
    return mode;
}

void TPermissionsForm::BoxClicked(int index, bool on)
{
    if (FUpdating)
        return;
    // The number follows the boxes; its own change handler stays out of it.
    unsigned mode = PermissionModeOfNumber(txtNumeric->text()).value_or(Mode());
    // The starting mode comes from the number, or from the boxes if the number does not parse. In
    // that case the toggled box is already counted, and setting or clearing its bit again changes
    // nothing.
    mode = on ? mode | PermissionBit(index) : mode & ~PermissionBit(index);
    // setText calls txtNumericChange before it returns, so the flag has to be up around this one
    // call.
    FUpdating = true;
    txtNumeric->setText(PermissionNumberText(mode));
    FUpdating = false;
}

void TPermissionsForm::txtNumericChange(const QString &text)
{
    // Stands before the FUpdating test so that a change made through a box clears the error as
    // well.
    lblNumericError->hide();
    if (FUpdating)
        return;
    const std::optional<unsigned> mode = PermissionModeOfNumber(text);
    // Text that gives no mode leaves the boxes as they were.
    if (mode)
        ShowMode(*mode);
}

void TPermissionsForm::ShowMode(unsigned mode)
{
    // Without the flag, each box that changes would make BoxClicked rewrite the number while the
    // user is still typing it.
    FUpdating = true;
    for (int i = 0; i < 9; ++i)
        FBoxes[i]->setChecked(mode & PermissionBit(i));
    FUpdating = false;
}

// Runs when the field refuses a key, by its validator or its length limit. The text stays the same
// then, so the message remains until the next accepted change hides it.
void TPermissionsForm::NumberRefused()
{
    lblNumericError->setText(QStringLiteral("Only the digits 0 to 7 make a permission number, at most three of them."));
    lblNumericError->show();
}

} // namespace qx
