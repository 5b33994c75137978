// The control core on a 100,000-line document: find, offset mapping and
// paging.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace qx;

namespace {

// Tied to the arguments of BM_FindNextHits: one line in ten holds the searched word, so 100,000
// lines give the 10,000 hits its largest case asks for.
constexpr int DocumentLines = 100000;

// Code-like lines of about 60 characters; every tenth line holds "needle".
QStringList MakeDocument()
{
    QStringList lines;
    lines.reserve(DocumentLines);
    for (int i = 0; i < DocumentLines; ++i) {
        if (i % 10 == 5)
            lines << QStringLiteral("    call(needle, %1); // look here").arg(i);
        else
            lines << QStringLiteral("    int value%1 = compute(alpha, beta) + %2; // note")
                         .arg(i)
                         .arg(i % 97);
    }
    return lines;
}

// The view has to be declared before the memo, which is given its address: members are built in
// this order and destroyed in reverse.
struct TDocument
{
    TQxHeadlessView view{8, 16, 80, 25};
    TQxMemoCore memo{&view};
    TDocument() { memo.SetLines(MakeDocument()); }
};

// Built on the first call and shared by the benchmarks of this program. They call it ahead of
// their timing loops, so the building is not measured, and one that alters the text has to put it
// back.
TDocument &Document()
{
    static TDocument doc;
    return doc;
}

// Takes the column first, while the position is built line first. Dropping the selection keeps one
// pass from starting with what the previous one left selected.
void PlaceCaret(TQxMemoCore &memo, int col, int line)
{
    memo.EditView().SetCaretPos({line, col});
    memo.EditView().ClearSelection(false);
}

void BM_FindTextNoHit(benchmark::State &state)
{
    TQxMemoCore &memo = Document().memo;
    const int options = int(state.range(0));
    // A backward search starts on the last line, so it too has the document ahead of it. No
    // generated line contains the searched word, so the search cannot end early on a hit.
    const int startLine = (options & foBackward) ? DocumentLines - 1 : 0;
    for (auto _ : state) {
        PlaceCaret(memo, 0, startLine);
        benchmark::DoNotOptimize(TQxMemoFind::FindText(memo.EditView(),
                                                       QStringLiteral("zebra"), options));
    }
    state.SetLabel(QStringLiteral("options 0x%1").arg(options, 2, 16, QLatin1Char('0')).toStdString());
}
BENCHMARK(BM_FindTextNoHit)
    ->Arg(foForward)
    ->Arg(foMatchCase)
    ->Arg(foWholeWord)
    ->Arg(foNotInTag)
    ->Arg(foBackward)
    ->Arg(foMatchCase | foWholeWord | foNotInTag)
    ->Unit(benchmark::kMillisecond);

void BM_FindNextHits(benchmark::State &state)
{
    TQxMemoCore &memo = Document().memo;
    const int hits = int(state.range(0));
    for (auto _ : state) {
        // Placed once per pass and not between hits: wherever one FindText leaves the view is
        // where the next one begins.
        PlaceCaret(memo, 0, 0);
        for (int i = 0; i < hits; ++i)
            benchmark::DoNotOptimize(TQxMemoFind::FindText(memo.EditView(),
                                                           QStringLiteral("needle"), foForward));
    }
    state.SetComplexityN(hits);
    // The inverted rate is the time per hit: 1000 hits in a pass of 2 ms are 500,000 per second,
    // shown as 2 microseconds.
    state.counters["per_hit"] = benchmark::Counter(
        double(hits), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FindNextHits)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_PosToOffsetAtEnd(benchmark::State &state)
{
    TQxMemoCore &memo = Document().memo;
    const int last = DocumentLines - 1;
    // Nothing changes the text between passes, so this is the cost of asking again, in contrast to
    // the two benchmarks with edits below.
    for (auto _ : state)
        benchmark::DoNotOptimize(memo.EditView().PosToOffset({last, 5}));
}
BENCHMARK(BM_PosToOffsetAtEnd);

void BM_OffsetToPosAtEnd(benchmark::State &state)
{
    TQxMemoCore &memo = Document().memo;
    // Computed before the loop, so only the way back from offset to position is timed.
    const qint64 offset = memo.EditView().PosToOffset({DocumentLines - 1, 5});
    for (auto _ : state) {
        const TQxPos pos = memo.EditView().OffsetToPos(offset);
        benchmark::DoNotOptimize(pos);
    }
}
BENCHMARK(BM_OffsetToPosAtEnd);

// An edit on the last line only re-measures that line; one on the first
// line re-measures all of them.
void BM_PosToOffsetAfterEdit(benchmark::State &state)
{
    TQxMemoCore &memo = Document().memo;
    const int edited = int(state.range(0));
    const int last = DocumentLines - 1;
    for (auto _ : state) {
        // Only reports a change; the text itself stays as it is, so there is nothing to restore
        // afterwards.
        memo.TextChangedFrom(edited);
        benchmark::DoNotOptimize(memo.EditView().PosToOffset({last, 5}));
    }
    state.SetLabel(edited == 0 ? "edit on the first line" : "edit on the last line");
}
BENCHMARK(BM_PosToOffsetAfterEdit)->Arg(DocumentLines - 1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Replacing one line (what typing does) moves the offsets behind it; caret
// tracking is off so that the whole-text rebuild of a bulk edit stays out.
void BM_PosToOffsetAfterLinePut(benchmark::State &state)
{
    TQxMemoCore &memo = Document().memo;
    const int edited = int(state.range(0));
    const int last = DocumentLines - 1;
    const QString original = memo.Lines()->Get(edited);
    const QString longer = original + QStringLiteral("x");
    memo.EditView().Selection().CaretTracking = false;
    bool flip = false;
    for (auto _ : state) {
        // Alternates between the longer and the original text, so each Put changes the length by
        // one character and really shifts the offsets behind the line.
        memo.Lines()->Put(edited, (flip = !flip) ? longer : original);
        benchmark::DoNotOptimize(memo.EditView().PosToOffset({last, 5}));
    }
    // After an odd number of passes the longer line would remain in the shared document. It is put
    // back while tracking is still off.
    memo.Lines()->Put(edited, original);
    memo.EditView().Selection().CaretTracking = true;
    state.SetLabel(edited == 0 ? "put on the first line" : "put on the last line");
}
BENCHMARK(BM_PosToOffsetAfterLinePut)->Arg(DocumentLines - 1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One typed character as the caret sees it: the line is replaced, then the
// caret column moves, which re-measures the horizontal extent of the text.
void BM_LinePutThenCaretColumn(benchmark::State &state)
{
    TQxMemoCore &memo = Document().memo;
    const int line = DocumentLines / 2;
    const QString original = memo.Lines()->Get(line);
    PlaceCaret(memo, 0, line);
    memo.EditView().Selection().CaretTracking = false; // the store's whole-text rebuild is not typing's
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        memo.Lines()->Put(line, flip ? original + QStringLiteral("x") : original);
        // Tracking is on just for the caret move and off again before the next Put.
        memo.EditView().Selection().CaretTracking = true;
        // The column alternates between 1 and 0, starting from 0, so the call never asks for the
        // column the caret already has.
        memo.EditView().SetCaretCol(flip ? 1 : 0);
        memo.EditView().Selection().CaretTracking = false;
    }
    memo.Lines()->Put(line, original);
    memo.EditView().Selection().CaretTracking = true;
}
BENCHMARK(BM_LinePutThenCaretColumn)->Unit(benchmark::kMicrosecond);

void BM_PageDownThroughDocument(benchmark::State &state)
{
    TQxMemoCore &memo = Document().memo;
    int pages = 0;
    for (auto _ : state) {
        PlaceCaret(memo, 3, 0);
        // The scroll position is reset along with the caret, so each pass pages through the same
        // screens.
        memo.EditView().SetTopLine(0);
        pages = 0;
        // Ends when the caret reaches the last line, so it depends on MovePage advancing the caret
        // on each call.
        while (memo.EditView().Selection().CaretLine < DocumentLines - 1) {
            memo.EditView().MovePage(1, 0);
            ++pages;
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PageDownThroughDocument)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
