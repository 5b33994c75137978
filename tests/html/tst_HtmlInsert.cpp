// The markup insert commands in a real main window drawn offscreen: every
// literal command with and without a selection, the each-line variants,
// DocBlock, the definition list, the colour picker and the enabling rules.

#include "tests/common/FormControls.h"
#include "tests/app/MainWindowFixture.h"

#include "app/shell/Main.h"
#include "editor/core/MacroHolder.h"
#include "editor/core/QxRowMap.h"
#include "editor/widget/QxMemo.h"
#include "html/HtmlInsert.h"
#include "html/HtmlInsertCommands.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

using qx::test::Controls;

using namespace qx;

// Drives the insert commands through a real main window and compares the resulting text, caret,
// undo steps and recorded macro steps with literal expectations. A test opens a document with
// OpenText, sets a caret or selection on the editor core, fires the command through Run, then
// reads the text back, often through Marked, which folds text and caret into one string. FForm is
// the state the tests share: init builds a new window before each test function and each data row,
// and cleanup destroys it, so nothing carries over. Commands looks the command object up inside
// that window, which must therefore exist first. Tests of a command's own guards call its execute
// method directly, because Run insists on an enabled action.
class TestHtmlInsert : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name: initTestCase runs once, init and cleanup run around every
    // test function and every data row, and a slot ending in _data fills the table for the slot
    // without that ending. Renaming one half of such a pair separates the test from its rows.
    void initTestCase();
    void init();
    void cleanup();
    void literalCommands_data();
    void literalCommands();
    void eachLineWrapsLinesAndUndoesOneByOne();
    void eachLineTakesTheLineASelectionEndsIn();
    void eachLineWithoutSelectionIsThePlainCommand();
    void docBlockMakesWholeLinesABlock();
    void docBlockWithoutSelectionPlacesTheCaret();
    void lineCommandsTakeDocumentLinesUnderSoftWrap_data();
    void lineCommandsTakeDocumentLinesUnderSoftWrap();
    void docBlockTagsInsertTheirCaption();
    void definitionListIndentsByTabSize();
    void colourPickerUsesTheHexPrefix_data();
    void colourPickerUsesTheHexPrefix();
    void colourPickerCancelledOrSyncEditChangesNothing();
    void hexDocumentDisablesFocusedCommands();
    void writableCommandsWaitForSyncEditToEnd();
    void everyInsertionRecordsAStep();
    void phpConversionCaptionsComeFromTheLanguageFile();
    void picture();

private:
    // A document named `name` holding `text` whose editor holds the caret.
    TQxMemo *OpenText(const QString &name, const QString &text);
    // Looked up by object name on each call instead of being kept, so no pointer survives from one
    // test's window to the next. The result is null if the window has no child of that name and
    // type.
    THtmlInsertCommands *Commands() const
    {
        return FForm->findChild<THtmlInsertCommands *>(QStringLiteral("HtmlInsertCommands"));
    }
    // Runs an action (after an update pass, which must enable it) or a menu item.
    void Run(const QString &name);
    // The document with "|" where the caret is; the selection must be empty.
    static QString Marked(TQxMemo &memo);

    // The window under test, created in init and destroyed in cleanup. Editors, menus and command
    // objects found through it must not be used after the reset.
    std::unique_ptr<TMainForm> FForm;
};

void TestHtmlInsert::initTestCase()
{
    // Done once, before init builds the first window, so that window and the later ones are
    // created with the temporary configuration already in place.
    UseTemporaryConfig();
}

void TestHtmlInsert::init()
{
    // The folders come before the window here, and cleanup takes the two down in the opposite
    // order.
    InitFolders();
    FForm = ShowActiveForm(FormOptions());
}

void TestHtmlInsert::cleanup()
{
    // The window goes first, so its open documents are closed before the folders holding their
    // files are cleaned up. Qt Test also calls cleanup after a failed test, so this must work from
    // whatever state the test stopped in.
    FForm.reset();
    CleanupFolders();
}

TQxMemo *TestHtmlInsert::OpenText(const QString &name, const QString &text)
{
    // The file name matters as well as the text: its extension decides the syntax, which the
    // colour picker tests depend on. Callers check the returned pointer themselves, because a
    // failed check in a helper would not end the calling test.
    return OpenTextFile(*FForm, name, text);
}

void TestHtmlInsert::Run(const QString &name)
{
    // Names come in two kinds. If the window knows the name as an action, that branch is used, and
    // otherwise the name is searched for among the window's child QAction objects, which is how
    // menu items such as HtmlPCenter are reached. A failed check leaves Run only: the failure is
    // recorded, but the calling test continues with its next line.
    if (QAction *action = FForm->Action(name)) {
        // Refreshes the enabled states now, so the check below sees the current document and
        // selection and not the state left by an earlier update. It also matters for the trigger,
        // since a disabled QAction ignores it.
        Commands()->UpdateActions();
        QVERIFY2(action->isEnabled(), qPrintable(name));
        action->trigger();
        return;
    }
    auto *item = FForm->findChild<QAction *>(name);
    QVERIFY2(item, qPrintable(name));
    QVERIFY2(item->isEnabled(), qPrintable(name));
    item->trigger();
}

