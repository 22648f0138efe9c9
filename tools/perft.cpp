// zantor-perft: counts the legal leaf positions of a FEN to a depth, the engine's way
// (pseudo-legal moves, each made, then the own king tested unless the king guard shows that the
// move cannot expose it).
//   zantor-perft "<FEN>" <depth> [--divide] [--verify]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/hash_keys.h"
#include "board/move_text.h"
#include "board/position.h"
#include "make/make_move.h"
#include "make/self_check.h"
#include "movegen/movegen.h"
#include "uci/uci.h"

static bool verify = false;
static uint64_t verify_failures = 0;

static void Fail(const char *what, const Move_List &list, int i) {
    char text[6];
    Move_Text(list.moves[i], text);
    std::printf("VERIFY FAILED: %s after %s\n", what, text);
    ++verify_failures;
}

// Counts the leaves below p; at the root of a divide run, also prints each move's count. The
// checks of a verify run are compiled in only there, so that a timed run pays nothing for them.
template <Side S, bool Verify> uint64_t Perft(Board_Position &p, int depth, bool divide) {
    Move_List list;
    Generate_Captures<S>(list, p);
    Generate_Quiet<S>(list, p);
    // Most moves cannot expose the own king: those skip the king test.
    const King_Guard guard = King_Guard_Of<S>(p);
    uint64_t nodes = 0;
    Undo_Record undo;
    Board_Position before;
    for (int i = 0; i < list.move_count; ++i) {
        const uint8_t index = static_cast<uint8_t>(i);
        const uint64_t key = p.hash_key;
        const bool safe = Surely_Safe(guard, list.moves[i]);
        if (Verify)
            before = p;
        Make_Move<S>(p, list, index, undo);
        const bool legal = safe || King_Attacked<S>(p) == 0;
        if (Verify && safe && King_Attacked<S>(p) != 0)
            Fail("a move passed as safe leaves the king attacked", list, i);
        if (legal) {
            if (Verify) {
                Hash_Key_After_Move<S>(list, index, p, undo);
                const uint64_t incremental = p.hash_key;
                Hash_Key_From_Scratch(p);
                if (p.hash_key != incremental)
                    Fail("incremental key differs from scratch", list, i);
            }
            const uint64_t below = depth <= 1 ? 1 : Perft<Opponent(S), Verify>(p, depth - 1, false);
            if (divide) {
                char move[6];
                Move_Text(list.moves[i], move);
                std::printf("%s: %llu\n", move, static_cast<unsigned long long>(below));
            }
            nodes += below;
        }
        Unmake_Move<S>(p, undo, list, index);
        // Only a verify run changes the key.
        if (Verify) {
            p.hash_key = key;
            if (!Same_Position(before, p))
                Fail("unmake did not restore the record", list, i);
        }
    }
    return nodes;
}

template <bool Verify> uint64_t Perft_Side(Board_Position &p, int depth, bool divide) {
    return p.colour_move == WHITE ? Perft<WHITE, Verify>(p, depth, divide)
                                  : Perft<BLACK, Verify>(p, depth, divide);
}

int main(int argc, char **argv) {
    const char *fen = nullptr;
    int depth = -1;
    bool divide = false;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--divide") == 0) {
            divide = true;
        } else if (std::strcmp(argv[a], "--verify") == 0) {
            verify = true;
        } else if (fen == nullptr) {
            fen = argv[a];
        } else if (depth < 0) {
            depth = std::atoi(argv[a]);
        }
    }
    if (fen == nullptr || depth < 1 || depth > 20) {
        std::fprintf(stderr, "usage: zantor-perft \"<FEN>\" <depth 1-20> [--divide] [--verify]\n");
        return 2;
    }
    Init_Hash_Keys();
    Board_Position p;
    Clear_Position(p);
    const std::string text = std::string("fen ") + fen;
    Read_Fen(p, text.c_str());
    Hash_Key_From_Scratch(p);

    const auto start = std::chrono::steady_clock::now();
    const uint64_t total =
        verify ? Perft_Side<true>(p, depth, divide) : Perft_Side<false>(p, depth, divide);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("time %.3f s, %.0f nodes per second\n", seconds,
                total / (seconds > 0 ? seconds : 1e-9));
    std::printf("%llu\n", static_cast<unsigned long long>(total));
    if (verify_failures != 0) {
        std::printf("VERIFY FAILED at %llu places\n",
                    static_cast<unsigned long long>(verify_failures));
        return 1;
    }
    return 0;
}
