// The gutter (line numbers, change bars, bookmark flags, fold glyphs) and the
// column ruler.

#include "editor/widget/QxMemo.h"
#include "editor/core/QxRowMap.h"

#include "text/QxMemoStrings.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>

namespace qx {

namespace {

// Draws the gutter and column ruler beside the text from the core's rows, line attributes and
// look. PaintGutter settles the width first, then lays the cached background strip and draws a
// cell for each row in view over it. The methods share the style record: UpdateGutterWidth sets
// the gutter's width there, PaintRuler its RulerHeight, and PaintGutter starts the gutter below
// that height when the ruler is shown. Vertical layout follows the view's LineHeight, so both
// follow the font in use.
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;

// Per-component interpolation, rounded.
QColor Blend(const QColor &a, const QColor &b, double t)
{
    // t = 0 gives a and t = 1 gives b. t is not clamped, so callers keep it within 0 to 1; alpha
    // is dropped and the result is opaque.
    return QColor(qRound(a.red() + (b.red() - a.red()) * t), qRound(a.green() + (b.green() - a.green()) * t),
                  qRound(a.blue() + (b.blue() - a.blue()) * t));
}

// Bookmark flag n: a small pennant with its number, drawn in code.
void DrawBookmarkFlag(QPainter &p, int x, int y, int n, int height)
{
    // The pole follows the row height within 9 to 12 pixels: a row of 16 gives 12, a row of 12
    // gives 10, and a row of 8 still gives 9.
    const int h = std::max(9, std::min(height - 2, 12));
    p.save();
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(x, y, x, y + h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x80, 0x00));
    p.drawRect(QRect(x + 1, y, 9, h - 3));
    QFont f = p.font();
    f.setPixelSize(std::max(7, h - 4));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(x + 1, y, 9, h - 3), Qt::AlignCenter, QString::number(n));
    p.restore();
}

// With a one-pixel pen the outline covers 9 by 9 pixels, so x + 4, y + 4 is the exact centre where
// the two strokes cross. The minus is always drawn; a collapsed range adds the upright that makes
// it a plus.
void DrawFoldGlyph(QPainter &p, int x, int y, bool collapsed, const QColor &pen)
{
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::white);
    p.drawRect(QRect(x, y, 8, 8));
    p.setPen(Qt::black);
    p.drawLine(x + 2, y + 4, x + 6, y + 4);
    if (collapsed)
        p.drawLine(x + 4, y + 2, x + 4, y + 6);
    p.restore();
}

} // namespace

// Safe to repeat: once both stored widths match the result, a call changes nothing. PaintGutter
// relies on this, since a repaint requested on each call from inside a paint would never end.
int TQxCustomMemo::UpdateGutterWidth()
{
    auto &style = Core().Look().Style();
    int width = 50;
    if (style.LineNumbers) {
        const QFontMetrics fm(Core().EditView().Metrics().Font);
        const QString widest = QString::number(Core().EditView().Rows().Count());
        // Text starts 7 pixels in, so the 32 leaves 25 to its right. With digits 8 pixels wide, 99
        // rows need 48 and stay at 50, while 1200 rows need 64.
        width = std::max(50, fm.horizontalAdvance(widest) + 32);
    }
    if (width != style.GutterWidth || style.Gutter.Width != width) {
        style.GutterWidth = width;
        Core().Look().PlaceGutter();
        // The timer is tied to the widget, so the pending call is dropped if the widget is
        // destroyed first.
        viewport()->update();
        // The text area changed its width: the bars follow, outside any paint.
        QTimer::singleShot(0, this, [this] { Core().EditView().LayoutScrollBars(false); });
    }
    return width;
}

