/*
 * Builds the dialogs in which the user fills in the attributes of an HTML tag, and turns the
 * controls' contents into values for the markup builders. A constructor creates its pages, passes
 * them to Finish and then connects its own signals. Results leave in two ways: the body, rule,
 * anchor, font, list and table dialogs let the caller read their values, while the button,
 * textarea, form, input, select and meta dialogs build ResultText in OkClick, before the dialog
 * closes. File buttons go through PickRelative, so paths arrive relative to DocumentFolder.
 */
#include "html/TagDialogs.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

// Sets the growth policy explicitly because Qt's default depends on the platform style, and some
// styles keep fields at their size hint. The form is installed on `page`, which the row helpers
// need as the parent of their controls.
QFormLayout *NewForm(QWidget *page)
{
    auto *form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// The empty label puts the box in the field column, in line with the edits above it.
QCheckBox *Check(QFormLayout *form, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, form->parentWidget());
    box->setObjectName(name);
    form->addRow(QString(), box);
    return box;
}

QSpinBox *Spin(QFormLayout *form, const QString &name, const QString &label, int min, int max, int value)
{
    auto *spin = new QSpinBox(form->parentWidget());
    spin->setObjectName(name);
    // The range comes first, as a spin box clamps a value to the range in force. Qt starts with 0
    // to 99, so a first value of 100 would be cut to 99 if it were set before the range.
    spin->setRange(min, max);
    spin->setValue(value);
    form->addRow(label, spin);
    return spin;
}

// A table widget has no item for a cell that was never filled, so a null item is normal here and
// reads as empty text.
QString CellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// ---- Body ----

THtmlBodyDialog::THtmlBodyDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlBodyDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Body"));
    auto *tag = new QWidget(this);
    auto *form = NewForm(tag);
    txtImage = PickerEdit(form, QStringLiteral("txtImage"), QStringLiteral("Background:"), QStringLiteral("btnImage"),
                          &btnImage);
    ColorBoxBk = ColorBox(form, QStringLiteral("ColorBoxBk"), QStringLiteral("Background colour:"));
    ColorBoxText = ColorBox(form, QStringLiteral("ColorBoxText"), QStringLiteral("Text:"));
    ColorBoxLink = ColorBox(form, QStringLiteral("ColorBoxLink"), QStringLiteral("Link:"));
    ColorBoxVLink = ColorBox(form, QStringLiteral("ColorBoxVLink"), QStringLiteral("Visited link:"));
    ColorBoxALink = ColorBox(form, QStringLiteral("ColorBoxALink"), QStringLiteral("Active link:"));
    cbEndTag = Check(form, QStringLiteral("cbEndTag"), QStringLiteral("Add End Tag."));
    // Must come before the page control is made, since this call creates txtStyle and the list of
    // first fields copies the pointer.
    QWidget *style = StylePage();
    // The order of the fields matches the addTab calls below: index 0 focuses txtImage, index 1
    // txtStyle. A new page needs its field at the same position.
    QTabWidget *pages = NewPageControl(this, {txtImage, txtStyle});
    pages->addTab(tag, QStringLiteral("Tag"));
    pages->addTab(style, QStringLiteral("Style Sheets"));
    Finish(pages);
    connect(btnImage, &QPushButton::clicked, this, &THtmlBodyDialog::btnImageClick);
    // Comes last, so that the picture path has the focus when the dialog opens, whatever the page
    // set-up did before.
    txtImage->setFocus();
}

// Asks for the picture-open dialog. A cancelled pick returns an empty path, and the text already
// typed stays.
void THtmlBodyDialog::btnImageClick()
{
    const QString path = PickRelative(true);
    if (!path.isEmpty())
        txtImage->setText(path);
}

// A colour box on "none" yields an invalid QColor, which is how TBodyFields marks a colour that is
// not set. Id, class and style come from the controls that StylePage made.
TBodyFields THtmlBodyDialog::Fields() const
{
    TBodyFields f;
    f.Background = txtImage->text();
    f.Bk = ColorBoxBk->Color();
    f.Text = ColorBoxText->Color();
    f.Link = ColorBoxLink->Color();
    f.VLink = ColorBoxVLink->Color();
    f.ALink = ColorBoxALink->Color();
    f.Id = txtId->text();
    f.Class = txtClass->text();
    f.Style = txtStyle->text();
    f.EndTag = cbEndTag->isChecked();
    return f;
}

// ---- HR ----

