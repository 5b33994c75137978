// Format, repair and validate through libtidy, checked against the tidy
// program itself with the same options.

#include "html/HtmlTidy.h"
#include "tests/common/TestPaths.h"

#include <tidy/tidyenum.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

// Runs documents through RunTidy and compares the cleaned bytes and report lines with fixed texts,
// or with what the installed tidy program prints. Declaring the options as a metatype lets whole
// option sets travel in the test tables. Other tests replace the helper program by a shell script
// to see how its failure is reported. The last group turns a report line back into a line and
// column, and then the column into an index in the source line. A negative status marks a run that
// broke down, as opposed to one that only found faults in the document.
Q_DECLARE_METATYPE(qx::TTidyOptions)

namespace {

// A fixture that cannot be opened ends the whole program, since an empty document would make the
// tests fail for a misleading reason.
QByteArray Fixture(const QString &name)
{
    QFile file((qx::test::TestData() + QStringLiteral("/")) + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The tidy program's command line for the same options.
QStringList ProgramArguments(const TTidyOptions &o)
{
    // Fixes UTF-8 on both sides, so that a different default in the program cannot change the
    // bytes compared.
    QStringList args = {"-q", "--char-encoding", "utf8", "--input-encoding", "utf8",
                        "--output-encoding", "utf8"};
    // Indexed directly by the Indent option, so the order must follow the numbering of that enum.
    // A new or moved value there needs the same change here.
    const char *indent[] = {"auto", "yes", "no"};
    args << "--indent" << indent[o.Indent] << "--indent-spaces" << QString::number(o.IndentSpaces)
         << "--wrap" << QString::number(o.Wrap) << "--indent-attributes"
         << (o.IndentAttributes ? "yes" : "no") << "--uppercase-tags" << (o.UppercaseTags ? "yes" : "no")
         << "--uppercase-attributes" << (o.UppercaseAttributes ? "yes" : "no") << "--force-output"
         << (o.ForceOutput ? "yes" : "no");
    // Whatever is neither HTML nor XHTML counts as XML, and then the input is parsed as XML too.
    if (o.Output == TTidyOptions::OutputHtml)
        args << "--output-html" << "yes";
    else if (o.Output == TTidyOptions::OutputXhtml)
        args << "--output-xhtml" << "yes";
    else
        args << "--add-xml-decl" << "yes" << "--input-xml" << "yes" << "--output-xml" << "yes";
    return args;
}

} // namespace

// The tests hold no common state: each one builds its own options and starts its own run.
class TestHtmlTidy : public QObject
{
    Q_OBJECT
private slots:
    void outputIsTheTidyProgramsByteForByte_data();
    void outputIsTheTidyProgramsByteForByte();
    void nonAsciiTextSurvivesFormat();
    void warningsCarryLineAndColumn();
    void errorsWithholdOutputUnlessForced();
    void xmlOutputStartsWithDeclaration();
    void highestValidationLevelGivesAccessLines();
    void reportLinesByLevel();
    void aLibraryPanicIsReportedAndTheProgramLives_data();
    void aLibraryPanicIsReportedAndTheProgramLives();
    void aHelperThatFailsIsReported_data();
    void aHelperThatFailsIsReported();
    void jumpTargetOfDiagnosticLines_data();
    void jumpTargetOfDiagnosticLines();
    void jumpColumnCountsTabsAsTidyDoes_data();
    void jumpColumnCountsTabsAsTidyDoes();
};

// Three fixtures with three option sets give nine rows. The fixture's name is part of the row
// name, because row names should differ within a table.
void TestHtmlTidy::outputIsTheTidyProgramsByteForByte_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<TTidyOptions>("options");
    TTidyOptions defaults;
    TTidyOptions wrapped;
    wrapped.Indent = TTidyOptions::IndentYes;
    wrapped.IndentSpaces = 3;
    wrapped.Wrap = 40;
    wrapped.IndentAttributes = true;
    // Uppercase names are combined with XHTML on purpose: both sides must settle that conflict in
    // the same way.
    TTidyOptions upperXhtml;
    upperXhtml.Indent = TTidyOptions::IndentNo;
    upperXhtml.UppercaseTags = true;
    upperXhtml.UppercaseAttributes = true;
    upperXhtml.Output = TTidyOptions::OutputXhtml;
    for (const char *fixture : {"plain.html", "unicode.html", "broken.html"}) {
        QTest::addRow("%s defaults", fixture) << fixture << defaults;
        QTest::addRow("%s indent 3 wrap 40", fixture) << fixture << wrapped;
        QTest::addRow("%s upper xhtml", fixture) << fixture << upperXhtml;
    }
}

void TestHtmlTidy::outputIsTheTidyProgramsByteForByte()
{
    QFETCH(QString, fixture);
    QFETCH(TTidyOptions, options);
    // The comparison needs the program on the search path; without it the row is skipped and does
    // not fail.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (program.isEmpty())
        QSKIP("the tidy program is not installed");
    QProcess tidy;
    // The program opens the fixture by its path, while RunTidy further down gets the same file as
    // bytes.
    tidy.start(program, ProgramArguments(options) << (qx::test::TestData() + QStringLiteral("/")) + fixture);
    QVERIFY(tidy.waitForFinished(30000));
    // Only standard output is compared. The exit code is left alone, because tidy ends with a
    // nonzero code for mere warnings, which a damaged fixture is bound to raise.
    const QByteArray expected = tidy.readAllStandardOutput();
    // Guards the comparison: if the program printed nothing, an equally empty result would pass.
    QVERIFY(!expected.isEmpty());
    const TTidyResult result = RunTidy(Fixture(fixture), options, true);
    QCOMPARE(result.Output, expected);
}

void TestHtmlTidy::nonAsciiTextSurvivesFormat()
{
    const TTidyResult result = RunTidy(Fixture(QStringLiteral("unicode.html")), {}, true);
    const QString text = QString::fromUtf8(result.Output);
    QVERIFY2(text.contains(QStringLiteral("5 € — 日本 — café ü")), qPrintable(text));
    // The text must come out as characters; numeric references would look the same in a browser
    // but spoil the source for its author.
    QVERIFY(!text.contains(QStringLiteral("&#")));
}

void TestHtmlTidy::warningsCarryLineAndColumn()
{
    // The stray end tag is on the third line. There "<div>" fills columns 1 to 5 and "x" column 6,
    // so the report has to say 3:7, with both numbers counting from 1.
    const TTidyResult result = RunTidy("<html><head><title>t</title></head><body>\n<p>open\n<div>x</span></div>\n</body></html>\n", {}, true);
    QVERIFY(!result.Lines.isEmpty());
    static const QRegularExpression warning(QStringLiteral("^\\d+:\\d+ Warning: \\S"));
    bool found = false;
    for (const QString &line : result.Lines) {
        found = found || warning.match(line).hasMatch();
        // A message without a position must not show up as 0:0, which would look like a place to
        // jump to.
        QVERIFY2(!line.startsWith(QStringLiteral("0:0")), qPrintable(line));
    }
    QVERIFY2(found, qPrintable(result.Lines.join('\n')));
    QVERIFY2(result.Lines.contains(QStringLiteral("3:7 Warning: discarding unexpected </span>")),
             qPrintable(result.Lines.join('\n')));
    // The paragraph was never closed in the source, so its end tag here proves that the repair
    // took place.
    QVERIFY(QString::fromUtf8(result.Output).contains(QStringLiteral("<p>open</p>")));
}

void TestHtmlTidy::errorsWithholdOutputUnlessForced()
{
    // An unknown element is an error and not a warning, which is what makes Tidy hold back its
    // output.
    const QByteArray bad = "<html><body><p>x<foo>y</foo></body></html>";
    const TTidyResult plain = RunTidy(bad, {}, true);
    QVERIFY2(plain.Lines.join('\n').contains(QStringLiteral(" Error: ")), qPrintable(plain.Lines.join('\n')));
    QVERIFY(plain.Output.isEmpty());
    // Same document and one changed option, so the output can only come from forcing it.
    TTidyOptions forced;
    forced.ForceOutput = true;
    QVERIFY(RunTidy(bad, forced, true).Output.contains("<p>"));
}

void TestHtmlTidy::xmlOutputStartsWithDeclaration()
{
    TTidyOptions xml;
    xml.Output = TTidyOptions::OutputXml;
    const TTidyResult result = RunTidy("<note><to>me</to></note>", xml, true);
    QVERIFY2(result.Output.startsWith("<?xml version=\"1.0\""), result.Output.constData());
}

void TestHtmlTidy::highestValidationLevelGivesAccessLines()
{
    // The picture has no alternative text, which gives the accessibility checks something to
    // report.
    const QByteArray page = "<!DOCTYPE html><html><head><title>t</title></head><body><img src=\"a.png\"></body></html>";
    TTidyOptions normal;
    normal.AccessibilityLevel = 0;
    TTidyOptions highest;
    highest.AccessibilityLevel = 3;
    auto accessLines = [](const TTidyResult &r) {
        return r.Lines.filter(QRegularExpression(QStringLiteral("^\\d+:\\d+ Access: "))).size();
    };
    // At level 0 the same page gives no such line, so those found at level 3 come from the level
    // alone.
    QCOMPARE(accessLines(RunTidy(page, normal, false)), 0);
    const TTidyResult checked = RunTidy(page, highest, false);
    QVERIFY2(accessLines(checked) > 0, qPrintable(checked.Lines.join('\n')));
    // The third argument was false: the run is for the report, and no output is kept.
    QVERIFY(checked.Output.isEmpty());
}

// None of these documents contains a complete element, so there is nothing from which a tree with
// a root could be built.
void TestHtmlTidy::aLibraryPanicIsReportedAndTheProgramLives_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("plain text") << QByteArray("hello");
    QTest::newRow("blanks") << QByteArray("  \r\n\t ");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("broken doctype") << QByteArray("<!DOCTYPE");
}

