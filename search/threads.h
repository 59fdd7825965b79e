// The search threads: their records, and the helpers' start and end. A
// search with several threads runs the main thread's iterations as one
// thread would, while helpers search the same root on copies of the board;
// all they share is the transposition table, so whatever they store lets the
// main thread's search cut sooner or order better.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/worker.h"

constexpr int MAX_THREADS = 256;

// The record of the thread that calls think.
extern Worker main_worker;

// Makes the records of count threads exist (clamped to 1 to MAX_THREADS):
// the main one and count - 1 helpers', giving back any beyond. Returns how
// many exist, fewer than count when the memory ran out.
int threads_resize(int count);
// Gives back every helper's record (the end of the run).
void threads_free();

// Readies w for a search of root: a copy of the board, the records, killers
// and history zeroed, no nodes; its caches are kept.
void worker_reset(Worker& w, const Board& root);

// Starts up to threads - 1 helpers (as many as have records and the system
// lets start), each deepening from root up to max_depth until the search
// stops, leaving out the excluded root moves. Returns the number of helpers
// with a record that the system refused a thread (0 normally).
int helpers_start(const Board& root, int threads, int max_depth, const Move* excluded = nullptr,
                  int excluded_count = 0);
// The main thread begins an iteration of depth: a helper still below it
// skips to it (odd helpers one ply beyond) when it begins its next one.
void helpers_follow(int depth);
// Stops the helpers (search_stop) and waits until each has ended.
void helpers_stop();

// The nodes of the search over all its threads: the main thread's own count
// (main's) and the helpers' as they last published them (all of them once
// the helpers have stopped). For the main thread.
uint64_t nodes_total(const Worker& main);
// Whether the search's nodes, as each of its threads last published them,
// reach limit; false until the main thread has published a count, so that
// its first iteration is under way before a helper can end the search. For
// the helpers.
bool published_nodes_reach(uint64_t limit);
