#pragma once

#include "App/SettingsNavigation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QToolButton;

// The settings window: a fixed 200-point sidebar of the six tabs in four sections with the version at its foot,
// the selected tab's pane beside it, and back and forward buttons through the tabs visited. A pane is made when
// its tab is shown and dropped when another is, so each pane starts from the settings as they are. Another part
// of the application switches the open window to a tab through selectTab(). Deleted when closed. Main thread only.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 200;

    using PaneFactory = std::function<QWidget*(SettingsTab tab)>;

    SettingsWindow(SettingsTab initialTab, PaneFactory makePane, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    const SettingsNavigation& navigation() const { return m_navigation; }
    // The pane on screen.
    QWidget* pane() const { return m_pane; }
    QListWidget* sidebar() const { return m_sidebar; }

    // A visit, as a click on the tab's row, which takes the keyboard.
    void selectTab(SettingsTab tab);
    void goBack();
    void goForward();
    // The red mark on the About row.
    void setUpdateAvailable(bool available);

private:
    void buildSidebar();
    void sidebarChanged(QListWidgetItem* item);
    // Shows the navigation's tab: the sidebar row, the pane and the buttons.
    void showNavigation();

    SettingsNavigation m_navigation;
    PaneFactory m_makePane;
    QListWidget* m_sidebar = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QLabel* m_title = nullptr;
    QScrollArea* m_detail = nullptr;
    QPointer<QWidget> m_pane;
    std::optional<SettingsTab> m_paneTab;
    bool m_syncingSidebar = false;
};
