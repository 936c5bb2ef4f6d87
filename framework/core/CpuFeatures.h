// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the processor running the program can execute, asked once and then remembered. Code
// built for an instruction set (target("avx2"), target("fma")) may run only where the question
// of that set is true. Header-only and plain C++, so that any library (the drawing code, the
// spectrum) asks here without linking the framework. Every answer is false off x86.

struct AfxCpuFeatureSet
{
    bool bAvx2 = false;
    bool bFma = false;
};

// The features of this processor, asked on first use, not while static objects are made:
// before __builtin_cpu_init has run, __builtin_cpu_supports may not know them yet. A feature
// that needs the AVX registers counts only where the operating system keeps them.
inline const AfxCpuFeatureSet& AfxCpuFeatures()
{
    static const AfxCpuFeatureSet features = [] {
        AfxCpuFeatureSet found;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_cpu_init();
        found.bAvx2 = __builtin_cpu_supports("avx2") != 0;
        found.bFma = __builtin_cpu_supports("fma") != 0;
#endif
        return found;
    }();
    return features;
}

// Whether the processor executes AVX2 instructions.
inline bool AfxCpuHasAvx2()
{
    return AfxCpuFeatures().bAvx2;
}

// Whether the processor executes FMA3 instructions (fused multiply-add).
inline bool AfxCpuHasFma()
{
    return AfxCpuFeatures().bFma;
}
