// The launcher's perft and bench tools: the published counts of the classic positions and the
// bench signature.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "expected_output.h"
#include "protocol/launcher.h"
#include "unit/board_test_helpers.h"

namespace {

// Deep enough to walk castling, en passant and promotions everywhere, shallow enough for an
// emulated build.
constexpr uint64_t perft_node_budget = 5000000;

std::string Last_Line(const std::string &output) {
    const std::vector<std::string> lines = Split_Lines(Plain(output));
    return lines.empty() ? "" : lines.back();
}

// Every line ends as the launcher's programs end lines: "\r\n" on one that writes them, else a
// bare "\n" and no "\r" anywhere.
void Expect_Launcher_Line_Ends(const std::string &output) {
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), '\n');
    size_t crlf = 0, lf = 0;
    for (size_t i = 0; i < output.size(); ++i) {
        if (output[i] != '\n')
            continue;
        ++lf;
        crlf += i > 0 && output[i - 1] == '\r' ? 1 : 0;
    }
    EXPECT_EQ(crlf, Current_Launcher().crlf ? lf : 0u) << output;
    if (!Current_Launcher().crlf)
        EXPECT_EQ(output.find('\r'), std::string::npos) << output;
}

class Tool_Perft : public ::testing::TestWithParam<int> {};

TEST_P(Tool_Perft, PublishedCountOfTheDeepestAffordableDepth) {
    const std::vector<board_test::Perft_Position> positions = board_test::Classic_Positions();
    ASSERT_EQ(positions.size(), 6u);
    const board_test::Perft_Position &position = positions[GetParam()];
    size_t depth = 1;
    while (depth < position.counts.size() && position.counts[depth] <= perft_node_budget)
        ++depth;
    EXPECT_GE(depth, 4u);
    const Engine_Run run = Run_Perft({position.fen, std::to_string(depth)}, Scaled(120));
    ASSERT_FALSE(run.timed_out) << "no count within " << Scaled(120) << " s";
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(Last_Line(run.output), std::to_string(position.counts[depth - 1])) << position.fen;
    Expect_Launcher_Line_Ends(run.output);
}

INSTANTIATE_TEST_SUITE_P(Positions, Tool_Perft, ::testing::Range(0, 6));

TEST(Tool_Bench, TotalNodesMatchTheSignatureAndThePositionsSum) {
    // Below CTest's limit for the test, so that this one fires first and says so.
    const double limit = Scaled(240);
    const Engine_Run run = Run_Bench({}, limit);
    ASSERT_FALSE(run.timed_out) << "the bench did not end within " << limit << " s";
    EXPECT_EQ(run.exit_status, 0);
    const std::regex position_line("position +\\d+ +nodes +(\\d+) +time +[0-9.]+ s +.+");
    const std::regex total_line("total nodes (\\d+)");
    int positions = 0;
    unsigned long long sum = 0, total = 0;
    bool total_seen = false;
    for (const std::string &line : Split_Lines(Plain(run.output))) {
        std::smatch m;
        if (std::regex_match(line, m, position_line)) {
            ++positions;
            sum += std::stoull(m[1]);
        } else if (std::regex_match(line, m, total_line)) {
            total = std::stoull(m[1]);
            total_seen = true;
        }
    }
    EXPECT_GE(positions, 30);
    ASSERT_TRUE(total_seen) << run.output;
    EXPECT_EQ(total, sum);
    EXPECT_EQ(total, expected::bench_signature);
    Expect_Launcher_Line_Ends(run.output);
}

// A tool started with arguments it cannot use writes its usage on standard error, nothing on
// standard output, and ends with status 2 without reading its input.
struct Usage_Case {
    const char *name;
    bool bench; // else perft
    std::vector<std::string> arguments;
};

void PrintTo(const Usage_Case &c, std::ostream *os) {
    *os << c.name;
}

class Tool_Usage : public ::testing::TestWithParam<Usage_Case> {};

constexpr int usage_status = 2;
const char *const perft_usage =
    "usage: zantor-perft \"<FEN>\" <depth 1-20> [--divide] [--verify]\n";
const char *const bench_usage = "usage: zantor-bench [depth 1-50]\n";
const char *const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_P(Tool_Usage, UsageOnStandardErrorAndStatusTwo) {
    const Usage_Case &c = GetParam();
    std::vector<std::string> command =
        c.bench ? Current_Launcher().bench : Current_Launcher().perft;
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const Program_Outcome outcome = Run_Keeping_Error(command, "", Scaled(30));
    ASSERT_FALSE(outcome.run.timed_out) << "no end within " << Scaled(30) << " s";
    EXPECT_EQ(outcome.run.exit_status, usage_status);
    EXPECT_EQ(outcome.run.output, "");
    EXPECT_EQ(outcome.error, c.bench ? bench_usage : perft_usage);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Tool_Usage,
    ::testing::Values(Usage_Case{"PerftWithoutArguments", false, {}},
                      Usage_Case{"PerftWithoutDepth", false, {start}},
                      Usage_Case{"PerftOnlyFlags", false, {"--divide", "--verify"}},
                      Usage_Case{"PerftDepthZero", false, {start, "0"}},
                      Usage_Case{"PerftDepthAboveTwenty", false, {start, "21"}},
                      Usage_Case{"PerftNegativeDepth", false, {start, "-3"}},
                      Usage_Case{"PerftDepthNotANumber", false, {start, "three", "--divide"}},
                      Usage_Case{"BenchDepthZero", true, {"0"}},
                      Usage_Case{"BenchDepthAboveFifty", true, {"51"}},
                      Usage_Case{"BenchNegativeDepth", true, {"-1"}},
                      Usage_Case{"BenchDepthNotANumber", true, {"deep"}}),
    [](const ::testing::TestParamInfo<Usage_Case> &info) { return info.param.name; });

} // namespace
