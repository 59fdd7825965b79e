// The input model.
//
// A thread of its own reads standard input, a line at a time, and passes
// each line to input_line, which does at once what the line is for:
//
// - Between searches the line is queued: the command loop, on the main
//   thread, takes the commands in order (input_next) and carries each out
//   (loop_step). quit, an empty line and the end of input end the input:
//   the loop carries out what was queued before them, then the run ends.
// - During a search (from the moment a go command begins its search until
//   a stop or quit reaches it, or it answers) isready is answered at once;
//   stop, quit, an empty line and the end of input ask the search to stop
//   (after quit and the others nothing more is read); ponderhit starts a
//   ponder search's clock; an unknown word is reported; any other command,
//   which could not run without disturbing the search, is dropped. After a
//   stop the lines are queued again, for the loop to take once the answer
//   is out.
// - When a go begins its search, the lines queued behind it are served as
//   if they came during the search, up to a stop or quit: a line does the
//   same whether it arrives just before that moment or just after.
//
// The search itself never reads input: it takes the requests of
// search/limits.h at its checks, or at once while helpers search.
// input_line needs no thread of its own, so a build without threads can
// call it wherever lines arrive, the search's checks included. All the
// state below is under input_lock; the go command waits on input_changed.
//
// With more search threads than processors the reading thread waits for a
// processor like any of them, so the search threads also read what has
// come, at their checks, one at a time (read_lock). And while a search runs
// the lines written here go past stdio in one call (output_line): the main
// thread may hold stdio's lock while it waits for a processor. The search's
// own lines are written with one call each, so that none is cut.
#include "uci/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "search/limits.h"
#include "uci/uci.h"

static Lock input_lock;
static Condition input_changed;  // a line queued, a search's answer released, the input ended
static InputLine* queue_head = nullptr;
static InputLine* queue_tail = nullptr;
static bool input_ended = false;     // no line comes after those queued
static bool searching = false;       // a search runs, and no stop or quit has reached it
static bool search_stopped = false;  // a stop or quit has reached the running search
static bool pondering = false;       // the running search ponders, and no ponderhit has come
static int32_t ponder_budget = 0;
static Thread reader;
static bool reader_started = false;
static bool reader_done = false;  // the reading thread has returned, or is about to

// The first word of line (leading spaces skipped, up to the next space)
// and its length, 0 when the line has none.
static const char* first_word(const char* line, size_t& length) {
    while (*line == ' ') ++line;
    length = strcspn(line, " ");
    return line;
}

static bool word_is(const char* word, size_t length, const char* name) {
    return strlen(name) == length && !memcmp(word, name, length);
}

// A stop or quit has reached the running search.
static void stop_search() {
    search_ask_stop();
    searching = false;
    search_stopped = true;
}

// Prints a line of the reading thread's own. While a search runs the main
// thread may hold stdio's lock and wait long for the processor, as the
// helpers take it: the line then goes past stdio.
static void say(const char* text, size_t length) {
    if (searching) output_line(text, length);
    else printf("%.*s\n", int(length), text);
}

static void say_no_memory() {
    const char text[] = "loop_step(): no memory for a line this long, line ignored";
    say(text, sizeof text - 1);
}

static void say_unknown(const char* word, size_t length) {
    const char before[] = "loop_step(): unknown command \"";
    char small[256];
    size_t size = sizeof before + length + 1;
    char* text = size <= sizeof small ? small : static_cast<char*>(malloc(size));
    if (!text) return say_no_memory();
    memcpy(text, before, sizeof before - 1);
    memcpy(text + sizeof before - 1, word, length);
    text[sizeof before - 1 + length] = '"';
    say(text, sizeof before + length);
    if (text != small) free(text);
}

// Queues a copy of line for the command loop.
static void queue_line(const char* line) {
    size_t size = strlen(line) + 1;
    InputLine* l = static_cast<InputLine*>(malloc(sizeof(InputLine) + size));
    if (!l) {
        say_no_memory();
        return;
    }
    l->next = nullptr;
    l->text = reinterpret_cast<char*>(l + 1);
    memcpy(l->text, line, size);
    if (queue_tail) queue_tail->next = l;
    else queue_head = l;
    queue_tail = l;
}

// What line does, under input_lock.
static void take_line(const char* line) {
    size_t n;
    const char* word = first_word(line, n);
    if (!n || word_is(word, n, "quit")) {
        input_ended = true;
        if (searching) stop_search();
    } else if (!searching) {
        queue_line(line);
    } else if (word_is(word, n, "isready")) {
        say("readyok", 7);
    } else if (word_is(word, n, "stop")) {
        stop_search();
    } else if (word_is(word, n, "ponderhit")) {
        if (pondering) search_ask_clock(now_ms(), ponder_budget);
        pondering = false;
    } else if (!is_command(word, n)) {
        say_unknown(word, n);
    }
}

bool input_line(const char* line) {
    lock_take(input_lock);
    if (!input_ended) take_line(line);
    bool more = !input_ended;
    lock_give(input_lock);
    condition_wake_all(input_changed);
    return more;
}

