// Printing documents from the main window: macros, page ranges, hex rows,
// and real output to the PDF printer, rendered back by poppler and checked
// by its text and by pixels at computed places.

#include "MainWindowFixture.h"

#include "app/documents/DocumentTab.h"
#include "hexedit/HexView.h"
#include "app/shell/Main.h"
#include "app/printing/PrintDialog.h"
#include "app/printing/PrintController.h"
#include "app/printing/PrintDocument.h"
#include "app/printing/PrintPreview.h"
#include "app/printing/QxPrinter.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace qx;

namespace {

// Runs a program to its end, for at most 60 seconds, and returns what it wrote to standard output,
// read as UTF-8. The exit code and error output are dropped, so a program that did not start gives
// an empty string and the caller notices by the text or image that is not there.
QString Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool HasPoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of each page, laid out as printed.
QStringList PdfPageTexts(const QString &pdf)
{
    // The "-" sends the text to standard output, where Run() picks it up. With -layout the columns
    // stay in place, so a row number and its text come out on one line and can be searched for
    // together.
    QStringList pages = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so the split leaves one empty piece after the
    // last page. Dropping it makes the list's size the page count, and output that is empty
    // altogether gives an empty list. Only one piece goes, so a blank last page still counts.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

// Qt Test calls initTestCase() once, then init() and cleanup() around each test and each data row,
// so folders, prompts and forms do not carry over from one row to the next. A slot ending in _data
// supplies the rows that QFETCH reads in the slot of the same name.
class tst_Printing : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void macrosExpandInOrder_data();
    void macrosExpandInOrder();
    void pageRangeIsRead_data();
    void pageRangeIsRead();
    void hexRows();
    void pagesThreeToFourOfTen();
    void textPageShowsHeaderNumbersColoursAndFooter();
    void noPrinterShowsTheMessage();
    void selectionEitherWayAndAbort();
    void pdfGoesBesideTheDocument_data();
    void pdfGoesBesideTheDocument();

private:
    std::unique_ptr<TMainForm> MakeForm(const QStringList &files);
    // The geometry the form's job uses, from a job laid out the same way.
    void Measure(TMainForm &form, int lines, int &rowHeight, int &linesPerPage,
                 const TPrintChoices &choices = TPrintChoices());
};

void tst_Printing::initTestCase()
{
    UseTemporaryConfig();
}

void tst_Printing::init()
{
    InitFolders();
    FPrompts.DefaultAnswer = mrOk; // every message here is one to acknowledge
}

void tst_Printing::cleanup()
{
    CleanupFolders();
}

// Opens the window on the given files and points its printer at the PDF printer, with a fixed
// output file in the test's folder. If the list lacks that printer, indexOf() gives -1, the very
// index noPrinterShowsTheMessage() sets to have no printer at all.
std::unique_ptr<TMainForm> tst_Printing::MakeForm(const QStringList &files)
{
    auto form = ShowForm(FormOptions(files));
    TQxPrinter &printer = form->Printing().Printer();
    printer.SetPrinterIndex(int(TQxPrinter::Printers().indexOf(PdfPrinterName())));
    printer.PdfFileName = Path(QStringLiteral("out.pdf"));
    return form;
}

// Lays out a job on the form's own printer with the form's current settings and reads the sizes
// from it, so expected positions follow the font and paper instead of fixed numbers. Settings that
// matter must be written before the call. The recorded pages stay behind in the printer, and the
// preview check relies on that.
void tst_Printing::Measure(TMainForm &form, int lines, int &rowHeight, int &linesPerPage,
                           const TPrintChoices &choices)
{
    TQxPrinter &printer = form.Printing().Printer();
    const TPrintSettings settings = TPrintSettings::Read(form.Settings());
    // The margins are stored in the order left, top, right, bottom, and are set before BeginDoc()
    // so that the job is laid out inside them.
    printer.SetLeftMargin(settings.Margins[0]);
    printer.SetTopMargin(settings.Margins[1]);
    printer.SetRightMargin(settings.Margins[2]);
    printer.SetBottomMargin(settings.Margins[3]);
    printer.BeginDoc();
    TDocumentPrintJob job(printer, settings, choices, form.ActiveMemo(), nullptr);
    // Record() takes zero-based line numbers with both ends included, so a count of 200 becomes 0
    // to 199 and a count of 1 becomes 0 to 0.
    job.Record(0, lines - 1);
    printer.EndDoc();
    rowHeight = job.RowHeight();
    linesPerPage = job.LinesPerPage();
}

void tst_Printing::macrosExpandInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("path and name") << "$(FilePath) $(FileName)" << "/src/a.c" << "/src/a.c a.c";
    QTest::newRow("pages") << "$(PageNumber) of $(TotalPage)" << "" << "3 of 7";
    // A name holding a later macro is expanded again; an earlier one is not.
    QTest::newRow("later macro in name") << "$(FileName)" << "/x/$(TotalPage)" << "7";
    // By the time the file name goes in, the step for $(FilePath) is over, so the macro text
    // inside the name is left standing.
    QTest::newRow("earlier macro in name") << "$(FileName)" << "/x/$(FilePath)" << "$(FilePath)";
    QTest::newRow("case-sensitive") << "$(pagenumber)" << "" << "$(pagenumber)";
    // The brackets show that both macros were replaced by nothing, which an empty result alone
    // would not tell apart from text that was lost.
    QTest::newRow("hex document has no path") << "[$(FilePath)][$(FileName)]" << "" << "[][]";
}

