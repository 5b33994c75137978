// Upload and download through our FTP client against a local proftpd, plain
// and with PROT P, beside curl doing the same transfers; and the LIST parser.
//
//   bench_FtpTransfer [--size-mb N] [--runs N] [benchmark options]
//
// Every transfer runs in a fresh process (ours: this program with --child),
// timed from start to exit with its peak memory, at the full size and at a
// quarter of it, so start-up, log-in and handshake count as a user sees them.
#include "remote/FtpClient.h"
#include "remote/FtpListParser.h"
#include "support/ProftpdServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/ChildRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qx;

namespace {

using qxbench::Best;
using qxbench::TRun;

// Runs one transfer and exits, so the parent can time a whole process. Exit code 2 means too few
// arguments, 1 an FTP error (its text goes to stderr), 0 success. main calls it before any
// QCoreApplication exists, so nothing added here may depend on one.
int Child(int argc, char **argv)
{
    // --child put|get plain|tls port local remote
    if (argc < 7)
        return 2;
    const std::string op = argv[2], mode = argv[3];
    TFtpSettings s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = std::atoi(argv[4]);
    s.User = QString::fromLatin1(test::TProftpdServer::User);
    s.Password = QString::fromLatin1(test::TProftpdServer::Password);
    // Any mode other than "tls" gives a plain connection, so a misspelt mode would silently
    // measure the wrong thing.
    s.Tls = mode == "tls" ? TFtpTlsMode::Explicit : TFtpTlsMode::None;
    const QString local = QString::fromLocal8Bit(argv[5]);
    const QString remote = QString::fromLocal8Bit(argv[6]);
    try {
        TFtpClient client;
        client.SetSettings(s);
        client.Connect();
        // The source comes first in both calls, so the two paths swap places: Put takes local then
        // remote, Get takes remote then local.
        if (op == "put")
            client.Put(local, remote);
        else
            client.Get(remote, local);
        // Logging out inside the try makes a failure here count as a failed run, and it is part of
        // the measured time.
        client.Disconnect();
    } catch (const EQxFtpError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// Fills a file with one 4 MB block of random bytes, repeated. The fixed seed gives the same
// content in every run, so figures stay comparable.
bool MakeFile(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator gen(5);
    gen.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    // The last block may be cut short: 10 MB is written as 4, 4 and 2 MB, after which left is -2
    // MB and the loop ends. Size 0 leaves an empty file and still returns true.
    for (qint64 left = size; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
    return true;
}

void TransferComparison(qint64 fullMb, int runs)
{
    // "--size-mb 0" leaves just the parser benchmark, with no server started.
    if (fullMb <= 0)
        return;
    test::TProftpdServer server;
    const QString why = server.Start();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "no proftpd: %s\n", qPrintable(why));
        return;
    }
    // OpenSSL reads its CA file from this variable. The child processes inherit it, so it must be
    // set before the first run; curl is given the same file by option.
    qputenv("SSL_CERT_FILE", QFile::encodeName(server.CaFile()));
    QTemporaryDir dir;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string port = std::to_string(server.Port());
    const std::string url = "ftp://127.0.0.1:" + port + "/";
    const std::string user =
        std::string(test::TProftpdServer::User) + ":" + test::TProftpdServer::Password;

    std::printf("%-10s %-5s %-9s %10s %10s %10s %10s %7s\n", "direction", "mode", "size",
                "ours MB/s", "curl MB/s", "ours peak", "curl peak", "ratio");
    // The quarter size goes first: 200 gives a 50 MB round, then a 200 MB one.
    for (const qint64 mb : {fullMb / 4, fullMb}) {
        const QString source = dir.filePath(QStringLiteral("source-%1.bin").arg(mb));
        if (!MakeFile(source, mb * 1024 * 1024))
            return;
        const std::string src = source.toStdString();
        const std::string down = dir.filePath(QStringLiteral("down.bin")).toStdString();
        const std::string name = "bench-" + std::to_string(mb) + ".bin";
        // The server's copy, for the downloads.
        QFile::copy(source, server.Home() + QStringLiteral("/") + QString::fromStdString(name));
        // --ssl-reqd makes curl fail instead of falling back to an unencrypted transfer, which
        // would spoil the PROT P rows.
        for (const bool tls : {false, true}) {
            std::vector<std::string> curlTls;
            if (tls)
                curlTls = {"--ssl-reqd", "--cacert", server.CaFile().toStdString()};
            for (const bool upload : {true, false}) {
                // The order must match what Child reads: operation, mode, port, local, remote.
                // Uploads all go to up.bin, while downloads read the copy placed in the server's
                // home, so neither direction depends on the other.
                std::vector<std::string> ours = {
                    self, "--child",           upload ? "put" : "get",  tls ? "tls" : "plain",
                    port, upload ? src : down, upload ? "up.bin" : name};
                std::vector<std::string> curl = {"curl", "-s", "-S", "--user", user};
                curl.insert(curl.end(), curlTls.begin(), curlTls.end());
                if (upload)
                    curl.insert(curl.end(), {"-T", src, url + "up.bin"});
                else
                    curl.insert(curl.end(), {"-o", down, url + name});
                const TRun a = Best(ours, runs);
                const TRun b = Best(curl, runs);
                const double size = double(mb);
                // The ratio is curl's time over ours: 2 s for us and 1.5 s for curl prints 75%,
                // and above 100% we are faster. A failed run still prints its row, with a note.
                std::printf("%-10s %-5s %6lld MB %10.1f %10.1f %8ld kB %8ld kB %6.0f%%%s\n",
                            upload ? "upload" : "download", tls ? "PROT P" : "plain",
                            static_cast<long long>(mb), size / a.Seconds, size / b.Seconds,
                            a.PeakKb, b.PeakKb, 100.0 * b.Seconds / a.Seconds,
                            a.Ok && b.Ok ? "" : "  (a run failed)");
                std::fflush(stdout);
            }
        }
        QFile::remove(source);
    }
}

// Builds a listing that mixes the forms a parser must tell apart. Row 0 is a folder dated with a
// year, row 1 a file of 1037 bytes dated with a time. Every tenth row is a folder, every third has
// a year, and all names contain spaces.
QByteArray UnixListing(int lines)
{
    QByteArray out = "total 1234\r\n";
    for (int i = 0; i < lines; ++i) {
        out += i % 10 == 0 ? "drwxr-xr-x   2 alice    staff        4096 "
                           : "-rw-r--r--   1 alice    staff    ";
        if (i % 10)
            out += QByteArray::number(1000 + i * 37).rightJustified(8, ' ') + " ";
        out += i % 3 ? "Mar  1 09:15 " : "Jan 05  2019 ";
        out += "file name " + QByteArray::number(i) + ".txt\r\n";
    }
    return out;
}

// The text is built once outside the loop, so just the parsing is timed. The item count turns the
// result into rows per second, not counting the "total" line.
void BM_ParseUnixListing(benchmark::State &state)
{
    const QByteArray listing = UnixListing(int(state.range(0)));
    for (auto _ : state) {
        auto entries = ParseFtpList(listing);
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseUnixListing)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// The child check must stay first, so a timed run skips the benchmark set-up and cannot start a
// comparison of its own.
int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    QCoreApplication app(argc, argv);
    qint64 sizeMb = 200;
    int runs = 3;
    // Our own options are taken out here and the others are passed on to the benchmark library. An
    // option given last, without its value, also ends up in this list.
    std::vector<char *> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size-mb") == 0 && i + 1 < argc)
            sizeMb = std::atoll(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    TransferComparison(sizeMb, runs);
    return 0;
}
