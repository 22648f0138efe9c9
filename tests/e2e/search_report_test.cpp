// The lines a search writes, through the built engine: currmove, root and iteration lines, the
// empty line for a repeated score, the bestmove line, and the score text for both colours.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "eval/evaluate.h"
#include "search_session.h"
#include "unit/board_test_helpers.h"

namespace {

using namespace search_test;

// The output after the reply to "uci", line by line, with the speed of every iteration line
// (the only figure that depends on the clock) replaced by "*".
std::vector<std::string> Search_Lines(const std::string &output) {
    static const std::regex speed("^info  nps \\d+ ");
    std::vector<std::string> lines;
    bool after_uci = false;
    for (const std::string &line : Split_Lines(output)) {
        if (after_uci)
            lines.push_back(std::regex_replace(line, speed, "info  nps * "));
        if (line == "uciok ")
            after_uci = true;
    }
    return lines;
}

// --- Where the expected figures come from -----------------------------------------------------

// The scores below are worked out here from the position, apart from the search: White's
// static score (the evaluation plus the material balance) at the end of the line, seen from
// the side to move. Each line ends where the side to move has no capture, so the capture
// search there stands pat on exactly that score.
int32_t Static_Score_Of(const Board_Position &p) {
    return Evaluate(p) + p.value_white_material - p.value_black_material;
}

struct Worked_Line {
    int32_t depth_1 = 0; // the score of the root move, as the side to move sees it
    int32_t depth_2 = 0; // the same after the opponent's best reply
    std::string reply;   // that reply
    int replies = 0;     // the opponent's legal replies
};

bool Has_Capture(const Board_Position &p) {
    return board_test::Generate(p).capture_count > 0;
}

// Plays root_move in fen and every legal reply to it, and scores the leaves.
Worked_Line Work_Out(const std::string &fen, const std::string &root_move) {
    using namespace board_test;
    Worked_Line w;
    Board_Position p = From_Fen(fen);
    const int sign = p.colour_move == WHITE ? 1 : -1;
    const Move_List root = Generate(p);
    const int index = Find(root, root_move);
    if (index < 0) {
        ADD_FAILURE() << root_move << " is not a move of " << fen;
        return w;
    }
    Undo_Record undo;
    Make(p, root, index, undo);
    EXPECT_FALSE(Has_Capture(p)) << "not a quiet leaf after " << root_move;
    w.depth_1 = sign * Static_Score_Of(p);
    const Move_List replies = Generate(p);
    bool first = true;
    for (int i = 0; i < replies.move_count; ++i) {
        Board_Position leaf = p;
        Undo_Record reply_undo;
        Make(leaf, replies, i, reply_undo);
        if (Mover_In_Check(leaf))
            continue;
        ++w.replies;
        EXPECT_FALSE(Has_Capture(leaf)) << "not a quiet leaf after " << Text(replies.moves[i]);
        const int32_t score = sign * Static_Score_Of(leaf);
        EXPECT_TRUE(first || score != w.depth_2) << "two best replies: the line is not unique";
        if (first || score < w.depth_2) {
            w.depth_2 = score;
            w.reply = Text(replies.moves[i]);
        }
        first = false;
    }
    return w;
}

// --- Whole searches, byte for byte ------------------------------------------------------------

struct Exact_Case {
    const char *name;
    std::string position;
    const char *go;
    std::vector<std::string> (*lines)();
};

void PrintTo(const Exact_Case &c, std::ostream *os) {
    *os << c.name;
}

class Exact_Report : public ::testing::TestWithParam<Exact_Case> {};

TEST_P(Exact_Report, WritesEveryLineExactly) {
    const Exact_Case &c = GetParam();
    const Search_Run run = Run_Searches(c.position + "\n" + c.go + "\n");
    ASSERT_TRUE(run.answered);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(Search_Lines(run.output), c.lines());
}

// A promotion at the root: the currmove line names the squares only, the pv lists and the
// bestmove line the piece as well. The under-promotions score no better and give empty lines.
//
// The node counts are moves made. "nodes 1" and "nodes 1 + replies" on the first root lines
// follow from the position; the iteration totals 8 and 18 were taken from the engine's own
// transcript when this test was written (the search is deterministic, so every build gives
// them) and checked by hand only for depth 1: seven root moves and the one reply searched
// after the knight promotion's check. They pin the move ordering and cut-offs of depth 2.
std::vector<std::string> Promotion_Lines(const char *fen, const char *promotion,
                                         const char *const king_moves[3]) {
    const Worked_Line w = Work_Out(fen, std::string(promotion) + "q");
    const std::string square_text = promotion;
    const std::string d1 = std::to_string(w.depth_1), d2 = std::to_string(w.depth_2);
    const std::string root_2 = std::to_string(1 + w.replies);
    std::vector<std::string> lines;
    // Root moves in generation order in both iterations: iteration 1's best move comes first
    // in iteration 2, and it is the first one generated.
    for (int depth = 1; depth <= 2; ++depth) {
        const std::string at = " depth " + std::to_string(depth);
        for (int k = 1; k <= 7; ++k) {
            const std::string move = k <= 4 ? square_text : king_moves[k - 5];
            lines.push_back("info currmove " + move + " currmovenumber " + std::to_string(k) + at);
            if (k > 1)
                lines.push_back("");
            else if (depth == 1)
                lines.push_back("info  depth 1 seldepth 1 score cp " + d1 + " nodes 1 pv " +
                                square_text + "q ");
            else
                lines.push_back("info  depth 2 seldepth 2 score cp " + d2 + " nodes " + root_2 +
                                " pv " + square_text + "q " + w.reply + " ");
        }
        // The knight promotion gives check: its reply is searched and counted.
        if (depth == 1)
            lines.push_back("info  nps * depth 1 seldepth 1 score cp " + d1 + " nodes 8 pv " +
                            square_text + "q ");
        else
            lines.push_back("info  nps * depth 2 seldepth 2 score cp " + d2 + " nodes 18 pv " +
                            square_text + "q " + w.reply + " ");
    }
    lines.push_back("bestmove " + square_text + "q");
    return lines;
}

const char white_promotion_fen[] = "8/4P1k1/8/8/8/8/8/K7 w - - 0 1";
const char black_promotion_fen[] = "k7/8/8/8/8/8/4p1K1/8 b - - 0 1";

std::vector<std::string> White_Promotion() {
    static const char *const king_moves[3] = {"a1b1", "a1a2", "a1b2"};
    return Promotion_Lines(white_promotion_fen, "e7e8", king_moves);
}

// The same position mirrored: Black's score is written from Black's side, so it is positive.
std::vector<std::string> Black_Promotion() {
    static const char *const king_moves[3] = {"a8a7", "a8b7", "a8b8"};
    return Promotion_Lines(black_promotion_fen, "e2e1", king_moves);
}

// The worked scores themselves, against the figures the transcripts showed when they were
// first taken: a change in the evaluation shows here as such, not as a search fault.
TEST(Exact_Report, WorkedPromotionScores) {
    const Worked_Line white = Work_Out(white_promotion_fen, "e7e8q");
    const Worked_Line black = Work_Out(black_promotion_fen, "e2e1q");
    EXPECT_EQ(white.depth_1, 1199);
    EXPECT_EQ(white.depth_2, 1198);
    EXPECT_EQ(white.reply, "g7f6");
    EXPECT_EQ(white.replies, 3);
    // Mirror images: the same figures from the other side.
    EXPECT_EQ(black.depth_1, white.depth_1);
    EXPECT_EQ(black.depth_2, white.depth_2);
    EXPECT_EQ(black.reply, "g2f3");
    EXPECT_EQ(black.replies, white.replies);
}

// A mated root: no currmove line, no root line, a "mate 0" iteration line and no move.
std::vector<std::string> Mated_At_Root() {
    return {"info  nps * depth 1 seldepth 0 score mate 0 nodes 0 pv ", "bestmove 0000"};
}
std::vector<std::string> Stalemate_At_Root() {
    return {"info  nps * depth 1 seldepth 0 score cp 0 nodes 0 pv ",
            "info  nps * depth 2 seldepth 0 score cp 0 nodes 0 pv ", "bestmove 0000"};
}

INSTANTIATE_TEST_SUITE_P(
    Searches, Exact_Report,
    ::testing::Values(
        Exact_Case{"WhitePromotion", std::string("position fen ") + white_promotion_fen,
                   "go depth 2", White_Promotion},
        Exact_Case{"BlackPromotion", std::string("position fen ") + black_promotion_fen,
                   "go depth 2", Black_Promotion},
        Exact_Case{"WhiteMatedAtRoot", "position fen 6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1",
                   "go depth 4", Mated_At_Root},
        Exact_Case{"BlackMatedAtRoot", "position fen 3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1",
                   "go depth 4", Mated_At_Root},
        Exact_Case{"StalemateAtRoot", "position fen k7/8/1QK5/8/8/8/8/8 b - - 0 1", "go depth 2",
                   Stalemate_At_Root}),
    [](const ::testing::TestParamInfo<Exact_Case> &info) { return info.param.name; });

// The mating move's root line says "mate 1", and the iteration that found it is the last one.
TEST(Exact_Report, MateInOneIsWrittenAsMateOne) {
    const std::string mate_in_one = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
    const Search_Run run = Run_Searches("position fen " + mate_in_one + "\ngo depth 5\n");
    ASSERT_TRUE(run.answered);
    const std::vector<std::string> lines = Search_Lines(run.output);
    const std::regex announce("info currmove d1d8 currmovenumber (\\d+) depth 1");
    size_t i = 0;
    std::smatch m;
    while (i < lines.size() && !std::regex_match(lines[i], m, announce))
        ++i;
    ASSERT_LT(i + 1, lines.size());
    // The mated reply has no legal move, so the nodes are the root moves made so far.
    EXPECT_EQ(lines[i + 1],
              "info  depth 1 seldepth 1 score mate 1 nodes " + m[1].str() + " pv d1d8 ");
    // Every root move is made once and no reply is searched: the total is the legal moves.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(
        lines[lines.size() - 2],
        "info  nps * depth 1 seldepth 1 score mate 1 nodes " +
            std::to_string(board_test::Legal_Moves(board_test::From_Fen(mate_in_one)).size()) +
            " pv d1d8 ");
    EXPECT_EQ(lines.back(), "bestmove d1d8");
}

