/*
 * Fills the piece-square table for both phases from White's side, adding the material value to
 * each placement bonus; Black reaches the same entries through psq_index.
 */
#include "board/psq.h"

int psq_table[2][6][64];

static bool psq_done = false;

static constexpr int psq_center[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
static constexpr int psq_knight_row[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
// On the first rank the opening king gets 10 * (4 + 1) = 50 on g1 but 10 * (0 + 1) = 10 on e1.
static constexpr int psq_king_file[8] = {3, 4, 2, 0, 0, 2, 4, 3};
static constexpr int psq_king_row[8] = {1, 0, -2, -3, -4, -5, -6, -7};

void init_psq() {
    if (psq_done) return;
    psq_done = true;
    for (int k = PAWN; k <= KING; ++k)
        for (int i = 0; i < 64; ++i) {
            int r = i / 8, f = i % 8;
            // Runs from -6 in the corners to 2 on the four centre squares.
            int c = psq_center[r] + psq_center[f];
            int o = 0, e = 0;
            switch (k) {
                case PAWN:
                    o = 5 * psq_center[f];
                    if (i == 19 || i == 20 || i == 35 || i == 36) o += 10;
                    // A pawn on e4 gets 5 + 20, so its opening entry is 80 + 25 = 105, against 85
                    // on e2.
                    if (i == 27 || i == 28) o += 20;
                    break;
                case KNIGHT:
                    o = 5 * psq_knight_row[r] + 5 * c;
                    if (i == 56 || i == 63) o -= 100;
                    e = 5 * c;
                    break;
                case BISHOP:
                    o = 2 * c;
                    if (r == 0) o -= 10;
                    if (r == f || r + f == 7) o += 4;
                    e = 3 * c;
                    break;
                // The endgame bonus stays 0, as for pawns.
                case ROOK: o = 3 * psq_center[f]; break;
                case QUEEN:
                    o = r == 0 ? -5 : 0;
                    e = 4 * c;
                    break;
                case KING:
                    o = 10 * (psq_king_file[f] + psq_king_row[r]);
                    e = 12 * c;
                    break;
            }
            psq_table[OPENING][k][i] = piece_value[OPENING][k] + o;
            psq_table[ENDGAME][k][i] = piece_value[ENDGAME][k] + e;
        }
}
