#pragma once

#include "History/AnnotationRoute.h"

#include <QPointer>

class AppState;

// Opens the image through the application state; the annotated image becomes its last capture and the history
// is left alone. Holds the state weakly: windows and thumbnails may outlive it at quit, and then nothing opens.
class LastCaptureAnnotationRoute : public AnnotationRoute
{
public:
    explicit LastCaptureAnnotationRoute(AppState& state);

    void annotate(const QImage& image) override;

private:
    QPointer<AppState> m_state;
};
