/*
 * Builds the dialogs with plain Qt widgets and layouts, without captions at first. A caller
 * constructs a dialog, calls FormShow() with the host to fill in the translated texts, runs it,
 * and goes on only when the result is 1. For the tidy and validate dialogs it then calls
 * Options(), which turns the current widget states into a TTidyOptions; the remove-tags dialog has
 * no such method, so its public widgets are read directly. The helpers at the top create widgets
 * that are already named and owned by the dialog. The last class is a small panel that is painted
 * at once, before its caller starts long work.
 */
#include "html/HtmlDialogs.h"

#include "html/HtmlHost.h"
#include "html/HtmlTidy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qx {

namespace {

// Returns the widget with its own type, so creating, naming and assigning it to a typed member fit
// in one expression.
template <class T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *Heading(QWidget *parent, const char *name)
{
    auto *label = Named(new QLabel(parent), name);
    // A label normally leaves its background to its parent; without this the Window colour set
    // below would not be painted and the white text would stand on the dialog's own background.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, parent->palette().color(QPalette::Dark));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setContentsMargins(6, 3, 6, 3);
    return label;
}

QComboBox *List(QWidget *parent, const char *name, const QStringList &items, bool editable = false)
{
    auto *box = Named(new QComboBox(parent), name);
    box->addItems(items);
    box->setEditable(editable);
    return box;
}

QSpinBox *Number(QWidget *parent, const char *name, int low, int high, int value)
{
    auto *box = Named(new QSpinBox(parent), name);
    // The range has to come before the value: a new QSpinBox accepts 0 to 99 and would cut a
    // larger starting value down to 99.
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// OK (or Run) and Cancel as modal results 1 and 2.
QHBoxLayout *Buttons(QDialog *dialog, QPushButton *&ok, const char *okName, QPushButton *&cancel,
                     const char *cancelName)
{
    // Both buttons go back through reference parameters, so the dialog's button members are unset
    // until this has run; FormShow() relies on them.
    ok = Named(new QPushButton(QStringLiteral("OK"), dialog), okName);
    cancel = Named(new QPushButton(QStringLiteral("Cancel"), dialog), cancelName);
    ok->setDefault(true);
    // 1 equals QDialog::Accepted, but Cancel's 2 is not QDialog::Rejected, which is 0 and is what
    // Esc or closing the window gives. Callers should therefore test for 1 and treat every other
    // result as a cancel.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(1); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(2); });
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

THtmlTidyOptions::THtmlTidyOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HtmlTidyOptions"));
    Header1 = Heading(this, "Header1");
    // The list items are fixed English words and not taken from the language file, because
    // Options() compares the chosen text with these literals. A renamed or translated item would
    // silently fall into the last branch there.
    cboIndent = List(this, "cboIndent", {"auto", "yes", "no"});
    txtIndent = Number(this, "txtIndent", 1, 10, 1);
    cbIndentAttr = Named(new QCheckBox(this), "cbIndentAttr");
    cboTagCase = List(this, "cboTagCase", {"Uppercase", "Lowercase"});
    cboTagCase->setCurrentIndex(1);
    cboAttrCase = List(this, "cboAttrCase", {"Uppercase", "Lowercase"}, true);
    cboAttrCase->setCurrentIndex(1);
    cbWordWrap = Named(new QCheckBox(this), "cbWordWrap");
    txtWrap = Number(this, "txtWrap", 20, 200, 80);
    cbForce = Named(new QCheckBox(this), "cbForce");
    cboOutput = List(this, "cboOutput", {"html", "xhtml", "xml"});
    lblIndent = Named(new QLabel(this), "lblIndent");
    lblSpaces = Named(new QLabel(this), "lblSpaces");
    lblTags = Named(new QLabel(this), "lblTags");
    lblAttr = Named(new QLabel(this), "lblAttr");
    lblChars = Named(new QLabel(this), "lblChars");
    lblOutput = Named(new QLabel(this), "lblOutput");

    auto *form = new QFormLayout;
    form->addRow(lblIndent, cboIndent);
    form->addRow(lblSpaces, txtIndent);
    // The null label leaves the label column empty, so the check box lines up with the fields
    // above it.
    form->addRow(nullptr, cbIndentAttr);
    form->addRow(lblTags, cboTagCase);
    form->addRow(lblAttr, cboAttrCase);
    auto *wrapRow = new QHBoxLayout;
    wrapRow->addWidget(cbWordWrap);
    wrapRow->addWidget(txtWrap);
    wrapRow->addWidget(lblChars);
    form->addRow(wrapRow);
    form->addRow(nullptr, cbForce);
    form->addRow(lblOutput, cboOutput);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Header1);
    layout->addLayout(form);
    layout->addLayout(Buttons(this, btnOK, "btnOK", btnCancel, "btnCancel"));
}

void THtmlTidyOptions::FormShow(const IQxHtmlHost &host)
{
    const QString s = QStringLiteral("Html");
    setWindowTitle(host.Text(s, "621", "Format Options"));
    Header1->setText(host.Text(s, "630", "Options"));
    lblIndent->setText(host.Text(s, "631", "Indent"));
    lblSpaces->setText(host.Text(s, "632", "Indent spaces"));
    cbIndentAttr->setText(host.Text(s, "633", "Indent attributes"));
    lblTags->setText(host.Text(s, "634", "All tags as"));
    lblAttr->setText(host.Text(s, "635", "All attributes as"));
    cbWordWrap->setText(host.Text(s, "636", "Wordwrap"));
    lblChars->setText(host.Text(s, "637", "chars"));
    cbForce->setText(host.Text(s, "638", "Force output on errors"));
    lblOutput->setText(host.Text(s, "639", "Output"));
    btnOK->setText(host.Text("Buttons", "100", "OK"));
    btnCancel->setText(host.Text("Buttons", "101", "Cancel"));
}

TTidyOptions THtmlTidyOptions::Options() const
{
    TTidyOptions o;
    o.IndentSpaces = txtIndent->value();
    // Wrapping switched off is passed on as 0, a value the spin box itself can't give because its
    // range starts at 20. With the box ticked and 80 entered, Wrap is 80.
    o.Wrap = cbWordWrap->isChecked() ? txtWrap->value() : 0;
    const QString indent = cboIndent->currentText();
    // Whatever is neither "yes" nor "no" becomes IndentAuto.
    o.Indent = indent == QLatin1String("yes")  ? TTidyOptions::IndentYes
               : indent == QLatin1String("no") ? TTidyOptions::IndentNo
                                               : TTidyOptions::IndentAuto;
    o.IndentAttributes = cbIndentAttr->isChecked();
    o.UppercaseTags = cboTagCase->currentText() == QLatin1String("Uppercase");
    // This list is editable, so the text may be one the user typed. The comparison is exact and
    // case-sensitive: all text other than "Uppercase" means lower-case attributes.
    o.UppercaseAttributes = cboAttrCase->currentText() == QLatin1String("Uppercase");
    o.ForceOutput = cbForce->isChecked();
    const QString output = cboOutput->currentText();
    o.Output = output == QLatin1String("html")    ? TTidyOptions::OutputHtml
               : output == QLatin1String("xhtml") ? TTidyOptions::OutputXhtml
                                                  : TTidyOptions::OutputXml;
    return o;
}

THtmlValidateOptions::THtmlValidateOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HtmlValidateOptions"));
    gbOptions = Heading(this, "gbOptions");
    lblLevel = Named(new QLabel(this), "lblLevel");
    lblAs = Named(new QLabel(this), "lblAs");
    cboLevel = List(this, "cboLevel", {"0 - Normal", "1 - High", "2 - Higher", "3 - Highest"});
    cboAs = List(this, "cboAs", {"html", "xhtml", "xml"});
    auto *form = new QFormLayout;
    form->addRow(lblLevel, cboLevel);
    form->addRow(lblAs, cboAs);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbOptions);
    layout->addLayout(form);
    layout->addLayout(Buttons(this, btnOK, "btnOK", btnCancel, "btnCancel"));
}

