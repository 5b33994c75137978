#pragma once

#include "hexedit/HexBuffer.h"
#include "hexedit/HexCopyFormats.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QRawFont>

#include <array>
#include <vector>

class QMimeData;

namespace qx {


// The colours of a hex view: the bytes alternate between the odd and even
// column colours; the offset gutter has its own pair and another for the
// row holding the caret.
struct THexColors
{
    QColor Background = Qt::white;
    QColor OddColumn = QColor(0x80, 0, 0);
    QColor EvenColumn = QColor(0, 0, 0x80);
    QColor Offset = Qt::black;
    QColor OffsetBackground = QColor(0xC0, 0xDC, 0xC0);
    QColor CurrentOffset = QColor(0xC0, 0xC0, 0xC0);
    QColor CurrentOffsetBackground = QColor(0x80, 0x80, 0x80);
};

// How the offset gutter writes a row's offset, read from a format text
// "<digits>!<radix>:<prefix>|<suffix>": <digits> a count of digits, with
// leading zeros, or "-" for as many as the document's last row needs;
// <radix> written in hexadecimal ("10" is sixteen, "A" ten); upper-case
// digits. "8!10:|" is the documents' own; the options dialog's preview
// shows "-!10:0x|".
struct THexOffsetFormat
{
    int Digits = 8; // 0: as many as the last row's offset needs
    int Radix = 16;
    QString Prefix, Suffix;

    // A text that does not read as a format gives the documents' own.
    static THexOffsetFormat Parse(const QString &format);
    // The offset of a row as the gutter shows it in a document of `size` bytes.
    QString Text(qint64 offset, qint64 size) const;
};

// The hex editor of a binary document: offset gutter, sixteen bytes a row
// as hexadecimal pairs and as characters. The file is read once into one
// buffer; edits go to a piece table over it (THexBuffer), so an edit or its
// undo costs nothing per byte of the document.
//
// The caret stands before a byte (0 to Size()), in the hexadecimal or the
// character column. The selection runs between the anchor and the caret:
// the bytes from the lower to the higher of the two, the higher excluded.
class TQxHexView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TQxHexView(QWidget *parent = nullptr);

    // The clipboard format of copied bytes: the bytes themselves.
    static const QString ClipboardFormat;

    // ---- the document
    // Reads the whole file; throws std::runtime_error when it cannot be
    // read, keeping the bytes shown before.
    void LoadFromFile(const QString &fileName);
    // Shows `bytes` as a new unmodified document.
    void LoadFromData(const QByteArray &bytes);
    // Writes the bytes to `fileName` through a file beside it that replaces
    // it at the end; throws std::runtime_error when that fails, changing
    // nothing. The written bytes become the unmodified state.
    void SaveToFile(const QString &fileName);
    // Writes the bytes to `fileName` the same way, leaving the modified
    // state alone; returns what failed or an empty string.
    QString WriteToFile(const QString &fileName) const;
    qint64 Size() const { return FBuffer.Size(); }
    // The byte at `offset` (0 outside the data).
    quint8 ByteAt(qint64 offset) const { return FBuffer.ByteAt(offset); }
    QByteArray Data() const { return FBuffer.Bytes(); }
    const THexBuffer &Buffer() const { return FBuffer; }

    QString FileName;
    double FileDate = 0;
    // The remote folder of a downloaded copy, else empty.
    QString RemoteFolder;
    bool Modified() const { return FBuffer.Modified(); }
    // False also forgets the undo history.
    void SetModified(bool modified);

    // ---- editing
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    bool InsertMode() const { return FInsertMode; }
    void SetInsertMode(bool insert);
    bool CanUndo() const { return !FReadOnly && FBuffer.CanUndo(); }
    bool CanRedo() const { return !FReadOnly && FBuffer.CanRedo(); }
    void Undo();
    void Redo();
    // `bytes` take the place of the selection; without one they go in at
    // the caret in insert mode and over the bytes from the caret on in
    // overwrite mode (growing the document past its end).
    void ReplaceSelection(const QByteArray &bytes);
    // Types one key at the caret: a hexadecimal digit in the hexadecimal
    // column, a character in the character column; false when it is none.
    bool TypeCharacter(QChar c);
    void DeleteSelection();

    // ---- caret and selection
    qint64 CaretOffset() const { return FCaret; }
    void SetCaretOffset(qint64 offset, bool extendSelection = false);
    bool CaretInCharField() const { return FInCharField; }
    void SetCaretInCharField(bool inChars);
    qint64 SelStart() const { return qMin(FAnchor, FCaret); }
    qint64 SelEnd() const { return qMax(FAnchor, FCaret); } // excluded
    qint64 SelCount() const { return SelEnd() - SelStart(); }
    bool HasSelection() const { return FAnchor != FCaret; }
    // Selects from `anchor` to `caret`, the caret where it says.
    void SetSelection(qint64 anchor, qint64 caret);
    void SelectAll();
    QByteArray SelectedBytes() const { return FBuffer.Read(SelStart(), SelCount()); }
    // Two upper-case digits per selected byte, in the order shown.
    QByteArray SelectedHexDigits() const;
    // What the Copy As formats are built from.
    THexSelection Selection() const;

