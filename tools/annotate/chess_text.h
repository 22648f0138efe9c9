// The chess a PGN needs around the engine's own board: a position from a FEN, checked strictly,
// its legal moves, the standard algebraic text (SAN) of a move and a move from such a text or
// from coordinate text, and whether the game is over.
#pragma once
#include <string>
#include <vector>

#include "board/move.h"
#include "board/position.h"

// The standard start position, as a FEN tag and Fen_Of write it.
inline constexpr const char STANDARD_START_FEN[] =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

enum Game_State { GAME_GOES_ON, GAME_CHECKMATE, GAME_STALEMATE };

// Sets p from a FEN of six fields (four are taken too: the clocks are then 0 and 1). Strict: a
// position no game can reach (a side without its one king, the side not to move in check, a pawn
// on the first or last rank, more pieces than promotions explain) and a malformed or
// contradictory field (castling without the king and rook at home, an en passant square no
// double step can have made) are refused, with the reason in why.
bool Set_Game_Position(Board_Position &p, const std::string &fen, std::string &why);
// The FEN's fields joined by one blank, with the clocks "0 1" added to a FEN of four fields.
std::string Normal_Fen(const std::string &fen);
// The number of the first move from a FEN's position: its sixth field, 1 when it has none.
int Fen_Move_Number(const std::string &fen);
// The legal moves of the side to move into moves (room for MOVE_LIST_SIZE); returns the count.
int Legal_Moves(const Board_Position &p, Move moves[]);
// The SAN of a legal move: "Nbd7", "exd6", "O-O-O", "e8=Q+", with + for check and # for mate.
std::string San_Of(const Board_Position &p, Move m);
// The legal move a SAN text names. Takes what programs write beside strict SAN: a check sign
// or a mark (!, ?, !?, ...) after it, "e.p.", castling with zeros, a promotion without "=",
// a piece named by more of its square than needed (Ngf3, Ng1f3, Ng1-f3). On failure why says
// "illegal move Nf9", "ambiguous move Nd2" or "not a move: xyz".
bool Move_From_San(const Board_Position &p, const std::string &san, Move &m, std::string &why);
// The legal move a coordinate text names (e2e4, e1g1 for castling, e7e8q).
bool Move_From_Uci(const Board_Position &p, const std::string &uci, Move &m);
// The coordinate text of a move.
std::string Uci_Of(Move m);
// Plays a legal move of the side to move on p; a move that is not legal leaves p as it is.
void Play(Board_Position &p, Move m);
Game_State State_Of(const Board_Position &p);
// The FEN of p; the record keeps no clocks, so they are written as given.
std::string Fen_Of(const Board_Position &p, int halfmove_clock = 0, int fullmove_number = 1);
// The SAN text of a line of coordinate moves from p; stops at the first that is not legal.
std::vector<std::string> San_Line(const Board_Position &p, const std::vector<std::string> &uci);
