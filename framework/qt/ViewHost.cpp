// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/ViewHost.h"

#include "framework/ScrollView.h"
#include "framework/qt/ScrollArea.h"

#include <QWidget>

#include <memory>

namespace {

// The window of a view that does not scroll: it keeps the view and paints nothing.
class CPlainViewWindow : public QWidget
{
public:
    CPlainViewWindow(CView* pView, QWidget* pParent)
        : QWidget(pParent)
        , m_pView(pView)
    {
    }

private:
    std::unique_ptr<CView> m_pView;
};

} // namespace

QWidget* AfxCreateViewWindow(CView* pView, QWidget* pParent)
{
    if (auto* pScrollView = dynamic_cast<CScrollView*>(pView))
        return new CScrollArea(std::unique_ptr<CScrollView>(pScrollView), pParent);
    return new CPlainViewWindow(pView, pParent);
}