    // ---- how bytes are shown
    // Each byte shows its low nibble first; typing follows the same order.
    bool SwapNibbles() const { return FSwapNibbles; }
    void SetSwapNibbles(bool swap);
    // The two digits of `byte` as this view shows them.
    QByteArray HexDigits(quint8 byte) const;
    const THexColors &Colors() const { return FColors; }
    void SetColors(const THexColors &colors);
    // A proportional font gives way to the system's fixed-pitch one at its size.
    void SetTextFont(const QFont &font);
    // The offset gutter's format (THexOffsetFormat); the gutter widens to it.
    void SetOffsetFormat(const QString &format);
    // A row's offset as the gutter shows it.
    QString OffsetText(qint64 offset) const { return FOffsetFormat.Text(offset, FBuffer.Size()); }
    // The first row shown.
    qint64 TopRow() const;
    void SetTopRow(qint64 row);

    // ---- bookmarks 0 to 9: byte offsets, moved along by edits before them
    void SetBookmark(int n);
    void GotoBookmark(int n);
    qint64 Bookmark(int n) const; // -1 when not set

    // ---- clipboard
    // The selected bytes in the view's own format and as text (the
    // characters or the digits, as the caret's column shows them).
    QMimeData *SelectionMimeData() const;
    void CopyToClipboard();
    void CutToClipboard();
    // True when the clipboard holds bytes copied from a hex view.
    static bool CanPaste();
    void PasteFromClipboard();
    // The Copy As commands: the text of the format on the clipboard.
    void CopyHexAsText();
    void CopyHexAsBasic();
    void CopyHexAsC();
    void CopyHexAsHtml();
    void CopyHexAsPascal();

signals:
    // The bytes, the caret, the selection or the modes changed.
    void StateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static constexpr int BytesPerRow = 16;

    struct THit
    {
        qint64 Offset = -1; // the byte under the point (may be Size())
        bool InChars = false;
    };

    // Geometry, in viewport pixels.
    int CharWidth() const { return FCharWidth; }
    int RowHeight() const { return FRowHeight; }
    // The offset text and one cell either side (the left one holds a bookmark's mark).
    int GutterWidth() const { return FCharWidth * (int(OffsetText(0).size()) + 2); }
    int HexLeft() const { return GutterWidth() + FCharWidth; }
    int CharsLeft() const { return HexLeft() + FCharWidth * (3 * 16 + 1); }
    int ContentWidth() const { return CharsLeft() + FCharWidth * 17; }
    int VisibleRows() const;
    void UpdateMetrics();
    void UpdateScrollBars();
    THit HitTest(const QPoint &pos) const;
    void EnsureCaretVisible();
    // Characters of one colour gathered over the whole screen, drawn at
    // once as glyphs: no text layout per paint.
    struct TTextRun
    {
        std::vector<char> Chars;
        std::vector<QPointF> Positions;
        void Add(char c, qreal x, qreal y)
        {
            Chars.push_back(c);
            Positions.emplace_back(x, y);
        }
    };
    struct TPaintRuns
    {
        TTextRun Odd, Even, Selected, Chars, SelectedChars, Offsets, CurrentOffset;
    };
    void PaintRow(QPainter &p, TPaintRuns &runs, qint64 row, int y, const QByteArray &bytes,
                  qint64 firstOffset) const;
    void DrawRun(QPainter &p, const TTextRun &run, const QColor &colour) const;
    void PaintCaret(QPainter &p) const;

    void Edited(qint64 offset, qint64 removed, qint64 inserted);
    void CopyFormat(QByteArray (*format)(const THexSelection &));
    void MoveCaret(qint64 offset, bool extend);
    bool HandleNavigationKey(QKeyEvent *event);
    bool HandleEditKey(QKeyEvent *event);

    THexBuffer FBuffer;
    qint64 FCaret = 0;
    qint64 FAnchor = 0;
    bool FInCharField = false;
    int FNibble = 0; // 1 after the first digit typed into the byte at the caret
    bool FInsertMode = false;
    bool FReadOnly = false;
    bool FSwapNibbles = false;
    THexOffsetFormat FOffsetFormat;
    bool FDragging = false;
    qint64 FDragOrigin = 0;
    std::array<qint64, 10> FBookmarks;
    THexColors FColors;
    int FCharWidth = 8;
    int FRowHeight = 16;
    int FAscent = 12;
    QRawFont FRawFont;
    std::array<quint32, 128> FGlyphs{}; // glyph of each ASCII character in FRawFont
};

} // namespace qx