QString TestHtmlInsert::Marked(TQxMemo &memo)
{
    auto &core = memo.Core();
    // A command must leave no selection behind. This text matches no expected value, so a leftover
    // selection shows up as a failed comparison with a readable reason.
    if (core.EditView().HasSelection())
        return QStringLiteral("(selection left)");
    QString text = core.GetAllText();
    // GetAllText ends the last line with a line break too, so an editor holding "abc" returns
    // "abc" plus CR LF. Dropping those two characters lets the expected strings be written without
    // it.
    text.chop(2);
    const qint64 caret = core.EditView().PosToOffset(
        {core.EditView().Selection().CaretLine, core.EditView().Selection().CaretCol});
    return text.insert(int(caret), QLatin1Char('|'));
}

void TestHtmlInsert::literalCommands_data()
{
    // In both expected columns the bar marks the caret and is not part of the text. The typical
    // row puts the selection between the opening and closing parts with the caret right after it,
    // and the rows that differ are the ones to watch when a command is changed.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("alone");      // inserted into an empty document
    QTest::addColumn<QString>("aroundAbc");  // with "abc" selected
    QTest::newRow("InsertTitleAction") << QStringLiteral("InsertTitleAction") << QStringLiteral("<title>|</title>") << QStringLiteral("<title>abc|</title>");
    QTest::newRow("InsertBoldAction") << QStringLiteral("InsertBoldAction") << QStringLiteral("<b>|</b>") << QStringLiteral("<b>abc|</b>");
    QTest::newRow("InsertItalicsAction") << QStringLiteral("InsertItalicsAction") << QStringLiteral("<i>|</i>") << QStringLiteral("<i>abc|</i>");
    QTest::newRow("InsertUnderlineAction") << QStringLiteral("InsertUnderlineAction") << QStringLiteral("<u>|</u>") << QStringLiteral("<u>abc|</u>");
    QTest::newRow("InsertParagraphAction") << QStringLiteral("InsertParagraphAction") << QStringLiteral("<p>|</p>") << QStringLiteral("<p>abc|</p>");
    // There is no closing part here, so the selected text simply follows the tag and the caret
    // ends after it.
    QTest::newRow("InsertLinebreakAction") << QStringLiteral("InsertLinebreakAction") << QStringLiteral("<br />|") << QStringLiteral("<br />abc|");
    QTest::newRow("InsertCommentAction") << QStringLiteral("InsertCommentAction") << QStringLiteral("<!-- | -->") << QStringLiteral("<!-- abc| -->");
    QTest::newRow("InsertEmphasisAction") << QStringLiteral("InsertEmphasisAction") << QStringLiteral("<em>|</em>") << QStringLiteral("<em>abc|</em>");
    QTest::newRow("InsertStrongEmphasisAction") << QStringLiteral("InsertStrongEmphasisAction") << QStringLiteral("<strong>|</strong>") << QStringLiteral("<strong>abc|</strong>");
    QTest::newRow("InsertCiteAction") << QStringLiteral("InsertCiteAction") << QStringLiteral("<cite>|</cite>") << QStringLiteral("<cite>abc|</cite>");
    QTest::newRow("InsertSampleAction") << QStringLiteral("InsertSampleAction") << QStringLiteral("<samp>|</samp>") << QStringLiteral("<samp>abc|</samp>");
    QTest::newRow("InsertCodeAction") << QStringLiteral("InsertCodeAction") << QStringLiteral("<code>|</code>") << QStringLiteral("<code>abc|</code>");
    QTest::newRow("InsertStrikeAction") << QStringLiteral("InsertStrikeAction") << QStringLiteral("<strike>|</strike>") << QStringLiteral("<strike>abc|</strike>");
    QTest::newRow("InsertBigAction") << QStringLiteral("InsertBigAction") << QStringLiteral("<big>|</big>") << QStringLiteral("<big>abc|</big>");
    QTest::newRow("InsertSmallAction") << QStringLiteral("InsertSmallAction") << QStringLiteral("<small>|</small>") << QStringLiteral("<small>abc|</small>");
    QTest::newRow("InsertSuperscriptAction") << QStringLiteral("InsertSuperscriptAction") << QStringLiteral("<sup>|</sup>") << QStringLiteral("<sup>abc|</sup>");
    QTest::newRow("InsertSubscriptAction") << QStringLiteral("InsertSubscriptAction") << QStringLiteral("<sub>|</sub>") << QStringLiteral("<sub>abc|</sub>");
    QTest::newRow("InsertPreAction") << QStringLiteral("InsertPreAction") << QStringLiteral("<pre>|</pre>") << QStringLiteral("<pre>abc|</pre>");
    QTest::newRow("InsertDivAction") << QStringLiteral("InsertDivAction") << QStringLiteral("<div>|</div>") << QStringLiteral("<div>abc|</div>");
    QTest::newRow("HtmlPCenter") << QStringLiteral("HtmlPCenter") << QStringLiteral("<p align=\"center\">|</p>") << QStringLiteral("<p align=\"center\">abc|</p>");
    QTest::newRow("HtmlPRight") << QStringLiteral("HtmlPRight") << QStringLiteral("<p align=\"right\">|</p>") << QStringLiteral("<p align=\"right\">abc|</p>");
    QTest::newRow("HtmlDivCenter") << QStringLiteral("HtmlDivCenter") << QStringLiteral("<div align=\"center\">|</div>") << QStringLiteral("<div align=\"center\">abc|</div>");
    QTest::newRow("HtmlDivRight") << QStringLiteral("HtmlDivRight") << QStringLiteral("<div align=\"right\">|</div>") << QStringLiteral("<div align=\"right\">abc|</div>");
    QTest::newRow("HtmlFontPlus") << QStringLiteral("HtmlFontPlus") << QStringLiteral("<font size=\"+1\">|</font>") << QStringLiteral("<font size=\"+1\">abc|</font>");
    QTest::newRow("HtmlFontMinus") << QStringLiteral("HtmlFontMinus") << QStringLiteral("<font size=\"-1\">|</font>") << QStringLiteral("<font size=\"-1\">abc|</font>");
    // The caret goes into the empty title attribute while the selection becomes the element's
    // content, so the caret and the wrapped text are in different places. HtmlAcronym,
    // xsltForEachAction and xsltTemplateAction follow the same pattern.
    QTest::newRow("HtmlAbbr") << QStringLiteral("HtmlAbbr") << QStringLiteral("<abbr title=\"|\"></abbr>") << QStringLiteral("<abbr title=\"|\">abc</abbr>");
    QTest::newRow("HtmlAcronym") << QStringLiteral("HtmlAcronym") << QStringLiteral("<acronym title=\"|\"></acronym>") << QStringLiteral("<acronym title=\"|\">abc</acronym>");
    QTest::newRow("InsertULAction") << QStringLiteral("InsertULAction") << QStringLiteral("<ul>|</ul>") << QStringLiteral("<ul>abc|</ul>");
    QTest::newRow("InsertOLAction") << QStringLiteral("InsertOLAction") << QStringLiteral("<ol>|</ol>") << QStringLiteral("<ol>abc|</ol>");
    QTest::newRow("InsertLIAction") << QStringLiteral("InsertLIAction") << QStringLiteral("<li>|</li>") << QStringLiteral("<li>abc|</li>");
    QTest::newRow("InsertDTAction") << QStringLiteral("InsertDTAction") << QStringLiteral("<dt>|</dt>") << QStringLiteral("<dt>abc|</dt>");
    QTest::newRow("InsertDDAction") << QStringLiteral("InsertDDAction") << QStringLiteral("<dd>|</dd>") << QStringLiteral("<dd>abc|</dd>");
    QTest::newRow("InsertMENUAction") << QStringLiteral("InsertMENUAction") << QStringLiteral("<menu>|</menu>") << QStringLiteral("<menu>abc|</menu>");
    // The exception among the paired tags: the selection is not wrapped but stays behind the
    // closing tag, and the caret sits inside the empty table.
    QTest::newRow("InsertTableAction") << QStringLiteral("InsertTableAction") << QStringLiteral("<table>|</table>") << QStringLiteral("<table>|</table>abc");
    QTest::newRow("InsertTableCaptionAction") << QStringLiteral("InsertTableCaptionAction") << QStringLiteral("<caption>|</caption>") << QStringLiteral("<caption>abc|</caption>");
    QTest::newRow("InsertTableHeaderAction") << QStringLiteral("InsertTableHeaderAction") << QStringLiteral("<th>|</th>") << QStringLiteral("<th>abc|</th>");
    QTest::newRow("InsertTableRowAction") << QStringLiteral("InsertTableRowAction") << QStringLiteral("<tr>|</tr>") << QStringLiteral("<tr>abc|</tr>");
    QTest::newRow("InsertTableCellAction") << QStringLiteral("InsertTableCellAction") << QStringLiteral("<td>|</td>") << QStringLiteral("<td>abc|</td>");
    QTest::newRow("InsertFramesetAction") << QStringLiteral("InsertFramesetAction") << QStringLiteral("<frameset>|</frameset>") << QStringLiteral("<frameset>abc|</frameset>");
    QTest::newRow("InsertFrameAction") << QStringLiteral("InsertFrameAction") << QStringLiteral("<frame>|") << QStringLiteral("<frame>abc|");
    QTest::newRow("InsertNoframesAction") << QStringLiteral("InsertNoframesAction") << QStringLiteral("<noframes>|</noframes>") << QStringLiteral("<noframes>abc|</noframes>");
    QTest::newRow("phpInserBraceAction") << QStringLiteral("phpInserBraceAction") << QStringLiteral("<?php | ?>") << QStringLiteral("<?php abc| ?>");
    QTest::newRow("phpBrace1") << QStringLiteral("phpBrace1") << QStringLiteral("<?php | ?>") << QStringLiteral("<?php abc| ?>");
    QTest::newRow("phpBrace2") << QStringLiteral("phpBrace2") << QStringLiteral("<? | ?>") << QStringLiteral("<? abc| ?>");
    QTest::newRow("phpBrace3") << QStringLiteral("phpBrace3") << QStringLiteral("<% | %>") << QStringLiteral("<% abc| %>");
    QTest::newRow("phpBrace4") << QStringLiteral("phpBrace4") << QStringLiteral("<script language=\"php\">|</script>") << QStringLiteral("<script language=\"php\">abc|</script>");
    QTest::newRow("phpLineCommentAction") << QStringLiteral("phpLineCommentAction") << QStringLiteral("// |") << QStringLiteral("// abc|");
    // The inserted text brings its own line breaks, so a single-line selection ends up on a line
    // of its own between the comment marks.
    QTest::newRow("phpCommentBlockAction") << QStringLiteral("phpCommentBlockAction") << QStringLiteral("/*\r\n|\r\n*/") << QStringLiteral("/*\r\nabc|\r\n*/");
    QTest::newRow("phpToPrint") << QStringLiteral("phpToPrint") << QStringLiteral("print \"|\";") << QStringLiteral("print \"abc|\";");
    // An each-line command given a one-line selection must give the same result as its plain
    // partner, so the two rows have equal expectations. What happens with several lines is tested
    // in eachLineWrapsLinesAndUndoesOneByOne.
    QTest::newRow("phpToPrintEach") << QStringLiteral("phpToPrintEach") << QStringLiteral("print \"|\";") << QStringLiteral("print \"abc|\";");
    QTest::newRow("phpToEcho") << QStringLiteral("phpToEcho") << QStringLiteral("echo \"|\";") << QStringLiteral("echo \"abc|\";");
    QTest::newRow("phpToEchoEach") << QStringLiteral("phpToEchoEach") << QStringLiteral("echo \"|\";") << QStringLiteral("echo \"abc|\";");
    QTest::newRow("phpToSingle") << QStringLiteral("phpToSingle") << QStringLiteral("'|'") << QStringLiteral("'abc|'");
    QTest::newRow("phpToSingleEach") << QStringLiteral("phpToSingleEach") << QStringLiteral("'|'") << QStringLiteral("'abc|'");
    QTest::newRow("phpToDouble") << QStringLiteral("phpToDouble") << QStringLiteral("\"|\"") << QStringLiteral("\"abc|\"");
    QTest::newRow("phpToDoubleEach") << QStringLiteral("phpToDoubleEach") << QStringLiteral("\"|\"") << QStringLiteral("\"abc|\"");
    // The doubled backslash is C++ escaping: the document receives a backslash and the letter n as
    // two characters, not a real line break. The CR and Tab rows work the same way.
    QTest::newRow("phpToSingleLinefeed") << QStringLiteral("phpToSingleLinefeed") << QStringLiteral("'|\\n'") << QStringLiteral("'abc|\\n'");
    QTest::newRow("phpToSingleLinefeedEach") << QStringLiteral("phpToSingleLinefeedEach") << QStringLiteral("'|\\n'") << QStringLiteral("'abc|\\n'");
    QTest::newRow("phpToDoubleLinefeed") << QStringLiteral("phpToDoubleLinefeed") << QStringLiteral("\"|\\n\"") << QStringLiteral("\"abc|\\n\"");
    QTest::newRow("phpToDoubleLinefeedEach") << QStringLiteral("phpToDoubleLinefeedEach") << QStringLiteral("\"|\\n\"") << QStringLiteral("\"abc|\\n\"");
    QTest::newRow("phpToSingleCR") << QStringLiteral("phpToSingleCR") << QStringLiteral("'|\\r'") << QStringLiteral("'abc|\\r'");
    QTest::newRow("phpToSingleCREach") << QStringLiteral("phpToSingleCREach") << QStringLiteral("'|\\r'") << QStringLiteral("'abc|\\r'");
    QTest::newRow("phpToDoubleCR") << QStringLiteral("phpToDoubleCR") << QStringLiteral("\"|\\r\"") << QStringLiteral("\"abc|\\r\"");
    QTest::newRow("phpToDoubleCREach") << QStringLiteral("phpToDoubleCREach") << QStringLiteral("\"|\\r\"") << QStringLiteral("\"abc|\\r\"");
    QTest::newRow("phpToSingleTab") << QStringLiteral("phpToSingleTab") << QStringLiteral("'|\\t'") << QStringLiteral("'abc|\\t'");
    QTest::newRow("phpToSingleTabEach") << QStringLiteral("phpToSingleTabEach") << QStringLiteral("'|\\t'") << QStringLiteral("'abc|\\t'");
    QTest::newRow("phpToDoubleTab") << QStringLiteral("phpToDoubleTab") << QStringLiteral("\"|\\t\"") << QStringLiteral("\"abc|\\t\"");
    QTest::newRow("phpToDoubleTabEach") << QStringLiteral("phpToDoubleTabEach") << QStringLiteral("\"|\\t\"") << QStringLiteral("\"abc|\\t\"");
    QTest::newRow("xsltValueOfAction") << QStringLiteral("xsltValueOfAction") << QStringLiteral("<xsl:value-of select=\"|\" />") << QStringLiteral("<xsl:value-of select=\"abc|\" />");
    QTest::newRow("xsltForEachAction") << QStringLiteral("xsltForEachAction") << QStringLiteral("<xsl:for-each select=\"|\"></xsl:for-each>") << QStringLiteral("<xsl:for-each select=\"|\">abc</xsl:for-each>");
    QTest::newRow("xsltTemplateAction") << QStringLiteral("xsltTemplateAction") << QStringLiteral("<xsl:template match=\"|\"></xsl:template>") << QStringLiteral("<xsl:template match=\"|\">abc</xsl:template>");
    QTest::newRow("scriptWriteAction") << QStringLiteral("scriptWriteAction") << QStringLiteral("document.write(\"|\")") << QStringLiteral("document.write(\"abc|\")");
}

