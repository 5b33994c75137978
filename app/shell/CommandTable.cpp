/*
 * Keeps the window's own commands as one constant table, where a row joins what a command shows
 * (caption, keys, category, picture, enabling rule) to the function that runs it on the window,
 * the active text editor or the active hex view. TCommandHandlers adapts controller methods and
 * editor functions to those handler columns. TCommandSet::Register reads the rows through
 * CommandTable, FindCommand finds one by binary search and so relies on the rows standing in order
 * of id, and MainFormCaptionTable turns registered commands into entries for captions and hints.
 */
#include "app/shell/CommandTable.h"

#include "app/shell/EditCommands.h"
#include "app/shell/Main.h"
#include "app/shell/ViewTabs.h"
#include "app/documents/ExportController.h"
#include "app/documents/OpenController.h"
#include "app/documents/SaveController.h"
#include "app/previews/BrowserController.h"
#include "app/printing/PrintController.h"
#include "editor/widget/QxMemo.h"
#include "hexedit/HexView.h"
#include "text/QxMemoStrings.h"

#include <algorithm>

namespace qx {

// The handlers of the table run the window's commands, most of which are its
// own business: the table alone may name them.
struct TCommandHandlers
{
    // A handler that runs a command of one of the window's controllers.
    template <auto Controller, auto Member>
    static void RunOn(TMainForm &form)
    {
        ((form.*Controller)().*Member)();
    }

    // An editing command that asks to stop a macro recording first.
    static void Guarded(TMainForm &form, void (*command)(TQxMemo &))
    {
        // The question comes before anything is touched, so a refusal leaves the text as it was.
        // The Comment, Indent and UnIndent rows come through here; Exit asks the same question in
        // its own handler before closing the window.
        if (!ConfirmStopMacroRecording(&form.Services()))
            return;
        // The active editor is fetched after the question rather than before it, so no editor
        // pointer is held while the answer is awaited. With no active editor the command quietly
        // does nothing. The command is a plain function pointer, so a lambda given by a row must
        // capture nothing.
        if (TQxMemo *memo = form.ActiveMemo())
            command(*memo);
    }

    // A formatting command up to the right margin of the settings.
    static void WithMargin(TMainForm &form, void (*command)(TQxMemo &, int))
    {
        // The margin is asked for at each run instead of being kept in the table, and only once
        // there is an editor to format. Rows using this pass 0 as the argument in front of the
        // margin, so CenterAlignBlock with a margin of 80 ends up calling CenterLines(m, 0, 80).
        // Without an active editor nothing happens.
        if (TQxMemo *memo = form.ActiveMemo())
            command(*memo, form.EditCommands().RightMargin());
    }

    // The number is a template argument because a handler receives nothing but the form. Each
    // instance is thus a separate function with its number built in: the SetBook3 row, on
    // Shift+Ctrl+3, names SetBookmark<3>, which calls SetBookmark(3) on the edit commands.
    template <int N>
    static void SetBookmark(TMainForm &form)
    {
        // N is passed on without a range check here; the rows use 0 to 9. There is no test for an
        // active editor either, unlike in Guarded and WithMargin, so that case is left to the
        // called method.
        form.EditCommands().SetBookmark(N);
    }

    // The counterpart of SetBookmark, with the number fixed in the same way: the GotoBook3 row, on
    // Ctrl+3, names GotoBookmark<3>. A row's number appears in its id, caption, key and template
    // argument, and these four have to be changed together, since nothing checks that they agree.
    template <int N>
    static void GotoBookmark(TMainForm &form)
    {
        // The rows that lead here are marked Bound, a rule TCommandSet::UpdateRules passes over.
        // That pass therefore does not disable them when the caret is gone, and this call can be
        // reached in states where the Caret commands are greyed out.
        form.EditCommands().GotoBookmark(N);
    }

