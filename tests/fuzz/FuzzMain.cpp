// The seeded mutation runner a fuzz target links when it is not built with
// libFuzzer (any compiler, CTest's bounded runs). It takes the part of
// libFuzzer's command line the project uses, so scripts and CTest call both
// engines alike:
//
//   fuzz_X [-runs=N] [-max_total_time=S] [-seed=N] [-max_len=N] [-timeout=S]
//          [-rss_limit_mb=N] [-dict=FILE] [-artifact_prefix=P] PATH...
//
// Every file named, and every file of every folder named, is one corpus
// input. Each is run as it is first (the kept inputs of mended faults among
// them), then mutated copies of them run until -runs or -max_total_time is
// reached. Without folders and without -runs or -max_total_time, the named
// files are only run once each (to replay an artifact). There is no coverage
// feedback: the corpus does not grow.
//
// An input that crashes the target, runs longer than -timeout seconds or
// takes the resident memory past -rss_limit_mb is written to
// P + "crash-" / "timeout-" / "oom-" + its hash, and the run ends with
// status 1.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// The target's return value is not looked at: RunOne counts an input as passed whenever this call
// comes back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Being weak, this is null when the target defines no such function, so main tests it before the
// call.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);
// Set when the target is built with AddressSanitizer: its reports end the
// process without a signal the handlers below would see.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

using TBytes = std::vector<uint8_t>;
using TClock = std::chrono::steady_clock;

struct TOptions
{
    // A negative value means that no count was given. Zero is a real limit: the corpus and the
    // empty input still run, but no mutated copies.
    long long Runs = -1;
    double MaxTotalTime = 0;
    unsigned Seed = 0;
    // Keeps an explicit -seed=0 apart from no seed at all, where main takes one from the clock.
    bool SeedGiven = false;
    // Zero lets main derive the limit from the largest corpus input.
    size_t MaxLen = 0;
    double Timeout = 10;
    // Zero or less turns the memory check off in Watchdog.
    long long RssLimitMb = 2048;
    std::string Dict;
    std::string ArtifactPrefix;
    std::vector<std::string> Paths;
};

// ---- the input being run, for the crash handlers and the watchdog ----------

std::mutex CurrentLock;
// This and CurrentSize are written only with CurrentLock held. The watchdog reads them under the
// lock too; the crash handlers read them without it, since a signal handler must not wait for a
// mutex.
const uint8_t *CurrentData = nullptr;
size_t CurrentSize = 0;
// True only while the target may be inside an input. RunOne sets it after the data, CrashPath and
// StartedNs, so whoever sees it true finds those ready.
std::atomic<bool> Running{false};
std::atomic<long long> StartedNs{0};
// Set once by main before the first input and the watchdog thread, then only read, so it needs no
// lock.
std::string ArtifactPrefix;
// Built before any input runs: a signal handler must not allocate.
char CrashPath[4096];

