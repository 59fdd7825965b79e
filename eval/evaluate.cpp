#include "eval/evaluate.h"

#include <bit>
#include <cassert>
#include <cfloat>

#include "eval/cache.h"
#include "eval/pawns.h"

// The phase blend (evaluate.h) must round every step to its own precision,
// as SSE and every other processor's float unit do; x87 registers keep more
// and turn a few inputs in millions into another integer. 32-bit x86 builds
// take SSE (see CMakeLists.txt); this stops any build that did not.
static_assert(FLT_EVAL_METHOD == 0,
              "evaluate: float arithmetic must be plain single precision (32-bit x86: -msse2 -mfpmath=sse)");

bool drawish_material(const Board& b) {
    int n[2], m[2], r[2], q[2];
    for (int c = WHITE; c <= BLACK; ++c) {
        n[c] = square_count(b.piece_bb[c][KNIGHT]);
        m[c] = n[c] + square_count(b.piece_bb[c][BISHOP]);
        r[c] = square_count(b.piece_bb[c][ROOK]);
        q[c] = square_count(b.piece_bb[c][QUEEN]);
    }
    int dm = m[WHITE] - m[BLACK];
    if (r[WHITE] == r[BLACK] && q[WHITE] == q[BLACK] && q[WHITE] + r[WHITE] <= 1) {
        if (dm >= -1 && dm <= 1) return true;
        if ((n[WHITE] == 2 && m[BLACK] <= 2) || (n[BLACK] == 2 && m[WHITE] <= 2)) return true;
    }
    if (q[WHITE] == q[BLACK]) {
        if (r[WHITE] == r[BLACK] + 1 && (dm == -1 || dm == -2)) return true;
        if (r[BLACK] == r[WHITE] + 1 && (dm == 1 || dm == 2)) return true;
    }
    if (dm == 0) {
        if (q[WHITE] == q[BLACK] + 1 && r[BLACK] == r[WHITE] + 2) return true;
        if (q[BLACK] == q[WHITE] + 1 && r[WHITE] == r[BLACK] + 2) return true;
    }
    return false;
}

// Squares in a set, by instruction or by adding the counts of groups of bits.
template <bool HW_POPCOUNT>
[[gnu::always_inline]] inline int count(Bitboard b) {
    if constexpr (HW_POPCOUNT) return __builtin_popcountll(b);
    else return square_count(b);
}

// The squares colour c's pawns attack, with the masks as constants.
template <Color c>
[[gnu::always_inline]] inline Bitboard pawn_attacks_by(Bitboard pawns) {
    if constexpr (c == WHITE) return (pawns & ~FILE_A) << 7 | (pawns & ~FILE_H) << 9;
    else return (pawns & ~FILE_A) >> 9 | (pawns & ~FILE_H) >> 7;
}

