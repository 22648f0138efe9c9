#include "search/time_budget.h"

#include "search/search_state.h"

namespace {

// A clock is shared among the moves still to play: MOVES_LEFT_AT_START less one for every two
// plies of the game, and never fewer than MOVES_LEFT_AT_LEAST.
constexpr int MOVES_LEFT_AT_START = 80, MOVES_LEFT_AT_LEAST = 20;
// A move's time divided by ITERATION_SHARE is the budget for starting iterations. One iteration
// may run ITERATION_HARD_FACTOR times that budget before the poll stops it.
constexpr int ITERATION_SHARE = 3, ITERATION_HARD_FACTOR = 30;

// The answer must arrive within a fixed move time or the clock: the search's cap is set this
// much before the limit, a tenth of it but never more than DEADLINE_MARGIN_MAX_MS.
constexpr double DEADLINE_MARGIN_SHARE = 10.0, DEADLINE_MARGIN_MAX_MS = 50.0;

// How long after "go" the first iteration may run, whatever the cap (milliseconds).
constexpr int64_t FIRST_ITERATION_GRACE_MS = 100;

// The process clock at which the search as a whole must have ended, for a limit in seconds:
// a little before it, so that the answer arrives in time.
int64_t Deadline_From(int64_t start, double seconds) {
    const double ms = seconds * 1000.0;
    double margin = ms / DEADLINE_MARGIN_SHARE;
    if (margin > DEADLINE_MARGIN_MAX_MS)
        margin = DEADLINE_MARGIN_MAX_MS;
    return start + static_cast<int64_t>(ms - margin);
}

} // namespace

Time_Budget Plan_Time_Budget(const Search_Limits &limits, uint8_t white, int64_t go_clock) {
    Time_Budget budget{};

    // The iteration limit and the base time of the move: a fixed move time, or the own clock
    // shared among the moves still to play plus the increment. movestogo only marks the clocks
    // as given (a missing clock then counts as -1 second); its value is never used.
    const double clock_time = white ? limits.wtime : limits.btime;
    const double increment = white ? limits.winc : limits.binc;
    int moves_left = MOVES_LEFT_AT_START - game_move_count / 2;
    if (moves_left < MOVES_LEFT_AT_LEAST)
        moves_left = MOVES_LEFT_AT_LEAST;
    bool has_base = false;
    double base = 0;
    if (limits.depth != COUNT_NOT_GIVEN) {
        budget.max_depth = limits.depth;
    } else if (limits.infinite) {
        budget.max_depth = DEEPEST_ITERATION;
    } else if (limits.movetime != SECONDS_NOT_GIVEN) {
        budget.max_depth = DEEPEST_ITERATION;
        base = limits.movetime;
        has_base = true;
    } else if (limits.movestogo != COUNT_NOT_GIVEN || limits.wtime != SECONDS_NOT_GIVEN ||
               limits.btime != SECONDS_NOT_GIVEN) {
        budget.max_depth = DEEPEST_ITERATION;
        base = clock_time / moves_left + increment;
        has_base = true;
    }

    // The two limits on single iterations: a budget for starting one and a hard limit for one.
    budget.iteration_budget = has_base ? base / ITERATION_SHARE : NO_ITERATION_BUDGET;
    budget.time_limit = ITERATION_HARD_FACTOR * budget.iteration_budget;

    // The whole search never outlasts a fixed move time, nor half of the remaining clock. The
    // first iteration may run past that cap for a short grace: it normally costs well under a
    // millisecond, and without it the answer would be the first generated move, which may hang
    // a piece; the grace still cuts a capture tree that explodes in a crowded position.
    int64_t deadline = NO_DEADLINE;
    if (!limits.infinite) {
        if (limits.movetime >= 0)
            deadline = Deadline_From(go_clock, limits.movetime);
        if (clock_time >= 0) {
            const int64_t half_clock = Deadline_From(go_clock, clock_time / 2);
            if (deadline == NO_DEADLINE || half_clock < deadline)
                deadline = half_clock;
        }
    }
    budget.deadline = deadline;
    budget.first_iteration_deadline = deadline;
    if (deadline != NO_DEADLINE && deadline < go_clock + FIRST_ITERATION_GRACE_MS)
        budget.first_iteration_deadline = go_clock + FIRST_ITERATION_GRACE_MS;
    return budget;
}