// Xors each byte in and multiplies, wrapping at 64 bits. The same bytes give the same hash, so an
// input that fails again is written over its earlier artifact rather than beside it.
uint64_t Hash(const uint8_t *data, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

std::string ArtifactName(const char *kind, const uint8_t *data, size_t size)
{
    // Sixteen hex digits, zero-padded, and the terminating null.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash(data, size)));
    return ArtifactPrefix + kind + "-" + hash;
}

void SaveArtifact(const char *kind, const uint8_t *data, size_t size)
{
    // Allocates and uses streams, so it serves the watchdog thread only; signal handlers go
    // through WriteCrashArtifact and the prepared CrashPath.
    const std::string path = ArtifactName(kind, data, size);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    std::fprintf(stderr, "==fuzz== %s: input written to %s (%zu bytes)\n", kind, path.c_str(), size);
}

// Async-signal-safe: only open, write and close.
void WriteCrashArtifact()
{
    // A crash outside an input, as in LLVMFuzzerInitialize or while mutating, has nothing to save.
    if (!Running.load() || !CurrentData)
        return;
    const int fd = ::open(CrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    // A single write may take fewer bytes than asked, so the rest is offered again until all is
    // out or an error ends the loop.
    while (done < CurrentSize) {
        const ssize_t n = ::write(fd, CurrentData + done, CurrentSize - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    static const char note[] = "==fuzz== crash: input written to ";
    // The results are stored only to quiet the compiler; nothing can be done here if the message
    // fails.
    [[maybe_unused]] ssize_t w = ::write(2, note, sizeof note - 1);
    w = ::write(2, CrashPath, std::strlen(CrashPath));
    w = ::write(2, "\n", 1);
}

void OnSignal(int sig)
{
    // The artifact must be written first, because the raise below ends the process. With the
    // default action restored, it dies by the signal itself instead of coming back here, and the
    // caller sees a real crash.
    WriteCrashArtifact();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void InstallCrashHandlers()
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, OnSignal);
    // Null unless the target was built with the sanitizer, hence the test.
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(WriteCrashArtifact);
}

long long NowNs()
{
    // Steady clock, so a change of the system time cannot cause a false timeout. The value is only
    // good for differences.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(TClock::now().time_since_epoch()).count();
}

long long ResidentMb()
{
    // The second field is the resident size in pages. With 4096-byte pages, 524544 pages give
    // 524544 * 4 / 1024 = 2049 MB. If the file cannot be read the result is 0, which never passes
    // a limit.
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Ends the process when an input runs too long or takes too much memory.
void Watchdog(const TOptions &options, std::atomic<bool> &stop)
{
    while (!stop.load()) {
        // The polling step: a limit may be overrun by about this long before it is noticed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const char *kind = nullptr;
        if (Running.load() && (NowNs() - StartedNs.load()) / 1e9 > options.Timeout)
            kind = "timeout";
        else if (options.RssLimitMb > 0 && ResidentMb() > options.RssLimitMb)
            kind = "oom";
        if (!kind)
            continue;
        // Held until the process ends. RunOne needs the same lock to finish an input, so the data
        // cannot be freed while it is being saved.
        std::lock_guard<std::mutex> lock(CurrentLock);
        // The input may have ended while the lock was awaited, and an oom can be seen between
        // inputs. With no input to blame, the watch goes on.
        if (!Running.load())
            continue;
        std::fprintf(stderr, "==fuzz== %s after %.1f s, %lld MB resident\n", kind,
                     (NowNs() - StartedNs.load()) / 1e9, ResidentMb());
        SaveArtifact(kind, CurrentData, CurrentSize);
        std::fflush(stderr);
        // Leaves without running destructors or exit handlers, since the main thread is still
        // inside the target and using those objects.
        std::_Exit(1);
    }
}

void RunOne(const TBytes &input)
{
    {
        std::lock_guard<std::mutex> lock(CurrentLock);
        // Points at the caller's bytes, not at the copy the target gets, so the artifact holds the
        // input as it was even if the target writes over its copy. The input must therefore live
        // until this function returns.
        CurrentData = input.data();
        CurrentSize = input.size();
        const std::string path = ArtifactName("crash", input.data(), input.size());
        std::snprintf(CrashPath, sizeof CrashPath, "%s", path.c_str());
        // Set before Running; otherwise the watchdog could measure the new input from the start of
        // the previous one and report a timeout.
        StartedNs = NowNs();
        Running = true;
    }
    // A copy of its own, so that a read past the end is a read past an allocation.
    TBytes copy(input);
    LLVMFuzzerTestOneInput(copy.data(), copy.size());
    // Waits here if the watchdog is already saving this input; in that case the process ends
    // before the lock is released.
    std::lock_guard<std::mutex> lock(CurrentLock);
    Running = false;
    CurrentData = nullptr;
}

// ---- options, corpus and dictionary -----------------------------------------

bool Flag(const std::string &arg, const char *name, std::string &value)
{
    const std::string prefix = std::string("-") + name + "=";
    // Searching backwards from position 0 can match only at the start. With name "runs",
    // "-runs=50" gives "50", while "-runs" without "=" does not match and ends up reported as
    // unknown.
    if (arg.rfind(prefix, 0) != 0)
        return false;
    value = arg.substr(prefix.size());
    return true;
}

TOptions ParseOptions(int argc, char **argv)
{
    TOptions o;
    // When an option is repeated the last one wins. Numbers that do not parse become 0, so
    // "-runs=abc" acts as "-runs=0".
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string v;
        if (Flag(arg, "runs", v))
            o.Runs = std::atoll(v.c_str());
        else if (Flag(arg, "max_total_time", v))
            o.MaxTotalTime = std::atof(v.c_str());
        else if (Flag(arg, "seed", v))
            o.Seed = unsigned(std::strtoul(v.c_str(), nullptr, 10)), o.SeedGiven = true;
        else if (Flag(arg, "max_len", v))
            o.MaxLen = size_t(std::atoll(v.c_str()));
        else if (Flag(arg, "timeout", v))
            o.Timeout = std::atof(v.c_str());
        else if (Flag(arg, "rss_limit_mb", v))
            o.RssLimitMb = std::atoll(v.c_str());
        else if (Flag(arg, "dict", v))
            o.Dict = v;
        else if (Flag(arg, "artifact_prefix", v))
            o.ArtifactPrefix = v;
        else if (!arg.empty() && arg[0] == '-')
            std::fprintf(stderr, "==fuzz== option %s is not known here; ignored\n", arg.c_str());
        else
            o.Paths.push_back(arg);
    }
    return o;
}

// Returns false only if the file cannot be opened; an empty file is a valid, empty input.
bool ReadFile(const std::filesystem::path &path, TBytes &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// libFuzzer's dictionary lines: name="text" or "text", with \\, \" and \xNN.
std::vector<TBytes> ReadDictionary(const std::string &path)
{
    std::vector<TBytes> tokens;
    // A file that cannot be opened yields no lines, and so an empty dictionary, without a message.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The outermost quotes bound the token, so escaped quotes inside need no care here:
        // kw="a\"b" gives the token a"b. Lines without two quotes are skipped.
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open)
            continue;
        TBytes token;
        for (size_t i = open + 1; i < close; ++i) {
            // A backslash makes the next character literal, unless that is an x starting a hex
            // byte: \x0Aok gives the byte 0A, then o and k. A backslash just before the closing
            // quote stands for itself.
            if (line[i] == '\\' && i + 1 < close) {
                ++i;
                // Also admits a single hex digit at the end of the token: the closing quote then
                // falls into the two characters taken, and strtoul stops at it.
                if (line[i] == 'x' && i + 2 < close + 1) {
                    token.push_back(uint8_t(std::strtoul(line.substr(i + 1, 2).c_str(), nullptr, 16)));
                    i += 2;
                    continue;
                }
            }
            token.push_back(uint8_t(line[i]));
        }
        if (!token.empty())
            tokens.push_back(token);
    }
    return tokens;
}

// ---- mutations ---------------------------------------------------------------

class TMutator
{
public:
    // Keeps references to corpus and dict, so both must outlive the mutator and stay unchanged.
    // The same seed, corpus order, dictionary and maxLen give the same sequence of inputs.
    TMutator(unsigned seed, const std::vector<TBytes> &corpus, const std::vector<TBytes> &dict,
             size_t maxLen)
        : FRandom(seed), FCorpus(corpus), FDict(dict), FMaxLen(maxLen)
    {
    }

    TBytes Next()
    {
        TBytes data = FCorpus.empty() ? TBytes() : FCorpus[Below(FCorpus.size())];
        // Usually 1 to 4 mutations are stacked; one time in eight the range is 1 to 16.
        const size_t count = 1 + Below(Below(8) == 0 ? 16 : 4);
        for (size_t i = 0; i < count; ++i)
            MutateOnce(data);
        // Cut only after all mutations, so a step in between may see more than FMaxLen bytes.
        if (data.size() > FMaxLen)
            data.resize(FMaxLen);
        return data;
    }

private:
    // Gives a value from 0 to n - 1, and 0 for n = 0, which avoids a division by zero. Code that
    // indexes with it must still check for an empty container.
    size_t Below(size_t n) { return n == 0 ? 0 : size_t(FRandom() % n); }

    // Changes the data in place by one of eleven equally likely steps. Steps that need existing
    // bytes do nothing on empty data; the inserting ones can grow it from nothing.
    void MutateOnce(TBytes &d)
    {
        switch (Below(11)) {
        case 0: // flip a bit
            if (!d.empty())
                d[Below(d.size())] ^= uint8_t(1u << Below(8));
            break;
        case 1: // a random byte
            if (!d.empty())
                d[Below(d.size())] = uint8_t(FRandom());
            break;
        case 2: // an interesting 1, 2 or 4-byte value, either byte order
            PutInteresting(d);
            break;
        case 3: { // insert random bytes
            const size_t n = 1 + Below(16);
            TBytes bytes(n);
            for (uint8_t &b : bytes)
                b = uint8_t(FRandom());
            d.insert(d.begin() + std::ptrdiff_t(Below(d.size() + 1)), bytes.begin(), bytes.end());
            break;
        }
        case 4: // erase a range
            if (!d.empty()) {
                const size_t at = Below(d.size());
                // Never reaches past the end: with 10 bytes and at = 7, n is 1 to 3.
                const size_t n = 1 + Below(std::min<size_t>(d.size() - at, 64));
                d.erase(d.begin() + std::ptrdiff_t(at), d.begin() + std::ptrdiff_t(at + n));
            }
            break;
        case 5: // copy a range elsewhere, inserted
            if (!d.empty()) {
                const size_t from = Below(d.size());
                const size_t n = 1 + Below(std::min<size_t>(d.size() - from, 128));
                // Copied out first, because a vector must not be given a range of itself to
                // insert.
                const TBytes chunk(d.begin() + std::ptrdiff_t(from), d.begin() + std::ptrdiff_t(from + n));
                d.insert(d.begin() + std::ptrdiff_t(Below(d.size() + 1)), chunk.begin(), chunk.end());
            }
            break;
        case 6: // a dictionary token, inserted or written over
            if (!FDict.empty()) {
                const TBytes &t = FDict[Below(FDict.size())];
                const size_t at = Below(d.size() + 1);
                // A token that would reach past the end is always inserted, so writing over never
                // changes the size.
                if (Below(2) == 0 || at + t.size() > d.size())
                    d.insert(d.begin() + std::ptrdiff_t(at), t.begin(), t.end());
                else
                    std::copy(t.begin(), t.end(), d.begin() + std::ptrdiff_t(at));
            }
            break;
        case 7: // splice with another corpus input
            if (!FCorpus.empty()) {
                const TBytes &other = FCorpus[Below(FCorpus.size())];
                // Keeps a head of 0 to all bytes and appends a tail of the other input, which may
                // be the same one or an empty tail.
                const size_t keep = Below(d.size() + 1);
                const size_t from = Below(other.size() + 1);
                d.resize(keep);
                d.insert(d.end(), other.begin() + std::ptrdiff_t(from), other.end());
            }
            break;
        case 8: // a decimal number replaced by an extreme one
            ReplaceNumber(d);
            break;
        case 9: // a range repeated many times: long lines, many entries
            if (!d.empty()) {
                const size_t from = Below(d.size());
                const size_t n = 1 + Below(std::min<size_t>(d.size() - from, 32));
                const TBytes chunk(d.begin() + std::ptrdiff_t(from), d.begin() + std::ptrdiff_t(from + n));
                // 2 to 17 copies, or up to 1001 one time in four. They go in before the original:
                // "xaby" with the chunk "ab" and two copies becomes "xabababy". The loop stops
                // early rather than pass FMaxLen.
                const size_t times = 2 + Below(Below(4) == 0 ? 1000 : 16);
                for (size_t t = 0; t < times && d.size() + n <= FMaxLen; ++t)
                    d.insert(d.begin() + std::ptrdiff_t(from), chunk.begin(), chunk.end());
            }
            break;
        default: // cut the tail
            if (!d.empty())
                d.resize(Below(d.size()));
            break;
        }
    }

    void PutInteresting(TBytes &d)
    {
        static const uint32_t values[] = {0,          1,          0x7F,       0x80,       0xFF,
                                          0x100,      0x7FFF,     0x8000,     0xFFFF,     0x10000,
                                          0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 16,
                                          32,         64,         100,        1000,       0x40000000};
        if (d.empty())
            return;
        const uint32_t v = values[Below(std::size(values))];
        // 1, 2 or 4 bytes. A value wider than that keeps only its low bytes, so 0x10000 in two
        // bytes is written as zeros.
        const size_t width = size_t(1) << Below(3);
        const size_t at = Below(d.size());
        const bool big = Below(2) == 0;
        // Writes over without growing the data; near the end the value is cut off. In two bytes
        // 0x7FFF becomes 7F FF in big order and FF 7F in little.
        for (size_t i = 0; i < width && at + i < d.size(); ++i) {
            const size_t shift = 8 * (big ? width - 1 - i : i);
            d[at + i] = uint8_t(v >> shift);
        }
    }

    void ReplaceNumber(TBytes &d)
    {
        static const char *const numbers[] = {"0",          "-1",          "2147483647", "-2147483648",
                                              "2147483648", "4294967295",  "4294967296", "2000000000",
                                              "65536",      "-65537",      "999999999999999999999",
                                              "1e9",        "00000000001", "+5",         "255",
                                              "256",        "-0"};
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t i = 0; i < d.size();) {
            if (d[i] >= '0' && d[i] <= '9') {
                size_t j = i;
                while (j < d.size() && d[j] >= '0' && d[j] <= '9')
                    ++j;
                // Takes a minus sign in with the digits, so that no stray sign is left before the
                // new number. In "x=-12" the digits start at 3, and the run is start 2, length 3.
                const size_t start = i > 0 && d[i - 1] == '-' ? i - 1 : i;
                runs.emplace_back(start, j - start);
                i = j;
            } else {
                ++i;
            }
        }
        const std::string n = numbers[Below(std::size(numbers))];
        // Data without digits, empty data included, gets the number inserted at a random place
        // instead.
        if (runs.empty()) {
            d.insert(d.begin() + std::ptrdiff_t(Below(d.size() + 1)), n.begin(), n.end());
            return;
        }
        const auto [at, length] = runs[Below(runs.size())];
        d.erase(d.begin() + std::ptrdiff_t(at), d.begin() + std::ptrdiff_t(at + length));
        d.insert(d.begin() + std::ptrdiff_t(at), n.begin(), n.end());
    }

    std::mt19937 FRandom;
    const std::vector<TBytes> &FCorpus;
    const std::vector<TBytes> &FDict;
    size_t FMaxLen;
};

} // namespace

