/*
 * Writes text and decimal numbers to stdout through C stdio.
 */
#include "io/output.h"

#include <cinttypes>
#include <cstdio>

void Out(const char *text) {
    // Unlike puts, fputs appends no newline, so callers write their own.
    std::fputs(text, stdout);
}

void Out_Char(char c) {
    std::fputc(c, stdout);
}

void Out_Number(int64_t value) {
    std::printf("%" PRId64, value);
}

void Out_Unsigned(uint64_t value) {
    std::printf("%" PRIu64, value);
}

void Out_Flush() {
    std::fflush(stdout);
}
