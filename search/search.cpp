#include "search/search.h"

#include <cassert>
#include <cstdio>

#include "board/makemove.h"
#include "board/move.h"
#include "board/psq.h"
#include "board/rules.h"
#include "eval/evaluate.h"
#include "search/child.h"
#include "search/limits.h"
#include "search/movepicker.h"
#include "search/tt.h"
#include "search/tuning.h"

// Endgame material a capture or promotion can add, for the futility margins.
static int material_gain(Move m) {
    int gain = piece_value[ENDGAME][move_capture(m)];
    if (move_is_ep(m)) gain += piece_value[ENDGAME][PAWN];
    if (move_promotion(m) != NO_PIECE) gain += piece_value[ENDGAME][move_promotion(m)] - PROMOTED_PAWN;
    return gain;
}

static bool is_root_excluded(const Worker& w, Move m) {
    for (int i = 0; i < w.root_excluded_count; ++i)
        if (same_move(w.root_excluded[i], m)) return true;
    return false;
}

// qsearch's pruning of a move out of check, before it is played: delta
// pruning of a non-PV move that gives no check, where even the move's
// whole gain cannot lift the static evaluation to alpha (best then rises
// to what the move could reach), and a losing exchange without a
// discovered check.
[[gnu::always_inline]] static inline bool qsearch_skips(const Board& b, ScoredMove& e, int check, bool pv,
                                                        int static_eval, int alpha, int& best) {
    if (!pv && check == CHECK_NONE) {
        int optimistic = static_eval + DELTA_MARGIN + material_gain(e.move);
        if (optimistic <= alpha) {
            if (optimistic > best) best = optimistic;
            return true;
        }
    }
    return check < CHECK_DISCOVERED && entry_see(b, e) < 0;
}

// The main search's futility at the last ply, for a move that is not
// extended and gives no check: even its whole gain and the margin cannot
// lift the static evaluation to alpha. best then rises to what the move
// could reach.
[[gnu::always_inline]] static inline bool futile(Move m, int static_eval, int alpha, int& best) {
    int optimistic = static_eval + FUTILITY_MARGIN + material_gain(m);
    if (optimistic > alpha) return false;
    if (optimistic > best) best = optimistic;
    return true;
}

// A skipped move and the ones after it. Until a node plays a move, its
// bound and its static evaluation stay as they are, so whether a move left
// in the picker would be skipped too depends on that move alone (its check
// kind, gain and estimate), not on when it would be handed out. Where
// every one would be, the node need not hand them out: the score they
// would have raised best to is their largest, in any order, and nothing
// else they touch is read (the current move is overwritten before any use).

// Whether qsearch out of check skips every move left; if so, sets best as
// they would have.
[[gnu::noinline]] static bool rest_is_skipped(const Board& b, MovePicker& mp, bool pv, int static_eval,
                                              int alpha, int& best) {
    int raised = best;
    for (int i = mp.cursor; i < mp.size; ++i)
        if (!qsearch_skips(b, mp.moves[i], entry_check(b, mp, i), pv, static_eval, alpha, raised))
            return false;
    best = raised;
    return true;
}

// Whether every move left at the main search's last ply is futile (none is
// extended: a node with moves left has more than one); if so, sets best as
// they would have. Where a move left is not futile, names it in blocker: it
// stays so, and stays left, until it is handed out or alpha rises, so the
// node need not look again before then.
[[gnu::noinline]] static bool rest_is_futile(const Board& b, MovePicker& mp, int static_eval, int alpha,
                                             int& best, Move& blocker) {
    int raised = best;
    for (int i = mp.cursor; i < mp.size; ++i) {
        Move m = mp.moves[i].move;
        if (!futile(m, static_eval, alpha, raised) || entry_check(b, mp, i) != CHECK_NONE) {
            blocker = m;
            return false;
        }
    }
    best = raised;
    return true;
}

// Mate distance: no line can beat a mate already found nearer the root, so
// the window narrows to what a mate at this ply allows. Returns true where
// nothing of it is left.
static bool window_closed_by_mate_distance(int& alpha, int& beta, int ply) {
    if (alpha < ply - MATE) alpha = ply - MATE;
    if (beta > MATE - ply - 1) beta = MATE - ply - 1;
    return alpha >= beta;
}