int main(int argc, char **argv)
{
    const TOptions options = ParseOptions(argc, argv);
    ArtifactPrefix = options.ArtifactPrefix;

    std::vector<TBytes> corpus;
    bool folderGiven = false;
    for (const std::string &p : options.Paths) {
        std::error_code ec;
        // With the error code it does not throw; a path that does not exist counts as no folder
        // and fails in ReadFile below.
        if (std::filesystem::is_directory(p, ec)) {
            folderGiven = true;
            std::vector<std::filesystem::path> files;
            // Only the folder's own files are taken, not those of its subfolders; files that
            // cannot be read are passed over.
            for (const auto &entry : std::filesystem::directory_iterator(p, ec))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            // Directory order is unspecified. Sorting keeps the corpus indices, and with them the
            // mutations for a given seed, repeatable.
            std::sort(files.begin(), files.end());
            for (const auto &f : files) {
                TBytes bytes;
                if (ReadFile(f, bytes))
                    corpus.push_back(std::move(bytes));
            }
        } else {
            TBytes bytes;
            if (!ReadFile(p, bytes)) {
                std::fprintf(stderr, "==fuzz== cannot read %s\n", p.c_str());
                // A file named outright must be readable, unlike one found in a folder. No thread
                // runs yet, so returning here is possible.
                return 2;
            }
            corpus.push_back(std::move(bytes));
        }
    }
    const std::vector<TBytes> dict = options.Dict.empty() ? std::vector<TBytes>() : ReadDictionary(options.Dict);
    // Bounds mutated inputs only; corpus inputs run at full length. By default it is 4096 or the
    // largest corpus input, so one of 9000 bytes raises it to 9000.
    size_t maxLen = options.MaxLen;
    if (maxLen == 0) {
        maxLen = 4096;
        for (const TBytes &c : corpus)
            maxLen = std::max(maxLen, c.size());
    }
    const bool replayOnly = !folderGiven && options.Runs < 0 && options.MaxTotalTime <= 0 && !corpus.empty();
    // A count given wins; a time limit alone leaves the count open as -1; with neither, the
    // default count bounds the run.
    const long long runs = options.Runs >= 0 ? options.Runs
                           : options.MaxTotalTime > 0 || replayOnly ? -1
                                                                   : 10000;
    const unsigned seed = options.SeedGiven ? options.Seed : unsigned(NowNs());

    InstallCrashHandlers();
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::atomic<bool> stop{false};
    std::thread watchdog(Watchdog, std::cref(options), std::ref(stop));

    // Taken before the corpus runs, so that time counts towards -max_total_time, though neither
    // limit cuts the corpus short.
    const auto start = TClock::now();
    auto elapsed = [&start] { return std::chrono::duration<double>(TClock::now() - start).count(); };
    long long done = 0;
    for (const TBytes &input : corpus) {
        RunOne(input);
        ++done;
    }
    if (!replayOnly) {
        TMutator mutator(seed, corpus, dict, maxLen);
        // The empty input is tried once even if the corpus lacks it.
        RunOne(TBytes());
        ++done;
        // The corpus and the empty input count too: with -runs=100 and 30 corpus inputs, 69
        // mutated ones follow. With both limits given, the first one reached ends the loop.
        while ((runs < 0 || done < runs) && (options.MaxTotalTime <= 0 || elapsed() < options.MaxTotalTime)) {
            RunOne(mutator.Next());
            ++done;
        }
    }
    // The watchdog holds references to options and stop, so it must be joined before main's locals
    // go away.
    stop = true;
    watchdog.join();
    // Prints the seed, so that a run seeded from the clock can be repeated with -seed.
    std::fprintf(stderr, "==fuzz== %s: %lld runs in %.1f s over %zu corpus inputs, seed %u\n", argv[0], done,
                 elapsed(), corpus.size(), seed);
    return 0;
}
