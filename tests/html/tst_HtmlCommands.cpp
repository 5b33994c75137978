// The HTML clean-up, validation and text commands in a real main window
// drawn offscreen; their dialogs are answered by the test.

#include "tests/common/FormControls.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/editor/MemoTestFixture.h"

#include "app/shell/DialogTitles.h"
#include "app/shell/Main.h"
#include "text/QxMemoStrings.h"
#include "editor/core/QxRowMap.h"
#include "editor/widget/QxMemo.h"
#include "html/HtmlCommands.h"
#include "html/HtmlDialogs.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using qx::test::Controls;

using namespace qx;

// Each test starts with a main window built anew by init(), and OpenPage() puts a page on disk and
// loads it into a tab. Where a command asks through a dialog, the lambda in ExecDialog sets its
// controls and its return value stands for OK or Cancel, so it has to be assigned before the
// command is called. The commands report through the active tab, the tab count and the message
// list, and the tests read these back. Saves go through scripted file names and prompt answers,
// after which the bytes on disk are compared.
class TestHtmlCommands : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formatRepairOpensTheRepairedCopy();
    void formatRepairKeepsTheSourcesLineEnds_data();
    void formatRepairKeepsTheSourcesLineEnds();
    void warningLineJumpsAndInfoLineDoesNot();
    void warningLineJumpsToTheFileLineUnderSoftWrap();
    void aTidyPanicIsListedAndTheDocumentsStay();
    void validateCancelLeavesEmptyList();
    void validateHighestGivesAccessLines();
    void htmlToTextWrapsAtTheMargin();
    void removeTagsDialogIsWideEnoughForItsTitle();
    void htmlToTextWithoutMarginKeepsLongLines();
    void htmlToTextWindowWidthFollowsTheView();
    void outputTabsSaveInTheDeclaredEncoding_data();
    void outputTabsSaveInTheDeclaredEncoding();
    void stripAndBreaksNeedASelection();
    void logicalTextOfWrappedRows();

private:
    TQxMemo *OpenPage(const QString &name, const QByteArray &bytes);
    // The object is found by name in the current form at each call, so no pointer to it is kept
    // across the reset in cleanup().
    THtmlCommands *Commands() { return FForm->findChild<THtmlCommands *>(QStringLiteral("HtmlCommands")); }
    // A text that ends in a line break gives an empty last entry, so tests that compare exact
    // lines take only the first ones.
    QStringList MemoLines(TQxMemo *memo) { return LogicalText(*memo).split(QStringLiteral("\r\n")); }

    // Owned here and empty between cleanup() and the next init(). A memo pointer taken from it is
    // good only within the same test.
    std::unique_ptr<TMainForm> FForm;
};

void TestHtmlCommands::initTestCase()
{
    // Qt Test runs this once, before the first init(), so the configuration is redirected before a
    // form is built.
    UseTemporaryConfig();
}

void TestHtmlCommands::init()
{
    InitFolders();
    FForm = ShowForm(FormOptions());
}

void TestHtmlCommands::cleanup()
{
    // The reverse of init(): the window goes before the folders its open documents were loaded
    // from.
    FForm.reset();
    CleanupFolders();
}

// Writes the bytes exactly as given, without text mode, so a test controls the line ends and the
// encoding. The result is null when writing or opening fails, which is why callers check it with
// QVERIFY.
TQxMemo *TestHtmlCommands::OpenPage(const QString &name, const QByteArray &bytes)
{
    const QString path = FRoot->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return nullptr;
    // Closing flushes the buffered bytes; without it OpenFile could read a short or empty page.
    file.close();
    return FForm->OpenFile(path) ? FForm->ActiveMemo() : nullptr;
}

