// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/core/View.h"

#include "framework/core/Document.h"

// Leaves the document through RemoveView, both on destruction and on CloseParentFrame, and answers
// the initial update with an OnUpdate that names no sender.
CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) { }

void CView::CloseParentFrame()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
