/*
 * Translates between chess text (FEN, SAN and UCI moves) and the engine's positions and moves.
 * Set_Game_Position checks a FEN before the engine's reader sees it; Move_From_San or
 * Move_From_Uci then finds a move, Play makes it, and San_Of and Fen_Of write moves and positions
 * back as text. Legal moves come from the engine's generator, with Move_Is_Legal asked about each
 * candidate that matters. Functions given a const position generate and make moves on a copy, and
 * nothing is kept between calls. Squares count from 0 for a1 to 63 for h8, as rank * 8 + file.
 */
#include "chess_text.h"

#include <cstring>

#include "board/move_text.h"
#include "make/make_move.h"
#include "movegen/movegen.h"
#include "uci/uci.h"

namespace {

// Indexed by piece kind, with the blank standing for kind 0, no piece. Parse_San also turns a
// letter's place here back into a kind, so the order must match the engine's kind numbers.
const char piece_letters[] = " PNBRQK";

// Works for either side, not just the one to move: Set_Game_Position asks about the side that has
// just moved.
bool Side_In_Check(const Board_Position &p, Side s) {
    return s == WHITE ? King_Attacked<WHITE>(p) != 0 : King_Attacked<BLACK>(p) != 0;
}

Side Side_To_Move(const Board_Position &p) {
    return p.colour_move == WHITE ? WHITE : BLACK;
}

// En passant counts although its target square is empty. The range test relies on the capturing
// promotions having consecutive type numbers, from knight to queen.
bool Is_Capture(Move m) {
    const unsigned type = Move_Type_Of(m);
    return type == move_capture || type == move_taking_passage ||
           (type >= move_capture_promotion_knight && type <= move_capture_promotion_queen);
}

bool Is_Castling(Move m) {
    const unsigned type = Move_Type_Of(m);
    return type == move_castling_king || type == move_castling_queen;
}

// The generated list of p and the index of m in it, -1 when m is not a legal move there.
int Legal_Index(Board_Position &p, Move_List &list, Move m) {
    // The list stays filled for the caller, since Play and San_Of hand it to Make_Move together
    // with the returned index. Generating into it again in between could make the index point at
    // another move.
    Generate_All_Moves(list, p);
    for (int i = 0; i < list.move_count; ++i)
        if (list.moves[i] == m)
            return Move_Is_Legal(p, list, static_cast<uint8_t>(i)) ? i : -1;
    return -1;
}

// Splits text at runs of blanks.
std::vector<std::string> Fields_Of(const std::string &text) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        // Blanks at the end of the text leave i equal to start, and no field is added. No field is
        // ever empty, so callers may take a field's first or last character without a test.
        if (i > start)
            fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

// A clock field: decimal digits only, at most six of them.
bool Read_Clock(const std::string &field, int &value) {
    // Six digits give at most 999999, which fits an int. A bad character further on leaves a
    // partial number in value, so callers must not use it after false.
    if (field.empty() || field.size() > 6)
        return false;
    value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The board field into the square table (0 empty, else the FEN letter); false with why.
bool Read_Placement(const std::string &field, char board[64], std::string &why) {
    std::memset(board, 0, 64);
    // FEN lists rank 8 first, so rank runs from 7 down to 0 while file counts the squares filled
    // in the current rank. In "4P3" the 4 moves file to 4, the pawn goes to rank * 8 + 4, and the
    // 3 brings file to 8.
    int rank = 7, file = 0;
    bool last_digit = false;
    for (char c : field) {
        if (c == '/') {
            // Each slash closes a rank, which must be full by then. The last rank has no slash
            // after it and is checked after the loop.
            if (file != 8) {
                why = "rank " + std::to_string(rank + 1) + " does not hold 8 squares";
                return false;
            }
            if (--rank < 0) {
                why = "more than 8 ranks";
                return false;
            }
            file = 0;
            last_digit = false;
        } else if (c >= '1' && c <= '8') {
            // "44" would add up to 8 squares, but FEN writes a run of empty squares as one digit.
            if (last_digit) {
                why = "two digits in a row in the board";
                return false;
            }
            file += c - '0';
            last_digit = true;
            if (file > 8) {
                why = "rank " + std::to_string(rank + 1) + " holds more than 8 squares";
                return false;
            }
        } else if (c != '\0' && std::strchr("PNBRQKpnbrqk", c) != nullptr) {
            // Tested before the write, because a ninth piece would land on the next rank up, or
            // past the table's end on rank 8.
            if (file >= 8) {
                why = "rank " + std::to_string(rank + 1) + " holds more than 8 squares";
                return false;
            }
            board[rank * 8 + file++] = c;
            last_digit = false;
        } else {
            why = std::string("unexpected character '") + c + "' in the board";
            return false;
        }
    }
    // Catches too few ranks (rank still above 0) as well as a last rank that is short.
    if (rank != 0 || file != 8) {
        why = "the board does not hold 8 ranks of 8 squares";
        return false;
    }
    return true;
}

// Pieces a side can have: one king, at most 8 pawns, and no more pieces beyond the starting
// set than its missing pawns could have become.
bool Material_Possible(const char board[64], bool white, std::string &why) {
    // The position in this string is the index into count: 0 for pawns up to 5 for the king.
    const char *letters = white ? "PNBRQK" : "pnbrqk";
    int count[6] = {};
    for (int sq = 0; sq < 64; ++sq)
        if (board[sq] != 0)
            if (const char *at = std::strchr(letters, board[sq]))
                ++count[at - letters];
    const std::string side = white ? "White" : "Black";
    if (count[5] != 1) {
        why = side + (count[5] == 0 ? " has no king" : " has more than one king");
        return false;
    }
    if (count[0] > 8) {
        why = side + " has more than 8 pawns";
        return false;
    }
    const int starting[5] = {8, 2, 2, 2, 1};
    int promoted = 0;
    // Pieces beyond the starting set must each have cost a pawn. Three queens and three knights
    // make 2 + 1 = 3 promotions, so at most 5 pawns may be left. A kind below its starting number
    // does not lower the sum.
    for (int k = 1; k < 5; ++k)
        if (count[k] > starting[k])
            promoted += count[k] - starting[k];
    if (promoted > 8 - count[0]) {
        why = side + " has more pieces than promotions can give";
        return false;
    }
    return true;
}

// The castling field's form only: a right whose king or rook has left home is dropped when the
// position is set up, as other PGN readers drop it.
bool Read_Castling(const std::string &field, std::string &why) {
    if (field == "-")
        return true;
    std::string seen;
    for (char c : field) {
        // strchr also finds the string's own terminator, hence the separate test for a null
        // character. The letters may come in any order.
        if (std::strchr("KQkq", c) == nullptr || c == '\0') {
            why = "castling field '" + field + "' is not made of K, Q, k and q";
            return false;
        }
        if (seen.find(c) != std::string::npos) {
            why = "castling field '" + field + "' names a right twice";
            return false;
        }
        seen += c;
    }
    return true;
}

// The en passant field's form only: a square that no double step can have made is dropped when
// the position is set up, as other PGN readers drop it.
bool Read_Passage(const std::string &field, std::string &why) {
    if (field == "-")
        return true;
    if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8') {
        why = "en passant field '" + field + "' is not a square";
        return false;
    }
    return true;
}

// The SAN text's parts, read from its end.
struct San_Parts {
    // A move without a piece letter is a pawn's, hence the default. A file or rank of -1 means
    // that the text does not name it, and Move_From_San then leaves it out of the comparison.
    unsigned piece = PAWN;
    int from_file = -1, from_rank = -1;
    bool capture = false;
    int to = -1;
    unsigned promotion = 0; // kind, 0 for none
    int castling = 0;       // move_castling_king or move_castling_queen, 0 for none
};

// Takes off what may follow a move: marks, check signs and "e.p.".
std::string Bare_San(const std::string &text) {
    std::string s = text;
    // Endings can be mixed, so both kinds are tried until nothing changes: "exd6 e.p.+" loses "+",
    // then "e.p.", and in the next round the blank, leaving "exd6".
    for (bool changed = true; changed;) {
        changed = false;
        while (!s.empty() && std::strchr("!?+# \t", s.back()) != nullptr) {
            s.pop_back();
            changed = true;
        }
        for (const char *suffix : {"e.p.", "ep"}) {
            const size_t n = std::strlen(suffix);
            // The size must exceed the suffix, so a text that is nothing but "ep" is not emptied.
            if (s.size() > n && s.compare(s.size() - n, n, suffix) == 0) {
                s.resize(s.size() - n);
                changed = true;
            }
        }
    }
    size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t'))
        ++start;
    return s.substr(start);
}

// Small letters are taken so that "e8q" reads as a promotion. King and pawn give 0, as no pawn can
// become one.
unsigned Kind_Of_Letter(char c) {
    switch (c) {
    case 'N':
    case 'n':
        return KNIGHT;
    case 'B':
    case 'b':
        return BISHOP;
    case 'R':
    case 'r':
        return ROOK;
    case 'Q':
    case 'q':
        return QUEEN;
    default:
        return 0;
    }
}

// Reading starts at the end because the target square must be there, while what stands before it
// is optional. "Nbxd2" gives d2 = 1 * 8 + 3 = 11, then the capture sign, then file b = 1, then the
// knight. The caller passes fresh parts and text already stripped by Bare_San; after false the
// parts may be half filled.
bool Parse_San(const std::string &bare, San_Parts &parts) {
    if (bare == "O-O" || bare == "0-0") {
        parts.castling = move_castling_king;
        return true;
    }
    if (bare == "O-O-O" || bare == "0-0-0") {
        parts.castling = move_castling_queen;
        return true;
    }
    std::string s = bare;
    // Promotion: a piece letter after the square, with "=" or "/" or nothing between.
    if (!s.empty() && Kind_Of_Letter(s.back()) != 0 && s.size() >= 3 &&
        (s[s.size() - 2] == '=' || s[s.size() - 2] == '/' ||
         (s[s.size() - 2] >= '1' && s[s.size() - 2] <= '8'))) {
        parts.promotion = Kind_Of_Letter(s.back());
        s.pop_back();
        // Without a sign between, as in "e8Q", the text now ends with the rank digit and nothing
        // more is taken off.
        if (s.back() == '=' || s.back() == '/')
            s.pop_back();
    }
    if (s.size() < 2)
        return false;
    const char file = s[s.size() - 2], rank = s[s.size() - 1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8')
        return false;
    parts.to = (rank - '1') * 8 + (file - 'a');
    s.resize(s.size() - 2);
    if (!s.empty() && (s.back() == 'x' || s.back() == ':')) {
        parts.capture = true;
        s.pop_back();
    } else if (!s.empty() && s.back() == '-') {
        // A dash, as in "e2-e4", says nothing about capturing; the square before it is then read
        // as the starting square.
        s.pop_back();
    }
    // The rank is taken off before the file, because text read from its end meets them in that
    // order: "Qh4e1" leaves "Qh4", then "Qh", then "Q".
    if (!s.empty() && s.back() >= '1' && s.back() <= '8') {
        parts.from_rank = s.back() - '1';
        s.pop_back();
    }
    if (!s.empty() && s.back() >= 'a' && s.back() <= 'h') {
        parts.from_file = s.back() - 'a';
        s.pop_back();
    }
    if (!s.empty()) {
        // Starting one place in skips the blank, which is no piece. The small "b" of "bxc3" has
        // already been taken as a file, so a bishop needs its capital letter. What is left must be
        // exactly one letter.
        const char *at = std::strchr(piece_letters + 1, s[0]);
        if (s.size() != 1 || at == nullptr || s[0] == '\0')
            return false;
        parts.piece = static_cast<unsigned>(at - piece_letters);
    }
    // "Nf3=Q" is refused here, since only pawns promote.
    if (parts.promotion != 0 && parts.piece != PAWN)
        return false;
    return true;
}

// Text that looks like an attempt at a move, so that a failure reads "illegal move".
bool Move_Shaped(const std::string &text) {
    // This affects the wording of an error and never accepts a move. "Ke9" is made of move
    // characters and is reported as illegal, while "hello" has an "l" and is reported as not a
    // move.
    if (text.empty() || text.size() > 12 || std::strchr("KQRBNPabcdefghO0", text[0]) == nullptr)
        return false;
    for (char c : text)
        if (std::strchr("abcdefghKQRBNPO0123456789x:=+#!?-/.ep", c) == nullptr)
            return false;
    return true;
}

} // namespace

// The text's form and material are checked first, then the engine reads it, then the resulting
// position is tested. All work is done on q, so after a failure p is unchanged and why says what
// was wrong.
bool Set_Game_Position(Board_Position &p, const std::string &fen, std::string &why) {
    const std::vector<std::string> fields = Fields_Of(fen);
    // Four fields are a FEN without its two clocks.
    if (fields.size() != 6 && fields.size() != 4) {
        why = "a FEN has 6 fields, this one " + std::to_string(fields.size());
        return false;
    }
    char board[64];
    if (!Read_Placement(fields[0], board, why))
        return false;
    if (fields[1] != "w" && fields[1] != "b") {
        why = "side to move '" + fields[1] + "' is neither w nor b";
        return false;
    }
    const bool white_to_move = fields[1] == "w";
    if (!Material_Possible(board, true, why) || !Material_Possible(board, false, why))
        return false;
    for (int sq = 0; sq < 64; ++sq)
        if ((board[sq] == 'P' || board[sq] == 'p') && (sq < 8 || sq >= 56)) {
            why = "a pawn on the first or last rank";
            return false;
        }
    if (!Read_Castling(fields[2], why) || !Read_Passage(fields[3], why))
        return false;
    // Both clocks are checked here but not stored; Fen_Halfmove_Clock and Fen_Move_Number read
    // them from the text when they are wanted.
    int halfmove = 0, fullmove = 1;
    if (fields.size() == 6) {
        if (!Read_Clock(fields[4], halfmove)) {
            why = "halfmove clock '" + fields[4] + "' is not a number";
            return false;
        }
        // Move number 0 is read as 1, as pgn-extract and python-chess read it: some programs
        // write it so.
        if (!Read_Clock(fields[5], fullmove)) {
            why = "move number '" + fields[5] + "' is not a number";
            return false;
        }
    }
    Board_Position q;
    Clear_Position(q);
    // Built again from the fields, so that tabs and runs of blanks in the input become single
    // spaces.
    const std::string command =
        "fen " + fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3];
    Read_Fen(q, command.c_str());
    // With such a check the side to move could take the king, which no legal game allows.
    if (Side_In_Check(q, Opponent(Side_To_Move(q)))) {
        why = std::string("the side not to move (") + (white_to_move ? "Black" : "White") +
              ") is in check";
        return false;
    }
    // The generators stop before a piece whose moves might not fit in the list; such a
    // crowded position could lose legal moves.
    Move_List list;
    Generate_All_Moves(list, q);
    if (list.move_count > MOVE_LIST_FILL_LIMIT) {
        why = "more moves than the engine lists";
        return false;
    }
    // The caller's position is replaced only now that every check has passed.
    p = q;
    return true;
}

