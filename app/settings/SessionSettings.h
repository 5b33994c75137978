#pragma once

#include <QString>
#include <QStringList>

namespace qx {

class TSettingsIni;

// What a start and a close do: [Customize] LoadInTab, BlankAtStartup,
// SaveMain, RecentNr; [EditorMisc] ReopenLastDoc; [Window] OpenFiles.
struct TSessionSettings
{
    bool LoadInTab = false;      // a second start hands its files to the running window
    bool BlankAtStartup = false; // a start without files opens a new document
    bool ReopenLastDoc = false;  // a start without files opens those open at the last close
    bool SaveLayout = false;     // SaveMain: the close keeps the window's layout
    int RecentCount = 0;         // RecentNr: the recent files the start page lists
    QStringList OpenFiles;       // the files open at the last close

    void Load(const TSettingsIni &ini);
    // Writes OpenFiles, the part of the session the close changes.
    void SaveOpenFiles(TSettingsIni &ini) const;
};

} // namespace qx
