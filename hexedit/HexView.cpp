// The hex view's document, geometry and painting; editing, keys and the
// clipboard are in HexViewEdit.cpp.

#include "hexedit/HexView.h"

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <stdexcept>

namespace qx {

namespace {

const char HexChars[] = "0123456789ABCDEF";

// The grid needs every character as wide as the next: a proportional font
// from the settings gives way to the system's fixed-pitch one at its size.
QFont FixedPitch(QFont font)
{
    // QFontInfo below describes the font the system really found, which may not be the one asked
    // for. The hint steers that search towards a fixed-pitch font.
    font.setStyleHint(QFont::Monospace);
    if (QFontInfo(font).fixedPitch())
        return font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The point size is -1 for a font sized in pixels; the system font then keeps its own size.
    if (font.pointSizeF() > 0)
        fixed.setPointSizeF(font.pointSizeF());
    return fixed;
}

} // namespace

const QString TQxHexView::ClipboardFormat = QStringLiteral("application/x-qx-scrivo-hex-bytes");

TQxHexView::TQxHexView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("HexEditor"));
    // The array has no initial value of its own, and 0 would be a real bookmark on the first byte.
    FBookmarks.fill(-1);
    setFont(FixedPitch(QFont(QStringLiteral("Courier New"), 10)));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Called directly so that the metrics and the glyph table are filled even if setFont changed
    // nothing and sent no event.
    UpdateMetrics();
}

// ---------------------------------------------------------------- document

void TQxHexView::LoadFromFile(const QString &fileName)
{
    // The document is replaced only by the last statement, after all reading is done, so an
    // exception on the way leaves the shown bytes as they were.
    QFile file;
    QString error;
    if (!platform::OpenFileForReading(file, fileName, &error))
        throw std::runtime_error(error.toStdString());
    // One buffer of the file's size, read straight into: a mapped file
    // would crash the program when another one cut the file short.
    QByteArray bytes;
    const qint64 size = file.size();
    if (size > 0) {
        bytes = QByteArray(size, Qt::Uninitialized);
        qint64 done = 0;
        while (done < size) {
            // A read may return fewer bytes than asked for, so the loop goes on from where the
            // last one stopped.
            const qint64 n = file.read(bytes.data() + done, size - done);
            if (n < 0)
                throw std::runtime_error(file.errorString().toStdString());
            // The file ended before the size reported at the start. The truncate below then drops
            // the part of the buffer that was never filled.
            if (n == 0)
                break;
            done += n;
        }
        bytes.truncate(done);
    } else {
        bytes = file.readAll(); // files of the kernel's that report no size
    }
    LoadFromData(bytes);
}

void TQxHexView::LoadFromData(const QByteArray &bytes)
{
    // The buffer comes first, because the scroll range is worked out from its size. Caret,
    // selection and bookmarks are offsets into the old bytes and would mean nothing in the new
    // ones.
    FBuffer.Load(bytes);
    FCaret = FAnchor = 0;
    FNibble = 0;
    FBookmarks.fill(-1);
    verticalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
    emit StateChanged();
}

QString TQxHexView::WriteToFile(const QString &fileName) const
{
    return platform::WriteFileAtomically(fileName, FBuffer.Bytes());
}

void TQxHexView::SaveToFile(const QString &fileName)
{
    const QString error = WriteToFile(fileName);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    // Reached only after a successful write, so a failed save keeps both the modified state and
    // the undo history.
    SetModified(false);
}

void TQxHexView::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    // The row count depends on this mode: 32 bytes take two rows when read-only and three when
    // editable.
    UpdateScrollBars();
    viewport()->update();
}

void TQxHexView::SetModified(bool modified)
{
    FBuffer.SetModified(modified);
    // A half-typed byte ends here; the next digit counts as the first of its byte.
    FNibble = 0;
    viewport()->update();
    emit StateChanged();
}

// ---------------------------------------------------------------- look

QByteArray TQxHexView::HexDigits(quint8 byte) const
{
    const char high = HexChars[byte >> 4], low = HexChars[byte & 15];
    QByteArray pair(2, Qt::Uninitialized);
    pair[0] = FSwapNibbles ? low : high;
    pair[1] = FSwapNibbles ? high : low;
    return pair;
}

