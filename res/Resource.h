// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ids of the program's own resources and commands.

#include "framework/core/Afx.h"

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_TAVINTYPE = 129;

constexpr UINT ID_SELECT_SINGLE = 32771;
constexpr UINT ID_SELECT_RANGE = 32772;
constexpr UINT ID_CALC_AVERAGE = 32781;
constexpr UINT ID_CALC_RMS = 32782;
constexpr UINT ID_CALC_FOURIER = 32783;
constexpr UINT ID_LOAD_DUMMY_DATA = 32784;
// View > Fit Height: each view's own vertical scale.
constexpr UINT ID_VIEW_FIT_HEIGHT = 32785;
// The status-bar pane that shows the active view's readout.
constexpr UINT ID_INDICATOR_READOUT = 32786;
// File > Export...: the active plot as a PNG, SVG or PDF picture or its samples as CSV.
constexpr UINT ID_FILE_EXPORT = 32787;
// View > Axis Numbers: each view's numbered ticks on both axes, with grid lines at the values.
constexpr UINT ID_VIEW_AXIS_NUMBERS = 32790;
// View > Zoom In, Zoom Out, Actual Size and Fit Width: each view's own step along the samples.
constexpr UINT ID_VIEW_ZOOM_IN = 32800;
constexpr UINT ID_VIEW_ZOOM_OUT = 32801;
constexpr UINT ID_VIEW_ACTUAL_SIZE = 32802;
constexpr UINT ID_VIEW_FIT_WIDTH = 32803;
// File > Follow...: a live document that follows a growing file, a FIFO, standard input, a
// device or a serial port.
constexpr UINT ID_FILE_FOLLOW = 32820;
// View > Pause (Space): a live document's samples frozen while its source is still read.
constexpr UINT ID_VIEW_PAUSE = 32821;
// The status-bar pane that shows a live document's rate and the state of its source.
constexpr UINT ID_INDICATOR_LIVE = 32822;
// File > Export Figure...: the active plot as a figure for a paper (size, font, titles, rate,
// style), written or printed at its size.
constexpr UINT ID_FILE_EXPORT_FIGURE = 32830;
// View > Sample Rate...: the active document's samples per second, for axes in seconds and
// hertz.
constexpr UINT ID_VIEW_SAMPLE_RATE = 32831;
