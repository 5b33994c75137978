// What the main window writes of a soft-wrapped document: the plain bytes
// of an encrypted save, the HTML conversion and the printed pages are those
// of the same text unwrapped, with some rows still waiting for their reflow,
// and the wrapped document is left as it was (rows, undo, modified flag).

#include "tests/common/FormControls.h"
#include "tests/editor/MemoTestFixture.h"
#include "MainWindowFixture.h"

#include "app/documents/EncryptedFile.h"
#include "app/shell/Main.h"
#include "app/printing/PrintController.h"
#include "app/printing/PrintDocument.h"
#include "app/printing/QxPrinter.h"
#include "editor/core/QxRowMap.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

using qx::test::Controls;

using namespace qx;

namespace {

// C lines: empty ones, comments opening and closing over lines, strings,
// tabs, long runs without a break and surrogate pairs beside wrap points.
QStringList RandomSource(QRandomGenerator &rng, int count)
{
    // The pieces are picked at random, so comment marks may open and never close, or close without
    // opening. The emoji takes two UTF-16 units, which lets a wrap point fall beside or inside a
    // pair.
    static const QString pieces[] = {QStringLiteral("int"), QStringLiteral("value"), QStringLiteral("/*"),
                                     QStringLiteral("*/"), QStringLiteral("//"), QStringLiteral("\t"),
                                     QStringLiteral("\"str\""), QStringLiteral(" "), QStringLiteral(", "),
                                     QStringLiteral("\U0001F600"), QStringLiteral("a<b&c;"), QStringLiteral("{")};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        // One draw from 0 to 99 settles the kind of line: below 15 it stays empty, 15 to 54 gives
        // a short line, 55 to 74 a long one with blanks in it, and 75 upwards a long one with no
        // blank at all.
        const int kind = int(rng.bounded(100));
        if (kind >= 15) {
            // Lengths count UTF-16 units: 0 to 39 for short lines, 60 to 459 for long ones. The
            // loop below adds whole pieces, so a line may end a few units past its target, and a
            // target of 0 gives one more empty line.
            const int target = kind < 55 ? int(rng.bounded(40)) : 60 + int(rng.bounded(400));
            const bool noBreaks = kind >= 75;
            while (line.size() < target) {
                if (noBreaks)  // a row may end inside a comment mark or a pair
                    line += rng.bounded(3) == 0 ? QStringLiteral("/*\U0001F600") : QStringLiteral("z*/");
                else
                    line += pieces[rng.bounded(int(std::size(pieces)))];
                if (!noBreaks && rng.bounded(3) == 0)
                    line += QLatin1Char(' ');
            }
        }
        lines << line;
    }
    return lines;
}

bool HasPdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The final "-" sends the text to standard output instead of a file. If the tool fails or times
// out, the result is empty or partial, so a caller needs at least one check for text that must be
// present; checks for absent text alone would pass.
QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Snapshot taken before and after each output and compared as a whole. Pending is part of it, so
// an output that finishes the waiting reflow fails the test even when the text it wrote is right.
struct TState
{
    QStringList Rows;
    int Revision = 0;
    bool Modified = false;
    int UndoCount = 0;
    bool Pending = false;
    explicit TState(const TQxMemo &m)
        : Rows(test::ViewRows(m.Core())), Revision(m.Core().EditView().Caches().Revision),
          Modified(m.Core().FileState().Modified), UndoCount(m.Core().UndoList().Count()),
          Pending(m.Core().EditView().WrapRows().WrapPending())
    {
    }
    bool operator==(const TState &o) const
    {
        return Rows == o.Rows && Revision == o.Revision && Modified == o.Modified && UndoCount == o.UndoCount
               && Pending == o.Pending;
    }
};

} // namespace

class tst_WrappedOutput : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    void initTestCase() { UseTemporaryConfig(); }
    void init()
    {
        InitFolders();
        FPrompts.DefaultAnswer = mrOk;
    }
    void cleanup() { CleanupFolders(); }

    void outputsEqualThoseOfUnwrappedText_data();
    void outputsEqualThoseOfUnwrappedText();
    void printedSelectionIsTheLinesOfItsRows();

