// Games in PGN: a streaming reader that keeps every game, readable or not, and the writer of the
// export format with the annotator's notes added.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct Pgn_Tag {
    std::string name, value;
};
// One move of the main line and what the game's text put after it.
struct Pgn_Move {
    std::string san;                     // the move as written in SAN by the writer's rules
    std::string uci;                     // coordinate text: e2e4, e1g1, e7e8q
    std::vector<int> nags;               // NAG numbers as read ("!?" read as 5, "$14" as 14)
    std::vector<std::string> comments;   // text of each comment after the move, without braces
    std::vector<std::string> variations; // each variation's text as read, without the parens
};
struct Pgn_Game {
    long number = 0;                           // 1-based position of the game in the input
    long first_line = 0;                       // input line of the game's first token
    std::vector<Pgn_Tag> tags;                 // in input order
    std::vector<std::string> leading_comments; // comments before the first move
    std::string start_fen; // from the FEN tag, else the standard start position's FEN
    bool standard_start = true;
    std::vector<Pgn_Move> moves; // the main line, every move legal
    std::string result;          // "1-0", "0-1", "1/2-1/2" or "*"
    // A game that cannot be read is still returned, with what was read of it:
    bool readable = true;
    long error_line = 0;     // input line of the fault
    std::string error_text;  // that input line, as read (no line end)
    std::string error;       // why, for a person: "illegal move Nf9", "ambiguous move Nd2", ...
    std::string unread_text; // the movetext from the fault on, as read, to pass through
};

// Limits that keep memory bounded whatever the input holds; a game past one is unreadable.
constexpr size_t PGN_MAX_LINE_BYTES = 1 << 20; // a longer line is read in pieces
constexpr size_t PGN_MAX_TOKEN_BYTES = 255;    // a move, number, NAG or tag name
constexpr size_t PGN_MAX_COMMENT_BYTES = 1 << 20;
constexpr size_t PGN_MAX_TAG_BYTES = 1 << 16;  // a tag's value
constexpr size_t PGN_MAX_GAME_BYTES = 8 << 20; // text kept for one game, all of it together
constexpr size_t PGN_MAX_GAME_PLIES = 12000;

// The reader's streaming state. Set `input` before the first Read_Pgn_Game; the stream stays the
// caller's to close. A text held whole needs no stream: leave `input` null and put it in `block`.
// Line numbers count from this reader's start, game numbers from games_read (set it to go on
// numbering after the games of an earlier file).
struct Pgn_Reader {
    FILE *input = nullptr;
    long games_read = 0;
    // The rest is the reader's own: the block read from input, the current line (at most
    // PGN_MAX_LINE_BYTES) and where the lexer stands in it.
    std::string block;
    size_t block_at = 0;
    bool input_ended = false;
    int pushed_byte = -1;
    unsigned long long bytes_read = 0;
    std::string line;
    size_t at = 0;
    long line_number = 0;
    bool line_loaded = false;
    bool line_continued = false; // line is a later piece of a longer input line
    bool line_cut = false;       // line stops before its input line's end
    bool line_fresh = false;     // no token read yet from this line
    // A line that a comment or variation opened on, copied when the reader leaves it, for the
    // message if it is never closed.
    long kept_line_number = 0;
    std::string kept_line;
    // The last line left that held a token, for the message about a game that stops there.
    long previous_line_number = 0;
    std::string previous_line;
    // Text before the first game with a tag or a move, held while the reader looks for one.
    bool real_game_seen = false;
    bool has_held = false;
    Pgn_Game held;
    bool not_pgn = false;
};

// Reads the next game from the stream; false at the end of input. Memory does not grow with the
// number of games read. Handles a BOM, CRLF, escape lines (%), comments ({} and ;), NAGs, nested
// variations, [%clk]-style commands in comments, UTF-8 names, results 1-0 0-1 1/2-1/2 *.
bool Read_Pgn_Game(Pgn_Reader &reader, Pgn_Game &game);
// True once the reader has seen input that holds no PGN at all (binary data, text with no tag
// and no move), so that the program can refuse it with status 2.
bool Pgn_Input_Not_Pgn(const Pgn_Reader &reader);
// True for text with neither a tag nor a move, which the reader gives back as an unreadable game
// when it stands before the first game.
bool Pgn_Is_No_Game(const Pgn_Game &game);

// What the annotator adds to one move of the main line.
struct Ply_Note {
    std::string eval;      // eval command's value: "0.17", "#3", "#-4"; empty: none
    std::string game_over; // "Checkmate." / "Stalemate." for a final position; empty: none
    int nag = 0;           // 6, 2, 4 or 0
    std::string advice;    // e.g. "(0.25 → -1.30) Mistake. Nf3 was best."; empty: none
    std::vector<std::string> line_uci; // best line from the position BEFORE the move, written
                                       // as a variation in SAN; empty: none
    std::string opening; // "C41 Philidor Defense" after the last move in the opening table
};
// The game as PGN export text, ending with its result and one empty line: the input's tags with
// `extra_tags` added (a tag of the same name replaced in place), then every move with the game's
// own NAGs, comments and variations kept, and the notes (one per main-line move) added.
std::string Write_Annotated_Game(const Pgn_Game &game, const std::vector<Pgn_Tag> &extra_tags,
                                 const std::vector<Ply_Note> &notes);
// An unreadable game written back as valid PGN: its tags, the moves read before the fault, a
// comment that says it was not annotated and why, the unread rest kept inside a comment.
std::string Write_Unannotated_Game(const Pgn_Game &game);