void THtmlValidateOptions::FormShow(const IQxHtmlHost &host)
{
    const QString s = QStringLiteral("Html");
    setWindowTitle(host.Text(s, "650", "Validate Options"));
    lblLevel->setText(host.Text(s, "651", "Validation level"));
    lblAs->setText(host.Text(s, "652", "Validate as"));
    gbOptions->setText(host.Text(s, "630", "Options"));
    btnOK->setText(host.Text("Buttons", "100", "OK"));
    btnCancel->setText(host.Text("Buttons", "101", "Cancel"));
}

// Sets just the level and the output format; the other fields keep the defaults of TTidyOptions.
TTidyOptions THtmlValidateOptions::Options() const
{
    TTidyOptions o;
    // The level is the first character of the item, so "2 - Higher" gives 2. Text that doesn't
    // start with a digit converts to 0, and the clamp keeps the result within 0 to 3. New items
    // must keep the leading digit.
    o.AccessibilityLevel = std::clamp(cboLevel->currentText().left(1).toInt(), 0, 3);
    const QString as = cboAs->currentText();
    o.Output = as == QLatin1String("html")    ? TTidyOptions::OutputHtml
               : as == QLatin1String("xhtml") ? TTidyOptions::OutputXhtml
                                              : TTidyOptions::OutputXml;
    return o;
}

