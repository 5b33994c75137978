// The clip library: clip files, index files, Keys.txt upkeep, the panel's
// commands on a library in a temporary folder, and inserting a clip.

#include "editor/widget/QxMemo.h"
#include "platform/IniFile.h"
#include "workspace/ClipEditor.h"
#include "workspace/ClipForm.h"
#include "workspace/ClipHost.h"
#include "workspace/ClipLibrary.h"

#include "text/QxMemoStrings.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QListWidget>
#include <QMenu>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// The main window as the panel sees it: scripted answers, recorded messages.
class TFakeClipHost : public IQxClipHost
{
public:
    // The panel keeps its library in Data/Clips below this folder, which Root() in the test class
    // must match.
    QString Folder;
    // Null until a test lends its own memo; the host does not own it.
    TQxMemo *Memo = nullptr;
    bool ClipTab = true;
    QStringList Inputs; // a null string cancels
    // Taken from the front, one for each question. With none left the answer is No, so a forgotten
    // answer cannot delete anything.
    QList<bool> Answers;
    QStringList Messages, Errors, Asked;
    QHash<QString, QString> Settings;

    TQxMemo *ActiveMemo() const override { return Memo; }
    bool ClipTabActive() const override { return ClipTab; }
    int SideHeight() const override { return 400; }
    QString DataFolder() const override { return Folder; }
    // A key 044 without a default gives "#044", which lets a test tell which message was shown.
    QString Text(const QString &, const QString &key, const QString &def) const override
    {
        // Texts without an English default stand as their key, so tests see them.
        return def.isEmpty() ? QStringLiteral("#") + key : def;
    }
    // The question is recorded before it is answered, so Asked holds refused questions as well.
    bool AskYesNo(const QString &, const QString &text) override
    {
        Asked << text;
        return !Answers.isEmpty() && Answers.takeFirst();
    }
    bool InputQuery(const QString &caption, const QString &, QString &value) override
    {
        Asked << caption;
        // Both an empty list and a null string cancel and leave value alone. Only the null string
        // is consumed; an empty but non-null string counts as typed input.
        if (Inputs.isEmpty() || Inputs.first().isNull()) {
            if (!Inputs.isEmpty())
                Inputs.removeFirst();
            return false;
        }
        value = Inputs.takeFirst();
        return true;
    }
    void ShowMessage(const QString &text) override { Messages << text; }
    void ShowError(const QString &text) override { Errors << text; }
    // Section and key are joined with a slash to one hash key, the same way as in WriteSetting, so
    // a written value is found again.
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override
    {
        return Settings.value(section + QLatin1Char('/') + key, def);
    }
    void WriteSetting(const QString &section, const QString &key, const QString &value) override
    {
        Settings.insert(section + QLatin1Char('/') + key, value);
    }
};

// What the clip editor is filled with when the panel shows it.
struct TEditorScript
{
    // A null Key keeps the shortcut the editor already shows, while an empty one chooses none.
    QString Name, Start, End, Key;
    bool Accept = true;
};

} // namespace

// Tests the clip library at two levels. The first group calls TClipLibrary and the key line
// functions directly on files in a temporary folder; the second clicks through a TQxClipForm and
// then compares the files it left behind. The panel talks to FHost instead of a main window, and
// its clip editor is filled from FScripts instead of by a user. Inputs, answers and scripts are
// queues, so a test must add them before the click that uses them and in the order of use.
class TestClipLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clipTextRoundTrip_data();
    void clipTextRoundTrip();
    void invalidUtf8StopsAtTheBadByte();
    void clipTextRoundTripRandom();
    void listFilesReadUtf8ElseAnsiAndWriteUtf8();
    void keysUpkeepTouchesOnlyItsOwnPaths();
    void namesThatLeaveTheFolderAreRefused_data();
    void namesThatLeaveTheFolderAreRefused();
    void clipByPathReadsOnlyInsideTheLibrary();

    void firstShowCreatesDefault();
    void defaultCannotBeRenamedOrDeleted();
    void categoryAndMenuCommandsKeepKeysInStep();
    void refusedNameCreatesNothing();
    void insertWrapsTheSelection();
    void shortcutWarningDropsTheShortcut();
    void renamingAClipWritesTheNewFileFirst();
    void addingExistingNamesKeepsOneEntry();

