// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pseudo-terminal pair standing in for a serial port, and writing a whole buffer to a
// blocking descriptor, for the tests of live sources.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// The master side of a new pseudo-terminal, with *pPort the name of the port (its other side);
// -1 when none could be made.
inline int OpenPseudoTerminal(std::string* pPort)
{
    const int nMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (nMaster < 0)
        return -1;
    if (::grantpt(nMaster) != 0 || ::unlockpt(nMaster) != 0) {
        ::close(nMaster);
        return -1;
    }
    *pPort = ::ptsname(nMaster);
    return nMaster;
}

// Writes all of bytes to the blocking descriptor nFd.
inline void WriteAll(int nFd, const std::string& bytes)
{
    std::size_t nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t n = ::write(nFd, bytes.data() + nDone, bytes.size() - nDone);
        ASSERT_GT(n, 0);
        nDone += static_cast<std::size_t>(n);
    }
}
