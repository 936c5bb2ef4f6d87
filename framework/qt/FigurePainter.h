// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: a figure drawn by a painter.

#include "framework/core/FigureScene.h"

#include <QImage>
#include <QRectF>

class QPainter;

// Draws scene onto target (in the painter's units), scaled from the scene's units; the
// painter's state is as it was afterwards. With bCrispLines, as a screen shows a figure much
// smaller than it is: a line is at least one device pixel wide and not smoothed, so that a
// stick thinner than a pixel is drawn in its colour instead of a faint grey.
void AfxPaintFigure(
    QPainter& painter, const FigureScene& scene, const QRectF& target, bool bCrispLines = false);

// The figure scaled to nLongerSide pixels on its longer side, with crisp lines: the export
// dialog's preview.
QImage AfxFigurePreviewImage(const FigureScene& scene, int nLongerSide);
