// Small helpers shared by the board, generator and make/unmake tests.
#pragma once
#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "board/hash_keys.h"
#include "board/move_text.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "make/make_move.h"
#include "make/self_check.h"
#include "movegen/movegen.h"
#include "uci/uci.h"

namespace board_test {

// Keys drawn once per process; tests that need real keys must not see the all-zero tables.
inline void Ensure_Hash_Keys() {
    static bool drawn = false;
    if (!drawn) {
        Init_Hash_Keys();
        drawn = true;
    }
}

// A record set from FEN fields (without the leading word), with its key, material and minor-piece
// squares counted as the search sets them.
inline Board_Position From_Fen(const std::string &fen) {
    Board_Position p;
    Clear_Position(p);
    Read_Fen(p, ("fen " + fen).c_str());
    Hash_Key_From_Scratch(p);
    p.value_white_material = static_cast<uint16_t>(White_Material_From_Scratch(p));
    p.value_black_material = static_cast<uint16_t>(Black_Material_From_Scratch(p));
    p.minor_square_balance = Minor_Square_Balance(p);
    return p;
}

inline Move_List Generate(const Board_Position &p) {
    Move_List list;
    Generate_All_Moves(list, p);
    return list;
}

inline std::string Text(Move m) {
    char text[6];
    Move_Text(m, text);
    return text;
}

// Index of the first entry written as text, or -1.
inline int Find(const Move_List &list, const std::string &text) {
    for (int i = 0; i < list.move_count; ++i)
        if (Text(list.moves[i]) == text)
            return i;
    return -1;
}

inline void Make(Board_Position &p, const Move_List &list, int i, Undo_Record &undo) {
    if (p.colour_move == 1)
        Make_Move<WHITE>(p, list, static_cast<uint8_t>(i), undo);
    else
        Make_Move<BLACK>(p, list, static_cast<uint8_t>(i), undo);
}

// Takes back a move of the side that is not on move now.
inline void Unmake(Board_Position &p, const Undo_Record &undo, const Move_List &list, int i) {
    if (p.colour_move == 0)
        Unmake_Move<WHITE>(p, undo, list, static_cast<uint8_t>(i));
    else
        Unmake_Move<BLACK>(p, undo, list, static_cast<uint8_t>(i));
}

// The incremental key after a move of side (the side to move before it), made on p.
inline void Key_After_Move(int side, const Move_List &list, int i, Board_Position &p,
                           const Undo_Record &undo) {
    if (side == WHITE)
        Hash_Key_After_Move<WHITE>(list, static_cast<uint8_t>(i), p, undo);
    else
        Hash_Key_After_Move<BLACK>(list, static_cast<uint8_t>(i), p, undo);
}

// True when the side that just moved left its king attacked.
inline bool Mover_In_Check(const Board_Position &p) {
    return p.colour_move == 0 ? King_Attacked<WHITE>(p) != 0 : King_Attacked<BLACK>(p) != 0;
}

// The legal moves of a position as text, in generation order.
inline std::vector<std::string> Legal_Moves(const Board_Position &p) {
    const Move_List list = Generate(p);
    std::vector<std::string> legal;
    for (int i = 0; i < list.move_count; ++i) {
        Board_Position next = p;
        Undo_Record undo;
        Make(next, list, i, undo);
        if (!Mover_In_Check(next))
            legal.push_back(Text(list.moves[i]));
    }
    return legal;
}

// The castling rights as FEN writes them.
inline std::string Rights(const Board_Position &p) {
    std::string r;
    if (p.castling_K)
        r += 'K';
    if (p.castling_Q)
        r += 'Q';
    if (p.castling_k)
        r += 'k';
    if (p.castling_q)
        r += 'q';
    return r.empty() ? "-" : r;
}

// Names of the fields in which two records differ (every field, the scratch set included).
inline std::string Differences(const Board_Position &a, const Board_Position &b) {
    std::string out;
    auto note = [&out](bool differ, const char *name, int index = -1) {
        if (differ)
            out += std::string(name) + (index >= 0 ? "[" + std::to_string(index) + "]" : "") + " ";
    };
    note(a.all_piece != b.all_piece, "all_piece");
    note(a.all_white_piece != b.all_white_piece, "all_white_piece");
    note(a.all_black_piece != b.all_black_piece, "all_black_piece");
    for (int k = 0; k < 7; ++k) {
        note(a.white_piece[k] != b.white_piece[k], "white_piece", k);
        note(a.black_piece[k] != b.black_piece[k], "black_piece", k);
    }
    for (int s = 0; s < 64; ++s) {
        note(a.white_name_from_coord[s] != b.white_name_from_coord[s], "white_name_from_coord", s);
        note(a.black_name_from_coord[s] != b.black_name_from_coord[s], "black_name_from_coord", s);
    }
    note(a.colour_move != b.colour_move, "colour_move");
    note(a.taking_passage_yes != b.taking_passage_yes, "taking_passage_yes");
    note(a.taking_passage_x != b.taking_passage_x, "taking_passage_x");
    note(a.taking_passage_y != b.taking_passage_y, "taking_passage_y");
    note(a.castling_Q != b.castling_Q, "castling_Q");
    note(a.castling_K != b.castling_K, "castling_K");
    note(a.castling_q != b.castling_q, "castling_q");
    note(a.castling_k != b.castling_k, "castling_k");
    note(a.hash_key != b.hash_key, "hash_key");
    note(a.value_white_material != b.value_white_material, "value_white_material");
    note(a.value_black_material != b.value_black_material, "value_black_material");
    note(a.saved_opponent_piece != b.saved_opponent_piece, "saved_opponent_piece");
    return out;
}

// The ways the three views of the board must agree; empty when they do.
inline std::string Board_Faults(const Board_Position &p) {
    std::string out;
    uint64_t white = 0, black = 0;
    for (int k = 1; k <= 6; ++k) {
        if ((white & p.white_piece[k]) != 0 || (black & p.black_piece[k]) != 0)
            out += "kinds overlap; ";
        white |= p.white_piece[k];
        black |= p.black_piece[k];
    }
    if (p.white_piece[0] != 0 || p.black_piece[0] != 0)
        out += "kind 0 not empty; ";
    if (white != p.all_white_piece)
        out += "all_white_piece; ";
    if (black != p.all_black_piece)
        out += "all_black_piece; ";
    if ((white & black) != 0)
        out += "colours overlap; ";
    if (p.all_piece != (white | black))
        out += "all_piece; ";
    for (int s = 0; s < 64; ++s) {
        const uint64_t bit = 1ULL << s;
        const int w = p.white_name_from_coord[s], b = p.black_name_from_coord[s];
        if (w > 6 || b > 6 || (w != 0) != ((white & bit) != 0) ||
            (b != 0) != ((black & bit) != 0) || (w != 0 && (p.white_piece[w] & bit) == 0) ||
            (b != 0 && (p.black_piece[b] & bit) == 0))
            out += "names at square " + std::to_string(s) + "; ";
    }
    return out;
}

// Every generated entry must describe the board it was made from: the moving piece, the piece
// taken, the section it stands in and its sort value. Empty when all entries agree.
inline std::string Entry_Faults(const Board_Position &p, const Move_List &list) {
    const bool white = p.colour_move == 1;
    const uint8_t *own = white ? p.white_name_from_coord : p.black_name_from_coord;
    const uint8_t *opp = white ? p.black_name_from_coord : p.white_name_from_coord;
    std::string out;
    if (list.capture_count > list.move_count)
        out += "capture_count above move_count; ";
    for (int i = 0; i < list.move_count; ++i) {
        const Move m = list.moves[i];
        const unsigned f = From_Square(m), t = To_Square(m), T = Move_Type_Of(m);
        const unsigned c = Captured_Kind(m), k = Moving_Kind(m);
        const int sort = list.sort_values[i];
        const bool capture_section = i < list.capture_count;
        bool ok = (m >> 30) == 0 && own[f] == k && own[t] == 0;
        switch (T) {
        case move_simple:
            ok = ok && !capture_section && c == 0 && opp[t] == 0;
            break;
        case move_capture:
            ok = ok && capture_section && c != 0 && opp[t] == c &&
                 sort == static_cast<int>(10 * c - k);
            break;
        case move_castling_queen:
        case move_castling_king:
            ok = ok && !capture_section && k == KING && c == 0 && f == (white ? E1 : E8) &&
                 t == f + (T == move_castling_king ? 2u : -2u) && sort == static_cast<int>(T);
            break;
        case move_taking_passage: {
            const unsigned taken = white ? t - 8 : t + 8;
            ok = ok && capture_section && k == PAWN && c == PAWN && opp[taken] == PAWN &&
                 opp[t] == 0 && sort == 5 && t == p.taking_passage_y * 8u + p.taking_passage_x;
            break;
        }
        case move_promotion_knight:
        case move_promotion_bishop:
        case move_promotion_rook:
        case move_promotion_queen:
            ok = ok && capture_section && k == PAWN && c == 0 && opp[t] == 0 &&
                 t / 8 == (white ? 7u : 0u) && sort == static_cast<int>(T);
            break;
        case move_capture_promotion_knight:
        case move_capture_promotion_bishop:
        case move_capture_promotion_rook:
        case move_capture_promotion_queen:
            ok = ok && capture_section && k == PAWN && c != 0 && opp[t] == c &&
                 t / 8 == (white ? 7u : 0u) && sort == static_cast<int>(T);
            break;
        default:
            ok = false;
        }
        if (!ok)
            out += "entry " + std::to_string(i) + " (" + std::to_string(m) + "); ";
    }
    return out;
}

// Square number from its name, "a1" = 0 ... "h8" = 63.
inline int Square_Index(const char *name) {
    return (name[1] - '1') * 8 + (name[0] - 'a');
}

// A FEN placement field from the pieces on a board of 64 characters, a1 first, '.' for empty.
inline std::string Placement(const std::string &board) {
    std::string out;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = board[static_cast<size_t>(rank * 8 + file)];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty > 0)
                out += static_cast<char>('0' + empty);
            empty = 0;
            out += c;
        }
        if (empty > 0)
            out += static_cast<char>('0' + empty);
        if (rank > 0)
            out += '/';
    }
    return out;
}