TRemoveTags::TRemoveTags(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RemoveTags"));
    Header1 = Heading(this, "Header1");
    TntLabel1 = Named(new QLabel(this), "TntLabel1");
    Edit1 = Number(this, "Edit1", 40, 120, 70);
    cbWindow = Named(new QCheckBox(this), "cbWindow");
    cbNoMargin = Named(new QCheckBox(this), "cbNoMargin");
    // clicked is emitted for user actions and not for setChecked(), so code that presets these
    // boxes has to call the two handlers itself to bring the enabled states in line.
    connect(cbNoMargin, &QCheckBox::clicked, this, &TRemoveTags::cbNoMarginClick);
    connect(cbWindow, &QCheckBox::clicked, this, &TRemoveTags::cbWindowClick);
    auto *row = new QHBoxLayout;
    row->addWidget(TntLabel1);
    row->addWidget(Edit1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Header1);
    layout->addLayout(row);
    layout->addWidget(cbWindow);
    layout->addWidget(cbNoMargin);
    layout->addLayout(Buttons(this, TntBitBtn1, "TntBitBtn1", TntBitBtn2, "TntBitBtn2"));
    // Ties the dialog to its layout's size hint: the user can't resize it, and it adapts when
    // FormShow() puts in longer or shorter captions.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TRemoveTags::FormShow(const IQxHtmlHost &host)
{
    // LineBreakMode must be set before this call, since the title and the state of cbNoMargin are
    // derived from it here. Changing it later has no effect until FormShow() runs again.
    HtmlMode = !LineBreakMode;
    cbNoMargin->setEnabled(HtmlMode);
    const QString s = QStringLiteral("RemoveTags");
    setWindowTitle(LineBreakMode ? host.Text(s, "05", "Insert line breaks") : host.Text(s, "01", "Remove Tags"));
    Header1->setText(host.Text(s, "02", "Options"));
    TntLabel1->setText(host.Text(s, "03", "Right margin"));
    cbNoMargin->setText(host.Text(s, "04", "No right margin"));
    cbWindow->setText(host.Text(s, "06", "Window Width"));
    TntBitBtn1->setText(host.Text("Buttons", "109", "Run"));
    TntBitBtn2->setText(host.Text("Buttons", "101", "Cancel"));
}

void TRemoveTags::cbNoMarginClick()
{
    Edit1->setEnabled(!cbNoMargin->isChecked());
}

void TRemoveTags::cbWindowClick()
{
    Edit1->setEnabled(!cbWindow->isChecked());
    // In line break mode FormShow() has disabled cbNoMargin for good; without this test, unticking
    // cbWindow would enable it again.
    if (HtmlMode)
        cbNoMargin->setEnabled(!cbWindow->isChecked());
}

TWorking::TWorking(QWidget *owner, const QString &text)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Working"));
    setFixedSize(262, 58);
    // The selector matches the object name set above, so the two must change together. It also
    // keeps the border off the label, which would inherit it from a rule without a selector.
    setStyleSheet(QStringLiteral("#Working { background: white; border: 1px solid gray; }"));
    TntLabel1 = Named(new QLabel(text, this), "TntLabel1");
    QFont font = TntLabel1->font();
    font.setBold(true);
    TntLabel1->setFont(font);
    TntLabel1->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TntLabel1);
}

void TWorking::ShowNow()
{
    // The panel's size is fixed in the constructor, so rect() is already right before the first
    // show. With a top-level owner at (100, 100) sized 800 x 600, the centre is (499, 399); less
    // the panel's own centre (130, 28), the panel goes to (369, 371).
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    show();
    // The caller is about to keep the event loop busy, so pending events are handled here to get
    // the panel painted. Clicks and keys stay queued meanwhile, so the user can't start another
    // command from inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace qx