void TQxHexView::SetSwapNibbles(bool swap)
{
    FSwapNibbles = swap;
    // The pending digit belonged to the old order, so typing starts the byte afresh.
    FNibble = 0;
    viewport()->update();
}

void TQxHexView::SetColors(const THexColors &colors)
{
    FColors = colors;
    viewport()->update();
}

void TQxHexView::SetTextFont(const QFont &font)
{
    // Metrics, scroll bars and repaint follow from changeEvent, which also covers font changes
    // made elsewhere.
    setFont(FixedPitch(font));
}

void TQxHexView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The metrics go first, since the scroll ranges are computed from the character width and
        // row height.
        UpdateMetrics();
        UpdateScrollBars();
        viewport()->update();
    }
}

// ---------------------------------------------------------------- offsets

THexOffsetFormat THexOffsetFormat::Parse(const QString &format)
{
    // Each mark is searched for after the one before it, so the suffix may hold any of the three
    // characters again. In "-!10:0x|" the digits are "-", the radix text "10" reads as sixteen,
    // the prefix is "0x" and the suffix is empty.
    const qsizetype bang = format.indexOf(QLatin1Char('!'));
    const qsizetype colon = format.indexOf(QLatin1Char(':'), bang + 1);
    const qsizetype bar = format.indexOf(QLatin1Char('|'), colon + 1);
    if (bang < 0 || colon < 0 || bar < 0)
        return {};
    THexOffsetFormat f;
    const QString digits = format.left(bang);
    bool digitsOk = digits == QLatin1String("-");
    // The condition is read before toInt overwrites the flag, so "-" stays valid while other text
    // must read as a number. A written "0" also means as many digits as needed.
    f.Digits = digitsOk ? 0 : digits.toInt(&digitsOk);
    bool radixOk = false;
    const int radix = format.mid(bang + 1, colon - bang - 1).toInt(&radixOk, 16);
    // Radix 2 to 36 is the range QString::number can write.
    if (!digitsOk || !radixOk || f.Digits < 0 || f.Digits > 64 || radix < 2 || radix > 36)
        return {};
    f.Radix = radix;
    f.Prefix = format.mid(colon + 1, bar - colon - 1);
    f.Suffix = format.mid(bar + 1);
    return f;
}

QString THexOffsetFormat::Text(qint64 offset, qint64 size) const
{
    int digits = Digits;
    if (digits == 0) {
        // For 1000 bytes the last row starts at 992, which is 3E0 in hexadecimal, so three digits
        // are used. An empty document uses one.
        const qint64 lastRow = size > 0 ? (size - 1) / 16 * 16 : 0;
        digits = int(QString::number(lastRow, Radix).size());
    }
    // Only the number is put in upper case, so a prefix such as "0x" stays as written. Justifying
    // pads but never cuts, so an offset longer than the digit count is shown in full.
    return Prefix + QString::number(offset, Radix).toUpper().rightJustified(digits, QLatin1Char('0')) + Suffix;
}

void TQxHexView::SetOffsetFormat(const QString &format)
{
    FOffsetFormat = THexOffsetFormat::Parse(format);
    // The format sets the gutter's width, and with it the content width behind the horizontal
    // range.
    UpdateScrollBars();
    viewport()->update();
}

// ---------------------------------------------------------------- geometry

void TQxHexView::UpdateMetrics()
{
    const QFontMetrics fm(font());
    // Width and height are kept at 1 or more because hit testing and row counting divide by them.
    FCharWidth = qMax(1, fm.horizontalAdvance(QLatin1Char('0')));
    FRowHeight = qMax(1, fm.height());
    FAscent = fm.ascent();
    FRawFont = QRawFont::fromFont(font());
    if (FRawFont.isValid()) {
        // One glyph is looked up for each ASCII code, so painting needs no text layout. Control
        // codes and 127 keep the space put there first.
        QString ascii(128, QLatin1Char(' '));
        for (int c = 32; c < 127; ++c)
            ascii[c] = QLatin1Char(char(c));
        const QList<quint32> glyphs = FRawFont.glyphIndexesForString(ascii);
        for (int c = 0; c < 128 && c < glyphs.size(); ++c)
            FGlyphs[c] = glyphs[c];
    }
}

