// The operating system's services for zantor-annotate in WebAssembly under Node.js (linked with
// Emscripten's NODERAWFS, so files are the machine's own: host_files_posix.cpp serves them). The
// program runs in a worker thread (web/lib/engine-worker.cjs) whose standard input is the channel
// the console programs read, and whose standard output and error leave through the worker's own
// writes, byte for byte.
#include <emscripten.h>

#include "host_system.h"

// The folder of the program's module (dist/), where the package's engine sits beside it.
EM_JS(void, Module_Folder, (char *buffer, int size),
      { stringToUTF8(__dirname + "/", buffer, size); });

EM_JS(int, Node_Cores, (), {
    const os = require("os");
    return os.availableParallelism ? os.availableParallelism() : os.cpus().length;
});

EM_JS(int, Node_Error_Is_Terminal, (), { return require("tty").isatty(2) ? 1 : 0; });

// A true sleep: Emscripten's nanosleep spins without threads.
EM_JS(void, Node_Pause, (double milliseconds),
      { Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, milliseconds); });

// NODERAWFS reads and writes descriptors 0 to 2 itself: reading fd 0 from a worker fails on a
// non-blocking pipe, and the console's main thread reads it already. Standard input is taken
// from the channel instead, standard output and error through the worker's writes (a write
// that fails, as to a closed pipe, fails the C library's write as it would natively).
EM_JS(void, Use_Worker_Streams, (), {
    const read = FS.read;
    const write = FS.write;
    FS.read = function(stream, buffer, offset, length, position) {
        if (stream.fd != 0)
            return read.apply(this, arguments);
        const bytes = Module["zantorInput"].read(length);
        buffer.set(bytes, offset);
        return bytes.length;
    };
    FS.write = function(stream, buffer, offset, length, position) {
        if (stream.fd != 1 && stream.fd != 2)
            return write.apply(this, arguments);
        if (!Module["zantorWrite"](stream.fd, buffer.subarray(offset, offset + length)))
            throw new FS.ErrnoError(ERRNO_CODES.EIO);
        return length;
    };
});

std::string Program_Folder(const char *) {
    char folder[4096];
    Module_Folder(folder, sizeof folder);
    return folder;
}

std::string Engine_File_Name() {
    return "zantor.cjs";
}

// An engine here is a WebAssembly module's file: named by its path, never looked up.
std::string Find_Program(const std::string &name) {
    return File_Exists(name) ? name : std::string();
}

int Usable_Cores() {
    const int cores = Node_Cores();
    return cores > 0 ? cores : 1;
}

void Pause_Microseconds(long long microseconds) {
    if (microseconds > 0)
        Node_Pause(static_cast<double>(microseconds) / 1000.0);
}

bool Standard_Error_Is_Terminal() {
    return Node_Error_Is_Terminal() == 1;
}

void Use_Binary_Standard_Streams() {
    Use_Worker_Streams();
}
