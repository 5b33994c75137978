// LoadSyntax of a definition with 20,000 keywords, then keyword lookups.
// Targets: load under 20 ms; lookups at 20 million per second or more.

#include "syntax/QxSyntax.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int KeywordCount = 20000;

// 7919 shares no factor with 20000, so the values 0 to KeywordCount - 1 give that many different
// names, in scattered rather than sorted order: i = 3 gives 23757 % 20000, hence "kw3757_3".
QString Keyword(int i)
{
    return QStringLiteral("kw%1_%2").arg(i * 7919 % KeywordCount).arg(i % 13);
}

struct TBigSyntax
{
    TBigSyntax()
    {
        Path = Dir.path() + QStringLiteral("/big.syx");
        QByteArray text = "[Options]\r\n  LineCommentA = \"//\"\r\n  Numbers = \"0123456789\"\r\n"
                          "[End]\r\n\r\n[Keywords]\r\n>Big\r\n\r\n";
        for (int i = 0; i < KeywordCount; ++i)
            text += "  " + Keyword(i).toLatin1() + "\r\n";
        text += "\r\n[End]\r\n";
        QFile f(Path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
    QTemporaryDir Dir;
    QString Path;
};

TBigSyntax &Big()
{
    // Built on the first call and shared by both benchmarks; its QTemporaryDir keeps the file on
    // disk until the process exits.
    static TBigSyntax big;
    return big;
}

void BM_LoadSyntax20kKeywords(benchmark::State &state)
{
    qx::TQxSyntax reader;
    for (auto _ : state) {
        // A new target for each pass, so no load starts from the keywords of the one before.
        qx::TQxSyntaxSwitches target;
        reader.LoadSyntax(target, Big().Path, QStringLiteral("Big"));
        benchmark::DoNotOptimize(target.Styles.get());
    }
}
BENCHMARK(BM_LoadSyntax20kKeywords)->Unit(benchmark::kMillisecond);

// One iteration is 1,000,000 lookups: half hits, half misses. Argument 1
// looks up case-sensitively (no upper-casing of the probe).
void BM_KeywordLookups(benchmark::State &state)
{
    qx::TQxSyntax reader;
    qx::TQxSyntaxSwitches target;
    reader.LoadSyntax(target, Big().Path, QStringLiteral("Big"));
    qx::TWideHashedStringList &words = target.Styles->KeyWords.at(0)->Words;
    words.SetCaseSensitive(state.range(0) != 0);
    // The probes are made ahead so the loop times lookups, not string formatting. Odd slots hold
    // real keywords (slot 1 is Keyword(17), "kw14623_4"); even slots start with "none", which no
    // keyword does. Their number must stay a power of two for the i & 1023 mask below.
    std::vector<QString> probes;
    for (int i = 0; i < 1024; ++i)
        probes.push_back(i % 2 ? Keyword(i * 17 % KeywordCount) : QStringLiteral("none%1").arg(i));
    words.IndexOf(probes[0]);  // builds the hash once
    constexpr int Lookups = 1'000'000;
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < Lookups; ++i)
            found += words.IndexOf(probes[i & 1023]) >= 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_KeywordLookups)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
