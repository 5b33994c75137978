// The control's HTML export: pages saved to a file or handed over as lines,
// and fragments of the selected lines for the clipboard.

#include "editor/QxHtmlExport.h"
#include "editor/QxMemoCore.h"
#include "editor/QxMemoStrings.h"
#include "editor/QxMemo_p.h"

#include <QtMath>

#include <algorithm>

namespace qx {

using namespace memo_p;

namespace {

// The lines of one store as the exporter reads them.
class TStoreSource final : public IQxLineSource
{
public:
    explicit TStoreSource(const TQxMemoStrings *store) : FStore(store) {}
    int LineCount() const override { return StoreCount(FStore); }
    QString LineText(int line) const override { return StoreLine(FStore, line); }

private:
    const TQxMemoStrings *FStore;
};

// For the length of an export: the unwrapped copy is current while the rows
// hold soft breaks, and the busy cursor shows; both are undone on every path.
class TExportScope
{
public:
    explicit TExportScope(TQxMemoCore &memo)
        : FMemo(memo), FUnwrapped(memo.IsWrapped() && !memo.UnwrappedActive)
    {
        FMemo.View()->SetBusy(true);
        if (FUnwrapped)
            FMemo.BeginUnwrapped();
    }
    ~TExportScope()
    {
        if (FUnwrapped)
            FMemo.EndUnwrapped();
        FMemo.View()->SetBusy(false);
    }
    TExportScope(const TExportScope &) = delete;
    TExportScope &operator=(const TExportScope &) = delete;

private:
    TQxMemoCore &FMemo;
    bool FUnwrapped;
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
    o.Encoding = memo.Encoding;
    o.CodePage = memo.Lines->CodePage;
    o.FileName = memo.FileName;
    o.FontName = memo.Font.family();
    o.FontSize = FontPoints(memo.Font);
    o.TabSize = std::max(1, memo.TabSize);
    o.Colours.FontColor = clBlack;
    o.Colours.BkColor = memo.BkColor;
    o.Colours.UrlStyle = memo.UrlStyle;
    return o;
}

// The logical line of each of the two rows (rows as shown, soft breaks
// included), counted while the wrapped rows are still current.
std::pair<int, int> LogicalLines(const TQxMemoCore &memo, int firstRow, int lastRow)
{
    if (!memo.IsWrapped() || memo.UnwrappedActive)
        return {firstRow, lastRow};
    int logical = -1;
    int first = 0;
    for (int row = 0; row <= lastRow; ++row) {
        if (row == 0 || !memo.IsWrapJoin(row))
            ++logical;
        if (row == firstRow)
            first = logical;
    }
    return {first, std::max(logical, 0)};
}

QStringList Page(TQxMemoCore &memo, bool coloured)
{
    return TQxHtmlExporter(memo.LineScanner().Index(), Options(memo, coloured, false))
        .Export(TStoreSource(memo.CurrentLines()));
}

// The page goes through the export buffer, which saves as the document
// would: its encoding, mark and line ends, beside the file and renamed over
// it. The buffer is emptied again afterwards, also when the save fails.
bool SaveHtmlPage(TQxMemoCore &memo, const QString &fileName, bool coloured)
{
    TExportScope scope(memo);
    TQxMemoStrings *buffer = memo.ExportLines;
    struct TEmptied
    {
        TQxMemoStrings *S;
        ~TEmptied() { S->Clear(); }
    } emptied{buffer};
    buffer->Clear();
    buffer->LineBreakStyle = memo.Lines->LineBreakStyle;
    buffer->CodePage = memo.Lines->CodePage;
    buffer->Assign(Page(memo, coloured));
    buffer->SaveToFile(fileName);
    return true;
}

} // namespace

bool TQxMemoCore::SaveAsHtml(const QString &fileName)
{
    return SaveHtmlPage(*this, fileName, true);
}

bool TQxMemoCore::SaveAsPlainHtml(const QString &fileName)
{
    return SaveHtmlPage(*this, fileName, false);
}

void TQxMemoCore::ExportHtml(QStringList &lines)
{
    TExportScope scope(*this);
    lines = Page(*this, true);
}

void TQxMemoCore::ExportPlainHtml(QStringList &lines)
{
    TExportScope scope(*this);
    lines = Page(*this, false);
}

QString TQxMemoCore::HtmlFragment(bool coloured)
{
    const int a = HasSelection() ? std::min(SelStartLine, SelEndLine) : CaretLine;
    const int b = HasSelection() ? std::max(SelStartLine, SelEndLine) : CaretLine;
    const auto [first, last] = LogicalLines(*this, a, b);
    TExportScope scope(*this);
    TQxHtmlExportOptions o = Options(*this, coloured, true);
    o.FirstLine = first;
    o.LastLine = last;
    QString text = TQxHtmlExporter(LineScanner().Index(), o).ExportText(TStoreSource(CurrentLines()));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace qx
