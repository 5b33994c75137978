// The colours of one syntax in the options dialog: element numbering and the
// element list, colour scheme files (good, bad and random), the preview,
// the author information, opening the syntax in Ruleforge, and open
// documents taking the new colours on OK.

#include "MainWindowFixture.h"

#include "app/options/ColourSchemes.h"
#include "app/configure/EditorConfig.h"
#include "syntax/QxSyntax.h"
#include "app/settings/Language.h"
#include "app/options/Options.h"
#include "app/options/OptionsColorBox.h"
#include "app/settings/Settings.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextBrowser>
#include <QToolButton>

using namespace qx;

namespace {

// A syntax with 2 keyword groups, 1 tag group and 3 blocks.
const char TestSyntax[] = "{ Test syntax for the options }\r\n"
                          "{ Written by the tests }\r\n"
                          "\r\n"
                          "[Options]\r\n"
                          "  CommentStartA = \"/*\"\r\n"
                          "  CommentEndA = \"*/\"\r\n"
                          "  String = \"\\\"\"\r\n"
                          "  Char = \"\\'\"\r\n"
                          "  BlockName = \"Hash\"\r\n"
                          "  BlockStart = \"#\"\r\n"
                          "  BlockName = \"At\"\r\n"
                          "  BlockStart = \"@\"\r\n"
                          "  BlockName = \"Percent\"\r\n"
                          "  BlockStart = \"%\"\r\n"
                          "[End]\r\n"
                          "\r\n"
                          "[Tags]\r\n"
                          ">Markup\r\n"
                          "\r\n"
                          "  html\r\n"
                          "  body\r\n"
                          "[End]\r\n"
                          "\r\n"
                          "[Keywords]\r\n"
                          ">Words\r\n"
                          "\r\n"
                          "  alpha\r\n"
                          "[End]\r\n"
                          "\r\n"
                          "[Keywords]\r\n"
                          ">More words\r\n"
                          "\r\n"
                          "  beta\r\n"
                          "[End]\r\n"
                          "\r\n"
                          "[BeginSample]\r\n"
                          "<html> alpha \"text\" /* note */ 12\r\n"
                          "beta #hash @at\r\n"
                          "[EndSample]\r\n";

// Draws its values from the generator in a fixed order, fixed colours first and then four draws or
// more per element, so one seed gives the same set on every run. Only the five fixed colours and
// the elements are filled; the other fields keep their defaults.
TSyntaxColours RandomColours(QRandomGenerator &random, int count)
{
    // Both branches stay inside what a scheme file may hold: a system colour is 0xFF000000 to
    // 0xFF00001E, a plain one is at most 0xFFFFFF. A draw outside these ranges would make the
    // round trip tests fail on the import's range check.
    auto colour = [&] {
        // Mostly plain colours, now and then a system colour.
        return random.bounded(8) == 0 ? 0xFF000000u | random.bounded(31u)
                                      : random.bounded(0x1000000u);
    };
    TSyntaxColours c;
    c.BkColor = colour();
    c.SelColor = colour();
    c.SelBkColor = colour();
    c.LineHighlightColor = colour();
    c.BraceHighlightColor = colour();
    for (int i = 0; i < count; ++i)
        c.Elements.push_back(
            {colour(), random.bounded(2) == 1, random.bounded(2) == 1, random.bounded(2) == 1});
    return c;
}

// Chooses a colour in the box as a user does: the box shows it, then tells.
void PickColour(TQxColorBox *box, quint32 value)
{
    // The order matters: a receiver of the signal that reads the box back must already find the
    // new value there.
    box->SetValue(value);
    emit box->ColorChanged(value);
}

// Everything the syntax colours decide of a document's look.
QStringList Look(const TQxMemo &memo)
{
    // The look becomes a list of strings, so that two looks compare in one QCOMPARE and a failure
    // names the first entry that differs.
    auto &core = memo.Core();
    QStringList look;
    auto style = [&](const char *name, const TCharStyle &s) {
        look << QStringLiteral("%1 %2 %3 %4")
                    .arg(QLatin1String(name))
                    .arg(s.TextColor)
                    .arg(s.BkColor)
                    .arg(int(s.Style));
    };
    // Styles must be set here, as it is dereferenced without a test.
    // viewingASyntaxChangesNothing() checks the pointer before it calls Look().
    const TQxCustomMemoStyles &s = *core.Document().Syntax().Styles;
    style("char", s.CharLiteralStyle);
    style("string", s.StringStyle);
    style("symbol", s.SymbolStyle);
    style("comment", s.CommentStyle);
    style("number", s.NumberStyle);
    // The link style is the one named style here that sits with the view and not with the syntax
    // styles.
    style("url", core.Look().ViewStyle().UrlStyle);
    // The attribute styles count only for a syntax with tag groups, as its element list has
    // entries for them only then.
    if (!s.Tags.empty()) {
        style("attribute", s.AttributeNameStyle);
        style("value", s.AttributeValueStyle);
    }
    for (const auto &group : s.Tags)
        look << QStringLiteral("tag %1 %2").arg(group->Color).arg(int(group->Style));
    for (const auto &group : s.KeyWords)
        look << QStringLiteral("keyword %1 %2").arg(group->Color).arg(int(group->Style));
    for (const TBlock &block : s.Blocks)
        look << QStringLiteral("block %1 %2").arg(block.Color).arg(int(block.Style));
    // The font, background and selection colours also come from the view. They must be part of the
    // look, since the first three rows and the Text entry of the options list set them.
    look << QStringLiteral("text %1 %2 back %3 sel %4 %5")
                .arg(core.Look().ViewStyle().FontColor)
                .arg(int(core.Look().ViewStyle().FontStyle))
                .arg(core.Look().ViewStyle().BkColor)
                .arg(core.Look().ViewStyle().SelColor)
                .arg(core.Look().ViewStyle().SelBkColor);
    return look;
}

} // namespace

