#pragma once

#include <QString>
#include <QStringView>

class QIODevice;

namespace qx {

// Routines over UTF-16 strings. One element is one code unit; surrogate pairs
// get no special treatment. Positions are 1-based.

// Removes min(count, length - index + 1) elements from `index` on (1-based).
// Nothing happens (dest keeps its value) when count <= 0, index <= 0 or index
// is beyond the end. `source` and `dest` may be the same string.
void WideDelete(const QString &source, int index, int count, QString &dest);

// The elements after position n (1-based): n + 1 to the end.
QString WideCopyFrom(const QString &s, int n);

// The first n elements (all of s when n >= length).
QString WideCopyLeft(const QString &s, int n);

// Equal, case-sensitive, and both non-empty: two empty strings are not equal.
bool WideEquals(const QString &a, const QString &b);

// s begins with a non-empty prefix.
bool WideStartsWith(const QString &prefix, const QString &s);

// The first n code units equal. Both null: true; one null: false; n = 0:
// true; negative n: false.
bool WideCompareChars(const QChar *p1, const QChar *p2, int n);

// The UTF-8 guess for text without a byte-order mark: counts lead+continuation
// pairs against ASCII+continuation pairs inside blocks of 128 bytes (a pair
// that straddles two blocks counts nowhere). True when lead pairs win. Reads
// from the device's position to its end.
bool IsLikelyUtf8(QIODevice &stream);
// The same over bytes in memory.
bool IsLikelyUtf8(const char *data, qsizetype size);

// ---- cells of a fixed-pitch grid ------------------------------------------
// On screen and in print one character takes one cell, a wide East Asian
// character (East Asian Width W or F) two. Surrogate pairs are shaped, not
// set in cells; each half counts one cell here.

bool IsWideChar(char32_t c);

// Cells of one UTF-16 unit: 2 for a wide character of the BMP, else 1.
inline int CellsOf(QChar c)
{
    return c.unicode() >= 0x1100 && !c.isSurrogate() && IsWideChar(c.unicode()) ? 2 : 1;
}

// How many units of `text` take two cells.
int WideCharCount(QStringView text);

// The cell at which unit `index` (0-based, clamped to the text) begins.
int CellsBefore(QStringView display, int index);

// The unit that begins at or after `cell` (0-based); a cell inside a wide
// character gives the unit after it, a cell beyond the text the length plus
// the cells beyond.
int IndexAtCell(QStringView display, int cell);

} // namespace qx
