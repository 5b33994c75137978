// Documents in the main window: sniffing, opening, the syntax of a document,
// the status bar, closing with the save question and the recent-files list,
// in a real window drawn offscreen.

#include "tests/common/FormControls.h"
#include "MainWindowFixture.h"

#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTab.h"
#include "hexedit/HexView.h"
#include "app/documents/OpenController.h"
#include "app/shell/Main.h"
#include "app/documents/RecentFiles.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
#include "tests/common/TestPaths.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <sys/stat.h>

using qx::test::Controls;

using namespace qx;

// Drives the real main window through files written to a test folder and compares what the tabs,
// status bar, settings and saved bytes show. Most tests write a file, make a form, act on it and
// read back its active document. The fixture stands in for the user: FDialogs holds the file names
// and reading to choose, FPrompts holds the answers and records what was asked, so both must be
// filled before the action that needs them. Folders are set up and cleaned around each test
// function and each data row.
class tst_Documents : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sniffKinds_data();
    void sniffKinds();
    void detectBom_data();
    void detectBom();
    void sniffExemptsOnlyLowerCaseNfo();

    void htmlDocumentStatusAndColours();
    void cBlocksGetTheirColours();
    void nfoGetsTerminalColours();
    void syntaxMenuSwitchesColouring();
    void newDocumentIsUntitled();
    void newDocumentShowsTheLineBreakItsSaveWrites_data();
    void newDocumentShowsTheLineBreakItsSaveWrites();
    void openModes_data();
    void openModes();
    void readingChoiceHoldsForItsOpenOnly_data();
    void readingChoiceHoldsForItsOpenOnly();
    void untitledCopyStaysOutOfTheRecentList();
    void droppedFilesOpenInOrderFoldersNot();
    void typingAndUndoThroughTheWindow();

    void closeQuestion_data();
    void closeQuestion();
    void failedLoadLeavesUntitledDocument();
    void badInput_data();
    void badInput();
    void recentFilesAreStoredAndClickedEntriesLeave();
    void warnChangeIsOffByDefault();
    void tabWarningFormCanBeTurnedOff();
    void twoDocumentsScreenshot();
    void longDocumentOpensAtItsFirstLine();

private:
    // The caller owns the window; resetting or reassigning the pointer destroys it, which
    // recentFilesAreStoredAndClickedEntriesLeave uses to start a second one.
    std::unique_ptr<TMainForm> MakeForm(const QStringList &commandLine = {});
};

void tst_Documents::initTestCase()
{
    // Runs once before the first window is made, because tests here write settings such as
    // WarnChange and NoTabsWarning.
    UseTemporaryConfig();
}

void tst_Documents::init()
{
    InitFolders();
    FPrompts.RecordInputs = true; // input boxes show up in Asked here
}

void tst_Documents::cleanup()
{
    CleanupFolders();
}

std::unique_ptr<TMainForm> tst_Documents::MakeForm(const QStringList &commandLine)
{
    // Files named in commandLine are already open when the form comes back, in the order given,
    // with the last one active.
    return ShowForm(FormOptions(commandLine));
}

// ---------------------------------------------------------------- sniffing

void tst_Documents::sniffKinds_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("kind");
    // Numbers as EncodingCode gives them: 1 is ANSI and also the answer for binary and encrypted
    // data, 2 is UTF-8 with a mark, 3 is UTF-16 little endian, 4 is big endian.
    QTest::addColumn<int>("encoding");

    QTest::newRow("empty") << QByteArray() << int(skText) << 1;
    // The bytes 0C, 1B, 00 and 01 are four control bytes, one below the limit. The length is given
    // because a NUL would otherwise end the array, and the literal is split so that "cd" is not
    // read as part of the hex escape.
    QTest::newRow("4 control bytes") << QByteArray("ab\x0C\x1B\x00\x01" "cd", 8) << int(skText) << 1;
    // One control byte more than the row above, 02, tips the same start over to binary.
    QTest::newRow("5 control bytes") << QByteArray("ab\x0C\x1B\x00\x01\x02", 7) << int(skBinary) << 1;
    QTest::newRow("tab, LF and CR never count") << QByteArray("\t\t\t\r\n\r\n\t\t\r\n") << int(skText) << 1;
    // Ten control bytes would be twice the limit, but they begin at offset 200, just behind the
    // part that is looked at.
    QTest::newRow("control bytes past 200 are not read")
        << QByteArray(200, 'a') + QByteArray(10, '\x01') << int(skText) << 1;
    const QByteArray utf16 = QByteArray("h\0e\0l\0l\0o\0", 10);
    QTest::newRow("UTF-16 with mark") << QByteArray("\xFF\xFE") + utf16 << int(skText) << 3;
    QTest::newRow("UTF-16 BE with mark") << QByteArray("\xFE\xFF", 2) + QByteArray("\0h\0e\0l\0l\0o", 10) << int(skText) << 4;
    // The same ten bytes as in the marked row: without the mark their five NULs count as control
    // bytes and reach the limit.
    QTest::newRow("UTF-16 without mark") << utf16 << int(skBinary) << 1;
    // Five control bytes follow the mark and would mean binary alone, so the mark has to be looked
    // at before the counting.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\x01\x02\x03\x04\x05") << int(skText) << 2;
    // The signature is also decided before the counting: twenty control bytes after it do not make
    // the file binary.
    QTest::newRow("signature") << EncryptedSignature() + QByteArray(20, '\x03') << int(skEncrypted) << 1;
    QTest::newRow("line signature") << EncryptedLinesSignature() + "\r\n7P0=" << int(skEncryptedLines) << 1;
    // A signature missing its end is no signature; this row and the next show that the comparison
    // has to reach the last byte, after which the data is judged like any other.
    QTest::newRow("26-byte prefix is not encrypted") << EncryptedSignature().left(26) << int(skBinary) << 1;
    QTest::newRow("signature with a wrong last byte")
        << EncryptedSignature().left(26) + "x" + QByteArray(5, 'a') << int(skBinary) << 1;
}

