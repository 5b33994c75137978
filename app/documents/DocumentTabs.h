#pragma once

#include "platform/TextCodec.h"

#include <QList>
#include <QString>

class QWidget;

namespace qx {

class IQxFileDialogs;
class TDocumentTab;
class TNewFile;
class TQxMemo;
class TQxServices;

// What the document controllers reach of the window besides its services:
// the document tabs, the editors' set-up, and what the status bar and the
// document menus show of the active document. The window's document tabs
// implement it; the controllers' tests fake it.
class IQxDocumentTabs
{
public:
    virtual ~IQxDocumentTabs() = default;

    // The parent of the controllers' dialogs and timers.
    virtual QWidget *DialogParent() const = 0;
    // The open and save dialogs.
    virtual IQxFileDialogs &FileDialogs() = 0;
    // The services of the features a document reaches (a project, a remote
    // site); null: none.
    virtual const TQxServices *Services() const = 0;
    // Shows the new-file dialog (modal) and gives its result.
    virtual int ShowNewFile(TNewFile &dialog) = 0;

    // The widget new document tabs are made in.
    virtual QWidget *DocumentParent() = 0;
    // The document of the active tab, or null.
    virtual TDocumentTab *ActiveDocument() const = 0;
    // Every document tab, in tab order.
    virtual QList<TDocumentTab *> Documents() const = 0;
    // A new untitled text document, made the active tab.
    virtual TDocumentTab *NewDocument(const QString &name, platform::TTextEncoding encoding, bool writeBom) = 0;
    // Adds a document as the active tab under `caption`, on the documents page.
    virtual void InsertDocumentTab(TDocumentTab *document, const QString &caption) = 0;
    // Removes a document's tab and deletes the document.
    virtual void CloseDocumentTab(TDocumentTab *document) = 0;
    // A document saved under a new name: its tab's caption and hint.
    virtual void ShowTabName(TDocumentTab *document, const QString &fileName) = 0;
    // The settings every new text editor gets (colours, completion, pop-up menu).
    virtual void SetUpEditor(TQxMemo &memo) = 0;
    // Column mode is on for new editors.
    virtual bool ColumnMode() const = 0;
    // Gives the editor the syntax for `extension` (lower case with its dot),
    // or the OEM text colouring when `oem` (a file opened "As ASCII"); label
    // receives the status label.
    virtual void ChooseSyntax(const QString &extension, TQxMemo &memo, QString &label, bool oem) = 0;
    // The side bar's page (0, 1 explorers, 3 remote sites, 4 project).
    virtual int SidePage() const = 0;
    // The documents page is the main page shown.
    virtual bool EditorPageShown() const = 0;

    // The syntax button's caption, and whether its menu is offered.
    virtual void SetSyntaxButton(const QString &caption, bool enabled) = 0;
    // The status-bar name of a line-end style ("(Unix)").
    virtual QString LineEndName(platform::TLineBreak lineBreak) const = 0;
    // The text of the status bar's panel `index` (0..4).
    virtual void SetStatusPanel(int index, const QString &text) = 0;
    // The recent-files list changed: its menu follows.
    virtual void RecentFilesChanged() = 0;
    // The active document's state changed: the panels that show it follow.
    virtual void DocumentChanged() = 0;
    // The status bar's encoding panel follows the active document.
    virtual void ShowEncodingStatus() = 0;
    // The line-end menu items follow `lineBreak`.
    virtual void ShowConversionItems(platform::TLineBreak lineBreak) = 0;
    // The line-end menu items and the status label follow `document`.
    virtual void ShowLineEnds(TDocumentTab *document, platform::TLineBreak lineBreak) = 0;
    // A document got a file name: its tab's hint and the status bar's name panel.
    virtual void ShowFileName(TDocumentTab *document, const QString &fileName) = 0;
};

} // namespace qx
