// The table's commands through the built engine: the Hash option, ucinewgame, quit, and the
// fatal messages with their exit status.
#include <gtest/gtest.h>

#include "engine_process.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZANTOR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANTOR_ASAN 1
#endif
#endif

namespace {

const std::string uci_reply = "id name Zantor\n"
                              "id author Morvane Eskel\n"
                              "option name Hash type spin default 1 min 1 max 1024\n"
                              "uciok \n";
const std::string ready = "readyok \n\n";
// The table's messages are Russian in Windows-1251, each with a trailing blank.
const std::string nothing_to_release = "\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC "
                                       "\xED\xE5\xF7\xE5\xE3\xEE \n";
const std::string no_memory = "\xEF\xE0\xEC\xFF\xF2\xE8 \xED\xE5\xF2 \n";

struct Hash_Case {
    const char *name;
    std::string input;
    std::string output;
    int exit_status;
};

void PrintTo(const Hash_Case &c, std::ostream *os) {
    *os << c.name;
}

class HashOption : public ::testing::TestWithParam<Hash_Case> {};

TEST_P(HashOption, WritesExactBytesAndExitStatus) {
    const Hash_Case &c = GetParam();
    const Engine_Run run = Run_Engine(c.input);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.exit_status, c.exit_status);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HashOption,
    ::testing::Values(
        // Before the first uci there is no table to resize.
        Hash_Case{"ResizeBeforeUciIsFatal", "setoption name Hash value 16\nisready\n",
                  nothing_to_release, 1},
        Hash_Case{"AnyOptionNameCounts", "setoption name Foo Hash value 5\nisready\n",
                  nothing_to_release, 1},
        // Only the low 16 bits of the number count: 65537 asks for 1 megabyte.
        Hash_Case{"LowBitsOfLargeNumber", "setoption name Hash value 65537\nisready\n",
                  nothing_to_release, 1},
        // A count of 0 is ignored, so it cannot reach the missing table.
        Hash_Case{"ZeroIgnoredBeforeUci", "setoption name Hash value 0\nisready\n", ready, 0},
        Hash_Case{"LowBitsZeroIgnoredBeforeUci", "setoption name Hash value 65536\nisready\n",
                  ready, 0},
        Hash_Case{"NoNumberIgnoredBeforeUci", "setoption name Hash value none\nisready\n", ready,
                  0},
        Hash_Case{"ZeroAfterUci", "uci\nsetoption name Hash value 0\nisready\n", uci_reply + ready,
                  0},
        Hash_Case{"SmallestSize", "uci\nsetoption name Hash value 1\nisready\n", uci_reply + ready,
                  0},
        // 4096 is above the maximum and gets the largest table.
        Hash_Case{"AboveMaximumAfterUci", "uci\nsetoption name Hash value 4096\nisready\n",
                  uci_reply + ready, 0},
        Hash_Case{"ResizeTwice",
                  "uci\nsetoption name Hash value 64\nsetoption name Hash value 2\nisready\n",
                  uci_reply + ready, 0},
        Hash_Case{"NewGameIsSilent", "uci\nucinewgame\nisready\n", uci_reply + ready, 0},
        Hash_Case{"NewGameWithoutTable", "ucinewgame\nisready\n", ready, 0},
        Hash_Case{"QuitReleasesTable", "uci\nsetoption name Hash value 64\nquit\nisready\n",
                  uci_reply, 1}),
    [](const ::testing::TestParamInfo<Hash_Case> &info) { return info.param.name; });

TEST(HashOptionMemory, FailedAllocationIsFatal) {
#ifdef ZANTOR_ASAN
    GTEST_SKIP() << "the sanitizer's allocator reserves more address space than the limit";
#else
    // 1024 megabytes need 768 MB of buckets, more than the engine may map here.
    const Engine_Run run =
        Run_Engine("uci\nsetoption name Hash value 1024\nisready\n", 20.0, false, 512ull << 20);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, uci_reply + no_memory);
    EXPECT_EQ(run.exit_status, 1);
#endif
}

TEST(HashOptionMemory, SmallTableFitsUnderTheSameLimit) {
#ifdef ZANTOR_ASAN
    GTEST_SKIP() << "the sanitizer's allocator reserves more address space than the limit";
#else
    // The limit alone does not make the engine fail: the failure above is the table's size.
    const Engine_Run run =
        Run_Engine("uci\nsetoption name Hash value 64\nisready\n", 20.0, false, 512ull << 20);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, uci_reply + ready);
    EXPECT_EQ(run.exit_status, 0);
#endif
}

TEST(HashOptionSearch, SearchBeforeUciRunsWithoutTable) {
    const Engine_Run run = Run_Engine("position startpos\ngo depth 3\nisready\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_NE(run.output.find("bestmove "), std::string::npos) << run.output;
    EXPECT_EQ(run.exit_status, 0);
}

} // namespace
