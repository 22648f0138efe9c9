// The engine's fixed replies and the bench signature, as the tests expect them byte for byte.
#pragma once
#include <string>

namespace expected {

inline const std::string uci_reply = "id name Zantor\n"
                                     "id author Morvane Eskel\n"
                                     "option name Hash type spin default 1 min 1 max 1024\n"
                                     "uciok \n";
inline const std::string ready = "readyok \n\n";
inline const std::string unknown_command = "WARNING ! Unknown command\n";
inline const std::string moves_error = "WARNING ! moves error\n";

// The table's messages are Russian in Windows-1251, each with a trailing blank: "nothing to
// release" and "no memory".
inline const std::string nothing_to_release = "\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC "
                                              "\xED\xE5\xF7\xE5\xE3\xEE \n";
inline const std::string no_memory = "\xEF\xE0\xEC\xFF\xF2\xE8 \xED\xE5\xF2 \n";

// The answer of a search that has no move to give: before any position the record is empty, and
// a position that no game reaches (a side without a king, the side not to move in check) is
// not searched.
inline const std::string no_move = "bestmove 0000\n";

// The line that announces a root move before its search.
inline std::string Currmove_Line(const std::string &move, int number, int depth) {
    return "info currmove " + move + " currmovenumber " + std::to_string(number) + " depth " +
           std::to_string(depth) + "\n";
}

// The moves of the initial position in the order the generators give them.
inline const char *const initial_moves[20] = {
    "b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
    "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};

// Searches from the initial position after "uci" in a fresh process, derived by hand from the
// search's rules. The speed figure of an iteration line depends on the machine: written N.
//
// The root tries the twenty moves in the order of generation (knights, then each pawn's single
// and double step, file by file), each announced by a currmove line and followed by a root line
// while the best score changes, else by an empty line. At depth 1 each move's score is the
// static score after it, as no capture follows: a knight on c3 or f3 gains 12 from its table; a
// rook pawn's step frees one or two squares of the rook's file (1, 2); d- and e-pawns gain 15 or
// 16 on d3, e3, d4, e4 but open the king's shield (-20), as an f-pawn's step does; b1c3 is the
// first of the best. Nodes count the legal moves made by the search; at depth 1 only the root's.
//
// At depth 2 the table's move from depth 1, b1c3, comes first and is searched with the full
// window: Black's best reply is the first knight to c6 or f6 (-12), b8c6, after all twenty
// replies (nodes 1 + 20). Every other root move is refuted by the first reply that brings the
// score to 0 or below, found among the killers first: b1a3 by b8a6 (0), g1f3 by b8c6 on the
// second try (12 then 0), and each move after them by b8c6 at once: 20 + 20 + 1 + 2 + 17 = 60.
inline const std::string initial_depth_1_iteration = [] {
    std::string text =
        Currmove_Line("b1a3", 1, 1) + "info  depth 1 seldepth 1 score cp 0 nodes 1 pv b1a3 \n" +
        Currmove_Line("b1c3", 2, 1) + "info  depth 1 seldepth 1 score cp 12 nodes 2 pv b1c3 \n";
    for (int i = 2; i < 20; ++i)
        text += Currmove_Line(initial_moves[i], i + 1, 1) + "\n";
    return text + "info  nps N depth 1 seldepth 1 score cp 12 nodes 20 pv b1c3 \n";
}();

inline const std::string initial_depth_1 = initial_depth_1_iteration + "bestmove b1c3\n";

inline const std::string initial_depth_2 = [] {
    std::string text = initial_depth_1_iteration + Currmove_Line("b1c3", 1, 2) +
                       "info  depth 2 seldepth 2 score cp 0 nodes 21 pv b1c3 b8c6 \n" +
                       Currmove_Line("b1a3", 2, 2) + "\n";
    for (int i = 2; i < 20; ++i)
        text += Currmove_Line(initial_moves[i], i + 1, 2) + "\n";
    return text + "info  nps N depth 2 seldepth 2 score cp 0 nodes 60 pv b1c3 b8c6 \n" +
           "bestmove b1c3\n";
}();

// The bench tool's total nodes at its default depth: any change in what the search does
// changes it. When a change is meant, the new total goes here and into the README.
constexpr unsigned long long bench_signature = 6492845;

} // namespace expected