THtmlHRDialog::THtmlHRDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlHRDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Horizontal Rule"));
    auto *tag = new QWidget(this);
    auto *form = NewForm(tag);
    // The first entry is empty and selected, so the alignment is an empty string until the user
    // picks one.
    cboAlign = Combo(form, QStringLiteral("cboAlign"), QStringLiteral("Align:"),
                     {QString(), QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}, false, 0);
    txtSize = Edit(form, QStringLiteral("txtSize"), QStringLiteral("Size:"));
    txtWidth = Edit(form, QStringLiteral("txtWidth"), QStringLiteral("Width:"));
    cbNoShade = Check(form, QStringLiteral("cbNoShade"), QStringLiteral("noshade"));
    QWidget *style = StylePage();
    QTabWidget *pages = NewPageControl(this, {cboAlign, txtStyle});
    pages->addTab(tag, QStringLiteral("Tag"));
    pages->addTab(style, QStringLiteral("Style Sheets"));
    Finish(pages);
    cboAlign->setFocus();
}

// Filled by position: the values must follow the member order of THrFields. Most members are
// strings, so two swapped entries would still compile and end up in the wrong attributes.
THrFields THtmlHRDialog::Fields() const
{
    return {cboAlign->currentText(), txtSize->text(), txtWidth->text(), cbNoShade->isChecked(),
            txtId->text(),           txtClass->text(), txtStyle->text()};
}

// ---- Anchor ----

THtmlAnchorDialog::THtmlAnchorDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlAnchorDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Anchor"));
    auto *tag = new QWidget(this);
    auto *form = NewForm(tag);
    // The Href row is laid out by hand because PickerEdit has room for one button, and this row
    // has the protocol button on the left as well as the file button on the right.
    auto *hrefRow = new QWidget(tag);
    auto *hrefLayout = new QHBoxLayout(hrefRow);
    hrefLayout->setContentsMargins(0, 0, 0, 0);
    btnProtocal = new QPushButton(QStringLiteral("://"), hrefRow);
    btnProtocal->setObjectName(QStringLiteral("btnProtocal"));
    btnProtocal->setToolTip(QStringLiteral("Protocal"));
    btnProtocal->setFixedWidth(36);
    txtHref = new QLineEdit(hrefRow);
    txtHref->setObjectName(QStringLiteral("txtHref"));
    btnFile = new QPushButton(QStringLiteral("..."), hrefRow);
    btnFile->setObjectName(QStringLiteral("btnFile"));
    btnFile->setFixedWidth(28);
    hrefLayout->addWidget(btnProtocal);
    hrefLayout->addWidget(txtHref);
    hrefLayout->addWidget(btnFile);
    form->addRow(QStringLiteral("Href:"), hrefRow);
    txtName = Edit(form, QStringLiteral("txtName"), QStringLiteral("Name:"));
    // Editable, so that the name of a frame can be typed besides the four listed targets. It
    // starts blank, as Combo's default index is -1.
    cboTarget = Combo(form, QStringLiteral("cboTarget"), QStringLiteral("Target:"),
                      {QStringLiteral("_blank"), QStringLiteral("_parent"), QStringLiteral("_self"), QStringLiteral("_top")},
                      true);
    txtTitle = Edit(form, QStringLiteral("txtTitle"), QStringLiteral("Title:"));
    QWidget *style = StylePage();
    auto *misc = new QWidget(this);
    auto *miscForm = NewForm(misc);
    txtAccessKey = Edit(miscForm, QStringLiteral("txtAccessKey"), QStringLiteral("Access key:"));
    txtTabIndex = Edit(miscForm, QStringLiteral("txtTabIndex"), QStringLiteral("Tab index:"));
    cboShape = Combo(miscForm, QStringLiteral("cboShape"), QStringLiteral("Shape:"),
                     {QString(), QStringLiteral("circle"), QStringLiteral("polygon"), QStringLiteral("rect")}, false, 0);
    txtCoords = Edit(miscForm, QStringLiteral("txtCoords"), QStringLiteral("Coords:"));
    // Three pages, three first fields, in the order of the addTab calls. StylePage has run by now,
    // so txtStyle is valid.
    QTabWidget *pages = NewPageControl(this, {txtHref, txtStyle, txtAccessKey});
    pages->addTab(tag, QStringLiteral("Tag"));
    pages->addTab(style, QStringLiteral("Style Sheets"));
    pages->addTab(misc, QStringLiteral("Misc"));
    Finish(pages);

    ProtocolMenu = new QMenu(this);
    ProtocolMenu->setObjectName(QStringLiteral("ProtocolMenu"));
    // `prefix` is captured by value because the loop variable is gone when the action fires. The
    // first entry is the blank one, which makes ReplaceProtocol strip the protocol instead of
    // setting another.
    for (const QString &prefix : AnchorProtocols())
        ProtocolMenu->addAction(prefix, this, [this, prefix] { ProtocolClick(prefix); });
    // Opens the menu at the button's lower left corner: the point (0, height) is turned into
    // screen coordinates, as popup expects. popup returns at once, and the choice arrives later in
    // ProtocolClick.
    connect(btnProtocal, &QPushButton::clicked, this,
            [this] { ProtocolMenu->popup(btnProtocal->mapToGlobal(QPoint(0, btnProtocal->height()))); });
    connect(btnFile, &QPushButton::clicked, this, &THtmlAnchorDialog::btnFileClick);
    txtHref->setFocus();
}

