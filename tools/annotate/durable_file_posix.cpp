// Files written durably by zantor-annotate on POSIX systems: appended in one write, then fsync.
#include "host_system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

struct Durable_File {
    int fd = -1;
};

// Cuts the file to its first keep bytes, so that appending resumes there, and syncs the new length
// before handing the file out.
Durable_File *Open_Durable_File(const std::string &path, long long keep, std::string &why) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(keep)) != 0 || fsync(fd) != 0) {
        // Read before close, which may change errno. The checks above stop at the first failure,
        // so errno belongs to that step.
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
    // A write may take only part of the text; the loop goes on from done, and retries when a
    // signal interrupts it.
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
