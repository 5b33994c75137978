// The options dialog over a real settings file: what OK writes (and in
// which order), what Cancel puts back, the rules between controls, gutter
// presets, previews, the tools page, and opening it from the main window.

#include "tests/common/FormControls.h"
#include "MainWindowFixture.h"

#include "hexedit/HexView.h"
#include "app/settings/Language.h"
#include "app/options/Options.h"
#include "app/options/OptionBindings.h"
#include "app/options/OptionsColorBox.h"
#include "app/settings/Settings.h"
#include "editor/widget/QxMemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

using qx::test::Controls;

using namespace qx;

namespace {

using TIniImage = QMap<QString, QString>; // "section/key" -> value, names in lower case

// Opens the file afresh, so it shows what is on disk and not what another TSettingsIni still holds
// in memory. With names in lower case and kept in a map, two images compare regardless of key
// order and spelling in capitals.
TIniImage ImageOf(const QString &path)
{
    TSettingsIni ini(path);
    TIniImage image;
    for (const QString &section : ini.ReadSections())
        for (const QString &key : ini.ReadSection(section))
            image.insert(section.toLower() + QLatin1Char('/') + key.toLower(), ini.ReadString(section, key, {}));
    return image;
}

} // namespace

// Each test prepares a settings file, usually with Seed(), opens a TSettingsIni on it and lets
// Dialog() build the options dialog over that object. It then works the controls by object name,
// ends with BitBtn1Click() for OK or BitBtn2Click() for Cancel, and reads the result back from
// disk through Value() or ImageOf(). FErrors and FNextTool take the place of the message box and
// the tool form, so nothing waits for a user. The last test goes through the main window instead
// and gets at the dialog by way of the form's ShowOptions hook.
class TestOptions : public QObject, public TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    void initTestCase() { UseTemporaryConfig(); }
    void init()
    {
        InitFolders();
        // Qt Test runs all the tests on one object, so errors collected by an earlier test would
        // otherwise show up in the next.
        FErrors.clear();
    }
    void cleanup() { CleanupFolders(); }

    void okWithoutChangesKeepsTheFile();
    void okWritesKeysInOrder();
    void everyKeyHasItsControlAndDefault();
    void foldBoxesExcludeEachOther();
    void menuStyle_data();
    void menuStyle();
    void spinsClampToTheirRange();
    void firefoxBoxWithoutTheControl();
    void cancelRestoresWhatTheDialogFound();
    void dependentControls();
    void gutterPresets();
    void plainHighlighterColours();
    void hexPreviewWritesOffsetsInItsOwnFormat();
    void headerMacrosAppend();
    void toolsPage();
    void toolsFileFailureStillFlushesSettings();
    void navigationAndMainWindow();

private:
    QString IniPath() const { return SettingsFilePath(FData); }
    // The dialog works on `ini` itself, not on a copy, so the caller has to declare the settings
    // before the dialog and keep them alive as long as it.
    std::unique_ptr<TOptionDialog> Dialog(TSettingsIni &ini)
    {
        TOptionDialogHost host;
        host.DataFolder = FData;
        host.ShowError = [this](const QString &text) { FErrors << text; };
        // Plays the user in the tool form: with FNextTool set it fills the form and accepts, with
        // FNextTool empty it cancels.
        host.ShowToolItemForm = [this](TToolItemForm &form) {
            if (!FNextTool)
                return int(QDialog::Rejected);
            // The item goes into the form before Accepted is returned, because the form is where
            // the dialog picks the answer up.
            form.SetItem(*FNextTool);
            return int(QDialog::Accepted);
        };
        return std::make_unique<TOptionDialog>(ini, std::move(host));
    }
    // Writes `values` ("Section/Key" -> value) into the settings file.
    void Seed(const QList<QPair<QString, QString>> &values)
    {
        TSettingsIni ini(IniPath());
        // Splits at the first slash only: "Text Gutter/Preset" becomes section "Text Gutter" and
        // key "Preset", and a later slash would stay in the key.
        for (const auto &[name, value] : values)
            ini.WriteString(name.section(QLatin1Char('/'), 0, 0), name.section(QLatin1Char('/'), 1), value);
        // UpdateFile() brings the values to disk and returns an empty string on success. Until
        // then a second TSettingsIni on the same path would not see them.
        QCOMPARE(ini.UpdateFile(), QString());
    }
    QString Value(const QString &section, const QString &key) const
    {
        return TSettingsIni(IniPath()).ReadString(section, key, QStringLiteral("<none>"));
    }

    // Texts the dialog reported through ShowError, in order; an empty list means that nothing went
    // wrong.
    QStringList FErrors;
    // What the next tool form answers with. It is not used up by a click, so it has to be set or
    // reset before each one that needs another answer.
    std::optional<TToolItem> FNextTool;
};

