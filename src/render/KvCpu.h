#pragma once
// What the processor offers beyond the baseline, asked once; the wider kernels check this before
// they run. Tests turn the wider kernels off to compare them with the baseline ones.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KV_X86_KERNELS 1
#endif

extern bool WideKernels; // false keeps every kernel on the baseline instruction set

inline bool CpuHasAvx2()
{
#if defined(KV_X86_KERNELS)
    static const bool have = __builtin_cpu_supports("avx2");
    return have && WideKernels;
#else
    return false;
#endif
}

inline bool CpuHasAvx512()
{
#if defined(KV_X86_KERNELS)
    static const bool have = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
    return have && WideKernels;
#else
    return false;
#endif
}
