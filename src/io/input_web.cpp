// Standard input in WebAssembly (Emscripten): the host page or Node.js sends command bytes through
// a channel that the engine's worker reads (web/lib/engine-worker.cjs): a ring in a
// SharedArrayBuffer, or the page's service worker where that is missing. Either read blocks, so a
// search polls its input exactly as on the console; the host closing the channel is the end of
// input. A descriptor other than standard input (the bench tool's quiet pipe) is read through
// Emscripten's own file system instead.
#include <emscripten.h>

#include "io/descriptor_posix.h"
#include "io/input_source.h"

EM_JS(int, Channel_Read, (char *buffer, int size), {
    // Whatever the engine wrote so far must reach the host before it waits for a reply.
    if (Module["zantorFlush"])
        Module["zantorFlush"]();
    const bytes = Module["zantorInput"].read(size);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

EM_JS(int, Channel_Probe, (), { return Module["zantorInput"].probe() ? 1 : 0; });

// Standard input is the channel; any other descriptor is a file of Emscripten's file system.
static int input_fd = 0;

void Input_Source_Use_Descriptor(int fd) {
    input_fd = fd;
}

size_t Input_Source_Read(char *buffer, size_t size) {
    if (input_fd == 0)
        return static_cast<size_t>(Channel_Read(buffer, static_cast<int>(size)));
    return Descriptor_Read(input_fd, buffer, size);
}

int Input_Source_Probe() {
    if (input_fd == 0)
        return Channel_Probe();
    return Descriptor_Probe(input_fd);
}
