// Glyphs of a printed page, drawn one run per face and colour.

#include "editor/widget/QxPrintGlyphs.h"

#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>

namespace qx {

// Looks for the group among all those begun so far, so returning to an earlier face and colour
// extends its run instead of starting another. Groups outlive Draw, empty, and are found again on
// the next page.
void TQxPrintGlyphs::Use(const QRawFont &font, const QColor &colour)
{
    if (FCurrent && FCurrent->Colour == colour && FCurrent->Font == font)
        return;
    for (TGroup &group : FGroups) {
        if (group.Colour == colour && group.Font == font) {
            FCurrent = &group;
            return;
        }
    }
    // Growing the vector may move its groups, so the current pointer is taken afresh from the new
    // last element.
    FGroups.push_back(TGroup{font, colour, {}, {}});
    FCurrent = &FGroups.back();
}

bool TQxPrintGlyphs::AddText(const QRawFont &font, const QColor &colour, QStringView text, const QPointF &origin)
{
    const int size = int(text.size());
    QVarLengthArray<quint32, 32> glyphs(size);
    int count = size;
    // A surrogate pair gives fewer glyphs than characters, and glyph 0 means the face lacks the
    // character. Both are refused before Use, so a failure leaves the current group as it was.
    if (!font.isValid() || !font.glyphIndexesForChars(text.data(), size, glyphs.data(), &count) || count != size
        || std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end())
        return false;
    QVarLengthArray<QPointF, 32> advances(size);
    if (!font.advancesForGlyphIndexes(glyphs.data(), advances.data(), size))
        return false;
    Use(font, colour);
    QPointF at = origin;
    for (int i = 0; i < size; ++i) {
        if (text[i] != QLatin1Char(' ')) // a space draws nothing
            Add(glyphs[i], at);
        // The advance counts for a space too, which keeps the characters after it in place.
        at += advances[i];
    }
    return true;
}

bool TQxPrintGlyphs::IsEmpty() const
{
    for (const TGroup &group : FGroups)
        if (!group.Glyphs.isEmpty())
            return false;
    return true;
}

void TQxPrintGlyphs::Draw(QPainter &canvas)
{
    if (IsEmpty())
        return;
    canvas.save();
    for (TGroup &group : FGroups) {
        if (group.Glyphs.isEmpty())
            continue;
        {
            QGlyphRun run;
            run.setRawFont(group.Font);
            run.setGlyphIndexes(group.Glyphs);
            run.setPositions(group.Positions);
            canvas.setPen(group.Colour);
            // Positions are already page coordinates, hence the zero origin.
            canvas.drawGlyphRun(QPointF(0, 0), run);
        }
        // No run shares the lists now: they keep their room for the next page.
        group.Glyphs.resize(0);
        group.Positions.resize(0);
    }
    canvas.restore();
}

} // namespace qx
