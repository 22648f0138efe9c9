// What the bench needs from the operating system's C runtime, which differs between Windows and
// POSIX systems: an input that never holds a line, and standard output turned off and on.
#pragma once

// A pipe's read end for the search to poll; nothing is ever written to it. -1 on failure.
int Open_Silent_Input();
// Makes ready to turn standard output off; false on failure.
bool Prepare_Quiet_Output();
// Standard output to the null device, and back to where it went before.
void Quiet_Output();
void Loud_Output();