// Works on what stands in the field, so an address typed before keeps its remainder and changes
// just its protocol.
void THtmlAnchorDialog::ProtocolClick(const QString &prefix)
{
    txtHref->setText(ReplaceProtocol(txtHref->text(), prefix));
}

// Asks for the general open dialog, not the picture one. The picked path replaces the whole
// address, including a protocol set earlier; a cancelled pick changes nothing.
void THtmlAnchorDialog::btnFileClick()
{
    const QString path = PickRelative(false);
    if (!path.isEmpty())
        txtHref->setText(path);
}

// Filled by position in the member order of TAnchorFields. That order is not the one on screen:
// the title comes before the name here, while the form shows the name first. All the values are
// strings, so the compiler does not notice a swap.
TAnchorFields THtmlAnchorDialog::Fields() const
{
    return {txtHref->text(),      txtTitle->text(),       txtName->text(),        txtId->text(),
            txtClass->text(),     txtStyle->text(),       cboTarget->currentText(), txtAccessKey->text(),
            txtTabIndex->text(),  cboShape->currentText(), txtCoords->text()};
}

// ---- Font ----

THtmlFontDialog::THtmlFontDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlFontDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Font"));
    auto *tag = new QWidget(this);
    auto *form = NewForm(tag);
    // The families from FontFaceFamilies come first, followed by the fonts installed on this
    // machine. The box is editable, so a face that is in neither list can be typed.
    cboFace = Combo(form, QStringLiteral("cboFace"), QStringLiteral("Face:"),
                    FontFaceFamilies() + QFontDatabase::families(), true);
    // The member ColorBox hides the base class method of the same name, so the call has to name
    // TTagDialog.
    ColorBox = TTagDialog::ColorBox(form, QStringLiteral("ColorBox"), QStringLiteral("Colour:"));
    // Gives 19 entries: the relative sizes +1 to +6, then -1 to -6, then the absolute sizes 1 to
    // 7. The sign is part of the text and reaches the markup builder with it.
    QStringList sizes;
    for (int i = 1; i <= 6; ++i)
        sizes << QStringLiteral("+%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        sizes << QStringLiteral("-%1").arg(i);
    for (int i = 1; i <= 7; ++i)
        sizes << QString::number(i);
    cboSize = Combo(form, QStringLiteral("cboSize"), QStringLiteral("Size:"), sizes, true);
    QWidget *style = StylePage();
    QTabWidget *pages = NewPageControl(this, {cboFace, txtStyle});
    pages->addTab(tag, QStringLiteral("Tag"));
    pages->addTab(style, QStringLiteral("Style Sheets"));
    Finish(pages);
}

// Filled by position in the member order of TFontFields. Face and size are read with
// currentText(), so typed values count as well as listed ones.
TFontFields THtmlFontDialog::Fields() const
{
    return {cboFace->currentText(), cboSize->currentText(), ColorBox->Color(), txtId->text(), txtClass->text(),
            txtStyle->text()};
}

// ---- List ----

