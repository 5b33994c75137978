#pragma once

// The image dialog: the attributes of an img element. Its picker makes the
// picture's path relative to the document, percent-encodes it and fills in
// the picture's width and height read from its header.

#include "html/TagBuilders.h"
#include "html/TagDialogBase.h"

class QCheckBox;
class QSpinBox;

namespace qx {

class THtmlImageDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlImageDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    TImageFields Fields() const;

    void btnGetImgClick();
    void btnGetLongClick();
    // Puts a chosen picture into the fields: its encoded relative path, and
    // its size when the extension is a picture's.
    void TakePicture(const QString &fileName);

    QLineEdit *txtImage, *txtAlt, *txtName, *txtWidth, *txtHeight, *txtHSpace, *txtVSpace;
    QSpinBox *txtBorder;
    QComboBox *cbAlign;
    QLineEdit *txtLongdesc, *txtUsemap;
    QCheckBox *chIsmap;
    QPushButton *btnGetImg, *btnGetLong;
};

} // namespace qx
