// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/FigureScene.h"

// The figure as an SVG document: width and height in the unit the size was asked in
// ("89mm"), a viewBox in the scene's units, so that a text's font-size times the viewBox's
// scale is its size in points. The lines of one colour and width that follow each other go
// into one path; texts are XML-escaped (AfxXmlEscape), anchored as the scene says.
CString AfxFigureSvg(const FigureScene& scene);
