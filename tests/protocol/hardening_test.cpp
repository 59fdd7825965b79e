// Long lines, long games, and an interface that stops reading.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

std::string joined(const Lines& moves) {
    std::string text;
    for (const std::string& m : moves) text += (text.empty() ? "" : " ") + m;
    return text;
}

// The lines a search printed, with the times blanked: all the rest depends
// only on the position and its history.
Lines without_times(const Lines& lines) {
    Lines result;
    for (std::string line : lines) {
        size_t at = line.find(" time ");
        if (at != std::string::npos) {
            size_t end = line.find(' ', at + 6);
            line.replace(at + 6, end == std::string::npos ? std::string::npos : end - at - 6, "T");
        }
        result.push_back(line);
    }
    return result;
}

struct Hardening : EngineSession {
    struct Outcome {
        Lines messages;    // what the position line printed
        std::string text;  // eval's position text
        Lines search;      // what the search printed
    };

    // A fresh engine: the position line, then the search.
    Outcome play(const char* program, const std::string& line, const std::string& go) {
        Outcome o;
        if (!start(program)) {
            ADD_FAILURE() << "no engine";
            return o;
        }
        o.messages = ask(line + "\n");
        o.text = position_text();
        o.search = search(go);
        return o;
    }
};

Lines repeated(const Lines& round, int times) {
    Lines moves;
    for (int i = 0; i < times; ++i) moves.insert(moves.end(), round.begin(), round.end());
    return moves;
}

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Locked pawns, where the kings' lines run deepest.
const char* const LOCKED = "fen 8/8/3k4/1p1p1p2/1P1P1P2/3K4/P7/8 w - - 0 1";

// plies moves after a2a3 in LOCKED: the kings walk laps of 18 and 17
// squares, so no position comes back within the walk, while the search can
// step back onto its positions: the draws it finds reach far back.
Lines king_laps(size_t plies) {
    const char* const white[] = {"d3", "e3", "f3", "g3", "h3", "h2", "h1", "g1", "f1",
                                 "e1", "d1", "c1", "b1", "a1", "a2", "b3", "c3"};
    const char* const black[] = {"d6", "e6", "f6", "g6", "h6", "h7", "h8", "g8", "f8",
                                 "e8", "d8", "c8", "b8", "a8", "a7", "a6", "b6", "c6"};
    Lines moves;
    for (int i = 0; moves.size() < plies; ++i) {
        moves.push_back(std::string(black[i % 18]) + black[(i + 1) % 18]);
        if (moves.size() < plies) moves.push_back(std::string(white[i % 17]) + white[(i + 1) % 17]);
    }
    return moves;
}

TEST_F(Hardening, AGameOfAnyLengthSearchesAsItsRecentHistoryAlone) {
    // Each long game ends some plies after its last pawn move, and the short
    // game reaches the same position with the same plies since that move, so
    // repetition and the fifty-move rule see the same history in both. The
    // output must agree line for line, node counts included.
    const Lines knights = {"g1f3", "g8f6", "f3g1", "f6g8"};
    const Lines pawn_pairs = {"a2a3", "a7a6", "a3a4", "a6a5", "b2b3", "b7b6", "b3b4", "b6b5",
                              "c2c3", "c7c6", "c3c4", "c6c5", "d2d3", "d7d6", "d3d4", "d6d5",
                              "e2e3", "e7e6", "e3e4", "e6e5", "h2h3", "h7h6", "h3h4", "h6h5"};
    // from the start position: the pawn moves, with the knights going out
    // and back 412 times in between, then a position that repeats
    Lines long_game, short_game;
    for (size_t i = 0; i < pawn_pairs.size(); i += 2) {
        Lines pair(pawn_pairs.begin() + i, pawn_pairs.begin() + i + 2);
        long_game = long_game + pair;
        short_game = short_game + pair;
        if (i + 2 < pawn_pairs.size())
            long_game = long_game + repeated(knights, 412 / 11 + (i / 2 < 412 % 11));
    }
    const Lines knights_tail = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"};
    long_game = long_game + knights_tail;
    short_game = short_game + knights_tail;
    const Lines kings = {"d3e3", "d6e6", "e3d3", "e6d6"};

    struct Case {
        const char* name;
        const char* setup;
        Lines long_moves, short_moves;
        const char* go;
    } cases[] = {
        {"1677 plies: the search's root on the state stack's highest slot", LOCKED,
         repeated(kings, 410) + Lines{"a2a3"} + king_laps(36), Lines{"a2a3"} + king_laps(36),
         "go depth 127 nodes 200000"},
        {"1678 plies from the start position, the last one played just after old history was dropped",
         "startpos", long_game, short_game, "go depth 8"},
    };
    ASSERT_EQ(cases[0].long_moves.size(), 1677u);
    ASSERT_EQ(cases[1].long_moves.size(), 1678u);
    for (const char* program : {korvale_path(), korvale64_path()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program) + ": " + c.name);
            std::string head = std::string("position ") + c.setup + " moves ";
            Outcome long_run = play(program, head + joined(c.long_moves), c.go);
            Outcome short_run = play(program, head + joined(c.short_moves), c.go);
            EXPECT_EQ(long_run.messages, Lines{});
            EXPECT_EQ(short_run.messages, Lines{});
            EXPECT_EQ(long_run.text, short_run.text);
            ASSERT_FALSE(score_lines(long_run.search).empty());
            EXPECT_EQ(without_times(long_run.search), without_times(short_run.search));
            EXPECT_EQ(ask(""), Lines{});  // still answers isready
            send("quit\n");
            EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 0);
        }
    }
}

TEST_F(Hardening, LongGoAndSetoptionLinesAreReadWhole) {
    const std::string spaces(5000, ' ');
    // a cut line would lose the depth and search without end
    Lines out = search("go" + spaces + "depth 2");
    EXPECT_EQ(score_lines(out).size(), 2u);
    EXPECT_TRUE(is_coordinate_move(out.back().substr(9))) << out.back();

    // a name longer than any buffer names no option
    EXPECT_EQ(ask("setoption name " + std::string(10000, 'N') + " value 1\n"), Lines{});
    EXPECT_EQ(ask("setoption" + spaces + "name Hash value 64\n"), Lines{});
    EXPECT_EQ(ask("uci\n"), uci_reply("64"));
}

TEST(ClosedOutput, TheEngineEndsWhenNobodyReads) {
    // The reader closes its end of the engine's output while the engine's
    // input stays open, so only the failed write can end it: with status 1,
    // whether the write comes from a search, the benchmark or a reply.
    struct Case {
        const char* what;
        Lines args;
        std::string before;  // sent before the output is closed...
        std::string wait;    // ...once a line starting with this has arrived
        std::string after;   // sent after
    } cases[] = {
        {"during go infinite", {}, "go infinite\n", "info depth 2", ""},
        {"go depth 20 after the close", {}, "", "Copyright", "go depth 20\n"},
        {"replies after the close", {}, "", "Copyright", "uci\nisready\n"},
        {"bench, closed at once", {"bench"}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineProcess e;
        ASSERT_TRUE(engine_start(e, korvale_path(), c.args));
        engine_send(e, c.before);
        if (!c.wait.empty()) {
            EXPECT_FALSE(engine_wait_for(e, c.wait, WAIT_MS).empty());
        }
        close(e.from_engine);
        e.from_engine = -1;
        engine_send(e, c.after);  // may fail: the engine can be gone already
        EXPECT_EQ(engine_wait_exit(e, WAIT_MS), 1);
        engine_kill(e);
    }
}

}  // namespace
