#include "app/shell/CommandTable.h"

#include "app/shell/Main.h"
#include "app/documents/ExportController.h"
#include "app/documents/OpenController.h"
#include "app/documents/SaveController.h"
#include "app/previews/BrowserController.h"
#include "app/printing/PrintController.h"

#include <QHash>
#include <QString>

namespace qx {

// The handlers of the table run the window's commands, most of which are its
// own business: the table alone may name them.
struct TCommandHandlers
{
    // A handler that runs one of the window's commands.
    template <auto Member>
    static void Run(TMainForm &form)
    {
        (form.*Member)();
    }

    // A handler that runs a command of one of the window's controllers.
    template <auto Controller, auto Member>
    static void RunOn(TMainForm &form)
    {
        ((form.*Controller)().*Member)();
    }

    template <int N>
    static void SetBookmark(TMainForm &form)
    {
        form.SetBookmarkN(N);
    }

    template <int N>
    static void GotoBookmark(TMainForm &form)
    {
        form.GotoBookmarkN(N);
    }

    static const TCommand Commands[];
};

namespace {

using enum TCommandOwner;
using enum TEnabledWhen;

} // namespace

// Id, caption, caption text, hint text, key, second key, owner, handler,
// enabled when, checkable.
const TCommand TCommandHandlers::Commands[] = {
    {"AddHtmlLineBreaksAction", "Add Html Line Breaks", {"Html", "051"}, {"Actions", "125"}, "", "", Html, nullptr, ByOwner, false},
    {"BottomOfPageAction", "Go to bottom of page", {}, {"Actions", "604"}, "Ctrl+PgDn", "", Editing, nullptr, Caret, false},
    {"BrowsersAction", "Browsers", {}, {}, "", "", Browser, nullptr, ByOwner, false},
    {"CSSFontAction", "CSSFont", {}, {}, "", "", Html, nullptr, ByOwner, false},
    {"CapitalizeAction", "Capitalize", {}, {"Actions", "307"}, "", "", Editing, nullptr, ByOwner, false},
    {"CenterAlignBlockAction", "Center Align", {"Menu", "4018"}, {"Actions", "313"}, "", "", Editing, nullptr, ByOwner, false},
    {"CloseAction", "Close", {}, {"Actions", "701"}, "Ctrl+W", "Ctrl+F4", Documents, RunOn<&TMainForm::Opening, &TOpenController::LTBCloseClick>, DocumentsShown, false},
    {"ColumnClearAction", "Clear", {"Menu", "1025"}, {"Actions", "128"}, "", "", Editing, nullptr, ByOwner, false},
    {"ColumnFillAction", "Insert/Fill", {"Menu", "1024"}, {"Actions", "127"}, "", "", Editing, nullptr, ByOwner, false},
    {"ColumnModeAction", "BlockSelect", {}, {"Actions", "107"}, "Alt+C", "", Editing, Run<&TMainForm::ColumnModeActionExecute>, ByOwner, true},
    {"CommentAction", "Add/Remove Comment", {"Menu", "4019"}, {"Actions", "114"}, "Ctrl+/", "", Editing, nullptr, ByOwner, false},
    {"CopyAction", "Copy (Ctrl+C)", {}, {"Actions", "102"}, "Ctrl+C", "", Editing, nullptr, ByOwner, false},
    {"CutAction", "Cut (Ctrl+X)", {}, {"Actions", "101"}, "Ctrl+X", "", Editing, nullptr, ByOwner, false},
    {"DelLineAction", "Remove line", {}, {"Actions", "113"}, "Shift+Ctrl+L", "", Editing, nullptr, ByOwner, false},
    {"DelLineBreaksAction", "Remove line breaks...", {}, {"Actions", "305"}, "", "", Editing, nullptr, ByOwner, false},
    {"DeleteAction", "Delete", {}, {"Actions", "103"}, "Del", "", Editing, Run<&TMainForm::DeleteActionExecute>, ByOwner, false},
    {"DocumentBeginningAction", "Beginning of file", {}, {"Actions", "609"}, "Ctrl+Home", "", Editing, nullptr, Caret, false},
    {"DocumentEndAction", "End of file", {}, {"Actions", "610"}, "Ctrl+End", "", Editing, nullptr, Caret, false},
    {"DupLineAction", "Duplicate line", {}, {"Actions", "112"}, "Ctrl+L", "", Editing, nullptr, ByOwner, false},
    {"EndAction", "End", {}, {"Actions", "625"}, "End", "", Editing, nullptr, Caret, false},
    {"ExplorerCopyAction", "Explorer Copy", {}, {"Actions", "752"}, "", "", None, nullptr, Unbound, false},
    {"ExplorerDeleteAction", "Explorer Delete", {}, {"Actions", "753"}, "", "", None, nullptr, Unbound, false},
    {"ExitAction", "Exit", {}, {}, "Ctrl+Q", "", Window, Run<&TMainForm::FileExitClick>, Bound, false},
    {"ExplorerMoveAction", "Explorer Move", {}, {"Actions", "751"}, "", "", None, nullptr, Unbound, false},
    {"ExtendedSearchAction", "Extended Search", {}, {"Actions", "202"}, "", "", Search, nullptr, ByOwner, false},
    {"FindAction", "Find", {}, {"Actions", "201"}, "Ctrl+F", "", Search, nullptr, ByOwner, false},
    {"FindNextAction", "Find Next", {"Menu", "2009"}, {"Actions", "205"}, "F3", "", Search, nullptr, ByOwner, false},
    {"FindPreviousAction", "Find Previous", {"Menu", "2010"}, {"Actions", "206"}, "Shift+F3", "", Search, nullptr, ByOwner, false},
    {"FoldAllAction", "Fold all", {"Menu", "10005"}, {"Actions", "129"}, "", "", Editing, nullptr, Caret, false},
    {"FoldNearestNodeAction", "Nearest", {"Menu", "10003"}, {"Actions", "133"}, "", "", Editing, nullptr, Caret, false},
    {"FoldNearestRgnAction", "Nearest rgn", {"Menu", "10004"}, {"Actions", "135"}, "", "", Editing, nullptr, Caret, false},
    {"FoldNestedNodesInCurrentAction", "Fold nested nodes", {"Menu", "10007"}, {"Actions", "131"}, "", "", Editing, nullptr, Caret, false},
    {"FoldNestedRgnInCurrentAction", "Fold Nested Rgn In Current", {"Menu", "10008"}, {"Actions", "132"}, "", "", Editing, nullptr, Caret, false},
    {"GotoBook0", "Goto Bookmark 0", {}, {}, "Ctrl+0", "", Editing, GotoBookmark<0>, Bound, false},
    {"GotoBook1", "Goto Bookmark 1", {}, {}, "Ctrl+1", "", Editing, GotoBookmark<1>, Bound, false},
    {"GotoBook2", "Goto Bookmark 2", {}, {}, "Ctrl+2", "", Editing, GotoBookmark<2>, Bound, false},
    {"GotoBook3", "Goto Bookmark 3", {}, {}, "Ctrl+3", "", Editing, GotoBookmark<3>, Bound, false},
    {"GotoBook4", "Goto Bookmark 4", {}, {}, "Ctrl+4", "", Editing, GotoBookmark<4>, Bound, false},
    {"GotoBook5", "Goto Bookmark 5", {}, {}, "Ctrl+5", "", Editing, GotoBookmark<5>, Bound, false},
    {"GotoBook6", "Goto Bookmark 6", {}, {}, "Ctrl+6", "", Editing, GotoBookmark<6>, Bound, false},
    {"GotoBook7", "Goto Bookmark 7", {}, {}, "Ctrl+7", "", Editing, GotoBookmark<7>, Bound, false},
    {"GotoBook8", "Goto Bookmark 8", {}, {}, "Ctrl+8", "", Editing, GotoBookmark<8>, Bound, false},
    {"GotoBook9", "Goto Bookmark 9", {}, {}, "Ctrl+9", "", Editing, GotoBookmark<9>, Bound, false},
    {"GotoLineAction", "Goto line #", {"Menu", "2007"}, {"Actions", "120"}, "Ctrl+G", "", Editing, nullptr, ByOwner, false},
    {"HomeAction", "Home", {}, {"Actions", "624"}, "Home", "", Editing, nullptr, Caret, false},
    {"HtmlCharsAction", "Html Chars", {}, {"Hints", "052"}, "", "", Html, nullptr, ByOwner, false},
    {"HtmlFramesAction", "Html Frames", {}, {"Hints", "185"}, "", "", Html, nullptr, ByOwner, false},
    {"HtmlListMenuAction", "Html List Menu", {}, {"Hints", "183"}, "", "", Html, nullptr, ByOwner, false},
    {"HtmlLoremAction", "Html Lorem", {}, {}, "", "", Html, nullptr, ByOwner, false},
    {"HtmlParagraphAction", "Html Paragraph", {}, {"Hints", "182"}, "", "", Html, nullptr, ByOwner, false},
    {"HtmlQuickMenuAction", "Html Quick Menu", {}, {"Hints", "180"}, "", "", Html, nullptr, ByOwner, false},
    {"HtmlStyleAction", "Html Style", {}, {"Hints", "051"}, "", "", Html, nullptr, ByOwner, false},
    {"HtmlTableMenuAction", "Html Table Menu", {}, {"Hints", "184"}, "", "", Html, nullptr, ByOwner, false},
    {"HtmlTextMenuAction", "Html Text Menu", {}, {"Hints", "181"}, "", "", Html, nullptr, ByOwner, false},
    {"IndentAction", "Indent", {}, {"Actions", "109"}, "Shift+Ctrl+I", "", Editing, nullptr, ByOwner, false},
    {"InsLineBreaksAction", "Insert line breaks...", {}, {"Actions", "304"}, "", "", Editing, Run<&TMainForm::InsLineBreaksActionExecute>, ByOwner, false},
    {"InsertAction", "Insert", {}, {"Actions", "702"}, "", "", Clips, nullptr, ByOwner, false},
    {"InsertBigAction", "Insert Big", {}, {"Actions", "414"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertBoldAction", "Insert Bold", {}, {"Actions", "402"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertCiteAction", "Insert Cite", {}, {"Actions", "410"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertCodeAction", "Insert Code", {}, {"Actions", "412"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertCommentAction", "Insert Comment", {}, {"Actions", "407"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertDDAction", "Insert DD", {}, {"Actions", "425"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertDTAction", "Insert DT", {}, {"Actions", "424"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertDeflistAction", "Insert Deflist", {}, {"Actions", "423"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertDivAction", "Insert Div", {}, {"Actions", "419"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertEmphasisAction", "Insert Emphasis", {}, {"Actions", "408"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertFrameAction", "Insert Frame", {}, {"Actions", "433"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertFramesetAction", "Insert Frameset", {}, {"Actions", "432"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertItalicsAction", "Insert Italics", {}, {"Actions", "403"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertLIAction", "Insert LI", {}, {"Actions", "422"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertLinebreakAction", "Insert Linebreak", {}, {"Actions", "406"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertMENUAction", "Insert MENU", {}, {"Actions", "426"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertModeAction", "Toggle insert/overwrite", {}, {"Actions", "119"}, "Ins", "", Editing, nullptr, ByOwner, true},
    {"InsertNoframesAction", "Insert Noframes", {}, {"Actions", "434"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertOLAction", "Insert OL", {}, {"Actions", "421"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertParagraphAction", "Insert Paragraph", {}, {"Actions", "405"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertPreAction", "Insert Pre", {}, {"Actions", "418"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertSampleAction", "Insert Sample", {}, {"Actions", "411"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertSmallAction", "Insert Small", {}, {"Actions", "415"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertStrikeAction", "Insert Strike", {}, {"Actions", "413"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertStrongEmphasisAction", "Insert Strong Emphasis", {}, {"Actions", "409"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertSubscriptAction", "Insert Subscript", {}, {"Actions", "417"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertSuperscriptAction", "Insert Superscript", {}, {"Actions", "416"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertTableAction", "Insert Table", {}, {"Actions", "427"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertTableCaptionAction", "Insert Table Caption", {}, {"Actions", "428"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertTableCellAction", "Insert Table Cell", {}, {"Actions", "431"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertTableHeaderAction", "Insert Table Header", {}, {"Actions", "429"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertTableRowAction", "Insert Table Row", {}, {"Actions", "430"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertTitleAction", "Insert Title", {}, {"Actions", "401"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertULAction", "Insert UL", {}, {"Actions", "420"}, "", "", Html, nullptr, ByOwner, false},
    {"InsertUnderlineAction", "Insert Underline", {}, {"Actions", "404"}, "", "", Html, nullptr, ByOwner, false},
    {"InternalFirefoxAction", "Internal Firefox", {}, {"Actions", "508"}, "", "", Browser, nullptr, ByOwner, false},
    {"InternalIEAction", "Internal IE", {}, {"Actions", "507"}, "", "", Browser, nullptr, ByOwner, false},
    {"LeftAlignBlockAction", "Left Align", {"Menu", "4016"}, {"Actions", "311"}, "", "", Editing, nullptr, ByOwner, false},
    {"LowercaseAction", "LowerCase", {}, {"Actions", "302"}, "", "", Editing, nullptr, ByOwner, false},
    {"MatchingBraceAction", "Go to matching brace", {"Menu", "2008"}, {"Actions", "611"}, "Ctrl+.", "", Editing, nullptr, Caret, false},
    {"NewFileAction", "New", {}, {"Actions", "000"}, "Ctrl+N", "", Documents, RunOn<&TMainForm::DocumentController, &TDocumentController::FileNewClick>, Bound, false},
    {"NextEditorTabAction", "Next Editor Tab", {}, {"Actions", "705"}, "Ctrl+Tab", "", Window, nullptr, SeveralDocuments, false},
    {"NextOccurrenceAction", "Next Occurence", {"Menu", "2003"}, {"Actions", "203"}, "Ctrl+Shift+Down", "", Search, nullptr, ByOwner, false},
    {"NextQuickTabAction", "Next Quick Tab", {}, {"Actions", "707"}, "", "", Window, Run<&TMainForm::NextQuickTabActionExecute>, TextFocus, false},
    {"NextWordAction", "Next Word", {}, {"Actions", "602"}, "Ctrl+Right", "", Editing, nullptr, Caret, false},
    {"OpenAnchorAction", "Open Anchor", {}, {"Actions", "451"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenBodyAction", "Open Body", {}, {"Actions", "452"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenButtonAction", "Open Button", {}, {"Actions", "462"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenCSSAction", "Open CSS", {}, {"Actions", "466"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenCSSTreeAction", "Open CSSTree", {}, {}, "", "", Html, nullptr, ByOwner, false},
    {"OpenCmdAction", "Open Cmd", {}, {"Actions", "506"}, "", "", Workspace, nullptr, ByOwner, false},
    {"OpenColorsAction", "Open Colors", {}, {"Actions", "503"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenCurrentToolTreeAction", "Open Current Tool Tree", {}, {"Actions", "122"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenFileAction", "Open...", {}, {"Actions", "001"}, "Ctrl+O", "", Documents, RunOn<&TMainForm::Opening, &TOpenController::FileOpenClick>, Bound, false},
    {"OpenFontAction", "Open Font", {}, {"Actions", "454"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenFormAction", "Open Form", {}, {"Actions", "458"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenFormatAction", "Open Format", {}, {"Actions", "465"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenFrameAction", "Open Frame", {}, {"Actions", "457"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenGlyphscopeAction", "Open Glyphscope", {}, {"Actions", "502"}, "", "", Workspace, nullptr, ByOwner, false},
    {"OpenHRAction", "Open HR", {}, {"Actions", "453"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenHtmlTreeAction", "Open Html Tree", {}, {}, "", "", Html, nullptr, ByOwner, false},
    {"OpenImageAction", "Open Image", {}, {"Actions", "450"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenInBrowserAction", "Open In Browser", {}, {"Actions", "505"}, "", "", Workspace, nullptr, ByOwner, false},
    {"OpenInputAction", "Open Input", {}, {"Actions", "459"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenListEditorAction", "Open List Editor", {}, {"Actions", "455"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenLoremIpsumAction", "Open Lorem Ipsum", {}, {"Actions", "467"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenMetaGeneratorAction", "Open Meta Generator", {}, {"Actions", "463"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenRuleforgeAction", "Open Ruleforge", {}, {"Actions", "500"}, "", "", Workspace, nullptr, ByOwner, false},
    {"OpenSelectAction", "Open Select", {}, {"Actions", "461"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenTableEditorAction", "Open Table Editor", {}, {"Actions", "456"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenTextareaAction", "Open Textarea", {}, {"Actions", "460"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenTransmuterAction", "Open Transmuter", {}, {"Actions", "501"}, "", "", Workspace, nullptr, ByOwner, false},
    {"OpenUserMenuAction", "Open User Menu", {}, {}, "", "", None, nullptr, Unbound, false},
    {"OpenValidateAction", "Open Validate", {}, {"Actions", "464"}, "", "", Html, nullptr, ByOwner, false},
    {"OpenWinCharmapAction", "Open Win Charmap", {}, {"Actions", "504"}, "", "", Workspace, nullptr, ByOwner, false},
    {"PasteAction", "Paste (Ctrl+V)", {}, {"Actions", "104"}, "Ctrl+V", "", Editing, nullptr, ByOwner, false},
    {"PrevQuickTabAction", "Prev Quick Tab", {}, {"Actions", "708"}, "", "", Window, Run<&TMainForm::PrevQuickTabActionExecute>, TextFocus, false},
    {"PreviousEditorTabAction", "Previous Editor Tab", {}, {"Actions", "706"}, "Shift+Ctrl+Tab", "", Window, nullptr, SeveralDocuments, false},
    {"PreviousOccurrenceAction", "Previous Occurence", {"Menu", "2004"}, {"Actions", "204"}, "Ctrl+Shift+Up", "", Search, nullptr, ByOwner, false},
    {"PreviousWordAction", "Previous Word", {}, {"Actions", "601"}, "Ctrl+Left", "", Editing, nullptr, Caret, false},
    {"PrintAction", "Print...", {}, {"Actions", "009"}, "Ctrl+P", "", Printing, RunOn<&TMainForm::Printing, &TPrintController::PrintClick>, ByOwner, false},
    {"RedoAction", "Redo (Ctrl+Shift+Z)", {}, {"Actions", "106"}, "Shift+Ctrl+Z", "Ctrl+Y", Editing, nullptr, ByOwner, false},
    {"RedrawAllFoldsAction", "Redraw All", {"Menu", "10006"}, {}, "", "", Editing, nullptr, Bound, false},
    {"ReformatBlockAction", "Reformat Block", {"Menu", "4014"}, {"Actions", "309"}, "", "", Editing, nullptr, ByOwner, false},
    {"ReformatBlockIndentAction", "Reformat Block (with indent)", {"Menu", "4015"}, {"Actions", "310"}, "", "", Editing, nullptr, ByOwner, false},
    {"ReformatParagraphAction", "Reformat Paragraph", {"Menu", "4012"}, {"Actions", "308"}, "", "", Editing, nullptr, ByOwner, false},
    {"RemoveTagsAction", "Remove Tags", {}, {"Actions", "303"}, "", "", Html, nullptr, ByOwner, false},
    {"ReplaceAction", "Replace...", {}, {}, "Ctrl+H", "", Search, nullptr, ByOwner, false},
    {"RightAlignBlockAction", "Right Align", {"Menu", "4017"}, {"Actions", "312"}, "", "", Editing, nullptr, ByOwner, false},
    {"SBGotoBookmarkAction", "SBGoto Bookmark", {}, {}, "", "", Editing, nullptr, ByOwner, false},
    {"SBOpenAction", "SBOpen", {}, {}, "", "", Documents, RunOn<&TMainForm::Opening, &TOpenController::LTBOpenClick>, ByOwner, false},
    {"SBSetBookmarkAction", "SBSet Bookmark", {}, {}, "", "", Editing, nullptr, ByOwner, false},
    {"SBUploadAction", "SBUpload", {}, {}, "", "", Remote, nullptr, ByOwner, false},
    {"SaveAction", "Save", {}, {"Actions", "002"}, "Ctrl+S", "", Documents, RunOn<&TMainForm::Saving, &TSaveController::FileSaveClick>, ByOwner, false},
    {"SaveAllAction", "Save All", {}, {"Actions", "004"}, "", "", Documents, RunOn<&TMainForm::Saving, &TSaveController::SaveAllDocuments>, ByOwner, false},
    {"SaveAsAction", "Save As...", {}, {"Actions", "003"}, "Shift+Ctrl+S", "", Documents, RunOn<&TMainForm::Saving, &TSaveController::FileSaveAsClick>, ByOwner, false},
    {"SaveAsHtmlAction", "Save As Html", {}, {"Actions", "006"}, "", "", Documents, RunOn<&TMainForm::Exporting, &TExportController::FileSaveHtmlClick>, ByOwner, false},
    {"SaveAsHtmlAction2", "Save As Html", {}, {"Actions", "005"}, "", "", Documents, RunOn<&TMainForm::Exporting, &TExportController::SaveAsHtmlBWActionExecute>, ByOwner, false},
    {"SaveAsTemplateAction", "Save As Template", {}, {"Actions", "008"}, "", "", Documents, RunOn<&TMainForm::Exporting, &TExportController::SaveAsTemplateActionExecute>, ByOwner, false},
    {"SaveEncryptedAction", "Save Encrypted", {}, {"Actions", "007"}, "", "", Documents, nullptr, ByOwner, false},
    {"ScrollLineDownAction", "Scroll line down", {}, {"Actions", "605"}, "Ctrl+Down", "", Editing, nullptr, Caret, false},
    {"ScrollLineUpAction", "Scroll line up", {}, {"Actions", "606"}, "Ctrl+Up", "", Editing, nullptr, Caret, false},
    {"ScrollPageDownAction", "Scroll page down", {}, {"Actions", "607"}, "PgDn", "", Editing, nullptr, Caret, false},
    {"ScrollPageUpAction", "Scroll page up", {}, {"Actions", "608"}, "PgUp", "", Editing, nullptr, Caret, false},
    {"SelectAllAction", "Select All", {}, {"Actions", "108"}, "Ctrl+A", "", Editing, nullptr, ByOwner, false},
    {"SelectDownAction", "Select Down", {}, {"Actions", "615"}, "Shift+Down", "", Editing, nullptr, Caret, false},
    {"SelectEndAction", "Select to end", {}, {"Actions", "621"}, "Shift+Ctrl+End", "", Editing, nullptr, Caret, false},
    {"SelectHomeAction", "Select to home", {}, {"Actions", "620"}, "Shift+Ctrl+Home", "", Editing, nullptr, Caret, false},
    {"SelectLeftAction", "Select left", {}, {"Actions", "612"}, "Shift+Left", "", Editing, nullptr, Caret, false},
    {"SelectNextWordAction", "Select Next Word", {}, {"Actions", "616"}, "Shift+Ctrl+Right", "", Editing, nullptr, Caret, false},
    {"SelectPageDownAction", "Select Page Down", {}, {"Actions", "619"}, "Shift+PgDn", "", Editing, nullptr, Caret, false},
    {"SelectPageUpAction", "Select Page Up", {}, {"Actions", "618"}, "Shift+PgUp", "", Editing, nullptr, Caret, false},
    {"SelectPreviousWordAction", "Select Previous Word", {}, {"Actions", "617"}, "Shift+Ctrl+Left", "", Editing, nullptr, Caret, false},
    {"SelectRightAction", "Select right", {}, {"Actions", "613"}, "Shift+Right", "", Editing, nullptr, Caret, false},
    {"SelectToBOLAction", "Select to beginning of line", {}, {"Actions", "622"}, "Shift+Home", "", Editing, nullptr, Caret, false},
    {"SelectToEOLAction", "Select to EOL", {}, {"Actions", "623"}, "Shift+End", "", Editing, nullptr, Caret, false},
    {"SelectUpAction", "Select Up", {}, {"Actions", "614"}, "Shift+Up", "", Editing, nullptr, Caret, false},
    {"SendMailAsAttachmentAction", "Send Mail As Attachment", {}, {"Actions", "011"}, "", "", Browser, RunOn<&TMainForm::Browsing, &TBrowserController::SendToAsAttachedClick>, ByOwner, false},
    {"SendMailAsTextAction", "Send Mail As Text", {}, {"Actions", "010"}, "", "", Browser, RunOn<&TMainForm::Browsing, &TBrowserController::SendToAsTextClick>, ByOwner, false},
    {"SetBook0", "Set Bookmark 0", {}, {}, "Shift+Ctrl+0", "", Editing, SetBookmark<0>, Bound, false},
    {"SetBook1", "Set Bookmark 1", {}, {}, "Shift+Ctrl+1", "", Editing, SetBookmark<1>, Bound, false},
    {"SetBook2", "Set Bookmark 2", {}, {}, "Shift+Ctrl+2", "", Editing, SetBookmark<2>, Bound, false},
    {"SetBook3", "Set Bookmark 3", {}, {}, "Shift+Ctrl+3", "", Editing, SetBookmark<3>, Bound, false},
    {"SetBook4", "Set Bookmark 4", {}, {}, "Shift+Ctrl+4", "", Editing, SetBookmark<4>, Bound, false},
    {"SetBook5", "Set Bookmark 5", {}, {}, "Shift+Ctrl+5", "", Editing, SetBookmark<5>, Bound, false},
    {"SetBook6", "Set Bookmark 6", {}, {}, "Shift+Ctrl+6", "", Editing, SetBookmark<6>, Bound, false},
    {"SetBook7", "Set Bookmark 7", {}, {}, "Shift+Ctrl+7", "", Editing, SetBookmark<7>, Bound, false},
    {"SetBook8", "Set Bookmark 8", {}, {}, "Shift+Ctrl+8", "", Editing, SetBookmark<8>, Bound, false},
    {"SetBook9", "Set Bookmark 9", {}, {}, "Shift+Ctrl+9", "", Editing, SetBookmark<9>, Bound, false},
    {"SmartPasteAction", "Smart paste", {}, {"Actions", "116"}, "Shift+Ctrl+V", "", Editing, nullptr, ByOwner, false},
    {"SortLinesAction", "Asc sort", {}, {"Actions", "121"}, "", "", Editing, nullptr, ByOwner, false},
    {"SortLinesDescAction", "Desc sort", {}, {"Actions", "123"}, "", "", Editing, nullptr, ByOwner, false},
    {"StatusbarAction", "Statusbar", {}, {}, "", "", None, nullptr, Unbound, false},
    {"StripTagsAction", "Strip Tags", {"Html", "050"}, {"Actions", "124"}, "", "", Html, nullptr, ByOwner, false},
    {"SyncEditAction", "Sync Edit", {}, {"Actions", "115"}, "", "", Editing, nullptr, ByOwner, true},
    {"TimeDateAction", "Insert Time/Date", {}, {"Actions", "111"}, "F5", "", Editing, Run<&TMainForm::TimeDateActionExecute>, ByOwner, false},
    {"ToggleMessagebarAction", "Toggle Messagebar", {}, {"Actions", "704"}, "", "", Window, Run<&TMainForm::ViewMenuMessagesClick>, Bound, true},
    {"ToggleSidebarAction", "Toggle Sidebar", {}, {"Actions", "703"}, "", "", Window, Run<&TMainForm::ViewSideBarClick>, Bound, true},
    {"TopOfPageAction", "Go to top of page", {}, {"Actions", "603"}, "Ctrl+PgUp", "", Editing, nullptr, Caret, false},
    {"UnIndentAction", "UnIndent", {}, {"Actions", "110"}, "Shift+Ctrl+U", "", Editing, nullptr, ByOwner, false},
    {"UndoAction", "Undo (Ctrl+Z)", {}, {"Actions", "105"}, "Ctrl+Z", "", Editing, nullptr, ByOwner, false},
    {"UnfoldAllAction", "Unfold all", {"Menu", "10005"}, {"Actions", "130"}, "", "", Editing, nullptr, Caret, false},
    {"UnfoldNearestNodeAction", "Nearest", {"Menu", "10003"}, {"Actions", "134"}, "", "", Editing, nullptr, Caret, false},
    {"UnfoldNearestRgnAction", "Unfold nearest rgn", {"Menu", "10004"}, {"Actions", "136"}, "", "", Editing, nullptr, Caret, false},
    {"UppercaseAction", "UpperCase", {}, {"Actions", "301"}, "", "", Editing, nullptr, ByOwner, false},
    {"UserAddAction", "User Add", {}, {"Actions", "803"}, "", "", None, nullptr, Unbound, false},
    {"UserAddAction2", "User Add", {}, {"Actions", "804"}, "", "", None, nullptr, Unbound, false},
    {"UserEditAction2", "User Edit", {}, {"Actions", "805"}, "", "", None, nullptr, Unbound, false},
    {"UserRemoveAction", "User Remove", {}, {"Actions", "802"}, "", "", None, nullptr, Unbound, false},
    {"UserRemoveAction2", "User Remove", {}, {"Actions", "806"}, "", "", None, nullptr, Unbound, false},
    {"UserRenameAction", "User Rename", {}, {"Actions", "801"}, "", "", None, nullptr, Unbound, false},
    {"WrapAction", "Word Wrap", {}, {"Actions", "306"}, "", "", Editing, Run<&TMainForm::WrapActionExecute>, ByOwner, true},
    {"phpCommentBlockAction", "php Comment Block", {}, {"Actions", "808"}, "", "", Html, nullptr, ByOwner, false},
    {"phpDocumentorAction", "php Documentor", {}, {}, "", "", Html, nullptr, ByOwner, false},
    {"phpInserBraceAction", "php Inser Brace", {}, {"Actions", "809"}, "", "", Html, nullptr, ByOwner, false},
    {"phpLineCommentAction", "php Line Comment", {}, {"Actions", "807"}, "", "", Html, nullptr, ByOwner, false},
    {"phpOpenTreeAction", "php Open Tree", {}, {}, "", "", Html, nullptr, ByOwner, false},
    {"phpToPHPAction", "php To PHP", {}, {}, "", "", Html, nullptr, ByOwner, false},
    {"scriptOpenActiveXAction", "script Open Active X", {}, {"Actions", "811"}, "", "", Html, nullptr, ByOwner, false},
    {"scriptOpenTreeAction", "script Open Tree", {}, {}, "", "", Html, nullptr, ByOwner, false},
    {"scriptWriteAction", "script Write", {}, {"Actions", "810"}, "", "", Html, nullptr, ByOwner, false},
    {"xslOpenTreeAction", "xsl Open Tree", {}, {}, "", "", Html, nullptr, ByOwner, false},
    {"xsltForEachAction", "xslt For Each", {}, {"Actions", "813"}, "", "", Html, nullptr, ByOwner, false},
    {"xsltTemplateAction", "xslt Template", {}, {"Actions", "814"}, "", "", Html, nullptr, ByOwner, false},
    {"xsltValueOfAction", "xslt Value Of", {}, {"Actions", "812"}, "", "", Html, nullptr, ByOwner, false},
};

std::span<const TCommand> CommandTable()
{
    return TCommandHandlers::Commands;
}

const TCommand *FindCommand(std::string_view id)
{
    static const QHash<QString, const TCommand *> byId = [] {
        QHash<QString, const TCommand *> table;
        for (const TCommand &command : TCommandHandlers::Commands)
            table.insert(QString::fromLatin1(command.Id), &command);
        return table;
    }();
    return byId.value(QString::fromLatin1(id.data(), qsizetype(id.size())));
}

const std::vector<TCaptionEntry> &MainFormCaptionTable()
{
    static const std::vector<TCaptionEntry> table = [] {
        std::vector<TCaptionEntry> entries = ControlCaptionTable();
        for (const TCommand &command : TCommandHandlers::Commands) {
            if (command.Text.Section)
                entries.push_back({command.Text.Section, command.Text.Key, command.Id, false, nullptr});
            if (command.Hint.Section)
                entries.push_back({command.Hint.Section, command.Hint.Key, command.Id, true, nullptr});
        }
        return entries;
    }();
    return table;
}

} // namespace qx
