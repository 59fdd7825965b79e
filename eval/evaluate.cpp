#include "eval/evaluate.h"

#include <bit>
#include <cassert>
#include <cfloat>

#include "eval/cache.h"
#include "eval/pawns.h"

// The phase blend below must round every step to single precision, as SSE
// and every other processor's float unit do; x87 registers keep more and
// turn a few inputs in millions into another integer. 32-bit x86 builds
// take SSE (see CMakeLists.txt); this stops any build that did not.
static_assert(FLT_EVAL_METHOD == 0,
              "evaluate: float arithmetic must be plain single precision (32-bit x86: -msse2 -mfpmath=sse)");

bool drawish_material(const Board& b) {
    int n[2], m[2], r[2], q[2];
    for (int c = WHITE; c <= BLACK; ++c) {
        n[c] = popcount15(b.piece_bb[c][KNIGHT]);
        m[c] = n[c] + popcount15(b.piece_bb[c][BISHOP]);
        r[c] = popcount15(b.piece_bb[c][ROOK]);
        q[c] = popcount15(b.piece_bb[c][QUEEN]);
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

// Squares in a set of at most 15, by instruction or by folding.
template <bool HW_POPCOUNT>
[[gnu::always_inline]] inline int count(Bitboard b) {
    if constexpr (HW_POPCOUNT) return __builtin_popcountll(b);
    else return popcount15(b);
}

// Mobility, the seventh rank and the king attack of one colour's pieces,
// given the squares the enemy pawns attack; returns the squares its king
// and pieces attack. Sums go into plain ints and reach the 16-bit score
// once: the score wraps modulo 2^16 either way, so the order of the terms
// cannot change it.
template <bool HW_POPCOUNT>
[[gnu::always_inline]] inline Bitboard eval_pieces(const Board& b, Color us, Bitboard their_pawn_attacks,
                                                   PhaseScore& s) {
    Color them = ~us;
    const Bitboard* own = b.piece_bb[us];
    const GameState* st = b.st;
    Bitboard area = ~own[PAWN] & ~their_pawn_attacks;
    Square their_king = b.king_sq[them];
    Bitboard zone = king_att[their_king], checks = knight_att[their_king];
    Bitboard attacked = king_att[b.king_sq[us]];
    int opening = 0, endgame = 0, attackers = 0, weight = 0;

    int knight_moves = 0;
    for (Bitboard pieces = own[KNIGHT]; pieces;) {
        Bitboard seen = knight_att[pop_lsb(pieces)];
        attacked |= seen;
        Bitboard a = seen & area;
        knight_moves += count<HW_POPCOUNT>(a) - mobility_base[KNIGHT];
        if (a & (zone | checks)) {
            ++attackers;
            weight += king_attack_weight[KNIGHT];
        }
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
        if (a & zone) {
            ++attackers;
            weight += king_attack_weight[ROOK];
        }
    }
    for (Bitboard pieces = own[BISHOP]; pieces;) {
        Bitboard seen = bishop_attacks(pop_lsb(pieces), occ_bishops);
        attacked |= seen;
        Bitboard a = seen & area;
        bishop_moves += count<HW_POPCOUNT>(a) - mobility_base[BISHOP];
        if (a & zone) {
            ++attackers;
            weight += king_attack_weight[BISHOP];
        }
    }
    for (Bitboard pieces = own[QUEEN]; pieces;) {
        Square sq = pop_lsb(pieces);
        Bitboard seen_r = rook_attacks(sq, occ_rooks), seen_d = bishop_attacks(sq, occ_bishops);
        attacked |= seen_r | seen_d;
        Bitboard r = seen_r & area, d = seen_d & area;
        queen_moves += count<HW_POPCOUNT>(r) + count<HW_POPCOUNT>(d) - mobility_base[QUEEN];
        int hits = ((r & zone) != 0) + ((d & zone) != 0);
        attackers += hits;
        weight += hits * king_attack_weight[QUEEN];
    }
    const int(*w)[6] = mobility_weight;
    opening += knight_moves * w[OPENING][KNIGHT] + rook_moves * w[OPENING][ROOK] +
               bishop_moves * w[OPENING][BISHOP] + queen_moves * w[OPENING][QUEEN];
    endgame += knight_moves * w[ENDGAME][KNIGHT] + rook_moves * w[ENDGAME][ROOK] +
               bishop_moves * w[ENDGAME][BISHOP] + queen_moves * w[ENDGAME][QUEEN];

    Bitboard seventh = start_rank[them];
    if ((b.piece_bb[them][PAWN] & seventh) || (bit[their_king] & promotion_rank[us])) {
        int rooks = count<HW_POPCOUNT>(own[ROOK] & seventh),
            queens = count<HW_POPCOUNT>(own[QUEEN] & seventh);
        add_weight(opening, endgame, ROOK_ON_SEVENTH, rooks);
        add_weight(opening, endgame, QUEEN_ON_SEVENTH, queens);
    }

    opening += weight * attackers;
    s.opening[us] = int16_t(s.opening[us] + opening);
    s.endgame[us] = int16_t(s.endgame[us] + endgame);
    return attacked;
}

// Attacked enemy pieces that their pawns do not guard (or ours hit), and
// enemy pawns with no defender at all.
static void eval_threats(const Board& b, Color us, PhaseScore& s) {
    Color them = ~us;
    const GameState* st = b.st;
    Bitboard pieces = b.all[them] & ~b.piece_bb[them][PAWN];
    Bitboard targets = (pieces & (~st->attacks[them][0] | st->attacks[us][0])) |
                       (b.piece_bb[them][PAWN] & ~st->attacks[them][1]);
    int opening = 0, endgame = 0;
    for (targets &= st->attacks[us][1]; targets;) {
        int v = piece_value[OPENING][b.piece_on[pop_lsb(targets)]] >> THREAT_VALUE_SHIFT;
        opening += v + THREAT.opening;
        endgame += v + THREAT.endgame;
    }
    s.opening[us] = int16_t(s.opening[us] + opening);
    s.endgame[us] = int16_t(s.endgame[us] + endgame);
}

// Both colours' halves: the running sums (or the kings' placement alone
// with drawish material) and every term on top.
template <bool HW_POPCOUNT>
[[gnu::always_inline]] inline PhaseScore halves_with(const Board& b, EvalCache& cache) {
    const GameState* st = b.st;
    PhaseScore s;
    if (!(b.piece_bb[WHITE][PAWN] | b.piece_bb[BLACK][PAWN]) && drawish_material(b)) {
        for (int c = WHITE; c <= BLACK; ++c) {
            int i = psq_index(Color(c), b.king_sq[c]);
            s.opening[c] = int16_t(psq_table[OPENING][KING][i]);
            s.endgame[c] = int16_t(psq_table[ENDGAME][KING][i]);
        }
    } else {
        for (int c = WHITE; c <= BLACK; ++c) {
            bool pair = count<HW_POPCOUNT>(b.piece_bb[c][BISHOP]) >= 2;
            s.opening[c] = int16_t(st->psq[c][OPENING] + (pair ? BISHOP_PAIR.opening : 0));
            s.endgame[c] = int16_t(st->psq[c][ENDGAME] + (pair ? BISHOP_PAIR.endgame : 0));
        }
    }

    // both colours' attack sets come out of the mobility lookups, and are
    // stored for the threats here and for move generation later
    Bitboard by_pawns[2] = {pawn_attacks_of(WHITE, b.piece_bb[WHITE][PAWN]),
                            pawn_attacks_of(BLACK, b.piece_bb[BLACK][PAWN])};
    Bitboard by_white = eval_pieces<HW_POPCOUNT>(b, WHITE, by_pawns[BLACK], s);
    Bitboard by_black = eval_pieces<HW_POPCOUNT>(b, BLACK, by_pawns[WHITE], s);
    store_attacks(b, WHITE, by_pawns[WHITE], by_white | by_pawns[WHITE]);
    store_attacks(b, BLACK, by_pawns[BLACK], by_black | by_pawns[BLACK]);
    eval_threats(b, WHITE, s);
    eval_threats(b, BLACK, s);
    eval_passers(b, s, eval_pawns(b, cache.pawns, s));
    return s;
}

template <bool HW_POPCOUNT>
[[gnu::always_inline]] inline int evaluate_with(const Board& b, EvalCache& cache) {
    const GameState* st = b.st;
    return blend_halves(halves_with<HW_POPCOUNT>(b, cache), st->piece_psq[WHITE] + st->piece_psq[BLACK],
                        b.turn);
}

PhaseScore evaluate_halves(const Board& b, EvalCache& cache) { return halves_with<false>(b, cache); }

int evaluate_portable(const Board& b, EvalCache& cache) { return evaluate_with<false>(b, cache); }

#ifdef KORVALE_EVAL_DISPATCH
__attribute__((target("popcnt"))) int evaluate_popcnt(const Board& b, EvalCache& cache) {
    return evaluate_with<true>(b, cache);
}

// Asked once, before main; the branch then always goes the same way.
static const bool cpu_has_popcnt = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
}();

int evaluate_uncached(const Board& b, EvalCache& cache) {
    return cpu_has_popcnt ? evaluate_popcnt(b, cache) : evaluate_portable(b, cache);
}
#else
int evaluate_uncached(const Board& b, EvalCache& cache) { return evaluate_portable(b, cache); }
#endif

constexpr int EVAL_CACHE_BITS = std::countr_zero(unsigned(EVAL_CACHE_SIZE));
static_assert(EVAL_CACHE_SIZE == 1 << EVAL_CACHE_BITS, "a power of two");

int evaluate(const Board& b, EvalCache& cache) {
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