void tst_Documents::sniffKinds()
{
    QFETCH(QByteArray, head);
    QFETCH(int, kind);
    QFETCH(int, encoding);
    // Starts at a value that just the big endian row expects, so in the other rows a guess left
    // unset shows up as a wrong code.
    platform::TTextEncoding guess = platform::TTextEncoding::Utf16BE;
    QCOMPARE(int(SniffBytes(head, guess)), kind);
    QCOMPARE(platform::EncodingCode(guess), encoding);

    // The same through a file.
    const QString file = Path(QStringLiteral("sniff.bin"));
    QVERIFY(WriteBytes(file, head));
    // SniffFile has to agree with SniffBytes on the same bytes. The .bin ending keeps the file
    // clear of the exemption for .nfo names.
    QCOMPARE(int(SniffFile(file, guess)), kind);
}

void tst_Documents::detectBom_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("code");
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBFx") << 2;
    // Two of the three bytes of the UTF-8 mark are not a mark, and the check must not read past
    // the end of so short a buffer.
    QTest::newRow("UTF-8 mark cut short") << QByteArray("\xEF\xBB") << 1;
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF") << 4;
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE\x41\x00", 4) << 3;
    // A mark counts at offset 0 and nowhere else.
    QTest::newRow("ANSI with FF FE later") << QByteArray("ab\xFF\xFE") << 1;
}

void tst_Documents::detectBom()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, code);
    // EncodingOfMark returns no value when there is no mark; that is turned into ANSI here, so
    // code 1 in the rows means "no mark found".
    QCOMPARE(platform::EncodingCode(platform::EncodingOfMark(buffer).value_or(platform::TTextEncoding::Ansi)), code);
}

void tst_Documents::sniffExemptsOnlyLowerCaseNfo()
{
    // The bytes 01 to 05 are five control bytes, enough for binary by the rule in sniffKinds, so
    // just the file name can make the difference between the two results below.
    const QByteArray art("\x01\x02\x03\x04\x05\xDB\xDB");
    QVERIFY(WriteBytes(Path(QStringLiteral("art.nfo")), art));
    QVERIFY(WriteBytes(Path(QStringLiteral("ART.NFO")), art));
    platform::TTextEncoding guess = platform::TTextEncoding::Ansi;
    QCOMPARE(int(SniffFile(Path(QStringLiteral("art.nfo")), guess)), int(skText));
    QCOMPARE(int(SniffFile(Path(QStringLiteral("ART.NFO")), guess)), int(skBinary));
}

// ---------------------------------------------------------------- opening

void tst_Documents::htmlDocumentStatusAndColours()
{
    const QString page = Path(QStringLiteral("page.html"));
    // Starts with the UTF-8 mark and ends its lines with LF alone; the status bar checks below
    // follow from these two facts.
    QVERIFY(WriteBytes(page, "\xEF\xBB\xBF<html>\n<body class=\"x\">caf\xC3\xA9</body>\n</html>\n"));
    auto form = MakeForm({page});
    QCOMPARE(form->Documents().size(), 1);
    TDocumentTab *document = form->ActiveDocument();
    TQxMemo *memo = document->Memo();
    QVERIFY(memo);
    QCOMPARE(memo->Core().FileState().FileName, page);
    QCOMPARE(memo->Core().Lines()->At(1), QStringLiteral("<body class=\"x\">caf\u00E9</body>"));
    QCOMPARE(Controls(form).PageControl()->tabText(0), QStringLiteral("page.html"));
    QCOMPARE(Controls(form).StatusPanel(0), QStringLiteral("HTML (Unix)"));
    // With a mark the panel says plain "UTF-8"; the same encoding without one reads "UTF-8 (w/o
    // BOM)", as the openModes rows show.
    QCOMPARE(Controls(form).StatusPanel(3), QStringLiteral("UTF-8"));
    QVERIFY(form->findChild<QAction *>(QStringLiteral("mEncodingUTF8"))->isChecked());
    QCOMPARE(Controls(form).StatusPanel(4), page);
    QCOMPARE(Controls(form).tbSyntax()->text(), QStringLiteral("HTML"));
    QVERIFY(Controls(form).tbSyntax()->isEnabled());
    // The syntax is loaded and coloured from the settings' defaults.
    QVERIFY(memo->Core().Document().Syntax().Styles);
    QCOMPARE(memo->Core().Document().Syntax().Styles->SyntaxName, QStringLiteral("HTML"));
    QVERIFY(!memo->Core().Document().Syntax().Styles->Tags.empty());
    QVERIFY(memo->Core().Document().Syntax().TagMode);
    QCOMPARE(memo->Core().Document().Syntax().Styles->AttributeNameStyle.TextColor,
             TColor(0x0000FF));
    QCOMPARE(memo->Core().Document().Syntax().Styles->CommentStyle.TextColor, TColor(0x008000));
    // The reader's counts went back into the settings.
    QCOMPARE(form->Settings()->ReadInteger(QStringLiteral("HTML"), QStringLiteral("Tags"), -1),
             int(memo->Core().Document().Syntax().Styles->Tags.size()));
    QVERIFY(FPrompts.Asked.isEmpty());
    // Focus is demanded just when the window is active, since a widget in an inactive window does
    // not have it.
    QVERIFY(memo->hasFocus() || !form->isActiveWindow());
}

void tst_Documents::cBlocksGetTheirColours()
{
    // A colour set in the settings reaches the block: C has no tag groups, so
    // its numbering is 3 fixed + keyword groups + comment, number, text, link.
    const QString source = Path(QStringLiteral("main.c"));
    QVERIFY(WriteBytes(source, "#include <stdio.h>\nint main(void) { return 0; }\n"));
    auto form = MakeForm();
    // Written before the file is opened, because opening is what reads the syntax's settings. The
    // colours further down need a second OpenFile for the same reason.
    form->Settings()->WriteInteger(QStringLiteral("C/C++"), QStringLiteral("Keys"), 0);
    QVERIFY(form->OpenFile(source));
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo && memo->Core().Document().Syntax().Styles);
    QCOMPARE(memo->Core().Document().Syntax().Styles->Blocks.size(), size_t(1));
    QCOMPARE(memo->Core().Document().Syntax().Styles->Blocks[0].Color, TColor(0xFF0000));
    // The number of keyword groups is taken from the loaded syntax, as the entries after them
    // shift with it.
    const int keywords = int(memo->Core().Document().Syntax().Styles->KeyWords.size());
    // Entries count from 1. With no keyword groups, comment, number, text and link are entries 4
    // to 7 and the first block is 3 + 0 + 4 + 1 = 8. The text entry is then 8 - 2 = 6, which is
    // the one written with blockEntry - 2 below.
    const int blockEntry = 3 + keywords + 4 + 1;
    form->Settings()->WriteColour(QStringLiteral("C/C++"), QStringLiteral("Color%1").arg(blockEntry), 0x123456);
    form->Settings()->WriteBool(QStringLiteral("C/C++"), QStringLiteral("Bold%1").arg(blockEntry), true);
    form->Settings()->WriteColour(QStringLiteral("C/C++"), QStringLiteral("Color%1").arg(blockEntry - 2), 0x000080);
    QVERIFY(form->OpenFile(source));
    // The second open made a new tab, so the memo is fetched again; the old pointer still means
    // the first document with its old colours.
    memo = form->ActiveMemo();
    QCOMPARE(memo->Core().Document().Syntax().Styles->Blocks[0].Color, TColor(0x123456));
    QCOMPARE(memo->Core().Document().Syntax().Styles->Blocks[0].Style, TFontStyles(fsBold));
    QCOMPARE(memo->Core().Look().ViewStyle().FontColor, TColor(0x000080)); // the "Text" entry
    // Opening the same file twice gives two tabs.
    QCOMPARE(form->Documents().size(), 2);
    // With two tabs on one file name, the search gives the index of the first.
    QCOMPARE(form->DocumentTabs().FindDocumentTab(source), 0);
}

