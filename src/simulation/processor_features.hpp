#pragma once
// Whether the processor and the operating system run the code each instruction set's
// step was compiled for: the features Highway's targets of those names assume.
#include <hwy/highway.h>

namespace morv::simulation::processor {

#if HWY_ARCH_X86
// clang before 15 cannot ask for F16C by name; every processor with AVX2 and FMA
// has it (it came a generation before them).
inline bool supportsF16c() {
#if defined(__clang__) && __clang_major__ < 15
    return true;
#else
    return __builtin_cpu_supports("f16c");
#endif
}

inline bool runsSse4() {
    return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
           __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
           __builtin_cpu_supports("aes");
}

inline bool runsAvx2() {
    return runsSse4() && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("fma") && supportsF16c();
}

inline bool runsAvx3() {
    return runsAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
}
#endif

inline bool runsAnywhere() {
    return true;
}

}  // namespace morv::simulation::processor
