// The session's exit status when a program also writes it into a file, as the Wine relay does:
// the file counts only for a process killed with SIGKILL, which is how the Wine server ends a
// program that was slow to go after its exit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <unistd.h>

#include "engine_process.h"

namespace {

constexpr const char *status_variable = "ZANTOR_TEST_STATUS";

struct Status_Case {
    const char *name;
    const char *script; // run by /bin/sh; the file's path is in $ZANTOR_TEST_STATUS
    int expected;
};

void PrintTo(const Status_Case &c, std::ostream *os) {
    *os << c.name;
}

class Written_Status : public ::testing::TestWithParam<Status_Case> {};

TEST_P(Written_Status, CountsOnlyForAKilledProcess) {
    const Status_Case &c = GetParam();
    Engine_Session session;
    session.status_variable = status_variable;
    ASSERT_TRUE(session.Start_Command({"/bin/sh", "-c", c.script}));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(10), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Written_Status,
    ::testing::Values(
        Status_Case{"KilledAfterWriting", "echo 7 > \"$ZANTOR_TEST_STATUS\"; kill -9 $$", 7},
        Status_Case{"KilledWithoutWriting", "kill -9 $$", 128 + 9},
        Status_Case{"KilledAfterWritingNothingUsable",
                    "echo none > \"$ZANTOR_TEST_STATUS\"; kill -9 $$", 128 + 9},
        // A Windows status keeps only its low byte, and a failure stays one.
        Status_Case{"KilledAfterWritingACrashStatus",
                    "echo 3221225477 > \"$ZANTOR_TEST_STATUS\"; kill -9 $$", 5},
        Status_Case{"KilledAfterWritingAFailureWithZeroLowByte",
                    "echo 256 > \"$ZANTOR_TEST_STATUS\"; kill -9 $$", 1},
        Status_Case{"ExitedAfterWriting", "echo 7 > \"$ZANTOR_TEST_STATUS\"; exit 5", 5},
        Status_Case{"KilledByAnotherSignal", "echo 7 > \"$ZANTOR_TEST_STATUS\"; kill -15 $$",
                    128 + 15}),
    [](const ::testing::TestParamInfo<Status_Case> &info) { return info.param.name; });

// The file is the session's own and goes with it.
TEST(Status_File, IsRemovedWithTheSession) {
    std::string path;
    {
        Engine_Session session;
        session.status_variable = status_variable;
        ASSERT_TRUE(session.Start_Command({"/bin/sh", "-c", "exit 0"}));
        path = session.status_path;
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(session.Wait_Exit(10), 0);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

} // namespace