// Each test works on its own settings and data, set up by init() with one extra syntax named Tst.
// The three members at the end are how a test talks to the dialog: Dialog() wires them into the
// host, so messages land in a list instead of a box, and the file question is answered without a
// file dialog.
class TestSyntaxOptions : public QObject, public TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    void initTestCase() { UseTemporaryConfig(); }
    void init()
    {
        // Qt Test runs all slots on one object, so the members carry over from test to test and
        // are emptied here. FProgramFolder is not among them: ruleforge() alone sets it and
        // empties it at its end.
        InitFolders();
        FMessages.clear();
        FChosen.clear();
        QVERIFY(WriteBytes(platform::DataPath(FData, QStringLiteral("Syntax/Test Syntax.syx")), TestSyntax));
        TSettingsIni ini(IniPath());
        // A syntax is registered in three places that must agree: its own section with the file
        // and extension, the FileExt entry that leads from the extension to the section, and the
        // Syntaxlist entry that puts it in the drop-down.
        ini.WriteString(QStringLiteral("Tst"), QStringLiteral("File"),
                        QStringLiteral("Test Syntax.syx"));
        ini.WriteString(QStringLiteral("Tst"), QStringLiteral("Ext"), QStringLiteral(".tst"));
        ini.WriteString(QStringLiteral("FileExt"), QStringLiteral(".tst"), QStringLiteral("Tst"));
        // The name is appended to the list already there, and Count goes up by one with it, so the
        // syntaxes registered before stay valid.
        ini.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"),
                        ini.ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), {}) +
                            QStringLiteral("|Tst"));
        ini.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"),
                         ini.ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0) +
                             1);
        // The tests open the settings anew from the path, so the entries must be on disk before
        // init() ends. An empty text from UpdateFile() is the one result accepted.
        QCOMPARE(ini.UpdateFile(), QString());
    }
    void cleanup() { CleanupFolders(); }

    void elementCount_data();
    void elementCount();
    void elementListOfASyntax();
    void viewingASyntaxChangesNothing_data();
    void viewingASyntaxChangesNothing();
    void syntaxWithoutAFile_data();
    void syntaxWithoutAFile();
    void stringEntrySetsBothStrings();
    void synFileHighlighter();
    void exportThenImportIsIdentity();
    void schemeFileRoundTrip();
    void badSchemes_data();
    void badSchemes();
    void randomBytesNeverHalfWrite();
    void syntaxInfo();
    void ruleforge();
    void openDocumentsTakeNewColours();

private:
    QString IniPath() const { return SettingsFilePath(FData); }
    // The dialog writes to the ini it is given while it is in use, so the caller must declare the
    // ini first and keep it alive as long as the dialog. The host's functions capture this object
    // and work on its members.
    std::unique_ptr<TOptionDialog> Dialog(TSettingsIni &ini)
    {
        TOptionDialogHost host;
        host.DataFolder = FData;
        // Messages and errors go to the same list, so a test that expects silence needs to look in
        // one place only.
        host.ShowMessage = [this](const QString &text) { FMessages << text; };
        host.ShowError = [this](const QString &text) { FMessages << text; };
        // Answers every question, for opening and for saving, with what FChosen holds at that
        // moment. A test can therefore set it after the dialog is made, and an export followed by
        // an import meets the same file.
        host.ChooseFile = [this](bool, const QString &, const QString &, const QString &) {
            return FChosen;
        };
        // Unlike FChosen, this is taken once, when the dialog is made, so a test must set
        // FProgramFolder before it calls Dialog().
        host.ProgramFolder = FProgramFolder;
        return std::make_unique<TOptionDialog>(ini, std::move(host));
    }
    // Chooses the named syntax in the highlighter drop-down.
    static void Choose(TOptionDialog &dialog, const QString &name)
    {
        // The page with the colours must be selected before its drop-down is used.
        dialog.SelectEntry(4);
        const int index = dialog.Control<QComboBox>("cboHighlighter")->findText(name);
        // The first three rows are fixed highlighters and registered syntaxes follow from row 3.
        // The check also catches the -1 that findText() gives for an unknown name.
        QVERIFY(index >= 3);
        dialog.SelectHighlighter(index);
        QCOMPARE(dialog.SyntaxName(), name);
    }

    QStringList FMessages;
    QString FChosen;
    QString FProgramFolder;
};

// The rows pin one rule: seven elements for any syntax, two attribute elements more if there is a
// tag group, and one for each group and block. With 2 keyword groups, 1 tag group and 3 blocks
// that is 7 + 2 + 2 + 1 + 3 = 15; two tag groups alone give 7 + 2 + 2 = 11. The section SynFile is
// 8 whatever its counts say.
void TestSyntaxOptions::elementCount_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("tags");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("count");
    QTest::newRow("two keyword groups, a tag group, three blocks") << "HTML" << 2 << 1 << 3 << 15;
    QTest::newRow("nothing") << "Plain" << 0 << 0 << 0 << 7;
    QTest::newRow("syntax files without counts") << "SynFile" << 0 << 0 << 0 << 8;
    QTest::newRow("syntax files with a stored group") << "SynFile" << 1 << 0 << 0 << 8;
    QTest::newRow("tags only") << "X" << 0 << 2 << 0 << 11;
    QTest::newRow("negative counts read as none") << "X" << -4 << -1 << -9 << 7;
}

