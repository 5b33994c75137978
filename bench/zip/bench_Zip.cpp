// The zip engine behind the file manager's Zip and Unzip commands, beside
// Debian's `zip -r -9`, `unzip` and 7-Zip's `7z x` on the same tree in the same run: a tree
// of mixed text and binary files (by default 2,000 files, 200 MB) and a
// quarter of it.
//
//   bench_Zip [--files N] [--size-mb N] [--runs N] [--dir PATH]
//
// The program has no headless entry for these commands, so ours is this
// program run again with --child: a fresh process that packs or unpacks
// through the same engine the commands call (level 9, no password). Every
// run is timed from start to exit with its peak memory; the archive or the
// target is removed before each, and the two take turns. All unpackers
// read the archive Debian's zip made. Columns: best wall time of the runs
// for ours and the peer with ratio = ours / peer, the processor time (user
// and system) of those runs with its ratio, both peaks, the archive sizes.
#include "zip/ZipExtractor.h"
#include "zip/ZipPacker.h"

#include "bench/common/ChildRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

using namespace qx;
using qxbench::TRun;

namespace {

int Child(int argc, char **argv)
{
    // --child zip archive item | --child unzip archive target
    if (argc < 5)
        return 2;
    const std::string op = argv[2];
    const QString archive = QString::fromLocal8Bit(argv[3]);
    const QString other = QString::fromLocal8Bit(argv[4]);
    TZipReport report;
    if (op == "zip") {
        report = PackZip(archive, {other}, {9, QString()});
    } else {
        QDir().mkpath(other);
        report = UnpackZip(archive, other);
    }
    if (!report.Ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(report.Problems().join(u'\n')));
        return 1;
    }
    return 0;
}

// Text that compresses as prose does: words drawn from a small vocabulary.
QByteArray Text(qint64 size, QRandomGenerator &gen)
{
    static const char *words[] = {"the", "file", "manager", "packs", "selected", "items", "into", "an",
                                  "archive", "folder", "with", "relative", "names", "and", "level", "nine",
                                  "<div class=\"row\">", "</div>", "function", "return", "value;", "{", "}"};
    QByteArray text;
    text.reserve(size + 32);
    while (text.size() < size) {
        text += words[gen.bounded(int(std::size(words)))];
        text += gen.bounded(12) == 0 ? '\n' : ' ';
    }
    text.truncate(size);
    return text;
}

QByteArray Binary(qint64 size, QRandomGenerator &gen)
{
    QByteArray bytes(size + 4, Qt::Uninitialized);
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    bytes.truncate(size);
    return bytes;
}

