// Reading the words of a command line: blank-separated tokens, decimal numbers and squares.
#pragma once
#include <cstdint>

// Next blank-separated token of a writable buffer, zero-terminated in place, or nullptr at the
// buffer's end; cursor moves past it.
char *Next_Token(char *&cursor);

// Decimal reading as the C library's atoi does it, saturating instead of overflowing.
int32_t Read_Decimal(const char *text);

// The square of a file letter and a rank digit; NO_SQUARE when either is off the board.
constexpr int NO_SQUARE = -1;
int Read_Square(char file, char rank);
