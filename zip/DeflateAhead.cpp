/*
 * Reads and deflates files in memory on up to three worker threads and feeds the results to libzip
 * through a source callback. Source adds one job per file; after Start the workers claim jobs in
 * that order, while the callback blocks in Wait until its job is done, copies the bytes out and
 * releases them. One mutex guards the job states and the count that keeps workers from running too
 * far ahead. The TDeflateAhead must outlive its sources, which hold a plain pointer to its pool.
 */
#include "zip/DeflateAhead.h"

#include <QString>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

// Named, not anonymous: the pool, which the header declares, holds these.
namespace deflate_ahead {

struct TJob
{
    std::string Path;
    QString Shown;
    // The order matters: Wait tests State >= Done, so Taken counts as finished too. Whoever sets
    // Working fills in the results without the lock until Done.
    enum { Waiting, Working, Done, Taken } State = Waiting;
    bool ByWorker = false;
    std::vector<char> Deflated;
    zip_uint64_t DeflatedSize = 0;
    zip_uint64_t Size = 0;
    zip_uint32_t Crc = 0;
    time_t Modified = 0;
    int Errno = 0; // reading failed
};

// One deflater a thread keeps for all its files: libdeflate's whole-buffer
// compressor, which writes a raw deflate stream as zlib does, at a like level
// in less processor time.
class TDeflater
{
public:
    explicit TDeflater(int level) : FCompressor(libdeflate_alloc_compressor(level)) {}
    ~TDeflater()
    {
        if (FCompressor)
            libdeflate_free_compressor(FCompressor);
    }
    TDeflater(const TDeflater &) = delete;
    TDeflater &operator=(const TDeflater &) = delete;

    void Run(TJob &job, std::vector<char> &raw)
    {
        if (!FCompressor) {
            job.Errno = ENOMEM;
            return;
        }
        if (!ReadWhole(job, raw))
            return;
        job.Crc = zip_uint32_t(libdeflate_crc32(0, raw.data(), raw.size()));
        job.Deflated.resize(libdeflate_deflate_compress_bound(FCompressor, raw.size()));
        const size_t size = libdeflate_deflate_compress(FCompressor, raw.data(), raw.size(), job.Deflated.data(),
                                                        job.Deflated.size());
        if (size == 0) {
            job.Errno = EIO;
            return;
        }
        job.Deflated.resize(size);
        job.DeflatedSize = size;
    }

private:
    static bool ReadWhole(TJob &job, std::vector<char> &raw)
    {
        // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the S_ISREG test then
        // refuses it with EINVAL.
        const int fd = ::open(job.Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            job.Errno = fd < 0 ? errno : EINVAL;
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        job.Modified = st.st_mtime;
        // Bytes appended after fstat are left out. If 1000 are expected and the file ends after
        // 600, raw and Size both become 600, matching the CRC.
        raw.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < raw.size()) {
            const ssize_t n = ::read(fd, raw.data() + got, raw.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                job.Errno = errno;
                ::close(fd);
                return false;
            }
            if (n == 0)
                break; // the file shrank since: it is taken as it is now
            got += size_t(n);
        }
        ::close(fd);
        raw.resize(got);
        job.Size = got;
        return true;
    }

    libdeflate_compressor *FCompressor;
};

} // namespace deflate_ahead

class TDeflateAheadPool
{
public:
    using TJob = deflate_ahead::TJob;
    using TDeflater = deflate_ahead::TDeflater;

    explicit TDeflateAheadPool(int level) : FLevel(level) {}
    ~TDeflateAheadPool()
    {
        {
            std::lock_guard lock(FMutex);
            // Set under the mutex, or a worker could miss it between testing its condition and
            // falling asleep.
            FStopping = true;
        }
        FChanged.notify_all();
        for (std::thread &worker : FWorkers)
            worker.join();
    }

    // Takes no lock, so it must not run once workers exist. The returned index is also the job's
    // place in the queue.
    size_t Add(const std::string &path, const QString &shown)
    {
        FJobs.push_back(std::make_unique<TJob>());
        FJobs.back()->Path = path;
        FJobs.back()->Shown = shown;
        return FJobs.size() - 1;
    }

    void Start()
    {
        // hardware_concurrency may return 0, hence the floor of 1. Three threads give a window of
        // 8 files, one gives 4. A lone job gets no worker and is left to Wait.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const int threads = int(std::min(3u, cores));
        FWindow = size_t(threads) * 2 + 2;
        for (int i = 0; i < threads && FJobs.size() > 1; ++i)
            FWorkers.emplace_back([this] { Work(); });
    }

    // The finished job `index`, deflated here when no worker has taken it.
    TJob &Wait(size_t index)
    {
        std::unique_lock lock(FMutex);
        TJob &job = *FJobs[index];
        // Claiming the job makes workers skip it. Deflating it here also avoids a standstill when
        // the window is full of files libzip has not asked for yet.
        if (job.State == TJob::Waiting) {
            job.State = TJob::Working;
            // The own deflater and buffer are used unlocked, so only one thread at a time may call
            // Wait.
            lock.unlock();
            if (!FOwnDeflater)
                FOwnDeflater = std::make_unique<TDeflater>(FLevel);
            FOwnDeflater->Run(job, FOwnRaw);
            lock.lock();
            job.State = TJob::Done;
        }
        FChanged.wait(lock, [&] { return job.State >= TJob::Done; });
        return job;
    }

