// Benchmark of the workbook writer: a sheet of 65,535 rows by 42 columns of
// short texts, set and written, beside two baselines run in the same run:
//   (a) the same cells written by Python's xlwt (xlwt_baseline.py), and
//   (b) one buffered write of a stream of the written file's size. The
//       workbook replaces its file safely (a new file, synced, renamed over
//       the old one, the folder synced), so the raw write the goals are
//       judged against does the same; the plain buffered write is printed
//       beside it.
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

struct TRaw {
    double plain = 1e9;   // one buffered write
    double synced = 1e9;  // the same, into a new file, synced and renamed
};

TRaw RunRaw(long long size, const std::string& path, int runs)
{
    std::vector<char> buffer(static_cast<size_t>(size));
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<char>(i * 7);
    TRaw best;
    for (int i = 0; i < runs; ++i) {
        std::remove(path.c_str());
        best.plain = std::min(best.plain, orvanta::bench::rawWrite(path.c_str(), buffer.data(), buffer.size()));
        best.synced =
            std::min(best.synced, orvanta::bench::durableRawWrite(path.c_str(), buffer.data(), buffer.size()));
    }
    std::remove(path.c_str());
    return best;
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

        const TRaw rawBest = RunRaw(size, raw, runs);

        const double total = best.set + best.write;
        std::printf("bench_xls: %d rows x %d columns = %lld text cells\n", rows, cols,
                    static_cast<long long>(rows) * cols);
        std::printf("  written file            %12lld bytes (%.1f MB)\n", size, size / 1e6);
        std::printf("  orvanta set cells       %9.3f s\n", best.set);
        std::printf("  orvanta write file      %9.3f s\n", best.write);
        std::printf("  orvanta set + write     %9.3f s   (best of %d)\n", total, runs);
        std::printf("  raw write, synced       %9.3f s   (one fwrite of %lld bytes to a new file, synced and"
                    " renamed, best of %d)\n",
                    rawBest.synced, size, runs);
        std::printf("  raw write, not synced   %9.3f s\n", rawBest.plain);
        std::printf("  peak memory (VmHWM)     %9.1f MB   (%.1f MB before the run)\n", peak / 1e6,
                    rssBefore / 1e6);
        orvanta::bench::printRatio("  ratio write / raw write", best.write / rawBest.synced, 3.0, true);
        orvanta::bench::printRatio("  ratio set+write / raw write", total / rawBest.synced, 3.0, true);
        std::printf("  (against the write that is not synced: write %.2f, set+write %.2f)\n",
                    best.write / rawBest.plain, total / rawBest.plain);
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