void TestHtmlTidy::aLibraryPanicIsReportedAndTheProgramLives()
{
    // XML output of a document without tags makes the library give up on
    // its own tree and end the process it runs in.
    QFETCH(QByteArray, document);
    TTidyOptions xml;
    xml.Output = TTidyOptions::OutputXml;
    // The breakdown must be reported alike whether or not the caller wants the output.
    for (const bool keepOutput : {true, false}) {
        const TTidyResult result = RunTidy(document, xml, keepOutput);
        QVERIFY(result.Status < 0);
        QVERIFY(result.Output.isEmpty());
        QVERIFY2(!result.Lines.isEmpty(), "no report");
        // Only the last line is fixed, since ordinary messages may come before the breakdown.
        QCOMPARE(result.Lines.last(), QStringLiteral("Fatal: Panic - tree has lost its integrity"));
    }
    // The next run works as before.
    QVERIFY(RunTidy("<note><to>me</to></note>", xml, true).Output.startsWith("<?xml"));
}

void TestHtmlTidy::aHelperThatFailsIsReported_data()
{
    QTest::addColumn<QByteArray>("script"); // empty: no helper at all
    QTest::addColumn<QString>("report");
    // The expected text stops at the bracket because the system's own reason follows it. For this
    // the test compares only the start of the line.
    QTest::newRow("missing") << QByteArray() << QStringLiteral("Fatal: Tidy could not be started (");
    // The shell kills itself, so the run ends by a signal and there is no exit code to report.
    QTest::newRow("killed") << QByteArray("kill -SEGV $$") << QStringLiteral("Fatal: Tidy ended abnormally (signal 11).");
    // Exit code 0 does not count as success when no reply came: the helper has to deliver a
    // result.
    QTest::newRow("silent") << QByteArray("exit 0") << QStringLiteral("Fatal: Tidy ended abnormally (exit code 0).");
    // A reply cut after its first message (a warning, level 351) keeps it.
    QTest::newRow("cut short") << QByteArray("cat >/dev/null; printf 'M\\137\\001\\0\\0\\002\\0\\0\\0\\003\\0\\0\\0"
                                             "\\001\\0\\0\\0\\0\\0\\0\\0xM'; echo gone >&2; exit 1")
                               << QStringLiteral("Fatal: gone");
}

