// Shared pieces of the protocol tests: a session with a started engine, and
// readers for the lines the engine prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

// Waits are bounds that only catch hangs; sanitized builds run about ten
// times slower, and a loaded machine slower still.
constexpr int WAIT_MS = 60000;

constexpr const char* START_TEXT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// An optional minus sign and at least one digit.
inline bool is_decimal(const std::string& text) {
    size_t i = !text.empty() && text[0] == '-';
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// line is before, a decimal number, then after.
inline bool is_number_between(const std::string& line, const std::string& before, const std::string& after) {
    if (line.size() <= before.size() + after.size() || line.compare(0, before.size(), before) != 0 ||
        line.compare(line.size() - after.size(), after.size(), after) != 0)
        return false;
    return is_decimal(line.substr(before.size(), line.size() - before.size() - after.size()));
}

inline bool is_coordinate_move(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return false;
    for (int i = 0; i < 4; i += 2)
        if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return false;
    return text.size() == 4 || std::string("nbrq").find(text[4]) != std::string::npos;
}

struct ScoreLine {
    int score = 0;
    int depth = 0;
    uint64_t nodes = 0;
    long time = 0;
    std::vector<std::string> pv;
};

inline bool is_score_line(const std::string& line) { return line.rfind("info score", 0) == 0; }

// Reads "info score cp S depth D nodes N time T pv m1 m2 ..."; false when
// the line does not have exactly that form, single spaces included.
inline bool parse_score_line(const std::string& line, ScoreLine& out) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    static const char* const KEYS[] = {"info",  "score", "cp",   nullptr, "depth", nullptr,
                                       "nodes", nullptr, "time", nullptr, "pv"};
    if (w.size() < 11) return false;
    for (int i = 0; i < 11; ++i)
        if (KEYS[i] ? w[i] != KEYS[i] : !is_decimal(w[i])) return false;
    if (w[5][0] == '-' || w[7][0] == '-' || w[9][0] == '-') return false;
    std::string rebuilt;
    for (const std::string& word : w) rebuilt += (rebuilt.empty() ? "" : " ") + word;
    if (rebuilt != line) return false;
    out.score = std::stoi(w[3]);
    out.depth = std::stoi(w[5]);
    out.nodes = std::stoull(w[7]);
    out.time = std::stol(w[9]);
    out.pv.assign(w.begin() + 11, w.end());
    for (const std::string& m : out.pv)
        if (!is_coordinate_move(m)) return false;
    return true;
}

// The score lines among lines, in order; a malformed one fails the test.
inline std::vector<ScoreLine> score_lines(const std::vector<std::string>& lines) {
    std::vector<ScoreLine> result;
    for (const std::string& line : lines) {
        if (!is_score_line(line)) continue;
        ScoreLine s;
        if (parse_score_line(line, s)) result.push_back(s);
        else ADD_FAILURE() << "malformed score line: " << line;
    }
    return result;
}

// The reply to uci, with Hash and Verbose at the values given and every
// other option at its default.
inline std::vector<std::string> uci_reply(const std::string& hash = "32",
                                          const std::string& verbose = "true") {
    return {"id name Korvale 2.6 QX",
            "id author Orvelle",
            "option name Hash type spin default " + hash + " min 1 max 8192",
            "option name Verbose type check default " + verbose,
            "option name Ponder type check default false",
            "option name MultiPV type spin default 1 min 1 max 256",
            "option name Move Overhead type spin default 0 min 0 max 5000",
            "option name Clear Hash type button",
            "option name Threads type spin default 1 min 1 max 256",
            "uciok"};
}

// lines with the number after every " time " replaced by "T": all that
// differs between two runs of a search limited by depth or nodes.
inline std::vector<std::string> without_times(const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    for (std::string line : lines) {
        size_t at = line.find(" time ");
        if (at != std::string::npos) {
            size_t from = at + 6, to = line.find(' ', from);
            line.replace(from, (to == std::string::npos ? line.size() : to) - from, "T");
        }
        result.push_back(line);
    }
    return result;
}

// What follows "bestmove " in the first bestmove line of lines.
inline std::string bestmove_of(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (line.rfind("bestmove ", 0) == 0) return line.substr(9);
    return "<none>";
}

inline int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

// A started engine past its banner; killed at the end of the test whatever happened.
struct EngineSession : ::testing::Test {
    EngineProcess e;

    void SetUp() override { ASSERT_TRUE(start(korvale_path())); }
    void TearDown() override { engine_kill(e); }

    // Starts program (ending any engine of this session first) and reads the
    // four banner lines.
    bool start(const char* program) {
        engine_kill(e);
        if (!engine_start(e, program)) return false;
        std::vector<std::string> banner;
        for (int i = 0; i < 4; ++i)
            if (!engine_wait_until(
                    e, [](const std::string&) { return true; }, WAIT_MS, &banner))
                return false;
        return banner[1] == "Korvale 2.6 QX by Orvelle" && banner[3].empty();
    }

    void send(const std::string& text) { ASSERT_TRUE(engine_send(e, text)); }

    // Sends commands (each ending in a newline) followed by isready, and
    // returns what was printed before the readyok. Only for use outside a
    // search, where readyok comes after the replies to everything before it.
    std::vector<std::string> ask(const std::string& commands) {
        std::vector<std::string> seen;
        engine_send(e, commands + "isready\n");
        if (engine_wait_for(e, "readyok", WAIT_MS, &seen).empty()) {
            ADD_FAILURE() << "no readyok after: " << commands;
            return seen;
        }
        seen.pop_back();
        return seen;
    }

    // Lines up to and including the first that starts with prefix; the test
    // fails when none arrives.
    std::vector<std::string> until(const std::string& prefix) {
        std::vector<std::string> seen;
        if (engine_wait_for(e, prefix, WAIT_MS, &seen).empty())
            ADD_FAILURE() << "no line starting " << prefix;
        return seen;
    }

    // Runs a search to its bestmove and returns all it printed.
    std::vector<std::string> search(const std::string& go_line) {
        send(go_line + "\n");
        return until("bestmove");
    }

    // The uci line of the named option.
    std::string option_line(const std::string& name) {
        for (const std::string& line : ask("uci\n"))
            if (line.rfind("option name " + name + " type ", 0) == 0) return line;
        return "<no line for " + name + ">";
    }

    // The position text line of eval for the current position.
    std::string position_text() {
        std::vector<std::string> out = ask("eval\n");
        return out.size() == 10 ? out[8] : "<eval printed " + std::to_string(out.size()) + " lines>";
    }
};
