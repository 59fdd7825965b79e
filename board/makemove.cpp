/*
 * Makes, previews and takes back the moves that the short path refuses, and finds the checkers
 * after a move. Making pushes a new GameState on the board's stack, edits the pieces and passes
 * the turn; undoing puts the pieces back and pops that entry. The key preview repeats the make's
 * key changes without touching the board, so a change to one must be matched in the other. The
 * checkers come last, because they are found for the side now to move.
 */
#include "board/makemove.h"

#include <cassert>
#include <cstring>

// The general make of the copied part of the state and of the pieces:
// everything but the derived sets.
[[gnu::always_inline]] static inline void move_pieces(Board& b, Move m) {
    Color us = b.turn, them = ~us;
    assert(b.st + 1 < b.states + STATE_STACK_SIZE);
    assert(is_null_move(m) || (b.piece_on[move_from(m)] == move_piece(m) && (b.all[us] & bit[move_from(m)])));
    // Only the first STATE_COPIED bytes carry over; play_move clears known afterwards, so no
    // derived set is taken for current.
    std::memcpy(b.st + 1, b.st, STATE_COPIED);
    GameState* st = ++b.st;
    st->rule50++;
    st->last_move = m;

    if (is_null_move(m)) {
        st->ep = NO_SQUARE;
    } else {
        Square from = move_from(m), to = move_to(m);
        Piece piece = move_piece(m), capture = move_capture(m), promo = move_promotion(m);
        if (capture != NO_PIECE) {
            st->rule50 = 0;
            // The victim leaves before the mover lands, because piece_on holds one piece a square.
            remove_piece(b, them, capture, to, true);
        }
        if (promo == NO_PIECE) {
            shift_piece(b, us, piece, from, to, true);
        } else {
            remove_piece(b, us, piece, from, true);
            put_piece(b, us, promo, to, true);
        }

        if (piece != PAWN) {
            st->ep = NO_SQUARE;
            if (piece == KING) {
                b.king_sq[us] = to;
                if (is_castling(m)) {
                    const Castling& c = CASTLINGS[castling_index(us, m)];
                    shift_piece(b, us, ROOK, c.rook_from, c.rook_to, true);
                }
            }
        } else {
            st->rule50 = 0;
            int forward = us == WHITE ? 8 : -8;
            // White's e2e4 runs from 12 to 28, 16 apart, and leaves ep on 20 (e3); a single step
            // or a capture clears it.
            st->ep = to - from == 2 * forward ? from + forward : NO_SQUARE;
            if (move_is_ep(m)) remove_piece(b, them, PAWN, ep_victim(us, to), true);
        }
        // Masking by the target too ends a right when its rook is captured at home.
        st->crights &= RIGHTS_MASK.keep[from] & RIGHTS_MASK.keep[to];
    }

    b.turn = them;
    // Rights and the en passant square stay out of the state's key; key_after and full_key add
    // them for the table.
    st->key ^= zobrist_turn;
}

uint64_t key_after_special(const Board& b, Move m) {
    const GameState* st = b.st;
    Color us = b.turn, them = ~us;
    uint64_t key = st->key ^ zobrist_turn;
    if (is_null_move(m)) return full_key(key, st->crights, NO_SQUARE);
    Square from = move_from(m), to = move_to(m), ep = NO_SQUARE;
    Piece piece = move_piece(m), capture = move_capture(m), promo = move_promotion(m);
    // A promotion leaves as a pawn and arrives as the promoted piece, so the two terms may differ
    // in kind.
    key ^= zobrist_psq[us][piece][from] ^ zobrist_psq[us][promo != NO_PIECE ? promo : piece][to];
    if (capture != NO_PIECE) key ^= zobrist_psq[them][capture][to];
    if (piece == PAWN) {
        int forward = us == WHITE ? 8 : -8;
        if (to - from == 2 * forward) ep = from + forward;
        if (move_is_ep(m)) key ^= zobrist_psq[them][PAWN][ep_victim(us, to)];
    } else if (is_castling(m)) {
        const Castling& c = CASTLINGS[castling_index(us, m)];
        key ^= zobrist_psq[us][ROOK][c.rook_from] ^ zobrist_psq[us][ROOK][c.rook_to];
    }
    return full_key(key, st->crights & RIGHTS_MASK.keep[from] & RIGHTS_MASK.keep[to], ep);
}

void move_special(Board& b, Move m) { move_pieces(b, m); }

void find_checkers(Board& b) {
    GameState* st = b.st;
    Color us = b.turn;
    st->known_pinned = line_blockers(b, true, us);
    st->known_attacked = attacks_of(b, ~us);
    st->known = DERIVED_PINNED | DERIVED_ATTACKED;
    // A king outside the attacked set has no checkers, which spares the search for them.
    st->checkers = (st->known_attacked & bit[b.king_sq[us]]) ? king_attackers(b, us) : 0;
}

// Takes back what the general make did.
void undo_special(Board& b, Move m) {
    // The make has already passed the turn, so the mover is the side not to move.
    Color them = b.turn, us = ~them;
    if (!is_null_move(m)) {
        Square from = move_from(m), to = move_to(m);
        Piece piece = move_piece(m), capture = move_capture(m), promo = move_promotion(m);
        if (promo == NO_PIECE) {
            shift_piece(b, us, piece, to, from, false);
        } else {
            remove_piece(b, us, promo, to, false);
            put_piece(b, us, piece, from, false);
        }
        // The mover has left this square by now, so the captured piece can return to it.
        if (capture != NO_PIECE) put_piece(b, them, capture, to, false);
        if (piece == KING) {
            b.king_sq[us] = from;
            if (is_castling(m)) {
                const Castling& c = CASTLINGS[castling_index(us, m)];
                shift_piece(b, us, ROOK, c.rook_to, c.rook_from, false);
            }
        } else if (move_is_ep(m)) {
            put_piece(b, them, PAWN, ep_victim(us, to), false);
        }
    }
    // Popping brings back the old key, rights, en passant square and counters in one step.
    --b.st;
    b.turn = us;
}
