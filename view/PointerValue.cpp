// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PointerValue.h"

#include "framework/MDIChildWnd.h"
#include "framework/MDIFrameWnd.h"
#include "framework/core/AfxRes.h"
#include "view/Readout.h"
#include "view/TavinView.h"
#include "view/TavinViewLayers.h"

namespace {

// The frame whose status bar shows the value under the pointer; nullptr without one.
CFrameWnd* MessageFrame(const CTavinView& view)
{
    CMDIChildWnd* pChild = view.GetParentFrame();
    return pChild ? pChild->GetMDIFrame() : nullptr;
}

} // namespace

void CPointerValue::Show(CTavinView& view, CPoint point, const SampleZoom& zoom, int nCount,
    const std::uint16_t* pSamples)
{
    CFrameWnd* pFrame = MessageFrame(view);
    // Clamping needs at least one sample. Returning here leaves the remembered place as it was.
    if (!pFrame || nCount == 0 || !pSamples)
        return;
    const int index = zoom.SampleAt(LogicalX(view, point), nCount);
    pFrame->SetMessageText(FormatPointerValue(index, pSamples[index]));
    // The place is kept, not the sample's index, so that Refresh can look up whichever sample
    // stands there after the zoom or the samples change.
    m_shown = point;
}

void CPointerValue::Refresh(
    CTavinView& view, const SampleZoom& zoom, int nCount, const std::uint16_t* pSamples)
{
    if (m_shown)
        Show(view, *m_shown, zoom, nCount, pSamples);
}

void CPointerValue::Leave(CTavinView& view)
{
    if (!m_shown)
        return;
    // Forgotten before the frame is looked up, so Refresh shows nothing more even when there is no
    // frame, and a second Leave does nothing.
    m_shown.reset();
    if (CFrameWnd* pFrame = MessageFrame(view))
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}
