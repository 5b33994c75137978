#pragma once

#include "editor/widget/QxPrintGlyphs.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QPicture>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace qx {

class TQxHexView;
class TQxLogicalLines;
class TQxMemo;
class TQxPrinter;
class TSettingsIni;

// The [Printing] settings of a job. A job without settings prints with these
// values, the key table's defaults (a test holds the two together).
struct TPrintSettings
{
    bool EnableHeader = true;
    bool EnableFooter = true;
    bool HeaderLine = true;
    bool FooterLine = true;
    bool LineNumbers = true;
    // Header left, centre, right, footer left, centre, right.
    QString Parts[6] = {QStringLiteral("$(FileName)"), QString(), QStringLiteral("$(CurrDate)"),
                        QString(), QStringLiteral("$(PageNumber)"), QString()};
    int Margins[4] = {10, 10, 10, 10}; // left, top, right, bottom (mm)

    static TPrintSettings Read(const TSettingsIni *ini);
    bool operator==(const TPrintSettings &) const = default;
};

// The choices of the print dialog.
struct TPrintChoices
{
    bool Syntax = false;
    bool WordWrap = false;
};

// Replaces the header and footer macros of `text`, in this order:
// $(FilePath), $(FileName), $(PageNumber), $(TotalPage), $(CurrDate),
// $(CurrTime); a replacement holding a later macro is replaced too.
QString ExpandPrintMacros(const QString &text, const QString &filePath, int pageNumber, int totalPages,
                          const QDateTime &now = QDateTime::currentDateTime());

// A hex row as printed: offset, the 16 byte pairs, the characters.
struct THexRowParts
{
    QString Offset, Hex, Chars;
};
THexRowParts HexPrintRowParts(const TQxHexView &hex, qint64 row);
QString HexPrintRow(const TQxHexView &hex, qint64 row);
// Rows of a hex document: one per started group of 16 bytes.
qint64 HexRowCount(qint64 size);

// Lays a text or hex document out on the printer's pages: header, rows,
// line numbers and footer. Exactly one of memo and hex is set.
class TDocumentPrintJob
{
public:
    TDocumentPrintJob(TQxPrinter &printer, const TPrintSettings &settings, const TPrintChoices &choices,
                      TQxMemo *memo, TQxHexView *hex);
    ~TDocumentPrintJob();

    // Called before each document line; true stops the job.
    std::function<bool()> Aborted;
    // Called every tenth line with the line index.
    std::function<void(int)> Progress;
    // The document lines of the memo and the rows that show them, made by
    // the caller, who reads the line count from it; Record makes its own
    // without. They must stay as they are during the job.
    const TQxLogicalLines *Lines = nullptr;

    // Records the lines first..last (document lines of a text editor, rows
    // of a hex editor); of the pages, only fromPage..toPage (1-based) are
    // recorded, numbered as in the whole document with $(TotalPage) the
    // count of recorded pages. The printer's job must be started and is
    // left running. False when stopped by Aborted.
    bool Record(int first, int last, int fromPage = 0, int toPage = 0);
    // Pages of the whole layout of `lines` lines (after Record's set-up).
    int TotalPages() const { return FTotalPages; }
    int LinesPerPage() const { return FLinesPerPage; }
    int RowHeight() const { return FRowHeight; }

private:
    void SetUpFont(QPainter &canvas);
    void StartPage(int number);
    void FinishPage(int number);
    void DrawLineNumber(QPainter &canvas, int line);
    void PageHeader(QPainter &canvas, int number);
    void PageFooter(QPainter &canvas, int number);
    void DrawParts(QPainter &canvas, int left, int right, int baseline, int first, int number);
    QString Macro(int part, int number) const;
    bool Recorded(int number) const { return number >= FFromPage && number <= FToPage; }
    QPainter &Canvas();

    TQxPrinter &FPrinter;
    TPrintSettings FSettings;
    TPrintChoices FChoices;
    TQxMemo *FMemo;
    TQxHexView *FHex;
    QDateTime FNow;
    QString FFilePath;
    QFont FFont;
    // The page font measured on the printer, once a job.
    std::optional<QFontMetrics> FMetrics;
    int FRowHeight = 0, FAscent = 0, FLinesPerPage = 1, FTotalPages = 0, FShownTotal = 0;
    int FFromPage = 1, FToPage = 1, FRecorded = 0;
    int FDigits = 1, FNumberLeft = 0;
    QRect FTextRect;
    // The rows' glyphs of the page, drawn when it is finished.
    TQxPrintGlyphs FPageGlyphs;
    // The page font as glyphs for the line numbers, made at the first one
    // (none for a font of varying pitch).
    std::optional<QRawFont> FNumberFont;
    // Pages outside the recorded range are drawn here and dropped.
    QPicture FScratch;
    std::unique_ptr<QPainter> FScratchCanvas;
};

} // namespace qx
