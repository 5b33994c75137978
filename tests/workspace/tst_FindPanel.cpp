// The find and replace panel on a real editor control, and the results tree.

#include "SearchFixture.h"
#include "workspace/FindPanel.h"
#include "workspace/SearchCommands.h"
#include "workspace/SearchInFilesProgress.h"
#include "workspace/SearchResults.h"

#include "editor/core/QxRowMap.h"
#include "text/QxMemoStrings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace qx;

// Drives a real panel, editor control and results tree against a fake host. Qt Test calls init
// before and cleanup after each test function and each data row, so no text, option or undo step
// carries over to the next.
class TestFindPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findNextWrapsAfterThreeHits();
    void f3SearchesTheSelectionUntilTextIsTyped();
    void openingTakesAOneLineSelection_data();
    void openingTakesAOneLineSelection();
    void regexMatchAcrossLineBreak();
    void regexNotFoundShowsMessage();
    void f3KeepsTheRegexPattern();
    void f3MovesPastEmptyRegexMatches();
    void replaceAllIsOneUndoStep();
    void replaceAllNeverSearchesItsOwnText();
    void replaceAllInColumnMode();
    void longReplaceAllShowsTheProgressBox();
    void abortedReplaceAllChangesNothing();
    void replaceButtonInsertsTextLiterally();
    void deleteAllReportsZeroLengthHits();
    void findAllEmptyPatternHitsEveryPosition();
    void findAllReportsLineColumnAndText();
    void invalidPatternShowsOffsetAndChangesNothing();
    void catastrophicPatternEndsWithMessage();
    void regexDisablesPlainOptions();
    void buttonsFollowTheEditBoxes();
    void softWrappedReplaceAll_data();
    void softWrappedReplaceAll();
    void softWrappedFindReportsLines();

private:
    void SetText(const QString &text);
    QString Text() const;
    // The text as saved: soft-wrapped rows joined into their lines.
    QString LogicalText() const;

    TFakeSearchHost *FHost = nullptr;
    TQxMemo *FMemo = nullptr;
    TSearchResultsView *FResults = nullptr;
    TFindPanel *FPanel = nullptr;
};

// Builds from the bottom up: the results tree refers to the host, and the panel to both. The host
// must know the editor before the panel is made and asks for it.
void TestFindPanel::init()
{
    FHost = new TFakeSearchHost;
    FMemo = new TQxMemo;
    FMemo->resize(400, 300);
    // Only a name for the results tree to show; nothing here reads or writes such a file.
    FMemo->Core().Document().File().FileName = QStringLiteral("/tmp/doc.txt");
    FHost->Memo = FMemo;
    FResults = new TSearchResultsView(*FHost);
    FPanel = new TFindPanel(*FHost, *FResults);
}

// Deletes in the reverse order of init, so that each object goes before those it refers to.
void TestFindPanel::cleanup()
{
    delete FPanel;
    delete FResults;
    delete FMemo;
    delete FHost;
}

void TestFindPanel::SetText(const QString &text)
{
    FMemo->Core().SetLines(text.split(QStringLiteral("\r\n")));
    // Filling the editor must not count as a step: tests check that one Undo restores this text,
    // or that there is nothing to undo.
    FMemo->Core().UndoList().Clear();
}

QString TestFindPanel::Text() const
{
    QString t = FMemo->Core().GetAllText();
    // GetAllText puts a CR LF after the last line as well. Removing these 2 characters gives back
    // the text as it was passed to SetText.
    t.chop(2);
    return t;
}

QString TestFindPanel::LogicalText() const
{
    // The row map knows which rows belong to one line. Text would not do for wrapped text, where a
    // line is spread over several rows.
    const TQxRowMap &rows = FMemo->Core().EditView().Rows();
    QStringList out;
    for (int i = 0; i < rows.LineCount(); ++i)
        out << rows.LineText(i);
    return out.join(QStringLiteral("\r\n"));
}

