/*
 * Turns move words into coordinate or readable text, and coordinate text back into a move word.
 * Writing needs the word alone, while reading looks up the moving and captured pieces on the
 * board.
 */
#include "board/move.h"

#include "board/rules.h"

// Writes two characters without a terminator and returns the position after them, so calls can be
// nested.
static char* put_square(char* p, Square s) {
    *p++ = char('a' + file_of(s));
    *p++ = char('1' + rank_of(s));
    return p;
}

// The longest text is an en passant capture with check, e5xd6/ep+: nine characters and the
// terminator.
void move_to_string(Move m, char* buf, bool readable) {
    Square from = move_from(m), to = move_to(m);
    Piece piece = move_piece(m), promo = move_promotion(m);
    char* p = buf;
    if (!readable) {
        // a castling that takes its rook names the rook's square: the king takes it
        p = put_square(put_square(p, from), to);
        if (promo != NO_PIECE && !is_king_takes_rook(m)) *p++ = BLACK_LETTERS[promo];
        *p = '\0';
        return;
    }
    if (is_castling(m)) {
        *p++ = 'O';
        *p++ = 'O';
        // A target below the origin means the long side, in either castling form.
        if (to < from) *p++ = 'O';
    } else {
        if (piece != PAWN) *p++ = WHITE_LETTERS[piece];
        p = put_square(p, from);
        if (move_capture(m) != NO_PIECE || move_is_ep(m)) *p++ = 'x';
        p = put_square(p, to);
        if (move_is_ep(m)) {
            *p++ = '/';
            *p++ = 'e';
            *p++ = 'p';
        } else if (promo != NO_PIECE) {
            *p++ = '=';
            *p++ = WHITE_LETTERS[promo];
        }
    }
    if (move_check(m)) *p++ = '+';
    *p = '\0';
}

// The mask keeps both squares within 0-63 whatever the characters; e2 gives 4 + 8 * 1 = 12.
Move string_to_move(const Board& b, const char* t) {
    Square from = ((t[0] - 'a') + 8 * (t[1] - '1')) & 63;
    Square to = ((t[2] - 'a') + 8 * (t[3] - '1')) & 63;
    Piece piece = b.piece_on[from];
    Piece capture = b.piece_on[to];
    // the king onto its own rook: castling, as Chess960 writes it
    if (piece == KING && capture == ROOK && color_on(b, from) == color_on(b, to))
        return make_move(from, to, KING, NO_PIECE, KING_TAKES_ROOK, false);
    // With no en passant square, ep is 64, which a masked target never equals.
    bool ep = piece == PAWN && to == b.st->ep;
    Piece promo = NO_PIECE;
    switch (t[4]) {
        case 'n': promo = KNIGHT; break;
        case 'b': promo = BISHOP; break;
        case 'r': promo = ROOK; break;
        case 'q': promo = QUEEN; break;
        default: break;
    }
    return make_move(from, to, piece, capture, promo, ep);
}
