// The platform's side of standard input: raw reads and the probe. input_posix.cpp,
// input_windows.cpp and input_web.cpp each implement it; the build compiles the one for its
// platform.
#pragma once
#include <cstddef>

// Reads at most size bytes, waiting until some arrive; 0 at end of input or on a read error.
size_t Input_Source_Read(char *buffer, size_t size);

// Non-zero when the source holds unread bytes or has reached its end; never blocks or reads.
int Input_Source_Probe();

// Takes its input from this descriptor from now on.
void Input_Source_Use_Descriptor(int fd);
