// Standard input: whole lines for the command loop and the poll, and a probe that never blocks.
#pragma once
#include <cstddef>

enum Line_Status { LINE_READ, LINE_TOO_LONG, LINE_END_OF_INPUT };

// Capacity of a line buffer; a line holds at most LINE_BUFFER_SIZE - 2 characters.
constexpr size_t LINE_BUFFER_SIZE = 65536;

// Reads one line into buffer (LINE_BUFFER_SIZE bytes) without its line end and without a
// carriage return before it. An over-long line is consumed whole and reported as too long
// (the buffer then holds an empty string).
Line_Status Read_Line(char *buffer);

// Non-zero when a whole line (or the end of input) is waiting, so that Read_Line will not
// block. Never blocks: bytes the platform already holds are moved into the read-ahead, and a
// line whose end has not come yet stays there until it has.
int Input_Available();

// Reads from this descriptor instead of standard input (tests, fuzzing and the bench tool).
void Input_Use_Descriptor(int fd);