void tst_Printing::macrosExpandInOrder()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The page 3 and the total 7 given here are the numbers the data rows expect.
    QCOMPARE(ExpandPrintMacros(text, path, 3, 7), expected);
    // A fixed time is passed in so that the clock cannot move between the call and the comparison.
    // The expected text is built with the system locale too, so the test does not depend on one
    // date format.
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8));
    QCOMPARE(ExpandPrintMacros(QStringLiteral("$(CurrDate)|$(CurrTime)"), QString(), 1, 1, now),
             QLocale::system().toString(now.date(), QLocale::ShortFormat) + QLatin1Char('|')
                 + QLocale::system().toString(now.time(), QLocale::ShortFormat));
}

void tst_Printing::pageRangeIsRead_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("valid");
    QTest::newRow("range") << "2" << "5" << true;
    QTest::newRow("one page") << "3" << "3" << true;
    QTest::newRow("empty from") << "" << "5" << false;
    QTest::newRow("empty to") << "2" << "" << false;
    QTest::newRow("not a number") << "x" << "5" << false;
    QTest::newRow("page 0") << "0" << "5" << false;
    QTest::newRow("from after to") << "4" << "3" << false;
}

void tst_Printing::pageRangeIsRead()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, valid);
    // Both start at -1, which no valid row contains, so the comparisons below show that the call
    // really filled them in.
    int f = -1, t = -1;
    const QString error = ReadPageRange(from, to, f, t);
    // ReadPageRange() reports through its text: empty means the range was accepted. For a refused
    // range the two numbers are not looked at.
    QCOMPARE(error.isEmpty(), valid);
    if (valid) {
        QCOMPARE(f, from.toInt());
        QCOMPARE(t, to.toInt());
    }
}

