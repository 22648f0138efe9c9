#include <cstring>

#include "hash/transposition.h"
#include "io/input.h"
#include "search/search.h"
#include "uci/command_text.h"
#include "uci/uci.h"

static char token_buffer[LINE_BUFFER_SIZE];

void Uci_Go(Board_Position &bitboard, const char *line) {
    // 1. Every limit starts as not given.
    Search_Limits limits;

    // 2. A copy of the line to cut into tokens; the first is the word go.
    std::strncpy(token_buffer, line, sizeof token_buffer - 1);
    char *cursor = token_buffer;
    Next_Token(cursor);
    // 3. The keywords; a keyword without its value keeps the default.
    while (char *token = Next_Token(cursor)) {
        double *seconds = nullptr;
        if (std::strcmp(token, "infinite") == 0) {
            limits.infinite = 1;
            continue;
        }
        if (std::strcmp(token, "wtime") == 0)
            seconds = &limits.wtime;
        if (std::strcmp(token, "btime") == 0)
            seconds = &limits.btime;
        if (std::strcmp(token, "winc") == 0)
            seconds = &limits.winc;
        if (std::strcmp(token, "binc") == 0)
            seconds = &limits.binc;
        if (std::strcmp(token, "movetime") == 0)
            seconds = &limits.movetime;
        const bool depth = std::strcmp(token, "depth") == 0;
        const bool movestogo = std::strcmp(token, "movestogo") == 0;
        if (seconds == nullptr && !depth && !movestogo)
            continue;
        const char *value = Next_Token(cursor);
        if (value == nullptr)
            break;
        const int32_t number = Read_Decimal(value);
        if (seconds != nullptr)
            *seconds = number / 1000.0;
        if (depth)
            limits.depth = static_cast<uint8_t>(number);
        if (movestogo)
            limits.movestogo = static_cast<uint8_t>(number);
    }

    // 4. Age the table.
    Hash_Age_For_New_Search();

    // 5. Search and answer.
    Iterative_Deepening(bitboard, limits);
}
