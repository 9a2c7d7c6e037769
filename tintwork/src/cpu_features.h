// What the processor offers beyond the baseline, asked once.
#pragma once

namespace tintwork {

inline bool hasAvx2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
#else
    return false;
#endif
}

} // namespace tintwork
