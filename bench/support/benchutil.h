#pragma once

// Small helpers shared by the benchmarks: a wall clock, the peak resident
// memory of the process, and the figure lines every benchmark prints.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace orvanta::bench {

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Peak resident set size in bytes (VmHWM), 0 when it can't be read.
inline long long peakMemoryBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// Resets the peak so that one phase can be measured on its own.
inline void resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// A fixed pseudo-random sequence, so that every run makes the same data.
struct Lcg {
    unsigned long long s;
    explicit Lcg(unsigned long long seed = 0x2545F4914F6CDD1DULL) : s(seed) {}
    unsigned next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return unsigned(s >> 33);
    }
};

// One buffered write of `size` bytes to a file of their own (create, write,
// close): the baseline the file writers are measured against.
inline double rawWrite(const char* path, const char* data, size_t size)
{
    Stopwatch sw;
    std::FILE* f = std::fopen(path, "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::fprintf(stderr, "raw write to %s failed\n", path);
        std::exit(1);
    }
    return sw.seconds();
}

// The same bytes written the way the program replaces a file, so that
// nothing is lost when the machine stops half-way: into a new file beside the
// target (one buffered write), synced, renamed over the target, and the
// folder synced. The baseline for writers that replace their file so.
inline double durableRawWrite(const char* path, const char* data, size_t size)
{
    Stopwatch sw;
    const std::string temp = std::string(path) + ".new";
    std::string folder = path;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash ? slash : 1);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(data, 1, size, f) == size && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    ok = (f && std::fclose(f) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path) == 0;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!ok || dir < 0) {
        std::fprintf(stderr, "synced write to %s failed\n", path);
        std::exit(1);
    }
    ::fsync(dir);
    ::close(dir);
    return sw.seconds();
}

inline void printFigure(const char* name, double value, const char* unit)
{
    std::printf("%-44s %12.3f %s\n", name, value, unit);
}

// The number of goals missed so far in this run.
inline int& missedGoals()
{
    static int missed = 0;
    return missed;
}

// Prints a ratio with its goal and notes a missed goal; returns whether it was met.
inline bool printRatio(const char* name, double ratio, double goal, bool atMost)
{
    const bool met = atMost ? ratio <= goal : ratio >= goal;
    std::printf("%-44s %12.2f   (goal %s %.2f: %s)\n", name, ratio, atMost ? "at most" : "at least", goal,
                met ? "met" : "NOT met");
    if (!met)
        ++missedGoals();
    return met;
}

// The exit status of a benchmark that ran through: 0 when every goal was
// met, 3 when one was missed (1 stays for a benchmark that failed to run).
inline int goalsStatus()
{
    if (missedGoals() == 0)
        return 0;
    std::printf("%d goal(s) NOT met\n", missedGoals());
    return 3;
}

}  // namespace orvanta::bench