void TestFindPanel::findNextWrapsAfterThreeHits()
{
    SetText(QStringLiteral("x cat\r\ncat y\r\nz cat"));
    FPanel->txtFind->setText(QStringLiteral("cat"));
    // Offsets count CR LF as two characters: the second line starts at 7 and the third at 14,
    // which puts its "cat" at 16. The fourth click wraps round to 2.
    const qint64 expected[] = {2, 7, 16, 2};
    for (qint64 offset : expected) {
        FPanel->btnFindNext->click();
        QCOMPARE(FMemo->Core().EditView().GetSelText(), QStringLiteral("cat"));
        QCOMPARE(FMemo->Core().EditView().GetSelStart(), offset);
        QVERIFY(FPanel->btnFindNext->text().startsWith(QStringLiteral("Find Next")));
    }
    QVERIFY(FHost->Messages.isEmpty());
}

void TestFindPanel::f3SearchesTheSelectionUntilTextIsTyped()
{
    SetText(QStringLiteral("x cat\r\ncat x"));
    FPanel->txtFind->setText(QStringLiteral("cat"));
    FPanel->btnFindNext->click();
    // The user selects the first "x"; F3 looks for it, not for "cat".
    FMemo->Core().EditView().SetCaretPos({0, 0});
    // Dropping the old selection first makes the next extension start at the caret, so that just
    // the "x" is selected.
    FMemo->Core().EditView().ClearSelection(false);
    FMemo->Core().EditView().SetCaretPos({0, 1});
    FMemo->Core().EditView().ExtendSelectionToCaret();
    QVERIFY(FPanel->FindInDocument(false));
    QCOMPARE(FMemo->Core().EditView().GetSelText(), QStringLiteral("x"));
    QCOMPARE(FMemo->Core().EditView().GetSelStart(), 11);
    QCOMPARE(FPanel->txtFind->text(), QStringLiteral("x"));
    // Typed text wins over the selection and the options are read again
    // ("Beginning": from the start).
    FPanel->txtFind->setText(QStringLiteral("cat"));
    QVERIFY(FPanel->FindInDocument(false));
    // The caret stood behind the hit at 11. A search that merely went on from there would not show
    // that the options were read again, but this one starts at the top and finds 2.
    QCOMPARE(FMemo->Core().EditView().GetSelStart(), 2);
}

// Find and Replace (Ctrl+F, Ctrl+H) take the selection as the text to find
// when it is on one line: the search looks within lines, so a selection of
// several could never be found.
void TestFindPanel::openingTakesAOneLineSelection_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("anchorLine");
    QTest::addColumn<int>("anchorCol");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("caretCol");
    QTest::addColumn<QString>("found");
    for (const bool replace : {false, true}) {
        // Each case runs for both commands, so the prefix keeps the row names apart.
        const char *command = replace ? "replace: " : "find: ";
        QTest::addRow("%sa word", command) << replace << 0 << 2 << 0 << 5 << "cat";
        QTest::addRow("%stwo lines", command) << replace << 0 << 2 << 1 << 3 << "";
        QTest::addRow("%sa whole line with its break", command) << replace << 0 << 0 << 1 << 0 << "";
        QTest::addRow("%snothing", command) << replace << 1 << 1 << 1 << 1 << "";
    }
}

void TestFindPanel::openingTakesAOneLineSelection()
{
    QFETCH(bool, replace);
    QFETCH(int, anchorLine);
    QFETCH(int, anchorCol);
    QFETCH(int, caretLine);
    QFETCH(int, caretCol);
    QFETCH(QString, found);
    SetText(QStringLiteral("x cat\r\ncat x"));
    // None of the rows expects this text, so the command has to change the box for the test to
    // pass.
    FPanel->txtFind->setText(QStringLiteral("before"));
    FMemo->Core().EditView().SetCaretPos({anchorLine, anchorCol});
    FMemo->Core().EditView().ClearSelection(false);
    FMemo->Core().EditView().SetCaretPos({caretLine, caretCol});
    FMemo->Core().EditView().ExtendSelectionToCaret();
    if (replace)
        FPanel->SearchReplaceClick();
    else
        FPanel->SearchFindClick();
    QCOMPARE(FPanel->txtFind->text(), found);
}

