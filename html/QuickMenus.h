#pragma once

// The quick bar's drop-down menus and pickers as the main window runs them:
// the Html tab's six drop-down buttons with their menus (captions refreshed
// from the language file each time one opens), the five pop-up tag trees
// (one open per kind; the pick goes into the active document on close),
// opening the current tab's tree by shortcut, the character panel command,
// the filler-text and object pickers.

#include "html/TagTreeData.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QDialog;
class QMenu;
class QToolButton;

namespace qx {

class IQxHtmlHost;
class TQxMemo;
class TTagTreeForm;

class THtmlQuickMenus : public QObject
{
    Q_OBJECT
public:
    // The host outlives this object (it is a child of the host's window).
    THtmlQuickMenus(IQxHtmlHost &host, QObject *parent);

    // Makes the drop-down buttons and menus, connects the actions, starts
    // the update pass.
    void Install();

    // The pop-up tree of a kind: opened below its tool button unless one is
    // open already; the open one or null.
    void OpenTree(TTagTreeKind tree);
    TTagTreeForm *TreeForm(TTagTreeKind tree) const;
    void OpenCurrentToolTreeActionExecute();

    // Drops a button's menu below it with fresh captions.
    void DropMenu(const QString &buttonName);
    void ApplyQuickMenuTexts();
    void ApplyTextMenuTexts();
    void ApplyListMenuTexts();
    void ApplyParagraphMenuTexts();
    void ApplyTableMenuTexts();
    void ApplyFramesMenuTexts();

    void tbCharsClick();
    void OpenLoremIpsumActionExecute();
    void scriptOpenActiveXActionExecute();
    void UpdateActions();

    // Shows a picker modally and returns its result; tests answer it here.
    std::function<int(QDialog &dialog)> ExecDialog;
    // The user data folder (the filler word list is "Data/Lorem.txt" in it).
    std::function<QString()> DataFolder;
    // The registry store the object picker lists (empty: the default store).
    std::function<QString()> RegistryFile;
    // Selects the character panel's page of the message area and shows it.
    std::function<void()> ShowCharsPanel;

    QMenu *ElPopupMenuQuickTags = nullptr;
    QMenu *ElPopupMenuTextTags = nullptr;
    QMenu *ElPopupMenuListTags = nullptr;
    QMenu *ElPopupMenuParagraphTags = nullptr;
    QMenu *ElPopupMenuTableTags = nullptr;
    QMenu *ElPopupMenuFrameTags = nullptr;

    struct TMenuItem;

private:
    QMenu *MakeMenu(const char *menuName, const char *buttonName, const char *shortCaption, const char *actionName,
                    const TMenuItem *items, int count);
    void ApplyTexts(QMenu *menu, const TMenuItem *items, int count);
    void RunItem(const QString &target);
    void TreeClosed(TTagTreeForm *form);
    TQxMemo *Memo() const;

    IQxHtmlHost &FHost;
    std::array<QPointer<TTagTreeForm>, 5> FTreeForms;
};

} // namespace qx