// Brings blanks to single spaces and completes a four-field FEN with "0 1", so that equal
// positions with different spacing read alike. Nothing is validated: other field counts are joined
// as they are.
std::string Normal_Fen(const std::string &fen) {
    std::vector<std::string> fields = Fields_Of(fen);
    if (fields.size() == 4) {
        fields.push_back("0");
        fields.push_back("1");
    }
    std::string text;
    for (const std::string &field : fields)
        text += (text.empty() ? "" : " ") + field;
    return text;
}

int Fen_Move_Number(const std::string &fen) {
    const std::vector<std::string> fields = Fields_Of(fen);
    int number = 1;
    // A missing or unreadable number gives 1, and so does 0.
    if (fields.size() < 6 || !Read_Clock(fields[5], number) || number < 1)
        return 1;
    return number;
}

int Fen_Halfmove_Clock(const std::string &fen) {
    const std::vector<std::string> fields = Fields_Of(fen);
    int clock = 0;
    if (fields.size() < 6 || !Read_Clock(fields[4], clock))
        return 0;
    return clock;
}

// The caller's array needs room for MOVE_LIST_SIZE moves, as the callers here provide. The moves
// keep the generator's order.
int Legal_Moves(const Board_Position &p, Move moves[]) {
    Board_Position q = p;
    Move_List list;
    Generate_All_Moves(list, q);
    int n = 0;
    for (int i = 0; i < list.move_count; ++i)
        if (Move_Is_Legal(q, list, static_cast<uint8_t>(i)))
            moves[n++] = list.moves[i];
    return n;
}

