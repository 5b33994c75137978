#pragma once

// The tag dialogs. Field dialogs (body, hr, anchor, font, list, table) only
// collect values, which their commands turn into markup; text-building
// dialogs (button, textarea, form, input, select, meta) build `ResultText`
// themselves when OK is pressed. Controls carry the names the commands and
// tests look them up by.

#include "html/TagBuilders.h"
#include "html/TagDialogBase.h"

class QCheckBox;
class QListWidget;
class QMenu;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace qx {

class THtmlBodyDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlBodyDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    TBodyFields Fields() const;
    void btnImageClick();

    QLineEdit *txtImage;
    QPushButton *btnImage;
    TTagColorBox *ColorBoxBk, *ColorBoxText, *ColorBoxLink, *ColorBoxVLink, *ColorBoxALink;
    QCheckBox *cbEndTag;
};

class THtmlHRDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlHRDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    THrFields Fields() const;

    QComboBox *cboAlign;
    QLineEdit *txtSize, *txtWidth;
    QCheckBox *cbNoShade;
};

class THtmlAnchorDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlAnchorDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    TAnchorFields Fields() const;
    void btnFileClick();
    // An entry of the protocol menu was chosen.
    void ProtocolClick(const QString &prefix);

    QLineEdit *txtHref, *txtName, *txtTitle, *txtAccessKey, *txtTabIndex, *txtCoords;
    QPushButton *btnProtocal, *btnFile;
    QComboBox *cboTarget, *cboShape;
    QMenu *ProtocolMenu;
};

class THtmlFontDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlFontDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    TFontFields Fields() const;

    QComboBox *cboFace, *cboSize;
    TTagColorBox *ColorBox;
};

class THtmlListDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlListDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    QStringList Items() const;
    void FillTypes();

    QRadioButton *rbUnordered, *rbOrdered;
    QComboBox *cboType;
    QSpinBox *txtRows;
    QTableWidget *StringGrid;
};

class THtmlTableDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlTableDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    // The fields; false (with `error` set) when rows or columns are not whole numbers.
    bool Fields(TTableFields &fields, QString &error) const;

    QLineEdit *txtCaption, *txtCols, *txtRows, *txtWidth, *txtHeight, *txtPadding, *txtSpacing, *txtBorder;
    TTagColorBox *ColorBox1, *ColorBox2, *ColorBox3;
    QComboBox *cboFrame, *cboRules, *cboAlign, *cboWeight;
    QCheckBox *cbHeader;
};

class THtmlButtonDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlButtonDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    QString ResultText;
    QLineEdit *txtName, *txtValue;
    QComboBox *cboType;

protected:
    bool OkClick() override;
};

class THtmlTextAreaDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlTextAreaDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    QString ResultText;
    QLineEdit *txtName;
    QSpinBox *txtCols, *txtRows;

protected:
    bool OkClick() override;
};

class THtmlFormDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlFormDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    QString ResultText;
    QLineEdit *txtAction, *txtEnctype, *txtCharset;
    QComboBox *cboMethod;

protected:
    bool OkClick() override;
};

class THtmlInputDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlInputDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    QString ResultText;
    void ListBox1Click();
    void btnImageClick();

    QListWidget *ListBox1;
    QStackedWidget *PageControl;
    QLabel *Header0, *Header1;
    QLineEdit *txtName1, *txtValue1, *txtName2, *txtValue2, *txtAccept2, *txtSize2, *txtMaxlength2;
    QLineEdit *txtName3, *txtSrc3, *txtValue4;
    QCheckBox *CheckBox1;
    QComboBox *cboAlign;
    QPushButton *btnImage;

protected:
    bool OkClick() override;
};

class THtmlSelectDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlSelectDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    QString ResultText;
    // Blanks per indent level: the active editor's tab size, 3 without one.
    int TabSize = 3;
    void txtRowsChange();

    QLineEdit *txtName;
    QSpinBox *txtSize, *txtRows;
    QCheckBox *cbMultiple;
    QTableWidget *TntStringGrid1;
    QComboBox *cboSelected;

protected:
    bool OkClick() override;
};

class THtmlMetaDialog : public TTagDialog
{
    Q_OBJECT
public:
    THtmlMetaDialog(const TTagDialogServices &services, QWidget *parent = nullptr);
    QString ResultText;
    // Opens the HTML shortcuts help page when the help folder has it.
    std::function<void()> ShowHelp;

    QLineEdit *txtDescription, *txtKeywords, *txtAuthor, *txtCopyright, *txtExpires;
    QComboBox *cboRating, *cboRobots, *cboDistribution;
    QSpinBox *txtRevisit;
    QPushButton *btnHelp;

protected:
    bool OkClick() override;
};

} // namespace qx