// The table's word on a node, which both searches ask first: the record's
// table move (in the main search only an entry's of a real search, depth
// above 0), the static evaluation (the entry's, else computed: -INF in
// check) and, but at the root, whether the entry's score ends the node
// (then in score).
template <bool MAIN>
[[gnu::always_inline]] static inline bool table_ends_node(Worker& w, uint64_t key, SearchStack* ss, bool pv,
                                                          bool in_check, int depth, int beta, int ply,
                                                          int& static_eval, int& score) {
    HashHit hit;
    if (!hash_probe(key, hit)) {
        static_eval = in_check ? -INF : evaluate(w.board, w.eval);
        return false;
    }
    if (!MAIN || hit.depth > 0) ss->tt_move = hit.move;
    static_eval = hit.eval;
    return (!MAIN || ply != 0) && hash_cutoff(hit, pv, depth, beta, ply, score);
}

// The line of ply becomes m followed by the line its child has just
// returned with. Only pv nodes keep lines: a pv child, searched last with
// the full window whenever it raised alpha, has emptied and filled its own.
static void pv_update(Worker& w, int ply, Move m) {
    PvLine& line = w.pv[ply];
    const PvLine& child = w.pv[ply + 1];
    line.moves[0] = m;
    int n = child.length < MAX_PLY - 1 ? child.length : MAX_PLY - 1;
    for (int i = 0; i < n; ++i) line.moves[i + 1] = child.moves[i];
    line.length = n + 1;
}

static int clamp_history(int h) {
    return h > HISTORY_MAX ? HISTORY_MAX : h < -HISTORY_MAX ? -HISTORY_MAX : h;
}

int qsearch(Worker& w, int alpha, int beta, int depth, int ply, bool pv, SearchStack* ss) {
    Board& b = w.board;
    bool in_check = b.st->checkers != 0;
    ss->tt_move = ss->best_move = MOVE_NONE;
    if (pv) w.pv[ply].length = 0;  // a line that ends here, at a cut or a draw, is empty
    count_node(w);

    // Step 1. Draws and the ply limit
    if (is_draw(b)) return 0;
    if (ply > MAX_SEARCH_PLY) return 0;

    // Step 2. Mate distance
    const int entry_alpha = alpha;  // the stored bound is against the window as given
    if (window_closed_by_mate_distance(alpha, beta, ply)) return alpha;

    // Step 3. Probe the table
    uint64_t key = hash_key(b);
    int static_eval, score;
    if (table_ends_node<false>(w, key, ss, pv, in_check, depth, beta, ply, static_eval, score)) return score;

    // Step 4. Stand pat
    int best = static_eval;
    if (best > alpha) {
        if (best >= beta) return best;
        alpha = best;
    }

    // Step 5. Captures and promotions, and quiet checks on the first ply
    MovePicker mp;
    picker_init(b, mp, depth >= 0 ? PICK_CHECKS : PICK_CAPTURES, ss, w.history);
    Move fetched = MOVE_NONE;  // the child whose slot is on its way (child.h)
    while (alpha < beta && mp.cursor < mp.size) {
        ScoredMove& e = picker_next(b, mp);
        if (stopped()) return best;
        Move m = e.move;
        int check = move_check(m);

        if (!in_check) {
            if (qsearch_skips(b, e, check, pv, static_eval, alpha, best)) {
                if (rest_is_skipped(b, mp, pv, static_eval, alpha, best)) break;
                continue;
            }
        } else if (best > -MATE_BOUND && !move_is_quiet(m) && check < CHECK_DISCOVERED &&
                   entry_see(b, e) < 0) {
            continue;  // once a mate is avoided, losing tactical evasions are skipped
        }

        play_picked_child(w, mp, m, fetched);
        score = -qsearch(w, -beta, -alpha, depth - 1, ply + 1, pv, ss + 1);
        undo_move(b);
        if (score > best) {
            best = score;
            ss->best_move = m;
            if (score > alpha) {
                alpha = score;
                if (pv) pv_update(w, ply, m);
            }
        }
    }
    if (stopped()) return best;
    if (mp.size == 0) return in_check ? ply - MATE : best;

    // Step 6. Store
    Bound bound = best <= entry_alpha ? BOUND_UPPER : best >= beta ? BOUND_LOWER : BOUND_EXACT;
    hash_store(key, ply, depth < 0 ? -1 : 0, bound, best, static_eval, ss->best_move);
    return best;
}