void tst_Documents::nfoGetsTerminalColours()
{
    // Sniffed (capitals are not exempt) but text, then read as OEM text.
    const QString nfo = Path(QStringLiteral("NOTES.NFO"));
    // In code page 437 the bytes C9, CD and BB are double-line box characters and DB is the full
    // block. There is no control byte among them, so the sniffing calls the file text despite its
    // capital name.
    QVERIFY(WriteBytes(nfo, "\xC9\xCD\xBB Notes \xDB\r\n"));
    auto form = MakeForm({nfo});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    QVERIFY(memo->Core().EditOptions().Oem);
    QCOMPARE(memo->Core().FileState().Format.CodePage, 437u);
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("\u2554\u2550\u2557 Notes \u2588"));
    QCOMPARE(memo->Core().Look().ViewStyle().BkColor, TColor(0x000000));
    QCOMPARE(memo->Core().Look().ViewStyle().FontColor, TColor(0xFFFFFF));
    QCOMPARE(memo->Core().Look().ViewStyle().SelBkColor, TColor(0xFFFFFF));
    QVERIFY(memo->Core().Document().Syntax().Styles);
    // Styles exist for such a document but hold no keyword groups; links are still recognised.
    QVERIFY(memo->Core().Document().Syntax().Styles->KeyWords.empty());
    QVERIFY(memo->Core().Document().Syntax().UrlAware);
    // The syntax of an OEM document cannot be changed from the button, which still shows "Ascii"
    // as its name.
    QVERIFY(!Controls(form).tbSyntax()->isEnabled());
    QCOMPARE(Controls(form).tbSyntax()->text(), QStringLiteral("Ascii"));
    QCOMPARE(Controls(form).StatusPanel(0), QStringLiteral("Ascii (Windows)"));
}

void tst_Documents::syntaxMenuSwitchesColouring()
{
    const QString source = Path(QStringLiteral("a.c"));
    QVERIFY(WriteBytes(source, "/* x */ int a;\n"));
    auto form = MakeForm({source});
    TQxMemo *memo = form->ActiveMemo();
    QCOMPARE(memo->Core().Document().Syntax().SyntaxName, QStringLiteral("C/C++"));
    // Looks the entry up by caption on each call and gives nullptr when there is none. It holds
    // the form by reference, so it must not be used after the form is gone.
    auto item = [&form](const QString &caption) -> QAction * {
        for (QAction *action : Controls(form).ElSyntaxMenu()->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    };
    QVERIFY(item(QStringLiteral("C/C++")) && item(QStringLiteral("C/C++"))->isChecked());
    QVERIFY(item(QStringLiteral("HTML")));
    item(QStringLiteral("HTML"))->trigger();
    QCOMPARE(memo->Core().Document().Syntax().SyntaxName, QStringLiteral("HTML"));
    QCOMPARE(memo->Core().Document().Syntax().Styles->SyntaxName, QStringLiteral("HTML"));
    QCOMPARE(Controls(form).tbSyntax()->text(), QStringLiteral("HTML"));
    item(QStringLiteral("Text file"))->trigger();
    // "Text file" means no styles object at all, not an empty one, so code that reads Styles has
    // to test the pointer first. The syntax name is set all the same.
    QVERIFY(!memo->Core().Document().Syntax().Styles);
    QCOMPARE(memo->Core().Document().Syntax().SyntaxName, QStringLiteral("Text file"));
    QVERIFY(item(QStringLiteral("Text file"))->isChecked());
}

void tst_Documents::newDocumentIsUntitled()
{
    auto form = MakeForm();
    form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    TDocumentTab *document = form->ActiveDocument();
    QVERIFY(document && document->Memo());
    // The star at the front of the file name marks a document that has no file yet. It belongs to
    // the name alone: the tab caption below leaves it out.
    QCOMPARE(document->FileName(), QStringLiteral("*New.txt"));
    QVERIFY(document->Untitled());
    // The tab's "*" says modified, for every document; a new one is not.
    QCOMPARE(Controls(form).PageControl()->tabText(Controls(form).PageControl()->currentIndex()), QStringLiteral("New.txt"));
    QCOMPARE(Controls(form).StatusPanel(0), QStringLiteral("Text file (Unix)"));
    QCOMPARE(Controls(form).StatusPanel(3), QStringLiteral("UTF-8 (w/o BOM)"));
    // An untitled document has no path to reopen, so it must not reach the recent list.
    QVERIFY(form->DocumentController().RecentFiles().Files().isEmpty());
}

// A new document takes this system's line break unless its template has one
// of its own; the status bar and the Convert items name the break its save
// writes.
void tst_Documents::newDocumentShowsTheLineBreakItsSaveWrites_data()
{
    QTest::addColumn<QByteArray>("templateBytes"); // "-": no template, New from the extension
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("current"); // the Convert item that is off
    QTest::addColumn<QByteArray>("saved");
    // The typed text ends without a line break, and saving adds one: "a", break, "b" becomes
    // "a\nb\n".
    QTest::newRow("no template") << QByteArray("-") << "Text file (Unix)" << "ConvertToUnix" << QByteArray("a\nb\n");
    QTest::newRow("empty template") << QByteArray() << "Text file (Unix)" << "ConvertToUnix" << QByteArray("a\nb\n");
    // The text goes in before the template's own: "a\nb" in front of "t" gives "a\nbt", and the
    // save adds the missing last break.
    QTest::newRow("one line without end") << QByteArray("t") << "Text file (Unix)" << "ConvertToUnix"
                                          << QByteArray("a\nbt\n");
    // Past the long-line limit the line is shown in rows: still one line.
    QTest::newRow("one long line without end") << QByteArray(3000, 't') << "Text file (Unix)" << "ConvertToUnix"
                                               << QByteArray("a\nb") + QByteArray(3000, 't') + "\n";
    // The template's single CR LF decides the break for the whole document. It also already ends
    // the last line, so the save adds no second one.
    QTest::newRow("template with CR LF") << QByteArray("\r\n") << "Text file (Windows)" << "ConvertToWindows"
                                         << QByteArray("a\r\nb\r\n");
    QTest::newRow("template with CR") << QByteArray("t\r") << "Text file (Macintosh)" << "ConvertToMac"
                                      << QByteArray("a\rbt\r");
}

void tst_Documents::newDocumentShowsTheLineBreakItsSaveWrites()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QString, shown);
    QFETCH(QString, current);
    QFETCH(QByteArray, saved);
    auto form = MakeForm();
    if (templateBytes == "-") {
        form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    } else {
        const QString file = Path(QStringLiteral("templates/Empty.txt"));
        QVERIFY(WriteBytes(file, templateBytes));
        // Opened as a copy, the template lends its text and line break but not its path; the save
        // further down therefore asks for a name.
        QVERIFY(form->OpenFile(file, {.AsUntitledCopy = true}));
    }
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    QCOMPARE(Controls(form).StatusPanel(0), shown);
    // Exactly one Convert item is off, the one for the break the document already has; the other
    // two must be on.
    for (const char *item : {"ConvertToWindows", "ConvertToUnix", "ConvertToMac"})
        QCOMPARE(form->findChild<QAction *>(QLatin1String(item))->isEnabled(), current != QLatin1String(item));
    // Inserted with CR LF in every row on purpose. The saved bytes then show that a break inside
    // inserted text is written as the document's own, for example as LF in the row without a
    // template.
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("a\r\nb"));
    FDialogs.SaveName = Path(QStringLiteral("new.txt"));
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(ReadBytes(Path(QStringLiteral("new.txt"))), saved);
}