void TestFindPanel::regexMatchAcrossLineBreak()
{
    SetText(QStringLiteral("zero one\r\ntwo three"));
    FPanel->ElCheckRegular->setChecked(true);
    // The backslashes reach the pattern as typed, and the regular expression itself turns them
    // into CR and LF.
    FPanel->txtFind->setText(QStringLiteral("one\\r\\ntwo"));
    FPanel->btnFindNext->click();
    QCOMPARE(FMemo->Core().EditView().GetSelText(), QStringLiteral("one\r\ntwo"));
    // The caret ends behind the match, which is on the second line after "two".
    QCOMPARE(FMemo->Core().EditView().Selection().CaretLine, 1);
    QCOMPARE(FMemo->Core().EditView().Selection().CaretCol, 3);
    // Backward regular searches find nothing, silently.
    QVERIFY(!FPanel->FindInDocument(true));
    QVERIFY(FHost->Messages.isEmpty());
    FPanel->txtReplace->setText(QStringLiteral("1-2"));
    FPanel->ReplaceAllInDocument();
    // The line break was part of the match, so replacing it joins the two lines.
    QCOMPARE(Text(), QStringLiteral("zero 1-2 three"));
}

void TestFindPanel::regexNotFoundShowsMessage()
{
    SetText(QStringLiteral("abc"));
    FPanel->ElCheckRegular->setChecked(true);
    FPanel->txtFind->setText(QStringLiteral("z+"));
    FPanel->btnFindNext->click();
    QCOMPARE(FHost->Messages.size(), 1);
    // After a failed search the button offers a first search again instead of the next hit, and
    // Delete is off because there is no hit to delete.
    QVERIFY(FPanel->btnFindNext->text().startsWith(QStringLiteral("Find (F3)")));
    QVERIFY(!FPanel->btnDelete->isEnabled());
}

void TestFindPanel::f3KeepsTheRegexPattern()
{
    // The selected hit is the next search text for plain text only: a regular
    // expression goes on with the pattern as typed.
    SetText(QStringLiteral("cat cot cut"));
    FPanel->ElCheckRegular->setChecked(true);
    FPanel->txtFind->setText(QStringLiteral("c.t"));
    // Each call starts with the previous hit selected. If "cat" were taken over as the search
    // text, "cot" at 4 would never be found.
    const qint64 expected[] = {0, 4, 8, 0};
    for (qint64 offset : expected) {
        QVERIFY(FPanel->FindInDocument(false));
        QCOMPARE(FMemo->Core().EditView().GetSelStart(), offset);
        QCOMPARE(FPanel->txtFind->text(), QStringLiteral("c.t"));
    }
}

void TestFindPanel::f3MovesPastEmptyRegexMatches()
{
    // "b*" on "ab": empty at 0, "b" at 1, empty at 2, then round to the start.
    SetText(QStringLiteral("ab"));
    FPanel->ElCheckRegular->setChecked(true);
    FPanel->txtFind->setText(QStringLiteral("b*"));
    // What one search leaves behind: the caret column and the selected text. The second and third
    // steps share column 2 and differ only in the selection, so both values are needed.
    const struct
    {
        int Caret;
        const char *Selected;
    } steps[] = {{0, ""}, {2, "b"}, {2, ""}, {0, ""}, {2, "b"}};
    // After an empty match the next search has to start past it, or it would find the same place
    // forever. After "b" the empty match at its end still counts once.
    for (const auto &step : steps) {
        QVERIFY(FPanel->FindInDocument(false));
        QCOMPARE(FMemo->Core().EditView().Selection().CaretCol, step.Caret);
        QCOMPARE(FMemo->Core().EditView().GetSelText(), QString::fromLatin1(step.Selected));
    }
    // A pattern that matches only the empty string at the start still finds it after the wrap.
    FPanel->txtFind->setText(QStringLiteral("^"));
    QVERIFY(FPanel->FindInDocument(false));
    // The second call starts on the empty hit at column 0 and has to come round to that same place
    // again.
    QVERIFY(FPanel->FindInDocument(false));
    QCOMPARE(FMemo->Core().EditView().Selection().CaretCol, 0);
    QVERIFY(FHost->Messages.isEmpty());
}

