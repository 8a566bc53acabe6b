#pragma once

#include "History/CaptureHistoryActions.h"

#include <QObject>
#include <QPointer>

class AppPreferences;
class CaptureHistoryStore;
class CaptureHistoryWindow;
class CaptureHistoryWindowModel;
class PlatformBackend;
class UserDefaults;

// Opens the one Capture History window: the first request builds it, later ones bring it to the front. Closing
// the window releases it with all its state; the next request builds it afresh. Owned by the application.
class CaptureHistoryWindowController : public QObject
{
    Q_OBJECT

public:
    // The platform brings the window back from wherever the person left it; it must outlive the controller.
    CaptureHistoryWindowController(CaptureHistoryStore& store, AppPreferences& preferences, UserDefaults& defaults,
                                   CaptureHistoryActions actions, PlatformBackend& platform,
                                   QObject* parent = nullptr);
    ~CaptureHistoryWindowController() override;

    void showWindow();
    // The open window, or null.
    CaptureHistoryWindow* window() const;

private:
    CaptureHistoryStore& m_store;
    AppPreferences& m_preferences;
    UserDefaults& m_defaults;
    CaptureHistoryActions m_actions;
    PlatformBackend& m_platform;
    QPointer<CaptureHistoryWindow> m_window;
    QPointer<CaptureHistoryWindowModel> m_model;
};
