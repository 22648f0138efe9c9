// Files written durably by zantor-annotate in WebAssembly under Node.js. Emscripten's file system
// does not pass fsync on, so these files are Node.js's own descriptors, written and synced
// through its fs module. Failures come back as the C library's error numbers.
#include <emscripten.h>

#include <cstring>

#include "host_system.h"

struct Durable_File {
    int fd = -1;
};

// Node.js's descriptor, or minus the error number.
EM_JS(int, Node_Open_Durable, (const char *path, double keep), {
    const fs = require("fs");
    let fd = -1;
    try {
        fd = fs.openSync(UTF8ToString(path), "a");
        fs.ftruncateSync(fd, keep);
        fs.fsyncSync(fd);
        return fd;
    } catch (error) {
        if (fd >= 0)
            fs.closeSync(fd);
        return -(ERRNO_CODES[error.code] || ERRNO_CODES.EIO);
    }
});

// 0, or the error number.
EM_JS(int, Node_Append_Durably, (int fd, const char *bytes, int size), {
    const fs = require("fs");
    try {
        let done = 0;
        while (done < size)
            done += fs.writeSync(fd, HEAPU8, bytes + done, size - done);
        fs.fsyncSync(fd);
        return 0;
    } catch (error) {
        return ERRNO_CODES[error.code] || ERRNO_CODES.EIO;
    }
});

EM_JS(void, Node_Close, (int fd), {
    try {
        require("fs").closeSync(fd);
    } catch (error) {
    }
});

Durable_File *Open_Durable_File(const std::string &path, long long keep, std::string &why) {
    const int fd = Node_Open_Durable(path.c_str(), static_cast<double>(keep));
    if (fd < 0) {
        why = std::strerror(-fd);
        return nullptr;
    }
    Durable_File *file = new Durable_File;
    file->fd = fd;
    return file;
}

bool Append_Durably(Durable_File *file, const std::string &text, std::string &why) {
    const int error = Node_Append_Durably(file->fd, text.data(), static_cast<int>(text.size()));
    if (error != 0) {
        why = std::strerror(error);
        return false;
    }
    return true;
}

void Close_Durable_File(Durable_File *file) {
    if (file == nullptr)
        return;
    Node_Close(file->fd);
    delete file;
}
