// What a search decides, through the built engine: mates, draws, the limits of the go command
// and long forced lines. What reaches a running search, and the time cap, are the protocol
// suite's.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "search_session.h"

namespace {

using namespace search_test;

// --- Mates ------------------------------------------------------------------------------------

struct Mate_Case {
    const char *name;
    const char *fen;
    int moves; // mate in this many own moves
};

void PrintTo(const Mate_Case &c, std::ostream *os) {
    *os << c.name;
}

class Mates : public ::testing::TestWithParam<Mate_Case> {};

// The mate is reported as "mate N", ends the search after its iteration, and the move played
// keeps it: the defender, searched next, is mated in N - 1.
TEST_P(Mates, AreFoundReportedAndKept) {
    const Mate_Case &c = GetParam();
    const Search_Run run = Run_Searches(std::string("position fen ") + c.fen + "\ngo depth 12\n");
    ASSERT_TRUE(run.answered);
    EXPECT_EQ(run.exit_status, 0);
    Expect_Answer_Follows_Last_Iteration(run.output);
    const std::vector<Iteration> iterations = Iterations(run.output);
    ASSERT_FALSE(iterations.empty());
    const Iteration &last = iterations.back();
    EXPECT_EQ(last.score_kind, "mate");
    EXPECT_EQ(last.score, c.moves);
    EXPECT_EQ(last.seldepth, 2 * c.moves - 1);
    // Only the last iteration reports the mate: the search stops as soon as it is found.
    for (size_t i = 0; i + 1 < iterations.size(); ++i)
        EXPECT_EQ(iterations[i].score_kind, "cp");
    EXPECT_LT(last.depth, 12);

    const std::string move = Bestmove(run.output);
    const Search_Run reply =
        Run_Searches(std::string("position fen ") + c.fen + " moves " + move + "\ngo depth 12\n");
    ASSERT_TRUE(reply.answered);
    const std::vector<Iteration> defence = Iterations(reply.output);
    ASSERT_FALSE(defence.empty());
    EXPECT_EQ(defence.back().score_kind, "mate");
    EXPECT_EQ(defence.back().score, -(c.moves - 1));
    if (c.moves == 1) {
        EXPECT_EQ(Bestmove(reply.output), "0000");
    } else {
        Expect_Answer_Follows_Last_Iteration(reply.output);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothColours, Mates,
    ::testing::Values(Mate_Case{"WhiteInOne", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1},
                      Mate_Case{"BlackInOne", "3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 1},
                      Mate_Case{"WhiteInTwo", "7k/8/8/8/8/8/R7/1R5K w - - 0 1", 2},
                      Mate_Case{"BlackInTwo", "1r5k/r7/8/8/8/8/8/7K b - - 0 1", 2},
                      Mate_Case{"WhiteInThree", "8/8/6k1/R7/8/8/8/1R5K w - - 0 1", 3},
                      Mate_Case{"BlackInThree", "1r5k/8/8/8/r7/6K1/8/8 b - - 0 1", 3}),
    [](const ::testing::TestParamInfo<Mate_Case> &info) { return info.param.name; });

// --- Draws ------------------------------------------------------------------------------------

struct Draw_Case {
    const char *name;
    const char *position;
    const char *go;
    const char *bestmove_prefix;
};

void PrintTo(const Draw_Case &c, std::ostream *os) {
    *os << c.name;
}

class Draws : public ::testing::TestWithParam<Draw_Case> {};

TEST_P(Draws, ScoreZeroForTheSideThatIsBehind) {
    const Draw_Case &c = GetParam();
    const Search_Run run = Run_Searches(std::string(c.position) + "\n" + c.go + "\n");
    ASSERT_TRUE(run.answered);
    Expect_Answer_Follows_Last_Iteration(run.output);
    const std::vector<Iteration> iterations = Iterations(run.output);
    ASSERT_FALSE(iterations.empty());
    EXPECT_EQ(iterations.back().score_kind, "cp");
    EXPECT_EQ(iterations.back().score, 0);
    const std::string move = Bestmove(run.output);
    EXPECT_EQ(move.compare(0, std::string(c.bestmove_prefix).size(), c.bestmove_prefix), 0) << move;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Draws,
    ::testing::Values(
        // A rook against queen and bishop, its king walled in: the rook checks until it is
        // taken, and taking it is stalemate.
        Draw_Case{"WhiteStalemate", "position fen 8/6k1/8/7q/4b3/p7/P7/K4R2 w - - 0 1",
                  "go depth 8", "f1"},
        Draw_Case{"BlackStalemate", "position fen k4r2/p7/P7/4B3/7Q/8/6K1/8 b - - 0 1",
                  "go depth 8", "f8"},
        // A queen down, the side to move can go back to a position of the game.
        Draw_Case{"WhiteRepetition",
                  "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1 moves "
                  "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6",
                  "go depth 4", "f3g1"},
        Draw_Case{"BlackRepetition",
                  "position fen rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1 moves "
                  "g8f6 g1f3 f6g8 f3g1 g8f6 g1f3",
                  "go depth 4", "f6g8"}),
    [](const ::testing::TestParamInfo<Draw_Case> &info) { return info.param.name; });

// --- The limits of the go command -------------------------------------------------------------

struct Limits_Case {
    const char *name;
    const char *position;
    const char *go;
    int iterations;       // exact number of iteration lines
    const char *bestmove; // expected move, or nullptr for the last iteration's first move
};

void PrintTo(const Limits_Case &c, std::ostream *os) {
    *os << c.name;
}

class Limits : public ::testing::TestWithParam<Limits_Case> {};

TEST_P(Limits, RunTheIterationsTheyAllow) {
    const Limits_Case &c = GetParam();
    const std::string position = *c.position != '\0' ? std::string(c.position) + "\n" : "";
    const Search_Run run = Run_Searches(position + c.go + "\n");
    ASSERT_TRUE(run.answered);
    EXPECT_EQ(run.exit_status, 0);
    const std::vector<Iteration> iterations = Iterations(run.output);
    ASSERT_EQ(iterations.size(), static_cast<size_t>(c.iterations));
    for (size_t i = 0; i < iterations.size(); ++i)
        EXPECT_EQ(iterations[i].depth, static_cast<int>(i) + 1);
    if (c.bestmove != nullptr) {
        EXPECT_EQ(Bestmove(run.output), c.bestmove);
    } else {
        Expect_Answer_Follows_Last_Iteration(run.output);
    }
    if (c.iterations == 0) {
        // No search at all: no report line of any kind, and no check line after the move.
        EXPECT_EQ(run.output.find("info"), std::string::npos);
        EXPECT_EQ(run.output.find("ERROR"), std::string::npos);
    }
}

const char *const startpos = "position startpos";
const char *const stalemate = "position fen k7/8/1QK5/8/8/8/8/8 b - - 0 1";
const char *const mate_in_one = "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
// The knight's moves come first in generation order but leave the king in check.
const char *const knight_first_illegal = "position fen 4r2k/8/8/8/8/8/8/1N2K3 w - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Cases, Limits,
    ::testing::Values(
        // Without depth, infinite, movetime, movestogo or a clock nothing is searched; the
        // answer is the first legal move in generation order.
        Limits_Case{"BareGo", startpos, "go", 0, "b1a3"},
        Limits_Case{"OnlyUnknownWords", startpos, "go ponder nodes 5000 mate 2 searchmoves e2e4", 0,
                    "b1a3"},
        Limits_Case{"DepthZero", startpos, "go depth 0", 0, "b1a3"},
        Limits_Case{"DepthKeepsItsLowEightBits", startpos, "go depth 256", 0, "b1a3"},
        // A keyword without its value keeps its default; a negative number keeps its low eight
        // bits (depth -1 is 255, "none given"; -253 is 3); a negative time is a budget below zero.
        Limits_Case{"DepthWithoutValue", startpos, "go depth", 0, "b1a3"},
        Limits_Case{"MovetimeWithoutValue", startpos, "go movetime", 0, "b1a3"},
        Limits_Case{"DepthMinusOne", startpos, "go depth -1", 0, "b1a3"},
        Limits_Case{"DepthMinus253", startpos, "go depth -253", 3, nullptr},
        Limits_Case{"NegativeMovetime", startpos, "go movetime -5", 4, nullptr},
        Limits_Case{"NegativeClock", startpos, "go wtime -1000 btime 5000", 4, nullptr},
        Limits_Case{"NegativeMovestogo", startpos, "go movestogo -1 wtime 1000", 4, nullptr},
        // Before any position the record is empty: no king, so no move and no search.
        Limits_Case{"GoBeforeAnyPosition", "", "go depth 3", 0, "0000"},
        Limits_Case{"BareGoSkipsIllegalMoves", knight_first_illegal, "go", 0, "e1d1"},
        Limits_Case{"BareGoWithoutLegalMove", stalemate, "go", 0, "0000"},
        Limits_Case{"Depth3", startpos, "go depth 3", 3, nullptr},
        Limits_Case{"Depth3IgnoresClocks", startpos,
                    "go wtime 60000 btime 60000 winc 1000 binc 1000 movestogo 20 depth 3", 3,
                    nullptr},
        Limits_Case{"Depth3ForBlack", "position startpos moves e2e4", "go depth 3", 3, nullptr},
        // Budget below zero: no new iteration after the fourth.
        Limits_Case{"MovestogoWithoutClock", startpos, "go movestogo 30", 4, nullptr},
        Limits_Case{"OnlyTheOpponentsClock", startpos, "go btime 60000 binc 1000", 4, nullptr},
        Limits_Case{"OnlyTheOpponentsClockForBlack", "position startpos moves e2e4",
                    "go wtime 60000", 4, nullptr},
        Limits_Case{"DepthAbove50RunsTo50", stalemate, "go depth 60", 50, "0000"},
        Limits_Case{"InfiniteEndsAfterIteration50", stalemate, "go infinite", 50, "0000"},
        Limits_Case{"InfiniteEndsAtAMate", mate_in_one, "go infinite", 1, "d1d8"}),
    [](const ::testing::TestParamInfo<Limits_Case> &info) { return info.param.name; });

struct Named_Fen {
    const char *name;
    const char *fen;
};

void PrintTo(const Named_Fen &c, std::ostream *os) {
    *os << c.name;
}

std::string Name_Of(const ::testing::TestParamInfo<Named_Fen> &info) {
    return info.param.name;
}

// --- Long forced lines ------------------------------------------------------------------------

class Long_Lines : public ::testing::TestWithParam<Named_Fen> {};

// Checks on every move extend the lines far beyond the iteration depth; the search must keep
// inside its tables (the sanitizer build watches this) and answer normally.
TEST_P(Long_Lines, DeepSearchOfChecksEndsNormally) {
    const Search_Run run = Run_Searches(std::string("position fen ") + GetParam().fen +
                                        "\ngo depth 40 movetime 1500\n");
    ASSERT_TRUE(run.answered);
    EXPECT_EQ(run.exit_status, 0);
    Expect_Answer_Follows_Last_Iteration(run.output);
    EXPECT_NE(Bestmove(run.output), "0000");
}

INSTANTIATE_TEST_SUITE_P(
    Positions, Long_Lines,
    ::testing::Values(Named_Fen{"RookChecks", "8/6k1/8/7q/4b3/p7/P7/K4R2 w - - 0 1"},
                      Named_Fen{"QueenChecksForBlack", "6k1/3Q4/7p/8/8/7P/3q2P1/6K1 b - - 0 1"},
                      Named_Fen{"QueenChecksForWhite", "3q2k1/6p1/7p/8/8/7P/6P1/3Q2K1 w - - 0 1"}),
    Name_Of);

} // namespace