// Compares the file before and after a plain OK in two passes: what was there must survive, and
// what is new must be a known default.
void TestOptions::okWithoutChangesKeepsTheFile()
{
    // A file as a user's would look after some use: every key the dialog
    // shows holds its own value, a few are missing.
    Seed({{"Customize/Language", "eng.ini"}, {"Window/Left", "12"}, {"ExtSearch/Case", "1"},
          {"Text Gutter/Preset", "1"}, {"EditorMisc/RMargin", "100"}, {"Text/Font", "DejaVu Sans Mono"}});
    const TIniImage before = ImageOf(IniPath());
    {
        // The block ends the dialog and its settings object before the file is read again.
        TSettingsIni ini(IniPath());
        auto dialog = Dialog(ini);
        // New documents are UTF-8 without mark unless chosen; every encoding is offered.
        auto *encoding = dialog->findChild<QComboBox *>(QStringLiteral("cboDefaultEncoding"));
        QVERIFY(encoding);
        QCOMPARE(encoding->count(), 7);
        QCOMPARE(encoding->currentText(), QStringLiteral("UTF-8 (w/o BOM)"));
        dialog->BitBtn1Click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
    QCOMPARE(FErrors, QStringList());
    const TIniImage after = ImageOf(IniPath());

    // Keys where the dialog's default differs from the program's, and the two
    // gutter keys the standard preset sets, may change; nothing else may.
    QSet<QString> allowed = {QStringLiteral("text gutter/linetype"), QStringLiteral("text gutter/syntaxlines")};
    // An entry with a DialogDefault starts the dialog on a value of its own, which OK then writes,
    // so its key cannot be held to the program's default.
    for (const TSettingDefault &entry : SettingDefaults())
        if (entry.DialogDefault)
            allowed.insert(QString::fromLatin1(entry.Section).toLower() + QLatin1Char('/')
                           + QString::fromLatin1(entry.Key).toLower());
    // First pass: no key may get lost, and a key outside `allowed` must keep its exact text.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY2(after.contains(it.key()), qPrintable(it.key()));
        if (!allowed.contains(it.key()))
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QLatin1Char('=') + after.value(it.key())));
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key()) || allowed.contains(it.key()))
            continue;
        // A key the file did not have is written with the program's default.
        const QString section = it.key().section(QLatin1Char('/'), 0, 0);
        // The names come from the image in lower case, so this relies on the lookup ignoring case.
        const TSettingDefault *entry = FindSettingDefault(section, it.key().section(QLatin1Char('/'), 1));
        QVERIFY2(entry, qPrintable(it.key()));
        QVERIFY2(it.value() == QString::fromLatin1(entry->Default), qPrintable(it.key() + QLatin1Char('=') + it.value()));
    }
    // The values the file had stay.
    QCOMPARE(after.value("customize/language"), QStringLiteral("eng.ini"));
    QCOMPARE(after.value("editormisc/rmargin"), QStringLiteral("100"));
    QCOMPARE(after.value("text/font"), QStringLiteral("DejaVu Sans Mono"));
    // The dialog's own defaults where the file had nothing.
    QCOMPARE(after.value("customize/font"), QStringLiteral("MS Sans Serif"));
    // Colours are stored as decimal text: 0xFF0000 is written as "16711680".
    QCOMPARE(after.value("hex general/color1"), QString::number(0xFF0000));
    // The file held preset 1 but no LineType; applying the preset supplied it.
    QCOMPARE(after.value("text gutter/linetype"), QStringLiteral("1"));
    // The encoding is stored as a number, not as the text the box shows.
    QCOMPARE(after.value("editormisc/defaultencoding"), QStringLiteral("2"));
}

// Key order matters to anyone who compares settings files, and the image used above cannot show
// it, so the sections and keys are read as lists here.
void TestOptions::okWritesKeysInOrder()
{
    // Without a file, the order found afterwards is the order of writing; keys already present
    // could have kept their old places.
    QFile::remove(IniPath());
    TSettingsIni ini(IniPath());
    // The dialog is a temporary and is gone at the end of this statement, before the file is
    // opened again.
    Dialog(ini)->BitBtn1Click();
    const TSettingsIni written(IniPath());
    QCOMPARE(written.ReadSection(QStringLiteral("Text")),
             (QStringList{"Font", "FontSize", "FontEx", "TabSize", "BkColor", "Color", "SelBkColor", "SelColor",
                          "HypBkColor", "HypColor", "LineHighlightColor"}));
    QCOMPARE(written.ReadSection(QStringLiteral("Text Gutter")),
             (QStringList{"GutterBkColor", "GutterColor", "TextLines", "TerminalLines", "SyntaxLines", "Gradient",
                          "Preset", "LineColor", "LineType"}));
    QCOMPARE(written.ReadSection(QStringLiteral("AutoSave")),
             (QStringList{"Enable", "PromptNew", "Reset", "OnlyActive", "Interval"}));
    // [Customize] already holds the skin chosen when the dialog opened; the
    // other sections follow in the order OK writes them.
    QStringList sections = written.ReadSections();
    sections.removeAll(QStringLiteral("Customize"));
    QStringList order;
    for (const char *name : {"Text", "Text Gutter", "Terminal", "Syntax General", "AutoSave", "EditorMisc",
                             "Hex General", "Hex Gutter", "Printing"})
        order << QString::fromLatin1(name);
    // Takes nine sections starting at "Text", so what comes before or after them does not matter.
    QCOMPARE(sections.mid(sections.indexOf(QStringLiteral("Text")), order.size()), order);
    // Only the first three keys are fixed here. Skin leads because it is already set when the
    // dialog opens.
    QCOMPARE(written.ReadSection(QStringLiteral("Customize")).mid(0, 3),
             (QStringList{"Skin", "MenuStyle", "Font"}));
    // Number-as-text keys are the text of their controls.
    QCOMPARE(written.ReadString(QStringLiteral("Terminal"), QStringLiteral("FontEx"), {}), QStringLiteral("0"));
    QCOMPARE(written.ReadString(QStringLiteral("AutoSave"), QStringLiteral("Interval"), {}), QStringLiteral("10"));
}

