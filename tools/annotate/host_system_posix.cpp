// The operating system's services for zantor-annotate on POSIX systems (Linux first); its files
// are host_files_posix.cpp's.
#include "host_system.h"

#include <climits>
#include <cstdlib>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// Tells the program about its own process and machine: where it lies, which file a command names,
// how many cores it may use, and how to pause. The functions share no state, and several have a
// fallback when the system gives no answer: argv0 for the /proc link, a fixed folder list for
// PATH, the online processors for the affinity mask. Folders keep their final slash, so a file
// name can be appended directly.
std::string Program_Folder(const char *argv0) {
    char path[PATH_MAX + 1];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    std::string program = length > 0 ? std::string(path, static_cast<size_t>(length))
                                     : std::string(argv0 != nullptr ? argv0 : "");
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

std::string Engine_File_Name() {
    return "zantor";
}

std::string Find_Program(const std::string &name) {
    if (name.empty())
        return std::string();
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), F_OK) == 0 ? name : std::string();
    const char *path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t end = folders.find(':', start);
        const std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry is the current folder, as the shells take it.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat status;
        // Folders usually carry the execute bit too, so the test for a regular file keeps a folder
        // of that name from being taken for the program.
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            return std::string();
        start = end + 1;
    }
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
    // 1500000 microseconds become 1 second and 500000000 nanoseconds; tv_nsec must stay below one
    // second.
    wanted.tv_sec = static_cast<time_t>(microseconds / 1000000);
    wanted.tv_nsec = static_cast<long>(microseconds % 1000000 * 1000);
    nanosleep(&wanted, nullptr);
}

bool Standard_Error_Is_Terminal() {
    return isatty(2) == 1;
}

void Use_Binary_Standard_Streams() {}