void TestHtmlTidy::aHelperThatFailsIsReported()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, report);
    QTemporaryDir dir;
    const QString helper = dir.filePath(QStringLiteral("scrivo-tidy"));
    // An empty script writes no file, so the path given to RunTidyWith points to nothing.
    if (!script.isEmpty()) {
        QFile file(helper);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script + "\n");
        // Closing writes the buffered script out, and a file still open for writing may be refused
        // for execution.
        file.close();
        // A newly written file is not executable, and without this bit each row would report a
        // failed start.
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }
    // A document bigger than a pipe's buffer, so the helper's end meets a write.
    const QByteArray page = "<p>" + QByteArray(1 << 20, 'x') + "</p>";
    const TTidyResult result = RunTidyWith(helper, page, {}, true);
    QVERIFY(result.Status < 0);
    QVERIFY(result.Output.isEmpty());
    QVERIFY2(!result.Lines.isEmpty() && result.Lines.last().startsWith(report), qPrintable(result.Lines.join('\n')));
    // Only the cut reply carries a message worth keeping; the other failures give exactly one
    // line, the fatal one.
    if (QTest::currentDataTag() == QLatin1String("cut short"))
        QCOMPARE(result.Lines, (QStringList{"2:3 Warning: x", "Fatal: gone"}));
    else
        QCOMPARE(result.Lines.size(), 1);
}

