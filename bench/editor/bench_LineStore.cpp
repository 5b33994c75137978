// Line store load, save and edits against `wc -l` on the same files.
// Files are generated once in /tmp: 100 MB UTF-8 code without a mark, 100 MB
// UTF-16 BE with a mark, 20 MB CP1251. Peak memory is the rise of the
// process's high-water mark (VmHWM, reset through clear_refs) over its
// resident size before the load.

#include "text/QxMemoStrings.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

// Decimal megabyte, so 100 * kMB is 100,000,000 bytes, and the MB/s counters divide by this same
// unit.
constexpr qint64 kMB = 1000 * 1000;

// The samples are told apart by address, not by content: Generate compares &sample with &kUtf8 and
// &kUtf16Be. Pass the constants themselves by reference; a copy of either would be written out as
// the CP1251 text.
struct TSample
{
    const char *Path;
    // Lower bound for the generated file. Generation stops after the line that reaches it, so the
    // file can be a few bytes longer.
    qint64 Size;
    // Put into the text format before a load. For the UTF-8 and UTF-16 samples it is 1252, which
    // is not the encoding their bytes are written in.
    unsigned CodePage;
};

const TSample kUtf8{"/tmp/qx_bench_utf8.txt", 100 * kMB, 1252};
const TSample kUtf16Be{"/tmp/qx_bench_utf16be.txt", 100 * kMB, 1252};
const TSample kCp1251{"/tmp/qx_bench_cp1251.txt", 20 * kMB, 1251};

// 80-column code lines, mostly ASCII, a few non-ASCII characters.
QString CodeLine(std::mt19937 &rng, int n)
{
    static const char *words[] = {"if",     "return", "value", "index", "count", "(",   ")",
                                  "{",      "}",      "=",     "+",     "->",    "for", "while",
                                  "string", "const",  "auto",  "int",   "//",    ";"};
    // The indent cycles through 0, 4, 8 and 12 blanks as n grows.
    QString line(4 * (n % 4), QLatin1Char(' '));
    while (line.size() < 78) {
        line += QLatin1String(words[rng() % std::size(words)]);
        line += QLatin1Char(' ');
    }
    // The last word may overshoot, so the line is cut to exactly 78 characters; the replacement at
    // column 70 swaps four characters for four and keeps that length.
    line.truncate(78);
    if (n % 40 == 0)
        line.replace(70, 4, QString::fromUtf16(u"caf\u00E9"));
    return line;
}

void Generate(const TSample &sample)
{
    // A missing file reports size 0 and is generated. One that is large enough is reused unread,
    // so after a change to the generator the old files in /tmp have to be deleted by hand.
    if (QFileInfo(QString::fromLatin1(sample.Path)).size() >= sample.Size)
        return;
    // The fixed seed gives the same text each time a file has to be made again.
    std::mt19937 rng(7);
    QByteArray out;
    // The size is tested before a line is added, so the last line runs past it. The longest is the
    // UTF-16 one, (78 + 3) * 2 = 162 bytes, so 256 spare bytes avoid a regrowth.
    out.reserve(sample.Size + 256);
    if (&sample == &kUtf16Be)
        out.append("\xFE\xFF", 2);
    for (int n = 0; out.size() < sample.Size; ++n) {
        if (&sample == &kUtf8) {
            out += CodeLine(rng, n).toUtf8();
            out += '\n';
        } else if (&sample == &kUtf16Be) {
            const QString line = CodeLine(rng, n) + QString::fromUtf16(u"\u0416\r\n");
            // High byte first, as the FE FF mark announces: U+0416 becomes 04 16.
            for (QChar c : line)
                out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        } else {
            // Cyrillic words in 1251 (C0-FF) between ASCII punctuation.
            for (int w = 0; w < 12; ++w) {
                const int len = 2 + int(rng() % 6);
                for (int k = 0; k < len; ++k)
                    out += char(0xC0 + rng() % 64);
                // A comma follows the fifth and tenth of the twelve words (w = 4 and 9).
                out += w % 5 == 4 ? ", " : " ";
            }
            out += "\r\n";
        }
    }
    QFile file(QString::fromLatin1(sample.Path));
    // A short write stops the whole run, because the figures below assume a file of the full size.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        std::abort();
}

// Returns the value of one status line in kB, or 0 if the key is absent. The colon in the prefix
// keeps a key from matching a longer name, and atol skips the padding and stops before the unit.
long StatusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}

