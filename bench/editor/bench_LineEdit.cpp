// One key typed in the middle of one long line, in the line store alone
// (TQxMemoStrings without watchers: no view, no wrap, no undo), warm and
// in-process: the line is loaded and edited once before the timed edits.
// Two ways: the whole edited line built from the store and put back (Put),
// and the edit in place (ReplaceIn). Lines of bytes (ASCII words) and of
// UTF-16 (the same words with a Cyrillic letter in each), 5, 10 and 20 MB
// characters and a quarter of each, so that anything worse than linear
// shows. median_ms is the median of the timed edits; first_ms the first
// edit after the load, which grows the block's buffer. Apart: a key above
// U+00FF typed into a line of bytes and removed again.

#include "text/QxMemoStrings.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

using namespace qx;

namespace {

constexpr qint64 kMB = 1000 * 1000;

using TClock = std::chrono::steady_clock;

// Words and spaces, `size` characters; `wide` puts a letter above U+00FF
// into every word.
QString LongLine(qint64 size, bool wide)
{
    static const char *const words[] = {"alpha", "beta", "gamma", "delta", "lorem", "ipsum", "text"};
    QString line;
    line.reserve(size + 16);
    for (int n = 0; line.size() < size; ++n) {
        line += QLatin1String(words[n % 7]);
        if (wide)
            line += QChar(u'\u0416');
        line += QLatin1Char(' ');
    }
    line.truncate(size);
    return line;
}

enum class TWay { Put, InPlace };

void TypeInTheMiddle(TQxMemoStrings &store, TWay way)
{
    static const QString key = QStringLiteral("x");
    const int middle = int(store.Length(0) / 2);
    if (way == TWay::InPlace) {
        store.ReplaceIn(0, middle, 0, key);
        return;
    }
    QString line = store.Get(0);
    line.insert(middle, key);
    store.Put(0, line);
}

double Milliseconds(TClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void TypeKey(benchmark::State &state, TWay way, bool wide)
{
    const qint64 size = state.range(0) * kMB / 4;
    TQxMemoStrings store;
    {
        std::vector<QString> lines{LongLine(size, wide)};
        store.ReplaceLines(std::move(lines));
    }
    auto start = TClock::now();
    TypeInTheMiddle(store, way);
    const double first = Milliseconds(TClock::now() - start);
    std::vector<double> times;
    for (auto _ : state) {
        start = TClock::now();
        TypeInTheMiddle(store, way);
        const auto stop = TClock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        times.push_back(Milliseconds(stop - start));
    }
    // Every edit typed one key, whichever way.
    if (store.Count() != 1 || store.Length(0) != size + 1 + qint64(times.size()))
        state.SkipWithError("the line does not hold the keys typed");
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0 : times[times.size() / 2];
    state.counters["MB"] = double(size) / kMB;
    state.counters["median_ms"] = median;
    state.counters["median_ms_per_MB"] = median * kMB / double(size);
    state.counters["first_ms"] = first;
    state.SetLabel(way == TWay::Put ? "store only, warm: Get, insert, Put of the whole line"
                                    : "store only, warm: ReplaceIn in place");
}

// The first key above U+00FF typed into a line of bytes turns its block
// UTF-16, and its removal turns it back: each a copy of the line, done in
// place all the same. Each iteration starts from a fresh line of bytes
// (not timed).
void BM_WideKeyIntoBytes(benchmark::State &state)
{
    const qint64 size = state.range(0) * kMB / 4;
    const QString line = LongLine(size, false);
    const QString key = QString(QChar(u'\u20AC'));
    std::vector<double> in, out;
    for (auto _ : state) {
        state.PauseTiming();
        TQxMemoStrings store;
        store.ReplaceLines(std::vector<QString>{line});
        const int middle = int(size / 2);
        state.ResumeTiming();
        auto start = TClock::now();
        store.ReplaceIn(0, middle, 0, key);
        const auto typed = TClock::now();
        store.ReplaceIn(0, middle, 1, QString());
        const auto removed = TClock::now();
        state.SetIterationTime(std::chrono::duration<double>(removed - start).count());
        in.push_back(Milliseconds(typed - start));
        out.push_back(Milliseconds(removed - typed));
        state.PauseTiming();
        if (store.View(0) != QStringView(line))
            state.SkipWithError("the line is not what it was");
        store.Clear();
        state.ResumeTiming();
    }
    std::sort(in.begin(), in.end());
    std::sort(out.begin(), out.end());
    state.counters["MB"] = double(size) / kMB;
    state.counters["typed_median_ms"] = in.empty() ? 0 : in[in.size() / 2];
    state.counters["removed_median_ms"] = out.empty() ? 0 : out[out.size() / 2];
    state.SetLabel("store only: a key above U+00FF typed into a line of bytes, then removed");
}

void BM_KeyByPut_Bytes(benchmark::State &state) { TypeKey(state, TWay::Put, false); }
void BM_KeyInPlace_Bytes(benchmark::State &state) { TypeKey(state, TWay::InPlace, false); }
void BM_KeyByPut_Utf16(benchmark::State &state) { TypeKey(state, TWay::Put, true); }
void BM_KeyInPlace_Utf16(benchmark::State &state) { TypeKey(state, TWay::InPlace, true); }

// The argument is the line's size in quarter MB: 5, 10 and 20 MB and a
// quarter of each.
#define QX_LINE_SIZES(bench, iterations)                                                           \
    BENCHMARK(bench)                                                                               \
        ->Arg(5)                                                                                   \
        ->Arg(10)                                                                                  \
        ->Arg(20)                                                                                  \
        ->Arg(40)                                                                                  \
        ->Arg(80)                                                                                  \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(iterations)

QX_LINE_SIZES(BM_KeyByPut_Bytes, 15);
QX_LINE_SIZES(BM_KeyInPlace_Bytes, 41);
QX_LINE_SIZES(BM_KeyByPut_Utf16, 15);
QX_LINE_SIZES(BM_KeyInPlace_Utf16, 41);
QX_LINE_SIZES(BM_WideKeyIntoBytes, 9);

} // namespace

BENCHMARK_MAIN();
