// Text routines of the editing commands and their undo records.

#include "editor/core/QxMemoCommands.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace qx {

using namespace memo_p;

namespace commands {

namespace {

// Maps one unit (or a surrogate pair) and keeps it when the mapping would
// change the number of units.
template <class F> QString MapSimple(const QString &text, F map)
{
    // Works on a copy of the same length, so an index into the result is the same index into the
    // argument.
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < out.size() &&
            QChar::isLowSurrogate(out.at(i + 1).unicode())) {
            const char32_t cp = QChar::surrogateToUcs4(c, out.at(i + 1).unicode());
            const char32_t m = map(cp);
            // A pair whose mapping falls below U+10000 would shrink to one unit, so it stays as it
            // was. The extra step of i below keeps the low half from being visited on its own.
            if (QChar::requiresSurrogates(m)) {
                out[i] = QChar(QChar::highSurrogate(m));
                out[i + 1] = QChar(QChar::lowSurrogate(m));
            }
            ++i;
            continue;
        }
        // A half without its partner is no character to map and passes through unchanged.
        if (QChar::isSurrogate(c))
            continue;
        const char32_t m = map(char32_t(c));
        if (!QChar::requiresSurrogates(m))
            out[i] = QChar(char16_t(m));
    }
    return out;
}

// Both wrapping routines test the character just before a cut with this, so the blank or sign
// stays at the end of the upper line.
bool IsBreakChar(QChar c)
{
    static const char16_t set[] = u" ,.:;=)}>";
    return InSet(c, set);
}

// Covers the blank, the tab and the other control characters, but not the no-break space (U+00A0),
// which therefore survives trimming and alignment.
bool BelowBlank(QChar c)
{
    return c.unicode() < 33;
}