// --- An unchanged score -----------------------------------------------------------------------

// White is a queen down but can repeat the game's position (scored 0 from iteration 2 on): in
// iteration 3 the first move's score equals the last one written at depth 2, which gives an
// empty line and then, the depth being new, the full line; later moves give the empty line alone.
TEST(Exact_Report, RepeatedScoreGivesAnEmptyLineAndAtANewDepthTheLineAfterIt) {
    const Search_Run run = Run_Searches("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR "
                                        "w KQkq - 0 1 moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6\n"
                                        "go depth 3\n");
    ASSERT_TRUE(run.answered);
    const std::vector<std::string> lines = Search_Lines(run.output);
    size_t start = 0;
    while (start < lines.size() && lines[start] != "info currmove f3g1 currmovenumber 1 depth 3")
        ++start;
    ASSERT_LT(start + 5, lines.size());
    const std::vector<std::string> expected = {
        "info currmove f3g1 currmovenumber 1 depth 3",
        "",
        "info  depth 3 seldepth 1 score cp 0 nodes 1 pv f3g1 ",
        "info currmove b1c3 currmovenumber 2 depth 3",
        "",
        "info currmove e1d1 currmovenumber 3 depth 3",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(start),
                                       lines.begin() + static_cast<long>(start) + 6),
              expected);
}

