// Searches through the launcher's engine: transcripts equal to the native build's and searches
// pinned by hand, the commands that reach a running search through the input probe, positions
// that cannot be searched, and the time cap. A test learns that the engine has read a line from
// the reply to an "isready" sent after it, never from a pause.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "protocol/launcher.h"
#include "search_session.h"

namespace {

using namespace search_test;

const char *const middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";

// --- Transcripts: the native build's bytes --------------------------------------------------

// One step is sent whole; a step that holds a go is answered before the next step is sent, so
// that no command reaches a running search unless a test means it to.
struct Transcript_Case {
    const char *name;
    std::vector<std::string> steps;
};

void PrintTo(const Transcript_Case &c, std::ostream *os) {
    *os << c.name;
}

struct Transcript {
    std::string output;
    int exit_status = -1;
    bool answered = false;
    std::string waited; // what the run waited for in vain, when it did not answer
};

// CTest ends a test of this suite after 300 s times the launcher's time scale (CMakeLists.txt).
// A transcript's steps share one budget, and a test's transcripts add up to less than that
// limit, so that the test's own deadline fires first and says what it waited for.
constexpr double reference_budget = 90;
constexpr double transcript_budget = 150;

Transcript Run_Transcript(bool reference, const std::vector<std::string> &steps,
                          double budget_seconds) {
    Transcript run;
    Engine_Session session;
    const char *which = reference ? "the native engine" : "the launcher's engine";
    if (!(reference ? Start_Reference_Engine(session) : Start_Engine(session))) {
        run.waited = std::string("the start of ") + which;
        return run;
    }
    const double deadline = Now_Seconds() + budget_seconds;
    int searches = 0;
    run.answered = true;
    for (size_t i = 0; i < steps.size() && run.answered; ++i) {
        session.Send(steps[i]);
        for (const std::string &line : Split_Lines(steps[i]))
            searches += line.compare(0, 2, "go") == 0 ? 1 : 0;
        run.answered = static_cast<bool>(
            Wait_For_Lines(session, "bestmove ", searches, deadline - Now_Seconds()));
        if (!run.answered)
            run.waited = "bestmove line " + std::to_string(searches) + " from " + which +
                         " after step " + std::to_string(i + 1) + " of " +
                         std::to_string(steps.size()) + ", within " +
                         std::to_string(budget_seconds) + " s for the whole transcript";
    }
    session.Close_Input();
    // Its exit, once the answers are in, comes at once: a short wait of its own.
    const double exit_wait = reference ? 10 : Scaled(10);
    run.exit_status = session.Wait_Exit(exit_wait);
    if (run.answered && run.exit_status == -1)
        run.waited =
            std::string("the exit of ") + which + " within " + std::to_string(exit_wait) + " s";
    run.output = session.output;
    return run;
}

class Transcripts : public ::testing::TestWithParam<Transcript_Case> {};

TEST_P(Transcripts, SameBytesAsTheNativeBuild) {
    const Transcript_Case &c = GetParam();
    const Transcript reference = Run_Transcript(true, c.steps, reference_budget);
    const Transcript run = Run_Transcript(false, c.steps, Scaled(transcript_budget));
    ASSERT_TRUE(reference.answered) << reference.waited << "\n" << reference.output;
    ASSERT_TRUE(run.answered) << run.waited << "\n" << run.output;
    EXPECT_EQ(run.exit_status, reference.exit_status);
    EXPECT_EQ(Without_Speed(run.output), As_Written(Without_Speed(reference.output)));
}

INSTANTIATE_TEST_SUITE_P(
    Go, Transcripts,
    ::testing::Values(
        Transcript_Case{"InitialPosition", {"uci\nposition startpos\ngo depth 6\n"}},
        Transcript_Case{
            "BlackToMove",
            {"uci\nposition fen 2rq1rk1/pp1bppbp/3p1np1/4n3/3NP2P/1BN1BP2/PPPQ2P1/2KR3R "
             "b - - 0 13\ngo depth 5\n"}},
        Transcript_Case{"PromotionAtTheRoot",
                        {"uci\nposition fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - "
                         "1 8\ngo depth 4\n"}},
        Transcript_Case{"MateScores",
                        {"uci\nposition fen r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1\ngo depth 6\n"}},
        Transcript_Case{"TwoSearchesAndALargerTable",
                        {"uci\nposition startpos moves e2e4 e7e5\ngo depth 5\n",
                         "setoption name Hash value 16\nposition startpos moves e2e4 e7e5 "
                         "g1f3\ngo depth 5\n"}},
        // The limits read the way the go command reads them: a missing value keeps the default,
        // a negative depth keeps its low eight bits, a negative time is a budget below zero.
        Transcript_Case{"GoWithMissingAndNegativeNumbers",
                        {"uci\nposition startpos\ngo depth\n", "go depth -1\n", "go depth -253\n",
                         "go movetime -5\n", "go wtime -1000 btime 5000\n",
                         "go movestogo -1 wtime 1000\n", "go wtime\n"}}),
    [](const ::testing::TestParamInfo<Transcript_Case> &info) { return info.param.name; });

// --- Searches pinned by hand ------------------------------------------------------------------
// Transcripts whose every byte comes from expected_output.h, derived from the search's rules,
// not from another build: a fault shared by every build shows here too, the Linux one's
// included. The input is sent whole and closed; none of these searches is long enough to poll.

struct Pinned_Case {
    const char *name;
    std::string input;
    std::string reply; // as written with "\n" line ends, speed figures written N
};

void PrintTo(const Pinned_Case &c, std::ostream *os) {
    *os << c.name;
}

class Pinned_Searches : public ::testing::TestWithParam<Pinned_Case> {};

TEST_P(Pinned_Searches, ExactBytesBesideTheSpeed) {
    const Pinned_Case &c = GetParam();
    const Engine_Run run = Run_Program(Current_Launcher().engine, c.input, Scaled(30),
                                       Current_Launcher().status_variable);
    ASSERT_FALSE(run.timed_out) << run.output;
    EXPECT_EQ(Without_Speed(run.output), As_Written(c.reply));
    EXPECT_EQ(run.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Go, Pinned_Searches,
    ::testing::Values(
        // Before any position the record is empty: no king, so no move, with a table or not.
        Pinned_Case{"GoBeforeAnyPosition", "go depth 3\nuci\ngo depth 3\n",
                    expected::no_move + expected::uci_reply + expected::no_move},
        Pinned_Case{"UnreachablePositions",
                    "uci\nposition fen 4k3/8/8/8/8/8/8/8 w - - 0 1\ngo depth 5\n"
                    "position fen 4k3/8/8/8/8/8/8/4RK2 w - - 0 1\ngo depth 5\n"
                    "position fen 4kr2/8/8/8/8/8/8/5K2 b - - 0 1\ngo depth 5\n",
                    expected::uci_reply + expected::no_move + expected::no_move +
                        expected::no_move},
        Pinned_Case{"InitialPositionDepthOne", "uci\nposition startpos\ngo depth 1\n",
                    expected::uci_reply + expected::initial_depth_1},
        Pinned_Case{"InitialPositionDepthTwo", "uci\nposition startpos\ngo depth 2\n",
                    expected::uci_reply + expected::initial_depth_2}),
    [](const ::testing::TestParamInfo<Pinned_Case> &info) { return info.param.name; });

// ucinewgame empties the table: the same search then gives what a fresh process gives, and
// without it the table's entries from the first search change the second one's report.
TEST(New_Game, SearchAfterItEqualsTheSameSearchInAFreshProcess) {
    const std::string first = "uci\nposition startpos\ngo depth 6\n";
    const std::string second = "position startpos moves e2e4 e7e5\ngo depth 6\n";
    // Three transcripts within the test's limit.
    const double budget = Scaled(transcript_budget) / 2;
    const Transcript fresh = Run_Transcript(false, {"uci\n" + second}, budget);
    const Transcript renewed = Run_Transcript(false, {first, "ucinewgame\n" + second}, budget);
    const Transcript kept = Run_Transcript(false, {first, second}, budget);
    for (const Transcript *t : {&fresh, &renewed, &kept})
        ASSERT_TRUE(t->answered) << t->waited << "\n" << t->output;
    const std::string fresh_search = Without_Speed(Plain(fresh.output));
    const std::string renewed_output = Without_Speed(Plain(renewed.output));
    const std::string kept_output = Without_Speed(Plain(kept.output));
    const std::string fresh_tail = fresh_search.substr(expected::uci_reply.size());
    ASSERT_GT(renewed_output.size(), fresh_tail.size());
    EXPECT_EQ(renewed_output.substr(renewed_output.size() - fresh_tail.size()), fresh_tail);
    ASSERT_GT(kept_output.size(), fresh_tail.size());
    EXPECT_NE(kept_output.substr(kept_output.size() - fresh_tail.size()), fresh_tail)
        << "the table's entries do not show in the second search, so this test proves nothing";
}

// --- Positions that cannot be searched --------------------------------------------------------

struct Named_Fen {
    const char *name;
    const char *fen;
};

void PrintTo(const Named_Fen &c, std::ostream *os) {
    *os << c.name;
}

class Unsearchable : public ::testing::TestWithParam<Named_Fen> {};

TEST_P(Unsearchable, AnswerNoMoveAtOnceAndTheEngineGoesOn) {
    Engine_Session session;
    ASSERT_TRUE(Start_Engine(session));
    session.Send(std::string("uci\nposition fen ") + GetParam().fen + "\ngo depth 5\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, Scaled(30)));
    EXPECT_EQ(Plain(session.output), expected::uci_reply + "bestmove 0000\n");
    // The next search is an ordinary one.
    session.Send("position startpos\ngo depth 1\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 2, Scaled(30)));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(Scaled(30)), 0);
    EXPECT_EQ(Count_Lines_Starting(Plain(session.output), "info  nps "), 1);
    EXPECT_EQ(session.output.find("ERROR"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, Unsearchable,
    ::testing::Values(Named_Fen{"NoWhiteKing", "4k3/8/8/8/8/8/8/8 w - - 0 1"},
                      Named_Fen{"NoBlackKing", "8/8/8/8/8/8/8/4K3 w - - 0 1"},
                      Named_Fen{"NoKingOfTheSideToMove", "8/8/8/8/8/8/8/4K3 b - - 0 1"},
                      Named_Fen{"NoKings", "8/8/8/8/8/8/8/8 w - - 0 1"},
                      Named_Fen{"BlackInCheckWhiteToMove", "4k3/8/8/8/8/8/8/4RK2 w - - 0 1"},
                      Named_Fen{"WhiteInCheckBlackToMove", "4kr2/8/8/8/8/8/8/5K2 b - - 0 1"},
                      // The search's king guard and check filter take one king per side.
                      Named_Fen{"TwoWhiteKings", "4k3/8/8/8/8/8/8/3KK3 w - - 0 1"},
                      Named_Fen{"TwoBlackKingsWhiteToMove",
                                "r1bkkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves "
                                "g2g3 d7d6 f2f4 c7c5 c2c4"},
                      Named_Fen{"TwoBlackKingsBlackToMove", "3kk3/8/8/8/8/8/8/4K3 b - - 0 1"},
                      Named_Fen{"ThreeKingsEach", "kkk5/8/8/8/8/8/8/5KKK w - - 0 1"}),
    [](const ::testing::TestParamInfo<Named_Fen> &info) { return info.param.name; });

// --- Commands during a search -----------------------------------------------------------------
// "go infinite" never ends by itself in the middlegame, so an ignored command fails these tests
// by their timeouts however slow the machine is.

// Starts "go infinite" from the middlegame and waits until a few iterations have been reported.
::testing::AssertionResult Start_Infinite(Engine_Session &session) {
    if (!Start_Engine(session))
        return ::testing::AssertionFailure() << "the engine did not start";
    session.Send(std::string("uci\nposition fen ") + middlegame + "\ngo infinite\n");
    return Wait_For_Lines(session, "info  nps ", 3, Scaled(30));
}

// "isready" is read after every line before it; its reply proves the engine has seen them.
::testing::AssertionResult Round_Trip(Engine_Session &session, int replies) {
    return Wait_For_Lines(session, "readyok ", replies, Scaled(30));
}

// Ends a session whose search has answered: end of input, status 0.
void Expect_Clean_End(Engine_Session &session) {
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(Scaled(30)), 0);
    EXPECT_EQ(Count_Lines_Starting(Plain(session.output), "bestmove "), 1);
}

TEST(During_Search, StopEndsItWithTheBestCompletedMoveAndOtherLinesAreDropped) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    // Read and dropped while the search runs: none of these may act, now or later.
    session.Send("ucinewgame\ngo depth 1\nposition startpos moves e2e4\nStop\nstop \nisready\n");
    ASSERT_TRUE(Round_Trip(session, 1));
    EXPECT_EQ(Count_Lines_Starting(session.output, "bestmove "), 0);
    session.Send("stop\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, Scaled(30)));
    Expect_Clean_End(session);
    const std::string output = Plain(session.output);
    EXPECT_EQ(output.find("WARNING"), std::string::npos);
    Expect_Answer_Follows_Last_Iteration(output);
    // Still White's move in the middlegame: the position line was not taken.
    const std::string move = Bestmove(output);
    ASSERT_EQ(move.size(), 4u);
    EXPECT_TRUE(move[1] <= '4') << move;
    EXPECT_EQ(Split_Lines(output).back(), "bestmove " + move);
}

TEST(During_Search, QuitEndsTheProcessWithStatusOneAndNoMove) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    session.Send("quit\n");
    EXPECT_EQ(session.Wait_Exit(Scaled(30)), 1);
    EXPECT_EQ(session.output.find("bestmove"), std::string::npos);
}

TEST(During_Search, IsreadyIsAnsweredAndTheSearchGoesOn) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    session.Send("isready\n");
    ASSERT_TRUE(session.Wait_For(As_Written(expected::ready), Scaled(30)));
    const size_t answered_at = session.output.find(As_Written(expected::ready));
    EXPECT_EQ(session.output.find("bestmove"), std::string::npos);
    // More search output after the reply: the search was not stopped by it.
    const double deadline = Now_Seconds() + Scaled(30);
    while (session.output.find("info currmove", answered_at) == std::string::npos &&
           Now_Seconds() < deadline)
        session.Wait_For(std::string(1, '\0'), 0.05);
    EXPECT_NE(session.output.find("info currmove", answered_at), std::string::npos);
    EXPECT_EQ(session.output.find("bestmove"), std::string::npos);
    session.Send("stop\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, Scaled(30)));
    Expect_Clean_End(session);
    Expect_Answer_Follows_Last_Iteration(Plain(session.output));
}

TEST(During_Search, EndOfInputStopsItThenTheProcessEndsWithStatusZero) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    session.Close_Input();
    EXPECT_EQ(session.Wait_Exit(Scaled(30)), 0);
    const std::string output = Plain(session.output);
    EXPECT_EQ(Count_Lines_Starting(output, "bestmove "), 1);
    Expect_Answer_Follows_Last_Iteration(output);
    EXPECT_EQ(Split_Lines(output).back(), "bestmove " + Bestmove(output));
}

// Lines that arrive in the same read as the go wait in the engine's own read-ahead, where the
// platform's probe cannot see them: the search must still find them.
TEST(During_Search, StopInTheSameWriteAsGoEndsTheSearch) {
    Engine_Session session;
    ASSERT_TRUE(Start_Engine(session));
    session.Send(std::string("uci\nposition fen ") + middlegame + "\ngo infinite\nstop\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, Scaled(30)));
    Expect_Clean_End(session);
    EXPECT_NE(Bestmove(Plain(session.output)), "0000");
}

TEST(During_Search, IsreadyInTheSameWriteAsGoIsAnsweredDuringTheSearch) {
    Engine_Session session;
    ASSERT_TRUE(Start_Engine(session));
    session.Send(std::string("uci\nposition fen ") + middlegame + "\ngo depth 20\nisready\n");
    ASSERT_TRUE(Round_Trip(session, 1));
    // A depth-20 search of the middlegame takes far longer than this reply.
    EXPECT_EQ(session.output.find("bestmove"), std::string::npos);
    EXPECT_NE(session.output.find("info  nps "), std::string::npos);
    session.Send("stop\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, Scaled(30)));
    Expect_Clean_End(session);
}

// A line whose end comes in a later write is put together: "sto" then "p" stops the search.
TEST(During_Search, LineSplitAcrossTwoWritesIsPutTogether) {
    Engine_Session session;
    ASSERT_TRUE(Start_Infinite(session));
    session.Send("isready\nsto");
    ASSERT_TRUE(Round_Trip(session, 1));
    session.Send("p\n");
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, Scaled(30)));
    Expect_Clean_End(session);
    EXPECT_EQ(session.output.find("WARNING"), std::string::npos);
}

// The first part of a line must not hold up a timed search: the engine answers at its move time
// although the line's end has not come, and reads the whole line afterwards.
TEST(During_Search, LineStartedDuringATimedSearchDoesNotHoldItUp) {
    Engine_Session session;
    ASSERT_TRUE(Start_Engine(session));
    session.Send(std::string("uci\nposition fen ") + middlegame +
                 "\ngo movetime 1000\nisready\nisre");
    ASSERT_TRUE(Round_Trip(session, 1));
    ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, Scaled(30)));
    session.Send("ady\n");
    ASSERT_TRUE(Round_Trip(session, 2));
    Expect_Clean_End(session);
    EXPECT_EQ(session.output.find("WARNING"), std::string::npos);
}

// --- The time cap -----------------------------------------------------------------------------
// Suites named Timed run alone (CTest RUN_SERIAL), since their bounds are wall-clock time.

struct Cap_Case {
    const char *name;
    const char *side; // "w" or "b"
    const char *go;
    double cap_seconds; // movetime, or half of the side's clock
};

void PrintTo(const Cap_Case &c, std::ostream *os) {
    *os << c.name;
}

class Timed_Cap : public ::testing::TestWithParam<Cap_Case> {};

// Measured from sending go to the bestmove line. The margin covers polling, a slow sanitizer
// build and a loaded core, yet stays far below what the search would take without the cap (an
// iteration budget of seconds, or no time limit at all with a depth of 30).
TEST_P(Timed_Cap, SearchEndsWithinTheCap) {
    const Cap_Case &c = GetParam();
    Engine_Session session;
    ASSERT_TRUE(Start_Engine(session));
    std::string position = middlegame;
    position.replace(position.find(" w "), 3, std::string(" ") + c.side + " ");
    session.Send("uci\nposition fen " + position + "\nisready\n");
    ASSERT_TRUE(Round_Trip(session, 1));
    const double start = Now_Seconds();
    session.Send(std::string(c.go) + "\n");
    const ::testing::AssertionResult answered =
        Wait_For_Lines(session, "bestmove ", 1, c.cap_seconds + Scaled(30));
    const double elapsed = Now_Seconds() - start;
    ASSERT_TRUE(answered);
    EXPECT_LT(elapsed, c.cap_seconds + Scaled(2.0));
    // The search did not give up at once either: it ended at the cap, not long before it.
    EXPECT_GT(elapsed, c.cap_seconds * 0.5);
    Expect_Clean_End(session);
    const std::string output = Plain(session.output);
    Expect_Answer_Follows_Last_Iteration(output);
    EXPECT_NE(Bestmove(output), "0000");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Timed_Cap,
    ::testing::Values(
        Cap_Case{"Movetime", "w", "go movetime 300", 0.3},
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

// The first iteration runs even when the cap has already passed, until a grace of 100 ms after
// the go: without it the answer would be the first generated move, here the queen's capture of
// a defended pawn. Each cap here has passed when the search starts, so the answer is exactly one
// iteration, of depth 1, and its move: the grace is counted from the engine's reading of the go,
// so no delay of the launcher (a relay, an emulator, Node.js) changes that.
struct Tiny_Cap_Case {
    const char *name;
    const char *fen;
    const char *go;
    const char *losing_move; // generated first
};

void PrintTo(const Tiny_Cap_Case &c, std::ostream *os) {
    *os << c.name;
}

class Timed_First_Iteration : public ::testing::TestWithParam<Tiny_Cap_Case> {};

constexpr double first_iteration_grace = 0.1;
constexpr int first_iteration_tries = 5;

// One thing depends on time: a machine that stalls the engine for the whole grace between its
// reading of the go and its first horizon entry cuts the first iteration, and the answer is the
// first generated move. Only a try that answered so and took longer than the grace can have met
// that, and only such a try is made again; when every try met it, the test fails with their
// times.
TEST_P(Timed_First_Iteration, RunsUnderAnyCap) {
    const Tiny_Cap_Case &c = GetParam();
    std::string stalled;
    for (int attempt = 0; attempt < first_iteration_tries; ++attempt) {
        Engine_Session session;
        ASSERT_TRUE(Start_Engine(session));
        session.Send(std::string("uci\nposition fen ") + c.fen + "\nisready\n");
        ASSERT_TRUE(Round_Trip(session, 1));
        const double start = Now_Seconds();
        session.Send(std::string(c.go) + "\n");
        ASSERT_TRUE(Wait_For_Lines(session, "bestmove ", 1, Scaled(30)));
        const double elapsed = Now_Seconds() - start;
        Expect_Clean_End(session);
        const std::string output = Plain(session.output);
        const std::vector<Iteration> iterations = Iterations(output);
        if (Bestmove(output) == c.losing_move) {
            ASSERT_GT(elapsed, first_iteration_grace)
                << "the first generated move, without a search, within the grace:\n"
                << output;
            stalled += " " + std::to_string(elapsed);
            continue;
        }
        ASSERT_EQ(iterations.size(), 1u)
            << "the cap must end the search after its first iteration:\n"
            << output;
        EXPECT_EQ(iterations[0].depth, 1);
        Expect_Answer_Follows_Last_Iteration(output);
        return;
    }
    FAIL() << "every try answered the first generated move without a search, after (s):" << stalled
           << "; a stall of the whole " << first_iteration_grace
           << " s grace each time, or the grace is broken";
}

const char *const queen_takes_first_white = "4k3/8/4p3/3p4/3Q4/8/8/4K3 w - - 0 1";
const char *const queen_takes_first_black = "4k3/8/8/3q4/3P4/4P3/8/4K3 b - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Cases, Timed_First_Iteration,
    ::testing::Values(
        Tiny_Cap_Case{"MovetimeOne", queen_takes_first_white, "go movetime 1", "d4d5"},
        Tiny_Cap_Case{"MovetimeZero", queen_takes_first_white, "go movetime 0", "d4d5"},
        Tiny_Cap_Case{"EmptyClock", queen_takes_first_white, "go wtime 0 btime 60000", "d4d5"},
        Tiny_Cap_Case{"MovetimeOneForBlack", queen_takes_first_black, "go movetime 1", "d5d4"},
        Tiny_Cap_Case{"EmptyClockForBlack", queen_takes_first_black, "go wtime 60000 btime 1",
                      "d5d4"}),
    [](const ::testing::TestParamInfo<Tiny_Cap_Case> &info) { return info.param.name; });

} // namespace
