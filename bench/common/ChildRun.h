#pragma once

// A program run as a fresh child process: its wall time and peak memory,
// as a user meets them.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qxbench {

struct TRun
{
    double Seconds = 0;
    double CpuSeconds = 0; // user and system time of the child
    long PeakKb = 0;
    bool Ok = false;
};

inline TRun RunProcess(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    TRun run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.PeakKb = usage.ru_maxrss;
    run.CpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                     + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Best of `runs` (the machine is shared); `beforeEach` clears what the last
// run left. A failed run is returned as it is.
inline TRun Best(const std::vector<std::string> &args, int runs, const std::function<void()> &beforeEach = {})
{
    TRun best;
    for (int i = 0; i < runs; ++i) {
        if (beforeEach)
            beforeEach();
        const TRun r = RunProcess(args);
        if (!r.Ok)
            return r;
        if (!best.Ok || r.Seconds < best.Seconds)
            best = r;
    }
    return best;
}

} // namespace qxbench