private:
    // Pages of memo recorded by a print job without header and footer.
    QList<QByteArray> RecordedPages(TMainForm &form, TQxMemo *memo, bool syntax, bool wordWrap);
};

// Both documents are recorded with the same default settings and margins, leaving the memo as the
// one difference between two calls with equal flags. The margins go to the printer before
// BeginDoc, and the pages are read back after EndDoc.
QList<QByteArray> tst_WrappedOutput::RecordedPages(TMainForm &form, TQxMemo *memo, bool syntax, bool wordWrap)
{
    TQxPrinter &printer = form.Printing().Printer();
    TPrintSettings settings;
    settings.EnableHeader = settings.EnableFooter = false;
    printer.SetLeftMargin(settings.Margins[0]);
    printer.SetTopMargin(settings.Margins[1]);
    printer.SetRightMargin(settings.Margins[2]);
    printer.SetBottomMargin(settings.Margins[3]);
    TPrintChoices choices;
    choices.Syntax = syntax;
    choices.WordWrap = wordWrap;
    printer.BeginDoc();
    TDocumentPrintJob job(printer, settings, choices, memo, nullptr);
    // Every line, as the print command asks for them.
    const TQxRowMap &rows = memo->Core().EditView().Rows();
    // Counts document lines, not rows: a row adds one unless it continues the row above, and row 0
    // is counted regardless. Four rows of which the second and third are continuations give 2
    // lines, recorded as 0 to 1. The wrapped and the plain document thus ask for the same range.
    int lines = 0;
    for (int i = 0; i < rows.Count(); ++i)
        lines += (i == 0 || !rows.Continues(i)) ? 1 : 0;
    job.Record(0, lines - 1);
    printer.EndDoc();
    QList<QByteArray> pages;
    for (int i = 0; i < printer.PageCount(); ++i)
        pages << printer.Pages(i).data();
    return pages;
}

void tst_WrappedOutput::outputsEqualThoseOfUnwrappedText_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-8, seed 21") << 21u << 2;
    QTest::newRow("UTF-16 BE, seed 22") << 22u << 4;
    QTest::newRow("ANSI, seed 23") << 23u << 1;
}

