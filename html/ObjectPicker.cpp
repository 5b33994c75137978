/*
 * Lists the controls in the registry store, lets the user pick one with its placement, and builds
 * the object element as text. The list from RegisteredControls is handed to the dialog, which
 * keeps its own copy. Selecting an entry copies that control's data into the labels, and OK reads
 * the labels and fields back into ObjectMarkup. The caller sets TabSize before OK is pressed and
 * reads ResultText afterwards.
 */
#include "html/ObjectPicker.h"

#include "html/TagBuilders.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qx {

namespace {

const QString ClsidKey = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID");

// A key's default value, stored under the name "@" as registry exports write it.
QString DefaultValue(const platform::TRegistryStore &store, const QString &key)
{
    return store.ReadString(key, QStringLiteral("@"));
}

} // namespace

QList<TRegType> RegisteredControls(const platform::TRegistryStore &store)
{
    // The store keeps one section per key; the class keys are the sections
    // one level under CLSID.
    QList<TRegType> controls;
    // Section names come from the ini file behind the store, while the values below are read
    // through the store itself.
    const platform::TMemIniFile ini(store.FileName());
    const QString prefix = ClsidKey + QLatin1Char('\\');
    for (const QString &section : ini.ReadSections()) {
        // Compared without case, but the key is then rebuilt from our own spelling of the prefix
        // plus the id as written.
        if (!section.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString id = section.mid(prefix.size());
        // Drops deeper keys: with the prefix removed, "{A}" stays while "{A}\Control" still holds
        // a backslash.
        if (id.isEmpty() || id.contains(QLatin1Char('\\')))
            continue;
        const QString key = prefix + id;
        // Other registered classes have no such sub-key and are left out.
        if (!store.KeyExists(key + QStringLiteral("\\Control")))
            continue;
        TRegType type;
        type.ClassId = id;
        type.Name = DefaultValue(store, key);
        type.ProgId = DefaultValue(store, key + QStringLiteral("\\ProgID"));
        type.Version = DefaultValue(store, key + QStringLiteral("\\Version"));
        type.ServerPath = DefaultValue(store, key + QStringLiteral("\\InprocServer32"));
        // A control served by a program rather than a library has its path under the other key, so
        // that is tried second.
        if (type.ServerPath.isEmpty())
            type.ServerPath = DefaultValue(store, key + QStringLiteral("\\LocalServer32"));
        controls.append(type);
    }
    // Stable, so controls whose names differ only in case, or not at all, keep the order of their
    // sections.
    std::stable_sort(controls.begin(), controls.end(), [](const TRegType &a, const TRegType &b) {
        return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
    return controls;
}

// Builds the text line by line with CR LF ends. The id and class id are always written, the other
// four only when filled, and every value passes through AttributeValue.
QString ObjectMarkup(const QString &id, const QString &classIdLabel, const QString &codeBase, const QString &align,
                     const QString &width, const QString &height, int tabSize)
{
    const QString crlf = QStringLiteral("\r\n");
    // A negative tab size gives no indent.
    const QString indent(std::max(0, tabSize), QLatin1Char(' '));
    // Takes off the braces: "{AB}" has 4 characters, so 2 are taken from position 1, giving "AB".
    // Text of 2 characters or fewer is kept whole.
    const QString classId = classIdLabel.size() > 2 ? classIdLabel.mid(1, classIdLabel.size() - 2) : classIdLabel;
    QString text = QStringLiteral("<object") + crlf;
    text += indent + QStringLiteral("id=\"") + AttributeValue(id) + QLatin1Char('"') + crlf;
    text += indent + QStringLiteral("classid=\"clsid:") + AttributeValue(classId) + QLatin1Char('"');
    // The order here is the order in the markup. Pointers are enough, as the parameters outlive
    // the loop.
    const std::pair<const char *, const QString *> fields[] = {
        {"codebase", &codeBase}, {"align", &align}, {"width", &width}, {"height", &height}};
    // Each optional attribute brings its own line break in front, so the closing bracket follows
    // the last one written, whichever that is.
    for (const auto &[name, value] : fields)
        if (!value->isEmpty())
            text += crlf + indent + QLatin1String(name) + QStringLiteral("=\"") + AttributeValue(*value) + QLatin1Char('"');
    return text + QLatin1Char('>') + crlf + QStringLiteral("</object>");
}

TActiveXForm::TActiveXForm(const QList<TRegType> &controls, TTextFn text, QWidget *parent)
    : QDialog(parent), FControls(controls), FText(std::move(text))
{
    setObjectName(QStringLiteral("ActiveXForm"));
    setWindowTitle(QStringLiteral("ActiveX"));
    auto *layout = new QHBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The widget orders its rows by its own rule, so a row number is no index into FControls.
    ListBox1->setSortingEnabled(true);
    layout->addWidget(ListBox1, 1);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lblID = label("lblID");
    lblCLSID = label("lblCLSID");
    lblProgID = label("lblProgID");
    lblCodeBase = label("lblCodeBase");
    form->addRow(QStringLiteral("ID:"), lblID);
    form->addRow(QStringLiteral("ClassId"), lblCLSID);
    form->addRow(QStringLiteral("ProgId:"), lblProgID);
    form->addRow(QStringLiteral("Codebase:"), lblCodeBase);
    txtWidth = new QLineEdit(QStringLiteral("120"), this);
    txtWidth->setObjectName(QStringLiteral("txtWidth"));
    txtHeight = new QLineEdit(QStringLiteral("100"), this);
    txtHeight->setObjectName(QStringLiteral("txtHeight"));
    cbCodeBase = new QComboBox(this);
    cbCodeBase->setObjectName(QStringLiteral("cbCodeBase"));
    cbCodeBase->setEditable(true);
    // The third entry, index 2, is a placeholder that ListBox1Click overwrites with the chosen
    // control's code base. Keep the count and order in step with it.
    cbCodeBase->addItems({QString(), QStringLiteral("http://  #version="), QString()});
    cbAlign = new QComboBox(this);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    cbAlign->setEditable(true);
    cbAlign->addItems({QString(), QStringLiteral("bottom"), QStringLiteral("middle"), QStringLiteral("top"),
                       QStringLiteral("left"), QStringLiteral("right")});
    form->addRow(QStringLiteral("codebase"), cbCodeBase);
    form->addRow(QStringLiteral("align"), cbAlign);
    form->addRow(QStringLiteral("width"), txtWidth);
    form->addRow(QStringLiteral("height"), txtHeight);
    right->addLayout(form);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    // Both buttons are made without text; showEvent fills it in.
    FOk = new QPushButton(this);
    FOk->setObjectName(QStringLiteral("btnOk"));
    FOk->setDefault(true);
    FCancel = new QPushButton(this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    right->addLayout(buttons);
    layout->addLayout(right, 1);
    resize(520, 300);

    for (int i = 0; i < FControls.size(); ++i) {
        auto *item = new QListWidgetItem(FControls.at(i).Name, ListBox1);
        // Ties the row to its control wherever sorting puts it; ListBox1Click reads this number
        // back.
        item->setData(Qt::UserRole, i);
    }
    connect(ListBox1, &QListWidget::currentItemChanged, this, &TActiveXForm::ListBox1Click);
    // The markup is built before accept, so ResultText is ready when the dialog closes. The dialog
    // closes as accepted even when btnOkClick builds nothing.
    connect(FOk, &QPushButton::clicked, this, [this] {
        btnOkClick();
        accept();
    });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Asks for the button texts at each showing. Without a text function the buttons are left as they
// are, since calling an empty std::function throws.
void TActiveXForm::showEvent(QShowEvent *event)
{
    if (FText) {
        FOk->setText(FText(QStringLiteral("Buttons"), QStringLiteral("100"), QString()));
        FCancel->setText(FText(QStringLiteral("Buttons"), QStringLiteral("101"), QString()));
    }
    QDialog::showEvent(event);
}

void TActiveXForm::ListBox1Click()
{
    // With no current item the labels keep what they showed.
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item)
        return;
    const TRegType &type = FControls.at(item->data(Qt::UserRole).toInt());
    // Path and version are joined in the form the codebase attribute takes, such as
    // "C:\a.ocx#version=1.0".
    const QString codeBase = type.ServerPath + QStringLiteral("#version=") + type.Version;
    lblID->setText(type.Name);
    lblCLSID->setText(type.ClassId);
    lblProgID->setText(type.ProgId);
    lblCodeBase->setText(codeBase);
    // Offers the value as an entry of the box; the attribute is written from the box's current
    // text, not from the label.
    cbCodeBase->setItemText(2, codeBase);
}

void TActiveXForm::btnOkClick()
{
    // ResultText keeps its earlier value here.
    if (TabSize < 0)
        return;
    ResultText = ObjectMarkup(lblID->text(), lblCLSID->text(), cbCodeBase->currentText(), cbAlign->currentText(),
                              txtWidth->text(), txtHeight->text(), TabSize);
}

} // namespace qx
