// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: a figure drawn by a painter.

#include "framework/core/FigureScene.h"

#include <QRectF>

class QPainter;

// Draws scene onto target (in the painter's units), scaled from the scene's units; the
// painter's state is as it was afterwards.
void AfxPaintFigure(QPainter& painter, const FigureScene& scene, const QRectF& target);