THtmlListDialog::THtmlListDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlListDialog"), services, parent)
{
    setWindowTitle(services.LangText(QStringLiteral("Html"), QStringLiteral("005"), QStringLiteral("List Editor")));
    auto *body = new QWidget(this);
    auto *form = NewForm(body);
    // Both radio buttons have `body` as their parent, which is what makes Qt treat them as one
    // exclusive pair.
    rbUnordered = new QRadioButton(QStringLiteral("Unordered"), body);
    rbUnordered->setObjectName(QStringLiteral("rbUnordered"));
    rbOrdered = new QRadioButton(QStringLiteral("Ordered"), body);
    rbOrdered->setObjectName(QStringLiteral("rbOrdered"));
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(rbUnordered);
    kinds->addWidget(rbOrdered);
    form->addRow(kinds);
    cboType = Combo(form, QStringLiteral("cboType"), QStringLiteral("Type:"), {}, true);
    txtRows = Spin(form, QStringLiteral("txtRows"), QStringLiteral("Items:"), 1, 100, 1);
    // Set by its arrows only.
    if (auto *edit = txtRows->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    // Starts with one row, the same as the start value of txtRows. The two must agree, because the
    // grid is resized only when the number changes.
    StringGrid = new QTableWidget(1, 1, body);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->horizontalHeader()->setStretchLastSection(true);
    StringGrid->horizontalHeader()->hide();
    form->addRow(StringGrid);
    Finish(body);
    // The button is checked before toggled is connected, so FillTypes is called by hand to fill
    // the type list for the first time.
    rbUnordered->setChecked(true);
    FillTypes();
    // One connection is enough: in an exclusive pair, this button toggles both when it is chosen
    // and when the other one is.
    connect(rbUnordered, &QRadioButton::toggled, this, &THtmlListDialog::FillTypes);
    // Fewer rows drop the text of the rows cut off at the end, and raising the number again brings
    // back empty ones.
    connect(txtRows, &QSpinBox::valueChanged, this, [this](int rows) { StringGrid->setRowCount(rows); });
}

// Offers the types that fit the chosen kind of list. The old entries go first, and with them a
// type the user had picked or typed, since a bullet type has no use in a numbered list.
void THtmlListDialog::FillTypes()
{
    cboType->clear();
    if (rbUnordered->isChecked())
        cboType->addItems({QStringLiteral("disc"), QStringLiteral("square"), QStringLiteral("circle")});
    else
        cboType->addItems({QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("i"),
                           QStringLiteral("I")});
    // Filling the box selects its first item, so the selection and the edit text are cleared
    // again. The type is thus empty until the user chooses one.
    cboType->setCurrentIndex(-1);
    cboType->setEditText(QString());
}

// Returns one text per row and keeps empty rows in place: three rows with just the second filled
// as "x" give "", "x", "". The number of items therefore equals the number in txtRows.
QStringList THtmlListDialog::Items() const
{
    QStringList items;
    for (int row = 0; row < StringGrid->rowCount(); ++row)
        items << CellText(StringGrid, row, 0);
    return items;
}

// ---- Table ----

THtmlTableDialog::THtmlTableDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlTableDialog"), services, parent)
{
    setWindowTitle(services.LangText(QStringLiteral("Html"), QStringLiteral("007"), QStringLiteral("Table Editor")));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CaptionBar(QStringLiteral("lblProperties"), QStringLiteral("Table Properties")));
    auto *grid = new QGridLayout;
    auto *left = new QWidget(body);
    auto *right = new QWidget(body);
    // Two forms side by side in the grid below: caption, colour, counts and lines on the left,
    // measures and spacing on the right.
    auto *lf = NewForm(left);
    auto *rf = NewForm(right);
    txtCaption = Edit(lf, QStringLiteral("txtCaption"), QStringLiteral("Caption:"));
    ColorBox1 = ColorBox(lf, QStringLiteral("ColorBox1"), QStringLiteral("Bgcolor:"));
    // A table of no cells is no start: two rows of two cells.
    txtCols = Edit(lf, QStringLiteral("txtCols"), QStringLiteral("Columns:"), QStringLiteral("2"));
    txtRows = Edit(lf, QStringLiteral("txtRows"), QStringLiteral("Rows:"), QStringLiteral("2"));
    // Index 1 is "border", and index 1 of the rules box below is "all": the same defaults as in
    // TTableFields. Inserting an entry ahead of them shifts the default.
    cboFrame = Combo(lf, QStringLiteral("cboFrame"), QStringLiteral("Frame:"),
                     {QStringLiteral("void"), QStringLiteral("border"), QStringLiteral("box"), QStringLiteral("vsides"),
                      QStringLiteral("hsides"), QStringLiteral("above"), QStringLiteral("below"), QStringLiteral("rhs"),
                      QStringLiteral("lhs")},
                     false, 1);
    cboRules = Combo(lf, QStringLiteral("cboRules"), QStringLiteral("Rules:"),
                     {QStringLiteral("none"), QStringLiteral("all"), QStringLiteral("rows"), QStringLiteral("cols"),
                      QStringLiteral("groups")},
                     false, 1);
    txtWidth = Edit(rf, QStringLiteral("txtWidth"), QStringLiteral("Width:"), QStringLiteral("0"));
    txtHeight = Edit(rf, QStringLiteral("txtHeight"), QStringLiteral("Height:"), QStringLiteral("0"));
    cboAlign = Combo(rf, QStringLiteral("cboAlign"), QStringLiteral("Align:"),
                     {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}, false, 0);
    txtPadding = Edit(rf, QStringLiteral("txtPadding"), QStringLiteral("Cellpadding:"), QStringLiteral("0"));
    txtSpacing = Edit(rf, QStringLiteral("txtSpacing"), QStringLiteral("Cellspacing:"), QStringLiteral("0"));
    txtBorder = Edit(rf, QStringLiteral("txtBorder"), QStringLiteral("Border:"), QStringLiteral("0"));
    grid->addWidget(left, 0, 0);
    grid->addWidget(right, 0, 1);
    layout->addLayout(grid);
    layout->addWidget(CaptionBar(QStringLiteral("lblHeader"), QStringLiteral("Table Header")));
    auto *header = new QWidget(body);
    auto *hf = NewForm(header);
    cbHeader = Check(hf, QStringLiteral("cbHeader"), QStringLiteral("Include header"));
    ColorBox2 = ColorBox(hf, QStringLiteral("ColorBox2"), QStringLiteral("Bgcolor:"));
    ColorBox3 = ColorBox(hf, QStringLiteral("ColorBox3"), QStringLiteral("Font colour:"));
    // Index 1 is "bold", again the default of TTableFields. The box is editable, so a numeric
    // weight can be typed too.
    cboWeight = Combo(hf, QStringLiteral("cboWeight"), QStringLiteral("Font weight:"),
                      {QStringLiteral("normal"), QStringLiteral("bold"), QStringLiteral("bolder"),
                       QStringLiteral("lighter")},
                      true, 1);
    layout->addWidget(header);
    Finish(body);
}

