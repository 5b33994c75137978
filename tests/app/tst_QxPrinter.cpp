// The page recorder: margins, page list and playback to the PDF printer.

#include "app/printing/PrintPreview.h"
#include "app/printing/QxPrinter.h"
#include "tests/common/Pictures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;
using qx::test::SavePicture;

namespace {

// Page count of a PDF as poppler reads it; -1 without pdfinfo.
int PdfPages(const QString &file)
{
    // Looking for the tool first keeps -1, on which callers skip, apart from 0, which means that
    // no page count was found in the output.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return -1;
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished();
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void UsePdf(TQxPrinter &printer, const QString &file)
{
    // The index is looked up by name because the list also holds whatever printers the machine
    // has.
    printer.SetPrinterIndex(int(TQxPrinter::Printers().indexOf(PdfPrinterName())));
    printer.PdfFileName = file;
}

} // namespace

// Exercises margin arithmetic, the job cycle from BeginDoc to EndDoc or AbortDoc, and the preview
// dialog. A plain BeginDoc records pages that PrintPages or the preview can use after EndDoc,
// while BeginDoc(false) prints them as they are drawn. In both cases the first page is open at
// once and NewPage starts each later one, which is why the loops call it only for i > 0.
class TestQxPrinter : public QObject
{
    Q_OBJECT
private slots:
    void marginToPixels_data()
    {
        QTest::addColumn<int>("mm");
        QTest::addColumn<int>("pixels");
        // The size is in hundredths of a millimetre, so 21000 is 210 mm. For the first row, 10 *
        // 100 * 9921 / 21000 = 472.4, which gives 472.
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        // A4 width at 1200 dpi: 9921 pixels over 210 mm.
        QTest::newRow("10 mm") << 10 << 9921 << 21000 << 472;
        // 25 * 100 * 4961 / 21000 = 590.6, so truncating would give 590 where rounding to the
        // nearest gives 591.
        QTest::newRow("rounds up") << 25 << 4961 << 21000 << 591;
        QTest::newRow("zero") << 0 << 9921 << 21000 << 0;
        // An unknown size must give 0 and not a division by zero.
        QTest::newRow("no size") << 10 << 9921 << 0 << 0;
    }
    void marginToPixels()
    {
        QFETCH(int, mm);
        QFETCH(int, pixels);
        QFETCH(int, size);
        QFETCH(int, expected);
        QCOMPARE(MarginToPixels(mm, pixels, size), expected);
    }

    void pdfPrinterAlwaysListed()
    {
        QCOMPARE(TQxPrinter::Printers().last(), PdfPrinterName());
        TQxPrinter printer;
        // A new printer already has a valid selection, without any call to SetPrinterIndex.
        QVERIFY(printer.PrinterIndex() >= 0);
    }

    void beginDocConvertsMarginsAndLocksThem()
    {
        QTemporaryDir dir;
        TQxPrinter printer;
        UsePdf(printer, dir.filePath("m.pdf"));
        printer.SetLeftMargin(10);
        printer.SetTopMargin(20);
        printer.BeginDoc();
        const int res = printer.Resolution();
        // Margins are set in millimetres, but after BeginDoc the getters answer in pixels: at 1200
        // dpi, 10 mm becomes 10 * 1200 / 25.4 = 472.
        QCOMPARE(printer.LeftMargin(), int(std::lround(10 * res / 25.4)));
        QCOMPARE(printer.TopMargin(), int(std::lround(20 * res / 25.4)));
        const QRect r = printer.PrintRect();
        QCOMPARE(r.left(), printer.OffsetX() + printer.LeftMargin());
        QCOMPARE(r.top(), printer.OffsetY() + printer.TopMargin());
        // QRect counts both edge pixels in its width, hence one more than PrintableWidth.
        QCOMPARE(r.width(), printer.PrintableWidth() + 1);
        // Despite its name PageWidthMM is in hundredths of a millimetre, so this accepts more than
        // 200 mm and up to 210 mm.
        QVERIFY(printer.PageWidthMM() > 20000 && printer.PageWidthMM() <= 21000);
        try {
            printer.SetRightMargin(5);
            QFAIL("margin changed while printing");
        } catch (const EPrinterError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Can't change margins while printing"));
        }
        printer.EndDoc();
        QCOMPARE(printer.LeftMargin(), int(std::lround(10 * res / 25.4))); // pixels until set again
        // The page width is known only during a job and drops back to 0 at EndDoc, unlike the
        // margins.
        QCOMPARE(printer.PageWidthMM(), 0);
    }