// A move that is not legal in p leaves p unchanged, without any report.
void Play(Board_Position &p, Move m) {
    Move_List list;
    const int index = Legal_Index(p, list, m);
    if (index < 0)
        return;
    // Make_Move wants an undo record, but it is dropped here: a played move is not taken back. The
    // template side must be the side to move.
    Undo_Record undo;
    if (p.colour_move == WHITE)
        Make_Move<WHITE>(p, list, static_cast<uint8_t>(index), undo);
    else
        Make_Move<BLACK>(p, list, static_cast<uint8_t>(index), undo);
}

// Without a legal move, check decides between mate and stalemate. Draws by repetition, by the
// fifty-move rule or for lack of material are not looked for and give GAME_GOES_ON.
Game_State State_Of(const Board_Position &p) {
    Move moves[MOVE_LIST_SIZE];
    if (Legal_Moves(p, moves) > 0)
        return GAME_GOES_ON;
    return Side_In_Check(p, Side_To_Move(p)) ? GAME_CHECKMATE : GAME_STALEMATE;
}

bool Resets_Halfmove_Clock(Move m) {
    return Is_Capture(m) || Moving_Kind(m) == PAWN;
}

// Two positions count as repeated when pieces, side to move, castling rights and en passant
// chances agree, and those are what the key holds.
std::string Repetition_Key(const Board_Position &p) {
    Move moves[MOVE_LIST_SIZE];
    // Legal moves are needed, not merely generated ones: an en passant capture that would expose
    // the king gives no real chance and must not make the key differ.
    const int n = Legal_Moves(p, moves);
    bool passage_capture = false;
    for (int i = 0; i < n; ++i)
        passage_capture = passage_capture || Move_Type_Of(moves[i]) == move_taking_passage;
    // The FEN without its clocks, and without its en passant square where no capture can use it.
    std::string key = Fen_Of(p);
    // The inner rfind finds the blank before the move number, the outer one the blank before the
    // halfmove clock. "... w KQkq e3 0 1" is cut to "... w KQkq e3", so the last blank now stands
    // before the en passant field.
    key.resize(key.rfind(' ', key.rfind(' ') - 1));
    if (!passage_capture)
        key.replace(key.rfind(' ') + 1, std::string::npos, "-");
    return key;
}

