#include "search/search_state.h"

#include <chrono>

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

int64_t Process_Clock() {
    using namespace std::chrono;
    static const steady_clock::time_point process_start = steady_clock::now();
    return duration_cast<milliseconds>(steady_clock::now() - process_start).count();
}
