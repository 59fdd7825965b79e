#include "search/tt.h"

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "search/threads.h"

TransTable tt = {nullptr, nullptr, 0, true};

// Bytes of occupancy bits for count slots: whole words, at least one.
static size_t written_bytes(uint64_t count) { return size_t((count + 63) / 64 * sizeof(uint64_t)); }

uint64_t hash_slots_for(uint64_t budget) {
    uint64_t count = 1;
    while (count <= budget / sizeof(HashEntry)) count *= 2;  // no overflow for any budget
    return count / 2;
}

// The smallest page of the systems the engine runs on.
constexpr uintptr_t PAGE_BYTES = 4096;

// A pass over the slots [0, count) of entries, shared among the threads:
// with written, the slots whose bit is clear are zeroed; otherwise the
// slots [0, kept) are copied from old and the rest zeroed (zero) or written
// once, one byte a page, so that the system maps their memory now and not
// under a search's clock (their bits say they are empty).
struct TablePass {
    HashEntry* entries;
    const HashEntry* old;
    uint64_t kept, count;
    bool zero;
    const uint64_t* written;
};

// One thread's share of a pass: a run of whole 64-slot words.
static void pass_part(int part, int parts, void* arg) {
    const TablePass& p = *static_cast<const TablePass*>(arg);
    uint64_t words = (p.count + 63) / 64;
    uint64_t lo = words * uint64_t(part) / uint64_t(parts) * 64;
    uint64_t hi = words * uint64_t(part + 1) / uint64_t(parts) * 64;
    if (hi > p.count) hi = p.count;
    if (lo >= hi) return;
    if (p.written) {
        for (uint64_t base = lo; base < hi; base += 64) {
            uint64_t bits = p.written[base / 64], n = hi - base < 64 ? hi - base : 64;
            if (!bits) {
                std::memset(&p.entries[base], 0, size_t(n * sizeof(HashEntry)));
                continue;
            }
            for (uint64_t k = 0; k < n; ++k)
                if (!(bits >> k & 1)) std::memset(&p.entries[base + k], 0, sizeof(HashEntry));
        }
        return;
    }
    uint64_t copied = hi < p.kept ? hi : p.kept;
    if (lo < copied) std::memcpy(&p.entries[lo], &p.old[lo], size_t((copied - lo) * sizeof(HashEntry)));
    uint64_t from = lo > p.kept ? lo : p.kept;
    if (from >= hi) return;
    if (p.zero) {
        std::memset(&p.entries[from], 0, size_t((hi - from) * sizeof(HashEntry)));
        return;
    }
    char* begin = reinterpret_cast<char*>(&p.entries[from]);
    char* end = reinterpret_cast<char*>(&p.entries[0] + hi);
    *begin = 0;
    uintptr_t offset = PAGE_BYTES - reinterpret_cast<uintptr_t>(begin) % PAGE_BYTES;
    for (char* c = begin + offset; c < end; c += PAGE_BYTES) *c = 0;
}

// The threads a pass over bytes of table takes: one per 32 MB, up to the
// processors there are, or eight where there are fewer. The system maps
// fresh memory fastest so, above all in a virtual machine, whose host may
// first have to fetch it: a thread that waits for that lets another run.
static int pass_threads(uint64_t bytes) {
    uint64_t wanted = bytes >> 25;
    uint64_t most = uint64_t(processor_count() > 8 ? processor_count() : 8);
    return int(wanted < 1 ? 1 : wanted < most ? wanted : most);
}

bool hash_resize(uint64_t budget) {
    uint64_t old_count = tt.count;
    uint64_t count = hash_slots_for(budget);
    if (count == old_count) return true;
    if (count == 0 || count > SIZE_MAX / sizeof(HashEntry)) return false;
    // a fresh block rather than realloc: the platform layer aligns it for
    // huge pages; the common part is kept and a grown part starts empty
    HashEntry* entries = static_cast<HashEntry*>(table_alloc(size_t(count * sizeof(HashEntry))));
    uint64_t* written = static_cast<uint64_t*>(std::malloc(written_bytes(count)));
    if (!entries || !written) {
        table_free(entries);
        std::free(written);
        return false;
    }
    uint64_t kept = count < old_count ? count : old_count;
    std::memset(written, tt.tracked ? 0 : 0xFF, written_bytes(count));
    TablePass pass = {entries, tt.entries, kept, count, !tt.tracked, nullptr};
    threads_share(pass_part, &pass, pass_threads(count * sizeof(HashEntry)));
    // untracked, every bit stays set; tracked, the kept slots keep theirs
    // (kept is a power of two: a whole number of words, or part of the first)
    if (tt.tracked && kept >= 64) std::memcpy(written, tt.written, size_t(kept / 64 * sizeof(uint64_t)));
    else if (tt.tracked && kept) written[0] = tt.written[0] & ((uint64_t(1) << kept) - 1);
    hash_free();
    tt.entries = entries;
    tt.written = written;
    tt.count = count;
    return true;
}