// For a string of nothing but blanks the first loop runs a up to b, the second stops at once, and
// the result is empty.
QString TrimBelow33(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && BelowBlank(s.at(a)))
        ++a;
    while (b > a && BelowBlank(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

} // namespace

QString UpperSimple(const QString &text)
{
    // QChar::toUpper maps one code point to one code point, so a letter whose full upper case is
    // longer, such as "ß", stays as it is.
    return MapSimple(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString LowerSimple(const QString &text)
{
    return MapSimple(text, [](char32_t c) { return QChar::toLower(c); });
}

QString CapitalizeSimple(const QString &text, const std::function<bool(QChar)> &isDelimiter)
{
    QString out = text;
    bool next = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (next && !c.isSurrogate()) {
            const char32_t m = QChar::toUpper(char32_t(c.unicode()));
            if (!QChar::requiresSurrogates(m))
                out[i] = QChar(char16_t(m));
        }
        // Tests the character as it was before the change, since c is a copy. With the blank as
        // delimiter, "ab cd" gives "Ab Cd"; after several delimiters in a row the next letter is
        // still raised.
        next = isDelimiter(c);
    }
    return out;
}

QStringList SortedLines(QStringList lines, bool descending)
{
    std::stable_sort(lines.begin(), lines.end(), [descending](const QString &a, const QString &b) {
        const int r = QString::compare(a, b, Qt::CaseInsensitive);
        // Descending flips the comparison instead of reversing the sorted list, which would also
        // reverse equal lines: "b", "A", "a" gives "A", "a", "b" ascending and "b", "A", "a"
        // descending. Both comparisons are strict, as std::stable_sort requires.
        return descending ? r > 0 : r < 0;
    });
    return lines;
}

// With a pair at units 1 and 2, the span [2, 3) becomes [1, 3) and [0, 2) becomes [0, 3).
// Positions at 0 or at the line's length cut nothing and stay.
void WidenOverPairs(const QString &line, int &start, int &end)
{
    const auto inside = [&line](int i) {
        return i > 0 && i < line.size() && line.at(i).isLowSurrogate() &&
               line.at(i - 1).isHighSurrogate();
    };
    if (inside(start))
        --start;
    if (inside(end))
        ++end;
}

QString CrLfBreaks(const QString &text)
{
    const qsizetype n = text.size();
    // Looks for the first break that is not yet CR LF. Text without one is returned as it is;
    // otherwise everything before i is already in the right form and is copied in one piece.
    qsizetype i = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && (i + 1 == n || text.at(i + 1) != QLatin1Char('\n')))
            break;
        if (c == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r')))
            break;
    }
    if (i == n)
        return text;
    QString out = text.left(i);
    out.reserve(n + n / 8);
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

// Empty text gives an empty list, and "a\r\n\r\nb\n" gives "a", "" and "b".
QStringList SplitListLines(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n)
        out << text.mid(start);
    return out;
}

// An unclosed "<" swallows the rest of its line and the following lines until a ">" comes,
// provided the caller passes the same flag on. A ">" outside a tag is ordinary text and stays.
QString StripTagsFromLine(const QString &line, bool &inTag)
{
    QString out;
    out.reserve(line.size());
    for (QChar c : line) {
        if (inTag) {
            if (c == QLatin1Char('>'))
                inTag = false;
        } else if (c == QLatin1Char('<')) {
            inTag = true;
        } else {
            out += c;
        }
    }
    return out;
}

QString CenterLine(const QString &line, int width)
{
    const QString t = TrimBelow33(line);
    // An odd remainder is rounded down: "abc" in width 10 gets 7 / 2 = 3 blanks in front, and none
    // are added behind. A line too long for the width is trimmed but not cut.
    const qsizetype pad = (qsizetype(width) - t.size()) / 2;
    return pad > 0 ? QString(pad, QLatin1Char(' ')) + t : t;
}

// Only the leading blanks are replaced; trailing ones stay, unlike in the centred and
// right-aligned forms.
QString AlignLineLeft(const QString &line, int indent)
{
    qsizetype i = 0;
    while (i < line.size() && BelowBlank(line.at(i)))
        ++i;
    return QString(std::max(0, indent), QLatin1Char(' ')) + line.mid(i);
}

QString AlignLineRight(const QString &line, int width)
{
    const QString t = TrimBelow33(line);
    const qsizetype pad = qsizetype(width) - t.size();
    return pad > 0 ? QString(pad, QLatin1Char(' ')) + t : t;
}

QStringList ReflowText(const QString &text, int indent, int width)
{
    // Line breaks and tabs become blanks, runs of blanks one blank, and
    // leading blanks go.
    QString t;
    t.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        if (c == QLatin1Char(' ') && (t.isEmpty() || t.endsWith(QLatin1Char(' '))))
            continue;
        t += c;
    }
    const int indentBlanks = std::max(0, indent);
    // Zero or negative when the indent takes up the whole width. The search loops raise it to 0,
    // so each line then ends at the first break character found.
    const qsizetype limit = qsizetype(width) - indentBlanks;
    const QString prefix(indentBlanks, QLatin1Char(' '));
    QStringList out;
    qsizetype pos = 0;
    const qsizetype n = t.size();
    while (pos < n) {
        const qsizetype rest = n - pos;
        qsizetype cut = rest;
        if (limit < rest) {
            cut = 0;
            // Searches backwards for the longest piece that fits. For "aa bb cc" with width 7 and
            // indent 2 the limit is 5: units 5 and 4 are "b", unit 3 is the blank, so the lines
            // are "  aa " and "  bb cc".
            for (qsizetype p = std::max<qsizetype>(limit, 0); p >= 1; --p) {
                if (IsBreakChar(t.at(pos + p - 1))) {
                    cut = p;
                    break;
                }
            }
            if (cut == 0) {
                // No break within the limit: the line takes the first word
                // whole, so that the text still shrinks.
                cut = rest;
                // Starts one past the limit because shorter cuts were already tried. Here cut is
                // at least 1, which guarantees that the outer loop ends.
                for (qsizetype p = std::max<qsizetype>(limit, 0) + 1; p <= rest; ++p) {
                    if (IsBreakChar(t.at(pos + p - 1))) {
                        cut = p;
                        break;
                    }
                }
            }
        }
        out << prefix + t.mid(pos, cut);
        pos += cut;
    }
    return out;
}

