// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file writer's two seams for the tests (used by FileWriter.cpp only). sorvel_framework_core
// defines them in FileWriterTestHooks.cpp as doing nothing, and that is all the program has. The
// tests' build of the program and the tests that need the seams also link
// sorvel_file_writer_test_hooks, the same file built with SORVEL_TEST_HOOKS: its objects come
// first on the link line, so the linker never takes the library's do-nothing member.

// In the tests' build, with SORVEL_TEST_STOP_BEFORE_RENAME=1: stops the process (SIGSTOP) once
// the new file is written whole and before it is put in place, so that a test can signal it at
// that moment. Otherwise does nothing.
void AfxTestHookStopBeforeRename();

// In the tests' build, with SORVEL_TEST_NAMED_TEMPORARY=1: true, and the writer takes the
// named-temporary path of a file system without O_TMPFILE. Otherwise false.
bool AfxTestHookNamedTemporary();
