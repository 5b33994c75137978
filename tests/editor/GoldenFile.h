#pragma once

// Comparison of a test's text with its reference file in the repository,
// line by line, so that a difference names its first line.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <algorithm>

namespace qx::test {

// `got` against `folder` + `name` + ".txt". With QX_REGEN_FOLD set the
// reference is written instead.
inline void CompareGolden(const QString &folder, const QString &name, const QString &got)
{
    const QString path = folder + name + QStringLiteral(".txt");
    if (qEnvironmentVariableIsSet("QX_REGEN_FOLD")) {
        QDir().mkpath(folder);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(got.toUtf8());
        return;
    }
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly),
             qPrintable(path + QStringLiteral(" missing (QX_REGEN_FOLD=1)")));
    const QStringList want = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList have = got.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(want.size(), have.size()); ++i) {
        const QString w = i < want.size() ? want[i] : QString();
        const QString h = i < have.size() ? have[i] : QString();
        QVERIFY2(w == h, qPrintable(QStringLiteral("%1 line %2:\n want: %3\n have: %4")
                                        .arg(name)
                                        .arg(i + 1)
                                        .arg(w, h)));
    }
}

} // namespace qx::test
