// Pushing the settings into an editor control: editor options, gutter
// presets, plain and OEM colours, the numbered syntax entries and the syntax
// list of the menu.

#include "tests/common/FormControls.h"
#include "app/documents/DocumentTab.h"
#include "app/configure/EditorConfig.h"
#include "app/settings/GutterSettings.h"
#include "app/shell/Main.h"
#include "app/settings/Settings.h"
#include "editor/core/QxMemoCompletion.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
#include "tests/common/TestPaths.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

using qx::test::Controls;

using namespace qx;

namespace {

// Namespace-scope constant, so it is built before main() and before the application object exists.
// It serves both as the folder of the fixture Scrivo.ini and as the data folder passed to the
// syntax functions.
const QString kData = (qx::test::SourceDir() + QStringLiteral("/data"));

// Message boxes answered OK, input boxes cancelled.
class TOkPrompts : public IQxPrompts
{
public:
    // Returns at once without showing a box, so a message raised by the form cannot block an
    // unattended run.
    int MsgBox(const QString &, const QString &text, TMsgDlgButtons) override
    {
        Asked.append(text);
        return mrOk;
    }
    // False means cancelled; the last argument, which would carry the typed text, is left
    // untouched.
    bool WideInputQuery(const QString &, const QString &, QString &, bool) override { return false; }
    bool AnsiInputQuery(const QString &, const QString &, QByteArray &, bool) override { return false; }
    void ShowAbout() override {}
    // The dialog is never executed, so any code path that opens one continues as if the user had
    // cancelled.
    int ExecDialog(QDialog &) override { return mrCancel; }
    QStringList Asked;
};

} // namespace

// Each slot builds its own settings object and editor, so the slots can run in any order. All but
// the last work on a bare TQxMemo: they write ini values, call one of the configuration functions
// and read the result back from the core. The last slot starts a whole TMainForm on a temporary
// data folder. Tests that open the fixture ini change it only through the settings object and
// never call UpdateFile() on it.
class tst_EditorConfig : public QObject
{
    Q_OBJECT

private slots:
    void autoCompleteDelay_data();
    void autoCompleteDelay();
    void gutterPresets_data();
    void gutterPresets();
    void customPresetLineNumbersFollowTheDocumentKind();
    void entryNumberingFollowsTagGroups();
    void synFileHasNoHyperlinkEntry();
    void oneCharacterExtensionLoadsNoSyntax();
    void nonNumericSizesFallBackToTheDefaults();
    void foldOptionsCollapseAfterLoad();
    void oldSyntaxListsAreMergedSortedAndCut();
};

void tst_EditorConfig::autoCompleteDelay_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("delay");
    // Settings 1 to 3 give 500 ms per step, so 3 is 1500. Zero breaks that pattern and gives 5,
    // while 7 is outside the known values and must leave the delay alone.
    QTest::newRow("0 is 5 ms, not zero") << "0" << 5;
    QTest::newRow("1") << "1" << 500;
    QTest::newRow("2, the default") << "" << 1000;
    QTest::newRow("3") << "3" << 1500;
    QTest::newRow("7 keeps the previous delay") << "7" << 1234;
}

void tst_EditorConfig::autoCompleteDelay()
{
    QFETCH(QString, setting);
    QFETCH(int, delay);
    TSettingsIni ini;
    // For the default row the key is not written at all, so the result comes from the fallback
    // used for a missing setting.
    if (!setting.isEmpty())
        ini.WriteString(QStringLiteral("EditorMisc"), QStringLiteral("AutoCompleteDelay"), setting);
    TQxMemo memo;
    // A value that none of the settings 0 to 3 produces, so the row for 7 can tell "left
    // unchanged" from "set to some default".
    memo.Core().Completion().SetDelay(1234);
    ApplyEditorOptions(memo, ini);
    QCOMPARE(memo.Core().Completion().Delay, delay);
}

void tst_EditorConfig::gutterPresets_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<quint32>("text");
    QTest::addColumn<int>("lineStyle");
    // The expected values of the custom preset are the defaults that TGutterSettings::Load()
    // yields from an empty ini.
    QTest::newRow("0 custom") << 0 << quint32(0xFF00000F) << quint32(0x000000) << 2;
    QTest::newRow("1") << 1 << quint32(0x123456) << quint32(0x000000) << 1;
    QTest::newRow("2") << 2 << quint32(0xFAFAFA) << quint32(0xBE9696) << 2;
    QTest::newRow("3") << 3 << quint32(0xFFFFFF) << quint32(0x808000) << 1;
    QTest::newRow("4") << 4 << quint32(0xFFFFFF) << quint32(0x808080) << 2;
    QTest::newRow("5 behaves as 1") << 5 << quint32(0x123456) << quint32(0x000000) << 1;
}

