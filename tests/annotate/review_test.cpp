// The review's rules against values worked out apart from this code: the expected numbers come
// from a separate Python transcription of lichess's Scala (exact e^x from Python's decimal module
// at 60 digits, the game accuracy from math.exp), not from review.cpp.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../tools/annotate/review.h"

namespace {

Review_Score Cp(int cp) {
    return {SCORE_CP, cp};
}
Review_Score Mate(int moves) {
    return {SCORE_MATE, moves};
}
Review_Score Checkmated(int winner) {
    return {SCORE_CHECKMATED, winner};
}

// Distance in units in the last place between two finite doubles of the same sign.
int64_t Ulps_Apart(double a, double b) {
    int64_t ia, ib;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? ia - ib : ib - ia;
}

TEST(PortableExp, IsWithinTwoUlpOfTheExactValue) {
    // Each x is the double itself; e^x is the exact value rounded to the nearest double.
    struct Case {
        double x, exp;
    } cases[] = {
        {0.0, 1.0},
        {1.0, 2.718281828459045},
        {-1.0, 0.36787944117144233},
        {0.5, 1.6487212707001282},
        {-0.34657359027997264, 0.7071067811865476}, // the range reduction's edges, ln 2 / 2
        {0.34657359027997264, 1.414213562373095},
        {0.3465735902799727, 1.4142135623730951},
        {-3.68208, 0.02517056557209888}, // the winning chances' ends, -+1000 cp
        {3.68208, 39.72894439481654},
        {-4.354415386753951, 0.012849949639496084}, // the accuracy's drop of 100
        {-0.04354415386753951, 0.9573902806740698},
        {10.0, 22026.465794806718},
        {-10.0, 4.5399929762484854e-05},
        {100.0, 2.6881171418161356e+43},
        {-100.0, 3.720075976020836e-44},
        {-700.0, 9.85967654375977e-305},
        {700.0, 1.0142320547350045e+304},
        {709.7, 1.6549840276802644e+308},
        {-708.0, 3.307553003638408e-308},
        {1e-10, 1.0000000001},
    };
    for (const Case &c : cases)
        EXPECT_LE(Ulps_Apart(Portable_Exp(c.x), c.exp), 2) << "x = " << c.x;
}

TEST(PortableExp, AgreesWithTheCLibraryAcrossTheRangeTheRulesUse) {
    // The C library is within an ulp of exact; an error of a few ulp here is a faulty series or
    // range reduction. The step is irrational so that the points fall everywhere in a period.
    for (double x = -60; x < 60; x += 0.0137 * std::sqrt(2.0))
        ASSERT_LE(Ulps_Apart(Portable_Exp(x), std::exp(x)), 3) << "x = " << x;
}

TEST(PortableExp, EndsOfTheRange) {
    EXPECT_EQ(Portable_Exp(710), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Portable_Exp(-746), 0.0);
    EXPECT_TRUE(std::isnan(Portable_Exp(std::numeric_limits<double>::quiet_NaN())));
}

TEST(WinningChances, ClampsCentipawnsAndCountsAMateAsTheClamp) {
    struct Case {
        Review_Score score;
        double chances;
    } cases[] = {
        {Cp(0), 0.0},
        {Cp(100), 0.1820517943832258},
        {Cp(-300), -0.5022510018766968},
        {Cp(1000), 0.9508948726828644},
        {Cp(5000), 0.9508948726828644},
        {Cp(-1000), -0.9508948726828644},
        {Cp(-32000), -0.9508948726828644},
        {Mate(3), 0.9508948726828644},
        {Mate(-1), -0.9508948726828644},
        {Checkmated(1), 0.9508948726828644},
        {Checkmated(-1), -0.9508948726828644},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(Winning_Chances(c.score), c.chances, 1e-15)
            << c.score.kind << " " << c.score.value;
        EXPECT_NEAR(Win_Percent(c.score), 50 + 50 * c.chances, 1e-12);
    }
}

TEST(EvalText, PawnsWithTwoDecimalsAndMatesInMoves) {
    struct Case {
        Review_Score score;
        const char *eval, *advice;
    } cases[] = {
        {Cp(17), "0.17", "0.17"},        {Cp(-130), "-1.30", "-1.30"},
        {Cp(-5), "-0.05", "-0.05"},      {Cp(0), "0.00", "0.00"},
        {Cp(100), "1.00", "1.00"},       {Cp(-100), "-1.00", "-1.00"},
        {Cp(32000), "320.00", "320.00"}, {Mate(3), "#3", "Mate in 3"},
        {Mate(-4), "#-4", "Mate in 4"},  {Checkmated(1), "", "Checkmate"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Eval_Text(c.score), c.eval);
        EXPECT_EQ(Advice_Score_Text(c.score), c.advice);
    }
}

struct Advice_Case {
    Review_Score before, after;
    Side mover;
    Judgement judgement;
    const char *text;
};

void Expect_Advice(const Advice_Case &c) {
    const Move_Advice advice = Advise_Move(c.before, c.after, c.mover);
    const int nags[] = {0, 6, 2, 4};
    SCOPED_TRACE(Eval_Text(c.before) + " -> " + Eval_Text(c.after) +
                 (c.mover == WHITE ? " by White" : " by Black"));
    EXPECT_EQ(advice.judgement, c.judgement);
    EXPECT_EQ(advice.nag, nags[c.judgement]);
    EXPECT_EQ(advice.text, c.text);
}

TEST(AdviseMove, DropInWinningChancesAtEachThreshold) {
    const Advice_Case cases[] = {
        // From 0, the first centipawn past each threshold: drops 0.0991 / 0.1009, 0.1998 /
        // 0.2016, 0.2998 / 0.3015.
        {Cp(0), Cp(-54), WHITE, JUDGEMENT_NONE, ""},
        {Cp(0), Cp(-55), WHITE, JUDGEMENT_INACCURACY, "(0.00 → -0.55) Inaccuracy."},
        {Cp(0), Cp(-110), WHITE, JUDGEMENT_INACCURACY, "(0.00 → -1.10) Inaccuracy."},
        {Cp(0), Cp(-111), WHITE, JUDGEMENT_MISTAKE, "(0.00 → -1.11) Mistake."},
        {Cp(0), Cp(-168), WHITE, JUDGEMENT_MISTAKE, "(0.00 → -1.68) Mistake."},
        {Cp(0), Cp(-169), WHITE, JUDGEMENT_BLUNDER, "(0.00 → -1.69) Blunder."},
        // Black's drop is White's gain; the scores stay White's in the text.
        {Cp(0), Cp(54), BLACK, JUDGEMENT_NONE, ""},
        {Cp(0), Cp(55), BLACK, JUDGEMENT_INACCURACY, "(0.00 → 0.55) Inaccuracy."},
        {Cp(0), Cp(-400), BLACK, JUDGEMENT_NONE, ""},
        {Cp(-100), Cp(200), WHITE, JUDGEMENT_NONE, ""},
        // The pairs of centipawn scores that come nearest to each threshold (2e-7 to 6e-7 from
        // it): an e^x off by more than that would judge them otherwise.
        {Cp(-579), Cp(-767), WHITE, JUDGEMENT_NONE, ""}, // drop 0.0999994
        {Cp(579), Cp(767), BLACK, JUDGEMENT_NONE, ""},   // the same for Black
        {Cp(943), Cp(516), WHITE, JUDGEMENT_MISTAKE, "(9.43 → 5.16) Mistake."}, // 0.2000003
        {Cp(-943), Cp(-516), BLACK, JUDGEMENT_MISTAKE, "(-9.43 → -5.16) Mistake."},
        {Cp(-62), Cp(-239), WHITE, JUDGEMENT_BLUNDER, "(-0.62 → -2.39) Blunder."}, // 0.3000002
        // Beyond 1000 centipawns the chances stop growing: from +30 or +10 the drop to 5.30 is
        // the same 0.1997, an inaccuracy (unclamped, +30 would make it 0.249, a mistake).
        {Cp(3000), Cp(530), WHITE, JUDGEMENT_INACCURACY, "(30.00 → 5.30) Inaccuracy."},
        {Cp(1000), Cp(530), WHITE, JUDGEMENT_INACCURACY, "(10.00 → 5.30) Inaccuracy."},
        {Cp(5000), Cp(1000), WHITE, JUDGEMENT_NONE, ""},
        // A stalemate is a draw: throwing a won game into one is a blunder.
        {Cp(800), Cp(0), WHITE, JUDGEMENT_BLUNDER, "(8.00 → 0.00) Blunder."},
    };
    for (const Advice_Case &c : cases)
        Expect_Advice(c);
}

TEST(AdviseMove, MateCreatedLostAndDelayed) {
    const Advice_Case cases[] = {
        // The opponent can now force mate: the mover's score before decides.
        {Cp(-1000), Mate(-3), WHITE, JUDGEMENT_INACCURACY,
         "(-10.00 → Mate in 3) Checkmate is now unavoidable."},
        {Cp(-999), Mate(-3), WHITE, JUDGEMENT_MISTAKE,
         "(-9.99 → Mate in 3) Checkmate is now unavoidable."},
        {Cp(-701), Mate(-3), WHITE, JUDGEMENT_MISTAKE,
         "(-7.01 → Mate in 3) Checkmate is now unavoidable."},
        {Cp(-700), Mate(-3), WHITE, JUDGEMENT_BLUNDER,
         "(-7.00 → Mate in 3) Checkmate is now unavoidable."},
        {Cp(50), Mate(-3), WHITE, JUDGEMENT_BLUNDER,
         "(0.50 → Mate in 3) Checkmate is now unavoidable."},
        {Cp(1000), Mate(2), BLACK, JUDGEMENT_INACCURACY,
         "(10.00 → Mate in 2) Checkmate is now unavoidable."},
        {Cp(999), Mate(2), BLACK, JUDGEMENT_MISTAKE,
         "(9.99 → Mate in 2) Checkmate is now unavoidable."},
        // The mover had a forced mate and let it go: the mover's score after decides.
        {Mate(2), Cp(1000), WHITE, JUDGEMENT_INACCURACY,
         "(Mate in 2 → 10.00) Lost forced checkmate sequence."},
        {Mate(2), Cp(999), WHITE, JUDGEMENT_MISTAKE,
         "(Mate in 2 → 9.99) Lost forced checkmate sequence."},
        {Mate(2), Cp(701), WHITE, JUDGEMENT_MISTAKE,
         "(Mate in 2 → 7.01) Lost forced checkmate sequence."},
        {Mate(2), Cp(700), WHITE, JUDGEMENT_BLUNDER,
         "(Mate in 2 → 7.00) Lost forced checkmate sequence."},
        {Mate(-2), Cp(-800), BLACK, JUDGEMENT_MISTAKE,
         "(Mate in 2 → -8.00) Lost forced checkmate sequence."},
        // ... or let the opponent mate instead.
        {Mate(4), Mate(-6), WHITE, JUDGEMENT_BLUNDER,
         "(Mate in 4 → Mate in 6) Lost forced checkmate sequence."},
        {Mate(-1), Mate(1), BLACK, JUDGEMENT_BLUNDER,
         "(Mate in 1 → Mate in 1) Lost forced checkmate sequence."},
        // No mark: a slower mate (lichess no longer marks it), a mate found, a mate escaped, a
        // mate kept by the side being mated, and the mate itself on the board.
        {Mate(2), Mate(5), WHITE, JUDGEMENT_NONE, ""},
        {Mate(-2), Mate(-7), BLACK, JUDGEMENT_NONE, ""},
        {Cp(300), Mate(4), WHITE, JUDGEMENT_NONE, ""},
        {Cp(-300), Mate(-4), BLACK, JUDGEMENT_NONE, ""},
        {Mate(-3), Cp(-200), WHITE, JUDGEMENT_NONE, ""},
        {Mate(-5), Mate(-2), WHITE, JUDGEMENT_NONE, ""},
        {Mate(1), Checkmated(1), WHITE, JUDGEMENT_NONE, ""},
        {Cp(250), Checkmated(1), WHITE, JUDGEMENT_NONE, ""},
        {Mate(-1), Checkmated(-1), BLACK, JUDGEMENT_NONE, ""},
    };
    for (const Advice_Case &c : cases)
        Expect_Advice(c);
}

TEST(MoveAccuracy, FallsWithTheDropInWinPercentage) {
    struct Case {
        double before, after, accuracy;
    } cases[] = {
        {50, 50, 100},
        {40, 70, 100}, // no drop, or a gain
        {50, 49, 96.60397651008961},
        {55, 50, 80.81529992041435},
        {60, 50, 64.57982845372068},
        {80, 50, 25.772047746869696},
        {75, 25, 9.527819142930595},
        {95, 5, 0}, // the curve goes below 0 past a drop of about 88.6
    };
    for (const Case &c : cases)
        EXPECT_NEAR(Move_Accuracy(c.before, c.after), c.accuracy, 1e-12)
            << c.before << " -> " << c.after;
}

TEST(AccuracyText, OneDecimalRoundedHalfUp) {
    struct Case {
        double accuracy;
        const char *text;
    } cases[] = {
        {87.25, "87.3"}, {87.2499, "87.2"}, {0, "0.0"},
        {100, "100.0"},  {99.96, "100.0"},  {5.04, "5.0"},
        {-3, "0.0"},     {150, "100.0"},    {std::numeric_limits<double>::quiet_NaN(), "0.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Accuracy_Text(c.accuracy), c.text) << c.accuracy;
}

struct Game_Case {
    const char *name;
    std::vector<Review_Score> scores;
    Side first_mover;
    double accuracy[2]; // by Side
    int loss[2];
    int counts[2][3]; // inaccuracies, mistakes, blunders by Side
    int moves[2];
};

TEST(ReviewGame, AccuracyLossAndCountsOfEachSide) {
    const Game_Case cases[] = {
        {"one blunder by White",
         {Cp(15), Cp(20), Cp(-30), Cp(250), Cp(240), Cp(-400), Cp(-380)},
         WHITE,
         {98.97333354430396, 38.49241248218317},
         {7, 213},
         {{0, 0, 0}, {0, 0, 1}},
         {3, 3}},
        {"White walks into a mate, which counts as -10.00",
         {Cp(30), Cp(50), Cp(40), Mate(-3), Mate(-2), Mate(-1)},
         WHITE,
         {100.0, 20.62332439984172},
         {0, 347},
         {{0, 0, 0}, {0, 0, 1}},
         {2, 3}},
        {"Black moves first",
         {Cp(-120), Cp(-100), Cp(-110), Cp(90), Cp(80), Cp(85)},
         BLACK,
         {60.296314163873426, 97.06685426125324},
         {75, 10},
         {{0, 0, 1}, {0, 0, 0}},
         {3, 2}},
        // 40 moves: windows of 4 positions; a mate created from a lost position, a mate lost.
        {"a long game",
         {Cp(20),   Cp(35),   Cp(10),   Cp(25),   Cp(-5),   Cp(15),    Cp(30),
          Cp(60),   Cp(40),   Cp(-80),  Cp(-60),  Cp(-70),  Cp(-20),   Cp(-30),
          Cp(150),  Cp(140),  Cp(160),  Cp(100),  Cp(120),  Cp(110),   Cp(400),
          Cp(380),  Cp(390),  Cp(-200), Cp(-210), Cp(-190), Cp(-250),  Cp(-240),
          Cp(-230), Cp(-260), Cp(-300), Cp(-280), Cp(-900), Cp(-1200), Cp(-1500),
          Mate(-5), Mate(-4), Mate(-3), Mate(-2), Mate(-1), Cp(-50)},
         WHITE,
         {72.98446602279202, 74.469687593268},
         {78, 48},
         {{0, 0, 3}, {2, 1, 1}},
         {20, 20}},
        // The mean loss 0.5 rounds up, as the JVM's Math.round does.
        {"a loss of half a centipawn",
         {Cp(0), Cp(-1), Cp(-1), Cp(-1), Cp(-1)},
         WHITE,
         {100, 100},
         {0, 1},
         {{0, 0, 0}, {0, 0, 0}},
         {2, 2}},
        // Losses count from the clamped scores: 10.00 to -2.00 is 1200, not 1700.
        {"a loss past the clamp",
         {Cp(1500), Cp(-200)},
         WHITE,
         {100, 3.87518288407737},
         {0, 1200},
         {{0, 0, 0}, {0, 0, 1}},
         {0, 1}},
    };
    for (const Game_Case &c : cases) {
        SCOPED_TRACE(c.name);
        Side_Review out[2];
        Review_Game(c.scores, c.first_mover, out);
        for (int side = BLACK; side <= WHITE; ++side) {
            SCOPED_TRACE(side == WHITE ? "White" : "Black");
            EXPECT_NEAR(out[side].accuracy, c.accuracy[side], 1e-9);
            EXPECT_EQ(Accuracy_Text(out[side].accuracy), Accuracy_Text(c.accuracy[side]));
            EXPECT_EQ(out[side].average_centipawn_loss, c.loss[side]);
            EXPECT_EQ(out[side].inaccuracies, c.counts[side][0]);
            EXPECT_EQ(out[side].mistakes, c.counts[side][1]);
            EXPECT_EQ(out[side].blunders, c.counts[side][2]);
            EXPECT_EQ(out[side].moves, c.moves[side]);
        }
    }
}

TEST(ReviewGame, AGameWithoutMovesJudgesNothing) {
    for (const std::vector<Review_Score> &scores :
         {std::vector<Review_Score>{}, std::vector<Review_Score>{Cp(30)}}) {
        Side_Review out[2];
        Review_Game(scores, WHITE, out);
        for (int side = BLACK; side <= WHITE; ++side) {
            EXPECT_EQ(out[side].moves, 0);
            EXPECT_EQ(out[side].accuracy, 100);
            EXPECT_EQ(out[side].average_centipawn_loss, 0);
            EXPECT_EQ(out[side].inaccuracies + out[side].mistakes + out[side].blunders, 0);
        }
    }
}

} // namespace