int TQxHexView::VisibleRows() const
{
    // Counts whole rows only, but at least one, so that paging and scrolling to the caret still
    // work in a very low viewport.
    return qMax(1, viewport()->height() / RowHeight());
}

qint64 TQxHexView::TopRow() const
{
    // The scroll bar's value is the top row itself; no second copy is kept that could differ from
    // it.
    return verticalScrollBar()->value();
}

void TQxHexView::SetTopRow(qint64 row)
{
    // The bound keeps the conversion to int in range; the scroll bar then limits the row to its
    // own range.
    verticalScrollBar()->setValue(int(qBound<qint64>(0, row, qint64(INT_MAX))));
}

void TQxHexView::UpdateScrollBars()
{
    // An editable view keeps a row for the caret after the last byte.
    const qint64 size = FBuffer.Size();
    // With 33 bytes both cases give three rows. With 32 the editable view has a third, empty row
    // for the caret at the end, and an empty document still has one row.
    const qint64 rows = FReadOnly ? (size + BytesPerRow - 1) / BytesPerRow : size / BytesPerRow + 1;
    const int page = VisibleRows();
    // Stops where the last row sits at the bottom of the page. Vertical units are rows, horizontal
    // ones are pixels.
    verticalScrollBar()->setRange(0, int(qMin<qint64>(INT_MAX, qMax<qint64>(0, rows - page))));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, qMax(0, ContentWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(CharWidth());
}

void TQxHexView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

TQxHexView::THit TQxHexView::HitTest(const QPoint &pos) const
{
    THit hit;
    const int x = pos.x() + horizontalScrollBar()->value();
    // Above or below the viewport (a drag going on) gives the rows there.
    const int rowsDown =
        pos.y() >= 0 ? pos.y() / RowHeight() : -((RowHeight() - 1 - pos.y()) / RowHeight());
    // With rows 16 pixels high, y from -1 to -16 is one row up and -17 is two; plain division
    // would give 0 for -1. The result is not allowed above the first row.
    const qint64 row = qMax<qint64>(0, TopRow() + rowsDown);
    int column = 0;
    // The character column reaches half a cell to the left, so a click just before its first
    // character still lands there.
    if (x >= CharsLeft() - CharWidth() / 2) {
        hit.InChars = true;
        column = (x - CharsLeft()) / CharWidth();
    } else if (x >= HexLeft()) {
        // A byte takes three cells, two digits and a gap. With cells 8 pixels wide, 50 pixels into
        // the column is byte 2.
        column = (x - HexLeft()) / (3 * CharWidth());
    }
    // The space between the two columns works out as column 16 and is brought back to 15. A point
    // in the gutter keeps column 0.
    column = qBound(0, column, BytesPerRow - 1);
    // Points beyond the data give Size(), the caret's place after the last byte.
    hit.Offset = qBound<qint64>(0, row * BytesPerRow + column, FBuffer.Size());
    return hit;
}

void TQxHexView::EnsureCaretVisible()
{
    // Scrolls by as little as needed. With top row 10 and 20 visible rows, a caret in row 35 makes
    // row 16 the top and 35 the last whole row. After the document grows, the scroll range must be
    // updated first, or the scroll bar holds the value back.
    const qint64 row = FCaret / BytesPerRow;
    const int rows = VisibleRows();
    if (row < TopRow())
        SetTopRow(row);
    else if (row >= TopRow() + rows)
        SetTopRow(row - rows + 1);
}

// ---------------------------------------------------------------- painting

void TQxHexView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    // Filled before the translation because the event's rectangle is in viewport coordinates;
    // everything after it is drawn in content coordinates.
    p.fillRect(event->rect(), FColors.Background);
    p.setFont(font());
    p.translate(-horizontalScrollBar()->value(), 0);
    p.fillRect(QRect(0, 0, GutterWidth(), viewport()->height()), FColors.OffsetBackground);
    const qint64 firstRow = TopRow();
    // One more than the whole rows, for the row cut off at the bottom.
    const int rows = viewport()->height() / RowHeight() + 1;
    const qint64 firstOffset = firstRow * BytesPerRow;
    // One read serves the whole screen. It comes back shorter near the end, and PaintRow limits
    // itself to the bytes that exist.
    const QByteArray bytes = FBuffer.Read(firstOffset, qint64(rows) * BytesPerRow);
    TPaintRuns runs;
    for (int r = 0; r < rows; ++r) {
        const qint64 row = firstRow + r;
        const qint64 offset = row * BytesPerRow;
        // The row after the last byte shows only while the caret is there.
        if (offset > FBuffer.Size() ||
            (offset == FBuffer.Size() && (FCaret != offset || FReadOnly)))
            break;
        PaintRow(p, runs, row, r * RowHeight(), bytes, firstOffset);
    }
    // Text is drawn after all rows have filled their backgrounds and highlights, one call per
    // colour, so no fill can cover it.
    DrawRun(p, runs.Offsets, FColors.Offset);
    DrawRun(p, runs.CurrentOffset, FColors.CurrentOffset);
    DrawRun(p, runs.Odd, FColors.OddColumn);
    DrawRun(p, runs.Even, FColors.EvenColumn);
    DrawRun(p, runs.Chars, FColors.Offset);
    const QColor selectedText = palette().color(QPalette::HighlightedText);
    DrawRun(p, runs.Selected, selectedText);
    DrawRun(p, runs.SelectedChars, selectedText);
    // The caret goes on last, over the text, and only if its row is on screen.
    const qint64 caretRow = FCaret / BytesPerRow;
    if (!FReadOnly && caretRow >= firstRow && caretRow < firstRow + rows)
        PaintCaret(p);
}

