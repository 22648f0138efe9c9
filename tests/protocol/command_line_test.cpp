// The engine's command line: a GUI starts it with none, a person in a terminal asks --help or
// --version, and anything else is refused at once on standard error instead of a silent wait.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "protocol/launcher.h"
#include "usage.h"

namespace {

constexpr int bad_arguments_status = 2;

struct Command_Line_Case {
    const char *name;
    std::vector<std::string> arguments;
    int exit_status;
    bool usage; // standard output holds the usage text, byte for byte; otherwise what is below
    std::string output;
    bool error_line; // one line on standard error that names the first unknown argument
    std::string unknown;
};

void PrintTo(const Command_Line_Case &c, std::ostream *os) {
    *os << c.name;
}

// Runs the launcher's engine with these arguments and some input it must not read.
Program_Outcome Run_With_Arguments(const std::vector<std::string> &arguments) {
    std::vector<std::string> command = Current_Launcher().engine;
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run_Keeping_Error(command, "uci\nisready\n", Scaled(30));
}

class Command_Line : public ::testing::TestWithParam<Command_Line_Case> {};

TEST_P(Command_Line, AnswersAndExits) {
    const Command_Line_Case &c = GetParam();
    const Program_Outcome outcome = Run_With_Arguments(c.arguments);
    ASSERT_FALSE(outcome.run.timed_out);
    EXPECT_EQ(outcome.run.exit_status, c.exit_status);
    const std::string output = Plain(outcome.run.output);
    EXPECT_EQ(outcome.run.output, As_Written(output));
    // The usage text as the program holds it: the input was not read.
    EXPECT_EQ(output, c.usage ? std::string(USAGE) : c.output);
    if (c.error_line) {
        const std::vector<std::string> lines = Split_Lines(outcome.error);
        ASSERT_EQ(lines.size(), 1u) << outcome.error;
        EXPECT_EQ(outcome.error.back(), '\n');
        EXPECT_NE(lines[0].find("\"" + c.unknown + "\""), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("--help"), std::string::npos) << lines[0];
    } else {
        EXPECT_EQ(outcome.error, "");
    }
}

std::string Name_Of(const ::testing::TestParamInfo<Command_Line_Case> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Command_Line,
    ::testing::Values(
        Command_Line_Case{"Help", {"--help"}, 0, true, "", false, ""},
        Command_Line_Case{
            "Version", {"--version"}, 0, false, "Zantor " ZANTOR_VERSION "\n", false, ""},
        Command_Line_Case{
            "ShortHelpIsUnknown", {"-h"}, bad_arguments_status, false, "", true, "-h"},
        Command_Line_Case{"Word", {"uci"}, bad_arguments_status, false, "", true, "uci"},
        Command_Line_Case{"EmptyArgument", {""}, bad_arguments_status, false, "", true, ""},
        Command_Line_Case{
            "HelpWithMore", {"--help", "--hash"}, bad_arguments_status, false, "", true, "--hash"},
        Command_Line_Case{"UnknownBeforeVersion",
                          {"--hash", "--version"},
                          bad_arguments_status,
                          false,
                          "",
                          true,
                          "--hash"}),
    Name_Of);

} // namespace