void tst_WrappedOutput::outputsEqualThoseOfUnwrappedText()
{
    QFETCH(quint32, seed);
    QFETCH(int, encoding);
    // One generator serves all three rounds, so a failure repeats with its seed. An extra draw
    // anywhere shifts every later text, slice count and wrap choice.
    QRandomGenerator rng(seed);
    auto form = ShowForm(FormOptions());
    TQxPrinter &printer = form->Printing().Printer();
    printer.SetPrinterIndex(int(TQxPrinter::Printers().indexOf(PdfPrinterName())));
    printer.PdfFileName = Path(QStringLiteral("out.pdf"));
    for (int round = 0; round < 3; ++round) {
        const QString what = QStringLiteral("round %1").arg(round);
        // Between 20 and 79 lines per round.
        QStringList text = RandomSource(rng, 20 + int(rng.bounded(60)));
        const QByteArray bytes = (text.join(QStringLiteral("\n")) + QStringLiteral("\n")).toUtf8();
        // One name in two folders: the page title is the same.
        const QString name = QStringLiteral("doc%1.c").arg(round);
        QVERIFY(WriteBytes(Path(QStringLiteral("ref/") + name), bytes));
        QVERIFY(WriteBytes(Path(QStringLiteral("wrap/") + name), bytes));
        QVERIFY(form->OpenFile(Path(QStringLiteral("ref/") + name)));
        TQxMemo *reference = form->ActiveMemo();
        QVERIFY(form->OpenFile(Path(QStringLiteral("wrap/") + name)));
        TQxMemo *wrapped = form->ActiveMemo();
        // The coloured conversion and print need a syntax with styles, which the .c file name has
        // to bring. The two memos must also be distinct, or the document would be compared with
        // itself.
        QVERIFY(wrapped != reference && wrapped->Core().Document().Syntax().Styles);
        // A wrapped document has no folding; nor has the one it is held against.
        reference->Core().Folding().SetAllowFolding(false);
        for (TQxMemo *m : {reference, wrapped}) {
            // The files on disk are UTF-8 in every case; the encoding under test is set on the
            // open documents, the same for both. The byte order mark is switched on in round 1
            // only.
            m->Core().Document().SetEncoding(*platform::EncodingOfCode(encoding));
            m->Core().Document().File().Format.Bom = round == 1;
        }
        // Some rows left waiting for their reflow.
        wrapped->Core().EditView().WrapRows().SetWrapAtOnceRows(0);
        // The limits are in place before wrapping is switched on, so the switch itself already
        // works under them. A step of 1 to 5 rows and 0 to 3 slices run by hand leave the reflow
        // at a different point in each round.
        wrapped->Core().EditView().WrapRows().SetWrapStepRows(1 + int(rng.bounded(5)));
        wrapped->Core().EditView().WrapRows().SetWordWrap(true);
        for (int k = int(rng.bounded(4)); k > 0; --k)
            wrapped->Core().EditView().WrapRows().RunWrapSlice(-1);
        wrapped->Core().EditView().WrapRows().SetWrapHeld(
            true); // no idle slice while the test runs events
        QVERIFY2(wrapped->Core().EditView().Rows().Count() > text.size(), qPrintable(what));
        // The same edit goes into both documents, which keeps their texts equal while giving the
        // wrapped one an undo step. The snapshot follows the edit; taken earlier, it would differ
        // from every later state.
        wrapped->Core().EditView().SetCaretPos({0, 0});
        TQxEditOps::SetSelText(wrapped->Core(), QStringLiteral("int "));
        reference->Core().EditView().SetCaretPos({0, 0});
        TQxEditOps::SetSelText(reference->Core(), QStringLiteral("int "));
        const TState before(*wrapped);

        // The plain bytes an encrypted save writes.
        for (TQxMemo *m : {reference, wrapped})
            m->Core().Document().File().Password = QStringLiteral("secret");
        // The save returns an error text, empty on success. What is compared is the decrypted
        // content, so the check does not depend on two encryptions of equal bytes being equal.
        QVERIFY(form->DocumentController().SaveEncryptedDocument(*reference, Path(QStringLiteral("ref.enc"))).isEmpty());
        QVERIFY(form->DocumentController().SaveEncryptedDocument(*wrapped, Path(QStringLiteral("wrap.enc"))).isEmpty());
        QByteArray plainRef, plainWrapped;
        QVERIFY(DecryptDocument(ReadBytes(Path(QStringLiteral("ref.enc"))), "secret", plainRef));
        QVERIFY(DecryptDocument(ReadBytes(Path(QStringLiteral("wrap.enc"))), "secret", plainWrapped));
        QVERIFY2(plainWrapped == plainRef, qPrintable(what));
        QVERIFY2(TState(*wrapped) == before, qPrintable(what));

        // The HTML conversions, coloured and plain, as new documents.
        for (const bool coloured : {true, false}) {
            // The conversion works on the active document and leaves its result as the new active
            // one. The source tab must therefore be brought forward before each conversion, and
            // the result read before the next switch.
            Controls(form).PageControl()->setCurrentWidget(reference->parentWidget());
            coloured ? form->Exporting().ConvertHtmlSyntaxClick() : form->Exporting().ConvertHtmlBWClick();
            const QStringList expected = form->ActiveMemo()->Core().Lines()->ToStringList();
            Controls(form).PageControl()->setCurrentWidget(wrapped->parentWidget());
            // Makes sure the switch took effect; otherwise the reference's HTML would be converted
            // next and the comparison would say nothing about the wrapped document.
            QCOMPARE(form->ActiveMemo(), wrapped);
            coloured ? form->Exporting().ConvertHtmlSyntaxClick() : form->Exporting().ConvertHtmlBWClick();
            QVERIFY2(form->ActiveMemo()->Core().Lines()->ToStringList() == expected,
                     qPrintable(what));
            QVERIFY2(TState(*wrapped) == before, qPrintable(what));
        }

        // The printed pages, coloured or black, the print's own wrap on or off.
        for (const bool syntax : {true, false}) {
            // Drawn once and used for both recordings, since a draw for each could compare pages
            // laid out differently.
            const bool wordWrap = rng.bounded(2) == 0;
            const QList<QByteArray> expected = RecordedPages(*form, reference, syntax, wordWrap);
            // Two empty page lists would compare equal.
            QVERIFY(!expected.isEmpty());
            QVERIFY2(RecordedPages(*form, wrapped, syntax, wordWrap) == expected, qPrintable(what));
            QVERIFY2(TState(*wrapped) == before, qPrintable(what));
        }
        wrapped->Core().EditView().WrapRows().SetWrapHeld(false);
    }
}

