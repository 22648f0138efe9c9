#include <cstring>

#include "board/hash_keys.h"
#include "search/search_state.h"
#include "uci/uci.h"

static const char default_fen[] = "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ";

static void Place_Piece(Board_Position &bitboard, char letter, int square) {
    static const char white_letters[] = "PNBRQK";
    static const char black_letters[] = "pnbrqk";
    const uint64_t bit = 1ULL << square;
    if (const char *w = std::strchr(white_letters, letter)) {
        const int kind = static_cast<int>(w - white_letters) + 1;
        bitboard.white_piece[kind] |= bit;
        bitboard.all_white_piece |= bit;
        bitboard.white_name_from_coord[square] = static_cast<uint8_t>(kind);
    } else if (const char *b = std::strchr(black_letters, letter)) {
        const int kind = static_cast<int>(b - black_letters) + 1;
        bitboard.black_piece[kind] |= bit;
        bitboard.all_black_piece |= bit;
        bitboard.black_name_from_coord[square] = static_cast<uint8_t>(kind);
    }
}

static bool Is_Piece_Letter(char c) {
    return c != '\0' && std::strchr("PNBRQKpnbrqk", c) != nullptr;
}

// The generators trust castling rights and the en-passant target: keep them only when the
// board agrees, so that a contradictory FEN cannot make a move land on pieces that are not there.
static void Keep_Consistent_Rights(Board_Position &bitboard) {
    const uint8_t *white = bitboard.white_name_from_coord;
    const uint8_t *black = bitboard.black_name_from_coord;
    const bool white_king_home = white[E1] == KING;
    const bool black_king_home = black[E8] == KING;
    if (!(white_king_home && white[H1] == ROOK))
        bitboard.castling_K = 0;
    if (!(white_king_home && white[A1] == ROOK))
        bitboard.castling_Q = 0;
    if (!(black_king_home && black[H8] == ROOK))
        bitboard.castling_k = 0;
    if (!(black_king_home && black[A8] == ROOK))
        bitboard.castling_q = 0;
}

