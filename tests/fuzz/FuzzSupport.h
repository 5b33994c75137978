#pragma once

// What the fuzz targets share: one Qt application for the whole run, a
// scratch folder for the files a reader takes, and the end of the run when
// a property the reader promises does not hold.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qx::fuzz {

// Called from LLVMFuzzerInitialize: readers that load plug-ins or translate
// texts want an application object. It lives until the process ends: Qt
// crashes when it goes among the static destructors.
inline void StartQt(int *argc, char ***argv)
{
    if (!QCoreApplication::instance())
        new QCoreApplication(*argc, *argv);
}

// A folder of this process, removed at its end.
inline QString Scratch()
{
    static QTemporaryDir dir;
    return dir.path();
}

inline QString ScratchPath(const QString &name)
{
    return Scratch() + QLatin1Char('/') + name;
}

// Writes the input to a file of the scratch folder and returns its path.
inline QString WriteScratch(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = ScratchPath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

// A property of the reader does not hold for this input: a fault like a crash.
[[noreturn]] inline void Fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "fuzz: %s\n%s\n", what, qPrintable(detail.left(2000)));
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool holds, const char *what, const QString &detail = {})
{
    if (!holds)
        Fail(what, detail);
}

// The files below `folder`, relative to it, with their sizes summed into
// `bytes` when given.
inline QStringList FilesBelow(const QString &folder, qint64 *bytes = nullptr)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files << QDir(folder).relativeFilePath(it.filePath());
        if (bytes)
            *bytes += it.fileInfo().size();
    }
    return files;
}

} // namespace qx::fuzz
