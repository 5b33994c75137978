/*
 * Copies the stored editor options into plain fields through one reader, without checking values
 * or combining them. Several fields are named differently from their keys, so the pairs below are
 * what ties the struct to the settings file.
 */
#include "app/settings/EditorOptions.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

// Assigns every field, so loading again into a used object leaves none of its earlier values.
void TEditorOptions::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini);
    WordWrap = r.Bool(keys::editorMisc::Wordwrap);
    SysColors = r.Bool(keys::editorMisc::Syscolors);
    DisableDrag = r.Bool(keys::editorMisc::Disdrag);
    ScrollMargin = r.Integer(keys::editorMisc::Distance);
    RightMargin = r.Integer(keys::editorMisc::RMargin);
    AllowFolding = r.Bool(keys::editorMisc::AllowFolding);
    HighlightLine = r.Bool(keys::editorMisc::HighlightLine);
    HighlightLineBorder = r.Bool(keys::editorMisc::HighlightLineBorder);
    HighlightBraces = r.Bool(keys::editorMisc::HighlightBraces);
    AutoIndent = r.Bool(keys::editorMisc::Indent);
    SmartBackspace = r.Bool(keys::editorMisc::SmartBackspace);
    SmartPaste = r.Bool(keys::editorMisc::SmartPaste);
    SmartTab = r.Bool(keys::editorMisc::SmartTab);
    ShowRuler = r.Bool(keys::editorMisc::ShowRuler);
    NotepadCursor = r.Bool(keys::editorMisc::NotepadCursor);
    ResetUndo = r.Bool(keys::editorMisc::ResetUndo);
    PreserveTabs = r.Bool(keys::editorMisc::PreserveTabs);
    TabAsSpaces = r.Bool(keys::editorMisc::TabAsSpaces);
    ShowTabs = r.Bool(keys::editorMisc::ShowTabs);
    ShowLineBreak = r.Bool(keys::editorMisc::ShowLineBreak);
    // Kept as the stored index, not as a time, and not checked against a range here.
    AutoCompleteDelay = r.Integer(keys::editorMisc::AutoCompleteDelay);
    CollapseAll = r.Bool(keys::editorMisc::Fold1);
    CollapseInner = r.Bool(keys::editorMisc::Fold2);
    KeepInnerCollapsed = r.Bool(keys::editorMisc::Fold3);
}

} // namespace qx
