#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/hash_keys.h"
#include "hash/transposition.h"
#include "io/input.h"
#include "io/output.h"
#include "uci/uci.h"

static bool Line_Equals(const char *line, const char *word) {
    return std::strcmp(line, word) == 0;
}

static bool Line_Starts_With(const char *line, const char *word) {
    return std::strncmp(line, word, std::strlen(word)) == 0;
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
        if (value > INT32_MAX) {
            // Out of range: clamp as the C library reports it.
            return negative ? INT32_MIN : INT32_MAX;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

static void Uci_Identify() {
    Out("id name Zantor");
    Out("\n");
    Out("id author Morvane Eskel");
    Out("\n");
    Out("option name Hash type spin default 1 min 1 max 1024");
    Out("\n");
    Init_Hash_Keys();
    Hash_Init();
    Hash_Clear();
    search_age = 0;
    Out("uciok \n");
}

static void Uci_Set_Option(const char *line) {
    const char *found = std::strstr(line, "Hash value ");
    if (found == nullptr)
        return;
    const uint16_t megabytes = static_cast<uint16_t>(Read_Decimal(found + 11));
    if (megabytes == 0)
        return;
    Hash_Resize(megabytes);
    Hash_Clear();
}

void Uci_Dispatch(Board_Position &bitboard, const char *line) {
    if (Line_Equals(line, "uci")) {
        Uci_Identify();
    } else if (Line_Starts_With(line, "setoption ")) {
        Uci_Set_Option(line);
    } else if (Line_Equals(line, "isready")) {
        Out("readyok \n");
        Out("\n");
    } else if (Line_Starts_With(line, "position ")) {
        Uci_Position(bitboard, line);
    } else if (Line_Starts_With(line, "go")) {
        Uci_Go(bitboard, line);
    } else if (Line_Equals(line, "quit")) {
        Hash_Release();
        std::exit(1);
    } else if (Line_Equals(line, "ucinewgame")) {
        search_age = 0;
        Hash_Clear();
    } else if (Line_Starts_With(line, "debug ") || Line_Equals(line, "ponderhit") ||
               Line_Equals(line, "stop")) {
        // Nothing to do: no debug output, no pondering, and no search to stop here.
    } else {
        Out("WARNING ! Unknown command");
        Out("\n");
    }
}

int Uci_Loop() {
    Board_Position bitboard;
    Clear_Position(bitboard);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    static char line_buffer[LINE_BUFFER_SIZE];
    for (;;) {
        const Line_Status status = Read_Line(line_buffer);
        if (status == LINE_END_OF_INPUT)
            break;
        if (status == LINE_TOO_LONG) {
            // Dropped whole: nothing of it may be taken for a command.
            Out("WARNING ! Unknown command");
            Out("\n");
            continue;
        }
        Uci_Dispatch(bitboard, line_buffer);
    }
    return 0;
}
