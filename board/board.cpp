/*
 * Turns FEN text into a playable Board, answers questions about pins, checks, attacks and draws,
 * and manages the state stack under b.st. Text passes through parse_fen and check_position in a
 * plain FenFields record, and set_fen writes to the Board only when both accept it. The attack
 * functions read piece_bb, king_sq and the current state's occ, so these must agree before a call.
 * The geometry and slider tables must be filled before any position is set up.
 */
#include "board/board.h"

#include <bit>
#include <cstring>

#include "board/rules.h"

// Finds lines from a king to a slider that hold exactly one piece, and keeps that piece if it has
// the wanted colour. For pins the sliders are the enemy's and the king is color's own; for
// discovered checks both are swapped.
Bitboard line_blockers(const Board& b, bool pinned_wanted, Color color) {
    Color slider = pinned_wanted ? ~color : color;
    Square k = b.king_sq[~slider];
    const Bitboard* p = b.piece_bb[slider];
    // Empty-board attacks are used on purpose: with the real occupancy a slider behind a blocker
    // would not show up at all.
    Bitboard candidates =
        ((p[BISHOP] | p[QUEEN]) & bishop_pseudo[k]) | ((p[ROOK] | p[QUEEN]) & rook_pseudo[k]);
    Bitboard result = 0;
    while (candidates) {
        Square x = pop_lsb(candidates);
        Bitboard blockers = between[k][x] & ~bit[x] & b.st->occ;
        // A single bit is left when clearing the lowest gives zero. King e1, knight e4, rook e8:
        // only e4 remains, so the knight counts. With a second piece on e6 neither does, and with
        // none the slider already gives check.
        if (blockers && !(blockers & (blockers - 1)) && (blockers & b.all[color])) result |= blockers;
    }
    return result;
}

Bitboard attacks_of(const Board& b, Color c) {
    // Rays stop at the first piece of either colour and include its square, so defended pieces are
    // in the set, while squares hidden behind the enemy king are not.
    Bitboard occ = b.st->occ;
    const Bitboard* p = b.piece_bb[c];
    // one loop per kind instead of a switch per piece: this runs at most nodes
    Bitboard a = king_att[b.king_sq[c]];
    for (Bitboard s = p[KNIGHT]; s;) a |= knight_att[pop_lsb(s)];
    for (Bitboard s = p[BISHOP] | p[QUEEN]; s;) a |= bishop_attacks(pop_lsb(s), occ);
    for (Bitboard s = p[ROOK] | p[QUEEN]; s;) a |= rook_attacks(pop_lsb(s), occ);
    return a | pawn_attacks_of(c, p[PAWN]);
}

Bitboard king_attackers(const Board& b, Color color) {
    Square k = b.king_sq[color];
    const Bitboard* t = b.piece_bb[~color];
    Bitboard occ = b.st->occ;
    // Looks outward from the king: a pawn of this colour on k would hit just the squares from
    // which enemy pawns hit k. The enemy king is left out.
    return (pawn_att[color][k] & t[PAWN]) | (knight_att[k] & t[KNIGHT]) |
           (rook_attacks(k, occ) & (t[ROOK] | t[QUEEN])) | (bishop_attacks(k, occ) & (t[BISHOP] | t[QUEEN]));
}

Bitboard compute_pinned(const Board& b) { return line_blockers(b, true, b.turn); }
Bitboard compute_dcheckers(const Board& b) { return line_blockers(b, false, b.turn); }
Bitboard compute_attacked(const Board& b) { return attacks_of(b, ~b.turn); }

bool is_draw(const Board& b) {
    const GameState* st = b.st;
    if (!(b.piece_bb[WHITE][PAWN] | b.piece_bb[BLACK][PAWN]) &&
        st->piece_psq[WHITE] + st->piece_psq[BLACK] <= DRAWN_PIECE_PSQ)
        return true;
    if (st->rule50 > 99) return true;
    // Only even distances have the same side to move, and one move by each side cannot restore a
    // position, so the search starts at 4. The test above caps rule50 at 99, so it reads at most
    // 98 states back.
    for (int k = 4; k <= st->rule50; k += 2)
        if ((st - k)->key == st->key) return true;
    return false;
}