void TestHtmlCommands::formatRepairOpensTheRepairedCopy()
{
    // The paragraph is left open and there is no doctype, so the closing tag and the "<!DOCTYPE"
    // looked for below can only come from the repair. The accented, euro and Japanese characters
    // show that the text survives the way through Tidy and back.
    TQxMemo *source = OpenPage(QStringLiteral("page.html"),
                               "<html><head><title>t</title></head><body>\n<p>caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac\n</body></html>\n");
    QVERIFY(source);
    Commands()->ExecDialog = [](QDialog &dialog) {
        dialog.findChild<QComboBox *>(QStringLiteral("cboIndent"))->setCurrentText(QStringLiteral("no"));
        return true;
    };
    Commands()->HtmlAdvTidyClick();
    // The source keeps its tab and the result gets a second one, named after the source with a "*"
    // in front.
    QCOMPARE(Controls(FForm).PageControl()->count(), 2);
    TQxMemo *copy = FForm->ActiveMemo();
    QVERIFY(copy != source);
    QCOMPARE(copy->Core().FileState().FileName, QStringLiteral("*page.html"));
    const QString text = LogicalText(*copy);
    QVERIFY2(text.contains(QStringLiteral("<p>café € 日本</p>")), qPrintable(text));
    QVERIFY(text.startsWith(QStringLiteral("<!DOCTYPE")));
    QVERIFY(Controls(FForm).MessageListBox()->isVisible());
    QVERIFY(Controls(FForm).MessageListBox()->count() > 0);
}

void TestHtmlCommands::formatRepairKeepsTheSourcesLineEnds_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QString>("shown");       // what the status bar names
    QTest::addColumn<QString>("currentItem"); // the Convert item that is off
    QTest::newRow("LF") << QByteArray("\n") << "HTML (Unix)" << "ConvertToUnix";
    QTest::newRow("CR LF") << QByteArray("\r\n") << "HTML (Windows)" << "ConvertToWindows";
    QTest::newRow("CR") << QByteArray("\r") << "HTML (Macintosh)" << "ConvertToMac";
}

void TestHtmlCommands::formatRepairKeepsTheSourcesLineEnds()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(QString, shown);
    QFETCH(QString, currentItem);
    // The page has four breaks, all of the row's kind, so a break of another kind in the output
    // was put there by the command.
    const QByteArray page = QByteArray("<html><head><title>t</title></head><body>\n<p>one\n<p>two\n</body></html>\n")
                                .replace("\n", lineEnd);
    QVERIFY(OpenPage(QStringLiteral("ends.html"), page));
    Commands()->ExecDialog = [](QDialog &) { return true; };
    Commands()->HtmlAdvTidyClick();
    QCOMPARE(Controls(FForm).PageControl()->count(), 2);
    QCOMPARE(FForm->ActiveMemo()->Core().FileState().FileName, QStringLiteral("*ends.html"));
    // The status bar and the Convert items name the break the save writes.
    QTRY_COMPARE(Controls(FForm).StatusPanel(0), shown);
    // Checks both directions: the item for the current kind of break must be off and the other two
    // must be on.
    for (const char *item : {"ConvertToWindows", "ConvertToUnix", "ConvertToMac"})
        QCOMPARE(FForm->findChild<QAction *>(QLatin1String(item))->isEnabled(), currentItem != QLatin1String(item));
    // Saved, the output has the source's line ends and no other.
    const QString target = FRoot->filePath(QStringLiteral("tidied.html"));
    // The name the save dialog hands back; it must be set before the save is started.
    FDialogs.Names = {target};
    QVERIFY(FForm->Saving().FileSaveAsClick());
    QByteArray written = ReadBytes(target);
    // Guards the check that follows: an output with hardly any breaks would pass it without
    // proving anything.
    QVERIFY2(written.count(lineEnd) > 3, written.constData());
    // With every expected break taken out, a CR or LF that is left belongs to a different kind. In
    // the CR LF row, for example, a lone LF would survive the replacement and fail the test.
    written.replace(lineEnd, "");
    QVERIFY2(!written.contains('\r') && !written.contains('\n'), written.constData());
}

