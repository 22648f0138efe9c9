// Standard input on Windows: ReadFile for the lines, and the console and pipe functions that
// tell without blocking whether input is waiting.
#include "io/input_source.h"

#include <climits>
#include <io.h>
#include <windows.h>

// Set by Input_Source_Use_Descriptor; null means standard input.
static HANDLE chosen_handle = nullptr;

// The probe's own view of the input, set on its first call.
static bool probe_started = false;
static HANDLE probe_handle = nullptr;
static bool input_is_pipe = false;

static HANDLE Input_Handle() {
    return chosen_handle != nullptr ? chosen_handle : GetStdHandle(STD_INPUT_HANDLE);
}

void Input_Source_Use_Descriptor(int fd) {
    chosen_handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    probe_started = false;
}

size_t Input_Source_Read(char *buffer, size_t size) {
    // A console refuses very large reads; a long line simply arrives in several pieces.
    const DWORD wanted = size < 4096 ? static_cast<DWORD>(size) : 4096;
    DWORD got = 0;
    // A failed read (the writer closed the pipe) and an empty one (end of a file, or Ctrl+Z at
    // the console) both end the input.
    if (!ReadFile(Input_Handle(), buffer, wanted, &got, nullptr))
        return 0;
    return got;
}

int Input_Source_Probe() {
    // Once: a console answers GetConsoleMode and a pipe does not; a console then stops
    // reporting window and mouse events, and what it holds from before is dropped.
    if (!probe_started) {
        probe_started = true;
        probe_handle = Input_Handle();
        DWORD mode = 0;
        input_is_pipe = !GetConsoleMode(probe_handle, &mode);
        if (!input_is_pipe) {
            SetConsoleMode(probe_handle,
                           mode & ~static_cast<DWORD>(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
            FlushConsoleInputBuffer(probe_handle);
        }
    }
    // A pipe reports its waiting bytes; a broken one counts as waiting, so that the read meets
    // the end of input.
    if (input_is_pipe) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(probe_handle, nullptr, 0, nullptr, &waiting, nullptr))
            return 1;
        return waiting > INT_MAX ? INT_MAX : static_cast<int>(waiting);
    }
    // A console reports its pending events; a single one (a key released) counts as nothing.
    DWORD events = 0;
    if (!GetNumberOfConsoleInputEvents(probe_handle, &events))
        return 0;
    return events > 1 ? (events > INT_MAX ? INT_MAX : static_cast<int>(events)) : 0;
}
