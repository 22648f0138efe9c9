// Zobrist keys: one random key per piece kind and square, fixed keys for side, rights and en
// passant.
#pragma once
#include <cstdint>

#include "board/position.h"

extern uint64_t hash_white_piece[7][64];
extern uint64_t hash_black_piece[7][64];

constexpr uint64_t hash_colour_move = 0x7C0228DD624EC390ULL;
constexpr uint64_t hash_castling_K = 0xB3598055CE64A656ULL;
constexpr uint64_t hash_castling_Q = 0x12A8F886AF9418C2ULL;
constexpr uint64_t hash_castling_k = 0x1877B67E57A764D5ULL;
constexpr uint64_t hash_castling_q = 0xD4490AD346F14431ULL;
constexpr uint64_t hash_taking_passage = 0x6BE8C34538F83F11ULL;

// The key of an en passant target on file x and rank y: the fixed key with both folded in.
inline uint64_t Passage_Key(uint8_t x, uint8_t y) {
    return hash_taking_passage ^ static_cast<uint8_t>(x ^ y);
}

// One draw of the key generator: 0 .. 32767. Its state starts at 1 and is never reseeded.
uint32_t Key_Random();
// Draws the 768 piece keys, Black's table first.
void Init_Hash_Keys();
// Sets bitboard.hash_key from the record's fields.
void Hash_Key_From_Scratch(Board_Position &bitboard);
