// What a search decides, through the built engine: mates, draws, the limits of the go command,
// the time cap, and the commands and end of input that arrive while it runs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "search_session.h"

namespace {

using namespace search_test;

const char *const middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R";

// The last iteration line must be well formed and its line's first move must be the answer.
void Expect_Answer_Follows_Last_Iteration(const std::string &output) {
    const std::vector<Iteration> iterations = Iterations(output);
    ASSERT_FALSE(iterations.empty());
    for (const Iteration &it : iterations)
        ASSERT_GT(it.depth, 0) << "an iteration line out of format";
    ASSERT_FALSE(iterations.back().pv.empty());
    EXPECT_EQ(Bestmove(output), iterations.back().pv[0]);
    EXPECT_EQ(output.find("ERROR"), std::string::npos);
}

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
    const Search_Run run = Run_Searches(std::string(c.position) + "\n" + c.go + "\n");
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

// --- Positions that cannot be searched --------------------------------------------------------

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

class Unsearchable : public ::testing::TestWithParam<Named_Fen> {};

TEST_P(Unsearchable, AnswerNoMoveAtOnce) {
    const Search_Run run = Run_Searches(std::string("position fen ") + GetParam().fen +
                                            "\ngo depth 5\nposition startpos\ngo depth 1\n",
                                        2);
    ASSERT_TRUE(run.answered);
    EXPECT_EQ(run.exit_status, 0);
    const std::vector<std::string> lines = Split_Lines(run.output);
    size_t i = 0;
    while (i < lines.size() && lines[i] != "uciok ")
        ++i;
    ASSERT_LT(i + 1, lines.size());
    EXPECT_EQ(lines[i + 1], "bestmove 0000");
    // The engine goes on: the next search is an ordinary one.
    EXPECT_EQ(Count_Lines_Starting(run.output, "info  nps "), 1);
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, Unsearchable,
    ::testing::Values(Named_Fen{"NoWhiteKing", "4k3/8/8/8/8/8/8/8 w - - 0 1"},
                      Named_Fen{"NoBlackKing", "8/8/8/8/8/8/8/4K3 w - - 0 1"},
                      Named_Fen{"NoKingOfTheSideToMove", "8/8/8/8/8/8/8/4K3 b - - 0 1"},
                      Named_Fen{"NoKings", "8/8/8/8/8/8/8/8 w - - 0 1"},
                      Named_Fen{"BlackInCheckWhiteToMove", "4k3/8/8/8/8/8/8/4RK2 w - - 0 1"},
                      Named_Fen{"WhiteInCheckBlackToMove", "4kr2/8/8/8/8/8/8/5K2 b - - 0 1"}),
    Name_Of);

// --- The time cap -----------------------------------------------------------------------------

struct Cap_Case {
    const char *name;
    const char *side; // "w" or "b"
    const char *go;
    double cap_seconds; // movetime, or half of the side's clock
};

void PrintTo(const Cap_Case &c, std::ostream *os) {
    *os << c.name;
}

class Time_Cap : public ::testing::TestWithParam<Cap_Case> {};

// Measured from sending go to the bestmove line. The margin covers polling, a slow sanitizer
// build and a busy machine, yet stays far below what the search would take without the cap (an
// iteration budget of seconds, or no time limit at all with a depth of 30).
TEST_P(Time_Cap, SearchEndsWithinTheCap) {
    const Cap_Case &c = GetParam();
    Engine_Session session;
    ASSERT_TRUE(session.Start());
    session.Send(std::string("uci\nposition fen ") + middlegame + " " + c.side +
                 " KQ - 3 9\nisready\n");
    ASSERT_TRUE(session.Wait_For("readyok", 10));
    const double start = Now_Seconds();
    session.Send(std::string(c.go) + "\n");
    const bool answered = session.Wait_For("bestmove ", c.cap_seconds + 30);
    const double elapsed = Now_Seconds() - start;
    ASSERT_TRUE(answered);
    EXPECT_LT(elapsed, c.cap_seconds + 1.0);
    // The search did not give up at once either: it ended at the cap, not long before it.
    EXPECT_GT(elapsed, c.cap_seconds * 0.5);
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, 5));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(10), 0);
    Expect_Answer_Follows_Last_Iteration(session.output);
    EXPECT_NE(Bestmove(session.output), "0000");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Time_Cap,
    ::testing::Values(
        Cap_Case{"MovetimeWithDepth", "w", "go depth 30 movetime 300", 0.3},
        Cap_Case{"MovetimeWithDepthForBlack", "b", "go depth 30 movetime 300", 0.3},
        Cap_Case{"WhiteClockWithDepth", "w", "go depth 30 wtime 1000 btime 100000", 0.5},
        Cap_Case{"BlackClockWithDepth", "b", "go depth 30 wtime 100000 btime 1000", 0.5},
        // A large increment gives an iteration budget of over three seconds.
        Cap_Case{"ClockWithLargeIncrement", "w", "go wtime 1000 btime 1000 winc 10000 binc 10000",
                 0.5},
        Cap_Case{"ClockWithMovestogo", "b", "go wtime 1000 btime 1000 movestogo 1 binc 20000",
                 0.5}),
    [](const ::testing::TestParamInfo<Cap_Case> &info) { return info.param.name; });

