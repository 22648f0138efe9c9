/*
 * Cuts a writable line into words in place and turns words into numbers and squares, with the
 * caller's cursor as its only state.
 */
#include "uci/command_text.h"

#include "board/position.h"

char *Next_Token(char *&cursor) {
    while (*cursor == ' ')
        ++cursor;
    if (*cursor == '\0')
        return nullptr;
    char *token = cursor;
    while (*cursor != '\0' && *cursor != ' ')
        ++cursor;
    // Stepping past the new terminator lets the next call go on; at the buffer's end the cursor
    // stays, so later calls return nullptr.
    if (*cursor == ' ')
        *cursor++ = '\0';
    return token;
}

int32_t Read_Decimal(const char *text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Tested after each digit, so the 64-bit value cannot overflow.
        if (value > INT32_MAX) {
            // Out of range: clamp as the C library reports it.
            return negative ? INT32_MIN : INT32_MAX;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int Read_Square(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8')
        return NO_SQUARE;
    return Square_At(file - 'a', rank - '1');
}
