// zantor-relay.exe: test equipment for running zantor.exe under Wine. Wine hands a Unix pipe
// to a Windows program as a handle on which PeekNamedPipe fails, so the engine's input probe
// cannot be tried through it. The relay makes a real Windows pipe with CreatePipe, starts the
// program with that pipe as its standard input and copies its own standard input into it; the
// program writes straight to the relay's standard output and error. The relay ends with the
// program's exit status, and the program does not outlive the relay.
//
// The Wine server kills a process with SIGKILL when its Unix side has not gone about half a
// second after its last thread ended, which a loaded machine now and then takes; its Unix parent
// then sees a killed process instead of the exit status. So when the environment variable
// ZANTOR_RELAY_STATUS names a file, the relay writes the program's status into it first, and
// the tests read it from there.
//   zantor-relay.exe <program.exe> [arguments...]
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

HANDLE pipe_write_end = nullptr;

constexpr const char *status_variable = "ZANTOR_RELAY_STATUS";
constexpr int start_attempts = 5;
constexpr DWORD start_retry_ms = 200;

// Copies standard input into the pipe; at its end closes the pipe, so the program meets the
// end of its input too.
DWORD WINAPI Copy_Input(LPVOID) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(input, buffer, sizeof buffer, &got, nullptr) || got == 0)
            break;
        DWORD done = 0;
        while (done < got) {
            DWORD wrote = 0;
            if (!WriteFile(pipe_write_end, buffer + done, got - done, &wrote, nullptr))
                break;
            done += wrote;
        }
        if (done < got)
            break;
    }
    CloseHandle(pipe_write_end);
    return 0;
}

// A copy of one of our own handles that the program can inherit.
HANDLE Inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

// The argument quoted so that the program's C runtime reads it back as it is: backslashes are
// literal except before a quote, where each one must be doubled.
std::string Quoted(const std::string &argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + '"';
}

// Writes the status into the file the environment names, if it names one. A Unix path is read
// on Wine's drive Z, which shows the Unix root.
void Write_Status(DWORD status) {
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(status_variable, path + 2, sizeof path - 2);
    if (length == 0 || length >= sizeof path - 2)
        return;
    const char *name = path + 2;
    if (path[2] == '/') {
        path[0] = 'Z';
        path[1] = ':';
        name = path;
    }
    const HANDLE file =
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = std::to_string(status) + "\n";
    DWORD wrote = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
    CloseHandle(file);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zantor-relay.exe <program.exe> [arguments...]\n");
        return 2;
    }
    // The program dies with the relay, so that a test that kills the relay leaves nothing behind.
    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job == nullptr ||
        !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        std::fprintf(stderr, "zantor-relay: no job object (error %lu)\n", GetLastError());
        return 3;
    }

    SECURITY_ATTRIBUTES inherit = {};
    inherit.nLength = sizeof inherit;
    inherit.bInheritHandle = TRUE;
    HANDLE pipe_read_end = nullptr;
    if (!CreatePipe(&pipe_read_end, &pipe_write_end, &inherit, 0)) {
        std::fprintf(stderr, "zantor-relay: CreatePipe failed (error %lu)\n", GetLastError());
        return 3;
    }
    // Only the program may hold the read end, or it would never see the end of its input.
    SetHandleInformation(pipe_write_end, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipe_read_end;
    startup.hStdOutput = Inheritable(GetStdHandle(STD_OUTPUT_HANDLE));
    startup.hStdError = Inheritable(GetStdHandle(STD_ERROR_HANDLE));
    std::string command_line = Quoted(argv[1]);
    for (int i = 2; i < argc; ++i)
        command_line += " " + Quoted(argv[i]);
    PROCESS_INFORMATION process = {};
    // Wine on a loaded machine now and then fails to start a process with an internal error
    // (1359) that a second attempt does not meet.
    bool started = false;
    for (int attempt = 0; attempt < start_attempts && !started; ++attempt) {
        if (attempt > 0)
            Sleep(start_retry_ms);
        started = CreateProcessA(argv[1], &command_line[0], nullptr, nullptr, TRUE,
                                 CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
    }
    if (!started) {
        std::fprintf(stderr, "zantor-relay: cannot start %s (error %lu)\n", argv[1],
                     GetLastError());
        return 3;
    }
    if (!AssignProcessToJobObject(job, process.hProcess)) {
        std::fprintf(stderr, "zantor-relay: AssignProcessToJobObject failed (error %lu)\n",
                     GetLastError());
        TerminateProcess(process.hProcess, 3);
        return 3;
    }
    ResumeThread(process.hThread);
    CloseHandle(pipe_read_end);
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);

    if (CreateThread(nullptr, 0, Copy_Input, nullptr, 0, nullptr) == nullptr) {
        TerminateProcess(process.hProcess, 3);
        return 3;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 3;
    GetExitCodeProcess(process.hProcess, &status);
    Write_Status(status);
    // Ends the copying thread too, which may still wait for input.
    ExitProcess(status);
}
