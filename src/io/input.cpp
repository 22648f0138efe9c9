#include "io/input.h"

#include <cstring>

#include "io/input_source.h"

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

// Keeps what is unread at the front and reads more behind it; false at end of input (or a read
// error, treated alike). Reads only when there is room.
static bool Read_More() {
    if (input_ended)
        return false;
    const size_t unread = pending_end - pending_start;
    std::memmove(pending, pending + pending_start, unread);
    pending_start = 0;
    pending_end = unread;
    if (pending_end == sizeof pending)
        return true;
    const size_t got = Input_Source_Read(pending + pending_end, sizeof pending - pending_end);
    if (got == 0) {
        input_ended = true;
        return false;
    }
    pending_end += got;
    return true;
}

Line_Status Read_Line(char *buffer) {
    size_t length = 0;
    bool too_long = false;
    for (;;) {
        if (pending_start == pending_end && !Read_More()) {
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

// A whole line counts as waiting, and so does the end of input; the first part of a line does
// not, since reading it would wait for the rest. What the source holds is taken into the
// read-ahead first: the source's probe promises that this read does not wait.
int Input_Available() {
    for (;;) {
        const size_t unread = pending_end - pending_start;
        if (input_ended || unread == sizeof pending ||
            std::memchr(pending + pending_start, '\n', unread) != nullptr)
            return 1;
        if (!Input_Source_Probe())
            return 0;
        if (!Read_More())
            return 1;
    }
}
