// zantor-annotate's reading and review of one game as JSON text, for the page's review: the page
// hands over a PGN text and its engine's answers, and gets back the same notes and the same bytes
// that zantor-annotate writes for that game, from the same code.
#pragma once
#include <string>
#include <vector>

#include "game_annotation.h"

// Parts the positions in the answers text that Annotate_Game_Json takes (ASCII's record
// separator, which no engine line holds): position k's lines apart by '\n', then this.
constexpr char ANSWER_SEPARATOR = '\x1e';

// text as a JSON string, quotes included: '"', '\\' and the control characters escaped, every
// other byte (UTF-8 included) as it is.
std::string Json_String(const std::string &text);
// The search settings zantor-annotate uses unless told otherwise:
// {"defaultDepth":11,"hashMegabytes":16}.
std::string Review_Settings_Json();
// The first game of pgn_text (text before it that is no game passed over), as read:
// {"readable", "error", "errorLine", "tags", "startFen", "leadingComments", "moves", "result",
// "positions"}; positions[k] is what an engine is asked about the position after k plies, and
// its name in the opening table ({"eco", "name"} or null).
std::string Read_Game_Json(const std::string &pgn_text);
// The engine's answers from their text, position k's lines read as zantor-annotate reads an
// engine's output (up to the bestmove line). False, with why, unless the text has one answer per
// position and every searched position's answer its bestmove line.
bool Engine_Answers_Of(const std::string &answers_text, const Game_Plan &plan,
                       std::vector<Engine_Answer> &answers, std::string &why);
// The first game of pgn_text annotated from the answers, as zantor-annotate writes it at that
// depth: {"pgn", "annotator", "sides", "plies", "startEval", "startCp"}; {"error"} when the
// answers do not fit the game.
std::string Annotate_Game_Json(const std::string &pgn_text, const std::string &answers_text,
                               int depth);
