#include "search/tt.h"

#include <cstring>

#include "platform/platform.h"

TransTable tt = {nullptr, 0};

uint64_t hash_slots_for(uint64_t budget) {
    uint64_t count = 1;
    while (count <= budget / sizeof(HashEntry)) count *= 2;  // no overflow for any budget
    return count / 2;
}

bool hash_resize(uint64_t budget) {
    uint64_t old_count = tt.count;
    uint64_t count = hash_slots_for(budget);
    if (count == old_count) return true;
    if (count == 0 || count > SIZE_MAX / sizeof(HashEntry)) return false;
    // a fresh block rather than realloc: the platform layer aligns it for
    // huge pages; the common part is kept and a grown part starts empty
    HashEntry* entries = static_cast<HashEntry*>(table_alloc(size_t(count * sizeof(HashEntry))));
    if (!entries) return false;
    uint64_t kept = count < old_count ? count : old_count;
    if (kept) std::memcpy(entries, tt.entries, size_t(kept * sizeof(HashEntry)));
    std::memset(entries + kept, 0, size_t((count - kept) * sizeof(HashEntry)));
    table_free(tt.entries);
    tt.entries = entries;
    tt.count = count;
    return true;
}

void hash_clear() {
    if (tt.entries) std::memset(tt.entries, 0, size_t(tt.count * sizeof(HashEntry)));
}

void hash_free() {
    table_free(tt.entries);
    tt.entries = nullptr;
    tt.count = 0;
}

uint64_t hash_key(const Board& b) { return full_key(b.st->key, b.st->crights, b.st->ep); }

// One word of an entry, read or written whole.
static uint64_t word_load(const uint64_t& word) {
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(word)).load(std::memory_order_relaxed);
}
static void word_store(uint64_t& word, uint64_t value) {
    std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
}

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

bool hash_probe(uint64_t key, HashHit& hit) {
    EntryWords w = entry_read(tt.entries[key & (tt.count - 1)]);
    if (w.key != (key & KEY62)) return false;
    hit.bound = Bound(w.bound & 3);
    hit.eval = int16_t(w.data);
    hit.score = int16_t(w.data >> 16);
    hit.move = Move((w.data >> 32) & 0xFFFFFF);
    hit.depth = int8_t(w.data >> 56);
    return true;
}

void hash_store(uint64_t key, int ply, int depth, Bound bound, int score, int eval, Move move) {
    HashEntry& e = tt.entries[key & (tt.count - 1)];
    EntryWords old = entry_read(e);
    if (old.key == (key & KEY62) && int8_t(old.data >> 56) > depth) return;
    uint64_t data = uint64_t(uint16_t(eval)) | uint64_t(uint16_t(score_to_hash(score, ply))) << 16 |
                    uint64_t(move & 0xFFFFFF) << 32 | uint64_t(uint8_t(depth)) << 56;
#ifdef KORVALE_TT24
    word_store(e.key, (key & KEY62) ^ uint64_t(bound) ^ data);
    word_store(e.bound, uint64_t(bound));
#else
    word_store(e.key_bound, ((key & KEY62) | uint64_t(bound) << 62) ^ data);
#endif
    word_store(e.data, data);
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
