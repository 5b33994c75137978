#pragma once

// Searching one text: plain or regular, every hit at once, and Replace All
// computed over the whole text before anything is changed.

#include "workspace/QxRegex.h"

#include <atomic>
#include <functional>
#include <vector>

namespace qx {

struct TQxSearchQuery
{
    QString Text;
    bool Regex = false;
    bool MatchCase = false;
    // Plain searches only: the hit stands between separators / outside tags.
    bool WholeWord = false;
    bool SkipTags = false;
};

// A hit: 0-based UTF-16 offset and length. After Replace All, the offset is
// the inserted text's place in the new text and Length its length.
struct TQxSearchHit
{
    qsizetype Offset = 0;
    qsizetype Length = 0;
};

class TQxTextSearcher
{
public:
    // Throws EQxRegexError for a pattern that does not compile.
    explicit TQxTextSearcher(const TQxSearchQuery &query, const TQxRegexOptions &limits = {});

    // The next acceptable match at or after `start`.
    bool Next(QStringView subject, qsizetype start, TQxRegexMatch &match) const;
    // Every hit, left to right; after an empty match the search goes on one
    // character further, so a pattern matching the empty string hits every position.
    std::vector<TQxSearchHit> FindAll(QStringView subject) const;
    // The text with every hit replaced (regular expressions expand the
    // replacement's group references; plain searches insert it as it
    // stands). Hits are found in the original text, so inserted text is never
    // searched again. `hits` receives the inserted pieces in the new text.
    // Once `abort` is set the walk stops early; what it returns then is of no use.
    QString ReplaceAll(QStringView subject, QStringView replacement, std::vector<TQxSearchHit> *hits,
                       const std::atomic<bool> *abort = nullptr) const;

    const TQxRegex &Regex() const { return FRegex; }
    const TQxSearchQuery &Query() const { return FQuery; }

private:
    bool Accept(QStringView subject, const TQxRegexMatch &match) const;

    TQxSearchQuery FQuery;
    TQxRegex FRegex;
};

// Characters that end a word for whole-word and skip-tags searches.
bool IsSearchSeparator(QChar c);

// Line, column and line text of hits in a text whose lines end in CR LF, CR
// or LF. Asking for offsets in rising order costs one pass over the text.
class TQxLineLocator
{
public:
    explicit TQxLineLocator(QStringView text) : FText(text) {}
    // offset: 0-based; beyond the text gives line 0, column 0 and no text.
    // The line text has its tabs turned into single spaces.
    void Locate(qsizetype offset, int &line, int &column, QString &lineText);

private:
    QStringView FText;
    qsizetype FPos = 0;       // scanned up to here
    int FLine = 0;            // line breaks before FPos
    qsizetype FLineStart = 0; // start of the line holding FPos
};

// The same for a 1-based position, as one call.
void GetLineInfo(qsizetype start, QStringView text, int &line, int &column, QString &lineText);

} // namespace qx