// Mobility, the seventh rank and the king attack of one colour's pieces,
// given the squares the enemy pawns attack, into that colour's running
// sums; returns the squares its king and pieces attack. The sums are plain
// ints that reach the 16-bit score once: the score wraps modulo 2^16 either
// way, so the order of the terms cannot change it.
template <bool HW_POPCOUNT, Color us>
[[gnu::always_inline]] inline Bitboard eval_pieces(const Board& b, Bitboard their_pawn_attacks, int& opening,
                                                   int& endgame) {
    constexpr Color them = ~us;
    const Bitboard* own = b.piece_bb[us];
    const GameState* st = b.st;
    Bitboard area = ~own[PAWN] & ~their_pawn_attacks;
    Square their_king = b.king_sq[them];
    Bitboard zone = king_att[their_king], checks = knight_att[their_king];
    Bitboard attacked = king_att[b.king_sq[us]];
    // pieces reaching the zone, by kind: counted without a branch, as
    // whether one reaches is a guess the processor often gets wrong
    int knights_in = 0, rooks_in = 0, bishops_in = 0, queen_lines_in = 0;

    int knight_moves = 0;
    for (Bitboard pieces = own[KNIGHT]; pieces;) {
        Bitboard seen = knight_att[pop_lsb(pieces)];
        attacked |= seen;
        Bitboard a = seen & area;
        knight_moves += count<HW_POPCOUNT>(a) - mobility_base[KNIGHT];
        knights_in += (a & (zone | checks)) != 0;
    }

    // rook moves see through the own rooks, bishop moves through the own
    // bishops; a queen counts as both, each half on its own. One lookup per
    // line gives the attack set too: the squares a line sees only through
    // an own piece of its kind are ones that piece attacks itself, so the
    // union is that of the plain attack sets.
    Bitboard occ = st->occ, occ_rooks = occ & ~own[ROOK], occ_bishops = occ & ~own[BISHOP];
    int rook_moves = 0, bishop_moves = 0, queen_moves = 0;
    for (Bitboard pieces = own[ROOK]; pieces;) {
        Bitboard seen = rook_attacks(pop_lsb(pieces), occ_rooks);
        attacked |= seen;
        Bitboard a = seen & area;
        rook_moves += count<HW_POPCOUNT>(a) - mobility_base[ROOK];
        rooks_in += (a & zone) != 0;
    }
    for (Bitboard pieces = own[BISHOP]; pieces;) {
        Bitboard seen = bishop_attacks(pop_lsb(pieces), occ_bishops);
        attacked |= seen;
        Bitboard a = seen & area;
        bishop_moves += count<HW_POPCOUNT>(a) - mobility_base[BISHOP];
        bishops_in += (a & zone) != 0;
    }
    for (Bitboard pieces = own[QUEEN]; pieces;) {
        Square sq = pop_lsb(pieces);
        Bitboard seen_r = rook_attacks(sq, occ_rooks), seen_d = bishop_attacks(sq, occ_bishops);
        attacked |= seen_r | seen_d;
        Bitboard r = seen_r & area, d = seen_d & area;
        queen_moves += count<HW_POPCOUNT>(r) + count<HW_POPCOUNT>(d) - mobility_base[QUEEN];
        queen_lines_in += ((r & zone) != 0) + ((d & zone) != 0);
    }
    const int(*w)[6] = mobility_weight;
    opening += knight_moves * w[OPENING][KNIGHT] + rook_moves * w[OPENING][ROOK] +
               bishop_moves * w[OPENING][BISHOP] + queen_moves * w[OPENING][QUEEN];
    endgame += knight_moves * w[ENDGAME][KNIGHT] + rook_moves * w[ENDGAME][ROOK] +
               bishop_moves * w[ENDGAME][BISHOP] + queen_moves * w[ENDGAME][QUEEN];

    // the enemy's pawns' start rank, and its king on the rank behind it
    constexpr Bitboard seventh = us == WHITE ? RANK_1 << 48 : RANK_1 << 8;
    constexpr int eighth = us == WHITE ? 7 : 0;
    if ((b.piece_bb[them][PAWN] & seventh) || rank_of(their_king) == eighth) {
        int rooks = count<HW_POPCOUNT>(own[ROOK] & seventh),
            queens = count<HW_POPCOUNT>(own[QUEEN] & seventh);
        add_weight(opening, endgame, ROOK_ON_SEVENTH, rooks);
        add_weight(opening, endgame, QUEEN_ON_SEVENTH, queens);
    }

    const int* kw = king_attack_weight;
    int attackers = knights_in + rooks_in + bishops_in + queen_lines_in;
    int weight =
        knights_in * kw[KNIGHT] + rooks_in * kw[ROOK] + bishops_in * kw[BISHOP] + queen_lines_in * kw[QUEEN];
    opening += weight * attackers;
    return attacked;
}

// Attacked enemy pieces that their pawns do not guard (or ours hit), and
// enemy pawns with no defender at all, from both colours' attack sets by
// pawns and by everything.
template <Color us>
[[gnu::always_inline]] inline void eval_threats(const Board& b, Bitboard our_pawn_attacks,
                                                Bitboard our_attacks, Bitboard their_pawn_attacks,
                                                Bitboard their_attacks, int& opening, int& endgame) {
    constexpr Color them = ~us;
    Bitboard pieces = b.all[them] & ~b.piece_bb[them][PAWN];
    Bitboard targets =
        (pieces & (~their_pawn_attacks | our_pawn_attacks)) | (b.piece_bb[them][PAWN] & ~their_attacks);
    for (targets &= our_attacks; targets;) {
        int v = piece_value[OPENING][b.piece_on[pop_lsb(targets)]] >> THREAT_VALUE_SHIFT;
        opening += v + THREAT.opening;
        endgame += v + THREAT.endgame;
    }
}

// Both colours' halves as plain ints, [colour]; the score is each one
// wrapped to 16 bits. With them the squares each colour attacks, which
// the mobility lookups give on their way.
struct Sums {
    int opening[2], endgame[2];
    Bitboard attacks[2];
};

