#include "eval/pawns.h"

static int relative_rank(Color c, Square s) { return c == WHITE ? rank_of(s) : 7 - rank_of(s); }

// The cached terms of one colour, added into entry.
static void pawn_terms(const Board& b, Color us, PawnEntry& entry) {
    Color them = ~us;
    Bitboard own = b.piece_bb[us][PAWN], theirs = b.piece_bb[them][PAWN];
    Square k = b.king_sq[us];
    int opening = 0, endgame = 0;

    // king shelter: the two ranks in front of the king, own file and its neighbours
    int front_rank = rank_of(k) + (us == WHITE ? 1 : -1);
    Bitboard f1 = front_rank >= 0 && front_rank < 8 ? passed_mask[us][k] & rank_bb[front_rank] : 0;
    if (f1) {
        add_weight(opening, endgame, SHELTER_NEAR, popcount15(f1 & own) - popcount15(f1 & theirs));
        Bitboard f2 = us == WHITE ? f1 << 8 : f1 >> 8;
        if (f2) add_weight(opening, endgame, SHELTER_FAR, popcount15(f2 & own) - popcount15(f2 & theirs));
    }

    for (Bitboard pawns = own; pawns;) {
        Square s = pop_lsb(pawns);
        int r = rank_of(s), f = file_of(s);
        Bitboard neighbours = own & adjacent_files[f];
        Bitboard ahead = file_ahead[us][s];
        bool doubled = ahead & own, opposed = ahead & theirs, open = !doubled && !opposed;
        int behind = us == WHITE ? r - 1 : r + 1;
        bool connected = neighbours & (rank_bb[r] | rank_bb[behind]);
        bool passed = open && !(passed_mask[us][s] & theirs);
        Square stop = us == WHITE ? s + 8 : s - 8;
        bool backward = !connected && neighbours && !passed && !(neighbours & in_front[them][r]) &&
                        !(pawn_att[us][s] & theirs) && (pawn_att[us][stop] & theirs);
        if (doubled) add_weight(opening, endgame, DOUBLED_PAWN);
        if (!neighbours) add_weight(opening, endgame, open ? ISOLATED_PAWN_OPEN : ISOLATED_PAWN);
        if (backward) add_weight(opening, endgame, open ? BACKWARD_PAWN_OPEN : BACKWARD_PAWN);
        if (connected) add_weight(opening, endgame, CONNECTED_PAWN);
        if (passed) {
            entry.passed |= bit[s];
            int i = relative_rank(us, s) - (connected ? 0 : 1);
            opening += passed_bonus[i] / 2;
            int d_us = distance(s, k), d_them = distance(s, b.king_sq[them]);
            if (d_them < d_us) i -= d_us - d_them;
            i = i < 0 ? 0 : i > 7 ? 7 : i;
            endgame += passed_bonus[i];
        }
    }
    entry.opening[us] = int16_t(entry.opening[us] + opening);
    entry.endgame[us] = int16_t(entry.endgame[us] + endgame);
}

Bitboard eval_pawns(const Board& b, PawnEntry* cache, PhaseScore& score) {
    uint64_t key = b.st->pawn_key;
    PawnEntry& e = cache[key & (PAWN_CACHE_SIZE - 1)];
    if (e.key != key) {
        e = PawnEntry{};
        pawn_terms(b, WHITE, e);
        pawn_terms(b, BLACK, e);
        e.key = key;
    }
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
