// Colouring engine: cold line-state scans, the rescans after typing, and the
// HTML export, over generated 100,000-line texts with our shipped syntaxes.
//
// Targets: cold scan >= 1M lines/s (C) and >= 500k lines/s (HTML with
// scripts); export >= 50 MB/s of source text.

#include "editor/export/QxHtmlExport.h"
#include "syntax/QxLineTokens.h"
#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace qx;

namespace {

// Both generated texts are cut to exactly this many lines, and the scans ask for line kLines - 1
// to cover the whole text.
constexpr int kLines = 100000;

// The repository root: $QX_SOURCE_DIR, else two folders above this file.
QString SourceDir()
{
    const QString env = qEnvironmentVariable("QX_SOURCE_DIR");
    if (!env.isEmpty())
        return env;
    // The path of this source is fixed when the program is compiled. If the tree has moved since,
    // or the path is relative and the program starts in another folder, QX_SOURCE_DIR must be set.
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../.."));
}

struct TSyntax
{
    // Null when the syntax file was not found. Callers test this before use and end with an error
    // instead of measuring a scan without a syntax.
    std::shared_ptr<TQxCustomMemoStyles> Styles;
    TQxScanSettings Settings;
};

TSyntax Load(const char *name)
{
    TSyntax r;
    const QString file = SourceDir() + QStringLiteral("/data/Syntax/") + QLatin1String(name) + QStringLiteral(".syx");
    if (!QFileInfo::exists(file))
        return r;
    // Receives what the reader finds, in place of a whole control. The four switches are then
    // copied by hand, so a further one that the scanner should obey needs its own line here.
    TQxSyntaxSwitches sw;
    TQxSyntax reader;
    reader.LoadSyntax(sw, file, QLatin1String(name));
    r.Styles = sw.Styles;
    r.Settings.TagMode = sw.TagMode;
    r.Settings.CaseSensitive = sw.CaseSensitive;
    r.Settings.TagsCaseSensitive = sw.TagsCaseSensitive;
    r.Settings.UrlAware = sw.UrlAware;
    return r;
}

// Built on the first call and kept until the program ends, so the reference, and a source made
// from its address, stay valid. The callers ask for it outside their timing loops.
const QStringList &CLines()
{
    static const QStringList lines = [] {
        // Twelve lines that close the comment they open, so each copy of the block starts in the
        // same state as the first.
        const QStringList block{
            QStringLiteral("/* Returns the checksum of a buffer."),
            QStringLiteral("   The block comment spans lines. */"),
            QStringLiteral("static unsigned int checksum(const unsigned char *data, size_t size)"),
            QStringLiteral("{"),
            QStringLiteral("    unsigned int sum = 0x1F; // seed"),
            QStringLiteral("    for (size_t i = 0; i < size; ++i) {"),
            QStringLiteral("        sum = (sum << 5) + sum + data[i];"),
            QStringLiteral("        if (data[i] == '\\n') printf(\"line %d\\n\", (int)i);"),
            QStringLiteral("    }"),
            QStringLiteral("    return sum * 3.25 + 12E5;"),
            QStringLiteral("}"),
            QString(),
        };
        QStringList l;
        l.reserve(kLines);
        // Whole blocks are added until the size is reached: 8334 blocks make 100,008 lines, and
        // the cut below drops the last eight.
        while (l.size() < kLines)
            l += block;
        return l.mid(0, kLines);
    }();
    return lines;
}

const QStringList &HtmlLines()
{
    static const QStringList lines = [] {
        // Mixes tags, an HTML comment and a script with its own block comment, so the scan has to
        // change between markup and script rules and back in each block.
        const QStringList block{
            QStringLiteral("<div class=\"item\" id=\"row\">"),
            QStringLiteral("  <p>Some <b>bold</b> text and a <a href=\"http://example.org/x\">link</a>.</p>"),
            QStringLiteral("  <!-- a comment between the rows -->"),
            QStringLiteral("  <script type=\"text/javascript\">"),
            QStringLiteral("    var total = 0; /* running sum"),
            QStringLiteral("       over the items */"),
            QStringLiteral("    for (var i = 0; i < 10; i++) { total += i * 1.5; }"),
            QStringLiteral("    document.write(\"<em>\" + total + '</em>'); // show it"),
            QStringLiteral("  </script>"),
            QStringLiteral("  <ul><li>First</li><li>Second</li></ul>"),
            QStringLiteral("</div>"),
            QString(),
        };
        QStringList l;
        l.reserve(kLines);
        while (l.size() < kLines)
            l += block;
        return l.mid(0, kLines);
    }();
    return lines;
}

qint64 Bytes(const QStringList &lines)
{
    qint64 n = 0;
    // The size as UTF-8, with one byte added for each line end.
    for (const QString &l : lines)
        n += l.toUtf8().size() + 1;
    return n;
}

void ColdScan(benchmark::State &state, const char *syntax, const QStringList &lines)
{
    const TSyntax syn = Load(syntax);
    // The syntax files are read at run time, so a missing one ends this benchmark with an error
    // while the others go on.
    if (!syn.Styles) {
        state.SkipWithError("syntax file missing");
        return;
    }
    TQxStringListSource src(&lines);
    for (auto _ : state) {
        // A new scanner for each pass is what makes the scan cold: no line states are left over
        // from the pass before.
        TQxLineScanner sc;
        sc.SetSyntax(syn.Styles, syn.Settings);
        sc.SetSource(&src);
        sc.LinesChanged();
        TStyle s;
        // The state of the last line depends on the lines before it, so this one question makes
        // the scanner work through the whole text.
        sc.GetLineStyle(kLines - 1, s);
        benchmark::DoNotOptimize(s.InComment);
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ColdScanC(benchmark::State &state) { ColdScan(state, "CPP", CLines()); }
void BM_ColdScanHtml(benchmark::State &state) { ColdScan(state, "HTML", HtmlLines()); }

// Typing one character at line 0 of a scanned text, then painting the first
// 50 lines the way the control does: how many lines get scanned.
void TypingAtTop(benchmark::State &state, bool inPlaceEdit)
{
    const TSyntax syn = Load("CPP");
    if (!syn.Styles) {
        state.SkipWithError("syntax file missing");
        return;
    }
    // A private copy, since CLines() is shared and must stay unchanged. The source is given its
    // address, so the edits below are visible to the scanner without setting the source again.
    QStringList lines = CLines();
    lines[0] = QStringLiteral("int a = 1;");
    TQxStringListSource src(&lines);
    TQxLineScanner sc;
    sc.SetSyntax(syn.Styles, syn.Settings);
    sc.SetSource(&src);
    sc.LinesChanged();
    TStyle s;
    // Scans the whole text once before timing, so the loop measures rescans on top of known
    // states.
    sc.GetLineStyle(kLines - 1, s);
    std::int64_t rescanned = 0;
    for (auto _ : state) {
        // Typed inside the statement, which grows from 10 characters; after 51 insertions it has
        // 61 and is set back, so the line stays short however many passes run.
        lines[0].insert(4, QLatin1Char('x'));
        if (lines[0].size() > 60)
            lines[0] = QStringLiteral("int a = 1;");
        if (inPlaceEdit)
            sc.Cache().LinesEdited(0, 0);
        else
            sc.InvalidateStylesFrom(1);  // the typing rule: from the line after the caret line
        // Set to zero after the edit has been reported, so the counter covers the painting part
        // alone. The value shown at the end is that of the last pass.
        sc.ScannedLines = 0;
        TStyle paint;
        sc.EditReachesFollowingLines(0, paint);
        TStyle st;
        // Index n stands for the state after line n, so -1 gives the state before the first line,
        // where the loop starts.
        sc.GetLineStyle(-1, st);
        for (int n = 0; n < 50; ++n) {
            TStyle cached;
            // A stored state is used only while the scanner is not marked dirty. Otherwise the
            // line is scanned from the state of the line before it, carried in st, and the result
            // is stored for later passes.
            if (!sc.StatesDirty && sc.GetCachedStyle(n, cached)) {
                st = cached;
                continue;
            }
            sc.ScanLineState(n, 0, st, -1);
            sc.StoreStyle(n, st);
        }
        rescanned = sc.ScannedLines;
    }
    state.counters["lines rescanned"] = double(rescanned);
}

void BM_TypingAtTopInPlaceEdit(benchmark::State &state) { TypingAtTop(state, true); }
void BM_TypingAtTopInvalidateFromNext(benchmark::State &state) { TypingAtTop(state, false); }

// The same through the control core: the line is put into its store, and
// the states of a 50-line screen are asked for afterwards.
void BM_CoreTypingAtTop(benchmark::State &state)
{
    const TSyntax syn = Load("CPP");
    if (!syn.Styles) {
        state.SkipWithError("syntax file missing");
        return;
    }
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    memo.SetStyles(syn.Styles);
    memo.SetLines(CLines());
    memo.Lines()->Put(0, QStringLiteral("int a = 1;"));
    // Asks for the start of the last line, which needs the states of the lines before it, so the
    // text is scanned before timing begins.
    memo.States().LineStartState(kLines - 1);
    std::int64_t rescanned = 0;
    QString line = memo.Lines()->Get(0);
    for (auto _ : state) {
        line.insert(4, QLatin1Char('x'));
        if (line.size() > 60)
            line = QStringLiteral("int a = 1;");
        // The Put is the only notice of the edit given here; unlike TypingAtTop, the loop itself
        // calls neither LinesEdited nor InvalidateStylesFrom.
        memo.Lines()->Put(0, line);
        TQxLineScanner &sc = memo.States().LineScanner();
        // Reset after the Put, so any lines scanned during the Put itself are not counted.
        sc.ScannedLines = 0;
        TStyle paint;
        sc.EditReachesFollowingLines(0, paint);
        // The start state of line n is the end state of line n - 1, so asking for 0 to 50 covers
        // the ends of the same 50 lines that TypingAtTop paints.
        for (int n = 0; n <= 50; ++n)
            benchmark::DoNotOptimize(memo.States().LineStartState(n));
        rescanned = sc.ScannedLines;
    }
    state.counters["lines rescanned"] = double(rescanned);
}

enum class TExportTo { List, Text, Utf8 };

void Export(benchmark::State &state, const char *syntax, const QStringList &lines, bool coloured,
            TExportTo to = TExportTo::List)
{
    const TSyntax syn = Load(syntax);
    if (!syn.Styles) {
        state.SkipWithError("syntax file missing");
        return;
    }
    // Built once outside the loop, so preparing the syntax is not part of the export figure; the
    // exporter itself is made anew in each pass.
    TQxSyntaxIndex ix(syn.Styles, syn.Settings);
    TQxStringListSource src(&lines);
    // Size of the source text, not of the HTML produced, so the rates of the list, text and UTF-8
    // forms can be compared directly.
    const qint64 bytes = Bytes(lines);
    for (auto _ : state) {
        TQxHtmlExportOptions o;
        o.Coloured = coloured;
        TQxHtmlExporter e(ix, o);
        if (to == TExportTo::Text) {
            QString out = e.ExportText(src);
            benchmark::DoNotOptimize(out.size());
        } else if (to == TExportTo::Utf8) {
            QByteArray out = e.ExportUtf8(src);
            benchmark::DoNotOptimize(out.size());
        } else {
            QStringList out = e.Export(src);
            benchmark::DoNotOptimize(out.size());
        }
    }
    state.SetBytesProcessed(bytes * state.iterations());
}

void BM_ExportColouredC(benchmark::State &state) { Export(state, "CPP", CLines(), true); }
void BM_ExportColouredHtml(benchmark::State &state) { Export(state, "HTML", HtmlLines(), true); }
// The same text as BM_ExportColouredC without colouring; the difference between the two is what
// colouring costs.
void BM_ExportPlainC(benchmark::State &state) { Export(state, "CPP", CLines(), false); }
// One buffer instead of a line list.
void BM_ExportColouredCText(benchmark::State &state) { Export(state, "CPP", CLines(), true, TExportTo::Text); }
void BM_ExportColouredHtmlText(benchmark::State &state) { Export(state, "HTML", HtmlLines(), true, TExportTo::Text); }
// The bytes of an UTF-8 page, what saving a file needs.
void BM_ExportColouredCUtf8(benchmark::State &state) { Export(state, "CPP", CLines(), true, TExportTo::Utf8); }
void BM_ExportColouredHtmlUtf8(benchmark::State &state) { Export(state, "HTML", HtmlLines(), true, TExportTo::Utf8); }

// The painter's tokeniser alone over every line (screen colouring work).
void BM_TokeniseC(benchmark::State &state)
{
    const TSyntax syn = Load("CPP");
    if (!syn.Styles) {
        state.SkipWithError("syntax file missing");
        return;
    }
    TQxSyntaxIndex ix(syn.Styles, syn.Settings);
    TQxLineTokenizer t(ix, TQxColourSettings());
    const QStringList &lines = CLines();
    std::vector<TQxToken> out;
    for (auto _ : state) {
        // One state goes through all lines of a pass, because the block comment in the text runs
        // over a line end. It starts fresh with each pass.
        TStyle st;
        for (const QString &l : lines) {
            // Clearing keeps the vector's memory, so after the first lines the loop hardly
            // allocates; without it the tokens of 100,000 lines would pile up.
            out.clear();
            t.TokeniseLine(l, st, TQxTokenOptions(), out);
        }
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(Bytes(lines) * state.iterations());
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// One 1 MB line without blanks (minified script): scan and tokenise stay linear.
void BM_LongLineC(benchmark::State &state)
{
    const TSyntax syn = Load("CPP");
    if (!syn.Styles) {
        state.SkipWithError("syntax file missing");
        return;
    }
    QString line;
    // The piece has 26 characters and closes the string and comment it opens, so each copy starts
    // in the same state. 38,462 copies make 1,000,012 characters.
    while (line.size() < 1000000)
        line += QStringLiteral("a=b+\"c\\\"d\"*f(x,0x1F);/*k*/");
    const QStringList lines{line};
    TQxStringListSource src(&lines);
    TQxSyntaxIndex ix(syn.Styles, syn.Settings);
    TQxLineTokenizer t(ix, TQxColourSettings());
    std::vector<TQxToken> out;
    for (auto _ : state) {
        TQxLineScanner sc;
        sc.SetSyntax(syn.Styles, syn.Settings);
        sc.SetSource(&src);
        TStyle st;
        sc.ScanLineState(0, 0, st, -1);
        out.clear();
        // The tokeniser gets its own fresh state: reusing st would start it with the state the
        // scan left at the end of the line. Both runs are timed together as one figure.
        TStyle st2;
        t.TokeniseLine(line, st2, TQxTokenOptions(), out);
        benchmark::DoNotOptimize(out.size());
    }
    // The line is pure ASCII, so its character count is also its size in bytes.
    state.SetBytesProcessed(qint64(line.size()) * state.iterations());
}

} // namespace

// The library runs benchmarks in the order they are registered here, not in the order of
// definition, and a new function is not run until it has an entry in this list.
BENCHMARK(BM_LongLineC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokeniseC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdScanC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdScanHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingAtTopInPlaceEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypingAtTopInvalidateFromNext)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoreTypingAtTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportColouredC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportColouredHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPlainC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportColouredCText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportColouredHtmlText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportColouredCUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportColouredHtmlUtf8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
