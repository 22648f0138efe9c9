#include "uci/input.h"

#include "uci/input_source.h"

// Our own read-ahead: standard input is read in blocks, so the probe must look here first.
static char pending[65536];
static size_t pending_start = 0;
static size_t pending_end = 0;
static bool input_ended = false;

void Input_Use_Descriptor(int fd) {
    Input_Source_Use_Descriptor(fd);
    pending_start = pending_end = 0;
    input_ended = false;
}

// Refills the read-ahead; false at end of input (or a read error, treated alike).
static bool Fill_Pending() {
    if (input_ended)
        return false;
    const size_t got = Input_Source_Read(pending, sizeof pending);
    if (got == 0) {
        input_ended = true;
        return false;
    }
    pending_start = 0;
    pending_end = got;
    return true;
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
    return Input_Source_Probe();
}
