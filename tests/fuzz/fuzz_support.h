// What both fuzz targets need around the engine: standard output captured in memory so that
// the engine's diagnostic lines can be checked and nothing floods the terminal, a search input
// poll that never blocks and finds no line unless the harness puts one there, and a watchdog
// that ends a search the input lifted every limit from.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#include "board/hash_keys.h"
#include "hash/transposition.h"
#include "io/input.h"
#include "uci/uci.h"

namespace fuzz {

inline int captured_fd = -1;
// The engine's input: a pipe whose writing end only the watchdog uses.
inline int input_read_end = -1;
inline int input_write_end = -1;

// Once per process: standard output into a memory file, standard input replaced by an empty
// pipe whose writing end stays open (so the poll sees no end of input, and a line only when
// the watchdog writes one),
// then the engine set up as after "uci".
inline void Set_Up_Engine() {
    captured_fd = memfd_create("zantor-fuzz-stdout", 0);
    if (captured_fd < 0 || dup2(captured_fd, STDOUT_FILENO) < 0) {
        std::perror("fuzz: capturing standard output");
        std::abort();
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        std::perror("fuzz: pipe");
        std::abort();
    }
    input_read_end = pipe_ends[0];
    input_write_end = pipe_ends[1];
    Input_Use_Descriptor(input_read_end);
    Board_Position scratch;
    Clear_Position(scratch);
    Uci_Dispatch(scratch, "uci");
}

// Everything the engine wrote since the last call; the capture starts empty again.
inline std::string Take_Output() {
    std::fflush(stdout);
    std::string text;
    const off_t size = lseek(STDOUT_FILENO, 0, SEEK_END);
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        if (pread(STDOUT_FILENO, &text[0], text.size(), 0) != static_cast<ssize_t>(size))
            std::abort();
    }
    if (ftruncate(STDOUT_FILENO, 0) != 0 || lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
        std::abort();
    return text;
}

// Runs call (a command that may search) and, should it still run after the given time, sends
// "stop" down the engine's input as a GUI would: the search reads it at its next poll. Any
// "stop" left unread when the call returns is dropped, so the next command starts clean.
template <typename Call> void With_Stop_After(std::chrono::milliseconds bound, Call call) {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!returned.wait_for(lock, bound, [&] { return done; })) {
            if (write(input_write_end, "stop\n", 5) != 5)
                std::abort();
        }
    });
    call();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    returned.notify_one();
    watchdog.join();
    struct pollfd waiting = {input_read_end, POLLIN, 0};
    char drained[64];
    while (poll(&waiting, 1, 0) > 0 && read(input_read_end, drained, sizeof drained) > 0) {
    }
    // Also forgets what the engine had read ahead of the pipe.
    Input_Use_Descriptor(input_read_end);
}

// The engine prints these only when its incremental bookkeeping has gone wrong.
inline void Check_No_Diagnostics(const std::string &output) {
    for (const char *marker : {"ERROR", "white test_", "black test_"}) {
        const size_t at = output.find(marker);
        if (at != std::string::npos) {
            const size_t start = output.rfind('\n', at);
            const size_t from = start == std::string::npos ? 0 : start + 1;
            std::fprintf(stderr, "fuzz: engine diagnostic: %s\n",
                         output.substr(from, output.find('\n', at) - from).c_str());
            std::abort();
        }
    }
}

} // namespace fuzz
