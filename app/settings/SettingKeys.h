/*
 * Gives the keys of the settings file compile-time names, with one namespace for each section. A
 * group first defines its Section string and then, except for fileExt, builds keys that pair this
 * string with a name. Inside a group the nearest Section is the one found, so names such as Font
 * or BkColor can recur in several groups without a clash. The settings structs pass these
 * constants to TSettingReader and TSettingWriter, which lets loading and saving share one
 * spelling. Only names are held here: a key's type shows in the reader call that uses it.
 */
#pragma once

#include "app/settings/SettingKey.h"

// Every key of the fixed sections of Scrivo.ini, named once: the key table
// (SettingDefaults()), the typed settings and the options dialog all name a key
// by its constant here, so a misspelt key does not compile.
namespace qx::keys {

namespace window {
// The keys below store this pointer, so the string has to be declared before them.
inline constexpr char Section[] = "Window";
// The order is section, then name. Both are plain character pointers, so a swapped pair would
// compile and look for the wrong entry.
inline constexpr TSettingKey Left{Section, "Left"};
inline constexpr TSettingKey Top{Section, "Top"};
inline constexpr TSettingKey Width{Section, "Width"};
inline constexpr TSettingKey Height{Section, "Height"};
inline constexpr TSettingKey LeftWidth{Section, "LeftWidth"};
inline constexpr TSettingKey MessageHeight{Section, "MessageHeight"};
inline constexpr TSettingKey Maximized{Section, "Maximized"};
inline constexpr TSettingKey Minimized{Section, "Minimized"};
inline constexpr TSettingKey Sidebar{Section, "Sidebar"};
inline constexpr TSettingKey CodeMenuHeight{Section, "CodeMenuHeight"};
// TSessionSettings passes this key to the List calls of both the reader and the writer; the two
// sides have to keep using the same form.
inline constexpr TSettingKey OpenFiles{Section, "OpenFiles"};
inline constexpr TSettingKey ExplPath1{Section, "ExplPath1"};
inline constexpr TSettingKey ExplPath2{Section, "ExplPath2"};
inline constexpr TSettingKey ExplPathLeft{Section, "ExplPathLeft"};
inline constexpr TSettingKey ExplPathRight{Section, "ExplPathRight"};
// The number is part of the key's name, so a further group would need a constant of its own.
inline constexpr TSettingKey ExplorerBarGroup1{Section, "ExplorerBarGroup1"};
inline constexpr TSettingKey ExplorerBarGroup2{Section, "ExplorerBarGroup2"};
inline constexpr TSettingKey ExplorerBarGroup3{Section, "ExplorerBarGroup3"};
inline constexpr TSettingKey ExplorerBarGroup4{Section, "ExplorerBarGroup4"};
} // namespace window

namespace customize {
// The string is what reaches the file. Renaming the namespace changes code only, while changing
// the string would leave the values already stored under the old section unread.
inline constexpr char Section[] = "Customize";
inline constexpr TSettingKey LoadInTab{Section, "LoadInTab"};
// The value is the name handed to LoadLanguageFile(), which compares it exactly with the name last
// asked for.
inline constexpr TSettingKey Language{Section, "Language"};
inline constexpr TSettingKey Font{Section, "Font"};
inline constexpr TSettingKey FontSize{Section, "FontSize"};
inline constexpr TSettingKey SystemFont{Section, "SystemFont"};
// MenuDrawStyleFromSetting() turns this number into a draw style; a stored 2, for example, gives
// the office look.
inline constexpr TSettingKey MenuStyle{Section, "MenuStyle"};
inline constexpr TSettingKey SkinEnabled{Section, "SkinEnabled"};
inline constexpr TSettingKey DontSkinCaption{Section, "DontSkinCaption"};
inline constexpr TSettingKey Skin{Section, "Skin"};
inline constexpr TSettingKey Localhost{Section, "Localhost"};
inline constexpr TSettingKey LocalhostPath{Section, "LocalhostPath"};
// These four have to stay above Browsers, which copies them in this order: Browsers[0] is Browser1
// and Browsers[3] is Browser4.
inline constexpr TSettingKey Browser1{Section, "Browser1"};
inline constexpr TSettingKey Browser2{Section, "Browser2"};
inline constexpr TSettingKey Browser3{Section, "Browser3"};
inline constexpr TSettingKey Browser4{Section, "Browser4"};
// Stays out of Browsers, where a position stands for a browser number; added there, it would count
// as a fifth browser.
inline constexpr TSettingKey Browser4Name{Section, "Browser4Name"};
// The browsers the Browsers menu offers, by their number less one.
inline constexpr TSettingKey Browsers[] = {Browser1, Browser2, Browser3, Browser4};
inline constexpr TSettingKey CssEditor{Section, "CssEditor"};
// Read as an integer into TSessionSettings::RecentCount.
inline constexpr TSettingKey RecentNr{Section, "RecentNr"};
inline constexpr TSettingKey SaveDictionary{Section, "SaveDictionary"};
inline constexpr TSettingKey Dictionary{Section, "Dictionary"};
inline constexpr TSettingKey ShowMessageTabs{Section, "ShowMessageTabs"};
inline constexpr TSettingKey BlankAtStartup{Section, "BlankAtStartup"};
// Fills TSessionSettings::SaveLayout. The key and the member have different names, so a search for
// one does not find the other.
inline constexpr TSettingKey SaveMain{Section, "SaveMain"};
inline constexpr TSettingKey DoNotShowStart{Section, "DoNotShowStart"};
inline constexpr TSettingKey DoNotShowPreview{Section, "DoNotShowPreview"};
inline constexpr TSettingKey DoNotShowFirefoxPreview{Section, "DoNotShowFirefoxPreview"};
inline constexpr TSettingKey DoNotShowPublish{Section, "DoNotShowPublish"};
inline constexpr TSettingKey ViewExp1{Section, "ViewExp1"};
inline constexpr TSettingKey ViewExp2{Section, "ViewExp2"};
inline constexpr TSettingKey ViewFavorites{Section, "ViewFavorites"};
inline constexpr TSettingKey ViewFTP{Section, "ViewFTP"};
inline constexpr TSettingKey ViewUser{Section, "ViewUser"};
inline constexpr TSettingKey ViewProject{Section, "ViewProject"};
inline constexpr TSettingKey ViewQuickHtml{Section, "ViewQuickHtml"};
inline constexpr TSettingKey ViewQuickCSS{Section, "ViewQuickCSS"};
inline constexpr TSettingKey ViewQuickScript{Section, "ViewQuickScript"};
inline constexpr TSettingKey ViewQuickPHP{Section, "ViewQuickPHP"};
inline constexpr TSettingKey ViewQuickXSLT{Section, "ViewQuickXSLT"};
} // namespace customize

namespace editorMisc {
// Several structs share this section: TNewFileSettings reads the default extension and encoding,
// TPromptSettings the tab warning, and TSessionSettings the reopen option. Renaming the section
// therefore affects all of them.
inline constexpr char Section[] = "EditorMisc";
inline constexpr TSettingKey Wordwrap{Section, "Wordwrap"};
inline constexpr TSettingKey Syscolors{Section, "Syscolors"};
inline constexpr TSettingKey Disdrag{Section, "Disdrag"};
inline constexpr TSettingKey Distance{Section, "Distance"};
inline constexpr TSettingKey RMargin{Section, "RMargin"};
inline constexpr TSettingKey AllowFolding{Section, "AllowFolding"};
inline constexpr TSettingKey HighlightLine{Section, "HighlightLine"};
inline constexpr TSettingKey HighlightLineBorder{Section, "HighlightLineBorder"};
inline constexpr TSettingKey HighlightBraces{Section, "HighlightBraces"};
inline constexpr TSettingKey Indent{Section, "Indent"};
inline constexpr TSettingKey SmartTab{Section, "SmartTab"};
inline constexpr TSettingKey SmartBackspace{Section, "SmartBackspace"};
inline constexpr TSettingKey SmartPaste{Section, "SmartPaste"};
inline constexpr TSettingKey ShowRuler{Section, "ShowRuler"};
inline constexpr TSettingKey NotepadCursor{Section, "NotepadCursor"};
// TSessionSettings loads this next to BlankAtStartup, although that key lies in the Customize
// section; both concern a start without files.
inline constexpr TSettingKey ReopenLastDoc{Section, "ReopenLastDoc"};
inline constexpr TSettingKey ResetUndo{Section, "ResetUndo"};
inline constexpr TSettingKey DefaultExt{Section, "DefaultExt"};
inline constexpr TSettingKey TabAsSpaces{Section, "TabAsSpaces"};
inline constexpr TSettingKey PreserveTabs{Section, "PreserveTabs"};
inline constexpr TSettingKey ShowTabs{Section, "ShowTabs"};
inline constexpr TSettingKey ShowLineBreak{Section, "ShowLineBreak"};
inline constexpr TSettingKey WarnChange{Section, "WarnChange"};
inline constexpr TSettingKey AutoCompleteDelay{Section, "AutoCompleteDelay"};
// The stored number is an index into the options' encoding list, so reordering that list would
// change the meaning of values already saved.
inline constexpr TSettingKey DefaultEncoding{Section, "DefaultEncoding"};
inline constexpr TSettingKey Fold1{Section, "Fold1"};
inline constexpr TSettingKey Fold2{Section, "Fold2"};
inline constexpr TSettingKey Fold3{Section, "Fold3"};
// The one key here that TPromptSettings also writes, through the same Bool form it reads.
inline constexpr TSettingKey NoTabsWarning{Section, "NoTabsWarning"};
} // namespace editorMisc

namespace autoSave {
// Names as general as Enable and Reset say little alone, so they are best used with the namespace
// in front.
inline constexpr char Section[] = "AutoSave";
inline constexpr TSettingKey Enable{Section, "Enable"};
inline constexpr TSettingKey Interval{Section, "Interval"};
inline constexpr TSettingKey OnlyActive{Section, "OnlyActive"};
inline constexpr TSettingKey PromptNew{Section, "PromptNew"};
inline constexpr TSettingKey Reset{Section, "Reset"};
} // namespace autoSave

namespace text {
// This group and the terminal group have the same eleven key names. Code that opens both
// namespaces with using directives makes a bare Font or Color ambiguous, so the prefix has to
// stay.
inline constexpr char Section[] = "Text";
inline constexpr TSettingKey Font{Section, "Font"};
inline constexpr TSettingKey FontSize{Section, "FontSize"};
inline constexpr TSettingKey FontEx{Section, "FontEx"};
inline constexpr TSettingKey TabSize{Section, "TabSize"};
inline constexpr TSettingKey Color{Section, "Color"};
inline constexpr TSettingKey BkColor{Section, "BkColor"};
inline constexpr TSettingKey SelColor{Section, "SelColor"};
inline constexpr TSettingKey SelBkColor{Section, "SelBkColor"};
inline constexpr TSettingKey HypColor{Section, "HypColor"};
inline constexpr TSettingKey HypBkColor{Section, "HypBkColor"};
inline constexpr TSettingKey LineHighlightColor{Section, "LineHighlightColor"};
} // namespace text

namespace terminal {
// A key added to the text group does not appear here by itself; the two lists are separate and
// have to be extended one by one.
inline constexpr char Section[] = "Terminal";
inline constexpr TSettingKey Font{Section, "Font"};
inline constexpr TSettingKey FontSize{Section, "FontSize"};
inline constexpr TSettingKey FontEx{Section, "FontEx"};
inline constexpr TSettingKey TabSize{Section, "TabSize"};
inline constexpr TSettingKey Color{Section, "Color"};
inline constexpr TSettingKey BkColor{Section, "BkColor"};
inline constexpr TSettingKey SelColor{Section, "SelColor"};
inline constexpr TSettingKey SelBkColor{Section, "SelBkColor"};
inline constexpr TSettingKey HypColor{Section, "HypColor"};
inline constexpr TSettingKey HypBkColor{Section, "HypBkColor"};
inline constexpr TSettingKey LineHighlightColor{Section, "LineHighlightColor"};
} // namespace terminal

namespace syntaxGeneral {
// The section name contains a blank, which the namespace cannot show. The group repeats the first
// four names of the text group and has no colour keys.
inline constexpr char Section[] = "Syntax General";
inline constexpr TSettingKey Font{Section, "Font"};
inline constexpr TSettingKey FontSize{Section, "FontSize"};
inline constexpr TSettingKey FontEx{Section, "FontEx"};
inline constexpr TSettingKey TabSize{Section, "TabSize"};
} // namespace syntaxGeneral

namespace textGutter {
// A section of its own, not a part of "Text": a lookup under one does not see the keys of the
// other.
inline constexpr char Section[] = "Text Gutter";
inline constexpr TSettingKey Preset{Section, "Preset"};
inline constexpr TSettingKey GutterBkColor{Section, "GutterBkColor"};
inline constexpr TSettingKey GutterColor{Section, "GutterColor"};
inline constexpr TSettingKey Gradient{Section, "Gradient"};
inline constexpr TSettingKey LineColor{Section, "LineColor"};
inline constexpr TSettingKey LineType{Section, "LineType"};
inline constexpr TSettingKey TextLines{Section, "TextLines"};
inline constexpr TSettingKey TerminalLines{Section, "TerminalLines"};
inline constexpr TSettingKey SyntaxLines{Section, "SyntaxLines"};
} // namespace textGutter

namespace hexGeneral {
// There is no plain Color key here as in the text group; the section has Color1 and Color2
// instead.
inline constexpr char Section[] = "Hex General";
inline constexpr TSettingKey Font{Section, "Font"};
inline constexpr TSettingKey FontSize{Section, "FontSize"};
inline constexpr TSettingKey BkColor{Section, "BkColor"};
inline constexpr TSettingKey Color1{Section, "Color1"};
inline constexpr TSettingKey Color2{Section, "Color2"};
} // namespace hexGeneral

namespace hexGutter {
// The background key is BkColor here but GutterBkColor in the text gutter, so code for one gutter
// cannot serve the other by changing the section alone.
inline constexpr char Section[] = "Hex Gutter";
inline constexpr TSettingKey Color{Section, "Color"};
inline constexpr TSettingKey BkColor{Section, "BkColor"};
inline constexpr TSettingKey SelColor{Section, "SelColor"};
inline constexpr TSettingKey SelBkColor{Section, "SelBkColor"};
} // namespace hexGutter

namespace printing {
// The header and the footer have five matching keys each, alike except for the word Header or
// Footer, so a change to one set usually calls for the same change to the other.
inline constexpr char Section[] = "Printing";
inline constexpr TSettingKey MarginLeft{Section, "MarginLeft"};
inline constexpr TSettingKey MarginTop{Section, "MarginTop"};
inline constexpr TSettingKey MarginRight{Section, "MarginRight"};
inline constexpr TSettingKey MarginBottom{Section, "MarginBottom"};
inline constexpr TSettingKey EnableHeader{Section, "EnableHeader"};
inline constexpr TSettingKey HeaderLine{Section, "HeaderLine"};
inline constexpr TSettingKey HeaderLeft{Section, "HeaderLeft"};
inline constexpr TSettingKey HeaderCenter{Section, "HeaderCenter"};
inline constexpr TSettingKey HeaderRight{Section, "HeaderRight"};
inline constexpr TSettingKey EnableFooter{Section, "EnableFooter"};
inline constexpr TSettingKey FooterLine{Section, "FooterLine"};
inline constexpr TSettingKey FooterLeft{Section, "FooterLeft"};
inline constexpr TSettingKey FooterCenter{Section, "FooterCenter"};
inline constexpr TSettingKey FooterRight{Section, "FooterRight"};
inline constexpr TSettingKey LineNumbers{Section, "LineNumbers"};
} // namespace printing

namespace syntaxList {
// The file spells this section with a small l, unlike the namespace; copy the string, not the
// identifier, when comparing with a file.
inline constexpr char Section[] = "Syntaxlist";
inline constexpr TSettingKey List{Section, "List"};
inline constexpr TSettingKey Count{Section, "Count"};
} // namespace syntaxList

namespace extSearch {
inline constexpr char Section[] = "ExtSearch";
// The capital matters to the compiler: in small letters this would be a C++ keyword and could not
// name a constant.
inline constexpr TSettingKey Case{Section, "Case"};
inline constexpr TSettingKey MatchWord{Section, "MatchWord"};
inline constexpr TSettingKey RegExp{Section, "RegExp"};
inline constexpr TSettingKey SkipTags{Section, "SkipTags"};
inline constexpr TSettingKey Backup{Section, "Backup"};
inline constexpr TSettingKey BackupSame{Section, "BackupSame"};
inline constexpr TSettingKey BackupFolder{Section, "BackupFolder"};
inline constexpr TSettingKey Current{Section, "Current"};
inline constexpr TSettingKey Open{Section, "Open"};
inline constexpr TSettingKey Folder{Section, "Folder"};
inline constexpr TSettingKey Project{Section, "Project"};
inline constexpr TSettingKey SubFolders{Section, "SubFolders"};
inline constexpr TSettingKey Ext{Section, "Ext"};
// A different key from Folder above. Both are valid constants of the same type, so taking one for
// the other compiles and reads the wrong entry.
inline constexpr TSettingKey szFolder{Section, "szFolder"};
} // namespace extSearch

// [FileExt]: the syntax of each file extension, the extensions as keys.
namespace fileExt {
// There are no key constants here because the names are extensions, known only at run time; code
// using this section has to supply the key name itself.
inline constexpr char Section[] = "FileExt";
} // namespace fileExt

} // namespace qx::keys
