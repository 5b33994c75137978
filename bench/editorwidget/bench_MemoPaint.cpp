// Painting and keystroke speed of the editor widget, offscreen.
//
//   FullPaint    one paint of a 200 x 60 view of heavily highlighted code, the
//                whole view selected, tab and line-break marks shown
//   PageDown     paging from top to bottom of a 100,000-line document (per page)
//   Keystroke    one typed character plus the repaint of the view, caret near
//                the end of a 1,000,000-line file
//   KeystrokePlainTextEdit  the same keystroke in Qt's own plain-text widget,
//                measured in the same run for scale

#include "text/QxMemoStrings.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "tests/common/TestPaths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <memory>

using namespace qx;

namespace {

QStringList CodeLines(int count)
{
    // Dense C++: keywords, numbers, strings, symbols, comments and tabs.
    static const QStringList pattern{
        QStringLiteral("\tfor (int i = 0; i < 0x400; ++i) { total += values[i] * 2.5; } // sum them"),
        QStringLiteral("\t\tconst char *name = \"value \\\"quoted\\\" text\"; static_cast<int>(name[0]);"),
        QStringLiteral("\tif (counter.get() > 42 && flag != false) return std::max(a, b) + sizeof(long);"),
        QStringLiteral("/* block comment over */ unsigned long mask = (1UL << 12) | 0xFF00; while (x--) {}"),
        QStringLiteral("\tswitch (kind) { case 1: break; case 2: continue; default: throw error(\"bad\"); }"),
        QStringLiteral("\t\tvirtual void paint(const QRect &r) override; public: private: protected: int z;"),
    };
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << pattern[i % pattern.size()];
    return out;
}

// Builds a highlighted editor whose text area holds about columns x rows cells. The space taken by
// everything but text is only known once the widget is laid out, so it is shown small, measured,
// and then resized to the wanted cells plus that space.
std::unique_ptr<TQxMemo> MakeMemo(int lines, int columns, int rows)
{
    auto memo = std::make_unique<TQxMemo>();
    TQxSyntax reader;
    reader.LoadSyntax(memo->Core(),
                      (qx::test::SourceDir() + QStringLiteral("/data/Syntax/CPP.syx")),
                      QStringLiteral("CPP"));
    memo->Core().SetLines(CodeLines(lines));
    memo->Core().Look().Style().ShowTabs = true;
    memo->Core().Look().Style().ShowLineBreak = true;
    TQxViewStyle viewStyle = memo->Core().Look().ViewStyle();
    viewStyle.LineNumbers = true;
    viewStyle.RightMargin = 0;
    memo->Core().Look().Style() = viewStyle;
    // Client size for the wanted text area.
    memo->resize(100, 100);
    // The widget goes through show and layout as usual, but no window appears.
    memo->setAttribute(Qt::WA_DontShowOnScreen);
    memo->show();
    // Layout and resize events must have been handled before the text rectangle is measured.
    QCoreApplication::processEvents();
    const QRect text = memo->ComputeTextRect();
    const int extraW = memo->width() - text.width();
    const int extraH = memo->height() - text.height();
    // With a CharWidth of 8, 200 columns ask for 1600 pixels plus extraW; the further 20 pixels
    // are slack so that the last column and row still fit.
    memo->resize(columns * memo->Core().EditView().Metrics().CharWidth + extraW + 20,
                 rows * memo->Core().EditView().Metrics().LineHeight + extraH + 20);
    QCoreApplication::processEvents();
    return memo;
}

// Calls the editor's paint routine directly for the whole image, without going through Qt's update
// queue. The painter ends when the function returns, which leaves the image free for the next
// call.
void PaintOnce(TQxMemo &memo, QImage &image)
{
    QPainter p(&image);
    memo.Paint(p, image.rect());
}

void BM_FullPaint(benchmark::State &state)
{
    auto memo = MakeMemo(2000, 200, 60);
    memo->Core().EditView().SelectAll();
    // Taken after MakeMemo's final resize, so the image matches the viewport that was asked for.
    QImage image(memo->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    PaintOnce(*memo, image);  // the line states are cached from here on
    for (auto _ : state)
        PaintOnce(*memo, image);
    state.counters["rows"] = memo->Core().EditView().VisibleMetric(1);
    state.counters["cols"] = memo->Core().EditView().VisibleMetric(0);
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

// Same document and view size as BM_FullPaint but nothing selected, so the gap between the two
// results is the cost of drawing the selection.
void BM_FullPaintNoSelection(benchmark::State &state)
{
    auto memo = MakeMemo(2000, 200, 60);
    QImage image(memo->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    PaintOnce(*memo, image);
    for (auto _ : state)
        PaintOnce(*memo, image);
}
BENCHMARK(BM_FullPaintNoSelection)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State &state)
{
    auto memo = MakeMemo(100000, 120, 50);
    QImage image(memo->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Must be above zero, or the paging loop below would never move on. With about 50 visible
    // rows, one pass over the 100,000 lines is about 2,000 paints.
    const int page = memo->Core().EditView().VisibleMetric(1);
    int pages = 0;
    for (auto _ : state) {
        // Each pass pages through the whole document from a cold cache.
        state.PauseTiming();
        memo->Scanner().InvalidateAllStyles();
        memo->Core().EditView().SetTopLine(0);
        state.ResumeTiming();
        while (memo->Core().EditView().Metrics().TopLine <
               memo->Core().EditView().HiddenRows().MaxTopLine()) {
            memo->Core().EditView().SetTopLine(memo->Core().EditView().Metrics().TopLine + page);
            PaintOnce(*memo, image);
            ++pages;
        }
    }
    // Pages are summed over all passes, so this average gives the pages of one pass.
    state.counters["pages"] = benchmark::Counter(pages, benchmark::Counter::kAvgIterations);
    // A rate turned upside down: time divided by pages, in seconds. 2,000 pages in 0.5 s give
    // 0.00025, which the console prints with a micro suffix as 250u.
    state.counters["per_page_us"] =
        benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Keystroke(benchmark::State &state)
{
    auto memo = MakeMemo(1000000, 120, 50);
    QImage image(memo->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const int line = memo->Core().Lines()->Count() - 10;
    memo->Core().EditView().GotoLineCol({line, 5});
    // The first paint stays outside the timed loop, so the loop does not pay for the first drawing
    // of this part of the file.
    PaintOnce(*memo, image);
    const QString original = memo->Core().Lines()->Get(line);
    int typed = 0;
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // The key as Qt delivers it, then the repaint Qt does for what the
        // edit invalidated.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        // The repaint it requests is only queued, and the processEvents call that follows carries
        // it out.
        QApplication::sendEvent(memo.get(), &press);
        QCoreApplication::processEvents();
        // Without this reset the line would grow with the iteration count and later keys would
        // cost more than early ones. Restoring text and caret every 200 keys, with the clock
        // stopped, keeps the runs comparable.
        if (++typed == 200) {
            state.PauseTiming();
            memo->Core().Lines()->Put(line, original);
            memo->Core().EditView().SetCaretCol(5);
            typed = 0;
            state.ResumeTiming();
        }
    }
}
// The function is run again for each repetition, set-up included, so every one starts with a fresh
// million-line document; only the statistics over the five are reported.
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same keystroke followed by a paint of the whole view (an upper bound).
void BM_KeystrokeFullRepaint(benchmark::State &state)
{
    auto memo = MakeMemo(1000000, 120, 50);
    QImage image(memo->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const int line = memo->Core().Lines()->Count() - 10;
    memo->Core().EditView().GotoLineCol({line, 5});
    PaintOnce(*memo, image);
    const QString original = memo->Core().Lines()->Get(line);
    int typed = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(memo.get(), &press);
        // Paints directly instead of running the event loop, so the whole view is drawn however
        // little the edit invalidated.
        PaintOnce(*memo, image);
        if (++typed == 200) {
            state.PauseTiming();
            memo->Core().Lines()->Put(line, original);
            memo->Core().EditView().SetCaretCol(5);
            typed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_KeystrokeFullRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Qt's plain-text widget with the same text, size and keystroke, for scale.
void BM_KeystrokePlainTextEdit(benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(CodeLines(1000000).join(QLatin1Char('\n')));
    // The same 120 x 50 cells as the editor above, taken as 8 x 16 pixels each, plus an allowance
    // for the frame and scroll bars: 1020 x 840.
    edit.resize(120 * 8 + 60, 50 * 16 + 40);
    edit.setAttribute(Qt::WA_DontShowOnScreen);
    edit.show();
    // Tenth block from the end, then five characters to the right: the same spot as in the editor
    // benchmarks. The cursor is a separate object, so moving it has no effect on the widget until
    // setTextCursor.
    QTextCursor cursor(edit.document()->findBlockByNumber(edit.document()->blockCount() - 10));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
    edit.setTextCursor(cursor);
    edit.ensureCursorVisible();
    QCoreApplication::processEvents();
    int typed = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&edit, &press);
        QCoreApplication::processEvents();
        if (++typed == 200) {
            state.PauseTiming();
            // One backspace for each typed character brings the line and cursor back to where they
            // began. The count must match the 200 above.
            for (int i = 0; i < 200; ++i) {
                QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
                QApplication::sendEvent(&edit, &back);
            }
            // Handles the repaints of the backspaces while the clock is still stopped.
            QCoreApplication::processEvents();
            typed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_KeystrokePlainTextEdit)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, whose constructor picks the platform plugin. It replaces
    // any value already set, so the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
