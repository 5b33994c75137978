// Long lines and dense lines: bracket matching on a minified one-line JSON
// file and on a line of opening braces, as the control opens them (the
// long-line wrap included), and the fold scan of tag-dense XML against
// plain C in lines per second. Every case runs at full and quarter size, so
// anything worse than linear shows as a ratio above four.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"

#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>

using namespace qx;

namespace {

// The repository root: $QX_SOURCE_DIR, else two folders above this file.
QString SourceDir()
{
    const QString env = qEnvironmentVariable("QX_SOURCE_DIR");
    if (!env.isEmpty())
        return env;
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../.."));
}

void LoadSyntax(TQxMemoCore &memo, const QString &name)
{
    TQxSyntax reader;
    reader.LoadSyntax(memo, SourceDir() + QStringLiteral("/data/Syntax/") + name + QStringLiteral(".syx"), name);
}

// A minified JSON document of about bytes characters on one line: records
// with strings (some holding brackets), numbers and nested arrays.
QString MinifiedJson(int bytes)
{
    QString s;
    s.reserve(bytes + 256);
    s += QStringLiteral("{\"items\":[");
    for (int n = 0; s.size() < bytes; ++n) {
        if (n > 0)
            s += QLatin1Char(',');
        s += QStringLiteral("{\"id\":%1,\"name\":\"item %1 [x]\",\"tags\":[\"a\",\"b{c}\"],"
                            "\"pos\":{\"x\":%2,\"y\":[1,2,[3,4]]},\"ok\":true}")
                 .arg(n)
                 .arg(n * 7 % 1000);
    }
    s += QStringLiteral("]}");
    return s;
}

struct TOpenCase
{
    const char *Syntax;
    QString Line;
};

// Opening the one-line file in a new control as the control does (the
// long-line wrap included), then the caret's first match on the opening
// bracket at column 0. Making the control and reading the syntax are not
// timed.
void OpenAndMatch(benchmark::State &state, const TOpenCase &c)
{
    int rows = 0, partnerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<TQxHeadlessView>(8, 16, 120, 40);
        auto memo = std::make_unique<TQxMemoCore>(view.get());
        LoadSyntax(*memo, QString::fromLatin1(c.Syntax));
        state.ResumeTiming();
        memo->SetLines(QStringList{c.Line});
        memo->EditView().SetCaretPos({0, 0});
        memo->MatchBracket();
        benchmark::DoNotOptimize(memo->EditView().PaintState().BracePos2);
        state.PauseTiming();
        rows = memo->Lines()->Count();
        partnerRow = memo->EditView().PaintState().BracePos2.y();
        memo.reset();
        view.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * c.Line.size());
    state.counters["rows"] = rows;
    state.counters["partner_row"] = partnerRow;
}

void BM_OpenMinifiedJson(benchmark::State &state)
{
    const TOpenCase c{"JavaScript", MinifiedJson(int(state.range(0)))};
    OpenAndMatch(state, c);
}
BENCHMARK(BM_OpenMinifiedJson)->Arg(256 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

void BM_OpenLineOfBraces(benchmark::State &state)
{
    const TOpenCase c{"JavaScript", QString(int(state.range(0)), QLatin1Char('{'))};
    OpenAndMatch(state, c);
}
BENCHMARK(BM_OpenLineOfBraces)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond);

// The match alone on a line the control keeps whole (below the long-line
// wrap): a line of braces closed at its end, caret on the first.
void BM_MatchBracketsOnOneLine(benchmark::State &state)
{
    const int n = int(state.range(0));
    TQxHeadlessView view(8, 16, 120, 40);
    TQxMemoCore memo(&view);
    LoadSyntax(memo, QStringLiteral("JavaScript"));
    memo.SetLines(QStringList{QString(n, QLatin1Char('(')) + QString(n, QLatin1Char(')'))});
    for (auto _ : state) {
        TQxSelection &selState = memo.EditView().Selection();
        selState.CaretCol = 0;
        selState.CaretLine = 0;
        memo.MatchBracket();
        benchmark::DoNotOptimize(memo.EditView().PaintState().BracePos2);
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
    state.SetLabel("brackets/s");
}
BENCHMARK(BM_MatchBracketsOnOneLine)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 1,900-character lines holding about 470 tags each.
QStringList TagDenseXml(int lines)
{
    QStringList out;
    out << QStringLiteral("<root>");
    for (int l = 0; l < lines - 2; ++l) {
        QString s;
        for (int k = 0; s.size() < 1890; ++k)
            s += (k % 2 == 0) ? QStringLiteral("<a%1>").arg(k % 10) : QStringLiteral("</a%1>").arg((k - 1) % 10);
        out << s;
    }
    out << QStringLiteral("</root>");
    return out;
}

QStringList PlainC(int lines)
{
    QStringList out;
    for (int n = 0; out.size() < lines; ++n) {
        out << QStringLiteral("int function%1(int a, int b)").arg(n);
        out << QStringLiteral("{");
        out << QStringLiteral("    if (a > b) {");
        out << QStringLiteral("        a = b + %1; /* note { */").arg(n);
        out << QStringLiteral("    }");
        out << QStringLiteral("    for (int i = 0; i < a; ++i) {");
        out << QStringLiteral("        total += call(i, \"text }\");");
        out << QStringLiteral("    }");
        out << QStringLiteral("    return a;");
        out << QStringLiteral("}");
    }
    return out;
}

void FoldScan(benchmark::State &state, const char *syntax, const QStringList &lines)
{
    TQxHeadlessView view(8, 16, 120, 40);
    TQxMemoCore memo(&view);
    LoadSyntax(memo, QString::fromLatin1(syntax));
    memo.SetLines(lines);
    memo.Folding().SetAllowFolding(true);
    qint64 bytes = 0;
    for (const QString &l : lines)
        bytes += l.size();
    const int last = memo.Lines()->Count() - 1;
    for (auto _ : state)
        memo.Folding().ResetFolding(0, last);
    state.SetItemsProcessed(state.iterations() * (last + 1));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel("lines/s");
}

void BM_FoldScanTagDenseXml(benchmark::State &state)
{
    FoldScan(state, "XML", TagDenseXml(int(state.range(0))));
}
BENCHMARK(BM_FoldScanTagDenseXml)->Arg(75)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_FoldScanPlainC(benchmark::State &state)
{
    FoldScan(state, "CPP", PlainC(int(state.range(0))));
}
BENCHMARK(BM_FoldScanPlainC)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
