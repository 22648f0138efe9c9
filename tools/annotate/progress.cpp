// The progress line, written over in place after a carriage return.
#include "progress.h"

#include <chrono>
#include <cstdio>

namespace {
// Seconds on a clock that never runs backwards; its zero point is arbitrary, so only differences
// between two calls mean anything.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void Start_Progress(Progress &progress, bool shown, long long input_bytes) {
    progress.shown = shown;
    // Counting the start as a showing keeps the line back for the first quarter second, unless the
    // call is final.
    progress.start = progress.last_shown = Now();
    progress.input_bytes = input_bytes;
}

void Show_Progress(Progress &progress, long games, long long positions, long long bytes_read,
                   long games_in_input, bool final) {
    if (!progress.shown)
        return;
    const double now = Now();
    if (!final && now - progress.last_shown < 0.25)
        return;
    progress.last_shown = now;
    const double elapsed = now - progress.start;
    char line[160];
    int length = std::snprintf(line, sizeof line, "%ld games, %lld positions, %.1f positions/s",
                               games, positions, elapsed > 0 ? positions / elapsed : 0.0);
    // Stays 0, which means no estimate, when the input's size is unknown, or when all bytes are
    // read but the games are not yet counted.
    double share_done = 0;
    if (games_in_input > 0)
        share_done = static_cast<double>(games) / static_cast<double>(games_in_input);
    else if (bytes_read < progress.input_bytes) // all read: the reader may be games ahead
        share_done = static_cast<double>(bytes_read) / static_cast<double>(progress.input_bytes);
    // snprintf returns the length it wanted, so a cut line gives a length past the buffer, where
    // nothing may be appended.
    if (!final && share_done > 0 && share_done <= 1 && length > 0 &&
        length < static_cast<int>(sizeof line)) {
        // After 30 s with a quarter done: 30 * 0.75 / 0.25 = 90 s, shown as "0:01:30 left".
        const long seconds = static_cast<long>(elapsed * (1 - share_done) / share_done + 0.5);
        length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length),
                                ", %ld:%02ld:%02ld left", seconds / 3600, seconds / 60 % 60,
                                seconds % 60);
    }
    // Blanks over what a longer line before left.
    std::fprintf(stderr, "\r%-78s%s", line, final ? "\n" : "");
    std::fflush(stderr);
}

void Progress_Message(const Progress &progress, const std::string &message) {
    // Wipes the 78 columns first, or a short message would end in remains of the progress line.
    if (progress.shown)
        std::fprintf(stderr, "\r%-78s\r", "");
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}
