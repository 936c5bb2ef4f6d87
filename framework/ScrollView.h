// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/FrameWnd.h"
#include "framework/core/View.h"

#include <memory>

class CDC;
class CMDIChildWnd;
struct CPrintInfo;

// A view in a scrolling window. Logical size, page and line steps in the text mapping mode;
// painting goes through OnDraw on a surface whose viewport origin is minus the scroll
// position; the background is never erased before painting; printing and print preview run
// OnDraw on the page.
class CScrollView : public CView
{
public:
    CScrollView();
    ~CScrollView() override;

    static constexpr CSize sizeDefault {-1, -1};
    // Total logical size; a default page is a tenth of the total, a line a tenth of a page.
    // The mapping mode is always MM_TEXT, one unit one pixel; nMapMode is not kept.
    void SetScrollSizes(int nMapMode, CSize sizeTotal, const CSize& sizePage = sizeDefault,
        const CSize& sizeLine = sizeDefault);
    CSize GetTotalSize() const;
    // The size in logical units of the whole picture that printing and exports draw, whatever
    // the window's size, scroll position or scale; by default the total size.
    virtual CSize GetPictureSize() const;
    CSize GetPageSize() const;
    CSize GetLineSize() const;
    CPoint GetScrollPosition() const;
    void ScrollToPosition(CPoint pt);

    // Sets pDC's viewport origin to minus the scroll position; printing surfaces, and a view
    // without a window (which never scrolls), keep (0, 0).
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

    // The viewport's rectangle. A view whose window is not shown (a document printed from the
    // command line) or that has no window at all (a batch run's) has no screen area: it gets
    // its whole total size, so that it prints whole.
    void GetClientRect(CRect* pRect) const;
    // Requests a repaint of the whole client area.
    void Invalidate(BOOL bErase = TRUE);
    // Requests a repaint of a rectangle of the client area (client coordinates); nullptr for
    // the whole of it.
    void InvalidateRect(const CRect* pRect, BOOL bErase = TRUE);
    CMDIChildWnd* GetParentFrame() const { return m_pFrame; }

    // Mouse and erase messages, in client device coordinates.
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    // A key went down while the view's window has the keyboard focus: nChar is its virtual key
    // (VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT; other keys do not
    // come here), nRepCnt how many times it repeated, nFlags 0. GetKeyState tells the
    // modifiers held with it. The default processing scrolls by the arrows and Page Up/Down.
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The pointer has left the window (the window tracks moves without a button too).
    virtual void OnMouseLeave();
    // A turn of the wheel by zDelta (120 a notch, positive away from the user; finer on a
    // touchpad) with the pointer at pt, in client coordinates as for the other mouse
    // messages; nFlags has MK_CONTROL, MK_SHIFT and the buttons held. TRUE when the view
    // handled it; FALSE (the default) lets the window scroll as usual.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // The client area is now cx x cy (nType is always 0, a plain resize).
    virtual void OnSize(UINT nType, int cx, int cy);
    // Whether the OnDraw in progress paints this view's own window, not a printer page, a
    // preview or a picture.
    BOOL IsPaintingWindow() const;
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    // The layer's default processing of the message being handled.
    void Default();

    // Printing: the handlers for the print commands, and the hooks they call.
    void OnFilePrint();
    // Prints to the application's printer as set, without the print dialog; a failure is
    // reported in a message box.
    void OnFilePrintDirect();
    // Print preview in a dialog sized to show the whole page.
    void OnFilePrintPreview();
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Shows the print dialog (or, for preview and direct printing, takes the printer as set);
    // FALSE when the user cancels.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // Prints one job without a dialog to pInfo's printer; FALSE when it cannot.
    BOOL PrintDirect(CPrintInfo* pInfo);

    // Invalidates the whole view.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDocumentTitleChanged() override;
    void CloseParentFrame() override;

    // Set by the child frame that holds the view.
    void SetParentFrame(CMDIChildWnd* pFrame) { m_pFrame = pFrame; }

    struct Private;
    // The layer's internals reach it through AfxPrivateOf, defined in their own headers.
    friend Private* AfxPrivateOf(const CScrollView& object);

private:
    std::unique_ptr<Private> d;
    CMDIChildWnd* m_pFrame = nullptr;
};
