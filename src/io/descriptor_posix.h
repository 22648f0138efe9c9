// Reading and probing a file descriptor with POSIX read() and a zero-timeout poll(): standard
// input on Linux, and in WebAssembly any descriptor of Emscripten's file system.
#pragma once
#include <cerrno>
#include <cstddef>
#include <poll.h>
#include <unistd.h>

// Reads at most size bytes, waiting until some arrive; 0 at end of input or on a read error.
inline size_t Descriptor_Read(int fd, char *buffer, size_t size) {
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        if (got > 0)
            return static_cast<size_t>(got);
        if (got < 0 && errno == EINTR)
            continue;
        return 0;
    }
}

// Non-zero when the descriptor holds unread bytes or has reached its end; never blocks.
inline int Descriptor_Probe(int fd) {
    struct pollfd probe;
    probe.fd = fd;
    probe.events = POLLIN;
    probe.revents = 0;
    const int ready = poll(&probe, 1, 0);
    // A closed or broken input counts as waiting: the read then meets its end.
    if (ready < 0)
        return errno == EINTR ? 0 : 1;
    return ready > 0 ? 1 : 0;
}