// The key table drives loading and saving: a misspelt control name or key would
// silently leave a setting unshown or unwritten.
void TestOptions::everyKeyHasItsControlAndDefault()
{
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    QSet<QString> keys;
    for (const TOptionBinding &b : OptionBindings()) {
        const QString key = QString::fromLatin1(b.Section) + u'/' + QString::fromLatin1(b.Key);
        // Compared in lower case, since two bindings that differ only in capitals would write the
        // same setting.
        QVERIFY2(!keys.contains(key.toLower()), qPrintable(key));
        keys.insert(key.toLower());
        QVERIFY2(FindSettingDefault(QString::fromLatin1(b.Section), QString::fromLatin1(b.Key)), qPrintable(key));
        if (b.Kind == TOptionKind::Colour) {
            // Comparing the two as booleans with != asks for exactly one of them: a colour binding
            // with both, or with neither, fails.
            QVERIFY2(bool(b.Colour) != bool(b.Styles), qPrintable(key));
            // Colour bindings are reached through those members, so there is no control name to
            // look up.
            continue;
        }
        QStringList names{QString::fromLatin1(b.Widget)};
        if (b.Kind == TOptionKind::Choice) {
            // A choice names several controls divided by "|", and exactly one of them carries a
            // star.
            names = names.first().split(u'|');
            QCOMPARE(names.filter(QStringLiteral("*")).size(), 1);
        }
        // The control's name is the part before "=". From "a=0|b=1*" the names "a" and "b" are
        // looked up; a star must stand behind the "=", or it would become part of the name.
        for (const QString &name : names)
            QVERIFY2(dialog->Control<QWidget>(qPrintable(name.section(u'=', 0, 0))), qPrintable(key));
    }
}

void TestOptions::foldBoxesExcludeEachOther()
{
    // Fold1 and Fold2 contradict each other in the file. Loading settles it in favour of Fold2,
    // while Fold3 is independent and stays.
    Seed({{"EditorMisc/Fold1", "1"}, {"EditorMisc/Fold2", "1"}, {"EditorMisc/Fold3", "1"}});
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    QVERIFY(!dialog->Control<QCheckBox>("cbFold1")->isChecked());
    QVERIFY(dialog->Control<QCheckBox>("cbFold2")->isChecked());
    dialog->BitBtn1Click();
    QCOMPARE(Value("EditorMisc", "Fold1"), QStringLiteral("0"));
    QCOMPARE(Value("EditorMisc", "Fold2"), QStringLiteral("1"));
    QCOMPARE(Value("EditorMisc", "Fold3"), QStringLiteral("1"));

    // Ticking one by hand unticks the other.
    TSettingsIni again(IniPath());
    // Starts from the file just written, with Fold1 off and Fold2 on, so the click ticks Fold1.
    auto second = Dialog(again);
    second->Control<QCheckBox>("cbFold1")->click();
    QVERIFY(!second->Control<QCheckBox>("cbFold2")->isChecked());
}

// Styles 1 and 3 are kept. The other stored values here, 0, 4 and a text that is no number, come
// out as 2.
void TestOptions::menuStyle_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("0") << "0" << "2";
    QTest::newRow("1") << "1" << "1";
    QTest::newRow("3") << "3" << "3";
    QTest::newRow("4") << "4" << "2";
    QTest::newRow("not a number") << "x" << "2";
}

void TestOptions::menuStyle()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    Seed({{"Customize/MenuStyle", stored}});
    TSettingsIni ini(IniPath());
    Dialog(ini)->BitBtn1Click();
    QCOMPARE(Value("Customize", "MenuStyle"), written);
}

