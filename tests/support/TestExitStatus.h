// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

// The status a test program exits with, so that CTest shows a program that skipped a case as
// skipped and not as passed (SKIP_RETURN_CODE in tests/CMakeLists.txt): kSkippedStatus when
// every case ran passed or skipped (GTEST_SKIP) and at least one skipped; RUN_ALL_TESTS()'s
// result nResult otherwise, so that a failure is always a failure.
constexpr int kSkippedStatus = 77;

inline int TestExitStatus(int nResult)
{
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    return nResult == 0 && unit.skipped_test_count() > 0 ? kSkippedStatus : nResult;
}
