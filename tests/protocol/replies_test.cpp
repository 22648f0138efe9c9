// The command loop, the dispatcher and the table's messages, byte for byte: the whole input is
// sent at once and closed, and the output and exit status must be exactly these.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "expected_output.h"
#include "protocol/launcher.h"

namespace {

using namespace expected;

// Cases fill these fields by position, and input and reply are both strings, so swapping the two
// still compiles and only shows as a failing test.
struct Reply_Case {
    const char *name;
    // Sent exactly as given, with no line end added: "isready" alone tests a last line cut off by
    // the end of input.
    std::string input;
    std::string reply; // as written with "\n" line ends
    // 0 when the engine runs out of input, 1 after a quit or after the fatal resize without a
    // table.
    int exit_status;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Reply_Case. Without it a parameter would be printed as a dump of the object's raw bytes.
void PrintTo(const Reply_Case &c, std::ostream *os) {
    *os << c.name;
}

class Replies : public ::testing::TestWithParam<Reply_Case> {};

TEST_P(Replies, ExactBytesAndExitStatus) {
    const Reply_Case &c = GetParam();
    // One run per case, so a case has to set up its own state: those that need a table send "uci"
    // first. The 30 seconds stretch with the launcher's time scale.
    const Engine_Run run = Run_Program(Current_Launcher().engine, c.input, Scaled(30),
                                       Current_Launcher().status_variable);
    // Stops here on a timeout, since a run cut short has no complete output or status to compare.
    ASSERT_FALSE(run.timed_out);
    // The expected text is converted to the launcher's line ends and the output is left untouched,
    // so a wrong line end fails too.
    EXPECT_EQ(run.output, As_Written(c.reply));
    EXPECT_EQ(run.exit_status, c.exit_status);
}

// The result becomes part of the test's name, so each name must be unique within its suite and
// hold only letters, digits and underscores.
std::string Name_Of(const ::testing::TestParamInfo<Reply_Case> &info) {
    return info.param.name;
}

// Replies are added up line by line. "isready\nquit\nisready\n" expects one ready and status 1, as
// nothing after quit is answered, while "QUIT" in capitals is just an unknown command and the run
// ends with 0. In the over-long case the "isready" joined to the 70000 x's belongs to that line,
// so one warning covers it all and only the second "isready" is answered.
INSTANTIATE_TEST_SUITE_P(
    Commands, Replies,
    ::testing::Values(
        Reply_Case{"EndOfInputAtOnce", "", "", 0}, Reply_Case{"Uci", "uci\n", uci_reply, 0},
        Reply_Case{"UciTwice", "uci\nuci\n", uci_reply + uci_reply, 0},
        Reply_Case{"IsreadyIsFollowedByAnEmptyLine", "isready\n", ready, 0},
        Reply_Case{"QuitEndsWithStatusOne", "isready\nquit\nisready\n", ready, 1},
        Reply_Case{"EmptyLine", "\n", unknown_command, 0},
        Reply_Case{"TrailingBlank", "uci \nisready \n", unknown_command + unknown_command, 0},
        Reply_Case{"Capitals", "UCI\nIsReady\nQUIT\n",
                   unknown_command + unknown_command + unknown_command, 0},
        Reply_Case{"BarePositionAndDebug", "position\ndebug\n", unknown_command + unknown_command,
                   0},
        Reply_Case{"SilentCommands",
                   "debug on\nponderhit\nstop\nucinewgame\nsetoption name Style value 3\n", "", 0},
        Reply_Case{"CarriageReturnsBeforeLineEndsAreDropped", "uci\r\nisready\r\nquit\r\n",
                   uci_reply + ready, 1},
        Reply_Case{"LastLineWithoutLineEnd", "isready", ready, 0},
        Reply_Case{"OverLongLineIsWarnedOfWhole", std::string(70000, 'x') + "isready\nisready\n",
                   unknown_command + ready, 0},
        Reply_Case{"LongestLineIsRead", std::string(65534, 'y') + "\nisready\n",
                   unknown_command + ready, 0},
        Reply_Case{"IllegalMoveIsWarnedOf", "uci\nposition startpos moves e2e5\n",
                   uci_reply + moves_error, 0}),
    Name_Of);

// The Hash option and the table's messages: the option name is not examined, the number keeps
// its low 16 bits, and a resize before the first uci has no table to release.
INSTANTIATE_TEST_SUITE_P(
    HashOption, Replies,
    ::testing::Values(
        Reply_Case{"ResizeBeforeUciIsFatal", "setoption name Hash value 16\nisready\n",
                   nothing_to_release, 1},
        Reply_Case{"AnyOptionNameCounts", "setoption name Foo Hash value 5\nisready\n",
                   nothing_to_release, 1},
        Reply_Case{"LowBitsOfLargeNumber", "setoption name Hash value 65537\nisready\n",
                   nothing_to_release, 1},
        // A count of 0 is ignored, so it cannot reach the missing table.
        Reply_Case{"ZeroIgnoredBeforeUci", "setoption name Hash value 0\nisready\n", ready, 0},
        Reply_Case{"LowBitsZeroIgnoredBeforeUci", "setoption name Hash value 65536\nisready\n",
                   ready, 0},
        Reply_Case{"NoNumberIgnoredBeforeUci", "setoption name Hash value none\nisready\n", ready,
                   0},
        Reply_Case{"ZeroAfterUci", "uci\nsetoption name Hash value 0\nisready\n", uci_reply + ready,
                   0},
        Reply_Case{"SmallestSize", "uci\nsetoption name Hash value 1\nisready\n", uci_reply + ready,
                   0},
        Reply_Case{"AboveMaximumAfterUci", "uci\nsetoption name Hash value 4096\nisready\n",
                   uci_reply + ready, 0},
        Reply_Case{"ResizeTwice",
                   "uci\nsetoption name Hash value 64\nsetoption name Hash value 2\nisready\n",
                   uci_reply + ready, 0},
        Reply_Case{"NewGameIsSilent", "uci\nucinewgame\nisready\n", uci_reply + ready, 0},
        Reply_Case{"NewGameWithoutTable", "ucinewgame\nisready\n", ready, 0},
        Reply_Case{"QuitReleasesTable", "uci\nsetoption name Hash value 64\nquit\nisready\n",
                   uci_reply, 1}),
    Name_Of);

} // namespace
