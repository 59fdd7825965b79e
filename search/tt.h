// The transposition table: one direct-mapped slot per index, sized from
// the Hash option, probed and stored by both searches.
#pragma once

#include <atomic>
#include <cstddef>

#include "board/board.h"
#include "platform/platform.h"

enum Bound : int { BOUND_EXACT = 0, BOUND_UPPER = 1, BOUND_LOWER = 2 };

constexpr int MATE_BOUND = MATE - MAX_PLY;  // magnitudes from here on are mates
constexpr uint64_t KEY62 = (uint64_t(1) << 62) - 1;

// The search threads share the table without a lock, so an entry can be
// read while another thread writes it, or written by two at once. Each word
// is read and written whole (relaxed atomics, plain moves where the
// processor has 64-bit ones), and the key word holds the key XOR the
// entry's other words: an entry read from the halves of two writes fails
// the key check like any other position's entry.
//
// The data word: eval 0-15, score 16-31, move 32-55, depth 56-63.
#ifdef KORVALE_TT24
// 24 bytes: the bound has a word of its own; key word = key ^ bound ^ data.
struct HashEntry {
    alignas(8) uint64_t key;
    alignas(8) uint64_t bound;
    alignas(8) uint64_t data;
};
static_assert(sizeof(HashEntry) == 24, "24-byte entries");
#else
// 16 bytes: key and bound share the first word; key word = (key | bound << 62) ^ data.
struct HashEntry {
    alignas(8) uint64_t key_bound;
    alignas(8) uint64_t data;
};
static_assert(sizeof(HashEntry) == 16, "16-byte entries");
#endif
#ifdef __cpp_lib_atomic_ref
static_assert(std::atomic_ref<uint64_t>::is_always_lock_free,
              "table words are read and written without a lock");
#else
// a standard library without atomic_ref (Emscripten's): the compiler's atomics
static_assert(__atomic_always_lock_free(sizeof(uint64_t), 0),
              "table words are read and written without a lock");
#endif

// Beside the entries, one bit per slot says whether it was written since
// the table was last emptied. A clear then only zeroes the bits (a 32 MB
// table has 256 KB of them), and a probe of a slot never written, most of
// qsearch's probes, reads the bit instead of waiting for memory. A slot
// whose bit is clear is empty whatever its bytes hold.
//
// That pays for one thread only: with several, each store of a fresh slot
// writes a line of bits that the other threads' probes read, and four
// threads ran 15 to 20% fewer nodes a second. Several threads search with
// the bits untracked: every bit set, never written, and a clear zeroes the
// entries themselves.
struct TransTable {
    HashEntry* entries;
    uint64_t* written;  // bit i of word i / 64: slot i holds an entry
    uint64_t count;     // a power of two, 0 while no table exists
    bool tracked;       // false: every bit set, and an empty slot is all zero
};
extern TransTable tt;

// A probed entry, unpacked.
struct HashHit {
    Bound bound;
    int eval;
    int score;
    // Any 24 bits, as a rare key collision can hand over another position's
    // entry: the picker only matches it against the moves it generates, and
    // the principal-variation walk plays it only after move_is_legal.
    Move move;
    int depth;
};

// These four run between searches only, and share their passes over a
// large table among threads (threads_share).
//
// Sizes the table to the largest power-of-two slot count within budget
// bytes. Returns false, keeping the old table, when the memory cannot be
// had. Every page of a new table is written before it returns, so that no
// search waits for the system to map it.
bool hash_resize(uint64_t budget);
// Empties every slot; no table, nothing to do.
void hash_clear();
// Tracks the occupancy bits (one search thread) or not (several). What the
// table holds is kept either way.
void hash_track(bool on);
// Gives the memory back: no table exists afterwards.
void hash_free();
// probe, store and prefetch need the table to exist (hash_resize).
// Whether key's slot holds key's entry, unpacked into hit.
bool hash_probe(uint64_t key, HashHit& hit);
// Writes the entry into key's slot, unless the slot holds a deeper entry of
// the same key; a mate score is stored relative to the node (score_to_hash).
void hash_store(uint64_t key, int ply, int depth, Bound bound, int score, int eval, Move move);
// Whether the entry ends the node; its score (relative to the node) in score.
bool hash_cutoff(const HashHit& hit, bool pv, int depth, int beta, int ply, int& score);

// A mate score as the table keeps it, counted from the node, and back as the
// search counts it, from the root.
inline int score_to_hash(int s, int ply) {
    return s >= MATE_BOUND ? s + ply : s <= -MATE_BOUND ? s - ply : s;
}
inline int score_from_hash(int s, int ply) {
    return s >= MATE_BOUND ? s - ply : s <= -MATE_BOUND ? s + ply : s;
}
// Starts loading the slot of key into the cache.
inline void hash_prefetch(uint64_t key) {
    const HashEntry* e = &tt.entries[key & (tt.count - 1)];
    prefetch_line(e);
#ifdef KORVALE_TT24
    // a quarter of the 24-byte entries end on the next line; where this one
    // does not, the second request joins the first
    prefetch_line(reinterpret_cast<const char*>(e) + sizeof(HashEntry) - 1);
#endif
}

// Slot count hash_resize would choose for a budget.
uint64_t hash_slots_for(uint64_t budget);