// Rows and columns are free text, so reading them can fail; the other fields are taken over as
// they stand. On false, `error` holds the message and `f` is only partly filled, so the caller
// must not build markup from it.
bool THtmlTableDialog::Fields(TTableFields &f, QString &error) const
{
    bool rowsOk = false, colsOk = false;
    // Spaces around the number are allowed: " 3 " gives 3. Empty text, "3.5" or "two" clears the
    // flag.
    f.Rows = txtRows->text().trimmed().toInt(&rowsOk);
    f.Cols = txtCols->text().trimmed().toInt(&colsOk);
    if (!rowsOk || !colsOk) {
        // Quotes the text as typed, untrimmed. When both fields are wrong, the message names the
        // rows, and the columns come up on the next try.
        error = QStringLiteral("'%1' is not a valid integer value").arg(!rowsOk ? txtRows->text() : txtCols->text());
        return false;
    }
    f.Caption = txtCaption->text();
    f.BgColor = ColorBox1->Color();
    f.Frame = cboFrame->currentText();
    f.Rules = cboRules->currentText();
    f.Width = txtWidth->text();
    f.Height = txtHeight->text();
    f.Align = cboAlign->currentText();
    f.Padding = txtPadding->text();
    f.Spacing = txtSpacing->text();
    f.Border = txtBorder->text();
    f.Header = cbHeader->isChecked();
    f.HeaderBgColor = ColorBox2->Color();
    f.HeaderFontColor = ColorBox3->Color();
    f.Weight = cboWeight->currentText();
    return true;
}

// ---- Button ----

THtmlButtonDialog::THtmlButtonDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlButtonDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Button"));
    auto *body = new QWidget(this);
    auto *form = NewForm(body);
    txtName = Edit(form, QStringLiteral("txtName"), QStringLiteral("Name:"));
    txtValue = Edit(form, QStringLiteral("txtValue"), QStringLiteral("Value:"));
    // Nothing is selected at first, so the type passed on is empty if the user leaves the box
    // alone.
    cboType = Combo(form, QStringLiteral("cboType"), QStringLiteral("Type:"),
                    {QStringLiteral("submit"), QStringLiteral("reset"), QStringLiteral("button")}, false);
    Finish(body);
}

// Runs before the dialog closes, so ResultText is ready when the caller gets control back.
// Returning true lets it close; there is no input that is refused here.
bool THtmlButtonDialog::OkClick()
{
    ResultText = ButtonMarkup(txtName->text(), txtValue->text(), cboType->currentText());
    return true;
}

// ---- Textarea ----

THtmlTextAreaDialog::THtmlTextAreaDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlTextAreaDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Textarea"));
    auto *body = new QWidget(this);
    auto *form = NewForm(body);
    txtName = Edit(form, QStringLiteral("txtName"), QStringLiteral("Name:"));
    // Spin boxes keep both sizes whole numbers from 0 to 9999, so OkClick needs no check of its
    // own. The start values give an area of 30 columns by 5 rows.
    txtCols = Spin(form, QStringLiteral("txtCols"), QStringLiteral("Columns:"), 0, 9999, 30);
    txtRows = Spin(form, QStringLiteral("txtRows"), QStringLiteral("Rows:"), 0, 9999, 5);
    Finish(body);
}

