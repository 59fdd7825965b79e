// The position record, its per-ply state stack, FEN set-up and the derived
// check and attack sets.
#pragma once

#include <cassert>
#include <cstddef>

#include "board/bitboards.h"
#include "board/magics.h"
#include "board/types.h"
#include "board/zobrist.h"
#include "eval/psq.h"  // the state carries the running piece-square sums, which put_piece keeps

// What a move cannot give back, then the derived sets: the first part is
// copied onto the next slot by play_move (which then recomputes the rest),
// so undo_move only moves pieces back and pops. The 64-bit members are
// aligned to 8 by hand because the 32-bit x86 Linux ABI aligns them to 4:
// the record then has one layout on every target.
struct GameState {
    Square ep;         // en passant square, NO_SQUARE when none
    uint32_t crights;  // 1 White short, 2 White long, 4 Black short, 8 Black long
    Move last_move;    // the move that led here, 0 in a set-up position
    int32_t rule50;
    alignas(8) uint64_t key;       // pieces and side to move
    alignas(8) uint64_t pawn_key;  // pawns and both kings
    alignas(8) Bitboard occ;
    int32_t psq[2][2];     // [colour][phase]: material plus placement
    int32_t piece_psq[2];  // opening entries of the non-pawn pieces, king included
    // ---- derived: set after every move (the lean make leaves some to their readers)
    alignas(8) Bitboard pinned;         // side to move's pieces pinned to their king
    alignas(8) Bitboard dcheckers;      // side to move's pieces that would discover check
    alignas(8) Bitboard attacked;       // squares the side not to move attacks
    alignas(8) Bitboard checkers;       // pieces giving check to the side to move
    uint32_t attacks_known;             // bit c: attacks[c] is set (see need_attacks)
    alignas(8) Bitboard attacks[2][2];  // [colour][0] pawn attacks, [colour][1] all attacks
};
// The part a move copies.
constexpr size_t STATE_COPIED = offsetof(GameState, pinned);
static_assert(offsetof(GameState, key) == 16 && STATE_COPIED == 64 && offsetof(GameState, attacks) == 104 &&
                  sizeof(GameState) == 136,
              "GameState layout");

constexpr int STATE_STACK_SIZE = 1024;

struct Board {
    Bitboard piece_bb[2][6];
    Bitboard all[2];
    Color turn;
    Piece piece_on[64];
    Square king_sq[2];
    GameState states[STATE_STACK_SIZE];
    GameState* st;
};

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Puts a piece on the empty square s; with bookkeeping also into the state's
// occupancy, keys and sums (undo_move needs none: the popped state had them).
inline void put_piece(Board& b, Color c, Piece k, Square s, bool bookkeeping) {
    assert(k >= PAWN && k <= KING && s >= 0 && s < 64 && b.piece_on[s] == NO_PIECE);
    b.piece_bb[c][k] |= bit[s];
    b.all[c] |= bit[s];
    b.piece_on[s] = k;
    if (!bookkeeping) return;
    GameState* st = b.st;
    st->occ |= bit[s];
    st->key ^= zobrist_psq[c][k][s];
    if (k == PAWN || k == KING) st->pawn_key ^= zobrist_psq[c][k][s];
    int i = psq_index(c, s);
    st->psq[c][OPENING] += psq_table[OPENING][k][i];
    st->psq[c][ENDGAME] += psq_table[ENDGAME][k][i];
    if (k != PAWN) st->piece_psq[c] += psq_table[OPENING][k][i];
}

// Moves a piece of colour c and kind k from `from` to the empty square
// `to`, the same way: what remove_piece and put_piece do, in one step.
inline void shift_piece(Board& b, Color c, Piece k, Square from, Square to, bool bookkeeping) {
    assert(k >= PAWN && k <= KING && (b.piece_bb[c][k] & bit[from]) && b.piece_on[to] == NO_PIECE);
    Bitboard both = bit[from] | bit[to];
    b.piece_bb[c][k] ^= both;
    b.all[c] ^= both;
    b.piece_on[from] = NO_PIECE;
    b.piece_on[to] = k;
    if (!bookkeeping) return;
    GameState* st = b.st;
    st->occ ^= both;
    uint64_t z = zobrist_psq[c][k][from] ^ zobrist_psq[c][k][to];
    st->key ^= z;
    if (k == PAWN || k == KING) st->pawn_key ^= z;
    int f = psq_index(c, from), t = psq_index(c, to);
    st->psq[c][OPENING] += psq_table[OPENING][k][t] - psq_table[OPENING][k][f];
    st->psq[c][ENDGAME] += psq_table[ENDGAME][k][t] - psq_table[ENDGAME][k][f];
    if (k != PAWN) st->piece_psq[c] += psq_table[OPENING][k][t] - psq_table[OPENING][k][f];
}