void TestHtmlInsert::literalCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, alone);
    QFETCH(QString, aroundAbc);
    // Each row has a new window, so this document starts empty and the first result is the
    // command's literal text and nothing else.
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QString());
    QVERIFY(memo);
    Run(command);
    QCOMPARE(Marked(*memo), alone);

    // Replaces the first result with "abc" and selects it all, so the second run meets a known
    // selection. For InsertBoldAction the text then goes from "abc" to "<b>abc</b>" with the caret
    // after the c.
    TQxEditOps::AssignText(memo->Core(), QStringLiteral("abc"));
    memo->Core().EditView().SetCaretPos({0, 0});
    memo->Core().EditView().SelectAll();
    Run(command);
    QCOMPARE(Marked(*memo), aroundAbc);
    // One undoable edit: undo gives the selection's text back.
    memo->Core().UndoList().Undo();
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("abc\r\n"));
}

void TestHtmlInsert::eachLineWrapsLinesAndUndoesOneByOne()
{
    // The empty middle line is there on purpose: it has to be wrapped as well, giving an echo of
    // an empty string, and not be skipped.
    TQxMemo *memo = OpenText(QStringLiteral("a.php"), QStringLiteral("a\r\n\r\nb"));
    QVERIFY(memo);
    memo->Core().EditView().SelectAll();
    Run(QStringLiteral("phpToEchoEach"));
    QCOMPARE(memo->Core().GetAllText(),
             QStringLiteral("echo \"a\";\r\necho \"\";\r\necho \"b\";\r\n"));
    // The caret stays with the last line handled. Column 7 is the length of echo, a space, the
    // opening quote and b: 4 + 1 + 1 + 1.
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, 2);
    QCOMPARE(memo->Core().EditView().Selection().CaretCol, 7); // after b, before the closing quote
    // Each wrapped line is an undo step of its own, so three lines need three undos. They come
    // back from the bottom up, b first and a last, which shows that the command worked from the
    // top down.
    memo->Core().UndoList().Undo();
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("echo \"a\";\r\necho \"\";\r\nb\r\n"));
    memo->Core().UndoList().Undo();
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("echo \"a\";\r\n\r\nb\r\n"));
    memo->Core().UndoList().Undo();
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("a\r\n\r\nb\r\n"));
}