void tst_Documents::typingAndUndoThroughTheWindow()
{
    const QString file = Path(QStringLiteral("t.txt"));
    QVERIFY(WriteBytes(file, "abc\r\n"));
    auto form = MakeForm({file});
    // Key presses go to the focused memo, and focus needs an active window, so both are waited for
    // before typing.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TQxMemo *memo = form->ActiveMemo();
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClicks(memo, QStringLiteral("xy"));
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("xyabc"));
    // Polled, as are the action's state and the focus, so the test does not depend on the window
    // updating itself at once.
    QTRY_COMPARE(Controls(form).StatusPanel(1), QStringLiteral("Modified"));
    QTRY_VERIFY(form->Action(QStringLiteral("UndoAction"))->isEnabled());
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    // One undo may take back the last letter or both letters as a group; either is accepted.
    QVERIFY(memo->Core().Lines()->At(0) == QStringLiteral("x") + QStringLiteral("abc") ||
            memo->Core().Lines()->At(0) == QStringLiteral("abc"));
    // Undoes whatever is left, one step or none, so that the final text must be the one loaded
    // from the file.
    while (memo->Core().UndoList().CanUndo())
        memo->Core().UndoList().Undo();
    QCOMPARE(memo->Core().Lines()->At(0), QStringLiteral("abc"));
}

void tst_Documents::openModes_data()
{
    // The reading chosen in the open dialog: 0 detects, 1 is ASCII in code page 437, 2 ANSI, 3
    // UTF-8, 4 UTF-16 little endian, 5 big endian, 6 binary. These are not the codes of
    // sniffKinds, where 4 is big endian.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");    // first line read; empty: a hex document
    QTest::addColumn<QString>("encoding"); // status panel 3
    QTest::newRow("Auto, UTF-8") << 0 << QByteArray("caf\xC3\xA9\r\n") << QStringLiteral("caf\u00E9") << "UTF-8 (w/o BOM)";
    QTest::newRow("ASCII reads code page 437") << 1 << QByteArray("\xC9\xCD\r\n") << QStringLiteral("\u2554\u2550") << "Ansi";
    QTest::newRow("ANSI") << 2 << QByteArray("caf\xC3\xA9\r\n") << QStringLiteral("caf\u00C3\u00A9") << "Ansi";
    // Big endian is asked for, but the bytes FF FE at the start say little endian and win; read
    // the other way round, "hi" would come out as two different characters.
    QTest::newRow("Unicode BE with an LE mark reads by the mark")
        << 5 << QByteArray("\xFF\xFEh\0i\0", 6) << QStringLiteral("hi") << "UTF-16";
    QTest::newRow("Binary") << 6 << QByteArray("plain text\r\n") << QString() << "";
    // A forced reading skips the check for the signature, so the control bytes at its start appear
    // as characters of the first line.
    QTest::newRow("encrypted file forced to ANSI shows its bytes")
        << 2 << EncryptedSignature() << QStringLiteral("\u0001\u0001Qx Scrivo Encrypted") << "Ansi";
}

void tst_Documents::openModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    QFETCH(QString, encoding);
    const QString file = Path(QStringLiteral("mode.txt"));
    QVERIFY(WriteBytes(file, bytes));
    auto form = MakeForm();
    FDialogs.OpenName = file;
    // The dialog double returns this name and reading when the action runs, so both are set before
    // the trigger.
    FDialogs.OpenEncoding = mode;
    form->Action(QStringLiteral("OpenFileAction"))->trigger();
    QCOMPARE(form->Documents().size(), 1);
    TDocumentTab *document = form->ActiveDocument();
    if (line.isEmpty()) {
        QVERIFY(document->Hex());
        QCOMPARE(document->Hex()->Size(), qint64(bytes.size()));
    } else {
        QVERIFY(document->Memo());
        // Compared by its beginning, because the row with the encrypted signature names just the
        // first part of that line.
        QVERIFY2(document->Memo()->Core().Lines()->At(0).startsWith(line),
                 qPrintable(document->Memo()->Core().Lines()->At(0)));
        QCOMPARE(Controls(form).StatusPanel(3), encoding);
        QCOMPARE(document->Memo()->Core().EditOptions().Oem, mode == 1);
    }
    // Gives an empty string when the next file is detected as usual, otherwise a text that says
    // what went wrong, which the check prints.
    const QString next = NextOpenIsDetected(*form);
    QVERIFY2(next.isEmpty(), qPrintable(next));
}

