// Replace All with a regular expression over a whole document, and Find All
// into the results tree.
//
//   bench_ReplaceAll                      Google Benchmark runs (in memory)
//   bench_ReplaceAll text IN OUT PAT REP  one Replace All on a UTF-8 file, as
//                                         sed -E would do it (run.sh compares)
//   bench_ReplaceAll memo IN PAT REP      the same inside an editor control, as
//                                         the Replace All button does it

#include "editor/widget/QxMemo.h"
#include "workspace/DocumentSearch.h"
#include "workspace/SearchHost.h"
#include "workspace/SearchResults.h"
#include "workspace/TextSearch.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

#include <sys/resource.h>

using namespace qx;

namespace {

class TBenchHost : public IQxSearchHost
{
public:
    TQxMemo *ActiveMemo() const override { return nullptr; }
    QString Text(const QString &, const QString &, const QString &def) const override { return def; }
    void ShowMessage(const QString &) override {}
    void ShowError(const QString &) override {}
    void ShowMessagePage(int) override {}
    bool ConfirmStopMacroRecording() override { return true; }
    QList<TQxMemo *> OpenMemos() const override { return {}; }
    TQxMemo *ShowDocument(const QString &, bool) override { return nullptr; }
    QString ReadSetting(const QString &, const QString &, const QString &def) const override { return def; }
    void WriteSetting(const QString &, const QString &, const QString &) override {}
};

// The one argument fills both %1 places. A line with a five-digit number is 39 characters long
// with its newline, which is where the reserve of 40 per line fits.
QString Document(int lines)
{
    QString text;
    text.reserve(qsizetype(lines) * 40);
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("id=%1 name=item_%1 value=3.14 ok\n").arg(i);
    return text;
}

TQxTextSearcher Searcher(const QString &pattern)
{
    TQxSearchQuery q;
    q.Text = pattern;
    // Sets both flags. Even the plain word "value" therefore goes through the regular-expression
    // path, where it matches itself.
    q.Regex = q.MatchCase = true;
    return TQxTextSearcher(q);
}

void BM_ReplaceAllText(benchmark::State &state)
{
    const QString text = Document(int(state.range(0)));
    const TQxTextSearcher s = Searcher(QStringLiteral("name=([a-z]+)_([0-9]+)"));
    for (auto _ : state) {
        std::vector<TQxSearchHit> hits;
        benchmark::DoNotOptimize(s.ReplaceAll(text, u"$2:$1", &hits));
        state.counters["hits"] = double(hits.size());
    }
    // A QString holds UTF-16, so its size is doubled to get bytes.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ReplaceAllText)->Arg(125'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

void BM_FindAllIntoTree(benchmark::State &state)
{
    const QString text = Document(int(state.range(0)));
    const TQxTextSearcher s = Searcher(QStringLiteral("value"));
    TBenchHost host;
    for (auto _ : state) {
        // Built inside the loop so that each pass fills an empty tree; making and destroying the
        // view is therefore timed too.
        TSearchResultsView view(host);
        const auto hits = s.FindAll(text);
        // One locator serves all the hits of a pass; Locate writes its answers into the three
        // variables below.
        TQxLineLocator locator(text);
        int line = 0, column = 0;
        QString lineText;
        for (const TQxSearchHit &h : hits) {
            locator.Locate(h.Offset, line, column, lineText);
            // AddSearchHit takes column before line, the reverse of Locate. Both are ints, so the
            // compiler would not notice a swap.
            view.AddSearchHit(QStringLiteral("/bench/doc.txt"), lineText, false, int(h.Length), column, line);
        }
        view.CloseRun();
        view.Flush();
        state.counters["hits"] = double(hits.size());
    }
}
BENCHMARK(BM_FindAllIntoTree)->Arg(25'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Ends the process with code 2 when the file cannot be opened, so callers need not test the
// result. Bytes that are not valid UTF-8 become replacement characters.
QString ReadUtf8(const char *path)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    return QString::fromUtf8(f.readAll());
}

int RunText(char **argv)
{
    QElapsedTimer t;
    // Started before the read, so the printed time covers reading, building the searcher,
    // replacing and writing.
    t.start();
    const QString text = ReadUtf8(argv[2]);
    const TQxTextSearcher s = Searcher(QString::fromLocal8Bit(argv[4]));
    std::vector<TQxSearchHit> hits;
    const QString out = s.ReplaceAll(text, QString::fromLocal8Bit(argv[5]), &hits);
    QFile f(QString::fromLocal8Bit(argv[3]));
    // Opening for writing empties the file, but the input is already in memory, so IN and OUT may
    // be the same path.
    if (!f.open(QIODevice::WriteOnly) || f.write(out.toUtf8()) < 0)
        return 2;
    std::printf("hits %zu, %lld ms\n", hits.size(), t.elapsed());
    return 0;
}

int RunMemo(char **argv)
{
    TBenchHost host;
    TQxMemo memo;
    TSearchResultsView results(host);
    QString text = ReadUtf8(argv[2]);
    // Without this, split would add an empty last line: "a\nb\n" gives "a", "b" and "". Just one
    // newline is removed.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    memo.Core().SetLines(text.split(QLatin1Char('\n')));
    text.clear();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // A high-water mark, so it still includes the file's text released just above.
    const long loadedKb = usage.ru_maxrss;
    QElapsedTimer t;
    t.start();
    const TQxTextSearcher s = Searcher(QString::fromLocal8Bit(argv[3]));
    ReplaceAllInMemo(memo, s, QString::fromLocal8Bit(argv[4]), false, results);
    // Taken before CloseRun and Flush, so the first figure is the replacement with its calls into
    // the tree, and the later t.elapsed() adds finishing the tree.
    const qint64 replaced = t.elapsed();
    results.CloseRun();
    results.Flush();
    // Hits are the children of the first top-level item; an empty tree has no such item and counts
    // as 0.
    std::printf("hits %d, replace %lld ms, with the results tree %lld ms; peak after loading %ld KB\n",
                results.topLevelItemCount() ? results.topLevelItem(0)->childCount() : 0, replaced, t.elapsed(),
                loadedKb);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before QApplication exists, since it needs only strings and files; this keeps Qt's
    // GUI start-up out of a run compared with sed. The memo mode creates widgets and has to come
    // after it.
    if (argc == 6 && std::strcmp(argv[1], "text") == 0)
        return RunText(argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "memo") == 0)
        return RunMemo(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
