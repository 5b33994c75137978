/*
 * Builds the image dialog on three pages and hands its contents out as plain field values. The
 * constructor creates the widgets through the base class's helpers and connects the two picker
 * buttons. Picking an image goes through TakePicture, which sets the path and then tries to read
 * the size from the file. Fields only reads the widgets, so it can be called at any time and
 * changes nothing.
 */
#include "html/ImageDialog.h"

#include "html/ImageSize.h"
#include "html/UrlCoding.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace qx {

THtmlImageDialog::THtmlImageDialog(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlImageDialog"), services, parent)
{
    setWindowTitle(QStringLiteral("Image"));
    auto *tag = new QWidget(this);
    auto *form = new QFormLayout(tag);
    txtImage = PickerEdit(form, QStringLiteral("txtImage"), QStringLiteral("Src:"), QStringLiteral("btnGetImg"),
                          &btnGetImg);
    txtAlt = Edit(form, QStringLiteral("txtAlt"), QStringLiteral("Alt:"));
    txtName = Edit(form, QStringLiteral("txtName"), QStringLiteral("Name:"));
    txtWidth = Edit(form, QStringLiteral("txtWidth"), QStringLiteral("Width:"));
    txtHeight = Edit(form, QStringLiteral("txtHeight"), QStringLiteral("Height:"));
    cbAlign = Combo(form, QStringLiteral("cbAlign"), QStringLiteral("Align:"),
                    {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("texttop"),
                     QStringLiteral("middle"), QStringLiteral("absmiddle"), QStringLiteral("baseline"),
                     QStringLiteral("bottom"), QStringLiteral("absbottom")},
                    true);
    txtHSpace = Edit(form, QStringLiteral("txtHSpace"), QStringLiteral("HSpace:"));
    txtVSpace = Edit(form, QStringLiteral("txtVSpace"), QStringLiteral("VSpace:"));
    txtBorder = new QSpinBox(tag);
    txtBorder->setObjectName(QStringLiteral("txtBorder"));
    // The spin box holds values outside this range to its ends. It starts at 0, so Border is a
    // number even if the user never touches it.
    txtBorder->setRange(0, 100);
    form->addRow(QStringLiteral("Border:"), txtBorder);
    QWidget *style = StylePage();
    auto *misc = new QWidget(this);
    auto *miscForm = new QFormLayout(misc);
    txtLongdesc = PickerEdit(miscForm, QStringLiteral("txtLongdesc"), QStringLiteral("Longdesc:"),
                             QStringLiteral("btnGetLong"), &btnGetLong);
    txtUsemap = Edit(miscForm, QStringLiteral("txtUsemap"), QStringLiteral("Usemap:"));
    chIsmap = new QCheckBox(QStringLiteral("Ismap"), misc);
    chIsmap->setObjectName(QStringLiteral("chIsmap"));
    miscForm->addRow(QString(), chIsmap);
    // The edits named here must exist by now, so the pages are built first. They are listed in the
    // order in which the tabs are added below.
    QTabWidget *pages = NewPageControl(this, {txtImage, txtStyle, txtLongdesc});
    pages->addTab(tag, QStringLiteral("Tag"));
    pages->addTab(style, QStringLiteral("Style Sheets"));
    pages->addTab(misc, QStringLiteral("Misc"));
    Finish(pages);
    connect(btnGetImg, &QPushButton::clicked, this, &THtmlImageDialog::btnGetImgClick);
    connect(btnGetLong, &QPushButton::clicked, this, &THtmlImageDialog::btnGetLongClick);
    txtImage->setFocus();
}

void THtmlImageDialog::btnGetImgClick()
{
    // A service without a file picker counts as a cancelled choice: the fields stay as they are.
    const QString file = FServices.PickFile ? FServices.PickFile(this, true) : QString();
    if (!file.isEmpty())
        TakePicture(file);
}

// The path goes in before the size is read, so it is kept even when the picture turns out to be
// unreadable.
void THtmlImageDialog::TakePicture(const QString &fileName)
{
    // Encoded per path segment: the separators stay, so sub-folders work.
    txtImage->setText(UrlEncodePath(PickerRelativePath(DocumentFolder, fileName)));
    const TPictureSize picture = ReadPictureSize(fileName);
    // Not a picture type whose size can be read here; width and height keep what they held,
    // perhaps typed by hand.
    if (!picture.Handled)
        return;
    if (!picture.Error.isEmpty() && FServices.ShowError) {
        FServices.ShowError(picture.Error);
        // After a reported error the old width and height stay, instead of being overwritten with
        // zeros.
        return;
    }
    txtWidth->setText(QString::number(picture.Size.width()));
    txtHeight->setText(QString::number(picture.Size.height()));
}

void THtmlImageDialog::btnGetLongClick()
{
    // An empty path means there is nothing to take over, so an earlier entry is not wiped out.
    const QString path = PickRelative(false);
    if (!path.isEmpty())
        txtLongdesc->setText(path);
}

// Texts are passed on as typed, neither trimmed nor checked, so Width may hold a percentage as
// well as a number. Only Border is turned from a number into text.
TImageFields THtmlImageDialog::Fields() const
{
    TImageFields f;
    f.Src = txtImage->text();
    f.Alt = txtAlt->text();
    f.Align = cbAlign->currentText();
    f.Height = txtHeight->text();
    f.Width = txtWidth->text();
    f.HSpace = txtHSpace->text();
    f.VSpace = txtVSpace->text();
    f.Border = QString::number(txtBorder->value());
    f.Name = txtName->text();
    f.Id = txtId->text();
    f.Class = txtClass->text();
    f.Style = txtStyle->text();
    f.Longdesc = txtLongdesc->text();
    f.Usemap = txtUsemap->text();
    f.Ismap = chIsmap->isChecked();
    return f;
}

} // namespace qx
