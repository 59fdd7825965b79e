#include "platform/cpu.h"

#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <cpuid.h>
#endif

const char* const COPY_NAMES[COPY_COUNT] = {"x86-64", "x86-64-v3", "x86-64-v3-pext"};

EngineCopy copy_for(const CpuFeatures& f) {
    if (!f.v3) return COPY_X86_64;
    return f.slow_pext ? COPY_X86_64_V3 : COPY_X86_64_V3_PEXT;
}

bool cpu_runs(const CpuFeatures& f, EngineCopy copy) {
    return copy == COPY_X86_64 || (copy < COPY_COUNT && f.v3);
}

#if defined(__GNUC__) && defined(__x86_64__)
// The x86-64-v3 level asked of the processor itself (not every compiler's
// builtin knows the level's name): AVX, AVX2, BMI1, BMI2, F16C, FMA, LZCNT
// and MOVBE, and a system that saves the AVX registers.
static bool cpu_runs_v3() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const unsigned leaf1 =
        1u << 12 | 1u << 22 | 1u << 27 | 1u << 28 | 1u << 29;  // FMA MOVBE OSXSAVE AVX F16C
    if ((c & leaf1) != leaf1) return false;
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    if ((lo & 6) != 6) return false;  // the system saves the SSE and AVX registers
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    const unsigned leaf7 = 1u << 3 | 1u << 5 | 1u << 8;  // BMI1 AVX2 BMI2
    if ((b & leaf7) != leaf7) return false;
    if (!__get_cpuid(0x80000001, &a, &b, &c, &d)) return false;
    return (c & 1u << 5) != 0;  // LZCNT
}
#endif

CpuFeatures cpu_features() {
    CpuFeatures f{false, false};
#if defined(__GNUC__) && defined(__x86_64__)
    f.v3 = cpu_runs_v3();
    // AMD and Hygon processors before family 19h run PEXT in microcode, at
    // a cost that grows with the mask's bits: a rook lookup would take
    // longer than the multiplication
    unsigned a, b, c, d;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        char vendor[13];
        std::memcpy(vendor, &b, 4);
        std::memcpy(vendor + 4, &d, 4);
        std::memcpy(vendor + 8, &c, 4);
        vendor[12] = '\0';
        bool amd = !std::strcmp(vendor, "AuthenticAMD") || !std::strcmp(vendor, "HygonGenuine");
        if (amd && __get_cpuid(1, &a, &b, &c, &d)) {
            unsigned family = (a >> 8) & 15;
            if (family == 15) family += (a >> 20) & 255;
            f.slow_pext = family < 0x19;
        }
    }
#endif
    return f;
}

EngineCopy copy_named(const char* text) {
    for (int i = 0; i < COPY_COUNT; ++i)
        if (!std::strcmp(text, COPY_NAMES[i])) return EngineCopy(i);
    return COPY_COUNT;
}
