#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QStringView>

#include <vector>

class QPainter;

namespace qx {

// The glyphs of a printed page gathered by face and colour and drawn as one
// glyph run each when the page is done. On a PDF page every run drawn is a
// text object with a colour change of its own, which costs more than its
// glyphs; a page of code has a few faces and colours but hundreds of runs.
// Only glyphs that need no clip and no decoration may wait here: they are
// drawn later than the rest of the page and may not overlap it.
class TQxPrintGlyphs
{
public:
    // Begins a group of glyphs of one face and colour (kept while Add is
    // called with glyphs of it).
    void Use(const QRawFont &font, const QColor &colour);
    // A glyph of the current group at its baseline point on the page.
    void Add(quint32 glyph, const QPointF &position)
    {
        FCurrent->Glyphs.append(glyph);
        FCurrent->Positions.append(position);
    }
    // Text of a font whose characters each have one glyph and no kerning
    // (digits, a colon and spaces of a fixed-pitch font), placed at the
    // glyphs' own advances from its baseline point `origin`, as drawn text
    // places them; false, adding nothing, when a character has no glyph.
    bool AddText(const QRawFont &font, const QColor &colour, QStringView text, const QPointF &origin);
    bool IsEmpty() const;
    // Draws every group and empties them.
    void Draw(QPainter &canvas);

private:
    struct TGroup
    {
        QRawFont Font;
        QColor Colour;
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
    };
    std::vector<TGroup> FGroups;
    TGroup *FCurrent = nullptr;
};

} // namespace qx
