// The second look: which positions a deeper search goes back to, from the first answers.
#include <gtest/gtest.h>

#include "../../tools/annotate/game_annotation.h"
#include "pgn_test_support.h"

namespace {
Engine_Answer Scored(int centipawns, const std::string &best, bool mate = false) {
    Engine_Answer answer;
    answer.scored = true;
    answer.mate = mate;
    answer.value = centipawns;
    answer.best_move = best;
    answer.pv = {best};
    return answer;
}

struct Look_Case {
    const char *name;
    const char *pgn;
    std::vector<Engine_Answer> answers; // per position, the side to move's view
    std::vector<bool> deeper;           // per position; empty: none yet
    std::vector<size_t> expected;
};

TEST(SecondLook, BothSidesOfEachMarkedMoveWhereNotSearchedDeeperYet) {
    // Even everywhere but after 3... Nf6??, where White mates in one; the last position is
    // checkmate and never searched.
    const char *scholar = "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0";
    const std::vector<Engine_Answer> blunder = {
        Scored(0, "e2e4"), Scored(0, "e7e5"), Scored(0, "d1h5"),       Scored(0, "b8c6"),
        Scored(0, "f1c4"), Scored(0, "g7g6"), Scored(1, "h5f7", true), Engine_Answer()};
    std::vector<Engine_Answer> even = blunder;
    even[6] = Scored(0, "h5f7");
    const Look_Case cases[] = {
        {"a blunder", scholar, blunder, {}, {5, 6}},
        {"no mark, no second look", scholar, even, {}, {}},
        {"searched deeper already",
         scholar,
         blunder,
         {false, false, false, false, false, true, true, false},
         {}},
        {"one side searched deeper",
         scholar,
         blunder,
         {false, false, false, false, false, true, false, false},
         {6}},
        // From a won position into stalemate: the stalemate is not searched.
        {"a blunder into stalemate",
         "[FEN \"7k/8/6K1/8/8/8/8/5Q2 w - - 0 1\"]\n\n1. Qf7 1/2-1/2",
         {Scored(900, "f1f8"), Engine_Answer()},
         {},
         {0}},
    };
    for (const Look_Case &c : cases) {
        SCOPED_TRACE(c.name);
        const pgn_test::Read_Result read = pgn_test::Read_Games(c.pgn);
        ASSERT_EQ(read.games.size(), 1u);
        const Game_Plan plan = Plan_Game(read.games[0]);
        ASSERT_EQ(plan.searched.size(), c.answers.size());
        const std::vector<bool> deeper =
            c.deeper.empty() ? std::vector<bool>(c.answers.size(), false) : c.deeper;
        EXPECT_EQ(Positions_To_Look_Again(read.games[0], plan, c.answers, deeper), c.expected);
    }
}
} // namespace
