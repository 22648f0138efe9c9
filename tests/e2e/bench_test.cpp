// The bench tool's node total is the search's signature: any change in what the search does
// changes it. When a change is meant, the new total goes here and into the README.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>

#include "engine_process.h"

namespace {

constexpr unsigned long long bench_signature = 6492845;

TEST(Bench, TotalNodesAtTheDefaultDepthMatchTheSignature) {
    int status = -1;
    const std::string output = Command_Output(ZANTOR_BENCH, status);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::regex position_line("position +\\d+ +nodes +(\\d+) +time +[0-9.]+ s +.+");
    const std::regex total_line("total nodes (\\d+)");
    int positions = 0;
    unsigned long long sum = 0, total = 0;
    bool total_seen = false;
    for (const std::string &line : Split_Lines(output)) {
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
    ASSERT_TRUE(total_seen) << output;
    EXPECT_EQ(total, sum);
    EXPECT_EQ(total, bench_signature);
}

} // namespace