QStringList HardWrapLines(const QStringList &lines, int width)
{
    width = std::max(16, width);
    // The search for a break covers only the last stretch of the line: for width 80 the cut lies
    // between 61 and 79, and with no break character there it falls at 79.
    const qsizetype low = std::max(2, width - 19);
    QStringList out;
    out.reserve(lines.size());
    for (const QString &line : lines) {
        QString rest = line;
        // Each cut is shorter than width, so something is always left over for the line added
        // after the loop. A short or empty line passes through as one line.
        while (rest.size() >= width) {
            qsizetype cut = width - 1;
            for (qsizetype j = width - 1; j >= low; --j) {
                if (IsBreakChar(rest.at(j - 1))) {
                    cut = j;
                    break;
                }
            }
            // A surrogate pair stays on one line.
            if (rest.at(cut - 1).isHighSurrogate() && rest.at(cut).isLowSurrogate())
                --cut;
            out << rest.left(cut);
            rest.remove(0, cut);
        }
        out << rest;
    }
    return out;
}

} // namespace commands

// ---- line-run records ----------------------------------------------------------

TLineRunUndo::TLineRunUndo(int first, const QStringList &oldLines, const QStringList &newLines,
                           const QString &text, int columnMode)
    : TUndo({first, 0}, {first, 0}, text, columnMode), First(first), OldLines(oldLines),
      NewLines(newLines)
{
}

// The place holds plain numbers, so it stays as taken while the text and the caret change.
TLineRunUndo::TPlace TLineRunUndo::PlaceOf(const TQxMemoCore &m)
{
    TPlace p;
    p.CaretCol = m.EditView().Selection().CaretCol;
    p.CaretLine = m.EditView().Selection().CaretLine;
    p.SelStartCol = m.EditView().Selection().SelStartCol;
    p.SelStartLine = m.EditView().Selection().SelStartLine;
    p.SelEndCol = m.EditView().Selection().SelEndCol;
    p.SelEndLine = m.EditView().Selection().SelEndLine;
    return p;
}

void TLineRunUndo::Undo()
{
    if (!Memo)
        return;
    // Blanks cut behind the command come back first and go again last, as
    // with every record: later records count offsets over them.
    RestoreTrims();
    DoUndo();
}

// Mirrors Undo: the lines are swapped first and the blanks are cut last, because they were cut
// from the text the command had left.
void TLineRunUndo::Redo()
{
    if (!Memo)
        return;
    DoRedo();
    ApplyTrims();
}

void TLineRunUndo::DoUndo()
{
    Swap(NewLines, OldLines, Before, true);
}

void TLineRunUndo::DoRedo()
{
    Swap(OldLines, NewLines, After, false);
}

// The newer record must start where this one ended, right behind a high half, and its old lines
// must equal this record's new ones, so nothing changed them in between. The size checks come
// before the character is read. OldLines and Before stay, so one undo goes back to before the high
// half.
bool TLineRunUndo::MergeLowHalf(const TUndo &newer)
{
    const auto *n = dynamic_cast<const TColPasteUndo *>(&newer);
    if (!n || n->Text.size() != 1 || !n->Text.at(0).isLowSurrogate() || !Trims.isEmpty() ||
        n->AddedLines != 0 || n->First != First || n->OldLines != NewLines || n->Start.Col != End.Col ||
        End.Col < 1 || NewLines.isEmpty() || NewLines.first().size() < End.Col ||
        !NewLines.first().at(End.Col - 1).isHighSurrogate())
        return false;
    NewLines = n->NewLines;
    After = n->After;
    End = n->End;
    return true;
}

