#pragma once

namespace qx {

class TSettingsIni;

// How the window watches its documents' files: [EditorMisc] WarnChange
// (ask when a file changed on disk) and [AutoSave].
struct TFileWatchSettings
{
    bool WarnChange = false;
    bool AutoSave = false;         // Enable
    int AutoSaveMinutes = 0;       // Interval, as stored (0 or less is taken as 1)
    bool AutoSaveOnlyActive = false;
    bool AutoSavePromptNew = false; // an untitled active document asks for a name
    bool AutoSaveResetUndo = false; // Reset

    void Load(const TSettingsIni &ini);
};

} // namespace qx
