#include "app/printing/PrintDocument.h"
#include "app/settings/BrowserSettings.h"
#include "app/settings/EditorFontSettings.h"
#include "app/settings/EditorOptions.h"
#include "app/settings/FileWatchSettings.h"
#include "app/settings/GutterSettings.h"
#include "app/settings/HexViewSettings.h"
#include "app/settings/NewFileSettings.h"
#include "app/settings/PromptSettings.h"
#include "app/settings/SessionSettings.h"
#include "app/settings/SettingReader.h"
#include "app/settings/Settings.h"
#include "app/settings/SyntaxListSettings.h"
#include "app/settings/TextLookSettings.h"
#include "app/settings/WindowLayout.h"
#include "app/settings/WindowLookSettings.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <QTest>

using namespace qx;

class TestTypedSettings : public QObject
{
    Q_OBJECT

private slots:
    // The net the next test relies on: a key the table lacks reads as its
    // type's empty value and is named in a warning.
    void unlistedKeyIsReported()
    {
        const TSettingsIni ini;
        QTest::ignoreMessage(QtWarningMsg, "Scrivo: [Customize] Sidbar is not in the key table");
        QCOMPARE(TSettingReader(ini).Bool({"Customize", "Sidbar"}), false);
        QTest::ignoreMessage(QtWarningMsg, "Scrivo: [Windows] Width is not in the key table");
        QCOMPARE(TSettingReader(ini).Integer({"Windows", "Width"}), 0);
    }

