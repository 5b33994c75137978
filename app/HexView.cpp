/*
 * Shows a file as rows of hex bytes with an offset gutter and a character column. LoadFromFile
 * points FData at the mapped file or at a buffer, and painting reads it through ByteAt for the
 * visible rows only. The vertical scroll bar counts rows, not pixels, so its range is recomputed
 * after a load, a settings change or a resize.
 */
#include "app/HexView.h"

#include "app/Settings.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <stdexcept>

namespace qx {

namespace {
constexpr int BytesPerRow = 16;
}

TQxHexView::TQxHexView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("HexEditor"));
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
}

void TQxHexView::LoadFromFile(const QString &fileName)
{
    FFile.close();
    FFile.setFileName(fileName);
    if (!FFile.open(QIODevice::ReadOnly))
        throw std::runtime_error(FFile.errorString().toStdString());
    FSize = FFile.size();
    // Mapping zero bytes fails, so an empty file skips it and has a null FData with FSize 0.
    FData = FSize > 0 ? FFile.map(0, FSize) : nullptr;
    if (!FData && FSize > 0) {
        FBuffer = FFile.readAll();
        // The size follows what was actually read, because ByteAt takes FSize as its bound. FData
        // points into FBuffer, so FBuffer must not change while FData is in use.
        FSize = FBuffer.size();
        FData = reinterpret_cast<const uchar *>(FBuffer.constData());
    }
    UpdateScrollBars();
    viewport()->update();
}

quint8 TQxHexView::ByteAt(qint64 offset) const
{
    return offset >= 0 && offset < FSize && FData ? FData[offset] : 0;
}

void TQxHexView::ApplyColors(const TSettingsIni &ini)
{
    const QString general = QStringLiteral("Hex General");
    const QString gutter = QStringLiteral("Hex Gutter");
    QFont font(ini.ReadString(general, QStringLiteral("Font"), QStringLiteral("Courier New")));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(qMax(1, ini.ReadNumberText(general, QStringLiteral("FontSize"), QStringLiteral("10"))));
    setFont(font);
    FBackground = ColourToQColor(ini.ReadColour(general, QStringLiteral("BkColor"), 0xFFFFFF));
    FOdd = ColourToQColor(ini.ReadColour(general, QStringLiteral("Color1"), 0x000080));
    FEven = ColourToQColor(ini.ReadColour(general, QStringLiteral("Color2"), 0x800000));
    FGutterText = ColourToQColor(ini.ReadColour(gutter, QStringLiteral("Color"), 0x000000));
    FGutterBack = ColourToQColor(ini.ReadColour(gutter, QStringLiteral("BkColor"), 0xC0DCC0));
    // The new font can change the row height, and with it the page size.
    UpdateScrollBars();
    viewport()->update();
}

int TQxHexView::RowHeight() const
{
    // At least 1, since callers divide by it.
    return qMax(1, fontMetrics().height());
}

void TQxHexView::UpdateScrollBars()
{
    // Rounds up so that a partial last row counts: 100 bytes give 115 / 16 = 7 rows.
    const qint64 rows = (FSize + BytesPerRow - 1) / BytesPerRow;
    const int page = qMax(1, viewport()->height() / RowHeight());
    // The largest value puts the last row at the bottom: 100 rows with a page of 20 scroll to 80.
    // Data shorter than a page gives 0.
    verticalScrollBar()->setRange(0, int(qMin<qint64>(INT_MAX, qMax<qint64>(0, rows - page))));
    verticalScrollBar()->setPageStep(page);
}

void TQxHexView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TQxHexView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), FBackground);
    p.setFont(font());
    const QFontMetrics fm = fontMetrics();
    const int charWidth = qMax(1, fm.horizontalAdvance(QLatin1Char('0')));
    const int rowHeight = RowHeight();
    const int gutterWidth = charWidth * 10;
    p.fillRect(QRect(0, 0, gutterWidth, viewport()->height()), FGutterBack);
    const qint64 firstRow = verticalScrollBar()->value();
    // One row more than fits, to cover a row cut off at the bottom edge.
    const int rows = viewport()->height() / rowHeight + 1;
    for (int r = 0; r < rows; ++r) {
        const qint64 offset = (firstRow + r) * BytesPerRow;
        if (offset >= FSize)
            break;
        const int y = r * rowHeight + fm.ascent();
        p.setPen(FGutterText);
        p.drawText(charWidth / 2, y, QStringLiteral("%1").arg(offset, 8, 16, QLatin1Char('0')).toUpper());
        QString chars;
        for (int i = 0; i < BytesPerRow && offset + i < FSize; ++i) {
            const quint8 b = ByteAt(offset + i);
            // Columns count from one here, so i = 0 takes FOdd.
            p.setPen(i % 2 ? FEven : FOdd);
            // Each byte takes three character widths, two digits and a gap: byte 0 starts at 1,
            // byte 15 at 46, and the character column at 50.
            p.drawText(gutterWidth + charWidth * (1 + 3 * i), y, QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
            chars.append(b >= 32 && b < 127 ? QChar(b) : QLatin1Char('.'));
        }
        p.setPen(FGutterText);
        p.drawText(gutterWidth + charWidth * (2 + 3 * BytesPerRow), y, chars);
    }
}

} // namespace qx