void TestSyntaxOptions::elementCount()
{
    QFETCH(QString, section);
    QFETCH(int, keys);
    QFETCH(int, tags);
    QFETCH(int, blocks);
    QFETCH(int, count);
    QCOMPARE(SyntaxElementCount(section, keys, tags, blocks), count);
    // The same count must come out when it is read from the stored counts, and when the colours
    // are loaded. No colour key is stored here, so loading has to fill the elements up to the
    // count by itself.
    TSettingsIni ini;
    ini.WriteInteger(section, QStringLiteral("Keys"), keys);
    ini.WriteInteger(section, QStringLiteral("Tags"), tags);
    ini.WriteInteger(section, QStringLiteral("Blocks"), blocks);
    QCOMPARE(SyntaxElementCount(ini, section), count);
    QCOMPARE(int(LoadSyntaxColours(ini, section).Elements.size()), count);
}

// Follows one syntax from the file to the list, through edits into the settings object, and to the
// disk on OK. The list row and the element number differ: rows 0 to 2 are fixed colours and row 3
// stands for elements 1 and 2, so from row 4 on the element is the row less one.
void TestSyntaxOptions::elementListOfASyntax()
{
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    Choose(*dialog, QStringLiteral("Tst"));
    QCOMPARE(dialog->ElementCount(), 15);
    // Choosing the syntax wrote its counts from the syntax file.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Tst"), QStringLiteral("Keys"), -1), 2);
    // The fallback of -1 is no possible count, so a key that was not written fails the check
    // instead of passing as none.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Tst"), QStringLiteral("Tags"), -1), 1);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Tst"), QStringLiteral("Blocks"), -1), 3);

    auto *elements = dialog->Control<QListWidget>("SyntaxElements");
    QStringList names;
    for (int i = 0; i < elements->count(); ++i)
        names << elements->item(i)->text();
    // Three fixed rows, 14 rows for the 15 elements because both strings share one, and two
    // highlights make 19.
    QCOMPARE(names.size(), 19);
    // The tag group comes before the keyword groups, and the blocks follow the attribute entries.
    // Their names are the ones in TestSyntax: the lines after ">" and the BlockName values.
    QCOMPARE(names, (QStringList{"Background", "Selected Text", "Selected Background", "String",
                                 "Symbol", "Markup", "Words", "More words", "Comment", "Number",
                                 "Text", "Hyperlink", "Attribute Name", "Attribute Vale", "Hash",
                                 "At", "Percent", "Line Highlight", "Brace Highlight"}));
    QVERIFY(dialog->Control<QWidget>("btnImport")->isEnabled());
    QVERIFY(dialog->Control<QWidget>("btnExport")->isEnabled());

    // The last block is element 15, the last two rows the fixed highlights.
    auto *colour = dialog->Control<TQxColorBox>("SyntaxColors");
    // Row 16 is element 15, which is index 14 in the vector.
    elements->setCurrentRow(16);
    PickColour(colour, 0x123456);
    QCOMPARE(dialog->SyntaxColours().Elements[14].Color, 0x123456u);
    // A highlight is a colour without font flags, so its row switches the style boxes off; the
    // attribute row below must switch them on again.
    elements->setCurrentRow(18);
    QVERIFY(!dialog->Control<QWidget>("SyntaxBold")->isEnabled());
    PickColour(colour, 0x00AA00);
    QCOMPARE(dialog->SyntaxColours().BraceHighlightColor, 0x00AA00u);
    elements->setCurrentRow(12); // attribute name: element 11
    QVERIFY(dialog->Control<QWidget>("SyntaxBold")->isEnabled());
    QVERIFY(dialog->Control<QCheckBox>("SyntaxBold")->isChecked()); // what documents show: bold
    dialog->Control<QCheckBox>("SyntaxUnderline")->click();
    QVERIFY(dialog->SyntaxColours().Elements[10].Underline);

    // Another highlighter writes the colours to the settings object.
    dialog->SelectHighlighter(0);
    QCOMPARE(dialog->SyntaxName(), QString());
    // Keys count from 1 while the vector counts from 0: Elements[14] is stored as Color15 and
    // Elements[10] as Underline11. Nothing may be stored past the last element, hence no Color16.
    QCOMPARE(ini.ReadColour(QStringLiteral("Tst"), QStringLiteral("Color15"), 0), 0x123456u);
    QCOMPARE(ini.ReadColour(QStringLiteral("Tst"), QStringLiteral("BraceHighlightColor"), 0),
             0x00AA00u);
    QVERIFY(ini.ReadBool(QStringLiteral("Tst"), QStringLiteral("Underline11"), false));
    QVERIFY(!ini.ValueExists(QStringLiteral("Tst"), QStringLiteral("Color16")));
    // Nothing reached the disk before OK.
    QVERIFY(!TSettingsIni(IniPath()).ValueExists(QStringLiteral("Tst"), QStringLiteral("Color1")));
    // The OK button's handler saves the settings. The check opens the file anew, since the ini in
    // use held the colour already before the save.
    dialog->BitBtn1Click();
    QCOMPARE(
        TSettingsIni(IniPath()).ReadColour(QStringLiteral("Tst"), QStringLiteral("Color15"), 0),
        0x123456u);
}

// The drop-down text is not always the section name: the built-in "Syntax files" entry keeps its
// colours in the section SynFile.
void TestSyntaxOptions::viewingASyntaxChangesNothing_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("highlighter");
    QTest::newRow("named syntax") << ".tst"
                                  << "Tst";
    QTest::newRow("syntax files") << ".syx"
                                  << "Syntax files";
}

