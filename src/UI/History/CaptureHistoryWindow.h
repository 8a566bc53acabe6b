#pragma once

#include "History/CaptureHistoryActions.h"

#include <QMainWindow>

class CaptureHistoryGridView;
class CaptureHistoryWindowModel;
class QAction;
class QStackedWidget;
class UserDefaults;

// The Capture History window: a toolbar with Pause/Resume History and Clear History, and either the grid of
// cards or the "No Capture History" placeholder. 920 x 680 at first, centred; never smaller than 720 x 520; its
// frame is kept in the settings under "CaptureHistoryWindow" and restored when it opens again. Deleted when
// closed. A thin view over CaptureHistoryWindowModel.
class CaptureHistoryWindow : public QMainWindow
{
    Q_OBJECT

public:
    static inline const QString frameKey = QStringLiteral("CaptureHistoryWindow");

    CaptureHistoryWindow(CaptureHistoryWindowModel& model, CaptureHistoryActions actions, UserDefaults& defaults,
                         QWidget* parent = nullptr);
    ~CaptureHistoryWindow() override;

    QAction* pauseAction() const { return m_pauseAction; }
    QAction* clearAction() const { return m_clearAction; }
    CaptureHistoryGridView* grid() const { return m_grid; }
    bool isShowingPlaceholder() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makePlaceholder();
    void refresh();
    void restoreFrame();
    void saveFrame();

    CaptureHistoryWindowModel& m_model;
    UserDefaults& m_defaults;
    QAction* m_pauseAction = nullptr;
    QAction* m_clearAction = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_placeholder = nullptr;
    CaptureHistoryGridView* m_grid = nullptr;
};