// Prints a selection that begins and ends inside wrapped lines, then reads the PDF's text back.
// Whole document lines are expected on paper, whatever part of their rows was selected.
void tst_WrappedOutput::printedSelectionIsTheLinesOfItsRows()
{
    if (!HasPdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QByteArray text;
    for (int i = 1; i <= 12; ++i)
        text += "line " + QByteArray::number(i) + (i % 3 == 0 ? QByteArray(" word").repeated(40) : QByteArray()) + "\n";
    QVERIFY(WriteBytes(Path(QStringLiteral("sel.txt")), text));
    auto form = ShowForm(FormOptions({Path(QStringLiteral("sel.txt"))}));
    TQxPrinter &printer = form->Printing().Printer();
    printer.SetPrinterIndex(int(TQxPrinter::Printers().indexOf(PdfPrinterName())));
    printer.PdfFileName = Path(QStringLiteral("sel.pdf"));
    TQxMemo *memo = form->ActiveMemo();
    memo->Core().EditView().WrapRows().SetWordWrap(true);
    // The row numbers looked up below hold only once no reflow is outstanding.
    memo->Core().EditView().WrapRows().FinishWrap();
    // The rows of lines 6 to 9: from a continuation row of line 6 to the
    // first row of line 9.
    const TQxRowMap &shown = memo->Core().EditView().Rows();
    int line6 = -1, line9 = -1, line = 0;
    for (int row = 0; row < shown.Count(); ++row) {
        if (row > 0 && !shown.Continues(row))
            ++line;
        if (line == 5 && line6 < 0 && row + 1 < shown.Count() && shown.Continues(row + 1))
            line6 = row + 1;
        if (line == 8 && line9 < 0)
            line9 = row;
    }
    QVERIFY(line6 > 0 && line9 > line6 + 2);
    TQxSelection &selState = memo->Core().EditView().Selection();
    // The selection is set backwards, its start on the later row, and in row numbers rather than
    // line numbers. Printing has to order the ends and map them to lines without changing the
    // stored values.
    selState.SelStartCol = 1;
    selState.SelStartLine = line9;
    selState.SelEndCol = 2;
    selState.SelEndLine = line6;
    const QStringList rows = test::ViewRows(memo->Core());
    QVERIFY(form->Printing().PrintSelection(false, TPrintChoices()));
    const QString page = PdfText(printer.PdfFileName);
    QVERIFY2(page.contains(QStringLiteral("6: line 6 word")) && page.contains(QStringLiteral("9: line 9 word")),
             qPrintable(page));
    QVERIFY2(!page.contains(QStringLiteral("line 5")) && !page.contains(QStringLiteral("line 10")), qPrintable(page));
    // The ends must still be in their reversed order, the rows unchanged, and the wrap hold off
    // after the print.
    QCOMPARE(memo->Core().EditView().Selection().SelStartLine, line9);
    QCOMPARE(memo->Core().EditView().Selection().SelEndLine, line6);
    QCOMPARE(test::ViewRows(memo->Core()), rows);
    QVERIFY(!memo->Core().EditView().WrapState().WrapHeld);
}

QTEST_MAIN(tst_WrappedOutput)
#include "tst_WrappedOutput.moc"