void TestFindPanel::replaceAllIsOneUndoStep()
{
    const QString original = QStringLiteral("hello world\r\n\tfoo bar\r\n日本 😀 é");
    SetText(original);
    FPanel->ElCheckRegular->setChecked(true);
    // Two words with a space between: the three lines have one hit each. The last swaps text
    // outside ASCII, including a character made of two UTF-16 units.
    FPanel->txtFind->setText(QStringLiteral("(\\w+) (\\S+)"));
    FPanel->txtReplace->setText(QStringLiteral("$2 $1"));
    FPanel->ReplaceAllInDocument();
    QCOMPARE(Text(), QStringLiteral("world hello\r\n\tbar foo\r\n😀 日本 é"));
    QCOMPARE(FResults->topLevelItemCount(), 1);
    // Hit nodes are normally added later from the event loop; Flush adds them now, so that they
    // can be counted.
    FResults->Flush();
    QCOMPARE(FResults->topLevelItem(0)->childCount(), 3);
    QCOMPARE(FResults->topLevelItem(0)->text(0), QStringLiteral("/tmp/doc.txt (Hits: 3)"));
    QTreeWidgetItem *second = FResults->topLevelItem(0)->child(1);
    QCOMPARE(second->data(0, rrLine).toInt(), 1);
    // Lines and columns count from 0, so this is the second line, just behind its tab.
    QCOMPARE(second->data(0, rrColumn).toInt(), 1);
    // The stored text is the line after the replacement, with the tab shown as a space.
    QCOMPARE(second->data(0, rrLineText).toString(), QStringLiteral(" bar foo"));
    QCOMPARE(second->data(0, rrReplaced).toBool(), true);
    // A single Undo has to take back all three replacements.
    FMemo->Core().UndoList().Undo();
    QCOMPARE(Text(), original);
    FMemo->Core().UndoList().Redo();
    QCOMPARE(Text(), QStringLiteral("world hello\r\n\tbar foo\r\n😀 日本 é"));
}

void TestFindPanel::replaceAllNeverSearchesItsOwnText()
{
    SetText(QStringLiteral("aaa"));
    FPanel->txtFind->setText(QStringLiteral("a"));
    FPanel->txtReplace->setText(QStringLiteral("aa"));
    FPanel->ReplaceAllInDocument();
    // Each of the three original letters becomes two. If the search looked at inserted text, it
    // would find new hits in its own output without end.
    QCOMPARE(Text(), QStringLiteral("aaaaaa"));
}

// The hits are ranges of the text, whatever the selection mode: a column
// mode left on replaces them as they are, in one undo step.
void TestFindPanel::replaceAllInColumnMode()
{
    const QString original = QStringLiteral("#region\r\n#region\r\nend #");
    SetText(original);
    FMemo->Core().EditView().Selection().ColumnMode = true;
    FMemo->Core().EditView().SetCaretPos({0, 1});
    FMemo->Core().EditView().ExtendSelectionToCaret();
    FMemo->Core().EditView().SetCaretPos({1, 3});
    // Selects a block over two lines from column 1 to 3. The "#" signs at column 0 lie outside it
    // and are replaced all the same.
    FMemo->Core().EditView().ExtendSelectionToCaret();
    FPanel->txtFind->setText(QStringLiteral("#"));
    FPanel->txtReplace->setText(QStringLiteral("r"));
    FPanel->ReplaceAllInDocument();
    QCOMPARE(Text(), QStringLiteral("rregion\r\nrregion\r\nend r"));
    // The replacement must not switch off the user's selection mode.
    QVERIFY(FMemo->Core().EditView().Selection().ColumnMode);
    FMemo->Core().UndoList().Undo();
    QCOMPARE(Text(), original);
    FMemo->Core().UndoList().Redo();
    QCOMPARE(Text(), QStringLiteral("rregion\r\nrregion\r\nend r"));
}

// Many lines, so that the worker is still busy when the box comes up.
static QStringList ManyLines()
{
    QStringList lines;
    for (int i = 0; i < 200000; ++i)
        lines << QStringLiteral("name_%1 = value").arg(i);
    return lines;
}

