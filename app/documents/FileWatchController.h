#pragma once

#include "app/documents/DocumentTabs.h"

class QTimer;

namespace qx {

class IQxMainFormServices;
class TDocumentController;
class TSaveController;

// Keeps documents and their files in step while the user edits: the
// question when a file changed on disk, the reload a tool asked for, and
// auto-save with its timer (object name "TimerAutoSave", a child of the
// window). Auto-save never writes over what it could lose: a file changed
// on disk, an encrypted original read with a doubtful or empty password, a
// text its encoding cannot hold.
class TFileWatchController
{
public:
    TFileWatchController(IQxMainFormServices &services, TDocumentController &documents, TSaveController &saving,
                         IQxDocumentTabs &tabs);

    // Asks whether to reload the active document when its file changed on
    // disk since it was read or written ([EditorMisc] WarnChange).
    void CheckFileChanged();
    // Reloads the file the tool runner handed over into the active document.
    void ReloadAfterTool();
    // After the program itself rewrote files (Replace in files): each
    // unmodified document whose file changed reads it again; a modified one
    // is left to the question before its next save.
    void ReloadRewrittenDocuments();
    // One tick of the auto-save timer.
    void TimerAutoSaveTimer();
    // [AutoSave] Enable and Interval start the timer.
    void ApplyAutoSaveSettings();
    QTimer *AutoSaveTimer() const { return FTimer; }

private:
    void ShowOpenError(const QString &fileName, const QString &error);

    IQxMainFormServices &FServices;
    TDocumentController &FDocuments;
    TSaveController &FSaving;
    IQxDocumentTabs &FTabs;
    QTimer *FTimer = nullptr; // a child of the window
    bool FCheckingFileChanged = false;
};

} // namespace qx
