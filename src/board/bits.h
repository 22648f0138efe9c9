// Square-set helpers: counts, scans, file masks and a branch-free choice. The compiler's
// builtins give the processor's own instruction where there is one and a portable sequence
// elsewhere, so every build counts and scans alike.
#pragma once
#include <cstdint>

// Number of squares in the set.
inline int Pop_Count(uint64_t set) {
    return __builtin_popcountll(set);
}
// Lowest square of a set that is not empty.
inline unsigned Bit_Scan_Forward(uint64_t set) {
    return static_cast<unsigned>(__builtin_ctzll(set));
}
// Highest square of a set that is not empty.
inline unsigned Bit_Scan_Reverse(uint64_t set) {
    return 63u - static_cast<unsigned>(__builtin_clzll(set));
}

// The set when the condition holds, else the empty set: for choices the processor could not
// guess, made without a branch.
inline uint64_t Set_If(bool condition, uint64_t set) {
    return set & (0 - static_cast<uint64_t>(condition));
}

constexpr uint64_t FILE_A = 0x0101010101010101ULL;
constexpr uint64_t FILE_H = FILE_A << 7;
constexpr uint64_t NOT_FILE_A = ~FILE_A;
constexpr uint64_t NOT_FILE_H = ~FILE_H;
