#pragma once

// Helpers shared by the sources of the control core; not part of its API.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <limits>

namespace qx::memo_p {

// What the core's own parts (fold data, undo records, commands, completion,
// macros) may ask of the control beyond its public face; its state they
// write in place through the parts' accessors as any caller does.
struct TState
{
    static void RepaintAll(TQxMemoCore &m) { m.RepaintAll(); }
};

// The line store's calls, in one place.
inline int StoreCount(const TQxMemoStrings *s) { return s ? int(s->Count()) : 0; }
// The line without a copy where it is UTF-16, a byte line widened into a
// string of its own: valid until the store next changes (see
// TWideStrings::At). Keep nothing of it across a change.
inline QString StoreLine(const TQxMemoStrings *s, int i) { return s->At(i); }
// The line as a string of its own, for text that outlives a change of the
// store (edits that put the line back, undo records, lists handed out).
inline QString StoreCopy(const TQxMemoStrings *s, int i) { return s->Get(i); }
// The line in place (bytes or UTF-16), for readers of many lines.
inline TQxLineChars StoreChars(const TQxMemoStrings *s, int i) { return s->Chars(i); }
// The line as UTF-16, a byte line widened into `buffer` (reused by a loop:
// no allocation per line); valid until the store changes or buffer is
// used again.
inline QStringView StoreRead(const TQxMemoStrings *s, int i, QString &buffer) { return s->Read(i, buffer); }
// The last place of an ASCII needle in the line, -1 when absent; a byte
// line is searched as bytes.
inline qsizetype LastIndexOf(const TQxLineChars &line, const char *needle)
{
    if (line.Units)
        return QStringView(line.Units, line.Size).lastIndexOf(QLatin1StringView(needle));
    return QByteArrayView(line.Bytes, line.Size).lastIndexOf(QByteArrayView(needle));
}
inline void StorePut(TQxMemoStrings *s, int i, const QString &text) { s->Put(i, text); }
inline void StoreAddRaw(TQxMemoStrings *s, const QString &text) { s->AddRaw(text); }

// Simple (one unit to one unit) lower-case mapping, so that positions in a
// lowered copy are the positions in the original.
inline char16_t LowerUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    if (QChar::isSurrogate(c))
        return c;
    const char32_t l = QChar::toLower(char32_t(c));
    return l > 0xFFFF ? c : char16_t(l);
}

inline bool InSet(QChar c, const char16_t *set)
{
    for (const char16_t *p = set; *p; ++p)
        if (c.unicode() == *p)
            return true;
    return false;
}

// Word limits of FindText: blank, quote, CR, LF and the punctuation below
// (the tab is not one).
inline bool IsFindSeparator(QChar c)
{
    static const char16_t set[] = u" \"\r\n()[]{},.:;=<>+-/\\?!\u00A4%&\u00B4`^*'";
    return InSet(c, set);
}

// a + b held within int: caret moves take their distances from macro files.
inline int SaturatedSum(int a, int b)
{
    return int(std::clamp<qint64>(qint64(a) + b, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// Switches caret tracking off for a scope.
class TTrackingOff
{
public:
    explicit TTrackingOff(TQxMemoCore *memo)
        : FGuard(memo->EditView().Selection().CaretTracking, false)
    {
    }

private:
    QScopedValueRollback<bool> FGuard;
};

} // namespace qx::memo_p