void TestHtmlCommands::warningLineJumpsAndInfoLineDoesNot()
{
    TQxMemo *source = OpenPage(QStringLiteral("jump.html"),
                               "<html><head><title>t</title></head><body>\n<p>one\n<div>x</span></div>\n"
                               "\t\t<div>y</span></div>\n</body></html>\n");
    QVERIFY(source);
    Commands()->ExecDialog = [](QDialog &) { return true; };
    Commands()->HtmlAdvTidyClick();
    QListWidget *list = Controls(FForm).MessageListBox();
    const QList<QListWidgetItem *> warnings = list->findItems(QStringLiteral("3:7 Warning: "), Qt::MatchStartsWith);
    QCOMPARE(warnings.size(), 1);
    const QList<QListWidgetItem *> infos = list->findItems(QStringLiteral("Info: "), Qt::MatchStartsWith);
    QVERIFY(!infos.isEmpty());

    QVERIFY(FForm->ActiveMemo() != source);
    // The repaired copy is active at this point, so staying on it after the first double-click
    // shows that an Info line, which has no position in front, leads nowhere.
    TQxMemo *copy = FForm->ActiveMemo();
    list->setCurrentItem(infos.first());
    Commands()->MessageListBoxDblClick();
    QCOMPARE(FForm->ActiveMemo(), copy);

    list->setCurrentItem(warnings.first());
    Commands()->MessageListBoxDblClick();
    QCOMPARE(FForm->ActiveMemo(), source);
    QCOMPARE(source->Core().EditView().Selection().CaretLine, 2);
    QCOMPARE(source->Core().EditView().Selection().CaretCol, 6);
    // The jump must not leave the centring option switched on in the view.
    QVERIFY(!source->Core().EditOptions().CenterOnScroll);
    // Tidy counts a tab to the next multiple of 8: "4:23" is the tag after two tabs.
    const QList<QListWidgetItem *> tabbed = list->findItems(QStringLiteral("4:23 Warning: "), Qt::MatchStartsWith);
    QCOMPARE(tabbed.size(), 1);
    list->setCurrentItem(tabbed.first());
    Commands()->MessageListBoxDblClick();
    QCOMPARE(source->Core().EditView().Selection().CaretLine, 3);
    // The caret counts a tab as one character: two tabs and the six characters of "<div>y" give 8.
    // Tidy counts the same tabs as 16 columns, so 16 + 6 + 1 gives its 23. The jump has to convert
    // between the two.
    QCOMPARE(source->Core().EditView().Selection().CaretCol, 8);

    // A checked document that was closed: nothing happens.
    Controls(FForm).PageControl()->setCurrentWidget(Controls(FForm).PageControl()->widget(1));
    // The tab is still open here. Its changed name alone keeps the jump from finding the document
    // the warning was made for, so the copy stays in front.
    source->Core().Document().File().FileName = QStringLiteral("renamed.html");
    Commands()->MessageListBoxDblClick();
    QCOMPARE(FForm->ActiveMemo(), copy);
}

void TestHtmlCommands::warningLineJumpsToTheFileLineUnderSoftWrap()
{
    // The first line wraps into several rows: the warning's line and column
    // are the file's, not the rows'.
    QByteArray page = "<html><head><title>t</title></head><body><p>";
    for (int i = 0; i < 80; ++i)
        page += "word ";
    page += "</p>\n<p>one\n<div>x</span></div>\n</body></html>\n";
    TQxMemo *source = OpenPage(QStringLiteral("wrapped.html"), page);
    QVERIFY(source);
    source->Core().EditView().WrapRows().SetWordWrap(true);
    // The reflow is completed here, since the row count below and the mapping at the end need the
    // final rows.
    source->Core().EditView().WrapRows().FinishWrap();
    const TQxRowMap &rows = source->Core().EditView().Rows();
    QVERIFY(rows.RowsOf(0) > 2);
    Commands()->ExecDialog = [](QDialog &) { return true; };
    Commands()->HtmlAdvTidyClick();
    QListWidget *list = Controls(FForm).MessageListBox();
    const QList<QListWidgetItem *> warnings = list->findItems(QStringLiteral("3:7 Warning: "), Qt::MatchStartsWith);
    QCOMPARE(warnings.size(), 1);
    list->setCurrentItem(warnings.first());
    Commands()->MessageListBoxDblClick();
    QCOMPARE(FForm->ActiveMemo(), source);
    const TQxSelection &selection = source->Core().EditView().Selection();
    // The caret is held in row coordinates, so it is mapped back to the file before it is
    // compared; {2, 6} is the "3:7" of the message, counted from 0.
    QCOMPARE(rows.FilePos({selection.CaretLine, selection.CaretCol}), (TQxPos{2, 6}));
}

