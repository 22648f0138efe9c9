// Standard output turned off and on by pointing descriptor 1 elsewhere. MinGW-w64 and Emscripten
// give the same POSIX names for it as Linux does.
#include <fcntl.h>
#include <unistd.h>

#include "bench_streams.h"

namespace {
int null_fd = -1;
int real_stdout = -1;
} // namespace

bool Prepare_Quiet_Output() {
    null_fd = open(Null_Device(), O_WRONLY);
    real_stdout = dup(1);
    return null_fd >= 0 && real_stdout >= 0;
}

void Quiet_Output() {
    dup2(null_fd, 1);
}

void Loud_Output() {
    dup2(real_stdout, 1);
}
