// The control's HTML export: pages saved to a file or handed over as lines,
// and fragments of the selected lines for the clipboard.

#include "editor/export/QxHtmlExport.h"
#include "editor/core/QxLogicalLines.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemoExport.h"
#include "text/QxMemoStrings.h"
#include "editor/core/QxMemo_p.h"

#include <QtMath>

#include <algorithm>

namespace qx {

using namespace memo_p;

namespace {

// For the length of an export the busy cursor shows; it goes on every path.
class TBusyScope
{
public:
    explicit TBusyScope(TQxMemoCore &memo) : FMemo(memo)
    {
        FMemo.EditView().Window()->SetBusy(true);
    }
    ~TBusyScope() { FMemo.EditView().Window()->SetBusy(false); }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;

private:
    TQxMemoCore &FMemo;
};

// The font's size in points; a pixel size counts at 96 pixels an inch.
int FontPoints(const QFont &font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    if (font.pixelSize() > 0)
        return qRound(font.pixelSize() * 72.0 / 96.0);
    return 10;
}

TQxHtmlExportOptions Options(const TQxMemoCore &memo, bool coloured, bool fragment)
{
    TQxHtmlExportOptions o;
    o.Coloured = coloured;
    o.Fragment = fragment;
    o.Encoding = memo.FileState().Format.Encoding;
    o.CodePage = memo.FileState().Format.CodePage;
    o.FileName = memo.FileState().FileName;
    o.FontName = memo.EditView().Metrics().Font.family();
    o.FontSize = FontPoints(memo.EditView().Metrics().Font);
    o.TabSize = std::max(1, memo.EditOptions().TabSize);
    o.Colours.FontColor = clBlack;
    o.Colours.BkColor = memo.Look().ViewStyle().BkColor;
    o.Colours.UrlStyle = memo.Look().ViewStyle().UrlStyle;
    return o;
}

QStringList Page(TQxMemoCore &memo, bool coloured)
{
    // The document's lines, whatever rows show them.
    const TQxLogicalLines lines(memo);
    return TQxHtmlExporter(memo.States().LineScanner().Index(), Options(memo, coloured, false))
        .Export(TQxLogicalSource(lines));
}

// The page goes through the export buffer, which saves as the document
// would: its encoding, mark and line ends, beside the file and renamed over
// it. The buffer is emptied again afterwards, also when the save fails.
bool SaveHtmlPage(TQxMemoCore &memo, const QString &fileName, bool coloured)
{
    TBusyScope scope(memo);
    TQxMemoStrings *buffer = memo.ExportLines();
    struct TEmptied
    {
        TQxMemoStrings *S;
        ~TEmptied() { S->Clear(); }
    } emptied{buffer};
    buffer->Clear();
    buffer->Assign(Page(memo, coloured));
    buffer->SaveToFile(fileName);
    return true;
}

} // namespace

bool TQxMemoExport::SaveAsHtml(TQxMemoCore &memo, const QString &fileName)
{
    return SaveHtmlPage(memo, fileName, true);
}

bool TQxMemoExport::SaveAsPlainHtml(TQxMemoCore &memo, const QString &fileName)
{
    return SaveHtmlPage(memo, fileName, false);
}

void TQxMemoExport::ExportHtml(TQxMemoCore &memo, QStringList &lines)
{
    TBusyScope scope(memo);
    lines = Page(memo, true);
}

void TQxMemoExport::ExportPlainHtml(TQxMemoCore &memo, QStringList &lines)
{
    TBusyScope scope(memo);
    lines = Page(memo, false);
}

QString TQxMemoExport::HtmlFragment(TQxMemoCore &memo, bool coloured)
{
    const TQxSelection &sel = memo.EditView().Selection();
    const int a = memo.EditView().HasSelection() ? std::min(sel.SelStartLine, sel.SelEndLine) : sel.CaretLine;
    const int b = memo.EditView().HasSelection() ? std::max(sel.SelStartLine, sel.SelEndLine) : sel.CaretLine;
    TBusyScope scope(memo);
    const TQxLogicalLines lines(memo);
    TQxHtmlExportOptions o = Options(memo, coloured, true);
    o.FirstLine = lines.LineOfRow(a);
    o.LastLine = lines.LineOfRow(b);
    QString text =
        TQxHtmlExporter(memo.States().LineScanner().Index(), o).ExportText(TQxLogicalSource(lines));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace qx