    // The table is a static member so that its rows are written in the scope of this struct: they
    // can name RunOn, Guarded and GotoBookmark without a prefix and share the struct's access to
    // the window. The size is left open here and fixed by the definition below, so code that needs
    // the number of rows, such as CommandTable, has to come after that definition.
    static const TCommand Commands[];
};

namespace {

using enum TQxEnabledWhen;

} // namespace

// {id, caption, caption text, hint text, key, second key, keyboard category,
// picture, enabled when, checkable, listed}, handler on the window, on the
// active text editor, on the active hex view.
const TCommand TCommandHandlers::Commands[] = {
    {{cmd::BottomOfPage, "Go to bottom of page", {}, {"Actions", "604"}, "Ctrl+PgDn", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::GotoViewBottom(m); }},
    {{cmd::Browsers, "Browsers", {}, {}, "", "", "View", kNoIcon, ByOwner, false, false}, nullptr},
    {{cmd::Capitalize, "Capitalize", {}, {"Actions", "307"}, "", "", "Format", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::CapitalizeSelection(m); }},
    {{cmd::CenterAlignBlock, "Center Align", {"Menu", "4018"}, {"Actions", "313"}, "", "", "Format", kNoIcon, ByOwner, false, true}, [](TMainForm &f) { WithMargin(f, [](TQxMemo &m, int margin) { TQxEditCommands::CenterLines(m, 0, margin); }); }},
    {{cmd::Close, "Close", {}, {"Actions", "701"}, "Ctrl+W", "Ctrl+F4", "File", IconOf(QStyle::SP_DialogCloseButton), DocumentsShown, false, true}, RunOn<&TMainForm::Opening, &TOpenController::LTBCloseClick>},
    {{cmd::ColumnClear, "Clear", {"Menu", "1025"}, {"Actions", "128"}, "", "", "Edit", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::ClearColumnBlock(m); }},
    {{cmd::ColumnFill, "Insert/Fill", {"Menu", "1024"}, {"Actions", "127"}, "", "", "Edit", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::EditCommands, &TEditCommands::FillColumn>},
    {{cmd::ColumnMode, "BlockSelect", {}, {"Actions", "107"}, "Alt+C", "", "Edit", kNoIcon, ByOwner, true, true}, RunOn<&TMainForm::EditCommands, &TEditCommands::ToggleColumnMode>},
    {{cmd::Comment, "Add/Remove Comment", {"Menu", "4019"}, {"Actions", "114"}, "Ctrl+/", "", "Format", kNoIcon, ByOwner, false, true}, [](TMainForm &f) { Guarded(f, [](TQxMemo &m) { TQxEditCommands::ToggleComment(m); }); }},
    {{cmd::Copy, "Copy (Ctrl+C)", {}, {"Actions", "102"}, "Ctrl+C", "", "Edit", IconOf(QStyle::SP_FileLinkIcon), ByOwner, false, true}, nullptr, [](TQxMemo &m) { m.CopyToClipboard(); }, [](TQxHexView &h) { h.CopyToClipboard(); }},
    {{cmd::Cut, "Cut (Ctrl+X)", {}, {"Actions", "101"}, "Ctrl+X", "", "Edit", IconOf(QStyle::SP_DialogDiscardButton), ByOwner, false, true}, nullptr, [](TQxMemo &m) { m.CutToClipboard(); }, [](TQxHexView &h) { h.CutToClipboard(); }},
    {{cmd::DelLine, "Remove line", {}, {"Actions", "113"}, "Shift+Ctrl+L", "", "Edit", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::DeleteLine(m); }},
    {{cmd::DelLineBreaks, "Remove line breaks...", {}, {"Actions", "305"}, "", "", "Format", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::EditCommands, &TEditCommands::RemoveLineBreaks>},
    {{cmd::Delete, "Delete", {}, {"Actions", "103"}, "Del", "", "Edit", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::EditCommands, &TEditCommands::Delete>},
    {{cmd::DocumentBeginning, "Beginning of file", {}, {"Actions", "609"}, "Ctrl+Home", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::GotoDocumentStart(m); }},
    {{cmd::DocumentEnd, "End of file", {}, {"Actions", "610"}, "Ctrl+End", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::GotoDocumentEnd(m); }},
    {{cmd::DupLine, "Duplicate line", {}, {"Actions", "112"}, "Ctrl+L", "", "Edit", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::DuplicateLine(m); }},
    {{cmd::End, "End", {}, {"Actions", "625"}, "End", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::GotoLineEnd(m); }},
    {{cmd::Exit, "Exit", {}, {}, "Ctrl+Q", "", "File", kNoIcon, Bound, false, true}, [](TMainForm &f) { if (ConfirmStopMacroRecording(&f.Services())) f.close(); }},
    {{cmd::ExplorerCopy, "Explorer Copy", {}, {"Actions", "752"}, "", "", "SideBar", kNoIcon, Unbound, false, true}, nullptr},
    {{cmd::ExplorerDelete, "Explorer Delete", {}, {"Actions", "753"}, "", "", "SideBar", kNoIcon, Unbound, false, true}, nullptr},
    {{cmd::ExplorerMove, "Explorer Move", {}, {"Actions", "751"}, "", "", "SideBar", kNoIcon, Unbound, false, true}, nullptr},
    {{cmd::FoldAll, "Fold all", {"Menu", "10005"}, {"Actions", "129"}, "", "", "Edit", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { m.HiddenRows().CollapseAll(); }},
    {{cmd::FoldNearestNode, "Nearest", {"Menu", "10003"}, {"Actions", "133"}, "", "", "Edit", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { m.HiddenRows().CollapseRegionAtCaret(); }},
    {{cmd::FoldNearestRgn, "Nearest rgn", {"Menu", "10004"}, {"Actions", "135"}, "", "", "Edit", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { m.HiddenRows().CollapseRegion2AtCaret(); }},
    {{cmd::FoldNestedNodesInCurrent, "Fold nested nodes", {"Menu", "10007"}, {"Actions", "131"}, "", "", "Edit", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { m.HiddenRows().CollapseChildRegions(); }},
    {{cmd::FoldNestedRgnInCurrent, "Fold Nested Rgn In Current", {"Menu", "10008"}, {"Actions", "132"}, "", "", "Edit", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { m.HiddenRows().CollapseChildRegions2(); }},
    {{cmd::GotoBook0, "Goto Bookmark 0", {}, {}, "Ctrl+0", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<0>},
    {{cmd::GotoBook1, "Goto Bookmark 1", {}, {}, "Ctrl+1", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<1>},
    {{cmd::GotoBook2, "Goto Bookmark 2", {}, {}, "Ctrl+2", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<2>},
    {{cmd::GotoBook3, "Goto Bookmark 3", {}, {}, "Ctrl+3", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<3>},
    {{cmd::GotoBook4, "Goto Bookmark 4", {}, {}, "Ctrl+4", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<4>},
    {{cmd::GotoBook5, "Goto Bookmark 5", {}, {}, "Ctrl+5", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<5>},
    {{cmd::GotoBook6, "Goto Bookmark 6", {}, {}, "Ctrl+6", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<6>},
    {{cmd::GotoBook7, "Goto Bookmark 7", {}, {}, "Ctrl+7", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<7>},
    {{cmd::GotoBook8, "Goto Bookmark 8", {}, {}, "Ctrl+8", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<8>},
    {{cmd::GotoBook9, "Goto Bookmark 9", {}, {}, "Ctrl+9", "", "Bookmarks", kNoIcon, Bound, false, true}, GotoBookmark<9>},
    {{cmd::GotoLine, "Goto line #", {"Menu", "2007"}, {"Actions", "120"}, "Ctrl+G", "", "Search", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::EditCommands, &TEditCommands::GotoLine>},
    {{cmd::Home, "Home", {}, {"Actions", "624"}, "Home", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::GotoLineHome(m); }},
    {{cmd::Indent, "Indent", {}, {"Actions", "109"}, "Shift+Ctrl+I", "", "Format", IconOf(QStyle::SP_MediaSeekForward), ByOwner, false, true}, [](TMainForm &f) { Guarded(f, [](TQxMemo &m) { TQxEditCommands::IndentCommand(m); }); }},
    {{cmd::InsLineBreaks, "Insert line breaks...", {}, {"Actions", "304"}, "", "", "Format", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::EditCommands, &TEditCommands::InsertLineBreaks>},
    {{cmd::InsertMode, "Toggle insert/overwrite", {}, {"Actions", "119"}, "Ins", "", "Edit", kNoIcon, ByOwner, true, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::ToggleOverwrite(m); }},
    {{cmd::InternalFirefox, "Internal Firefox", {}, {"Actions", "508"}, "", "", "View", kNoIcon, ByOwner, false, true}, nullptr},
    {{cmd::InternalIE, "Internal IE", {}, {"Actions", "507"}, "", "", "View", kNoIcon, ByOwner, false, true}, nullptr},
    {{cmd::LeftAlignBlock, "Left Align", {"Menu", "4016"}, {"Actions", "311"}, "", "", "Format", kNoIcon, ByOwner, false, true}, [](TMainForm &f) { WithMargin(f, [](TQxMemo &m, int margin) { TQxEditCommands::AlignLinesLeft(m, 0, margin); }); }},
    {{cmd::Lowercase, "LowerCase", {}, {"Actions", "302"}, "", "", "Format", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::LowerCaseCommand(m); }},
    {{cmd::MatchingBrace, "Go to matching brace", {"Menu", "2008"}, {"Actions", "611"}, "Ctrl+.", "", "Search", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxMemoBrackets::GotoMatchingBracket(m); }},
    {{cmd::NewFile, "New", {}, {"Actions", "000"}, "Ctrl+N", "", "File", IconOf(QStyle::SP_FileIcon), Bound, false, true}, RunOn<&TMainForm::DocumentController, &TDocumentController::FileNewClick>},
    {{cmd::NextEditorTab, "Next Editor Tab", {}, {"Actions", "705"}, "Ctrl+Tab", "", "View", kNoIcon, SeveralDocuments, false, true}, nullptr},
    {{cmd::NextQuickTab, "Next Quick Tab", {}, {"Actions", "707"}, "", "", "View", kNoIcon, TextFocus, false, true}, RunOn<&TMainForm::ViewTabs, &TViewTabs::NextQuickTab>},
    {{cmd::NextWord, "Next Word", {}, {"Actions", "602"}, "Ctrl+Right", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::WordRight(m); }},
    {{cmd::OpenFile, "Open...", {}, {"Actions", "001"}, "Ctrl+O", "", "File", IconOf(QStyle::SP_DialogOpenButton), Bound, false, true}, RunOn<&TMainForm::Opening, &TOpenController::FileOpenClick>},
    {{cmd::OpenUserMenu, "Open User Menu", {}, {}, "", "", "Html", kNoIcon, Unbound, false, false}, nullptr},
    {{cmd::Paste, "Paste (Ctrl+V)", {}, {"Actions", "104"}, "Ctrl+V", "", "Edit", kClipboardIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { m.PasteFromClipboard(); }, [](TQxHexView &h) { h.PasteFromClipboard(); }},
    {{cmd::PrevQuickTab, "Prev Quick Tab", {}, {"Actions", "708"}, "", "", "View", kNoIcon, TextFocus, false, true}, RunOn<&TMainForm::ViewTabs, &TViewTabs::PrevQuickTab>},
    {{cmd::PreviousEditorTab, "Previous Editor Tab", {}, {"Actions", "706"}, "Shift+Ctrl+Tab", "", "View", kNoIcon, SeveralDocuments, false, true}, nullptr},
    {{cmd::PreviousWord, "Previous Word", {}, {"Actions", "601"}, "Ctrl+Left", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::WordLeft(m); }},
    {{cmd::Print, "Print...", {}, {"Actions", "009"}, "Ctrl+P", "", "File", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::Printing, &TPrintController::PrintClick>},
    {{cmd::Redo, "Redo (Ctrl+Shift+Z)", {}, {"Actions", "106"}, "Shift+Ctrl+Z", "Ctrl+Y", "Edit", IconOf(QStyle::SP_ArrowForward), ByOwner, false, true}, nullptr, [](TQxMemo &m) { m.UndoList().Redo(); }, [](TQxHexView &h) { h.Redo(); }},
    {{cmd::RedrawAllFolds, "Redraw All", {"Menu", "10006"}, {}, "", "", "Edit", kNoIcon, Bound, false, true}, nullptr, [](TQxMemo &m) {
        m.Folding().ResetFolding(0, m.Lines()->Count());
        // The editor paints on its viewport, so the update is asked of that and not of the widget
        // around it. In Qt update() only schedules the painting, which runs later from the event
        // loop and so finds the folding already reset.
        m.viewport()->update();
    }},
    {{cmd::ReformatBlock, "Reformat Block", {"Menu", "4014"}, {"Actions", "309"}, "", "", "Format", kNoIcon, ByOwner, false, true}, [](TMainForm &f) { WithMargin(f, [](TQxMemo &m, int margin) { TQxEditCommands::FormatSelectedLines(m, 0, margin, false); }); }},
    {{cmd::ReformatBlockIndent, "Reformat Block (with indent)", {"Menu", "4015"}, {"Actions", "310"}, "", "", "Format", kNoIcon, ByOwner, false, true}, [](TMainForm &f) { WithMargin(f, [](TQxMemo &m, int margin) { TQxEditCommands::FormatSelectedLines(m, 0, margin, true); }); }},
    {{cmd::ReformatParagraph, "Reformat Paragraph", {"Menu", "4012"}, {"Actions", "308"}, "", "", "Format", kNoIcon, ByOwner, false, true}, [](TMainForm &f) { WithMargin(f, [](TQxMemo &m, int margin) { TQxEditCommands::FormatParagraph(m, 0, margin); }); }},
    {{cmd::RightAlignBlock, "Right Align", {"Menu", "4017"}, {"Actions", "312"}, "", "", "Format", kNoIcon, ByOwner, false, true}, [](TMainForm &f) { WithMargin(f, [](TQxMemo &m, int margin) { TQxEditCommands::AlignLinesRight(m, 0, margin); }); }},
    {{cmd::SBGotoBookmark, "SBGoto Bookmark", {}, {}, "", "", "SideBar", kNoIcon, ByOwner, false, true}, nullptr},
    {{cmd::SBOpen, "SBOpen", {}, {}, "", "", "SideBar", IconOf(QStyle::SP_DirOpenIcon), ByOwner, false, true}, RunOn<&TMainForm::Opening, &TOpenController::LTBOpenClick>},
    {{cmd::SBSetBookmark, "SBSet Bookmark", {}, {}, "", "", "SideBar", kNoIcon, ByOwner, false, true}, nullptr},
    {{cmd::Save, "Save", {}, {"Actions", "002"}, "Ctrl+S", "", "File", IconOf(QStyle::SP_DialogSaveButton), ByOwner, false, true}, RunOn<&TMainForm::Saving, &TSaveController::FileSaveClick>},
    {{cmd::SaveAll, "Save All", {}, {"Actions", "004"}, "", "", "File", IconOf(QStyle::SP_DriveFDIcon), ByOwner, false, true}, RunOn<&TMainForm::Saving, &TSaveController::SaveAllDocuments>},
    {{cmd::SaveAs, "Save As...", {}, {"Actions", "003"}, "Shift+Ctrl+S", "", "File", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::Saving, &TSaveController::FileSaveAsClick>},
    {{cmd::SaveAsHtml, "Save As Html", {}, {"Actions", "006"}, "", "", "File", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::Exporting, &TExportController::FileSaveHtmlClick>},
    {{cmd::SaveAsHtml2, "Save As Html", {}, {"Actions", "005"}, "", "", "File", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::Exporting, &TExportController::SaveAsHtmlBWActionExecute>},
    {{cmd::SaveAsTemplate, "Save As Template", {}, {"Actions", "008"}, "", "", "File", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::Exporting, &TExportController::SaveAsTemplateActionExecute>},
    {{cmd::SaveEncrypted, "Save Encrypted", {}, {"Actions", "007"}, "", "", "File", kNoIcon, ByOwner, false, true}, nullptr},
    {{cmd::ScrollLineDown, "Scroll line down", {}, {"Actions", "605"}, "Ctrl+Down", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::ScrollLineDown(m); }},
    {{cmd::ScrollLineUp, "Scroll line up", {}, {"Actions", "606"}, "Ctrl+Up", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::ScrollLineUp(m); }},
    {{cmd::ScrollPageDown, "Scroll page down", {}, {"Actions", "607"}, "PgDn", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::PageDown(m); }},
    {{cmd::ScrollPageUp, "Scroll page up", {}, {"Actions", "608"}, "PgUp", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::PageUp(m); }},
    {{cmd::SelectAll, "Select All", {}, {"Actions", "108"}, "Ctrl+A", "", "Edit", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { m.EditView().SelectAll(); }},
    {{cmd::SelectDown, "Select Down", {}, {"Actions", "615"}, "Shift+Down", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectLineDown(m); }},
    {{cmd::SelectEnd, "Select to end", {}, {"Actions", "621"}, "Shift+Ctrl+End", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectToDocumentEnd(m); }},
    {{cmd::SelectHome, "Select to home", {}, {"Actions", "620"}, "Shift+Ctrl+Home", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectToDocumentStart(m); }},
    {{cmd::SelectLeft, "Select left", {}, {"Actions", "612"}, "Shift+Left", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectCharLeft(m); }},
    {{cmd::SelectNextWord, "Select Next Word", {}, {"Actions", "616"}, "Shift+Ctrl+Right", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectWordRight(m); }},
    {{cmd::SelectPageDown, "Select Page Down", {}, {"Actions", "619"}, "Shift+PgDn", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectPageDown(m); }},
    {{cmd::SelectPageUp, "Select Page Up", {}, {"Actions", "618"}, "Shift+PgUp", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectPageUp(m); }},
    {{cmd::SelectPreviousWord, "Select Previous Word", {}, {"Actions", "617"}, "Shift+Ctrl+Left", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectWordLeft(m); }},
    {{cmd::SelectRight, "Select right", {}, {"Actions", "613"}, "Shift+Right", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectCharRight(m); }},
    {{cmd::SelectToBOL, "Select to beginning of line", {}, {"Actions", "622"}, "Shift+Home", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectToLineHome(m); }},
    {{cmd::SelectToEOL, "Select to EOL", {}, {"Actions", "623"}, "Shift+End", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectToLineEnd(m); }},
    {{cmd::SelectUp, "Select Up", {}, {"Actions", "614"}, "Shift+Up", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SelectLineUp(m); }},
    {{cmd::SendMailAsAttachment, "Send Mail As Attachment", {}, {"Actions", "011"}, "", "", "File", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::Browsing, &TBrowserController::SendToAsAttachedClick>},
    {{cmd::SendMailAsText, "Send Mail As Text", {}, {"Actions", "010"}, "", "", "File", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::Browsing, &TBrowserController::SendToAsTextClick>},
    {{cmd::SetBook0, "Set Bookmark 0", {}, {}, "Shift+Ctrl+0", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<0>},
    {{cmd::SetBook1, "Set Bookmark 1", {}, {}, "Shift+Ctrl+1", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<1>},
    {{cmd::SetBook2, "Set Bookmark 2", {}, {}, "Shift+Ctrl+2", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<2>},
    {{cmd::SetBook3, "Set Bookmark 3", {}, {}, "Shift+Ctrl+3", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<3>},
    {{cmd::SetBook4, "Set Bookmark 4", {}, {}, "Shift+Ctrl+4", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<4>},
    {{cmd::SetBook5, "Set Bookmark 5", {}, {}, "Shift+Ctrl+5", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<5>},
    {{cmd::SetBook6, "Set Bookmark 6", {}, {}, "Shift+Ctrl+6", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<6>},
    {{cmd::SetBook7, "Set Bookmark 7", {}, {}, "Shift+Ctrl+7", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<7>},
    {{cmd::SetBook8, "Set Bookmark 8", {}, {}, "Shift+Ctrl+8", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<8>},
    {{cmd::SetBook9, "Set Bookmark 9", {}, {}, "Shift+Ctrl+9", "", "Bookmarks", kNoIcon, Bound, false, true}, SetBookmark<9>},
    {{cmd::SmartPaste, "Smart paste", {}, {"Actions", "116"}, "Shift+Ctrl+V", "", "Edit", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) {
        // The option belongs to the editor and outlives this command, so its present value is kept
        // to be put back. The plain Paste row calls the same PasteFromClipboard, and what sets the
        // two commands apart is the state of this option during the call.
        const bool was = m.EditOptions().SmartPaste;
        // This has to be set before the paste, because PasteFromClipboard is given no argument
        // that could ask for the smart way.
        m.EditOptions().SmartPaste = true;
        // The paste runs between the two changes of the option. Moving it below the restoring line
        // would make this command act just like Paste whenever the option is normally off.
        m.PasteFromClipboard();
        // Puts back the saved value rather than plain false. If the option was off, this one paste
        // runs with it on and later ones with it off again; if it was already on, it stays on.
        // Writing false here would switch off the user's setting after the first smart paste.
        m.EditOptions().SmartPaste = was;
    }},
    {{cmd::SortLines, "Asc sort", {}, {"Actions", "121"}, "", "", "Format", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SortLines(m); }},
    {{cmd::SortLinesDesc, "Desc sort", {}, {"Actions", "123"}, "", "", "Format", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::SortLinesDescending(m); }},
    {{cmd::Statusbar, "Statusbar", {}, {}, "", "", "View", kNoIcon, Unbound, false, false}, nullptr},
    {{cmd::SyncEdit, "Sync Edit", {}, {"Actions", "115"}, "", "", "Edit", IconOf(QStyle::SP_BrowserReload), ByOwner, true, true}, nullptr, [](TQxMemo &m) { m.SetSyncEditActive(!m.SyncState().SyncEditActive); }},
    {{cmd::TimeDate, "Insert Time/Date", {}, {"Actions", "111"}, "F5", "", "Edit", kNoIcon, ByOwner, false, true}, RunOn<&TMainForm::EditCommands, &TEditCommands::InsertTimeDate>},
    {{cmd::ToggleMessagebar, "Toggle Messagebar", {}, {"Actions", "704"}, "", "", "View", kNoIcon, Bound, true, true}, RunOn<&TMainForm::ViewTabs, &TViewTabs::ToggleMessagePanel>},
    {{cmd::ToggleSidebar, "Toggle Sidebar", {}, {"Actions", "703"}, "", "", "View", IconOf(QStyle::SP_FileDialogListView), Bound, true, true}, RunOn<&TMainForm::ViewTabs, &TViewTabs::ToggleSideBar>},
    {{cmd::TopOfPage, "Go to top of page", {}, {"Actions", "603"}, "Ctrl+PgUp", "", "Text Cursor", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::GotoViewTop(m); }},
    {{cmd::UnIndent, "UnIndent", {}, {"Actions", "110"}, "Shift+Ctrl+U", "", "Format", IconOf(QStyle::SP_MediaSeekBackward), ByOwner, false, true}, [](TMainForm &f) { Guarded(f, [](TQxMemo &m) { TQxEditCommands::UnindentCommand(m); }); }},
    {{cmd::Undo, "Undo (Ctrl+Z)", {}, {"Actions", "105"}, "Ctrl+Z", "", "Edit", IconOf(QStyle::SP_ArrowBack), ByOwner, false, true}, nullptr, [](TQxMemo &m) { m.UndoList().Undo(); }, [](TQxHexView &h) { h.Undo(); }},
    {{cmd::UnfoldAll, "Unfold all", {"Menu", "10005"}, {"Actions", "130"}, "", "", "Edit", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { m.HiddenRows().ExpandAll(); }},
    {{cmd::UnfoldNearestNode, "Nearest", {"Menu", "10003"}, {"Actions", "134"}, "", "", "Edit", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { m.HiddenRows().ExpandRegionAtCaret(); }},
    {{cmd::UnfoldNearestRgn, "Unfold nearest rgn", {"Menu", "10004"}, {"Actions", "136"}, "", "", "Edit", kNoIcon, Caret, false, true}, nullptr, [](TQxMemo &m) { m.HiddenRows().ExpandRegion2AtCaret(); }},
    {{cmd::Uppercase, "UpperCase", {}, {"Actions", "301"}, "", "", "Format", kNoIcon, ByOwner, false, true}, nullptr, [](TQxMemo &m) { TQxEditCommands::UpperCaseCommand(m); }},
    {{cmd::UserAdd, "User Add", {}, {"Actions", "803"}, "", "", "SideBar", kNoIcon, Unbound, false, true}, nullptr},
    {{cmd::UserAdd2, "User Add", {}, {"Actions", "804"}, "", "", "SideBar", kNoIcon, Unbound, false, true}, nullptr},
    {{cmd::UserEdit2, "User Edit", {}, {"Actions", "805"}, "", "", "SideBar", kNoIcon, Unbound, false, true}, nullptr},
    {{cmd::UserRemove, "User Remove", {}, {"Actions", "802"}, "", "", "SideBar", kNoIcon, Unbound, false, true}, nullptr},
    {{cmd::UserRemove2, "User Remove", {}, {"Actions", "806"}, "", "", "SideBar", kNoIcon, Unbound, false, true}, nullptr},
    {{cmd::UserRename, "User Rename", {}, {"Actions", "801"}, "", "", "SideBar", kNoIcon, Unbound, false, true}, nullptr},
    {{cmd::Wrap, "Word Wrap", {}, {"Actions", "306"}, "", "", "Format", kNoIcon, ByOwner, true, true}, RunOn<&TMainForm::EditCommands, &TEditCommands::ToggleWrap>},
};

// Gives a view of the rows without copying them. The array has static storage, so the span, and
// pointers to rows taken from it, stay valid while the program runs and are not for the caller to
// free. TCommandSet::Register walks it to add each row's Spec ahead of the features' commands, so
// the order of the rows is also the order in which the window's commands are registered.
std::span<const TCommand> CommandTable()
{
    // The span takes its length from the array itself, so a row added to the table is counted
    // without a number to keep in step. This works only below the definition, where the size is
    // known.
    return TCommandHandlers::Commands;
}

// Finds a row of the window's own table by its exact id, or gives null. Commands that features
// register are not in this table and have to be looked for in the registry. The search halves the
// table each time, about seven comparisons at its present size, and depends on the rows being
// sorted: a row put in the wrong place may be missed, and can hide others too, with no error to
// show for it.
const TCommand *FindCommand(std::string_view id)
{
    // One span serves for both ends of the search and for the final test, so all the iterators
    // compared belong to the same range.
    const std::span<const TCommand> commands = CommandTable();
    // Both sides are compared as string views, so by their characters, and a capital sorts before
    // a small letter. The rows must follow that order and not a dictionary's. With ids spelled
    // like their constants, DelLineBreaks stands before Delete because L comes before e, and
    // SBSetBookmark stands before Save because B comes before a.
    const auto at = std::lower_bound(commands.begin(), commands.end(), id, [](const TCommand &command, std::string_view key) {
        return std::string_view(command.Spec.Id) < key;
    });
    // lower_bound gives the first row not less than the id, which need not be the row wanted. With
    // ids spelled like their constants, a search for Paster passes Paste and stops at
    // PrevQuickTab, and the equality test turns that into null. An id greater than the last one
    // gives end(), which must not be dereferenced, so that test comes first. The pointer returned
    // leads into the static table.
    return at != commands.end() && std::string_view(at->Spec.Id) == id ? &*at : nullptr;
}

// Lists which language text goes to which control or command. The commands come from the registry
// and not from CommandTable, so those the features added get their entries as well; the registry
// therefore has to be filled before this is called, or their texts will be lacking. The caller
// receives a list of its own, built anew at each call.
std::vector<TCaptionEntry> MainFormCaptionTable(const TQxCommandRegistry &commands)
{
    // The entries for controls come first and the commands' are appended to them, so this list is
    // both the start of the result and the vector that grows.
    std::vector<TCaptionEntry> entries = ControlCaptionTable();
    // A command gives none, one or two entries. GotoBook0 has neither text and adds nothing, Close
    // has only a hint and adds one, and GotoLine has both and adds two.
    for (const TQxCommandSpec *command : commands.Commands()) {
        // A row that writes {} for its caption text leaves the section null, and such a command
        // gets no caption entry, so this list offers nothing to replace its built-in caption. For
        // GotoLine the entry holds Menu, 2007 and the command's id, with false marking it as a
        // caption.
        if (command->Text.Section)
            entries.push_back({command->Text.Section, command->Text.Key, command->Id, false, nullptr});
        // Tested apart from the caption, since either may be present without the other:
        // RedrawAllFolds has a caption text and no hint, Copy a hint and no caption text. The true
        // marks a hint, so for GotoLine this adds Actions and 120 under the same id as its caption
        // entry.
        if (command->Hint.Section)
            entries.push_back({command->Hint.Section, command->Hint.Key, command->Id, true, nullptr});
    }
    // Entries are not merged when they share a text. FoldAll and UnfoldAll both take their caption
    // from Menu 10005 but keep separate entries under their own ids, with hints 129 and 130, so a
    // text key alone does not identify a command.
    return entries;
}

} // namespace qx
