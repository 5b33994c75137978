// Each main-window benchmark measures a fresh process: the benchmark program
// starts itself again with "--child ..." and reads the figures it prints.
#pragma once

#include <QList>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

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

} // namespace qx::bench