// The null move's material test: whether the side to move's pieces and
// king sum to anything in their opening values and placement. That reads
// as "has pieces" and is not: a lone king counts its placement, which is 0
// on eight squares (a4, b5, c3, d2, e2, f3, g5 and h4, from its own side)
// and not elsewhere, so with king and pawns alone the pass is tried on
// most squares.
static bool piece_sum_nonzero(const Board& b) { return b.st->piece_psq[b.turn] != 0; }

// A quiet pawn push into the enemy half that nothing can stop or block.
static bool dangerous_pawn_move(const Board& b, ScoredMove& e) {
    Color us = b.turn;
    Square to = move_to(e.move);
    bool enemy_half = us == WHITE ? rank_of(to) >= 4 : rank_of(to) <= 3;
    return enemy_half && !(passed_mask[us][to] & b.piece_bb[~us][PAWN]) &&
           !(file_ahead[us][to] & b.piece_bb[us][PAWN]) && entry_see(b, e) >= 0;
}

// A child of the main search: at the horizon qsearch is called straight,
// without the main search's frame (its saved registers and the picker's
// room) set up for nothing.
[[gnu::always_inline]] static inline int search_child(Worker& w, int alpha, int beta, int depth, int ply,
                                                      bool pv, SearchStack* ss) {
    return depth <= 0 ? qsearch(w, alpha, beta, depth, ply, pv, ss)
                      : search(w, alpha, beta, depth, ply, pv, ss);
}