// The gutter's background and separator are the same on every row: drawn
// once into a strip for the width, colours and separator style, and blitted
// down the gutter (an even height, so the dotted separator keeps its phase).
void TQxCustomMemo::PaintGutterStrip(QPainter &p, const QRect &g, const QRect &clip)
{
    auto &style = Core().Look().Style();
    constexpr int kStripRows = 64;
    const QColor from = ToQColor(style.Gutter.Color);
    const bool banded = style.Gutter.ColorTo != clNone;
    const QColor to = banded ? ToQColor(style.Gutter.ColorTo) : from;
    const QColor bk = ToQColor(style.BkColor);
    const QColor line = ToQColor(style.GutterLineColor);
    // The key packs everything that varies in the strip: width in the low 32 bits, separator style
    // from bit 32, the band flag at bit 40, then four colours. A new input to the drawing must
    // join the key, or a stale strip stays on screen.
    const std::array<quint64, 3> key{
        quint64(g.width()) | quint64(style.GutterLineStyle & 0xFF) << 32 | quint64(banded) << 40,
        quint64(from.rgba()) | quint64(to.rgba()) << 32,
        quint64(bk.rgba()) | quint64(line.rgba()) << 32};
    if (FGutterStrip.isNull() || FGutterStripKey != key) {
        QImage strip(std::max(1, g.width()), kStripRows, QImage::Format_RGB32);
        if (banded) {
            // Bands from one colour to the other, white behind the last ones.
            strip.fill(Qt::white);
            // The last 14 columns stay white. A width of 50 gives 36 bands, blended at i / 35 so
            // that both end colours are reached; a single band uses 0 instead of dividing by zero.
            const int bands = std::max(0, g.width() - 14);
            for (int i = 0; i < bands; ++i)
                strip.setPixel(i, 0, Blend(from, to, bands > 1 ? double(i) / (bands - 1) : 0).rgb());
            // Columns do not vary by row, so the first row is computed once and copied to the
            // others.
            for (int y = 1; y < kStripRows; ++y)
                std::memcpy(strip.scanLine(y), strip.constScanLine(0), size_t(strip.bytesPerLine()));
        } else {
            strip.fill(from);
        }
        QPainter sp(&strip);
        const int sx = g.width() - 5;
        const int bottom = kStripRows - 1;
        switch (style.GutterLineStyle) {
        case 3:
            sp.setPen(ToQColor(clGray));
            sp.drawLine(sx, 0, sx, bottom);
            sp.setPen(Qt::white);
            sp.drawLine(sx - 1, 0, sx - 1, bottom);
            break;
        case 1:
            // The background colour goes down as a solid line first; the dots set later on even
            // rows leave it showing on the odd ones.
            sp.setPen(bk);
            sp.drawLine(sx, 0, sx, bottom);
            break;
        case 2:
            sp.setPen(line);
            sp.drawLine(sx, 0, sx, bottom);
            break;
        default:
            break;
        }
        // Painting must end before the pixels are set directly and the image becomes a pixmap.
        sp.end();
        if (style.GutterLineStyle == 1 && sx >= 0 && sx < strip.width()) {
            // Dotted: every other pixel.
            for (int y = 0; y <= bottom; y += 2)
                strip.setPixel(sx, y, line.rgb());
        }
        FGutterStrip = QPixmap::fromImage(strip);
        FGutterStripKey = key;
    }
    // Tiles are counted from the gutter's top, not the clip's, so a partial repaint puts the dots
    // where a full one would. A gutter 150 pixels high takes tiles of 64, 64 and 22.
    for (int y = g.top(); y <= g.bottom(); y += kStripRows) {
        const int h = std::min(kStripRows, g.bottom() + 1 - y);
        if (y + h <= clip.top() || y > clip.bottom())
            continue;
        p.drawPixmap(QPoint(g.left(), y), FGutterStrip, QRect(0, 0, g.width(), h));
    }
}

void TQxCustomMemo::PaintGutter(QPainter &p, const QRect &clip)
{
    auto &core = Core();
    auto &style = core.Look().Style();
    auto &metrics = core.EditView().Metrics();
    // This comes before ComputeTextRect because the text area excludes the gutter and so depends
    // on its width.
    UpdateGutterWidth();
    const QRect text = ComputeTextRect();
    style.Gutter.Top = style.ShowRuler ? style.RulerHeight + 1 : 1;
    const QRect g(style.Gutter.Left, style.Gutter.Top, style.Gutter.Width,
                  std::max(0, text.bottom() - style.Gutter.Top + 1));
    if (!g.intersects(clip))
        return;
    p.save();
    p.setClipRect(g.intersected(clip));
    PaintGutterStrip(p, g, clip);
    // One cell per visible row.
    if (metrics.LineHeight > 0) {
        const int count = core.EditView().Rows().Count();
        // The extra row covers a partly visible last line: a height of 100 with lines of 16 gives
        // 7, so rows 0 to 7 are tried and the checks below stop the surplus.
        const int rows = text.height() / metrics.LineHeight + 1;
        for (int row = 0; row <= rows; ++row) {
            // Row 0 is the top line itself; later rows go through the hidden-row map, which is how
            // folded lines are skipped.
            const int line =
                row == 0 ? metrics.TopLine : core.EditView().HiddenRows().RowToLine(row);
            if (line < 0 || line >= count)
                break;
            const QRect cell(g.left(), text.top() + row * metrics.LineHeight + 1, g.width(),
                             metrics.LineHeight);
            if (cell.top() > g.bottom())
                break;
            if (cell.intersects(clip))
                DrawGutterCell(p, cell, line);
        }
    }
    p.restore();
}

