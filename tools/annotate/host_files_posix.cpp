// Files for zantor-annotate on POSIX systems, and in WebAssembly, where Emscripten's file system
// passes the same calls to Node.js.
#include "host_system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct Durable_File {
    int fd = -1;
};

std::FILE *Open_File(const std::string &path, const char *mode) {
    return std::fopen(path.c_str(), mode);
}

bool File_Exists(const std::string &path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool Same_File(const std::string &a, const std::string &b) {
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

Durable_File *Open_Durable_File(const std::string &path, long long keep, std::string &why) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(keep)) != 0 || fsync(fd) != 0) {
        why = std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    Durable_File *file = new Durable_File;
    file->fd = fd;
    return file;
}

bool Append_Durably(Durable_File *file, const std::string &text, std::string &why) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(file->fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(file->fd) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

void Close_Durable_File(Durable_File *file) {
    if (file == nullptr)
        return;
    close(file->fd);
    delete file;
}
