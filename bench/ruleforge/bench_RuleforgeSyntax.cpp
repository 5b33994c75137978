// Load-for-editing and save of a large definition: 20,000 keywords and 2,000
// completion items (and a quarter of that, so that anything worse than linear
// shows), through the editable model alone and through the main window,
// which also fills its trees and memos. Both should stay under 50 ms.
//
//   LoadForEditing/N   the editing reader, N keywords (N / 10 items)
//   Save/N             the writer, to a file beside the old one and renamed
//   FormLoadFile/N     the window's Open: reader plus the pages
//   FormSaveFile/N     the window's Save: pages back into the lists, writer

#include "ruleforge/RuleforgePrompts.h"
#include "ruleforge/SynForm.h"
#include "ruleforge/SyntaxFile.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

using namespace qx;

namespace {

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A definition with `keywords` words in ten groups and `keywords / 10`
// completion items in forty lists, written once per size.
QString DefinitionFile(int keywords)
{
    const QString path = Folder().filePath(QStringLiteral("big-%1.syx").arg(keywords));
    if (QFileInfo::exists(path))
        return path;
    TSyntaxLists d;
    d.Info << QStringLiteral("<b>Syntax:</b> Benchmark");
    d.Options[0] = QStringLiteral("//");
    d.Options[10] = QStringLiteral("\\");
    d.Options[13] = QStringLiteral("Yes");
    for (int b = 0; b < 20; ++b)
        d.Blocks << QStringLiteral("block %1").arg(b) << QStringLiteral("No")
                 << QStringLiteral("Yes") << QStringLiteral("<%1").arg(b) << QStringLiteral(">");
    for (int f = 0; f < 20; ++f)
        d.Folds << QStringLiteral("fold %1").arg(f) << QStringLiteral("begin%1").arg(f)
                << QStringLiteral("end%1").arg(f) << QString() << QString();
    for (int g = 0; g < 10; ++g)
        d.KeywordGroups.AddList(QStringLiteral("Group %1").arg(g));
    for (int k = 0; k < keywords; ++k)
        d.KeywordGroups.AddItem(k % 10, QStringLiteral("keyword_%1").arg(k), QString(), 20);
    for (int l = 0; l < 40; ++l)
        d.ClassCompletion.AddList(QStringLiteral("Object%1.").arg(l));
    for (int i = 0; i < keywords / 10; ++i)
        d.ClassCompletion.AddItem(i % 40, QStringLiteral("member%1").arg(i),
                                  QStringLiteral("member%1(\"a\", b)").arg(i), i % 21);
    for (int h = 0; h < 200; ++h)
        d.Hints << QStringLiteral("function%1(first, \"second\", third)").arg(h);
    for (int s = 0; s < 100; ++s)
        d.Sample << QStringLiteral("\tsample line %1 with keyword_%1; // and a comment").arg(s);
    SaveSyntax(d, path);
    return path;
}

void BM_LoadForEditing(benchmark::State &state)
{
    const QString path = DefinitionFile(int(state.range(0)));
    for (auto _ : state) {
        TSyntaxLists d;
        LoadSyntaxForEditing(d, path);
        benchmark::DoNotOptimize(d.KeywordGroups.GetCount());
    }
}
BENCHMARK(BM_LoadForEditing)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    TSyntaxLists d;
    LoadSyntaxForEditing(d, DefinitionFile(int(state.range(0))));
    const QString out = Folder().filePath(QStringLiteral("save.syx"));
    for (auto _ : state)
        SaveSyntax(d, out);
}
BENCHMARK(BM_Save)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FormLoadFile(benchmark::State &state)
{
    const QString path = DefinitionFile(int(state.range(0)));
    TScriptedRuleforgePrompts prompts;
    TSynForm form(&prompts, Folder().path());
    form.show();
    for (auto _ : state)
        form.LoadFile(path);
}
BENCHMARK(BM_FormLoadFile)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FormSaveFile(benchmark::State &state)
{
    TScriptedRuleforgePrompts prompts;
    TSynForm form(&prompts, Folder().path());
    form.show();
    form.LoadFile(DefinitionFile(int(state.range(0))));
    const QString out = Folder().filePath(QStringLiteral("form-save.syx"));
    for (auto _ : state)
        form.SaveFile(out, qx::platform::TTextEncoding::Ansi);
}
BENCHMARK(BM_FormSaveFile)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