static void Read_Taking_Passage(Board_Position &bitboard, const char *field) {
    bitboard.taking_passage_yes = 0;
    bitboard.taking_passage_x = 0;
    bitboard.taking_passage_y = 0;
    if (field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
        return;
    const int x = field[0] - 'a';
    const int y = field[1] - '1';
    const int target = y * 8 + x;
    // The target must be empty, on the rank the side to move captures onto, with the pawn
    // that just made its double step directly beyond it.
    bool sound;
    if (bitboard.colour_move == 1) {
        sound = y == 5 && bitboard.black_name_from_coord[target - 8] == PAWN;
    } else {
        sound = y == 2 && bitboard.white_name_from_coord[target + 8] == PAWN;
    }
    if (!sound || (bitboard.all_piece & (1ULL << target)) != 0)
        return;
    bitboard.taking_passage_yes = 1;
    bitboard.taking_passage_x = static_cast<uint8_t>(x);
    bitboard.taking_passage_y = static_cast<uint8_t>(y);
}

void Read_Fen(Board_Position &bitboard, const char *text) {
    // 1. Clear the board part of the record.
    bitboard.all_piece = bitboard.all_white_piece = bitboard.all_black_piece = 0;
    std::memset(bitboard.white_piece, 0, sizeof bitboard.white_piece);
    std::memset(bitboard.black_piece, 0, sizeof bitboard.black_piece);
    std::memset(bitboard.white_name_from_coord, 0, sizeof bitboard.white_name_from_coord);
    std::memset(bitboard.black_name_from_coord, 0, sizeof bitboard.black_name_from_coord);

    // 2. Pass over the leading word and the blanks after it.
    size_t i = 0;
    if (text[i] != ' ')
        while (text[i] != '\0' && text[i] != ' ')
            ++i;
    while (text[i] == ' ')
        ++i;

    // 3. Piece placement from rank 8 down; squares off the board are ignored.
    int x = 0, y = 0;
    for (; text[i] != '\0' && text[i] != ' '; ++i) {
        const char c = text[i];
        if (Is_Piece_Letter(c)) {
            if (x < 8 && y < 8)
                Place_Piece(bitboard, c, (7 - y) * 8 + x);
            ++x;
        } else if (c >= '1' && c <= '8') {
            x += c - '0';
        } else if (c == '/') {
            ++y;
            x = 0;
        } else {
            ++x;
        }
        // Keeps the column from growing without bound on a long malformed row.
        if (x > 64)
            x = 64;
    }
    // 4. Occupancy of both sides.
    bitboard.all_piece = bitboard.all_white_piece | bitboard.all_black_piece;

    // 5. Side to move, then exactly the side letter and one blank are passed.
    while (text[i] == ' ')
        ++i;
    if (text[i] == 'w')
        bitboard.colour_move = 1;
    if (text[i] == 'b')
        bitboard.colour_move = 0;
    for (int step = 0; step < 2 && text[i] != '\0'; ++step)
        ++i;

    // 6. Castling rights up to the next blank.
    bitboard.castling_Q = bitboard.castling_K = bitboard.castling_q = bitboard.castling_k = 0;
    for (; text[i] != '\0' && text[i] != ' '; ++i) {
        if (text[i] == 'K')
            bitboard.castling_K = 1;
        if (text[i] == 'Q')
            bitboard.castling_Q = 1;
        if (text[i] == 'k')
            bitboard.castling_k = 1;
        if (text[i] == 'q')
            bitboard.castling_q = 1;
    }
    Keep_Consistent_Rights(bitboard);

    // 7. En passant; the clocks after it are not read.
    while (text[i] == ' ')
        ++i;
    Read_Taking_Passage(bitboard, text + i);
}

// Records the current key as entry game_move_count + 1. A game longer than the history
// keeps its most recent half, shifted by an even count so that the sides stay in step.
static void Record_Game_Key(const Board_Position &bitboard) {
    if (game_move_count + 1 >= GAME_KEYS_SIZE) {
        constexpr int shift = GAME_KEYS_SIZE / 2;
        std::memmove(game_keys, game_keys + shift, (GAME_KEYS_SIZE - shift) * sizeof game_keys[0]);
        for (int i = GAME_KEYS_SIZE - shift; i < GAME_KEYS_SIZE; ++i)
            game_keys[i] = static_cast<uint64_t>(i);
        game_move_count = static_cast<uint16_t>(game_move_count - shift);
    }
    ++game_move_count;
    game_keys[game_move_count] = bitboard.hash_key;
}

void Uci_Position(Board_Position &bitboard, const char *line) {
    // 1. Find the FEN and the move list anywhere in the line.
    const char *fen = std::strstr(line, "fen ");
    const char *moves = std::strstr(line, "moves ");

    // 2. The position itself.
    Read_Fen(bitboard, fen != nullptr ? fen : default_fen);

    // 3-4. A fresh key history starting with this position.
    for (int i = 0; i < GAME_KEYS_SIZE; ++i)
        game_keys[i] = static_cast<uint64_t>(i);
    Hash_Key_From_Scratch(bitboard);
    game_keys[0] = bitboard.hash_key;
    game_move_count = 0;

    // 5. Play the listed moves, recording the key after each.
    if (moves == nullptr)
        return;
    const char *p = moves + 6;
    while (*p != '\0') {
        char text[7];
        int length = 0;
        text[length++] = ' ';
        for (int k = 0; k < 4 && *p != '\0'; ++k)
            text[length++] = *p++;
        if (*p != '\0' && *p != ' ')
            text[length++] = *p++;
        text[length] = '\0';
        Play_Move_Text(bitboard, text);
        Hash_Key_From_Scratch(bitboard);
        Record_Game_Key(bitboard);
        while (*p == ' ')
            ++p;
    }
}
