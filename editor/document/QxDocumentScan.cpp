// A document's lexer states: the scanner's line source over its lines and
// its records' soft breaks, the syntax it follows, and the caches kept in
// step with the lines' changes.

#include "editor/document/QxDocumentScan.h"
#include "editor/document/QxLineRecords.h"
#include "text/QxMemoStrings.h"

namespace qx {

TQxDocumentScan::TQxDocumentScan(const TQxMemoStrings &lines, const TQxLineRecords &records)
    : FLines(lines), FRecords(records)
{
    FScanner.SetSource(this);
}

int TQxDocumentScan::LineCount() const
{
    return int(FLines.Count());
}

QString TQxDocumentScan::LineText(int line) const
{
    return FLines.At(line);
}

QStringView TQxDocumentScan::LineView(int line, QString &buffer) const
{
    return FLines.Read(line, buffer);
}

bool TQxDocumentScan::Follow(TQxFollowState &state) const
{
    state.Styles = FSyntax.Styles.get();
    state.Settings.TagMode = FSyntax.TagMode;
    state.Settings.CaseSensitive = FSyntax.CaseSensitive;
    state.Settings.TagsCaseSensitive = FSyntax.TagsCaseSensitive;
    state.Settings.UrlAware = FSyntax.UrlAware;
    state.Settings.Folding = FSyntax.Folding;
    state.StatesDirty = FSyntax.StatesDirty;
    TQxLineStateCache &cache = FScanner.Cache();
    const int count = LineCount();
    // Lines appended without a report only add entries; lines lost without
    // one leave nothing certain.
    if (cache.Count() > count) {
        cache.Resize(count);
        FScanner.InvalidateAllStyles();
    } else if (cache.Count() < count) {
        FScanner.NoteLinesEdited(cache.Count() - 1, count);
        cache.Resize(count);
    }
    return true;
}

void TQxDocumentScan::LineEdited(int line)
{
    for (TQxLineStateCache *cache : {&FScanner.Cache(), &FScanner.ColourCache()})
        if (line >= 0 && line < cache->Count())
            cache->LinesEdited(line, line);
    FScanner.NoteLinesEdited(line, line);
}

void TQxDocumentScan::LinesInserted(int line, int count, int recordsFrom)
{
    FScanner.Cache().LinesInserted(line, count);
    if (FScanner.ColourCache().Count() > 0)
        FScanner.ColourCache().LinesInserted(line, count);
    // The line numbers the states hold move as the records' do (from the
    // line in front when it went down whole), or a fold refresh would stop
    // on states that only look alike.
    FScanner.NoteLinesInserted(std::clamp(recordsFrom, 0, line), count);
}

void TQxDocumentScan::LinesRemoved(int line, int count)
{
    FScanner.Cache().LinesRemoved(line, count);
    if (FScanner.ColourCache().Count() > 0)
        FScanner.ColourCache().LinesRemoved(line, count);
    FScanner.NoteLinesRemoved(line, count);
}

void TQxDocumentScan::TextReplaced()
{
    FScanner.InvalidateAllStyles();
    FScanner.LinesChanged();
}

void TQxDocumentScan::InvalidateFrom(int line)
{
    FScanner.InvalidateStylesFrom(line);
    FScanner.NoteLinesEdited(line, line + 1);
}

void TQxDocumentScan::SyntaxChanged()
{
    FScanner.SetSyntax(nullptr, TQxScanSettings());
}

} // namespace qx
