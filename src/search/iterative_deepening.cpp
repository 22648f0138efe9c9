#include "search/search.h"

void Iterative_Deepening(Board_Position &, const Search_Limits &) {}
