// Standard input on Linux and other POSIX systems: read() and a zero-timeout poll().
#include "uci/input_source.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

static int input_fd = 0;

void Input_Source_Use_Descriptor(int fd) {
    input_fd = fd;
}

size_t Input_Source_Read(char *buffer, size_t size) {
    for (;;) {
        const ssize_t got = read(input_fd, buffer, size);
        if (got > 0)
            return static_cast<size_t>(got);
        if (got < 0 && errno == EINTR)
            continue;
        return 0;
    }
}

int Input_Source_Probe() {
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
