// The launcher's perft and bench tools: the published counts of the classic positions and the
// bench signature.
#include <gtest/gtest.h>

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
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(Last_Line(run.output), std::to_string(position.counts[depth - 1])) << position.fen;
    EXPECT_EQ(run.output, As_Written(Plain(run.output)));
}

INSTANTIATE_TEST_SUITE_P(Positions, Tool_Perft, ::testing::Range(0, 6));

TEST(Tool_Bench, TotalNodesMatchTheSignatureAndThePositionsSum) {
    const Engine_Run run = Run_Bench({}, Scaled(300));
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
}

} // namespace