std::string Uci_Of(Move m) {
    // The longest move text is a promotion such as "e7e8q": five characters and the terminator.
    char text[6];
    Move_Text(m, text);
    return text;
}

// Gives an empty string for a move that is not legal in p. The text is built from the position
// before the move; the move is then made on the copy to find the check or mate sign.
std::string San_Of(const Board_Position &p, Move m) {
    Board_Position q = p;
    Move_List list;
    const int index = Legal_Index(q, list, m);
    if (index < 0)
        return "";
    std::string san;
    const unsigned from = From_Square(m), to = To_Square(m), kind = Moving_Kind(m);
    if (Move_Type_Of(m) == move_castling_king) {
        san = "O-O";
    } else if (Move_Type_Of(m) == move_castling_queen) {
        san = "O-O-O";
    } else {
        if (kind == PAWN) {
            if (Is_Capture(m))
                san += static_cast<char>('a' + from % 8);
        } else {
            san += piece_letters[kind];
            // Name the file, else the rank, else both, when another piece of the kind goes
            // there too.
            bool other = false, same_file = false, same_rank = false;
            for (int i = 0; i < list.move_count; ++i) {
                const Move o = list.moves[i];
                // A piece of the same kind that is pinned, and so cannot legally go there, does
                // not make the move ambiguous.
                if (o == m || Moving_Kind(o) != kind || To_Square(o) != to || Is_Castling(o) ||
                    !Move_Is_Legal(q, list, static_cast<uint8_t>(i)))
                    continue;
                other = true;
                same_file = same_file || From_Square(o) % 8 == from % 8;
                same_rank = same_rank || From_Square(o) / 8 == from / 8;
            }
            // Rooks on a1 and f1 give "Rad1": the files differ. Rooks on a1 and a5 give "R1a3":
            // the file is shared, so the rank is named. A queen on h4 with others on e4 and h1
            // shares both, and "Qh4e1" names both.
            if (other && (!same_file || same_rank))
                san += static_cast<char>('a' + from % 8);
            if (other && same_file)
                san += static_cast<char>('1' + from / 8);
        }
        if (Is_Capture(m))
            san += 'x';
        san += static_cast<char>('a' + to % 8);
        san += static_cast<char>('1' + to / 8);
        if (const unsigned promoted = Promoted_Kind(Move_Type_Of(m))) {
            san += '=';
            san += piece_letters[promoted];
        }
    }
    Undo_Record undo;
    if (q.colour_move == WHITE)
        Make_Move<WHITE>(q, list, static_cast<uint8_t>(index), undo);
    else
        Make_Move<BLACK>(q, list, static_cast<uint8_t>(index), undo);
    // After the move the side to move is the opponent, whose king is the one to test. State_Of
    // generates moves again, so it is asked only when there is a check.
    if (Side_In_Check(q, Side_To_Move(q)))
        san += State_Of(q) == GAME_CHECKMATE ? '#' : '+';
    return san;
}

