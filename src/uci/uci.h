// The UCI front end: command loop, dispatcher and the command handlers. Each handler reads the
// command line it is given.
#pragma once
#include <cstdint>

#include "board/position.h"

// The name the engine gives itself in its "id name" line.
inline constexpr char ENGINE_NAME[] = "Zantor";

int Uci_Loop();
void Uci_Dispatch(Board_Position &bitboard, const char *line);

void Uci_Position(Board_Position &bitboard, const char *line);
void Read_Fen(Board_Position &bitboard, const char *text);

void Play_Move_Text(Board_Position &bitboard, const char *text);

void Uci_Go(Board_Position &bitboard, const char *line);
