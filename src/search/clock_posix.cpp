// The search's millisecond clock on Linux and other POSIX systems, and in WebAssembly, where
// Emscripten's steady clock is the host's monotonic performance.now().
#include <chrono>

#include "search/search_state.h"

int64_t Process_Clock() {
    using namespace std::chrono;
    static const steady_clock::time_point process_start = steady_clock::now();
    return duration_cast<milliseconds>(steady_clock::now() - process_start).count();
}