void TestHtmlInsert::eachLineTakesTheLineASelectionEndsIn()
{
    TQxMemo *memo = OpenText(QStringLiteral("a.php"), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
    QVERIFY(memo);
    // From the start of line 1 to the start of line 3 (0-based lines 0 to 2).
    memo->Core().EditView().SetCaretPos({0, 0});
    // Builds the selection by hand: the start is written into the selection state, the caret is
    // moved to the other end, and ExtendSelectionToCaret then joins the two. The start has to be
    // set before the caret moves away from it.
    TQxSelection &selState = memo->Core().EditView().Selection();
    selState.SelStartCol = 0;
    selState.SelStartLine = 0;
    memo->Core().EditView().SetCaretLine(2);
    memo->Core().EditView().SetCaretCol(0);
    memo->Core().EditView().ExtendSelectionToCaret();
    // The selection stops at column 0 of "three", so no character of that line is selected, yet
    // the line is wrapped too. "four" lies past the end and must stay as it is.
    Run(QStringLiteral("phpToSingleTabEach"));
    QCOMPARE(memo->Core().GetAllText(),
             QStringLiteral("'one\\t'\r\n'two\\t'\r\n'three\\t'\r\nfour\r\n"));
}

void TestHtmlInsert::eachLineWithoutSelectionIsThePlainCommand()
{
    TQxMemo *memo = OpenText(QStringLiteral("a.php"), QStringLiteral("x"));
    QVERIFY(memo);
    // The caret stands after the x. With nothing selected the command must insert its empty pair
    // at that point and leave the existing x outside the quotes, although it is on the same line.
    memo->Core().EditView().SetCaretPos({0, 1});
    Run(QStringLiteral("phpToEchoEach"));
    QCOMPARE(Marked(*memo), QStringLiteral("xecho \"|\";"));
}

void TestHtmlInsert::docBlockMakesWholeLinesABlock()
{
    TQxMemo *memo = OpenText(QStringLiteral("a.php"), QStringLiteral("one\r\nsecond line\r\nthird\r\nlast"));
    QVERIFY(memo);
    // From the middle of line 2 into line 3.
    memo->Core().EditView().SetCaretPos({1, 3});
    // The selection runs from column 3 of "second line" to column 2 of "third". Both ends lie
    // inside a line, so a command that used the exact columns would cut the words apart. The
    // expected text has both lines whole, each after a star, between the comment marks.
    TQxSelection &selState = memo->Core().EditView().Selection();
    selState.SelStartCol = 3;
    selState.SelStartLine = 1;
    memo->Core().EditView().SetCaretLine(2);
    memo->Core().EditView().SetCaretCol(2);
    memo->Core().EditView().ExtendSelectionToCaret();
    Run(QStringLiteral("phpDocumentorAction"));
    QCOMPARE(memo->Core().GetAllText(),
             QStringLiteral("one\r\n/*\r\n* second line\r\n* third\r\n*/\r\nlast\r\n"));
}

void TestHtmlInsert::docBlockWithoutSelectionPlacesTheCaret()
{
    TQxMemo *memo = OpenText(QStringLiteral("a.php"), QString());
    QVERIFY(memo);
    Run(QStringLiteral("phpDocumentorAction"));
    // With no selection the block has two star lines, and the caret goes after the star and space
    // of the first, ready for typing. The second star has no space after it, and the comparison is
    // exact about that.
    QCOMPARE(Marked(*memo), QStringLiteral("/*\r\n* |\r\n*\r\n*/"));
    // The drop-down's DocBlock item runs the same command.
    TQxEditOps::AssignText(memo->Core(), QString());
    // The caret is put back to the start after the text is replaced, so the second run begins
    // under the same conditions as the first and can be held to the same result.
    memo->Core().EditView().SetCaretPos({0, 0});
    Run(QStringLiteral("phpDoc1"));
    QCOMPARE(Marked(*memo), QStringLiteral("/*\r\n* |\r\n*\r\n*/"));
}

void TestHtmlInsert::lineCommandsTakeDocumentLinesUnderSoftWrap_data()
{
    // One table describes both commands: every line is expected as before + text + after, and a
    // non-empty first or last adds a whole line around them. The echo row thus expects three lines
    // and the doc block row five.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before"); // put before each line's text
    QTest::addColumn<QString>("after");  // and after it
    QTest::addColumn<QString>("first");  // a line of its own before them
    QTest::addColumn<QString>("last");   // and after them
    QTest::newRow("each line as an echo")
        << QStringLiteral("phpToEchoEach") << QStringLiteral("echo \"") << QStringLiteral("\";")
        << QString() << QString();
    QTest::newRow("a doc block of whole lines")
        << QStringLiteral("phpDocumentorAction") << QStringLiteral("* ") << QString()
        << QStringLiteral("/*") << QStringLiteral("*/");
}

void TestHtmlInsert::lineCommandsTakeDocumentLinesUnderSoftWrap()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QString longLine;
    // Makes one line of 549 characters: ten words of 6 characters with their space and seventy of
    // 7 make 550, and trimming takes off the last space. That is long enough to be broken over
    // several rows in the window.
    for (int i = 0; i < 80; ++i)
        longLine += QStringLiteral("word%1 ").arg(i);
    longLine = longLine.trimmed();
    const QStringList lines{QStringLiteral("short"), longLine, QStringLiteral("end")};
    TQxMemo *memo = OpenText(QStringLiteral("a.php"), lines.join(QStringLiteral("\r\n")));
    QVERIFY(memo);
    auto &core = memo->Core();
    core.EditView().WrapRows().SetWordWrap(true);
    // Wrapping has to be complete before the rows are counted and the command runs, or the check
    // below could see the unwrapped layout and the test would prove nothing about wrapping.
    core.EditView().WrapRows().FinishWrap();
    // The long line takes rows of its own: the commands still see three lines.
    QVERIFY(core.EditView().Rows().Count() > 4);
    core.EditView().SelectAll();
    Run(command);
    QStringList expected;
    if (!first.isEmpty())
        expected << first;
    for (const QString &line : lines)
        expected << before + line + after;
    if (!last.isEmpty())
        expected << last;
    // Reads the result by document line through LineCount and LineText, not by screen row as Count
    // does. A command that took rows for lines would put its marks in the middle of the long line
    // and add lines, and the list comparison would show where.
    const TQxRowMap &rows = core.EditView().Rows();
    QStringList text;
    for (int i = 0; i < rows.LineCount(); ++i)
        text << rows.LineText(i);
    QCOMPARE(text, expected);
}

