// Glyphs of a printed page, drawn one run per face and colour.

#include "editor/widget/QxPrintGlyphs.h"

#include <QGlyphRun>
#include <QPainter>

namespace qx {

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
    FGroups.push_back(TGroup{font, colour, {}, {}});
    FCurrent = &FGroups.back();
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
            canvas.drawGlyphRun(QPointF(0, 0), run);
        }
        // No run shares the lists now: they keep their room for the next page.
        group.Glyphs.resize(0);
        group.Positions.resize(0);
    }
    canvas.restore();
}

} // namespace qx
