#pragma once

// The macro dialog: the list of macros with their shortcuts, in two modes.
// Manage mode renames, rebinds and deletes macros; record mode adds the
// macro about to be recorded and closes with its name and shortcut.

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

class TMacroDialog : public QDialog
{
    Q_OBJECT
public:
    using TTextLookup = std::function<QString(const QString &section, const QString &key, const QString &def)>;
    // `text` looks captions up in the language file (English defaults).
    TMacroDialog(QWidget *parent, TTextLookup text);

    QString FMacroFolder;      // set by the caller before the dialog is shown
    bool FRecordMode = false;
    QString FRecordName;       // the chosen macro, after Record
    int FRecordShortcut = 0;

    // Fills the captions and the list; the show event runs it once.
    void FormShow();
    void txtNameChange();
    void btnAddClick();
    void TntListView1Click();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnRecordClick();
    void btnCloseClick();

    // Reports a refused name or a failed file operation; null shows a box.
    std::function<void(const QString &)> ShowError;

    QTreeWidget *TntListView1 = nullptr;
    QLabel *lblMacroName = nullptr;
    QLineEdit *txtName = nullptr;
    QLabel *lblShortCut = nullptr;
    QComboBox *cboShortcuts = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnUpdate = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnRecord = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidgetItem *AddRow(const QString &name, const QString &shortcutName);
    void Renumber();
    // Takes the shortcut name away from every row but `keep`.
    void ClearShortcut(const QString &shortcutName, QTreeWidgetItem *keep);
    QString ChosenShortcutName() const;
    bool WriteList();
    void Fail(const QString &message);
    QString MacroFile(const QString &name) const;

    TTextLookup FText;
    bool FShown = false;
};

} // namespace qx
