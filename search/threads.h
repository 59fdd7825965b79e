// The search threads: their records, and the helpers' threads. A search
// with several threads runs the main thread's iterations as one thread
// would, while helpers search the same root on copies of the board; all
// they share is the transposition table, so whatever they store lets the
// main thread's search cut sooner or order better.
//
// A helper's thread is started with its record and waits, taking no
// processor time, until a search (or a pass over the table) wakes it; it
// ends when the record is given back.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/worker.h"

constexpr int MAX_THREADS = 256;

// The record of the thread that calls think.
extern Worker main_worker;

// Makes the records of count threads exist (clamped to 1 to MAX_THREADS):
// the main one and count - 1 helpers', each helper's with its thread,
// giving back any beyond. Returns how many records exist, fewer than count
// when the memory ran out. Between searches only; the threads the system
// refused are asked for again.
int threads_resize(int count);
// Gives back every helper's record and thread (the end of the run).
void threads_free();

// Readies w for a search of root: a copy of the board, the records, killers
// and history zeroed, no nodes; its caches are kept.
void worker_reset(Worker& w, const Board& root);

// Readies up to threads - 1 helpers (those with a thread) for a search of
// root up to max_depth that leaves out the excluded root moves. Returns
// the number of helpers with a record that have no thread, as the system
// refused it (0 normally).
int helpers_ready(const Board& root, int threads, int max_depth, const Move* excluded = nullptr,
                  int excluded_count = 0);
// Wakes the helpers readied, each deepening from the main thread's
// iteration of depth on until the search stops, and lets the input's
// requests act on the search at once.
void helpers_wake(int depth);
// The main thread begins an iteration of depth: a helper still below it
// skips to it (odd helpers one ply beyond) when it begins its next one.
void helpers_follow(int depth);
// Tells the helpers of a search to stop (search_stop), without waiting for
// them; the input's requests wait for the main thread's checks again.
void helpers_stop();
// Waits until no helper works: a search's helpers have ended their search.
// Before anything changes the table or the board a search stood on.
void helpers_wait();

// Runs job (part, parts, arg) for parts 0 to parts - 1 (at least one
// each): part 0 on the calling thread, then as many as there are on the
// helpers' threads, the rest on threads started for this call (or here,
// where the system refuses one). Returns once every part has returned:
// work on the whole table, shared. Between searches only.
void threads_share(void (*job)(int part, int parts, void* arg), void* arg, int parts);

// The nodes of the search over all its threads: the main thread's own count
// (main's) and the helpers' as they last published them (all of them once
// the helpers have stopped). For the main thread.
uint64_t nodes_total(const Worker& main);
// Whether the search's nodes, as each of its threads last published them,
// reach limit; false until the main thread has published a count, so that
// its first iteration is under way before a helper can end the search. For
// the helpers.
bool published_nodes_reach(uint64_t limit);
