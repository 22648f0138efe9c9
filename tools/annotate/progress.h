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
// line).
void Show_Progress(Progress &progress, long games, long long positions, long long bytes_read,
                   bool final);
// Writes a message line to standard error over the progress line.
void Progress_Message(const Progress &progress, const std::string &message);