// A reading chosen in the open dialog or with "Open as" reads that file, is
// what a reload reads it with again, and is gone for the next open.
void tst_Documents::readingChoiceHoldsForItsOpenOnly_data()
{
    QTest::addColumn<bool>("openAs"); // "Open as" on the explorer's file, else the open dialog
    QTest::addColumn<int>("mode");        // the open dialog's reading
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("changed"); // the file's bytes when reloaded
    QTest::addColumn<QString>("line");       // the first line, before and after; empty: hex
    QTest::addColumn<QString>("reread");
    QTest::addColumn<bool>("oem"); // with the ASCII colouring

    // The changed bytes are the same two box characters swapped, so the first line tells whether
    // the file was read again and in which code page.
    const QByteArray box("\xC9\xCD\r\n"), boxChanged("\xCD\xC9\r\n");
    const QString boxLine = QStringLiteral("\u2554\u2550"), boxReread = QStringLiteral("\u2550\u2554");
    const QByteArray utf8("caf\xC3\xA9\r\n"), utf8Changed("th\xC3\xA9\r\n");
    QTest::newRow("dialog: ASCII") << false << 1 << box << boxChanged << boxLine << boxReread << true;
    // ANSI turns each byte into one character, so the two bytes C3 A9 of the accented letter
    // become two characters.
    QTest::newRow("dialog: ANSI") << false << 2 << utf8 << utf8Changed << QStringLiteral("caf\u00C3\u00A9")
                                  << QStringLiteral("th\u00C3\u00A9") << false;
    // With no mark and just four NUL bytes, detection would take this for ANSI text by the limit
    // in sniffKinds. Reading "hi" proves the choice was used, and "ok" that the reload kept it.
    QTest::newRow("dialog: UTF-16 LE without mark")
        << false << 4 << QByteArray("h\0i\0\r\0\n\0", 8) << QByteArray("o\0k\0\r\0\n\0", 8) << QStringLiteral("hi")
        << QStringLiteral("ok") << false;
    QTest::newRow("dialog: binary") << false << 6 << utf8 << utf8Changed << QString() << QString() << false;
    QTest::newRow("open as ASCII") << true << 1 << box << boxChanged << boxLine << boxReread << true;
    QTest::newRow("open as UTF-8") << true << 3 << utf8 << utf8Changed << QStringLiteral("caf\u00E9")
                                   << QStringLiteral("th\u00E9") << false;
    QTest::newRow("open as binary") << true << 6 << utf8 << utf8Changed << QString() << QString() << false;
}

void tst_Documents::readingChoiceHoldsForItsOpenOnly()
{
    QFETCH(bool, openAs);
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, changed);
    QFETCH(QString, line);
    QFETCH(QString, reread);
    QFETCH(bool, oem);
    const QString file = Path(QStringLiteral("chosen.txt"));
    QVERIFY(WriteBytes(file, bytes));
    auto form = MakeForm();
    if (!openAs) {
        FDialogs.OpenName = file;
        FDialogs.OpenEncoding = mode;
        form->Opening().FileOpenClick();
    } else {
        // OpenAsClick takes its file from the side panel, so the explorer tab must be current and
        // the file set before the click.
        Controls(form).PageSideControl()->setCurrentWidget(Controls(form).SideTabExplorer());
        form->DocumentController().SetSideOpenFile(file); // selected in the explorer
        form->Opening().OpenAsClick(mode);
    }
    QCOMPARE(form->Documents().size(), 1);
    TDocumentTab *document = form->ActiveDocument();
    QCOMPARE(document->FileName(), file);
    // The panel names a hex document first, then the OEM text, then plain text. All the text rows
    // use CR LF, hence "(Windows)".
    QCOMPARE(Controls(form).StatusPanel(0), line.isEmpty() ? QStringLiteral("Binary file")
                                            : oem           ? QStringLiteral("Ascii (Windows)")
                                                            : QStringLiteral("Text file (Windows)"));
    // Goes through the document on every call, so after the reload it reads the memo the document
    // has then.
    auto firstLine = [&] { return document->Memo()->Core().Lines()->At(0); };
    QCOMPARE(bool(document->Hex()), line.isEmpty());
    if (document->Memo()) {
        QCOMPARE(firstLine(), line);
        QCOMPARE(document->Memo()->Core().EditOptions().Oem, oem);
    } else {
        QCOMPARE(document->Hex()->Size(), qint64(bytes.size()));
    }

    // Changed on disk and reloaded: read as it was opened.
    QVERIFY(WriteBytes(file, changed));
    form->Saving().ReloadDocument(document);
    // Nothing was typed, so the reload must go ahead without asking about lost changes.
    QCOMPARE(FPrompts.Asked, QStringList());
    if (document->Memo()) {
        QCOMPARE(firstLine(), reread);
        QCOMPARE(document->Memo()->Core().EditOptions().Oem, oem);
    } else {
        QCOMPARE(document->Hex()->Size(), qint64(changed.size()));
    }

    // The next open detects again: UTF-8 text, not OEM, not bytes.
    const QString next = Path(QStringLiteral("next.txt"));
    // A reading left over from the row would show: code page 437 or ANSI would give other
    // characters than the accented letter, and binary would give a hex view with no memo.
    QVERIFY(WriteBytes(next, "caf\xC3\xA9\r\n"));
    QVERIFY(form->OpenFile(next));
    TDocumentTab *nextDocument = form->ActiveDocument();
    QVERIFY(nextDocument != document && nextDocument->Memo());
    QCOMPARE(nextDocument->Memo()->Core().Lines()->At(0), QStringLiteral("caf\u00E9"));
    QVERIFY(!nextDocument->Memo()->Core().EditOptions().Oem);
    QCOMPARE(Controls(form).StatusPanel(3), QStringLiteral("UTF-8 (w/o BOM)"));
    QCOMPARE(Controls(form).StatusPanel(0), QStringLiteral("Text file (Windows)"));
}