void TQxHexView::DrawRun(QPainter &p, const TTextRun &run, const QColor &colour) const
{
    if (run.Chars.empty())
        return;
    p.setPen(colour);
    // Without a usable raw font the glyph table holds nothing to draw with, so the characters are
    // drawn one by one as text.
    if (!FRawFont.isValid()) {
        for (size_t i = 0; i < run.Chars.size(); ++i)
            p.drawText(run.Positions[i], QString(QLatin1Char(run.Chars[i])));
        return;
    }
    QVector<quint32> glyphs(qsizetype(run.Chars.size()));
    // The mask keeps the index inside the table of 128 glyphs.
    for (size_t i = 0; i < run.Chars.size(); ++i)
        glyphs[qsizetype(i)] = FGlyphs[quint8(run.Chars[i]) & 127];
    QGlyphRun glyphRun;
    glyphRun.setRawFont(FRawFont);
    glyphRun.setGlyphIndexes(glyphs);
    glyphRun.setPositions(QVector<QPointF>(run.Positions.begin(), run.Positions.end()));
    // The positions already hold each glyph's place in the content, so the run's origin is zero.
    p.drawGlyphRun(QPointF(0, 0), glyphRun);
}

void TQxHexView::PaintRow(QPainter &p, TPaintRuns &runs, qint64 row, int y, const QByteArray &bytes,
                          qint64 firstOffset) const
{
    // Fills go straight to the painter, while characters are only added to the runs for paintEvent
    // to draw later. Bookmark numbers are the exception and are drawn at once.
    const int cw = CharWidth();
    const int rh = RowHeight();
    const qint64 offset = row * BytesPerRow;
    // The last row may be short: with 40 bytes, the row at offset 32 has 8. The empty caret row
    // has none and shows just its offset.
    const int count = int(qBound<qint64>(0, FBuffer.Size() - offset, qint64(BytesPerRow)));
    const qreal baseline = y + FAscent;
    const bool caretRow = FCaret / BytesPerRow == row;

    // The offset gutter, the caret's row in its own colours.
    if (caretRow)
        p.fillRect(QRect(0, y, GutterWidth(), rh), FColors.CurrentOffsetBackground);
    TTextRun &offsets = caretRow ? runs.CurrentOffset : runs.Offsets;
    const QString offsetText = OffsetText(offset);
    // The text starts one and a half cells in, which leaves the first cell to the bookmark mark.
    // Prefix or suffix characters outside printable ASCII become "?", as the glyph table has no
    // entry for them.
    for (int i = 0; i < offsetText.size(); ++i) {
        const QChar c = offsetText[i];
        offsets.Add(c.unicode() >= 32 && c.unicode() < 127 ? char(c.unicode()) : '?', cw * (1 + i) + cw / 2,
                    baseline);
    }
    // The lowest-numbered bookmark in the row is the one shown. A bookmark after the last byte
    // shows only if it stands at the row's start: with 40 bytes, one at 40 gives the row at 32 no
    // mark.
    for (int n = 0; n < 10; ++n)
        if (FBookmarks[n] >= offset && FBookmarks[n] < offset + BytesPerRow &&
            (FBookmarks[n] < FBuffer.Size() || FBookmarks[n] == offset)) {
            const QRect mark(cw / 4, y + 1, cw, rh - 2);
            p.fillRect(mark, QColor(0x20, 0x60, 0xC0));
            p.setPen(Qt::white);
            p.drawText(mark, Qt::AlignCenter, QString::number(n));
            break;
        }

    // The selected part of the row, one stretch in each column.
    const qint64 from = qMax(SelStart(), offset), to = qMin(SelEnd(), offset + count);
    // False for rows the selection does not touch. For a selection from 20 to 40, the row at 16
    // gets first 4 and last 16.
    if (from < to) {
        const int first = int(from - offset), last = int(to - offset); // last excluded
        const QColor highlight = palette().color(QPalette::Highlight);
        // The gap after the last selected byte is left out: three bytes cover eight cells, not
        // nine.
        p.fillRect(QRect(HexLeft() + 3 * cw * first, y, 3 * cw * (last - first) - cw, rh),
                   highlight);
        p.fillRect(QRect(CharsLeft() + cw * first, y, cw * (last - first), rh), highlight);
    }

    for (int i = 0; i < count; ++i) {
        const qint64 at = offset + i;
        // The array starts at the first visible row, not at the start of the document.
        const quint8 b = quint8(bytes.at(at - firstOffset));
        const bool selected = at >= from && at < to;
        // Columns count from one for the colours, so index 0 is an odd column.
        TTextRun &digits = selected ? runs.Selected : (i % 2 == 0 ? runs.Odd : runs.Even);
        const char high = HexChars[b >> 4], low = HexChars[b & 15];
        const qreal x = HexLeft() + 3 * cw * i;
        digits.Add(FSwapNibbles ? low : high, x, baseline);
        digits.Add(FSwapNibbles ? high : low, x + cw, baseline);
        (selected ? runs.SelectedChars : runs.Chars)
            .Add(b >= 32 && b < 127 ? char(b) : '.', CharsLeft() + cw * i, baseline);
    }
}

