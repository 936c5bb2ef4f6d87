// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/core/Afx.h"
#include "view/PlotAxes.h"

#include <memory>
#include <optional>

class CBitmap;
class CDC;
struct PlotLayers;

// The strips that keep the axes in sight over a scrolled or zoomed window (PlotAxes::StripsOf),
// drawn once into an image of the client's size and copied to the window at every paint until
// what they show changes (the scroll position, the client's size, the scale, the zoom, the axis
// numbers, the count or the maximum): a drag step paints its columns without drawing a label.
class CAxisStrips
{
public:
    CAxisStrips();
    ~CAxisStrips();
    CAxisStrips(const CAxisStrips&) = delete;
    CAxisStrips& operator=(const CAxisStrips&) = delete;

    // Copies strips onto the window being painted (layers.dc, viewport origin org, client
    // cw x ch), drawing them first where they are not drawn as layers says: the sample axis's
    // first, right of the value axis where that has its strip too, then the value axis's over
    // the whole left edge, its line down to the sample axis's, each over the background.
    void Paint(
        const PlotLayers& layers, const PlotAxes::Strips& strips, CPoint org, int cw, int ch);

private:
    // What the image shows: it is drawn again when any of it changes.
    struct Key
    {
        PlotAxes::Strips strips;
        CPoint org;
        int cw = 0;
        int ch = 0;
        int scaledMax = 0;
        int scaleMax = 0;
        int zoomColumns = 1;
        int zoomSamples = 1;
        bool numbers = false;
        int count = 0;
        bool operator==(const Key&) const = default;
    };
    void Draw(const PlotLayers& layers, const PlotAxes::Strips& strips, CPoint org, int cw, int ch);

    std::unique_ptr<CDC> m_pMemDC;
    CBitmap* m_pOldBitmap = nullptr;
    std::unique_ptr<CBitmap> m_pBitmap;
    CSize m_size;
    std::optional<Key> m_drawn;
};