void TestHtmlCommands::aTidyPanicIsListedAndTheDocumentsStay()
{
    TQxMemo *source = OpenPage(QStringLiteral("plain.txt"), "hello");
    QVERIFY(source);
    // Gives the document an edit that is not on disk, so the end of the test can tell whether text
    // and modified state outlived both failures.
    TQxEditOps::SetSelText(source->Core(), QStringLiteral(" unsaved"));
    // One lambda answers both commands: the Tidy dialog has cboOutput, the validation dialog has
    // cboAs, and whichever is found is set to xml. Plain text handled as XML is what brings on the
    // panic here.
    Commands()->ExecDialog = [](QDialog &dialog) {
        if (auto *output = dialog.findChild<QComboBox *>(QStringLiteral("cboOutput")))
            output->setCurrentText(QStringLiteral("xml"));
        else if (auto *as = dialog.findChild<QComboBox *>(QStringLiteral("cboAs")))
            as->setCurrentText(QStringLiteral("xml"));
        return true;
    };
    const QString panic = QStringLiteral("Fatal: Panic - tree has lost its integrity");
    Commands()->HtmlAdvTidyClick();
    QVERIFY(Controls(FForm).MessageListBox()->isVisible());
    QCOMPARE(Controls(FForm).MessageListBox()->findItems(panic, Qt::MatchExactly).size(), 1);

    // Validation works on the active document, so the source is brought to the front first.
    Controls(FForm).PageControl()->setCurrentIndex(0);
    QCOMPARE(FForm->ActiveMemo(), source);
    Commands()->HtmlValidateClick();
    // Still one match and not two: the validation run replaces the lines of the run before it.
    QCOMPARE(Controls(FForm).MessageListBox()->findItems(panic, Qt::MatchExactly).size(), 1);
    QVERIFY(source->Core().GetModified());
    QVERIFY(LogicalText(*source).contains(QStringLiteral("unsaved")));
}

void TestHtmlCommands::removeTagsDialogIsWideEnoughForItsTitle()
{
    QVERIFY(OpenPage(QStringLiteral("t.html"), "<p>x"));
    // Both stay 0 if the window is never exposed. The check that needed is above 0 then fails,
    // where comparing 0 with 0 would have passed.
    int width = 0, needed = 0;
    Commands()->ExecDialog = [&](QDialog &dialog) {
        // The dialog is shown without a modal loop and measured once it is exposed, when its
        // layout has its real size.
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog)) {
            width = dialog.width();
            needed = TitleBarWidth(dialog.windowTitle(), dialog.font());
            // Setting QX_PICTURES to a folder also saves a picture of the dialog there; the result
            // of the test does not depend on it.
            if (!qEnvironmentVariableIsEmpty("QX_PICTURES"))
                dialog.grab().save(QString::fromLocal8Bit(qgetenv("QX_PICTURES")) + "/remove-tags.png");
        }
        // Answers as Cancel, since only the measurements are wanted and no conversion.
        return false;
    };
    Commands()->RemoveTagsActionExecute();
    QVERIFY(needed > 0);
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

void TestHtmlCommands::validateCancelLeavesEmptyList()
{
    QVERIFY(OpenPage(QStringLiteral("v.html"), "<p>x"));
    // A leftover line, so that the count of 0 at the end shows the list was cleared even though
    // the dialog was cancelled.
    Controls(FForm).MessageListBox()->addItem(QStringLiteral("old"));
    Commands()->ExecDialog = [](QDialog &) { return false; };
    Commands()->HtmlValidateClick();
    QCOMPARE(Controls(FForm).MessageListBox()->count(), 0);
    QCOMPARE(Controls(FForm).PageControl()->count(), 1);
}