// Takes the look of a document before and after the dialog has written the default colours. If a
// default written by the dialog differed from what a document uses when the key is absent, the two
// looks would differ.
void TestSyntaxOptions::viewingASyntaxChangesNothing()
{
    // A syntax without colour keys (as shipped): looking at it in the dialog
    // writes its keys, and its documents look as they did.
    QFETCH(QString, extension);
    QFETCH(QString, highlighter);
    TSettingsIni ini(IniPath());
    // Both syntaxes must start without colour keys. init() writes none for Tst, and the SynFile
    // section is removed here.
    ini.EraseSection(QStringLiteral("SynFile"));
    QVERIFY(!ini.ValueExists(QStringLiteral("Tst"), QStringLiteral("Color1")));
    // Uses a new reader and memo at each call, so the second look depends only on what is in the
    // ini by then and on nothing kept from the first. Without styles it gives an empty list, which
    // the check below refuses; otherwise two empty looks would count as equal.
    auto lookNow = [&] {
        TQxSyntax reader;
        TQxMemo memo;
        ChooseSyntaxForExt(reader, memo, ini, FData, extension);
        return memo.Core().Document().Syntax().Styles ? Look(memo) : QStringList();
    };
    const QStringList before = lookNow();
    QVERIFY(!before.isEmpty());
    auto dialog = Dialog(ini);
    dialog->SelectEntry(4);
    dialog->SelectHighlighter(dialog->Control<QComboBox>("cboHighlighter")->findText(highlighter));
    // Leaving the syntax is what makes the dialog write its colours.
    dialog->SelectHighlighter(0);
    // Proves that keys were written at all; without it the comparison below could pass because
    // nothing had happened.
    QVERIFY(ini.ValueExists(extension == QLatin1String(".syx") ? QStringLiteral("SynFile")
                                                               : QStringLiteral("Tst"),
                            QStringLiteral("Color1")));
    QCOMPARE(lookNow(), before);
}

// A syntax that names no file is passed over silently, while a named file that is not there is
// worth a message.
void TestSyntaxOptions::syntaxWithoutAFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("reported");
    QTest::newRow("no File") << QString() << false;
    QTest::newRow("File missing on disk") << QStringLiteral("Gone.syx") << true;
}

void TestSyntaxOptions::syntaxWithoutAFile()
{
    // Nothing is read, loaded or written for it; the list shows the fixed
    // entries and the built-in names, which show nothing.
    QFETCH(QString, file);
    QFETCH(bool, reported);
    TSettingsIni ini(IniPath());
    // Keys is given a value other than zero, so that writing the counts of a file that was never
    // read would show.
    ini.WriteString(QStringLiteral("Nofile"), QStringLiteral("File"), file);
    ini.WriteInteger(QStringLiteral("Nofile"), QStringLiteral("Keys"), 4);
    // The list is replaced, not extended, so Nofile is the only registered syntax and sits at row
    // 3, right after the fixed ones.
    ini.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QStringLiteral("Nofile"));
    ini.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 1);
    const QStringList keys = ini.ReadSection(QStringLiteral("Nofile"));
    auto dialog = Dialog(ini);
    dialog->SelectEntry(4);
    dialog->SelectHighlighter(3);
    QCOMPARE(dialog->SyntaxName(), QString());
    QCOMPARE(dialog->ElementCount(), 0);
    QCOMPARE(!FMessages.isEmpty(), reported);
    auto *elements = dialog->Control<QListWidget>("SyntaxElements");
    // Five fixed rows and six built-in names, the seven basic elements with both strings on one
    // row. ElementCount() is 0 all the same, so these rows have no colours behind them.
    QCOMPARE(elements->count(), 11);
    // An edit on such a row has no element to go to. The edits, the change of page and OK must all
    // pass without writing to the section.
    elements->setCurrentRow(3);
    PickColour(dialog->Control<TQxColorBox>("SyntaxColors"), 0x00FF00);
    dialog->Control<QCheckBox>("SyntaxBold")->click();
    dialog->SelectEntry(5);
    dialog->BitBtn1Click();
    // This compares the list of keys; the value of Keys is read separately below to show that the
    // 4 was kept.
    QCOMPARE(TSettingsIni(IniPath()).ReadSection(QStringLiteral("Nofile")), keys);
    QCOMPARE(
        TSettingsIni(IniPath()).ReadInteger(QStringLiteral("Nofile"), QStringLiteral("Keys"), 0),
        4);
}

// The two string elements start with different colours and flags, so the test can tell which of
// them the shared entry shows and what an edit copies.
void TestSyntaxOptions::stringEntrySetsBothStrings()
{
    TSettingsIni ini(IniPath());
    ini.WriteColour(QStringLiteral("Tst"), QStringLiteral("Color1"), 0x0000AA);
    ini.WriteColour(QStringLiteral("Tst"), QStringLiteral("Color2"), 0x00BB00);
    ini.WriteBool(QStringLiteral("Tst"), QStringLiteral("Italic1"), false);
    ini.WriteBool(QStringLiteral("Tst"), QStringLiteral("Italic2"), true);
    auto dialog = Dialog(ini);
    Choose(*dialog, QStringLiteral("Tst"));
    auto *elements = dialog->Control<QListWidget>("SyntaxElements");
    auto *colour = dialog->Control<TQxColorBox>("SyntaxColors");
    elements->setCurrentRow(3);
    QCOMPARE(colour->Value(), 0x00BB00u); // the entry shows the second string
    QVERIFY(dialog->Control<QCheckBox>("SyntaxItalic")->isChecked());
    PickColour(colour, 0xCC0000);
    dialog->Control<QCheckBox>("SyntaxUnderline")->click();
    QCOMPARE(dialog->SyntaxColours().Elements[0].Color, 0xCC0000u);
    QCOMPARE(dialog->SyntaxColours().Elements[1].Color, 0xCC0000u);
    QVERIFY(dialog->SyntaxColours().Elements[0].Underline);
    QVERIFY(dialog->SyntaxColours().Elements[1].Underline);
    // The entry showed Italic as ticked, taken from the second string. Ticking Underline must not
    // carry that Italic over to the first.
    QVERIFY(!dialog->SyntaxColours().Elements[0].Italic); // only the ticked flag changes
    // The preview's string styles follow at once.
    QCOMPARE(dialog->MemoText->Core().Document().Syntax().Styles->CharLiteralStyle.TextColor,
             TColor(0xCC0000));
    QCOMPARE(dialog->MemoText->Core().Document().Syntax().Styles->StringStyle.TextColor,
             TColor(0xCC0000));
}

