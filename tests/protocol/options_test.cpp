// setoption: how the line is split into name and value, the refusals of
// numbers outside a range, the button, the words that switch Verbose, and
// the options at their defaults.
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Mates in two and one, and a quiet middlegame: searches that end by
// themselves, and one that the node limit ends.
const char* const MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0";
const char* const MIDDLEGAME = "r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16";

struct OptionsTest : EngineSession {
    // What a few searches print, times left out: the first on an empty
    // table, the next ones on what it left there.
    Lines some_searches() {
        Lines all;
        const std::string searches[] = {"position startpos\ngo depth 9\n", "go nodes 20000\n",
                                        "position fen " + std::string(MIDDLEGAME) + "\ngo depth 8\n",
                                        "position fen " + std::string(MATE_IN_TWO) + "\ngo depth 10\n"};
        for (const std::string& commands : searches) {
            send(commands);
            Lines out = until("bestmove");
            all.insert(all.end(), out.begin(), out.end());
        }
        return without_times(all);
    }
};

TEST_F(OptionsTest, LinesThatChangeNothing) {
    const char* lines[] = {
        "setoption name Hash  value 64",  // the name is "Hash " with its trailing space
        "setoption name Hash",
        "setoption name Hash value",  // no "value " with its space
        "setoption value 64 name Hash",
        "setoption name Foo value 1",
        "setoption name Hash Size value 64",
        "setoption name Hashe value 64",  // misspelt names, in any case
        "setoption name MULTIPVS value 3",
        "setoption name MoveOverhead value 50",
        "setoption Hash 64",
        "setoption",
        "setoption name MultiPV",  // only a button goes without a value
        "setoption name Ponder",
        "setoption name Move Overhead  value 50",
        "setoption name Clear Hash value 5",  // a button keeps no value
        "setoption NAME Hash VALUE 64",       // the words name and value are the protocol's, as written
    };
    for (const char* line : lines) {
        EXPECT_EQ(ask(std::string(line) + "\n"), Lines{}) << line;
        EXPECT_EQ(ask("uci\n"), uci_reply()) << line;
    }
}

TEST_F(OptionsTest, NamesMatchInAnyCase) {
    // uci keeps the option's own spelling, and the value as it was sent
    struct Case {
        const char* line;
        const char* option;
        const char* listed;
    } cases[] = {
        {"setoption name multipv value 3", "MultiPV",
         "option name MultiPV type spin default 3 min 1 max 256"},
        {"setoption name MULTIPV value 4", "MultiPV",
         "option name MultiPV type spin default 4 min 1 max 256"},
        {"setoption name MultiPv value 2", "MultiPV",
         "option name MultiPV type spin default 2 min 1 max 256"},
        {"setoption name hash value 64", "Hash", "option name Hash type spin default 64 min 1 max 8192"},
        {"setoption name move OVERHEAD value 50", "Move Overhead",
         "option name Move Overhead type spin default 50 min 0 max 5000"},
        {"setoption name ponder value TRUE", "Ponder", "option name Ponder type check default TRUE"},
        {"setoption name tHREADS value 2", "Threads",
         "option name Threads type spin default 2 min 1 max 256"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ask(std::string(c.line) + "\n"), Lines{}) << c.line;
        EXPECT_EQ(option_line(c.option), c.listed) << c.line;
    }
    // a refusal names the option as it is listed
    EXPECT_EQ(ask("setoption name mULTIpv value 0\n"),
              Lines{"setoption(): invalid MultiPV value \"0\", keeping 2"});
    // and the options set so take effect: two numbered lines, ponder named
    ASSERT_EQ(ask("setoption name threads value 1\n"), Lines{});
    Lines out = search("go depth 4");
    EXPECT_EQ(count_prefix(out, "info multipv 2 "), 4);
    EXPECT_EQ(count_prefix(out, "info multipv 3 "), 0);
    EXPECT_NE(out.back().find(" ponder "), std::string::npos) << out.back();
}

TEST_F(OptionsTest, ValueIsKeptWhole) {
    EXPECT_EQ(ask("setoption name Hash value 64 MB\nsetoption name Verbose value no thanks, off\n"
                  "setoption name MultiPV value 2 lines\nsetoption name Ponder value on, please\n"),
              Lines{});
    Lines expected = uci_reply("64 MB", "no thanks, off");
    expected[4] = "option name Ponder type check default on, please";
    expected[5] = "option name MultiPV type spin default 2 lines min 1 max 256";
    EXPECT_EQ(ask("uci\n"), expected);
    EXPECT_EQ(ask("setoption name Hash value 1\n"), Lines{});
    EXPECT_EQ(option_line("Hash"), "option name Hash type spin default 1 min 1 max 8192");
}