// Here line is a display row, which differs from the document line under soft wrap; LineOf
// converts it for the attributes. These may be null, so each mark tests the pointer first. A
// hidden line gets no marks and keeps the plain strip.
void TQxCustomMemo::DrawGutterCell(QPainter &p, const QRect &cell, int line)
{
    auto &core = Core();
    auto &lineRecords = core.Document().Records();
    auto &style = core.Look().Style();
    if (core.Folding().FoldingAvailable && core.Folding().AllowFolding &&
        core.EditView().HiddenRows().IsLineHidden(line))
        return;
    const int L = cell.left();
    const int T = cell.top();
    const int R = cell.left() + cell.width();
    const int B = cell.top() + cell.height();
    // The marks are the document line's, on each row that shows it.
    const TAttribute *a = lineRecords.Attribute(core.EditView().Rows().LineOf(line));
    const QColor textColor = ToQColor(style.Gutter.TextColor);

    if (style.LineNumbers) {
        const int n = line + style.LineNumberStart;
        QString s;
        // With a start number of 1, row 9 shows 10, row 14 a dash and row 12 a dot. The caret row
        // is tested first, so it shows its number even when that ends in 5.
        if (n % 10 == 0 || n == 1 || line == core.EditView().Selection().CaretLine)
            s = QString::number(n);
        else if (n % 10 == 5)
            s = QStringLiteral("-");
        else
            s = QString(QChar(0x00B7));
        QFont f = core.EditView().Metrics().Font;
        f.setBold(line == core.EditView().Selection().CaretLine);
        p.setFont(f);
        QColor c = textColor;
        if (a && a->Bookmarked)
            c = Blend(textColor, ToQColor(style.Gutter.Color), 0.5);
        p.setPen(c);
        const QFontMetrics fm(f);
        // Drawing at a point places the baseline, hence the added ascent; half the extra line
        // spacing goes above the text.
        p.drawText(QPointF(L + 7, T + 1 + style.ExtraLineSpacing / 2 + fm.ascent()), s);
    }

    // Change bar.
    TColor bar = clNone;
    // Saved takes precedence over modified, and the blue wrap bar appears only when neither is
    // set. It is trimmed by 4 pixels at the outer ends alone, so a line wrapped over three rows of
    // 16 gets pieces of 12, 16 and 12 that join up.
    int barTop = T, barBottom = B;
    if (a && a->Saved)
        bar = clLime;
    else if (a && a->Modified)
        bar = clYellow;
    else if (core.EditView().WrapRows().IsWrapped()) {
        const bool joinedHere = core.EditView().Rows().Continues(line);
        const bool joinedNext = core.EditView().Rows().Continues(line + 1);
        if (joinedHere || joinedNext) {
            bar = clBlue;
            if (!joinedHere)
                barTop += 4;
            if (!joinedNext)
                barBottom -= 4;
        }
    }
    if (bar != clNone)
        p.fillRect(QRect(R - 14, barTop, 4, std::max(0, barBottom - barTop)), ToQColor(bar));

    // Bookmark flag.
    if (a && a->Bookmarked && !core.EditView().Rows().Continues(line) && core.BookmarkList().Any()) {
        // Continuation rows are already excluded, so a wrapped line carries its flag once. If
        // several slots hold the same position, the lowest number is drawn.
        for (int n = 0; n < 10; ++n) {
            if (core.BookmarkList().Get(n) == line) {
                DrawBookmarkFlag(p, R - 26, T + 1, n, cell.height());
                break;
            }
        }
    }

    // Fold glyph places.
    if (core.Folding().FoldingInForce() && a) {
        const QColor pen = ToQColor(style.GutterLineColor);
        // The end must lie beyond the start, so a range that begins and ends on one line gets no
        // glyph. A fold and a region starting together share one glyph, shown as a plus if either
        // is collapsed.
        const bool fold = a->FoldStart() == line && a->FoldEnd() > line;
        const bool region = a->RegionStart() == line && a->RegionEnd() > line;
        if (fold || region)
            DrawFoldGlyph(p, R - 10, T + (B - T) / 2 - 4,
                          (fold && a->FoldCollapsed) || (region && a->RegionCollapsed), pen);
        if (a->FoldEndMark || a->RegionEndMark) {
            p.setPen(pen);
            // R is one pixel past the cell, so the clip set by PaintGutter cuts off the last pixel
            // of these end marks.
            if (style.GutterLineStyle == 1) {
                p.drawLine(R - 3, B - 5, R - 2, B - 5);
                p.drawLine(R - 1, B - 5, R, B - 5);
            } else {
                p.drawLine(R - 4, B - 5, R, B - 5);
            }
        }
    }
}

