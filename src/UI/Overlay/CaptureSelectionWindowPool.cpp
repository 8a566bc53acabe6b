/*
 * Lends out overlay windows and takes them back for reuse. m_windows owns every window and m_idle
 * points to those not in use, so a window is showing exactly when it is in the first list but not
 * the second. take() removes a window from the idle list and giveBack() returns it; prepare()
 * fills the list ahead of time and releaseIdle() empties it.
 */
#include "UI/Overlay/CaptureSelectionWindowPool.h"

#include "UI/Overlay/CaptureSelectionWindow.h"

#include <algorithm>

CaptureSelectionWindowPool::CaptureSelectionWindowPool(WindowPlacement placement)
    : m_placement(placement)
{
}

CaptureSelectionWindowPool::~CaptureSelectionWindowPool()
{
    // The pool may go while a window's own handler is still running (the answer that ended the overlay resumes
    // its caller, which may drop the selector): the windows go from the event loop.
    for (std::unique_ptr<CaptureSelectionWindow>& window : m_windows) {
        window->hide();
        window.release()->deleteLater();
    }
}

CaptureSelectionWindow* CaptureSelectionWindowPool::take(const Screen& screen)
{
    const QSize size(int(screen.frame.width()), int(screen.frame.height()));
    auto chosen = std::find_if(m_idle.begin(), m_idle.end(),
                               [size](const CaptureSelectionWindow* window) { return window->size() == size; });
    // No idle window has the size, so the first one is reused; setContent() gives it its new
    // geometry.
    if (chosen == m_idle.end() && !m_idle.empty())
        chosen = m_idle.begin();
    if (chosen != m_idle.end()) {
        CaptureSelectionWindow* window = *chosen;
        m_idle.erase(chosen);
        return window;
    }
    m_windows.push_back(std::make_unique<CaptureSelectionWindow>(m_placement));
    return m_windows.back().get();
}

void CaptureSelectionWindowPool::giveBack(CaptureSelectionWindow* window)
{
    // A second entry for the same window would let two take() calls hand it out and would upset
    // the count in isShowing().
    if (!window || std::find(m_idle.begin(), m_idle.end(), window) != m_idle.end())
        return;
    window->hide();
    window->clearContent();
    m_idle.push_back(window);
}

void CaptureSelectionWindowPool::releaseIdle()
{
    for (CaptureSelectionWindow* idle : m_idle) {
        const auto owned = std::find_if(m_windows.begin(), m_windows.end(),
                                        [idle](const std::unique_ptr<CaptureSelectionWindow>& w) { return w.get() == idle; });
        if (owned != m_windows.end()) {
            // Ownership passes to the event loop before the emptied entry is erased.
            owned->release()->deleteLater();
            m_windows.erase(owned);
        }
    }
    m_idle.clear();
}

bool CaptureSelectionWindowPool::isShowing() const
{
    // Two windows with one idle means one is in use; an empty pool shows nothing.
    return m_idle.size() != m_windows.size();
}

void CaptureSelectionWindowPool::prepare(const std::vector<Screen>& screens)
{
    if (isShowing())
        return;
    std::vector<CaptureSelectionWindow*> prepared;
    for (const Screen& screen : screens) {
        CaptureSelectionWindow* window = take(screen);
        window->prepareNativeWindow(screen);
        prepared.push_back(window);
    }
    // Returned only after the loop: given back at once, the first window could be taken again for
    // the second screen.
    for (CaptureSelectionWindow* window : prepared)
        m_idle.push_back(window);
}
