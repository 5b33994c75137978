// Runs a fuzz target without libFuzzer, so that every build and CI run it:
// each seed of the target's corpus folder, then a fixed number of mutations
// of them drawn from a fixed seed, so a run is bounded and repeats exactly.
// An input that crashes the target, or keeps it busy for HangSeconds, is
// written to "<program>-crash.bin" in the working folder first; give that
// file as an argument to run it alone.
//
// Usage: <program> [--runs N] [--seed S] [--max-seconds T] [file or folder ...]
// Without files or folders, the corpus and dictionary named at build time.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using TInput = std::vector<uint8_t>;

constexpr unsigned HangSeconds = 20;
constexpr size_t MaxInputSize = 1 << 20;

// The input being run, for the signal handlers.
const TInput *GCurrent = nullptr;
char GCrashFile[4096];

void SaveCurrentAndDie(int signal)
{
    if (GCurrent) {
        const int fd = ::open(GCrashFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const ssize_t ignored = ::write(fd, GCurrent->data(), GCurrent->size());
            (void)ignored;
            ::close(fd);
        }
        const char note[] = "\nfuzz: the input that failed is in ";
        ssize_t ignored = ::write(2, note, sizeof note - 1);
        ignored = ::write(2, GCrashFile, std::strlen(GCrashFile));
        ignored = ::write(2, "\n", 1);
        (void)ignored;
    }
    std::signal(signal == SIGALRM ? SIGABRT : signal, SIG_DFL);
    std::raise(signal == SIGALRM ? SIGABRT : signal);
}

TInput ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return TInput(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Seed inputs: every regular file of each folder, and each file named.
std::vector<TInput> ReadSeeds(const std::vector<std::string> &paths)
{
    std::vector<TInput> seeds;
    for (const std::string &p : paths) {
        std::error_code error;
        if (std::filesystem::is_directory(p, error)) {
            std::vector<std::filesystem::path> files;
            for (const auto &entry : std::filesystem::directory_iterator(p, error))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end()); // the same order on every machine
            for (const auto &f : files)
                seeds.push_back(ReadFile(f));
        } else if (std::filesystem::is_regular_file(p, error)) {
            seeds.push_back(ReadFile(p));
        }
    }
    return seeds;
}

// Tokens of a libFuzzer dictionary: lines `name="text"` or `"text"` with
// the escapes \\, \" and \xHH.
std::vector<TInput> ReadDictionary(const std::string &path)
{
    std::vector<TInput> tokens;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open)
            continue;
        TInput token;
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                ++i;
                if (line[i] == 'x' && i + 2 < close) {
                    token.push_back(uint8_t(std::stoi(line.substr(i + 1, 2), nullptr, 16)));
                    i += 2;
                    continue;
                }
            }
            token.push_back(uint8_t(line[i]));
        }
        if (!token.empty())
            tokens.push_back(std::move(token));
    }
    return tokens;
}

class TMutator
{
public:
    TMutator(uint64_t seed, std::vector<TInput> tokens) : FRandom(seed), FTokens(std::move(tokens))
    {
    }

    size_t Below(size_t n) { return n == 0 ? 0 : size_t(FRandom() % n); }

