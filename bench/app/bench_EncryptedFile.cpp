// The encrypted-document codec on large documents, against libgcrypt's own
// Twofish-CBC over the same bytes in the same run (the floor).
//
//   Encrypt/<MB>        EncryptDocument: signature + CBC with tail
//   Decrypt/<MB>        DecryptDocument
//   GcryptCbc/<MB>      gcry_cipher_encrypt in CBC mode over the whole blocks
//
// 25 and 100 MB (the quarter size shows anything worse than linear);
// MB_per_s = bytes / time.

#include "app/documents/EncryptedFile.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <gcrypt.h>

using namespace qx;

namespace {

QByteArray Text(int megabytes)
{
    const QByteArray line("int count_values(const int *list, int n); /* text */\r\n");
    QByteArray out;
    const qint64 size = qint64(megabytes) * 1000 * 1000;
    out.reserve(size + line.size());
    while (out.size() < size)
        out += line;
    out.truncate(size);
    return out;
}

void Rate(benchmark::State &state, qint64 bytes)
{
    state.counters["MB_per_s"] =
        benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Encrypt(benchmark::State &state)
{
    const QByteArray plain = Text(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptDocument(plain, "secret"));
    Rate(state, plain.size());
}

void Decrypt(benchmark::State &state)
{
    const QByteArray file = EncryptDocument(Text(int(state.range(0))), "secret");
    QByteArray plain;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecryptDocument(file, "secret", plain));
    Rate(state, file.size() - 27);
}

void GcryptCbc(benchmark::State &state)
{
    QByteArray data = Text(int(state.range(0)));
    data.truncate(data.size() - data.size() % 16);
    gcry_check_version(nullptr);
    unsigned char key[32] = {1};
    unsigned char iv[16] = {};
    for (auto _ : state) {
        gcry_cipher_hd_t h = nullptr;
        gcry_cipher_open(&h, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_CBC, 0);
        gcry_cipher_setkey(h, key, sizeof key);
        gcry_cipher_setiv(h, iv, sizeof iv);
        QByteArray copy = data; // the codec copies too
        gcry_cipher_encrypt(h, copy.data(), size_t(copy.size()), nullptr, 0);
        gcry_cipher_close(h);
        benchmark::DoNotOptimize(copy);
    }
    Rate(state, data.size());
}

} // namespace

BENCHMARK(Encrypt)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Decrypt)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GcryptCbc)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
