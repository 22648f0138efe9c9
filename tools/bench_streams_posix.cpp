// The bench's pipe and null device on POSIX systems, and in WebAssembly, whose file system has
// both.
#include <unistd.h>

#include "bench_streams.h"

int Open_Silent_Input() {
    int ends[2];
    return pipe(ends) == 0 ? ends[0] : -1;
}

const char *Null_Device() {
    return "/dev/null";
}