void tst_EditorConfig::gutterPresets()
{
    QFETCH(int, preset);
    QFETCH(quint32, colour);
    QFETCH(quint32, text);
    QFETCH(int, lineStyle);
    TSettingsIni ini;
    TQxMemo memo;
    // A recognisable face colour: rows 1 and 5 expect exactly this value as the gutter colour,
    // which shows that it is taken from the editor style and not from a constant.
    memo.Core().Look().Style().FaceColor = 0x123456;
    TGutterSettings gutter;
    gutter.Load(ini);
    ApplyGutterPreset(preset, memo, gutter);
    QCOMPARE(memo.Core().Look().ViewStyle().Gutter.Color, colour);
    QCOMPARE(memo.Core().Look().ViewStyle().Gutter.TextColor, text);
    QCOMPARE(memo.Core().Look().ViewStyle().GutterLineStyle, lineStyle);
    QCOMPARE(memo.Core().Look().ViewStyle().LineNumbers,
             preset != 0); // custom: SyntaxLines, off by default
}

void tst_EditorConfig::customPresetLineNumbersFollowTheDocumentKind()
{
    TSettingsIni ini(kData + QStringLiteral("/Scrivo.ini"));
    ini.WriteInteger(QStringLiteral("Text Gutter"), QStringLiteral("Preset"), 0);
    // The text switch is off and the other two are on, so .txt must come out differently from .c
    // and .nfo.
    ini.WriteBool(QStringLiteral("Text Gutter"), QStringLiteral("TextLines"), false);
    ini.WriteBool(QStringLiteral("Text Gutter"), QStringLiteral("SyntaxLines"), true);
    ini.WriteBool(QStringLiteral("Text Gutter"), QStringLiteral("TerminalLines"), true);
    TQxSyntax reader;
    struct TCase
    {
        const char *Extension;
        bool Numbers;
    };
    for (const TCase &c : {TCase{".txt", false}, TCase{".c", true}, TCase{".nfo", true}}) {
        // A new editor per case keeps the line number state of one extension from leaking into the
        // next.
        TQxMemo memo;
        ChooseSyntaxForExt(reader, memo, ini, kData, QString::fromLatin1(c.Extension));
        // The extension is passed as the failure message, since the loop would otherwise not tell
        // which case failed.
        QVERIFY2(memo.Core().Look().ViewStyle().LineNumbers == c.Numbers, c.Extension);
    }
}

void tst_EditorConfig::entryNumberingFollowsTagGroups()
{
    // HTML: 3 fixed entries, then T tag groups, so the first keyword group is
    // entry 4 + T; the attribute entries follow the link entry.
    TSettingsIni ini(kData + QStringLiteral("/Scrivo.ini"));
    TQxSyntax reader;
    TQxMemo probe;
    // The probe editor is loaded only to learn how many tag and keyword groups the HTML syntax
    // has; the entry numbers below depend on both counts.
    QVERIFY(LoadSyntaxByName(reader, probe, ini, kData, QStringLiteral("HTML")));
    const int tags = int(probe.Core().Document().Syntax().Styles->Tags.size());
    const int keywords = int(probe.Core().Document().Syntax().Styles->KeyWords.size());
    QVERIFY(tags > 0);
    const QString s = QStringLiteral("HTML");
    ini.WriteColour(s, QStringLiteral("Color4"), 0x000001);
    ini.WriteColour(s, QStringLiteral("Color%1").arg(3 + tags), 0x000002);
    if (keywords > 0)
        ini.WriteColour(s, QStringLiteral("Color%1").arg(4 + tags), 0x000003);
    // Three more entries stand between the last keyword group and the link entry. With 5 tag
    // groups and 2 keyword groups the keywords are entries 9 and 10, and the link is 7 + 7 = 14,
    // followed by attribute name 15 and attribute value 16.
    const int link = 3 + tags + keywords + 4;
    ini.WriteColour(s, QStringLiteral("Color%1").arg(link), 0x000004);
    ini.WriteColour(s, QStringLiteral("Color%1").arg(link + 1), 0x000005);
    ini.WriteBool(s, QStringLiteral("Italic%1").arg(link + 2), true);

    TQxMemo memo;
    // The colours must be in the ini before this call, because choosing the syntax is what applies
    // them to the editor.
    const TSyntaxChoice choice = ChooseSyntaxForExt(reader, memo, ini, kData, QStringLiteral(".html"));
    QCOMPARE(int(choice.Kind), int(TSyntaxKind::Named));
    const TQxCustomMemoStyles &styles = *memo.Core().Document().Syntax().Styles;
    QCOMPARE(styles.Tags.front()->Color, TColor(0x000001));
    QCOMPARE(styles.Tags.back()->Color, TColor(0x000002));
    if (keywords > 0)
        QCOMPARE(styles.KeyWords.front()->Color, TColor(0x000003));
    QCOMPARE(memo.Core().Look().ViewStyle().UrlStyle.TextColor, TColor(0x000004));
    QCOMPARE(styles.AttributeNameStyle.TextColor, TColor(0x000005));
    // Only italic was written above; bold has to survive from the style the entry already had.
    QCOMPARE(styles.AttributeValueStyle.Style, TFontStyles(fsBold | fsItalic));
    // Comment and number take the syntax background.
    QCOMPARE(styles.CommentStyle.BkColor, memo.Core().Look().ViewStyle().BkColor);
    QVERIFY(memo.Core().Document().Syntax().TagMode);
}

