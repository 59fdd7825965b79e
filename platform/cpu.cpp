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

CpuFeatures cpu_features() {
    CpuFeatures f{false, false};
#if defined(__GNUC__) && defined(__x86_64__)
    __builtin_cpu_init();
    f.v3 = __builtin_cpu_supports("x86-64-v3") != 0;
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
