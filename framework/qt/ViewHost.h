// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: how a child frame hosts its view's window.

class CView;
class QWidget;

// Creates the window of pView as a child of pParent and returns it; the window keeps pView
// alive and destroys it with itself. A CScrollView gets its scrolling window; any other view
// gets a plain window that paints nothing.
QWidget* AfxCreateViewWindow(CView* pView, QWidget* pParent);
