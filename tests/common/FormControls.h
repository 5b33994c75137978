/*
 * Finds the widgets, menus and timers of a window by object name and kind and hands them to a test
 * as typed pointers. A test wraps its window with one of the Controls overloads, and nearly every
 * accessor then goes through One, which searches the window's whole object tree. Nothing is
 * cached, so each call sees the tree as it is at that moment, and a lookup costs a full search.
 * The pointers stay owned by the window, which must outlive both them and the wrapper.
 */
#pragma once

// The main window's controls as a test reaches them: by their object names,
// the way the window's parts and the language file address them.

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace qx::test {

class TFormControls
{
public:
    // Only binds the reference and looks nothing up, so the wrapper can be made before the
    // controls exist.
    explicit TFormControls(const QObject &form) : FForm(form) {}

    // The kind is part of the lookup here and in the accessors below: an object of this name but
    // another class counts as not found, which ends the run rather than giving null.
    QMenuBar *ElMenuBar() const { return One<QMenuBar>("ElMenuBar"); }
    QMenu *FileMenu() const { return One<QMenu>("FileMenu"); }
    QMenu *EditMenu() const { return One<QMenu>("EditMenu"); }
    QMenu *SearchMenu() const { return One<QMenu>("SearchMenu"); }
    QMenu *ViewMenu() const { return One<QMenu>("ViewMenu"); }
    QMenu *FormatMenu() const { return One<QMenu>("FormatMenu"); }
    QMenu *HtmlMenu() const { return One<QMenu>("HtmlMenu"); }
    QMenu *ConvertMenu() const { return One<QMenu>("ConvertMenu"); }
    QMenu *OptionsMenu() const { return One<QMenu>("OptionsMenu"); }
    QMenu *ToolsMenu() const { return One<QMenu>("ToolsMenu"); }
    QMenu *HelpMenu() const { return One<QMenu>("HelpMenu"); }
    QMenu *mruReopen() const { return One<QMenu>("mruReopen"); }
    QMenu *ElSyntaxMenu() const { return One<QMenu>("ElSyntaxMenu"); }
    QMenu *ElPopupMenuSpell() const { return One<QMenu>("ElPopupMenuSpell"); }
    QMenu *ElPopupBrowsers() const { return One<QMenu>("ElPopupBrowsers"); }
    QMenu *ElPopupMenuNew() const { return One<QMenu>("ElPopupMenuNew"); }
    QToolBar *ToolBar() const { return One<QToolBar>("ToolBar"); }
    QToolBar *ElToolBar1() const { return One<QToolBar>("ElToolBar1"); }
    QToolButton *tbSyntax() const { return One<QToolButton>("tbSyntax"); }
    QToolButton *tbSpellCheck() const { return One<QToolButton>("tbSpellCheck"); }
    QSplitter *Splitter1() const { return One<QSplitter>("Splitter1"); }
    QSplitter *MessageSplitter() const { return One<QSplitter>("MessageSplitter"); }
    QTabWidget *ElMainSidePageControl() const { return One<QTabWidget>("ElMainSidePageControl"); }
    QTabWidget *PageSideControl() const { return One<QTabWidget>("PageSideControl"); }
    QTabWidget *ElMainPageControl() const { return One<QTabWidget>("ElMainPageControl"); }
    QTabWidget *etPageControl() const { return One<QTabWidget>("etPageControl"); }
    QTabWidget *ElMessagePageControl() const { return One<QTabWidget>("ElMessagePageControl"); }
    // Panels and dialogs have tab rows of that name too: the documents' is
    // the one on the editor page.
    QTabWidget *PageControl() const
    {
        // Searching direct children only keeps out rows of the same name nested deeper in the
        // page. Unlike One, findChild gives null when there is no match, so a caller gets no
        // message naming the control.
        return ElTabEditor()->findChild<QTabWidget *>(QStringLiteral("PageControl"), Qt::FindDirectChildrenOnly);
    }
    // Asked for as plain QWidget, a control matches whatever its widget subclass, so two widgets
    // of different classes sharing the name count as a duplicate.
    QWidget *AdvTabSheet1() const { return One<QWidget>("AdvTabSheet1"); }
    QWidget *AdvTabSheet2() const { return One<QWidget>("AdvTabSheet2"); }
    QWidget *SideTabExplorer() const { return One<QWidget>("SideTabExplorer"); }
    QWidget *SideTabExplorer2() const { return One<QWidget>("SideTabExplorer2"); }
    QWidget *TabMenu() const { return One<QWidget>("TabMenu"); }
    QWidget *TabFTP() const { return One<QWidget>("TabFTP"); }
    QWidget *TabProject() const { return One<QWidget>("TabProject"); }
    QWidget *TabFavorites() const { return One<QWidget>("TabFavorites"); }
    QWidget *ElPanel5() const { return One<QWidget>("ElPanel5"); }
    QWidget *ElTabHome() const { return One<QWidget>("ElTabHome"); }
    QWidget *ElTabEditor() const { return One<QWidget>("ElTabEditor"); }
    QWidget *ElTabHtml() const { return One<QWidget>("ElTabHtml"); }
    QWidget *ElTabFirefox() const { return One<QWidget>("ElTabFirefox"); }
    QWidget *ElTabFTP() const { return One<QWidget>("ElTabFTP"); }
    QWidget *etHtml() const { return One<QWidget>("etHtml"); }
    QWidget *etCSS() const { return One<QWidget>("etCSS"); }
    QWidget *etScript() const { return One<QWidget>("etScript"); }
    QWidget *etPHP() const { return One<QWidget>("etPHP"); }
    QWidget *etXSLT() const { return One<QWidget>("etXSLT"); }
    QWidget *Panel15() const { return One<QWidget>("Panel15"); }
    QWidget *ElMessageTab() const { return One<QWidget>("ElMessageTab"); }
    QWidget *ElAdvSearchTab() const { return One<QWidget>("ElAdvSearchTab"); }
    QWidget *ElFindTab() const { return One<QWidget>("ElFindTab"); }
    QWidget *ElSymbolsTab() const { return One<QWidget>("ElSymbolsTab"); }
    QListWidget *MessageListBox() const { return One<QListWidget>("MessageListBox"); }
    QStatusBar *StatusBar() const { return One<QStatusBar>("StatusBar"); }
    QTimer *TimerAutoSave() const { return One<QTimer>("TimerAutoSave"); }
    QTimer *KeepFTPAliveTimer() const { return One<QTimer>("KeepFTPAliveTimer"); }

    // The text of the status bar's panel `index` (0..4).
    QString StatusPanel(int index) const
    {
        // Index 2 looks up "StatusPanel2". The temporary byte array lives until the full
        // expression ends, so the name stays valid throughout One. An index without a label ends
        // the run.
        return One<QLabel>(QStringLiteral("StatusPanel%1").arg(index).toLatin1().constData())->text();
    }
    // How many of the side bar's tabs show.
    int VisibleSideTabCount() const
    {
        // Counts the tabs not hidden in the tab widget, whether or not the window itself is on
        // screen: four tabs with one hidden give 3.
        const QTabWidget *tabs = PageSideControl();
        int shown = 0;
        for (int i = 0; i < tabs->count(); ++i)
            shown += tabs->isTabVisible(i) ? 1 : 0;
        return shown;
    }

private:
    // The one control of that name and kind; a second one would make the
    // test look at the wrong control, so it stops the test run.
    template <class T>
    T *One(const char *name) const
    {
        // The search is recursive and leaves out the form itself; subclasses of T match too.
        const QList<T *> found = FForm.findChildren<T *>(QString::fromLatin1(name));
        if (found.size() != 1)
            qFatal("%lld controls named %s", static_cast<long long>(found.size()), name);
        // qFatal does not return, so the list holds exactly one entry here.
        return found.first();
    }

    // A reference, so copies of the wrapper look at the same form.
    const QObject &FForm;
};

inline TFormControls Controls(const QObject &form)
{
    return TFormControls(form);
}

inline TFormControls Controls(const QObject *form)
{
    // The pointer is dereferenced unchecked, so it must not be null.
    return TFormControls(*form);
}

// A unique_ptr does not convert to a plain pointer by itself, hence this overload. It borrows the
// form and leaves ownership with the caller; the pointer must not be empty, and Form must derive
// from QObject.
template <class Form>
TFormControls Controls(const std::unique_ptr<Form> &form)
{
    return TFormControls(*form);
}

} // namespace qx::test
