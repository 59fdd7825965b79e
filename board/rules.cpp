/*
 * Builds the castling tables of a position, for the standard game or for Chess960. Each castling
 * is first worked out from its king and rook squares; the rights mask is then derived from those
 * squares, and a key is stored for each of the 16 sets of rights.
 */
#include "board/rules.h"

#include "board/bitboards.h"
#include "board/zobrist.h"

// The squares from a to b, both included.
static Bitboard squares_from_to(Square a, Square b) { return between[a][b] | bit[a] | bit[b]; }

// The castling of colour c's king on king_from with its rook on rook_from,
// written in the form chess960 names.
static Castling castling_of(Color c, Square king_from, Square rook_from, bool chess960) {
    // The destinations are fixed whatever the starting files: king to g and rook to f, or king to
    // c and rook to d.
    Square back = c == WHITE ? 0 : 56;
    bool short_side = rook_from > king_from;
    Castling k{};
    k.king_from = king_from;
    k.rook_from = rook_from;
    k.king_to = back + (short_side ? 6 : 2);
    k.rook_to = back + (short_side ? 5 : 3);
    Bitboard king_path = squares_from_to(king_from, k.king_to),
             rook_path = squares_from_to(rook_from, k.rook_to);
    // Both paths count, less the two pieces' own squares. For White's standard long castling b1,
    // c1 and d1 must be empty, but only c1 and d1 go into safe.
    k.empty = (king_path | rook_path) & ~bit[king_from] & ~bit[rook_from];
    k.safe = king_path & ~bit[king_from];
    k.move = chess960 ? make_move(king_from, rook_from, KING, NO_PIECE, KING_TAKES_ROOK, false)
                      : make_move(king_from, k.king_to, KING, NO_PIECE, NO_PIECE, false);
    // The short side never sets this: beyond g lies only the h file, which the second test
    // excludes.
    k.rank_opens = short_side ? rook_from > k.king_to && file_of(rook_from) < 7
                              : rook_from < k.king_to && file_of(rook_from) > 0;
    return k;
}

// The rights mask of the castlings whose bits are in crights.
static void fill_rights_mask(CastlingRules& rules, uint32_t crights) {
    for (uint32_t& keep : rules.keep) keep = 15;
    for (int i = 0; i < 4; ++i) {
        // A castling without its right may be all zeros, and its squares would then wrongly mark
        // a1.
        if (!(crights & (1u << i))) continue;
        // With all standard rights, keep is 12 on e1, 14 on h1 and 13 on a1.
        rules.keep[rules.castling[i].king_from] &= ~(1u << i);
        rules.keep[rules.castling[i].rook_from] &= ~(1u << i);
    }
}

void castling_rules_standard(CastlingRules& rules) {
    for (int i = 0; i < 4; ++i)
        rules.castling[i] =
            castling_of(Color(i / 2), STANDARD_KING_HOMES[i / 2], STANDARD_ROOK_HOMES[i], false);
    fill_rights_mask(rules, 15);
    for (int r = 0; r < 16; ++r) rules.keys[r] = zobrist_castling[r];
    rules.chess960 = false;
}

void castling_rules_chess960(CastlingRules& rules, const Square kings[2], const Square rooks[4],
                             uint32_t crights) {
    for (int i = 0; i < 4; ++i)
        rules.castling[i] =
            crights & (1u << i) ? castling_of(Color(i / 2), kings[i / 2], rooks[i], true) : Castling{};
    fill_rights_mask(rules, crights);
    for (int r = 0; r < 16; ++r) {
        rules.keys[r] = zobrist_castling[r];
        // Testing crights as well means rooks[] is read only for rights the position has.
        for (int i = 0; i < 4; ++i)
            if (r & crights & (1 << i)) rules.keys[r] ^= zobrist_rook_file[i][file_of(rooks[i])];
    }
    rules.chess960 = true;
}
