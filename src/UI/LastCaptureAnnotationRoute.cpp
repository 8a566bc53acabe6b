/*
 * Passes the image to the application state's editor, checking that the state still exists before
 * opening and again when the edited image returns.
 */
#include "UI/LastCaptureAnnotationRoute.h"

#include "App/AppState.h"

LastCaptureAnnotationRoute::LastCaptureAnnotationRoute(AppState& state)
    : m_state(&state)
{
}

void LastCaptureAnnotationRoute::annotate(const QImage& image)
{
    if (!m_state)
        return;
    m_state->presentAnnotationEditor(image, [state = m_state](const QImage& edited) {
        if (state)
            state->setLastCapture(edited);
    });
}
