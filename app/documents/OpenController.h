#pragma once

#include "app/api/MainFormServices.h"
#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTabs.h"

#include <QString>

namespace qx {

class IQxMainFormServices;
class TDocumentController;
class TSaveController;
class TQxMemo;

// Opening and closing documents: Open, New from a template, the side bar's
// Load and its "Open as" reading choices, the recent files, the documents a
// fresh start opens again, the questions before a document or the program is
// closed. The reading the user chose goes with the one open it is for.
class TOpenController
{
public:
    TOpenController(IQxMainFormServices &services, TDocumentController &documents, TSaveController &saving,
                    IQxDocumentTabs &tabs);

    // Opens a file in a new tab (a project is loaded instead), read as
    // `reading` says (by default as detected). False when nothing opened.
    bool OpenFile(const QString &fileName, const TOpenOrigin &origin = {}, const TOpenReading &reading = {});
    // Opens the file in a new tab when it exists, else does nothing.
    void OpenFileIfExists(const QString &fileName);
    // A recent-files entry: it leaves the list, and opening puts it back on top.
    void OpenRecentFile(const QString &fileName);
    // The Open command: the open dialog with its reading choice.
    void FileOpenClick();
    // The New command: the template dialog, then the template opened as an
    // untitled copy with the reading it asks for.
    void FileNewClick();
    // The side tool bar's Load on an explorer page or the remote-sites page.
    void LTBOpenClick();
    // The side bar's Load on the project page: the file node last selected.
    void OpenProjectFile();
    // "Open as": Load with a forced reading choice (0 detect .. 6 binary).
    void OpenAsClick(int openMode);

    // Asks whether the active document may be closed; true to close.
    bool QueryCloseTab();
    // Closes the active tab after asking.
    void LTBCloseClick();
    // The question before the program closes; false cancels the close.
    bool QueryCloseAll();

    // [Window] OpenFiles: the documents with a file, stored for the next start.
    void SaveOpenFilesList();
    void ReopenOpenFiles();

private:
    // The side bar's Load, read as `reading` says.
    void OpenSideFile(const TOpenReading &reading);
    // The side bar's Load on the FTP tab: the remote file the panel selected.
    void OpenSelectedRemoteFile(const TOpenReading &reading);
    // The tab-characters warning after a file is read.
    void WarnTabCharacters(TQxMemo &memo);
    void AddRecentFile(const QString &path);

    IQxMainFormServices &FServices;
    TDocumentController &FDocuments;
    TSaveController &FSaving;
    IQxDocumentTabs &FTabs;
};

} // namespace qx
