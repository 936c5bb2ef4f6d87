// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file writer's one seam for tests: what CFileWriter asks at its two steps that a test
// steers. The program sets none, and the writer then takes its own way. The tests that steer the
// writer, and the tests' build of the program, link sorvel_file_writer_test_seam, which sets
// one that the SORVEL_TEST_* variables steer (FileWriterEnvironmentSeam.cpp); it never goes
// into the program that is installed.
class CFileWriterSeam
{
public:
    virtual ~CFileWriterSeam() = default;
    // Called once the new file is written whole, just before it is put in place, so that a test
    // can signal the process at that moment.
    virtual void BeforeRename() = 0;
    // Whether the writer takes the named-temporary path of a file system without O_TMPFILE.
    virtual bool UseNamedTemporary() = 0;
};

// Sets the seam (nullptr for none) for the whole process; returns the one it replaces. The seam
// must outlive its use: a test sets it before writing and takes it back after.
CFileWriterSeam* AfxSetFileWriterSeam(CFileWriterSeam* pSeam);
