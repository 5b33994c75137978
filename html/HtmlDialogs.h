#pragma once

// The option dialogs of the HTML clean-up, validation and text commands, and
// the "Working..." panel shown while one of them runs.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QPushButton;

namespace qx {

class IQxHtmlHost;
struct TTidyOptions;

class THtmlTidyOptions : public QDialog
{
    Q_OBJECT
public:
    explicit THtmlTidyOptions(QWidget *parent = nullptr);
    void FormShow(const IQxHtmlHost &host);
    TTidyOptions Options() const;

    QLabel *Header1;
    QComboBox *cboIndent, *cboTagCase, *cboAttrCase, *cboOutput;
    QSpinBox *txtIndent, *txtWrap;
    QCheckBox *cbIndentAttr, *cbWordWrap, *cbForce;
    QLabel *lblIndent, *lblSpaces, *lblTags, *lblAttr, *lblChars, *lblOutput;
    QPushButton *btnOK, *btnCancel;
};

class THtmlValidateOptions : public QDialog
{
    Q_OBJECT
public:
    explicit THtmlValidateOptions(QWidget *parent = nullptr);
    void FormShow(const IQxHtmlHost &host);
    TTidyOptions Options() const;

    QLabel *gbOptions, *lblLevel, *lblAs;
    QComboBox *cboLevel, *cboAs;
    QPushButton *btnOK, *btnCancel;
};

class TRemoveTags : public QDialog
{
    Q_OBJECT
public:
    explicit TRemoveTags(QWidget *parent = nullptr);
    void FormShow(const IQxHtmlHost &host);
    void cbNoMarginClick();
    void cbWindowClick();

    bool LineBreakMode = false;
    bool HtmlMode = true;
    QLabel *Header1, *TntLabel1;
    QSpinBox *Edit1;
    QCheckBox *cbWindow, *cbNoMargin;
    QPushButton *TntBitBtn1, *TntBitBtn2;
};

// A borderless white panel with one bold line, centred on its owner.
class TWorking : public QDialog
{
    Q_OBJECT
public:
    TWorking(QWidget *owner, const QString &text);
    // Shows it without modality and lets it paint once.
    void ShowNow();
    QLabel *TntLabel1;
};

} // namespace qx
