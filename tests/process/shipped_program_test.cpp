// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What `cmake --install` installs (the fixture install_product puts it in SORVEL_INSTALLED_PREFIX):
// the program and its desktop files, and no code that only the tests should reach.

#include "tests/support/RunSorvel.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kPrefix = SORVEL_INSTALLED_PREFIX;

std::string Bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Traces of the tests' seams: the variables that steer them, the spectrum test's seam type.
const char* const kTestOnlyTraces[] = {"SORVEL_TEST_", "MovedByTheBounds"};

TEST(ShippedProgram, InstallsTheProgramAloneAsExecutable)
{
    ASSERT_TRUE(fs::is_regular_file(kPrefix / "bin/sorvel"));
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kPrefix)) {
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), kPrefix).string());
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(file.find("test"), std::string::npos);
        EXPECT_EQ(file.find("bench"), std::string::npos);
        if (file.rfind("bin/", 0) == 0) {
            EXPECT_EQ(file, "bin/sorvel");
        }
    }
}

// The search finds the traces where they are (the tests' build of the program), so their
// absence from the installed one means something.
TEST(ShippedProgram, CarriesNoTestSeam)
{
    const std::string testBuild = Bytes(SORVEL_TEST_BUILD_BINARY);
    ASSERT_FALSE(testBuild.empty());
    EXPECT_NE(testBuild.find("SORVEL_TEST_STOP_BEFORE_RENAME"), std::string::npos);
    EXPECT_NE(testBuild.find("SORVEL_TEST_NAMED_TEMPORARY"), std::string::npos);

    const std::string installed = Bytes(kPrefix / "bin/sorvel");
    ASSERT_FALSE(installed.empty());
    for (const char* trace : kTestOnlyTraces)
        EXPECT_EQ(installed.find(trace), std::string::npos) << trace;
}

// With every seam's variable set, the installed program writes its export and ends as ever:
// it does not stop itself before the rename.
TEST(ShippedProgram, IgnoresTheSeamsVariables)
{
    CScratch scratch;
    ASSERT_TRUE(scratch.IsValid());
    scratch.Write("a.csv", "1\n2\n3\n");
    RunOptions options;
    options.strWorkingDirectory = scratch.Path();
    options.environment
        = {{"SORVEL_TEST_STOP_BEFORE_RENAME", "1"}, {"SORVEL_TEST_NAMED_TEMPORARY", "1"}};
    CSorvelProcess program({"a.csv", "--export", "a.png"}, options);
    ASSERT_NE(program.Pid(), -1);
    const bool bStopped = program.WaitUntilStopped();
    EXPECT_FALSE(bStopped) << "it stopped before its rename";
    if (bStopped)
        ::kill(program.Pid(), SIGKILL);
    const SorvelRun run = program.Finish();
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_THAT(scratch.Entries(), ::testing::ElementsAre("a.csv", "a.png"));
}

} // namespace
