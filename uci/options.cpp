#include "uci/options.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "search/search.h"
#include "search/tt.h"
#include "uci/go.h"

OptionEntry option_table[] = {
    {"Hash", "32", "spin", "min 1 max 8192", nullptr},
    {"Verbose", "true", "check", nullptr, nullptr},
    {"Ponder", "false", "check", nullptr, nullptr},
    {"MultiPV", "1", "spin", "min 1 max 256", nullptr},
    {"Move Overhead", "0", "spin", "min 0 max 5000", nullptr},
    {"Clear Hash", nullptr, "button", nullptr, nullptr},
    {"Threads", "1", "spin", "min 1 max 256", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

void fatal_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    exit(1);
}

OptionEntry* option_find(const char* name) {
    for (OptionEntry* o = option_table; o->name; ++o)
        if (!strcmp(o->name, name)) return o;
    return nullptr;
}

const char* option_get(const char* name) {
    OptionEntry* o = option_find(name);
    if (!o) fatal_error("option_get(): unknown option \"%s\"\n", name);
    return o->value ? o->value : "";
}

bool option_set(const char* name, const char* text) {
    OptionEntry* o = option_find(name);
    if (!o) return false;
    size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(n));
    if (!copy) return false;
    memcpy(copy, text, n);
    free(o->value);
    o->value = copy;
    return true;
}

void option_install_defaults() {
    for (OptionEntry* o = option_table; o->name; ++o)
        if (o->default_value) option_set(o->name, o->default_value);
}

void option_print_all() {
    for (OptionEntry* o = option_table; o->name; ++o) {
        if (!o->default_value) printf("option name %s type %s\n", o->name, o->type);
        else if (o->range)
            printf("option name %s type %s default %s %s\n", o->name, o->type, o->value, o->range);
        else printf("option name %s type %s default %s\n", o->name, o->type, o->value);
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
        if (v < 10000000000LL) v = v * 10 + (*p - '0');
    }
    if (digits_found) *digits_found = any;
    if (negative) v = -v;
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483647LL - 1) return -2147483647 - 1;
    return int(v);
}

bool spin_value(const OptionEntry& o, const char* text, int& value) {
    int low, high;
    if (!o.range || sscanf(o.range, "min %d max %d", &low, &high) != 2) return false;
    bool digits;
    value = parse_int(text, &digits);
    return digits && value >= low && value <= high;
}

int hash_megabytes(const char* text) {
    int mb;
    return spin_value(*option_find("Hash"), text, mb) ? mb : 0;
}

bool check_is_on(const char* text) {
    return !strcmp(text, "true") || !strcmp(text, "yes") || !strcmp(text, "1");
}

// What pressing a button does.
static void press_button(const OptionEntry& o) {
    if (!strcmp(o.name, "Clear Hash")) hash_clear();
}

void setoption_command(char* rest) {
    char* name_at = strstr(rest, "name ");
    char* value_at = strstr(rest, "value ");
    if (!name_at || (value_at && value_at < name_at)) return;
    const char* name = name_at + 5;
    if (!value_at) {
        // a button is pressed with its name alone; any other option needs a value
        OptionEntry* o = option_find(name);
        if (o && !o->default_value) press_button(*o);
        return;
    }
    // the separator before "value " ends the name: cut off in place, so a
    // name of any length needs no copy ("name value " gives an empty name)
    if (value_at > name) value_at[-1] = '\0';
    else name = "";
    const char* value = value_at + 6;

    OptionEntry* o = option_find(name);
    if (!o) return;
    if (!o->default_value) {
        press_button(*o);  // a button has no value: what follows is not read
        return;
    }
    // a number the option cannot have is refused, so uci never shows one
    int number = 0;
    if (!strcmp(o->type, "spin") && !spin_value(*o, value, number)) {
        printf("setoption(): invalid %s value \"%s\", keeping %s\n", name, value, option_get(name));
        return;
    }
    if (!strcmp(name, "Hash") && !hash_resize(uint64_t(number) << 20)) {
        printf("setoption(): no memory for Hash %d, keeping %s\n", number, option_get(name));
        return;
    }
    if (!option_set(name, value)) return;
    if (!strcmp(name, "Verbose")) verbose = check_is_on(option_get(name));
    // the threads start now, not on the first search's clock
    if (!strcmp(name, "Threads")) ensure_threads();
}
