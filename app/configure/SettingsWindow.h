#pragma once

#include "app/api/Panels.h"
#include "app/settings/SettingKey.h"

#include <QList>
#include <QString>

#include <functional>
#include <tuple>
#include <utility>

class QMenu;
class QMenuBar;
class QSplitter;
class QTabWidget;
class QWidget;

namespace qx {

class TQxMemo;
class TQxMenuStyle;

// The window's parts that applying the settings shows, hides and colours,
// and the steps of the window it runs in between. The window hands it to
// its settings controller once its widgets exist.
struct TSettingsWindow
{
    // The window: its palette, tool bars, view items and bars by name.
    QWidget *Window = nullptr;
    QTabWidget *MainPages = nullptr;     // start, documents, preview, browser, publish
    QTabWidget *MainSidePages = nullptr; // the file commander's bar beside the main pages
    QTabWidget *SidePages = nullptr;     // explorers, clips, remote sites, project, favourites
    QTabWidget *QuickPages = nullptr;    // the quick-tool tabs
    QTabWidget *MessagePages = nullptr;  // messages, results, find, characters
    QTabWidget *DocumentPages = nullptr; // the document tabs
    // The side pages by their [Customize] flag, which is also their view item's name.
    QList<std::pair<TSettingKey, QWidget *>> SidePageFlags;
    // The quick-tool pages: [Customize] flag, view item, page.
    QList<std::tuple<TSettingKey, QString, QWidget *>> QuickPageFlags;
    QMenuBar *MenuBar = nullptr;
    QMenu *SyntaxMenu = nullptr;   // keeps its own look
    TQxMenuStyle *MenuStyle = nullptr;
    QList<QSplitter *> Splitters;
    QWidget *QuickBar = nullptr;   // the panel above the quick-tool tabs
    // The pop-up menus that take the menu font and style.
    std::function<QList<QMenu *>()> Menus;
    // Shows the page `index` of `tabs`, or the next visible one.
    std::function<void(QTabWidget *tabs, int index)> SelectVisiblePage;
    std::function<int()> VisibleQuickTabCount;
    // The second browser control can be shown (its tab is never shown without it).
    std::function<bool()> MozillaControlInstalled;
    // The panel `id` when it has been made, else null.
    std::function<IQxPanel *(const QString &id)> FindPanel;
    // The editor of each document tab (a text editor or a hex view), in tab order.
    std::function<QList<QWidget *>()> Editors;
    // The editor's syntax for `extension` (lower case with its dot), as opening gives it.
    std::function<void(const QString &extension, TQxMemo &memo, QString &label)> ChooseSyntax;
    // The document controllers read their settings; auto-save follows its settings.
    std::function<void()> ReadDocumentSettings;
    std::function<void()> ApplyAutoSaveSettings;
    // The language file's texts on the window; the user's tools on the Tools menu.
    std::function<void()> LoadLanguage;
    std::function<void()> BuildToolsMenu;
};

} // namespace qx
