#include "search/think.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/move.h"
#include "movegen/check.h"
#include "movegen/movegen.h"
#include "platform/platform.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/stack.h"
#include "search/tt.h"

// One spare record past the deepest ply any search can reach.
static SearchStack search_stack[MAX_PLY + 1];

bool move_is_legal(const Board& b, Move m) {
    const GameState* st = b.st;
    Color us = b.turn, them = ~us;
    Square from = move_from(m), to = move_to(m);
    Piece piece = move_piece(m), capture = move_capture(m), promo = move_promotion(m);
    Square k = b.king_sq[us];

    if (piece > KING || b.piece_on[from] != piece || !(b.all[us] & bit[from])) return false;
    if (b.piece_on[to] != capture) return false;
    if (capture == NO_PIECE ? (st->occ & bit[to]) != 0 : !(b.all[them] & bit[to])) return false;
    if (gives_check(b, m) != move_check(m)) return false;

    if (st->checkers) {
        Move list[MAX_MOVES];
        Move* end = gen_evasions(b, list);
        for (Move* e = list; e != end; ++e)
            if (same_move(*e, m)) return true;
        return false;
    }

    bool pinned = st->pinned & bit[from];
    if (piece == PAWN) {
        if (pinned && !(ray_beyond[k][from] & bit[to])) return false;
        bool promotes = promotion_rank[us] & bit[to];
        if (promotes != (promo >= KNIGHT && promo <= QUEEN)) return false;
        if (!promotes && promo != NO_PIECE) return false;
        int d = to - from;
        bool diagonal = us == WHITE ? (d == 7 && file_of(from) != 0) || (d == 9 && file_of(from) != 7)
                                    : (d == -9 && file_of(from) != 0) || (d == -7 && file_of(from) != 7);
        int up = us == WHITE ? 8 : -8;
        if (move_is_ep(m)) {
            if (to != st->ep || !diagonal) return false;
            Square x = to - up;
            Bitboard ray = ray_beyond[k][x];
            if (ray) {
                Bitboard occ = (st->occ & ~bit[x] & ~bit[from]) | bit[to];
                const Bitboard* t = b.piece_bb[them];
                if (rook_attacks(k, occ) & ray & (t[ROOK] | t[QUEEN])) return false;
                if (bishop_attacks(k, occ) & ray & (t[BISHOP] | t[QUEEN])) return false;
            }
            return true;
        }
        if (diagonal) return capture != NO_PIECE;
        if (d == up) return capture == NO_PIECE;
        if (d == 2 * up)
            return capture == NO_PIECE && !(st->occ & bit[from + up]) && (start_rank[us] & bit[from]);
        return false;
    }

    if (promo != NO_PIECE || move_is_ep(m)) return false;
    if (piece == KING) {
        uint32_t rights = st->crights >> (2 * us);
        if (to == from + 2)
            return (rights & 1) && !((bit[from + 1] | bit[from + 2]) & (st->attacked | st->occ));
        if (to == from - 2)
            return (rights & 2) && !((bit[from - 1] | bit[from - 2]) & st->attacked) &&
                   !((bit[from - 1] | bit[from - 2] | bit[from - 3]) & st->occ);
        return (king_att[from] & bit[to]) && !(st->attacked & bit[to]);
    }
    Bitboard reach = piece_attacks(piece, from, st->occ);
    if (pinned) reach &= ray_beyond[k][from];
    return (reach & bit[to]) != 0;
}

int extract_pv(Board& b, Move first, int max, Move* pv) {
    int n = 0;
    // the root's own choice, whatever the table holds for the root
    if (!is_null_move(first) && n < max) {
        play_move(b, first);
        pv[n++] = first;
    }
    while (n < max) {
        HashHit hit;
        if (!hash_probe(hash_key(b), hit) || hit.bound != BOUND_EXACT) break;
        if (!move_is_legal(b, hit.move)) break;
        if (is_draw(b)) break;
        play_move(b, hit.move);
        pv[n++] = hit.move;
    }
    for (int i = 0; i < n; ++i) undo_move(b);
    return n;
}

Move think(Board& b, int32_t time_limit_ms, uint64_t nodes, int depth_limit) {
    start_time = now_ms();
    node_count = 0;
    time_limit = time_limit_ms;
    node_limit = nodes;
    int max_depth = MAX_PLY - 1;
    if (depth_limit) max_depth = depth_limit < 1 ? 1 : depth_limit > MAX_PLY - 1 ? MAX_PLY - 1 : depth_limit;
    search_stop = false;
    root_settled = false;
    std::memset(search_stack, 0, sizeof search_stack);
    std::memset(history, 0, sizeof history);

    Move result = MOVE_NONE;
    for (int depth = 1; !search_stop && depth <= max_depth; ++depth) {
        if (verbose) printf("info depth %d\n", depth);
        int score = search(b, -INF, INF, depth, 0, true, search_stack);
        // an interrupted iteration is dropped, except the first: a move is always there
        if (search_stop && depth != 1) break;
        result = search_stack[0].best_move;
        Move pv[MAX_PLY];
        int n = extract_pv(b, result, verbose ? MAX_PLY : 1, pv);
        printf("info score cp %d depth %d nodes %" PRIu64 " time %ld pv", score, depth, node_count,
               long(now_ms() - start_time));
        for (int i = 0; i < n; ++i) {
            char text[16];
            move_to_string(pv[i], text, false);
            printf(" %s", text);
        }
        printf("\n");
        // the root found this iteration final: it is reported and played
        if (root_settled) break;
    }
    return result;
}
