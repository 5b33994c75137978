#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

class TSettingsIni;

// The new-file dialog: template kinds and syntaxes in a tree, the templates
// of the selected kind in a list. In new-file mode it chooses a template to
// open as an untitled copy; in save mode a name under which the active
// document is stored as a template.
class TNewFile : public QDialog
{
    Q_OBJECT
public:
    TNewFile(TSettingsIni &ini, const QString &dataFolder, QWidget *parent = nullptr);

    // Set by the caller before the dialog is shown.
    bool SaveMode = false;
    int EncodingIndex = 0;  // save mode: preselected encoding

    // The choice, once the dialog ended with OK.
    QString FileName;
    QString TemplatePath;
    bool BinaryTemplate = false;
    bool SyntaxTemplate = false;
    bool LanguageTemplate = false;
    int ChosenEncoding() const;
    // Shows a failure to make a template folder or file.
    std::function<void(const QString &)> OnError;

    void FormShow();
    void SideBarClick();
    void ShellListView1Click();
    void ShellListView1DblClick();
    void Edit1Change();
    void BtnOkClick();
    void btnSaveClick();
    void BtnCancelClick();
    void FillTree();
    void SetTexts(bool saveMode);
    // Selects the tree node with this text and runs SideBarClick.
    bool SelectNode(const QString &text);
    // Selects the template file with this name in the list.
    bool SelectFile(const QString &name);
    // The folder the list shows.
    QString ListRoot() const { return FRoot; }

    QTreeWidget *TreeView1 = nullptr;
    QListWidget *ShellListView1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QComboBox *cboEncoding = nullptr;
    QPushButton *BtnOk = nullptr, *btnSave = nullptr, *BtnCancel = nullptr;
    QLabel *Label1 = nullptr, *lblEncoding = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowFolder(const QString &folder);

    TSettingsIni &FIni;
    QString FDataFolder;
    QString FRoot;
    bool FShown = false;
};

} // namespace qx
