// Replays the seeds and earlier findings of one fuzz harness, compiled into
// this test beside it: each input must pass the harness's checks, which abort
// on a difference. Built once a harness, with FUZZ_CORPUS_SUITE (the test
// suite's name), FUZZ_CORPUS_DIR and FUZZ_CORPUS_MIN_INPUTS (the fewest
// inputs the corpus holds, so that a missing corpus can't pass for an empty
// one).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(FUZZ_CORPUS_SUITE, EveryInputPassesTheHarness)
{
    const std::filesystem::path dir = FUZZ_CORPUS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        ++inputs;
    }
    EXPECT_GT(inputs, size_t(FUZZ_CORPUS_MIN_INPUTS));
}
