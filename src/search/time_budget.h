// The go command's limits turned into an iteration limit and the search's time limits.
#pragma once
#include <cstdint>

#include "search/search.h"

// The deepest iteration any search runs.
constexpr int DEEPEST_ITERATION = 50;

// iteration_budget when the search has none, and deadline when it has no cap.
constexpr double NO_ITERATION_BUDGET = -1;
constexpr int64_t NO_DEADLINE = -1;

// What the driver takes from the go command's limits.
struct Time_Budget {
    // The deepest iteration to run; 0 when none runs.
    uint8_t max_depth;
    // Seconds: no iteration starts after one that took longer (from BUDGET_CHECK_MIN_DEPTH on).
    double iteration_budget;
    // Seconds one iteration may run before the poll stops it; 0 or less: no limit.
    double time_limit;
    // Process clock (milliseconds) at which the whole search ends, and the later one the first
    // iteration is given; NO_DEADLINE for a search without a cap.
    int64_t deadline;
    int64_t first_iteration_deadline;
};

// From iteration BUDGET_CHECK_MIN_DEPTH on, a spent iteration budget stops the search.
constexpr int BUDGET_CHECK_MIN_DEPTH = 4;

// The budget of a search of the side to move (white non-zero for White) that the go command
// started at process clock go_clock.
Time_Budget Plan_Time_Budget(const Search_Limits &limits, uint8_t white, int64_t go_clock);
