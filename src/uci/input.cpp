#include "uci/input.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

// Our own read-ahead: standard input is read in blocks, so the probe must look here first.
static char pending[65536];
static size_t pending_start = 0;
static size_t pending_end = 0;
static bool input_ended = false;
static int input_fd = 0;

void Input_Use_Descriptor(int fd) {
    input_fd = fd;
    pending_start = pending_end = 0;
    input_ended = false;
}

// Refills the read-ahead; false at end of input (or a read error, treated alike).
static bool Fill_Pending() {
    if (input_ended)
        return false;
    for (;;) {
        const ssize_t got = read(input_fd, pending, sizeof pending);
        if (got > 0) {
            pending_start = 0;
            pending_end = static_cast<size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        input_ended = true;
        return false;
    }
}

Line_Status Read_Line(char *buffer) {
    size_t length = 0;
    bool too_long = false;
    for (;;) {
        if (pending_start == pending_end && !Fill_Pending()) {
            // A last line without its newline still counts as a line.
            if (length == 0 && !too_long)
                return LINE_END_OF_INPUT;
            break;
        }
        const char c = pending[pending_start++];
        if (c == '\n')
            break;
        // One character more than a line may hold, so that a carriage return can still go.
        if (length < LINE_BUFFER_SIZE - 1) {
            buffer[length++] = c;
        } else {
            too_long = true;
        }
    }
    if (!too_long && length > 0 && buffer[length - 1] == '\r')
        --length;
    if (length > LINE_BUFFER_SIZE - 2)
        too_long = true;
    buffer[too_long ? 0 : length] = '\0';
    return too_long ? LINE_TOO_LONG : LINE_READ;
}

int Input_Available() {
    if (pending_start != pending_end || input_ended)
        return 1;
    struct pollfd probe;
    probe.fd = input_fd;
    probe.events = POLLIN;
    probe.revents = 0;
    const int ready = poll(&probe, 1, 0);
    // A closed or broken input counts as waiting: the read then meets its end.
    if (ready < 0)
        return errno == EINTR ? 0 : 1;
    return ready > 0 ? 1 : 0;
}