private:
    // Builds the panel on the first call and returns the same one afterwards. Tests of the file
    // level never call it and so run without a window.
    TQxClipForm &Panel();
    // Adds a clip to the selected menu, so a test has to create and select a menu first.
    void AddClip(const TEditorScript &script);
    QString Root() const { return FDir->filePath(QStringLiteral("Data/Clips")); }

    std::unique_ptr<QTemporaryDir> FDir;
    // The panel works with this very object, so a test can still add answers or switch the tab
    // after the panel is built.
    TFakeClipHost FHost;
    std::unique_ptr<QWidget> FWindow;
    // Owned by FWindow as its child widget. It must be set to null whenever the window is reset,
    // since Panel() takes a non-null pointer for a live panel.
    TQxClipForm *FPanel = nullptr;
    // One entry is used up each time the panel shows the editor.
    QList<TEditorScript> FScripts;
};

void TestClipLibrary::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    // Assigning a fresh host empties the queues and records of the previous test and puts ClipTab
    // back to true.
    FHost = TFakeClipHost();
    FHost.Folder = FDir->path();
    FScripts.clear();
    FPanel = nullptr;
    FWindow.reset();
}

void TestClipLibrary::cleanup()
{
    // The pointer goes first, then the window with the panel in it, and the folder last, so the
    // panel never outlives the files it works on.
    FPanel = nullptr;
    FWindow.reset();
    FDir.reset();
}

TQxClipForm &TestClipLibrary::Panel()
{
    if (!FPanel) {
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(240, 400);
        FPanel = new TQxClipForm(FHost, FWindow.get());
        // Stands in for showing the editor as a dialog, so no test waits for a user. The panel
        // acts on the returned dialog code as if a user had closed the editor.
        FPanel->ShowEditor = [this](TClipEditorForm &editor) {
            // An editor that no script expects is cancelled, which leaves the library as it was.
            if (FScripts.isEmpty())
                return int(QDialog::Rejected);
            const TEditorScript script = FScripts.takeFirst();
            editor.txtItem->setText(script.Name);
            editor.DataMemo->setPlainText(script.Start);
            editor.DataMemo2->setPlainText(script.End);
            if (!script.Key.isNull()) // null: the stored shortcut stays chosen
                editor.ChooseShortcut(script.Key);
            // The fields are filled even when Accept is false, so a cancelled edit still carries
            // text that must not be saved.
            return int(script.Accept ? QDialog::Accepted : QDialog::Rejected);
        };
        FWindow->show();
    }
    return *FPanel;
}

void TestClipLibrary::AddClip(const TEditorScript &script)
{
    // The script has to be queued before the click, because the click shows the editor and takes
    // the script from the list.
    FScripts.append(script);
    Panel().tbSubUserAddClick();
}

// ---------------------------------------------------------------- files

void TestClipLibrary::clipTextRoundTrip_data()
{
    // The columns are the text given to WriteClip, the raw bytes expected for TextA in the file,
    // and the text ReadClip must return.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("readBack");
    // A line break is stored as the single byte 26 (hex 1a), so a text of several lines stays one
    // line of the ini file.
    QTest::newRow("three lines give two 26s") << QStringLiteral("<b>\r\n  x\r\n</b>")
                                              << QByteArray("<b>\x1a  x\x1a</b>")
                                              << QStringLiteral("<b>\r\n  x\r\n</b>");
    // The literal is split after \x1a because a hex escape takes in every hex digit that follows,
    // and b is one.
    QTest::newRow("lone LF becomes CR LF") << QStringLiteral("a\nb\n") << QByteArray("a\x1a" "b\x1a")
                                           << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("lone CR becomes CR LF") << QStringLiteral("a\rb") << QByteArray("a\x1a" "b")
                                           << QStringLiteral("a\r\nb");
    // The accented letter takes two bytes and the last character three. The two leading blanks
    // must survive, although ini readers often trim them.
    QTest::newRow("UTF-8 and leading blanks") << QStringLiteral("  caf\u00e9 \u65e5")
                                              << QByteArray("  caf\xc3\xa9 \xe6\x97\xa5")
                                              << QStringLiteral("  caf\u00e9 \u65e5");
}

