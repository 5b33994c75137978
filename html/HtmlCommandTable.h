/*
 * Names the string ids of the HTML commands and declares the function that registers them.
 * THtmlCommands::Install passes such an id to the host's Action lookup, and UpdateActions uses the
 * same constants to switch those actions on and off. A mistyped constant fails to compile, whereas
 * a changed string compiles and shows up at run time, when the lookup finds no action and Install
 * skips the binding. Any lookup by id therefore has to go through these constants.
 */
#pragma once

// The HTML feature's commands: their ids, and what it registers with the
// main window.

#include "app/api/CommandSpec.h"

namespace qx {

namespace cmd::html {

// Bound in THtmlCommands::Install to the handler that appends breaks to lines in the active
// editor. UpdateActions enables it with StripTags, under the same selection test.
inline constexpr const char *AddHtmlLineBreaks = "AddHtmlLineBreaksAction";
inline constexpr const char *CSSFont = "CSSFontAction";
inline constexpr const char *HtmlChars = "HtmlCharsAction";
inline constexpr const char *HtmlFrames = "HtmlFramesAction";
inline constexpr const char *HtmlListMenu = "HtmlListMenuAction";
inline constexpr const char *HtmlLorem = "HtmlLoremAction";
inline constexpr const char *HtmlParagraph = "HtmlParagraphAction";
inline constexpr const char *HtmlQuickMenu = "HtmlQuickMenuAction";
inline constexpr const char *HtmlStyle = "HtmlStyleAction";
inline constexpr const char *HtmlTableMenu = "HtmlTableMenuAction";
inline constexpr const char *HtmlTextMenu = "HtmlTextMenuAction";
inline constexpr const char *InsertBig = "InsertBigAction";
inline constexpr const char *InsertBold = "InsertBoldAction";
inline constexpr const char *InsertCite = "InsertCiteAction";
inline constexpr const char *InsertCode = "InsertCodeAction";
inline constexpr const char *InsertComment = "InsertCommentAction";
inline constexpr const char *InsertDD = "InsertDDAction";
inline constexpr const char *InsertDT = "InsertDTAction";
inline constexpr const char *InsertDeflist = "InsertDeflistAction";
inline constexpr const char *InsertDiv = "InsertDivAction";
inline constexpr const char *InsertEmphasis = "InsertEmphasisAction";
inline constexpr const char *InsertFrame = "InsertFrameAction";
inline constexpr const char *InsertFrameset = "InsertFramesetAction";
inline constexpr const char *InsertItalics = "InsertItalicsAction";
inline constexpr const char *InsertLI = "InsertLIAction";
inline constexpr const char *InsertLinebreak = "InsertLinebreakAction";
inline constexpr const char *InsertMENU = "InsertMENUAction";
inline constexpr const char *InsertNoframes = "InsertNoframesAction";
inline constexpr const char *InsertOL = "InsertOLAction";
inline constexpr const char *InsertParagraph = "InsertParagraphAction";
inline constexpr const char *InsertPre = "InsertPreAction";
inline constexpr const char *InsertSample = "InsertSampleAction";
inline constexpr const char *InsertSmall = "InsertSmallAction";
inline constexpr const char *InsertStrike = "InsertStrikeAction";
inline constexpr const char *InsertStrongEmphasis = "InsertStrongEmphasisAction";
inline constexpr const char *InsertSubscript = "InsertSubscriptAction";
inline constexpr const char *InsertSuperscript = "InsertSuperscriptAction";
inline constexpr const char *InsertTable = "InsertTableAction";
inline constexpr const char *InsertTableCaption = "InsertTableCaptionAction";
inline constexpr const char *InsertTableCell = "InsertTableCellAction";
inline constexpr const char *InsertTableHeader = "InsertTableHeaderAction";
inline constexpr const char *InsertTableRow = "InsertTableRowAction";
inline constexpr const char *InsertTitle = "InsertTitleAction";
inline constexpr const char *InsertUL = "InsertULAction";
inline constexpr const char *InsertUnderline = "InsertUnderlineAction";
inline constexpr const char *OpenAnchor = "OpenAnchorAction";
inline constexpr const char *OpenBody = "OpenBodyAction";
inline constexpr const char *OpenButton = "OpenButtonAction";
inline constexpr const char *OpenCSS = "OpenCSSAction";
inline constexpr const char *OpenCSSTree = "OpenCSSTreeAction";
inline constexpr const char *OpenColors = "OpenColorsAction";
inline constexpr const char *OpenCurrentToolTree = "OpenCurrentToolTreeAction";
inline constexpr const char *OpenFont = "OpenFontAction";
inline constexpr const char *OpenForm = "OpenFormAction";
// Bound to HtmlAdvTidyClick, which puts the repaired page into a new document and leaves the
// source text alone. It is enabled while the active editor has the focus.
inline constexpr const char *OpenFormat = "OpenFormatAction";
inline constexpr const char *OpenFrame = "OpenFrameAction";
inline constexpr const char *OpenHR = "OpenHRAction";
inline constexpr const char *OpenHtmlTree = "OpenHtmlTreeAction";
inline constexpr const char *OpenImage = "OpenImageAction";
inline constexpr const char *OpenInput = "OpenInputAction";
inline constexpr const char *OpenListEditor = "OpenListEditorAction";
inline constexpr const char *OpenLoremIpsum = "OpenLoremIpsumAction";
inline constexpr const char *OpenMetaGenerator = "OpenMetaGeneratorAction";
inline constexpr const char *OpenSelect = "OpenSelectAction";
inline constexpr const char *OpenTableEditor = "OpenTableEditorAction";
inline constexpr const char *OpenTextarea = "OpenTextareaAction";
// Bound to HtmlValidateClick. It follows the same focus rule as OpenFormat but fills just the
// message list and opens no document.
inline constexpr const char *OpenValidate = "OpenValidateAction";
// Bound to RemoveTagsActionExecute, which converts the whole page to text in a new document. It
// needs an editor page on show and a document whose syntax has TagMode set, not a selection.
inline constexpr const char *RemoveTags = "RemoveTagsAction";
// Bound to StripTagsActionExecute, which edits the active editor in place. It needs a selection,
// so it is not interchangeable with RemoveTags despite the similar name.
inline constexpr const char *StripTags = "StripTagsAction";
// From here on the id starts with a lower-case letter while its constant starts with a capital:
// PhpCommentBlock stands for "phpCommentBlockAction". Adding "Action" to the constant's name,
// which gives the right string for the entries above, gives a wrong one here.
inline constexpr const char *PhpCommentBlock = "phpCommentBlockAction";
inline constexpr const char *PhpDocumentor = "phpDocumentorAction";
inline constexpr const char *PhpInserBrace = "phpInserBraceAction";
inline constexpr const char *PhpLineComment = "phpLineCommentAction";
inline constexpr const char *PhpOpenTree = "phpOpenTreeAction";
inline constexpr const char *PhpToPHP = "phpToPHPAction";
inline constexpr const char *ScriptOpenActiveX = "scriptOpenActiveXAction";
inline constexpr const char *ScriptOpenTree = "scriptOpenTreeAction";
inline constexpr const char *ScriptWrite = "scriptWriteAction";
inline constexpr const char *XslOpenTree = "xslOpenTreeAction";
inline constexpr const char *XsltForEach = "xsltForEachAction";
inline constexpr const char *XsltTemplate = "xsltTemplateAction";
inline constexpr const char *XsltValueOf = "xsltValueOfAction";

} // namespace cmd::html

// A forward declaration is enough because the registry is passed by reference; code that calls its
// members needs the full type.
class TQxCommandRegistry;

// The feature's commands, its menus and quick bars, and its items in the
// window's menus and tool bar.
void RegisterHtmlCommands(TQxCommandRegistry &commands);

} // namespace qx