// `files` files, a hundred to a folder, alternately text and binary, of
// sizes around totalBytes / files.
bool MakeTree(const QString &root, int files, qint64 totalBytes)
{
    QRandomGenerator gen(29);
    const qint64 mean = totalBytes / files;
    for (int i = 0; i < files; ++i) {
        const QString folder = root + QStringLiteral("/part %1/sub").arg(i / 100);
        if (i % 100 == 0 && !QDir().mkpath(folder))
            return false;
        const qint64 size = mean / 2 + gen.bounded(mean);
        const bool text = i % 2 == 0;
        QFile f(folder + (text ? QStringLiteral("/page %1.html") : QStringLiteral("/blob %1.bin")).arg(i));
        const QByteArray bytes = text ? Text(size, gen) : Binary(size, gen);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Best of `runs` for both, taken in turns so that a busy moment of the
// machine does not fall on one side only; each side's `clean` runs before
// its runs.
std::pair<TRun, TRun> BestInTurns(const std::vector<std::string> &ours, const std::function<void()> &cleanOurs,
                                  const std::vector<std::string> &peer, const std::function<void()> &cleanPeer,
                                  int runs)
{
    TRun bestOurs, bestPeer;
    auto keep = [](TRun &best, const TRun &run) {
        if (!run.Ok)
            best.Ok = false;
        else if (best.Seconds == 0 || run.Seconds < best.Seconds)
            best = run;
    };
    for (int i = 0; i < runs; ++i) {
        cleanOurs();
        keep(bestOurs, qxbench::RunProcess(ours));
        cleanPeer();
        keep(bestPeer, qxbench::RunProcess(peer));
    }
    return {bestOurs, bestPeer};
}

void Row(const char *what, const QString &label, const std::pair<TRun, TRun> &runs, const QString &extra)
{
    const auto &[ours, peer] = runs;
    std::printf("%-6s %-18s %8.2f %8.2f %6.2f %8.2f %8.2f %6.2f %8ld %8ld %s%s\n", what, qPrintable(label),
                ours.Seconds, peer.Seconds, ours.Seconds / peer.Seconds, ours.CpuSeconds, peer.CpuSeconds,
                ours.CpuSeconds / peer.CpuSeconds, ours.PeakKb, peer.PeakKb, qPrintable(extra),
                ours.Ok && peer.Ok ? "" : "  (a run failed)");
    std::fflush(stdout);
}

void Compare(int fullFiles, qint64 fullMb, int runs, const QString &base)
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (zip.isEmpty() || unzip.isEmpty()) {
        std::fprintf(stderr, "zip and unzip are not installed (scripts/install-deps.sh)\n");
        return;
    }
    // 7-Zip (p7zip-full) is the second peer of unpacking when installed.
    const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::printf("%-6s %-18s %8s %8s %6s %8s %8s %6s %8s %8s %s\n", "what", "set", "ours s", "peer s", "ratio",
                "ours cpu", "peer cpu", "ratio", "ours kB", "peer kB", "archives (ours / zip) MB");
    for (const int divisor : {4, 1}) {
        const int files = fullFiles / divisor;
        const qint64 mb = fullMb / divisor;
        const QString label = QStringLiteral("%1 files %2 MB").arg(files).arg(mb);
        const QString work = base + QStringLiteral("/set%1").arg(divisor);
        QDir(work).removeRecursively();
        if (!MakeTree(work + QStringLiteral("/tree"), files, mb << 20)) {
            std::fprintf(stderr, "cannot make the tree in %s\n", qPrintable(work));
            return;
        }
        const QString ourArchive = work + QStringLiteral("/ours.zip");
        const QString peerArchive = work + QStringLiteral("/peer.zip");
        const std::string peerZip = "cd '" + work.toStdString() + "' && exec '" + zip.toStdString() +
                                    "' -r -9 -q peer.zip tree";
        const auto zipRuns = BestInTurns(
            {self, "--child", "zip", ourArchive.toStdString(), (work + QStringLiteral("/tree")).toStdString()},
            [&] { QFile::remove(ourArchive); }, {"/bin/sh", "-c", peerZip}, [&] { QFile::remove(peerArchive); }, runs);
        const QString sizes = QStringLiteral("%1 / %2")
                                  .arg(QFileInfo(ourArchive).size() / 1048576.0, 0, 'f', 1)
                                  .arg(QFileInfo(peerArchive).size() / 1048576.0, 0, 'f', 1);
        // The unpackers read the archive of zip's last run.
        Row("zip", label, zipRuns, sizes);

        const QString outOurs = work + QStringLiteral("/out-ours");
        const QString outPeer = work + QStringLiteral("/out-peer");
        const auto unzipRuns = BestInTurns(
            {self, "--child", "unzip", peerArchive.toStdString(), outOurs.toStdString()},
            [&] { QDir(outOurs).removeRecursively(); },
            {unzip.toStdString(), "-q", "-o", peerArchive.toStdString(), "-d", outPeer.toStdString()},
            [&] { QDir(outPeer).removeRecursively(); }, runs);
        Row("unzip", label, unzipRuns, QString());
        if (!sevenZip.isEmpty()) {
            const auto sevenRuns = BestInTurns(
                {self, "--child", "unzip", peerArchive.toStdString(), outOurs.toStdString()},
                [&] { QDir(outOurs).removeRecursively(); },
                {sevenZip.toStdString(), "x", "-y", "-bd", "-bso0", "-o" + outPeer.toStdString(),
                 peerArchive.toStdString()},
                [&] { QDir(outPeer).removeRecursively(); }, runs);
            Row("7z x", label, sevenRuns, QString());
        }
        QDir(work).removeRecursively();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    QCoreApplication app(argc, argv);
    int files = 2000;
    qint64 sizeMb = 200;
    int runs = 3;
    QString dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--files") == 0)
            files = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--size-mb") == 0)
            sizeMb = std::atoll(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--dir") == 0)
            dir = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTemporaryDir temporary(dir.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_Zip-XXXXXX")
                                          : dir + QStringLiteral("/bench_Zip-XXXXXX"));
    if (!temporary.isValid())
        return 1;
    Compare(files, sizeMb, runs, temporary.path());
    return 0;
}
