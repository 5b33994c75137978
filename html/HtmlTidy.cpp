#include "html/HtmlTidy.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <algorithm>

namespace qx {

namespace {

// The message callback rather than the older report filter: the filter of
// newer libraries gets the message with "line L column C - Level: " in front.
Bool TIDY_CALL ReportMessage(TidyMessage message)
{
    auto *result = static_cast<TTidyResult *>(tidyGetAppData(tidyGetMessageDoc(message)));
    const TidyReportLevel level = tidyGetMessageLevel(message);
    const QString text = QString::fromUtf8(tidyGetMessage(message));
    const int line = std::max(0, tidyGetMessageLine(message));
    const int column = std::max(0, tidyGetMessageColumn(message));
    if (level == TidyConfig)
        result->ConfigMessages << text;
    else if (const QString entry = TidyReportLine(level, unsigned(line), unsigned(column), text); !entry.isEmpty())
        result->Lines << entry;
    return no; // the library prints nothing itself
}

void SetOptions(TidyDoc doc, const TTidyOptions &options)
{
    tidyOptSetValue(doc, TidyCharEncoding, "utf8");
    tidyOptSetValue(doc, TidyInCharEncoding, "utf8");
    tidyOptSetValue(doc, TidyOutCharEncoding, "utf8");
    if (options.AccessibilityLevel >= 0)
        tidyOptSetInt(doc, TidyAccessibilityCheckLevel, options.AccessibilityLevel);
    tidyOptSetInt(doc, TidyIndentSpaces, options.IndentSpaces);
    tidyOptSetInt(doc, TidyWrapLen, options.Wrap);
    tidyOptSetInt(doc, TidyIndentContent,
                  options.Indent == TTidyOptions::IndentYes  ? TidyYesState
                  : options.Indent == TTidyOptions::IndentNo ? TidyNoState
                                                             : TidyAutoState);
    tidyOptSetBool(doc, TidyIndentAttributes, options.IndentAttributes ? yes : no);
    tidyOptSetBool(doc, TidyUpperCaseTags, options.UppercaseTags ? yes : no);
    // An enumeration (no, yes, preserve) in newer libraries, not a Boolean.
    tidyOptSetValue(doc, TidyUpperCaseAttrs, options.UppercaseAttributes ? "yes" : "no");
    tidyOptSetBool(doc, TidyForceOutput, options.ForceOutput ? yes : no);
    switch (options.Output) {
    case TTidyOptions::OutputHtml: tidyOptSetBool(doc, TidyHtmlOut, yes); break;
    case TTidyOptions::OutputXhtml: tidyOptSetBool(doc, TidyXhtmlOut, yes); break;
    case TTidyOptions::OutputXml:
        tidyOptSetBool(doc, TidyXmlDecl, yes);
        tidyOptSetBool(doc, TidyXmlTags, yes);
        tidyOptSetBool(doc, TidyXmlOut, yes);
        break;
    }
}

} // namespace

TTidyResult RunTidy(const QByteArray &utf8, const TTidyOptions &options, bool keepOutput)
{
    TTidyResult result;
    TidyDoc doc = tidyCreate();
    tidySetAppData(doc, &result);
    SetOptions(doc, options);
    tidySetMessageCallback(doc, ReportMessage);
    // What the library still writes by itself (summaries, notes) goes here
    // rather than to the program's standard error.
    TidyBuffer errors;
    tidyBufInit(&errors);
    tidySetErrorBuffer(doc, &errors);

    // The same steps, in the same order, as the tidy program.
    TidyBuffer input;
    tidyBufInit(&input);
    tidyBufAppend(&input, const_cast<char *>(utf8.constData()), uint(utf8.size()));
    int status = tidyParseBuffer(doc, &input);
    if (status >= 0)
        status = tidyCleanAndRepair(doc);
    if (status >= 0)
        status = tidyRunDiagnostics(doc);
    if (status > 1 && !options.ForceOutput)
        status = -1;
    if (status >= 0 && keepOutput) {
        TidyBuffer output;
        tidyBufInit(&output);
        tidySaveBuffer(doc, &output);
        if (output.bp)
            result.Output = QByteArray(reinterpret_cast<const char *>(output.bp), int(output.size));
        tidyBufFree(&output);
    }
    result.Status = status;
    tidyBufFree(&input);
    tidyRelease(doc);
    tidyBufFree(&errors);
    // An output of a line end alone counts as none.
    if (result.Output.size() < 3 && (result.Output.startsWith('\r') || result.Output.startsWith('\n')))
        result.Output.clear();
    return result;
}

QString TidyReportLine(int level, unsigned line, unsigned column, const QString &message)
{
    switch (level) {
    case TidyInfo: return QStringLiteral("Info: ") + message;
    case TidyWarning: return QStringLiteral("%1:%2 Warning: %3").arg(line).arg(column).arg(message);
    case TidyAccess: return QStringLiteral("%1:%2 Access: %3").arg(line).arg(column).arg(message);
    case TidyError: return QStringLiteral("%1:%2 Error: %3").arg(line).arg(column).arg(message);
    case TidyBadDocument: return QStringLiteral("Bad document: ") + message;
    case TidyFatal: return QStringLiteral("Fatal: ") + message;
    default: return {}; // the summary and footnote dialogue of newer libraries
    }
}

std::optional<std::pair<int, int>> TidyJumpTarget(const QString &text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    bool lineOk = false, columnOk = false;
    const int line = text.left(colon).trimmed().toInt(&lineOk);
    const QString rest = text.mid(colon + 1).trimmed();
    const int blank = rest.indexOf(QLatin1Char(' '));
    const int column = (blank < 0 ? rest : rest.left(blank)).trimmed().toInt(&columnOk);
    if (!lineOk || !columnOk)
        return std::nullopt;
    return std::make_pair(line, column);
}

int TidyColumnToIndex(QStringView line, int column, int tabSize)
{
    int at = 1;
    qsizetype index = 0;
    while (index < line.size() && at < column) {
        const QChar c = line[index];
        at = c == QLatin1Char('\t') ? ((at - 1) / tabSize + 1) * tabSize + 1 : at + 1;
        index += c.isHighSurrogate() && index + 1 < line.size() && line[index + 1].isLowSurrogate() ? 2 : 1;
    }
    return int(index) + std::max(0, column - at);
}

} // namespace qx
