// Facts of the rules that several units read, each written once: which move
// castles, where its king and rook stand and go, what must be empty and
// safe for it, which rights a move keeps, and which pawn an en passant
// capture takes.
#pragma once

#include "board/types.h"

// ---- castling ----------------------------------------------------------------
// A castling in the standard form: the king's move over two files, which
// no other king move makes.
constexpr bool is_two_file_castling(Move m) {
    return move_piece(m) == KING && (move_to(m) == move_from(m) + 2 || move_from(m) == move_to(m) + 2);
}
// A castling written as the king taking its own rook (Chess960).
constexpr bool is_king_takes_rook(Move m) { return move_promotion(m) == KING_TAKES_ROOK; }
// A castling in either form.
constexpr bool is_castling(Move m) { return is_king_takes_rook(m) || is_two_file_castling(m); }

// One castling. A right still set means its king and rook stand at home
// (set_fen and the rights mask keep it so), so these squares are the
// board's.
struct Castling {
    Square king_from, king_to, rook_from, rook_to;
    Bitboard empty;  // crossed or reached by the king or the rook, the two themselves left out
    Bitboard safe;   // crossed or reached by the king; its own square is the caller's (not in check)
    Move move;       // the word the generators write for it
    // The rook stands beyond the king's destination with a square beyond
    // it (b1 or b8, the king going to c1 or c8): once it moves, the rank
    // may open onto that destination, which the attack set cannot show.
    bool rank_opens;
};

// The castlings of a position, set with it from its FEN: the king and the
// rook of each right never move while the right holds, so they stay as
// set for every position reached from it.
struct CastlingRules {
    // Indexed by the castling's bit in crights: White short, White long,
    // Black short, Black long.
    Castling castling[4];
    // The rights that survive a move from or to each square: a king or
    // rook leaving its home square, or a rook taken there, ends the right.
    // A right still set means its king and rook stand at home, so masking
    // by square gives what the piece-by-piece rules give.
    uint32_t keep[64];
    // The key of each set of rights: the standard rights' own keys, and for
    // a rook elsewhere than on its standard file a key of its file too.
    uint64_t keys[16];
    bool chess960;  // castlings are written as the king taking its rook
};

// The standard game's homes: the kings', and the rooks' by the castling's
// index.
inline constexpr Square STANDARD_KING_HOMES[2] = {4, 60};
inline constexpr Square STANDARD_ROOK_HOMES[4] = {7, 0, 63, 56};

// The index in castling[] of the castling m by colour us: the short one first.
constexpr int castling_index(Color us, Move m) { return 2 * int(us) + (move_to(m) < move_from(m) ? 1 : 0); }

// The rules of the standard game: kings on e1 and e8, rooks in the corners.
void castling_rules_standard(CastlingRules& rules);
// The rules of a Chess960 position: for each right set in crights, its
// rook's square in rooks[] (by the right's index), and the kings' squares.
void castling_rules_chess960(CastlingRules& rules, const Square kings[2], const Square rooks[4],
                             uint32_t crights);

// ---- en passant ----------------------------------------------------------------
// The square of the pawn that an en passant capture by us to `to` takes:
// one rank behind `to`, as the capturing side sees it.
constexpr Square ep_victim(Color us, Square to) { return us == WHITE ? to - 8 : to + 8; }