void TLineRunUndo::Swap(const QStringList &from, const QStringList &to, const TPlace &place,
                        bool undoing)
{
    TQxMemoCore &m = *Memo;
    // Holds for the whole swap, including the notifications below, and returns to its former value
    // on exit.
    QScopedValueRollback<bool> flag(m.UndoList().Undoing, undoing);
    TQxMemoStrings *s = m.CurrentLines();
    const int count = StoreCount(s);
    const int first = std::clamp(First, 0, count);
    // Of `from` only the length is used: it tells how many lines to replace, limited to those the
    // store has from `first` on.
    const int present = std::clamp(int(from.size()), 0, count - first);
    // Lines in both runs are overwritten in place and only the difference is deleted or inserted:
    // going from 2 lines to 5 puts 2 and inserts 3, going from 5 to 2 puts 2 and deletes 3.
    const int common = std::min(present, int(to.size()));
    {
        TTrackingOff off(&m);
        for (int i = 0; i < common; ++i) {
            // Lines that are already right are neither written nor reported as modified.
            if (StoreCopy(s, first + i) != to.at(i)) {
                s->Put(first + i, to.at(i));
                m.LineModified(first + i);
            }
        }
        if (present > common)
            s->DeleteRawLines(first + common, present - common);
        if (int(to.size()) > common) {
            s->InsertRawLines(first + common, to.mid(common));
            for (int i = common; i < int(to.size()); ++i)
                m.LineModified(first + i);
        }
        if (StoreCount(s) == 0)
            StoreAddRaw(s, QString());
    }
    m.LinesChanged(false);
    if (m.Folding().FoldingInForce())
        m.Folding().UpdateFolding(first, true);
    const int last = std::max(0, StoreCount(s) - 1);
    m.EditView().SetCaretLine(std::clamp(place.CaretLine, 0, last));
    // The column is only kept from going negative here, as a free caret may stand behind the end
    // of its line.
    m.EditView().SetCaretCol(std::max(0, place.CaretCol));
    m.EditView().Selection().SelStartCol = place.SelStartCol;
    m.EditView().Selection().SelStartLine = std::clamp(place.SelStartLine, 0, last);
    m.EditView().Selection().SelEndCol = place.SelEndCol;
    m.EditView().Selection().SelEndLine = std::clamp(place.SelEndLine, 0, last);
    // A place recorded with the free caret may lie beyond a line's end,
    // where the notepad caret (or a wrapped row) has no room.
    if (m.EditOptions().NotepadCursor || m.EditView().WrapRows().IsWrapped()) {
        // Needs the selection lines already clamped, since it reads their lengths from the store.
        m.EditView().Selection().SelStartCol =
            std::min(m.EditView().Selection().SelStartCol,
                     int(StoreLine(s, m.EditView().Selection().SelStartLine).size()));
        m.EditView().Selection().SelEndCol =
            std::min(m.EditView().Selection().SelEndCol,
                     int(StoreLine(s, m.EditView().Selection().SelEndLine).size()));
    }
    // Taken from the selection and not from `place`, so they match what the caret setters left
    // there.
    m.EditView().Selection().TrackCol = m.EditView().Selection().CaretCol;
    m.EditView().Selection().TrackLine = m.EditView().Selection().CaretLine;
    m.DoSelectionChange();
    if (m.EditView().Window())
        m.EditView().Window()->InvalidateAll();
}

// ---- joined lines ---------------------------------------------------------------

TRemoveLineBreaksUndo::TRemoveLineBreaksUndo(const QStringList &oldLines, const QString &joined,
                                             const QString &positions)
    : TUndo({}, {}, positions, 0), OldLines(oldLines), Joined(joined)
{
}

void TRemoveLineBreaksUndo::DoUndo()
{
    // The flag is set only while the old lines go back in, and then regains its former value.
    QScopedValueRollback<bool> flag(Memo->UndoList().Undoing, true);
    TQxEditCommands::ReplaceLogicalText(*Memo, OldLines);
}

void TRemoveLineBreaksUndo::DoRedo()
{
    // The joined text goes in as a list of a single line.
    TQxEditCommands::ReplaceLogicalText(*Memo, QStringList{Joined});
}

} // namespace qx
