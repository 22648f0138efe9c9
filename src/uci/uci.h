// The UCI front end: command loop, dispatcher and the command handlers.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/position.h"
#include "uci/input.h"

extern char line_buffer[LINE_BUFFER_SIZE];

// Key of every position of the game line; entry game_move_count is the current position.
constexpr int GAME_KEYS_SIZE = 1000;
extern uint64_t game_keys[GAME_KEYS_SIZE];
extern uint16_t game_move_count;

int Uci_Loop();
void Uci_Dispatch(Board_Position &bitboard);
bool Line_Equals(const char *word);
bool Line_Starts_With(const char *word);

void Uci_Position(Board_Position &bitboard);
void Read_Fen(Board_Position &bitboard, const char *text);

void Play_Move_Text(Board_Position &bitboard, const char *text);
void Write_Move_Text(Move m);
// The same text into out (at least 6 bytes), zero-terminated.
void Move_Text(Move m, char *out);

void Uci_Go(Board_Position &bitboard);

// Decimal reading as the C library's atoi does it, saturating instead of overflowing.
int32_t Read_Decimal(const char *text);
