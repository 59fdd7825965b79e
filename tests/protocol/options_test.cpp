// setoption: how the line is split into name and value, the Hash refusals,
// and the words that switch Verbose.
#include <string>
#include <vector>

#include "tests/protocol/protocol_fixture.h"

namespace {

using Lines = std::vector<std::string>;

struct OptionsTest : EngineSession {
    // The two option lines of the uci reply.
    Lines option_lines() {
        Lines out = ask("uci\n");
        Lines options;
        for (const std::string& line : out)
            if (line.rfind("option ", 0) == 0) options.push_back(line);
        return options;
    }
};

std::string hash_line(const std::string& value) {
    return "option name Hash type spin default " + value + " min 1 max 8192";
}
std::string verbose_line(const std::string& value) {
    return "option name Verbose type check default " + value;
}

TEST_F(OptionsTest, LinesThatChangeNothing) {
    const char* lines[] = {
        "setoption name Hash  value 64",  // the name is "Hash " with its trailing space
        "setoption name Hash",
        "setoption name Hash value",  // no "value " with its space
        "setoption value 64 name Hash",
        "setoption name Foo value 1",
        "setoption name Hash Size value 64",
        "setoption name hash value 64",  // names are case-sensitive
        "setoption Hash 64",
        "setoption",
    };
    for (const char* line : lines) {
        EXPECT_EQ(ask(std::string(line) + "\n"), Lines{}) << line;
        EXPECT_EQ(option_lines(), (Lines{hash_line("32"), verbose_line("true")})) << line;
    }
}

TEST_F(OptionsTest, ValueIsKeptWhole) {
    EXPECT_EQ(ask("setoption name Hash value 64 MB\nsetoption name Verbose value no thanks, off\n"), Lines{});
    EXPECT_EQ(option_lines(), (Lines{hash_line("64 MB"), verbose_line("no thanks, off")}));
    EXPECT_EQ(ask("setoption name Hash value 1\n"), Lines{});
    EXPECT_EQ(option_lines()[0], hash_line("1"));
}

TEST_F(OptionsTest, HashOutsideItsRangeIsRefused) {
    ASSERT_EQ(ask("setoption name Hash value 16\n"), Lines{});
    const char* values[] = {"0", "8193", "-5", "abc", "", " ", "99999999999999999999"};
    for (const char* v : values) {
        Lines out = ask("setoption name Hash value " + std::string(v) + "\n");
        ASSERT_EQ(out.size(), 1u) << "value \"" << v << "\"";
        EXPECT_EQ(out[0].rfind("setoption(): invalid Hash value", 0), 0u) << out[0];
        EXPECT_EQ(option_lines()[0], hash_line("16")) << "value \"" << v << "\"";
    }
    // the previous size is still the one a search uses
    Lines out = search("go depth 1");
    EXPECT_EQ(count_prefix(out, "bestmove"), 1);
}

TEST_F(OptionsTest, VerboseWordsSwitchTheSearchOutput) {
    // each row flips the switch, so a setoption that did nothing would show
    struct Case {
        const char* value;
        bool on;
    } cases[] = {
        {"false", false}, {"yes", true}, {"True", false}, {"true", true},
        {"0", false},     {"1", true},   {"1 ", false},  // only the exact words count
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
        EXPECT_EQ(option_lines()[1], verbose_line(value));
    }
}

}  // namespace
