/*
 * Starts a child process with its standard input and output joined to two pipes, feeds it text,
 * gathers what it prints and reduces its end to one integer status. Start_Command has to come
 * first, since it sets the pid and descriptors that the other session methods use. Wait_For is the
 * one reader of the output pipe and appends to the session's output; Wait_Exit calls it to drain
 * the pipe while polling for the exit. Run_Engine and Run_Program set a session's options and hand
 * it to Run_Session, which starts, sends, closes and waits in turn.
 */
#include "engine_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int Status_Of(int raw) {
    // An exit code passes unchanged; death by signal 11 gives 128 + 11 = 139.
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

// The exit status written into the file, or -1 when it holds none. The file holds the Windows
// status, up to 32 bits; it is read as Wine hands a status to Unix: the low byte, and 1 for a
// non-zero status whose low byte is zero, so that a failure never reads as success.
int Written_Status(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return -1;
    unsigned long status = 0;
    // A file left empty, because the program never wrote its status, fails here and gives -1.
    const bool read = std::fscanf(file, "%lu", &status) == 1;
    std::fclose(file);
    if (!read)
        return -1;
    // 3221225477 (0xC0000005) gives 5; 256 has a zero low byte and becomes 1; 0 stays 0.
    const int low_byte = static_cast<int>(status & 0xFF);
    return status != 0 && low_byte == 0 ? 1 : low_byte;
}
} // namespace

bool Engine_Session::Start(const char *program) {
    return Start_Command({program != nullptr ? program : ZANTOR_ENGINE});
}

bool Engine_Session::Start_Command(const std::vector<std::string> &command) {
    if (command.empty())
        return false;
    std::vector<char *> argv;
    // The pointers refer to the strings in command, which stay in place until the exec; the list
    // must end with a null pointer.
    for (const std::string &word : command)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    if (!status_variable.empty() && status_path.empty()) {
        char path[] = "/tmp/zantor-status-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0)
            return false;
        close(fd);
        status_path = path;
    } else if (!status_path.empty() && truncate(status_path.c_str(), 0) != 0) {
        return false; // a status from an earlier start must not count for this one
    }
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0)
        return false;
    pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        // The child must drop its copy of the input's write end, or it would never see end of file
        // on its own standard input.
        close(in_pipe[0]);
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(out_pipe[1]);
        if (!status_path.empty())
            setenv(status_variable.c_str(), status_path.c_str(), 1);
        if (address_space_limit != 0) {
            const struct rlimit limit = {address_space_limit, address_space_limit};
            setrlimit(RLIMIT_AS, &limit);
        }
        execvp(argv[0], argv.data());
        // A failed exec shows up as exit status 127, not as a false return from Start_Command.
        _exit(127);
    }
    close(in_pipe[0]);
    // With the parent's copy of the write end closed, reading reports end of file once the child's
    // side is gone.
    close(out_pipe[1]);
    to_engine = in_pipe[1];
    from_engine = out_pipe[0];
    // Otherwise a write to a child that has already exited would kill the test process; now write
    // fails and Send returns.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void Engine_Session::Send(const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        // A pipe may take only part of the text, so the loop resumes at the first unsent byte.
        const ssize_t n = write(to_engine, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

bool Engine_Session::Wait_For(const std::string &text, double timeout_seconds) {
    const double deadline = Now() + timeout_seconds;
    // The search covers everything received since the start, so text that arrived before the call
    // matches at once.
    while (output.find(text) == std::string::npos) {
        const double left = deadline - Now();
        if (left <= 0 || from_engine < 0)
            return false;
        struct pollfd p = {from_engine, POLLIN, 0};
        // The added millisecond keeps a remainder such as 0.0004 s from becoming a zero timeout
        // and a busy loop.
        if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = read(from_engine, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(from_engine);
            from_engine = -1;
            return output.find(text) != std::string::npos;
        }
        output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void Engine_Session::Close_Input() {
    if (to_engine >= 0)
        close(to_engine);
    // Marking the descriptor closed lets the destructor call this again without effect.
    to_engine = -1;
}

int Engine_Session::Wait_Exit(double timeout_seconds) {
    const double deadline = Now() + timeout_seconds;
    // Keep draining the output so the engine never blocks on a full pipe.
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            // Collects output still in the pipe, for at most 0.2 s. The NUL is built separately
            // because a literal beginning with it would convert to an empty string, which find
            // matches immediately.
            Wait_For(std::string(1, '\0') + "never", 0.2);
            pid = -1;
            // Only SIGKILL consults the file; with nothing written there the result is the usual
            // 137.
            if (WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL && !status_path.empty()) {
                const int written = Written_Status(status_path);
                if (written >= 0)
                    return written;
            }
            return Status_Of(raw);
        }
        if (Now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            pid = -1;
            return -1;
        }
        Wait_For(std::string(1, '\0') + "never", 0.05);
    }
}

Engine_Session::~Engine_Session() {
    Close_Input();
    // Wait_Exit resets pid once the child is reaped, so a pid the system may have reused is not
    // signalled.
    if (pid > 0) {
        kill(pid, SIGKILL);
        int raw = 0;
        waitpid(pid, &raw, 0);
    }
    if (from_engine >= 0)
        close(from_engine);
    if (!status_path.empty())
        unlink(status_path.c_str());
}

namespace {
Engine_Run Run_Session(Engine_Session &session, const std::vector<std::string> &command,
                       const std::string &input, double timeout_seconds, bool keep_open) {
    Engine_Run run;
    // A failed start leaves exit_status at -1 with timed_out false, which tells it apart from a
    // timeout.
    if (!session.Start_Command(command))
        return run;
    session.Send(input);
    if (!keep_open)
        session.Close_Input();
    const int status = session.Wait_Exit(timeout_seconds);
    run.output = session.output;
    run.timed_out = status == -1;
    run.exit_status = status;
    return run;
}
} // namespace

Engine_Run Run_Engine(const std::string &input, double timeout_seconds, bool keep_open,
                      unsigned long long address_space_limit) {
    Engine_Session session;
    session.address_space_limit = address_space_limit;
    return Run_Session(session, {ZANTOR_ENGINE}, input, timeout_seconds, keep_open);
}

Engine_Run Run_Program(const std::vector<std::string> &command, const std::string &input,
                       double timeout_seconds, const std::string &status_variable) {
    Engine_Session session;
    session.status_variable = status_variable;
    return Run_Session(session, command, input, timeout_seconds, false);
}

std::string Command_Output(const std::string &command, int &status) {
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // Reading reached end of file first, so the command is not cut off by a closed pipe.
    status = pclose(pipe);
    return output;
}

std::vector<std::string> Split_Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // Keeps a last line without a line end: "a\n\nb" gives "a", "" and "b", while "a\n" gives just
    // "a".
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}