void TestClipLibrary::clipTextRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);
    const TClipLibrary library(Root());
    // End and Key are the same in every row, so a text that spilled over into the next entries
    // would show in the comparisons below.
    library.WriteClip(QStringLiteral("(Default)"), QStringLiteral("HTML"), QStringLiteral("Bold"),
                      {text, QStringLiteral("end"), QStringLiteral("Ctrl+Alt+B")});
    const QString path = library.ClipPath(QStringLiteral("(Default)"), QStringLiteral("HTML"), QStringLiteral("Bold"));
    // Reads the bytes without going through ReadClip. Otherwise a mistake made alike in writing
    // and reading would cancel itself out.
    const platform::TMemIniFile ini(path);
    QCOMPARE(ini.ReadRaw(QStringLiteral("Data"), QStringLiteral("TextA")).value_or(QByteArray()), stored);
    QVERIFY(!ReadBytes(path).contains("\n\n")); // no line of the file was broken
    const TClipText clip = library.ReadClip(QStringLiteral("(Default)"), QStringLiteral("HTML"), QStringLiteral("Bold"));
    QCOMPARE(clip.Start, readBack);
    QCOMPARE(clip.End, QStringLiteral("end"));
    QCOMPARE(clip.Key, QStringLiteral("Ctrl+Alt+B"));
}

void TestClipLibrary::invalidUtf8StopsAtTheBadByte()
{
    const TClipLibrary library(Root());
    const QString path = library.ClipPath(QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("x"));
    // TextA holds a valid two-byte letter, a stored line break, then c and the byte ff, which
    // UTF-8 never uses. TextB holds the first two bytes of a three-byte character.
    QVERIFY(WriteBytes(path, "[Data]\r\nTextA=ab\xc3\xa9\x1a" "c\xff" "def\r\nTextB=\xe6\x97\r\nKey=\r\n"));
    const TClipText clip = library.ReadClip(QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("x"));
    // Everything before the bad byte is kept, the line break included; "def" after it is dropped.
    QCOMPARE(clip.Start, QStringLiteral("ab\u00e9\r\nc"));
    QCOMPARE(clip.End, QString()); // an incomplete sequence alone gives nothing: the default
}

void TestClipLibrary::clipTextRoundTripRandom()
{
    // Any text reads back with every line break as CR LF and nothing else changed.
    QRandomGenerator random(4116);
    // Besides letters, this mixes in what an ini file could misread: the equals sign, brackets,
    // comment signs, quotes, blanks, tabs and both halves of a line break.
    const QString alphabet = QStringLiteral("ab =[]\t\r\n\u00e9\u20ac;#\"'");
    const TClipLibrary library(Root());
    for (int round = 0; round < 200; ++round) {
        QString text;
        // The upper bound is exclusive, so a text has 1 to 39 characters.
        const int length = random.bounded(1, 40);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        library.WriteClip(QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("r"), {text, text, {}});
        QString expected = text;
        // The pairs must be reduced first, or each would count as two breaks. CR CR LF, for
        // example, becomes CR LF, then LF LF, and at last two CR LF.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        expected.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const TClipText clip = library.ReadClip(QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("r"));
        QCOMPARE(clip.Start, expected);
        QCOMPARE(clip.End, expected);
    }
}

void TestClipLibrary::listFilesReadUtf8ElseAnsiAndWriteUtf8()
{
    const TClipLibrary library(Root());
    // The byte e9 followed by CR is not valid UTF-8, so the whole file is read as ANSI.
    QVERIFY(WriteBytes(library.IndexPath(), "Zeta\r\ncaf\xe9\r\nalpha\r\n")); // ANSI (1252)
    // Reading also sorts without regard to case: alpha comes before Zeta, although a capital Z has
    // the lower character code.
    QCOMPARE(library.ReadIndex(), (QStringList{QStringLiteral("alpha"), QStringLiteral("caf\u00e9"), QStringLiteral("Zeta")}));
    // Valid UTF-8 this time, with bare LF line ends, which are accepted too.
    QVERIFY(WriteBytes(library.IndexPath(), "\xe6\x97\xa5\nb\n"));
    QCOMPARE(library.ReadIndex(), (QStringList{QStringLiteral("b"), QStringLiteral("\u65e5")}));
    library.WriteIndex({QStringLiteral("caf\u00e9"), QStringLiteral("\u65e5")});
    // Writing gives UTF-8 without a byte order mark, and CR LF after every name, the last one
    // included.
    QCOMPARE(ReadBytes(library.IndexPath()), QByteArray("caf\xc3\xa9\r\n\xe6\x97\xa5\r\n"));
}

