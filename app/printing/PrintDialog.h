#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qx {

class TQxPrinter;

// Reads the From and To page edits. Empty text when they give a range
// (from..to), else the message to show.
QString ReadPageRange(const QString &fromText, const QString &toText, int &from, int &to);

// The print dialog of a document: printer, range and options.
class TQxPrintDialog : public QDialog
{
    Q_OBJECT
public:
    TQxPrintDialog(TQxPrinter &printer, QWidget *parent = nullptr);

    QGroupBox *DeviceGroup, *PrintGroup, *OptionsGroup;
    QComboBox *ComboBox;
    QLabel *NameLabel, *FileLabel;
    QPushButton *BtnSetup;
    QRadioButton *PrintAll, *PrintPages, *PrintSelection;
    QLineEdit *EditFrom, *EditTo;
    QCheckBox *Syntax, *WordWrap;
    QPushButton *BitBtn3, *btnOk, *btnPreview, *BitBtn2;

    // "Selection" enabled and checked, or "All" checked with the range off.
    void SetHasSelection(bool hasSelection);

protected:
    void done(int result) override;

private:
    void PrintPagesClick();
    void EnableRange(bool on);
    TQxPrinter &FPrinter;
};

// The small window with an Abort button shown while pages are recorded.
class TPrintAbort : public QDialog
{
    Q_OBJECT
public:
    // `aborted` is set by the Abort button; the layout stops before its next line.
    TPrintAbort(bool &aborted, QWidget *parent = nullptr);
    QLabel *Label1;
    QProgressBar *ProgressBar;
    QPushButton *BtnAbort;
};

} // namespace qx