void TestHtmlInsert::docBlockTagsInsertTheirCaption()
{
    TQxMemo *memo = OpenText(QStringLiteral("a.php"), QString());
    QVERIFY(memo);
    QMenu *menu = Commands()->ElphpDocMenu;
    QStringList captions;
    // Leaves out the separators and the DocBlock item, which inserts a block and not its caption.
    // What remains are the tags, with names starting at phpDoc2, so a tag's place in the list is
    // its number less one: phpDoc18 is the 17th.
    for (QAction *item : menu->actions())
        if (!item->isSeparator() && item->objectName() != QLatin1String("phpDoc1"))
            captions << item->text();
    QCOMPARE(captions.size(), 28);
    QCOMPARE(captions.first(), QStringLiteral("@abstract"));
    QCOMPARE(captions.last(), QStringLiteral("@version"));
    Run(QStringLiteral("phpDoc18")); // the 17th tag
    // The caption itself is the inserted text, so changing the wording of a menu item also changes
    // what the command writes into the document.
    QCOMPARE(Marked(*memo), QStringLiteral("@param|"));
}

void TestHtmlInsert::definitionListIndentsByTabSize()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("word"));
    QVERIFY(memo);
    // Set to a value that shows in the result: the dt line must start with exactly three spaces.
    // It has to be set before the command runs, because the indent is written as part of the
    // inserted text.
    memo->Core().SetTabSize(3);
    memo->Core().EditView().SelectAll();
    Run(QStringLiteral("InsertDeflistAction"));
    QCOMPARE(Marked(*memo), QStringLiteral("<dl>\r\n   <dt>word|<dd>\r\n</dl>"));
}

