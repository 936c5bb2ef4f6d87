// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mpfr.h>

// MPFR keeps constants such as pi in caches of each thread. Call this before using MPFR on a
// thread: when the thread ends it frees that thread's caches, so worker threads leave nothing
// behind.
inline void ReleaseMpfrCacheAtThreadExit()
{
    struct Release
    {
        ~Release() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
    };
    thread_local Release release;
    (void)release;
}
