#pragma once

#include "syntax/QxScanner.h"

#include <QString>

#include <climits>
#include <memory>

namespace qx {

class TQxMemoStrings;
struct TQxLineRecords;

// The syntax a document's text is coloured with and its switches.
struct TQxSyntaxState
{
    std::shared_ptr<TQxCustomMemoStyles> Styles;
    QString SyntaxName;
    bool CaseSensitive = false;
    bool TagsCaseSensitive = false;
    bool TagMode = false;
    bool UrlAware = false;
    QString Separators;
    bool StatesDirty = false;
    // The scans build fold data too: the editor's folding is in force.
    bool Folding = false;
};

// The lexer states of a document's lines: its scanner over its lines, with
// the state caches, and the syntax it scans with. The editor that changes
// the lines keeps the caches in step (where the states of a line split at
// its start move is a question of its caret); the code that builds the fold
// data and collects brackets while a line is scanned is handed in.
class TQxDocumentScan final : private IQxLineSource
{
public:
    TQxDocumentScan(const TQxMemoStrings &lines, const TQxLineRecords &records);
    TQxDocumentScan(const TQxDocumentScan &) = delete;
    TQxDocumentScan &operator=(const TQxDocumentScan &) = delete;

    const TQxSyntaxState &Syntax() const { return FSyntax; }
    TQxSyntaxState &Syntax() { return FSyntax; }

    // The scanner as it stands; it brings itself up to date with the syntax
    // and the lines before each scan (TQxLineScanner::Follow).
    TQxLineScanner &Scanner() const { return FScanner; }
    // The fold and bracket code told of each line scanned.
    void SetHooks(IQxScanHooks *hooks) { FScanner.SetHooks(hooks); }

    // ---- the caches follow the lines ------------------------------------------
    // One line typed in: it is scanned again, the entries behind it come back
    // without a scan when its end state is the same as before.
    void LineEdited(int line);
    // `recordsFrom`: where the lines' records start moving down.
    void LinesInserted(int line, int count, int recordsFrom = INT_MAX);
    void LinesRemoved(int line, int count);
    void TextReplaced();
    void InvalidateFrom(int line);
    // Styles set again may have changed in place: the words are indexed anew.
    void SyntaxChanged();

private:
    int LineCount() const override;
    QString LineText(int line) const override;
    // The scanner reads every line: a byte line is widened into its buffer,
    // never into a copy the store would keep.
    QStringView LineView(int line, QString &buffer) const override;
    bool Follow(TQxFollowState &state) const override;
    std::shared_ptr<const TQxCustomMemoStyles> FollowedStyles() const override
    {
        return FSyntax.Styles;
    }

    const TQxMemoStrings &FLines;
    const TQxLineRecords &FRecords;
    TQxSyntaxState FSyntax;
    // Mutable: the source brings the cache up to date when the scanner asks.
    mutable TQxLineScanner FScanner;
};

} // namespace qx
