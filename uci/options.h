// The options announced to the interface, held as text.
#pragma once

struct OptionEntry {
    const char* name;
    const char* default_value;  // nullptr for a button, which has no value
    const char* type;
    const char* range;  // rest of the uci line, or nullptr
    char* value;        // heap copy, nullptr until the defaults are installed
};

// The rows, then an end row whose name is nullptr.
extern OptionEntry option_table[];

// The row of the named option, its name in any case, or nullptr.
OptionEntry* option_find(const char* name);
// The current value of an option; an unknown name is a fatal error.
const char* option_get(const char* name);
// Replaces the value; false (and no change) for an unknown name.
bool option_set(const char* name, const char* text);
// Gives every option its default value, as at start-up.
void option_install_defaults();
// One "option" line per option, for uci, its current value as the default.
void option_print_all();
// The setoption command; rest is the line after "setoption ", whose name
// part is cut off in place.
void setoption_command(char* rest);
[[noreturn]] void fatal_error(const char* format, ...);

// Decimal text as the standard conversion reads it (leading spaces, an
// optional sign, digits), saturated to 32 bits instead of overflowing.
// digits_found tells whether any digit was there.
int parse_int(const char* text, bool* digits_found = nullptr);
// The Hash value in megabytes, or 0 when the text is no valid size.
int hash_megabytes(const char* text);
// The number a spin option's text gives; false when the text has no digits
// or the number lies outside the range the option announces.
bool spin_value(const OptionEntry& o, const char* text, int& value);
// Whether a check option's text means on: "true", "yes" (in any case) or
// "1", nothing else.
bool check_is_on(const char* text);
