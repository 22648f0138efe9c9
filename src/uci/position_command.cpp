#include <cstring>

#include "board/hash_keys.h"
#include "board/move_text.h"
#include "search/search_state.h"
#include "uci/command_text.h"
#include "uci/uci.h"

static const char moves_word[] = "moves ";
// The side field: its letter and exactly one blank.
constexpr int SIDE_FIELD_LENGTH = 2;
// Columns a FEN row may count before the reader stops counting.
constexpr int FEN_COLUMN_CAP = 64;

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

// The rank (counted from 0) of an en-passant target with White, or Black, to move: the square
// the opponent's pawn passed over in its double step.
constexpr int WHITE_PASSAGE_RANK = 5, BLACK_PASSAGE_RANK = 2;

static void Read_Taking_Passage(Board_Position &bitboard, const char *field) {
    bitboard.taking_passage_yes = 0;
    bitboard.taking_passage_x = 0;
    bitboard.taking_passage_y = 0;
    const int target = field[0] != '\0' ? Read_Square(field[0], field[1]) : NO_SQUARE;
    if (target == NO_SQUARE)
        return;
    const int x = File_Of(target);
    const int y = Rank_Of(target);
    // The target must be empty, on the rank the side to move captures onto, with the pawn
    // that just made its double step directly beyond it.
    bool sound;
    if (bitboard.colour_move == WHITE) {
        sound =
            y == WHITE_PASSAGE_RANK && bitboard.black_name_from_coord[target - BOARD_FILES] == PAWN;
    } else {
        sound =
            y == BLACK_PASSAGE_RANK && bitboard.white_name_from_coord[target + BOARD_FILES] == PAWN;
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
                Place_Piece(bitboard, c, Square_At(x, 7 - y));
            ++x;
        } else if (c >= '1' && c <= '8') {
            x += c - '0';
        } else if (c == '/') {
            ++y;
            x = 0;
        } else {
            ++x;
        }
        // Nothing is placed past the eighth column; the cap keeps the column from growing without
        // bound on a long malformed row.
        if (x > FEN_COLUMN_CAP)
            x = FEN_COLUMN_CAP;
    }
    // 4. Occupancy of both sides.
    bitboard.all_piece = bitboard.all_white_piece | bitboard.all_black_piece;

    // 5. Side to move, then exactly the side letter and one blank are passed.
    while (text[i] == ' ')
        ++i;
    if (text[i] == 'w')
        bitboard.colour_move = WHITE;
    if (text[i] == 'b')
        bitboard.colour_move = BLACK;
    for (int step = 0; step < SIDE_FIELD_LENGTH && text[i] != '\0'; ++step)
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

// Entries from the first given on hold their own index, as no position has written them yet;
// the repetition test is not expected to take an index for a key.
static void Mark_Keys_Unwritten(int first) {
    for (int i = first; i < GAME_KEYS_SIZE; ++i)
        game_keys[i] = static_cast<uint64_t>(i);
}

// Records the current key as entry game_move_count + 1. A game longer than the history
// keeps its most recent half, shifted by an even count so that the sides stay in step.
static void Record_Game_Key(const Board_Position &bitboard) {
    if (game_move_count + 1 >= GAME_KEYS_SIZE) {
        constexpr int shift = GAME_KEYS_SIZE / 2;
        std::memmove(game_keys, game_keys + shift, (GAME_KEYS_SIZE - shift) * sizeof game_keys[0]);
        Mark_Keys_Unwritten(GAME_KEYS_SIZE - shift);
        game_move_count = static_cast<uint16_t>(game_move_count - shift);
    }
    ++game_move_count;
    game_keys[game_move_count] = bitboard.hash_key;
}

void Uci_Position(Board_Position &bitboard, const char *line) {
    // 1. Find the FEN and the move list anywhere in the line.
    const char *fen = std::strstr(line, "fen ");
    const char *moves = std::strstr(line, moves_word);

    // 2. The position itself.
    Read_Fen(bitboard, fen != nullptr ? fen : default_fen);

    // 3. A fresh key history.
    Mark_Keys_Unwritten(0);
    // 4. It starts with this position.
    Hash_Key_From_Scratch(bitboard);
    game_keys[0] = bitboard.hash_key;
    game_move_count = 0;

    // 5. Play the listed moves, recording the key after each.
    if (moves == nullptr)
        return;
    const char *p = moves + sizeof moves_word - 1;
    while (*p != '\0') {
        // A blank, then the move's text with its end mark.
        char text[1 + MOVE_TEXT_SIZE];
        int length = 0;
        text[length++] = ' ';
        for (int k = 0; k < SQUARES_TEXT_LENGTH && *p != '\0'; ++k)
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
