// Folding and matching on 100,000-line documents: the fold scan of the whole
// text, collapse all and expand all, scrolling to the end with 10,000
// collapsed regions, and caret moves that match brackets.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"

#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

using namespace qx;

namespace {

constexpr int DocumentLines = 100000;

// The repository root: $QX_SOURCE_DIR, else two folders above this file.
QString SourceDir()
{
    const QString env = qEnvironmentVariable("QX_SOURCE_DIR");
    if (!env.isEmpty())
        return env;
    // Ninja names the file relative to the build folder, which holds the
    // executable's folder (bench/): resolved from there, not from the
    // folder the benchmark happens to run in.
    const QFileInfo file(QStringLiteral(__FILE__));
    if (file.isRelative()) {
        const QFileInfo exe(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
        return QDir::cleanPath(exe.absolutePath() + QStringLiteral("/../") + file.path() + QStringLiteral("/../.."));
    }
    return file.absoluteDir().absoluteFilePath(QStringLiteral("../.."));
}

// Line 0 holds an unmatched "{"; lines 2..1003 are a block whose braces are
// 1,001 lines apart; then functions of ten lines with two inner blocks each
// (10,000 functions at 100,000 lines); the last line opens a string that
// never closes.
QStringList MakeC()
{
    QStringList lines;
    lines.reserve(DocumentLines + 16);
    lines << QStringLiteral("{ unmatched");
    lines << QStringLiteral("struct Big");
    lines << QStringLiteral("{");
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("    int field%1; // (%1)").arg(i);
    lines << QStringLiteral("};");
    for (int n = 0; lines.size() < DocumentLines; ++n) {
        lines << QStringLiteral("int function%1(int a, int b)").arg(n);
        lines << QStringLiteral("{");
        lines << QStringLiteral("    if (a > b) {");
        lines << QStringLiteral("        a = b + %1; /* note { */").arg(n);
        lines << QStringLiteral("    }");
        lines << QStringLiteral("    for (int i = 0; i < a; ++i) {");
        lines << QStringLiteral("        total += call(i, \"text }\");");
        lines << QStringLiteral("    }");
        lines << QStringLiteral("    return a;");
        lines << QStringLiteral("}");
    }
    lines << QStringLiteral("x = \"unmatched");
    return lines;
}

QStringList MakeHtml()
{
    QStringList lines;
    lines.reserve(DocumentLines + 16);
    lines << QStringLiteral("<html>") << QStringLiteral("<body>");
    for (int n = 0; lines.size() < DocumentLines - 2; ++n) {
        lines << QStringLiteral("<div class=\"item\" id=\"i%1\">").arg(n);
        lines << QStringLiteral("  <h2>Item %1</h2>").arg(n);
        lines << QStringLiteral("  <p>Some <b>bold</b> text and <a href=\"#x\">a link</a>.");
        lines << QStringLiteral("  more text</p>");
        lines << QStringLiteral("  <ul>");
        lines << QStringLiteral("    <li>first");
        lines << QStringLiteral("    <li>second</li>");
        lines << QStringLiteral("  </ul>");
        lines << QStringLiteral("  <br/>");
        lines << QStringLiteral("</div>");
    }
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

struct TDocument
{
    TQxHeadlessView view{8, 16, 80, 40};
    TQxMemoCore memo{&view};

    explicit TDocument(bool html)
    {
        TQxSyntax reader;
        const QString name = html ? QStringLiteral("HTML") : QStringLiteral("CPP");
        reader.LoadSyntax(memo, SourceDir() + QStringLiteral("/data/Syntax/") + name + QStringLiteral(".syx"),
                          name);
        memo.SetLines(html ? MakeHtml() : MakeC());
        memo.Folding().SetAllowFolding(true); // the first fold scan
    }
};

TDocument &Document(bool html)
{
    static TDocument c(false);
    static TDocument h(true);
    return html ? h : c;
}

void BM_FoldScan(benchmark::State &state)
{
    TQxMemoCore &memo = Document(state.range(0) != 0).memo;
    const int last = memo.Lines()->Count() - 1;
    for (auto _ : state)
        memo.Folding().ResetFolding(0, last);
    state.SetItemsProcessed(state.iterations() * (last + 1));
    state.SetLabel(state.range(0) ? "HTML, lines/s" : "C, lines/s");
}
BENCHMARK(BM_FoldScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The fold scan of the whole text with no state known: every line scanned
// and its fold fields written.
void BM_FoldScanWhole(benchmark::State &state)
{
    TQxMemoCore &memo = Document(state.range(0) != 0).memo;
    const int lines = memo.Lines()->Count();
    for (auto _ : state) {
        state.PauseTiming();
        memo.Folding().FoldScanner().Cache().InvalidateAllStyles();
        state.ResumeTiming();
        memo.Folding().ResetFolding(0, lines - 1);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetLabel(state.range(0) ? "HTML, lines/s" : "C, lines/s");
}
BENCHMARK(BM_FoldScanWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CollapseAll(benchmark::State &state)
{
    TQxMemoCore &memo = Document(state.range(0) != 0).memo;
    auto &hiddenRows = memo.EditView().HiddenRows();
    for (auto _ : state) {
        state.PauseTiming();
        hiddenRows.ExpandAll();
        state.ResumeTiming();
        hiddenRows.CollapseAll();
    }
    state.counters["visible"] = hiddenRows.VisibleLineCount();
    hiddenRows.ExpandAll();
    state.SetLabel(state.range(0) ? "HTML" : "C");
}
BENCHMARK(BM_CollapseAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExpandAll(benchmark::State &state)
{
    TQxMemoCore &memo = Document(state.range(0) != 0).memo;
    for (auto _ : state) {
        state.PauseTiming();
        memo.EditView().HiddenRows().CollapseAll();
        state.ResumeTiming();
        memo.EditView().HiddenRows().ExpandAll();
    }
    state.SetLabel(state.range(0) ? "HTML" : "C");
}
BENCHMARK(BM_ExpandAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The C text collapsed: 10,000 functions plus the big block.
void BM_ScrollToEndCollapsed(benchmark::State &state)
{
    TQxMemoCore &memo = Document(false).memo;
    auto &hiddenRows = memo.EditView().HiddenRows();
    hiddenRows.CollapseAll();
    for (auto _ : state) {
        memo.EditView().SetTopLine(INT_MAX / 2);
        benchmark::DoNotOptimize(memo.EditView().Metrics().TopLine);
        state.PauseTiming();
        memo.EditView().SetTopLine(0);
        state.ResumeTiming();
    }
    state.counters["visible"] = hiddenRows.VisibleLineCount();
    hiddenRows.ExpandAll();
}
BENCHMARK(BM_ScrollToEndCollapsed)->Unit(benchmark::kMicrosecond);

// One caret move onto a bracket (or quote) that has its partner found (or
// not) by the matcher; the move away is not timed.
void CaretMove(benchmark::State &state, int col, int line)
{
    TQxMemoCore &memo = Document(false).memo;
    memo.EditView().SetCaretPos({line, col + 1});
    for (auto _ : state) {
        memo.EditView().SetCaretCol(col);
        benchmark::DoNotOptimize(memo.EditView().PaintState().BracePos2);
        state.PauseTiming();
        memo.EditView().SetCaretCol(col + 1);
        state.ResumeTiming();
    }
}

void BM_CaretMoveUnmatchedBracket(benchmark::State &state)
{
    CaretMove(state, 0, 0);
}
BENCHMARK(BM_CaretMoveUnmatchedBracket)->Unit(benchmark::kMicrosecond);

void BM_CaretMoveUnmatchedQuoteLastLine(benchmark::State &state)
{
    CaretMove(state, 4, Document(false).memo.Lines()->Count() - 1);
}
BENCHMARK(BM_CaretMoveUnmatchedQuoteLastLine)->Unit(benchmark::kMicrosecond);

void BM_CaretMovePartner1000Lines(benchmark::State &state)
{
    CaretMove(state, 0, 2);
    TQxMemoCore &m = Document(false).memo;
    m.EditView().SetCaretCol(0);
    if (m.EditView().PaintState().BracePos2.y() != 1003) {
        const std::string why = QStringLiteral("partner not found: (%1,%2) (%3,%4) caret %5,%6")
                                    .arg(m.EditView().PaintState().BracePos1.x())
                                    .arg(m.EditView().PaintState().BracePos1.y())
                                    .arg(m.EditView().PaintState().BracePos2.x())
                                    .arg(m.EditView().PaintState().BracePos2.y())
                                    .arg(m.EditView().Selection().CaretCol)
                                    .arg(m.EditView().Selection().CaretLine)
                                    .toStdString();
        state.SkipWithError(why.c_str());
    }
}
BENCHMARK(BM_CaretMovePartner1000Lines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
