// Zobrist keys: the generator, the tables it fills and the key of a record.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "board_test_helpers.h"

using namespace board_test;

namespace {

// The generator's state is global and never reseeded, so the checks of what a program draws
// first run again in a new process of this binary, in which nothing has drawn yet. The rerun
// finds in ZANTOR_FRESH_PROCESS the path of a file that its test makes, so that a filter that
// selects no test cannot pass for a run.
bool In_Fresh_Process() {
    const char *mark = std::getenv("ZANTOR_FRESH_PROCESS");
    if (mark == nullptr)
        return false;
    if (std::FILE *file = std::fopen(mark, "w"))
        std::fclose(file);
    return true;
}

// Reruns the current test alone in a fresh process; its report is shown only when it fails.
::testing::AssertionResult Rerun_In_Fresh_Process() {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    char mark[] = "/tmp/zantor-fresh-process-XXXXXX";
    const int mark_fd = mkstemp(mark);
    if (mark_fd < 0)
        return ::testing::AssertionFailure() << "cannot make the rerun's mark file";
    close(mark_fd);
    std::remove(mark);
    std::FILE *report = std::tmpfile();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fileno(report), 1);
        setenv("ZANTOR_FRESH_PROCESS", mark, 1);
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    const bool waited = pid > 0 && waitpid(pid, &status, 0) == pid;
    const int result = !waited             ? -1
                       : WIFEXITED(status) ? WEXITSTATUS(status)
                                           : 128 + WTERMSIG(status);
    const bool ran = std::remove(mark) == 0;
    std::string text;
    std::rewind(report);
    for (int c; (c = std::fgetc(report)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(report);
    if (result != 0)
        return ::testing::AssertionFailure() << "the rerun ended with status " << result << ":\n"
                                             << text;
    if (!ran)
        return ::testing::AssertionFailure() << "the rerun (" << filter << ") ran no test:\n"
                                             << text;
    return ::testing::AssertionSuccess();
}

// The first draws of the C runtime's rand() as Microsoft ships it, from its default seed 1
// (state * 214013 + 2531011, bits 16 to 30 returned): the generator the keys copy.
constexpr uint32_t first_draws[] = {41, 18467, 6334, 26500, 19169};

// An independent model of the key generator, checked against the first draws below.
struct Reference_Generator {
    uint32_t state = 1;
    uint32_t Draw() {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    }
    uint64_t Key() {
        uint64_t x = Draw();
        x = (x << 12) ^ Draw();
        x = (x << 16) ^ Draw();
        x = (x << 16) ^ Draw();
        x = (x << 15) ^ Draw();
        return x;
    }
};

constexpr const char *initial_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char *after_e4_fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// The piece tables as the reference draws them, Black's first; kind 0 stays zero.
struct Reference_Tables {
    uint64_t white[7][64] = {};
    uint64_t black[7][64] = {};
};

Reference_Tables Draw_Tables(Reference_Generator &reference) {
    Reference_Tables t;
    for (int kind = 1; kind <= 6; ++kind)
        for (int s = 0; s < 64; ++s)
            t.black[kind][s] = reference.Key();
    for (int kind = 1; kind <= 6; ++kind)
        for (int s = 0; s < 64; ++s)
            t.white[kind][s] = reference.Key();
    return t;
}

// Compares both tables with the reference's next drawing.
void Expect_Tables_From(Reference_Generator &reference) {
    const Reference_Tables t = Draw_Tables(reference);
    for (int kind = 0; kind <= 6; ++kind) {
        for (int s = 0; s < 64; ++s) {
            ASSERT_EQ(hash_black_piece[kind][s], t.black[kind][s]) << "black " << kind << " " << s;
            ASSERT_EQ(hash_white_piece[kind][s], t.white[kind][s]) << "white " << kind << " " << s;
        }
    }
}

// The pieces' part of a key, from a board written a1 first (64 characters, '.' for an empty
// square, FEN letters) and the reference tables: apart from the engine's FEN reader and its
// key code.
uint64_t Pieces_Key(const Reference_Tables &t, const std::string &board) {
    const std::string letters = ".pnbrqk";
    uint64_t key = 0;
    for (size_t s = 0; s < 64; ++s) {
        const char c = board[s];
        const size_t kind = letters.find(static_cast<char>(std::tolower(c)));
        if (kind != 0)
            key ^= std::isupper(c) ? t.white[kind][s] : t.black[kind][s];
    }
    return key;
}

// The start position, a1 first, and the same after e2e4.
const std::string initial_board =
    std::string("RNBQKBNRPPPPPPPP") + std::string(32, '.') + "pppppppprnbqkbnr";
std::string After_E4_Board() {
    std::string board = initial_board;
    board[static_cast<size_t>(Square_Index("e2"))] = '.';
    board[static_cast<size_t>(Square_Index("e4"))] = 'P';
    return board;
}

TEST(KeyGenerator, FirstDrawsOfTheProgram) {
    if (!In_Fresh_Process()) {
        EXPECT_TRUE(Rerun_In_Fresh_Process());
        return;
    }
    for (uint32_t expected : first_draws)
        EXPECT_EQ(Key_Random(), expected);
}

TEST(KeyGenerator, ReferenceModelGivesTheSameFirstDraws) {
    Reference_Generator reference;
    for (uint32_t expected : first_draws)
        EXPECT_EQ(reference.Draw(), expected);
}

TEST(KeyTables, FirstAndSecondDrawingOfTheProgram) {
    if (!In_Fresh_Process()) {
        EXPECT_TRUE(Rerun_In_Fresh_Process());
        return;
    }
    // Before the first drawing the tables are zero: a key holds the fixed constants alone.
    Board_Position p = From_Fen(initial_fen);
    EXPECT_EQ(p.hash_key, 0x7C0228DD624EC390ULL ^ 0xB3598055CE64A656ULL ^ 0x12A8F886AF9418C2ULL ^
                              0x1877B67E57A764D5ULL ^ 0xD4490AD346F14431ULL);

    Init_Hash_Keys();
    // The first key is the first five draws put together, by hand: 41, then shifted 12 bits
    // and the next draw added by exclusive or, then 16, 16 and 15 bits (the top bit falls off).
    const uint64_t first_key =
        ((((((((uint64_t{first_draws[0]} << 12) ^ first_draws[1]) << 16) ^ first_draws[2]) << 16) ^
           first_draws[3])
          << 15) ^
         first_draws[4]);
    EXPECT_EQ(hash_black_piece[1][0], first_key);
    // Printed once by the reference model (its 2nd, 385th and 709th keys): they pin the model's
    // way of putting draws together, which the tables below are compared with.
    EXPECT_EQ(hash_black_piece[1][1], 0x766B395734A95F90ULL);
    EXPECT_EQ(hash_white_piece[1][0], 0xC11B831D29F7DF06ULL);
    EXPECT_EQ(hash_white_piece[6][4], 0x06BE971F355049FBULL);
    Reference_Generator reference;
    Expect_Tables_From(reference);

    // The keys of two positions, worked out from the reference tables and the fixed keys.
    Reference_Generator first_drawing;
    const Reference_Tables tables = Draw_Tables(first_drawing);
    const uint64_t all_rights =
        hash_castling_K ^ hash_castling_Q ^ hash_castling_k ^ hash_castling_q;
    const uint64_t initial_key = Pieces_Key(tables, initial_board) ^ hash_colour_move ^ all_rights;
    // Black to move; en passant adds its fixed key and the target's file ^ rank (e3: 4 ^ 2).
    const uint64_t after_e4_key =
        Pieces_Key(tables, After_E4_Board()) ^ all_rights ^ hash_taking_passage ^ (4 ^ 2);
    p = From_Fen(initial_fen);
    EXPECT_EQ(p.hash_key, initial_key);
    EXPECT_EQ(From_Fen(after_e4_fen).hash_key, after_e4_key);
    // The same key by the incremental update after playing e2e4.
    const Move_List list = Generate(p);
    const int e4 = Find(list, "e2e4");
    ASSERT_GE(e4, 0);
    Undo_Record undo;
    Make_Move<WHITE>(p, list, static_cast<uint8_t>(e4), undo);
    Hash_Key_After_Move<WHITE>(list, static_cast<uint8_t>(e4), p, undo);
    EXPECT_EQ(p.hash_key, after_e4_key);

    // A second drawing continues where the first stopped.
    Init_Hash_Keys();
    Expect_Tables_From(reference);
}

struct Constant_Case {
    const char *name;
    void (*set)(Board_Position &);
    uint64_t key;
};

void PrintTo(const Constant_Case &c, std::ostream *os) {
    *os << c.name;
}

class FixedKeys : public ::testing::TestWithParam<Constant_Case> {};

// On an empty board only the fixed constants count, whatever the tables hold. The literals are
// the fixed keys of hash_keys.h written out again: every key, and with them the searches and
// the bench signature, depends on them, so a change to one of them must show here. En passant
// adds the target's file ^ rank index to its key (e3: 4 ^ 2, h6: 7 ^ 5).
TEST_P(FixedKeys, EmptyBoardKeyIsTheConstant) {
    Ensure_Hash_Keys();
    Board_Position p;
    Clear_Position(p);
    GetParam().set(p);
    Hash_Key_From_Scratch(p);
    EXPECT_EQ(p.hash_key, GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Record, FixedKeys,
    ::testing::Values(Constant_Case{"Cleared", [](Board_Position &) {}, 0},
                      Constant_Case{"WhiteToMove", [](Board_Position &p) { p.colour_move = 1; },
                                    0x7C0228DD624EC390ULL},
                      Constant_Case{"CastlingK", [](Board_Position &p) { p.castling_K = 1; },
                                    0xB3598055CE64A656ULL},
                      Constant_Case{"CastlingQ", [](Board_Position &p) { p.castling_Q = 1; },
                                    0x12A8F886AF9418C2ULL},
                      Constant_Case{"Castlingk", [](Board_Position &p) { p.castling_k = 1; },
                                    0x1877B67E57A764D5ULL},
                      Constant_Case{"Castlingq", [](Board_Position &p) { p.castling_q = 1; },
                                    0xD4490AD346F14431ULL},
                      Constant_Case{"PassageE3",
                                    [](Board_Position &p) {
                                        p.taking_passage_yes = 1;
                                        p.taking_passage_x = 4;
                                        p.taking_passage_y = 2;
                                    },
                                    0x6BE8C34538F83F11ULL ^ 6},
                      Constant_Case{"PassageH6",
                                    [](Board_Position &p) {
                                        p.taking_passage_yes = 1;
                                        p.taking_passage_x = 7;
                                        p.taking_passage_y = 5;
                                    },
                                    0x6BE8C34538F83F11ULL ^ 2},
                      // The coordinates stay behind when the flag drops; they must not count then.
                      Constant_Case{"StaleCoordinates",
                                    [](Board_Position &p) {
                                        p.taking_passage_x = 4;
                                        p.taking_passage_y = 2;
                                    },
                                    0}),
    [](const ::testing::TestParamInfo<Constant_Case> &info) { return info.param.name; });

struct Piece_Case {
    const char *fen;
    bool white;
    int kind;
    int square;
};

void PrintTo(const Piece_Case &c, std::ostream *os) {
    *os << (c.white ? "white" : "black") << " kind " << c.kind << " on " << c.square << " in "
        << c.fen;
}

class PieceKeys : public ::testing::TestWithParam<Piece_Case> {};

// One piece on the board, Black to move and no rights: the key is that piece's table entry.
TEST_P(PieceKeys, LonePieceKeyIsItsTableEntry) {
    Ensure_Hash_Keys();
    const Piece_Case &c = GetParam();
    const Board_Position p = From_Fen(c.fen);
    const uint64_t expected =
        c.white ? hash_white_piece[c.kind][c.square] : hash_black_piece[c.kind][c.square];
    EXPECT_NE(expected, 0u);
    EXPECT_EQ(p.hash_key, expected);
}

INSTANTIATE_TEST_SUITE_P(Record, PieceKeys,
                         ::testing::Values(Piece_Case{"8/8/8/8/8/8/8/4K3 b - - 0 1", true, 6, 4},
                                           Piece_Case{"8/8/8/8/8/8/8/p7 b - - 0 1", false, 1, 0},
                                           Piece_Case{"7q/8/8/8/8/8/8/8 b - - 0 1", false, 5, 63},
                                           Piece_Case{"8/8/8/8/3N4/8/8/8 b - - 0 1", true, 2, 27}));

TEST(PassageKey, TargetsE3AndD6GiveTheSameKey) {
    Ensure_Hash_Keys();
    Board_Position e3 = From_Fen(after_e4_fen);
    ASSERT_EQ(e3.taking_passage_yes, 1);
    Board_Position d6 = e3;
    d6.taking_passage_x = 3;
    d6.taking_passage_y = 5;
    Hash_Key_From_Scratch(d6);
    EXPECT_EQ(d6.hash_key, e3.hash_key);
    Board_Position none = e3;
    none.taking_passage_yes = 0;
    Hash_Key_From_Scratch(none);
    EXPECT_NE(none.hash_key, e3.hash_key);
}

} // namespace
