// Output of a soft-wrapped document: the HTML fragment of one line, the
// plain HTML page saved to a file, and the logical lines walked in order,
// each on the generated prose file whose every line wraps (and a quarter of
// it). Counters: extra_MB = the peak resident memory the operation added
// to what the wrapped document already held, rows and lines of the
// document. The document is read and wrapped once per size, untimed.
//
// Inputs come from bench/whole/gen.py: $QX_WHOLE_DIR (default /tmp/qx-whole)
// must hold prose1m.txt and prose1mq.txt.

#include "bench/common/BenchMemory.h"
#include "editor/core/QxLogicalLines.h"
#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace qx;

namespace {

using qxbench::DataFile;
using qxbench::ResetPeak;
using qxbench::StatusKb;

struct TWrapped
{
    TQxHeadlessView View{8, 16, 82, 40};
    TQxMemoCore Memo{&View};
};

// One wrapped document per file, kept for the process.
TWrapped *Wrapped(const char *name)
{
    static std::map<QString, std::unique_ptr<TWrapped>> documents;
    const QString path = DataFile(name);
    auto &slot = documents[path];
    if (!slot) {
        if (!QFile::exists(path))
            return nullptr;
        slot = std::make_unique<TWrapped>();
        slot->Memo.Lines()->LoadFromFile(path);
        slot->Memo.EditView().WrapRows().SetWordWrap(true);
        slot->Memo.EditView().WrapRows().FinishWrap();
        slot->Memo.UndoList().Clear();
    }
    return slot.get();
}

template <typename F>
void Measure(benchmark::State &state, const char *name, F &&operation)
{
    TWrapped *w = Wrapped(name);
    if (!w) {
        state.SkipWithError("generate the inputs with bench/whole/gen.py");
        return;
    }
    qint64 extraKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeak();
        const qint64 before = StatusKb("VmRSS");
        state.ResumeTiming();
        operation(w->Memo);
        state.PauseTiming();
        extraKb = std::max(extraKb, StatusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["extra_MB"] = double(extraKb) / 1024.0;
    state.counters["rows"] = w->Memo.Lines()->Count();
}

void BM_FragmentOfOneLine(benchmark::State &state, const char *name)
{
    Measure(state, name, [](TQxMemoCore &memo) {
        memo.EditView().ClearSelection(false);
        memo.EditView().SetCaretPos({memo.Lines()->Count() / 2, 0});
        benchmark::DoNotOptimize(TQxMemoExport::HtmlFragment(memo, true));
    });
}

void BM_SavePlainHtml(benchmark::State &state, const char *name)
{
    QTemporaryDir dir;
    Measure(state, name, [&dir](TQxMemoCore &memo) {
        TQxMemoExport::SaveAsPlainHtml(memo, dir.filePath(QStringLiteral("page.html")));
    });
}

void BM_WalkLogicalLines(benchmark::State &state, const char *name)
{
    Measure(state, name, [](TQxMemoCore &memo) {
        const TQxLogicalLines lines(memo);
        qint64 units = 0;
        for (int i = 0; i < lines.Count(); ++i)
            units += lines.Text(i).size();
        benchmark::DoNotOptimize(units);
    });
}

BENCHMARK_CAPTURE(BM_FragmentOfOneLine, quarter, "prose1mq.txt")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FragmentOfOneLine, full, "prose1m.txt")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SavePlainHtml, quarter, "prose1mq.txt")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SavePlainHtml, full, "prose1m.txt")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WalkLogicalLines, quarter, "prose1mq.txt")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WalkLogicalLines, full, "prose1m.txt")->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
