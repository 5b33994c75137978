// Format/Repair of a big page beside the tidy program with the same options
// (same run, same machine), of a page of ordinary size where the fixed cost of
// a run shows, and HTML to text at a quarter and at full size so anything
// worse than linear shows.

#include "html/HtmlConvert.h"
#include "html/HtmlTidy.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace qx;

namespace {

// A page of about `bytes`: paragraphs, a table, a list, entities, a script
// and a few faults for the repair to mend.
QString Page(qint64 bytes)
{
    const QString block = QStringLiteral(
        "<h2>Section</h2>\r\n<p>Some text with <b>bold</b> and <i>italic words</i>, caf&eacute; &amp; "
        "&copy; € — 日本, long enough to wrap a few times in the editor.\r\n"
        "<table><tr><td>a<td>b</tr><tr><td>c</td><td>d</td></tr></table>\r\n"
        "<ul><li>one<li>two</ul>\r\n<script>var x = 1 < 2;</script>\r\n<p>unclosed <font color=red>old</font><br>\r\n");
    QString page = QStringLiteral("<html><head><title>Big</title></head><body>\r\n");
    while (page.size() < bytes)
        page += block;
    return page + QStringLiteral("</body></html>\r\n");
}

// Processor time of the waited-for child processes so far, in milliseconds:
// the library runs in a helper, whose time the benchmark's own CPU column
// leaves out.
double ChildCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void CountChildCpu(benchmark::State &state, double before)
{
    state.counters["helper_cpu_ms"] =
        benchmark::Counter(ChildCpuMs() - before, benchmark::Counter::kAvgIterations);
}

TTidyOptions Options()
{
    TTidyOptions o; // the dialog's defaults: indent auto, 1 space, no wrap
    return o;
}

void BM_FormatRepair(benchmark::State &state)
{
    const QString page = Page(state.range(0) << 20);
    const double childCpu = ChildCpuMs();
    for (auto _ : state) {
        // The command's whole road: text to UTF-8, the library, UTF-8 back.
        const TTidyResult result = RunTidy(page.toUtf8(), Options(), true);
        const QString output = QString::fromUtf8(result.Output);
        benchmark::DoNotOptimize(output.size());
    }
    CountChildCpu(state, childCpu);
    state.SetBytesProcessed(state.iterations() * page.toUtf8().size());
}

void BM_FormatRepairSmallPage(benchmark::State &state)
{
    const QString page = Page(state.range(0) << 10);
    const double childCpu = ChildCpuMs();
    for (auto _ : state) {
        const TTidyResult result = RunTidy(page.toUtf8(), Options(), true);
        benchmark::DoNotOptimize(result.Output.size());
    }
    CountChildCpu(state, childCpu);
    state.SetBytesProcessed(state.iterations() * page.toUtf8().size());
}

void BM_TidyProgram(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (program.isEmpty()) {
        state.SkipWithError("the tidy program is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("page.html"));
    QFile file(input);
    const QByteArray page = Page(state.range(0) << 20).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size()) {
        state.SkipWithError("cannot write the page");
        return;
    }
    file.close();
    const QStringList args = {"-q", "--char-encoding", "utf8", "--input-encoding", "utf8", "--output-encoding",
                              "utf8", "--indent", "auto", "--indent-spaces", "1", "--wrap", "0",
                              "-o", dir.filePath(QStringLiteral("out.html")), input};
    const double childCpu = ChildCpuMs();
    for (auto _ : state) {
        QProcess tidy;
        tidy.start(program, args);
        tidy.waitForFinished(-1);
    }
    CountChildCpu(state, childCpu);
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_HtmlToText(benchmark::State &state)
{
    const QString page = Page(state.range(0) << 20);
    THtmlToText converter;
    for (auto _ : state) {
        const QString text = converter.Convert(page);
        benchmark::DoNotOptimize(text.size());
    }
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
}

} // namespace

BENCHMARK(BM_FormatRepair)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRepairSmallPage)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TidyProgram)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HtmlToText)->Arg(5)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
