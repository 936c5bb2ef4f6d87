// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestSupport.h"

#include "document/TavinDoc.h"
#include "frames/MainFrame.h"
#include "framework/MDIChildWnd.h"
#include "framework/MultiDocTemplate.h"
#include "framework/qt/WndPrivate.h"
#include "res/SorvelResources.h"
#include "view/TavinView.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

// Brackets each test with process-wide setup and cleanup, and finds the parts of the running
// application for it. The lookups start from m_pApp's main window or document template, so a test
// must have made m_pApp first; a cast to a type that does not match gives nullptr. The message
// hook captures this fixture, so it has to be taken out before the fixture is destroyed.
void AppFixture::SetUp()
{
    AfxSetResources(SorvelResources());
    m_oldHook = AfxSetMessageBoxHook([this](const CString& text, UINT) {
        m_messages.push_back(text);
        return IDOK;
    });
}

void AppFixture::TearDown()
{
    // The application goes while the hook is still in, so a message box it raises on its way out
    // is recorded too.
    m_pApp.reset();
    AfxSetMessageBoxHook(m_oldHook);
    // A widget given to deleteLater stays a top-level widget until its event is delivered, and
    // would be reported below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (IsLeftBehind(pWidget))
            ADD_FAILURE() << "window left behind: " << pWidget->metaObject()->className() << " "
                          << pWidget->windowTitle().toStdString();
    }
}

bool AppFixture::IsLeftBehind(const QWidget*) const
{
    return true;
}

CMainFrame* AppFixture::Frame() const
{
    return dynamic_cast<CMainFrame*>(m_pApp->m_pMainWnd);
}

QMainWindow* AppFixture::Window() const
{
    return m_pApp->m_pMainWnd ? qobject_cast<QMainWindow*>(AfxWidgetOf(m_pApp->m_pMainWnd))
                              : nullptr;
}

QMdiArea* AppFixture::Area() const
{
    return qobject_cast<QMdiArea*>(Window()->centralWidget());
}

const std::vector<CDocument*>& AppFixture::Documents() const
{
    return m_pApp->m_pDocTemplate->GetDocuments();
}

QAction* AppFixture::ButtonAction(UINT nID) const
{
    for (QAction* pAction : Window()->findChild<QToolBar*>()->actions()) {
        // An action without data reads as 0, so a separator could otherwise match an nID of 0.
        if (!pAction->isSeparator() && pAction->data().toUInt() == nID)
            return pAction;
    }
    return nullptr;
}

QMdiSubWindow* AppFixture::SubWindowOf(const CMDIChildWnd* pChild)
{
    return qobject_cast<QMdiSubWindow*>(AfxWidgetOf(pChild));
}

CTavinView* AppFixture::ViewOf(const CMDIChildWnd* pChild)
{
    return dynamic_cast<CTavinView*>(pChild->GetActiveView());
}

CTavinDoc* AppFixture::DocOf(const CMDIChildWnd* pChild)
{
    return dynamic_cast<CTavinDoc*>(pChild->GetActiveDocument());
}

QWidget* AppFixture::ViewportOf(const CMDIChildWnd* pChild)
{
    auto* pArea = qobject_cast<QAbstractScrollArea*>(SubWindowOf(pChild)->widget());
    return pArea ? pArea->viewport() : nullptr;
}

void AppFixture::Idle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // processEvents does not deliver deferred deletes posted outside an event loop, so they are
    // sent here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CMDIChildWnd* AppFixture::Active() const
{
    return Frame() ? Frame()->MDIGetActive() : nullptr;
}

QString ExamplePath(const char* name)
{
    return QFileInfo(QStringLiteral(SORVEL_EXAMPLES_DIR "/") + QLatin1String(name))
        .absoluteFilePath();
}
