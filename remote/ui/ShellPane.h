#pragma once

// The parts of one local pane of the file manager: the folder list in
// report view over the file system, and the folder chooser above it.

#include <QComboBox>
#include <QSet>
#include <QTreeView>
#include <QUrl>

#include <functional>

namespace qx {

class TFolderModel;

// One local pane: name, size, type and date of every item of a folder
// (folders, files and hidden items), sorted, several rows selectable,
// captions editable, a drag source and a drop target. A double click on a
// file asks for it to be opened; on a folder it enters the folder.
class TShellListView : public QTreeView
{
    Q_OBJECT
public:
    explicit TShellListView(QWidget *parent = nullptr);

    QString Folder() const { return FFolder; }
    // Shows `folder`; false (nothing changed) when it is no folder.
    bool SetFolder(const QString &folder);
    // The parent of the shown folder.
    void GoUp();
    // Reads the folder again; a folder that went away gives way to the
    // nearest one left.
    void Refresh();
    // The full paths of the selected rows, in list order.
    QStringList SelectedPaths() const;
    // The selected row's path (the current one when it is selected, else the
    // first); empty without a selection.
    QString SelectedPath() const;
    bool HasSelection() const;
    // Selects the rows named `names` (for scripts and tests).
    void SelectNames(const QStringList &names);
    // The names listed, in list order.
    QStringList Names() const;
    // The folder has been read completely.
    bool Loaded() const { return FLoaded; }
    TFolderModel *Model() const { return FModel; }
    // Whether a drag from `source` (null: another program) may drop here;
    // unset: none.
    std::function<bool(QObject *source)> AcceptsDropFrom;

signals:
    void FolderChanged(const QString &folder);
    void FolderLoaded();
    void FileOpened(const QString &path);
    // A caption edited in place could not be renamed: why.
    void RenameFailed(const QString &message);
    // Something was dropped: local files (`urls`) from `source` (one of the
    // program's own lists, or null for another program).
    void Dropped(const QList<QUrl> &urls, QObject *source);
    // A mouse press or the focus came to the list.
    void Activated();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool Accepts(const QDropEvent *event) const;

    TFolderModel *FModel = nullptr;
    QString FFolder;
    bool FLoaded = false;
    QSet<QString> FKeptSelection; // by name, across a re-read
    QString FKeptCurrent;
};

// The folder chooser above a pane: the shown folder, the folders above it,
// home, desktop and the root; a path typed and confirmed is chosen too.
class TShellComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TShellComboBox(QWidget *parent = nullptr);
    QString Path() const { return FPath; }
    // Shows `folder` without signalling.
    void SetPath(const QString &folder);

signals:
    void PathChosen(const QString &folder);
    void Activated();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void Choose(const QString &text);
    QString FPath;
};

// The desktop folder, or home when there is none.
QString DesktopFolder();

} // namespace qx
