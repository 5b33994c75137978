#pragma once

#include <QString>
#include <QStringList>

namespace qx {

class TQxMemoCore;

// The control's HTML export as functions over it (QxMemoExport.cpp): the
// whole text (unwrapped) as a coloured or plain page, saved in the
// document's encoding and line ends, or handed over as lines; a failed
// write throws EQxStringsError and leaves the file as it was.
struct TQxMemoExport
{
    static bool SaveAsHtml(TQxMemoCore &memo, const QString &fileName);
    static bool SaveAsPlainHtml(TQxMemoCore &memo, const QString &fileName);
    static void ExportHtml(TQxMemoCore &memo, QStringList &lines);
    static void ExportPlainHtml(TQxMemoCore &memo, QStringList &lines);
    // The selected lines, whole (the caret line without a selection), as a
    // fragment; its lines joined by LF.
    static QString HtmlFragment(TQxMemoCore &memo, bool coloured);
};

} // namespace qx