// --- The structure of a depth-1 search --------------------------------------------------------

struct Structure_Case {
    const char *name;
    const char *position;
    int legal_moves;
};

void PrintTo(const Structure_Case &c, std::ostream *os) {
    *os << c.name;
}

class Depth_One_Structure : public ::testing::TestWithParam<Structure_Case> {};

// Every legal root move: a currmove line numbered from 1, then a root line when the best score
// changed (the first move always writes one) or an empty line when it did not. Scores are
// written from the side to move, so each new best is higher than the one before. Without a
// check at the root no reply is searched, so a root line's nodes are the moves made so far.
TEST_P(Depth_One_Structure, CurrmoveRootAndIterationLinesFitTogether) {
    const Structure_Case &c = GetParam();
    const Search_Run run = Run_Searches(std::string(c.position) + "\ngo depth 1\n");
    ASSERT_TRUE(run.answered);
    const std::vector<std::string> lines = Search_Lines(run.output);
    ASSERT_EQ(lines.size(), static_cast<size_t>(2 * c.legal_moves + 2));

    const std::regex currmove("info currmove ([a-h][1-8][a-h][1-8]) currmovenumber (\\d+) depth 1");
    const std::regex root("info  depth 1 seldepth (\\d+) score cp (-?\\d+) nodes (\\d+) "
                          "pv ((?:\\S+ )*)");
    std::vector<std::string> announced;
    int best = 0;
    std::string best_line_pv;
    for (int k = 1; k <= c.legal_moves; ++k) {
        const std::string &announce = lines[static_cast<size_t>(2 * k - 2)];
        const std::string &after = lines[static_cast<size_t>(2 * k - 1)];
        std::smatch m;
        ASSERT_TRUE(std::regex_match(announce, m, currmove)) << announce;
        EXPECT_EQ(std::stoi(m[2]), k);
        const std::string move = m[1];
        EXPECT_EQ(std::find(announced.begin(), announced.end(), move), announced.end()) << move;
        announced.push_back(move);
        if (after.empty()) {
            EXPECT_GT(k, 1) << "the first root move always writes its line";
            continue;
        }
        std::smatch r;
        ASSERT_TRUE(std::regex_match(after, r, root)) << after;
        const int score = std::stoi(r[2]);
        if (k > 1) {
            EXPECT_GT(score, best) << after;
        }
        best = score;
        EXPECT_EQ(std::stoll(r[3]), k) << after;
        const std::vector<std::string> pv = Words(r[4]);
        ASSERT_FALSE(pv.empty());
        EXPECT_EQ(pv[0], move) << "the new best line starts with the move just searched";
        EXPECT_EQ(std::stoi(r[1]), static_cast<int>(pv.size()));
        best_line_pv = r[4];
    }
    const std::vector<Iteration> iterations = Iterations(run.output);
    ASSERT_EQ(iterations.size(), 1u);
    const Iteration &it = iterations[0];
    EXPECT_EQ(it.depth, 1);
    EXPECT_EQ(it.score_kind, "cp");
    EXPECT_EQ(it.score, best);
    EXPECT_EQ(it.nodes, c.legal_moves);
    EXPECT_EQ(it.seldepth, static_cast<int>(it.pv.size()));
    EXPECT_EQ(lines[lines.size() - 2].substr(lines[lines.size() - 2].find(" pv ") + 4),
              best_line_pv);
    ASSERT_FALSE(it.pv.empty());
    EXPECT_EQ(lines.back(), "bestmove " + it.pv[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, Depth_One_Structure,
    ::testing::Values(Structure_Case{"White", "position startpos", 20},
                      Structure_Case{"Black", "position startpos moves e2e4", 20}),
    [](const ::testing::TestParamInfo<Structure_Case> &info) { return info.param.name; });

// --- Score text -------------------------------------------------------------------------------

struct Score_Case {
    const char *name;
    const char *fen;
    const char *go;
    const char *kind; // "cp" or "mate"
    int value;        // for mate: the exact count; for cp: the sign, the size at least 500
    int seldepth;     // for mate: the length of the line; unchecked for cp
    const char *bestmove;
};

void PrintTo(const Score_Case &c, std::ostream *os) {
    *os << c.name;
}

class Score_Text : public ::testing::TestWithParam<Score_Case> {};

TEST_P(Score_Text, IsWrittenFromTheSideToMove) {
    const Score_Case &c = GetParam();
    const Search_Run run = Run_Searches(std::string("position fen ") + c.fen + "\n" + c.go + "\n");
    ASSERT_TRUE(run.answered);
    const std::vector<Iteration> iterations = Iterations(run.output);
    ASSERT_FALSE(iterations.empty());
    for (const Iteration &it : iterations)
        ASSERT_GT(it.depth, 0) << "an iteration line out of format";
    const Iteration &last = iterations.back();
    EXPECT_EQ(last.score_kind, c.kind);
    if (std::string(c.kind) == "mate") {
        EXPECT_EQ(last.score, c.value);
        EXPECT_EQ(last.seldepth, c.seldepth);
    } else {
        EXPECT_GE(last.score * c.value, 500) << last.score;
    }
    EXPECT_EQ(last.seldepth, static_cast<int>(last.pv.size()));
    if (c.bestmove != nullptr) {
        EXPECT_EQ(Bestmove(run.output), c.bestmove);
    }

    // A root with a legal move writes root lines, and the last full one speaks of the same score
    // as the iteration line; a root without one writes none.
    const std::vector<std::string> root_lines = Lines_Starting(run.output, "info  depth ");
    if (c.bestmove != nullptr && std::string(c.bestmove) == "0000") {
        EXPECT_TRUE(root_lines.empty()) << run.output;
    } else {
        ASSERT_FALSE(root_lines.empty()) << run.output;
        const std::string &line = root_lines.back();
        const std::string text =
            std::string(" score ") + c.kind + " " + std::to_string(last.score) + " nodes ";
        EXPECT_NE(line.find(text), std::string::npos) << line;
    }
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Score_Text,
    ::testing::Values(Score_Case{"WhiteAheadWhiteToMove", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1",
                                 "go depth 3", "cp", +1, 0, nullptr},
                      Score_Case{"WhiteAheadBlackToMove", "4k3/8/8/8/8/8/8/Q3K3 b - - 0 1",
                                 "go depth 3", "cp", -1, 0, nullptr},
                      Score_Case{"BlackAheadBlackToMove", "q3k3/8/8/8/8/8/8/4K3 b - - 0 1",
                                 "go depth 3", "cp", +1, 0, nullptr},
                      Score_Case{"BlackAheadWhiteToMove", "q3k3/8/8/8/8/8/8/4K3 w - - 0 1",
                                 "go depth 3", "cp", -1, 0, nullptr},
                      Score_Case{"WhiteMatesInOne", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
                                 "go depth 4", "mate", 1, 1, "d1d8"},
                      Score_Case{"BlackMatesInOne", "3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1",
                                 "go depth 4", "mate", 1, 1, "d8d1"},
                      Score_Case{"WhiteMatedInOne", "7k/r7/8/8/8/8/1r6/7K w - - 0 1", "go depth 4",
                                 "mate", -1, 2, "h1g1"},
                      Score_Case{"BlackMatedInOne", "7k/1R6/8/8/8/8/R7/7K b - - 0 1", "go depth 4",
                                 "mate", -1, 2, "h8g8"},
                      Score_Case{"WhiteMatedAtRoot", "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1",
                                 "go depth 4", "mate", 0, 0, "0000"},
                      Score_Case{"BlackMatedAtRoot", "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1",
                                 "go depth 4", "mate", 0, 0, "0000"}),
    [](const ::testing::TestParamInfo<Score_Case> &info) { return info.param.name; });

} // namespace
