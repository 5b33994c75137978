/*
 * Finds and replaces text, with plain and regex queries going through the same regex engine. The
 * searcher compiles the query once; Next steps from match to match and lets Accept turn down plain
 * hits inside tags or within words. FindAll and ReplaceAll loop over Next and step over empty
 * matches themselves. TQxLineLocator turns an offset into line, column and line text, and
 * remembers its place so that rising offsets are counted in one pass.
 */
#include "workspace/TextSearch.h"

#include "workspace/ReplaceText.h"

namespace qx {

namespace {

// Other fields of `limits` pass through unchanged. A plain query is compiled as literal, so "a.b"
// finds just those three characters.
TQxRegexOptions Compiled(const TQxSearchQuery &query, TQxRegexOptions limits)
{
    limits.Caseless = !query.MatchCase;
    limits.Literal = !query.Regex;
    return limits;
}

} // namespace

bool IsSearchSeparator(QChar c)
{
    // Underscore and "#" are not in the set: as a whole word, "foo" is found in "foo-bar" but not
    // in "foo_bar".
    static const QStringView set = u" \t\"\r\n()[]{},.:;=<>+-/\\?!\u00A4%&\u00B4`^*'";
    return set.contains(c);
}

TQxTextSearcher::TQxTextSearcher(const TQxSearchQuery &query, const TQxRegexOptions &limits)
    : FQuery(query), FRegex(query.Text, Compiled(query, limits))
{
}

bool TQxTextSearcher::Accept(QStringView s, const TQxRegexMatch &m) const
{
    // The tag and whole-word filters apply to plain queries only.
    if (FQuery.Regex)
        return true;
    if (FQuery.SkipTags) {
        // Inside a tag when the nearest separator to the left, the hit's own
        // first character included, is "<".
        for (qsizetype i = m.Start(); i >= 0; --i)
            if (IsSearchSeparator(s[i])) {
                // In "<b class>" a hit on "b" is dropped, while one on "class" meets the blank
                // first and is kept.
                if (s[i] == QLatin1Char('<'))
                    return false;
                break;
            }
    }
    if (FQuery.WholeWord) {
        // The start and the end of the text count as word borders.
        if (m.Start() > 0 && !IsSearchSeparator(s[m.Start() - 1]))
            return false;
        if (m.End() < s.size() && !IsSearchSeparator(s[m.End()]))
            return false;
    }
    return true;
}

bool TQxTextSearcher::Next(QStringView subject, qsizetype start, TQxRegexMatch &match) const
{
    while (start <= subject.size()) {
        if (!FRegex.Match(subject, start, match))
            return false;
        if (Accept(subject, match))
            return true;
        // Goes on behind the refused hit's first character, not its end, as hits may overlap: for
        // the whole word "a a" in "ba a a" the hit at 1 is refused and the one at 3 still found.
        start = NextCharacter(subject, match.Start());
    }
    return false;
}

std::vector<TQxSearchHit> TQxTextSearcher::FindAll(QStringView subject) const
{
    std::vector<TQxSearchHit> hits;
    TQxRegexMatch m;
    qsizetype start = 0;
    while (start <= subject.size() && Next(subject, start, m)) {
        hits.push_back({m.Start(), m.Length()});
        // An empty match would be found again at the same place forever, so the search moves one
        // character on.
        start = m.Empty() ? NextCharacter(subject, m.End()) : m.End();
    }
    return hits;
}

QString TQxTextSearcher::ReplaceAll(QStringView subject, QStringView replacement,
                                    std::vector<TQxSearchHit> *hits, const std::atomic<bool> *abort) const
{
    QString out;
    out.reserve(subject.size());
    TQxRegexMatch m;
    qsizetype copied = 0; // subject copied up to here
    qsizetype start = 0;
    while (start <= subject.size() && Next(subject, start, m)) {
        // An abort drops the text built so far, though `hits` keeps its entries. An empty result
        // can also be genuine, so the caller has to look at the flag.
        if (abort && abort->load(std::memory_order_relaxed))
            return {};
        out += subject.mid(copied, m.Start() - copied);
        // Hits are reported as places in the new text, not in `subject`.
        const qsizetype at = out.size();
        if (FQuery.Regex)
            AppendReplacement(out, replacement, FRegex, m, subject);
        else
            out += replacement;
        if (hits)
            hits->push_back({at, out.size() - at});
        copied = m.End();
        if (m.Empty()) {
            // The character after an empty match stays and the search goes on behind it.
            const qsizetype next = NextCharacter(subject, m.End());
            // Replacing "x*" by "-" in "ab" gives "-a-b-". Behind the last match `next` lies past
            // the end, hence the clamp.
            out += subject.mid(copied, std::min(next, subject.size()) - copied);
            copied = std::min(next, subject.size());
            start = next;
        } else {
            start = m.End();
        }
    }
    out += subject.mid(copied);
    return out;
}

void TQxLineLocator::Locate(qsizetype offset, int &line, int &column, QString &lineText)
{
    // An offset equal to the size is outside too; the remembered place is not touched.
    if (offset < 0 || offset >= FText.size()) {
        line = column = 0;
        lineText.clear();
        return;
    }
    if (offset < FPos) { // going back: start over
        FPos = FLineStart = 0;
        FLine = 0;
    }
    const QChar *t = FText.data();
    const qsizetype size = FText.size();
    // Count the line breaks that end before the hit; a CR LF pair is one.
    while (FPos < offset) {
        const QChar c = t[FPos];
        if (c == QLatin1Char('\r') && FPos + 1 < size && t[FPos + 1] == QLatin1Char('\n')) {
            // FPos stays on the CR, so a later call with a larger offset still counts the pair,
            // and counts it once.
            if (FPos + 1 >= offset)
                break; // the hit is on the pair's LF: it still belongs to this line
            FPos += 2;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            ++FPos;
        } else {
            ++FPos;
            continue;
        }
        ++FLine;
        FLineStart = FPos;
    }
    line = FLine;
    column = int(offset - FLineStart);
    // A hit that starts on a line break belongs to the line the break ends.
    qsizetype end = FLineStart;
    while (end < size && t[end] != QLatin1Char('\r') && t[end] != QLatin1Char('\n'))
        ++end;
    lineText = FText.mid(FLineStart, end - FLineStart).toString();
    // One blank for each tab keeps the length, so `column` still fits the text.
    lineText.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

void GetLineInfo(qsizetype start, QStringView text, int &line, int &column, QString &lineText)
{
    TQxLineLocator locator(text);
    locator.Locate(start - 1, line, column, lineText);
}

} // namespace qx
