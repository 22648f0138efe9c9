// Opening names: lichess's table of ECO codes and names (data/openings/, embedded by the build),
// looked up by position, so that a game that reaches a named position by another order of moves
// finds its name too.
#pragma once
#include <string>

#include "board/position.h"

struct Opening {
    std::string eco;  // "C41"
    std::string name; // "Philidor Defense"
};

// The opening named for a position, or null. The table is read once, on the first call.
const Opening *Opening_Of(const Board_Position &p);
// The table's text, as the build embeds it: the five volumes' lines, each "eco\tname\tpgn".
extern const char OPENING_TABLE_TEXT[];
