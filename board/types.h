// The vocabulary every unit shares: squares, colours, piece kinds, sets of
// squares, the packed move word, and the bit helpers.
#pragma once

#include <bit>
#include <cstdint>

using Bitboard = uint64_t;
using Square = int;  // 0 = a1 ... 63 = h8; NO_SQUARE stands for none
using Move = uint32_t;

constexpr Square NO_SQUARE = 64;

enum Color : int { WHITE = 0, BLACK = 1 };
constexpr Color operator~(Color c) { return Color(c ^ 1); }

enum Piece : int { PAWN = 0, KNIGHT, BISHOP, ROOK, QUEEN, KING, NO_PIECE };

enum Phase : int { OPENING = 0, ENDGAME = 1 };

constexpr int MAX_MOVES = 256;
constexpr int MAX_PLY = 128;
constexpr int MATE = 30000;
constexpr int INF = 32767;

// Piece letters, indexed by kind.
constexpr const char WHITE_LETTERS[] = "PNBRQK";
constexpr const char BLACK_LETTERS[] = "pnbrqk";

constexpr int file_of(Square s) { return s & 7; }
constexpr int rank_of(Square s) { return s >> 3; }

// Lowest square of a non-empty set: one instruction where the processor
// has one, the compiler's own routine elsewhere.
constexpr Square lsb_index(Bitboard b) { return std::countr_zero(b); }

// Takes the lowest square off b and returns it: the ascending loop every
// caller relies on.
constexpr Square pop_lsb(Bitboard& b) {
    Square s = lsb_index(b);
    b &= b - 1;
    return s;
}

// Number of squares in a set. x86 processors without a population-count
// instruction add the counts of ever wider groups of bits (the evaluation
// also carries a copy for those with one); elsewhere the standard count
// compiles to the processor's instruction where there is one.
constexpr int square_count_portable(Bitboard b) {
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = ((b >> 2) & 0x3333333333333333ULL) + (b & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((b * 0x0101010101010101ULL) >> 56);
}

constexpr int square_count(Bitboard b) {
#if defined(__POPCNT__) || !(defined(__x86_64__) || defined(__i386__))
    return std::popcount(b);
#else
    return square_count_portable(b);
#endif
}

// The move word: from 0-5, to 6-11, piece 12-14, capture 15-17,
// promotion 18-20, en passant 21, check 22-23.
enum CheckKind : int { CHECK_NONE = 0, CHECK_DIRECT = 1, CHECK_DISCOVERED = 2 };

constexpr Move MOVE_NONE = 0;
constexpr Move MOVE_IDENTITY_MASK = (1u << 22) - 1;  // bits that tell moves apart
constexpr Move MOVE_EP_FLAG = 1u << 21;

constexpr Move make_move(Square from, Square to, int piece, int capture, int promotion, bool ep) {
    return Move(from) | Move(to) << 6 | Move(piece) << 12 | Move(capture) << 15 | Move(promotion) << 18 |
           Move(ep) << 21;
}
constexpr Square move_from(Move m) { return Square(m & 63); }
constexpr Square move_to(Move m) { return Square((m >> 6) & 63); }
constexpr Piece move_piece(Move m) { return Piece((m >> 12) & 7); }
constexpr Piece move_capture(Move m) { return Piece((m >> 15) & 7); }
constexpr Piece move_promotion(Move m) { return Piece((m >> 18) & 7); }
constexpr bool move_is_ep(Move m) { return (m & MOVE_EP_FLAG) != 0; }
constexpr int move_check(Move m) { return int((m >> 22) & 3); }
constexpr Move with_check(Move m, int check) { return (m & ~(3u << 22)) | Move(check) << 22; }
constexpr bool is_null_move(Move m) { return (m & MOVE_IDENTITY_MASK) == 0; }
constexpr bool same_move(Move a, Move b) { return ((a ^ b) & MOVE_IDENTITY_MASK) == 0; }
// Quiet: no capture, no en passant, no promotion; the three fields are
// adjacent, so one mask tests them together.
constexpr bool move_is_quiet(Move m) {
    return (m & (0x7Fu << 15)) == (Move(NO_PIECE) << 15 | Move(NO_PIECE) << 18);
}
