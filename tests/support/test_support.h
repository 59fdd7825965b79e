// Small readers and writers that unit tests share: square names, sets of
// squares as text, moves as text, the reference positions.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/types.h"

// The square named by two characters such as "e4".
inline Square sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// The set of the space-separated square names in text ("" is empty).
inline Bitboard squares(const char* text) {
    Bitboard b = 0;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        b |= Bitboard(1) << sq(p);
        p += 2;
    }
    return b;
}

// Squares as text, ascending, for readable failure messages.
inline std::string names(Bitboard b) {
    std::string s;
    for (int i = 0; i < 64; ++i)
        if (b >> i & 1) {
            if (!s.empty()) s += ' ';
            s += char('a' + i % 8);
            s += char('1' + i / 8);
        }
    return s.empty() ? "(empty)" : s;
}

// A move in coordinate notation.
inline std::string text(Move m) {
    char buf[16];
    move_to_string(m, buf, false);
    return buf;
}

// The FENs of a file of tests/data (standard.epd unless named), without
// their perft counts.
inline std::vector<std::string> load_fens(const char* file = "standard.epd") {
    std::vector<std::string> fens;
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        size_t semi = line.find(" ;");
        if (semi != std::string::npos) fens.push_back(line.substr(0, semi));
    }
    return fens;
}

// The reference positions, each file with the rules its castling fields are
// read by: the standard ones, and the Chess960 positions with their
// special castlings.
struct ReferenceSet {
    const char* file;
    bool chess960;
};
inline constexpr ReferenceSet REFERENCE_SETS[] = {
    {"standard.epd", false},
    {"chess960.epd", true},
    {"chess960_castling.epd", true},
};
