// Benchmark of the workbook writer: a sheet of 65,535 rows by 42 columns of
// short texts, set and written, beside two baselines run in the same run:
//   (a) the same cells written by Python's xlwt (xlwt_baseline.py), and
//   (b) one buffered write of a stream of the written file's size.
// Prints times, peak memory and the ratios. Goals: at least 20 times faster
// than xlwt, at most 3 times the raw write, peak memory at most twice the
// written file's size.
//
// Usage: bench_xls [--rows N] [--cols N] [--dir DIR] [--runs N] [--no-xlwt]

#include "bench/support/benchutil.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "xls/workbook.h"

#ifndef BENCH_XLWT_SCRIPT
#define BENCH_XLWT_SCRIPT "xlwt_baseline.py"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Peak resident memory of this process so far, in bytes.
long long PeakRss()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6) * 1024;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

long long FileSize(const std::string& path)
{
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? static_cast<long long>(f.tellg()) : -1;
}

struct TRun {
    double set = 0, write = 0;
};

// Texts "r<row>c<col>", as xlwt_baseline.py writes them, built from a row
// prefix and a column suffix so that making them costs next to nothing.
TRun RunOurs(int rows, int cols, const std::string& path)
{
    std::vector<std::string> colPart(cols);
    for (int c = 0; c < cols; ++c)
        colPart[c] = "c" + std::to_string(c);
    const auto t0 = Clock::now();
    orvanta::TWorkbook wb;
    wb.Filename = path;
    wb.Clear();
    orvanta::TSheet& sheet = wb.Sheets[0];
    char text[32];
    for (int r = 0; r < rows; ++r) {
        text[0] = 'r';
        char* rowEnd = std::to_chars(text + 1, text + 16, r).ptr;
        for (int c = 0; c < cols; ++c) {
            const std::string& suffix = colPart[c];
            std::memcpy(rowEnd, suffix.data(), suffix.size());
            sheet.SetCellText(c, r, std::string_view(text, rowEnd - text + suffix.size()));
        }
    }
    const auto t1 = Clock::now();
    wb.Write();
    const auto t2 = Clock::now();
    return {Seconds(t0, t1), Seconds(t1, t2)};
}

double RunRaw(long long size, const std::string& path)
{
    std::vector<char> buffer(static_cast<size_t>(size));
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<char>(i * 7);
    const auto t0 = Clock::now();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(buffer.data(), 1, buffer.size(), f) != buffer.size() || std::fclose(f) != 0) {
        std::cerr << "raw write to " << path << " failed\n";
        std::exit(1);
    }
    return Seconds(t0, Clock::now());
}

}  // namespace

int main(int argc, char** argv)
{
    int rows = 65535, cols = 42, runs = 3;
    std::string dir = "/tmp";
    bool xlwt = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rows" && i + 1 < argc) rows = std::atoi(argv[++i]);
        else if (a == "--cols" && i + 1 < argc) cols = std::atoi(argv[++i]);
        else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
        else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--no-xlwt") xlwt = false;
        else {
            std::cerr << "usage: bench_xls [--rows N] [--cols N] [--dir DIR] [--runs N] [--no-xlwt]\n";
            return 2;
        }
    }
    const std::string ours = dir + "/bench_xls_orvanta.xls";
    const std::string raw = dir + "/bench_xls_raw.bin";
    const std::string theirs = dir + "/bench_xls_xlwt.xls";

    try {
        const long long rssBefore = PeakRss();
        TRun best = RunOurs(rows, cols, ours);
        const long long peak = PeakRss();  // the first run is the largest yet
        for (int i = 1; i < runs; ++i) {
            const TRun run = RunOurs(rows, cols, ours);
            if (run.set + run.write < best.set + best.write)
                best = run;
        }
        const long long size = FileSize(ours);

        double rawBest = 1e9;
        for (int i = 0; i < runs; ++i)
            rawBest = std::min(rawBest, RunRaw(size, raw));
        std::remove(raw.c_str());

        const double total = best.set + best.write;
        std::printf("bench_xls: %d rows x %d columns = %lld text cells\n", rows, cols,
                    static_cast<long long>(rows) * cols);
        std::printf("  written file            %12lld bytes (%.1f MB)\n", size, size / 1e6);
        std::printf("  orvanta set cells       %9.3f s\n", best.set);
        std::printf("  orvanta write file      %9.3f s\n", best.write);
        std::printf("  orvanta set + write     %9.3f s   (best of %d)\n", total, runs);
        std::printf("  raw buffered write      %9.3f s   (one fwrite of %lld bytes, best of %d)\n",
                    rawBest, size, runs);
        std::printf("  peak memory (VmHWM)     %9.1f MB   (%.1f MB before the run)\n", peak / 1e6,
                    rssBefore / 1e6);
        orvanta::bench::printRatio("  ratio write / raw write", best.write / rawBest, 3.0, true);
        orvanta::bench::printRatio("  ratio set+write / raw write", total / rawBest, 3.0, true);
        orvanta::bench::printRatio("  ratio peak memory / file size",
                                   static_cast<double>(peak) / static_cast<double>(size), 2.0, true);

        if (xlwt) {
            const std::string command = "/usr/bin/python3 " BENCH_XLWT_SCRIPT " "
                + std::to_string(rows) + " " + std::to_string(cols) + " " + theirs;
            std::FILE* pipe = popen(command.c_str(), "r");
            char line[256] = {};
            double xlwtSeconds = -1;
            long long xlwtPeak = -1;
            while (pipe && std::fgets(line, sizeof line, pipe))
                std::sscanf(line, "xlwt seconds=%lf peak_kb=%lld", &xlwtSeconds, &xlwtPeak);
            if (!pipe || pclose(pipe) != 0 || xlwtSeconds <= 0) {
                std::printf("  xlwt baseline failed (%s)\n", command.c_str());
                return 1;
            }
            std::printf("  xlwt set + save         %9.3f s   (file %lld bytes, peak %.1f MB)\n",
                        xlwtSeconds, FileSize(theirs), xlwtPeak * 1024 / 1e6);
            orvanta::bench::printRatio("  ratio xlwt / orvanta", xlwtSeconds / total, 20.0, false);
            std::remove(theirs.c_str());
        }
        std::remove(ours.c_str());
    } catch (const std::exception& e) {
        std::cerr << "bench_xls: " << e.what() << '\n';
        return 1;
    }
    return orvanta::bench::goalsStatus();
}
