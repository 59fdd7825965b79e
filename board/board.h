// The position record, its per-ply state stack, FEN set-up and the derived
// check and attack sets.
#pragma once

#include <cassert>
#include <cstddef>

#include "board/bitboards.h"
#include "board/magics.h"
#include "board/psq.h"
#include "board/types.h"
#include "board/zobrist.h"

// What a move cannot give back, then what follows from the position: the
// first part is copied onto the next slot by play_move, so undo_move only
// moves pieces back and pops. The 64-bit members are aligned to 8 by hand
// because the 32-bit x86 Linux ABI aligns them to 4: the record then has
// one layout on every target.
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
    // ---- derived, for the side to move
    alignas(8) Bitboard checkers;  // pieces giving check to it: set by every make
    // The sets below are left to their first reader: each holds its value
    // only where its DERIVED_ bit is set in `known`. Read them through
    // pinned(), dcheckers() and attacked(), which compute a set not known.
    uint32_t known;
    alignas(8) Bitboard known_pinned;     // its pieces pinned to its king
    alignas(8) Bitboard known_dcheckers;  // its pieces that would discover check
    alignas(8) Bitboard known_attacked;   // squares the other side attacks
};
// The part a move copies.
constexpr size_t STATE_COPIED = offsetof(GameState, checkers);
static_assert(offsetof(GameState, key) == 16 && STATE_COPIED == 64 &&
                  offsetof(GameState, known_pinned) == 80 && sizeof(GameState) == 104,
              "GameState layout");

// The derived sets, as bits of GameState::known.
enum DerivedSet : uint32_t {
    DERIVED_PINNED = 1,
    DERIVED_DCHECKERS = 2,
    DERIVED_ATTACKED = 4,
    DERIVED_ALL = 7,
};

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
// The squares colour c's pawns attack.
inline Bitboard pawn_attacks_of(Color c, Bitboard pawns) {
    return c == WHITE ? (pawns & ~file_bb[0]) << 7 | (pawns & ~file_bb[7]) << 9
                      : (pawns & ~file_bb[0]) >> 9 | (pawns & ~file_bb[7]) >> 7;
}
// Every square colour c attacks, pawns included.
Bitboard attacks_of(const Board& b, Color c);
// Opponent pieces attacking colour's king.
Bitboard king_attackers(const Board& b, Color color);

// The derived sets of the current position. A make leaves them to their
// first reader (most positions of a search end before any is read); each
// accessor gives the stored set where the position knows it and computes
// it otherwise, so an early read is slower, never wrong. derive keeps them
// for a position that is about to read them often.
[[gnu::cold]] Bitboard compute_pinned(const Board& b);
[[gnu::cold]] Bitboard compute_dcheckers(const Board& b);
[[gnu::cold]] Bitboard compute_attacked(const Board& b);
// The side to move's pieces pinned to its king.
inline Bitboard pinned(const Board& b) {
    return b.st->known & DERIVED_PINNED ? b.st->known_pinned : compute_pinned(b);
}
// The side to move's pieces whose move would uncover a check of the enemy king.
inline Bitboard dcheckers(const Board& b) {
    return b.st->known & DERIVED_DCHECKERS ? b.st->known_dcheckers : compute_dcheckers(b);
}
// The squares the side not to move attacks.
inline Bitboard attacked(const Board& b) {
    return b.st->known & DERIVED_ATTACKED ? b.st->known_attacked : compute_attacked(b);
}
// Computes and keeps the derived sets named by sets (DERIVED_ bits) that
// the position does not know yet.
[[gnu::always_inline]] inline void derive(Board& b, uint32_t sets) {
    GameState* st = b.st;
    sets &= ~st->known;
    if (sets & DERIVED_PINNED) st->known_pinned = line_blockers(b, true, b.turn);
    if (sets & DERIVED_DCHECKERS) st->known_dcheckers = line_blockers(b, false, b.turn);
    if (sets & DERIVED_ATTACKED) st->known_attacked = attacks_of(b, ~b.turn);
    st->known |= sets;
}
// Keeps the squares the side not to move attacks, found by a caller that
// computed them on its way (the evaluation).
inline void keep_attacked(Board& b, Bitboard set) {
    b.st->known_attacked = set;
    b.st->known |= DERIVED_ATTACKED;
}

// The key of the position: pieces, side to move, castling rights, en
// passant square; the table's.
inline uint64_t hash_key(const Board& b) { return full_key(b.st->key, b.st->crights, b.st->ep); }

// Pawnless positions whose pieces, kings included, sum to no more than a
// minor piece in their opening values and placement count as drawn:
// neither side has the material to mate.
constexpr int DRAWN_PIECE_PSQ = piece_value[OPENING][KNIGHT];
// Drawn as the searches judge it: too little material (above), the
// fifty-move rule, or the first repetition of the position since the last
// capture or pawn move (the state's key leaves castling rights and the en
// passant square out).
bool is_draw(const Board& b);
// The states is_draw can read: the current one and the 99 before it, since a
// fifty-move count above 99 is a draw before any earlier state is looked at.
constexpr int DRAW_HISTORY = 100;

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
