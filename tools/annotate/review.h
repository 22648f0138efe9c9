// How a game is judged: winning chances, the mark of each move, each side's accuracy and average
// centipawn loss, by lichess's published rules (docs/annotate.md, "How moves are judged").
// Every result is computed with plain IEEE double arithmetic in a fixed order (no libm), so that
// the same scores give the same marks and the same texts on every machine and build.
#pragma once

#include <string>
#include <vector>

#include "board/position.h"

// A score from White's point of view.
enum Score_Kind { SCORE_CP, SCORE_MATE, SCORE_CHECKMATED };
struct Review_Score {
    Score_Kind kind;
    int value; // SCORE_CP: centipawns; SCORE_MATE: moves to mate, > 0 White mates, < 0 Black
               // mates; SCORE_CHECKMATED: +1 White has mated, -1 Black has mated.
};             // A stalemate is {SCORE_CP, 0}.

// -1 .. 1, White's view; centipawns clamped to +-1000, a mate counts as the clamp.
double Winning_Chances(Review_Score s);
// "0.17", "-1.30", "#3", "#-4" for [%eval]; empty for a checkmated position (nothing to search).
std::string Eval_Text(Review_Score s);

enum Judgement { JUDGEMENT_NONE, JUDGEMENT_INACCURACY, JUDGEMENT_MISTAKE, JUDGEMENT_BLUNDER };
struct Move_Advice {
    Judgement judgement;
    int nag;          // 6, 2, 4 or 0
    std::string text; // lichess's comment without the best move: "(0.25 → -1.30) Mistake."
};
// The judgement of a move of `mover` that led from `before` to `after` (lichess's Advice rules,
// mate rules included).
Move_Advice Advise_Move(Review_Score before, Review_Score after, Side mover);

struct Side_Review {
    double accuracy;            // lichess's game accuracy, 0..100
    int average_centipawn_loss; // rounded as lichess does
    int inaccuracies, mistakes, blunders;
    int moves; // the side's moves judged; with none, accuracy 100 and loss 0 mean nothing
};
// A side's review before it has moved: what Review_Game gives a side with no move.
constexpr Side_Review NO_MOVES_REVIEWED = {100, 0, 0, 0, 0, 0};
// scores[k] is the score of the position after k plies (k = 0 .. number of moves); the first
// move is played by `first_mover`. out is indexed by Side (BLACK = 0, WHITE = 1).
void Review_Game(const std::vector<Review_Score> &scores, Side first_mover, Side_Review out[2]);
// The accuracy tag's text: one decimal, rounded half up ("87.3", "100.0").
std::string Accuracy_Text(double accuracy);

// The parts above, for their tests and for the page's shared table of cases.

// e^x from + - * / only: the same bits wherever double arithmetic is IEEE; within 2 ulp of the
// exact value for |x| <= 700.
double Portable_Exp(double x);
// lichess's win percentage, 0..100: 50 + 50 * Winning_Chances.
double Win_Percent(Review_Score s);
// The accuracy of one move that took the mover's win percentage from `before` to `after`.
double Move_Accuracy(double before, double after);
// The score as lichess's advice comment shows it: "0.25", "-1.30", "Mate in 3".
std::string Advice_Score_Text(Review_Score s);