void tst_Printing::hexRows()
{
    QByteArray bytes;
    // Byte i is i * 7 + 1, so the expected values can be worked out: bytes 0 to 2 are 01 08 0F,
    // and bytes 16 to 19 are 113, 120, 127 and 134, or 71 78 7F 86. The last one is 218, so
    // nothing wraps round.
    for (int i = 0; i < 32; ++i)
        bytes.append(char(i * 7 + 1));
    QVERIFY(WriteBytes(Path(QStringLiteral("data.bin")), bytes));
    TQxHexView hex;
    hex.LoadFromFile(Path(QStringLiteral("data.bin")));
    QCOMPARE(HexRowCount(hex.Size()), qint64(2));
    // A row holds 16 bytes and a started row counts in full: 32 bytes make 2 rows, 33 make 3 and
    // none make 0.
    QCOMPARE(HexRowCount(33), qint64(3));
    QCOMPARE(HexRowCount(0), qint64(0));
    const THexRowParts row1 = HexPrintRowParts(hex, 1);
    QCOMPARE(row1.Offset, QStringLiteral("00000010 | "));
    QVERIFY(row1.Hex.startsWith(QStringLiteral("71 78 7F 86 ")));
    QVERIFY(row1.Hex.endsWith(QStringLiteral(" | ")));
    QCOMPARE(row1.Chars.size(), 16);
    // 71 and 78 are the letters q and x, and 7F is passed on as it is. The control bytes 01 08 0F
    // that open row 0 come out as dots instead.
    QCOMPARE(row1.Chars.left(3), QStringLiteral("qx\x7F"));
    QCOMPARE(HexPrintRowParts(hex, 0).Chars.left(3), QStringLiteral("..."));

    // A short last row keeps the columns: padding for the missing bytes.
    QVERIFY(WriteBytes(Path(QStringLiteral("short.bin")), "AB"));
    TQxHexView shortHex;
    shortHex.LoadFromFile(Path(QStringLiteral("short.bin")));
    // Two of 16 bytes are there, so 14 are padded, with three spaces each in the hex column and
    // one each in the character column. The row is 11 + 48 + 2 + 16 = 77 characters long, the same
    // as a full one.
    QCOMPARE(HexPrintRow(shortHex, 0), QStringLiteral("00000000 | 41 42 ") + QString(14 * 3, QLatin1Char(' '))
                                           + QStringLiteral("| AB") + QString(14, QLatin1Char(' ')));
    QCOMPARE(HexPrintRow(shortHex, 0).size(), HexPrintRow(hex, 0).size());

    // Printed from a hex tab: two rows, no third, and no path in the header.
    if (!HasPoppler())
        QSKIP("pdftotext (poppler-utils) is not installed");
    auto form = MakeForm({Path(QStringLiteral("data.bin"))});
    QVERIFY(form->ActiveDocument() && form->ActiveDocument()->Hex());
    // The header is changed after the form has opened and still has to show in the print, so the
    // settings must be read when printing starts. The empty brackets looked for at the end come
    // from this text.
    form->Settings()->WriteString(QStringLiteral("Printing"), QStringLiteral("HeaderCenter"),
                                  QStringLiteral("[$(FilePath)]"));
    QVERIFY(form->Printing().PrintDocument(false, TPrintChoices()));
    const QStringList pages = PdfPageTexts(form->Printing().Printer().PdfFileName);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.at(0).contains(QStringLiteral("00000000 | 01 08 0F")));
    QVERIFY(pages.at(0).contains(QStringLiteral("00000010 | 71 78 7F")));
    // 00000020 would be the offset of a third row, which 32 bytes do not have.
    QVERIFY(!pages.at(0).contains(QStringLiteral("00000020")));
    QVERIFY(pages.at(0).contains(QStringLiteral("[]")));
}

void tst_Printing::pagesThreeToFourOfTen()
{
    if (!HasPoppler())
        QSKIP("pdftoppm and pdftotext (poppler-utils) are not installed");
    QVERIFY(WriteBytes(Path(QStringLiteral("ten.txt")), "x\n"));
    auto form = MakeForm({Path(QStringLiteral("ten.txt"))});
    form->Settings()->WriteString(QStringLiteral("Printing"), QStringLiteral("FooterRight"),
                                  QStringLiteral("of $(TotalPage)"));
    int rowHeight = 0, perPage = 0;
    // How many lines fit on a page is known only after a layout, so a one-line file is opened
    // first to measure with, and the real text is put into the memo afterwards.
    Measure(*form, 1, rowHeight, perPage);
    QVERIFY(perPage > 10);
    // Ten pages, the last one partly filled.
    QStringList lines;
    for (int i = 1; i <= perPage * 9 + 3; ++i)
        lines << QStringLiteral("line %1").arg(i);
    form->ActiveMemo()->Core().SetLines(lines);

    // Pages count from 1 and both ends are printed, so 3 to 4 gives two pages.
    QVERIFY(form->Printing().PrintPageRange(3, 4, false, TPrintChoices()));
    QCOMPARE(form->Printing().Printer().PageCount(), 2);
    const QStringList pages = PdfPageTexts(form->Printing().Printer().PdfFileName);
    QCOMPARE(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString &text = pages.at(i);
        const int number = 3 + i;
        // The footer: page number in the whole document, of the pages printed.
        const QStringList rows = text.trimmed().split(QLatin1Char('\n'));
        // The page number stands in the middle of the footer and "of 2" at the right; simplified()
        // closes the gap between them. The pages therefore read "3 of 2" and "4 of 2", as the
        // number counts through the document and the total counts only what is printed.
        QVERIFY2(rows.last().simplified() == QStringLiteral("%1 of 2").arg(number), qPrintable(rows.last()));
        // The page holds the document's lines of that page, numbered.
        const int first = (number - 1) * perPage + 1;
        QVERIFY2(text.contains(QStringLiteral("%1: line %1").arg(first)), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("%1: line %1").arg(first + perPage - 1)));
        // The line break closes the number, so that a longer number starting with the same digits
        // is not taken for the last line of the page before.
        QVERIFY(!text.contains(QStringLiteral("line %1\n").arg(first - 1)));
    }

    // From after To, or beyond the text: nothing printed.
    QVERIFY(!form->Printing().PrintPageRange(4, 3, false, TPrintChoices()));
}

