// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the processor running the program executes AVX2 instructions: code built with
// target("avx2") may run only when this is true. Always false off x86.
inline bool AfxCpuHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool bHas = __builtin_cpu_supports("avx2");
    return bHas;
#else
    return false;
#endif
}
