// The engine's fixed replies and the bench signature, as the tests expect them byte for byte.
#pragma once
#include <string>

namespace expected {

inline const std::string uci_reply = "id name Zantor\n"
                                     "id author Morvane Eskel\n"
                                     "option name Hash type spin default 1 min 1 max 1024\n"
                                     "uciok \n";
inline const std::string ready = "readyok \n\n";
inline const std::string unknown_command = "WARNING ! Unknown command\n";
inline const std::string moves_error = "WARNING ! moves error\n";

// The table's messages are Russian in Windows-1251, each with a trailing blank: "nothing to
// release" and "no memory".
inline const std::string nothing_to_release = "\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC "
                                              "\xED\xE5\xF7\xE5\xE3\xEE \n";
inline const std::string no_memory = "\xEF\xE0\xEC\xFF\xF2\xE8 \xED\xE5\xF2 \n";

// The bench tool's total nodes at its default depth: any change in what the search does
// changes it. When a change is meant, the new total goes here and into the README.
constexpr unsigned long long bench_signature = 6492845;

} // namespace expected
