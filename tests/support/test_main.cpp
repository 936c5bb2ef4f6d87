// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// main() of the tests without windows: every GoogleTest case, and a skip told to CTest.
#include "TestExitStatus.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return TestExitStatus(RUN_ALL_TESTS());
}
