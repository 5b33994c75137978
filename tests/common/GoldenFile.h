#pragma once

// Comparing a test's output with a reference file of the repository.

#include "tests/common/TestPaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace qx::test {

// Compares `got` with the file `reference`. With `skipHeader` the
// reference's first line (a note naming the input) is left out of the
// comparison. On a difference the test fails at the first differing line and
// `got` (after the same header) is written to golden-actual/ in the build
// folder, under the reference's path in the repository, where
// scripts/regen-golden.sh picks it up. A test never writes its reference.
inline void CompareGolden(const QString &reference, const QString &got, bool skipHeader = false)
{
    const QString path = QDir::cleanPath(reference);
    QFile file(path);
    const bool found = file.open(QIODevice::ReadOnly);
    QString want = found ? QString::fromUtf8(file.readAll()) : QString();
    QString header;
    if (skipHeader) {
        const qsizetype end = want.indexOf(QLatin1Char('\n')) + 1;
        header = want.left(end);
        want = want.mid(end);
    }
    if (found && got == want)
        return;
    const QString actual = (qx::test::BinaryDir() + QStringLiteral("/golden-actual/"))
                           + QDir(qx::test::SourceDir()).relativeFilePath(path);
    QDir().mkpath(QFileInfo(actual).path());
    QFile out(actual);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write((header + got).toUtf8());
    QVERIFY2(found, qPrintable(path + QStringLiteral(" is missing; the output is in ") + actual));
    const QStringList have = got.split(QLatin1Char('\n'));
    const QStringList need = want.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(have.size(), need.size()); ++i) {
        if (have.value(i) != need.value(i))
            QFAIL(qPrintable(QStringLiteral("%1 line %2:\n want: %3\n have: %4\n(the whole output is in %5)")
                                 .arg(path)
                                 .arg(i + 1 + (skipHeader ? 1 : 0))
                                 .arg(need.value(i), have.value(i), actual)));
    }
}

} // namespace qx::test