// The caret: a block over the digit or character it types into (a bar
// before the byte in insert mode) and a frame in the other column.
void TQxHexView::PaintCaret(QPainter &p) const
{
    const int cw = CharWidth();
    const int rh = RowHeight();
    // Relative to the top row, which the caller has checked the caret's row against, so the value
    // stays small.
    const int y = int(FCaret / BytesPerRow - TopRow()) * rh;
    const int column = int(FCaret % BytesPerRow);
    // In the hexadecimal column the block covers one digit and moves on to the second after the
    // first is typed. As the frame, it spans both digits.
    const QRect hexCell(HexLeft() + 3 * cw * column + (FInCharField ? 0 : FNibble * cw), y,
                        FInCharField ? 2 * cw : cw, rh);
    const QRect charCell(CharsLeft() + cw * column, y, cw, rh);
    const QRect active = FInCharField ? charCell : hexCell;
    const QRect other = FInCharField ? hexCell : charCell;
    const QColor caret = hasFocus() ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80);
    // The bar shows only between whole bytes. Once the first digit is in, the block marks the
    // second digit even in insert mode. The block is partly transparent, so the character under it
    // stays readable.
    if (FInsertMode && FNibble == 0)
        p.fillRect(QRect(active.left() - 1, y, 2, rh), caret);
    else
        p.fillRect(active, QColor(caret.red(), caret.green(), caret.blue(), 0x60));
    p.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline reaches one pixel past the rectangle on the right and bottom, hence the
    // smaller size.
    p.drawRect(other.adjusted(0, 0, -1, -1));
}

} // namespace qx
