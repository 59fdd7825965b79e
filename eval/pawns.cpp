#include "eval/pawns.h"

static int relative_rank(Color c, Square s) { return c == WHITE ? rank_of(s) : 7 - rank_of(s); }

// The squares on the files of b's squares, strictly ahead of them as seen
// from c's side, and strictly behind.
template <Color c>
static Bitboard span_ahead(Bitboard b) {
    if constexpr (c == WHITE) {
        b <<= 8;
        b |= b << 8;
        b |= b << 16;
        return b | b << 32;
    } else {
        b >>= 8;
        b |= b >> 8;
        b |= b >> 16;
        return b | b >> 32;
    }
}
template <Color c>
static Bitboard span_behind(Bitboard b) {
    return span_ahead<~c>(b);
}
// The squares beside b's, on the same rank.
static Bitboard beside(Bitboard b) { return (b & ~FILE_H) << 1 | (b & ~FILE_A) >> 1; }

// The cached terms of one colour, added into entry. The structure terms are
// worked out for all pawns at once, as sets; a pawn is in a set exactly
// when the square-by-square rule holds for it:
// - doubled: an own pawn ahead on its file; opposed: an enemy one;
// - a neighbour: an own pawn on an adjacent file, anywhere;
// - connected: a neighbour beside it or one rank behind (a square the own
//   pawns attack);
// - passed: neither pawn ahead on its file, no enemy pawn ahead on an
//   adjacent one;
// - backward: not connected nor passed, with neighbours but none behind
//   it, attacking no enemy pawn while one attacks its stop square.
template <Color us>
static void pawn_terms(const Board& b, PawnEntry& entry) {
    constexpr Color them = ~us;
    Bitboard own = b.piece_bb[us][PAWN], theirs = b.piece_bb[them][PAWN];
    Square k = b.king_sq[us];
    int opening = 0, endgame = 0;

    // king shelter: the two ranks in front of the king, own file and its neighbours
    int front_rank = rank_of(k) + (us == WHITE ? 1 : -1);
    Bitboard f1 = front_rank >= 0 && front_rank < 8 ? passed_mask[us][k] & rank_bb[front_rank] : 0;
    if (f1) {
        add_weight(opening, endgame, SHELTER_NEAR, square_count(f1 & own) - square_count(f1 & theirs));
        Bitboard f2 = us == WHITE ? f1 << 8 : f1 >> 8;
        if (f2) add_weight(opening, endgame, SHELTER_FAR, square_count(f2 & own) - square_count(f2 & theirs));
    }

    Bitboard doubled = own & span_behind<us>(own);
    Bitboard open = own & ~span_behind<us>(own | theirs);
    Bitboard files = span_ahead<us>(own) | own | span_behind<us>(own);
    Bitboard neighboured = own & beside(files);
    Bitboard connected = own & (beside(own) | pawn_attacks_of(us, own));
    Bitboard passed = open & ~span_behind<us>(theirs | beside(theirs));
    Bitboard their_attacks = pawn_attacks_of(them, theirs);
    Bitboard stop_attacked = us == WHITE ? their_attacks >> 8 : their_attacks << 8;
    Bitboard backward =
        neighboured & ~connected & ~passed & ~span_ahead<us>(beside(own)) & ~their_attacks & stop_attacked;
    Bitboard isolated = own & ~neighboured;

    add_weight(opening, endgame, DOUBLED_PAWN, square_count(doubled));
    add_weight(opening, endgame, ISOLATED_PAWN_OPEN, square_count(isolated & open));
    add_weight(opening, endgame, ISOLATED_PAWN, square_count(isolated & ~open));
    add_weight(opening, endgame, BACKWARD_PAWN_OPEN, square_count(backward & open));
    add_weight(opening, endgame, BACKWARD_PAWN, square_count(backward & ~open));
    add_weight(opening, endgame, CONNECTED_PAWN, square_count(connected));

    entry.passed |= passed;
    while (passed) {
        Square s = pop_lsb(passed);
        int i = relative_rank(us, s) - ((connected & bit[s]) ? 0 : 1);
        opening += passed_bonus[i] / 2;
        int d_us = distance(s, k), d_them = distance(s, b.king_sq[them]);
        if (d_them < d_us) i -= d_us - d_them;
        i = i < 0 ? 0 : i > 7 ? 7 : i;
        endgame += passed_bonus[i];
    }
    entry.opening[us] = int16_t(entry.opening[us] + opening);
    entry.endgame[us] = int16_t(entry.endgame[us] + endgame);
}

const PawnEntry& pawn_entry(const Board& b, PawnEntry* cache) {
    uint64_t key = b.st->pawn_key;
    PawnEntry& e = cache[key & (PAWN_CACHE_SIZE - 1)];
    if (e.key != key) {
        e = PawnEntry{};
        pawn_terms<WHITE>(b, e);
        pawn_terms<BLACK>(b, e);
        e.key = key;
    }
    return e;
}

Bitboard eval_pawns(const Board& b, PawnEntry* cache, PhaseScore& score) {
    const PawnEntry& e = pawn_entry(b, cache);
    for (int c = WHITE; c <= BLACK; ++c) {
        score.opening[c] = int16_t(score.opening[c] + e.opening[c]);
        score.endgame[c] = int16_t(score.endgame[c] + e.endgame[c]);
    }
    return e.passed;
}

void eval_passers(const Board& b, PhaseScore& score, Bitboard passed) {
    while (passed) {
        Square s = pop_lsb(passed);
        Color us = color_on(b, s), them = ~us;
        if (b.all[them] == (b.piece_bb[them][KING] | b.piece_bb[them][PAWN])) {
            // unstoppable when the defending king cannot reach the queening square in time
            Square q = file_of(s) + (us == WHITE ? 56 : 0);
            int d_pawn = distance(s, q);
            int d_king = distance(b.king_sq[them], q) - (b.turn == them ? 1 : 0);
            if (d_pawn < d_king) {
                int bonus = UNSTOPPABLE_PASSER - UNSTOPPABLE_PER_STEP * (d_pawn + 1);
                score.endgame[us] = int16_t(score.endgame[us] + bonus);
            }
        } else if (!(in_front[us][rank_of(s)] & b.st->occ)) {
            score.opening[us] = int16_t(score.opening[us] + FREE_PASSER.opening);
            score.endgame[us] = int16_t(score.endgame[us] + FREE_PASSER.endgame);
        }
    }
}
