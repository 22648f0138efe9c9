// The table's size through the built engine: the memory each line leaves mapped, and the
// failure when the size asked for cannot be had. The bytes of the Hash option's replies are the
// protocol suite's.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "expected_output.h"
#include "hash/transposition.h"
#include "search_session.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZANTOR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANTOR_ASAN 1
#endif
#endif

namespace {

using expected::no_memory;
using expected::ready;
using expected::uci_reply;

// The engine's mapped memory in kilobytes, as the kernel counts it; -1 when unknown.
long long Mapped_Kilobytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 7, "VmSize:") == 0)
            return std::stoll(line.substr(7));
    return -1;
}

// The table's bytes for a size in megabytes: the largest power-of-two count of 24-byte buckets
// that fits, each bucket as large as the record the engine stores.
long long Table_Kilobytes(long long megabytes) {
    const long long target = megabytes * 1048576 / 24;
    long long count = 1;
    while (count * 2 <= target)
        count *= 2;
    return count * static_cast<long long>(sizeof(Hash_Entry)) / 1024;
}

struct Size_Step {
    const char *line;
    long long megabytes; // the table's size after the line
};

// Each line's effect on the engine's memory: the table it maps is the size the option asked
// for, as the engine reads the number, and a new "uci" goes back to 1 MB. Neighbouring sizes
// differ by 768 kB at least (1 and 2 MB), so each line's table is measured against the same
// process before its first table, to the page: glibc then runs with a fixed threshold for
// mapping a block by itself. With its default, a freed table's size becomes the threshold, and
// the next smaller table comes from the heap, which stays mapped after it is freed.
TEST(HashOptionSize, TheTableTakesTheSizeTheLineAsksFor) {
#ifdef ZANTOR_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks mapped";
#else
    const Size_Step steps[] = {
        {"uci", 1},
        {"setoption name Hash value 2", 2},
        {"setoption name Hash value 3", 3},
        {"setoption name Hash value 1", 1},
        {"setoption name Hash value 1024", 1024},
        {"uci", 1},
        {"setoption name Hash value 4096", 1024}, // above the maximum
        {"setoption name Hash value 65537", 1},   // low 16 bits: 1
        {"setoption name Hash value 6", 6},
        {"setoption name Hash value 5", 5},
        {"setoption name Hash value 64", 64},
        {"setoption name Hash value 0", 64},     // ignored
        {"setoption name Hash value 65536", 64}, // low 16 bits 0: ignored
        {"ucinewgame", 64},
        {"uci", 1},
    };
    Engine_Session session;
    ASSERT_TRUE(session.Start_Command(
        {"env", "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072", ZANTOR_ENGINE}));
    int replies = 1;
    session.Send("isready\n");
    ASSERT_TRUE(search_test::Wait_For_Lines(session, "readyok ", replies, 20));
    const long long without_table = Mapped_Kilobytes(session.pid);
    ASSERT_GT(without_table, 0);
    // A mapped block also holds its header, which takes one more page (of up to 16 kB).
    constexpr long long header_kilobytes = 16;
    for (const Size_Step &step : steps) {
        SCOPED_TRACE(step.line);
        session.Send(std::string(step.line) + "\nisready\n");
        ++replies;
        ASSERT_TRUE(search_test::Wait_For_Lines(session, "readyok ", replies, 20));
        const long long table = Mapped_Kilobytes(session.pid) - without_table;
        EXPECT_GE(table, Table_Kilobytes(step.megabytes));
        EXPECT_LE(table, Table_Kilobytes(step.megabytes) + header_kilobytes);
    }
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(20), 0);
#endif
}

struct Limit_Case {
    const char *name;
    const char *size; // the number on the setoption line
    bool fits;
};

void PrintTo(const Limit_Case &c, std::ostream *os) {
    *os << c.name;
}

class HashOptionMemory : public ::testing::TestWithParam<Limit_Case> {};

// Under a 512 MB address-space limit a 1024 MB table (768 MB of buckets) cannot be had and is
// fatal, while smaller ones fit: so the number is read as the engine must read it.
TEST_P(HashOptionMemory, OnlyATableAboveTheLimitIsFatal) {
#ifdef ZANTOR_ASAN
    GTEST_SKIP() << "the sanitizer's allocator reserves more address space than the limit";
#else
    const Limit_Case &c = GetParam();
    const Engine_Run run =
        Run_Engine(std::string("uci\nsetoption name Hash value ") + c.size + "\nisready\n", 20.0,
                   false, 512ull << 20);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, uci_reply + (c.fits ? ready : no_memory));
    EXPECT_EQ(run.exit_status, c.fits ? 0 : 1);
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, HashOptionMemory,
                         ::testing::Values(Limit_Case{"Maximum", "1024", false},
                                           Limit_Case{"AboveMaximumIsMaximum", "4096", false},
                                           Limit_Case{"LowSixteenBitsOf65537AreOne", "65537", true},
                                           Limit_Case{"SixtyFour", "64", true}),
                         [](const ::testing::TestParamInfo<Limit_Case> &info) {
                             return info.param.name;
                         });

// Before the first uci there is no table: the search runs without one, all its iterations, and
// the engine goes on.
TEST(HashOptionSearch, SearchBeforeUciRunsWithoutTable) {
    const Engine_Run run = Run_Engine("position startpos\ngo depth 3\nisready\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    const std::vector<search_test::Iteration> iterations = search_test::Iterations(run.output);
    ASSERT_EQ(iterations.size(), 3u) << run.output;
    for (size_t i = 0; i < iterations.size(); ++i)
        EXPECT_EQ(iterations[i].depth, static_cast<int>(i + 1)) << run.output;
    search_test::Expect_Answer_Follows_Last_Iteration(run.output);
    EXPECT_NE(search_test::Bestmove(run.output), "0000");
    EXPECT_EQ(run.output.find("uciok"), std::string::npos);
    ASSERT_GE(run.output.size(), ready.size());
    EXPECT_EQ(run.output.substr(run.output.size() - ready.size()), ready);
}

} // namespace
