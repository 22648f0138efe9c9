// Standard input on Linux and other POSIX systems: read() and a zero-timeout poll().
#include "io/descriptor_posix.h"
#include "io/input_source.h"

static int input_fd = 0;

void Input_Source_Use_Descriptor(int fd) {
    input_fd = fd;
}

size_t Input_Source_Read(char *buffer, size_t size) {
    return Descriptor_Read(input_fd, buffer, size);
}

int Input_Source_Probe() {
    return Descriptor_Probe(input_fd);
}
