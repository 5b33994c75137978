#pragma once

// Cutting a child's console output into lines for the message list.

#include <QByteArray>
#include <QList>
#include <QString>

namespace qx {

// Cuts output that arrives in reads of any size into lines. CR LF, LF and a
// lone CR each end a line; a line cut by a read boundary is carried over to
// the next read, and a CR at the very end of a read waits for the next byte
// so that a CR LF split between two reads still ends one line. Every byte
// of the output ends up in exactly one line (NUL bytes included).
class TConsoleLineSplitter
{
public:
    // The lines that `chunk` completes, in order.
    QList<QByteArray> Feed(QByteArrayView chunk);
    // After the output has ended: the unfinished last line, when it holds
    // anything.
    QList<QByteArray> Finish();
    // Bytes held back for the next read.
    qsizetype Pending() const { return FCarry.size(); }

private:
    QByteArray FCarry;
    bool FPendingCr = false;
};

// The text of one output line: UTF-8 when the bytes are valid UTF-8 (what
// Linux programs write), else the system ANSI code page, byte for byte.
QString DecodeConsoleLine(QByteArrayView line);

} // namespace qx