void TestOptions::spinsClampToTheirRange()
{
    // Each value lies just outside or well beyond its control's range: the upper limits met are
    // 240, 10 and 20, the lower ones 1 and 0.
    Seed({{"EditorMisc/RMargin", "500"}, {"EditorMisc/Distance", "0"}, {"Customize/RecentNr", "11"},
          {"Printing/MarginTop", "-3"}, {"Text/FontEx", "25"}});
    TSettingsIni ini(IniPath());
    // No control is touched, so a plain OK is enough to replace a stored value that is out of
    // range by the nearest limit.
    Dialog(ini)->BitBtn1Click();
    QCOMPARE(Value("EditorMisc", "RMargin"), QStringLiteral("240"));
    QCOMPARE(Value("EditorMisc", "Distance"), QStringLiteral("1"));
    QCOMPARE(Value("Customize", "RecentNr"), QStringLiteral("10"));
    QCOMPARE(Value("Printing", "MarginTop"), QStringLiteral("0"));
    QCOMPARE(Value("Text", "FontEx"), QStringLiteral("20"));
}

void TestOptions::firefoxBoxWithoutTheControl()
{
    Seed({{"Customize/DoNotShowFirefoxPreview", "1"}});
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    // The box is disabled, so a user could not clear it; OK has to write 0 over the stored 1 by
    // itself.
    QVERIFY(!dialog->Control<QCheckBox>("TntCheckBox7")->isEnabled());
    dialog->BitBtn1Click();
    QCOMPARE(Value("Customize", "DoNotShowFirefoxPreview"), QStringLiteral("0"));
}

