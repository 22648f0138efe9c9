// The bench's pipe and null device on Windows.
#include <fcntl.h>
#include <io.h>

#include "bench_streams.h"

int Open_Silent_Input() {
    int ends[2];
    return _pipe(ends, 4096, _O_BINARY) == 0 ? ends[0] : -1;
}

const char *Null_Device() {
    return "NUL";
}