// The built-in highlighter for syntax files has eight elements and no attribute or link entries.
// Element 4 colours its first keyword group and element 6 its comments, which the preview is
// checked for below.
void TestSyntaxOptions::synFileHighlighter()
{
    TSettingsIni ini(IniPath());
    ini.EraseSection(QStringLiteral("SynFile"));
    ini.WriteColour(QStringLiteral("SynFile"), QStringLiteral("Color4"), 0xFF0000);
    ini.WriteBool(QStringLiteral("SynFile"), QStringLiteral("Bold4"), true);
    ini.WriteColour(QStringLiteral("SynFile"), QStringLiteral("Color6"), 0x008000);
    ini.WriteBool(QStringLiteral("SynFile"), QStringLiteral("Italic6"), true);
    ini.WriteColour(QStringLiteral("SynFile"), QStringLiteral("Color5"), 0x800080);
    ini.WriteColour(QStringLiteral("SynFile"), QStringLiteral("Color8"), 0x000000);
    ini.WriteColour(QStringLiteral("SynFile"), QStringLiteral("BkColor"), 0xF8FFFF);
    // The picture carries the captions of the shipped language file.
    QString language;
    QCOMPARE(LoadLanguageFile(LangIni(), language, FData, QStringLiteral("eng.ini")),
             TLanguageLoad::Loaded);
    auto dialog = Dialog(ini);
    // The language captions are shared by the whole program. They are emptied as soon as the
    // dialog is built, so that later tests do not run with them.
    LangIni() = TMemIniFileW();
    dialog->resize(900, 620);
    dialog->show();
    dialog->SelectEntry(4);
    dialog->SelectHighlighter(2);
    QCOMPARE(dialog->SyntaxModeName(), QStringLiteral("Syntax Files"));
    QCOMPARE(dialog->ElementCount(), 8);
    auto *elements = dialog->Control<QListWidget>("SyntaxElements");
    QStringList names;
    for (int i = 0; i < elements->count(); ++i)
        names << elements->item(i)->text();
    QCOMPARE(names, (QStringList{"Background", "Selected Text", "Selected Background", "String",
                                 "Symbol", "Keyword", "Option Key", "Comment", "Number", "Text",
                                 "Line Highlight", "Brace Highlight"}));
    TQxMemo *memo = dialog->MemoText;
    // The preview shows a fixed sample here; the line count and the first, sixth and last lines
    // identify it.
    QCOMPARE(memo->Core().Lines()->Count(), 20);
    QCOMPARE(memo->Core().Lines()->Get(0), QStringLiteral("{ An incomplete sample syntax file }"));
    QCOMPARE(memo->Core().Lines()->Get(5), QStringLiteral("  LineCommentA = \"//\""));
    QCOMPARE(memo->Core().Lines()->Get(19), QStringLiteral("  Auii"));
    QCOMPARE(memo->Core().Look().ViewStyle().BkColor, TColor(0xF8FFFF));
    // The two groups are the Keyword and Option Key entries. They are there although the section
    // holds no group counts.
    QCOMPARE(memo->Core().Document().Syntax().Styles->KeyWords.size(), size_t(2));
    QCOMPARE(memo->Core().Document().Syntax().Styles->KeyWords[0]->Color, TColor(0xFF0000));
    QCOMPARE(memo->Core().Document().Syntax().Styles->CommentStyle.TextColor, TColor(0x008000));
    // Runs the event loop for a moment so that the dialog is laid out and painted before it is
    // grabbed.
    QTest::qWait(50);
    // The name is fixed, so each run replaces the last picture. The test checks that it can be
    // saved, not what it shows.
    const QString picture = QDir::tempPath() + QStringLiteral("/scrivo-synfile-preview.png");
    QVERIFY(dialog->grab().save(picture));

    // The built-in section is written without group counts.
    dialog->SelectHighlighter(0);
    // Keys is written as 0 although the preview has two groups. The eight elements end at Color8,
    // so Color9 must not appear.
    QCOMPARE(ini.ReadInteger(QStringLiteral("SynFile"), QStringLiteral("Keys"), -1), 0);
    QCOMPARE(ini.ReadColour(QStringLiteral("SynFile"), QStringLiteral("Color4"), 0), 0xFF0000u);
    QVERIFY(!ini.ValueExists(QStringLiteral("SynFile"), QStringLiteral("Color9")));
}