void TestClipLibrary::keysUpkeepTouchesOnlyItsOwnPaths()
{
    // The lines are near misses of one another: Webby starts with Web, the third has Web only as
    // menu and clip, HTML5 starts with HTML, and the last has no path at all.
    const QStringList lines{QStringLiteral("Ctrl+Alt+1|Web\\HTML\\Bold"), QStringLiteral("Ctrl+Alt+2|Webby\\HTML\\Bold"),
                            QStringLiteral("Ctrl+Alt+3|Other\\Web\\Web"), QStringLiteral("Ctrl+Alt+4|Web\\HTML5\\Nav"),
                            QStringLiteral("Ctrl+Alt+5")};
    QStringList renamed = lines;
    RenameKeysUnder(renamed, QStringLiteral("Web"), QStringLiteral("Site"));
    // Only the first and fourth lines have the category Web, so only these two change. Their
    // shortcuts and the order of the lines stay.
    QCOMPARE(renamed, (QStringList{QStringLiteral("Ctrl+Alt+1|Site\\HTML\\Bold"), lines[1], lines[2],
                                   QStringLiteral("Ctrl+Alt+4|Site\\HTML5\\Nav"), lines[4]}));
    QStringList removed = lines;
    RemoveKeysUnder(removed, QStringLiteral("Web\\HTML"));
    // A path matches by whole parts: Web\HTML takes the first line but leaves Web\HTML5\Nav.
    QCOMPARE(removed, (QStringList{lines[1], lines[2], lines[3], lines[4]}));
    QCOMPARE(FindKeyLine(lines, QStringLiteral("Ctrl+Alt+5")), 4); // a line without "|" is all shortcut
    // All five lines begin with this text, yet none has it as its complete shortcut.
    QCOMPARE(FindKeyLine(lines, QStringLiteral("Ctrl+Alt+")), -1);
    QCOMPARE(FindKeyLine(lines, QString()), -1);
    // These two checks pin both the number and the order of the shortcuts: 37 entries stand before
    // Shift+Ctrl+Alt+0.
    QCOMPARE(ClipShortcutTexts().size(), 73);
    QCOMPARE(ClipShortcutTexts().at(37), QStringLiteral("Shift+Ctrl+Alt+0"));
}

void TestClipLibrary::namesThatLeaveTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("HTML 5 (new)") << true;
    QTest::newRow("default") << QStringLiteral("(Default)") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("slash") << QStringLiteral("a/b") << false;
    // The backslash separates category, menu and clip in Keys.txt, so a name that held one would
    // read as two parts.
    QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
    QTest::newRow("dot dot") << QStringLiteral("..") << false;
    // Two dots are refused anywhere in a name, not only when they are the whole of it.
    QTest::newRow("dot dot inside") << QStringLiteral("x..y") << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    // Index files hold one name per line, so a name with a break would come back as two entries.
    QTest::newRow("line break") << QStringLiteral("a\nb") << false;
}

void TestClipLibrary::namesThatLeaveTheFolderAreRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(IsValidClipName(name), valid);
}

