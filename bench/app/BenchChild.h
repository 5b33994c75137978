// Each main-window benchmark measures a fresh process: the benchmark program
// starts itself again with "--child ..." and reads the figures it prints.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstring>

namespace qx::bench {

// Runs this program again with `arguments` and returns the numbers it
// printed on one line; empty, with the benchmark marked as failed, when the
// child failed or printed fewer than `count`.
inline QList<double> ChildFigures(benchmark::State &state, const QStringList &arguments, int count)
{
    QProcess child;
    child.start(QStringLiteral("/proc/self/exe"), arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        state.SkipWithError("the child process failed");
        return {};
    }
    QList<double> figures;
    for (const QByteArray &part : child.readAllStandardOutput().trimmed().split(' '))
        figures.append(part.toDouble());
    if (figures.size() < count) {
        state.SkipWithError("no figures from the child");
        return {};
    }
    return figures;
}

// The main of such a program: "--child FILE" runs the child, anything else
// the benchmarks.
inline int BenchOrChildMain(int argc, char **argv, int (*child)(int, char **, const QString &))
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qx::bench
