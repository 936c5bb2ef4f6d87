// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the processor running the program can execute, asked once and then remembered. Code
// built for an instruction set (target("avx2"), target("fma")) may run only where the question
// of that set is true. Header-only and plain C++, so that any library (the drawing code, the
// spectrum) asks here without linking the framework. Every answer is false off x86.
//
// Each asks on first use, not while static objects are made: before __builtin_cpu_init has run,
// __builtin_cpu_supports may not know the features yet.

// Whether the processor executes AVX2 instructions and the operating system keeps the AVX
// registers across task switches.
inline bool AfxCpuHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool bHas = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return bHas;
#else
    return false;
#endif
}

// Whether the processor executes FMA3 instructions (fused multiply-add on SSE and AVX
// registers) and the operating system keeps the AVX registers.
inline bool AfxCpuHasFma()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool bHas = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("fma") != 0;
    }();
    return bHas;
#else
    return false;
#endif
}
