#pragma once

namespace qx {

class TSettingsIni;

// [EditorMisc]: how every text editor behaves, and what collapses after a load.
struct TEditorOptions
{
    bool WordWrap = false;    // Wordwrap: new and opened documents wrap
    bool SysColors = false;
    bool DisableDrag = false;
    int ScrollMargin = 0;     // Distance
    int RightMargin = 0;      // RMargin
    bool AllowFolding = false;
    bool HighlightLine = false;
    bool HighlightLineBorder = false;
    bool HighlightBraces = false;
    bool AutoIndent = false;  // Indent
    bool SmartBackspace = false;
    bool SmartPaste = false;
    bool SmartTab = false;
    bool ShowRuler = false;
    bool NotepadCursor = false;
    bool ResetUndo = false;
    bool PreserveTabs = false;
    bool TabAsSpaces = false;
    bool ShowTabs = false;
    bool ShowLineBreak = false;
    int AutoCompleteDelay = 0; // an index into the four delays the options offer
    bool CollapseAll = false;     // Fold1
    bool CollapseInner = false;   // Fold2
    bool KeepInnerCollapsed = false; // Fold3

    void Load(const TSettingsIni &ini);
};

} // namespace qx
