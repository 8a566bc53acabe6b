#pragma once

#include "App/SettingsTab.h"

#include <optional>
#include <vector>

// The tab selection of the settings window with its back and forward history. A visit (a sidebar click, a request
// to show a tab) is appended after the current entry, dropping the entries ahead of it, unless it repeats the
// current entry; back and forward only move through the entries. The history is never empty, the index always
// names one of its entries, and a tab may appear any number of times.
class SettingsNavigation
{
public:
    explicit SettingsNavigation(SettingsTab initial);

    // Nothing only after select(std::nullopt); the detail then shows the General pane.
    std::optional<SettingsTab> selectedTab() const { return m_selected; }
    // The tab whose pane is shown.
    SettingsTab shownTab() const { return m_selected.value_or(SettingsTab::general); }
    const std::vector<SettingsTab>& history() const { return m_history; }
    int historyIndex() const { return m_index; }
    bool canGoBack() const { return m_index >= 1; }
    bool canGoForward() const { return m_index < int(m_history.size()) - 1; }

    // A visit; returns whether the selection changed.
    bool select(std::optional<SettingsTab> tab);
    // Steps through the history without recording; false when there is no entry that way.
    bool goBack();
    bool goForward();

private:
    std::optional<SettingsTab> m_selected;
    std::vector<SettingsTab> m_history;
    int m_index = 0;
};
