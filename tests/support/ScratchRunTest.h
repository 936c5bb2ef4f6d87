// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RunSorvel.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A test that runs the built program in a scratch folder of its own.
class CScratchRunTest : public ::testing::Test
{
protected:
    // Runs the program in the scratch folder, or in the folder options names.
    SorvelRun Run(const std::vector<std::string>& args, RunOptions options = {}) const
    {
        if (options.nWorkingDirectory < 0)
            options.nWorkingDirectory = m_scratch.Fd();
        return RunSorvel(args, options);
    }

    CScratch m_scratch;
};
