// Reading the engine's answer to one search: the last info line with a score and its pv, and
// the bestmove line, from the lines the engine writes.
#include <gtest/gtest.h>

#include "../../tools/annotate/engine_pool.h"

namespace {
// One engine output and the answer it must give. The bestmove line has to be the last of the
// lines, because the test expects reading to end at exactly that index.
struct Answer_Case {
    const char *name;
    std::vector<std::string> lines; // up to and with the bestmove line
    // Selects the unit of value: moves to mate when true, centipawns when false.
    bool mate;
    // Keeps the sign the engine wrote, so "score mate -1" is expected as -1.
    int value;
    std::vector<std::string> pv;
    // The move alone: "bestmove e2e4 ponder e7e5" must give e2e4, and a carriage return at the
    // line's end is not part of it.
    std::string best_move;
};

// Feeds each output line by line, as it would arrive from an engine, and compares the whole answer
// at the end. The cases mix usable score lines with ones that must change nothing: bounds, further
// multipv lines, info strings and unreadable scores.
TEST(AnnotateEngineAnswer, TheLastScoredInfoLineAndTheBestMove) {
    // In the bound case the two depth 19 lines carry 70 and 12, yet the 41 of depth 18 stands,
    // together with its own pv. In the last case "score cp lots" must leave both the 15 and the pv
    // e2e4, so a line that fails to read may not replace half of the answer.
    const std::vector<Answer_Case> cases = {
        {"root and iteration lines; the last one counts",
         {"info currmove e2e4 currmovenumber 1 depth 2",
          "info  depth 2 seldepth 2 score cp 31 "
          "nodes 40 pv e2e4 e7e5 ",
          "",
          "info  nps 4000 depth 2 seldepth 2 score cp 28 nodes 90 "
          "pv d2d4 d7d5 ",
          "bestmove d2d4"},
         false,
         28,
         {"d2d4", "d7d5"},
         "d2d4"},
        {"a mate for the side to move",
         {"info  nps 1 depth 3 seldepth 3 score mate 2 nodes 9 pv d1h5 g7g6 h5f7 ",
          "bestmove d1h5"},
         true,
         2,
         {"d1h5", "g7g6", "h5f7"},
         "d1h5"},
        {"a mate against it, with a promotion in the line",
         {"info  nps 1 depth 4 seldepth 4 score mate -1 nodes 9 pv a2a1q b7b8q ", "bestmove a2a1q"},
         true,
         -1,
         {"a2a1q", "b7b8q"},
         "a2a1q"},
        {"the diagnostic block after a root line keeps the iteration line's score",
         {"info  depth 5 seldepth 5 score cp -40 nodes 12", "ERROR LINE ", " value = -40",
          "info  nps 10 depth 5 seldepth 5 score cp -35 nodes 80 pv g1f3 ", "bestmove g1f3"},
         false,
         -35,
         {"g1f3"},
         "g1f3"},
        {"an empty pv",
         {"info  nps 10 depth 1 seldepth 0 score cp 0 nodes 1 pv ", "bestmove a1a1"},
         false,
         0,
         {},
         "a1a1"},
        {"a bound of an aspiration window is no score",
         {"info depth 18 seldepth 24 multipv 1 score cp 41 nodes 9 pv e2e4 e7e5",
          "info depth 19 seldepth 26 multipv 1 score cp 70 lowerbound nodes 20 pv d2d4",
          "info depth 19 seldepth 26 multipv 1 score cp 12 upperbound nodes 30 pv c2c4",
          "bestmove e2e4 ponder e7e5"},
         false,
         41,
         {"e2e4", "e7e5"},
         "e2e4"},
        {"only the first line of a multipv search",
         {"info depth 9 multipv 1 score cp 30 pv g1f3 d7d5",
          "info depth 9 multipv 2 score cp 25 pv e2e4 e7e5", "info depth 9 multipv 3 score mate 4",
          "bestmove g1f3"},
         false,
         30,
         {"g1f3", "d7d5"},
         "g1f3"},
        {"an info string is text, whatever it holds",
         {"info depth 3 score cp -12 pv a7a6", "info string NNUE evaluation enabled",
          "info string score cp 500 pv h2h4", "info depth 4 string score mate 1 pv h2h4",
          "bestmove a7a6"},
         false,
         -12,
         {"a7a6"},
         "a7a6"},
        {"carriage returns and unreadable score lines leave the last good one",
         {"info  nps 1 depth 1 seldepth 1 score cp 15 nodes 3 pv e2e4 \r",
          "info depth 2 score cp lots pv a2a3", "info depth 2 score", "bestmove e2e4\r"},
         false,
         15,
         {"e2e4"},
         "e2e4"},
    };
    for (const Answer_Case &c : cases) {
        // Built anew for each case, since the reader gathers its result in it over many calls and
        // a score left from the case before would hide a missing one.
        Engine_Answer answer;
        // Starts one past the last index, so a reader that never reports the end fails the check
        // below instead of passing unnoticed.
        size_t ended_at = c.lines.size();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            if (Read_Engine_Line(c.lines[i], answer)) {
                ended_at = i;
                break;
            }
        }
        // With the five lines of the first case this must be 4; a smaller index means an earlier
        // line was taken for the bestmove line.
        EXPECT_EQ(ended_at, c.lines.size() - 1) << c.name;
        // Checked apart from the value, because the empty pv case expects a score of 0, which by
        // itself does not show that a score was read.
        EXPECT_TRUE(answer.scored) << c.name;
        EXPECT_EQ(answer.mate, c.mate) << c.name;
        EXPECT_EQ(answer.value, c.value) << c.name;
        EXPECT_EQ(answer.pv, c.pv) << c.name;
        EXPECT_EQ(answer.best_move, c.best_move) << c.name;
    }
}

// A bestmove line ends the answer even when no score came before it, and scored then stays false,
// so a caller can tell this from a score of 0.
TEST(AnnotateEngineAnswer, NoScoreLineLeavesTheAnswerUnscored) {
    Engine_Answer answer;
    EXPECT_FALSE(Read_Engine_Line("info currmove e2e4 currmovenumber 1 depth 1", answer));
    EXPECT_FALSE(Read_Engine_Line("WARNING ! moves error", answer));
    EXPECT_TRUE(Read_Engine_Line("bestmove e2e4", answer));
    EXPECT_FALSE(answer.scored);
}
// What an engine offers, from its option lines: names may hold blanks.
TEST(AnnotateEngineAnswer, OfferedOptionNames) {
    // Each pair holds a line and the name expected from it, empty when the line offers no option.
    // The name runs up to the word type without the blanks around it, so "Skill Level" stays
    // whole, while "option name type" has nothing left between. The info string line holds the
    // same words but does not begin with option.
    const std::pair<std::string, std::string> cases[] = {
        {"option name Hash type spin default 16 min 1 max 33554432", "Hash"},
        {"option name Skill Level type spin default 20 min 0 max 20", "Skill Level"},
        {"option  name  Clear Hash  type button", "Clear Hash"},
        {"option name type", ""},
        {"id name Stockfish 15.1", ""},
        {"info string option name Threads type spin", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Offered_Option(c.first), c.second) << c.first;
}
} // namespace
