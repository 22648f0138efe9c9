/*
 * Reads command lines until the input ends and hands each to the handler its text selects. One
 * board lives in the loop and is passed by reference, so a position command sets up what a later
 * go searches. Commands without arguments are mostly compared whole, the others by prefix, and a
 * line that matches none gets a warning. The hash table and search_age outlive a command; uci and
 * ucinewgame reset both.
 */
#include <cstdio>
#include <cstring>

#include "board/hash_keys.h"
#include "hash/transposition.h"
#include "io/input.h"
#include "io/output.h"
#include "search/anytime_commands.h"
#include "uci/command_text.h"
#include "uci/uci.h"

static bool Line_Equals(const char *line, const char *word) {
    return std::strcmp(line, word) == 0;
}

static bool Line_Starts_With(const char *line, const char *word) {
    return std::strncmp(line, word, std::strlen(word)) == 0;
}

static void Uci_Identify() {
    Out("id name ");
    Out(ENGINE_NAME);
    Out("\n");
    Out("id author Morvane Eskel");
    Out("\n");
    Out("option name Hash type spin default 1 min 1 max 1024");
    Out("\n");
    // Done before uciok goes out, so a host that waits for it finds keys and table ready.
    Init_Hash_Keys();
    Hash_Init();
    Hash_Clear();
    search_age = 0;
    Out("uciok \n");
}

static void Uci_Set_Option(const char *line) {
    static const char hash_value[] = "Hash value ";
    const char *found = std::strstr(line, hash_value);
    if (found == nullptr)
        return;
    // sizeof counts the end mark, so minus 1 lands on the first digit: "Hash value 64" reads 64.
    const uint16_t megabytes = static_cast<uint16_t>(Read_Decimal(found + sizeof hash_value - 1));
    // Text without digits reads as 0 and leaves the table as it was.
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
        Answer_Isready();
    } else if (Line_Starts_With(line, "position ")) {
        Uci_Position(bitboard, line);
    } else if (Line_Starts_With(line, "go")) {
        // The prefix has no blank, so a bare "go" gets here too.
        Uci_Go(bitboard, line);
    } else if (Line_Equals(line, "quit")) {
        Quit_Engine();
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
