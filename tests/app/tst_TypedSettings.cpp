#include "app/printing/PrintDocument.h"
#include "app/settings/BrowserSettings.h"
#include "app/settings/EditorFontSettings.h"
#include "app/settings/EditorOptions.h"
#include "app/settings/GutterSettings.h"
#include "app/settings/HexViewSettings.h"
#include "app/settings/SettingReader.h"
#include "app/settings/Settings.h"
#include "app/settings/TextLookSettings.h"
#include "app/settings/WindowLookSettings.h"
#include "tests/common/TestPaths.h"

#include <QFile>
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