TEST(Time_Cap, MovetimeAloneEndsInTime) {
    Engine_Session session;
    ASSERT_TRUE(session.Start());
    session.Send(std::string("uci\nposition fen ") + middlegame + " w KQ - 3 9\nisready\n");
    ASSERT_TRUE(session.Wait_For("readyok", 10));
    const double start = Now_Seconds();
    session.Send("go movetime 300\n");
    ASSERT_TRUE(session.Wait_For("bestmove ", 30));
    EXPECT_LT(Now_Seconds() - start, 1.3);
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, 5));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(10), 0);
    Expect_Answer_Follows_Last_Iteration(session.output);
}

// The first iteration runs even when the cap has already passed: without it the answer would be
// the first generated move, here the queen's capture of a defended pawn.
struct Tiny_Cap_Case {
    const char *name;
    const char *fen;
    const char *go;
    const char *losing_move; // generated first
};

void PrintTo(const Tiny_Cap_Case &c, std::ostream *os) {
    *os << c.name;
}

class First_Iteration : public ::testing::TestWithParam<Tiny_Cap_Case> {};

TEST_P(First_Iteration, RunsUnderAnyCap) {
    const Tiny_Cap_Case &c = GetParam();
    const Search_Run run = Run_Searches(std::string("position fen ") + c.fen + "\n" + c.go + "\n");
    ASSERT_TRUE(run.answered);
    EXPECT_EQ(run.exit_status, 0);
    const std::vector<Iteration> iterations = Iterations(run.output);
    ASSERT_GE(iterations.size(), 1u);
    EXPECT_EQ(iterations[0].depth, 1);
    EXPECT_NE(Bestmove(run.output), c.losing_move);
    Expect_Answer_Follows_Last_Iteration(run.output);
}

const char *const queen_takes_first_white = "4k3/8/4p3/3p4/3Q4/8/8/4K3 w - - 0 1";
const char *const queen_takes_first_black = "4k3/8/8/3q4/3P4/4P3/8/4K3 b - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Cases, First_Iteration,
    ::testing::Values(
        Tiny_Cap_Case{"MovetimeOne", queen_takes_first_white, "go movetime 1", "d4d5"},
        Tiny_Cap_Case{"MovetimeZero", queen_takes_first_white, "go movetime 0", "d4d5"},
        Tiny_Cap_Case{"EmptyClock", queen_takes_first_white, "go wtime 0 btime 60000", "d4d5"},
        Tiny_Cap_Case{"MovetimeOneForBlack", queen_takes_first_black, "go movetime 1", "d5d4"},
        Tiny_Cap_Case{"EmptyClockForBlack", queen_takes_first_black, "go wtime 60000 btime 1",
                      "d5d4"}),
    [](const ::testing::TestParamInfo<Tiny_Cap_Case> &info) { return info.param.name; });

// --- Commands during a search -----------------------------------------------------------------

// Starts "go infinite" from a middlegame and waits until a few iterations have been reported.
bool Start_Infinite(Engine_Session &session) {
    if (!session.Start())
        return false;
    session.Send(std::string("uci\nposition fen ") + middlegame + " w KQ - 3 9\ngo infinite\n");
    return Wait_For_Lines(session, "info  nps ", 3, 20);
}

TEST(During_Search, StopEndsItWithTheBestCompletedMoveAndOtherLinesAreDropped) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    // Read and dropped while the search runs: none of these may act, now or later.
    session.Send("ucinewgame\ngo depth 1\nposition startpos moves e2e4\nStop\nstop \n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Count_Lines_Starting(session.output, "bestmove "), 0);
    session.Send("stop\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, 10));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(10), 0);
    EXPECT_EQ(Count_Lines_Starting(session.output, "bestmove "), 1);
    EXPECT_EQ(session.output.find("WARNING"), std::string::npos);
    Expect_Answer_Follows_Last_Iteration(session.output);
    // Still White's move in the middlegame: the position line was not taken.
    const std::string move = Bestmove(session.output);
    ASSERT_EQ(move.size(), 4u);
    EXPECT_TRUE(move[1] <= '4') << move;
    EXPECT_EQ(Split_Lines(session.output).back(), "bestmove " + move);
}

TEST(During_Search, QuitEndsTheProcessWithStatusOneAndNoMove) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    session.Send("quit\n");
    EXPECT_EQ(session.Wait_Exit(10), 1);
    EXPECT_EQ(session.output.find("bestmove"), std::string::npos);
}

TEST(During_Search, IsreadyIsAnsweredAndTheSearchGoesOn) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    session.Send("isready\n");
    ASSERT_TRUE(session.Wait_For("readyok \n\n", 10));
    const size_t answered_at = session.output.find("readyok \n\n");
    EXPECT_EQ(session.output.find("bestmove"), std::string::npos);
    // More search output after the reply: the search was not stopped by it.
    const double deadline = Now_Seconds() + 20;
    while (session.output.find("info currmove", answered_at) == std::string::npos &&
           Now_Seconds() < deadline)
        session.Wait_For(std::string(1, '\0'), 0.05);
    EXPECT_NE(session.output.find("info currmove", answered_at), std::string::npos);
    EXPECT_EQ(session.output.find("bestmove"), std::string::npos);
    session.Send("stop\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, 10));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(10), 0);
    Expect_Answer_Follows_Last_Iteration(session.output);
}

TEST(During_Search, EndOfInputStopsItThenTheProcessEndsWithStatusZero) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(10), 0);
    EXPECT_EQ(Count_Lines_Starting(session.output, "bestmove "), 1);
    Expect_Answer_Follows_Last_Iteration(session.output);
    EXPECT_EQ(Split_Lines(session.output).back(), "bestmove " + Bestmove(session.output));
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