void TestSyntaxOptions::exportThenImportIsIdentity()
{
    TSettingsIni ini(IniPath());
    QRandomGenerator random(24);
    const TSyntaxColours seeded = RandomColours(random, 15);
    // The counts 2, 1 and 3 must fit the 15 elements made above, as the dialog works the number
    // out from them. RandomColours leaves the file name at its default, so the set is rebuilt here
    // with the name that init() stored.
    SaveSyntaxColours(ini, QStringLiteral("Tst"),
                      TSyntaxColours{seeded.BkColor, seeded.SelColor, seeded.SelBkColor,
                                     seeded.LineHighlightColor, seeded.BraceHighlightColor,
                                     QStringLiteral("Test Syntax.syx"), seeded.Elements},
                      2, 1, 3);
    auto dialog = Dialog(ini);
    Choose(*dialog, QStringLiteral("Tst"));
    const TSyntaxColours before = dialog->SyntaxColours();
    // Shows that the dialog took the stored colours over unchanged, before the export is judged.
    QCOMPARE(before.Elements, seeded.Elements);

    FChosen = Path(QStringLiteral("scheme.ssx"));
    dialog->Control<QPushButton>("btnExport")->click();
    QVERIFY(QFileInfo::exists(FChosen));
    const QByteArray bytes = ReadBytes(FChosen);
    // Colours are written as signed decimal numbers, one to a line, so 0xFF000005 appears as
    // -16777211.
    QVERIFY(bytes.startsWith(QByteArray::number(qint32(seeded.BkColor)) + "\r\n"));
    // Five lines come first, then four for each element, the colour and three flags: 5 + 4 * 15 =
    // 65 line ends.
    QCOMPARE(bytes.count("\r\n"), 5 + 4 * 15);

    // Change everything the scheme holds and the two highlights, then import.
    auto *elements = dialog->Control<QListWidget>("SyntaxElements");
    auto *colour = dialog->Control<TQxColorBox>("SyntaxColors");
    // Goes over all 19 rows, so the two highlights at the end change as well, which the checks
    // after the import rely on.
    for (int row = 0; row < elements->count(); ++row) {
        elements->setCurrentRow(row);
        PickColour(colour, 0x010203);
    }
    dialog->Control<QPushButton>("btnImport")->click();
    QCOMPARE(FMessages, QStringList());
    TSyntaxColours after = dialog->SyntaxColours();
    QCOMPARE(after.Elements, before.Elements);
    QCOMPARE(after.BkColor, before.BkColor);
    QCOMPARE(after.SelColor, before.SelColor);
    QCOMPARE(after.SelBkColor, before.SelBkColor);
    // The highlights are not part of a scheme: they keep what they had.
    QCOMPARE(after.LineHighlightColor, 0x010203u);
    QCOMPARE(after.BraceHighlightColor, 0x010203u);
}

void TestSyntaxOptions::schemeFileRoundTrip()
{
    // Any colours, any element count: what is written reads back the same.
    QRandomGenerator random(2118);
    for (int round = 0; round < 200; ++round) {
        const int count = random.bounded(1, 40); // none would leave a file of 5 lines: no scheme
        const TSyntaxColours written = RandomColours(random, count);
        // Starts from other random colours, so that a match can only come from the import. The
        // highlights are copied over because a scheme does not hold them, and the comparison below
        // covers the whole set.
        TSyntaxColours read = RandomColours(random, count);
        read.LineHighlightColor = written.LineHighlightColor;
        read.BraceHighlightColor = written.BraceHighlightColor;
        const TSchemeImport result = ImportColourScheme(ColourSchemeText(written), read);
        QVERIFY(result.Applied);
        QCOMPARE(result.Records, count);
        QCOMPARE(result.Problems, QStringList());
        QCOMPARE(read, written);
    }
    // Into a syntax with more elements: the first take the file's values.
    TSyntaxColours small = RandomColours(random, 3);
    TSyntaxColours big = RandomColours(random, 6);
    // Keeps elements 4 to 6 as they are before the import, to show that a file with three records
    // leaves them alone.
    const std::vector<TSyntaxElement> tail(big.Elements.begin() + 3, big.Elements.end());
    ImportColourScheme(ColourSchemeText(small), big);
    QCOMPARE(std::vector<TSyntaxElement>(big.Elements.begin(), big.Elements.begin() + 3),
             small.Elements);
    QCOMPARE(std::vector<TSyntaxElement>(big.Elements.begin() + 3, big.Elements.end()), tail);
}

// In the test the background starts as 0x111111 and element 2 as 0x222222, so these values in the
// last two columns mean untouched. A file is refused whole if it has no more than five lines or a
// bad fixed colour; a bad record ends in a message but keeps the records before it.
void TestSyntaxOptions::badSchemes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<quint32>("bk");     // BkColor afterwards
    QTest::addColumn<quint32>("second"); // colour of element 2 afterwards

    // The head is the three fixed colours and two blank lines, five in all. The record after it is
    // colour 100 with its first flag set, written as -1.
    const QByteArray head = "255\r\n0\r\n65280\r\n\r\n\r\n";
    const QByteArray one = "100\r\n-1\r\n0\r\n0\r\n";
    QTest::newRow("empty") << QByteArray() << false << 0 << true << 0x111111u << 0x222222u;
    QTest::newRow("five lines") << head << false << 0 << true << 0x111111u << 0x222222u;
    // A sixth line is enough for the fixed colours to be taken, but one line is no whole record,
    // so none is counted and nothing is reported.
    QTest::newRow("fixed colours only") << head + "7\r\n"
                                        << true << 0 << false << 255u << 0x222222u;
    QTest::newRow("two records, LF line ends")
        << QByteArray("1\n2\n3\n\n\n10\n0\n0\n0\n20\n1\n0\n0\n") << true << 2 << false << 1u << 20u;
    QTest::newRow("key=value lines") << QByteArray("BkColor=1\r\nSelColor=2\r\nx\r\n\r\n\r\n") + one
                                     << false << 0 << true << 0x111111u << 0x222222u;
    // 16777216 is 0x1000000, one more than the largest plain colour. The first record stays taken
    // and element 2 keeps its colour.
    QTest::newRow("colour out of range") << head + one + "16777216\r\n0\r\n0\r\n0\r\n"
                                         << true << 1 << true << 255u << 0x222222u;
    // A number too long for 32 bits must be refused, not cut down to one that happens to fit.
    QTest::newRow("colour beyond 32 bits") << head + one + "99999999999\r\n0\r\n0\r\n0\r\n"
                                           << true << 1 << true << 255u << 0x222222u;
    // The colour 5 is good, but a bad flag drops the whole record, so element 2 does not get it.
    QTest::newRow("flag not a number") << head + one + "5\r\nyes\r\n0\r\n0\r\n"
                                       << true << 1 << true << 255u << 0x222222u;
    // -16777211 has the bits 0xFF000005, a system colour, which is taken although it is negative.
    QTest::newRow("system colour and hex") << head + one + "-16777211\r\n0\r\n0\r\n0\r\n"
                                           << true << 2 << false << 255u << 0xFF000005u;
    // The background 12 is valid, yet it is not taken either, because the -5 after it refuses the
    // file before anything is changed.
    QTest::newRow("bad fixed colour") << QByteArray("12\r\n-5\r\n3\r\n\r\n\r\n") + one << false << 0
                                      << true << 0x111111u << 0x222222u;
    // A file that stops inside a record loses that record without a message.
    QTest::newRow("half a record at the end") << head + one + "5\r\n0\r\n"
                                              << true << 1 << false << 255u << 0x222222u;
    // Four records meet three elements: three are taken, and the one left over is reported.
    QTest::newRow("more records than elements")
        << head + one + one + one + one << true << 3 << true << 255u << 100u;
}