void tst_Documents::untitledCopyStaysOutOfTheRecentList()
{
    const QString file = Path(QStringLiteral("templates/Empty.html"));
    QVERIFY(WriteBytes(file, "<html>\r\n"));
    auto form = MakeForm();
    QVERIFY(form->OpenFile(file, {.AsUntitledCopy = true}));
    TDocumentTab *document = form->ActiveDocument();
    QCOMPARE(document->FileName(), QStringLiteral("*Empty.html"));
    QCOMPARE(Controls(form).PageControl()->tabText(0), QStringLiteral("Empty.html"));
    QCOMPARE(Controls(form).StatusPanel(0), QStringLiteral("HTML (Windows)"));
    QVERIFY(form->DocumentController().RecentFiles().Files().isEmpty());
    // Its first save asks for a name.
    FDialogs.SaveName = Path(QStringLiteral("page.html"));
    // The text goes in at the start, in front of the template's own, which gives "x<html>" in the
    // saved file.
    TQxEditOps::SetSelText(document->Memo()->Core(), QStringLiteral("x"));
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(FDialogs.SaveAsked, 1);
    QCOMPARE(document->FileName(), Path(QStringLiteral("page.html")));
    QCOMPARE(ReadBytes(Path(QStringLiteral("page.html"))), QByteArray("x<html>\r\n"));
    // Saving gave the document a real path, and from that moment it belongs in the list; the
    // template's path stays out.
    QCOMPARE(form->DocumentController().RecentFiles().Files(), QStringList{Path(QStringLiteral("page.html"))});
    // The template itself must come through the save unchanged.
    QCOMPARE(ReadBytes(file), QByteArray("<html>\r\n"));
}

void tst_Documents::droppedFilesOpenInOrderFoldersNot()
{
    const QString a = Path(QStringLiteral("a.txt"));
    const QString b = Path(QStringLiteral("b.css"));
    QVERIFY(WriteBytes(a, "a"));
    QVERIFY(WriteBytes(b, "b {}"));
    QDir().mkpath(Path(QStringLiteral("folder")));
    auto form = MakeForm();
    QMimeData mime;
    // Four entries, of which the folder and the missing file are skipped. The second name in the
    // alphabet comes first, so a sorted list would fail the order check.
    mime.setUrls({QUrl::fromLocalFile(b), QUrl::fromLocalFile(Path(QStringLiteral("folder"))),
                  QUrl::fromLocalFile(Path(QStringLiteral("missing.txt"))), QUrl::fromLocalFile(a)});
    // The drag enters the window first, which makes it the drop's target.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QCOMPARE(form->Documents().size(), 2);
    QCOMPARE(form->Documents().at(0)->FileName(), b);
    QCOMPARE(form->Documents().at(1)->FileName(), a);
    // Skipped entries raise no message here, whereas OpenFile on a folder or a missing file does,
    // as badInput checks.
    QVERIFY(FPrompts.Asked.isEmpty());
}

// ---------------------------------------------------------------- closing

void tst_Documents::closeQuestion_data()
{
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Cancel keeps it") << false << mrCancel << false << false;
    QTest::newRow("No closes without saving") << false << mrNo << false << true;
    QTest::newRow("Yes saves and closes") << false << mrYes << false << true;
    QTest::newRow("Yes with a failed save keeps it") << false << mrYes << true << false;
    // No name is set in FDialogs for this row, which acts as a cancelled Save As; the document
    // must then survive although the answer was Yes.
    QTest::newRow("Yes with a cancelled Save As keeps it") << true << mrYes << false << false;
}

void tst_Documents::closeQuestion()
{
    QFETCH(bool, untitled);
    QFETCH(int, answer);
    QFETCH(bool, saveFails);
    QFETCH(bool, closed);
    // Placed in a folder of its own so that a failing row can take the folder away without
    // touching other files.
    const QString file = Path(QStringLiteral("folder/doc.txt"));
    QVERIFY(WriteBytes(file, "one\r\n"));
    auto form = MakeForm();
    if (untitled)
        form->DocumentController().NewFromExtension(QStringLiteral(".txt"));
    else
        QVERIFY(form->OpenFile(file));
    TQxMemo *memo = form->ActiveMemo();
    // The caret goes to the very start so that the insertion gives "edit one", which the checks
    // below rely on.
    memo->Core().EditView().SetCaretPos({0, 0});
    TQxEditOps::SetSelText(memo->Core(), QStringLiteral("edit "));
    QVERIFY(memo->Core().FileState().Modified);
    if (saveFails) {
        // With an ordinary file in place of the folder, the path folder/doc.txt cannot be created
        // at all. This makes the save fail without relying on file permissions.
        QVERIFY(QDir(Path(QStringLiteral("folder"))).removeRecursively());
        QVERIFY(WriteBytes(Path(QStringLiteral("folder")), "a file where the folder was"));
    }
    // The first answer is for the save question; the second is at hand for a message that may
    // follow, as after a failed save.
    FPrompts.Answers = {answer, mrOk};
    form->Action(QStringLiteral("CloseAction"))->trigger();
    QCOMPARE(FPrompts.Asked.first(), QStringLiteral("Message|The current file has changed. Save changes?"));
    QCOMPARE(form->Documents().isEmpty(), closed);
    if (!closed) {
        // The same memo, still modified and with its text: a close that was stopped must not lose
        // or reload anything.
        QCOMPARE(form->ActiveMemo(), memo);
        QVERIFY(memo->Core().FileState().Modified);
        QCOMPARE(memo->Core().Lines()->At(0).left(5), QStringLiteral("edit "));
    }
    // The CR LF of the file is kept by the save; just the inserted word is new.
    if (answer == mrYes && !untitled && !saveFails)
        QCOMPARE(ReadBytes(file), QByteArray("edit one\r\n"));
    if (answer == mrNo)
        QCOMPARE(ReadBytes(file), QByteArray("one\r\n"));
    if (untitled)
        QCOMPARE(FDialogs.SaveAsked, 1);
}

