#pragma once

// The project manager side panel (the open project as a tree of files
// grouped by extension, with new, open, save, add, remove, build, view and
// run) and its settings dialog.

#include "workspace/QxProject.h"

#include <QColor>
#include <QDialog>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

// What the panel asks of the main window. The dialogs have real defaults;
// tests replace them.
class IQxProjectHost
{
public:
    virtual ~IQxProjectHost() = default;
    virtual QString Text(const QString &section, const QString &key, const QString &def) const = 0;
    // Opens a file as a document.
    virtual void OpenFile(const QString &path) = 0;
    // The main window's open-project routine (recent files, project tab).
    virtual void OpenProject(const QString &path) = 0;
    virtual void ShowError(const QString &text) = 0;
    // The build, view and build-and-view commands on `project`.
    virtual void Build(const TQxProject &project) = 0;
    virtual void View(const TQxProject &project) = 0;
    virtual void Run(const TQxProject &project) = 0;

    // A file to open with `filter`; empty when cancelled.
    virtual QString AskOpenFileName(QWidget *owner, const QString &filter);
    // Files to add (several selectable); none when cancelled.
    virtual QStringList AskOpenFileNames(QWidget *owner);
    // The name to save a project under, given the proposed one.
    virtual QString AskSaveFileName(QWidget *owner, const QString &proposed);
    // A folder; empty when cancelled.
    virtual QString BrowseForFolder(QWidget *owner, const QString &start);
    // Shows a dialog modally; its result.
    virtual int ExecDialog(QDialog &dialog);
};

class TProjectForm : public QWidget
{
    Q_OBJECT
public:
    TProjectForm(IQxProjectHost &host, QWidget *parent = nullptr);
    ~TProjectForm() override;

    TQxProject Project;

    // Reads a project file and shows it; a failure is shown and leaves no project.
    void LoadProject(const QString &fileName);
    bool SaveProject();
    bool SaveProjectAs();
    void RebuildTree();

    void tbProjNewClick();
    void tbProjOpenClick();
    void tbProjSaveClick() { SaveProject(); }
    void tbProjSaveAsClick() { SaveProjectAs(); }
    void tbProjAddClick();
    void tbProjDelClick();
    void tbProjBuildClick();
    void tbProjViewClick();
    void tbProjRunClick();
    void tbProjSettingsClick();
    void ProjectTreeDblClick();
    // The file of the selected node; empty for the root and extension nodes.
    QString SelectedFile() const;

    void ApplyLanguage();
    void ApplyColors(const QColor &startColor, const QColor &endColor, bool raised);

    QLabel *ProjectPanel = nullptr;
    QToolBar *ElToolbar2 = nullptr, *ElToolbar6 = nullptr;
    QTreeWidget *ProjectTree = nullptr;
    QWidget *Panel16 = nullptr;

private:
    QAction *AddButton(QToolBar *bar, const char *name, int icon, void (TProjectForm::*handler)());
    // Saves a project that has a file already; errors are shown.
    void SaveIfSaved();

    IQxProjectHost &FHost;
};

class TProjectSettings : public QDialog
{
    Q_OBJECT
public:
    TProjectSettings(const TQxProject &project, QWidget *owner, IQxProjectHost *host = nullptr);

    // Copies the dialog's values into `project` (the OK path).
    void Apply(TQxProject &project) const;

    void btnLeftClick();
    void btnLeftAllClick();
    void btnDelClick();
    void btnCompilerCmdClick();
    void btnCompilerInitDirClick();
    void btnViewerInitDirClick();
    void ApplyLanguage();

    QTabWidget *PageControl = nullptr;
    QWidget *TabBuild = nullptr, *TabView = nullptr;
    QLineEdit *txtCompiler = nullptr, *txtBuildArgs = nullptr, *txtBuildInitDir = nullptr, *txtViewer = nullptr,
              *txtViewArgs = nullptr, *txtViewInitDir = nullptr;
    QPushButton *btnCompilerCmd = nullptr, *btnCompilerInitDir = nullptr, *btnViewerCmd = nullptr,
                *btnViewerInitDir = nullptr, *btnLeftAll = nullptr, *btnLeft = nullptr, *btnDel = nullptr,
                *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;
    QListWidget *TntListBox1 = nullptr; // "Include file(s)"
    QListWidget *TntListBox2 = nullptr; // "Available"
    QCheckBox *cbViewDOS = nullptr;

private:
    QString Text(const char *section, const char *key, const char *def) const;
    IQxProjectHost *FHost;
};

} // namespace qx