namespace {

// A FEN record read into plain fields, before anything touches a Board.
struct FenFields {
    int color_on[64];  // -1 empty
    Piece kind_on[64];
    Color turn;
    uint32_t crights;
    Square ep;
};

const char* skip_spaces(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

// Reads the fields; returns the reason for refusing the text, or nullptr.
const char* parse_fen(const char* text, FenFields& f) {
    for (int s = 0; s < 64; ++s) {
        f.color_on[s] = -1;
        f.kind_on[s] = NO_PIECE;
    }
    const char* p = skip_spaces(text);
    int rank = 7, file = 0;
    for (; *p && *p != ' '; ++p) {
        char ch = *p;
        if (ch >= '1' && ch <= '8') {
            file += ch - '0';
            if (file > 8) return "too many squares in a rank";
        } else if (ch == '/') {
            if (file != 8) return "too few squares in a rank";
            if (--rank < 0) return "too many ranks";
            file = 0;
        } else {
            const char* w = std::strchr(WHITE_LETTERS, ch);
            const char* bl = std::strchr(BLACK_LETTERS, ch);
            if (!ch || (!w && !bl)) return "bad character in the placement";
            if (file > 7) return "too many squares in a rank";
            Square s = rank * 8 + file++;
            f.color_on[s] = w ? WHITE : BLACK;
            // The offset in the letter string becomes the Piece value, so both strings must list
            // the kinds in enum order.
            f.kind_on[s] = Piece(w ? w - WHITE_LETTERS : bl - BLACK_LETTERS);
        }
    }
    // The last rank has no slash after it, so its length is checked here, along with the number of
    // ranks.
    if (rank != 0 || file != 8) return "too few squares";

    p = skip_spaces(p);
    if ((*p != 'w' && *p != 'b') || (p[1] != ' ' && p[1] != '\0')) return "bad side to move";
    f.turn = *p == 'w' ? WHITE : BLACK;
    p = skip_spaces(p + 1);

    f.crights = 0;
    f.ep = NO_SQUARE;
    if (!*p) return nullptr;  // castling and en passant fields may be left out
    if (*p == '-') {
        ++p;
    } else {
        static const char LETTERS[] = "KQkq";
        // One pass in this order takes each letter at most once: "kq" gives 4 | 8 = 12, while "qk"
        // stops after q and the leftover k is refused below.
        for (int i = 0; i < 4; ++i)
            if (*p == LETTERS[i]) {
                f.crights |= 1u << i;
                ++p;
            }
        if (!f.crights) return "bad castling field";
    }
    if (*p && *p != ' ') return "bad castling field";
    p = skip_spaces(p);
    // "e3" becomes 4 + 8 * 2 = 20. Other text here leaves NO_SQUARE without an error, and the move
    // counters after it are not read.
    if (p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8') f.ep = (p[0] - 'a') + 8 * (p[1] - '1');
    return nullptr;
}

Bitboard set_of(const FenFields& f, int color, Piece kind) {
    Bitboard b = 0;
    for (int s = 0; s < 64; ++s)
        if (f.color_on[s] == color && f.kind_on[s] == kind) b |= bit[s];
    return b;
}

// Refuses material the game cannot reach and positions the generators
// cannot play from; trims castling rights and en passant squares that
// would make play_move move or remove a piece that is not there.
const char* check_position(FenFields& f) {
    Bitboard occ = 0;
    for (int s = 0; s < 64; ++s)
        if (f.color_on[s] >= 0) occ |= bit[s];
    Square kings[2];
    for (int c = WHITE; c <= BLACK; ++c) {
        Bitboard k = set_of(f, c, KING);
        if (!k || (k & (k - 1))) return "each side needs exactly one king";
        kings[c] = lsb_index(k);
        // a malformed placement can hold more than 15 of a kind: count exactly
        int pawns = std::popcount(set_of(f, c, PAWN));
        if (set_of(f, c, PAWN) & (rank_bb[0] | rank_bb[7])) return "pawn on the first or last rank";
        if (pawns > 8) return "too many pawns";
        // pieces beyond the starting set must have come from promotions
        static const int START_COUNT[5] = {8, 2, 2, 2, 1};
        int extra = 0;
        for (int k2 = KNIGHT; k2 <= QUEEN; ++k2) {
            int n = std::popcount(set_of(f, c, Piece(k2)));
            if (n > START_COUNT[k2]) extra += n - START_COUNT[k2];
        }
        // Each promoted piece costs a pawn: three queens and three knights make extra 3, so at
        // most five pawns may remain.
        if (extra > 8 - pawns) return "too many pieces";
    }
    // the side not to move must not be in check: its king could be taken
    Color them = ~f.turn;
    Square k = kings[them];
    // No Board exists yet, so the sets come from the fields. Adjacent kings are caught here too.
    Bitboard attackers = (pawn_att[them][k] & set_of(f, f.turn, PAWN)) |
                         (knight_att[k] & set_of(f, f.turn, KNIGHT)) |
                         (king_att[k] & set_of(f, f.turn, KING)) |
                         (rook_attacks(k, occ) & (set_of(f, f.turn, ROOK) | set_of(f, f.turn, QUEEN))) |
                         (bishop_attacks(k, occ) & (set_of(f, f.turn, BISHOP) | set_of(f, f.turn, QUEEN)));
    if (attackers) return "the side not to move is in check";

    auto has = [&](int color, Piece kind, Square s) {
        return f.color_on[s] == color && f.kind_on[s] == kind;
    };
    for (int i = 0; i < 4; ++i) {
        int c = i / 2;  // the order of CASTLINGS: two per colour
        if (!has(c, KING, CASTLINGS[i].king_from) || !has(c, ROOK, CASTLINGS[i].rook_from))
            f.crights &= ~(1u << i);
    }

    if (f.ep != NO_SQUARE) {
        // the square a pawn of the side not to move just passed over
        Color mover = ~f.turn;
        int forward = mover == WHITE ? 8 : -8;
        // With White to move and ep on e6 (44), forward is -8 and origin is e7 (52), which must be
        // empty since the pawn has just left it.
        Square pawn_sq = ep_victim(f.turn, f.ep), origin = f.ep - forward;
        bool ok = rank_of(f.ep) == (mover == WHITE ? 2 : 5) && f.color_on[f.ep] < 0 &&
                  f.color_on[origin] < 0 && has(mover, PAWN, pawn_sq);
        if (!ok) f.ep = NO_SQUARE;
    }
    return nullptr;
}

}  // namespace

const char* fen_problem(const char* text) {
    FenFields f;
    const char* problem = parse_fen(text, f);
    // check_position runs only after a successful parse, because a refusal can leave fields such
    // as turn unset.
    return problem ? problem : check_position(f);
}

bool set_fen(Board& b, const char* text) {
    FenFields f;
    if (parse_fen(text, f) || check_position(f)) return false;

    // Clears everything before the stack and its first slot only. The zeros matter: put_piece adds
    // to the sums and toggles the keys, and known must start with no derived set marked.
    std::memset(&b, 0, offsetof(Board, states) + sizeof(GameState));
    for (Piece& k : b.piece_on) k = NO_PIECE;
    // Must precede put_piece, which does its bookkeeping through b.st.
    b.st = b.states;
    b.st->ep = NO_SQUARE;
    b.st->last_move = MOVE_NONE;
    for (int s = 0; s < 64; ++s) {
        if (f.color_on[s] < 0) continue;
        Color c = Color(f.color_on[s]);
        put_piece(b, c, f.kind_on[s], s, true);
        if (f.kind_on[s] == KING) b.king_sq[c] = s;
    }
    b.turn = f.turn;
    if (b.turn == BLACK) b.st->key ^= zobrist_turn;
    b.st->crights = f.crights;
    b.st->ep = f.ep;
    // Needs every piece, both king squares and turn in place, as does derive below.
    b.st->checkers = king_attackers(b, b.turn);
    derive(b, DERIVED_ALL);
    return true;
}

// With 600 states and count 100, the last 100 move to slots 0 to 99 and st ends at slot 99.
// Pointers into the stack held from before then name other positions.
void drop_old_states(Board& b, int count) {
    GameState* first = b.st - (count - 1);
    if (first <= b.states) return;
    // The ranges may overlap: with st at slot 120 and count 100, slots 21 to 120 move onto 0 to
    // 99, hence memmove.
    std::memmove(b.states, first, size_t(count) * sizeof(GameState));
    b.st = b.states + (count - 1);
}

void copy_board(Board& to, const Board& from) {
    // Stops short of the stack and st; a copied st would still point into from. The two boards
    // must be distinct objects, and slots above the current state keep their old contents.
    std::memcpy(&to, &from, offsetof(Board, states));
    size_t used = size_t(from.st - from.states) + 1;
    std::memcpy(to.states, from.states, used * sizeof(GameState));
    to.st = to.states + (used - 1);
}
