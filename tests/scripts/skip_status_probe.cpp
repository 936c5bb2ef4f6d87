// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A test program with a case that passes, one that skips and one that fails when
// SORVEL_PROBE_FAIL is set: what the tests' main tells CTest of each (TestExitStatus.h).
#include <gtest/gtest.h>

#include <cstdlib>

TEST(SkipStatusProbe, Passes)
{
    SUCCEED();
}

TEST(SkipStatusProbe, Skips)
{
    GTEST_SKIP() << "a prerequisite is missing";
}

TEST(SkipStatusProbe, FailsWhenAsked)
{
    EXPECT_EQ(std::getenv("SORVEL_PROBE_FAIL"), nullptr);
}
