// Generated input files and the peak memory of the main-window benchmarks.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/resource.h>

namespace qx::bench {

// Where generated inputs stay between runs: QX_BENCH_DIR or /tmp/qx-bench.
inline QString BenchFolder()
{
    const QByteArray dir = qgetenv("QX_BENCH_DIR");
    return dir.isEmpty() ? QStringLiteral("/tmp/qx-bench") : QString::fromLocal8Bit(dir);
}

// Eight coloured C lines of 36 bytes each with the line break, so 36 MB is
// 1,000,000 lines.
inline const char *CLine(int i)
{
    static const char *const lines[] = {
        "/* counts the values in the list */\n",
        "static int total = 0x40, lim = 999;\n",
        "int sum(const int *values, int n) {\n",
        "    for (int i = 0; i < n; ++i) {  \n",
        "        total += values[i] * 3;  //\n",
        "    } /* the loop ends here .... */\n",
        "    return printf(\"%d\\n\", total);//\n",
        "} /* sum */ #define LIMIT 1024 // x\n",
    };
    return lines[i % 8];
}

// `name` in the bench folder holding exactly `bytes` bytes of C lines; kept
// when it is already there at that size.
inline QString CFileOfSize(const QString &name, qint64 bytes)
{
    const QString path = BenchFolder() + QLatin1Char('/') + name;
    if (QFileInfo(path).size() == bytes)
        return path;
    QDir().mkpath(BenchFolder());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QByteArray block;
    for (int i = 0; i < 4096; ++i)
        block.append(CLine(i));
    qint64 written = 0;
    while (written < bytes)
        written += file.write(block.constData(), qMin<qint64>(block.size(), bytes - written));
    return path;
}

inline double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace qx::bench