void TestHtmlInsert::colourPickerUsesTheHexPrefix_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // The prefix is chosen by the file's syntax, and a name without a known syntax falls back to
    // the # form. The colour is the same in all three rows, so the prefix is the only difference.
    QTest::newRow("syntax with $") << "unit.pas" << "$FF0000";
    QTest::newRow("syntax with 0x") << "main.cpp" << "0xFF0000";
    QTest::newRow("no syntax") << "notes.zzz" << "#FF0000";
}

void TestHtmlInsert::colourPickerUsesTheHexPrefix()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    TQxMemo *memo = OpenText(file, QStringLiteral("x"));
    QVERIFY(memo);
    memo->Core().EditView().SelectAll();
    // PickColor stands between the command and the colour dialog. Replacing it with a function
    // that returns a fixed colour keeps a modal dialog from opening and blocking the test. The x
    // is selected, so the colour text must replace it.
    Commands()->PickColor = [](QWidget *, const QColor &) { return QColor(255, 0, 0); };
    Run(QStringLiteral("OpenColorsAction"));
    QCOMPARE(memo->Core().GetAllText(), expected + QStringLiteral("\r\n"));
    // Blue and green land in their places too.
    TQxEditOps::AssignText(memo->Core(), QString());
    memo->Core().EditView().SetCaretPos({0, 0});
    // Pure red cannot show whether green and blue are swapped. These three different values can:
    // red first gives 1234AB, while the reverse order would give AB3412. Only the end is compared,
    // so the check holds for any prefix.
    Commands()->PickColor = [](QWidget *, const QColor &) { return QColor(0x12, 0x34, 0xAB); };
    Run(QStringLiteral("OpenColorsAction"));
    QVERIFY(memo->Core().GetAllText().endsWith(QStringLiteral("1234AB\r\n")));
}

