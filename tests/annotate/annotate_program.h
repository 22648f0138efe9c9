// Runs zantor-annotate as a user does, for the whole-program tests: arguments, standard input
// from a file, standard output and standard error to files, and the exit status.
#pragma once
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Annotate_Result {
    std::string out, err;
    int status = -1; // exit status; -1: killed after the time limit
};

inline std::string Read_Text(const std::string &path) {
    std::string text;
    if (std::FILE *file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

inline void Write_Text(const std::string &path, const std::string &text) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

inline bool Exists(const std::string &path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// A fresh folder for one test's files.
inline std::string Scratch_Folder() {
    char path[] = "/tmp/zantor-annotate-test-XXXXXX";
    return mkdtemp(path) != nullptr ? std::string(path) : std::string("/tmp");
}

// Starts the program in a process group of its own (so that its engines can be killed with
// it), standard input from input_path, output and errors into files. Returns its process id.
inline pid_t Start_Annotate(const std::vector<std::string> &arguments,
                            const std::string &input_path, const std::string &out_path,
                            const std::string &err_path) {
    std::vector<std::string> words = {ZANTOR_ANNOTATE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const int in = open(input_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid > 0)
        setpgid(pid, pid);
    return pid;
}

// Waits for the program's exit; kills its process group after timeout_seconds and gives -1.
inline int Wait_Annotate(pid_t pid, double timeout_seconds) {
    for (double waited = 0;; waited += 0.01) {
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid)
            return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        if (done < 0 || waited > timeout_seconds) {
            kill(-pid, SIGKILL);
            waitpid(pid, &raw, 0);
            return -1;
        }
        usleep(10000);
    }
}

inline Annotate_Result Run_Annotate(const std::vector<std::string> &arguments,
                                    const std::string &input = "", double timeout_seconds = 120) {
    const std::string folder = Scratch_Folder();
    const std::string in = folder + "/stdin", out = folder + "/stdout", err = folder + "/stderr";
    Write_Text(in, input);
    Annotate_Result result;
    const pid_t pid = Start_Annotate(arguments, in, out, err);
    result.status = pid > 0 ? Wait_Annotate(pid, timeout_seconds) : -1;
    result.out = Read_Text(out);
    result.err = Read_Text(err);
    for (const std::string &path : {in, out, err})
        std::remove(path.c_str());
    rmdir(folder.c_str());
    return result;
}

inline std::string Sample(const std::string &name) {
    return std::string(ZANTOR_ANNOTATE_DATA) + "/" + name;
}

// The games of an output, each with its text, split where a line starts a tag section after a
// blank line (every sample game begins with its Event tag).
inline std::vector<std::string> Split_Games(const std::string &text) {
    std::vector<std::string> games;
    size_t start = 0;
    for (size_t at = text.find("\n\n[Event "); at != std::string::npos;
         at = text.find("\n\n[Event ", at + 1)) {
        games.push_back(text.substr(start, at + 2 - start));
        start = at + 2;
    }
    if (start < text.size())
        games.push_back(text.substr(start));
    return games;
}
