// Bit scans and the constant square-set tables of move generation, built at compile time.
#pragma once
#include <array>
#include <cstdint>

using Square_Table = std::array<uint64_t, 64>;

inline unsigned Bit_Scan_Forward(uint64_t set) {
    return static_cast<unsigned>(__builtin_ctzll(set));
}
inline unsigned Bit_Scan_Reverse(uint64_t set) {
    return 63u - static_cast<unsigned>(__builtin_clzll(set));
}

namespace table_build {
constexpr bool On_Board(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

template <int N> constexpr Square_Table Steps(const int (&df)[N], const int (&dr)[N], int count) {
    Square_Table t{};
    for (int s = 0; s < 64; ++s)
        for (int i = 0; i < count; ++i)
            if (On_Board(s % 8 + df[i], s / 8 + dr[i]))
                t[s] |= 1ULL << ((s / 8 + dr[i]) * 8 + s % 8 + df[i]);
    return t;
}

constexpr Square_Table Ray(int df, int dr) {
    Square_Table t{};
    for (int s = 0; s < 64; ++s)
        for (int f = s % 8 + df, r = s / 8 + dr; On_Board(f, r); f += df, r += dr)
            t[s] |= 1ULL << (r * 8 + f);
    return t;
}

constexpr Square_Table Pawn_Attacks(int dr) {
    Square_Table t{};
    for (int s = 8; s < 56; ++s) {
        const int f = s % 8, r = s / 8 + dr;
        if (f > 0)
            t[s] |= 1ULL << (r * 8 + f - 1);
        if (f < 7)
            t[s] |= 1ULL << (r * 8 + f + 1);
    }
    return t;
}

constexpr Square_Table Lines(const Square_Table &a, const Square_Table &b, const Square_Table &c,
                             const Square_Table &d) {
    Square_Table t{};
    for (int s = 0; s < 64; ++s)
        t[s] = a[s] | b[s] | c[s] | d[s];
    return t;
}

constexpr Square_Table Single_Bit() {
    Square_Table t{};
    for (int s = 0; s < 64; ++s)
        t[s] = 1ULL << s;
    return t;
}

constexpr int king_df[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int king_dr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int white_king_pawn_df[2] = {-1, 1};
constexpr int white_king_pawn_dr[2] = {1, 1};
constexpr int black_king_pawn_df[2] = {1, -1};
constexpr int black_king_pawn_dr[2] = {-1, -1};
constexpr int knight_df[8] = {-2, -1, 1, 2, -2, -1, 1, 2};
constexpr int knight_dr[8] = {-1, -2, -2, -1, 1, 2, 2, 1};
} // namespace table_build

inline constexpr Square_Table single_bit = table_build::Single_Bit();
inline constexpr Square_Table king_attacks =
    table_build::Steps(table_build::king_df, table_build::king_dr, 8);
inline constexpr Square_Table knight_attacks =
    table_build::Steps(table_build::knight_df, table_build::knight_dr, 8);
inline constexpr Square_Table ray_north = table_build::Ray(0, 1);
inline constexpr Square_Table ray_south = table_build::Ray(0, -1);
inline constexpr Square_Table ray_east = table_build::Ray(1, 0);
inline constexpr Square_Table ray_west = table_build::Ray(-1, 0);
inline constexpr Square_Table ray_north_east = table_build::Ray(1, 1);
inline constexpr Square_Table ray_north_west = table_build::Ray(-1, 1);
inline constexpr Square_Table ray_south_east = table_build::Ray(1, -1);
inline constexpr Square_Table ray_south_west = table_build::Ray(-1, -1);
// The four rook rays and the four bishop rays of a square together.
inline constexpr Square_Table rook_lines =
    table_build::Lines(ray_north, ray_west, ray_south, ray_east);
inline constexpr Square_Table bishop_lines =
    table_build::Lines(ray_north_east, ray_north_west, ray_south_west, ray_south_east);
// The squares from which an enemy pawn attacks a king standing on the square.
inline constexpr Square_Table pawns_attacking_white_king =
    table_build::Steps(table_build::white_king_pawn_df, table_build::white_king_pawn_dr, 2);
inline constexpr Square_Table pawns_attacking_black_king =
    table_build::Steps(table_build::black_king_pawn_df, table_build::black_king_pawn_dr, 2);
inline constexpr Square_Table white_pawn_attacks = table_build::Pawn_Attacks(1);
inline constexpr Square_Table black_pawn_attacks = table_build::Pawn_Attacks(-1);