void tst_EditorConfig::synFileHasNoHyperlinkEntry()
{
    TSettingsIni ini;
    TQxSyntax reader;
    TQxMemo memo;
    // The first call checks the kind and makes the group counts available; the second call below
    // applies the colours written in between.
    QCOMPARE(int(ChooseSyntaxForExt(reader, memo, ini, kData, QStringLiteral(".syx")).Kind), int(TSyntaxKind::SynFile));
    const int tags = int(memo.Core().Document().Syntax().Styles->Tags.size());
    const int keywords = int(memo.Core().Document().Syntax().Styles->KeyWords.size());
    // The text entry, and right after it the first block (no link entry between).
    const int text = 3 + tags + keywords + 3;
    ini.WriteColour(QStringLiteral("SynFile"), QStringLiteral("Color%1").arg(text), 0x0000AA);
    // With tag groups, two attribute entries sit between the text entry and the first block. For 2
    // keyword groups and no tags the text is entry 8 and the block 9; with 1 tag group they are 9
    // and 12.
    ini.WriteColour(QStringLiteral("SynFile"), QStringLiteral("Color%1").arg(text + 1 + (tags > 0 ? 2 : 0)), 0x0000BB);
    ChooseSyntaxForExt(reader, memo, ini, kData, QStringLiteral(".syx"));
    QCOMPARE(memo.Core().Look().ViewStyle().FontColor, TColor(0x0000AA));
    if (!memo.Core().Document().Syntax().Styles->Blocks.empty())
        QCOMPARE(memo.Core().Document().Syntax().Styles->Blocks.front().Color, TColor(0x0000BB));
}

void tst_EditorConfig::oneCharacterExtensionLoadsNoSyntax()
{
    TSettingsIni ini(kData + QStringLiteral("/Scrivo.ini"));
    // The lone dot is deliberately mapped to HTML, so a plain result proves that the mapping is
    // not used for a one-character extension.
    ini.WriteString(QStringLiteral("FileExt"), QStringLiteral("."), QStringLiteral("HTML"));
    TQxSyntax reader;
    TQxMemo memo;
    const TSyntaxChoice choice = ChooseSyntaxForExt(reader, memo, ini, kData, QStringLiteral("."));
    QCOMPARE(int(choice.Kind), int(TSyntaxKind::Plain));
    // Plain text has no style set, so code reading Styles must allow for null.
    QVERIFY(!memo.Core().Document().Syntax().Styles);
    QVERIFY(memo.Core().Document().Syntax().UrlAware);
    // Plain text takes the [Text] colours.
    QCOMPARE(memo.Core().Look().ViewStyle().SelBkColor, TColor(0x800000));
}

void tst_EditorConfig::nonNumericSizesFallBackToTheDefaults()
{
    TSettingsIni ini;
    ini.WriteString(QStringLiteral("Text"), QStringLiteral("FontSize"), QStringLiteral("big"));
    ini.WriteString(QStringLiteral("Text"), QStringLiteral("TabSize"), QStringLiteral("x"));
    ini.WriteString(QStringLiteral("Text"), QStringLiteral("FontEx"), QStringLiteral(""));
    TQxMemo memo;
    ApplyTextColors(memo, ini, false);
    // Text that is not a number must give the default and not zero, as a plain string-to-number
    // conversion would.
    QCOMPARE(memo.Core().EditView().Metrics().Font.pointSize(), 10);
    QCOMPARE(memo.Core().EditOptions().TabSize, 4);
    QCOMPARE(memo.Core().Look().ViewStyle().ExtraLineSpacing, 2);
}

