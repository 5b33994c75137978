// The fold data brought up to date after an edit with folding on: a line
// break and a typed tag or brace in the middle of a document whose regions
// all sit inside one outer region (an HTML page in <html><body>, C code in
// one namespace-like block), at full and quarter size. The edit is timed
// with its refresh; taking it back again is not.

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

QStringList Html(int lines)
{
    QStringList out;
    out << QStringLiteral("<html>") << QStringLiteral("<body>");
    for (int n = 0; out.size() < lines - 2; ++n) {
        out << QStringLiteral("<div class=\"item\" id=\"i%1\">").arg(n);
        out << QStringLiteral("  <h2>Item %1</h2>").arg(n);
        out << QStringLiteral("  <p>Some <b>bold</b> text and <a href=\"#x\">a link</a>.");
        out << QStringLiteral("  more text</p>");
        out << QStringLiteral("  <ul>");
        out << QStringLiteral("    <li>first</li>");
        out << QStringLiteral("    <li>second</li>");
        out << QStringLiteral("  </ul>");
        out << QStringLiteral("</div>");
    }
    out << QStringLiteral("</body>") << QStringLiteral("</html>");
    return out;
}

QStringList C(int lines)
{
    QStringList out;
    out << QStringLiteral("struct Everything") << QStringLiteral("{");
    for (int n = 0; out.size() < lines - 1; ++n) {
        out << QStringLiteral("int function%1(int a, int b)").arg(n);
        out << QStringLiteral("{");
        out << QStringLiteral("    if (a > b) {");
        out << QStringLiteral("        a = b + %1;").arg(n);
        out << QStringLiteral("    }");
        out << QStringLiteral("    return a;");
        out << QStringLiteral("}");
    }
    out << QStringLiteral("};");
    return out;
}

struct TDocument
{
    TQxHeadlessView View{8, 16, 120, 40};
    TQxMemoCore Memo{&View};

    TDocument(const QString &syntax, const QStringList &lines)
    {
        TQxSyntax reader;
        reader.LoadSyntax(Memo, SourceDir() + QStringLiteral("/data/Syntax/") + syntax + QStringLiteral(".syx"),
                          syntax);
        Memo.SetLines(lines);
        Memo.Folding().SetAllowFolding(true);
    }
};

// Inserts text at the start of the middle line's text (timed), then removes
// it again (not timed).
void EditMiddle(benchmark::State &state, const QString &syntax, const QStringList &lines, const QString &text,
                int column)
{
    TDocument doc(syntax, lines);
    TQxMemoCore &m = doc.Memo;
    const int line = m.Lines()->Count() / 2;
    for (auto _ : state) {
        m.EditView().SetCaretPos({line, column});
        m.EditView().SetSelStart(m.EditView().PosToOffset({line, column}));
        m.EditView().SetSelLength(0);
        TQxEditOps::SetSelText(m, text);
        state.PauseTiming();
        m.EditView().SetSelStart(m.EditView().PosToOffset({line, column}));
        m.EditView().SetSelLength(text.size());
        TQxEditOps::SetSelText(m, QString());
        state.ResumeTiming();
    }
    state.counters["lines"] = m.Lines()->Count();
}

void BM_FoldEditHtmlLineBreak(benchmark::State &state)
{
    EditMiddle(state, QStringLiteral("HTML"), Html(int(state.range(0))), QStringLiteral("\r\n"), 0);
}
BENCHMARK(BM_FoldEditHtmlLineBreak)->Arg(25000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FoldEditHtmlTypedTag(benchmark::State &state)
{
    EditMiddle(state, QStringLiteral("HTML"), Html(int(state.range(0))), QStringLiteral("<div>"), 0);
}
BENCHMARK(BM_FoldEditHtmlTypedTag)->Arg(25000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FoldEditCLineBreak(benchmark::State &state)
{
    EditMiddle(state, QStringLiteral("CPP"), C(int(state.range(0))), QStringLiteral("\r\n"), 0);
}
BENCHMARK(BM_FoldEditCLineBreak)->Arg(25000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FoldEditCTypedBrace(benchmark::State &state)
{
    EditMiddle(state, QStringLiteral("CPP"), C(int(state.range(0))), QStringLiteral("{"), 0);
}
BENCHMARK(BM_FoldEditCTypedBrace)->Arg(25000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
