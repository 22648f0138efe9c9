// lichess's rules for judging moves (its WinPercent.scala, Advice.scala, AccuracyPercent.scala and
// AccuracyCP.scala in lichess-org/lila), in portable arithmetic; docs/annotate.md has the sources.
#include "review.h"

#include <cmath>
#include <limits>

namespace {

// Centipawns beyond this count as this; a mate counts as it too.
constexpr int CP_CEILING = 1000;
// Winning chances 2 / (1 + e^(SLOPE * cp)) - 1 (lichess pull request 11148).
constexpr double WINNING_CHANCES_SLOPE = -0.00368208;
// A drop in the mover's winning chances of at least this much earns the mark.
constexpr double BLUNDER_DROP = 0.3;
constexpr double MISTAKE_DROP = 0.2;
constexpr double INACCURACY_DROP = 0.1;
// A move that lets the opponent force mate: the mover's score before it decides the mark.
constexpr int MATE_CREATED_INACCURACY_BELOW = -999;
constexpr int MATE_CREATED_MISTAKE_BELOW = -700;
// A move that lets a forced mate go: the mover's score after it decides the mark.
constexpr int MATE_LOST_INACCURACY_ABOVE = 999;
constexpr int MATE_LOST_MISTAKE_ABOVE = 700;
// Accuracy of a move: SCALE * e^(DECAY * drop in win percentage) + OFFSET, plus a bonus for the
// analysis' own uncertainty, within 0..100 (lichess's fit of its sample curve).
constexpr double ACCURACY_SCALE = 103.1668100711649;
constexpr double ACCURACY_DECAY = -0.04354415386753951;
constexpr double ACCURACY_OFFSET = -3.166924740191411;
constexpr double ACCURACY_BONUS = 1;
// The volatility weights: windows of a tenth of the game's moves within these sizes, each
// weighted by its win percentages' standard deviation within these bounds.
constexpr int WINDOW_MOVES_PER_PLY = 10;
constexpr int MIN_WINDOW = 2;
constexpr int MAX_WINDOW = 8;
constexpr double MIN_WEIGHT = 0.5;
constexpr double MAX_WEIGHT = 12;
// The harmonic mean counts an accuracy below this as this.
constexpr double HARMONIC_FLOOR = 1;

constexpr int NAG_INACCURACY = 6;
constexpr int NAG_MISTAKE = 2;
constexpr int NAG_BLUNDER = 4;

// ln 2 split so that k * LN2_HI is exact for every k that a double's exponent allows.
constexpr double LN2_HI = 6.93147180369123816490e-01;
constexpr double LN2_LO = 1.90821492927058770002e-10;
constexpr double INV_LN2 = 1.44269504088896338700e+00;
// e^x overflows above and is below the least double under these.
constexpr double EXP_OVERFLOW = 709.782712893383973096;
constexpr double EXP_UNDERFLOW = -745.13321910194110842;
// Terms of the series for e^r, |r| <= ln 2 / 2: the next term is below 2^-60.
constexpr int EXP_SERIES_TERMS = 14;

const char ARROW[] = "\xe2\x86\x92"; // U+2192, in UTF-8 whatever the compiler's character set

// A product rounded on its own. Compilers may fuse a product into the following addition (one
// rounding instead of two) on processors that have the instruction and not elsewhere; a value
// that went through memory cannot be fused, so every machine rounds as the JVM behind lichess.
double Product(double a, double b) {
    volatile double rounded = a * b;
    return rounded;
}

int Ceiled_Cp(Review_Score s) {
    switch (s.kind) {
    case SCORE_CP:
        return s.value > CP_CEILING ? CP_CEILING : s.value < -CP_CEILING ? -CP_CEILING : s.value;
    case SCORE_MATE:
        // lichess gives a mate in 0 the losing side's sign; our checkmates have their own kind.
        return s.value > 0 ? CP_CEILING : -CP_CEILING;
    case SCORE_CHECKMATED:
        break;
    }
    return s.value > 0 ? CP_CEILING : -CP_CEILING;
}

double Clamped(double x, double low, double high) {
    return x < low ? low : x > high ? high : x;
}

// "1.30", "-0.05": centipawns as pawns with two decimals, digit for digit.
std::string Pawns_Text(long long cp) {
    std::string text = cp < 0 ? "-" : "";
    const long long magnitude = cp < 0 ? -cp : cp;
    const long long hundredths = magnitude % 100;
    text += std::to_string(magnitude / 100) + ".";
    text += static_cast<char>('0' + hundredths / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

// A mate in the mover's view: > 0 the mover mates. A checkmate on the board is the mover's own.
bool Mover_Mate(Review_Score s, Side mover, int &mate) {
    if (s.kind == SCORE_CP)
        return false;
    mate = s.kind == SCORE_CHECKMATED ? (s.value > 0 ? 1 : -1) : s.value;
    if (mover == BLACK)
        mate = -mate;
    return true;
}

int Mover_Cp(Review_Score s, Side mover) {
    if (s.kind != SCORE_CP)
        return 0; // lichess reads a missing centipawn score as 0
    return mover == WHITE ? s.value : -s.value;
}

Move_Advice Advice_Of(Judgement judgement, const std::string &description, Review_Score before,
                      Review_Score after) {
    const int nags[] = {0, NAG_INACCURACY, NAG_MISTAKE, NAG_BLUNDER};
    return {judgement, nags[judgement],
            "(" + Advice_Score_Text(before) + " " + ARROW + " " + Advice_Score_Text(after) + ") " +
                description + "."};
}

const char *Judgement_Name(Judgement judgement) {
    switch (judgement) {
    case JUDGEMENT_INACCURACY:
        return "Inaccuracy";
    case JUDGEMENT_MISTAKE:
        return "Mistake";
    case JUDGEMENT_BLUNDER:
        return "Blunder";
    case JUDGEMENT_NONE:
        break;
    }
    return "";
}

// Population standard deviation of values[first .. first + count).
double Standard_Deviation(const std::vector<double> &values, size_t first, size_t count) {
    double sum = 0;
    for (size_t i = first; i < first + count; ++i)
        sum = sum + values[i];
    const double mean = sum / static_cast<double>(count);
    double squares = 0;
    for (size_t i = first; i < first + count; ++i) {
        const double deviation = values[i] - mean;
        squares = squares + Product(deviation, deviation);
    }
    return std::sqrt(squares / static_cast<double>(count));
}

// lichess's game accuracy of each side from the win percentages of positions 0 .. n.
void Game_Accuracy(const std::vector<double> &win_percents, Side first_mover, Side_Review out[2]) {
    const size_t moves = win_percents.size() - 1;
    size_t window = moves / WINDOW_MOVES_PER_PLY;
    window = window < MIN_WINDOW ? MIN_WINDOW : window > MAX_WINDOW ? MAX_WINDOW : window;
    if (window > win_percents.size())
        window = win_percents.size();
    double weighted_sum[2] = {0, 0}, weight_sum[2] = {0, 0}, reciprocal_sum[2] = {0, 0};
    for (size_t i = 0; i < moves; ++i) {
        // Move i's window ends at the position after it; the first moves share the first window.
        const size_t first = i + 2 > window ? i + 2 - window : 0;
        const double weight =
            Clamped(Standard_Deviation(win_percents, first, window), MIN_WEIGHT, MAX_WEIGHT);
        const Side mover = i % 2 == 0 ? first_mover : static_cast<Side>(WHITE - first_mover);
        const double before = win_percents[i], after = win_percents[i + 1];
        // Win percentages are White's: Black's are the complement, so Black's loss is a rise.
        const double accuracy =
            mover == WHITE ? Move_Accuracy(before, after) : Move_Accuracy(after, before);
        weighted_sum[mover] = weighted_sum[mover] + Product(accuracy, weight);
        weight_sum[mover] = weight_sum[mover] + weight;
        reciprocal_sum[mover] =
            reciprocal_sum[mover] + 1 / (accuracy < HARMONIC_FLOOR ? HARMONIC_FLOOR : accuracy);
    }
    for (int side = BLACK; side <= WHITE; ++side) {
        if (out[side].moves == 0) {
            out[side].accuracy = 100;
            continue;
        }
        const double weighted = weighted_sum[side] / weight_sum[side];
        const double harmonic = out[side].moves / reciprocal_sum[side];
        out[side].accuracy = Clamped((weighted + harmonic) / 2, 0, 100);
    }
}

} // namespace

double Portable_Exp(double x) {
    if (x != x)
        return x;
    if (x > EXP_OVERFLOW)
        return std::numeric_limits<double>::infinity();
    if (x < EXP_UNDERFLOW)
        return 0;
    // x = k ln 2 + r with |r| <= ln 2 / 2, so e^x = 2^k e^r.
    const double scaled = Product(x, INV_LN2);
    const int k = static_cast<int>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    const double r = (x - Product(k, LN2_HI)) - Product(k, LN2_LO);
    // e^r = 1 + r (1 + r/2 (1 + r/3 (...))), innermost first.
    double series = 1;
    for (int n = EXP_SERIES_TERMS; n >= 1; --n)
        series = 1 + Product(r, series) / n;
    // Scaling by 2 is exact; halving stays exact down to the least normal double, which only
    // results below e^-708 pass.
    for (int i = 0; i < k; ++i)
        series = series * 2;
    for (int i = 0; i > k; --i)
        series = series / 2;
    return series;
}

double Winning_Chances(Review_Score s) {
    const double chances = 2 / (1 + Portable_Exp(Product(WINNING_CHANCES_SLOPE, Ceiled_Cp(s)))) - 1;
    return Clamped(chances, -1, 1);
}

double Win_Percent(Review_Score s) {
    return 50 + Product(50, Winning_Chances(s));
}

double Move_Accuracy(double before, double after) {
    if (after >= before)
        return 100;
    const double drop = before - after;
    const double raw =
        Product(ACCURACY_SCALE, Portable_Exp(Product(ACCURACY_DECAY, drop))) + ACCURACY_OFFSET;
    return Clamped(raw + ACCURACY_BONUS, 0, 100);
}

std::string Eval_Text(Review_Score s) {
    switch (s.kind) {
    case SCORE_CP:
        return Pawns_Text(s.value);
    case SCORE_MATE:
        return "#" + std::to_string(s.value);
    case SCORE_CHECKMATED:
        break;
    }
    return "";
}

std::string Advice_Score_Text(Review_Score s) {
    switch (s.kind) {
    case SCORE_CP:
        return Pawns_Text(s.value);
    case SCORE_MATE:
        return "Mate in " +
               std::to_string(s.value < 0 ? -static_cast<long long>(s.value) : s.value);
    case SCORE_CHECKMATED:
        break;
    }
    return "Checkmate";
}

Move_Advice Advise_Move(Review_Score before, Review_Score after, Side mover) {
    // Two centipawn scores: the drop in the mover's winning chances decides.
    if (before.kind == SCORE_CP && after.kind == SCORE_CP) {
        const double change = Winning_Chances(after) - Winning_Chances(before);
        const double drop = mover == WHITE ? -change : change;
        const Judgement judgement = drop >= BLUNDER_DROP      ? JUDGEMENT_BLUNDER
                                    : drop >= MISTAKE_DROP    ? JUDGEMENT_MISTAKE
                                    : drop >= INACCURACY_DROP ? JUDGEMENT_INACCURACY
                                                              : JUDGEMENT_NONE;
        if (judgement == JUDGEMENT_NONE)
            return {JUDGEMENT_NONE, 0, ""};
        return Advice_Of(judgement, Judgement_Name(judgement), before, after);
    }
    // A mate appears or goes: how good the mover's position was, or still is, decides.
    int mate_before = 0, mate_after = 0;
    const bool had_mate = Mover_Mate(before, mover, mate_before);
    const bool has_mate = Mover_Mate(after, mover, mate_after);
    if (!had_mate && has_mate && mate_after < 0) {
        const int cp = Mover_Cp(before, mover);
        const Judgement judgement = cp < MATE_CREATED_INACCURACY_BELOW ? JUDGEMENT_INACCURACY
                                    : cp < MATE_CREATED_MISTAKE_BELOW  ? JUDGEMENT_MISTAKE
                                                                       : JUDGEMENT_BLUNDER;
        return Advice_Of(judgement, "Checkmate is now unavoidable", before, after);
    }
    if (had_mate && mate_before > 0 && (!has_mate || mate_after < 0)) {
        const int cp = Mover_Cp(after, mover);
        const Judgement judgement = cp > MATE_LOST_INACCURACY_ABOVE ? JUDGEMENT_INACCURACY
                                    : cp > MATE_LOST_MISTAKE_ABOVE  ? JUDGEMENT_MISTAKE
                                                                    : JUDGEMENT_BLUNDER;
        return Advice_Of(judgement, "Lost forced checkmate sequence", before, after);
    }
    return {JUDGEMENT_NONE, 0, ""};
}

void Review_Game(const std::vector<Review_Score> &scores, Side first_mover, Side_Review out[2]) {
    for (int side = BLACK; side <= WHITE; ++side)
        out[side] = NO_MOVES_REVIEWED;
    if (scores.size() < 2)
        return;
    long long loss_sum[2] = {0, 0};
    std::vector<double> win_percents;
    win_percents.reserve(scores.size());
    win_percents.push_back(Win_Percent(scores[0]));
    for (size_t k = 1; k < scores.size(); ++k) {
        const Side mover = (k - 1) % 2 == 0 ? first_mover : static_cast<Side>(WHITE - first_mover);
        Side_Review &review = out[mover];
        ++review.moves;
        switch (Advise_Move(scores[k - 1], scores[k], mover).judgement) {
        case JUDGEMENT_INACCURACY:
            ++review.inaccuracies;
            break;
        case JUDGEMENT_MISTAKE:
            ++review.mistakes;
            break;
        case JUDGEMENT_BLUNDER:
            ++review.blunders;
            break;
        case JUDGEMENT_NONE:
            break;
        }
        // Centipawn loss: the fall of the mover's clamped score, never below 0.
        const int change = Ceiled_Cp(scores[k]) - Ceiled_Cp(scores[k - 1]);
        const int loss = mover == WHITE ? -change : change;
        loss_sum[mover] += loss > 0 ? loss : 0;
        win_percents.push_back(Win_Percent(scores[k]));
    }
    for (int side = BLACK; side <= WHITE; ++side) {
        // The mean rounded half up, as the JVM's Math.round does, in integers.
        const long long moves = out[side].moves;
        if (moves > 0)
            out[side].average_centipawn_loss =
                static_cast<int>((2 * loss_sum[side] + moves) / (2 * moves));
    }
    Game_Accuracy(win_percents, first_mover, out);
}

std::string Accuracy_Text(double accuracy) {
    if (!(accuracy >= 0)) // below 0, or not a number
        accuracy = 0;
    const double tenths = Product(Clamped(accuracy, 0, 100), 10) + 0.5;
    const long long rounded = static_cast<long long>(tenths);
    return std::to_string(rounded / 10) + "." + static_cast<char>('0' + rounded % 10);
}
