/*
 * Holds the search's shared state, zero at start except the deadline, and measures elapsed time
 * from two stored readings, not a live clock.
 */
#include "search/search_state.h"

uint8_t stop_search;
uint16_t poll_counter;
double time_limit;
int64_t search_deadline_clock = -1;
uint64_t node_count;
uint64_t root_node_count;
uint64_t search_total_nodes;
int64_t search_start_clock;
int64_t clock_now;
uint64_t search_keys[PLY_TABLE_SIZE];
Move killer_1[PLY_TABLE_SIZE];
Move killer_2[PLY_TABLE_SIZE];
Move current_line[PLY_TABLE_SIZE];
PV_Line principal_variation;
uint8_t best_from;
uint8_t best_to;
bool root_best_found;
uint64_t game_keys[GAME_KEYS_SIZE];
uint16_t game_move_count;

double Elapsed_Seconds() {
    const double seconds = (clock_now - search_start_clock) / 1000.0;
    // The floor keeps a division by the result finite: 5 ms gives 0.005, returned as 0.01.
    return seconds < 0.01 ? 0.01 : seconds;
}
