// The perft tool against the published counts of the six well-known positions, with every node
// checked for exact unmake and key update; its divide output; and the colour-mirrored positions.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine_process.h"
#include "unit/board_test_helpers.h"

namespace {

Engine_Run Run_Perft(const std::vector<std::string> &arguments) {
    std::vector<std::string> command = {ZANTOR_PERFT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run_Program(command, "", 120);
}

std::string Last_Line(const std::string &output) {
    const std::vector<std::string> lines = Split_Lines(output);
    return lines.empty() ? "" : lines.back();
}

// A divide line: a move in coordinate notation, a colon, a blank and a count.
bool Parse_Divide_Line(const std::string &line, std::string &move, uint64_t &count) {
    const size_t colon = line.find(": ");
    if (colon != 4 && colon != 5)
        return false;
    move = line.substr(0, colon);
    const std::string digits = line.substr(colon + 2);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto square = [&](size_t i) {
        return move[i] >= 'a' && move[i] <= 'h' && move[i + 1] >= '1' && move[i + 1] <= '8';
    };
    if (!square(0) || !square(2) ||
        (colon == 5 && std::string("nbrq").find(move[4]) == std::string::npos))
        return false;
    count = std::stoull(digits);
    return true;
}

// Depths that keep the whole suite quick, also in the sanitizer build.
const int depths[6] = {4, 3, 5, 4, 3, 3};

class ClassicPerft : public ::testing::TestWithParam<int> {};

TEST_P(ClassicPerft, PublishedCountWithEveryNodeVerified) {
    const std::vector<board_test::Perft_Position> positions = board_test::Classic_Positions();
    ASSERT_EQ(positions.size(), 6u);
    const board_test::Perft_Position &position = positions[GetParam()];
    const int depth = depths[GetParam()];
    for (const std::string &fen : {position.fen, board_test::Mirror_Fen(position.fen)}) {
        SCOPED_TRACE(fen);
        const Engine_Run run = Run_Perft({fen, std::to_string(depth), "--verify"});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output.find("VERIFY"), std::string::npos) << run.output;
        EXPECT_EQ(Last_Line(run.output), std::to_string(position.counts[depth - 1]));
        // The time and speed stand on their own line before the count.
        const std::vector<std::string> lines = Split_Lines(run.output);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines[lines.size() - 2].find("nodes per second"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, ClassicPerft, ::testing::Range(0, 6));

TEST(PerftDivide, OneLinePerLegalRootMoveSummingToTheTotal) {
    const board_test::Perft_Position kiwipete = board_test::Classic_Positions().at(1);
    const Engine_Run run = Run_Perft({kiwipete.fen, "2", "--divide", "--verify"});
    EXPECT_EQ(run.exit_status, 0);
    const std::vector<std::string> lines = Split_Lines(run.output);
    ASSERT_GE(lines.size(), 2u);
    std::map<std::string, uint64_t> moves;
    uint64_t sum = 0;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        std::string move;
        uint64_t count = 0;
        ASSERT_TRUE(Parse_Divide_Line(lines[i], move, count)) << lines[i];
        EXPECT_TRUE(moves.emplace(move, count).second) << "twice: " << lines[i];
        sum += count;
    }
    EXPECT_EQ(moves.size(), kiwipete.counts.at(0));
    EXPECT_EQ(sum, kiwipete.counts.at(1));
    EXPECT_EQ(Last_Line(run.output), std::to_string(kiwipete.counts.at(1)));
    // Castling is written as the king's move.
    EXPECT_EQ(moves.count("e1g1"), 1u);
    EXPECT_EQ(moves.count("e1c1"), 1u);
}

TEST(PerftDivide, PromotionsWrittenWithTheirLetter) {
    const board_test::Perft_Position position = board_test::Classic_Positions().at(4);
    const Engine_Run run = Run_Perft({position.fen, "1", "--divide"});
    EXPECT_EQ(run.exit_status, 0);
    for (const char *line : {"d7c8q: 1", "d7c8r: 1", "d7c8b: 1", "d7c8n: 1"})
        EXPECT_NE(run.output.find(std::string(line) + "\n"), std::string::npos) << line;
    EXPECT_EQ(Last_Line(run.output), std::to_string(position.counts.at(0)));
}

// Positions no game reaches are counted the engine's way, every node verified: a side without
// a king has every move legal, and a king that may be taken is taken like any other piece.
TEST(PerftUnreachablePositions, CountsDerivedByHand) {
    struct Case {
        const char *fen;
        int depth;
        const char *count;
    };
    const Case cases[] = {
        // No white king: the pawn's two steps, Black's five king moves after each, then the
        // pawn's one step: 2 x 5 x 1.
        {"4k3/8/8/8/8/8/4P3/8 w - - 0 1", 3, "10"},
        // No kings and no black piece: the pawn's two steps have no reply.
        {"8/8/8/8/8/8/4P3/8 w - - 0 1", 2, "0"},
        // The side not to move in check: the rook's seven file moves (taking the king on e8
        // among them) and seven rank moves, and the king's three.
        {"4k3/4R3/8/8/8/8/8/K7 w - - 0 1", 1, "17"},
        // No white king, so nothing attacks the castling squares: the king's five steps and both
        // castlings, the a-rook's ten moves and the h-rook's nine.
        {"r3k2r/8/8/8/8/8/8/8 b kq - 0 1", 1, "26"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fen);
        const Engine_Run run = Run_Perft({c.fen, std::to_string(c.depth), "--verify"});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output.find("VERIFY"), std::string::npos) << run.output;
        EXPECT_EQ(Last_Line(run.output), c.count);
    }
}

} // namespace
