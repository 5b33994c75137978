// Folder transfers (the engine behind the file commander's copy commands)
// against a local proftpd, beside Debian's lftp mirroring the same trees in
// the same run: a folder with one big file, and a tree of many small files,
// each down ("mirror") and up ("mirror -R"), at full size and at a quarter.
//
//   bench_Transfers [--size-mb N] [--files N] [--runs N]
//
// Every run is a fresh process (ours: this program with --child), timed
// from start to exit with its peak memory, so log-in counts as a user sees
// it. The target is removed before every run. Columns: best wall time of
// the runs for ours and lftp, ratio = ours / lftp, and both peaks.
#include "remote/TransferEngine.h"
#include "support/ProftpdServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/ChildRun.h"
#include "bench/remote/LftpPeer.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qx;

namespace {

using qxbench::TRun;

// Best of `runs`, each after `clean` removed the last run's target.
TRun Best(const std::vector<std::string> &args, int runs, const QString &clean)
{
    return qxbench::Best(args, runs, [&] { QDir(clean).removeRecursively(); });
}

int Child(int argc, char **argv)
{
    // --child get|put port localFolder remoteFolder name
    if (argc < 7)
        return 2;
    const std::string op = argv[2];
    TFtpSettings s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = std::atoi(argv[3]);
    s.User = QString::fromLatin1(test::TProftpdServer::User);
    s.Password = QString::fromLatin1(test::TProftpdServer::Password);
    const QString local = QString::fromLocal8Bit(argv[4]);
    const QString remote = QString::fromLocal8Bit(argv[5]);
    const QString name = QString::fromLocal8Bit(argv[6]);
    try {
        TFtpClient client;
        client.SetSettings(s);
        client.Connect();
        client.Cwd(remote);
        std::atomic<bool> abort{false};
        TTransferEngine engine(client, abort, 0, {});
        if (op == "put")
            engine.Upload({local + u'/' + name});
        else
            engine.Download({name}, local);
        client.Disconnect();
        if (!engine.Problems().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(engine.Problems().join(u'\n')));
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

bool WriteRandom(const QString &path, qint64 size, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(int(std::min<qint64>(size, 4 << 20)) + 4, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    for (qint64 left = size; left > 0;) {
        const qint64 n = std::min<qint64>(left, block.size() - 4);
        if (f.write(block.constData(), n) != n)
            return false;
        left -= n;
    }
    return true;
}

// `files` files of 1-100 KB, a hundred to a folder.
bool MakeTree(const QString &root, int files)
{
    QRandomGenerator gen(17);
    for (int i = 0; i < files; ++i) {
        const QString folder = root + QStringLiteral("/part %1").arg(i / 100);
        if (i % 100 == 0 && !QDir().mkpath(folder))
            return false;
        if (!WriteRandom(folder + QStringLiteral("/file %1.html").arg(i), 1024 * gen.bounded(1, 101), quint32(i)))
            return false;
    }
    return true;
}

void Compare(const char *what, const QString &label, const std::vector<std::string> &ours,
             const std::vector<std::string> &lftp, const QString &target, int runs)
{
    const TRun a = Best(ours, runs, target);
    const TRun b = Best(lftp, runs, target);
    std::printf("%-10s %-16s %9.2f %9.2f %6.2f %9ld %9ld%s\n", what, qPrintable(label), a.Seconds, b.Seconds,
                a.Seconds / b.Seconds, a.PeakKb, b.PeakKb, a.Ok && b.Ok ? "" : "  (a run failed)");
    std::fflush(stdout);
}

void TransferComparison(qint64 fullMb, int fullFiles, int runs)
{
    test::TProftpdServer server;
    QString lftp;
    if (!qxbench::StartLftpComparison(server, lftp))
        return;
    QTemporaryDir dir;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string port = std::to_string(server.Port());
    const std::string open = qxbench::LftpOpen(server);
    const QString home = server.Home();
    QDir().mkpath(home + QStringLiteral("/up"));

    std::printf("%-10s %-16s %9s %9s %6s %9s %9s\n", "direction", "set", "ours s", "lftp s", "ratio", "ours kB",
                "lftp kB");
    struct TSet
    {
        QString Name;
        QString Label;
        bool Tree;
        qint64 Amount; // MB or files
    };
    const std::vector<TSet> sets = {
        {QStringLiteral("big-q"), QStringLiteral("%1 MB file").arg(fullMb / 4), false, fullMb / 4},
        {QStringLiteral("big"), QStringLiteral("%1 MB file").arg(fullMb), false, fullMb},
        {QStringLiteral("tree-q"), QStringLiteral("%1 files").arg(fullFiles / 4), true, fullFiles / 4},
        {QStringLiteral("tree"), QStringLiteral("%1 files").arg(fullFiles), true, fullFiles},
    };
    for (const TSet &set : sets) {
        // The source on both sides: the server's copy for downloads, a local one for uploads.
        const QString local = dir.filePath(QStringLiteral("source"));
        const QString source = local + u'/' + set.Name;
        QDir().mkpath(source);
        const bool made = set.Tree ? MakeTree(source, int(set.Amount))
                                   : WriteRandom(source + QStringLiteral("/big.bin"), set.Amount << 20, 5);
        if (!made || std::system(qPrintable(QStringLiteral("cp -r '%1' '%2/'").arg(source, home))) != 0) {
            std::fprintf(stderr, "cannot make the %s set\n", qPrintable(set.Name));
            return;
        }
        const QString down = dir.filePath(QStringLiteral("down"));
        QDir().mkpath(down);
        const std::string name = set.Name.toStdString();
        Compare("download", set.Label,
                {self, "--child", "get", port, down.toStdString(), "/", name},
                {lftp.toStdString(), "-c", open + "mirror '" + name + "' '" + down.toStdString() + "/" + name + "'"},
                down + u'/' + set.Name, runs);
        Compare("upload", set.Label,
                {self, "--child", "put", port, local.toStdString(), "/up", name},
                {lftp.toStdString(), "-c", open + "mirror -R '" + source.toStdString() + "' '/up/" + name + "'"},
                home + QStringLiteral("/up/") + set.Name, runs);
        QDir(source).removeRecursively();
        QDir(home + u'/' + set.Name).removeRecursively();
        QDir(down).removeRecursively();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    QCoreApplication app(argc, argv);
    qint64 sizeMb = 200;
    int files = 2000;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size-mb") == 0 && i + 1 < argc)
            sizeMb = std::atoll(argv[++i]);
        else if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
            files = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
    }
    TransferComparison(sizeMb, files, runs);
    return 0;
}