    // One to four edits of `input`; `other` is a second seed to splice from.
    void Mutate(TInput &input, const TInput &other)
    {
        const size_t edits = 1 + Below(4);
        for (size_t i = 0; i < edits; ++i)
            Edit(input, other);
        if (input.size() > MaxInputSize)
            input.resize(MaxInputSize);
    }

private:
    void Edit(TInput &in, const TInput &other)
    {
        static const uint8_t interesting[] = {0,   1,   0x7F, 0x80, 0xFF, '\r', '\n', ' ', '\t',
                                              '-', '0', '9',  '.',  '/',  0xC3, 0xE2, 0x1B};
        const size_t at = Below(in.size() + 1);
        switch (Below(9)) {
        case 0: // flip a bit
            if (!in.empty())
                in[Below(in.size())] ^= uint8_t(1u << Below(8));
            break;
        case 1: // any byte
            if (!in.empty())
                in[Below(in.size())] = uint8_t(FRandom());
            break;
        case 2: // a byte that matters to text readers
            if (!in.empty())
                in[Below(in.size())] = interesting[Below(sizeof interesting)];
            break;
        case 3: { // insert a few bytes
            const size_t n = 1 + Below(8);
            for (size_t i = 0; i < n; ++i)
                in.insert(in.begin() + ptrdiff_t(at), uint8_t(FRandom()));
            break;
        }
        case 4: { // delete a run
            if (at < in.size())
                in.erase(in.begin() + ptrdiff_t(at),
                         in.begin() + ptrdiff_t(std::min(in.size(), at + 1 + Below(16))));
            break;
        }
        case 5: { // copy a run elsewhere
            if (in.empty())
                break;
            const size_t from = Below(in.size());
            const TInput run(in.begin() + ptrdiff_t(from),
                             in.begin() + ptrdiff_t(std::min(in.size(), from + 1 + Below(64))));
            in.insert(in.begin() + ptrdiff_t(Below(in.size() + 1)), run.begin(), run.end());
            break;
        }
        case 6: // a token of the dictionary
            if (!FTokens.empty()) {
                const TInput &t = FTokens[Below(FTokens.size())];
                in.insert(in.begin() + ptrdiff_t(at), t.begin(), t.end());
            }
            break;
        case 7: { // the tail of another seed
            const size_t from = Below(other.size() + 1);
            in.resize(at);
            in.insert(in.end(), other.begin() + ptrdiff_t(from), other.end());
            break;
        }
        case 8: { // a run repeated many times: limits on counts and lengths
            if (in.empty())
                break;
            const size_t from = Below(in.size());
            const TInput run(in.begin() + ptrdiff_t(from),
                             in.begin() + ptrdiff_t(std::min(in.size(), from + 1 + Below(32))));
            const size_t times = 1 + Below(Below(2) ? 100 : 20000);
            TInput repeated;
            repeated.reserve(std::min(MaxInputSize, run.size() * times));
            for (size_t i = 0; i < times && repeated.size() < MaxInputSize; ++i)
                repeated.insert(repeated.end(), run.begin(), run.end());
            in.insert(in.begin() + ptrdiff_t(at), repeated.begin(), repeated.end());
            break;
        }
        }
    }

    std::mt19937_64 FRandom;
    std::vector<TInput> FTokens;
};

void Run(const TInput &input)
{
    GCurrent = &input;
    ::alarm(HangSeconds);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ::alarm(0);
    GCurrent = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    long runs = -1;
    uint64_t seed = 20250101;
    double maxSeconds = 30;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::atol(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--max-seconds" && i + 1 < argc)
            maxSeconds = std::atof(argv[++i]);
        else
            paths.push_back(arg);
    }
    const bool ownCorpus = paths.empty();
#ifdef QX_FUZZ_CORPUS
    if (ownCorpus)
        paths.push_back(QX_FUZZ_CORPUS);
#endif
    std::vector<TInput> tokens;
#ifdef QX_FUZZ_DICT
    tokens = ReadDictionary(QX_FUZZ_DICT);
#endif
    std::snprintf(GCrashFile, sizeof GCrashFile, "%s-crash.bin",
                  std::filesystem::path(argv[0]).filename().c_str());
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGALRM})
        std::signal(s, SaveCurrentAndDie);

    std::vector<TInput> seeds = ReadSeeds(paths);
    if (seeds.empty())
        seeds.push_back({});
    for (const TInput &s : seeds)
        Run(s);
    if (runs < 0) // files given: just those, unless mutations are asked for
        runs = ownCorpus ? 3000 : 0;

    TMutator mutator(seed, std::move(tokens));
    const auto start = std::chrono::steady_clock::now();
    TInput last = seeds.front();
    long done = 0;
    for (; done < runs; ++done) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            maxSeconds)
            break;
        // Half the time a fresh seed, else the last mutation goes deeper.
        TInput input = mutator.Below(2) ? seeds[mutator.Below(seeds.size())] : last;
        mutator.Mutate(input, seeds[mutator.Below(seeds.size())]);
        Run(input);
        last = std::move(input);
    }
    std::printf("%zu seeds and %ld mutations ran without a fault\n", seeds.size(), done);
    return 0;
}
