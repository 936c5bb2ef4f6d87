// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The file writer's seam as the tests' build has it, set when the process starts: built only
// into sorvel_file_writer_test_seam, never into the program.
//   SORVEL_TEST_STOP_BEFORE_RENAME=1  stops the process (SIGSTOP) just before the rename
//   SORVEL_TEST_NAMED_TEMPORARY=1     takes the named-temporary path (no O_TMPFILE)
#include "framework/core/FileWriterSeam.h"

#include <csignal>
#include <cstdlib>

namespace {

bool IsSet(const char* pszName)
{
    const char* value = std::getenv(pszName);
    return value && *value == '1';
}

class CEnvironmentSeam : public CFileWriterSeam
{
public:
    void BeforeRename() override
    {
        if (IsSet("SORVEL_TEST_STOP_BEFORE_RENAME"))
            std::raise(SIGSTOP);
    }
    bool UseNamedTemporary() override { return IsSet("SORVEL_TEST_NAMED_TEMPORARY"); }
};

CEnvironmentSeam g_seam;
// The seam is set by the object's own start-up: whatever links it has it.
[[maybe_unused]] const CFileWriterSeam* const g_pPrevious = AfxSetFileWriterSeam(&g_seam);

} // namespace
