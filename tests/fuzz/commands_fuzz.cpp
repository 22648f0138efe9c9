// libFuzzer target: the input is a sequence of command lines for the dispatcher, as a GUI
// would send them. Searches are kept short by appending a depth limit and a move time to every
// go command, so that the go parser still sees the fuzzed limits but each input ends quickly;
// a watchdog ends the searches those limits cannot bound.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "search/search_state.h"
#include "uci/command_text.h"

namespace {

Board_Position record;

// Searches, searches free of every time limit, and table sizes per input, beyond which lines
// are dropped: a search may cost up to its move time (500 ms) and a free one up to
// SEARCH_BOUND, so an input stays well inside the fuzz run's -timeout=10 (seconds) even on a
// loaded machine.
constexpr int MAX_SEARCHES = 8;
constexpr int MAX_FREE_SEARCHES = 2;
constexpr int MAX_RESIZES = 4;

// A search still running after this long is sent "stop" by the watchdog.
constexpr std::chrono::milliseconds SEARCH_BOUND{750};

struct Line_Counts {
    int searches = 0;
    int free_searches = 0;
    int resizes = 0;
};

// Rewrites a line so that it cannot end the process or run for long; false to drop it.
bool Tame(std::string &line, Line_Counts &counts) {
    // "quit" ends the process by design.
    if (line == "quit")
        return false;
    if (line.compare(0, 2, "go") == 0) {
        if (++counts.searches > MAX_SEARCHES)
            return false;
        if (line.find("infinite") != std::string::npos &&
            ++counts.free_searches > MAX_FREE_SEARCHES)
            return false;
        // A keyword left waiting for its value takes the "0" and the last depth wins. The move
        // time bounds a search whose capture tree explodes in a crowded position, unless the
        // line says "infinite" anywhere: that lifts every time limit, and only the depth and
        // the watchdog (SEARCH_BOUND) are left to end the search.
        line.resize(std::min(line.size(), LINE_BUFFER_SIZE - 32));
        line += " 0 depth 2 movetime 500";
        return true;
    }
    if (line.compare(0, 10, "setoption ") == 0) {
        // Any size up to 1024 megabytes is valid, but clearing a large table takes long.
        static const std::string hash_value = "Hash value ";
        const size_t at = line.find(hash_value);
        if (at == std::string::npos)
            return true;
        if (++counts.resizes > MAX_RESIZES)
            return false;
        if (static_cast<uint16_t>(Read_Decimal(line.c_str() + at + hash_value.size())) > 4)
            line = line.substr(0, at) + "Hash value 4";
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::Set_Up_Engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Each input starts from a fresh game: empty record, cleared table.
    Clear_Position(record);
    game_move_count = 0;
    search_age = 0;
    Hash_Clear();
    fuzz::Take_Output();

    const char *text = reinterpret_cast<const char *>(data);
    size_t start = 0;
    Line_Counts counts;
    while (start < size) {
        const void *newline = std::memchr(text + start, '\n', size - start);
        const size_t end =
            newline ? static_cast<size_t>(static_cast<const char *>(newline) - text) : size;
        std::string line(text + start, end - start);
        start = end + 1;
        // As the command loop reads it: no carriage return, no NUL inside, bounded length.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line = line.substr(0, line.find('\0'));
        if (line.size() > LINE_BUFFER_SIZE - 2)
            continue;
        if (!Tame(line, counts))
            continue;
        // Only a search can run long; a thread for every other line would slow the fuzzing.
        if (line.compare(0, 2, "go") == 0)
            fuzz::With_Stop_After(SEARCH_BOUND, [&] { Uci_Dispatch(record, line.c_str()); });
        else
            Uci_Dispatch(record, line.c_str());
        fuzz::Check_No_Diagnostics(fuzz::Take_Output());
    }
    return 0;
}