    // libzip has read the job's data: its buffer goes, and a worker may
    // take on another file.
    void Release(size_t index)
    {
        {
            std::lock_guard lock(FMutex);
            TJob &job = *FJobs[index];
            // Closing and freeing a source can both lead here; the second call must not lower
            // FFinished again.
            if (job.State == TJob::Taken)
                return;
            if (job.ByWorker && job.State == TJob::Done)
                --FFinished;
            if (job.State != TJob::Working)
                job.State = TJob::Taken;
            std::vector<char>().swap(job.Deflated);
        }
        // Wait and the workers sleep on one condition variable, so waking a single thread could
        // wake the wrong one.
        FChanged.notify_all();
    }

    void Fail(const TJob &job)
    {
        std::lock_guard lock(FMutex);
        // Keeps the first failure; later ones, and repeats for the same file, are dropped.
        if (FFailure.isEmpty())
            FFailure = QStringLiteral("Cannot read \"%1\": %2").arg(job.Shown, QString::fromLocal8Bit(std::strerror(job.Errno)));
    }

    QString Failure() const
    {
        std::lock_guard lock(FMutex);
        return FFailure;
    }

private:
    void Work()
    {
        TDeflater deflater(FLevel);
        std::vector<char> raw;
        std::unique_lock lock(FMutex);
        for (;;) {
            // Only a few finished files wait for libzip at a time.
            FChanged.wait(lock, [&] { return FStopping || (FNext < FJobs.size() && FFinished < FWindow); });
            if (FStopping)
                return;
            TJob &job = *FJobs[FNext++];
            if (job.State != TJob::Waiting)
                continue;
            job.State = TJob::Working;
            job.ByWorker = true;
            // Counted from the start, so files in progress use up the window too: at 8, a ninth
            // waits until Release frees a place.
            ++FFinished;
            lock.unlock();
            deflater.Run(job, raw);
            lock.lock();
            job.State = TJob::Done;
            FChanged.notify_all();
        }
    }

    int FLevel;
    std::vector<std::unique_ptr<TJob>> FJobs;
    std::vector<std::thread> FWorkers;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    size_t FNext = 0;
    size_t FFinished = 0; // deflated (or being deflated) by a worker, not yet read by libzip
    size_t FWindow = 4;
    bool FStopping = false;
    QString FFailure;
    std::unique_ptr<TDeflater> FOwnDeflater;
    std::vector<char> FOwnRaw;
};

namespace {

struct TSourceState
{
    TDeflateAheadPool *Pool;
    size_t Index;
    zip_error_t Error;
    TDeflateAheadPool::TJob *Job = nullptr;
    zip_uint64_t Offset = 0;
};

// Answers libzip's commands for one source. STAT, OPEN and READ go through finished(), which waits
// for the job and, if it failed, records the text for Failure() and makes the command return -1.
zip_int64_t SourceCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *state = static_cast<TSourceState *>(userdata);
    auto finished = [&]() -> TDeflateAheadPool::TJob * {
        if (!state->Job)
            state->Job = &state->Pool->Wait(state->Index);
        if (state->Job->Errno != 0) {
            state->Pool->Fail(*state->Job);
            zip_error_set(&state->Error, ZIP_ER_READ, state->Job->Errno);
            return nullptr;
        }
        return state->Job;
    };
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_STAT: {
        TDeflateAheadPool::TJob *job = finished();
        if (!job)
            return -1;
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &state->Error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME
                    | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = job->Size;
        st->comp_size = job->DeflatedSize;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = job->Crc;
        st->mtime = job->Modified;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN:
        state->Offset = 0;
        return finished() ? 0 : -1;
    case ZIP_SOURCE_READ: {
        TDeflateAheadPool::TJob *job = finished();
        if (!job)
            return -1;
        // After Release the buffer is empty while DeflatedSize stays, so a further read fails here
        // instead of running past the end.
        if (job->Deflated.size() != job->DeflatedSize) {
            zip_error_set(&state->Error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
        // With 10000 deflated bytes and a length of 8192, the reads return 8192, 1808 and then 0
        // for the end.
        const zip_uint64_t n = std::min<zip_uint64_t>(length, job->DeflatedSize - state->Offset);
        std::memcpy(data, job->Deflated.data() + state->Offset, n);
        state->Offset += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        // A close before the end keeps the buffer, so the source can be opened and read again from
        // the start.
        if (state->Job && state->Offset >= state->Job->DeflatedSize)
            state->Pool->Release(state->Index);
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&state->Error, data, length);
    case ZIP_SOURCE_FREE:
        state->Pool->Release(state->Index);
        zip_error_fini(&state->Error);
        delete state;
        return 0;
    default:
        zip_error_set(&state->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

TDeflateAhead::TDeflateAhead(int level) : FPool(std::make_unique<TDeflateAheadPool>(level)) {}

TDeflateAhead::~TDeflateAhead() = default;

zip_source_t *TDeflateAhead::Source(const std::string &path, const QString &shownName, zip_error_t *error)
{
    auto *state = new TSourceState{FPool.get(), FPool->Add(path, shownName), {}, nullptr, 0};
    zip_error_init(&state->Error);
    // On success libzip owns the state and frees it through ZIP_SOURCE_FREE. On failure the job
    // stays in the list, so other indexes hold, and Release marks it Taken for workers to skip.
    zip_source_t *source = zip_source_function_create(SourceCallback, state, error);
    if (!source) {
        FPool->Release(state->Index);
        zip_error_fini(&state->Error);
        delete state;
    }
    return source;
}

void TDeflateAhead::Start()
{
    FPool->Start();
}

QString TDeflateAhead::Failure() const
{
    return FPool->Failure();
}

} // namespace qx