void TestClipLibrary::clipByPathReadsOnlyInsideTheLibrary()
{
    const TClipLibrary library(Root());
    // ClipByPath takes a path as Keys.txt writes it, category\menu\clip without the .ini suffix.
    library.WriteClip(QStringLiteral("Web"), QStringLiteral("HTML"), QStringLiteral("Bold"),
                      {QStringLiteral("<b>"), QStringLiteral("</b>"), {}});
    QVERIFY(WriteBytes(FDir->filePath(QStringLiteral("Data/secret.ini")), "[Data]\r\nTextA=secret\r\n"));
    const std::optional<TClipText> clip = library.ClipByPath(QStringLiteral("Web\\HTML\\Bold"));
    QVERIFY(clip);
    QCOMPARE(clip->Start + clip->End, QStringLiteral("<b></b>"));
    QVERIFY(!library.ClipByPath(QStringLiteral("..\\..\\secret")));
    // Two parts name a menu, not a clip, so there is no result.
    QVERIFY(!library.ClipByPath(QStringLiteral("Web\\HTML")));
    // The path is well formed but no such clip was written. The result is empty, not a clip with
    // empty texts.
    QVERIFY(!library.ClipByPath(QStringLiteral("Web\\HTML\\Missing")));
}

// ---------------------------------------------------------------- panel

void TestClipLibrary::firstShowCreatesDefault()
{
    // Creating and showing the panel is enough to make the folder and the index file; no command
    // is clicked.
    TQxClipForm &panel = Panel();
    QVERIFY(QFileInfo(Root() + QStringLiteral("/(Default)")).isDir());
    QCOMPARE(ReadBytes(Root() + QStringLiteral("/index.txt")), QByteArray("(Default)\r\n"));
    QCOMPARE(panel.tbSyntax->text(), QStringLiteral("(Default)"));
    QCOMPARE(panel.CurrentCategory, QStringLiteral("(Default)"));
    // The category menu: one item per category, then "-", Add, Rename, Delete.
    QCOMPARE(panel.ElSyntaxMenu->actions().size(), 5);
    QVERIFY(panel.ElSyntaxMenu->actions().first()->isChecked());
}

void TestClipLibrary::defaultCannotBeRenamedOrDeleted()
{
    TQxClipForm &panel = Panel();
    // A usable name and a Yes are waiting, so both commands could go through if they got as far as
    // asking.
    FHost.Inputs << QStringLiteral("Other");
    FHost.Answers << true;
    panel.cmRenameClick();
    panel.cmDeleteClick();
    QCOMPARE(FHost.Messages, (QStringList{QStringLiteral("#044"), QStringLiteral("#043")}));
    // The refusal comes before any question, so neither the name nor the Yes is used.
    QVERIFY(FHost.Asked.isEmpty());
    QVERIFY(QFileInfo(Root() + QStringLiteral("/(Default)")).isDir());
    QCOMPARE(panel.Library().ReadIndex(), QStringList{QStringLiteral("(Default)")});
}

