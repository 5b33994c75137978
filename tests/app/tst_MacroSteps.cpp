#include "app/api/CommandRegistry.h"
#include "app/api/Services.h"
#include "app/api/WindowCommands.h"
#include "html/HtmlFeature.h"
#include "workspace/MacroFeature.h"

#include <QTest>

using namespace qx;

// Macro files store the step numbers of the HTML tag dialogs; the macro
// feature finds each dialog's command through the HTML feature's service.
class TestMacroSteps : public QObject
{
    Q_OBJECT

private slots:
    void stepsRunTheCommandsMacroFilesRecorded_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("command");
        const std::pair<int, const char *> steps[] = {
            {12, "OpenButtonAction"},     {13, "OpenCSSAction"},           {14, "OpenFontAction"},
            {15, "OpenFormAction"},       {16, "OpenFrameAction"},         {17, "OpenInputAction"},
            {18, "OpenListEditorAction"}, {19, "OpenMetaGeneratorAction"}, {20, "OpenAnchorAction"},
            {21, "OpenImageAction"},      {22, "OpenTableEditorAction"},   {23, "OpenTextareaAction"},
            {25, "TimeDateAction"},       {26, "OpenColorsAction"},
        };
        for (const auto &[step, command] : steps)
            QTest::addRow("step %d", step) << step << QString::fromLatin1(command);
    }

    void stepsRunTheCommandsMacroFilesRecorded()
    {
        QFETCH(int, step);
        QFETCH(QString, command);
        TQxHtmlFeature html;
        TQxServices services;
        html.RegisterServices(services);
        TQxCommandRegistry registry;
        html.RegisterCommands(registry);
        const char *id = TQxMacroFeature::StepCommand(step, services);
        QVERIFY(id);
        QCOMPARE(QString::fromLatin1(id), command);
        // The id is a command some owner registers.
        QVERIFY(registry.Find(id) || QLatin1String(id) == QLatin1String(cmd::TimeDate));
    }

    // Without the HTML feature a tag-dialog step runs nothing; the window's
    // own command still runs.
    void tagDialogStepsNeedTheHtmlFeature()
    {
        const TQxServices none;
        QCOMPARE(TQxMacroFeature::StepCommand(12, none), nullptr);
        QCOMPARE(TQxMacroFeature::StepCommand(26, none), nullptr);
        QCOMPARE(QString::fromLatin1(TQxMacroFeature::StepCommand(25, none)), QString::fromLatin1(cmd::TimeDate));
        QCOMPARE(TQxMacroFeature::StepCommand(24, none), nullptr);
    }
};

QTEST_MAIN(TestMacroSteps)
#include "tst_MacroSteps.moc"
