// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"

#include <cstddef>

// Where a batch run's output goes, FILE by FILE: straight to the standard streams
// (CBatchConsole), or to the process that started a worker, which writes it in the order of
// the FILEs.
class CBatchOutput
{
public:
    virtual ~CBatchOutput() = default;
    // A readout line, newline included, for standard output; FALSE, with the system's reason in
    // *pError, when it could not be written.
    virtual BOOL Out(const CString& text, CString* pError) = 0;
    // A message, newline included, for standard error.
    virtual void Err(const CString& text) = 0;
    // FILE nFile is done with nStatus; what Out and Err got since the last FileDone was its.
    virtual void FileDone(std::size_t nFile, int nStatus) = 0;
};