// Warnings, accessibility notes and errors carry line and column. The other levels drop them even
// when they are given, as with 5 and 1 for a fatal message.
void TestHtmlTidy::reportLinesByLevel()
{
    QCOMPARE(TidyReportLine(TidyInfo, 3, 4, "m"), QStringLiteral("Info: m"));
    QCOMPARE(TidyReportLine(TidyWarning, 12, 7, "m"), QStringLiteral("12:7 Warning: m"));
    QCOMPARE(TidyReportLine(TidyAccess, 1, 2, "m"), QStringLiteral("1:2 Access: m"));
    QCOMPARE(TidyReportLine(TidyError, 5, 1, "m"), QStringLiteral("5:1 Error: m"));
    QCOMPARE(TidyReportLine(TidyBadDocument, 5, 1, "m"), QStringLiteral("Bad document: m"));
    QCOMPARE(TidyReportLine(TidyFatal, 5, 1, "m"), QStringLiteral("Fatal: m"));
    // A level that is not meant for the report gives an empty text.
    QCOMPARE(TidyReportLine(TidyDialogueSummary, 0, 0, "m"), QString());
}

// A row of -1 stands for a line that leads nowhere.
void TestHtmlTidy::jumpTargetOfDiagnosticLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("warning") << "12:7 Warning: missing </p>" << 12 << 7;
    // A blank before the number is allowed.
    QTest::newRow("error") << " 3:15 Error: <foo> is not recognized!" << 3 << 15;
    QTest::newRow("access") << "1:1 Access: [1.1.1.1]" << 1 << 1;
    QTest::newRow("info") << "Info: Document content looks like HTML5" << -1 << -1;
    QTest::newRow("bad document") << "Bad document: x" << -1 << -1;
    QTest::newRow("fatal") << "Fatal: x" << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1;
    // A line number alone is not enough; both numbers are needed for a target.
    QTest::newRow("no column") << "12: Warning" << -1 << -1;
}

void TestHtmlTidy::jumpTargetOfDiagnosticLines()
{
    QFETCH(QString, line);
    QFETCH(int, row);
    QFETCH(int, column);
    const auto target = TidyJumpTarget(line);
    // The sign of the expected row tells whether a target must exist, so the -1 rows end here.
    QCOMPARE(target.has_value(), row > 0);
    if (target) {
        QCOMPARE(target->first, row);
        QCOMPARE(target->second, column);
    }
}

void TestHtmlTidy::jumpColumnCountsTabsAsTidyDoes_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("no tab") << "<div>x</span></div>";
    QTest::newRow("two tabs") << "\t\t<div>x</span></div>";
    QTest::newRow("blank then tab") << " \t<div>x</span></div>";
    QTest::newRow("tab inside the line") << "<div>abc\tx</span></div>";
    QTest::newRow("tab after a full stop") << "<div>abcdef\tx</span></div>";
    // Tidy counts characters, QString counts UTF-16 units. The emoji takes two units, so the tag's
    // index is 9: one tab, five for "<div>", two for the emoji and one for the last character.
    QTest::newRow("outside the basic plane") << "\t<div>\U0001F600\u65E5</span></div>";
}

// The column of Tidy's report for the stray end tag leads to that tag in the line.
void TestHtmlTidy::jumpColumnCountsTabsAsTidyDoes()
{
    QFETCH(QString, line);
    // The sample becomes the third line of the page, which is why the target line below is 3 in
    // each row.
    const QString page = QStringLiteral("<html><head><title>t</title></head><body>\n<p>one\n%1\n</body></html>\n").arg(line);
    const TTidyResult result = RunTidy(page.toUtf8(), {}, false);
    bool found = false;
    int targetLine = 0;
    int targetColumn = 0;
    for (const QString &report : result.Lines) {
        // Other warnings about this page carry positions too, so only the one for the stray tag is
        // used.
        if (!report.endsWith(QStringLiteral("discarding unexpected </span>")))
            continue;
        if (const auto target = TidyJumpTarget(report)) {
            found = true;
            std::tie(targetLine, targetColumn) = *target;
        }
    }
    QVERIFY2(found, qPrintable(result.Lines.join('\n')));
    QCOMPARE(targetLine, 3);
    // Columns count from 1 and widen at tabs, indexes count from 0 and do not. Without a tab,
    // column 7 becomes index 6.
    QCOMPARE(TidyColumnToIndex(line, targetColumn), line.indexOf(QStringLiteral("</span>")));
}

// No widget is used here, so a core application object is enough; it also lets the tests run
// without a display.
QTEST_GUILESS_MAIN(TestHtmlTidy)
#include "tst_HtmlTidy.moc"