bool THtmlTextAreaDialog::OkClick()
{
    // The builder takes both sizes as text, so the numbers are turned back into strings, columns
    // before rows.
    ResultText = TextareaMarkup(txtName->text(), QString::number(txtCols->value()), QString::number(txtRows->value()));
    return true;
}

// ---- Form ----

THtmlFormDialog::THtmlFormDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlFormDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Form"));
    auto *body = new QWidget(this);
    auto *form = NewForm(body);
    txtAction = Edit(form, QStringLiteral("txtAction"), QStringLiteral("Action:"));
    // Starts without a selection, so the method stays empty unless the user picks get or post.
    cboMethod = Combo(form, QStringLiteral("cboMethod"), QStringLiteral("Method:"),
                      {QStringLiteral("get"), QStringLiteral("post")}, false);
    txtEnctype = Edit(form, QStringLiteral("txtEnctype"), QStringLiteral("Enctype:"));
    txtCharset = Edit(form, QStringLiteral("txtCharset"), QStringLiteral("Accept-charset:"));
    Finish(body);
}

bool THtmlFormDialog::OkClick()
{
    // Four strings in a row: action, method, encoding type, character set. Their order is the
    // contract with FormMarkup and a swap would go unnoticed by the compiler.
    ResultText = FormMarkup(txtAction->text(), cboMethod->currentText(), txtEnctype->text(), txtCharset->text());
    return true;
}

// ---- Input ----

THtmlInputDialog::THtmlInputDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlInputDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Input"));
    auto *body = new QWidget(this);
    auto *layout = new QGridLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CaptionBar(QStringLiteral("lblType"), QStringLiteral("Type")), 0, 0);
    ListBox1 = new QListWidget(body);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(InputTypes());
    ListBox1->setFixedWidth(110);
    layout->addWidget(ListBox1, 1, 0);
    PageControl = new QStackedWidget(body);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // Adds one page to the stack and returns the form for its fields, with the page's heading
    // handed back through `header`. Pages are numbered in the order of the calls, and these
    // numbers must match what InputTypePage returns, so do not reorder the calls.
    auto page = [this](QLabel *&header) {
        auto *widget = new QWidget(PageControl);
        auto *v = new QVBoxLayout(widget);
        v->setContentsMargins(0, 0, 0, 0);
        header = CaptionBar(QStringLiteral("lblOptions"), QStringLiteral("Options"));
        v->addWidget(header);
        auto *fields = new QWidget(widget);
        v->addWidget(fields);
        v->addStretch();
        PageControl->addWidget(widget);
        return NewForm(fields);
    };
    // The last two pages have fixed headings, so local pointers are enough. Header0 and Header1
    // are members because ListBox1Click rewrites them for the selected type.
    QLabel *h2 = nullptr, *h3 = nullptr;
    QFormLayout *p0 = page(Header0);
    txtName1 = Edit(p0, QStringLiteral("txtName1"), QStringLiteral("Name:"));
    txtValue1 = Edit(p0, QStringLiteral("txtValue1"), QStringLiteral("Value:"));
    CheckBox1 = Check(p0, QStringLiteral("CheckBox1"), QStringLiteral("Checked"));
    QFormLayout *p1 = page(Header1);
    txtName2 = Edit(p1, QStringLiteral("txtName2"), QStringLiteral("Name:"));
    txtValue2 = Edit(p1, QStringLiteral("txtValue2"), QStringLiteral("Value:"));
    txtAccept2 = Edit(p1, QStringLiteral("txtAccept2"), QStringLiteral("Accept:"));
    txtSize2 = Edit(p1, QStringLiteral("txtSize2"), QStringLiteral("Size:"), QStringLiteral("0"));
    txtMaxlength2 = Edit(p1, QStringLiteral("txtMaxlength2"), QStringLiteral("Maxlength:"), QStringLiteral("0"));
    QFormLayout *p2 = page(h2);
    h2->setText(QStringLiteral("image"));
    txtName3 = Edit(p2, QStringLiteral("txtName3"), QStringLiteral("Name:"));
    txtSrc3 = PickerEdit(p2, QStringLiteral("txtSrc3"), QStringLiteral("Src:"), QStringLiteral("btnImage"), &btnImage);
    cboAlign = Combo(p2, QStringLiteral("cboAlign"), QStringLiteral("Align:"),
                     {QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("bottom"), QStringLiteral("left"),
                      QStringLiteral("right")},
                     false);
    QFormLayout *p3 = page(h3);
    h3->setText(QStringLiteral("reset"));
    txtValue4 = Edit(p3, QStringLiteral("txtValue4"), QStringLiteral("Value:"));
    // Spans both grid rows, so that the page's heading lines up with the "Type" caption over the
    // list.
    layout->addWidget(PageControl, 0, 1, 2, 1);
    Finish(body);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &THtmlInputDialog::ListBox1Click);
    connect(btnImage, &QPushButton::clicked, this, &THtmlInputDialog::btnImageClick);
    // Selecting the first type sends the signal connected above. The direct call after it sets up
    // the page even when no row change is reported; running it twice ends in the same state.
    ListBox1->setCurrentRow(0);
    ListBox1Click();
    resize(420, 240);
}