void TestFindPanel::longReplaceAllShowsTheProgressBox()
{
    FMemo->Core().SetLines(ManyLines());
    FMemo->Core().UndoList().Clear();
    const TQxTextSearcher searcher(TQxSearchQuery{QStringLiteral("name_(\\d+)"), true, true, false, false});
    // The box's own event loop runs the check while the worker computes.
    bool shown = false;
    // Returns true when the work was completed. The function passed in last is called with the
    // progress box while the box is up.
    QVERIFY(RunReplaceAllInMemo(*FHost, *FMemo, searcher, QStringLiteral("$1_n"), false, *FResults, nullptr, 0,
                                [&](TSearchProgress &box) {
                                    shown = box.isVisible() && box.isModal();
                                    // A failing comparison returns only from this lambda, but the
                                    // test is still marked as failed.
                                    QCOMPARE(box.lblFile->text(), QStringLiteral("doc.txt"));
                                    // Not changed while the box is up.
                                    QCOMPARE(FMemo->Core().Lines()->Get(1),
                                             QStringLiteral("name_1 = value"));
                                }));
    // Without this check the test could pass although the box never appeared and the comparisons
    // inside the lambda never ran.
    QVERIFY(shown);
    // "$1" inserts the digits and "_n" follows as plain text, so "name_1" becomes "1_n".
    QCOMPARE(FMemo->Core().Lines()->Get(1), QStringLiteral("1_n = value"));
    QCOMPARE(FMemo->Core().Lines()->Get(199999), QStringLiteral("199999_n = value"));
    FResults->Flush();
    QCOMPARE(FResults->topLevelItem(0)->childCount(), 200000);
    FMemo->Core().UndoList().Undo();
    QCOMPARE(FMemo->Core().Lines()->Get(199999), QStringLiteral("name_199999 = value"));
    // All 200000 replacements were one step, and the undo list was emptied beforehand, so nothing
    // is left to undo.
    QVERIFY(!FMemo->Core().UndoList().CanUndo());
}

void TestFindPanel::abortedReplaceAllChangesNothing()
{
    FMemo->Core().SetLines(ManyLines());
    FMemo->Core().UndoList().Clear();
    const TQxTextSearcher searcher(TQxSearchQuery{QStringLiteral("value"), false, true, false, false});
    bool shown = false;
    // The lambda presses the box's button as soon as it appears. The run then returns false and
    // must leave no trace: no changed line, no undo step and no results node.
    QVERIFY(!RunReplaceAllInMemo(*FHost, *FMemo, searcher, QStringLiteral("x"), false, *FResults, nullptr, 0,
                                 [&shown](TSearchProgress &box) {
                                     shown = true;
                                     box.TntBitBtn1->click();
                                 }));
    QVERIFY(shown);
    QCOMPARE(FMemo->Core().Lines()->Get(5), QStringLiteral("name_5 = value"));
    QVERIFY(!FMemo->Core().UndoList().CanUndo());
    QCOMPARE(FResults->topLevelItemCount(), 0);
}

void TestFindPanel::replaceButtonInsertsTextLiterally()
{
    SetText(QStringLiteral("ab cd"));
    FPanel->ElCheckRegular->setChecked(true);
    FPanel->txtFind->setText(QStringLiteral("(\\w+) (\\w+)"));
    FPanel->txtReplace->setText(QStringLiteral("$2 $1"));
    FPanel->btnFindNext->click();
    QVERIFY(FPanel->btnReplace->isEnabled());
    FPanel->btnReplace->click();
    // The Replace button puts in the text as typed, unlike Replace All, where "$2 $1" stands for
    // the matched groups.
    QCOMPARE(Text(), QStringLiteral("$2 $1"));
    // The hit is gone after the replacement, so there is nothing to replace until the next search.
    QVERIFY(!FPanel->btnReplace->isEnabled());
}

void TestFindPanel::deleteAllReportsZeroLengthHits()
{
    SetText(QStringLiteral("a-b-c"));
    FPanel->txtFind->setText(QStringLiteral("-"));
    FPanel->DeleteAllInDocument();
    QCOMPARE(Text(), QStringLiteral("abc"));
    FResults->Flush();
    QCOMPARE(FResults->topLevelItem(0)->childCount(), 2);
    // Nothing remains of a deleted hit, so its length in the results is 0.
    QCOMPARE(FResults->topLevelItem(0)->child(1)->data(0, rrHitLength).toInt(), 0);
    // Columns refer to the text after the deletion. The second dash stood at column 3 and moves to
    // 2, because the first one is gone.
    QCOMPARE(FResults->topLevelItem(0)->child(1)->data(0, rrColumn).toInt(), 2);
}