void tst_Documents::failedLoadLeavesUntitledDocument()
{
    // Forced UTF-8 on bytes that are not: the load fails, and what the tab
    // shows must never be saved over the original.
    const QString file = Path(QStringLiteral("latin.txt"));
    // E9 opens a sequence of three bytes in UTF-8, but a blank follows it, so the bytes are not
    // valid UTF-8.
    const QByteArray original("caf\xE9 au lait\r\n");
    QVERIFY(WriteBytes(file, original));
    auto form = MakeForm();
    FDialogs.OpenName = file;
    FDialogs.OpenEncoding = 3;
    FPrompts.Answers = {mrOk};
    form->Opening().FileOpenClick();
    QCOMPARE(form->Documents().size(), 1);
    QCOMPARE(FPrompts.Asked.size(), 1);
    QVERIFY(FPrompts.Asked.first().contains(QStringLiteral("Could not open the file!")));
    TDocumentTab *document = form->ActiveDocument();
    QVERIFY(document->Untitled());
    // The star cuts the tie to latin.txt: the name is kept as a hint, but a save has no path to
    // write to and must ask.
    QCOMPARE(document->FileName(), QStringLiteral("*latin.txt"));
    // Save goes through Save As; cancelling it writes nothing.
    TQxEditOps::SetSelText(document->Memo()->Core(), QStringLiteral("x"));
    // No save name is set, so Save As counts as cancelled and the save reports false.
    QVERIFY(!form->Saving().FileSaveClick());
    QCOMPARE(FDialogs.SaveAsked, 1);
    QCOMPARE(ReadBytes(file), original);
    // The forced UTF-8 was for that open only.
    const QString next = NextOpenIsDetected(*form);
    QVERIFY2(next.isEmpty(), qPrintable(next));
}

void tst_Documents::badInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("outcome"); // text, binary, refused

    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator random(17);
    QByteArray noise(64 * 1024, '\0');
    for (char &c : noise)
        c = char(random.bounded(256));
    QTest::newRow("random bytes") << "noise.dat" << noise << "binary";
    QTest::newRow("0-byte file") << "empty.c" << QByteArray() << "text";
    QTest::newRow("name with blanks") << "my notes.txt" << QByteArray("a b\n") << "text";
    QTest::newRow("non-ASCII name") << "\u00FCber \u6587\u5B57.html" << QByteArray("<p>\n") << "text";
    QTest::newRow("newline in the name") << "two\nlines.txt" << QByteArray("x") << "text";
    QTest::newRow("folder") << "a folder" << QByteArray() << "refused";
    // Opening a FIFO for reading normally blocks until a writer appears. None ever does here, so
    // it has to be refused before it is opened, or the test hangs.
    QTest::newRow("FIFO") << "pipe" << QByteArray() << "refused";
    QTest::newRow("device") << "/dev/null" << QByteArray() << "refused";
    QTest::newRow("missing") << "gone.txt" << QByteArray() << "refused";
}

void tst_Documents::badInput()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, outcome);
    // An absolute name such as /dev/null is used as it is; the others are placed in the test's own
    // folder.
    QString path = name.startsWith(QLatin1Char('/')) ? name : Path(name);
    // Each kind of path is made in its own way. The device and gone.txt match none of the
    // branches, so nothing is created for them.
    if (name == QLatin1String("a folder"))
        QVERIFY(QDir().mkpath(path));
    else if (name == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (!name.startsWith(QLatin1Char('/')) && name != QLatin1String("gone.txt"))
        QVERIFY(WriteBytes(path, bytes));

    auto form = MakeForm();
    // Needed by the refused rows, where the error message waits for its OK; rows that open must
    // leave it unused, which the check of Asked proves.
    FPrompts.Answers = {mrOk};
    const bool opened = form->OpenFile(path);
    QCOMPARE(opened, outcome != QLatin1String("refused"));
    if (!opened) {
        QVERIFY(form->Documents().isEmpty());
        QCOMPARE(FPrompts.Asked.size(), 1);
        QVERIFY(FPrompts.Asked.first().contains(QStringLiteral("Could not open the file!")));
        return;
    }
    QVERIFY(FPrompts.Asked.isEmpty());
    TDocumentTab *document = form->ActiveDocument();
    QCOMPARE(document->FileName(), path);
    QCOMPARE(Controls(form).PageControl()->tabText(0), QFileInfo(path).fileName());
    if (outcome == QLatin1String("binary")) {
        QVERIFY(document->Hex());
        QCOMPARE(document->Hex()->Size(), qint64(bytes.size()));
        // One byte from the middle of the data shows that the hex view holds the file's content
        // and not just its size.
        QCOMPARE(document->Hex()->ByteAt(100), quint8(bytes.at(100)));
        QCOMPARE(Controls(form).StatusPanel(0), QStringLiteral("Binary file"));
        QVERIFY(!Controls(form).tbSyntax()->isEnabled());
    } else {
        QVERIFY(document->Memo());
        QVERIFY(!document->Modified());
    }
    // The open went into the recent list, and the window still paints.
    QCOMPARE(form->DocumentController().RecentFiles().Files().first(), path);
    QVERIFY(!form->grab().isNull());
}

void tst_Documents::recentFilesAreStoredAndClickedEntriesLeave()
{
    const QString a = Path(QStringLiteral("a.txt"));
    const QString b = Path(QStringLiteral("b.txt"));
    QVERIFY(WriteBytes(a, "a"));
    QVERIFY(WriteBytes(b, "b"));
    auto form = MakeForm({a, b});
    // The list has the latest opened file first, so a then b on the command line gives b, a.
    QCOMPARE(form->DocumentController().RecentFiles().Files(), (QStringList{b, a}));
    // Closing the document keeps its entry; closing the window stores the list.
    form->Opening().LTBCloseClick();
    // Closing the window is what stores the list, so this has to come before the stored copy is
    // read.
    QVERIFY(form->close());
    form.reset();
    // A separate list object loaded from the registry sees what was really stored, not what the
    // closed window still held in memory.
    TRecentFiles stored;
    stored.Load(FRegistry);
    QCOMPARE(stored.Files(), (QStringList{b, a}));

    // A clicked entry leaves the list; an existing file comes back on top,
    // a missing one stays off.
    QVERIFY(QFile::remove(b));
    form = MakeForm();
    QCOMPARE(Controls(form).mruReopen()->actions().size(), 2);
    Controls(form).mruReopen()->actions().at(0)->trigger(); // b, missing
    QCOMPARE(form->DocumentController().RecentFiles().Files(), (QStringList{a}));
    QVERIFY(form->Documents().isEmpty());
    QVERIFY(FPrompts.Asked.isEmpty());
    // Index 0 again, but the click on b took that entry out of the menu, so this one is a. It
    // leaves the list too, and the successful open puts it back.
    Controls(form).mruReopen()->actions().at(0)->trigger(); // a
    QCOMPARE(form->Documents().size(), 1);
    QCOMPARE(form->DocumentController().RecentFiles().Files(), (QStringList{a}));
    // Names differing only in case are one entry.
    form->DocumentController().RecentFiles().Add(a.toUpper());
    QCOMPARE(form->DocumentController().RecentFiles().Files(), (QStringList{a.toUpper()}));
}