// The text must fit exactly one legal move. m is written at each fit, so it means something only
// when the result is true.
bool Move_From_San(const Board_Position &p, const std::string &san, Move &m, std::string &why) {
    const std::string bare = Bare_San(san);
    San_Parts parts;
    if (!Parse_San(bare, parts)) {
        // The message quotes the original text, with its marks, rather than the stripped one.
        why = Move_Shaped(san) ? "illegal move " + san : "not a move: " + san;
        return false;
    }
    // The text's parts first; the legality test, which makes the move, only for what fits.
    Board_Position q = p;
    Move_List list;
    Generate_All_Moves(list, q);
    int found = 0;
    bool unnamed_promotion = false;
    for (int i = 0; i < list.move_count; ++i) {
        const Move o = list.moves[i];
        if (parts.castling != 0) {
            if (Move_Type_Of(o) != static_cast<unsigned>(parts.castling))
                continue;
        } else {
            const unsigned from = From_Square(o);
            if (Is_Castling(o) || Moving_Kind(o) != parts.piece ||
                To_Square(o) != static_cast<unsigned>(parts.to))
                continue;
            if (parts.from_file >= 0 && static_cast<int>(from % 8) != parts.from_file)
                continue;
            if (parts.from_rank >= 0 && static_cast<int>(from / 8) != parts.from_rank)
                continue;
            // A pawn that names no file moves straight on.
            if (parts.piece == PAWN && parts.from_file < 0 &&
                static_cast<int>(from % 8) != parts.to % 8)
                continue;
            // A capture sign demands a capture, but a missing one is forgiven: "Nd5" also finds
            // the knight's capture on d5.
            if (parts.capture && !Is_Capture(o))
                continue;
            if (Promoted_Kind(Move_Type_Of(o)) != parts.promotion) {
                // For "e8" without a piece, all the promotions are passed over here. Remembering
                // that one of them was legal lets the message below say that the piece is missing
                // instead of calling the move illegal.
                unnamed_promotion =
                    unnamed_promotion ||
                    (parts.promotion == 0 && Move_Is_Legal(q, list, static_cast<uint8_t>(i)));
                continue;
            }
        }
        if (!Move_Is_Legal(q, list, static_cast<uint8_t>(i)))
            continue;
        m = o;
        ++found;
    }
    if (found == 1)
        return true;
    if (found == 0 && unnamed_promotion)
        why = "ambiguous move " + san + " (no promotion piece)";
    else
        why = (found == 0 ? "illegal move " : "ambiguous move ") + san;
    return false;
}