void TestHtmlInsert::colourPickerCancelledOrSyncEditChangesNothing()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("x"));
    QVERIFY(memo);
    // Recording is on so that a step written by a command that changed nothing would be counted.
    // Comparing the text alone would miss it.
    memo->Core().EditOptions().MacroRecording = true;
    // A default QColor is invalid, which is what QColorDialog returns when the user cancels.
    Commands()->PickColor = [](QWidget *, const QColor &) { return QColor(); };
    // Calls the method directly and not through Run, so no enabled check stands in front and the
    // command's own handling is what is tested.
    Commands()->OpenColorsActionExecute();
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("x\r\n"));
    QCOMPARE(memo->Core().Macros().GetCount(), 0);

    Commands()->PickColor = [](QWidget *, const QColor &) { return QColor(Qt::red); };
    // The picker now returns a valid colour, so sync editing is the one reason left for the text
    // to stay unchanged. The mode is switched off again before the text is compared.
    memo->Core().SetSyncEditActive(true);
    Commands()->OpenColorsActionExecute();
    memo->Core().SetSyncEditActive(false);
    memo->Core().EditOptions().MacroRecording = false;
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("x\r\n"));
    QCOMPARE(memo->Core().Macros().GetCount(), 0);
}

void TestHtmlInsert::hexDocumentDisablesFocusedCommands()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("abc"));
    QVERIFY(memo);
    Commands()->UpdateActions();
    // Confirms that the command is enabled while a text document is active, so the disabled state
    // checked later can be put down to the change of document.
    QVERIFY(FForm->Action(QStringLiteral("InsertBoldAction"))->isEnabled());

    QByteArray bytes;
    // Writes 512 bytes with a zero at every index divisible by 7, starting with the first byte, so
    // the content does not look like text. The check after opening confirms that no text editor is
    // active for it.
    for (int i = 0; i < 512; ++i)
        bytes.append(char(i % 7 == 0 ? 0 : i));
    QVERIFY(WriteBytes(Path(QStringLiteral("data.bin")), bytes));
    QVERIFY(FForm->OpenFile(Path(QStringLiteral("data.bin"))));
    QVERIFY(!FForm->ActiveMemo());
    Commands()->UpdateActions();
    for (const char *name : {"InsertBoldAction", "InsertTableAction", "InsertDeflistAction", "OpenColorsAction",
                             "phpLineCommentAction", "xsltForEachAction", "scriptWriteAction"})
        QVERIFY2(!FForm->Action(QString::fromLatin1(name))->isEnabled(), name);
    // Items without an action stay enabled and change nothing.
    auto *item = FForm->findChild<QAction *>(QStringLiteral("HtmlFontPlus"));
    QVERIFY(item && item->isEnabled());
    // With no active text editor, a menu item that can still be clicked must do nothing. The memo
    // pointer still refers to the first document, which is in the background, and its text is
    // compared to show that the command did not fall back to it.
    item->trigger();
    Commands()->phpDocumentorActionExecute();
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("abc\r\n"));
}

void TestHtmlInsert::writableCommandsWaitForSyncEditToEnd()
{
    TQxMemo *memo = OpenText(QStringLiteral("a.php"), QStringLiteral("abc"));
    QVERIFY(memo);
    memo->Core().SetSyncEditActive(true);
    Commands()->UpdateActions();
    // Sync editing splits the commands into two groups: the PHP comment command is disabled, while
    // the bold command stays enabled in the same state. Moving a command from one group to the
    // other changes this behaviour.
    QVERIFY(!FForm->Action(QStringLiteral("phpLineCommentAction"))->isEnabled());
    QVERIFY(FForm->Action(QStringLiteral("InsertBoldAction"))->isEnabled());
    memo->Core().SetSyncEditActive(false);
    Commands()->UpdateActions();
    QVERIFY(FForm->Action(QStringLiteral("phpLineCommentAction"))->isEnabled());
    // The editor page rule: another main page disables the colour picker.
    Controls(FForm).ElMainPageControl()->setCurrentWidget(Controls(FForm).ElTabHome());
    // Changing the page does not count until the states are worked out again, so an update pass
    // follows each change of state before the check.
    Commands()->UpdateActions();
    QVERIFY(!FForm->Action(QStringLiteral("OpenColorsAction"))->isEnabled());
}