void TestOptions::cancelRestoresWhatTheDialogFound()
{
    Seed({{"Customize/Language", "eng.ini"}});
    // A second language file gives the list something to choose other than the current eng.ini.
    QVERIFY(WriteBytes(FData + QStringLiteral("/Language/deu.ini"), "[Menu]\n"));
    // Kept as raw bytes, so that even a file rewritten with the same values in another layout
    // would be noticed.
    const QByteArray fileBefore = ReadBytes(IniPath());
    TSettingsIni ini(IniPath());
    // Written elsewhere in the program earlier, not yet on disk.
    ini.WriteBool(QStringLiteral("ExtSearch"), QStringLiteral("Case"), true);
    ini.WriteString(QStringLiteral("Window"), QStringLiteral("OpenFiles"), QStringLiteral("/a.txt|/b.txt"));

    auto dialog = Dialog(ini);
    dialog->SelectEntry(17);
    auto *list = dialog->Control<QListWidget>("FileListBoxLang");
    const auto found = list->findItems(QStringLiteral("deu.ini"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
    // This button does not wait for OK, which is why Cancel has something to take back in the
    // settings object.
    dialog->Control<QPushButton>("btnLangSelect")->click();
    // "Select" acts on the settings at once.
    QCOMPARE(ini.ReadString(QStringLiteral("Customize"), QStringLiteral("Language"), {}), QStringLiteral("deu.ini"));
    QCOMPARE(dialog->Control<QLabel>("txtLanguage")->text(), QStringLiteral(" deu.ini"));
    dialog->Control<QCheckBox>("cbEdMiscWrap")->click();
    dialog->Control<QPushButton>("BitBtn2")->click();

    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(ini.ReadString(QStringLiteral("Customize"), QStringLiteral("Language"), {}), QStringLiteral("eng.ini"));
    // These two values were in memory but not on disk when the dialog opened. Cancel must return
    // to that state; reading the file again would lose them.
    QCOMPARE(ini.ReadBool(QStringLiteral("ExtSearch"), QStringLiteral("Case"), false), true);
    QCOMPARE(ini.ReadString(QStringLiteral("Window"), QStringLiteral("OpenFiles"), {}), QStringLiteral("/a.txt|/b.txt"));
    // The box was clicked, yet the key must still be missing, not present with its old or default
    // value.
    QCOMPARE(ini.ValueExists(QStringLiteral("EditorMisc"), QStringLiteral("Wordwrap")), false);
    // Cancel writes nothing.
    QCOMPARE(ReadBytes(IniPath()), fileBefore);
}

void TestOptions::dependentControls()
{
    // Each seeded value puts a controlling box in the state that should lock the controls
    // depending on it.
    Seed({{"AutoSave/Enable", "0"}, {"EditorMisc/PreserveTabs", "0"}, {"EditorMisc/TabAsSpaces", "0"},
          {"Customize/SystemFont", "1"}, {"Printing/EnableFooter", "0"}});
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    auto enabled = [&](const char *name) { return dialog->Control<QWidget>(name)->isEnabled(); };
    QVERIFY(!enabled("txtAutoSaveIntervall"));
    QVERIFY(!enabled("cbAutoSavePromptNew"));
    // Not preserving tabs forces spaces.
    QVERIFY(dialog->Control<QCheckBox>("cbTabAsSpaces")->isChecked());
    QVERIFY(!enabled("cbTabAsSpaces"));
    QVERIFY(!enabled("cboMenuFont"));
    QVERIFY(!enabled("txtPageFCenter"));
    QVERIFY(!enabled("btnPageFRight"));
    // EnableFooter governs the footer fields alone, so the header's stay usable.
    QVERIFY(enabled("txtPageHCenter"));

    dialog->Control<QCheckBox>("cbEnableAutoSave")->click();
    QVERIFY(enabled("txtAutoSaveIntervall"));
    // Ticking this box frees the spaces box again but leaves it ticked.
    dialog->Control<QCheckBox>("cbPreserveTabs")->click();
    QVERIFY(enabled("cbTabAsSpaces"));
    dialog->Control<QCheckBox>("cbEdMiscHighlight")->click();
    QVERIFY(!enabled("cbEdMiscHighlightBorder"));
    dialog->BitBtn1Click();
    // The file said 0. The tick forced while the box was locked is what OK writes, even after the
    // lock is lifted.
    QCOMPARE(Value("EditorMisc", "TabAsSpaces"), QStringLiteral("1"));
    QCOMPARE(Value("AutoSave", "Enable"), QStringLiteral("1"));
}

// Follows a preset through loading, choosing, saving and a change by hand. The dialog's fields,
// its controls and both previews have to agree at each stage.
void TestOptions::gutterPresets()
{
    // A preset stored in the file overwrites the gutter keys with its own look.
    Seed({{"Text Gutter/Preset", "3"}, {"Text Gutter/GutterBkColor", "255"}, {"Text Gutter/LineType", "0"},
          {"Text Gutter/TextLines", "0"}, {"Text Gutter/Gradient", "1"}});
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    auto *presets = dialog->Control<QComboBox>("cbEdMarginPresets");
    QCOMPARE(presets->currentIndex(), 3);
    // The stored 255 and line type 0 have already given way to the preset's white and style 1,
    // before anything is clicked.
    QCOMPARE(dialog->MemoTextGutter->Core().Look().ViewStyle().Gutter.Color, TColor(0xFFFFFF));
    QCOMPARE(dialog->MemoTextGutter->Core().Look().ViewStyle().GutterLineStyle, 1);

    // Choosing a preset is no change by hand: the preset stays.
    presets->setCurrentIndex(2);
    // Applying a preset moves the gutter controls from code. If those moves counted as changes by
    // hand, the box would jump back to 0 here.
    QCOMPARE(presets->currentIndex(), 2);
    QCOMPARE(dialog->GutterBkColor, 0xFAFAFAu);
    QCOMPARE(dialog->GutterColor, 0xBE9696u);
    QVERIFY(dialog->Control<QRadioButton>("rbLineSolid")->isChecked());
    // The text preview follows the gutter colour too, not just the gutter page's own.
    QCOMPARE(dialog->MemoText->Core().Look().ViewStyle().Gutter.TextColor, TColor(0xBE9696));
    // Back to preset 3, so that OK writes its values and not those of preset 2.
    presets->setCurrentIndex(3);

    dialog->BitBtn1Click();
    // None of the seeded gutter values is left: 255 becomes 16777215, LineType 0 becomes 1,
    // TextLines 0 becomes 1 and Gradient 1 becomes 0.
    QCOMPARE(Value("Text Gutter", "GutterBkColor"), QString::number(0xFFFFFF));
    QCOMPARE(Value("Text Gutter", "GutterColor"), QString::number(0x808000));
    QCOMPARE(Value("Text Gutter", "LineColor"), QString::number(0x808000));
    QCOMPARE(Value("Text Gutter", "LineType"), QStringLiteral("1"));
    QCOMPARE(Value("Text Gutter", "Gradient"), QStringLiteral("0"));
    QCOMPARE(Value("Text Gutter", "TextLines"), QStringLiteral("1"));
    QCOMPARE(Value("Text Gutter", "SyntaxLines"), QStringLiteral("1"));

    // A change by hand switches the preset box to "None" and shows at once.
    TSettingsIni again(IniPath());
    auto second = Dialog(again);
    auto *background = second->Control<TQxColorBox>("TextGutterBkColor");
    background->setCurrentIndex(background->findText(QStringLiteral("Red")));
    // QComboBox sends activated() for a user's choice only, not for setCurrentIndex(), so the test
    // has to send it itself.
    emit background->activated(background->currentIndex());
    QCOMPARE(second->Control<QComboBox>("cbEdMarginPresets")->currentIndex(), 0);
    // Red is 0x0000FF because these colours keep red in the lowest byte and blue in the highest.
    QCOMPARE(second->MemoTextGutter->Core().Look().ViewStyle().Gutter.Color, TColor(0x0000FF));
    second->Control<QRadioButton>("rbLineNone")->click();
    QCOMPARE(second->MemoText->Core().Look().ViewStyle().GutterLineStyle, 0);
    second->BitBtn1Click();
    // Saving 0 matters: a preset still stored here would overwrite the hand-picked colours at the
    // next load.
    QCOMPARE(Value("Text Gutter", "Preset"), QStringLiteral("0"));
    QCOMPARE(Value("Text Gutter", "GutterBkColor"), QString::number(0x0000FF));
    QCOMPARE(Value("Text Gutter", "LineType"), QStringLiteral("0"));
}

void TestOptions::hexPreviewWritesOffsetsInItsOwnFormat()
{
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    // Entry numbers count places in the tree and are not page numbers, so the page reached is
    // checked separately.
    dialog->SelectEntry(12);
    QCOMPARE(dialog->CurrentPage(), int(TOptionDialog::pgHexGeneral));
    dialog->resize(700, 520);
    dialog->show();
    // The preview has to be laid out on a shown dialog for the picture below to be worth looking
    // at.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // 69 bytes: five rows, numbered with two hexadecimal digits after "0x".
    QCOMPARE(dialog->MemoHex->Size(), qint64(69));
    QCOMPARE(dialog->MemoHex->OffsetText(0), QStringLiteral("0x00"));
    // 0x40 is 64, the start of the fifth row at 16 bytes a row; the last 5 of the 69 bytes stand
    // there.
    QCOMPARE(dialog->MemoHex->OffsetText(0x40), QStringLiteral("0x40"));
    if (const QString folder = qEnvironmentVariable("QX_PICTURES"); !folder.isEmpty())
        dialog->MemoHex->grab().save(QDir(folder).filePath(QStringLiteral("options-hex-preview.png")));
}

void TestOptions::plainHighlighterColours()
{
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    dialog->SelectEntry(4);
    QCOMPARE(dialog->CurrentPage(), int(TOptionDialog::pgSyntaxHighlighting));
    auto *highlighter = dialog->Control<QComboBox>("cboHighlighter");
    highlighter->setCurrentIndex(1);
    // Sent by hand, since setCurrentIndex() alone does not raise the signal of a user's choice.
    emit highlighter->activated(1);
    // The ASCII sample is drawn in block graphics.
    QVERIFY(dialog->MemoText->Core().GetAllText().contains(QChar(0x2584)));
    auto *elements = dialog->Control<QListWidget>("SyntaxElements");
    QCOMPARE(elements->count(), 7);
    elements->setCurrentRow(2); // Selected Text
    // Selected text has colours but no font style, so the three style boxes are locked for this
    // element.
    for (const char *name : {"SyntaxBold", "SyntaxItalic", "SyntaxUnderline"})
        QVERIFY(!dialog->Control<QWidget>(name)->isEnabled());
    auto *colours = dialog->Control<TQxColorBox>("SyntaxColors");
    colours->setCurrentIndex(colours->findText(QStringLiteral("Lime")));
    emit colours->activated(colours->currentIndex());
    // The colour must reach both the set OK will save and the preview on screen.
    QCOMPARE(dialog->AsciiColors.SelColor, 0x00FF00u);
    QCOMPARE(dialog->MemoText->Core().Look().ViewStyle().SelColor, TColor(0x00FF00));

    // Font boxes of text files re-run the preview.
    dialog->Control<QComboBox>("cboHighlighter")->setCurrentIndex(0);
    emit highlighter->activated(0);
    dialog->Control<QComboBox>("TextSize")->setCurrentText(QStringLiteral("14"));
    QCOMPARE(dialog->MemoText->Core().EditView().Metrics().Font.pointSize(), 14);
    // A size that is no number changes nothing in the preview and is written as it stands.
    dialog->Control<QComboBox>("TextSize")->setCurrentText(QStringLiteral("big"));
    QCOMPARE(dialog->MemoText->Core().EditView().Metrics().Font.pointSize(), 14);
    dialog->BitBtn1Click();
    // The ASCII colours are kept under "Terminal", apart from those of text files; 0x00FF00 is
    // written as "65280".
    QCOMPARE(Value("Terminal", "SelColor"), QString::number(0x00FF00));
    // The size is saved as the text of its box, without a check that it is a number.
    QCOMPARE(Value("Text", "FontSize"), QStringLiteral("big"));
}

void TestOptions::headerMacrosAppend()
{
    Seed({{"Printing/HeaderLeft", "$(FileName)"}});
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    auto *edit = dialog->Control<QLineEdit>("txtPageHLeft");
    edit->setCursorPosition(0);
    // One menu serves all the macro buttons, so these actions stay valid for both fields below.
    const QList<QAction *> items = dialog->MacroMenu()->actions();
    QCOMPARE(items.size(), 6);
    // The click records which field the macro goes to and opens the menu. It does not block, so
    // the menu can be hidden and an item triggered afterwards.
    dialog->Control<QToolButton>("btnPageHLeft")->click();
    dialog->MacroMenu()->hide();
    items[1]->trigger(); // "File name"
    // The macro joins the text already there and does not replace it.
    QCOMPARE(edit->text(), QStringLiteral("$(FileName)$(FileName)"));
    dialog->Control<QToolButton>("btnPageFRight")->click();
    dialog->MacroMenu()->hide();
    // Landing in the footer field shows that the second button's click has changed the target for
    // the same menu.
    items[3]->trigger(); // "Total page"
    QCOMPARE(dialog->Control<QLineEdit>("txtPageFRight")->text(), QStringLiteral("$(TotalPage)"));
}

// Takes a list of tools through adding, moving, editing and deleting, then checks that OK alone
// brings the list to disk.
void TestOptions::toolsPage()
{
    // The data folder has no Data/Tools yet: OK makes it.
    QVERIFY(!QFileInfo::exists(FData + QStringLiteral("/Data/Tools")));
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    auto *list = dialog->Control<QListWidget>("ListBoxTools");
    for (const char *title : {"One", "Two", "Three"}) {
        // Set before the click, because the form is answered from this value while the click is
        // still being handled.
        FNextTool = TToolItem{QString::fromLatin1(title), QStringLiteral("/bin/echo"), QStringLiteral("/tmp"),
                              QStringLiteral("[CurrentDocument]"), true, false};
        dialog->Control<QPushButton>("btnToolsAdd")->click();
    }
    QCOMPARE(list->count(), 3);
    // Up at the top and down at the bottom change nothing.
    list->setCurrentRow(0);
    dialog->Control<QToolButton>("btnToolsUp")->click();
    list->setCurrentRow(2);
    dialog->Control<QToolButton>("btnToolsDown")->click();
    dialog->Control<QToolButton>("btnToolsUp")->click(); // Three above Two
    // The selection moves along with the item. The order is now One, Three, Two.
    QCOMPARE(list->currentRow(), 1);
    FNextTool = TToolItem{QStringLiteral("Drei"), QStringLiteral("/bin/true"), {}, {}, true, true};
    // Edit replaces the selected row, so Three becomes Drei; deleting row 0 then leaves Drei and
    // Two.
    dialog->Control<QPushButton>("btnToolsEdit")->click();
    list->setCurrentRow(0);
    dialog->Control<QPushButton>("btnToolsDelete")->click();
    // A cancelled form adds nothing.
    FNextTool.reset();
    dialog->Control<QPushButton>("btnToolsAdd")->click();
    QCOMPARE(list->count(), 2);
    dialog->BitBtn1Click();
    QCOMPARE(FErrors, QStringList());

    const QByteArray bytes = ReadBytes(ToolsFilePath(FData));
    // FF FE is the byte order mark of UTF-16 in little-endian order.
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    // Two tools make 16 lines, so a tool's empty folder and parameters still take up lines of
    // their own.
    QCOMPARE(ToolsFileLines(bytes).size(), 16);
    const TToolList tools = ReadToolsFile(ToolsFilePath(FData));
    QCOMPARE(tools.size(), size_t(2));
    QCOMPARE(tools[0], (TToolItem{QStringLiteral("Drei"), QStringLiteral("/bin/true"), {}, {}, true, true}));
    QCOMPARE(tools[1].Title, QStringLiteral("Two"));

    // Cancel leaves the file alone; an empty list written by OK is the mark alone.
    TSettingsIni again(IniPath());
    auto second = Dialog(again);
    QCOMPARE(second->Control<QListWidget>("ListBoxTools")->count(), 2);
    second->Control<QListWidget>("ListBoxTools")->setCurrentRow(0);
    second->btnToolsDeleteClick();
    second->BitBtn2Click();
    QCOMPARE(ReadToolsFile(ToolsFilePath(FData)).size(), size_t(2));
    TSettingsIni third(IniPath());
    auto last = Dialog(third);
    last->Control<QListWidget>("ListBoxTools")->setCurrentRow(0);
    last->btnToolsDeleteClick();
    // No row is chosen again in between, so a row has to stay selected after the first deletion
    // for this one to work.
    last->btnToolsDeleteClick();
    last->BitBtn1Click();
    // Compared byte for byte, so not even an empty line may follow the mark.
    QCOMPARE(ReadBytes(ToolsFilePath(FData)), QByteArray("\xFF\xFE", 2));
}

// The tools file and the settings file are written separately, and a failure of the first must not
// keep the second from disk.
void TestOptions::toolsFileFailureStillFlushesSettings()
{
    // "Data" is a file, so the tools folder cannot be made.
    QDir(FData + QStringLiteral("/Data")).removeRecursively();
    QVERIFY(WriteBytes(FData + QStringLiteral("/Data"), "not a folder"));
    TSettingsIni ini(IniPath());
    auto dialog = Dialog(ini);
    dialog->Control<QCheckBox>("cbEdMiscWrap")->setChecked(true);
    dialog->BitBtn1Click();
    // One failure is to be reported once, with the name of the file concerned.
    QCOMPARE(FErrors.size(), 1);
    QVERIFY2(FErrors.first().contains(QStringLiteral("Items.txt")), qPrintable(FErrors.first()));
    // The dialog closes as accepted in spite of the error, since the settings themselves were
    // taken over.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(Value("EditorMisc", "Wordwrap"), QStringLiteral("1"));
}

// The hooks below capture locals by reference. The form is declared after them, so it is destroyed
// first and cannot call a hook whose locals are gone.
void TestOptions::navigationAndMainWindow()
{
    // A tool already in the file shows in the Tools menu of a new window.
    QCOMPARE(WriteToolsFile(ToolsFilePath(FData), {TToolItem{QStringLiteral("Lint"), QStringLiteral("/bin/true"),
                                                             {}, QStringLiteral("[CurrentDocument]"), true, false}}),
             QString());
    TMainFormOptions options = FormOptions();
    QList<QPair<int, int>> opened; // image, page
    // Read each time the dialog opens, so changing it later turns the same hook from Cancel to OK.
    int answer = QDialog::Rejected;
    int keyed = -1;
    // Takes the place of running the dialog modally. The whole visit happens inside trigger(), so
    // its effects can be checked on the next line.
    options.ShowOptions = [&](TOptionDialog &dialog) {
        dialog.show();
        // Recorded before the key press below, which moves the first dialog on to another page.
        opened.append({dialog.SelectedImage(), dialog.CurrentPage()});
        if (opened.size() == 1) {
            // Down in the tree shows the next entry's page, as a click does.
            QTest::keyClick(dialog.TreeView(), Qt::Key_Down);
            keyed = dialog.CurrentPage();
        }
        if (answer == QDialog::Accepted) {
            dialog.Control<QCheckBox>("TntCheckBox3")->setChecked(true); // hide the Home tab
            dialog.TextColors.BkColor = 0x00FFFF;                          // yellow text background
            FNextTool.reset();
            dialog.BitBtn1Click();
        } else {
            dialog.BitBtn2Click();
        }
        return dialog.result();
    };
    QList<TToolItem> ran;
    // Records the tool in place of starting a program.
    options.RunUserTool = [&](const TToolItem &tool) { ran.append(tool); };
    auto form = ShowForm(std::move(options));

    auto *settings = form->findChild<QAction *>(QStringLiteral("OptionsSettings"));
    QVERIFY(settings && settings->isEnabled());
    settings->trigger();
    auto *config = form->findChild<QAction *>(QStringLiteral("ToolsCfg"));
    QVERIFY(config && config->isEnabled());
    config->trigger();
    // The two menu items open the same dialog at different entries: the general one at the first
    // editor page, the Tools menu's at the tools page.
    QCOMPARE(opened, (QList<QPair<int, int>>{{2, TOptionDialog::pgEditor1}, {20, TOptionDialog::pgTabTools}}));
    QCOMPARE(keyed, int(TOptionDialog::pgEditor2));

    // Tools are numbered from 0 in the action names, so the one tool in the file is UserTool0.
    QAction *tool = form->findChild<QAction *>(QStringLiteral("UserTool0"));
    QVERIFY(tool);
    QCOMPARE(tool->text(), QStringLiteral("Lint"));
    tool->trigger();
    QCOMPARE(ran.size(), 1);
    // The placeholder arrives as written in the tools file; it has not been filled in at this
    // point.
    QCOMPARE(ran.first().Parameters, QStringLiteral("[CurrentDocument]"));
    QCOMPARE(form->OptionsCommands().UserToolCalls().size(), size_t(1));

    // OK applies at once, to open documents too; the menu is rebuilt, not doubled.
    form->DocumentTabs().NewDocument(QStringLiteral("*Untitled1.txt"), platform::TTextEncoding::Ansi, false);
    QVERIFY(form->ActiveMemo());
    answer = QDialog::Accepted;
    settings->trigger();
    QVERIFY(!Controls(form).ElMainPageControl()->isTabVisible(0));
    // The document was open before OK, so the new colour has to be passed on to existing editors
    // and not only to those opened later.
    QCOMPARE(form->ActiveMemo()->Core().Look().ViewStyle().BkColor, TColor(0x00FFFF));
    int userItems = 0;
    // Adds a boolean for each item, 1 for a name that begins with UserTool. A menu filled again
    // without being cleared would give 2.
    for (QAction *item : Controls(form).ToolsMenu()->actions())
        userItems += item->objectName().startsWith(QStringLiteral("UserTool"));
    QCOMPARE(userItems, 1);
    QCOMPARE(Value("Customize", "DoNotShowStart"), QStringLiteral("1"));
}

QTEST_MAIN(TestOptions)
#include "tst_Options.moc"