void tst_Printing::textPageShowsHeaderNumbersColoursAndFooter()
{
    if (!HasPoppler())
        QSKIP("pdftoppm and pdftotext (poppler-utils) are not installed");
    QByteArray source;
    for (int i = 1; i <= 200; ++i)
        source += i % 5 == 0 ? QByteArray("/* comment */ int value = ") + QByteArray::number(i) + ";\n"
                             : QByteArray("int value") + QByteArray::number(i) + " = 1;\n";
    QVERIFY(WriteBytes(Path(QStringLiteral("main.c")), source));
    auto form = MakeForm({Path(QStringLiteral("main.c"))});
    // Without a syntax style on the document there would be no colours to print, and the pixel
    // checks further down would fail for the wrong reason.
    QVERIFY(form->ActiveMemo() && form->ActiveMemo()->Core().Document().Syntax().Styles);
    int rowHeight = 0, perPage = 0;
    Measure(*form, 200, rowHeight, perPage);

    TPrintChoices choices;
    choices.Syntax = true;
    QVERIFY(form->Printing().PrintDocument(false, choices));
    TQxPrinter &printer = form->Printing().Printer();
    // Rounded up, so a partly filled last page counts: with 60 lines to a page, (200 + 59) / 60
    // gives 4.
    const int pageCount = (200 + perPage - 1) / perPage;
    QCOMPARE(printer.PageCount(), pageCount);
    const QStringList texts = PdfPageTexts(printer.PdfFileName);
    QCOMPARE(texts.size(), pageCount);
    QVERIFY(texts.at(0).contains(QStringLiteral("main.c")));
    QVERIFY(texts.at(0).contains(QStringLiteral("1: int value1 = 1;")));

    const int dpi = 100;
    const QString png = Path(QStringLiteral("page"));
    // Only page 1 is drawn. With -singlefile the image is named page.png, without a page number
    // added, which is the name loaded below.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                     printer.PdfFileName, png});
    QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    page = page.convertToFormat(QImage::Format_RGB32);
    // Device pixels of the job to pixels of the image.
    const double k = double(dpi) / printer.Resolution();
    const QRect print = printer.PrintRect();
    // Takes the edges in device pixels with right and bottom included, as QRect does when made
    // from two points. That is why callers subtract 1 from a bottom edge that would otherwise
    // touch the next row.
    auto box = [&](int left, int top, int right, int bottom) {
        return QRect(QPoint(int(left * k), int(top * k)), QPoint(int(right * k), int(bottom * k)));
    };
    // Visits the right and bottom edges too. The rectangle has to lie within the image, since
    // pixel() gives no usable colour outside it.
    auto count = [&](const QRect &r, auto test) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(QColor(page.pixel(x, y))) ? 1 : 0;
        return n;
    };
    // The three tests split the pixels by kind. A middle grey of 128, 128, 128 is ink but not
    // dark, and not coloured because its channels do not differ; black text with softened edges
    // therefore never passes for syntax colour.
    auto dark = [](const QColor &c) { return c.red() < 70 && c.green() < 70 && c.blue() < 70; };
    auto ink = [](const QColor &c) { return c.red() < 200 || c.green() < 200 || c.blue() < 200; };
    auto coloured = [](const QColor &c) {
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 90;
    };
    const int third = print.width() / 3;
    // Header: the file name at the left in black, the rule under it.
    const QRect header = box(print.left(), print.top(), print.left() + third, print.top() + rowHeight - 1);
    QVERIFY(count(header, dark) > 10);
    const int ruleY = int((print.top() + rowHeight) * k);
    // The band is three pixels high because the scaled position may be off by one after rounding.
    // More than nine tenths of the printed width has to be dark, which text alone would not reach,
    // so a missing or short rule is noticed.
    QVERIFY(count(QRect(int(print.left() * k), ruleY - 1, int(print.width() * k), 3), dark) > print.width() * k * 0.9);
    // Rows start three row heights below the print rectangle's top; the
    // number column is grey, never black.
    const int digitsWidth =
        (3 + 2) * QFontMetrics([&] {
                      // The number column is three digits, enough for 200 lines, plus two
                      // characters, each as wide as a W in the editor's font. The size is 10
                      // points in device pixels: at 600 dpi, 10 * 600 / 72 rounds to 83.
                      QFont f(form->ActiveMemo()->Core().EditView().Metrics().Font.family());
                      f.setPixelSize(int(std::lround(10.0 * printer.Resolution() / 72)));
                      return f;
                  }())
                      .horizontalAdvance(QLatin1Char('W'));
    const int rowTop = print.top() + 2 * rowHeight + rowHeight;
    const QRect numbers = box(print.left(), rowTop, print.left() + digitsWidth - 1, rowTop + 5 * rowHeight);
    QVERIFY(count(numbers, ink) > 10);
    QCOMPARE(count(numbers, dark), 0);
    // Text of line 1 is black; line 5 carries its comment's and keyword's colours.
    const QRect text1 = box(print.left() + digitsWidth, rowTop, print.right(), rowTop + rowHeight - 1);
    QVERIFY(count(text1, dark) > 10);
    const QRect text5 = box(print.left() + digitsWidth, rowTop + 4 * rowHeight, print.right(), rowTop + 5 * rowHeight - 1);
    QVERIFY(count(text5, coloured) > 10);
    // Footer: "1" centred on the last row of the print rectangle.
    const int centre = print.left() + print.width() / 2;
    const QRect footerMiddle = box(centre - rowHeight, print.bottom() - rowHeight, centre + rowHeight, print.bottom());
    // Starts a quarter of a row lower than the middle box, so that marks at the very top of the
    // footer row do not count as ink in a corner that has to be empty.
    const QRect footerLeft = box(print.left(), print.bottom() - rowHeight + rowHeight / 4, print.left() + third, print.bottom());
    QVERIFY(count(footerMiddle, dark) > 3);
    QCOMPARE(count(footerLeft, ink), 0);
    QVERIFY(texts.at(0).trimmed().endsWith(QStringLiteral("1")));

    // Without syntax printing no row is coloured.
    QVERIFY(form->Printing().PrintDocument(false, TPrintChoices()));
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                     printer.PdfFileName, png});
    page = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(count(text5, coloured), 0);
    QVERIFY(count(text5, dark) > 10);

    // The preview shows the recorded page; with $QX_PICTURES set it is
    // saved there at page width to be looked at.
    Measure(*form, 200, rowHeight, perPage, choices);
    // Shows the pages that the Measure() call above has just recorded in this printer, this time
    // with syntax colours.
    TQxPrinterPreviewDlg preview(printer);
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.ScaleCombo->setEditText(QStringLiteral("Page width"));
    preview.ApplyScaleText();
    // The scale is applied before this line because the image takes its size from the panel.
    QImage shown(preview.MainPagePanel->size(), QImage::Format_RGB32);
    preview.MainPagePanel->render(&shown);
    const double f = preview.MainPagePanel->Factor;
    // Factor does here what k did for the PDF, turning device pixels into panel pixels. This QRect
    // takes a width and a height, not a second corner.
    const QRect shownText5(int((print.left() + digitsWidth) * f), int((rowTop + 4 * rowHeight) * f),
                           int((print.width() - digitsWidth) * f), int(rowHeight * f));
    int shownColoured = 0;
    for (int y = shownText5.top(); y <= shownText5.bottom(); ++y)
        for (int x = shownText5.left(); x <= shownText5.right(); ++x)
            shownColoured += coloured(QColor(shown.pixel(x, y))) ? 1 : 0;
    QVERIFY(shownColoured > 10);
    if (const QString folder = qEnvironmentVariable("QX_PICTURES"); !folder.isEmpty())
        preview.grab().save(QDir(folder).filePath(QStringLiteral("preview-text-pagewidth.png")));
}

