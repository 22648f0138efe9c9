// Zantor: a chess engine for the Universal Chess Interface.
#include "uci/uci.h"

int main() {
    // Nothing else is set up before the first command: keys and table come with "uci".
    return Uci_Loop();
}