void TestHtmlCommands::validateHighestGivesAccessLines()
{
    // The page is otherwise complete, but its image has no alt text, which accessibility checks
    // report.
    QVERIFY(OpenPage(QStringLiteral("v.html"),
                     "<!DOCTYPE html><html><head><title>t</title></head><body><img src=\"a.png\"></body></html>"));
    Commands()->ExecDialog = [](QDialog &dialog) {
        dialog.findChild<QComboBox *>(QStringLiteral("cboLevel"))->setCurrentIndex(3);
        return true;
    };
    Commands()->HtmlValidateClick();
    QVERIFY(!Controls(FForm).MessageListBox()->findItems(QStringLiteral(" Access: "), Qt::MatchContains).isEmpty());
    QCOMPARE(Controls(FForm).PageControl()->count(), 1); // the output is discarded
}

void TestHtmlCommands::htmlToTextWrapsAtTheMargin()
{
    // Each paragraph comes to 100 characters once "&eacute;" is one letter, so at a margin of 70
    // it needs at least two lines. Twenty of them make 40, and the blank lines between them bring
    // the count above 40.
    QByteArray page = "<html><head><title>T</title></head><body>\r\n";
    for (int i = 0; i < 20; ++i)
        page += "<p>Some words that together run far past the right margin of the text, "
                "in a paragraph of a page with &eacute;.\r\n";
    page += "</body></html>\r\n";
    TQxMemo *source = OpenPage(QStringLiteral("conv.html"), page);
    QVERIFY(source);
    Commands()->ExecDialog = [](QDialog &dialog) {
        dialog.findChild<QSpinBox *>(QStringLiteral("Edit1"))->setValue(70);
        return true;
    };
    Commands()->RemoveTagsActionExecute();
    TQxMemo *text = FForm->ActiveMemo();
    QVERIFY(text != source);
    QCOMPARE(text->Core().FileState().FileName, QStringLiteral("*conv.txt"));
    // The text exists in no file yet, so the new tab has to count as modified.
    QVERIFY(text->Core().FileState().Modified);
    const QStringList lines = MemoLines(text);
    QVERIFY(lines.size() > 40);
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 70, qPrintable(line));
    QVERIFY(LogicalText(*text).contains(QStringLiteral("é")));
    QVERIFY(!LogicalText(*text).contains(QLatin1Char('<')));
}

void TestHtmlCommands::htmlToTextWithoutMarginKeepsLongLines()
{
    // Forty words without the last blank, 199 characters in one line.
    const QByteArray words = QByteArray("word ").repeated(40).trimmed();
    QVERIFY(OpenPage(QStringLiteral("long.html"), "<body><p>" + words + "</p>"));
    Commands()->ExecDialog = [](QDialog &dialog) {
        dialog.findChild<QCheckBox *>(QStringLiteral("cbNoMargin"))->setChecked(true);
        return true;
    };
    Commands()->RemoveTagsActionExecute();
    // QStringList::contains compares whole entries, so this holds only if the paragraph is one
    // unbroken line.
    QVERIFY(MemoLines(FForm->ActiveMemo()).contains(QString::fromLatin1(words)));
}

