#include "workspace/ConsoleLines.h"

#include "platform/CodePages.h"
#include "platform/Utf8.h"

namespace qx {

QList<QByteArray> TConsoleLineSplitter::Feed(QByteArrayView chunk)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = chunk.size();
    const char *data = chunk.data();
    if (FPendingCr && size > 0) {
        // The line before the CR was already delivered; a LF here belongs to it.
        FPendingCr = false;
        if (data[0] == '\n')
            start = 1;
    }
    for (qsizetype i = start; i < size; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        QByteArray line = FCarry;
        line.append(data + start, i - start);
        FCarry.clear();
        lines.append(std::move(line));
        if (c == '\r') {
            if (i + 1 == size) {
                FPendingCr = true;
            } else if (data[i + 1] == '\n') {
                ++i;
            }
        }
        start = i + 1;
    }
    if (start < size)
        FCarry.append(data + start, size - start);
    return lines;
}

QList<QByteArray> TConsoleLineSplitter::Finish()
{
    QList<QByteArray> lines;
    if (!FCarry.isEmpty())
        lines.append(FCarry);
    FCarry.clear();
    FPendingCr = false;
    return lines;
}

QString DecodeConsoleLine(QByteArrayView line)
{
    bool ok = false;
    QString text = platform::Utf8ToUtf16(line, platform::TUtf8Mode::Reporting, &ok);
    // A sequence cut off at the end is dropped without an error: the length
    // check keeps such a line from losing its last bytes.
    if (ok && platform::Utf8Length(text) == line.size())
        return text;
    QString ansi;
    if (platform::DecodeCodePage(platform::SystemAnsiCodePage(), line, ansi))
        return ansi;
    return QString::fromLatin1(line);
}

} // namespace qx
