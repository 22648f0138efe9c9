// The operating system's services for zantor-annotate on POSIX systems (Linux first).
#include "host_system.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct Durable_File {
    int fd = -1;
};

std::string Program_Folder(const char *argv0) {
    char path[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    std::string program = length > 0 ? std::string(path, static_cast<size_t>(length))
                                     : std::string(argv0 != nullptr ? argv0 : "");
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

std::string Engine_File_Name() {
    return "zantor";
}

int Usable_Cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

void Pause_Microseconds(long long microseconds) {
    if (microseconds <= 0)
        return;
    timespec wanted;
    wanted.tv_sec = static_cast<time_t>(microseconds / 1000000);
    wanted.tv_nsec = static_cast<long>(microseconds % 1000000 * 1000);
    nanosleep(&wanted, nullptr);
}

bool Standard_Error_Is_Terminal() {
    return isatty(2) == 1;
}

void Use_Binary_Standard_Streams() {}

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