void TestHtmlCommands::htmlToTextWindowWidthFollowsTheView()
{
    const QByteArray words = QByteArray("word ").repeated(200);
    TQxMemo *source = OpenPage(QStringLiteral("win.html"), "<body><p>" + words + "</p>");
    QVERIFY(source);
    FForm->resize(500, 400);
    // Lets the resize reach the editor, so that the width read next is that of the narrower
    // window.
    QTest::qWait(20);
    // The margin expected from the command is one column less than the view shows.
    const int width = source->Core().EditView().VisibleMetric(2) - 1;
    // The upper bound makes the line count below meaningful: 1000 characters at fewer than 120 a
    // line need at least nine lines.
    QVERIFY2(width >= 16 && width < 120, qPrintable(QString::number(width)));
    // The return value doubles as a check. If the margin box or cbNoMargin were still enabled, the
    // dialog would count as cancelled and the comparison of the tabs below would fail.
    Commands()->ExecDialog = [](QDialog &dialog) {
        auto *window = dialog.findChild<QCheckBox *>(QStringLiteral("cbWindow"));
        // click() also emits clicked(), which setChecked() would not, so the dialog reacts as it
        // does to a user.
        window->click();
        // The margin box and "No right margin" give way to the window width.
        return !dialog.findChild<QSpinBox *>(QStringLiteral("Edit1"))->isEnabled()
               && !dialog.findChild<QCheckBox *>(QStringLiteral("cbNoMargin"))->isEnabled();
    };
    Commands()->RemoveTagsActionExecute();
    TQxMemo *text = FForm->ActiveMemo();
    QVERIFY(text != source);
    const QStringList lines = MemoLines(text);
    QVERIFY(lines.size() > 5);
    for (const QString &line : lines)
        QVERIFY2(line.size() <= width, qPrintable(line));
}

// The new tab of a tool saves its text in the encoding the page declares,
// else in UTF-8: no character of it is lost to an ANSI code page.
void TestHtmlCommands::outputTabsSaveInTheDeclaredEncoding_data()
{
    QTest::addColumn<bool>("tidy"); // else HTML to text
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("written"); // the text's bytes in the saved file

    // "Жук" and "日本" in the page, in the bytes of each encoding.
    const QByteArray none("<title>t</title>");
    const QByteArray cp1251("<title>t</title><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">");
    QTest::newRow("Tidy, nothing declared: UTF-8")
        << true << none << QByteArray("\xD0\x96\xD1\x83\xD0\xBA \xE6\x97\xA5\xE6\x9C\xAC");
    QTest::newRow("HTML to text, nothing declared: UTF-8")
        << false << none << QByteArray("\xD0\x96\xD1\x83\xD0\xBA \xE6\x97\xA5\xE6\x9C\xAC");
    // Tidy's page declares what Tidy wrote: UTF-8.
    QTest::newRow("Tidy, windows-1251 in the source") << true << cp1251 << QByteArray("\xD0\x96\xD1\x83\xD0\xBA");
    // The text has no tag of its own to declare an encoding, so the source's is carried over:
    // three single bytes, where UTF-8 takes six.
    QTest::newRow("HTML to text, windows-1251") << false << cp1251 << QByteArray("\xC6\xF3\xEA");
}

void TestHtmlCommands::outputTabsSaveInTheDeclaredEncoding()
{
    QFETCH(bool, tidy);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, written);
    // The page holds what its head allows: "Жук" also in windows-1251.
    const QByteArray text = head.contains("charset") ? QByteArray("\xD0\x96\xD1\x83\xD0\xBA")
                                                     : QByteArray("\xD0\x96\xD1\x83\xD0\xBA \xE6\x97\xA5\xE6\x9C\xAC");
    // The bytes on disk are UTF-8 even where the head names windows-1251. The page must still be
    // read correctly, and the declared encoding matters when the new tab is saved.
    TQxMemo *source = OpenPage(QStringLiteral("page.html"),
                               "<html><head>" + head + "</head><body>\n<p>" + text + "</p>\n</body></html>\n");
    QVERIFY(source);
    Commands()->ExecDialog = [](QDialog &) { return true; };
    if (tidy)
        Commands()->HtmlAdvTidyClick();
    else
        Commands()->RemoveTagsActionExecute();
    TQxMemo *copy = FForm->ActiveMemo();
    QVERIFY(copy != source);
    // Checked before saving, so that wrong bytes in the file can be put down to the save and not
    // to the conversion.
    QVERIFY(LogicalText(*copy).contains(QString::fromUtf8(text)));

    const QString file = FRoot->filePath(QStringLiteral("out.txt"));
    FDialogs.Names = {file};
    FPrompts.Answers = {mrNo}; // a question about lost characters is refused
    QVERIFY(FForm->Saving().FileSaveAsClick());
    // Passes only if no prompt came up at all; on failure the texts of the questions are printed.
    QVERIFY2(FPrompts.Asked.isEmpty(), qPrintable(FPrompts.Asked.join(QLatin1Char('\n'))));
    const QByteArray bytes = ReadBytes(file);
    QVERIFY2(bytes.contains(written), bytes.constData());
}