void TestFindPanel::findAllEmptyPatternHitsEveryPosition()
{
    SetText(QStringLiteral("ab"));
    FPanel->ElCheckRegular->setChecked(true);
    FPanel->txtFind->setText(QStringLiteral("x*"));
    FPanel->FindAllInDocument();
    FResults->Flush();
    // The pattern matches the empty string before "a", before "b" and at the end, which makes 3
    // hits.
    QCOMPARE(FResults->topLevelItem(0)->childCount(), 3);
    QVERIFY(FResults->topLevelItem(0)->text(0).endsWith(QStringLiteral("3)")));
    QCOMPARE(Text(), QStringLiteral("ab"));
}

void TestFindPanel::findAllReportsLineColumnAndText()
{
    SetText(QStringLiteral("one\r\n\tx two two"));
    // Written in capitals to show that plain search ignores case until the box for it is checked.
    FPanel->txtFind->setText(QStringLiteral("TWO"));
    FPanel->FindAllInDocument();
    // Hit nodes come from the event loop, not from inside the search.
    QCOMPARE(FResults->topLevelItem(0)->childCount(), 0);
    QTRY_COMPARE(FResults->topLevelItem(0)->childCount(), 2);
    QCOMPARE(FHost->ShownPage, 1);
    QTreeWidgetItem *hit = FResults->topLevelItem(0)->child(1);
    // The visible line number counts from 1, while the stored rrLine below counts from 0. The tab
    // is shown as a space.
    QCOMPARE(hit->text(0), QStringLiteral("doc.txt (2):  x two two"));
    QCOMPARE(hit->data(0, rrLine).toInt(), 1);
    // Tab, "x" and a space come before the first "two" at 3, and the second one follows at 7.
    QCOMPARE(hit->data(0, rrColumn).toInt(), 7);
    QCOMPARE(hit->data(0, rrHitLength).toInt(), 3);
    // Find All only lists the hits; the caret stays where it was.
    QCOMPARE(FMemo->Core().EditView().Selection().CaretLine, 0);
    QCOMPARE(FMemo->Core().EditView().Selection().CaretCol, 0);
}

void TestFindPanel::invalidPatternShowsOffsetAndChangesNothing()
{
    SetText(QStringLiteral("a(b"));
    FPanel->ElCheckRegular->setChecked(true);
    FPanel->txtFind->setText(QStringLiteral("a(b"));
    FPanel->txtReplace->setText(QStringLiteral("x"));
    FPanel->ReplaceAllInDocument();
    QCOMPARE(FHost->Errors.size(), 1);
    // The pattern is 3 characters long, and the missing parenthesis is noticed only at its end,
    // hence offset 3.
    QVERIFY2(FHost->Errors[0].contains(QStringLiteral("offset 3")), qPrintable(FHost->Errors[0]));
    QCOMPARE(Text(), QStringLiteral("a(b"));
    QVERIFY(!FMemo->Core().UndoList().CanUndo());
    FPanel->btnFindNext->click();
    // Find Next reports the bad pattern as well, and does so through the host, not by an
    // exception.
    QCOMPARE(FHost->Errors.size(), 2);
}

void TestFindPanel::catastrophicPatternEndsWithMessage()
{
    // Forty letters can be divided among the nested groups in 2 to the power of 39 ways, and the
    // "!" makes every one of them fail. The search has to give up with a message instead of trying
    // them all.
    const QString text = QString(40, QLatin1Char('a')) + QLatin1Char('!');
    SetText(text);
    FPanel->ElCheckRegular->setChecked(true);
    FPanel->txtFind->setText(QStringLiteral("(a+)+$"));
    FPanel->txtReplace->setText(QStringLiteral("x"));
    FPanel->ReplaceAllInDocument();
    QCOMPARE(FHost->Errors.size(), 1);
    QVERIFY2(FHost->Errors[0].contains(QStringLiteral("simplify the pattern")), qPrintable(FHost->Errors[0]));
    QCOMPARE(Text(), text);
    QVERIFY(!FMemo->Core().UndoList().CanUndo());
    FPanel->btnFindNext->click();
    QCOMPARE(FHost->Errors.size(), 2);
}