    // A misspelt key or section in a struct would read 0 or false whatever
    // the file holds; every key the structs read must be a row of the table.
    void structsReadOnlyKeysOfTheTable()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("not in the key table")));
        const TSettingsIni ini;
        TEditorOptions().Load(ini);
        for (const TEditorFontKeys *keys :
             {&TEditorFontSettings::TextKeys, &TEditorFontSettings::TerminalKeys, &TEditorFontSettings::SyntaxKeys})
            TEditorFontSettings().Load(ini, *keys);
        for (bool oem : {false, true})
            TTextLookSettings().Load(ini, oem);
        TGutterSettings().Load(ini);
        THexViewSettings().Load(ini);
        TWindowLookSettings().Load(ini);
        TPrintSettings::Read(&ini);
        TBrowserSettings().Load(ini);
        TWindowLayout().Load(ini);
        TSessionSettings().Load(ini);
        TFileWatchSettings().Load(ini);
        TNewFileSettings().Load(ini);
        TPromptSettings().Load(ini);
        TSyntaxListSettings().Load(ini);
    }

    // Each key is one constant, which the table and the structs both use: a
    // constant without its table row would read 0 or false whatever the file
    // holds. The constants are read from their header as written.
    void everyKeyConstantIsATableRow()
    {
        QFile header(test::SourceDir() + QStringLiteral("/app/settings/SettingKeys.h"));
        QVERIFY(header.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(header.readAll());
        static const QRegularExpression sectionLine(QStringLiteral("inline constexpr char Section\\[\\] = \"([^\"]+)\";"));
        static const QRegularExpression keyLine(QStringLiteral("inline constexpr TSettingKey \\w+\\{Section, \"([^\"]+)\"\\};"));
        QString section;
        int keys = 0;
        for (const QString &line : text.split(u'\n')) {
            if (const auto m = sectionLine.match(line); m.hasMatch())
                section = m.captured(1);
            else if (const auto k = keyLine.match(line); k.hasMatch()) {
                ++keys;
                QVERIFY2(FindSettingDefault(section, k.captured(1)), qPrintable(section + u'/' + k.captured(1)));
            }
        }
        // Every row of the table is named by its constant, and only once.
        QCOMPARE(keys, int(SettingDefaults().size()));
    }

    // A fresh settings file reads as the values the window always took when
    // a key is missing: the table's defaults, which the readers no longer
    // pass themselves.
    void freshSettingsGiveTheWindowsDefaults()
    {
        const TSettingsIni ini;
        TWindowLayout layout;
        layout.Load(ini);
        QCOMPARE(layout.Width, 800);
        QCOMPARE(layout.Height, 580);
        QCOMPARE(layout.Left, 0);
        QCOMPARE(layout.LeftWidth, 200);
        QCOMPARE(layout.MessageHeight, 150);
        QVERIFY(layout.Sidebar);
        QVERIFY(!layout.Maximized && !layout.Minimized);
        QVERIFY(layout.ClipShare.isEmpty());
        TSessionSettings session;
        session.Load(ini);
        QVERIFY(session.LoadInTab);
        QVERIFY(session.SaveLayout);
        QVERIFY(!session.ReopenLastDoc && !session.BlankAtStartup);
        QCOMPARE(session.RecentCount, 4);
        QVERIFY(session.OpenFiles.isEmpty());
        TFileWatchSettings watch;
        watch.Load(ini);
        QVERIFY(!watch.WarnChange && !watch.AutoSave && !watch.AutoSavePromptNew && !watch.AutoSaveResetUndo);
        QVERIFY(watch.AutoSaveOnlyActive);
        QCOMPARE(watch.AutoSaveMinutes, 10);
        TNewFileSettings newFile;
        newFile.Load(ini);
        QCOMPARE(newFile.DefaultExt, QStringLiteral(".txt"));
        QCOMPARE(newFile.DefaultEncoding, 2);
        TEditorOptions options;
        options.Load(ini);
        QCOMPARE(options.RightMargin, 80);
        QVERIFY(!options.WordWrap);
        TWindowLookSettings look;
        look.Load(ini);
        QCOMPARE(look.Language, QStringLiteral("eng.ini"));
        QVERIFY(look.SkinEnabled);
        QVERIFY(look.ShowStart);
    }

    // What the window writes back goes through the structs that read it: a
    // file loaded and saved unchanged stays the same bytes, with its keys
    // in their places and their values in their forms.
    void savingWhatWasLoadedKeepsTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("withHeight");
        QTest::newRow("placed window") << QByteArray(
            "[Window]\r\nLeft=-7\r\nTop=40\r\nWidth=1024\r\nHeight=700\r\nLeftWidth=233\r\nMessageHeight=90\r\n"
            "Maximized=0\r\nMinimized=0\r\nSidebar=1\r\nCodeMenuHeight=0,4\r\nOpenFiles=/a b/c.txt|/d.htm\r\n"
            "[EditorMisc]\r\nNoTabsWarning=1\r\n[Syntaxlist]\r\nList=HTML|PHP|Text\r\nCount=3\r\n") << true;
        // A maximized window keeps its place and size of before; a height
        // the user did not change is not written.
        QTest::newRow("maximized window") << QByteArray(
            "[Customize]\r\nSaveMain=1\r\n[Window]\r\nSidebar=0\r\nLeftWidth=0\r\nMessageHeight=150\r\n"
            "Maximized=1\r\nMinimized=0\r\n[Syntaxlist]\r\nList=\r\nCount=0\r\n") << false;
        QTest::newRow("keys in another order") << QByteArray(
            "[Window]\r\nMinimized=0\r\nMaximized=0\r\nWidth=640\r\nLeft=3\r\nTop=4\r\nSidebar=1\r\n"
            "LeftWidth=10\r\nMessageHeight=20\r\n[EditorMisc]\r\nNoTabsWarning=0\r\n") << false;
    }

    void savingWhatWasLoadedKeepsTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, withHeight);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("Scrivo.ini"));
        QVERIFY(test::WriteBytes(path, file));
        // The file as the settings write it back untouched.
        TSettingsIni untouched(path);
        QVERIFY(untouched.UpdateFile().isEmpty());
        const QByteArray expected = test::ReadBytes(path);

        TSettingsIni ini(path);
        TWindowLayout layout;
        layout.Load(ini);
        layout.Save(ini, withHeight);
        TSessionSettings session;
        session.Load(ini);
        if (!session.OpenFiles.isEmpty())
            session.SaveOpenFiles(ini);
        TPromptSettings prompts;
        prompts.Load(ini);
        if (ini.ValueExists(QStringLiteral("EditorMisc"), QStringLiteral("NoTabsWarning")))
            prompts.Save(ini);
        TSyntaxListSettings syntaxes;
        syntaxes.Load(ini);
        if (ini.SectionExists(QStringLiteral("Syntaxlist")))
            syntaxes.Save(ini);
        QVERIFY(ini.UpdateFile().isEmpty());
        QCOMPARE(test::ReadBytes(path), expected);
    }

    // The saved layout is what the next start reads.
    void layoutSavedIsLayoutRead()
    {
        TSettingsIni ini;
        TWindowLayout saved;
        saved.Left = -20;
        saved.Top = 5;
        saved.Width = 900;
        saved.Height = 610;
        saved.LeftWidth = 180;
        saved.MessageHeight = 77;
        saved.Sidebar = false;
        saved.Save(ini, true);
        TWindowLayout read;
        read.Load(ini);
        QCOMPARE(read.Left, -20);
        QCOMPARE(read.Top, 5);
        QCOMPARE(read.Width, 900);
        QCOMPARE(read.Height, 610);
        QCOMPARE(read.LeftWidth, 180);
        QCOMPARE(read.MessageHeight, 77);
        QVERIFY(!read.Sidebar);
        // Maximized, the place is not written: the file keeps the last one.
        saved.Maximized = true;
        saved.Left = 999;
        saved.Save(ini, true);
        read.Load(ini);
        QCOMPARE(read.Left, -20);
        QVERIFY(read.Maximized);
    }

    // A job printed without settings and one printed with a fresh settings
    // file look the same.
    void printDefaultsAreTheTables()
    {
        const TSettingsIni ini;
        QVERIFY(TPrintSettings::Read(&ini) == TPrintSettings());
        QVERIFY(TPrintSettings::Read(nullptr) == TPrintSettings());
    }
};

QTEST_GUILESS_MAIN(TestTypedSettings)
#include "tst_TypedSettings.moc"
