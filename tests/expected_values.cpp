// Prints the fixed replies and the bench signature of expected_output.h for the tests written in
// Python and JavaScript, so that those values have one home: one line each, a name, a blank and
// the value's bytes in hexadecimal.
#include <cstdio>
#include <string>

#include "expected_output.h"

namespace {

void Print(const char *name, const std::string &bytes) {
    std::printf("%s ", name);
    for (const unsigned char c : bytes)
        std::printf("%02x", c);
    std::printf("\n");
}

} // namespace

int main() {
    Print("uci_reply", expected::uci_reply);
    Print("ready", expected::ready);
    Print("unknown_command", expected::unknown_command);
    Print("nothing_to_release", expected::nothing_to_release);
    Print("bench_signature", std::to_string(expected::bench_signature));
    return 0;
}