void TestSyntaxOptions::badSchemes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, applied);
    QFETCH(int, records);
    QFETCH(bool, reported);
    QFETCH(quint32, bk);
    QFETCH(quint32, second);
    TSyntaxColours colours;
    colours.BkColor = 0x111111;
    colours.Elements = {{0x111111}, {0x222222}, {0x333333}};
    const TSchemeImport result = ImportColourScheme(file, colours);
    QCOMPARE(result.Applied, applied);
    QCOMPARE(result.Records, records);
    QCOMPARE(!result.Problems.isEmpty(), reported);
    QCOMPARE(colours.BkColor, bk);
    // An import never adds or removes elements, whatever number of records the file has.
    QCOMPARE(colours.Elements.size(), size_t(3));
    QCOMPARE(colours.Elements[1].Color, second);
    QCOMPARE(colours.LineHighlightColor, TSyntaxColours().LineHighlightColor);
}

void TestSyntaxOptions::randomBytesNeverHalfWrite()
{
    // Store mode over random files (raw bytes, and number lines with damage):
    // the section afterwards is exactly the old colours with the file's valid
    // part taken, every key of it written, and the disk untouched.
    TSettingsIni ini(IniPath());
    // The dialog works on the ini in memory, so the file must still hold these bytes after all
    // rounds.
    const QByteArray disk = ReadBytes(IniPath());
    auto dialog = Dialog(ini);
    Choose(*dialog, QStringLiteral("Tst"));
    QRandomGenerator random(0x5ec0);
    const QString path = Path(QStringLiteral("random.ssx"));
    // The ini is kept through all rounds, so once an import has written the section its keys stay
    // there. The flag therefore never goes back to false.
    bool everApplied = false;
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes;
        // Even rounds give up to 399 raw bytes. Odd rounds give up to 79 lines, of which about
        // seven in ten are valid plain colours, so some files get past the fixed colours and into
        // the records.
        if (round % 2 == 0) {
            const int size = random.bounded(400);
            for (int i = 0; i < size; ++i)
                bytes += char(random.bounded(256));
        } else {
            const int lines = random.bounded(80);
            for (int i = 0; i < lines; ++i) {
                const int kind = random.bounded(10);
                bytes += kind == 0   ? QByteArray::number(random.generate64())
                         : kind == 1 ? QByteArray("Color1=5")
                         : kind == 2 ? QByteArray()
                                     : QByteArray::number(random.bounded(0x1000000));
                bytes += random.bounded(4) == 0 ? "\n" : "\r\n";
            }
        }
        QVERIFY(WriteBytes(path, bytes));
        // The expected result starts from what the section holds, with the dialog's own values
        // laid over it, because before the first import the section has no colour keys. The
        // highlights stay as the section has them.
        TSyntaxColours expected = LoadSyntaxColours(ini, QStringLiteral("Tst"));
        expected.Elements = dialog->SyntaxColours().Elements;
        expected.BkColor = dialog->SyntaxColours().BkColor;
        expected.SelColor = dialog->SyntaxColours().SelColor;
        expected.SelBkColor = dialog->SyntaxColours().SelBkColor;
        // Runs the same bytes through the plain function, which changes expected in place. The
        // dialog's import must then agree in records, messages and stored colours.
        const TSchemeImport pure = ImportColourScheme(bytes, expected);
        FMessages.clear();
        const TSchemeImport result = dialog->ImportColorScheme(path, true);
        QCOMPARE(result.Records, pure.Records);
        QCOMPARE(FMessages.isEmpty(), pure.Problems.isEmpty());
        const TSyntaxColours stored = LoadSyntaxColours(ini, QStringLiteral("Tst"));
        QCOMPARE(int(stored.Elements.size()), 15);
        if (pure.Applied) {
            QCOMPARE(stored.Elements, expected.Elements);
            QCOMPARE(stored.BkColor, expected.BkColor);
            everApplied = true;
        }
        // Once anything was taken, the whole record set is in the section.
        for (int n = 1; n <= 15; ++n)
            QCOMPARE(ini.ValueExists(QStringLiteral("Tst"), QStringLiteral("Underline%1").arg(n)),
                     everApplied);
    }
    QCOMPARE(ReadBytes(IniPath()), disk);
}

