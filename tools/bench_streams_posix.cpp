#include <fcntl.h>
#include <unistd.h>

#include "bench_streams.h"

namespace {
int null_fd = -1;
int real_stdout = -1;
} // namespace

int Open_Silent_Input() {
    int ends[2];
    return pipe(ends) == 0 ? ends[0] : -1;
}

bool Prepare_Quiet_Output() {
    null_fd = open("/dev/null", O_WRONLY);
    real_stdout = dup(1);
    return null_fd >= 0 && real_stdout >= 0;
}

void Quiet_Output() {
    dup2(null_fd, 1);
}

void Loud_Output() {
    dup2(real_stdout, 1);
}
