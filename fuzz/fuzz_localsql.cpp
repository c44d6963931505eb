// libFuzzer harness for the SQL dialect translator: two statements (split at
// the first NUL byte); the second is translated through the cache of
// translations by shape, after the first has put its shape there, and from
// its own text. Besides the sanitizers, the harness checks that both ways
// agree exactly (localsql_check.h). Seeds: every statement shape the program
// and its tests write, each paired with another statement of that shape.

#include "localsql_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const auto [first, second] = orvanta::fuzzcheck::splitInput(reinterpret_cast<const char*>(data), size);
    const std::string differs = orvanta::fuzzcheck::disagreement(first, second);
    if (!differs.empty()) {
        std::fprintf(stderr, "fuzz_localsql: cached and fresh translations disagree: %s\n", differs.c_str());
        std::abort();
    }
    return 0;
}