void TestSyntaxOptions::syntaxInfo()
{
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    Choose(*dialog, QStringLiteral("Tst"));
    // The information is the comment lines at the top of the syntax file, without their braces.
    QCOMPARE(dialog->InfoLines(),
             (QStringList{"Test syntax for the options", "Written by the tests"}));
    dialog->Control<QToolButton>("btnSyntaxInfo")->click();
    // The window is found by its object name among the dialog's children. It is not modal, so the
    // click returns while it is still open.
    auto *info = dialog->findChild<QDialog *>(QStringLiteral("SyntaxInfo"));
    QVERIFY(info);
    QVERIFY(info->isVisible());
    QVERIFY(!info->isModal());
    const QString text = info->findChild<QTextBrowser *>()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Test syntax for the options\nWritten by the tests")),
             qPrintable(text));
    // The pointer becomes null when the window is deleted, which may happen only after close() has
    // returned, so the check waits for it. The plain pointer must not be used from here on.
    QPointer<QDialog> guard(info);
    info->close();
    QTRY_VERIFY(guard.isNull()); // frees itself
    // Not for the built-in highlighters.
    dialog->SelectHighlighter(2);
    QVERIFY(!dialog->Control<QWidget>("btnSyntaxInfo")->isEnabled());
}

void TestSyntaxOptions::ruleforge()
{
    // A syntax file whose name has blanks reaches the program as one argument.
    FProgramFolder = Path(QStringLiteral("bin"));
    QDir().mkpath(FProgramFolder);
    const QString record = Path(QStringLiteral("arguments.txt"));
    const QString program = FProgramFolder + QStringLiteral("/ruleforge");
    // A small shell script takes the program's place and writes the number of its arguments, then
    // each on a line of its own. It writes to another name and renames at the end, so the record
    // is complete as soon as it exists and the wait below cannot read half of it.
    QVERIFY(WriteBytes(
        program,
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part'\nmv '%1.part' '%1'\n")
            .arg(record)
            .toUtf8()));
    // The file must be executable for its owner, or it could not be started.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        TSettingsIni ini(IniPath());
        auto dialog = Dialog(ini);
        Choose(*dialog, QStringLiteral("Tst"));
        dialog->Control<QToolButton>("btnLoadSyntax")->click();
        // The script runs as a process of its own, so its record may appear some time after the
        // click.
        QTRY_VERIFY(QFileInfo::exists(record));
        // A path split at the blank in "Test Syntax.syx" would give a count of 2 and two lines
        // instead of one.
        QCOMPARE(QString::fromUtf8(ReadBytes(record)),
                 QStringLiteral("1\n%1\n").arg(
                     platform::DataPath(FData, QStringLiteral("Syntax/Test Syntax.syx"))));
        QCOMPARE(FMessages, QStringList());
    }
    // Missing: the message, nothing started.
    QFile::remove(program);
    // Removes the first run's record as well, before the same click is made with no program in the
    // folder.
    QFile::remove(record);
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    Choose(*dialog, QStringLiteral("Tst"));
    dialog->Control<QToolButton>("btnLoadSyntax")->click();
    QCOMPARE(FMessages, QStringList{QStringLiteral("Sorry! But I can not find the Ruleforge.")});
    FProgramFolder.clear();
}

void TestSyntaxOptions::openDocumentsTakeNewColours()
{
    const QString document = Path(QStringLiteral("page.tst"));
    QVERIFY(WriteBytes(document, "<html> alpha \"text\"\n"));
    TMainFormOptions options = FormOptions();
    // Runs in place of the user when the main window opens its options: it edits the dialog,
    // presses OK and hands the result back to the window.
    options.ShowOptions = [&](TOptionDialog &dialog) {
        Choose(dialog, QStringLiteral("Tst"));
        auto *elements = dialog.Control<QListWidget>("SyntaxElements");
        // Row 6 is the second group in the list, after the tag group, but the first among the
        // keyword groups, hence KeyWords[0] below.
        elements->setCurrentRow(6); // the keyword group "Words"
        PickColour(dialog.Control<TQxColorBox>("SyntaxColors"), 0x0000C0);
        elements->setCurrentRow(0);
        PickColour(dialog.Control<TQxColorBox>("SyntaxColors"), 0xE0E0E0);
        dialog.BitBtn1Click();
        return dialog.result();
    };
    auto form = ShowForm(std::move(options));
    QVERIFY(form->OpenFile(document));
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo && memo->Core().Document().Syntax().Styles);
    QCOMPARE(memo->Core().Document().Syntax().Styles->KeyWords.size(), size_t(2));
    // The colour must differ beforehand, or the check after the dialog would prove nothing.
    QVERIFY(memo->Core().Document().Syntax().Styles->KeyWords[0]->Color != TColor(0x0000C0));
    form->findChild<QAction *>(QStringLiteral("OptionsSettings"))->trigger();
    // The document must take the colours in the same memo, without being opened again.
    QCOMPARE(form->ActiveMemo(), memo);
    QCOMPARE(memo->Core().Document().Syntax().Styles->KeyWords[0]->Color, TColor(0x0000C0));
    QCOMPARE(memo->Core().Look().ViewStyle().BkColor, TColor(0xE0E0E0));
}

// The tests show widgets, so this main function makes a full QApplication before it runs the
// slots. The moc file is included below because the class with Q_OBJECT is declared in this source
// file.
QTEST_MAIN(TestSyntaxOptions)
#include "tst_SyntaxOptions.moc"
