// Files for zantor-annotate on POSIX systems, and in WebAssembly, where Emscripten's file system
// passes the same calls to Node.js. Durable files are durable_file_posix.cpp's (and
// durable_file_web.cpp's).
#include "host_system.h"

#include <sys/stat.h>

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
