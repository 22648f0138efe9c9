// A position crowded with queens opens a capture tree below one horizon entry that takes
// minutes to search: the engine must still obey its move time and "stop" inside it.
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "engine_process.h"
#include "search_session.h"

namespace {

// Found by fuzzing: sixteen white and seven black queens, every one able to capture.
const char crowded[] = "position fen QQQQQQQQ/QQQQQQQQ/8/8/qqqqqqqz2P3/22pQN1/PPPBBP/k3K w 6 \n";

struct Stop_Case {
    const char *name;
    const char *go;
    const char *stop; // sent once the search is seen running, or nullptr
};

void PrintTo(const Stop_Case &c, std::ostream *os) {
    *os << c.name;
}

// Without its caps the engine is still in its second iteration here after minutes; with them
// it answers in well under a second. The bound leaves room for a sanitizer build on a loaded
// core and still tells the two apart.
constexpr double answer_limit_seconds = 20.0;

// Asserts on the wall clock, so its name starts with "Timed": such suites run alone.
class Timed_Crowded_Position : public ::testing::TestWithParam<Stop_Case> {};

TEST_P(Timed_Crowded_Position, AnswersSoonAfterItsLimit) {
    const Stop_Case &c = GetParam();
    Engine_Session engine;
    ASSERT_TRUE(engine.Start());
    engine.Send(std::string("uci\n") + crowded + c.go);
    if (c.stop != nullptr) {
        // The search answers isready while it runs: then it is inside the capture tree.
        engine.Send("isready\n");
        ASSERT_TRUE(search_test::Wait_For_Lines(engine, "readyok ", 1, answer_limit_seconds))
            << "from the running search";
        EXPECT_EQ(search_test::Count_Lines_Starting(engine.output, "bestmove "), 0)
            << "answered before being stopped";
        engine.Send(c.stop);
    }
    ASSERT_TRUE(search_test::Wait_For_Lines(engine, "bestmove ", 1, answer_limit_seconds));
    engine.Close_Input();
    EXPECT_EQ(engine.Wait_Exit(answer_limit_seconds), 0);
    // A searchable position (one king each, Black not in check, 86 legal moves for White): the
    // answer is a move, never "no move".
    EXPECT_NE(search_test::Bestmove(engine.output), "0000") << engine.output;
    EXPECT_NE(search_test::Bestmove(engine.output), "") << engine.output;
    EXPECT_EQ(engine.output.find("ERROR"), std::string::npos) << engine.output;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Timed_Crowded_Position,
    ::testing::Values(Stop_Case{"MoveTime", "go movetime 300\n", nullptr},
                      Stop_Case{"Clock", "go wtime 600 btime 600\n", nullptr},
                      // No time limit inside an iteration here: the cap
                      // must cut even the first one.
                      Stop_Case{"DepthAndMoveTime", "go depth 3 movetime 300\n", nullptr},
                      Stop_Case{"EmptyClock", "go wtime 0 btime 600\n", nullptr},
                      Stop_Case{"Stop", "go infinite\n", "stop\n"}),
    [](const ::testing::TestParamInfo<Stop_Case> &info) { return info.param.name; });

} // namespace