void TestHtmlInsert::everyInsertionRecordsAStep()
{
    TQxMemo *memo = OpenText(QStringLiteral("a.php"), QStringLiteral("a\r\nb"));
    QVERIFY(memo);
    memo->Core().EditOptions().MacroRecording = true;
    memo->Core().EditView().SelectAll();
    Run(QStringLiteral("phpToDoubleEach"));
    // Moves the caret to the start with nothing selected, so the bold command inserts an empty
    // pair and its recorded step holds just the two tags.
    memo->Core().EditView().SetCaretPos({0, 0});
    Run(QStringLiteral("InsertBoldAction"));
    Commands()->PickColor = [](QWidget *, const QColor &) { return QColor(Qt::red); };
    Run(QStringLiteral("OpenColorsAction"));
    memo->Core().EditOptions().MacroRecording = false;
    // The each-line command records one step per line, in document order and with the finished
    // text of that line, so two lines give two steps. The bold command adds one, and so does the
    // colour picker, whose step contains no colour text. The strings are compared exactly,
    // including the space at the end of the last one.
    QCOMPARE(memo->Core().Macros().Steps,
             QStringList({QStringLiteral("11 2 \"a\""), QStringLiteral("11 2 \"b\""),
                          QStringLiteral("11 3 <b></b>"), QStringLiteral("26 0 ")}));
}

void TestHtmlInsert::phpConversionCaptionsComeFromTheLanguageFile()
{
    QMenu *menu = Commands()->ElPhpToMenu;
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 24); // 20 items, 4 separators
    // Fills in the captions before they are read. Only the first and last items are compared, with
    // entries 001 and 020, which ties both ends of the 20 items to their numbers.
    Commands()->ApplyPhpToCaptions();
    const auto *first = menu->findChild<QAction *>(QStringLiteral("phpToPrint"));
    const auto *last = menu->findChild<QAction *>(QStringLiteral("phpToDoubleTabEach"));
    QCOMPARE(first->text(), FForm->Text(QStringLiteral("PHP"), QStringLiteral("001"), QString()));
    QCOMPARE(last->text(), FForm->Text(QStringLiteral("PHP"), QStringLiteral("020"), QString()));
    // The comparison above would also hold if both sides were empty, so this shows that a caption
    // was really found.
    QVERIFY(!last->text().isEmpty());
}

void TestHtmlInsert::picture()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("<p>Some <b>bold</b> text</p>"));
    QVERIFY(memo);
    Controls(FForm).etPageControl()->setCurrentWidget(Controls(FForm).etPHP());
    FForm->resize(900, 600);
    // Runs the event loop briefly so the page switch and the new size are laid out and painted
    // before the window is grabbed.
    QTest::qWait(50);
    Commands()->UpdateActions();
    QVERIFY(FForm->Action(QStringLiteral("phpLineCommentAction"))->isEnabled());
    // Set QX_PICTURE_DIR to keep the pictures in a folder of your choice. It must already exist,
    // because saving does not create it and the check would fail. When the variable is unset or
    // empty, the pictures go into the test's own folder.
    QString folder = QString::fromLocal8Bit(qgetenv("QX_PICTURE_DIR"));
    if (folder.isEmpty())
        folder = Path(QString());
    QVERIFY(FForm->grab().save(folder + QStringLiteral("/html-insert-window.png")));
    QMenu *menu = Controls(FForm).HtmlMenu();
    // popup returns at once, while exec would wait for the menu to close and hold up the test.
    // Each menu is waited for until it is on screen, grabbed, and hidden before the next one
    // opens.
    menu->popup(FForm->mapToGlobal(QPoint(200, 30)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // The open menu leaves the editor holding the caret: its items stay enabled.
    Commands()->UpdateActions();
    QVERIFY(FForm->Action(QStringLiteral("InsertTitleAction"))->isEnabled());
    QVERIFY(menu->grab().save(folder + QStringLiteral("/html-menu.png")));
    menu->hide();
    QMenu *paragraph = FForm->Menu(QStringLiteral("HtmlMenuParagraph"));
    paragraph->popup(FForm->mapToGlobal(QPoint(200, 30)));
    QVERIFY(QTest::qWaitForWindowExposed(paragraph));
    QVERIFY(paragraph->grab().save(folder + QStringLiteral("/html-menu-paragraph.png")));
    paragraph->hide();
    QMenu *phpTo = Commands()->ElPhpToMenu;
    phpTo->popup(FForm->mapToGlobal(QPoint(200, 30)));
    QVERIFY(QTest::qWaitForWindowExposed(phpTo));
    QVERIFY(phpTo->grab().save(folder + QStringLiteral("/php-to-menu.png")));
    phpTo->hide();
}

// Supplies main with the application object that widgets need. The class has Q_OBJECT in a source
// file and not in a header, so the moc output must be included below, after the class is complete,
// or its meta-object code would be missing at link time.
QTEST_MAIN(TestHtmlInsert)
#include "tst_HtmlInsert.moc"
