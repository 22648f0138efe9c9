// One game's part of the work: the positions the engines search, and from their answers the
// game's notes and tags, written out as PGN. Nothing here depends on which engine searched what,
// or when: the same answers give the same bytes.
#pragma once
#include <string>
#include <vector>

#include "chess_text.h"
#include "engine_pool.h"
#include "openings.h"
#include "pgn.h"
#include "review.h"

// The positions of a readable game: position k is the one after k plies (k = 0 .. moves).
struct Game_Plan {
    std::vector<std::string> fens;         // per position: its FEN, clocks included
    std::vector<Game_State> states;        // per position: whether the game is over there, and why
    std::vector<bool> white_to_move;       // per position
    std::vector<bool> searched;            // per position: whether an engine searches it
    std::vector<const Opening *> openings; // per position: its name in the opening table, or
                                           // null (always, for a game from a set-up position)
};

// Plans the searches of a readable game. A game without moves needs none.
Game_Plan Plan_Game(const Pgn_Game &game);
// The UCI position command for position k: the position itself, as a FEN. An engine that were
// given the game's moves would count a position of the game seen once before as a draw, and a
// side far ahead that merely moved a piece back would be scored 0.00; the rules' own draws by
// repetition are the plan's to find.
std::string Position_Command(const Game_Plan &plan, size_t k);
// A score from the engine (side to move's view) or from the game's end, in White's view.
Review_Score Score_Of(const Game_Plan &plan, size_t k, const Engine_Answer &answer);
// What the review makes of a readable game's answers: the notes the PGN carries and the figures
// behind them, computed once for the program's text and the page's review alike.
struct Game_Review {
    std::vector<Review_Score> scores;  // per position 0 .. plies
    std::vector<Ply_Note> notes;       // per move
    std::vector<Judgement> marks;      // per move: the judgement marked in the text, or none
    std::vector<std::string> best_san; // per move: the better move, where marked
    std::vector<std::vector<std::string>> line_san; // per move: note's line in SAN, where marked
    const Opening *opening = nullptr;               // the main line's last named position's, if any
    Side_Review sides[2] = {NO_MOVES_REVIEWED, NO_MOVES_REVIEWED}; // by Side; counts as marked
};
// answers[k] belongs to position k (unused where the position was not searched).
Game_Review Review_Answers(const Pgn_Game &game, const Game_Plan &plan,
                           const std::vector<Engine_Answer> &answers);
// Everything a search's answer depends on, which the Annotator tag records so that a resumed
// run or a merge never mixes the answers of other settings.
struct Annotator_Settings {
    std::string engine_name; // as the engine's "id name" line says
    int depth = 0;
    int hash_megabytes = 0;
    int second_look_depth = 0;               // 0: none
    std::vector<std::string> engine_options; // "NAME=VALUE", as given on the command line
};
// The Annotator tag's value: "zantor-annotate 1.0.0, Zantor, depth 11, hash 16", then the second
// look's depth ("second look 13") and each engine option.
std::string Annotator_Text(const Annotator_Settings &settings);
// A second look: the positions before and after each move the answers mark, where not yet
// searched deeper (deeper[k]), in order. Searched again deeper, their answers replace the first
// ones, and the moves are judged anew; a move marked only then gets its look too, until every
// marked move stands between two deeper searches.
std::vector<size_t> Positions_To_Look_Again(const Pgn_Game &game, const Game_Plan &plan,
                                            const std::vector<Engine_Answer> &answers,
                                            const std::vector<bool> &deeper);
// ECO and Opening where the game names none, then the annotator, each side's accuracy and loss,
// and its marks.
std::vector<Pgn_Tag> Review_Tags(const Pgn_Game &game, const Game_Review &review,
                                 const std::string &annotator);
// The annotated game: notes on every move, the review's tags.
std::string Annotate_Game(const Pgn_Game &game, const Game_Plan &plan,
                          const std::vector<Engine_Answer> &answers, const std::string &annotator);
