#include "app/settings/EditorOptions.h"

#include "app/settings/SettingReader.h"

namespace qx {

void TEditorOptions::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini, "EditorMisc");
    SysColors = r.Bool("Syscolors");
    DisableDrag = r.Bool("Disdrag");
    ScrollMargin = r.Integer("Distance");
    RightMargin = r.Integer("RMargin");
    AllowFolding = r.Bool("AllowFolding");
    HighlightLine = r.Bool("HighlightLine");
    HighlightLineBorder = r.Bool("HighlightLineBorder");
    HighlightBraces = r.Bool("HighlightBraces");
    AutoIndent = r.Bool("Indent");
    SmartBackspace = r.Bool("SmartBackspace");
    SmartPaste = r.Bool("SmartPaste");
    SmartTab = r.Bool("SmartTab");
    ShowRuler = r.Bool("ShowRuler");
    NotepadCursor = r.Bool("NotepadCursor");
    ResetUndo = r.Bool("ResetUndo");
    PreserveTabs = r.Bool("PreserveTabs");
    TabAsSpaces = r.Bool("TabAsSpaces");
    ShowTabs = r.Bool("ShowTabs");
    ShowLineBreak = r.Bool("ShowLineBreak");
    AutoCompleteDelay = r.Integer("AutoCompleteDelay");
    CollapseAll = r.Bool("Fold1");
    CollapseInner = r.Bool("Fold2");
    KeepInnerCollapsed = r.Bool("Fold3");
}

} // namespace qx
