// Progress on standard error, for a person watching a terminal: games and positions done,
// positions per second and, when the input's size is known, the time left. It never touches
// the output, so its timing cannot change a byte of it.
#pragma once
#include <string>

struct Progress {
    bool shown = false;
    double start = 0, last_shown = 0;
    long long input_bytes = 0; // the input's size; 0: not known (a pipe)
};

void Start_Progress(Progress &progress, bool shown, long long input_bytes);
// Shows the figures, at most a few times a second unless final (the last call, which ends the
// line). The time left comes from the share of the input read, and once all of it is read
// (games_in_input > 0) from the share of its games written.
void Show_Progress(Progress &progress, long games, long long positions, long long bytes_read,
                   long games_in_input, bool final);
// Writes a message line to standard error over the progress line.
void Progress_Message(const Progress &progress, const std::string &message);