void TestClipLibrary::categoryAndMenuCommandsKeepKeysInStep()
{
    TQxClipForm &panel = Panel();
    FHost.Inputs << QStringLiteral("Web");
    panel.cmAddClick();
    // A new category becomes the current one at once, so the menus added next go into Web.
    QCOMPARE(panel.CurrentCategory, QStringLiteral("Web"));
    QCOMPARE(panel.Library().ReadIndex(), (QStringList{QStringLiteral("(Default)"), QStringLiteral("Web")}));
    // HTML is the beginning of HTML5, so a rename or removal that compared only the start of a
    // path would also hit the other menu.
    FHost.Inputs << QStringLiteral("HTML") << QStringLiteral("HTML5");
    panel.tbUserAddClick();
    panel.tbUserAddClick();
    QVERIFY(panel.SelectMenu(QStringLiteral("HTML")));
    AddClip({QStringLiteral("Bold"), QStringLiteral("<b>"), QStringLiteral("</b>"), QStringLiteral("Ctrl+Alt+B")});
    QVERIFY(panel.SelectMenu(QStringLiteral("HTML5")));
    AddClip({QStringLiteral("Nav"), QStringLiteral("<nav>"), QStringLiteral("</nav>"), QStringLiteral("Ctrl+Alt+N")});
    const QString keys = Root() + QStringLiteral("/Keys.txt");
    // Lines stand in the order in which the clips were added, each ended by CR LF.
    QCOMPARE(ReadBytes(keys), QByteArray("Ctrl+Alt+B|Web\\HTML\\Bold\r\nCtrl+Alt+N|Web\\HTML5\\Nav\r\n"));

    // Renaming the menu moves its folder and its shortcut line only.
    QVERIFY(panel.SelectMenu(QStringLiteral("HTML")));
    FHost.Inputs << QStringLiteral("Tags");
    panel.tbUserRenameClick();
    QCOMPARE(ReadBytes(keys), QByteArray("Ctrl+Alt+B|Web\\Tags\\Bold\r\nCtrl+Alt+N|Web\\HTML5\\Nav\r\n"));
    // The clip can be read under the new menu name, so its file has moved along with the key line.
    QVERIFY(panel.Library().Clip(QStringLiteral("Web"), QStringLiteral("Tags"), QStringLiteral("Bold")));

    // Renaming the category rewrites both lines.
    FHost.Inputs << QStringLiteral("Site");
    panel.cmRenameClick();
    QCOMPARE(panel.CurrentCategory, QStringLiteral("Site"));
    QCOMPARE(ReadBytes(keys), QByteArray("Ctrl+Alt+B|Site\\Tags\\Bold\r\nCtrl+Alt+N|Site\\HTML5\\Nav\r\n"));
    // The old folder is gone, so the category was moved and not copied.
    QVERIFY(!QFileInfo::exists(Root() + QStringLiteral("/Web")));

    // Removing a menu drops its folder and lines, after a Yes.
    QVERIFY(panel.SelectMenu(QStringLiteral("Tags")));
    FHost.Answers << true;
    panel.tbUserRemoveClick();
    QCOMPARE(FHost.Asked.last(), QStringLiteral("Remove the menu?\n\n < Tags >"));
    QCOMPARE(ReadBytes(keys), QByteArray("Ctrl+Alt+N|Site\\HTML5\\Nav\r\n"));
    QVERIFY(!QFileInfo::exists(Root() + QStringLiteral("/Site/Tags")));

    // Deleting the category returns to "(Default)".
    FHost.Answers << true;
    panel.cmDeleteClick();
    QCOMPARE(panel.CurrentCategory, QStringLiteral("(Default)"));
    // The Nav line goes with its category, although its menu was never removed on its own.
    QCOMPARE(ReadBytes(keys), QByteArray());
    QCOMPARE(panel.Library().ReadIndex(), QStringList{QStringLiteral("(Default)")});
    QVERIFY(FHost.Errors.isEmpty());
}

