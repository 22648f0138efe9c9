// The constant square-set tables of move generation, built at compile time.
#pragma once
#include <array>
#include <cstdint>

#include "board/bits.h"

using Square_Table = std::array<uint64_t, 64>;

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

// A direction: its ray table beside the step between the ray's squares, so that the two are
// named together wherever a ray is walked. A ray holds at most seven squares.
template <const Square_Table &Squares, int Step> struct Direction {
    static constexpr const Square_Table &ray = Squares;
    static constexpr int step = Step;
    // The ray's squares lie above the start square, so its nearest square is its lowest.
    static constexpr bool forward = Step > 0;
};
using North = Direction<ray_north, 8>;
using South = Direction<ray_south, -8>;
using East = Direction<ray_east, 1>;
using West = Direction<ray_west, -1>;
using North_East = Direction<ray_north_east, 9>;
using North_West = Direction<ray_north_west, 7>;
using South_East = Direction<ray_south_east, -7>;
using South_West = Direction<ray_south_west, -9>;

namespace table_build {
// True when every ray of the table is its start square plus 1, 2, ... steps, up to the edge.
template <typename D> constexpr bool Walks_By_Step() {
    for (int s = 0; s < 64; ++s) {
        uint64_t walked = 0;
        for (int t = s + D::step, k = 1; k <= 7 && t >= 0 && t < 64; t += D::step, ++k) {
            if ((D::ray[s] >> t & 1) == 0)
                break;
            walked |= 1ULL << t;
        }
        if (walked != D::ray[s])
            return false;
    }
    return true;
}
} // namespace table_build
static_assert(table_build::Walks_By_Step<North>() && table_build::Walks_By_Step<South>() &&
                  table_build::Walks_By_Step<East>() && table_build::Walks_By_Step<West>() &&
                  table_build::Walks_By_Step<North_East>() &&
                  table_build::Walks_By_Step<North_West>() &&
                  table_build::Walks_By_Step<South_East>() &&
                  table_build::Walks_By_Step<South_West>(),
              "a direction's step does not walk its ray");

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