void tst_EditorConfig::foldOptionsCollapseAfterLoad()
{
    TSettingsIni ini(kData + QStringLiteral("/Scrivo.ini"));
    ini.WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("Fold1"), true);
    ini.WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("Fold3"), true);
    TQxSyntax reader;
    TQxMemo memo;
    ConfigureEditorForFile(reader, memo, ini, kData, QStringLiteral("x.c"));
    // The lines are set after the .c syntax is configured and before the fold options are applied,
    // because collapsing acts on the text present at that moment. Rows 0 to 2 hold f and rows 3 to
    // 5 hold g.
    memo.Core().SetLines({QStringLiteral("int f() {"), QStringLiteral("  return 1;"),
                          QStringLiteral("}"), QStringLiteral("int g() {"),
                          QStringLiteral("  return 2;"), QStringLiteral("}")});
    ApplyFoldOptions(memo, ini);
    QVERIFY(memo.Core().EditView().HiddenRows().KeepInnerCollapsed);
    QVERIFY(memo.Core().EditView().HiddenRows().IsLineHidden(1));
    QVERIFY(memo.Core().EditView().HiddenRows().IsLineHidden(4));
    // Row 3 opens the second function; a collapsed block hides its body but keeps its first line
    // visible.
    QVERIFY(!memo.Core().EditView().HiddenRows().IsLineHidden(3));
}

void tst_EditorConfig::oldSyntaxListsAreMergedSortedAndCut()
{
    // Declared before the form, so it is destroyed after it and the folder outlives everything
    // that uses it.
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("Qx Scrivo"));
    // The form works on this seeded folder, so its changes to the settings do not reach the
    // fixtures.
    platform::SeedUserDataFolder(kData, data);
    {
        TSettingsIni ini(SettingsFilePath(data));
        // Without the merged list, the form has to build it from the two older sections written
        // below.
        ini.EraseSection(QStringLiteral("Syntaxlist"));
        // Count 3 but two names; the rest of the list is not read.
        ini.WriteString(QStringLiteral("Syntaxlist Programming"), QStringLiteral("List"), QStringLiteral("Java|c/c++"));
        ini.WriteInteger(QStringLiteral("Syntaxlist Programming"), QStringLiteral("Count"), 3);
        ini.WriteString(QStringLiteral("Syntaxlist www"), QStringLiteral("List"), QStringLiteral("HTML|CSS|PHP"));
        // Here Count is smaller than the list: only HTML and CSS are taken and PHP is cut off.
        ini.WriteInteger(QStringLiteral("Syntaxlist www"), QStringLiteral("Count"), 2);
        // UpdateFile() returns an error text, empty on success. The file must be written before
        // the form opens it, and the scope ends this settings object first.
        QVERIFY(ini.UpdateFile().isEmpty());
    }
    // The form is handed a pointer to this object, so it is declared first and outlives the form.
    TOkPrompts prompts;
    TMainFormOptions options;
    options.DataFolder = data;
    options.Prompts = &prompts;
    options.ListenForInstances = false;
    options.RegistryFile = root.filePath(QStringLiteral("registry.ini"));
    TMainForm form(std::move(options));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Two names from each section make four. The order ignores case: c/c++ comes before CSS
    // because '/' sorts before 's', whereas a case-sensitive sort would put it last.
    QCOMPARE(form.Settings()->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString()),
             QStringLiteral("c/c++|CSS|HTML|Java"));
    QCOMPARE(form.Settings()->ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0), 4);
    QVERIFY(!form.Settings()->SectionExists(QStringLiteral("Syntaxlist www")));
    QStringList captions;
    for (QAction *item : Controls(form).ElSyntaxMenu()->actions())
        captions.append(item->text());
    // Two fixed items come first, then the merged list in its stored order.
    QCOMPARE(captions, (QStringList{"Text file", "Syntax file", "c/c++", "CSS", "HTML", "Java"}));

    // The current syntax leaves the list: the button shows "(none)".
    Controls(form).tbSyntax()->setText(QStringLiteral("PHP"));
    form.DocumentTabs().BuildSyntaxMenu();
    QCOMPARE(Controls(form).tbSyntax()->text(), QStringLiteral("(none)"));
    QVERIFY(form.close());
}

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_EditorConfig)
#include "tst_EditorConfig.moc"
