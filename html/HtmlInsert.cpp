/*
 * Turns table rows and a few composed constructs into edits of a document. Callers find a row by
 * its action name and pass its text, closing length and caret to InsertMarkup or
 * InsertMarkupPerLine; both let WrapMarkup work out the final text and caret offset, then hand
 * them to TQxEditOps::InsertSnippet. Selections are kept in screen rows, which differ from
 * document lines under soft wrap, so the helpers convert in both directions through the row map.
 * DocBlock and definition list build their text at run time, and the DocBlock of a selection
 * replaces whole lines directly.
 */
#include "html/HtmlInsert.h"
#include "html/HtmlCommandTable.h"

#include "editor/core/QxMacroSteps.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "text/QxMemoStrings.h"

#include <QColor>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qx {

namespace {

// Caret -1: just before the closing part.
constexpr int End = -1;

// CloseLen has to be the exact length of the closing part, since the selection is put in at that
// point: 8 for </title>. Blanks can belong to it, as in the comment row, where 4 covers " -->" and
// leaves one blank on either side of the text. Rows with a fixed caret aim inside an attribute: 13
// in the abbr row is the position between the quotes of title="".
const THtmlInsertEntry HtmlEntries[] = {
    {cmd::html::InsertTitle, "HtmlTitleClick", u"<title></title>", 8, End, false},
    {cmd::html::InsertBold, "HtmlBoldClick", u"<b></b>", 4, End, false},
    {cmd::html::InsertItalics, "HtmlItalicsClick", u"<i></i>", 4, End, false},
    {cmd::html::InsertUnderline, "HtmlUnderlineClick", u"<u></u>", 4, End, false},
    {cmd::html::InsertParagraph, "HtmlParagraphClick", u"<p></p>", 4, End, false},
    {cmd::html::InsertLinebreak, "HtmlLinebreakClick", u"<br />", 0, End, false},
    {cmd::html::InsertComment, "HtmlCommentClick", u"<!--  -->", 4, End, false},
    {cmd::html::InsertEmphasis, "HtmlEmphasisClick", u"<em></em>", 5, End, false},
    {cmd::html::InsertStrongEmphasis, "HtmlStrongEmphasisClick", u"<strong></strong>", 9, End, false},
    {cmd::html::InsertCite, "HtmlCiteClick", u"<cite></cite>", 7, End, false},
    {cmd::html::InsertSample, "HtmlSampClick", u"<samp></samp>", 7, End, false},
    {cmd::html::InsertCode, "HtmlCodeClick", u"<code></code>", 7, End, false},
    {cmd::html::InsertStrike, "HtmlStrikeClick", u"<strike></strike>", 9, End, false},
    {cmd::html::InsertBig, "HtmlBigClick", u"<big></big>", 6, End, false},
    {cmd::html::InsertSmall, "HtmlSmallClick", u"<small></small>", 8, End, false},
    {cmd::html::InsertSuperscript, "HtmlSuperClick", u"<sup></sup>", 6, End, false},
    {cmd::html::InsertSubscript, "HtmlSubClick", u"<sub></sub>", 6, End, false},
    {cmd::html::InsertPre, "HtmlPreClick", u"<pre></pre>", 6, End, false},
    {cmd::html::InsertDiv, "HtmlDivClick", u"<div></div>", 6, End, false},
    {"HtmlPCenter", "HtmlPCenterClick", u"<p align=\"center\"></p>", 4, End, false},
    {"HtmlPRight", "HtmlPRightClick", u"<p align=\"right\"></p>", 4, End, false},
    {"HtmlDivCenter", "HtmlDivCenterClick", u"<div align=\"center\"></div>", 6, End, false},
    {"HtmlDivRight", "HtmlDivRightClick", u"<div align=\"right\"></div>", 6, End, false},
    {"HtmlFontPlus", "HtmlFontPlusClick", u"<font size=\"+1\"></font>", 7, End, false},
    {"HtmlFontMinus", "HtmlFontMinusClick", u"<font size=\"-1\"></font>", 7, End, false},
    {"HtmlAbbr", "HtmlAbbrClick", u"<abbr title=\"\"></abbr>", 7, 13, false},
    {"HtmlAcronym", "HtmlAcronymClick", u"<acronym title=\"\"></acronym>", 10, 16, false},
    {cmd::html::InsertUL, "HtmlULClick", u"<ul></ul>", 5, End, false},
    {cmd::html::InsertOL, "HtmlOLClick", u"<ol></ol>", 5, End, false},
    {cmd::html::InsertLI, "HtmlLIClick", u"<li></li>", 5, End, false},
    {cmd::html::InsertDT, "HtmlDTClick", u"<dt></dt>", 5, End, false},
    {cmd::html::InsertDD, "HtmlDDClick", u"<dd></dd>", 5, End, false},
    {cmd::html::InsertMENU, "HtmlListMENUClick", u"<menu></menu>", 7, End, false},
    {cmd::html::InsertTable, "HtmlTableClick", u"<table></table>", 0, 7, false},
    {cmd::html::InsertTableCaption, "HtmlCaptionClick", u"<caption></caption>", 10, End, false},
    {cmd::html::InsertTableHeader, "HtmlHeaderClick", u"<th></th>", 5, End, false},
    {cmd::html::InsertTableRow, "HtmlRowClick", u"<tr></tr>", 5, End, false},
    {cmd::html::InsertTableCell, "HtmlCellClick", u"<td></td>", 5, End, false},
    {cmd::html::InsertFrameset, "HtmlFramesetClick", u"<frameset></frameset>", 11, End, false},
    {cmd::html::InsertFrame, "HtmlFrameClick", u"<frame>", 0, End, false},
    {cmd::html::InsertNoframes, "HtmlNoframesClick", u"<noframes></noframes>", 11, End, false},
};

const THtmlInsertEntry ScriptEntries[] = {
    {cmd::html::PhpInserBrace, "phpInserBraceActionExecute", u"<?php  ?>", 3, End, false},
    {"phpBrace1", "phpBrace1Click", u"<?php  ?>", 3, End, false},
    {"phpBrace2", "phpBrace2Click", u"<?  ?>", 3, End, false},
    {"phpBrace3", "phpBrace3Click", u"<%  %>", 3, End, false},
    {"phpBrace4", "phpBrace4Click", u"<script language=\"php\"></script>", 9, End, false},
    {cmd::html::PhpLineComment, "phpLineCommentActionExecute", u"// ", 0, End, false},
    {cmd::html::PhpCommentBlock, "phpCommentBlockActionExecute", u"/*\r\n\r\n*/", 4, End, false},
    {"phpToPrint", "phpToPrintClick", u"print \"\";", 2, End, false},
    {"phpToPrintEach", "phpToPrintEachClick", u"print \"\";", 2, End, true},
    {"phpToEcho", "phpToEchoClick", u"echo \"\";", 2, End, false},
    {"phpToEchoEach", "phpToEchoEachClick", u"echo \"\";", 2, End, true},
    {"phpToSingle", "phpToSingleClick", u"''", 1, End, false},
    {"phpToSingleEach", "phpToSingleEachClick", u"''", 1, End, true},
    {"phpToDouble", "phpToDoubleClick", u"\"\"", 1, End, false},
    {"phpToDoubleEach", "phpToDoubleEachClick", u"\"\"", 1, End, true},
    {"phpToSingleLinefeed", "phpToSingleLinefeedClick", u"'\\n'", 3, End, false},
    {"phpToSingleLinefeedEach", "phpToSingleLinefeedEachClick", u"'\\n'", 3, End, true},
    {"phpToDoubleLinefeed", "phpToDoubleLinefeedClick", u"\"\\n\"", 3, End, false},
    {"phpToDoubleLinefeedEach", "phpToDoubleLinefeedEachClick", u"\"\\n\"", 3, End, true},
    {"phpToSingleCR", "phpToSingleCRClick", u"'\\r'", 3, End, false},
    {"phpToSingleCREach", "phpToSingleCREachClick", u"'\\r'", 3, End, true},
    {"phpToDoubleCR", "phpToDoubleCRClick", u"\"\\r\"", 3, End, false},
    {"phpToDoubleCREach", "phpToDoubleCREachClick", u"\"\\r\"", 3, End, true},
    {"phpToSingleTab", "phpToSingleTabClick", u"'\\t'", 3, End, false},
    {"phpToSingleTabEach", "phpToSingleTabEachClick", u"'\\t'", 3, End, true},
    {"phpToDoubleTab", "phpToDoubleTabClick", u"\"\\t\"", 3, End, false},
    {"phpToDoubleTabEach", "phpToDoubleTabEachClick", u"\"\\t\"", 3, End, true},
    {cmd::html::XsltValueOf, "xsltValueOfActionExecute", u"<xsl:value-of select=\"\" />", 4, End, false},
    {cmd::html::XsltForEach, "xsltForEachActionExecute", u"<xsl:for-each select=\"\"></xsl:for-each>", 15, 22, false},
    {cmd::html::XsltTemplate, "xsltTemplateActionExecute", u"<xsl:template match=\"\"></xsl:template>", 15, 21, false},
    {cmd::html::ScriptWrite, "scriptWriteActionExecute", u"document.write(\"\")", 2, End, false},
};

const char *const DocTags[] = {
    "@abstract", "@access",   "@author",     "@category", "@copyright", "@deprecated", "@example",
    "@final",    "@filesource", "@global",   "@ignore",   "@internal",  "@license",    "@link",
    "@name",     "@package",  "@param",      "@return",   "@see",       "@since",      "@static",
    "@staticvar", "@subpackage", "@todo",    "@tutorial", "@uses",      "@var",        "@version",
};

const QString CrLf = QStringLiteral("\r\n");

// The document's line `line`, its rows joined while soft wrapped.
QString LineAt(const TQxMemoCore &memo, int line)
{
    return memo.EditView().Rows().LineText(line);
}

// The document lines the selection touches, first and last.
std::pair<int, int> SelectedLines(const TQxMemoCore &memo)
{
    // The range is in row coordinates; FilePos turns both ends into document lines, so a long line
    // wrapped over three rows still counts as one.
    const TQxSelRange range = memo.EditView().Selection().SelRange();
    return {memo.EditView().Rows().FilePos(range.First()).Line,
            memo.EditView().Rows().FilePos(range.Last()).Line};
}

// Selects the document's lines first..last whole (column 0 of first to the
// end of last), the caret at the end.
void SelectWholeLines(TQxMemoCore &memo, int first, int last)
{
    // Both ends are converted back to row coordinates, because the caret and the selection anchor
    // work in those. The end column is the full length of the joined line, so the line break after
    // `last` stays outside. An empty single line gives an empty selection.
    const TQxPos start = memo.EditView().Rows().RowPos({first, 0});
    const TQxPos end = memo.EditView().Rows().RowPos({last, int(LineAt(memo, last).size())});
    memo.EditView().SetCaretPos(start);
    TQxSelection &anchor = memo.EditView().Selection();
    // The anchor is set to the start while the caret is still there; the caret then moves to the
    // end and the selection is stretched up to it.
    anchor.SelStartCol = start.Col;
    anchor.SelStartLine = start.Line;
    memo.EditView().SetCaretLine(end.Line);
    memo.EditView().SetCaretCol(end.Col);
    memo.EditView().ExtendSelectionToCaret();
}

} // namespace

