#include "app/printing/PrintDocument.h"
#include "app/settings/EditorFontSettings.h"
#include "app/settings/EditorOptions.h"
#include "app/settings/GutterSettings.h"
#include "app/settings/HexViewSettings.h"
#include "app/settings/SettingReader.h"
#include "app/settings/Settings.h"
#include "app/settings/TextLookSettings.h"
#include "app/settings/WindowLookSettings.h"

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
        QCOMPARE(TSettingReader(ini, "Customize").Bool(QStringLiteral("Sidbar")), false);
        QTest::ignoreMessage(QtWarningMsg, "Scrivo: [Windows] Width is not in the key table");
        QCOMPARE(TSettingReader(ini, "Windows").Integer(QStringLiteral("Width")), 0);
    }

    // A misspelt key or section in a struct would read 0 or false whatever
    // the file holds; every key the structs read must be a row of the table.
    void structsReadOnlyKeysOfTheTable()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("not in the key table")));
        const TSettingsIni ini;
        TEditorOptions().Load(ini);
        for (const char *section : {"Text", "Terminal", "Syntax General"})
            TEditorFontSettings().Load(ini, section);
        for (bool oem : {false, true})
            TTextLookSettings().Load(ini, oem);
        TGutterSettings().Load(ini);
        THexViewSettings().Load(ini);
        TWindowLookSettings().Load(ini);
        TPrintSettings::Read(&ini);
        const TSettingReader customize(ini, "Customize");
        for (int i = 1; i <= 4; ++i)
            customize.String(QStringLiteral("Browser%1").arg(i));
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
