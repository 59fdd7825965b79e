// Start-up, the command loop and how lines are read.
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"
#include "uci/uci.h"  // LINE_SIZE: the lengths around the line buffer's edges

namespace {

using Lines = std::vector<std::string>;

// The output after the four banner lines.
Lines replies(const EngineRun& run) {
    if (run.lines.size() < 4) return {"<no banner>"};
    return Lines(run.lines.begin() + 4, run.lines.end());
}

TEST(Startup, BannerThenUciListsIdentityAndDefaults) {
    EngineRun run = engine_run(korvale_path(), "uci\n");
    ASSERT_GE(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0], "");
    EXPECT_EQ(run.lines[1], "Korvale 2.6 QX by Orvelle");
    EXPECT_EQ(run.lines[2].rfind("Copyright", 0), 0u) << run.lines[2];
    EXPECT_EQ(run.lines[3], "");
    EXPECT_EQ(replies(run), uci_reply());
    EXPECT_EQ(run.status, 0);
}

TEST(Startup, QuietCommandsPrintNothing) {
    // stop outside a search, ucinewgame and a known option change are silent
    EngineRun run =
        engine_run(korvale_path(), "stop\nucinewgame\nsetoption name Verbose value true\nisready\n");
    EXPECT_EQ(replies(run), Lines{"readyok"});
    EXPECT_EQ(run.status, 0);
}

TEST(Startup, DebugAndRegisterAreAcceptedSilently) {
    // the engine has no debug output and needs no registration
    struct Case {
        const char* line;
        Lines replies;
    } cases[] = {
        {"debug on", {}},
        {"debug off", {}},
        {"register later", {}},
        {"register name Someone code 1234", {}},
        {"register", {}},
        {"debug", {"debug(): expected on or off, not \"\""}},
        {"debug loud", {"debug(): expected on or off, not \"loud\""}},
        {"Debug on", {"loop_step(): unknown command \"Debug\""}},
    };
    for (const Case& c : cases) {
        Lines expected = c.replies;
        expected.push_back("readyok");
        EngineRun run = engine_run(korvale_path(), std::string(c.line) + "\nisready\n");
        EXPECT_EQ(replies(run), expected) << c.line;
        EXPECT_EQ(run.status, 0) << c.line;
    }
}

TEST(Startup, UnknownWordsAreReportedAndTheLoopGoesOn) {
    struct Case {
        const char* line;
        const char* word;
    } cases[] = {
        {"Uci", "Uci"},
        {"UCI", "UCI"},
        {"\tgo", "\tgo"},  // a tab is part of the word
        {"go\tdepth 1", "go\tdepth"},
        {"isready?", "isready?"},
        {"  xyzzy plugh", "xyzzy"},  // leading spaces are skipped
    };
    for (const Case& c : cases) {
        EngineRun run = engine_run(korvale_path(), std::string(c.line) + "\nisready\n");
        EXPECT_EQ(replies(run),
                  (Lines{"loop_step(): unknown command \"" + std::string(c.word) + "\"", "readyok"}))
            << "line: " << c.line;
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Startup, EmptyLineQuitAndEndOfInputEndTheProgram) {
    struct Case {
        const char* input;
        int readyoks;
    } cases[] = {
        {"isready\n\nisready\n", 1},     // an empty line ends it, it is not skipped
        {"isready\n   \nisready\n", 1},  // so does a line of spaces
        {"isready\nquit\nisready\n", 1},
        {"isready\r\n\r\nisready\r\n", 1},  // CR LF around nothing is an empty line too
        {"isready\nisready", 2},            // the last line needs no newline
        {"", 0},
    };
    for (const Case& c : cases) {
        EngineRun run = engine_run(korvale_path(), c.input);
        EXPECT_EQ(replies(run), Lines(size_t(c.readyoks), "readyok")) << "input: " << c.input;
        EXPECT_EQ(run.status, 0) << "input: " << c.input;
    }
}

TEST(Startup, CarriageReturnBeforeNewlineIsIgnored) {
    EngineRun run = engine_run(korvale_path(),
                               "isready\r\n"
                               "setoption name Hash value 64\r\n"
                               "position startpos moves e2e4\r\n"
                               "eval\r\n"
                               "uci\r\n");
    Lines out = replies(run);
    ASSERT_EQ(out.size(), 1u + 10u + uci_reply().size()) << ::testing::PrintToString(out);
    EXPECT_EQ(out[0], "readyok");
    // the CR neither joined the last move nor the option value
    EXPECT_EQ(out[9], "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    EXPECT_EQ(Lines(out.begin() + 11, out.end()), uci_reply("64"));
    EXPECT_EQ(run.status, 0);
}

TEST(Startup, LinesOfAnyLengthAreReadWhole) {
    // The command word comes last, after spaces that fill the line to its
    // length: a reader that cut the line would run the spaces as an empty
    // line (the end of the program) and the word as a command of its own, or
    // lose or garble a character where the line outgrows a buffer.
    struct Case {
        size_t length;
        const char* ending;
    } cases[] = {{LINE_SIZE - 2, "\n"},
                 {LINE_SIZE - 1, "\n"},
                 {LINE_SIZE, "\n"},
                 {LINE_SIZE + 1, "\n"},
                 {2 * LINE_SIZE - 1, "\n"},
                 {2 * LINE_SIZE, "\n"},
                 {2 * LINE_SIZE + 1, "\n"},
                 {100000, "\n"},
                 {5000, "\r\n"},
                 {5000, ""}};
    for (const Case& c : cases) {
        std::string line = std::string(c.length - 7, ' ') + "isready";
        EngineRun run = engine_run(korvale_path(), "isready\n" + line + c.ending);
        EXPECT_EQ(replies(run), (Lines{"readyok", "readyok"})) << c.length << " characters";
        EXPECT_EQ(run.status, 0) << c.length;
    }
    // an unknown word of any length is named whole
    const std::string word5000(5000, 'x');
    EngineRun run = engine_run(korvale_path(), word5000 + "\nisready\n");
    EXPECT_EQ(replies(run), (Lines{"loop_step(): unknown command \"" + word5000 + "\"", "readyok"}));
}

}  // namespace
