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

// Whether the game is over in a position: by the position alone (checkmate, stalemate), or by
// the game that led to it (its third occurrence, fifty moves without a capture or pawn move).
enum Game_State {
    GAME_GOES_ON,
    GAME_CHECKMATE,
    GAME_STALEMATE,
    GAME_THREEFOLD_REPETITION,
    GAME_FIFTY_MOVES
};
// The halfmove clock at which the fifty-move rule ends the game.
constexpr int FIFTY_MOVES_HALFMOVES = 100;

// Sets p from a FEN of six fields (four are taken too: the clocks are then 0 and 1). A position
// no game can reach (a side without its one king, the side not to move in check, a pawn on the
// first or last rank, more pieces than promotions explain) and a malformed field are refused,
// with the reason in why. What other PGN readers take is taken: a castling right whose king or
// rook has left home and an en passant square no double step can have made are dropped, and move
// number 0 is read as 1.
bool Set_Game_Position(Board_Position &p, const std::string &fen, std::string &why);
// The FEN's fields joined by one blank, with the clocks "0 1" added to a FEN of four fields.
std::string Normal_Fen(const std::string &fen);
// The number of the first move from a FEN's position: its sixth field, 1 when it has none or 0.
int Fen_Move_Number(const std::string &fen);
// The halfmove clock of a FEN: its fifth field, 0 when it has none.
int Fen_Halfmove_Clock(const std::string &fen);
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
// Checkmate, stalemate, or the game goes on, from the position alone.
Game_State State_Of(const Board_Position &p);
// Whether a legal move starts the fifty-move count again: a capture or a pawn move.
bool Resets_Halfmove_Clock(Move m);
// What makes two positions the same for the repetition rule: the pieces, the side to move, the
// castling rights, and the en passant square only where a capture there is legal.
std::string Repetition_Key(const Board_Position &p);
// The FEN of p; the record keeps no clocks, so they are written as given.
std::string Fen_Of(const Board_Position &p, int halfmove_clock = 0, int fullmove_number = 1);
// Sets p to the position after a line of SAN moves from the start ("1. e4 e5 2. Nf3", move
// numbers passed over); false at a move that is not legal.
bool Play_San_Line(Board_Position &p, const std::string &line);
// The SAN text of a line of coordinate moves from p; stops at the first that is not legal.
std::vector<std::string> San_Line(const Board_Position &p, const std::vector<std::string> &uci);
