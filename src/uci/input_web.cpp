// Standard input in WebAssembly (Emscripten): the host page or Node.js writes command bytes into a
// ring in a SharedArrayBuffer and the engine, running in a worker, reads them from there. The
// read blocks with Atomics.wait, so a search polls its input exactly as on the console; the host
// closing the ring is the end of input. A descriptor other than standard input (the bench
// tool's quiet pipe) is read through Emscripten's own file system instead.
#include "uci/input_source.h"

#include <cerrno>
#include <emscripten.h>
#include <poll.h>
#include <unistd.h>

// The ring's layout is shared with the host side (web/lib/ring.js): a header of Int32 words,
// then the data bytes. Indexes run free and wrap modulo 2^32; the host bumps the event word after
// every write and when it closes, so that a waiting reader never misses either.
EM_JS(int, Ring_Read, (char *buffer, int size), {
    const ring = Module["zantorRing"];
    const header = new Int32Array(ring, 0, 4);
    const WRITE = 0, READ = 1, CLOSED = 2, EVENT = 3;
    const capacity = ring.byteLength - 16;
    const data = new Uint8Array(ring, 16, capacity);
    // Whatever the engine wrote so far must reach the host before it waits for a reply.
    if (Module["zantorFlush"])
        Module["zantorFlush"]();
    for (;;) {
        const event = Atomics.load(header, EVENT);
        const write = Atomics.load(header, WRITE);
        const read = Atomics.load(header, READ);
        const waiting = (write - read) >>> 0;
        if (waiting > 0) {
            const count = Math.min(waiting, size);
            const start = (read >>> 0) % capacity;
            const first = Math.min(count, capacity - start);
            HEAPU8.set(data.subarray(start, start + first), buffer);
            if (count > first)
                HEAPU8.set(data.subarray(0, count - first), buffer + first);
            Atomics.store(header, READ, (read + count) | 0);
            // The host may be holding back bytes that did not fit.
            Atomics.notify(header, READ);
            return count;
        }
        if (Atomics.load(header, CLOSED) != 0)
            return 0;
        Atomics.wait(header, EVENT, event);
    }
});

EM_JS(int, Ring_Probe, (), {
    const header = new Int32Array(Module["zantorRing"], 0, 4);
    const WRITE = 0, READ = 1, CLOSED = 2;
    if (Atomics.load(header, WRITE) != Atomics.load(header, READ))
        return 1;
    return Atomics.load(header, CLOSED) != 0 ? 1 : 0;
});

// Standard input is the ring; any other descriptor is a file of Emscripten's file system.
static int input_fd = 0;

void Input_Source_Use_Descriptor(int fd) {
    input_fd = fd;
}

size_t Input_Source_Read(char *buffer, size_t size) {
    if (input_fd == 0)
        return static_cast<size_t>(Ring_Read(buffer, static_cast<int>(size)));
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
    if (input_fd == 0)
        return Ring_Probe();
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