std::span<const THtmlInsertEntry> HtmlInsertEntries()
{
    return HtmlEntries;
}

std::span<const THtmlInsertEntry> ScriptInsertEntries()
{
    return ScriptEntries;
}

// The comparison is case-sensitive and the HTML table is searched first, so it would win if a name
// stood in both. The result points into a static table: it stays valid for the whole run and must
// not be deleted.
const THtmlInsertEntry *FindInsertEntry(const QString &name)
{
    for (std::span<const THtmlInsertEntry> table : {HtmlInsertEntries(), ScriptInsertEntries()})
        for (const THtmlInsertEntry &entry : table)
            if (name == QLatin1String(entry.Name))
                return &entry;
    return nullptr;
}

QStringList DocBlockTags()
{
    QStringList tags;
    for (const char *tag : DocTags)
        tags << QString::fromLatin1(tag);
    return tags;
}

THtmlMarkup WrapMarkup(const QString &text, int closeLen, int caretPos, const QString &selected)
{
    // The sign of closeLen is ignored, as some callers pass it negative. The limit keeps n within
    // the text, so a length that is too large makes the whole text the closing part.
    const int n = std::min(std::abs(closeLen), int(text.size()));
    THtmlMarkup markup;
    // For <b></b> with length 4 and abc selected, this gives <b>abc</b>. With length 0 the
    // selection follows the text: <br />abc.
    markup.Text = selected.isEmpty() ? text : text.left(text.size() - n) + selected + text.right(n);
    // Counted from the end of the finished text, so it allows for the selection: <b>abc</b> has 10
    // characters, less 4 is 6, just after abc. An offset of 0 or more is used unchanged and so
    // should lie in the opening part, which the selection doesn't shift.
    markup.Caret = caretPos < 0 ? int(markup.Text.size()) - n : caretPos;
    return markup;
}

