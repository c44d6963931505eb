#pragma once

// For the benchmarks that build their data or their baselines straight
// through SQLite's C API.

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace orvanta::bench {

// Ends the benchmark with SQLite's message when a call failed: a baseline
// that did not run has no figure to compare with.
inline void check(int rc, sqlite3* h)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(h));
        std::exit(1);
    }
}

}  // namespace orvanta::bench
