/*
 * Answering leaves stop_search alone, so a polled search continues; quitting never returns.
 */
#include "search/anytime_commands.h"

#include <cstdlib>

#include "hash/transposition.h"
#include "io/output.h"

void Answer_Isready() {
    Out("readyok \n");
    Out("\n");
}

void Quit_Engine() {
    Hash_Release();
    std::exit(1);
}