void InsertMarkup(TQxMemoCore &memo, const QString &text, int closeLen, int caretPos, int macroCode)
{
    // The selected text is read here, before InsertSnippet replaces it.
    const THtmlMarkup markup = WrapMarkup(text, closeLen, caretPos, memo.EditView().GetSelText());
    TQxEditOps::InsertSnippet(memo, markup.Text, markup.Caret, macroCode);
}

void InsertMarkupPerLine(TQxMemoCore &memo, const QString &text, int closeLen, int caretPos, int macroCode)
{
    if (memo.EditView().GetSelLength() <= 0) {
        // Without a selection the step is recorded as msSnippet, whatever macroCode the caller
        // gave.
        InsertMarkup(memo, text, closeLen, caretPos, msSnippet);
        return;
    }
    // The lines are fetched first because the next statement drops the selection they come from.
    const auto [first, last] = SelectedLines(memo);
    memo.EditView().ClearSelection(true);
    // Goes by document line number and converts to rows anew on each pass, so changes in wrapping
    // do no harm. The text must not contain a line break, as that would push the remaining lines
    // down while the counter moves by one. With '' and length 1, the lines a, empty and b become
    // 'a', '' and 'b'.
    for (int line = first; line <= last; ++line) {
        SelectWholeLines(memo, line, line);
        const THtmlMarkup markup = WrapMarkup(text, closeLen, caretPos, LineAt(memo, line));
        TQxEditOps::InsertSnippet(memo, markup.Text, markup.Caret, macroCode);
    }
}

