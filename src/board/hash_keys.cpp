/*
 * Fills the piece key tables from a fixed-seed generator and XORs a position's key together from
 * them; Init_Hash_Keys must run first, since pieces add nothing while the tables are still zero.
 */
#include "board/hash_keys.h"

uint64_t hash_white_piece[7][64];
uint64_t hash_black_piece[7][64];

static uint32_t key_random_state = 1;

uint32_t Key_Random() {
    // The product wraps modulo 2^32; the first draw is 2745024 >> 16 = 41.
    key_random_state = key_random_state * 214013u + 2531011u;
    return (key_random_state >> 16) & 0x7FFF;
}

// Five draws folded into 64 bits; bits pushed past bit 63 are lost.
static uint64_t Random_Key() {
    uint64_t x = Key_Random();
    x = (x << 12) ^ Key_Random();
    x = (x << 16) ^ Key_Random();
    x = (x << 16) ^ Key_Random();
    x = (x << 15) ^ Key_Random();
    return x;
}

// The draw order decides every key; a second call carries on from the generator's state, so hash
// keys computed earlier no longer match.
void Init_Hash_Keys() {
    for (int kind = 1; kind <= 6; ++kind)
        for (int s = 0; s < 64; ++s)
            hash_black_piece[kind][s] = Random_Key();
    for (int kind = 1; kind <= 6; ++kind)
        for (int s = 0; s < 64; ++s)
            hash_white_piece[kind][s] = Random_Key();
}

void Hash_Key_From_Scratch(Board_Position &bitboard) {
    uint64_t key = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t w = bitboard.white_name_from_coord[s];
        const uint8_t b = bitboard.black_name_from_coord[s];
        if (w != 0)
            key ^= hash_white_piece[w][s];
        if (b != 0)
            key ^= hash_black_piece[b][s];
    }
    if (bitboard.colour_move != 0)
        key ^= hash_colour_move;
    if (bitboard.castling_K != 0)
        key ^= hash_castling_K;
    if (bitboard.castling_Q != 0)
        key ^= hash_castling_Q;
    if (bitboard.castling_k != 0)
        key ^= hash_castling_k;
    if (bitboard.castling_q != 0)
        key ^= hash_castling_q;
    // Leftover coordinates do not change the key while the flag is 0.
    if (bitboard.taking_passage_yes != 0) {
        key ^= Passage_Key(bitboard.taking_passage_x, bitboard.taking_passage_y);
    }
    bitboard.hash_key = key;
}
