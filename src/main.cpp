// Zantor: a chess engine for the Universal Chess Interface.
#include <cstdio>
#include <cstring>

#include "uci/uci.h"
#include "usage.h"

// The exit status of a command line the engine does not understand, as for other console tools.
constexpr int EXIT_BAD_ARGUMENTS = 2;

int main(int argc, char **argv) {
    // With no arguments this is the UCI engine. Nothing else is set up before the first
    // command: keys and table come with "uci".
    if (argc <= 1)
        return Uci_Loop();
    // Anything else is a person at a terminal, who gets an answer instead of a silent wait.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("Zantor " ZANTOR_VERSION "\n", stdout);
        return 0;
    }
    const bool known =
        std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
    std::fprintf(stderr,
                 "zantor: unknown argument \"%s\" (a GUI starts zantor with none; zantor "
                 "--help says more)\n",
                 known ? argv[2] : argv[1]);
    return EXIT_BAD_ARGUMENTS;
}
