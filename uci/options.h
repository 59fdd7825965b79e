// The options announced to the interface: each a typed field of options,
// which setoption sets and the commands read where the option takes effect.
#pragma once

// What the options say now.
struct Options {
    int hash_mb;        // Hash: the table's size, applied by setoption at once and by every go
    bool verbose;       // Verbose: info depth, info currmove and whole lines, from the next go
    bool ponder;        // Ponder: bestmove names the reply expected, from the next go
    int lines;          // MultiPV: the lines each iteration reports, from the next go
    int move_overhead;  // Move Overhead: ms taken off a clock's budget, from the next go
    int threads;        // Threads: the search's threads, started by setoption at once
};
extern Options options;

enum OptionKind { OPTION_SPIN, OPTION_CHECK, OPTION_BUTTON };

// One announced option: how uci lists it, how setoption reads it, and what
// setting it does.
struct OptionRow {
    const char* name;
    OptionKind kind;
    const char* default_text;  // nullptr for a button
    int min, max;              // a spin's range
    // Stores the value read (a spin's number, a check's 1 or 0) in its field.
    void (*store)(int value);
    // What setting the option does at once, before it is stored (a button's
    // press); false refuses the value, after saying why with kept, the text
    // it keeps. nullptr: nothing.
    bool (*apply)(int value, const char* kept);
    char* text;  // the value as last set, which uci shows; a heap copy
};

// The row of the named option, its name in any case, or nullptr.
OptionRow* option_find(const char* name);
// Gives every option its default value, as at start-up. Nothing is applied:
// the table is made later, from options.hash_mb.
void option_install_defaults();
// One "option" line per option, for uci, its current value as the default.
void option_print_all();
// The setoption command; rest is the line after "setoption ", whose name
// part is cut off in place.
void setoption_command(char* rest);

// Decimal text as the standard conversion reads it (leading spaces, an
// optional sign, digits), saturated to 32 bits instead of overflowing.
// digits_found tells whether any digit was there.
int parse_int(const char* text, bool* digits_found = nullptr);
// The number a spin option's text gives; false when the text has no digits
// or the number lies outside the option's range.
bool spin_value(const OptionRow& o, const char* text, int& value);
// Whether a check option's text means on: "true", "yes" (in any case) or
// "1", nothing else.
bool check_is_on(const char* text);
