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

static uint64_t entry_key(const HashEntry& e) {
#ifdef KORVALE_TT24
    return e.key;
#else
    return e.key_bound & KEY62;
#endif
}

bool hash_probe(uint64_t key, HashHit& hit) {
    const HashEntry& e = tt.entries[key & (tt.count - 1)];
    if (entry_key(e) != (key & KEY62)) return false;
#ifdef KORVALE_TT24
    hit.bound = Bound(e.bound);
#else
    hit.bound = Bound(e.key_bound >> 62);
#endif
    hit.eval = int16_t(e.data);
    hit.score = int16_t(e.data >> 16);
    hit.move = Move((e.data >> 32) & 0xFFFFFF);
    hit.depth = int8_t(e.data >> 56);
    return true;
}

void hash_store(uint64_t key, int ply, int depth, Bound bound, int score, int eval, Move move) {
    HashEntry& e = tt.entries[key & (tt.count - 1)];
    if (entry_key(e) == (key & KEY62) && int8_t(e.data >> 56) > depth) return;
#ifdef KORVALE_TT24
    e.key = key & KEY62;
    e.bound = uint64_t(bound);
#else
    e.key_bound = (key & KEY62) | uint64_t(bound) << 62;
#endif
    e.data = uint64_t(uint16_t(eval)) | uint64_t(uint16_t(score_to_hash(score, ply))) << 16 |
             uint64_t(move & 0xFFFFFF) << 32 | uint64_t(uint8_t(depth)) << 56;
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
