// The command loop and dispatcher, byte for byte, through the built engine.
#include <gtest/gtest.h>

#include "engine_process.h"

namespace {

// The full answer to one "uci". It is compared byte for byte, so the blank after uciok counts, and
// two "uci" lines must give this text twice.
const std::string uci_reply = "id name Zantor\n"
                              "id author Morvane Eskel\n"
                              "option name Hash type spin default 1 min 1 max 1024\n"
                              "uciok \n";
// Expected once for each line that matches no command exactly: an empty line, capitals or a
// trailing blank is enough.
const std::string unknown = "WARNING ! Unknown command\n";

struct Dispatch_Case {
    const char *name;
    std::string input;
    std::string output;
    // 0 when the input simply ends, 1 when a quit line ended the run.
    int exit_status;
};

class Dispatcher : public ::testing::TestWithParam<Dispatch_Case> {};

TEST_P(Dispatcher, WritesExactBytesAndExitStatus) {
    const Dispatch_Case &c = GetParam();
    const Engine_Run run = Run_Engine(c.input);
    // Stops the case here on a timeout, since output and status would then say nothing about the
    // commands.
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.exit_status, c.exit_status);
}

// The names become test names, so they must be unique and hold no blanks. In the over-long case
// 70000 x's and "isready" form one line: it earns one warning, its tail must not run as a command,
// and only the second isready is answered. The longest case is 65534 characters plus the newline,
// 65535 bytes.
INSTANTIATE_TEST_SUITE_P(
    Lines, Dispatcher,
    ::testing::Values(
        Dispatch_Case{"EndOfInputAtOnce", "", "", 0}, Dispatch_Case{"Uci", "uci\n", uci_reply, 0},
        Dispatch_Case{"UciTwice", "uci\nuci\n", uci_reply + uci_reply, 0},
        Dispatch_Case{"IsReady", "isready\n", "readyok \n\n", 0},
        Dispatch_Case{"QuitEndsWithOne", "quit\nisready\n", "", 1},
        Dispatch_Case{"EmptyLine", "\n", unknown, 0},
        Dispatch_Case{"TrailingBlank", "uci \nisready \n", unknown + unknown, 0},
        Dispatch_Case{"Capitals", "UCI\nIsReady\nQUIT\n", unknown + unknown + unknown, 0},
        Dispatch_Case{"BarePositionAndDebug", "position\ndebug\n", unknown + unknown, 0},
        Dispatch_Case{"SilentCommands", "debug on\nponderhit\nstop\nucinewgame\n", "", 0},
        Dispatch_Case{"CarriageReturnIgnored", "isready\r\nquit\r\n", "readyok \n\n", 1},
        Dispatch_Case{"LastLineWithoutNewline", "isready", "readyok \n\n", 0},
        Dispatch_Case{"SetoptionWithoutHashIsSilent", "uci\nsetoption name Foo value 3\nisready\n",
                      uci_reply + "readyok \n\n", 0},
        Dispatch_Case{"OverLongLineIsDroppedWhole", std::string(70000, 'x') + "isready\nisready\n",
                      unknown + "readyok \n\n", 0},
        Dispatch_Case{"LongestLineIsRead", std::string(65534, 'y') + "\nisready\n",
                      unknown + "readyok \n\n", 0}),
    [](const ::testing::TestParamInfo<Dispatch_Case> &info) { return info.param.name; });

} // namespace
