/*
 * Builds the window and its model when none is open and otherwise raises the existing one; the
 * guarded pointer turns null on destruction, so the next request builds again.
 */
#include "UI/History/CaptureHistoryWindowController.h"

#include "History/CaptureHistoryWindowModel.h"
#include "UI/History/CaptureHistoryWindow.h"
#include "UI/WindowInFront.h"

CaptureHistoryWindowController::CaptureHistoryWindowController(CaptureHistoryStore& store, AppPreferences& preferences,
                                                               UserDefaults& defaults, CaptureHistoryActions actions,
                                                               PlatformBackend& platform, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_preferences(preferences)
    , m_defaults(defaults)
    , m_actions(std::move(actions))
    , m_platform(platform)
{
}

CaptureHistoryWindowController::~CaptureHistoryWindowController()
{
    // The window is built without a parent, so the controller has to delete it.
    delete m_window;
}

CaptureHistoryWindow* CaptureHistoryWindowController::window() const
{
    return m_window.data();
}

void CaptureHistoryWindowController::showWindow()
{
    if (!m_window) {
        auto* model = new CaptureHistoryWindowModel(m_store, m_preferences);
        m_window = new CaptureHistoryWindow(*model, m_actions, m_defaults);
        // The window takes the model by reference, so the model is made first and adopted
        // afterwards. As a child it outlives the window's own destructor body.
        model->setParent(m_window);
        m_model = model;
    }
    WindowInFront::bring(m_window, m_platform);
}