// Shows the page with the fields of the selected type. Without a current item the type is empty,
// and a type that has no page leaves the display as it is.
void THtmlInputDialog::ListBox1Click()
{
    const QString type = ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
    const int page = InputTypePage(type);
    if (page < 0)
        return;
    PageControl->setCurrentIndex(page);
    if (page == 0) {
        Header0->setText(type);
        // The tick box applies to these two types alone. Disabling it does not clear its tick, so
        // the tick is there again when the user comes back to such a type.
        CheckBox1->setEnabled(type == QLatin1String("checkbox") || type == QLatin1String("radio"));
    } else if (page == 1) {
        Header1->setText(type);
    }
}

void THtmlInputDialog::btnImageClick()
{
    const QString path = PickRelative(false);
    if (!path.isEmpty())
        txtSrc3->setText(path);
}

bool THtmlInputDialog::OkClick()
{
    TInputFields f;
    // The values of all four pages are handed over, not just those of the page on show, with the
    // type that was selected. Text typed under another type is thus passed along too.
    f.Type = ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
    f.Name1 = txtName1->text();
    f.Value1 = txtValue1->text();
    // Being ticked is not enough. After ticking the box for "checkbox" and moving to a type that
    // disables it, the tick is still set, but Checked becomes false.
    f.Checked = CheckBox1->isEnabled() && CheckBox1->isChecked();
    f.Name2 = txtName2->text();
    f.Value2 = txtValue2->text();
    f.Accept2 = txtAccept2->text();
    f.Size2 = txtSize2->text();
    f.Maxlength2 = txtMaxlength2->text();
    f.Name3 = txtName3->text();
    f.Src3 = txtSrc3->text();
    f.Align3 = cboAlign->currentText();
    f.Value4 = txtValue4->text();
    ResultText = InputMarkup(f);
    return true;
}

// ---- Select ----

THtmlSelectDialog::THtmlSelectDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlSelectDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Select"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CaptionBar(QStringLiteral("lblSelect"), QStringLiteral("Select")));
    auto *top = new QWidget(body);
    auto *form = NewForm(top);
    txtName = Edit(form, QStringLiteral("txtName"), QStringLiteral("Name:"));
    txtSize = Spin(form, QStringLiteral("txtSize"), QStringLiteral("Size:"), 1, 100, 1);
    cbMultiple = Check(form, QStringLiteral("cbMultiple"), QStringLiteral("multiple"));
    layout->addWidget(top);
    layout->addWidget(CaptionBar(QStringLiteral("lblOptions"), QStringLiteral("Options")));
    auto *bottom = new QWidget(body);
    auto *options = NewForm(bottom);
    txtRows = Spin(options, QStringLiteral("txtRows"), QStringLiteral("Options:"), 1, 100, 1);
    // One row to match the start value of txtRows, and three columns in the order in which OkClick
    // reads them: text, value, label.
    TntStringGrid1 = new QTableWidget(1, 3, bottom);
    TntStringGrid1->setObjectName(QStringLiteral("TntStringGrid1"));
    TntStringGrid1->setHorizontalHeaderLabels({QStringLiteral("Text"), QStringLiteral("Value"), QStringLiteral("Label")});
    TntStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    options->addRow(TntStringGrid1);
    cboSelected = Combo(options, QStringLiteral("cboSelected"), QStringLiteral("Selected:"), {}, false);
    layout->addWidget(bottom);
    Finish(body);
    resize(380, 440);
    connect(txtRows, &QSpinBox::valueChanged, this, &THtmlSelectDialog::txtRowsChange);
}

// Keeps the grid and the list of selectable rows in step with the number of options. Rebuilding
// the list drops the earlier selection, so it cannot point to a row that has been removed.
void THtmlSelectDialog::txtRowsChange()
{
    const int rows = txtRows->value();
    TntStringGrid1->setRowCount(rows);
    cboSelected->clear();
    // The blank entry stands for no selection and is the current one after the refill. With three
    // rows the list reads blank, 1, 2, 3, so that the entries are row numbers counted from 1.
    cboSelected->addItem(QString());
    for (int i = 1; i <= rows; ++i)
        cboSelected->addItem(QString::number(i));
}

