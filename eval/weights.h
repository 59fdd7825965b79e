// The evaluation's weights, each the one place its numbers live: per-kind
// tables indexed [phase][kind] like piece_value, single terms as opening and
// endgame pairs. Changing one changes the search: the commit says `bench: N`.
#pragma once

#include "board/types.h"

// What a term adds to the opening and to the endgame half.
struct Weight {
    int opening, endgame;
};

// Adds n times w to a pair of running sums.
constexpr void add_weight(int& opening, int& endgame, Weight w, int n = 1) {
    opening += n * w.opening;
    endgame += n * w.endgame;
}

// The blend: this much non-pawn material (opening values and placement,
// kings included, both sides) or more reads the opening half alone, none or
// less the endgame half alone, and linearly in between.
constexpr int PHASE_TOTAL = 7880;

// ---- pieces ------------------------------------------------------------------
// Mobility: per square a piece reaches in its area (neither an own pawn nor
// a square an enemy pawn attacks), counted from mobility_base on: fewer
// squares score below zero. A queen counts its rook and bishop lines
// together, so its base is theirs added.
constexpr int mobility_weight[2][6] = {{0, 4, 5, 2, 1, 0}, {0, 4, 5, 4, 2, 0}};
constexpr int mobility_base[6] = {0, 3, 4, 5, 9, 0};
// King attack: each piece reaching the enemy king's zone adds its weight,
// and the opening half gets the weights' sum times the number of attackers
// (a queen counts once per line that reaches). Knights count the squares
// they would check from too.
constexpr int king_attack_weight[6] = {0, 2, 2, 3, 5, 0};
constexpr Weight BISHOP_PAIR = {50, 50};
// On the seventh rank, when enemy pawns stand there or the enemy king on
// the eighth.
constexpr Weight ROOK_ON_SEVENTH = {20, 40};
constexpr Weight QUEEN_ON_SEVENTH = {10, 20};
// An attacked enemy piece its pawns do not guard (or that our pawns hit),
// or an enemy pawn nothing defends: this plus its opening value shifted
// down by THREAT_VALUE_SHIFT (a thirty-second).
constexpr Weight THREAT = {5, 10};
constexpr int THREAT_VALUE_SHIFT = 5;

// ---- pawns -------------------------------------------------------------------
// Own pawns less enemy pawns on the king's file and its neighbours, on the
// first and on the second rank in front of the king.
constexpr Weight SHELTER_NEAR = {4, 0};
constexpr Weight SHELTER_FAR = {2, 0};
// An own pawn in front on the same file.
constexpr Weight DOUBLED_PAWN = {-10, -20};
// No own pawn on the adjacent files; worse with no pawn in front on its file.
constexpr Weight ISOLATED_PAWN = {-10, -20};
constexpr Weight ISOLATED_PAWN_OPEN = {-20, -20};
// Its neighbours all stand ahead of it and an enemy pawn guards its stop
// square; worse with no pawn in front on its file.
constexpr Weight BACKWARD_PAWN = {-8, -10};
constexpr Weight BACKWARD_PAWN_OPEN = {-16, -10};
// A neighbour beside it or one rank behind.
constexpr Weight CONNECTED_PAWN = {5, 0};
// Passed pawns by relative rank, one rank less when unconnected. The
// opening half gets half of it; the endgame half loses a rank for every
// step the enemy king stands nearer than its own.
constexpr int passed_bonus[8] = {0, 5, 15, 20, 40, 65, 95, 0};
// A passed pawn with every rank ahead of it empty, while the enemy still
// has pieces.
constexpr Weight FREE_PASSER = {10, 20};
// Against king and pawns, a passed pawn the enemy king cannot catch (the
// square rule): UNSTOPPABLE_PASSER less UNSTOPPABLE_PER_STEP times one more
// than the pawn's distance to its queening square, in the endgame half.
constexpr int UNSTOPPABLE_PASSER = 1000;
constexpr int UNSTOPPABLE_PER_STEP = 90;
