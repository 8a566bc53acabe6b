/*
 * Moves an index through a list of visited tabs and copies the entry it lands on into the
 * selection.
 */
#include "App/SettingsNavigation.h"

SettingsNavigation::SettingsNavigation(SettingsTab initial)
    : m_selected(initial)
    , m_history {initial}
{
}

bool SettingsNavigation::select(std::optional<SettingsTab> tab)
{
    const bool changed = m_selected != tab;
    m_selected = tab;
    if (!tab)
        return changed;
    if (m_history[size_t(m_index)] == *tab)
        return changed;
    // From A, B, C at index 0, a visit to D leaves A, D at index 1. The size never grows here, so
    // the filler tab is not used.
    m_history.resize(size_t(m_index) + 1, SettingsTab::general);
    m_history.push_back(*tab);
    m_index = int(m_history.size()) - 1;
    return changed;
}

bool SettingsNavigation::goBack()
{
    if (!canGoBack())
        return false;
    --m_index;
    m_selected = m_history[size_t(m_index)];
    return true;
}

bool SettingsNavigation::goForward()
{
    if (!canGoForward())
        return false;
    ++m_index;
    m_selected = m_history[size_t(m_index)];
    return true;
}