bool THtmlSelectDialog::OkClick()
{
    QList<TSelectOption> options;
    // Rows left empty are passed on as well. Leaving one out would shift the rows after it, and
    // the selected row number would then mean another option.
    for (int row = 0; row < TntStringGrid1->rowCount(); ++row)
        options.append({CellText(TntStringGrid1, row, 0), CellText(TntStringGrid1, row, 1),
                        CellText(TntStringGrid1, row, 2)});
    // The selection is passed as a number: "2" gives 2 for the second row, while blank text does
    // not convert and gives 0, the builder's value for none.
    ResultText = SelectMarkup(txtName->text(), QString::number(txtSize->value()), cbMultiple->isChecked(), options,
                              cboSelected->currentText().toInt(), TabSize);
    return true;
}

// ---- Meta ----

THtmlMetaDialog::THtmlMetaDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlMetaDialog"), services, parent)
{
    setWindowTitle(services.LangText(QStringLiteral("Html"), QStringLiteral("009"), QStringLiteral("Meta Generator")));
    auto *body = new QWidget(this);
    auto *form = NewForm(body);
    txtDescription = Edit(form, QStringLiteral("txtDescription"), QStringLiteral("Description:"));
    txtKeywords = Edit(form, QStringLiteral("txtKeywords"), QStringLiteral("Keywords:"));
    txtAuthor = Edit(form, QStringLiteral("txtAuthor"), QStringLiteral("Author:"));
    txtCopyright = Edit(form, QStringLiteral("txtCopyright"), QStringLiteral("Copyright:"));
    txtExpires = Edit(form, QStringLiteral("txtExpires"), QStringLiteral("Expires:"));
    // Like the robots box below, it starts without a selection and gives an empty string until the
    // user picks an entry.
    cboRating = Combo(form, QStringLiteral("cboRating"), QStringLiteral("Rating:"),
                      {QStringLiteral("general"), QStringLiteral("Safe For Kids"), QStringLiteral("14 years"),
                       QStringLiteral("mature"), QStringLiteral("restricted")},
                      false);
    cboRobots = Combo(form, QStringLiteral("cboRobots"), QStringLiteral("Robots:"),
                      {QStringLiteral("index"), QStringLiteral("follow"), QStringLiteral("index,follow"),
                       QStringLiteral("noindex"), QStringLiteral("nofollow"), QStringLiteral("noindex,nofollow")},
                      false);
    cboDistribution = Combo(form, QStringLiteral("cboDistribution"), QStringLiteral("Distribution:"),
                            {QStringLiteral("global"), QStringLiteral("local")}, false);
    // Built by hand instead of with Spin, as the unit "Days" stands beside the number in the same
    // row.
    auto *revisit = new QWidget(body);
    auto *revisitLayout = new QHBoxLayout(revisit);
    revisitLayout->setContentsMargins(0, 0, 0, 0);
    txtRevisit = new QSpinBox(revisit);
    txtRevisit->setObjectName(QStringLiteral("txtRevisit"));
    // Thirty days is both the lower limit and the start value, in line with the default in
    // TMetaFields.
    txtRevisit->setRange(30, 366);
    txtRevisit->setValue(30);
    revisitLayout->addWidget(txtRevisit);
    revisitLayout->addWidget(new QLabel(QStringLiteral("Days"), revisit));
    revisitLayout->addStretch();
    form->addRow(QStringLiteral("Revisit after:"), revisit);
    Finish(body);
    btnHelp = new QPushButton(services.LangText(QStringLiteral("Buttons"), QStringLiteral("102"), QStringLiteral("Help")),
                              this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // Needs Finish to have run, as it takes the button row from item 1 of the dialog's layout.
    // Position 0 is ahead of the row's stretch, so Help sits at the left edge, apart from OK and
    // Cancel.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(layout()->itemAt(1)->layout()))
        buttons->insertWidget(0, btnHelp);
    // Help leaves the dialog open. ShowHelp is looked up at the click, so it can be set after
    // construction, and the button does nothing while it is empty.
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (ShowHelp)
            ShowHelp();
    });
}

// Collects the fields and stores the finished markup in ResultText before the dialog closes. The
// interval goes in as text because TMetaFields holds strings.
bool THtmlMetaDialog::OkClick()
{
    TMetaFields f;
    f.Description = txtDescription->text();
    f.Keywords = txtKeywords->text();
    f.Author = txtAuthor->text();
    f.Copyright = txtCopyright->text();
    f.Expires = txtExpires->text();
    f.Rating = cboRating->currentText();
    f.Robots = cboRobots->currentText();
    f.Revisit = QString::number(txtRevisit->value());
    ResultText = MetaMarkup(f);
    return true;
}

} // namespace qx
