#pragma once

#include "app/api/CommandRegistry.h"
#include "app/api/Feature.h"

#include <QHash>
#include <QPointer>
#include <QKeySequence>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace qx {

class TQxMemo;

// The window's commands as actions, made from the rows their owners
// registered, and the menus and tool bars laid out from the items.
class TCommandSet
{
public:
    explicit TCommandSet(QMainWindow &window);

    // The window's rows, then each feature's, and where their items go.
    void Register(const TQxFeatures &features);
    // An action on the window for each command, disabled until its owner binds it.
    void BuildActions();
    // The menu bar and the pop-up menus from the items; Esc in a menu of the
    // bar gives the keys back to `activeEditor`.
    QMenuBar *BuildMenus(std::function<QWidget *()> activeEditor);
    // The buttons of the tool bar `bar` (its object name) from the items.
    void AddToolButtons(QToolBar *bar);
    QToolButton *AddToolButton(QToolBar *bar, const QString &name, const QString &actionName, const QString &text);
    // Where the features' tool buttons go: the main tool bar, and the item
    // the command buttons go before.
    void SetToolPlace(QToolBar *bar, QAction *commandsEnd);
    // A feature's tool button on the main tool bar (IQxMainWindow::AddToolButton).
    void AddFeatureToolButton(QToolButton *button, TQxToolPlace place);

    // Actions by name; null for an unknown name. A name that is neither an
    // action nor a menu item is remembered, so that a misspelt command name
    // shows in UnknownCommands() instead of silently leaving a command unbound.
    QAction *Action(const QString &name) const;
    // A menu item by name: those of the menu table as they were built (the
    // enabling pass asks for some each time; a search of the whole window
    // walks thousands of objects), any other one found in the window.
    QAction *MenuItem(const QString &name) const;
    QStringList UnknownCommands() const;
    QList<QAction *> Actions() const { return FActions.values(); }
    // The commands of the window and its features, as their owners registered them.
    const TQxCommandRegistry &Commands() const { return FCommands; }
    // The items of the menus and tool bars, the features' placed among the window's.
    const std::vector<TQxItemEntry> &Items() const { return FItems; }
    // A menu or pop-up menu by name ("PopupMenu", "HexPopupMenu", "FileMenu").
    QMenu *Menu(const QString &name) const { return FMenus.value(name); }
    void AddMenu(QMenu *menu);
    // The menus the settings give fonts and draw styles.
    QList<QMenu *> StyledMenus() const;
    // Sets the commands whose enabling rule their row states (caret,
    // documents, focus) from the documents page and the active editor.
    void UpdateRules(bool documentsShown, int documentCount, const TQxMemo *memo);

private:
    QMainWindow &FWindow;
    TQxCommandRegistry FCommands;
    std::vector<TQxItemEntry> FItems; // the menus' and tool bars' items, owners' placed
    QHash<QString, QAction *> FActions;
    QHash<QString, QPointer<QAction>> FMenuItems; // the menu table's own items
    mutable QSet<QString> FMissedCommands; // names asked for that are no action
    QHash<QString, QMenu *> FMenus;        // every menu by name
    QToolBar *FToolBar = nullptr;
    QAction *FFeatureCommandsEnd = nullptr; // features' command buttons go before it
};

// Shortcut texts as the action list writes them ("PgDn") in Qt's spelling.
QKeySequence ShortcutFromText(QString text);

} // namespace qx