// The first line queued, taken off the queue; nullptr for none.
static InputLine* queue_take() {
    InputLine* l = queue_head;
    if (l) {
        queue_head = l->next;
        if (!queue_head) queue_tail = nullptr;
    }
    return l;
}

static bool read_next();

// Waits, under input_lock, for input_changed. Where no thread reads the
// input (the WebAssembly build), the waiting thread reads it itself.
static void wait_for_change() {
#ifdef __EMSCRIPTEN__
    lock_give(input_lock);
    read_next();
    lock_take(input_lock);
#else
    condition_wait(input_changed, input_lock);
#endif
}

InputLine* input_next() {
    lock_take(input_lock);
    while (!queue_head && !input_ended) wait_for_change();
    InputLine* l = queue_take();
    lock_give(input_lock);
    return l;
}

void input_search_begins(bool ponder, int32_t budget) {
    lock_take(input_lock);
    search_asks_clear();
    searching = true;
    search_stopped = false;
    pondering = ponder;
    ponder_budget = budget;
    // the lines that came with the go, or since, before its search began
    while (searching && queue_head) {
        InputLine* l = queue_take();
        take_line(l->text);
        free(l);
    }
    if (searching && input_ended) stop_search();
    lock_give(input_lock);
}

void input_search_wait(bool infinite) {
    lock_take(input_lock);
    while (!search_stopped && !input_ended && (infinite || pondering)) wait_for_change();
    lock_give(input_lock);
}

void input_search_ends() {
    lock_take(input_lock);
    searching = pondering = false;
    lock_give(input_lock);
}

// Standard input is read by whichever thread holds read_lock: the reading
// thread, which waits for input without it, or, while more threads search
// than there are processors, a search thread at its check, as the reading
// thread may then wait long for a processor (every thread that computes
// counts as much as it does). What is read is cut into lines here.
static Lock read_lock;
static char* read_line = nullptr;  // the line being read, grown to the longest and kept
static size_t read_size = 0, read_length = 0;
static bool read_dropped = false;  // no memory to hold the line: the rest is read and thrown away
static bool read_ended = false;

// Makes room in read_line for one more character and the terminator,
// doubling it; false, with the line unchanged, when no memory is left.
static bool read_room() {
    if (read_length + 2 <= read_size) return true;
    size_t bigger = read_size ? 2 * read_size : LINE_SIZE;
    if (bigger < read_size) return false;
    char* grown = static_cast<char*>(realloc(read_line, bigger));
    if (!grown) return false;
    read_line = grown;
    read_size = bigger;
    return true;
}

// The line read is complete: to input_line.
static void read_line_end() {
    if (read_dropped) {
        lock_take(input_lock);
        say_no_memory();
        lock_give(input_lock);
    } else {
        const char* text = "";
        if (read_length) {
            read_line[read_length] = '\0';
            if (read_line[read_length - 1] == '\r')
                read_line[read_length - 1] = '\0';  // interfaces that end lines with CR LF
            text = read_line;
        }
        if (!input_line(text)) read_ended = true;
    }
    read_length = 0;
    read_dropped = false;
}

// Reads what standard input holds and passes on each line it completes; at
// the end of input, the last line if it has no newline, then the end.
// Under read_lock.
static void read_some() {
    char piece[4096];
    long n = input_read(piece, sizeof piece);
    if (n < 0) {
        if (read_length || read_dropped) read_line_end();
        if (!read_ended) input_line("");  // the end of input, as an empty line
        read_ended = true;
    }
    for (long i = 0; i < n && !read_ended; ++i) {
        if (piece[i] == '\n') read_line_end();
        else if (read_dropped) continue;
        else if (read_room()) read_line[read_length++] = piece[i];
        else read_dropped = true;
    }
}

// Waits for input and reads what has come; false once the input has ended.
static bool read_next() {
    input_wait();
    lock_take(read_lock);
    if (!read_ended) read_some();
    bool more = !read_ended;
    lock_give(read_lock);
    return more;
}

// The reading thread, until the input ends.
static void read_lines(void*) {
    thread_favour_wakeup();
    while (read_next()) {
    }
    lock_take(input_lock);
    reader_done = true;
    lock_give(input_lock);
}

// A search thread's check: the input that has come, if no other thread is
// reading it.
static void search_reads() {
    if (!input_waiting() || !lock_try(read_lock)) return;
    if (!read_ended) read_some();
    lock_give(read_lock);
}

void input_read_by_search(bool on) {
#ifdef __EMSCRIPTEN__
    on = true;  // the search's checks are where a search hears its input at all
#endif
    search_input_check = on ? search_reads : nullptr;
}

bool input_start() {
#ifdef __EMSCRIPTEN__
    // the messages come to one thread's event loop: that thread reads them
    // as it waits for them, and at its search's checks
    input_read_by_search(true);
    return true;
#endif
    reader_started = thread_start(reader, read_lines, nullptr);
    return reader_started;
}

void input_finish() {
    if (!reader_started) return;
    lock_take(input_lock);
    bool done = reader_done;
    lock_give(input_lock);
    // a reading thread still waiting for input (a search thread read the
    // quit, or the output went away) ends with the process
    if (done) thread_join(reader);
    else thread_detach(reader);
    reader_started = false;
}
