#include "uci/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "search/tt.h"
#include "uci/go.h"

Options options;

// Hash resizes the table at once; a size whose memory cannot be had is refused.
static bool resize_table(int mb, const char* kept) {
    if (hash_resize(uint64_t(mb) << 20)) return true;
    printf("setoption(): no memory for Hash %d, keeping %s\n", mb, kept);
    return false;
}

// In the order uci lists them.
static OptionRow option_rows[] = {
    {"Hash", OPTION_SPIN, "32", 1, 8192, [](int v) { options.hash_mb = v; }, resize_table, nullptr},
    {"Verbose", OPTION_CHECK, "true", 0, 1, [](int v) { options.verbose = v != 0; }, nullptr, nullptr},
    {"Ponder", OPTION_CHECK, "false", 0, 1, [](int v) { options.ponder = v != 0; }, nullptr, nullptr},
    {"MultiPV", OPTION_SPIN, "1", 1, 256, [](int v) { options.lines = v; }, nullptr, nullptr},
    {"Move Overhead", OPTION_SPIN, "0", 0, 5000, [](int v) { options.move_overhead = v; }, nullptr, nullptr},
    {"Clear Hash", OPTION_BUTTON, nullptr, 0, 0, nullptr,
     [](int, const char*) {
         hash_clear();
         return true;
     },
     nullptr},
    // the threads start now, not on the first search's clock
    {"Threads", OPTION_SPIN, "1", 1, 256, [](int v) { options.threads = v; },
     [](int v, const char*) {
         ensure_threads(v);
         return true;
     },
     nullptr},
};

// Whether two texts are the same but for the case of their ASCII letters.
static bool same_text_any_case(const char* x, const char* y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *x && lower(*x) == lower(*y); ++x, ++y) {
    }
    return lower(*x) == lower(*y);
}

OptionRow* option_find(const char* name) {
    // interfaces spell the names their own way: the protocol matches them in any case
    for (OptionRow& o : option_rows)
        if (same_text_any_case(o.name, name)) return &o;
    return nullptr;
}

// The number a spin's or a check's text gives (a check's 1 or 0); false
// when a spin's text gives none in its range.
static bool option_value(const OptionRow& o, const char* text, int& value) {
    if (o.kind == OPTION_SPIN) return spin_value(o, text, value);
    value = check_is_on(text);
    return true;
}

// Replaces the text uci shows; false (and no change) without the memory.
static bool keep_text(OptionRow& o, const char* text) {
    size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(n));
    if (!copy) return false;
    memcpy(copy, text, n);
    free(o.text);
    o.text = copy;
    return true;
}

void option_install_defaults() {
    for (OptionRow& o : option_rows) {
        int value = 0;
        if (!o.default_text || !option_value(o, o.default_text, value)) continue;
        keep_text(o, o.default_text);
        o.store(value);
    }
}

void option_print_all() {
    for (const OptionRow& o : option_rows) {
        const char* shown = o.text ? o.text : "";
        if (o.kind == OPTION_BUTTON) printf("option name %s type button\n", o.name);
        else if (o.kind == OPTION_SPIN)
            printf("option name %s type spin default %s min %d max %d\n", o.name, shown, o.min, o.max);
        else printf("option name %s type check default %s\n", o.name, shown);
    }
}

int parse_int(const char* text, bool* digits_found) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long v = 0;
    bool any = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        any = true;
        // Growth stops once v has 11 digits, so a longer number cannot overflow and is clamped
        // below: 99999999999999 stops at 99999999999 and returns 2147483647. The remaining digits
        // are still skipped.
        if (v < 10000000000LL) v = v * 10 + (*p - '0');
    }
    if (digits_found) *digits_found = any;
    if (negative) v = -v;
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483647LL - 1) return -2147483647 - 1;
    return int(v);
}

bool spin_value(const OptionRow& o, const char* text, int& value) {
    bool digits;
    value = parse_int(text, &digits);
    return o.kind == OPTION_SPIN && digits && value >= o.min && value <= o.max;
}

bool check_is_on(const char* text) {
    return same_text_any_case(text, "true") || same_text_any_case(text, "yes") || !strcmp(text, "1");
}

void setoption_command(char* rest) {
    char* name_at = strstr(rest, "name ");
    char* value_at = strstr(rest, "value ");
    if (!name_at || (value_at && value_at < name_at)) return;
    const char* name = name_at + 5;
    if (!value_at) {
        // a button is pressed with its name alone; any other option needs a value
        OptionRow* o = option_find(name);
        if (o && o->kind == OPTION_BUTTON) o->apply(0, "");
        return;
    }
    // the separator before "value " ends the name: cut off in place, so a
    // name of any length needs no copy ("name value " gives an empty name)
    if (value_at > name) value_at[-1] = '\0';
    else name = "";
    const char* value = value_at + 6;

    OptionRow* o = option_find(name);
    if (!o) return;
    if (o->kind == OPTION_BUTTON) {
        o->apply(0, "");  // a button has no value: what follows is not read
        return;
    }
    // a number the option cannot have is refused, so uci never shows one
    int number = 0;
    if (!option_value(*o, value, number)) {
        printf("setoption(): invalid %s value \"%s\", keeping %s\n", o->name, value, o->text);
        return;
    }
    if (o->apply && !o->apply(number, o->text)) return;
    if (!keep_text(*o, value)) return;
    o->store(number);
}