void TestFindPanel::regexDisablesPlainOptions()
{
    FPanel->ElCheckRegular->setChecked(true);
    QVERIFY(!FPanel->ElCheckCase->isEnabled());
    QVERIFY(!FPanel->ElCheckWord->isEnabled());
    QVERIFY(!FPanel->ElCheckTags->isEnabled());
    // The pattern alone decides case, whatever the disabled box says.
    FPanel->ElCheckCase->setChecked(false);
    SetText(QStringLiteral("ABC abc"));
    FPanel->txtFind->setText(QStringLiteral("abc"));
    FPanel->btnFindNext->click();
    // The capitals at 0 are passed over although the case box is off.
    QCOMPARE(FMemo->Core().EditView().GetSelStart(), 4);
    FPanel->ElCheckRegular->setChecked(false);
    QVERIFY(FPanel->ElCheckCase->isEnabled());
}

void TestFindPanel::buttonsFollowTheEditBoxes()
{
    SetText(QStringLiteral("abc"));
    QVERIFY(!FPanel->btnFindNext->isEnabled());
    FPanel->txtFind->setText(QStringLiteral("b"));
    QVERIFY(FPanel->btnFindNext->isEnabled());
    QVERIFY(FPanel->btnFindAll->isEnabled());
    QVERIFY(FPanel->btnDeleteAll->isEnabled());
    // Replace All waits for a replacement text, whereas Delete All needs only the search text.
    QVERIFY(!FPanel->btnReplaceAll->isEnabled());
    FPanel->txtReplace->setText(QStringLiteral("x"));
    QVERIFY(FPanel->btnReplaceAll->isEnabled());
    QVERIFY(!FPanel->btnReplace->isEnabled()); // no successful search yet
    FPanel->btnFindNext->click();
    QVERIFY(FPanel->btnReplace->isEnabled());
    QVERIFY(FPanel->btnDelete->isEnabled());
    // Without an editor the buttons are off even though there is text to find. They are updated
    // when the text changes, hence the new search text.
    FHost->Memo = nullptr;
    FPanel->txtFind->setText(QStringLiteral("c"));
    QVERIFY(!FPanel->btnFindNext->isEnabled());
    FHost->Memo = FMemo;
}

namespace {

// Three long lines that soft wrap into many rows, one of them a word too
// long for a row (it is cut), between short ones.
QString LongLines()
{
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i % 7);
    QString token;
    // 300 characters without a space, so a wrapped row has to cut the word. "jab" occurs only
    // where two pieces meet, 29 times in all.
    for (int i = 0; i < 30; ++i)
        token += QStringLiteral("abcdefghij");
    return QStringLiteral("top\r\n") + words + QStringLiteral("\r\nmid\r\n") + token
           + QStringLiteral("\r\n") + words.trimmed() + QStringLiteral("\r\nend");
}

} // namespace

void TestFindPanel::softWrappedReplaceAll_data()
{
    QTest::addColumn<bool>("regex");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace"); // empty: Delete All
    QTest::addColumn<QString>("expected");
    // The expected texts come from Qt's own string functions on the unwrapped text, independent of
    // the editor's search.
    const QString text = LongLines();
    QString plain = text;
    plain.replace(QStringLiteral("word3"), QStringLiteral("W"));
    QTest::newRow("plain") << false << "word3" << "W" << plain;
    QString cut = text;
    cut.replace(QStringLiteral("jab"), QStringLiteral("-"));
    QTest::newRow("hits across the cuts of a long word") << false << "jab" << "-" << cut;
    QString regex = text;
    // Qt writes the group in a replacement as \1, the panel as $1. In both cases "d0 w" becomes
    // "D0W".
    regex.replace(QRegularExpression(QStringLiteral("d(\\d) w")), QStringLiteral("D\\1W"));
    QTest::newRow("regular expression") << true << "d(\\d) w" << "D$1W" << regex;
    QString deleted = text;
    deleted.remove(QStringLiteral("or"));
    QTest::newRow("delete all") << false << "or" << "" << deleted;
}

