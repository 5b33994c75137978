/*
 * Runs Tidy in a helper process and turns its answer into a result for the editor. Request packs
 * the options and the document into one binary message for the helper's standard input, and
 * TReplyReader takes apart the records that come back on its standard output. RunTidyWith joins
 * the two and treats anything but a whole reply and a normal exit with code 0 as a fatal run. The
 * remaining functions deal with positions: TidyReportLine writes them into message lines,
 * TidyJumpTarget reads them back, and TidyColumnToIndex turns a column into a string index.
 */
#include "html/HtmlTidy.h"

#include "html/TidyProtocol.h"

#include <tidy/tidyenum.h>

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>

namespace qx {

namespace {

// Writes four bytes, lowest first, whatever the machine's own byte order: 258 becomes 02 01 00 00.
// The unsigned copy keeps the shifts well defined for negative values, so -1 becomes four FF
// bytes.
void PutNumber(QByteArray &out, qint32 value)
{
    const auto bits = quint32(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((bits >> shift) & 0xFF));
}

// An eight-byte length, lowest byte first, comes before the bytes themselves, so the text may hold
// any byte, zero included. TReplyReader::Text reads the same layout.
void PutText(QByteArray &out, const QByteArray &text)
{
    const auto length = quint64(text.size());
    for (int shift = 0; shift < 64; shift += 8)
        out.append(char((length >> shift) & 0xFF));
    out.append(text);
}

QByteArray Request(const QByteArray &utf8, const TTidyOptions &options, bool keepOutput)
{
    // Slots that are not set below go out as 0. The slot numbers fix the order on the wire, not
    // the order of these assignments.
    qint32 values[kTidySlotCount] = {};
    values[kTidyIndentSlot] = options.Indent;
    values[kTidyIndentSpacesSlot] = options.IndentSpaces;
    values[kTidyIndentAttributesSlot] = options.IndentAttributes;
    values[kTidyUppercaseTagsSlot] = options.UppercaseTags;
    values[kTidyUppercaseAttributesSlot] = options.UppercaseAttributes;
    values[kTidyWrapSlot] = options.Wrap;
    values[kTidyForceOutputSlot] = options.ForceOutput;
    values[kTidyOutputSlot] = options.Output;
    values[kTidyAccessibilityLevelSlot] = options.AccessibilityLevel;
    values[kTidyKeepOutputSlot] = keepOutput;
    QByteArray request(kTidyRequestMagic, sizeof kTidyRequestMagic);
    // Room for four bytes per slot, the eight-byte length and the document, so the appends need
    // not reallocate.
    request.reserve(request.size() + 4 * kTidySlotCount + 8 + utf8.size());
    for (const qint32 value : values)
        PutNumber(request, value);
    PutText(request, utf8);
    return request;
}

// Reads the helper's reply into `result`; false when it is cut short or
// malformed. The records before the fault are kept either way.
class TReplyReader
{
public:
    explicit TReplyReader(const QByteArray &bytes) : FBytes(bytes) {}

    bool Read(TTidyResult &result)
    {
        while (FAt < FBytes.size()) {
            const char kind = FBytes.at(FAt++);
            qint32 level = 0, line = 0, column = 0;
            QByteArray text;
            switch (kind) {
            case kTidyMessageRecord:
                // The fields must be read in just this order, and || stops at the first one that
                // is cut short.
                if (!Number(level) || !Number(line) || !Number(column) || !Text(text))
                    return false;
                // A negative place is raised to 0, as the cast to unsigned would make a huge
                // number of it. Levels without a line of their own give an empty entry, which is
                // dropped.
                if (const QString entry = TidyReportLine(level, unsigned(std::max(0, line)),
                                                         unsigned(std::max(0, column)), QString::fromUtf8(text));
                    !entry.isEmpty())
                    result.Lines << entry;
                break;
            case kTidyConfigRecord:
                if (!Text(text))
                    return false;
                result.ConfigMessages << QString::fromUtf8(text);
                break;
            case kTidyOutputRecord:
                if (!Text(result.Output))
                    return false;
                break;
            case kTidyStatusRecord:
                // The status must be the last record; bytes left after it make the whole reply
                // malformed.
                return Number(result.Status) && FAt == FBytes.size();
            default:
                return false;
            }
        }
        return false; // no status: the helper did not finish
    }

private:
    // Moves the position on only when all four bytes are there. The cast to quint8 stops bytes
    // from 0x80 up from being sign-extended into the higher bits.
    bool Number(qint32 &value)
    {
        if (FBytes.size() - FAt < 4)
            return false;
        quint32 bits = 0;
        for (int k = 0; k < 4; ++k)
            bits |= quint32(quint8(FBytes.at(FAt + k))) << (8 * k);
        value = qint32(bits);
        FAt += 4;
        return true;
    }

