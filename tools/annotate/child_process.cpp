// Splitting a child's output into lines, the same on every system.
#include "child_process.h"

bool Take_Line(Child_Process &child, std::string &line) {
    const size_t end = child.output.find('\n');
    if (end == std::string::npos)
        return false;
    size_t length = end;
    if (length > 0 && child.output[length - 1] == '\r')
        --length;
    line.assign(child.output, 0, length);
    child.output.erase(0, end + 1);
    return true;
}
