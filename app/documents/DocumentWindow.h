#pragma once

#include "platform/TextCodec.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace qx {

class IQxFileDialogs;
class TDocumentTab;
class TNewFile;
class TQxMemo;
class TQxServices;

// What the document controllers reach of the window besides its services:
// the document tabs, the editors' set-up and the status they show. The
// document controller on its own works with any of it left unset; the open,
// save and file-watch controllers are handed all of it by the window.
struct TDocumentWindow
{
    // The parent of the controllers' dialogs and timers.
    QWidget *Window = nullptr;
    // The widget new document tabs are made in.
    std::function<QWidget *()> DocumentParent;
    // The open and save dialogs.
    IQxFileDialogs *FileDialogs = nullptr;
    // The services of the features a document reaches (a project, a remote
    // site); null: none.
    const TQxServices *Services = nullptr;
    // The document of the active tab, or null.
    std::function<TDocumentTab *()> ActiveDocument;
    // Every document tab, in tab order.
    std::function<QList<TDocumentTab *>()> Documents;
    // A new untitled text document, made the active tab.
    std::function<TDocumentTab *(const QString &name, platform::TTextEncoding encoding, bool writeBom)> NewDocument;
    // Adds a document as the active tab under `caption`, on the documents page.
    std::function<void(TDocumentTab *document, const QString &caption)> InsertDocumentTab;
    // Removes a document's tab and deletes the document.
    std::function<void(TDocumentTab *document)> CloseDocumentTab;
    // A document saved under a new name: its tab's caption and hint.
    std::function<void(TDocumentTab *document, const QString &fileName)> ShowTabName;
    // The settings every new text editor gets (colours, completion, pop-up menu).
    std::function<void(TQxMemo &memo)> SetUpEditor;
    // Column mode is on for new editors.
    std::function<bool()> ColumnMode;
    // Gives the editor the syntax for `extension` (lower case with its dot);
    // label receives the status label.
    std::function<void(const QString &extension, TQxMemo &memo, QString &label)> ChooseSyntax;
    // The syntax button's caption, and whether its menu is offered.
    std::function<void(const QString &caption, bool enabled)> SetSyntaxButton;
    // The status-bar name of a line-end style ("(Unix)").
    std::function<QString(platform::TLineBreak lineBreak)> LineEndName;
    // The text of the status bar's panel `index` (0..4).
    std::function<void(int index, const QString &text)> SetStatusPanel;
    // The recent-files list changed: its menu follows.
    std::function<void()> RecentFilesChanged;
    // The side bar's page (0, 1 explorers, 3 remote sites, 4 project).
    std::function<int()> SidePage;
    // The documents page is the main page shown.
    std::function<bool()> EditorPageShown;
    // The active document's state changed: the panels that show it follow.
    std::function<void()> DocumentChanged;
    // The status bar's encoding panel follows the active document.
    std::function<void()> ShowEncodingStatus;
    // The line-end menu items follow `lineBreak`.
    std::function<void(platform::TLineBreak lineBreak)> ShowConversionItems;
    // The line-end menu items and the status label follow `document`.
    std::function<void(TDocumentTab *document, platform::TLineBreak lineBreak)> ShowLineEnds;
    // A document got a file name: its tab's hint and the status bar's name panel.
    std::function<void(TDocumentTab *document, const QString &fileName)> ShowFileName;
    // Shows the new-file dialog (modal); unset: exec().
    std::function<int(TNewFile &dialog)> ShowNewFile;
};

} // namespace qx
