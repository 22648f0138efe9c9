// zantor-bench: searches a fixed suite of positions to a fixed depth, each exactly as the engine
// does after "uci", "ucinewgame", "position fen ..." and "go depth N", and prints nodes and
// times. The total node count is the search's signature: any change in behaviour changes it.
//   zantor-bench [depth]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_streams.h"
#include "io/input.h"
#include "search/search_state.h"
#include "uci/uci.h"

namespace {

// Used when no argument is given. Node totals compare only between runs at the same depth, so
// changing this value changes what a plain run reports.
constexpr int DEFAULT_DEPTH = 9;

// Adding, removing or editing an entry changes the node total even when the search is unchanged.
// Reordering also renumbers the report lines, which count from 1 in this order.
const char *const bench_positions[] = {
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqk2r/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq - 4 5",
    "r1bqkb1r/pp3ppp/2nppn2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 7",
    "rnbqkb1r/ppp2ppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR b KQkq - 3 4",
    "r1bqk2r/2ppbppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQR1K1 b kq - 1 7",
    // Middlegames.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r2q1rk1/pp1bppbp/2np1np1/8/2BNP3/2N1BP2/PPPQ2PP/R3K2R w KQ - 5 10",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP2P/1BN1BP2/PPPQ2P1/2KR3R b - - 0 13",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/2KR3R w - - 0 14",
    "rnbq1rk1/pp2bppp/4pn2/2pp4/2PP4/2NBPN2/PP3PPP/R1BQK2R w KQ - 0 7",
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/3PP3/1BP2N1P/PP1N1PP1/R1BQR1K1 w - - 2 13",
    "1r2r1k1/5ppp/p2p4/2qPp3/2P1n3/4B3/PP3PPP/R2QR1K1 w - - 0 20",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7",
    // Tactical positions.
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
    "2r3k1/pp3ppp/8/3Q4/8/1B6/PPP2qPP/4R2K b - - 0 1",
    "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/5k2/8/8/8/8/1R6/4K3 w - - 0 1",
    "8/8/4kpp1/3p1b2/p6P/2B5/6P1/6K1 b - - 0 47",
    "8/pp3k2/2p1p3/3p1p2/3P1P2/2P1P3/PP3K2/8 w - - 0 30",
    "6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/3N4 b - - 0 1",
    "3b4/5kp1/1p1p1p1p/pP1PpP1P/P1P1P3/3KN3/8/8 w - - 0 1",
    "8/8/1p1k4/1P6/2K5/8/8/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
};

// A steady clock never runs backwards, so a change of the system time during a run cannot distort
// the result.
double Seconds_Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs one command line through the engine's dispatcher with its output thrown away.
void Dispatch_Quietly(Board_Position &bitboard, const char *line) {
    // Report text still in the stdio buffer must leave while descriptor 1 is the real output, or
    // it would go to the null device with the engine's.
    std::fflush(stdout);
    Quiet_Output();
    Uci_Dispatch(bitboard, line);
    // The engine's buffered text must be flushed before descriptor 1 is switched back, or it would
    // turn up among the report lines.
    std::fflush(stdout);
    Loud_Output();
}

} // namespace

int main(int argc, char **argv) {
    // atoi gives 0 for text that doesn't start with a number, so "abc" fails the range test below,
    // while "12x" passes as 12.
    const int depth = argc > 1 ? std::atoi(argv[1]) : DEFAULT_DEPTH;
    if (depth < 1 || depth > 50) {
        std::fprintf(stderr, "usage: zantor-bench [depth 1-50]\n");
        return 2;
    }
    // The search polls its input: give it one that never holds a line.
    const int quiet_input = Open_Silent_Input();
    if (quiet_input < 0)
        return 1;
    // Open_Silent_Input leaves the pipe's write end open, so the search's polling finds neither a
    // line nor an end of file.
    Input_Use_Descriptor(quiet_input);
    // Has to come before the first Dispatch_Quietly, which switches between the two descriptors
    // opened here.
    if (!Prepare_Quiet_Output())
        return 1;

    Board_Position bitboard;
    Clear_Position(bitboard);
    // Sent once and before the clock starts, so its cost is in no reported time.
    Dispatch_Quietly(bitboard, "uci");

    char go[32];
    std::snprintf(go, sizeof go, "go depth %d", depth);
    uint64_t total_nodes = 0;
    const auto bench_start = std::chrono::steady_clock::now();
    int number = 0;
    for (const char *fen : bench_positions) {
        char position[256];
        std::snprintf(position, sizeof position, "position fen %s", fen);
        // The time covers all three commands, so the work of "ucinewgame" and "position" counts
        // along with the search.
        const auto start = std::chrono::steady_clock::now();
        Dispatch_Quietly(bitboard, "ucinewgame");
        Dispatch_Quietly(bitboard, position);
        Dispatch_Quietly(bitboard, go);
        const double seconds = Seconds_Since(start);
        // Read before the next dispatch. The sum takes this global as the count of the search just
        // run, so "go" must return only when its search is over.
        total_nodes += search_total_nodes;
        std::printf("position %2d  nodes %12llu  time %8.3f s  %s\n", ++number,
                    static_cast<unsigned long long>(search_total_nodes), seconds, fen);
    }
    const double total_seconds = Seconds_Since(bench_start);
    std::printf("total nodes %llu\n", static_cast<unsigned long long>(total_nodes));
    std::printf("total time %.3f s\n", total_seconds);
    // The tiny divisor avoids dividing by zero when the clock shows no time passed. For example,
    // 3000000 nodes in 1.5 s print as 2000000.
    std::printf("nodes per second %.0f\n",
                total_nodes / (total_seconds > 0 ? total_seconds : 1e-9));
    return 0;
}
