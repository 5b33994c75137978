#pragma once

#include "workspace/ClipLibrary.h"

#include <QColor>
#include <QIcon>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;

namespace qx {

class IQxClipHost;
class TClipEditorForm;

// Drag data of a clip row: its Keys.txt path "category\menu\clip" as UTF-8.
inline constexpr char ClipMimeType[] = "application/x-qx-scrivo-clip";

// The clip library side panel: categories on a pull-down button, the menus
// of the chosen category above, the clips of the chosen menu below.
class TQxClipForm : public QWidget
{
    Q_OBJECT
public:
    explicit TQxClipForm(IQxClipHost &host, QWidget *parent = nullptr);
    ~TQxClipForm() override;

    // Shows the clip editor; the default runs it modally. Tests fill it in.
    std::function<int(TClipEditorForm &editor)> ShowEditor;

    // Reads the library again and starts at "(Default)" (every showing).
    void FormShow();
    void ApplyLanguage();
    void ApplyColors(const QColor &startColor, const QColor &endColor);

    void LoadCategories();
    void SelectCategory(const QString &name);
    void LoadMenus();
    void LoadClips();

    // Category commands.
    void cmAddClick();
    void cmRenameClick();
    void cmDeleteClick();
    // Menu commands.
    void tbUserAddClick();
    void tbUserRemoveClick();
    void tbUserRenameClick();
    // Clip commands.
    void tbSubUserAddClick();
    void tbSubUserEditClick();
    void tbSubUserRemoveClick();

    void MenuListBox1Click();
    // Selects a menu row again after the lists were reloaded, when it is still there.
    void SelectMenuRow(int row);
    void MenuListBox2Click();
    // Inserts the selected clip into the active editor (double click, the
    // side bar's Insert, a drop); only while the clips tab is shown.
    void InsertSelectedClip();
    void UpdateActions();

    // Selects the row named `name` of a list and runs its click; false when absent.
    bool SelectMenu(const QString &name);
    bool SelectClip(const QString &name);

    const TClipLibrary &Library() const { return *FLibrary; }
    QString LibraryRoot() const { return FLibrary->Root(); }
    QString CurrentCategory;
    QString CurrentMenu;
    QString CurrentClip;
    QString TextA, TextB;
    QStringList Categories, Menus, Clips;
    QStringList KeyLines;

    QLabel *ElPanel1 = nullptr;
    QWidget *Panel14 = nullptr, *Panel6 = nullptr;
    QToolBar *ElToolbar4 = nullptr, *ElToolbar5 = nullptr;
    QToolButton *tbUserAdd = nullptr, *tbUserRemove = nullptr, *tbUserRename = nullptr,
                *tbSyntax = nullptr, *tbSubUserAdd = nullptr, *tbSubUserRemove = nullptr,
                *tbSubUserEdit = nullptr;
    QListWidget *MenuListBox1 = nullptr, *MenuListBox2 = nullptr;
    QSplitter *Splitter2 = nullptr;
    QMenu *ElSyntaxMenu = nullptr;
    QAction *AddAction = nullptr, *RenameAction = nullptr, *DeleteAction = nullptr,
            *AddSubAction = nullptr, *EditSubAction = nullptr, *DeleteSubAction = nullptr;
    QAction *cmAdd = nullptr, *cmRename = nullptr, *cmDelete = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void ClearClip();
    void WriteKeys();
    void FocusEditor();
    // Runs a command; a failed write shows its message.
    void Guarded(const std::function<void()> &command);
    // A name typed by the user that can stand as a folder or file name; shows why not.
    bool AcceptName(const QString &name);
    void Splitter2PositionChanged();
    void ApplyUpperHeight();
    void StartClipDrag();

    IQxClipHost &FHost;
    std::unique_ptr<TClipLibrary> FLibrary;
    QIcon ClipGlyph;
    bool FClipOpen = false;
    QPoint FPressPos;
};

} // namespace qx