// Takes the piece off s, the same way.
inline void remove_piece(Board& b, Color c, Piece k, Square s, bool bookkeeping) {
    assert(k >= PAWN && k <= KING && s >= 0 && s < 64 && (b.piece_bb[c][k] & bit[s]));
    b.piece_bb[c][k] &= ~bit[s];
    b.all[c] &= ~bit[s];
    b.piece_on[s] = NO_PIECE;
    if (!bookkeeping) return;
    GameState* st = b.st;
    st->occ &= ~bit[s];
    st->key ^= zobrist_psq[c][k][s];
    if (k == PAWN || k == KING) st->pawn_key ^= zobrist_psq[c][k][s];
    int i = psq_index(c, s);
    st->psq[c][OPENING] -= psq_table[OPENING][k][i];
    st->psq[c][ENDGAME] -= psq_table[ENDGAME][k][i];
    if (k != PAWN) st->piece_psq[c] -= psq_table[OPENING][k][i];
}

// Pinned pieces of colour (pinned_wanted) or its discovered-check candidates.
Bitboard line_blockers(const Board& b, bool pinned_wanted, Color color);
// Recomputes st->attacks for both colours.
void compute_attacks(Board& b);
// The squares colour c's pawns attack.
inline Bitboard pawn_attacks_of(Color c, Bitboard pawns) {
    return c == WHITE ? (pawns & ~file_bb[0]) << 7 | (pawns & ~file_bb[7]) << 9
                      : (pawns & ~file_bb[0]) >> 9 | (pawns & ~file_bb[7]) >> 7;
}
// Stores colour c's attack sets, by its pawns and by all its pieces, and
// the squares attacked when c is not the side to move. The sets are part of
// the position rather than a change to it, hence the const Board.
inline void store_attacks(const Board& b, Color c, Bitboard by_pawns, Bitboard by_all) {
    GameState* st = b.st;
    st->attacks[c][0] = by_pawns;
    st->attacks[c][1] = by_all;
    if (c != b.turn) st->attacked = by_all;
    st->attacks_known |= 1u << c;
}
// Computes and stores colour c's attack sets.
void compute_attacks_of(const Board& b, Color c);
// Colour c's attack sets (and so the squares attacked), set where the
// search's lean make left them out: every reader of them asks first (the
// evaluation computes both on its way, with the lookups its mobility makes).
// A node that ends before it evaluates or generates a move never needs
// them, and one that finds its evaluation cached needs only the enemy's.
inline void need_attacks(const Board& b, Color c) {
    if (!(b.st->attacks_known >> c & 1)) compute_attacks_of(b, c);
}
// Opponent pieces attacking colour's king.
Bitboard king_attackers(const Board& b, Color color);
// The side to move's pinned pieces and discovery candidates.
void update_blockers(Board& b);
// Both colours' attack sets, the squares attacked and the checkers.
void update_attacks(Board& b);
// The derived sets of the current state, in their fixed order: the two above.
void update_derived(Board& b);

// Sets the board up from FEN text as it stands. Returns false, leaving the
// board untouched, when the text does not describe a position the engine
// can play from (see fen_problem).
bool set_fen(Board& b, const char* text);
// Why text is refused, or nullptr when set_fen accepts it.
const char* fen_problem(const char* text);
// Keeps only the last count states, the current one included, moving them
// to the bottom of the stack: a game of any length then fits. The history
// before them is forgotten, so count must cover whatever reads back (the
// draw test), and none of them may be taken back.
void drop_old_states(Board& b, int count);

// Makes to a copy of from that stands on its own: the position and every
// state up to the current one (all that the draw test reads back), with its
// own state pointer.
void copy_board(Board& to, const Board& from);

// The Board's colour of the piece on s; only meaningful when s is occupied.
inline Color color_on(const Board& b, Square s) { return (b.all[WHITE] & bit[s]) ? WHITE : BLACK; }
