#pragma once

#include "app/documents/DocumentTabs.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;

namespace qx {

class IQxMainFormServices;
class TBrowserController;
class TDocumentController;
class TFileWatchController;
class TOpenController;
class TQxHexView;
class TQxSyntax;
class TSaveController;
class TSettingsController;
class TStatusPanels;

// The window's document tabs: the tab widget of the documents page, the set-up
// of their editors, the syntax menu and button, the recent-files menu and what
// the status bar and the line-end and encoding items show of the active
// document. The document controllers reach it as IQxDocumentTabs.
class TDocumentTabs : public QObject, public IQxDocumentTabs
{
public:
    // What the tabs use of the window from the start.
    struct TServices
    {
        QWidget *Window = nullptr; // the dialogs' parent, and where the menu items are found
        IQxMainFormServices *Main = nullptr;
        const TQxServices *Features = nullptr;
        IQxFileDialogs *FileDialogs = nullptr;
        TQxSyntax *Syntax = nullptr;
        TSettingsController *AppliedSettings = nullptr;
        // The window's command of an id.
        std::function<QAction *(const char *id)> Command;
        // Shows the new-file dialog (modal); unset: exec().
        std::function<int(TNewFile &dialog)> ShowNewFile;
    };
    // The widgets of the window the tabs show their state in, once built.
    struct TWidgets
    {
        QTabWidget *MainPages = nullptr;
        QWidget *EditorPage = nullptr;
        QTabWidget *SidePages = nullptr;
        QToolButton *SyntaxButton = nullptr;
        QMenu *SyntaxMenu = nullptr;
        QMenu *RecentMenu = nullptr;
        QMenu *EditorMenu = nullptr; // the text editors' pop-up menu
        QAction *ColumnModeCommand = nullptr;
        TStatusPanels *Status = nullptr;
    };
    // The controllers the tabs hand work to.
    struct TControllers
    {
        TDocumentController *Documents = nullptr;
        TOpenController *Opening = nullptr;
        TSaveController *Saving = nullptr;
        TFileWatchController *FileWatch = nullptr;
        TBrowserController *Browsing = nullptr;
    };

    explicit TDocumentTabs(TServices services);

    // The tab widget, made on `page` (the documents page).
    QTabWidget *Build(QWidget *page);
    void SetWidgets(const TWidgets &widgets) { FWidgets = widgets; }
    void SetControllers(const TControllers &controllers) { FControllers = controllers; }
    // The tab strip's own ways of switching and closing tabs, and the
    // status that follows the active tab.
    void BindTabs();

    QTabWidget *Widget() const { return FTabs; }
    // The text editor of the active tab, or null.
    TQxMemo *ActiveMemo() const;
    // The hex view of the active tab, or null.
    TQxHexView *ActiveHex() const;
    // Index of the first tab whose text document is named exactly fileName; -1.
    int FindDocumentTab(const QString &fileName) const;
    // The editor of each document tab (a text editor or a hex view), in tab order.
    QList<QWidget *> DocumentEditors() const;
    // The documents page is shown with at least one document tab.
    bool DocumentsShown() const;
    // Brings the documents page to the front, and on it the tab at `index`.
    void ShowDocumentsPage();
    void SelectDocumentTab(int index);
    // The next or previous tab, unless a macro is being recorded and the
    // user keeps recording.
    void SelectNeighbourTab(int step);
    // A switch of document tabs by the user: allowed unless a macro is being
    // recorded and the user keeps recording.
    bool TabChanging();

    // The Syntax menu and the syntax button's pull-down, from the syntax list.
    void BuildSyntaxMenu();
    // Settings files from before the syntax list take in the shipped one.
    void MergeShippedSyntaxSettings();
    // The New button's pull-down: the kinds of new document offered, made
    // as it opens.
    void BuildNewMenu(QMenu *menu);
    // The Reopen menu follows the recent-files list.
    void RebuildRecentMenu();
    // The encoding, code-page and line-end items and Save As Encrypted.
    void BindDocumentCommands();
    // The enabling of the save commands and the modified mark of the tabs and
    // the status bar (the idle pass).
    void UpdateSaveCommands();
    void UpdateSaveEncrypted();
    // The status of the active document, after a change of tab.
    void ActiveTabChanged();

    // IQxDocumentTabs
    QWidget *DialogParent() const override { return FServices.Window; }
    IQxFileDialogs &FileDialogs() override { return *FServices.FileDialogs; }
    const TQxServices *Services() const override { return FServices.Features; }
    int ShowNewFile(TNewFile &dialog) override;
    QWidget *DocumentParent() override;
    TDocumentTab *ActiveDocument() const override;
    QList<TDocumentTab *> Documents() const override;
    TDocumentTab *NewDocument(const QString &name, platform::TTextEncoding encoding, bool writeBom) override;
    void InsertDocumentTab(TDocumentTab *document, const QString &caption) override;
    void CloseDocumentTab(TDocumentTab *document) override;
    void ShowTabName(TDocumentTab *document, const QString &fileName) override;
    void SetUpEditor(TQxMemo &memo) override;
    bool ColumnMode() const override;
    void ChooseSyntax(const QString &extension, TQxMemo &memo, QString &label, bool oem) override;
    int SidePage() const override;
    bool EditorPageShown() const override;
    void SetSyntaxButton(const QString &caption, bool enabled) override;
    QString LineEndName(platform::TLineBreak lineBreak) const override;
    void SetStatusPanel(int index, const QString &text) override;
    void RecentFilesChanged() override { RebuildRecentMenu(); }
    void DocumentChanged() override;
    void ShowEncodingStatus() override;
    void ShowConversionItems(platform::TLineBreak lineBreak) override;
    void ShowLineEnds(TDocumentTab *document, platform::TLineBreak lineBreak) override;
    void ShowFileName(TDocumentTab *document, const QString &fileName) override;

private:
    QString Text(const QString &section, const QString &key, const QString &def = {}) const;
    void CheckSyntaxItem(const QString &caption);
    void MergeSyntaxLists();
    void AddExtensionItems(QMenu *item, const QString &syntaxName);
    void BindEncodingItems();
    void EnableCodePageItems();
    QAction *Command(const char *id) const { return FServices.Command(id); }
    void AddSyntaxMenuItems(QString list, int count);
    void SyntaxMenuItemClick(QAction *item);
    QString StatusLabel(TDocumentTab *document) const;

    TServices FServices;
    TWidgets FWidgets;
    TControllers FControllers;
    QTabWidget *FTabs = nullptr;
    // The line break the status bar and the Convert items show, so that the
    // update pass follows a change made behind their back.
    std::optional<platform::TLineBreak> FShownLineBreak;
};

} // namespace qx
