// The folder synchronisation scan against a local proftpd, beside Debian's
// lftp comparing the same pair of trees in the same run ("mirror -R
// --dry-run" for the upload direction, "mirror --dry-run" for the download
// direction): N files in N/25 folders, a tenth of them differing, at full
// size and at a quarter.
//
//   bench_SyncScan [--files N] [--runs N]
//
// Every scan is a fresh process (ours: this program with --child), timed
// from start to exit with its peak memory, log-in included. Columns: best
// wall time of the runs for ours and lftp, ratio = ours / lftp, both peaks,
// and the actions our scan found. After the timings the upload actions are
// run once and a fresh scan must find none.
#include "remote/SyncEngine.h"
#include "support/ProftpdServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/ChildRun.h"
#include "bench/remote/LftpPeer.h"

#include <utime.h>

using namespace qx;

namespace {

TFtpSettings Settings(int port)
{
    TFtpSettings s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = port;
    s.User = QString::fromLatin1(test::TProftpdServer::User);
    s.Password = QString::fromLatin1(test::TProftpdServer::Password);
    return s;
}

// Scans (and with `run` carries out) one direction; prints the action count.
int Scan(int port, const QString &local, const QString &remote, int direction, bool run)
{
    try {
        TFtpClient client;
        client.SetSettings(Settings(port));
        client.Connect();
        client.Cwd(remote);
        std::atomic<bool> abort{false};
        TSyncOptions options;
        options.Direction = direction;
        TSyncEngine engine(client, abort, options, 0, {});
        engine.LocalFolder = local;
        engine.PauseMs = 0;
        engine.Scan();
        if (run) {
            const QList<bool> done = engine.Run([](int) { return 1; }, int(engine.Actions().size()));
            if (done.contains(false))
                return 1;
        }
        client.Disconnect();
        if (!run)
            std::printf("%lld\n", static_cast<long long>(engine.Actions().size()));
        return engine.ScanProblems() ? 1 : 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int Child(int argc, char **argv)
{
    // --child port local remote direction [run]
    if (argc < 6)
        return 2;
    return Scan(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                std::atoi(argv[5]), argc > 6);
}

bool SetTime(const QString &file, qint64 seconds)
{
    utimbuf times{time_t(seconds), time_t(seconds)};
    return ::utime(QFile::encodeName(file).constData(), &times) == 0;
}

// The same tree twice, 25 files to a folder, equal times; every tenth file
// differs (newer and longer on the local side).
bool MakeTrees(const QString &local, const QString &remote, int files)
{
    const qint64 base = QDateTime::currentSecsSinceEpoch() - 86400;
    for (int i = 0; i < files; ++i) {
        const QString folder = QStringLiteral("/folder %1").arg(i / 25, 3, 10, QLatin1Char('0'));
        const QString name = folder + QStringLiteral("/page %1.html").arg(i);
        const QByteArray text = "<p>page " + QByteArray::number(i) + "</p>\n";
        for (const QString &root : {local, remote}) {
            if (i % 25 == 0 && !QDir().mkpath(root + folder))
                return false;
            QFile f(root + name);
            const bool differs = root == local && i % 10 == 0;
            if (!f.open(QIODevice::WriteOnly) || f.write(differs ? text + "changed\n" : text) < 0)
                return false;
            f.close();
            if (!SetTime(root + name, differs ? base + 3600 : base))
                return false;
        }
    }
    return true;
}

void Compare(const char *what, const QString &label, const std::vector<std::string> &ours,
             const std::vector<std::string> &lftp, int runs, const QString &outFile)
{
    const qxbench::TRun a = qxbench::Best(ours, runs);
    QFile out(outFile);
    const QString found = out.open(QIODevice::ReadOnly) ? QString::fromLatin1(out.readAll()).trimmed() : QString();
    const qxbench::TRun b = qxbench::Best(lftp, runs);
    std::printf("%-9s %-22s %8.3f %8.3f %6.2f %8ld %8ld %8s%s\n", what, qPrintable(label), a.Seconds, b.Seconds,
                a.Seconds / b.Seconds, a.PeakKb, b.PeakKb, qPrintable(found), a.Ok && b.Ok ? "" : "  (a run failed)");
    std::fflush(stdout);
}

std::vector<std::string> Shell(const std::string &command)
{
    return {"/bin/sh", "-c", command};
}

void Comparison(int fullFiles, int runs)
{
    test::TProftpdServer server;
    QString lftp;
    if (!qxbench::StartLftpComparison(server, lftp))
        return;
    QTemporaryDir dir;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string port = std::to_string(server.Port());
    const std::string open = qxbench::LftpOpen(server);
    std::printf("%-9s %-22s %8s %8s %6s %8s %8s %8s\n", "direction", "set", "ours s", "lftp s", "ratio", "ours kB",
                "lftp kB", "actions");
    for (const int files : {fullFiles / 4, fullFiles}) {
        const QString set = QStringLiteral("set-%1").arg(files);
        const QString local = dir.filePath(set);
        const QString remote = server.Home() + u'/' + set;
        if (!MakeTrees(local, remote, files)) {
            std::fprintf(stderr, "cannot make the trees\n");
            return;
        }
        const QString label = QStringLiteral("%1 files, %2 folders").arg(files).arg((files + 24) / 25);
        const std::string l = local.toStdString();
        const std::string r = "/" + set.toStdString();
        const QString outFile = dir.filePath(QStringLiteral("found"));
        const std::string found = outFile.toStdString();
        Compare("upload", label, Shell("'" + self + "' --child " + port + " '" + l + "' '" + r + "' 0 > '" + found + "'"),
                Shell("'" + lftp.toStdString() + "' -c \"" + open + "mirror -R --dry-run '" + l + "' '" + r + "'\" > /dev/null"),
                runs, outFile);
        Compare("download", label,
                Shell("'" + self + "' --child " + port + " '" + l + "' '" + r + "' 1 > '" + found + "'"),
                Shell("'" + lftp.toStdString() + "' -c \"" + open + "mirror --dry-run '" + r + "' '" + l + "'\" > /dev/null"),
                runs, outFile);
        // A completed synchronisation leaves nothing to do.
        const int ran = Scan(server.Port(), local, QStringLiteral("/") + set, 0, true);
        std::printf("%-9s %-22s run of the upload actions %s; ", "", qPrintable(label), ran == 0 ? "ok" : "FAILED");
        std::fflush(stdout);
        const qxbench::TRun again =
            qxbench::RunProcess(Shell("'" + self + "' --child " + port + " '" + l + "' '" + r + "' 0 > '" + found + "'"));
        QFile out(outFile);
        std::printf("rescan finds %s actions\n",
                    out.open(QIODevice::ReadOnly) && again.Ok ? out.readAll().trimmed().constData() : "(failed)");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    QCoreApplication app(argc, argv);
    int files = 5000;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
            files = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
    }
    Comparison(files, runs);
    return 0;
}