// Compares the text with that of each legal move, so it must match exactly, promotion letter
// included. m is left alone when nothing matches.
bool Move_From_Uci(const Board_Position &p, const std::string &uci, Move &m) {
    Move moves[MOVE_LIST_SIZE];
    const int n = Legal_Moves(p, moves);
    for (int i = 0; i < n; ++i)
        if (Uci_Of(moves[i]) == uci) {
            m = moves[i];
            return true;
        }
    return false;
}

// The two clocks come from the caller, because they are not read from the position.
std::string Fen_Of(const Board_Position &p, int halfmove_clock, int fullmove_number) {
    static const char white_letters[] = " PNBRQK";
    static const char black_letters[] = " pnbrqk";
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int sq = rank * 8 + file;
            // The low three bits of a square's entry are the piece kind; 0 in both tables means an
            // empty square.
            const unsigned white = p.white_name_from_coord[sq] & 7;
            const unsigned black = p.black_name_from_coord[sq] & 7;
            if (white == 0 && black == 0) {
                ++empty;
                continue;
            }
            // A run of empty squares is written as one digit just before the next piece, or at the
            // end of the rank: a lone pawn on the e-file gives "4P3".
            if (empty != 0)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += white != 0 ? white_letters[white] : black_letters[black];
        }
        if (empty != 0)
            fen += static_cast<char>('0' + empty);
        if (rank != 0)
            fen += '/';
    }
    fen += p.colour_move == WHITE ? " w " : " b ";
    std::string rights;
    if (p.castling_K)
        rights += 'K';
    if (p.castling_Q)
        rights += 'Q';
    if (p.castling_k)
        rights += 'k';
    if (p.castling_q)
        rights += 'q';
    fen += rights.empty() ? "-" : rights;
    fen += ' ';
    // The square is written whenever the position holds one, even if no pawn can capture there;
    // Repetition_Key removes it in that case.
    if (p.taking_passage_yes) {
        fen += static_cast<char>('a' + p.taking_passage_x % 8);
        fen += static_cast<char>('1' + p.taking_passage_y % 8);
    } else {
        fen += '-';
    }
    fen += " " + std::to_string(halfmove_clock) + " " + std::to_string(fullmove_number);
    return fen;
}

// Plays from the standard starting position, whatever p held before. At a word that is no legal
// move it stops with false, and p keeps the moves played up to there.
bool Play_San_Line(Board_Position &p, const std::string &line) {
    std::string why;
    Set_Game_Position(p, STANDARD_START_FEN, why);
    const std::vector<std::string> words = Fields_Of(line);
    for (const std::string &word : words) {
        // Move numbers such as "1." and "1..." are skipped. They must stand apart from the move,
        // since "1.e4" as one word is not split.
        if (word.back() == '.')
            continue;
        Move m;
        if (!Move_From_San(p, word, m, why))
            return false;
        Play(p, m);
    }
    return true;
}

// The line ends at the first move that is not legal, and the moves before it are still returned.
std::vector<std::string> San_Line(const Board_Position &p, const std::vector<std::string> &uci) {
    std::vector<std::string> line;
    Board_Position q = p;
    for (const std::string &text : uci) {
        Move m;
        if (!Move_From_Uci(q, text, m))
            break;
        // The SAN text is taken before the move is played, because it describes the move from the
        // position in which it is made.
        line.push_back(San_Of(q, m));
        Play(q, m);
    }
    return line;
}
