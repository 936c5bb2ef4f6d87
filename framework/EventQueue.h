// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Delivers the events the window system posted meanwhile (layout and update requests, action
// changes, deferred deletes). A run without a message loop calls it after each piece of work:
// otherwise they pile up, and every object destroyed later searches the whole pile.
void AfxDeliverPostedEvents();