// Soft wrap splits lines into rows; search and replace see the lines.
void TestFindPanel::softWrappedReplaceAll()
{
    QFETCH(bool, regex);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QString, expected);
    const QString text = LongLines();
    SetText(text);
    FMemo->Core().EditView().WrapRows().SetWordWrap(true);
    // The text has 6 lines, so more than 12 rows prove that it did wrap; otherwise the test would
    // say nothing about wrapping.
    QVERIFY(FMemo->Core().EditView().Rows().Count() > 12);
    // Wrapping changes only the rows, not the lines that would be saved.
    QCOMPARE(LogicalText(), text);
    FPanel->ElCheckRegular->setChecked(regex);
    FPanel->ElCheckCase->setChecked(true);
    FPanel->txtFind->setText(find);
    FPanel->txtReplace->setText(replace);
    if (replace.isEmpty())
        FPanel->DeleteAllInDocument();
    else
        FPanel->ReplaceAllInDocument();
    QCOMPARE(LogicalText(), expected);
    FMemo->Core().UndoList().Undo();
    QCOMPARE(LogicalText(), text);
    FMemo->Core().UndoList().Redo();
    QCOMPARE(LogicalText(), expected);
}

void TestFindPanel::softWrappedFindReportsLines()
{
    const QString text = LongLines();
    SetText(text);
    FMemo->Core().EditView().WrapRows().SetWordWrap(true);
    // Find All: the hits' lines and columns are those of the file.
    FPanel->txtFind->setText(QStringLiteral("word6"));
    FPanel->FindAllInDocument();
    FResults->Flush();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QTreeWidgetItem *file = FResults->topLevelItem(0);
    QCOMPARE(file->childCount(), int(lines.at(1).count(QStringLiteral("word6")) * 2));
    QTreeWidgetItem *last = file->child(file->childCount() - 1);
    QCOMPARE(last->data(0, rrLine).toInt(), 4);
    // Each word takes 6 characters with its space. The last "word6" is the 56th word, so its
    // column is 330, far beyond the width of a row.
    QCOMPARE(last->data(0, rrColumn).toInt(), int(lines.at(4).lastIndexOf(QStringLiteral("word6"))));
    QCOMPARE(last->data(0, rrLineText).toString(), lines.at(4));
    // A double-click on it puts the caret on the hit, in whichever row it is.
    QWidget pages;
    // Declared after their parent, so they are destroyed first and the parent has no children left
    // to delete.
    QWidget findPage(&pages), resultsPage(&pages);
    TQxSearchCommands commands(*FHost, &findPage, &resultsPage);
    commands.SearchListViewDblClick(FMemo->Core().FileState().FileName,
                                    last->data(0, rrLine).toInt(), last->data(0, rrColumn).toInt());
    // The caret is held as a row and a column in that row. Turning it into an offset allows a
    // comparison with the position in the unwrapped text.
    QCOMPARE(FMemo->Core().EditView().PosToOffset({FMemo->Core().EditView().Selection().CaretLine,
                                                   FMemo->Core().EditView().Selection().CaretCol}),
             text.lastIndexOf(QStringLiteral("word6")));
    // CaretLine counts rows here, so it must be larger than the line number 4.
    QVERIFY(FMemo->Core().EditView().Selection().CaretLine > 4);
    // Find Next, plain and regular, selects each hit, also one across a cut.
    for (bool regex : {false, true}) {
        FPanel->ElCheckRegular->setChecked(regex);
        FPanel->txtFind->setText(QStringLiteral("jab"));
        const qsizetype first = text.indexOf(QStringLiteral("jab"));
        qsizetype at = first;
        for (int hit = 0; hit < 29; ++hit) {
            FPanel->btnFindNext->click();
            QCOMPARE(FMemo->Core().EditView().GetSelText(), QStringLiteral("jab"));
            // Wrapping adds no characters, so the offset is the same as in the plain text even
            // when a hit spans two rows.
            QCOMPARE(FMemo->Core().EditView().GetSelStart(), at);
            at = text.indexOf(QStringLiteral("jab"), at + 1);
        }
        // No further "jab" follows the 29th, so the loop has covered them all and the next click
        // must wrap to the first.
        QCOMPARE(at, -1);
        FPanel->btnFindNext->click();
        QCOMPARE(FMemo->Core().EditView().GetSelStart(), first);
    }
}

QTEST_MAIN(TestFindPanel)
#include "tst_FindPanel.moc"