void ResetPeak()
{
    // The stream is flushed and closed when the function returns, so the reset has taken effect
    // before the caller reads its baseline.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

using TClock = std::chrono::steady_clock;

void Load(benchmark::State &state, const TSample &sample)
{
    Generate(sample);
    const QString path = QString::fromLatin1(sample.Path);
    double peakRatio = 0;
    int lines = 0;
    for (auto _ : state) {
        // A new store for each pass, so no pass profits from memory or text the previous one left.
        auto store = std::make_unique<qx::TQxMemoStrings>();
        qx::platform::TTextFormat format;
        format.CodePage = sample.CodePage;
        // Reset, baseline, load, peak: the order matters. Without the reset, the high-water mark
        // would still hold the buffer Generate built or the peak of an earlier pass.
        ResetPeak();
        const long before = StatusKb("VmRSS");
        const auto start = TClock::now();
        store->LoadFromFile(path, format, std::nullopt);
        const auto stop = TClock::now();
        const long peak = StatusKb("VmHWM") - before;
        // Status values are in kB, hence the 1024. A rise of 195,313 kB on the 100 MB file gives
        // about 2.0, and the worst pass is the one reported.
        peakRatio = std::max(peakRatio, peak * 1024.0 / double(sample.Size));
        lines = store->Count();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        // The store is freed after the time has been recorded, so releasing the text is not part
        // of the load figure.
        store.reset();
    }
    state.SetBytesProcessed(state.iterations() * sample.Size);
    // The rate divides by the summed manual times: five passes of 100 MB in 2 s give 250 MB/s.
    state.counters["MB/s"] = benchmark::Counter(double(sample.Size) / kMB * state.iterations(),
                                                benchmark::Counter::kIsRate);
    state.counters["peak_x_file"] = peakRatio;
    state.counters["lines"] = lines;
}

void Save(benchmark::State &state, const TSample &sample)
{
    Generate(sample);
    qx::TQxMemoStrings store;
    qx::platform::TTextFormat format;
    format.CodePage = sample.CodePage;
    // Loaded once, outside the loop; the same format object then goes to SaveToFile.
    store.LoadFromFile(QString::fromLatin1(sample.Path), format, std::nullopt);
    const QString out = QStringLiteral("/tmp/qx_bench_saved.txt");
    for (auto _ : state) {
        const auto start = TClock::now();
        store.SaveToFile(out, format);
        state.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
    }
    QFile a(QString::fromLatin1(sample.Path)), b(out);
    // Checked after the loop, so the comparison costs no measured time and sees the file of the
    // last pass.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
        state.SkipWithError("the saved file differs from the loaded one");
    QFile::remove(out);
    const qint64 size = QFileInfo(QString::fromLatin1(sample.Path)).size();
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["MB/s"] =
        benchmark::Counter(double(size) / kMB * state.iterations(), benchmark::Counter::kIsRate);
}

// Encoding alone, without the disk.
void Encode(benchmark::State &state, const TSample &sample)
{
    Generate(sample);
    qx::TQxMemoStrings store;
    qx::platform::TTextFormat format;
    format.CodePage = sample.CodePage;
    store.LoadFromFile(QString::fromLatin1(sample.Path), format, std::nullopt);
    for (auto _ : state) {
        const auto start = TClock::now();
        QByteArray bytes = store.Encoded(format);
        benchmark::DoNotOptimize(bytes.data());
        // The time is taken while bytes is still alive, so freeing the buffer is left out.
        state.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
    }
    state.counters["MB/s"] = benchmark::Counter(double(sample.Size) / kMB * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

// Edits on the loaded text: a line typed into and split at the top, a
// paste of 1000 lines in the middle and its removal, and random reads. Each
// must cost about the same at any size (one block moves, not the text).
void Edit(benchmark::State &state, const TSample &sample)
{
    Generate(sample);
    qx::TQxMemoStrings store;
    qx::platform::TTextFormat format;
    format.CodePage = sample.CodePage;
    store.LoadFromFile(QString::fromLatin1(sample.Path), format, std::nullopt);
    QList<QString> paste;
    for (int i = 0; i < 1000; ++i)
        paste << QStringLiteral("pasted line %1 with some text after it").arg(i);
    std::mt19937 rng(3);
    qint64 sum = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        for (int k = 0; k < 100; ++k) {
            store.Put(0, store.Get(0) + QLatin1Char('x'));
            store.InsertRaw(1, QStringLiteral("new line"));
            store.DeleteRaw(1);
        }
        // Kept in a variable because the count changes with the paste; the removal must start at
        // the same index to take out just the pasted lines.
        const int middle = store.Count() / 2;
        store.InsertRawLines(middle, paste);
        store.DeleteRawLines(middle, int(paste.size()));
        for (int k = 0; k < 10000; ++k)
            sum += store.View(int(rng() % unsigned(store.Count()))).size();
        state.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
    }
    benchmark::DoNotOptimize(sum);
    state.counters["lines"] = store.Count();
}

// The floor: `wc -l` over the same file, in the same run.
void WcL(benchmark::State &state, const TSample &sample)
{
    Generate(sample);
    const std::string command = std::string("wc -l ") + sample.Path + " > /dev/null";
    for (auto _ : state) {
        const auto start = TClock::now();
        // Wall-clock time around system() also includes starting the shell, and a failing command
        // marks the benchmark as an error.
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("wc failed");
        state.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
    }
    state.counters["MB/s"] = benchmark::Counter(double(sample.Size) / kMB * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

} // namespace

// UseManualTime makes the library take the values given to SetIterationTime; without it the
// untimed work inside the loops would count too. The sample argument serves twice, as the name
// (Load/kUtf8) and as the value passed.
#define QX_SAMPLE_BENCH(kind, sample)                                                              \
    BENCHMARK_CAPTURE(kind, sample, sample)                                                        \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(5)

QX_SAMPLE_BENCH(WcL, kUtf8);
QX_SAMPLE_BENCH(Load, kUtf8);
QX_SAMPLE_BENCH(Save, kUtf8);
QX_SAMPLE_BENCH(Encode, kUtf8);
QX_SAMPLE_BENCH(Edit, kUtf8);
QX_SAMPLE_BENCH(Edit, kCp1251);
QX_SAMPLE_BENCH(WcL, kUtf16Be);
QX_SAMPLE_BENCH(Load, kUtf16Be);
QX_SAMPLE_BENCH(Save, kUtf16Be);
QX_SAMPLE_BENCH(Encode, kUtf16Be);
QX_SAMPLE_BENCH(WcL, kCp1251);
QX_SAMPLE_BENCH(Load, kCp1251);
QX_SAMPLE_BENCH(Save, kCp1251);
QX_SAMPLE_BENCH(Encode, kCp1251);

BENCHMARK_MAIN();
