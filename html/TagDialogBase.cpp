/*
 * Builds the parts that the tag dialogs are put together from: labelled form rows, a colour box, a
 * style page, tabbed pages and the button row. A derived constructor makes its body with these
 * helpers and then hands it to Finish, which lays it out and wires the buttons. File, style and
 * language requests go out through the shared services; an unset picker counts as a cancelled
 * choice, an unset text source gives the default.
 */
#include "html/TagDialogBase.h"

#include "html/TagBuilders.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

// The pen is one pixel wide, so a rectangle of 13 by 13 from the origin covers pixels 0 to 13 and
// frames the 14 pixel square exactly. An invalid colour leaves the inside transparent.
QIcon Swatch(const QColor &color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

} // namespace

// The order of the entries is a rule: "none" stays at index 0 and "Custom..." stays last, because
// SetColor and Activated find them by position. Neither carries colour data, so Color() is invalid
// for both.
TTagColorBox::TTagColorBox(QWidget *parent) : QComboBox(parent)
{
    addItem(QStringLiteral("none"));
    const std::pair<const char *, QColor> colours[] = {
        {"Black", QColor(0, 0, 0)},        {"Maroon", QColor(128, 0, 0)},   {"Green", QColor(0, 128, 0)},
        {"Olive", QColor(128, 128, 0)},    {"Navy", QColor(0, 0, 128)},     {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},     {"Gray", QColor(128, 128, 128)}, {"Silver", QColor(192, 192, 192)},
        {"Red", QColor(255, 0, 0)},        {"Lime", QColor(0, 255, 0)},     {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},       {"Fuchsia", QColor(255, 0, 255)}, {"Aqua", QColor(0, 255, 255)},
        {"White", QColor(255, 255, 255)}};
    for (const auto &[name, colour] : colours)
        addItem(Swatch(colour), QString::fromLatin1(name), colour);
    addItem(QStringLiteral("Custom..."));
    PickColor = [](QWidget *parent, const QColor &initial) { return QColorDialog::getColor(initial, parent); };
    // Qt sends activated for a user's choice, not for setCurrentIndex, so SetColor can move the
    // selection without opening the colour picker.
    connect(this, &QComboBox::activated, this, &TTagColorBox::Activated);
}

QColor TTagColorBox::Color() const
{
    return currentData().value<QColor>();
}

void TTagColorBox::SetColor(const QColor &color)
{
    if (!color.isValid()) {
        setCurrentIndex(0);
    } else {
        int index = findData(color);
        if (index < 0) {
            // A new colour goes in just before "Custom...". With the 18 starting entries it takes
            // index 17 and "Custom..." moves to 18; a second call with the same colour finds it
            // and adds nothing.
            index = count() - 1;
            insertItem(index, Swatch(color), ColorAttribute(color), color);
        }
        setCurrentIndex(index);
    }
    // The entry to return to when a later custom choice is cancelled.
    FLast = currentIndex();
}

void TTagColorBox::Activated(int index)
{
    if (index != count() - 1) {
        FLast = index;
        return;
    }
    // The picker starts from the colour chosen before, as the selection itself already stands on
    // "Custom...". An invalid answer means cancelled and puts the old entry back.
    const QColor picked = PickColor ? PickColor(this, itemData(FLast).value<QColor>()) : QColor();
    if (picked.isValid())
        SetColor(picked);
    else
        setCurrentIndex(FLast);
}

// The services are held by reference, so the object passed in must outlive the dialog.
TTagDialog::TTagDialog(const QString &name, const TTagDialogServices &services, QWidget *parent)
    : QDialog(parent), FServices(services)
{
    setObjectName(name);
}

