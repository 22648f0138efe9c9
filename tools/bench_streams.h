// What the bench needs from the operating system's C runtime: an input that never holds a line,
// and standard output turned off and on. The pipe and the null device's name differ between
// Windows and POSIX systems (bench_streams_posix.cpp, bench_streams_windows.cpp); the rest is
// shared (bench_streams.cpp).
#pragma once

// A pipe's read end for the search to poll; nothing is ever written to it. -1 on failure.
int Open_Silent_Input();
// The name under which the system's null device opens.
const char *Null_Device();

// Makes ready to turn standard output off; false on failure.
bool Prepare_Quiet_Output();
// Standard output to the null device, and back to where it went before.
void Quiet_Output();
void Loud_Output();