void tst_Printing::noPrinterShowsTheMessage()
{
    QVERIFY(WriteBytes(Path(QStringLiteral("a.txt")), "a\n"));
    auto form = MakeForm({Path(QStringLiteral("a.txt"))});
    form->Printing().Printer().SetPrinterIndex(-1);
    // With no printer chosen the call must return false after one single message.
    QVERIFY(!form->Printing().PrintDocument(false, TPrintChoices()));
    QCOMPARE(FPrompts.Asked, QStringList({QStringLiteral("|Could not find a printer!")}));
    QCOMPARE(FPrompts.Errors, FPrompts.Asked); // an error box, not a question
}

void tst_Printing::selectionEitherWayAndAbort()
{
    if (!HasPoppler())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QByteArray text;
    for (int i = 1; i <= 12; ++i)
        text += "row " + QByteArray::number(i) + "\n";
    QVERIFY(WriteBytes(Path(QStringLiteral("sel.txt")), text));
    auto form = MakeForm({Path(QStringLiteral("sel.txt"))});
    TQxMemo *memo = form->ActiveMemo();
    const std::pair<int, int> ways[] = {{2, 9}, {9, 2}}; // lines 3..10, down and up
    for (const auto &[from, to] : ways) {
        // Lines count from 0, so 2 and 9 are rows 3 and 10. The columns cover only a small part of
        // the text, and yet whole rows are expected on paper.
        TQxSelection &selState = memo->Core().EditView().Selection();
        selState.SelStartCol = 1;
        selState.SelStartLine = from;
        selState.SelEndCol = 2;
        selState.SelEndLine = to;
        QVERIFY(form->Printing().PrintSelection(false, TPrintChoices()));
        // value(0) gives an empty string when there is no page, so the check below fails with a
        // message instead of reading past the list.
        const QString page = PdfPageTexts(form->Printing().Printer().PdfFileName).value(0);
        QVERIFY2(page.contains(QStringLiteral(" 3: row 3")) && page.contains(QStringLiteral("10: row 10")),
                 qPrintable(page));
        QVERIFY(!page.contains(QStringLiteral("row 2\n")) && !page.contains(QStringLiteral("row 11")));
        // The selection is back as it was.
        QCOMPARE(memo->Core().EditView().Selection().SelStartLine, from);
        // In the second round the start lies below the end, and it must come back that way round,
        // not sorted.
        QCOMPARE(memo->Core().EditView().Selection().SelEndLine, to);
        QCOMPARE(memo->Core().EditView().Selection().SelStartCol, 1);
    }

    // An abort stops before the next line: nothing recorded or printed.
    QFile::remove(form->Printing().Printer().PdfFileName);
    // The request is made before any job runs and has to wait for the next one. That job uses it
    // up, so AbortPending() is false afterwards. The old PDF was removed first, or the last check
    // would find the file from the loop.
    form->Printing().Abort();
    QVERIFY(!form->Printing().PrintDocument(false, TPrintChoices()));
    QVERIFY(!form->Printing().AbortPending());
    QCOMPARE(form->Printing().Printer().PageCount(), 0);
    QVERIFY(!QFile::exists(form->Printing().Printer().PdfFileName));
}