// The FEN of a record (move counters "0 1"), read off its name arrays and flags.
inline std::string Fen_Of(const Board_Position &p) {
    static const char letters[] = ".PNBRQK";
    std::string board(64, '.');
    for (int s = 0; s < 64; ++s) {
        if (p.white_name_from_coord[s] != 0)
            board[static_cast<size_t>(s)] = letters[p.white_name_from_coord[s]];
        if (p.black_name_from_coord[s] != 0)
            board[static_cast<size_t>(s)] = static_cast<char>(
                std::tolower(static_cast<unsigned char>(letters[p.black_name_from_coord[s]])));
    }
    std::string passage = "-";
    if (p.taking_passage_yes)
        passage = std::string(1, static_cast<char>('a' + p.taking_passage_x)) +
                  static_cast<char>('1' + p.taking_passage_y);
    return Placement(board) + (p.colour_move == 1 ? " w " : " b ") + Rights(p) + " " + passage +
           " 0 1";
}

// The same position with the colours exchanged and the board turned between rank 1 and rank 8.
// The castling rights come out in the order KQkq; missing fields stay missing.
inline std::string Mirror_Fen(const std::string &fen) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= fen.size()) {
        const size_t blank = fen.find(' ', start);
        const size_t end = blank == std::string::npos ? fen.size() : blank;
        fields.push_back(fen.substr(start, end - start));
        start = end + 1;
    }
    auto swap_case = [](char c) {
        return std::isupper(static_cast<unsigned char>(c))
                   ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                   : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    std::vector<std::string> rows;
    start = 0;
    for (;;) {
        const size_t slash = fields[0].find('/', start);
        rows.push_back(fields[0].substr(start, slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string out;
    for (size_t r = rows.size(); r-- > 0;) {
        for (const char c : rows[r])
            out += swap_case(c);
        if (r > 0)
            out += '/';
    }
    if (fields.size() > 1)
        out += std::string(" ") + (fields[1] == "w" ? "b" : "w");
    if (fields.size() > 2) {
        std::string rights;
        for (const char right : std::string("KQkq"))
            if (fields[2].find(swap_case(right)) != std::string::npos)
                rights += right;
        out += " " + (rights.empty() ? std::string("-") : rights);
    }
    if (fields.size() > 3) {
        std::string passage = fields[3];
        if (passage.size() == 2)
            passage[1] = static_cast<char>('1' + '8' - passage[1]);
        out += " " + passage;
    }
    for (size_t i = 4; i < fields.size(); ++i)
        out += " " + fields[i];
    return out;
}

// The record of the mirrored position (see Mirror_Fen), with its key and material counted.
inline Board_Position Mirrored(const Board_Position &p) {
    return From_Fen(Mirror_Fen(Fen_Of(p)));
}

// The six well-known perft positions: FEN and the published counts for depth 1, 2, ...
struct Perft_Position {
    std::string fen;
    std::vector<uint64_t> counts;
};

inline std::vector<Perft_Position> Classic_Positions() {
    std::vector<Perft_Position> positions;
    std::FILE *file = std::fopen(ZANTOR_TEST_DATA "/classic.epd", "r");
    if (file == nullptr)
        return positions;
    char line[512];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::string text(line);
        const size_t semicolon = text.find(';');
        if (semicolon == std::string::npos)
            continue;
        Perft_Position p;
        p.fen = text.substr(0, semicolon);
        for (size_t at = text.find(";D", semicolon); at != std::string::npos;
             at = text.find(";D", at + 1)) {
            const size_t blank = text.find(' ', at);
            p.counts.push_back(std::stoull(text.substr(blank + 1)));
        }
        positions.push_back(p);
    }
    std::fclose(file);
    return positions;
}

// Every position of random legal games from varied starts: the classic perft positions, and
// positions with promotions, en passant and castling at hand.
inline std::vector<Board_Position> Random_Game_Positions(unsigned seed, int games, int plies) {
    std::mt19937 random(seed);
    std::vector<std::string> starts;
    for (const Perft_Position &position : Classic_Positions())
        starts.push_back(position.fen);
    starts.push_back("r1n1k2r/1P4P1/8/8/8/8/1p4p1/R1N1K2R w KQkq - 0 1");
    starts.push_back("4k3/8/8/pP4Pp/8/8/8/4K3 w - a6 0 1");
    starts.push_back("2r1k2r/1bqn1ppp/p3pn2/1p6/3NP3/1BN1B3/PPPQ1PPP/2KR3R w k - 0 12");
    std::vector<Board_Position> positions;
    for (int game = 0; game < games; ++game) {
        Board_Position p = From_Fen(starts[game % starts.size()]);
        for (int ply = 0; ply < plies; ++ply) {
            positions.push_back(p);
            const Move_List list = Generate(p);
            std::vector<int> legal;
            for (int i = 0; i < list.move_count; ++i) {
                Board_Position next = p;
                Undo_Record undo;
                Make(next, list, i, undo);
                if (!Mover_In_Check(next))
                    legal.push_back(i);
            }
            if (legal.empty())
                break;
            Undo_Record undo;
            Make(p, list, legal[random() % legal.size()], undo);
        }
    }
    return positions;
}

// Everything a call writes to standard output, byte for byte.
template <typename Call> std::string Capture_Stdout(Call call) {
    std::fflush(stdout);
    std::FILE *sink = std::tmpfile();
    const int saved = dup(1);
    dup2(fileno(sink), 1);
    call();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string out;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;)
        out += static_cast<char>(c);
    std::fclose(sink);
    return out;
}

} // namespace board_test
