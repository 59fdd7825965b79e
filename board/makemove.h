// Making and unmaking moves, the null move included.
#pragma once

#include <cassert>
#include <cstring>

#include "board/board.h"
#include "board/rules.h"

// Moves the make and the key take on their short path: no null move,
// promotion, en passant capture or castling.
constexpr bool is_plain_move(Move m) {
    // the promotion field and the en passant bit in one test, which turns
    // the null move away too: its promotion field reads PAWN
    constexpr Move SPECIAL_FIELDS = Move(15) << 18;
    static_assert(MOVE_EP_FLAG == Move(1) << 21 && NO_PIECE < 8, "promotion 18-20, en passant 21");
    return (m & SPECIAL_FIELDS) == Move(NO_PIECE) << 18 && !is_castling(m);
}
// key_after for the other moves.
[[gnu::noinline]] uint64_t key_after_special(const Board& b, Move m);
// The table key of the position m leads to, without playing it, so the
// search can fetch its slot early.
[[gnu::always_inline]] inline uint64_t key_after(const Board& b, Move m) {
    if (!is_plain_move(m)) return key_after_special(b, m);
    const GameState* st = b.st;
    Color us = b.turn;
    Square from = move_from(m), to = move_to(m);
    Piece piece = move_piece(m), capture = move_capture(m);
    uint64_t key = st->key ^ zobrist_turn ^ zobrist_psq[us][piece][from] ^ zobrist_psq[us][piece][to];
    if (capture != NO_PIECE) key ^= zobrist_psq[~us][capture][to];
    key ^= zobrist_castling[st->crights & RIGHTS_MASK.keep[from] & RIGHTS_MASK.keep[to]];
    if (piece == PAWN && (from ^ to) == 16) key ^= zobrist_ep[(from + to) / 2];  // a double step
    return key;
}

// The make's short path, for the moves searches make most (no null move,
// promotion, en passant or castling): one pass over the state, without
// the general path's branches and registers; every field ends as the
// general path leaves it.
[[gnu::always_inline]] inline void move_plain(Board& b, Move m) {
    Color us = b.turn, them = ~us;
    assert(b.st + 1 < b.states + STATE_STACK_SIZE);
    assert(b.piece_on[move_from(m)] == move_piece(m) && (b.all[us] & bit[move_from(m)]));
    const GameState* old = b.st;  // read from here: no wait on the copy's stores
    GameState* st = b.st + 1;
    std::memcpy(st, old, STATE_COPIED);
    b.st = st;
    b.turn = them;
    st->last_move = m;
    Square from = move_from(m), to = move_to(m);
    Piece piece = move_piece(m), capture = move_capture(m);
    Bitboard to_bb = bit[to], both = bit[from] | to_bb;
    b.piece_bb[us][piece] ^= both;
    b.all[us] ^= both;
    b.piece_on[from] = NO_PIECE;
    b.piece_on[to] = piece;
    uint64_t z = zobrist_psq[us][piece][from] ^ zobrist_psq[us][piece][to];
    uint64_t key = old->key ^ zobrist_turn ^ z;
    int f = psq_index(us, from), t = psq_index(us, to);
    int opening = psq_table[OPENING][piece][t] - psq_table[OPENING][piece][f];
    st->psq[us][OPENING] = old->psq[us][OPENING] + opening;
    st->psq[us][ENDGAME] =
        old->psq[us][ENDGAME] + psq_table[ENDGAME][piece][t] - psq_table[ENDGAME][piece][f];
    int rule50 = old->rule50 + 1;
    Square ep = NO_SQUARE;
    if (piece == PAWN) {
        rule50 = 0;
        st->pawn_key ^= z;
        int forward = us == WHITE ? 8 : -8;
        if (to - from == 2 * forward) ep = from + forward;
    } else {
        st->piece_psq[us] += opening;
        if (piece == KING) {
            st->pawn_key ^= z;
            b.king_sq[us] = to;
        }
    }
    if (capture != NO_PIECE) {
        assert(capture != KING && b.piece_on[to] == piece && (b.piece_bb[them][capture] & to_bb));
        rule50 = 0;
        b.piece_bb[them][capture] ^= to_bb;
        b.all[them] ^= to_bb;
        uint64_t zc = zobrist_psq[them][capture][to];
        key ^= zc;
        int i = psq_index(them, to);
        st->psq[them][OPENING] -= psq_table[OPENING][capture][i];
        st->psq[them][ENDGAME] -= psq_table[ENDGAME][capture][i];
        if (capture == PAWN) st->pawn_key ^= zc;
        else st->piece_psq[them] -= psq_table[OPENING][capture][i];
        st->occ ^= bit[from];
    } else {
        st->occ ^= both;
    }
    st->key = key;
    st->rule50 = rule50;
    st->ep = ep;
    st->crights &= RIGHTS_MASK.keep[from] & RIGHTS_MASK.keep[to];
}

// The make's general path, for every move and the null move.
[[gnu::noinline]] void move_special(Board& b, Move m);
// The make's last step where the caller knows no check kind: the checkers,
// by way of the squares the enemy attacks, which generation reads next,
// as it does the pinned pieces (perft generates at every node).
[[gnu::noinline]] void find_checkers(Board& b);

// play_move's check kind for a caller that does not know it.
constexpr int CHECK_UNKNOWN = -1;

// Plays a legal move (or the null move) for the side to move. Where the
// caller knows the check kind m gives (as the picker hands moves out; the
// null move gives none), the make takes the checkers from it and leaves
// every other derived set to its first reader: most positions of a search
// end before they read one. Without it the make finds the checkers itself.
// Inline for the searches and perft: it runs once a node, and a call would
// cost a fifth of it.
[[gnu::always_inline]] inline void play_move(Board& b, Move m, int check = CHECK_UNKNOWN) {
    if (is_plain_move(m)) move_plain(b, m);
    else move_special(b, m);
    GameState* st = b.st;
    st->known = 0;
    if (check == CHECK_UNKNOWN) return find_checkers(b);
    st->checkers = check != CHECK_NONE ? king_attackers(b, b.turn) : 0;
    assert(st->checkers == king_attackers(b, b.turn));
}

// The general undo, for the moves move_special makes.
[[gnu::noinline]] void undo_special(Board& b, Move m);

// Takes back the last move played; inline for the searches, as the make.
[[gnu::always_inline]] inline void undo_move(Board& b) {
    assert(b.st > b.states);
    Move m = b.st->last_move;
    if (!is_plain_move(m)) return undo_special(b, m);
    Color them = b.turn, us = ~them;
    Square from = move_from(m), to = move_to(m);
    Piece piece = move_piece(m), capture = move_capture(m);
    Bitboard to_bb = bit[to], both = bit[from] | to_bb;
    b.piece_bb[us][piece] ^= both;
    b.all[us] ^= both;
    b.piece_on[from] = piece;
    b.piece_on[to] = capture;  // NO_PIECE when the move took nothing
    if (capture != NO_PIECE) {
        b.piece_bb[them][capture] |= to_bb;
        b.all[them] |= to_bb;
    }
    if (piece == KING) b.king_sq[us] = from;
    --b.st;
    b.turn = us;
}