void TestHtmlCommands::stripAndBreaksNeedASelection()
{
    TQxMemo *memo = OpenPage(QStringLiteral("s.html"), "<b>one</b>\r\n<i>two</i>\r\n");
    QVERIFY(memo);
    memo->setFocus();
    // Called by hand so that the enabled states match the selection at the moment they are read;
    // it is repeated after the selection changes.
    Commands()->UpdateActions();
    QAction *strip = FForm->Action(QStringLiteral("StripTagsAction"));
    QAction *breaks = FForm->Action(QStringLiteral("AddHtmlLineBreaksAction"));
    QVERIFY(!strip->isEnabled());
    QVERIFY(!breaks->isEnabled());
    memo->Core().EditView().SelectAll();
    Commands()->UpdateActions();
    QVERIFY(strip->isEnabled());
    QVERIFY(breaks->isEnabled());
    breaks->trigger();
    QCOMPARE(MemoLines(memo).mid(0, 2), QStringList({"<b>one</b><br />", "<i>two</i><br />"}));
    // The text is selected again after the first edit. Stripping then removes the "<br />" just
    // added along with the original tags.
    memo->Core().EditView().SelectAll();
    strip->trigger();
    QCOMPARE(MemoLines(memo).mid(0, 2), QStringList({"one", "two"}));
}

// The text handed to the tools is the document's lines, however the rows of
// a soft wrap fall and however far their reflow got; the rows stay.
void TestHtmlCommands::logicalTextOfWrappedRows()
{
    // The paragraphs grow from no words to 87, so some fit in a row and others wrap many times.
    // The emoji takes two UTF-16 units, and together with the tabs it gives row breaks and offsets
    // a chance to go wrong.
    QByteArray page = "<html>\r\n\r\n";
    for (int i = 0; i < 30; ++i)
        page += "<p>" + QByteArray("w\xf0\x9f\x98\x80rd ").repeated(i * 3) + "\t&amp;</p>\r\n";
    TQxMemo *memo = OpenPage(QStringLiteral("wrapped.html"), page);
    QVERIFY(memo);
    const QString expected = LogicalText(*memo);
    QCOMPARE(expected, QString::fromUtf8(page));
    // With no rows wrapped at once, slices of three rows and the wrap held, the reflow moves on
    // only through RunWrapSlice() in the loop. This keeps it half done while the text is read.
    memo->Core().EditView().WrapRows().SetWrapAtOnceRows(0);
    memo->Core().EditView().WrapRows().SetWrapStepRows(3);
    memo->Core().EditView().WrapRows().SetWrapHeld(true);
    memo->Core().EditView().WrapRows().SetWordWrap(true);
    for (int step = 0; step < 4; ++step) {
        memo->Core().EditView().WrapRows().RunWrapSlice(-1);
        const QStringList rows = test::ViewRows(memo->Core());
        // Rows and revision are noted before the text is read and compared after it: reading must
        // neither finish the reflow nor change the view's caches.
        const int revision = memo->Core().EditView().Caches().Revision;
        QCOMPARE(LogicalText(*memo), expected);
        QCOMPARE(test::ViewRows(memo->Core()), rows);
        QCOMPARE(memo->Core().EditView().Caches().Revision, revision);
    }
    memo->Core().EditView().WrapRows().FinishWrap();
    // The page has 33 lines with the empty last one, so more than 40 rows proves that lines did
    // wrap.
    QVERIFY(memo->Core().EditView().Rows().Count() > 40);
    QCOMPARE(LogicalText(*memo), expected);
    memo->Core().EditView().WrapRows().SetWrapHeld(false);
}

QTEST_MAIN(TestHtmlCommands)
#include "tst_HtmlCommands.moc"