void TestClipLibrary::refusedNameCreatesNothing()
{
    TQxClipForm &panel = Panel();
    // The first name goes to the category command and the second to the menu command; each is
    // refused with one message.
    FHost.Inputs << QStringLiteral("../../outside") << QStringLiteral("a\\b");
    panel.cmAddClick();
    panel.tbUserAddClick();
    QCOMPARE(FHost.Messages.size(), 2);
    // Two steps up from Data/Clips is the temporary folder itself, so this is where the first name
    // would have led.
    QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("outside"))));
    QCOMPARE(panel.Library().ReadIndex(), QStringList{QStringLiteral("(Default)")});
    QVERIFY(panel.Library().ReadIndex(QStringLiteral("(Default)")).isEmpty());
    // Not even an index file may be left in the category, as the name is refused before anything
    // is written.
    QCOMPARE(QDir(Root() + QStringLiteral("/(Default)")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestClipLibrary::insertWrapsTheSelection()
{
    TQxMemo memo;
    memo.Core().SetLines({QStringLiteral("x y")});
    FHost.Memo = &memo;
    TQxClipForm &panel = Panel();
    FHost.Inputs << QStringLiteral("M");
    panel.tbUserAddClick();
    QVERIFY(panel.SelectMenu(QStringLiteral("M")));
    AddClip({QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("b"), QString()});
    QVERIFY(panel.SelectClip(QStringLiteral("ab")));
    // Selecting a clip loads its two texts into the panel, and these are what the insert uses.
    QCOMPARE(panel.TextA + panel.TextB, QStringLiteral("ab"));

    // Selection "x": it lands between the two texts, the caret before the end text.
    memo.Core().EditView().SetSelStart(0);
    memo.Core().EditView().SetSelLength(1);
    QCOMPARE(memo.Core().EditView().GetSelText(), QStringLiteral("x"));
    panel.InsertSelectedClip();
    QCOMPARE(memo.Core().CurrentLines()->Get(0), QStringLiteral("axb y"));
    // The line is now "axb y": a in column 0, x in 1 and b in 2, so the caret stands before b.
    QCOMPARE(memo.Core().EditView().Selection().CaretCol, 2);

    // No selection: "ab" with the caret between a and b.
    memo.Core().EditView().GotoLineCol({0, 5});
    panel.InsertSelectedClip();
    QCOMPARE(memo.Core().CurrentLines()->Get(0), QStringLiteral("axb yab"));
    QCOMPARE(memo.Core().EditView().Selection().CaretCol, 6);

    // Only while the clips tab is shown.
    FHost.ClipTab = false;
    panel.InsertSelectedClip();
    QCOMPARE(memo.Core().CurrentLines()->Get(0), QStringLiteral("axb yab"));
}

void TestClipLibrary::shortcutWarningDropsTheShortcut()
{
    TQxClipForm &panel = Panel();
    FHost.Inputs << QStringLiteral("M");
    panel.tbUserAddClick();
    QVERIFY(panel.SelectMenu(QStringLiteral("M")));
    AddClip({QStringLiteral("one"), QStringLiteral("1"), QString(), QStringLiteral("Ctrl+Alt+1")});
    // Another clip choosing the same shortcut is warned and saved without one.
    AddClip({QStringLiteral("two"), QStringLiteral("2"), QString(), QStringLiteral("Ctrl+Alt+1")});
    const QString keys = Root() + QStringLiteral("/Keys.txt");
    // The first clip keeps its line. The second gets neither a line here nor a Key in its own
    // file, so the two places agree.
    QCOMPARE(ReadBytes(keys), QByteArray("Ctrl+Alt+1|(Default)\\M\\one\r\n"));
    QCOMPARE(panel.Library().ReadClip(QStringLiteral("(Default)"), QStringLiteral("M"), QStringLiteral("two")).Key,
             QString());

    // Re-choosing a clip's own shortcut warns too, and confirming drops its line.
    QVERIFY(panel.SelectClip(QStringLiteral("one")));
    bool warned = false;
    QString preselected;
    bool warnedAtFirst = true;
    // Keeps the scripted editor so that it can be put back after the edit below.
    auto show = panel.ShowEditor;
    // Captures local variables by reference, while the panel lives on until cleanup. It must
    // therefore be replaced again before this test returns.
    panel.ShowEditor = [&](TClipEditorForm &editor) -> int {
        // The stored shortcut is preselected without a warning.
        preselected = editor.ComboBox1->currentText();
        warnedAtFirst = editor.Warned();
        // Choosing no shortcut first makes the next line a new choice of the clip's own shortcut
        // and not a repeat of the current one.
        editor.ChooseShortcut(QString());
        editor.ChooseShortcut(QStringLiteral("Ctrl+Alt+1"));
        warned = editor.Warned();
        // A picture of the editor with its warning.
        editor.show();
        // Lets the editor lay itself out and paint before its picture is taken.
        QCoreApplication::processEvents();
        editor.grab().save((qx::test::BinaryDir() + QStringLiteral("/tests/clip-editor.png")));
        editor.hide();
        // The editor is accepted with the warning still standing, which is what saves the clip
        // without its shortcut.
        return int(QDialog::Accepted);
    };
    panel.tbSubUserEditClick();
    panel.ShowEditor = show;
    QCOMPARE(preselected, QStringLiteral("Ctrl+Alt+1"));
    QVERIFY(!warnedAtFirst);
    QVERIFY(warned);
    // The clip's own line still existed during the edit, so its shortcut counted as taken.
    // Accepting removes both that line and the Key in the clip file.
    QCOMPARE(ReadBytes(keys), QByteArray());
    QCOMPARE(panel.Library().ReadClip(QStringLiteral("(Default)"), QStringLiteral("M"), QStringLiteral("one")).Key,
             QString());
}

void TestClipLibrary::renamingAClipWritesTheNewFileFirst()
{
    TQxClipForm &panel = Panel();
    FHost.Inputs << QStringLiteral("M");
    panel.tbUserAddClick();
    QVERIFY(panel.SelectMenu(QStringLiteral("M")));
    AddClip({QStringLiteral("old"), QStringLiteral("keep me"), QString(), QStringLiteral("Ctrl+Alt+K")});
    // The new name's file cannot be written (a folder stands there): the old clip stays.
    QDir().mkpath(Root() + QStringLiteral("/(Default)/M/new.ini"));
    QVERIFY(panel.SelectClip(QStringLiteral("old")));
    // The null Key leaves Ctrl+Alt+K chosen, so the shortcut should follow the clip to its new
    // name.
    FScripts.append({QStringLiteral("new"), QStringLiteral("changed"), QString(), QString()});
    panel.tbSubUserEditClick();
    // The new file is written before the old one is touched. In the opposite order this failure
    // would lose the text "keep me".
    QCOMPARE(FHost.Errors.size(), 1);
    QCOMPARE(panel.Library().ReadClip(QStringLiteral("(Default)"), QStringLiteral("M"), QStringLiteral("old")).Start,
             QStringLiteral("keep me"));
    // The index also keeps the old name, so list and files still match after the failure.
    QCOMPARE(panel.Library().ReadIndex(QStringLiteral("(Default)"), QStringLiteral("M")), QStringList{QStringLiteral("old")});

    // Once it can be written, the rename goes through and the key line follows.
    QDir(Root() + QStringLiteral("/(Default)/M/new.ini")).removeRecursively();
    QVERIFY(panel.SelectClip(QStringLiteral("old")));
    FScripts.append({QStringLiteral("new"), QStringLiteral("changed"), QString(), QString()});
    panel.tbSubUserEditClick();
    // A finished rename shows in four places: the old file is gone, the new one has the edited
    // text, the index has one entry, and the key line has the new path.
    QVERIFY(!panel.Library().ClipExists(QStringLiteral("(Default)"), QStringLiteral("M"), QStringLiteral("old")));
    QCOMPARE(panel.Library().ReadClip(QStringLiteral("(Default)"), QStringLiteral("M"), QStringLiteral("new")).Start,
             QStringLiteral("changed"));
    QCOMPARE(panel.Library().ReadIndex(QStringLiteral("(Default)"), QStringLiteral("M")), QStringList{QStringLiteral("new")});
    QCOMPARE(ReadBytes(Root() + QStringLiteral("/Keys.txt")), QByteArray("Ctrl+Alt+K|(Default)\\M\\new\r\n"));
    // The selection moves to the new name, so the remove command below acts on the renamed clip.
    QCOMPARE(panel.CurrentClip, QStringLiteral("new"));

    // Removing the clip drops its file, entry and (here no) line.
    FHost.Answers << true;
    panel.tbSubUserRemoveClick();
    QVERIFY(!panel.Library().ClipExists(QStringLiteral("(Default)"), QStringLiteral("M"), QStringLiteral("new")));
    QVERIFY(panel.Library().ReadIndex(QStringLiteral("(Default)"), QStringLiteral("M")).isEmpty());
}

void TestClipLibrary::addingExistingNamesKeepsOneEntry()
{
    TQxClipForm &panel = Panel();
    FHost.Inputs << QStringLiteral("M") << QStringLiteral("m");
    panel.tbUserAddClick();
    panel.tbUserAddClick(); // same name in other letter case
    // Names are compared without regard to case, and the spelling entered first stays in the
    // index.
    QCOMPARE(panel.Library().ReadIndex(QStringLiteral("(Default)")), QStringList{QStringLiteral("M")});
    QVERIFY(panel.SelectMenu(QStringLiteral("M")));
    AddClip({QStringLiteral("c"), QStringLiteral("first"), QString(), QString()});
    // Adding a clip under a name already in use overwrites its texts and does not add a second
    // index entry.
    AddClip({QStringLiteral("c"), QStringLiteral("second"), QString(), QString()});
    QCOMPARE(panel.Library().ReadIndex(QStringLiteral("(Default)"), QStringLiteral("M")), QStringList{QStringLiteral("c")});
    QCOMPARE(panel.Library().ReadClip(QStringLiteral("(Default)"), QStringLiteral("M"), QStringLiteral("c")).Start,
             QStringLiteral("second"));
}

// Supplies main with the application object that the widgets need. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestClipLibrary)
#include "tst_ClipLibrary.moc"
