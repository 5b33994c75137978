#pragma once

// Where a test finds the sources, the build and its own data folder. They are
// looked up when the test runs, not compiled in, so a test's object file is the
// same in every checkout and the compiler cache shares it between them.
// CTest sets QX_SOURCE_DIR, QX_BINARY_DIR and QX_TEST_DATA; a binary started by
// hand finds the build above its own folder (build/tests) and the sources in the
// build's cache.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace qx::test {

inline QString ExecutablePath()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

inline QString BinaryDir()
{
    static const QString dir = [] {
        const QString env = qEnvironmentVariable("QX_BINARY_DIR");
        if (!env.isEmpty())
            return env;
        return QDir::cleanPath(QFileInfo(ExecutablePath()).absolutePath() + QStringLiteral("/.."));
    }();
    return dir;
}

inline QString SourceDir()
{
    static const QString dir = [] {
        const QString env = qEnvironmentVariable("QX_SOURCE_DIR");
        if (!env.isEmpty())
            return env;
        QFile cache(BinaryDir() + QStringLiteral("/CMakeCache.txt"));
        if (cache.open(QIODevice::ReadOnly)) {
            const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
            while (!cache.atEnd()) {
                const QByteArray line = cache.readLine().trimmed();
                if (line.startsWith(key))
                    return QString::fromLocal8Bit(line.mid(key.size()));
            }
        }
        return QDir::cleanPath(BinaryDir() + QStringLiteral("/.."));
    }();
    return dir;
}

// The data/ folder beside the running test's source: tests/<folder>/data.
inline QString TestData()
{
    static const QString dir = [] {
        const QString env = qEnvironmentVariable("QX_TEST_DATA");
        if (!env.isEmpty())
            return env;
        const QString name = QFileInfo(ExecutablePath()).fileName() + QStringLiteral(".cpp");
        const QDir tests(SourceDir() + QStringLiteral("/tests"));
        for (const QString &folder : tests.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (QFile::exists(tests.filePath(folder + QLatin1Char('/') + name)))
                return tests.filePath(folder + QStringLiteral("/data"));
        }
        return QString();
    }();
    return dir;
}

} // namespace qx::test