    bool Text(QByteArray &text)
    {
        if (FBytes.size() - FAt < 8)
            return false;
        quint64 length = 0;
        for (int k = 0; k < 8; ++k)
            length |= quint64(quint8(FBytes.at(FAt + k))) << (8 * k);
        FAt += 8;
        // Compared with what is left, not added to the position, so an absurd length cannot
        // overflow. A length of 10 with 6 bytes left fails here.
        if (length > quint64(FBytes.size() - FAt))
            return false;
        text = FBytes.mid(FAt, qsizetype(length));
        FAt += qsizetype(length);
        return true;
    }

    // Only a reference, so the bytes must outlive the reader.
    const QByteArray &FBytes;
    qsizetype FAt = 0;
};

// Why the helper ended without a whole reply: the library's own words when it
// left any (its panic), else how the process ended.
QString AbnormalEnd(QProcess &helper)
{
    // simplified() folds line breaks and runs of blanks into single spaces, so that the words fit
    // on one message line.
    const QString said = QString::fromUtf8(helper.readAllStandardError()).simplified();
    if (!said.isEmpty())
        return said;
    if (helper.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("Tidy ended abnormally (signal %1).").arg(helper.exitCode());
    return QStringLiteral("Tidy ended abnormally (exit code %1).").arg(helper.exitCode());
}

} // namespace

QString TidyHelperPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kTidyHelperName);
}

TTidyResult RunTidy(const QByteArray &utf8, const TTidyOptions &options, bool keepOutput)
{
    return RunTidyWith(TidyHelperPath(), utf8, options, keepOutput);
}

// Blocks the calling thread until the helper ends, as both waits have no time limit.
TTidyResult RunTidyWith(const QString &helper, const QByteArray &utf8, const TTidyOptions &options, bool keepOutput)
{
    TTidyResult result;
    QProcess process;
    // The options travel with the document on standard input; the helper
    // takes no arguments.
    process.start(helper, {}, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        result.Status = -1;
        result.Lines << TidyReportLine(TidyFatal, 0, 0,
                                       QStringLiteral("Tidy could not be started (%1): %2")
                                           .arg(helper, process.errorString()));
        return result;
    }
    process.write(Request(utf8, options, keepOutput));
    // Closing the channel lets the helper see the end of its input once the pending bytes are
    // written. The wait that follows also moves data both ways, so a large document does not stall
    // it.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // Read even if the helper failed, because the messages it sent before the fault stay in the
    // result, ahead of the fatal line. The temporary byte array lives until the end of this
    // statement, long enough for the reader's reference.
    const bool whole = TReplyReader(process.readAllStandardOutput()).Read(result);
    if (!whole || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Output can already be filled when a later record is broken, so it is cleared to keep a
        // failed run from delivering text.
        result.Output.clear();
        result.Status = -1;
        result.Lines << TidyReportLine(TidyFatal, 0, 0, AbnormalEnd(process));
        return result;
    }
    // An output of a line end alone counts as none.
    if (result.Output.size() < 3 && (result.Output.startsWith('\r') || result.Output.startsWith('\n')))
        result.Output.clear();
    return result;
}

// TidyJumpTarget relies on the "line:column " start used here, so the two must change together.
QString TidyReportLine(int level, unsigned line, unsigned column, const QString &message)
{
    switch (level) {
    case TidyInfo: return QStringLiteral("Info: ") + message;
    // The message is filled in last, so a "%1" inside it is not taken for a placeholder.
    case TidyWarning: return QStringLiteral("%1:%2 Warning: %3").arg(line).arg(column).arg(message);
    case TidyAccess: return QStringLiteral("%1:%2 Access: %3").arg(line).arg(column).arg(message);
    case TidyError: return QStringLiteral("%1:%2 Error: %3").arg(line).arg(column).arg(message);
    case TidyBadDocument: return QStringLiteral("Bad document: ") + message;
    case TidyFatal: return QStringLiteral("Fatal: ") + message;
    default: return {}; // the summary and footnote dialogue of newer libraries
    }
}

// For "12:5 Warning: x" the part before the first colon gives 12, and the rest up to its first
// blank gives 5. "Info: x" fails because "Info" is not a number.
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

// Walks the line with `at` as the column of the character at `index`. With tab size 8, column 10
// in a line of a tab and "ab" goes 1, 9, 10 and gives index 2, the "b". A column inside a tab
// gives the index after the tab. tabSize must be above 0, as it is a divisor.
int TidyColumnToIndex(QStringView line, int column, int tabSize)
{
    int at = 1;
    qsizetype index = 0;
    while (index < line.size() && at < column) {
        const QChar c = line[index];
        at = c == QLatin1Char('\t') ? ((at - 1) / tabSize + 1) * tabSize + 1 : at + 1;
        // A surrogate pair takes two units of the string but one column; a lone surrogate counts
        // as a single unit.
        index += c.isHighSurrogate() && index + 1 < line.size() && line[index + 1].isLowSurrogate() ? 2 : 1;
    }
    // Past the end the missing columns are added: column 5 in "ab" stops at column 3, index 2, and
    // gives 4.
    return int(index) + std::max(0, column - at);
}

} // namespace qx
