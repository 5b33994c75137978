#pragma once

// What the benchmarks that measure whole documents share: where the
// generated big files lie and the process's memory from /proc.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <malloc.h>

namespace qxbench {

// A file the whole-program benchmark generated (QX_WHOLE_DIR, by default
// /tmp/qx-whole).
inline QString DataFile(const char *name)
{
    const QString dir = qEnvironmentVariable("QX_WHOLE_DIR", QStringLiteral("/tmp/qx-whole"));
    return QDir(dir).filePath(QString::fromLatin1(name));
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
inline qint64 StatusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Starts a new peak at today's size (the kernel sets the high-water mark
// to it); returns that size in kilobytes.
inline qint64 ResetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return StatusKb("VmRSS");
}

} // namespace qxbench
