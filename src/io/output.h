// Writing to standard output, which is unbuffered: every piece reaches the GUI at once.
#pragma once
#include <cstdint>

void Out(const char *text);
void Out_Char(char c);
void Out_Number(int64_t value);
void Out_Unsigned(uint64_t value);
void Out_Flush();
