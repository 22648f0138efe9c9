// The commands a GUI may send at any time, answered alike by the command loop and, while a
// search runs, by its poll.
#pragma once

// "isready": "readyok " and an empty line.
void Answer_Isready();

// "quit": releases the table and ends the process with status 1.
[[noreturn]] void Quit_Engine();
