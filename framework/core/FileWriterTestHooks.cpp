// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/FileWriterTestHooks.h"

// Only this file may hold the hooks' definitions: FileWriter.cpp calls them, and the tests'
// build replaces this whole object with its hooked twin.
#ifdef SORVEL_TEST_HOOKS
#include <csignal>
#include <cstdlib>

void AfxTestHookStopBeforeRename()
{
    const char* value = std::getenv("SORVEL_TEST_STOP_BEFORE_RENAME");
    if (value && *value == '1')
        std::raise(SIGSTOP);
}

bool AfxTestHookNamedTemporary()
{
    const char* value = std::getenv("SORVEL_TEST_NAMED_TEMPORARY");
    return value && *value == '1';
}
#else
void AfxTestHookStopBeforeRename() { }

bool AfxTestHookNamedTemporary()
{
    return false;
}
#endif