    void noPrinterRefusesTheJob()
    {
        TQxPrinter printer;
        // Index -1 means no printer is selected.
        printer.SetPrinterIndex(-1);
        try {
            printer.BeginDoc();
            QFAIL("job started without a printer");
        } catch (const EPrinterError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Could not find a printer!"));
        }
        // A refused BeginDoc leaves no job open, so there is nothing to end or abort.
        QVERIFY(!printer.Printing());
    }

    // Pages recorded, events in order, a range clamped to the recorded pages.
    void printPagesClampsTheRange()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("p.pdf");
        TQxPrinter printer;
        UsePdf(printer, file);
        QStringList events;
        printer.OnBeforePage = [&](TQxPrinter &, int n) { events << QStringLiteral("b%1").arg(n); };
        printer.OnAfterPage = [&](TQxPrinter &, int n) { events << QStringLiteral("a%1").arg(n); };
        printer.BeginDoc();
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                printer.NewPage();
            printer.Canvas().drawText(printer.PrintRect(), Qt::AlignLeft, QString::number(i + 1));
        }
        printer.EndDoc();
        QCOMPARE(printer.PageCount(), 3);
        // While recording, the events number pages from 0.
        QCOMPARE(events, QStringList({"b0", "a0", "b1", "a1", "b2", "a2"}));
        events.clear();
        // The range counts from 1, so 0 is raised to 1 and 99 lowered to 3. The events of this
        // playback count from 1 too, unlike those of the recording.
        printer.PrintPages(0, 99);
        QCOMPARE(events, QStringList({"b1", "a1", "b2", "a2", "b3", "a3"}));
        // Comes after the event checks, so that they still count on a machine without pdfinfo.
        const int pages = PdfPages(file);
        if (pages < 0)
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QCOMPARE(pages, 3);
    }

    // A job that no preview follows prints its pages as they are drawn,
    // writing the PDF beside its target and renaming it over once complete.
    void directJobPrintsAsItDraws()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("d.pdf");
        TQxPrinter printer;
        UsePdf(printer, file);
        QStringList events;
        printer.OnBeforePage = [&](TQxPrinter &, int n) { events << QStringLiteral("b%1").arg(n); };
        printer.OnAfterPage = [&](TQxPrinter &, int n) { events << QStringLiteral("a%1").arg(n); };
        printer.BeginDoc(false);
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                printer.NewPage();
            printer.Canvas().drawText(printer.PrintRect(), Qt::AlignLeft, QString::number(i + 1));
        }
        // The target name must not appear before EndDoc, even though two pages are already
        // finished.
        QVERIFY(!QFile::exists(file));
        QVERIFY_THROWS_EXCEPTION(EPrinterError, printer.PageCanvas(0)); // printed already
        printer.EndDoc();
        // Printed pages can no longer be drawn on, but they still count.
        QCOMPARE(printer.PageCount(), 3);
        QCOMPARE(events, QStringList({"b0", "a0", "b1", "a1", "b2", "a2"}));
        // Hidden files are listed too, so that a leftover temporary file with a leading dot would
        // show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"d.pdf"});
        const int pages = PdfPages(file);
        if (pages < 0)
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QCOMPARE(pages, 3);
    }

    // An aborted direct job, and one whose file cannot be written, leave
    // what was there before and no partial file.
    void directJobNeverLeavesHalfAFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("old.pdf");
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier output");
        old.close();
        TQxPrinter printer;
        UsePdf(printer, file);
        printer.BeginDoc(false);
        printer.Canvas().drawText(printer.PrintRect(), Qt::AlignLeft, QStringLiteral("dropped"));
        // Finishes the first page, so the abort has to throw away output already printed and not
        // just an empty job.
        printer.NewPage();
        printer.AbortDoc();
        QVERIFY(!printer.Printing());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier output"));
        old.close();

        // A folder that is a file: refused at the start, for root too.
        UsePdf(printer, dir.filePath("old.pdf/inner.pdf"));
        // The path runs through old.pdf, which is a file, so no output can be created there. The
        // error must come from BeginDoc itself, before any page is drawn.
        QVERIFY_THROWS_EXCEPTION(EPrinterError, printer.BeginDoc(false));
        QVERIFY(!printer.Printing());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
    }

    // Zoom by typed scale and by mode, the page-width fit following the
    // window, and page navigation.
    void previewScalesAndPages()
    {
        QTemporaryDir dir;
        TQxPrinter printer;
        UsePdf(printer, dir.filePath("v.pdf"));
        printer.BeginDoc();
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                printer.NewPage();
            QPainter &canvas = printer.Canvas();
            QFont font(QStringLiteral("DejaVu Sans"));
            // The size is in printer pixels, so half the resolution makes letters half an inch
            // high on paper at any dpi.
            font.setPixelSize(printer.Resolution() / 2);
            canvas.setFont(font);
            // Pulling the bottom edge up by half the height tints only the upper half of the
            // printable area.
            canvas.fillRect(printer.PrintRect().adjusted(0, 0, 0, -printer.PrintRect().height() / 2), QColor(0xC0, 0xD0, 0xF0));
            canvas.drawText(printer.PrintRect(), Qt::AlignCenter, QStringLiteral("Page %1").arg(i + 1));
        }
        printer.EndDoc();

        TQxPrinterPreviewDlg dialog(printer);
        dialog.resize(900, 700);
        dialog.show();
        // The window has to be on screen first, because later checks measure the viewport and the
        // page panel.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.Scale(), 100);
        QCOMPARE(dialog.CurrentPage(), 1);
        QVERIFY(!dialog.PrevPageBtn->isEnabled());
        QVERIFY(dialog.NextPageBtn->isEnabled());

        for (const QString &text : {QStringLiteral("85"), QStringLiteral("85%"), QStringLiteral(" 85 % ")}) {
            // Going back to 100 makes each spelling prove its own change to 85 and not pass on the
            // result of the one before.
            dialog.SetScale(100);
            dialog.ScaleCombo->setEditText(text);
            dialog.ApplyScaleText();
            QCOMPARE(dialog.Scale(), 85);
            QCOMPARE(dialog.ScaleCombo->currentText(), QStringLiteral("85%"));
        }
        const QSize at85 = dialog.MainPagePanel->size();
        // Text that is no scale leaves the zoom as it was, and the box goes back to showing it.
        dialog.ScaleCombo->setEditText(QStringLiteral("big"));
        dialog.ApplyScaleText();
        QCOMPARE(dialog.Scale(), 85);
        QCOMPARE(dialog.ScaleCombo->currentText(), QStringLiteral("85%"));
        // The paper at 85 % is 85 % of its size on the screen.
        const double mm = printer.PaperPixels().width() * 25.4 / printer.Resolution();
        // Millimetres become inches, then screen pixels, then 85 %: 210 mm at 96 dpi is about 794
        // pixels, or 675 at this zoom. The two pixels of slack absorb rounding.
        QVERIFY(std::abs(at85.width() - mm / 25.4 * dialog.logicalDpiX() * 0.85) <= 2);
        SavePicture(dialog, "preview-85");

        dialog.ScaleCombo->setEditText(QStringLiteral("Page width"));
        dialog.ApplyScaleText();
        QCOMPARE(dialog.ScaleMode(), int(TQxPrinterPreviewDlg::PageWidth));
        const int viewport = dialog.ScrollBox->viewport()->width();
        QVERIFY(dialog.PagesPanel->width() <= viewport);
        // The upper bound alone would also pass for a tiny page, so the fit may leave less than 40
        // pixels unused.
        QVERIFY(dialog.PagesPanel->width() > viewport - 40);
        SavePicture(dialog, "preview-pagewidth");
        const int before = dialog.Scale();
        dialog.resize(600, 700);
        // Retried because the new fit follows the resize through the event loop. The viewport is
        // read afresh below, as the width stored earlier belongs to the old window size.
        QTRY_VERIFY(dialog.Scale() < before);
        QVERIFY(dialog.PagesPanel->width() <= dialog.ScrollBox->viewport()->width());

        dialog.NextPageBtn->click();
        dialog.NextPageBtn->click();
        QCOMPARE(dialog.CurrentPage(), 3);
        QCOMPARE(dialog.PageSpinEdit->value(), 3);
        QVERIFY(!dialog.NextPageBtn->isEnabled());
        // Page number and buttons stay in step both ways: the clicks moved the spin box to 3, and
        // setting it to 2 turns the page and enables both buttons.
        dialog.PageSpinEdit->setValue(2);
        QCOMPARE(dialog.CurrentPage(), 2);
        QVERIFY(dialog.PrevPageBtn->isEnabled() && dialog.NextPageBtn->isEnabled());
    }
};

QTEST_MAIN(TestQxPrinter)
#include "tst_QxPrinter.moc"
