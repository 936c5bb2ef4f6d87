// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Document.h"

// How long a read goes on before its progress dialog shows, in ms.
constexpr int kReadProgressDelayMs = 300;

// The read runner of the window side (see AfxSetReadRunner). The read runs on a thread of its
// own while the windows keep being drawn; the user's input waits for the first
// kReadProgressDelayMs, in which nearly every read ends. A read that lasts longer shows a modal
// dialog, "Reading <name>..." with a Cancel button: Cancel (or Escape, or closing the dialog)
// sets the cancel flag and the dialog stays until the read has stopped. Without a widget
// application the work runs at once on the calling thread.
AfxReadRunner AfxWindowReadRunner();