void tst_Documents::warnChangeIsOffByDefault()
{
    auto form = MakeForm();
    QVERIFY(!form->DocumentController().WarnChange());
    form->Settings()->WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("WarnChange"), true);
    // A changed setting reaches the controller when the settings are applied; writing the value
    // alone is not relied on.
    form->ApplySettings();
    QVERIFY(form->DocumentController().WarnChange());
}

void tst_Documents::tabWarningFormCanBeTurnedOff()
{
    auto form = MakeForm();
    QStringList shown;
    // Called in place of running the dialog; the number it returns is taken as the dialog's
    // result. It fills the local list by reference, so it is replaced before the later files open.
    FPrompts.OnDialog = [&shown](QDialog &dialog) {
        auto text = [&dialog](const char *name) {
            return dialog.findChild<QLabel *>(QString::fromLatin1(name))->text();
        };
        shown << dialog.windowTitle() + QLatin1Char('|') + text("lblHead") + QLatin1Char('|') + text("lblTabs")
                     + text("lblTabNr") + QLatin1Char('|') + text("lblLines") + text("lblLineNr");
        dialog.grab().save((qx::test::BinaryDir() + QStringLiteral("/tests/tab-warning.png")));
        return int(QDialog::Accepted);
    };
    // One tab in the second line and two in the third: 3 tabs in 2 changed lines, the numbers the
    // dialog must show.
    QVERIFY(OpenTextFile(*form, QStringLiteral("tabs.txt"), QStringLiteral("a\nb\tc\n\t\td\n")));
    QCOMPARE(FPrompts.Dialogs, QStringList{"TabCharsForm"});
    QCOMPARE(shown, QStringList{"Message|Tab characters were found in the file.|Tab characters found:3|"
                                "Lines changed:2"});
    // OK alone does not turn the warning off; that takes the tick in the box, tried next.
    QVERIFY(!form->Settings()->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("NoTabsWarning"), false));
    QVERIFY(FPrompts.Asked.isEmpty());

    // OK with "Don't show this dialog" ticked: no warning from then on.
    FPrompts.OnDialog = [](QDialog &dialog) {
        dialog.findChild<QCheckBox *>(QStringLiteral("cbDontShow"))->setChecked(true);
        return int(QDialog::Accepted);
    };
    QVERIFY(OpenTextFile(*form, QStringLiteral("more.txt"), QStringLiteral("\tx\n")));
    QCOMPARE(FPrompts.Dialogs.size(), 2);
    QVERIFY(form->Settings()->ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("NoTabsWarning"), false));
    // This file has a tab as well, so an unchanged count of two dialogs shows that the stored
    // setting is obeyed.
    QVERIFY(OpenTextFile(*form, QStringLiteral("last.txt"), QStringLiteral("\ty\n")));
    QCOMPARE(FPrompts.Dialogs.size(), 2);
}

void tst_Documents::twoDocumentsScreenshot()
{
    const QString source = Path(QStringLiteral("hello.c"));
    QVERIFY(WriteBytes(source, "#include <stdio.h>\n\n/* Greets the world. */\nint main(void)\n{\n"
                      "    const char *text = \"Hello, world\";\n    printf(\"%s %d\\n\", text, 42);\n"
                      "    return 0;\n}\n"));
    const QString page = Path(QStringLiteral("page.html"));
    QVERIFY(WriteBytes(page, "<!DOCTYPE html>\n<html>\n<head>\n  <title>Scrivo</title>\n</head>\n<body>\n"
                    "  <!-- a comment -->\n  <p class=\"intro\">Hello &amp; welcome</p>\n"
                    "  <a href=\"https://example.org/\">link</a>\n</body>\n</html>\n"));
    auto form = MakeForm({page, source});
    QCOMPARE(form->Documents().size(), 2);
    // Of two files on the command line, the last one ends up in front, which is why the C file is
    // the one drawn below.
    QCOMPARE(Controls(form).PageControl()->currentIndex(), 1);
    // Lets pending layout and paint events run before the window is captured.
    QTest::qWait(100);
    const QImage shot = form->grab().toImage();
    // The picture goes to the path in this environment variable, or into the build folder when it
    // is unset or empty.
    QString target = QString::fromLocal8Bit(qgetenv("QX_DOCUMENTS_SCREENSHOT"));
    if (target.isEmpty())
        target = (qx::test::BinaryDir() + QStringLiteral("/tests/documents.png"));
    QVERIFY(shot.save(target));
    // The C document is drawn in colour: more than black, white and greys.
    const QImage editor = form->ActiveMemo()->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < editor.height(); y += 2)
        for (int x = 0; x < editor.width(); x += 2) {
            const QColor c = editor.pixelColor(x, y);
            // Adds 1 for a pixel whose red and green, or green and blue, differ by more than 40.
            // Pure blue (0, 0, 255) differs by 255 and counts; any grey differs by 0 and does not.
            // Every second pixel in each direction is enough for this.
            coloured += qAbs(c.red() - c.green()) > 40 || qAbs(c.green() - c.blue()) > 40;
        }
    QVERIFY(coloured > 20);
}

void tst_Documents::longDocumentOpensAtItsFirstLine()
{
    // Longer than the window: the tab is filled before it is laid out.
    QString text;
    for (int i = 1; i <= 2000; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    auto form = MakeForm();
    QVERIFY(OpenTextFile(*form, QStringLiteral("long.txt"), text));
    TQxMemo *memo = form->ActiveMemo();
    // Lines count from 0 here. The view's top line, the scroll bar and the caret are checked
    // separately, since any one of them could be left at the end of the text after filling.
    QCOMPARE(memo->Core().EditView().Metrics().TopLine, 0);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QCOMPARE(memo->Core().EditView().Selection().CaretLine, 0);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_Documents)
#include "tst_Documents.moc"
