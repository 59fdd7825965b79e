/*
 * Plays out the captures on one square without changing the board. A local occupancy loses each
 * capturer in turn, which uncovers sliders behind it, and gain[] holds the balance after each
 * capture for the side that made it. A backward pass then settles the result. Pins are not
 * considered.
 */
#include "movegen/see.h"

#include "board/rules.h"

int see_exchange(const Board& b, Square from, Square to) {
    Color us = color_on(b, from), side = ~us;
    Piece mover = b.piece_on[from];
    bool promotes = (promotion_rank[us] & bit[to]) != 0;
    const Bitboard(*pb)[6] = b.piece_bb;
    int gain[32];

    Bitboard occ = b.st->occ;
    Piece captured = b.piece_on[to];
    bool en_passant = to == b.st->ep && mover == PAWN;
    if (en_passant) {
        captured = PAWN;
        occ &= ~bit[ep_victim(us, to)];
    }
    gain[0] = see_value[captured];
    occ &= ~bit[from];

    Bitboard rooks = pb[WHITE][ROOK] | pb[BLACK][ROOK] | pb[WHITE][QUEEN] | pb[BLACK][QUEEN];
    Bitboard bishops = pb[WHITE][BISHOP] | pb[BLACK][BISHOP] | pb[WHITE][QUEEN] | pb[BLACK][QUEEN];
    Bitboard attackers = ((pb[WHITE][KING] | pb[BLACK][KING]) & king_att[to]) |
                         ((pb[WHITE][KNIGHT] | pb[BLACK][KNIGHT]) & knight_att[to]) |
                         (pb[BLACK][PAWN] & pawn_att[WHITE][to]) | (pb[WHITE][PAWN] & pawn_att[BLACK][to]) |
                         (rooks & rook_attacks(to, occ)) | (bishops & bishop_attacks(to, occ));

    Piece on_square = mover;
    if (mover == PAWN && promotes) {
        gain[0] += SEE_PROMOTION_BONUS;
        on_square = QUEEN;
    }
    if (!(attackers & b.all[side])) return gain[0];

    const Bitboard rook_lines = rook_pseudo[to], bishop_lines = bishop_pseudo[to];
    int n = 0;
    for (;;) {
        Piece k = PAWN;
        Bitboard candidates = 0;
        // The tests before the loop and at its end leave side with an attacker, so this scan finds
        // one.
        for (; k <= KING; k = Piece(k + 1))
            if ((candidates = attackers & pb[side][k])) break;
        // the capturer's square alone, as a set: its index is never needed
        Bitboard s = candidates & (0 - candidates);
        occ ^= s;
        // only a line through the square just emptied can open: none for a
        // knight, a diagonal for a pawn
        if (rook_lines & s) attackers |= rooks & rook_attacks(to, occ);
        else if (bishop_lines & s) attackers |= bishops & bishop_attacks(to, occ);
        // Drops the pieces already used, the first mover too, which the set above may still hold.
        attackers &= occ;
        gain[n + 1] = see_value[on_square] - gain[n];
        if (k == PAWN && promotes) {
            gain[n + 1] += SEE_PROMOTION_BONUS;
            on_square = QUEEN;
        } else {
            on_square = k;
        }
        side = ~side;
        ++n;
        if (k == KING) {
            // A king that took on an attacked square: this entry makes its capture worth -16000 in
            // the backward pass, so the balance before it stands.
            if (attackers & b.all[side]) {
                gain[n + 1] = SEE_KING_VALUE;
                ++n;
            }
            break;
        }
        if (!(attackers & b.all[side])) break;
    }
    // back from the last capture: each side stops where going on loses
    int v = gain[n];
    // With a pawn at 100 and a knight at 300, a knight taking a guarded pawn has gain 100, then
    // 200 for the recapture, and ends at -200.
    for (int i = n - 1; i >= 0; --i) v = gain[i] < -v ? gain[i] : -v;
    return v;
}