void hash_clear() {
    if (!tt.entries) return;
    if (tt.tracked) {
        std::memset(tt.written, 0, written_bytes(tt.count));
    } else {
        TablePass pass = {tt.entries, nullptr, 0, tt.count, true, nullptr};
        threads_share(pass_part, &pass, pass_threads(tt.count * sizeof(HashEntry)));
    }
}

void hash_track(bool on) {
    if (on == tt.tracked) return;
    tt.tracked = on;
    // tracking again needs nothing: every bit is set and every slot holds
    // an entry or zeroes; untracking empties the slots never written
    if (on || !tt.entries) return;
    TablePass pass = {tt.entries, nullptr, 0, tt.count, true, tt.written};
    threads_share(pass_part, &pass, pass_threads(tt.count * sizeof(HashEntry)));
    std::memset(tt.written, 0xFF, written_bytes(tt.count));
}

void hash_free() {
    table_free(tt.entries);
    std::free(tt.written);
    tt.entries = nullptr;
    tt.written = nullptr;
    tt.count = 0;
}

// One word of an entry, read or written whole.
#ifdef __cpp_lib_atomic_ref
static uint64_t word_load(const uint64_t& word) {
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(word)).load(std::memory_order_relaxed);
}
static void word_store(uint64_t& word, uint64_t value) {
    std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
}
#else
static uint64_t word_load(const uint64_t& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
static void word_store(uint64_t& word, uint64_t value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }
#endif

// An entry as read at one moment: what its key check compares with the low
// 62 bits of a position's key, the bound, the data word.
struct EntryWords {
    uint64_t key;
    uint64_t bound;
    uint64_t data;
};

static EntryWords entry_read(const HashEntry& e) {
    EntryWords w;
    w.data = word_load(e.data);
#ifdef KORVALE_TT24
    w.bound = word_load(e.bound);
    w.key = word_load(e.key) ^ w.bound ^ w.data;
#else
    uint64_t key_bound = word_load(e.key_bound) ^ w.data;
    w.key = key_bound & KEY62;
    w.bound = key_bound >> 62;
#endif
    return w;
}

// Whether slot i was written since the last clear.
static bool slot_written(uint64_t i) { return word_load(tt.written[i / 64]) >> (i % 64) & 1; }

bool hash_probe(uint64_t key, HashHit& hit) {
    uint64_t i = key & (tt.count - 1);
    if (!slot_written(i)) return false;
    EntryWords w = entry_read(tt.entries[i]);
    if (w.key != (key & KEY62)) return false;
    hit.bound = Bound(w.bound & 3);
    hit.eval = int16_t(w.data);
    hit.score = int16_t(w.data >> 16);
    hit.move = Move((w.data >> 32) & 0xFFFFFF);
    hit.depth = int8_t(w.data >> 56);
    return true;
}

void hash_store(uint64_t key, int ply, int depth, Bound bound, int score, int eval, Move move) {
    uint64_t i = key & (tt.count - 1);
    HashEntry& e = tt.entries[i];
    uint64_t& word = tt.written[i / 64];
    uint64_t bits = word_load(word), mine = uint64_t(1) << (i % 64);
    if (bits & mine) {
        EntryWords old = entry_read(e);
        if (old.key == (key & KEY62) && int8_t(old.data >> 56) > depth) return;
    }
    uint64_t data = uint64_t(uint16_t(eval)) | uint64_t(uint16_t(score_to_hash(score, ply))) << 16 |
                    uint64_t(move & 0xFFFFFF) << 32 | uint64_t(uint8_t(depth)) << 56;
#ifdef KORVALE_TT24
    word_store(e.key, (key & KEY62) ^ uint64_t(bound) ^ data);
    word_store(e.bound, uint64_t(bound));
#else
    word_store(e.key_bound, ((key & KEY62) | uint64_t(bound) << 62) ^ data);
#endif
    word_store(e.data, data);
    // set after the entry; bits are tracked only while one thread searches,
    // so no other thread writes this word meanwhile
    if (!(bits & mine)) word_store(word, word_load(word) | mine);
}

bool hash_cutoff(const HashHit& hit, bool pv, int depth, int beta, int ply, int& score) {
    int s = score_from_hash(hit.score, ply);
    bool deep_enough = hit.depth >= depth;
    bool cut;
    if (pv) {
        cut = deep_enough && hit.bound == BOUND_EXACT;
    } else {
        if (!deep_enough &&
            !(s >= (beta > MATE_BOUND ? beta : MATE_BOUND) || s < (beta < -MATE_BOUND ? beta : -MATE_BOUND)))
            return false;
        cut = (hit.bound == BOUND_LOWER && s >= beta) || (hit.bound == BOUND_UPPER && s < beta);
    }
    if (cut) score = s;
    return cut;
}
