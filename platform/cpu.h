// The copies of the engine that a build for x86-64 Linux carries, each
// compiled for a level of the processor's instruction set, and the one a
// processor takes. Every copy gives the same results.
#pragma once

enum EngineCopy : int {
    COPY_X86_64 = 0,      // every x86-64 processor (the evaluation counts by instruction where it can)
    COPY_X86_64_V3 = 1,   // AVX2, BMI1/2, LZCNT, MOVBE, FMA: slider attacks by multiplication
    COPY_X86_64_V3_PEXT,  // the same, slider attacks by PEXT
    COPY_COUNT
};

// The copies' names (the first argument of the test programs korvale_copy
// and korvale64_copy), by copy.
extern const char* const COPY_NAMES[COPY_COUNT];

// What the choice reads off the processor.
struct CpuFeatures {
    bool v3;         // the x86-64-v3 instruction set, with the system's support for AVX
    bool slow_pext;  // PEXT is microcoded: AMD (and Hygon) before family 19h, Zen 3
};

// The fastest copy the processor runs: PEXT wherever it is fast, else the
// multiplier lookups.
EngineCopy copy_for(const CpuFeatures& f);
// Whether the processor can run the copy at all.
bool cpu_runs(const CpuFeatures& f, EngineCopy copy);
// This processor's features; none on other processors.
CpuFeatures cpu_features();
// The copy named by text, or COPY_COUNT for none.
EngineCopy copy_named(const char* text);