// Call it once, after the body is built. The body becomes item 0 of the dialog's layout and the
// button row item 1; THtmlMetaDialog relies on that order to add its Help button.
void TTagDialog::Finish(QWidget *body, const QString &okName, const QString &cancelName)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(FServices.LangText(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")), this);
    btnOk->setObjectName(okName);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(
        FServices.LangText(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")), this);
    btnCancel->setObjectName(cancelName);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // OkClick is virtual and runs at the click, so the derived dialog can store its result before
    // done(1) ends the dialog. Cancel gives 2, while Escape gives Qt's own 0: test for 1 to
    // recognise OK.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (OkClick())
            done(1);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

QLineEdit *TTagDialog::Edit(QFormLayout *form, const QString &name, const QString &label, const QString &text)
{
    auto *edit = new QLineEdit(text, form->parentWidget());
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
}

QComboBox *TTagDialog::Combo(QFormLayout *form, const QString &name, const QString &label, const QStringList &items,
                             bool editable, int current)
{
    auto *combo = new QComboBox(form->parentWidget());
    combo->setObjectName(name);
    combo->setEditable(editable);
    combo->addItems(items);
    // Comes after addItems, since filling an empty box selects its first item. With -1 nothing is
    // selected and currentText() is empty.
    combo->setCurrentIndex(current);
    if (editable && current < 0)
        combo->setEditText(QString());
    form->addRow(label, combo);
    return combo;
}

TTagColorBox *TTagDialog::ColorBox(QFormLayout *form, const QString &name, const QString &label)
{
    auto *box = new TTagColorBox(form->parentWidget());
    box->setObjectName(name);
    form->addRow(label, box);
    return box;
}

// The edit and its button share one row widget, which fills the form's field column. The button is
// not connected here; the caller does that through `button`, which may be null.
QLineEdit *TTagDialog::PickerEdit(QFormLayout *form, const QString &name, const QString &label,
                                  const QString &buttonName, QPushButton **button)
{
    auto *row = new QWidget(form->parentWidget());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(row);
    edit->setObjectName(name);
    auto *browse = new QPushButton(QStringLiteral("..."), row);
    browse->setObjectName(buttonName);
    browse->setFixedWidth(28);
    layout->addWidget(edit);
    layout->addWidget(browse);
    form->addRow(label, row);
    if (button)
        *button = browse;
    return edit;
}

QLabel *TTagDialog::CaptionBar(const QString &name, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(4, 2, 4, 2);
    return label;
}

// Sets txtStyle, txtId and txtClass, which are null before. Call it before passing txtStyle to
// NewPageControl.
QWidget *TTagDialog::StylePage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    txtStyle = PickerEdit(form, QStringLiteral("txtStyle"), QStringLiteral("Style:"), QStringLiteral("btnStyle"),
                          &btnStyle);
    txtId = Edit(form, QStringLiteral("txtId"), QStringLiteral("ID:"));
    txtClass = Edit(form, QStringLiteral("txtClass"), QStringLiteral("Class:"));
    connect(btnStyle, &QPushButton::clicked, this, &TTagDialog::StyleClick);
    return page;
}

void TTagDialog::StyleClick()
{
    QString text;
    if (FServices.EditStyleAttribute && FServices.EditStyleAttribute(text))
        txtStyle->setText(text);
}

// The empty result of a cancelled pick lets callers leave their field as it was.
QString TTagDialog::PickRelative(bool picture)
{
    const QString file = FServices.PickFile ? FServices.PickFile(this, picture) : QString();
    if (file.isEmpty())
        return {};
    return PickerRelativePath(DocumentFolder, file);
}

// `firstFields` is in page order and is copied into the handler, so its widgets must exist
// already. Pages beyond the list, null entries and the index -1 of an empty control are skipped.
QTabWidget *NewPageControl(QWidget *parent, const QList<QWidget *> &firstFields)
{
    auto *pages = new QTabWidget(parent);
    pages->setObjectName(QStringLiteral("ElPageControl1"));
    QObject::connect(pages, &QTabWidget::currentChanged, pages, [firstFields](int index) {
        if (index >= 0 && index < firstFields.size() && firstFields[index])
            firstFields[index]->setFocus();
    });
    return pages;
}

} // namespace qx
