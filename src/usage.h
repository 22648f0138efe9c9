// The text of "zantor --help": what a person who starts the engine by hand in a terminal needs
// to know. Its one home, which the program prints and the tests compare with.
#pragma once

constexpr const char USAGE[] =
    "Zantor " ZANTOR_VERSION ", a chess engine for the Universal Chess Interface (UCI).\n"
    "\n"
    "A chess GUI starts zantor with no arguments and drives it over standard input and\n"
    "output: add it to the GUI as a UCI engine. Started in a terminal, it waits for UCI\n"
    "commands (\"uci\", \"position startpos\", \"go depth 8\", \"quit\").\n"
    "\n"
    "  zantor            the engine\n"
    "  zantor --help     this text\n"
    "  zantor --version  the name and version\n"
    "\n"
    "Its tools, beside it:\n"
    "  zantor-perft \"FEN\" DEPTH [--divide] [--verify]  counts the leaf positions to DEPTH\n"
    "  zantor-bench [DEPTH]      searches a fixed suite of positions and prints the speed\n"
    "\n"
    "README.md, beside the program or in /usr/share/doc/zantor/ (and \"man zantor\") on\n"
    "Debian, describes them all.\n";
