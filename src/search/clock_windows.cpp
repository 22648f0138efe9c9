// The search's millisecond clock on Windows: the performance counter, which never jumps with
// the wall clock and is finer than the tick count.
#include <windows.h>

#include "search/search_state.h"

int64_t Process_Clock() {
    static LARGE_INTEGER frequency = {};
    static LARGE_INTEGER start = {};
    if (frequency.QuadPart == 0) {
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so that the product cannot overflow.
    const int64_t ticks = now.QuadPart - start.QuadPart;
    return ticks / frequency.QuadPart * 1000 +
           ticks % frequency.QuadPart * 1000 / frequency.QuadPart;
}
