// Child programs on POSIX systems: fork and exec with two pipes, poll to wait on many at once.
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs each child with its standard input and output joined to pipes whose other ends the parent
// keeps in Child_Platform. Start_Child fills that record only once exec has succeeded, so a null
// platform means no running child, and the other functions test for it first. Wait_For_Output
// moves bytes from the pipes into each child's output field, where Take_Line finds them. End_Child
// or Kill_Child must come last, to reap the process and free the record.
struct Child_Platform {
    pid_t pid = -1;
    int to_child = -1;
    int from_child = -1;
};

int Most_Children_Watched() {
    return 1024;
}

namespace {
// Takes the descriptor by reference and resets it to -1, so closing it twice does nothing the
// second time.
void Close(int &fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// The exit status as a shell reports it.
int Status_Of(int raw) {
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    // A child ended by SIGKILL (signal 9) gives 128 + 9 = 137.
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}
} // namespace

bool Start_Child(Child_Process &child, const std::vector<std::string> &command, std::string &why) {
    if (command.empty()) {
        why = "no program named";
        return false;
    }
    // A child that has gone must not end this program when it is written to.
    signal(SIGPIPE, SIG_IGN);
    // The child reports a failed exec through this pipe, closed on a successful exec.
    int in_pipe[2], out_pipe[2], exec_pipe[2];
    if (pipe(in_pipe) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (pipe(out_pipe) != 0) {
        why = std::strerror(errno);
        close(in_pipe[0]);
        close(in_pipe[1]);
        return false;
    }
    if (pipe(exec_pipe) != 0) {
        why = std::strerror(errno);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]})
            close(fd);
        return false;
    }
    // The parent's ends must not live on in an exec'd program: a child holding a copy of a write
    // end to some child's input would keep that input from ever reaching its end.
    for (int fd : {in_pipe[1], out_pipe[0], exec_pipe[0], exec_pipe[1]})
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    std::vector<char *> argv;
    for (const std::string &word : command)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        close(in_pipe[0]);
        close(out_pipe[1]);
        execv(argv[0], argv.data());
        const int error = errno;
        ssize_t ignored = write(exec_pipe[1], &error, sizeof error);
        (void)ignored;
        // _exit rather than exit, so that stdio buffers copied by the fork are not flushed a
        // second time.
        _exit(127);
    }
    // While the parent held these write ends, the read below would block after a successful exec,
    // and the child's output would never show its end.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(exec_pipe[1]);
    if (pid < 0) {
        why = std::strerror(errno);
        for (int fd : {in_pipe[1], out_pipe[0], exec_pipe[0]})
            close(fd);
        return false;
    }
    // Blocks until the exec is decided: 0 bytes mean the pipe closed on success, a whole int is
    // the child's errno.
    int error = 0;
    ssize_t got;
    do
        got = read(exec_pipe[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(exec_pipe[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        why = std::strerror(error);
        close(in_pipe[1]);
        close(out_pipe[0]);
        int raw = 0;
        // Reaps the failed child, which would otherwise stay a zombie.
        waitpid(pid, &raw, 0);
        return false;
    }
    child.platform = new Child_Platform;
    child.platform->pid = pid;
    child.platform->to_child = in_pipe[1];
    child.platform->from_child = out_pipe[0];
    child.output.clear();
    child.output_ended = false;
    return true;
}

bool Write_To_Child(Child_Process &child, const std::string &text) {
    if (child.platform == nullptr || child.platform->to_child < 0)
        return false;
    size_t done = 0;
    // A pipe may accept only part of the text, so each round goes on from the first unwritten
    // byte.
    while (done < text.size()) {
        const ssize_t n = write(child.platform->to_child, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool Wait_For_Output(const std::vector<Child_Process *> &children) {
    std::vector<pollfd> watched;
    std::vector<Child_Process *> owners;
    for (Child_Process *child : children) {
        if (child->platform == nullptr || child->output_ended)
            continue;
        watched.push_back({child->platform->from_child, POLLIN, 0});
        owners.push_back(child);
    }
    if (watched.empty())
        return false;
    int ready;
    do
        ready = poll(watched.data(), watched.size(), -1);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return false;
    for (size_t i = 0; i < watched.size(); ++i) {
        if (watched[i].revents == 0)
            continue;
        // One read per ready child cannot block; whatever exceeds the buffer makes the next poll
        // return at once.
        char buffer[65536];
        ssize_t n;
        do
            n = read(watched[i].fd, buffer, sizeof buffer);
        while (n < 0 && errno == EINTR);
        // End of file and a read error both end the output; bytes gathered earlier stay for
        // Take_Line.
        if (n <= 0)
            owners[i]->output_ended = true;
        else
            owners[i]->output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

int End_Child(Child_Process &child) {
    if (child.platform == nullptr)
        return -1;
    // End of input is the child's cue to finish, so it must come before waitpid.
    Close(child.platform->to_child);
    Close(child.platform->from_child);
    int raw = 0;
    pid_t done;
    do
        done = waitpid(child.platform->pid, &raw, 0);
    while (done < 0 && errno == EINTR);
    delete child.platform;
    child.platform = nullptr;
    return done < 0 ? -1 : Status_Of(raw);
}

void Kill_Child(Child_Process &child) {
    if (child.platform == nullptr)
        return;
    kill(child.platform->pid, SIGKILL);
    End_Child(child);
}