int search(Worker& w, int alpha, int beta, int depth, int ply, bool pv, SearchStack* ss) {
    // Step 1. Quiescence at the horizon
    if (depth <= 0) return qsearch(w, alpha, beta, depth, ply, pv, ss);
    Board& b = w.board;
    bool in_check = b.st->checkers != 0;
    if (pv) w.pv[ply].length = 0;

    // Step 2. Draws and the ply limit; the root is searched even when drawn
    if (ply != 0 && is_draw(b)) return 0;
    if (ply > MAX_SEARCH_PLY) return 0;

    ss->tt_move = ss->best_move = MOVE_NONE;
    count_node(w);

    // Step 3. Mate distance
    const int entry_alpha = alpha;  // the stored bound is against the window as given
    if (window_closed_by_mate_distance(alpha, beta, ply)) return alpha;

    // Step 4. Probe the table; its move counts only from a real search
    uint64_t key = hash_key(b);
    int static_eval, score;
    if (table_ends_node<true>(w, key, ss, pv, in_check, depth, beta, ply, static_eval, score)) return score;

    bool beta_is_mate = beta <= -MATE_BOUND || beta >= MATE_BOUND;
    if (!pv && !in_check && !beta_is_mate) {
        // Step 5. Razoring and static pruning near the horizon
        if (depth <= SHALLOW_DEPTH) {
            if (static_eval + RAZOR_PER_PLY * depth + RAZOR_BASE <= alpha) {
                int v = qsearch(w, alpha, beta, 0, ply + 1, false, ss + 1);
                if (v <= alpha) {
                    if (depth == 1) return v;
                    --depth;
                }
            }
            int margin = STATIC_BASE + STATIC_PER_PLY * (depth - 1);
            if (static_eval - margin >= beta) return static_eval - margin;
        }

        // Step 6. Null move: if passing still fails high, so would a real move
        if (piece_sum_nonzero(b) && depth >= NULL_MIN_DEPTH) {
            int r = depth >= NULL_HALF_DEPTH ? depth / 2 : NULL_REDUCTION;
            if (r >= depth || static_eval >= beta) {
                play_child(w, MOVE_NONE);
                int s = -search_child(w, -beta, -alpha, depth - r, ply + 1, false, ss + 1);
                undo_move(b);
                if (s >= beta) return s < MATE_BOUND ? s : beta;
            }
        }
    }

    // Step 7. Internal iterative deepening finds a first move to try
    if (depth >= (pv ? IID_PV_DEPTH : IID_DEPTH) && is_null_move(ss->tt_move)) {
        if (pv || (!in_check && static_eval + IID_MARGIN >= beta))
            search(w, alpha, beta, iid_depth(depth, pv), ply, pv, ss);
        ss->tt_move = ss->best_move;
    }

    // Step 8. The move loop
    Color us = b.turn;
    MovePicker mp;
    picker_init(b, mp, PICK_ALL, ss, w.history);
    int best = -INF, best_index = -1, skipped = 0;
    Move fetched = MOVE_NONE;         // the child whose slot is on its way (child.h)
    Move futile_blocker = MOVE_NONE;  // a move left that is not futile (rest_is_futile)
    while (alpha < beta && mp.cursor < mp.size) {
        ScoredMove& e = picker_next(b, mp);
        if (stopped()) return best;
        Move m = e.move;
        if (ply == 0 && w.root_excluded_count && is_root_excluded(w, m)) {
            assert(pv);  // so no futility here: a move skipped at the root names no blocker
            ++skipped;
            continue;
        }
        int move_number = mp.cursor - skipped;  // moves searched here, this one included

        if (ply == 0 && w.verbose && w.nodes > CURRMOVE_MIN_NODES) {
            char text[16];
            move_to_string(m, text, false);
            printf("info currmove %s currmovenumber %d\n", text, move_number);
        }

        // extensions: single replies and safe checks are searched a ply deeper
        int check = move_check(m);
        bool extended =
            mp.size == 1 || check == CHECK_DISCOVERED || (check == CHECK_DIRECT && entry_see(b, e) >= 0);
        int new_depth = extended ? depth : depth - 1;

        // futility at the last ply
        if (depth == 1 && !pv && !in_check && !extended && check == CHECK_NONE &&
            futile(m, static_eval, alpha, best)) {
            if (is_null_move(futile_blocker) &&
                rest_is_futile(b, mp, static_eval, alpha, best, futile_blocker))
                break;
            continue;
        }
        if (same_move(m, futile_blocker)) futile_blocker = MOVE_NONE;
        fetch_child(b, m, fetched);  // nearly every move left is played: its slot loads while it is weighed

        // late-move reductions for moves that history and exchange call bad
        int r = 0;
        if (move_number > 1 && !extended && !same_move(m, ss->killer[0]) && !same_move(m, ss->killer[1])) {
            if (!move_is_quiet(m)) {
                r = entry_see(b, e) < 0 ? 1 : 0;
            } else {
                int h = w.history[us][move_piece(m)][move_to(m)];
                bool bad = h < 0 || (h == 0 && entry_see(b, e) < 0);
                if (bad && !(move_piece(m) == PAWN && dangerous_pawn_move(b, e)))
                    r = move_number >= LMR_TWO_PLIES_FROM && !is_castling(m) ? 2 : 1;
            }
        }

        play_picked_child(w, mp, m, fetched);
        if (pv && move_number == 1) {
            score = -search_child(w, -beta, -alpha, new_depth, ply + 1, true, ss + 1);
        } else {
            score = -search_child(w, -alpha - 1, -alpha, new_depth - r, ply + 1, false, ss + 1);
            if (score > alpha) score = -search_child(w, -beta, -alpha, new_depth - r, ply + 1, pv, ss + 1);
            if (score >= beta && r != 0)
                score = -search_child(w, -beta, -alpha, new_depth, ply + 1, pv, ss + 1);
        }
        undo_move(b);

        if (score > best) {
            best = score;
            best_index = mp.cursor - 1;
            ss->best_move = m;
            if (score > alpha) {
                alpha = score;
                futile_blocker = MOVE_NONE;
                if (pv) pv_update(w, ply, m);
            }
        }
    }
    if (stopped()) return best;
    // Step 9. At the root, no move, a forced reply or a mate in reach ends
    // the deepening once this iteration is reported
    if (ply == 0 && (mp.size <= 1 || best >= MATE - depth || best <= depth - MATE)) w.root_settled = true;
    if (mp.size == 0) return in_check ? ply - MATE : 0;

    // Step 10. Store
    Bound bound = best <= entry_alpha ? BOUND_UPPER : best >= beta ? BOUND_LOWER : BOUND_EXACT;
    hash_store(key, ply, depth, bound, best, static_eval, ss->best_move);

    // Step 11. Killers and history reward the quiet best move and penalise
    // the quiet moves tried before it
    if (best_index >= 0 && move_is_quiet(ss->best_move)) {
        Move bm = ss->best_move;
        if (!same_move(bm, ss->killer[0])) {
            ss->killer[1] = ss->killer[0];
            ss->killer[0] = bm;
        }
        int bonus = history_bonus(depth);
        int32_t& h = w.history[us][move_piece(bm)][move_to(bm)];
        h = clamp_history(h + bonus);
        for (int i = 0; i < best_index; ++i) {
            Move q = mp.moves[i].move;
            if (move_is_quiet(q)) {
                int32_t& hq = w.history[us][move_piece(q)][move_to(q)];
                hq = clamp_history(hq - bonus);
            }
        }
    }
    return best;
}