// Both colours' halves: the running sums (or the kings' placement alone
// with drawish material) and every term on top.
template <bool HW_POPCOUNT>
[[gnu::always_inline]] inline Sums sums_with(const Board& b, EvalCache& cache) {
    const GameState* st = b.st;
    Sums s;
    Bitboard pawns_w = b.piece_bb[WHITE][PAWN], pawns_b = b.piece_bb[BLACK][PAWN];
    if (!(pawns_w | pawns_b) && drawish_material(b)) {
        for (int c = WHITE; c <= BLACK; ++c) {
            int i = psq_index(Color(c), b.king_sq[c]);
            s.opening[c] = psq_table[OPENING][KING][i];
            s.endgame[c] = psq_table[ENDGAME][KING][i];
        }
    } else {
        for (int c = WHITE; c <= BLACK; ++c) {
            int pair = count<HW_POPCOUNT>(b.piece_bb[c][BISHOP]) >= 2;
            s.opening[c] = st->psq[c][OPENING] + pair * BISHOP_PAIR.opening;
            s.endgame[c] = st->psq[c][ENDGAME] + pair * BISHOP_PAIR.endgame;
        }
    }

    // both colours' attack sets come out of the mobility lookups, for the
    // threats here and for move generation later
    Bitboard by_pawns_w = pawn_attacks_by<WHITE>(pawns_w), by_pawns_b = pawn_attacks_by<BLACK>(pawns_b);
    Bitboard by_w =
        eval_pieces<HW_POPCOUNT, WHITE>(b, by_pawns_b, s.opening[WHITE], s.endgame[WHITE]) | by_pawns_w;
    Bitboard by_b =
        eval_pieces<HW_POPCOUNT, BLACK>(b, by_pawns_w, s.opening[BLACK], s.endgame[BLACK]) | by_pawns_b;
    s.attacks[WHITE] = by_w;
    s.attacks[BLACK] = by_b;
    eval_threats<WHITE>(b, by_pawns_w, by_w, by_pawns_b, by_b, s.opening[WHITE], s.endgame[WHITE]);
    eval_threats<BLACK>(b, by_pawns_b, by_b, by_pawns_w, by_w, s.opening[BLACK], s.endgame[BLACK]);

    const PawnEntry& e = pawn_entry(b, cache.pawns);
    for (int c = WHITE; c <= BLACK; ++c) {
        s.opening[c] += e.opening[c];
        s.endgame[c] += e.endgame[c];
    }
    if (e.passed) {
        PhaseScore passers{};
        eval_passers(b, passers, e.passed);
        for (int c = WHITE; c <= BLACK; ++c) {
            s.opening[c] += passers.opening[c];
            s.endgame[c] += passers.endgame[c];
        }
    }
    return s;
}

template <bool HW_POPCOUNT>
[[gnu::always_inline]] inline int evaluate_with(Board& b, EvalCache& cache) {
    const GameState* st = b.st;
    // the share first: its inputs are at hand, and its latency then hides
    // behind the terms
    float p = endgame_share(st->piece_psq[WHITE] + st->piece_psq[BLACK]);
    Sums s = sums_with<HW_POPCOUNT>(b, cache);
    keep_attacked(b, s.attacks[~b.turn]);
    return blend_leads(int16_t(s.opening[WHITE]) - int16_t(s.opening[BLACK]),
                       int16_t(s.endgame[WHITE]) - int16_t(s.endgame[BLACK]), p, b.turn);
}

PhaseScore evaluate_halves(const Board& b, EvalCache& cache) {
    Sums s = sums_with<false>(b, cache);
    return {{int16_t(s.opening[WHITE]), int16_t(s.opening[BLACK])},
            {int16_t(s.endgame[WHITE]), int16_t(s.endgame[BLACK])}};
}

int evaluate_portable(Board& b, EvalCache& cache) { return evaluate_with<false>(b, cache); }

#ifdef KORVALE_EVAL_DISPATCH
__attribute__((target("popcnt"))) int evaluate_popcnt(Board& b, EvalCache& cache) {
    return evaluate_with<true>(b, cache);
}

// Asked once, before main; the branch then always goes the same way.
static const bool cpu_has_popcnt = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
}();

int evaluate_uncached(Board& b, EvalCache& cache) {
    return cpu_has_popcnt ? evaluate_popcnt(b, cache) : evaluate_portable(b, cache);
}
#else
int evaluate_uncached(Board& b, EvalCache& cache) { return evaluate_portable(b, cache); }
#endif

constexpr int EVAL_CACHE_BITS = std::countr_zero(unsigned(EVAL_CACHE_SIZE));
static_assert(EVAL_CACHE_SIZE == 1 << EVAL_CACHE_BITS, "a power of two");

int evaluate(Board& b, EvalCache& cache) {
    uint64_t key = b.st->key;
    EvalEntry& e = cache.scores[key & (EVAL_CACHE_SIZE - 1)];
    uint64_t tag = key >> EVAL_CACHE_BITS | uint64_t(1) << 63;
    if (e.tag == tag) {
        assert(e.score == evaluate_uncached(b, cache));
        return e.score;
    }
    e.tag = tag;
    e.score = evaluate_uncached(b, cache);
    return e.score;
}