TEST_F(OptionsTest, NumbersOutsideTheRangeAreRefused) {
    struct Case {
        const char* name;
        const char* kept;
        std::vector<const char*> refused;
        std::vector<const char*> ends;  // the range's ends, taken as they are
    } cases[] = {
        {"Hash", "16", {"0", "8193", "-5", "abc", "", " ", "99999999999999999999"}, {"1"}},
        {"MultiPV", "4", {"0", "257", "-1", "x3", ""}, {"1", "256"}},
        {"Move Overhead", "100", {"-1", "5001", "ms", "99999999999"}, {"0", "5000"}},
        // the search below runs with the last end
        {"Threads", "3", {"0", "257", "-2", "many", ""}, {"256", "1"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name, set = "setoption name " + name + " value ";
        ASSERT_EQ(ask(set + c.kept + "\n"), Lines{}) << name;
        const std::string kept_line = option_line(name);
        for (const char* v : c.refused) {
            EXPECT_EQ(ask(set + v + "\n"),
                      Lines{"setoption(): invalid " + name + " value \"" + v + "\", keeping " + c.kept})
                << name << " \"" << v << "\"";
            EXPECT_EQ(option_line(name), kept_line) << name << " \"" << v << "\"";
        }
        for (const char* v : c.ends) {
            EXPECT_EQ(ask(set + v + "\n"), Lines{}) << name << " " << v;
            EXPECT_NE(option_line(name).find(std::string(" default ") + v + " min "), std::string::npos)
                << name << " " << v;
        }
    }
    // the previous size is still the one a search uses
    Lines out = search("go depth 1");
    EXPECT_EQ(count_prefix(out, "bestmove"), 1);
}

TEST_F(OptionsTest, EachOptionSetToItsDefaultChangesNoSearch) {
    const Lines fresh = some_searches();
    ASSERT_EQ(count_prefix(fresh, "bestmove"), 4);
    const char* const settings[] = {
        "setoption name Hash value 32",         "setoption name Verbose value true",
        "setoption name Ponder value false",    "setoption name MultiPV value 1",
        "setoption name Move Overhead value 0", "setoption name Clear Hash",  // on an empty table
        "setoption name Threads value 1",
    };
    for (const char* setting : settings) {
        ASSERT_TRUE(start(korvale_path()));
        ASSERT_EQ(ask(std::string(setting) + "\n"), Lines{}) << setting;
        EXPECT_EQ(some_searches(), fresh) << setting;
    }
}

TEST_F(OptionsTest, ClearHashEmptiesTheTable) {
    // The same search twice: the second finds the first one's entries and
    // differs, unless the table was emptied in between, when it is the first
    // one's again, node for node.
    auto searched = [this] { return without_times(search("go depth 9")); };
    const Lines first = searched();
    ASSERT_NE(searched(), first) << "the table no longer changes the search";
    struct Case {
        const char* line;
        bool presses;
    } cases[] = {
        {"setoption name Clear Hash", true},
        {"setoption name Clear Hash value now", true},  // what follows a button's name is not read
        {"setoption name Clear Hash ", false},          // the name with its space is no option's
        {"setoption name clear hash", true},
        {"setoption name CLEAR HASH value now", true},
        {"setoption name Clear", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ask(std::string(c.line) + "\n"), Lines{}) << c.line;
        if (c.presses) EXPECT_EQ(searched(), first) << c.line;
        else EXPECT_NE(searched(), first) << c.line;
    }
}

TEST_F(OptionsTest, VerboseWordsSwitchTheSearchOutput) {
    // each row flips the switch, so a setoption that did nothing would show
    struct Case {
        const char* value;
        bool on;
    } cases[] = {
        {"false", false}, {"yes", true}, {"FALSE", false}, {"True", true}, {"0", false},
        {"YES", true},    {"no", false}, {"1", true},      {"1 ", false},  // only the words count, in any
                                                                           // case
    };
    for (const Case& c : cases) {
        const std::string value = c.value;
        ASSERT_EQ(ask("setoption name Verbose value " + value + "\n"), Lines{});
        Lines out = search("go depth 3");
        EXPECT_EQ(count_prefix(out, "info depth"), c.on ? 3 : 0) << "value \"" << value << "\"";
        std::vector<ScoreLine> scores = score_lines(out);
        ASSERT_EQ(scores.size(), 3u) << "value \"" << value << "\"";
        // off, the principal variation is cut to its first move
        if (c.on) EXPECT_GE(scores.back().pv.size(), 2u) << "value \"" << value << "\"";
        else
            for (const ScoreLine& s : scores) EXPECT_LE(s.pv.size(), 1u) << "value \"" << value << "\"";
        EXPECT_EQ(option_line("Verbose"), "option name Verbose type check default " + value);
    }
}

}  // namespace