void TQxCustomMemo::PaintRuler(QPainter &p)
{
    auto &core = Core();
    auto &metrics = core.EditView().Metrics();
    auto &style = core.Look().Style();
    // Stored before the early return, so the height is up to date even when the ruler has nothing
    // to draw.
    style.RulerHeight = metrics.LineHeight + 13;
    const QRect r = RulerRect();
    if (r.isEmpty())
        return;
    const QColor face = ToQColor(style.FaceColor);
    const QColor dark = ToQColor(style.ThemeDark);
    p.save();
    p.setClipRect(r);
    p.fillRect(r, Qt::white);
    // Dividing by 7 makes the eight rows of each edge run the full way between white and the face
    // colour.
    for (int i = 0; i < 8; ++i) {
        p.fillRect(QRect(r.left(), r.bottom() - 7 + i, r.width(), 1), Blend(Qt::white, face, i / 7.0));
        p.fillRect(QRect(r.left(), r.top() + i, r.width(), 1), Blend(face, Qt::white, i / 7.0));
    }
    const int base = r.bottom() - 7;
    if (metrics.CharWidth > 0) {
        // This is where column 0 falls after horizontal scrolling, possibly off screen. With the
        // text at 50, 10 columns scrolled and a width of 8, it is -30, and column 10 lands on 50.
        const int zeroX = ComputeTextRect().left() - metrics.LeftCol * metrics.CharWidth;
        QFont f = metrics.Font;
        f.setPixelSize(std::max(7, metrics.LineHeight - 5));
        p.setFont(f);
        const QFontMetrics fm(f);
        // One spare column on each side makes up for the division rounding toward zero; the test
        // on x drops those outside.
        const int firstCol = (r.left() - zeroX) / metrics.CharWidth - 1;
        const int lastCol = (r.right() - zeroX) / metrics.CharWidth + 1;
        for (int col = firstCol; col <= lastCol; ++col) {
            const int x = zeroX + col * metrics.CharWidth;
            if (x < r.left() || x > r.right())
                continue;
            const int len = col % 10 == 0 ? 2 : (col % 5 == 0 ? 4 : 1);
            p.setPen(ToQColor(clGray));
            p.drawLine(x, base - len + 1, x, base);
            if (col % 10 == 0) {
                const QString s = QString::number(col);
                p.setPen(ToQColor(style.RulerTextColor));
                p.drawText(QPointF(x - fm.horizontalAdvance(s) / 2.0, r.top() + 4 + fm.ascent()), s);
            }
            // The size test also guards the remainder against division by zero. Tab marks begin at
            // column 0, which gets a mark three pixels wide, while later stops get one.
            if (core.EditOptions().TabSize > 0 && col >= 0 &&
                col % core.EditOptions().TabSize == 0) {
                p.setPen(dark);
                const int w = col == 0 ? 1 : 0;
                for (int dx = -w; dx <= w; ++dx)
                    p.drawLine(x + dx, base + 1, x + dx, base + 3);
            }
        }
        if (!core.EditView().HasSelection()) {
            const int cx = Core()
                               .EditView()
                               .PosToRect({core.EditView().Selection().CaretLine,
                                           core.EditView().Selection().CaretCol})
                               .left();
            p.setPen(dark);
            const int y = base - 5;
            // Four shrinking rows and a final point form an arrow pointing down at the caret
            // column; odd widths keep it centred on cx.
            const int widths[4] = {7, 7, 5, 3};
            for (int i = 0; i < 4; ++i)
                p.drawLine(cx - widths[i] / 2, y + i - 3, cx + widths[i] / 2, y + i - 3);
            p.drawPoint(cx, y + 1);
        }
    }
    // Drawn last because the gradient has already filled the bottom row.
    p.setPen(ToQColor(clGray));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.restore();
}

} // namespace qx