void InsertDocBlock(TQxMemoCore &memo, bool canEdit)
{
    if (canEdit && memo.EditView().GetSelLength() >= 1) {
        const auto [first, last] = SelectedLines(memo);
        QString block = QStringLiteral("/*") + CrLf;
        for (int line = first; line <= last; ++line)
            block += QStringLiteral("* ") + LineAt(memo, line) + CrLf;
        block += QStringLiteral("*/");
        SelectWholeLines(memo, first, last);
        TQxEditOps::SetSelText(memo, block);
        return;
    }
    InsertMarkup(memo, QStringLiteral("/*\r\n* \r\n*\r\n*/"), -7, -1, msSnippet);
}

void InsertDefinitionList(TQxMemoCore &memo)
{
    // A negative TabSize counts as no indent.
    const QString indent(std::max(0, memo.EditOptions().TabSize), QLatin1Char(' '));
    // The closing part is <dd>, a line break and </dl>, together 4 + 2 + 5 = 11, so the caret or
    // the selected text goes between <dt> and <dd>. With a TabSize of 4 the caret offset is 25 -
    // 11 = 14.
    InsertMarkup(memo, QStringLiteral("<dl>") + CrLf + indent + QStringLiteral("<dt><dd>") + CrLf + QStringLiteral("</dl>"),
                 -11, -1, msSnippet);
}

QString ColorMarkup(const QColor &color, const QString &hexPrefix)
{
    // Each component is padded to two digits, so 255, 128, 0 gives FF8000; alpha is not used.
    // Upper-casing is applied before the prefix is added, so a prefix such as 0x keeps its case.
    const QString digits = QStringLiteral("%1%2%3")
                               .arg(color.red(), 2, 16, QLatin1Char('0'))
                               .arg(color.green(), 2, 16, QLatin1Char('0'))
                               .arg(color.blue(), 2, 16, QLatin1Char('0'))
                               .toUpper();
    return (hexPrefix.isEmpty() ? QStringLiteral("#") : hexPrefix) + digits;
}

} // namespace qx