void tst_Printing::pdfGoesBesideTheDocument_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("printed from the preview") << true;
    QTest::newRow("printed at once") << false;
}

void tst_Printing::pdfGoesBesideTheDocument()
{
    QFETCH(bool, preview);
    if (!HasPoppler())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The document lives elsewhere than the working folder.
    const QString folder = Path(QStringLiteral("docs"));
    QVERIFY(WriteBytes(folder + QStringLiteral("/main.txt"), "the printed line\n"));
    auto form = MakeForm({folder + QStringLiteral("/main.txt")});
    form->Printing().Printer().PdfFileName.clear(); // as in a fresh session
    const QString pdf = folder + QStringLiteral("/main.pdf");

    // The dialogs on the way, each answered as a user would. An answer runs
    // from an event of its own: it may open the next dialog, whose loop must
    // see this timer again.
    QStringList seen;
    QTimer answer;
    answer.setInterval(20);
    // The dialog answered last, so that later ticks do not answer it twice. Once another dialog
    // has been answered, an earlier one counts as new again; this is how the preview gets its
    // second turn, to be closed after printing.
    QWidget *answered = nullptr;
    // Declared ahead of the timer's slot, which refers to it, and filled in before the timer
    // starts.
    std::function<void(QWidget *)> Answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == answered)
            return;
        answered = modal;
        // The dialog is the context of the call, so the answer is dropped if the dialog is
        // destroyed before its turn comes.
        QTimer::singleShot(0, modal, [&Answer, modal] { Answer(modal); });
    });
    Answer = [&](QWidget *modal) {
        if (auto *print = qobject_cast<TQxPrintDialog *>(modal)) {
            seen << QStringLiteral("print");
            (preview ? print->btnPreview : print->btnOk)->click();
        } else if (auto *shown = qobject_cast<TQxPrinterPreviewDlg *>(modal)) {
            // The preview is met twice: first it leads on to the printer dialog, and when that has
            // been seen it is closed.
            if (seen.contains(QStringLiteral("printer"))) {
                seen << QStringLiteral("closed");
                shown->CloseBtn->click();
            } else {
                seen << QStringLiteral("preview");
                shown->btnPrint->click();
            }
        } else if (auto *printer = qobject_cast<QPrintDialog *>(modal)) {
            // The PDF printer's file, proposed beside the document; asked
            // again (the name refused), it is cancelled.
            if (seen.contains(QStringLiteral("printer"))) {
                printer->reject();
                return;
            }
            // Adds two entries, the dialog and the file name it proposes. It is accepted
            // unchanged, so the PDF has to land at the proposed place.
            seen << QStringLiteral("printer") << printer->printer()->outputFileName();
            if (const QString pictures = qEnvironmentVariable("QX_PICTURES"); !pictures.isEmpty())
                printer->grab().save(QDir(pictures).filePath(QStringLiteral("preview-print-dialog.png")));
            printer->accept();
        } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            if (seen.contains(QStringLiteral("file"))) {
                files->reject();
                return;
            }
            seen << QStringLiteral("file") << files->directory().absolutePath();
            files->selectFile(pdf);
            // QFileDialog keeps its accept() protected, so it is called through the public one of
            // QDialog, which still ends up in the file dialog's own version.
            QMetaObject::invokeMethod(files, &QDialog::accept);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // No message box is expected. Its text goes into the list, so the comparison fails and
            // shows what it said, and closing it keeps the test from hanging.
            seen << box->text();
            box->reject();
        }
    };
    answer.start();
    // The dialogs run their own event loops inside trigger(), where the timer goes on firing, so
    // this returns only when the last of them is closed.
    form->findChild<QAction *>(preview ? QStringLiteral("FilePrintPreview") : QStringLiteral("FilePrint"))->trigger();
    answer.stop();

    const QStringList expected = preview ? QStringList{QStringLiteral("print"), QStringLiteral("preview"),
                                                       QStringLiteral("printer"), pdf, QStringLiteral("closed")}
                                         : QStringList{QStringLiteral("print"), QStringLiteral("file"), folder};
    // Joined into one string so that a failure shows the whole sequence of dialogs on both sides.
    QCOMPARE(seen.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
    QVERIFY(FPrompts.Asked.isEmpty());
    QVERIFY2(PdfPageTexts(pdf).value(0).contains(QStringLiteral("the printed line")), qPrintable(pdf));
    // Written with the mode a new file gets under the umask, not a private one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(pdf).constData(), &info), 0);
    // The umask can only be read by setting it, which is why it was set to 0 and put back at once.
    // With a umask of 022 the expected mode is 0644.
    QCOMPARE(int(info.st_mode & 0777), int(0666 & ~mask));
    // Hidden files are listed too, so a temporary file left behind by the printing would show up
    // here.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("main.pdf"),
                                                                             QStringLiteral("main.txt")}));
}

QTEST_MAIN(tst_Printing)
#include "tst_Printing.moc"
